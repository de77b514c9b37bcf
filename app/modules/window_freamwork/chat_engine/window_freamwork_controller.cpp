/*
 * Keeps the workspace's open chat windows in a ChatWindowListModel, along with the index of the
 * current one. switchChat is the main entry: it selects the window whose configuration has the
 * given uniqueKey, or it calls createWindowFromConfig. That call either brings back a removed
 * window whose controller is still open, or builds a new window around a controller made by the
 * factory registered for the configuration's service type. Removed windows stay in m_removed with
 * their controllers running, and closeAll closes them along with the open ones. Sign-out from
 * AuthService and configuration removals from ChatWindowHistoryService reach this controller
 * through connections made in the constructor.
 */
#include "window_freamwork_controller.h"

#include "app_core_service.h"
#include "auth_service.h"
#include "chat_controller_factories.h"
#include "chat_support.h"
#include "chat_window_history_service.h"
#include "service_registry.h"

#include <tolven/core/log.h>
#include <tolven/store/json_store.h>

#include <QQmlEngine>

namespace tolven {

// ---------------------------------------------------------------- ChatWindowListModel

ChatWindowListModel::ChatWindowListModel(QObject *parent) : ListModelBase(parent) {}

QVariant ChatWindowListModel::dataAt(int row, int role) const
{
    SingleChatWindow *const &w = m_items.at(row);
    switch (role) {
    case WindowRole:
        return QVariant::fromValue(w);
    case ControllerRole:
        return QVariant::fromValue(w->controller());
    // DisplayRole falls through to KeyRole, so a view that only asks for display text shows the
    // window's key.
    case Qt::DisplayRole:
    case KeyRole:
        return w->key();
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatWindowListModel::roleNames() const
{
    return {{WindowRole, "window"}, {ControllerRole, "controller"}, {KeyRole, "key"}};
}

void ChatWindowListModel::append(SingleChatWindow *window) { insertItem(m_items, count(), window); }

SingleChatWindow *ChatWindowListModel::takeAt(int row)
{
    // A row out of range gives nullptr instead of asserting; removeWindow relies on this to ignore
    // a bad index.
    return hasRow(row) ? takeItem(m_items, row) : nullptr;
}

// ---------------------------------------------------------------- WindowFreamworkController

void WindowFreamworkController::setImageControllerFactory(ControllerFactory factory)
{
    // The image factory goes into the same per-service-type registry that makeController reads, so
    // it takes effect for windows made after this call.
    setChatControllerFactory(SingleChatConfig::kImageServiceType, std::move(factory));
}

WindowFreamworkController::WindowFreamworkController(store::JsonStore *store, QObject *parent)
    : QObject(parent)
    , m_chatWindowList(new ChatWindowListModel(this))
    , m_store(store ? store : currentUserStore())
{
    // m_userId is compared with the signed-out user's objectId; if it stays empty, any sign-out
    // closes all of this controller's chats.
    if (m_store)
        m_userId = m_store->name();
    // The template is looked up on each use, so a core service that registers after this
    // controller still supplies it.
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
    // A configuration removed from the list closes its window; the list is replaced at
    // every sign-in, so follow the registered one.
    watchConfigList();
    // The registry reports changes by class name; a newly registered ChatWindowHistoryService
    // means the connection must move to it.
    connect(&ServiceRegistry::instance(), &ServiceRegistry::changed, this, [this](const QString &className) {
        if (className == QLatin1String("ChatWindowHistoryService"))
            watchConfigList();
    });
}

void WindowFreamworkController::watchConfigList()
{
    // The old list is disconnected first, so only the list registered now can close windows.
    if (m_watchedConfigList)
        disconnect(m_watchedConfigList, &ChatWindowHistoryService::configRemoved, this, nullptr);
    m_watchedConfigList = findService<ChatWindowHistoryService>();
    if (m_watchedConfigList)
        connect(m_watchedConfigList, &ChatWindowHistoryService::configRemoved, this,
                [this](const QString &key) {
                    if (const int w = indexOfConfig(key); w >= 0)
                        removeWindow(w);
                });
}

WindowFreamworkController::~WindowFreamworkController() = default;

WindowFreamworkController *WindowFreamworkController::registerNew(store::JsonStore *store)
{
    // onInit runs only after putService, so it runs on the controller that is now registered.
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
    Q_EMIT currentWindowChanged();
}

SingleChatWindow *WindowFreamworkController::currentWindow() const
{
    // at reads with QList::value, so an out-of-range index, such as 0 with no windows or -1 after
    // the last removal, gives nullptr.
    return m_chatWindowList->at(m_currentIndex);
}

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
    // On mobile, no window opens at start.
    if (!chatIsMobile())
        openHistoryConfig();
}

void WindowFreamworkController::openHistoryConfig()
{
    auto *history = findService<ChatWindowHistoryService>();
    // Only the first saved configuration is opened.
    if (history && history->configList()->count() > 0)
        switchChat(history->configList()->at(0));
}

SingleChatControllerInterface *WindowFreamworkController::makeController(const SingleChatConfigPtr &config)
{
    // An image chat falls back to a text chat both when no image factory is installed and when
    // that factory returns null.
    if (config->serviceType() == SingleChatConfig::kImageServiceType) {
        if (const ChatControllerFactory image = chatControllerFactory(SingleChatConfig::kImageServiceType))
            if (SingleChatControllerInterface *c = image(config, m_store.data()))
                return c;
        qCWarning(lcApp) << "window controller: no image-chat controller available; a text chat is opened";
    }
    // Any other service type is a text chat.
    const ChatControllerFactory text = chatControllerFactory(SingleChatConfig::kTextServiceType);
    // The text factory must be installed; a build without asserts calls it anyway.
    Q_ASSERT(text);
    return text(config, m_store.data());
}

SingleChatWindow *WindowFreamworkController::createWindowFromConfig(const SingleChatConfigPtr &config)
{
    // A removed window of this configuration still has its controller open (a reply or an
    // image job may still be writing). It comes back instead of a second controller and
    // recorder over the same history record, which would overwrite each other's messages.
    // It works on the configuration the list holds now, not on the removed one.
    for (qsizetype i = 0; i < m_removed.size(); ++i) {
        SingleChatWindow *old = m_removed.at(i);
        if (!old || old->controller()->isClosed() ||
            old->controller()->config()->uniqueKey() != config->uniqueKey())
            continue;
        // The window leaves m_removed before it is appended, so it is in only one of the two
        // lists; switchChat then finds it by key and selects it.
        m_removed.removeAt(i);
        old->controller()->setConfig(config);
        m_chatWindowList->append(old);
        switchChat(config);
        return old;
    }
    // The new window is parented to this controller, and the window owns the controller it is
    // given.
    auto *window = new SingleChatWindow(makeController(config), config->uniqueKey(), this);
    m_chatWindowList->append(window);
    // indexOfConfig now finds the appended window, so switchChat selects it and does not come back
    // here.
    switchChat(config);
    return window;
}

int WindowFreamworkController::indexOfConfig(const QString &uniqueKey) const
{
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
    // Configurations are matched by uniqueKey, not by object, and the first open window with that
    // key wins.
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
    if (config)
        switchChat(config->sharedFromThis());
}

void WindowFreamworkController::createWindowFromConfigJson(const std::optional<QJsonObject> &configJson)
{
    QJsonObject json;
    if (configJson) {
        json = *configJson;
    } else {
        json = QJsonObject::fromVariantMap(m_defaultTemplate());
        json.remove(QStringLiteral("uniqueKey")); // every use of the template is a new chat
    }
    SingleChatConfigPtr config = SingleChatConfig::fromJson(json);
    auto *history = findService<ChatWindowHistoryService>();
    if (history) {
        const int i = history->addConfig(config);
        // From here on, the object the list holds at the returned index is used, and the opened
        // window works on that object.
        config = history->configList()->at(i);
    } else {
        qCWarning(lcApp) << "window controller: no configuration list; the chat is not saved";
    }
    // switchChat reuses the configuration's open window instead of opening a second one.
    switchChat(config);
}

void WindowFreamworkController::createWindowFromConfigJson(const QVariantMap &configJson)
{
    createWindowFromConfigJson(std::optional<QJsonObject>(QJsonObject::fromVariantMap(configJson)));
}

void WindowFreamworkController::removeWindow(int index)
{
    SingleChatWindow *window = m_chatWindowList->takeAt(index);
    if (!window)
        return;
    // The window is kept and not deleted, so its controller can finish writing;
    // createWindowFromConfig may bring it back.
    m_removed.append(window);
    const int before = m_currentIndex;
    // Example: 4 windows, current 2. Removing 1 leaves 3, and the index is set to 2 again, so no
    // index change is emitted but currentWindowChanged is. Removing 3 leaves the index at 2 and
    // also emits currentWindowChanged. Removing the only window gives index -1.
    if (index <= m_currentIndex) {
        setCurrentIndex(m_chatWindowList->count() - 1);
    }
    if (before == m_currentIndex)
        Q_EMIT currentWindowChanged();
}

void WindowFreamworkController::switchRightSideWindow(const QString &tab)
{
    // The right side is toggled on every platform; desktops stop there.
    setShowRightSide(!m_showRightSide);
    if (!chatIsMobile())
        return;
    if (tab == QLatin1String("Editor"))
        setShowEditorPanel(!m_showEditorPanel);
    // "Config" opens the configuration editor page on phones; that page comes with the screens.
}

void WindowFreamworkController::closeAll()
{
    // Open windows come first, then removed ones, whose QPointer is null once the window is
    // deleted.
    for (SingleChatWindow *w : m_chatWindowList->windows())
        w->controller()->onClose();
    for (const auto &w : std::as_const(m_removed))
        if (w)
            w->controller()->onClose();
}

} // namespace tolven
