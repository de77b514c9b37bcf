/*
 * Keeps the signed-in account state and runs the account flows as coroutines against the backend
 * client: sign-in, sign-up, sign-out, restoring a stored session, invite codes, user refresh, coin
 * check-in and account deletion. Sign-in and sign-up share a busy flag that BusyScope clears. Each
 * flow holds a QPointer to the service and stops after an await if the service is gone.
 * Invite-code reads and user refreshes join a request that is already running by waiting for its
 * completion signal, instead of starting a second one. The start* methods are the QML entry points
 * and register the task types first.
 */
#include "auth_service.h"

#include "app_core_service.h"
#include "navigator.h"
#include "parse_retry.h"
#include "qml_tasks.h"
#include "service_registry.h"
#include "toast.h"
#include "translate.h"
#include "value_text.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/parse/parse_client.h>
#include <tolven/parse/parse_query.h>
#include <tolven/parse/parse_value.h>

#include <QCoro/QCoroSignal>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {
parse::ParseClient &client() { return parse::ParseClient::instance(); }

// A cloud function without parameters, retried, behind the spinner with a dark mask.
QCoro::Task<parse::ParseResponse> maskedCall(QString function)
{
    Toast::instance().showLoading(QString(), true);
    // A named request: GCC 12 mishandles a lambda temporary inside a co_await expression.
    const std::function<QCoro::Task<parse::ParseResponse>()> request = [function] {
        return client().callFunction(function);
    };
    co_return co_await parseRetry(request);
}

// Set through setUserDataOpener. While it is null, restoreUserLogin returns without signing anyone
// in.
AuthService::UserDataOpener g_openUserData = nullptr;

// Code 209 from any backend call: the registered account service signs out; before there is
// one (during start-up) the stale stored session is dropped.
QCoro::Task<> signOutRegisteredUser()
{
    if (auto *auth = findService<AuthService>())
        co_await auth->logout();
    else if (client().currentUser())
        co_await client().logOut();
}

// Finds the InviteCode rows whose userId equals the given object id.
QCoro::Task<parse::ParseResponse> inviteCodesOf(QString objectId)
{
    parse::ParseQuery query(u"InviteCode"_s);
    query.whereEqualTo(u"userId"_s, objectId);
    co_return co_await query.find();
}
} // namespace

void AuthService::setUserDataOpener(UserDataOpener opener) { g_openUserData = opener; }

// The timer's timeout re-enables check-in; checkToGetCoin disables check-in and starts the timer.
AuthService::AuthService(QObject *parent) : QObject(parent), m_checkInTimer(new ClockTimer(this))
{
    setSessionExpiredHandler(&signOutRegisteredUser);
    connect(m_checkInTimer, &ClockTimer::timeout, this, [this] {
        m_canCheckIn = true;
        Q_EMIT canCheckInChanged();
    });
}

AuthService::~AuthService() = default;

void AuthService::setLogin(bool on)
{
    if (m_isLogin == on)
        return;
    m_isLogin = on;
    Q_EMIT isLoginChanged();
}

// Clears busy when the sign-in or sign-up that set it ends, by whatever road.
struct AuthService::BusyScope
{
    // A null service disarms the scope. registerUser does this when it hands busy over to signIn,
    // and a destroyed service also skips the reset.
    QPointer<AuthService> service;
    ~BusyScope()
    {
        if (service)
            service->setBusy(false);
    }
};

void AuthService::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    Q_EMIT busyChanged();
}

QCoro::Task<> AuthService::initialize() { co_await restoreUserLogin(); }

