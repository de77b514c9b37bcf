/*
 * Keeps the user's chat configurations in a list model and persists them in the per-user JSON
 * store. ConfigListModel holds shared configuration pointers and listens to each one's change
 * signal to refresh its row and relay the edit. ChatWindowHistoryService loads the list in init,
 * or seeds it from the default pins when nothing is stored. It writes the list back after adds,
 * removals, edits and reorders. A last-message-time update schedules a delayed resort by recency
 * followed by a save. Stored entries that cannot be read are kept aside and appended at every
 * save.
 */
#include "chat_window_history_service.h"

#include "app_core_service.h"
#include "chat_support.h"
#include "service_registry.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/store/json_store.h>

#include <QJsonObject>
#include <QQmlEngine>
#include <algorithm>

namespace tolven {

// ---------------------------------------------------------------- ConfigListModel

ConfigListModel::ConfigListModel(QObject *parent) : ListModelBase(parent) {}

QVariant ConfigListModel::dataAt(int row, int role) const
{
    const SingleChatConfigPtr &config = m_items.at(row);
    const SingleChatConfig *c = config.data();
    switch (role) {
    case ConfigRole:
        // QML gets the raw pointer while the list keeps the shared one; watch already set C++
        // ownership, so the engine does not delete it.
        return QVariant::fromValue(const_cast<SingleChatConfig *>(c));
    case UniqueKeyRole:
        return c->uniqueKey();
    case Qt::DisplayRole:
    case DefaultTitleRole:
        return c->defaultTitle();
    case EmojiIconRole:
        return c->emojiIcon();
    case DescribeRole:
        return c->describe();
    case ServiceTypeRole:
        return c->serviceType();
    case IsPinRole:
        return c->isPin();
    case LastMessageTimeRole:
        return c->lastMessageTime();
    default:
        return {};
    }
}

QHash<int, QByteArray> ConfigListModel::roleNames() const
{
    return {
        {ConfigRole, "config"},
        {UniqueKeyRole, "uniqueKey"},
        {DefaultTitleRole, "defaultTitle"},
        {EmojiIconRole, "emojiIcon"},
        {DescribeRole, "describe"},
        {ServiceTypeRole, "serviceType"},
        {IsPinRole, "isPin"},
        {LastMessageTimeRole, "lastMessageTime"},
    };
}

SingleChatConfig *ConfigListModel::get(int row) const
{
    if (!hasRow(row))
        return nullptr;
    SingleChatConfig *c = m_items.at(row).data();
    // Set again before the pointer leaves the model, so the QML engine does not take ownership of
    // an object the list shares.
    QQmlEngine::setObjectOwnership(c, QQmlEngine::CppOwnership);
    return c;
}

int ConfigListModel::indexOfKey(const QString &uniqueKey) const
{
    // A linear scan where the first match wins; with a stored duplicate key, the earlier row is
    // found.
    for (int i = 0; i < count(); ++i)
        if (m_items.at(i)->uniqueKey() == uniqueKey)
            return i;
    return -1;
}

void ConfigListModel::watch(const SingleChatConfigPtr &config)
{
    QQmlEngine::setObjectOwnership(config.data(), QQmlEngine::CppOwnership);
    SingleChatConfig *raw = config.data();
    // The object is captured rather than its row, because rows shift on insert, remove and sort;
    // the row is looked up when the signal arrives.
    connect(raw, &SingleChatConfig::changed, this, [this, raw] {
        for (int i = 0; i < count(); ++i) {
            if (m_items.at(i).data() == raw) {
                // The configuration says only that something changed: every role.
                announceRowChanged(i, {});
                break;
            }
        }
        Q_EMIT configEdited(raw);
    });
}

void ConfigListModel::unwatch(const SingleChatConfigPtr &config)
{
    // The same object may still be listed at another row (a stored duplicate).
    for (const auto &c : std::as_const(m_items))
        if (c == config)
            return;
    // Drops every connection from this configuration to the model, including the change relay made
    // in watch.
    disconnect(config.data(), nullptr, this, nullptr);
}

void ConfigListModel::insert(int row, const SingleChatConfigPtr &config)
{
    watch(config);
    // The row is clamped: with 3 rows, row 7 inserts at 3 and row -1 at 0.
    insertItem(m_items, std::clamp(row, 0, count()), config);
}

void ConfigListModel::removeAt(int row)
{
    if (hasRow(row))
        unwatch(takeItem(m_items, row));
}

void ConfigListModel::setConfigs(const QList<SingleChatConfigPtr> &configs)
{
    // Old items are disconnected before the reset so a dropped configuration stops reporting
    // edits; the new set is connected again below.
    for (const auto &c : std::as_const(m_items))
        disconnect(c.data(), nullptr, this, nullptr);
    resetItems(m_items, configs);
    for (const auto &c : std::as_const(m_items))
        watch(c);
}

void ConfigListModel::sortByLastMessageTime()
{
    QList<SingleChatConfigPtr> sorted = m_items;
    // Newest first; the sort is stable, so configurations with equal times keep their relative
    // order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a->lastMessageTime() > b->lastMessageTime();
    });
    // An unchanged order emits no layout signals.
    if (sorted == m_items)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // Each persistent index moves to where its configuration lands, so views keep their selection
    // and current item across the sort.
    for (const QModelIndex &i : before) {
        const SingleChatConfigPtr &c = m_items.at(i.row());
        after.append(index(int(sorted.indexOf(c)), i.column()));
    }
    m_items = sorted;
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---------------------------------------------------------------- ChatWindowHistoryService

