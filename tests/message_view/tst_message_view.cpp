// The message view offscreen: a real store, favourites and window controller with an image
// chat ("mjKey") and a text chat ("gptKey") open, the virtual clock, no backend.

#include "chat_test_util.h"
#include "test_env.h"

#include <helper/toast.h>
#include <main.h>
#include <modules/favorite/favorite_controller.h>
#include <modules/message_markdown_render/web_image_provider.h>
#include <modules/window_freamwork/window_freamwork_controller.h>
#include <services/service_registry.h>

#include <QFile>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

using namespace tolven;

class MessageHarness : public QObject
{
    Q_OBJECT
public:
    explicit MessageHarness(test::TestEnv *env, QObject *parent = nullptr) : QObject(parent), m_env(env) {}

    // Fresh favourites and windows on a fresh store; no toasts.
    Q_INVOKABLE void reset()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = test::openStore(m_dir->path(), QStringLiteral("viewer"));
        putService(new FavoriteController(m_store.get()));
        auto *windows = putService(new WindowFreamworkController(m_store.get()));
        auto image = test::makeConfig(QStringLiteral("mjKey"), QStringLiteral("Drawing"));
        image->setServiceType(SingleChatConfig::kImageServiceType);
        windows->createWindowFromConfig(test::makeConfig(QStringLiteral("gptKey"), QStringLiteral("Chat")));
        windows->createWindowFromConfig(image);
        Toast::instance().dismiss();
        Toast::instance().clearHistory();
    }
    Q_INVOKABLE void advance(int ms) { m_env->clock()->advance(ms); }
    Q_INVOKABLE QStringList toastTexts() const
    {
        QStringList out;
        for (const Toast::Entry &e : Toast::instance().history())
            out << e.text;
        return out;
    }
    // The stored favourites, newest first.
    Q_INVOKABLE QVariantList favorites() const
    {
        QVariantList out;
        for (const Favorite &f : findService<FavoriteController>()->favoriteList()->items())
            out << f.toVariant();
        return out;
    }

private:
    test::TestEnv *m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<store::JsonStore> m_store;
};

class MessageViewSetup : public QObject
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
        if (!prepareProcess({QStringLiteral("tst_message_view"), QStringLiteral("--config"), path}, &error))
            qFatal("settings: %s", qPrintable(error));
        m_harness = new MessageHarness(m_env.get(), this);
        qmlRegisterSingletonInstance("TolvenTest", 1, 0, "MessageHarness", m_harness);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        WebImageProvider::install(engine);
    }

private:
    std::unique_ptr<test::TestEnv> m_env;
    MessageHarness *m_harness = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_message_view, MessageViewSetup)

#include "tst_message_view.moc"
