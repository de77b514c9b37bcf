#include "pages_harness.h"

#include "test_env.h"

#include <modules/ai_service/openai/gpt_single_chat_controller.h>
#include <modules/window_freamwork/single_chat_window.h>
#include <modules/window_freamwork/window_freamwork_controller.h>
#include <services/app_core_service.h>
#include <services/chat_window_history_service.h>
#include <services/service_registry.h>

#include <QJsonArray>
#include <QJsonObject>

namespace tolven::test {

namespace {
QStringList g_lines;
QtMessageHandler g_next = nullptr;

void collect(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    g_lines << QStringLiteral("%1: %2").arg(QString::fromLatin1(ctx.category ? ctx.category : "default"), msg);
    if (g_next)
        g_next(type, ctx, msg);
}
} // namespace

PagesHarness::PagesHarness(TestEnv *env, QObject *parent) : QObject(parent), m_env(env)
{
    putService(new AppCoreService);
}

PagesHarness::~PagesHarness() = default;

void PagesHarness::reset()
{
    putService(new AppCoreService);
    static const bool installed = [] {
        g_next = qInstallMessageHandler(collect);
        return true;
    }();
    Q_UNUSED(installed);
    g_lines.clear();
}

void PagesHarness::advance(int ms) { m_env->clock()->advance(ms); }

QVariantList PagesHarness::pendingDelays() const
{
    QVariantList out;
    for (qint64 d : m_env->clock()->pendingDelays())
        out << d;
    return out;
}

QObject *PagesHarness::makeWindow(const QVariantList &helper)
{
    SingleChatConfigArgs a;
    a.key = QStringLiteral("phrases%1").arg(m_windows.size());
    a.hepler = QJsonArray::fromVariantList(helper);
    SingleChatConfigPtr config = SingleChatConfig::create(0, QString(), true, QJsonObject(), a);
    m_windows.push_back(std::make_unique<SingleChatWindow>(new GPTSingleChatController(config), a.key));
    return m_windows.back().get();
}

bool PagesHarness::signIn()
{
    auto *core = findService<AppCoreService>();
    if (!runToEnd(core->initStorag(QStringLiteral("pagesuser%1").arg(++m_users))) || !core->box())
        return false;
    auto *list = putService(new ChatWindowHistoryService(core->box()));
    list->setPinListProvider([] { return QVariantList(); });
    list->init();
    WindowFreamworkController::registerNew(core->box());
    return true;
}

void PagesHarness::setDiscoverRows(const QVariantList &rows) { findService<AppCoreService>()->setDiscoverList(rows); }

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

QStringList PagesHarness::logLines() const { return g_lines; }

} // namespace tolven::test
