// Qt Quick tests of the gallery, the image detail page, the favourites pages and the photo
// preview, offscreen, against a small loopback backend (see showcase_harness.h).

#include "showcase_harness.h"
#include "test_env.h"

#include <helper/http.h>
#include <main.h>
#include <tolven/parse/parse_client.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

using namespace tolven;

class ShowcaseSetup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit()); // the picture cache's folder
        m_env = std::make_unique<test::TestEnv>(/*virtualClock=*/true);
#ifdef TOLVEN_GALLERY_ON_STACK
        // The same screens against the local stack: the program's backend client on it.
        QString why;
        if (!test::TestEnv::useDevstack(&why))
            qFatal("no local stack: %s", qPrintable(why));
        const DeploymentSettings s = DeploymentSettings::current();
        const bool stack = true;
#else
        const DeploymentSettings s = test::TestEnv::offlineSettings();
        const bool stack = false;
#endif
        QJsonObject o;
        for (const QString &k : DeploymentSettings::keys())
            o.insert(k, s.value(k));
        const QString path = m_env->home() + QStringLiteral("/config.json");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(QJsonDocument(o).toJson());
        f.close();
        QString error;
        if (!prepareProcess({QStringLiteral("tst_showcase_pages"), QStringLiteral("--config"), path}, &error))
            qFatal("settings: %s", qPrintable(error));
        if (stack) {
            parse::ParseConfig parseConfig = parse::ParseConfig::fromSettings(DeploymentSettings::current());
            parseConfig.dataDir = m_env->home() + QStringLiteral("/parse");
            parseConfig.secretStorage = parse::ParseConfig::SecretStorage::File;
            QCoro::waitFor(parse::ParseClient::instance().initialize(parseConfig, MyHttpOverrides::client()));
        }
        m_harness = new test::ShowcaseHarness(m_env.get(), stack, this);
        qmlRegisterSingletonInstance("ShowcaseTest", 1, 0, "Gallery", m_harness);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        MyHttpOverrides::install(engine);
    }

private:
    QTemporaryDir m_tmp;
    std::unique_ptr<test::TestEnv> m_env;
    test::ShowcaseHarness *m_harness = nullptr;
};

#ifdef TOLVEN_GALLERY_ON_STACK
QUICK_TEST_MAIN_WITH_SETUP(tst_showcase_stack, ShowcaseSetup)
#else
QUICK_TEST_MAIN_WITH_SETUP(tst_showcase_pages, ShowcaseSetup)
#endif

#include "tst_showcase_pages.moc"
