#pragma once
// The Discover page's layout: its rows grouped into sections, and the card width that lets
// the cards of a line fill it.

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tolven {

struct DiscoverSection
{
    QString group;         // the "group" value (looked up for the caption)
    bool captioned = true; // false for the section of rows without a text "group"
    QVariantList rows;     // the rows' maps, in list order
};

namespace discover {
inline constexpr double kMinCardWidth = 280;
inline constexpr double kGap = 16;

// One section per distinct "group", in the order of first occurrence. Rows without a text
// "group" share one uncaptioned section placed where the first of them appears; rows that
// are not maps are skipped (logged).
QList<DiscoverSection> sections(const QVariantList &rows);
// The width of each card on a line of width W: 280 + ((W mod 296) + 16) / n, n the number
// of times 296 fits into W; W itself when it does not fit once.
double cardWidth(double width);
} // namespace discover

// The sections for the page's list; the QML gives it the core service's discoverList.
class DiscoverSectionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY rowsChanged)
public:
    enum Role {
        GroupRole = Qt::UserRole + 1,
        CaptionedRole,
        RowsRole,
        CardsRole, // per row {emojiTitle, title, describe} as texts, and the row itself
    };
    Q_ENUM(Role)

    explicit DiscoverSectionModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList rows() const { return m_rows; }
    void setRows(const QVariantList &rows);

    Q_INVOKABLE static double cardWidth(double width) { return discover::cardWidth(width); }

Q_SIGNALS:
    void rowsChanged();

private:
    QVariantList m_rows;
    QList<DiscoverSection> m_sections;
};

} // namespace tolven
