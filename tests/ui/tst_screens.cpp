// Qt Quick tests of the first screens, offscreen, without a backend (see screens_harness.h).

#include "screens_harness.h"
#include "test_env.h"

#include <main.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

using namespace tolven;

class ScreensSetup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        m_env = std::make_unique<test::TestEnv>(/*virtualClock=*/true);
        // Deployment settings that point at nothing: these tests send nothing anywhere.
        const DeploymentSettings s = test::TestEnv::offlineSettings();
        QJsonObject o;
        for (const QString &k : DeploymentSettings::keys())
            o.insert(k, s.value(k));
        const QString path = m_env->home() + QStringLiteral("/config.json");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(QJsonDocument(o).toJson());
        f.close();
        QString error;
        if (!prepareProcess({QStringLiteral("tst_screens"), QStringLiteral("--config"), path}, &error))
            qFatal("settings: %s", qPrintable(error));
        m_harness = new test::ScreensHarness(m_env.get(), this);
        qmlRegisterSingletonInstance("TolvenTest", 1, 0, "Harness", m_harness);
    }

    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

private:
    std::unique_ptr<test::TestEnv> m_env;
    test::ScreensHarness *m_harness = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_screens, ScreensSetup)

#include "tst_screens.moc"
