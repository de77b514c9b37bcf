#pragma once
// The account service: who is signed in, their coins and e-mail state, and every account
// operation against the backend.

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>
#include <QVariantMap>
#include <qcorotask.h>

namespace tolven {

class ClockTimer;

class AuthService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered at start")
    Q_PROPERTY(bool isLogin READ isLogin NOTIFY isLoginChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userNameChanged)
    Q_PROPERTY(int balance READ balance NOTIFY balanceChanged)
    Q_PROPERTY(bool canCheckIn READ canCheckIn NOTIFY canCheckInChanged)
    Q_PROPERTY(bool emailVerified READ emailVerified NOTIFY emailVerifiedChanged)
    Q_PROPERTY(QVariantMap user READ user NOTIFY userChanged)
    // True while a sign-in or sign-up runs (up to the per-user services being made); another
    // one asked for meanwhile is ignored.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit AuthService(QObject *parent = nullptr);
    ~AuthService() override;

    // Opens a signed-in user's store and makes their services; false when that failed. The
    // launch service sits above this one, so it sets the opener when it is made.
    using UserDataOpener = QCoro::Task<bool> (*)(QString objectId);
    static void setUserDataOpener(UserDataOpener opener);

    static constexpr qint64 kCheckInLockMs = 600'000;

    bool isLogin() const { return m_isLogin; }
    QString userName() const { return m_userName; }
    int balance() const { return m_balance; }
    bool canCheckIn() const { return m_canCheckIn; }
    bool emailVerified() const { return m_emailVerified; }
    // The signed-in user's record (columns and "objectId"; never the session token).
    QVariantMap user() const { return m_user; }
    QString objectId() const { return m_user.value(QStringLiteral("objectId")).toString(); }
    bool busy() const { return m_busy; }

    QCoro::Task<> initialize();
    QCoro::Task<> restoreUserLogin();
    QCoro::Task<> login(QString email, QString password);
    QCoro::Task<> registerUser(QString email, QString password, QString confirm, QString inviteCode);
    QCoro::Task<> logout();
    QCoro::Task<> resendVerificationEmail();
    QCoro::Task<QVariantList> getUserIviteCode();
    QCoro::Task<> updateUserInfo();
    QCoro::Task<> checkToGetCoin();
    QCoro::Task<> deleteMyAccount();

    // QML entry points (fire and forget; results show as toasts and property changes).
    Q_INVOKABLE void startLogin(const QString &email, const QString &password);
    Q_INVOKABLE void startRegister(const QString &email, const QString &password, const QString &confirm,
                                   const QString &inviteCode);
    Q_INVOKABLE void startLogout();

Q_SIGNALS:
    void isLoginChanged();
    void userNameChanged();
    void balanceChanged();
    void canCheckInChanged();
    void emailVerifiedChanged();
    void userChanged();
    void busyChanged();
    // Emitted once per sign-out, before isLogin turns false: per-user services stop their
    // running work (streamed replies, image followers) here.
    void loggingOut(const QString &objectId);

private:
    struct BusyScope;
    void setLogin(bool on);
    void setBusy(bool on);
    // The sign-in itself; the caller has set busy, this clears it at its end.
    QCoro::Task<> signIn(QString name, QString password);
    bool m_isLogin = false;
    bool m_busy = false;
    QString m_userName;
    int m_balance = 0;
    bool m_canCheckIn = true;
    bool m_emailVerified = false;
    QVariantMap m_user;
    ClockTimer *m_checkInTimer = nullptr;
};

} // namespace tolven
