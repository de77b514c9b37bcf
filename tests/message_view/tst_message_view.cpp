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
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGNode>
#include <QtQuickTest>
#include <memory>

using namespace tolven;

// Counts, when its window syncs its scene, the nodes the renderer draws: the geometry nodes
// (glyph runs, rectangles, pictures) outside hidden subtrees.
class DrawnNodeCount : public QQuickItem
{
public:
    DrawnNodeCount() { setFlag(ItemHasContents); }
    int count = -1;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        QSGNode *node = old ? old : new QSGNode;
        QSGNode *root = node;
        while (root->parent())
            root = root->parent();
        count = root == node ? -1 : drawn(root); // a new node is placed in the scene after this
        return node;
    }

private:
    static int drawn(const QSGNode *node)
    {
        if (node->isSubtreeBlocked())
            return 0;
        int n = node->type() == QSGNode::GeometryNodeType ? 1 : 0;
        for (const QSGNode *child = node->firstChild(); child; child = child->nextSibling())
            n += drawn(child);
        return n;
    }
};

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
    // The scene-graph nodes the item's window draws, in a frame made now: what the software
    // renderer walks, places and clips in each frame the content moves.
    Q_INVOKABLE int drawnNodes(QQuickItem *item) const
    {
        QQuickWindow *window = item ? item->window() : nullptr;
        if (!window)
            return -1;
        DrawnNodeCount probe;
        probe.setParentItem(window->contentItem());
        for (int i = 0; i < 2 && probe.count < 0; ++i) {
            probe.update();
            window->grabWindow(); // syncs the scene and renders it
        }
        return probe.count;
    }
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