// Signs in locally from the client's stored user, but only after the opener reports that user's
// data ready. A missing or invalid user, no opener, a false result or a destroyed service leave
// isLogin unchanged. setLogin comes last, after the name, debug mode, record and email flag are
// set.
QCoro::Task<> AuthService::restoreUserLogin()
{
    QPointer<AuthService> self(this);
    const auto user = client().currentUser();
    if (!user || !user->isValid())
        co_return;
    const UserDataOpener open = g_openUserData;
    if (!open)
        co_return;
    // open was copied before the await, so a later setUserDataOpener does not affect this run.
    const bool ready = co_await open(user->objectId());
    if (!self || !ready)
        co_return;
    m_userName = user->username();
    Q_EMIT userNameChanged();
    if (parse::isTrue(user->value(u"isDebug"_s))) {
        if (auto *core = findService<AppCoreService>())
            core->raiseDebugMode();
    }
    m_user = user->publicRecord();
    Q_EMIT userChanged();
    setEmailVerified(parse::isTrue(m_user.value(u"emailVerified"_s)));
    setLogin(true);
}

// A second request while one runs is dropped, not queued. The email is lowercased, as in
// registerUser, which uses the lowercased email as the user name.
QCoro::Task<> AuthService::login(QString email, QString password)
{
    if (m_busy) {
        qCInfo(lcApp) << "sign-in ignored: a sign-in or sign-up is running";
        co_return;
    }
    setBusy(true);
    co_await signIn(email.toLower(), password);
}

// BusyScope clears busy on every return: on failure, after the chained restoreUserLogin, or when
// the service is gone.
QCoro::Task<> AuthService::signIn(QString name, QString password)
{
    BusyScope busy;
    busy.service = this;
    QPointer<AuthService> self(this);
    Toast::instance().showLoading();
    const parse::ParseResponse r = co_await client().logIn(name, password);
    if (!self)
        co_return;
    if (!r.success) {
        Toast::instance().showError(r.error.message);
        co_return;
    }
    Toast::instance().showSuccess(QString());
    co_await restoreUserLogin();
}

// The loading toast appears before the password check, but busy is set only after it, so a
// mismatch returns without touching busy.
QCoro::Task<> AuthService::registerUser(QString email, QString password, QString confirm, QString inviteCode)
{
    if (m_busy) {
        qCInfo(lcApp) << "sign-up ignored: a sign-in or sign-up is running";
        co_return;
    }
    QPointer<AuthService> self(this);
    const QString name = email.toLower();
    Toast::instance().showLoading(u"register..."_s);
    if (password != confirm) {
        Toast::instance().showError(trText(u"Inconsistent password"_s));
        co_return;
    }
    setBusy(true);
    BusyScope busy;
    busy.service = this;
    QVariantMap extra;
    extra.insert(u"inviteCode"_s, inviteCode);
    const parse::ParseResponse r = co_await client().signUp(name, name, password, extra);
    if (!self)
        co_return;
    if (!r.success) {
        Toast::instance().showError(r.error.message);
        co_return;
    }
    Toast::instance().showSuccess(QString());
    // Not awaited; busy passes on to the sign-in, which clears it.
    busy.service = nullptr;
    // signIn makes its own BusyScope, which clears the flag set above, because this scope was
    // disarmed.
    signIn(name, password);
}

// Without a current user nothing happens, not even the spinner.
QCoro::Task<> AuthService::logout()
{
    QPointer<AuthService> self(this);
    const auto user = client().currentUser();
    if (!user)
        co_return;
    Toast::instance().showLoading();
    // Per-user work of this user stops before anything else can write into its store, and
    // backend calls waiting to be retried send nothing more.
    sessionEnding();
    // The leaving user's id is read before the backend sign-out.
    Q_EMIT loggingOut(user->objectId());
    co_await client().logOut();
    if (!self)
        co_return;
    // Signed out before the new launch page is built: its root frame then makes the sign-in
    // screen, not a workspace with a window controller and chats of the leaving user.
    setLogin(false);
    Navigator::instance().resetToHome();
    Toast::instance().dismiss();
}

