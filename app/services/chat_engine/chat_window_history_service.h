#pragma once
// The signed-in user's ordered list of saved chat configurations, kept in the per-user
// store under "windowConfigList": seeded with the pinned templates on first use, new ones
// inserted after the leading pinned ones, re-sorted by last use 500 ms after a message.

#include "list_model.h"
#include "single_chat_config.h"

#include <QAbstractListModel>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <tolven/store/json_store.h>

namespace tolven {

// The configurations in display order; a field edit changes its row only.
class ConfigListModel : public tolven::ListModelBase // qualified: the QML type registrar needs it
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the configuration list")
public:
    enum Role {
        ConfigRole = Qt::UserRole + 1, // the SingleChatConfig object
        UniqueKeyRole,
        DefaultTitleRole,
        EmojiIconRole,
        DescribeRole,
        ServiceTypeRole,
        IsPinRole,
        LastMessageTimeRole,
    };
    Q_ENUM(Role)

    explicit ConfigListModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    const SingleChatConfigPtr &at(int i) const { return m_items.at(i); }
    const QList<SingleChatConfigPtr> &configs() const { return m_items; }
    Q_INVOKABLE tolven::SingleChatConfig *get(int row) const;
    Q_INVOKABLE int indexOfKey(const QString &uniqueKey) const;

    void insert(int row, const SingleChatConfigPtr &config);
    void removeAt(int row);
    void setConfigs(const QList<SingleChatConfigPtr> &configs);
    // Newest lastMessageTime first; equal times keep their order.
    void sortByLastMessageTime();

Q_SIGNALS:
    void configEdited(tolven::SingleChatConfig *config);

private:
    int itemCount() const override { return int(m_items.size()); }
    QVariant dataAt(int row, int role) const override;

    QList<SingleChatConfigPtr> m_items;
    void watch(const SingleChatConfigPtr &config);
    void unwatch(const SingleChatConfigPtr &config);
};

class ChatWindowHistoryService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered at sign-in")
    Q_PROPERTY(tolven::ConfigListModel *configList READ configList CONSTANT)
public:
    static inline const QString kStoreKey = QStringLiteral("windowConfigList");
    static constexpr qint64 kResortDelayMs = 500;

    // store nullptr: the signed-in user's store at this moment. The list only ever writes
    // into the store it was made with.
    explicit ChatWindowHistoryService(store::JsonStore *store = nullptr, QObject *parent = nullptr);
    ~ChatWindowHistoryService() override;

    ConfigListModel *configList() const { return m_configList; }
    store::JsonStore *store() const { return m_store.data(); }

    // Loads the stored list; an empty one is seeded with the pinned templates.
    void init();
    void firstLaunchInit();
    // Writes the list (and any stored element that could not be read) to the store.
    void saveConfig();
    // Inserts config after the leading pinned configurations and saves; a key already in
    // the list inserts nothing and returns that configuration's row.
    int addConfig(const SingleChatConfigPtr &config);
    // Closes the configuration's open window, removes it and saves. Its history stays.
    void removeHistoryConfig(const SingleChatConfigPtr &config);
    Q_INVOKABLE void removeHistoryConfig(tolven::SingleChatConfig *config);
    // Re-sorts by last use 500 ms from now (on the program's clock), then saves.
    void updateConfigToRebuild();
    SingleChatConfigPtr findByKey(const QString &uniqueKey) const;

    // The rows of the pinned templates; by default the core service's.
    void setPinListProvider(std::function<QVariantList()> provider) { m_pinList = std::move(provider); }

Q_SIGNALS:
    void saved();
    // A configuration is being removed: whoever shows it (the window controller) closes it.
    // Emitted before the list changes.
    void configRemoved(const QString &uniqueKey);

private:
    void requestSave();

    ConfigListModel *m_configList;
    QPointer<store::JsonStore> m_store;
    QJsonArray m_unreadable;
    std::function<QVariantList()> m_pinList;
    bool m_savePending = false;
};

} // namespace tolven
