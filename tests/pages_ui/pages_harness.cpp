/*
 * Sets up app state for the QML tests on top of QuickHarness, through services put into or looked
 * up from the service registry. The constructor and reset each install a new AppCoreService.
 * signIn opens that service's store for a new user and builds the history service and window
 * controller on it. Windows made here stay in m_windows for the harness's lifetime.
 */
#include "pages_harness.h"

#include "test_env.h"

#include <app_core_service.h>
#include <chat_window_history_service.h>
#include <gpt_single_chat_controller.h>
#include <service_registry.h>
#include <single_chat_window.h>
#include <window_freamwork_controller.h>

#include <QJsonArray>
#include <QJsonObject>

namespace tolven::test {

PagesHarness::PagesHarness(TestEnv *env, QObject *parent) : QuickHarness(env, parent)
{
    putService(new AppCoreService);
}

PagesHarness::~PagesHarness() = default;

void PagesHarness::reset()
{
    putService(new AppCoreService);
    clearLogLines();
}

QObject *PagesHarness::makeWindow(const QVariantList &helper)
{
    SingleChatConfigArgs a;
    // Keys run phrases0, phrases1 and so on by creation order, so no two windows share one.
    a.key = QStringLiteral("phrases%1").arg(m_windows.size());
    a.hepler = QJsonArray::fromVariantList(helper);
    SingleChatConfigPtr config = SingleChatConfig::create(0, QString(), true, QJsonObject(), a);
    m_windows.push_back(std::make_unique<SingleChatWindow>(new GPTSingleChatController(config), a.key));
    return m_windows.back().get();
}

bool PagesHarness::signIn()
{
    auto *core = findService<AppCoreService>();
    // The user counter rises first, so each sign-in gets its own store name. Storage that does not
    // finish, or that leaves no box, fails the sign-in.
    if (!runToEnd(core->initStorag(QStringLiteral("pagesuser%1").arg(++m_users))) || !core->box())
        return false;
    auto *list = putService(new ChatWindowHistoryService(core->box()));
    list->setPinListProvider([] { return QVariantList(); });
    list->init();
    WindowFreamworkController::registerNew(core->box());
    return true;
}

void PagesHarness::setDiscoverRows(const QVariantList &rows)
{
    findService<AppCoreService>()->setDiscoverList(rows);
}

QStringList PagesHarness::storedKeys() const
{
    QStringList out;
    auto *core = findService<AppCoreService>();
    if (!core || !core->box())
        return out;
    for (const QJsonValue &v : core->box()->read(ChatWindowHistoryService::kStoreKey).toArray())
        out << v.toObject().value(QStringLiteral("uniqueKey")).toString();
    return out;
}

} // namespace tolven::test