QCoro::Task<> AuthService::resendVerificationEmail()
{
    QPointer<AuthService> self(this);
    Toast::instance().showLoading();
    if (!m_user.isEmpty()) {
        const QString email = m_user.value(u"email"_s).toString();
        co_await client().requestVerificationEmail(email);
    }
    if (self)
        Toast::instance().dismiss();
}

// Turns a failure or an abandoned read into an empty list.
QCoro::Task<QVariantList> AuthService::getUserIviteCode()
{
    const std::optional<QVariantList> codes = co_await readInviteCodes();
    co_return codes.value_or(QVariantList());
}

// Only one request runs at a time. A concurrent caller waits for inviteCodesRead and returns
// m_lastInviteCodes, which is nullopt when that request failed. With no user, an empty list comes
// back without any request.
QCoro::Task<std::optional<QVariantList>> AuthService::readInviteCodes()
{
    QPointer<AuthService> self(this);
    if (m_readingInviteCodes) {
        auto joined = qCoro(this, &AuthService::inviteCodesRead);
        co_await joined;
        if (!self)
            co_return std::nullopt;
        co_return m_lastInviteCodes;
    }
    const auto user = client().currentUser();
    if (!user || user->objectId().isEmpty())
        co_return QVariantList();
    m_readingInviteCodes = true;
    const QString objectId = user->objectId();
    // A named request: GCC 12 mishandles a lambda temporary inside a co_await expression.
    const std::function<QCoro::Task<parse::ParseResponse>()> request = [objectId] {
        return inviteCodesOf(objectId);
    };
    const parse::ParseResponse r = co_await parseRetry(request);
    if (!self)
        co_return std::nullopt;
    std::optional<QVariantList> codes;
    if (r.success)
        codes = r.result.toList();
    else
        Toast::instance().showError(u"Get InviteCode error!"_s); // shown as written here
    // The flag is cleared and the result stored before the signal, so joined waiters read this
    // run's result.
    m_readingInviteCodes = false;
    m_lastInviteCodes = codes;
    Q_EMIT inviteCodesRead();
    co_return codes;
}

// Does nothing without an objectId in the cached record. After fetchMe, the record is taken again
// from the client's current user, while the balance and email flag come from the response.
QCoro::Task<> AuthService::updateUserInfo()
{
    QPointer<AuthService> self(this);
    if (m_user.value(u"objectId"_s).toString().isEmpty())
        co_return;
    // A named request: GCC 12 mishandles a lambda temporary inside a co_await expression.
    const std::function<QCoro::Task<parse::ParseResponse>()> request = [] { return client().fetchMe(); };
    const parse::ParseResponse r = co_await parseRetry(request);
    if (!self)
        co_return;
    if (!r.success) {
        Toast::instance().showError(trText(u"Get InviteCode error!"_s));
        co_return;
    }
    if (const auto fresh = client().currentUser()) {
        m_user = fresh->publicRecord();
        Q_EMIT userChanged();
    }
    const QVariantMap record = r.result.toMap();
    const QVariant balance = record.value(u"balance"_s);
    bool isNumber = false;
    const int coins = balance.toInt(&isNumber);
    // Only numeric types count. The string "12" converts with isNumber true but fails the type
    // test, so the old balance is kept with a warning; a missing or null balance is left without a
    // warning.
    if (isNumber && (balance.typeId() == QMetaType::Int || balance.typeId() == QMetaType::LongLong ||
                     balance.typeId() == QMetaType::Double)) {
        if (coins != m_balance) {
            m_balance = coins;
            Q_EMIT balanceChanged();
        }
    } else if (balance.isValid() && !balance.isNull()) {
        qCWarning(lcApp) << "user record with a balance that is not a number; kept the old one";
    }
    setEmailVerified(parse::isTrue(record.value(u"emailVerified"_s)));
}

void AuthService::setEmailVerified(bool verified)
{
    if (verified == m_emailVerified)
        return;
    m_emailVerified = verified;
    Q_EMIT emailVerifiedChanged();
}

