#pragma once
// The phrase panel's logic: the helper entries of a window's configuration read into
// sections of chips, and the insertion of a tapped chip's phrase into the window's input.

#include "single_chat_window.h"

#include <QAbstractListModel>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tolven {

struct PhraseChip
{
    QString keywordName;
    QString keyword; // what a tap inserts; "" when absent
    QString icon;
    bool isImage = false; // an icon of at least 5 UTF-16 units

    QVariantMap toMap() const;
};

struct PhraseItem
{
    bool isPhrase = false; // other types give an empty item
    bool hasTitle = false;
    QString title; // looked up when shown
    QList<PhraseChip> chips;
};

namespace phrase {
inline constexpr int kImageIconMinLength = 5;
inline bool isImageIcon(const QString &icon) { return icon.size() >= kImageIconMinLength; }

// One item per entry of the helper list, in order. An entry that is not an object, a phrase
// entry whose "keywords" is not a list, and a keyword that is not an object are skipped with
// a log line; other values that are not texts show by their text form.
QList<PhraseItem> readEntries(const QJsonArray &hepler);
} // namespace phrase

// Inserts " keyword " into the window's input at its selection base (appended without a
// cursor), puts the cursor after it, sets the controller's sendMessages to the new text and,
// on desktop systems, asks the input for the focus before and after.
void insertPhraseIntoWindow(SingleChatWindow *window, const QString &keyword);

// The panel's items for its list.
class PhraseListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the phrase panel")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        IsPhraseRole = Qt::UserRole + 1,
        HasTitleRole,
        TitleRole,
        ChipsRole, // list of {keywordName, keyword, icon, isImage}
    };
    Q_ENUM(Role)

    explicit PhraseListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QJsonArray &hepler);

Q_SIGNALS:
    void countChanged();

private:
    QJsonArray m_hepler;
    bool m_loaded = false;
    QList<PhraseItem> m_items;
};

class PhraseEditorPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolven::SingleChatWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(tolven::PhraseListModel *items READ items CONSTANT)
public:
    explicit PhraseEditorPageState(QObject *parent = nullptr);

    SingleChatWindow *window() const { return m_window.data(); }
    void setWindow(SingleChatWindow *window);
    PhraseListModel *items() const { return m_items; }

    Q_INVOKABLE void onTap(const QString &keyword);

Q_SIGNALS:
    void windowChanged();

private:
    void reload();

    QPointer<SingleChatWindow> m_window;
    QMetaObject::Connection m_configWatch;
    PhraseListModel *m_items;
};

} // namespace tolven
