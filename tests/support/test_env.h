#pragma once
// Shared set-up for tests of the application library without the host: a private HOME,
// the engine with the real plug-ins (the URL opener faked), and the deployment settings of
// the local stack when the test runs against it.

#include <tolven/core/clock.h>
#include <tolven/core/settings.h>
#include <tolven/engine/plugin_registry.h>

#include <QImage>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <qcorotask.h>
#include <functional>
#include <memory>

namespace tolven::test {

// Runs a task to its end on the event loop; false on time-out.
template <class Task>
bool runToEnd(Task task, int timeoutMs = 20000)
{
    bool done = false;
    [](Task t, bool *d) -> QCoro::Task<> {
        co_await std::move(t);
        *d = true;
    }(std::move(task), &done);
    return QTest::qWaitFor([&] { return done; }, timeoutMs);
}

// A picture as the PNG bytes a server would send.
QByteArray pngBytes(const QImage &image);

// Every log line of the process from now on (for scans for secrets).
void collectLogLines(bool on);
const QStringList &logLines();
void clearLogLines();

class TestEnv
{
public:
    // virtualClock: install a VirtualClock for the test's life.
    explicit TestEnv(bool virtualClock = false);
    ~TestEnv();

    engine::Engine *engine() { return m_engine.get(); }
    VirtualClock *clock() { return m_clock.get(); }
    QString home() const { return m_home.path(); }
    QList<QUrl> openedUrls() const;

    // The local stack's settings file (TOLVEN_TEST_CONFIG), loaded and made current.
    // Returns false when there is none.
    static bool useDevstack(QString *error = nullptr);
    // For programs that test against the stack: makes its settings current, or, when there is
    // no stack to reach (no settings file, or its control API does not answer), ends the
    // program with TOLVEN_NO_STACK_EXIT_CODE, which ctest reports as skipped, never passed.
    static void requireDevstack();
    // The stack's extra block ("devstack": controlUrl, masterKey, ...).
    static QJsonObject devstack();
    // Calls the stack's control API (blocking, tests only): method "GET" or "POST", a path
    // below controlUrl, a JSON body. Returns the reply object (empty on failure).
    static QJsonObject control(const QByteArray &method, const QString &path, const QJsonObject &body = {});
    // Runs the event loop until done() or timeoutMs; while waiting, fires the virtual clock's
    // next timer when its delay is at most maxDelayMs (retry pauses, toasts, store flushes),
    // so the request time-outs of requests in flight never fire early. Returns done().
    bool driveUntil(const std::function<bool()> &done, qint64 maxDelayMs = 10000, int timeoutMs = 30000);
    // Requested delays without the backend client's request time-outs.
    QList<qint64> pauses() const;
    // A new unused invite code from the stack.
    static QString freshInviteCode();
    // Sets the backend client up against the stack (secrets in a file under this home) and
    // signs a new user up with a fresh invite code. Returns the user's object id, or "".
    QString signUpTestUser(const QString &namePrefix,
                           const QString &password = QStringLiteral("secret-pass-1"));
    // Settings that pass validation but point at nothing (loopback port 9).
    static DeploymentSettings offlineSettings();

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<engine::Engine> m_engine;
};

} // namespace tolven::test