// On success, check-in stays locked until the timer fires after kCheckInLockMs, and the record is
// then refreshed so the balance is current.
QCoro::Task<> AuthService::checkToGetCoin()
{
    QPointer<AuthService> self(this);
    const parse::ParseResponse r = co_await maskedCall(u"checkToGetCoin"_s);
    if (!self)
        co_return;
    if (!r.success) {
        Toast::instance().showError(r.error.message);
        co_return;
    }
    m_canCheckIn = false;
    Q_EMIT canCheckInChanged();
    m_checkInTimer->start(kCheckInLockMs);
    co_await updateUserInfo();
    if (self)
        Toast::instance().dismiss();
}

QCoro::Task<> AuthService::deleteMyAccount()
{
    QPointer<AuthService> self(this);
    const parse::ParseResponse r = co_await maskedCall(u"deleteMyAccount"_s);
    if (!self)
        co_return;
    // A refused deletion keeps the user signed in; only a deleted account signs out.
    if (!r.success) {
        // An invalid-session failure shows no toast. Other failures show the message, or the full
        // error text when the message is empty.
        if (r.error.code != parse::ParseError::InvalidSessionToken)
            Toast::instance().showError(r.error.message.isEmpty() ? r.error.fullText() : r.error.message);
        co_return;
    }
    co_await logout();
}

// The task is discarded, so QML receives no completion from these two.
void AuthService::startLogin(const QString &email, const QString &password) { login(email, password); }

void AuthService::startRegister(const QString &email, const QString &password, const QString &confirm,
                                const QString &inviteCode)
{
    registerUser(email, password, confirm, inviteCode);
}

// The task types are registered before the QmlTask is handed to QML.
QCoro::QmlTask AuthService::startLogout()
{
    registerQmlTasks();
    return logout();
}

// Coalesces refreshes: while one runs, later callers only wait for userRefreshed.
QCoro::Task<> AuthService::joinedUserRefresh()
{
    QPointer<AuthService> self(this);
    if (m_refreshingUser) {
        auto joined = qCoro(this, &AuthService::userRefreshed);
        co_await joined;
        co_return;
    }
    m_refreshingUser = true;
    co_await updateUserInfo();
    if (!self)
        co_return;
    m_refreshingUser = false;
    Q_EMIT userRefreshed();
}

QCoro::QmlTask AuthService::startUpdateUserInfo()
{
    registerQmlTasks();
    return joinedUserRefresh();
}

QCoro::QmlTask AuthService::startCheckToGetCoin()
{
    registerQmlTasks();
    return checkToGetCoin();
}

QCoro::QmlTask AuthService::startResendVerificationEmail()
{
    registerQmlTasks();
    return resendVerificationEmail();
}

QCoro::QmlTask AuthService::startDeleteMyAccount()
{
    registerQmlTasks();
    return deleteMyAccount();
}

// A failed read gives an undefined QVariant rather than an empty list, so QML can tell a failure
// from having no codes. Entries that are not maps are skipped with a warning. Each row carries
// code as text and used as a bool.
QCoro::Task<QVariant> AuthService::inviteCodesForQml()
{
    const std::optional<QVariantList> codes = co_await readInviteCodes();
    if (!codes)
        co_return QVariant();
    QVariantList rows;
    for (const QVariant &entry : *codes) {
        if (entry.typeId() != QMetaType::QVariantMap) {
            qCWarning(lcApp) << "invite code entry that is not a map skipped";
            continue;
        }
        const QVariantMap map = entry.toMap();
        const QVariant used = map.value(u"used"_s);
        QVariantMap row;
        row.insert(u"code"_s, valueText(map.value(u"code"_s)));
        row.insert(u"used"_s, parse::isTrue(used));
        rows.append(row);
    }
    co_return rows;
}

QCoro::QmlTask AuthService::startGetUserIviteCode()
{
    registerQmlTasks();
    return inviteCodesForQml();
}

} // namespace tolven
