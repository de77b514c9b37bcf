#include "test_env.h"

#include <platform/platform.h>
#include <services/service_registry.h>
#include <tolven/plugins/plugins.h>

#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

namespace tolven::test {

namespace {
QList<QUrl> g_opened;
}

TestEnv::TestEnv(bool virtualClock)
{
    m_oldHome = qgetenv("HOME");
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    if (virtualClock) {
        m_clock = std::make_unique<VirtualClock>();
        Clock::install(m_clock.get());
    }
    g_opened.clear();
    plugins::UrlLauncherPlugin::setOpener([](const QUrl &url) {
        g_opened << url;
        return true;
    });
    m_engine = std::make_unique<engine::Engine>();
    plugins::registerAll(m_engine.get());
    platform::setMessenger(m_engine->messenger());
}

TestEnv::~TestEnv()
{
    ServiceRegistry::instance().reset();
    platform::setMessenger(nullptr);
    plugins::UrlLauncherPlugin::setOpener({});
    if (m_clock)
        Clock::install(nullptr);
    qputenv("HOME", m_oldHome);
}

QList<QUrl> TestEnv::openedUrls() const { return g_opened; }

bool TestEnv::useDevstack(QString *error)
{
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

QJsonObject TestEnv::devstack()
{
    QFile f(QString::fromLocal8Bit(qgetenv("TOLVEN_TEST_CONFIG")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("devstack")).toObject();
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
