// The host program with a user's hands: it runs the real host, signs in with the account
// named in the environment, sends one message in the first chat, and closes the window the
// moment the reply has ended. Prints "reply: <JSON string>" before closing. Exit status is the
// host's; 3 when a step did not happen in time. Used by test_quit.

#include "host_run.h"
#include "main_host_window.h"
#include "scripted_user.h"

#include <tolven/core/graphics.h>

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonValue>
#include <QQuickItem>
#include <QTimer>
#include <cstdio>

namespace {

using tolven::host::objectProperty;

// The "content" role is looked up by name, and -1 is used if the model has no such role. A null or
// empty model gives an empty string.
QString lastContent(QAbstractItemModel *model)
{
    if (!model || model->rowCount() == 0)
        return {};
    const int role = model->roleNames().key("content", -1);
    return model->index(model->rowCount() - 1, 0).data(role).toString();
}

// Polls every 50 ms and moves through the steps 0 to 3 held in m_step. Each tick fetches the
// services again and returns early until the current step's condition holds.
class Driver : public QObject
{
public:
    explicit Driver(tolven::host::MainHostWindow &window) : m_window(window)
    {
        m_elapsed.start();
        connect(&m_tick, &QTimer::timeout, this, &Driver::step);
        m_tick.start(50);
    }

private:
    void step()
    {
        // There is one 90-second budget, counted from construction, for all steps together. Exit
        // status 3 reports the step that was still waiting.
        if (m_elapsed.elapsed() > 90000) {
            std::fprintf(stderr, "quit driver: step %d did not happen in time\n", m_step);
            QCoreApplication::exit(3);
            return;
        }
        QObject *services = tolven::host::qmlServices(m_window);
        if (!services)
            return;
        QObject *auth = objectProperty(services, "auth");
        QObject *launch = objectProperty(services, "launch");
        switch (m_step) {
        case 0:
            // Step 0 waits until the launch service is ready and auth exists, then starts the
            // login with the credentials from the environment.
            if (!launch || !launch->property("isReady").toBool() || !auth)
                return;
            QMetaObject::invokeMethod(auth, "startLogin",
                                      Q_ARG(QString, qEnvironmentVariable("TOLVEN_QUIT_EMAIL")),
                                      Q_ARG(QString, qEnvironmentVariable("TOLVEN_QUIT_PASSWORD")));
            m_step = 1;
            return;
        case 1: {
            // Step 1 waits until the user is logged in and a chat window is current. It then fills
            // that window's input and invokes send.
            QObject *chat = objectProperty(objectProperty(services, "windows"), "currentWindow");
            if (!auth->property("isLogin").toBool() || !chat)
                return;
            m_controller = objectProperty(chat, "controller");
            chat->setProperty("inputText", QStringLiteral("Say something about quitting."));
            QMetaObject::invokeMethod(chat, "send");
            m_step = 2;
            return;
        }
        case 2:
            // Step 2 waits until a reply is running. Without it, step 3 could take the moment
            // before the reply starts for its end.
            if (m_controller && m_controller->property("runningReplies").toInt() > 0)
                m_step = 3;
            return;
        case 3: {
            // The reply has ended once runningReplies is back at zero.
            if (!m_controller || m_controller->property("runningReplies").toInt() > 0)
                return;
            auto *messages = qobject_cast<QAbstractItemModel *>(objectProperty(m_controller, "message"));
            // Wraps the content in a one-element list, so that QJsonDocument writes it compactly
            // with quotes and line breaks escaped.
            const QByteArray reply = QJsonDocument::fromVariant(QVariantList{lastContent(messages)})
                                         .toJson(QJsonDocument::Compact);
            std::printf("reply: %s\n", reply.constData());
            // The output is flushed before the window closes, because closing the last window ends
            // the program.
            std::fflush(stdout);
            m_tick.stop();
            m_window.close(); // the last window: the program quits
            return;
        }
        }
    }

    tolven::host::MainHostWindow &m_window;
    QTimer m_tick;
    QElapsedTimer m_elapsed;
    QObject *m_controller = nullptr;
    int m_step = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    tolven::prepareGraphicsEnvironment();
    QGuiApplication app(argc, argv);
    // Declared in main's scope, so the Driver created in the callback lives until runHost returns.
    std::unique_ptr<Driver> driver;
    const int rc = tolven::host::runHost(
        app, [&](tolven::host::MainHostWindow &window) { driver = std::make_unique<Driver>(window); });
    return rc;
}
