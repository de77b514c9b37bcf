// Chat windows shown and taken down again and again with Qt Quick's software backend and
// the threaded render loop the program uses with it: every window goes, none stalls its
// render thread. A stall hangs the process, which the test's time-out turns into a failure.

#include "chat_test_util.h"
#include "quick_harness.h"
#include "test_env.h"

#include <gpt_single_chat_controller.h>
#include <service_registry.h>
#include <single_chat_window.h>
#include <tolven/core/graphics.h>
#include <tolven/core/window_teardown.h>
#include <web_image_provider.h>
#include <window_freamwork_controller.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTest>
#include <atomic>
#include <memory>

using namespace tolven;

class TestWindowTeardown : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::prepareProcessWith(QStringLiteral("test_window_teardown"), test::TestEnv::offlineSettings(),
                                                m_env.home());
        m_store = test::openStore(m_dir.path(), QStringLiteral("teardown"));
        auto *windows = putService(new WindowFreamworkController(m_store.get()));
        m_chat = windows->createWindowFromConfig(test::makeConfig(QStringLiteral("gptKey")));
        MessageList messages;
        for (int i = 0; i < 20; ++i)
            messages << test::msg(
                i % 2 ? QStringLiteral("assistant")
                      : QStringLiteral("user"),
                            QStringLiteral("## Answer %1\n\n- a point\n\n```cpp\nint x = %1;\n```\n").arg(i));
        m_chat->controller()->message()->setMessages(messages);
    }
    void cleanupTestCase()
    {
        ServiceRegistry::instance().reset();
        QVERIFY(test::runToEnd(m_store->flushed()));
    }

    // Taken down at every moment of its drawing: before its first frame, just after a
    // frame, while a reply streams into it.
    void chatWindowsComeAndGo()
    {
        QCOMPARE(qgetenv("QSG_RENDER_LOOP"), QByteArray("threaded"));
        auto *c = static_cast<GPTSingleChatController *>(m_chat->controller());
        QElapsedTimer spent;
        spent.start();
        for (int round = 0; round < 40; ++round) {
            auto view = std::make_unique<QQuickView>();
            view->engine()->addImportPath(QStringLiteral("qrc:/"));
            WebImageProvider::install(view->engine());
            QQmlComponent component(view->engine());
            component.setData("import window_freamwork\nSingleChatWindowView {}", QUrl());
            std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
                {{QStringLiteral("window"), QVariant::fromValue(m_chat)}})));
            QVERIFY2(root, qPrintable(component.errorString()));
            root->setParentItem(view->contentItem());
            root->setSize(QSizeF(640, 480));
            view->resize(640, 480);
            // A picture still loading in the chat: its spinner draws frame after frame.
            QQmlComponent spinnerComponent(view->engine());
            spinnerComponent.setData("import QtQuick.Controls\nBusyIndicator { running: true }", QUrl());
            std::unique_ptr<QQuickItem> spinner(qobject_cast<QQuickItem *>(spinnerComponent.create()));
            QVERIFY2(spinner, qPrintable(spinnerComponent.errorString()));
            spinner->setParentItem(root.get());
            std::atomic<int> swaps = 0;
            connect(
                view.get(), &QQuickWindow::frameSwapped, this, [&swaps] { ++swaps; }, Qt::DirectConnection);
            view->show();
            if (round % 2 == 0) {
                QTRY_VERIFY(swaps > 0);
                QCOMPARE(view->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
            }
            // A reply streaming in keeps frames coming.
            const QString answerId = c->message()->at(c->createAnswer()).id();
            QElapsedTimer shown;
            shown.start();
            for (int piece = 0; shown.elapsed() < (round % 7) * 3; ++piece) {
                c->lastTextListenCallback(answerId, QStringLiteral("word %1 ").arg(piece));
                QCoreApplication::processEvents();
            }
            hideBeforeDestroying(*view);
            spinner.reset();
            root.reset();
            view.reset();
        }
        qInfo("40 chat windows shown and taken down in %lld ms", qint64(spent.elapsed()));
    }

private:
    test::TestEnv m_env;
    QTemporaryDir m_dir;
    std::unique_ptr<store::JsonStore> m_store;
    SingleChatWindow *m_chat = nullptr;
};

int main(int argc, char **argv)
{
    // The software backend as the program sets it up.
    qputenv("QT_QUICK_BACKEND", "software");
    prepareGraphicsEnvironment();
    QGuiApplication app(argc, argv);
    TestWindowTeardown test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_teardown.moc"
