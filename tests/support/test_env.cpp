/*
 * Implements the test environment and its helpers. The constructor points HOME and the XDG folders
 * at a private temporary folder, installs a virtual clock when asked, routes the URL opener into a
 * file-scope list, and builds the engine with all plug-ins. The destructor resets the registry,
 * messenger, opener and clock and restores HOME. The static helpers reach a local stack named by
 * TOLVEN_TEST_CONFIG with blocking requests that spin their own event loop, and signUpTestUser
 * chains them: initialise the backend client, take an invite code, sign a random user up.
 */
#include "test_env.h"
#include "main.h"

#include <app_launch_service.h>
#include <per_user_services.h>
#include <platform.h>
#include <service_registry.h>
#include <tolven/core/log.h>
#include <tolven/plugins/plugins.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <http.h>
#include <tolven/parse/parse_client.h>

namespace tolven::test {

namespace {
// Shared by every TestEnv: the constructor clears it, the faked opener appends to it, and
// openedUrls() returns a copy.
QList<QUrl> g_opened;
// Filled by the log sink while collectLogLines(true) is in force; only clearLogLines() empties it,
// so lines stay until a test clears them.
QStringList g_logLines;
void collectLine(const QString &line) { g_logLines << line; }
} // namespace

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Passing nullptr detaches the sink; lines already gathered stay in g_logLines.
void collectLogLines(bool on) { log::setSink(on ? &collectLine : nullptr); }

const QStringList &logLines() { return g_logLines; }

void clearLogLines() { g_logLines.clear(); }

TestEnv::TestEnv(bool virtualClock)
{
    m_oldHome = qgetenv("HOME");
    // HOME and the three XDG folders all point under m_home, so anything that resolves standard
    // paths writes into the temporary folder.
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (m_home.path() + QStringLiteral("/.cache")).toLocal8Bit());
    if (virtualClock) {
        m_clock = std::make_unique<VirtualClock>();
        Clock::install(m_clock.get());
    }
    // The list is process-wide, so each new environment starts with no opened URLs; the opener
    // reports success without opening anything.
    g_opened.clear();
    plugins::UrlLauncherPlugin::setOpener([](const QUrl &url) {
        g_opened << url;
        return true;
    });
    m_engine = std::make_unique<engine::Engine>();
    plugins::registerAll(m_engine.get());
    platform::setMessenger(m_engine->messenger());
    // As the entry does at start-up.
    AppLaunchService::setPerUserServicesMaker(&makePerUserServices);
    registerQmlModules();
}

TestEnv::~TestEnv()
{
    ServiceRegistry::instance().reset();
    platform::setMessenger(nullptr);
    plugins::UrlLauncherPlugin::setOpener({});
    if (m_clock) {
        Clock::install(nullptr);
        // Requests still in flight (background loads) may cancel their timers on this clock
        // later: it outlives the test.
        static std::vector<std::unique_ptr<VirtualClock>> retired;
        retired.push_back(std::move(m_clock));
    }
    qputenv("HOME", m_oldHome);
}

QList<QUrl> TestEnv::openedUrls() const { return g_opened; }

bool TestEnv::useDevstack(QString *error)
{
    // An unset and an empty variable both count as no stack; the reason goes to error only when a
    // pointer was given.
    const QString path = QString::fromLocal8Bit(qgetenv("TOLVEN_TEST_CONFIG"));
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("TOLVEN_TEST_CONFIG is not set");
        return false;
    }
    auto s = DeploymentSettings::load(path, error);
    if (!s)
        return false;
    DeploymentSettings::setCurrent(*s);
    return true;
}

void TestEnv::requireDevstack()
{
    QString why;
    if (useDevstack(&why)) {
        QNetworkAccessManager nam;
        // The control URL is read again from the settings file by devstack(); a missing key leaves
        // just "/health".
        QNetworkRequest req(QUrl(devstack().value(QStringLiteral("controlUrl")).toString() + "/health"));
        // A stack that hangs is as absent as one that refuses.
        req.setTransferTimeout(30000);
        QNetworkReply *reply = nam.get(req);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // The stack counts as up only when the body parses to an object whose "ok" is true; a
        // time-out, an error page or non-JSON all fall through to the skip.
        if (QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("ok")).toBool())
            return;
        why = QStringLiteral("its control API does not answer: ") + reply->errorString();
        delete reply;
    }
    std::fprintf(stderr, "SKIP: no local stack to test against (%s)\n", qPrintable(why));
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit runs no destructors or atexit handlers, so both streams are flushed by hand first.
    std::_Exit(TOLVEN_NO_STACK_EXIT_CODE);
}

