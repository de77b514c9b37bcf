/*
 * Implements the Qt Quick test set-up and the base harness. applicationAvailable runs
 * beforeEnvironment, makes a TestEnv with a virtual clock, writes settings to a config file handed
 * to prepareProcess, on the stack also initializes the backend client, and calls registerTypes
 * last. The harness reads the env's clock, the Toast singleton's history, the clipboard, a
 * file-wide list of log lines and the env's opened URLs. Clearing opened URLs records a base index
 * rather than emptying the env's list.
 */
#include "quick_harness.h"

#include "test_env.h"

#include <http.h>
#include <main.h>
#include <toast.h>
#include <tolven/core/settings.h>
#include <tolven/parse/parse_client.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>

namespace tolven::test {

namespace {
// Shared by every harness; filled only once clearLogLines has installed collectQuickLine.
QStringList g_quickLines;
// The handler in place before collectQuickLine, so messages still reach it.
QtMessageHandler g_nextHandler = nullptr;

// A message without a category is recorded under "default".
void collectQuickLine(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    g_quickLines << QStringLiteral("%1: %2").arg(QString::fromLatin1(ctx.category ? ctx.category : "default"),
                                                 msg);
    if (g_nextHandler)
        g_nextHandler(type, ctx, msg);
}
} // namespace

void prepareProcessWith(const QString &program, const DeploymentSettings &settings, const QString &home)
{
    QJsonObject o;
    // Every key goes into the JSON, so the file holds a value for each one.
    for (const QString &k : DeploymentSettings::keys())
        o.insert(k, settings.value(k));
    const QString path = home + QStringLiteral("/config.json");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0)
        qFatal("config file %s cannot be written", qPrintable(path));
    f.close();
    QString error;
    if (!prepareProcess({program, QStringLiteral("--config"), path}, &error))
        qFatal("settings: %s", qPrintable(error));
}

QuickHarness::QuickHarness(TestEnv *env, QObject *parent) : QObject(parent), m_env(env) {}

// Reads Clock::get() rather than the env's VirtualClock, which advance needs.
double QuickHarness::now() const { return double(Clock::get().nowMs()); }

void QuickHarness::advance(double ms)
{
    // Without a virtual clock, advance does nothing.
    if (m_env->clock())
        m_env->clock()->advance(qint64(ms));
}

QVariantList QuickHarness::pendingDelays() const
{
    QVariantList out;
    if (m_env->clock())
        for (qint64 d : m_env->clock()->pendingDelays())
            out << d;
    return out;
}

bool QuickHarness::fireNextPause(double maxDelayMs)
{
    VirtualClock *clock = m_env->clock();
    // Only the first pending delay is compared: with {3000, 30000} and the default 10000, 3000
    // passes and advanceToNext fires it; with {30000} nothing moves and false is returned.
    if (!clock || clock->pendingCount() == 0 || clock->pendingDelays().first() > qint64(maxDelayMs))
        return false;
    return clock->advanceToNext();
}

QVariantList QuickHarness::toasts() const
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

QStringList QuickHarness::toastTexts() const
{
    QStringList out;
    for (const Toast::Entry &e : Toast::instance().history())
        out << e.text;
    return out;
}

QString QuickHarness::clipboardText() const { return QGuiApplication::clipboard()->text(); }

QStringList QuickHarness::logLines() const { return g_quickLines; }

QStringList QuickHarness::openedUrls() const
{
    QStringList out;
    const QList<QUrl> all = m_env->openedUrls();
    // Starts at m_openedBase, so with base 2 and five addresses opened, only the last three are
    // returned.
    for (qsizetype i = m_openedBase; i < all.size(); ++i)
        out << all.at(i).toString();
    return out;
}

void QuickHarness::clearToasts()
{
    Toast::instance().dismiss();
    Toast::instance().clearHistory();
}

void QuickHarness::clearLogLines()
{
    // The lambda runs on the first call only, so the collector is installed once and later calls
    // just clear the lines.
    static const bool installed = [] {
        g_nextHandler = qInstallMessageHandler(collectQuickLine);
        return true;
    }();
    Q_UNUSED(installed);
    g_quickLines.clear();
}

// Remembers the count instead of emptying the env's list.
void QuickHarness::clearOpenedUrls() { m_openedBase = m_env->openedUrls().size(); }

QuickTestSetup::QuickTestSetup(const char *program, Backend backend)
    : m_program(QString::fromLatin1(program))
    , m_backend(backend)
{}

QuickTestSetup::~QuickTestSetup() = default;

void QuickTestSetup::applicationAvailable()
{
    beforeEnvironment();
    m_env = std::make_unique<TestEnv>(/*virtualClock=*/true);
    // The stack needs the devstack and its current settings; the offline branch uses settings that
    // reach no server.
    if (onStack()) {
        TestEnv::requireDevstack();
        prepareProcessWith(m_program, DeploymentSettings::current(), m_env->home());
        // The program's backend client on the stack, its secrets in a file of this run.
        parse::ParseConfig config = parse::ParseConfig::fromSettings(DeploymentSettings::current());
        config.dataDir = m_env->home() + QStringLiteral("/parse");
        config.secretStorage = parse::ParseConfig::SecretStorage::File;
        // Blocks until initialize finishes, so the QML types are registered with the client ready.
        QCoro::waitFor(parse::ParseClient::instance().initialize(config, MyHttpOverrides::client()));
    } else {
        prepareProcessWith(m_program, TestEnv::offlineSettings(), m_env->home());
    }
    // Runs last so the suite's harness can use env() and the prepared process.
    registerTypes();
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    engine->addImportPath(QStringLiteral("qrc:/"));
    prepareEngine(engine);
}

} // namespace tolven::test
