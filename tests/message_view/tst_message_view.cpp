// The message view offscreen: a real store, favourites and window controller with an image
// chat ("mjKey") and a text chat ("gptKey") open, the virtual clock, no backend.

#include "chat_test_util.h"
#include "quick_harness.h"
#include "test_env.h"

#include <favorite_controller.h>
#include <service_registry.h>
#include <web_image_provider.h>
#include <window_freamwork_controller.h>

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

using namespace tolven;

class MessageHarness : public test::QuickHarness
{
    Q_OBJECT
public:
    explicit MessageHarness(test::TestEnv *env, QObject *parent = nullptr) : QuickHarness(env, parent) {}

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
        clearToasts();
    }
    // From now on the program's own debug lines are written (the system's rules may drop
    // them) and kept for debugLines().
    Q_INVOKABLE void keepDebugLines()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("Tolven.debug=true"));
        s_debugLines.clear();
        static const QtMessageHandler next = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (type == QtDebugMsg)
                    s_debugLines << message;
                next(type, context, message);
            });
    }
    Q_INVOKABLE QStringList debugLines() const { return s_debugLines; }
    // The stored favourites, newest first.
    Q_INVOKABLE QVariantList favorites() const
    {
        QVariantList out;
        for (const Favorite &f : findService<FavoriteController>()->favoriteList()->items())
            out << f.toVariant();
        return out;
    }

    // The objects an item owns (its children, theirs and so on), by class, sorted: what making
    // it made besides the item itself.
    Q_INVOKABLE QStringList objectsOf(QObject *item) const
    {
        QStringList out;
        for (const QObject *o : item->findChildren<QObject *>())
            out << QString::fromLatin1(o->metaObject()->className()).section(u'_', 0, 0);
        out.sort();
        return out;
    }

private:
    static inline QStringList s_debugLines;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<store::JsonStore> m_store;
};

class MessageViewSetup : public test::QuickTestSetup
{
public:
    MessageViewSetup() : QuickTestSetup("tst_message_view") {}

protected:
    void registerTypes() override
    {
        qmlRegisterSingletonInstance("TolvenTest", 1, 0, "MessageHarness", new MessageHarness(env(), this));
    }
    void prepareEngine(QQmlEngine *engine) override { WebImageProvider::install(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_message_view, MessageViewSetup)

#include "tst_message_view.moc"