QJsonObject TestEnv::devstack()
{
    QFile f(QString::fromLocal8Bit(qgetenv("TOLVEN_TEST_CONFIG")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // No file, bad JSON or no "devstack" key all give an empty object.
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("devstack")).toObject();
}

QJsonObject TestEnv::control(const QByteArray &method, const QString &path, const QJsonObject &body)
{
    // Static so the manager outlives each call; the reply is freed later by deleteLater.
    static QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(devstack().value(QStringLiteral("controlUrl")).toString() + path));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Any method other than "GET" goes out as a custom verb carrying the JSON body; a GET sends no
    // body.
    QNetworkReply *reply =
        method == "GET" ? nam.get(req) : nam.sendCustomRequest(req, method, QJsonDocument(body).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // The body is parsed even on a network error, so an error reply that still carries JSON
    // returns that object; the error is only logged.
    const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
    if (reply->error() != QNetworkReply::NoError)
        qWarning() << "control" << method << path << reply->errorString();
    reply->deleteLater();
    return out;
}

bool TestEnv::driveUntil(const std::function<bool()> &done, qint64 maxDelayMs, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // Polls every 5 ms of real time. Example: with maxDelayMs 10000, a first pending delay of 500
    // is fired by advanceToNext(); one of 30000 is left alone and the loop only waits.
    while (!done() && t.elapsed() < timeoutMs) {
        QTest::qWait(5);
        if (m_clock && m_clock->pendingCount() > 0 && m_clock->pendingDelays().first() <= maxDelayMs)
            m_clock->advanceToNext();
    }
    // done() is asked once more so that a condition met during the last wait still counts.
    return done();
}

QList<qint64> TestEnv::pauses() const
{
    QList<qint64> out;
    if (!m_clock)
        return out;
    for (qint64 d : m_clock->requestedDelays())
        if (d != 30000)
            out << d;
    return out;
}

QString TestEnv::freshInviteCode()
{
    // One code is asked for; signUpTestUser treats an empty string back as failure.
    QJsonObject body;
    body.insert(QStringLiteral("count"), 1);
    return control("POST", QStringLiteral("/parse/invite-codes"), body)
                               .value(QStringLiteral("codes")).toArray().first().toString();
}

QString TestEnv::signUpTestUser(const QString &namePrefix, const QString &password)
{
    auto &client = parse::ParseClient::instance();
    parse::ParseConfig config = parse::ParseConfig::fromSettings(DeploymentSettings::current());
    // The client's data and, with File storage, its secrets stay under this environment's
    // temporary home.
    config.dataDir = home() + QStringLiteral("/parse");
    config.secretStorage = parse::ParseConfig::SecretStorage::File;
    if (!runToEnd(client.initialize(config, MyHttpOverrides::client()), 30000))
        return {};
    const QString code = freshInviteCode();
    if (code.isEmpty())
        return {};
    // A random 32-bit suffix keeps names apart across runs against the same stack; the email is
    // built from the name.
    const QString name = namePrefix + QString::number(QRandomGenerator::global()->generate());
    QVariantMap extra;
    extra.insert(QStringLiteral("inviteCode"), code);
    // A virtual clock is not advanced meanwhile, so request time-outs cannot fire early.
    if (!runToEnd(client.signUp(name, name + QStringLiteral("@example.com"), password, extra), 30000))
        return {};
    const auto user = client.currentUser();
    return user ? user->objectId() : QString();
}

DeploymentSettings TestEnv::offlineSettings()
{
    DeploymentSettings s;
    for (const QString &k : DeploymentSettings::keys())
        s.setValue(k, QStringLiteral("http://127.0.0.1:9/") + k);
    s.liveQueryUrl = QStringLiteral("ws://127.0.0.1:9/parse");
    s.applicationId = QStringLiteral("app");
    s.clientKey = QStringLiteral("client");
    s.restApiKey = QStringLiteral("rest");
    s.chatApiHost = QStringLiteral("api.example.test");
    return s;
}

} // namespace tolven::test