ChatWindowHistoryService::ChatWindowHistoryService(store::JsonStore *store, QObject *parent)
    : QObject(parent)
    , m_configList(new ConfigListModel(this))
    , m_store(store ? store : currentUserStore())
{
    // Looked up when called, not here, so first launch uses the core service's pins as they are
    // then; with no core service the list is empty.
    m_pinList = [] {
        auto *core = findService<AppCoreService>();
        return core ? core->defaultPinList() : QVariantList();
    };
    // Edits made through a window or the editor reach the store; a burst is one save.
    connect(m_configList, &ConfigListModel::configEdited, this, [this] { requestSave(); });
}

ChatWindowHistoryService::~ChatWindowHistoryService() = default;

void ChatWindowHistoryService::init()
{
    if (!m_store)
        qCWarning(lcApp) << "configuration list: no user store; the list is kept in memory only";
    QJsonArray stored;
    if (m_store) {
        const QJsonValue v = m_store->read(kStoreKey);
        if (v.isArray()) {
            stored = v.toArray();
        } else if (!v.isUndefined() && !v.isNull()) {
            qCWarning(lcStore) << "configuration list: the stored list is not a list; kept aside";
            m_store->write(kStoreKey + QStringLiteral("Unreadable"), v);
        }
    }
    // An empty stored list also counts as a first launch, so with every configuration removed the
    // default pins return at the next start.
    if (stored.isEmpty()) {
        firstLaunchInit();
        return;
    }
    QList<SingleChatConfigPtr> configs;
    for (const QJsonValue &element : std::as_const(stored)) {
        QString why;
        if (auto config = SingleChatConfig::fromStoredJson(element, &why)) {
            configs.append(config);
        } else {
            // Kept as it is and written back after the others, so nothing is lost.
            qCWarning(lcStore) << "configuration list: skipped a stored configuration:" << why;
            m_unreadable.append(element);
        }
    }
    // Each loaded configuration reports last-message updates so the list can be resorted by
    // recency.
    for (const auto &c : std::as_const(configs))
        connect(c.data(), &SingleChatConfig::lastMessageTimeUpdated, this,
                &ChatWindowHistoryService::updateConfigToRebuild);
    m_configList->setConfigs(configs);
    chatLog(QStringLiteral("windowConfigList loaded: %1 configurations").arg(configs.size()));
}

