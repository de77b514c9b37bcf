// The host as a user starts it: it loads App, shows the shell, and the program ends when the
// window closes; a bad setting stops the start with a clear message.

#include "app_delegate.h"
#include "main_host_window.h"
#include "start_failure.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace tolven;

namespace {
QString writeConfig(const QTemporaryDir &dir, const QJsonObject &o)
{
    // Writes the settings as config.json into dir and returns its path, which the window receives
    // through --config.
    const QString path = dir.filePath("config.json");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(o).toJson());
    return path;
}

QJsonObject loopbackSettings()
{
    QJsonObject o;
    for (const char *k : {"serverUrl", "chatProxyUrl", "uploadUrl", "termsUrl", "privacyUrl", "siteUrl"})
        o.insert(k, "http://127.0.0.1:9/");
    o.insert("liveQueryUrl", "ws://127.0.0.1:9/parse");
    o.insert("applicationId", "app");
    o.insert("clientKey", "client");
    o.insert("restApiKey", "rest");
    o.insert("chatApiHost", "api.example.test");
    return o;
}
} // namespace

class TestHost : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // HOME and the XDG directories point into the temporary home, so anything the host writes
        // to them stays inside it.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home.path() + "/.local/share").toLocal8Bit());
        new host::AppDelegate(qGuiApp);
    }

    void badSettingStopsTheStart()
    {
        QTemporaryDir dir;
        QJsonObject o = loopbackSettings();
        // A plain-http server address on a non-loopback host. The start must fail with a message
        // that names "serverUrl" in quotes, and no root object may be loaded.
        o.insert("serverUrl", "http://backend.example.com/parse");
        host::MainHostWindow window({"Tolven", "--config", writeConfig(dir, o)});
        window.awakeFromNib();
        QSignalSpy failed(window.viewController(), &engine::ViewController::startFailed);
        QVERIFY(failed.wait(5000));
        QVERIFY(failed.first().first().toString().contains("\"serverUrl\""));
        QVERIFY(!window.rootObject());
    }

    // The same message in a small window (not under the offscreen platform, where nobody would
    // see it and a test would wait for ever); its "OK" closes it.
    void startFailureWindowShowsTheMessage()
    {
        QVERIFY(!host::canShowWindows());
        const QString message =
            QStringLiteral("The setting \"serverUrl\" must use https away from a loopback host.");
        std::unique_ptr<QQuickWindow> w(host::makeStartFailureWindow(message));
        QVERIFY(w);
        auto *text = w->findChild<QQuickItem *>("message");
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), message);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *ok = w->findChild<QQuickItem *>("okButton");
        QVERIFY(ok);
        // Clicks the centre of the OK button, converted to scene coordinates.
        QTest::mouseClick(w.get(), Qt::LeftButton, {},
                          ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());
        QTRY_VERIFY(!w->isVisible());
    }

    void startsShowsShellAndQuitsWithLastWindow()
    {
        // The test relies on quitting when the last window closes. This checks that the setting is
        // on.
        QVERIFY(qGuiApp->quitOnLastWindowClosed());
        QTemporaryDir dir;
        auto *window = new host::MainHostWindow({"Tolven", "--config", writeConfig(dir, loopbackSettings())});
        const QRect frame(100, 100, 900, 640);
        window->setGeometry(frame);
        window->awakeFromNib();
        QCOMPARE(window->geometry(), frame); // the window keeps its own frame
        QSignalSpy shown(window->viewController(), &engine::ViewController::appShown);
        window->show();
        // If the shell never shows, the host's failure text becomes the failure message.
        QVERIFY2(shown.wait(10000), qPrintable(window->viewController()->failure()));
        QVERIFY(window->rootObject());
        QCOMPARE(window->rootObject()->objectName(), QStringLiteral("mainWindow"));
        QCOMPARE(window->rootObject()->size(), QSizeF(frame.size()));
        QVERIFY(window->rootObject()->findChild<QQuickItem *>("appLaunchPage"));
        QCOMPARE(window->viewController()->engine()->registeredPlugins().size(), 7);

        // Closing the only window ends the event loop (quit is only automatic inside exec()).
        QSignalSpy lastClosed(qGuiApp, &QGuiApplication::lastWindowClosed);
        // The close is queued, so it runs inside exec(). If the loop does not end, the 5-second
        // fallback exits with 99, and the comparison with 0 fails instead of hanging.
        QTimer::singleShot(0, window, &QWindow::close);
        QTimer::singleShot(5000, qGuiApp, [] { QCoreApplication::exit(99); });
        QCOMPARE(QGuiApplication::exec(), 0);
        // Exactly one lastWindowClosed was emitted for the single window.
        QCOMPARE(lastClosed.count(), 1);
        delete window;
    }
};

QTEST_MAIN(TestHost)
#include "test_host.moc"
