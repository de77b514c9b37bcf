// Qt Quick tests of the emoji picker, the slide panel, the phrase panel and the Discover
// page, offscreen, on the virtual clock, without a backend (see pages_harness.h).

#include "pages_harness.h"
#include "test_env.h"

#include <main.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

using namespace tolven;

class PagesSetup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        m_env = std::make_unique<test::TestEnv>(/*virtualClock=*/true);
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
        if (!prepareProcess({QStringLiteral("tst_pages_discover"), QStringLiteral("--config"), path}, &error))
            qFatal("settings: %s", qPrintable(error));
        m_harness = new test::PagesHarness(m_env.get(), this);
        qmlRegisterSingletonInstance("TolvenPagesTest", 1, 0, "PagesHarness", m_harness);
    }

    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

private:
    std::unique_ptr<test::TestEnv> m_env;
    test::PagesHarness *m_harness = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_pages_discover, PagesSetup)

#include "tst_pages_discover.moc"
