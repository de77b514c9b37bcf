#pragma once
// Test harness for the screens without a backend: the real core service, window
// controller, toast, text lookup and URL opener (its desktop side faked by TestEnv), and two
// small stand-ins for the launch and account services whose flags the tests set directly
// (the real ones change them only through the backend).

#include <modules/auth_service/auth_service.h>
#include <services/app_launch_service.h>

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace tolven::test {

class TestEnv;

// Stands in for AppLaunchService: its `isReady` is set by the test. A subclass, so C++
// that finds the launch service by type gets an object of the right type.
class FakeLaunchService : public AppLaunchService
{
    Q_OBJECT
    Q_PROPERTY(bool isReady READ fakeReady WRITE setReady NOTIFY fakeReadyChanged)
public:
    bool fakeReady() const { return m_ready; }
    void setReady(bool on)
    {
        if (m_ready == on)
            return;
        m_ready = on;
        Q_EMIT fakeReadyChanged();
    }
Q_SIGNALS:
    void fakeReadyChanged();

private:
    bool m_ready = false;
};

// Stands in for AuthService: its `isLogin` is set by the test, and the QML entry points
// only record what the screen sent. A subclass for the same reason as above (the window
// controller finds the account service by type).
class FakeAuthService : public AuthService
{
    Q_OBJECT
    Q_PROPERTY(bool isLogin READ fakeLogin WRITE setLogin NOTIFY fakeLoginChanged)
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)
public:
    bool fakeLogin() const { return m_login; }
    void setLogin(bool on)
    {
        if (m_login == on)
            return;
        m_login = on;
        Q_EMIT fakeLoginChanged();
    }
    // Each call as [name, arguments...].
    QVariantList calls() const { return m_calls; }
    Q_INVOKABLE void clearCalls()
    {
        m_calls.clear();
        Q_EMIT callsChanged();
    }

    Q_INVOKABLE void startLogin(const QString &email, const QString &password)
    {
        record({QStringLiteral("login"), email, password});
    }
    Q_INVOKABLE void startRegister(const QString &email, const QString &password, const QString &confirm,
                                   const QString &inviteCode)
    {
        record({QStringLiteral("register"), email, password, confirm, inviteCode});
    }
    Q_INVOKABLE void startLogout() { record({QStringLiteral("logout")}); }

Q_SIGNALS:
    void fakeLoginChanged();
    void callsChanged();

private:
    void record(const QStringList &call)
    {
        m_calls.append(QVariant(call));
        Q_EMIT callsChanged();
    }
    bool m_login = false;
    QVariantList m_calls;
};

// QML singleton "Harness" of the module TolvenTest.
class ScreensHarness : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *launch READ launch CONSTANT)
    Q_PROPERTY(QObject *auth READ auth CONSTANT)
    Q_PROPERTY(QObject *core READ core CONSTANT)
public:
    explicit ScreensHarness(TestEnv *env, QObject *parent = nullptr);

    QObject *launch() const;
    QObject *auth() const;
    QObject *core() const;

    // Back to a fresh start: not ready, nobody signed in, a new core service with the given
    // configuration (none when empty), no toasts, no opened pages, no log lines.
    Q_INVOKABLE void reset(const QVariantMap &config = {});
    Q_INVOKABLE void applyConfig(const QVariantMap &config);
    // Toasts shown since the last reset, each {kind, text}.
    Q_INVOKABLE QVariantList toasts() const;
    Q_INVOKABLE QStringList openedUrls() const;
    Q_INVOKABLE QStringList logLines() const;

    // Signs a user in without a backend: a store of their own holding these saved
    // configurations (JSON maps), the per-user services on it, and the "Popular" rows.
    Q_INVOKABLE bool signInUser(const QVariantList &configs, const QVariantList &popular = {});
    // The virtual clock: moves it on by ms; the delays still pending.
    Q_INVOKABLE void advance(int ms);
    Q_INVOKABLE QVariantList pendingDelays() const;
    // The next picture picker answer: a file with a small picture, or none (cancel).
    Q_INVOKABLE void pickPictures(bool answer);
    Q_INVOKABLE int pickerOpenings() const;

private:
    TestEnv *m_env;
    qsizetype m_openedBase = 0;
    int m_users = 0;
};

} // namespace tolven::test