void ChatWindowHistoryService::firstLaunchInit()
{
    QList<SingleChatConfigPtr> configs;
    for (const QVariant &row : m_pinList()) {
        const QJsonObject json = QJsonObject::fromVariantMap(row.toMap());
        // Each default pin row becomes a configuration through its JSON form; the result is saved
        // at once so the next start reads it from the store.
        auto config = SingleChatConfig::fromJson(json);
        connect(config.data(), &SingleChatConfig::lastMessageTimeUpdated, this,
                &ChatWindowHistoryService::updateConfigToRebuild);
        configs.append(config);
    }
    m_configList->setConfigs(configs);
    saveConfig();
}

void ChatWindowHistoryService::saveConfig()
{
    // Cleared first, so a save queued by requestSave that runs after this direct save does
    // nothing.
    m_savePending = false;
    if (!m_store)
        return;
    QJsonArray list;
    // Written in model order, so the stored order is the displayed one; unreadable entries follow
    // at the end.
    for (const auto &c : m_configList->configs())
        list.append(c->toJson());
    for (const QJsonValue &v : std::as_const(m_unreadable))
        list.append(v);
    m_store->write(kStoreKey, list);
    chatLog(QStringLiteral("windowConfigList saved: %1 configurations").arg(list.size()));
    Q_EMIT saved();
}

void ChatWindowHistoryService::requestSave()
{
    // Any number of edits within one pass of the event loop produce a single queued save.
    if (m_savePending)
        return;
    m_savePending = true;
    // The lambda runs in this object's context, so the queued call is dropped if the service is
    // deleted first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_savePending)
                saveConfig();
        },
        Qt::QueuedConnection);
}

int ChatWindowHistoryService::addConfig(const SingleChatConfigPtr &config)
{
    // A configuration whose key is already listed is not added again; its current row is returned.
    if (const int existing = m_configList->indexOfKey(config->uniqueKey()); existing >= 0)
        return existing;
    // New entries go right after the leading pinned rows: with rows pinned, pinned, unpinned, i
    // becomes 2.
    int i = 0;
    while (i < m_configList->count() && m_configList->at(i)->isPin())
        ++i;
    connect(config.data(), &SingleChatConfig::lastMessageTimeUpdated, this,
            &ChatWindowHistoryService::updateConfigToRebuild, Qt::UniqueConnection);
    m_configList->insert(i, config);
    saveConfig();
    return i;
}

void ChatWindowHistoryService::removeHistoryConfig(const SingleChatConfigPtr &config)
{
    if (!config)
        return;
    const QString key = config->uniqueKey();
    // Signalled before the lookup, so listeners hear of the key even when it is not listed; a save
    // follows in either case.
    Q_EMIT configRemoved(key);
    const int row = m_configList->indexOfKey(key);
    if (row >= 0) {
        const SingleChatConfigPtr gone = m_configList->at(row);
        m_configList->removeAt(row);
        // The resort connection goes only when no other row holds the same key, so a stored
        // duplicate still reorders the list.
        if (m_configList->indexOfKey(key) < 0)
            disconnect(gone.data(), &SingleChatConfig::lastMessageTimeUpdated, this,
                       &ChatWindowHistoryService::updateConfigToRebuild);
    }
    saveConfig();
}

void ChatWindowHistoryService::removeHistoryConfig(SingleChatConfig *config)
{
    if (config)
        removeHistoryConfig(config->sharedFromThis());
}

void ChatWindowHistoryService::updateConfigToRebuild()
{
    // Every update schedules its own resort and save after kResortDelayMs, so a burst of updates
    // sorts and saves once per update.
    Clock::get().schedule(kResortDelayMs, this, [this] {
        m_configList->sortByLastMessageTime();
        for (const auto &c : m_configList->configs())
            qCDebug(lcApp).noquote() << "configuration" << c->uniqueKey() << c->lastMessageTime();
        // Saved, so the order by last use survives a restart.
        saveConfig();
    });
}

SingleChatConfigPtr ChatWindowHistoryService::findByKey(const QString &uniqueKey) const
{
    const int i = m_configList->indexOfKey(uniqueKey);
    // An unknown key gives a null pointer; with a duplicate key, the first row's configuration is
    // returned.
    return i >= 0 ? m_configList->at(i) : SingleChatConfigPtr();
}

} // namespace tolven
