/*
 * Keeps the list of open chat windows and which one is current, and opens, reuses and removes
 * windows as chats are switched. switchChat is the entry point: it looks a window up by the
 * configuration's unique key and selects it, or calls createWindowFromConfig, which either revives
 * a removed window whose controller is still open or builds a new one around a controller from
 * makeController. Removed windows are parked in m_removed rather than destroyed, so closeAll at
 * sign-out reaches the listed and the removed controllers alike. Chats made from JSON pass through
 * the history service's configuration list before being switched to, and an image-controller
 * factory installed once is shared by every instance.
 */
#include "modules/window_freamwork/window_freamwork_controller.h"

#include "modules/ai_service/chat_support.h"
#include "modules/ai_service/openai/gpt_single_chat_controller.h"
#include "modules/auth_service/auth_service.h"
#include "services/app_core_service.h"
#include "services/chat_window_history_service.h"
#include "services/service_registry.h"

#include <tolven/core/log.h>
#include <tolven/store/json_store.h>

#include <QQmlEngine>

namespace tolven {

namespace {
// A function-local static, so the single factory set by setImageControllerFactory is shared by
// every controller and is constructed on first use whatever the static initialisation order.
WindowFreamworkController::ControllerFactory &imageFactory()
{
    static WindowFreamworkController::ControllerFactory factory;
    return factory;
}
} // namespace

// ---------------------------------------------------------------- ChatWindowListModel

ChatWindowListModel::ChatWindowListModel(QObject *parent) : QAbstractListModel(parent) {}

// A flat list: only the invisible root has rows.
int ChatWindowListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant ChatWindowListModel::data(const QModelIndex &index, int role) const
{
    // Rows outside the list give an empty variant instead of reaching m_items.at.
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    SingleChatWindow *w = m_items.at(index.row());
    switch (role) {
    case WindowRole:
        return QVariant::fromValue(w);
    case ControllerRole:
        return QVariant::fromValue(w->controller());
    // DisplayRole falls through to KeyRole, so a view asking for display text gets the window's
    // key.
    case Qt::DisplayRole:
    case KeyRole:
        return w->key();
    default:
        return {};
    }
}

// These are the names QML delegates use for the roles.
QHash<int, QByteArray> ChatWindowListModel::roleNames() const
{
    return {{WindowRole, "window"}, {ControllerRole, "controller"}, {KeyRole, "key"}};
}

void ChatWindowListModel::append(SingleChatWindow *window)
{
    // count() taken before the append is the new row's number: with 3 windows the new one is row
    // 3.
    const int row = count();
    beginInsertRows({}, row, row);
    m_items.append(window);
    endInsertRows();
    Q_EMIT countChanged();
}

SingleChatWindow *ChatWindowListModel::takeAt(int row)
{
    // An out-of-range row emits nothing and returns null; otherwise the window is only dropped
    // from the list, not deleted, and the caller decides its fate.
    if (row < 0 || row >= count())
        return nullptr;
    beginRemoveRows({}, row, row);
    SingleChatWindow *w = m_items.takeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
    return w;
}

// ---------------------------------------------------------------- WindowFreamworkController

void WindowFreamworkController::setImageControllerFactory(ControllerFactory factory)
{
    // Replaces any factory set earlier; because the storage is shared, controllers already
    // constructed use the new one on their next makeController.
    imageFactory() = std::move(factory);
}

WindowFreamworkController::WindowFreamworkController(store::JsonStore *store, QObject *parent)
    : QObject(parent), m_chatWindowList(new ChatWindowListModel(this)), m_store(store ? store : currentUserStore())
{
    // With no store, m_userId stays empty, and the sign-out handler below then closes on every
    // sign-out.
    if (m_store)
        m_userId = m_store->name();
    // Looked up on each call, so a core service registered after this controller is still found;
    // without one the template is an empty map.
    m_defaultTemplate = [] {
        auto *core = findService<AppCoreService>();
        return core ? core->defaultTemplate() : QVariantMap();
    };
    // At sign-out this user's chats stop recording; a new sign-in makes a new controller.
    if (auto *auth = findService<AuthService>()) {
        connect(auth, &AuthService::loggingOut, this, [this](const QString &objectId) {
            if (m_userId.isEmpty() || objectId == m_userId)
                closeAll();
        });
    }
}

WindowFreamworkController::~WindowFreamworkController() = default;

WindowFreamworkController *WindowFreamworkController::registerNew(store::JsonStore *store)
{
    // The controller is registered as a service before onInit, so it is already findable while
    // onInit opens the first history chat.
    auto *controller = putService(new WindowFreamworkController(store));
    controller->onInit();
    return controller;
}

void WindowFreamworkController::setCurrentIndex(int index)
{
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    Q_EMIT currentIndexChanged();
    // Both signals fire because the window shown follows the index.
    Q_EMIT currentWindowChanged();
}

SingleChatWindow *WindowFreamworkController::currentWindow() const { return m_chatWindowList->at(m_currentIndex); }

void WindowFreamworkController::setShowRightSide(bool on)
{
    if (m_showRightSide == on)
        return;
    m_showRightSide = on;
    Q_EMIT showRightSideChanged();
}

void WindowFreamworkController::setShowEditorPanel(bool on)
{
    if (m_showEditorPanel == on)
        return;
    m_showEditorPanel = on;
    Q_EMIT showEditorPanelChanged();
}

void WindowFreamworkController::onInit()
{
    // On mobile no chat is opened at start-up.
    if (!chatIsMobile())
        openHistoryConfig();
}

void WindowFreamworkController::openHistoryConfig()
{
    auto *history = findService<ChatWindowHistoryService>();
    // Opens only the first configuration of the history list; an empty list or no history service
    // opens nothing.
    if (history && history->configList()->count() > 0)
        switchChat(history->configList()->at(0));
}

SingleChatControllerInterface *WindowFreamworkController::makeController(const SingleChatConfigPtr &config)
{
    // Image configurations try the installed factory; if none is installed or it returns null, a
    // warning is logged and a text controller is made, so a controller is always returned.
    if (config->serviceType() == SingleChatConfig::kImageServiceType) {
        if (imageFactory())
            if (SingleChatControllerInterface *c = imageFactory()(config, m_store.data()))
                return c;
        qCWarning(lcApp) << "window controller: no image-chat controller available; a text chat is opened";
    }
    return new GPTSingleChatController(config, m_store.data());
}

SingleChatWindow *WindowFreamworkController::createWindowFromConfig(const SingleChatConfigPtr &config)
{
    // A removed window of this configuration still has its controller open (a reply or an
    // image job may still be writing). It comes back instead of a second controller and
    // recorder over the same history record, which would overwrite each other's messages.
    for (qsizetype i = 0; i < m_removed.size(); ++i) {
        SingleChatWindow *old = m_removed.at(i);
        // Skips empty entries, closed controllers and other configurations; the first matching
        // entry is revived.
        if (!old || old->controller()->isClosed() || old->controller()->config()->uniqueKey() != config->uniqueKey())
            continue;
        // Taken out of m_removed before the append, so a window is never in both lists; switchChat
        // then finds it by key and selects it.
        m_removed.removeAt(i);
        m_chatWindowList->append(old);
        switchChat(config);
        return old;
    }
    // The new window is parented to this controller and keyed by the configuration's uniqueKey.
    auto *window = new SingleChatWindow(makeController(config), config->uniqueKey(), this);
    m_chatWindowList->append(window);
    // After the append the key is found, so switchChat only selects the window and does not create
    // a second one.
    switchChat(config);
    return window;
}

int WindowFreamworkController::indexOfConfig(const QString &uniqueKey) const
{
    // Linear search by key; the first match wins and -1 means no window has it.
    const auto &windows = m_chatWindowList->windows();
    for (int i = 0; i < windows.size(); ++i)
        if (windows.at(i)->controller()->config()->uniqueKey() == uniqueKey)
            return i;
    return -1;
}

void WindowFreamworkController::switchChat(const SingleChatConfigPtr &config)
{
    if (!config)
        return;
    const int a = indexOfConfig(config->uniqueKey());
    if (a < 0) {
        createWindowFromConfig(config);
        return;
    }
    if (a != m_currentIndex)
        setCurrentIndex(a);
    else
        Q_EMIT currentWindowChanged(); // the same index may now hold another window
}

void WindowFreamworkController::switchChat(SingleChatConfig *config)
{
    // Overload for raw pointers such as QML passes; sharedFromThis gives the shared pointer the
    // other overload needs, and null is ignored.
    if (config)
        switchChat(config->sharedFromThis());
}

void WindowFreamworkController::createWindowFromConfigJson(const std::optional<QJsonObject> &configJson)
{
    QJsonObject json;
    if (configJson) {
        json = *configJson;
    } else {
        // Without an argument, the default template is used minus its uniqueKey.
        json = QJsonObject::fromVariantMap(m_defaultTemplate());
        json.remove(QStringLiteral("uniqueKey")); // every use of the template is a new chat
    }
    SingleChatConfigPtr config = SingleChatConfig::fromJson(json);
    auto *history = findService<ChatWindowHistoryService>();
    if (history) {
        const int i = history->addConfig(config);
        // The window is built on the list's own instance at index i rather than on the freshly
        // parsed one.
        config = history->configList()->at(i);
    } else {
        qCWarning(lcApp) << "window controller: no configuration list; the chat is not saved";
    }
    // switchChat reuses the configuration's open window instead of opening a second one.
    switchChat(config);
}

void WindowFreamworkController::createWindowFromConfigJson(const QVariantMap &configJson)
{
    // Wrapping the map always takes the explicit-configuration branch, even for an empty map.
    createWindowFromConfigJson(std::optional<QJsonObject>(QJsonObject::fromVariantMap(configJson)));
}

void WindowFreamworkController::removeWindow(int index)
{
    SingleChatWindow *window = m_chatWindowList->takeAt(index);
    if (!window)
        return;
    // Parked, not deleted, so its controller can finish writing and createWindowFromConfig can
    // revive it.
    m_removed.append(window);
    const int before = m_currentIndex;
    if (index <= m_currentIndex) {
        // When the removed row was at or before the current one, the last remaining row becomes
        // current. Example: four windows, row 2 current, row 1 removed: count is 3, so index 2 is
        // set again, nothing is emitted there, and the check below emits currentWindowChanged
        // because row 2 now holds another window. An emptied list sets -1.
        setCurrentIndex(m_chatWindowList->count() - 1);
    }
    if (before == m_currentIndex)
        Q_EMIT currentWindowChanged();
}

void WindowFreamworkController::switchRightSideWindow(const QString &tab)
{
    // The right side toggles on every platform; desktop stops here.
    setShowRightSide(!m_showRightSide);
    if (!chatIsMobile())
        return;
    // On mobile the "Editor" tab also toggles the editor panel.
    if (tab == QLatin1String("Editor"))
        setShowEditorPanel(!m_showEditorPanel);
    // "Config" opens the configuration editor page on phones; that page comes with the screens.
}

void WindowFreamworkController::closeAll()
{
    // Controllers of listed and removed windows are closed, but no window leaves its list; only
    // removed entries are null-checked.
    for (SingleChatWindow *w : m_chatWindowList->windows())
        w->controller()->onClose();
    for (const auto &w : std::as_const(m_removed))
        if (w)
            w->controller()->onClose();
}

} // namespace tolven
