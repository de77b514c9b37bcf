#pragma once
// The parts of the server configuration that screens show, read once here into typed values
// so that QML never walks the raw maps: the settings panel's texts ("copywriting") and the
// template rows of the side menu ("popular" rows of the group "Popular").

#include "list_model.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tolven {

// A value shown as text: absent and null read as empty, anything else in its text form.
QString shownText(const QVariant &value);

class Copywriting
{
    Q_GADGET
    QML_VALUE_TYPE(copywriting)
    Q_PROPERTY(QString coinBalanceDescription MEMBER coinBalanceDescription)
    Q_PROPERTY(QString inviteCodeDescription MEMBER inviteCodeDescription)
    Q_PROPERTY(QString supportDescription MEMBER supportDescription)
    Q_PROPERTY(QString dataSecurity MEMBER dataSecurity)
    // The "Feedback" row opens mail only when the server names an address.
    Q_PROPERTY(bool hasFeedbackEmail MEMBER hasFeedbackEmail)
    Q_PROPERTY(QString feedbackEmail MEMBER feedbackEmail)
public:
    QString coinBalanceDescription;
    QString inviteCodeDescription;
    QString supportDescription;
    QString dataSecurity;
    bool hasFeedbackEmail = false;
    QString feedbackEmail;

    static Copywriting fromMap(const QVariantMap &copywriting);
    bool operator==(const Copywriting &) const = default;
};

// One template row as a list shows it, with the row's map kept to make a configuration from.
struct TemplateRow
{
    QString title;      // "defaultTitle"
    QString emojiTitle; // "emojiIcon"
    QString describe;   // "describe"
    QVariantMap row;

    // Empty for an element that is not a map (logged).
    static std::optional<TemplateRow> fromJson(const QVariant &element);
};

class TemplateListModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the core service")
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        EmojiTitleRole,
        DescribeRole,
        RowRole,
    };
    Q_ENUM(Role)

    using ListModelBase::ListModelBase;

    QHash<int, QByteArray> roleNames() const override;
    // Takes the rows again; elements that are not maps are skipped.
    void setRows(const QVariantList &rows);
    const TemplateRow &at(int row) const { return m_rows.at(row); }

protected:
    int itemCount() const override { return int(m_rows.size()); }
    QVariant dataAt(int row, int role) const override;

private:
    QList<TemplateRow> m_rows;
};

} // namespace tolven
