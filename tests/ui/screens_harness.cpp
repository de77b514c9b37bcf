#include "screens_harness.h"

#include "test_env.h"

#include <helper/toast.h>
#include <services/app_core_service.h>
#include <services/service_registry.h>

namespace tolven::test {

namespace {
QStringList g_lines;
QtMessageHandler g_next = nullptr;

// Installed once the test run has begun, so it sits in front of QtTest's own handler.
void collect(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    g_lines << QStringLiteral("%1: %2").arg(QString::fromLatin1(ctx.category ? ctx.category : "default"), msg);
    if (g_next)
        g_next(type, ctx, msg);
}
} // namespace

ScreensHarness::ScreensHarness(TestEnv *env, QObject *parent) : QObject(parent), m_env(env)
{
    putService<AppLaunchService>(new FakeLaunchService);
    putService<AuthService>(new FakeAuthService);
    putService(new AppCoreService);
}

QObject *ScreensHarness::launch() const { return findService<AppLaunchService>(); }
QObject *ScreensHarness::auth() const { return findService<AuthService>(); }
QObject *ScreensHarness::core() const { return findService<AppCoreService>(); }

void ScreensHarness::reset(const QVariantMap &config)
{
    static_cast<FakeLaunchService *>(launch())->setReady(false);
    auto *auth = static_cast<FakeAuthService *>(this->auth());
    auth->setLogin(false);
    auth->clearCalls();
    putService(new AppCoreService);
    if (!config.isEmpty())
        applyConfig(config);
    Toast::instance().dismiss();
    Toast::instance().clearHistory();
    static const bool installed = [] {
        g_next = qInstallMessageHandler(collect);
        return true;
    }();
    Q_UNUSED(installed);
    g_lines.clear();
    m_openedBase = m_env->openedUrls().size();
}

void ScreensHarness::applyConfig(const QVariantMap &config) { findService<AppCoreService>()->applyAppConfig(config); }

QVariantList ScreensHarness::toasts() const
{
    QVariantList out;
    for (const Toast::Entry &e : Toast::instance().history()) {
        QVariantMap m;
        m.insert(QStringLiteral("kind"), e.kind);
        m.insert(QStringLiteral("text"), e.text);
        out << m;
    }
    return out;
}

QStringList ScreensHarness::openedUrls() const
{
    QStringList out;
    const QList<QUrl> all = m_env->openedUrls();
    for (qsizetype i = m_openedBase; i < all.size(); ++i)
        out << all.at(i).toString();
    return out;
}

QStringList ScreensHarness::logLines() const { return g_lines; }

} // namespace tolven::test
