#pragma once
// The account service: who is signed in, their coins and e-mail state, and every account
// operation against the backend.

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoroqmltask.h>
#include <qcorotask.h>
#include <optional>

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
    // The user's invite codes; empty also when they could not be read (after an error toast).
    QCoro::Task<QVariantList> getUserIviteCode();
    // The same, telling failure (none) from an empty list. A reading asked for while one runs
    // joins it.
    QCoro::Task<std::optional<QVariantList>> readInviteCodes();
    // Fetches the user record anew; every call sends its own request.
    QCoro::Task<> updateUserInfo();
    QCoro::Task<> checkToGetCoin();
    QCoro::Task<> deleteMyAccount();

    // QML entry points. Results show as toasts and property changes; the ones that return a
    // task can be awaited in QML: `auth.startLogout().then(() => ...)`.
    Q_INVOKABLE void startLogin(const QString &email, const QString &password);
    Q_INVOKABLE void startRegister(const QString &email, const QString &password, const QString &confirm,
                                   const QString &inviteCode);
    Q_INVOKABLE QCoro::QmlTask startLogout();
    // Joins a refresh that QML started earlier and that still runs, else starts one.
    Q_INVOKABLE QCoro::QmlTask startUpdateUserInfo();
    Q_INVOKABLE QCoro::QmlTask startCheckToGetCoin();
    Q_INVOKABLE QCoro::QmlTask startResendVerificationEmail();
    Q_INVOKABLE QCoro::QmlTask startDeleteMyAccount();
    // Resolves to the list of codes, each a map of "code" (its text form) and "used" (true only
    // for a true flag; entries that are not maps are skipped), or to undefined when the
    // reading failed.
    Q_INVOKABLE QCoro::QmlTask startGetUserIviteCode();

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
    // A running invite-code reading or QML user refresh has ended (for the calls that joined it).
    void inviteCodesRead();
    void userRefreshed();

private:
    struct BusyScope;
    void setLogin(bool on);
    void setEmailVerified(bool verified);
    void setBusy(bool on);
    // The sign-in itself; the caller has set busy, this clears it at its end.
    QCoro::Task<> signIn(QString name, QString password);
    QCoro::Task<> joinedUserRefresh();
    QCoro::Task<QVariant> inviteCodesForQml();
    bool m_isLogin = false;
    bool m_busy = false;
    QString m_userName;
    int m_balance = 0;
    bool m_canCheckIn = true;
    bool m_emailVerified = false;
    QVariantMap m_user;
    ClockTimer *m_checkInTimer = nullptr;
    bool m_readingInviteCodes = false;
    std::optional<QVariantList> m_lastInviteCodes;
    bool m_refreshingUser = false;
};

} // namespace tolven
