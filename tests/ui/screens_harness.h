#pragma once
// Test harness for the screens without a backend: the real core service, window
// controller, toast, text lookup and URL opener (its desktop side faked by TestEnv), and two
// small stand-ins for the launch and account services whose flags the tests set directly
// (the real ones change them only through the backend).

#include "quick_harness.h"

#include <app_launch_service.h>
#include <auth_service.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace tolven::test {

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
    Q_INVOKABLE QCoro::QmlTask startLogout() { return recorded(QStringLiteral("logout")); }

    // The settings panel's calls. Each returns a task that ends at once, or, while `hold` is
    // set, when the test calls release(). The invite-code reading resolves to
    // `inviteCodesAnswer` (undefined stands for a failed reading).
    Q_PROPERTY(bool hold MEMBER m_hold NOTIFY heldChanged)
    Q_PROPERTY(QVariant inviteCodesAnswer MEMBER m_inviteCodes NOTIFY heldChanged)
    Q_INVOKABLE QCoro::QmlTask startUpdateUserInfo() { return recorded(QStringLiteral("updateUserInfo")); }
    Q_INVOKABLE QCoro::QmlTask startCheckToGetCoin() { return recorded(QStringLiteral("checkToGetCoin")); }
    Q_INVOKABLE QCoro::QmlTask startResendVerificationEmail()
    {
        return recorded(QStringLiteral("resendVerificationEmail"));
    }
    Q_INVOKABLE QCoro::QmlTask startDeleteMyAccount() { return recorded(QStringLiteral("deleteMyAccount")); }
    Q_INVOKABLE QCoro::QmlTask startGetUserIviteCode();
    Q_INVOKABLE void release() { Q_EMIT released(); }
    // Names of the calls recorded so far, in order.
    Q_INVOKABLE QStringList callNames() const;
    Q_INVOKABLE int callCount(const QString &name) const { return int(callNames().count(name)); }

    // The account values the screens read, set by the test.
    Q_PROPERTY(int balance READ fakeBalance WRITE setFakeBalance NOTIFY fakeAccountChanged)
    Q_PROPERTY(bool canCheckIn MEMBER m_canCheckIn NOTIFY fakeAccountChanged)
    Q_PROPERTY(bool emailVerified MEMBER m_emailVerified NOTIFY fakeAccountChanged)
    Q_PROPERTY(QString userName MEMBER m_userName NOTIFY fakeAccountChanged)
    Q_PROPERTY(QVariantMap user MEMBER m_user NOTIFY fakeAccountChanged)
    int fakeBalance() const { return m_balance; }
    void setFakeBalance(int coins)
    {
        m_balance = coins;
        Q_EMIT fakeAccountChanged();
    }
    // Back to a signed-in account with an unverified address, 0 coins, check-in allowed.
    void resetAccount();

Q_SIGNALS:
    void fakeLoginChanged();
    void callsChanged();
    void heldChanged();
    void released();
    void fakeAccountChanged();

private:
    void record(const QStringList &call)
    {
        m_calls.append(QVariant(call));
        Q_EMIT callsChanged();
    }
    QCoro::QmlTask recorded(const QString &name);
    QCoro::Task<QVariant> answer(QVariant value);
    bool m_login = false;
    QVariantList m_calls;
    bool m_hold = false;
    QVariant m_inviteCodes;
    int m_balance = 0;
    bool m_canCheckIn = true;
    bool m_emailVerified = false;
    QString m_userName;
    QVariantMap m_user;
};

// QML singleton "Harness" of the module TolvenTest.
class ScreensHarness : public QuickHarness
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

    // Signs a user in without a backend: a store of their own holding these saved
    // configurations (JSON maps), the per-user services on it, and the "Popular" rows.
    Q_INVOKABLE bool signInUser(const QVariantList &configs, const QVariantList &popular = {});
    // The next picture picker answer: a file with a small picture, or none (cancel).
    Q_INVOKABLE void pickPictures(bool answer);
    Q_INVOKABLE int pickerOpenings() const;
    // Marks the core service as a debug account's (the flag is only ever raised).
    Q_INVOKABLE void raiseDebugMode();
    // A chat window's controller without a store over the configuration given as JSON: an
    // image chat's when image is set, else a text chat's. Owned by the harness.
    Q_INVOKABLE QObject *makeController(const QVariantMap &config, bool image);
    // A favourites controller with no store behind it (nobody is signed in). Owned by the harness.
    Q_INVOKABLE QObject *makeFavorites();

private:
    int m_users = 0;
};

} // namespace tolven::test
