#pragma once
// What the Qt Quick test suites share: one set-up for their test mains (a private HOME, the
// virtual clock, deployment settings written to a file and loaded as the program does, the
// backend client on the local stack when the suite runs against it, `qrc:/` imports), and a
// base for each suite's QML singleton with the clock, toasts, clipboard, log lines and
// opened addresses.
//
//   class MySetup : public test::QuickTestSetup
//   {
//   public:
//       MySetup() : QuickTestSetup("tst_mine") {}
//       void registerTypes() override { qmlRegisterSingletonInstance(..., new MyHarness(env(), this)); }
//   };
//   QUICK_TEST_MAIN_WITH_SETUP(tst_mine, MySetup)

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h> // the suites register their QML types
#include <memory>

class QQmlEngine;

namespace tolven {
class DeploymentSettings;
}

namespace tolven::test {

class TestEnv;

// Writes the settings to a config file under home and prepares the process with it, as the
// program does with "--config". Fails the run when the settings are refused.
void prepareProcessWith(const QString &program, const DeploymentSettings &settings, const QString &home);

class QuickHarness : public QObject
{
    Q_OBJECT
public:
    explicit QuickHarness(TestEnv *env, QObject *parent = nullptr);

    TestEnv *env() const { return m_env; }

    // The virtual clock: its time, moving it on, the delays still pending.
    Q_INVOKABLE double now() const;
    Q_INVOKABLE void advance(double ms);
    Q_INVOKABLE QVariantList pendingDelays() const;
    // Fires the next pending timer when it was set for at most maxDelayMs (retry pauses,
    // toasts), so that the time-outs of requests in flight never fire early. True when one fired.
    Q_INVOKABLE bool fireNextPause(double maxDelayMs = 10000);
    // Toasts since they were last cleared, each {kind, text}; and just their texts.
    Q_INVOKABLE QVariantList toasts() const;
    Q_INVOKABLE QStringList toastTexts() const;
    Q_INVOKABLE QString clipboardText() const;
    // Log lines ("category: message") since they were last cleared.
    Q_INVOKABLE QStringList logLines() const;
    // Addresses handed to the URL opener since they were last cleared.
    Q_INVOKABLE QStringList openedUrls() const;

protected:
    // No toast on screen, none remembered.
    static void clearToasts();
    // Starts collecting log lines (the first time) and forgets those so far. The collector
    // is installed once the run has begun, so that it sits in front of QtTest's own handler.
    static void clearLogLines();
    void clearOpenedUrls();

private:
    TestEnv *m_env;
    qsizetype m_openedBase = 0;
};

class QuickTestSetup : public QObject
{
    Q_OBJECT
public:
    enum class Backend { Offline, Stack };
    // program: the name the process is prepared under. Offline settings point at nothing;
    // Stack loads the local stack's (TOLVEN_TEST_CONFIG) and sets the backend client up on it.
    explicit QuickTestSetup(const char *program, Backend backend = Backend::Offline);
    ~QuickTestSetup() override;

    TestEnv *env() const { return m_env.get(); }
    bool onStack() const { return m_backend == Backend::Stack; }

public Q_SLOTS:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);

protected:
    // Before the environment is made (e.g. environment variables read at its making).
    virtual void beforeEnvironment() {}
    // Makes the suite's harness and registers its QML types.
    virtual void registerTypes() = 0;
    // Per engine, after the `qrc:/` import path (e.g. image providers).
    virtual void prepareEngine(QQmlEngine *engine) { Q_UNUSED(engine); }

private:
    QString m_program;
    Backend m_backend;
    std::unique_ptr<TestEnv> m_env;
};

} // namespace tolven::test
