// Start-up, core service and accounts against the local stack.

#include "test_env.h"

#include <app_core_service.h>
#include <app_launch_service.h>
#include <auth_service.h>
#include <chat_window_history_service.h>
#include <favorite_controller.h>
#include <mid_journey_service.h>
#include <navigator.h>
#include <open_ai_service.h>
#include <service_registry.h>
#include <toast.h>
#include <translate.h>

#include <tolven/core/log.h>
#include <tolven/parse/parse_client.h>
#include <tolven/store/json_store.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace tolven;

namespace {
// The pauses of five failed attempts in a row, as the retry wrapper requests them on the clock.
const QList<qint64> kRetryPauses{2000, 4000, 6000, 8000, 10000};

QString freshEmail()
{
    // A random number keeps each sign-up's address unique. The mixed case lets the tests check
    // that the stored name is lower-cased and that sign-in ignores case.
    return QStringLiteral("Mixed.Case%1@Example.COM").arg(QRandomGenerator::global()->generate());
}

// A REST call of the test itself (with the master key where asked).
QJsonObject rest(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                 const QString &token = {}, bool master = false)
{
    // One manager is kept for the whole process. Each request goes to the server of the current
    // deployment settings.
    static QNetworkAccessManager nam;
    const auto &s = DeploymentSettings::current();
    QNetworkRequest req(QUrl(s.serverUrl + path));
    req.setRawHeader("X-Parse-Application-Id", s.applicationId.toUtf8());
    req.setRawHeader("X-Parse-REST-API-Key", s.restApiKey.toUtf8());
    // The master key is taken from the stack's description and sent only when asked for, to create
    // and delete rows directly.
    if (master)
        req.setRawHeader("X-Parse-Master-Key",
                         test::TestEnv::devstack().value("masterKey").toString().toUtf8());
    if (!token.isEmpty())
        req.setRawHeader("X-Parse-Session-Token", token.toUtf8());
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // GET sends no body; other methods send the JSON body even when it is empty.
    QNetworkReply *reply =
        nam.sendCustomRequest(req, method, method == "GET" ? QByteArray() : QJsonDocument(body).toJson());
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return out;
}
} // namespace

// Drives the real start sequence and account flows against the local stack. The stack is reset
// after each test, so users, canned replies and failure rules never carry over.
class TestStartupAccounts : public QObject
{
    Q_OBJECT

    // Starts the program's start sequence and waits until it is ready.
    bool start(test::TestEnv *env = nullptr, int timeoutMs = 20000)
    {
        // Every start registers a new AppLaunchService, which lets tests start again after
        // resetting the registry.
        auto *launch = putService(new AppLaunchService);
        launch->initialize();
        auto ready = [launch] { return launch->isReady(); };
        // With a clock, the environment advances time instead of waiting. Without one, qWaitFor
        // runs the event loop for up to timeoutMs.
        if (env && env->clock())
            return env->driveUntil(ready, 10000, timeoutMs);
        return QTest::qWaitFor(ready, timeoutMs);
    }
    // Services are looked up on every call, so after a registry reset these return the new
    // instances, or null.
    AuthService *auth() { return findService<AuthService>(); }
    AppCoreService *core() { return findService<AppCoreService>(); }

    // Signs a new user up (with a fresh invite code) through the account service.
    QString signUpNewUser(QString *emailOut = nullptr, const QString &password = "secret-pass-1")
    {
        // A sign-up needs a fresh invite code because used codes are refused. Sign-up also signs
        // the user in, so the method waits for isLogin. An empty id tells the caller that
        // something failed.
        const QString email = freshEmail();
        const QString code = test::TestEnv::freshInviteCode();
        if (!test::runToEnd(auth()->registerUser(email, password, password, code)))
            return {};
        if (!QTest::qWaitFor([this] { return auth()->isLogin(); }, 15000))
            return {};
        if (emailOut)
            *emailOut = email;
        return auth()->objectId();
    }

private Q_SLOTS:
    // Debug logging and log collection stay on for the whole run so that cleanupTestCase can scan
    // every line for secrets.
    void initTestCase()
    {
        test::TestEnv::requireDevstack();
        log::setDebugEnabled(true);
        test::collectLogLines(true);
        test::TestEnv::control("POST", "/reset");
    }

    // Resetting after each test drops canned getConfigs variants and failure rules set by
    // control().
    void cleanup() { test::TestEnv::control("POST", "/reset"); }

    void startWithoutStoredSession()
    {
        test::TestEnv env;
        Toast::instance().clearHistory();
        QVERIFY(start());
        QVERIFY(!auth()->isLogin());
        QVERIFY(!core()->box()); // no per-user store before a sign-in
        // Four pins, three popular and seven discover rows are what the stack serves after a
        // reset, and other tests count from these numbers.
        QCOMPARE(core()->defaultPinList().size(), 4);
        QVERIFY(core()->defaultTemplate().value("isTemplate").toBool());
        QVERIFY(core()->defaultTemplate().value("uniqueKey").isNull());
        QVERIFY(core()->requiredInvite());
        QVERIFY(!core()->tipsInfo().isEmpty());
        QVERIFY(core()->translateMj() != AppCoreService::kDefaultTranslateMj); // the server's
        // Popular and discover rows can arrive after the ready state, hence the polling
        // comparisons.
        QTRY_COMPARE(core()->popularList().size(), 3);
        QTRY_COMPARE(core()->discoverList().size(), 7);
        for (const QVariant &row : core()->popularList())
            QCOMPARE(row.toMap().value("group").toString(), QStringLiteral("Popular"));
        QVERIFY(Toast::instance().texts("error").isEmpty());
    }

    void configurationVariants_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("requiredInvite");
        QTest::addColumn<bool>("hasTips");
        QTest::addColumn<bool>("serverTranslateMj");
        // Only an explicit false turns the invite requirement off. The "null" result leaves both
        // tips and the server's translateMj absent.
        QTest::newRow("requireInvite false") << "requireInviteFalse" << false << true << true;
        QTest::newRow("requireInvite absent") << "noRequireInvite" << true << true << true;
        QTest::newRow("no tips") << "noTips" << true << false << true;
        QTest::newRow("prompt without translateMj") << "noTranslateMj" << true << true << false;
        QTest::newRow("null result") << "null" << true << false << false;
    }
    void configurationVariants()
    {
        QFETCH(QString, variant);
        QFETCH(bool, requiredInvite);
        QFETCH(bool, hasTips);
        QFETCH(bool, serverTranslateMj);
        // The variant must be set before start so that the first getConfigs call sees it.
        test::TestEnv::control("POST", "/parse", QJsonObject{{"getConfigs", variant}});
        test::TestEnv env;
        Toast::instance().clearHistory();
        QVERIFY(start());
        QCOMPARE(core()->requiredInvite(), requiredInvite);
        QCOMPARE(!core()->tipsInfo().isEmpty(), hasTips);
        QCOMPARE(core()->translateMj() != AppCoreService::kDefaultTranslateMj, serverTranslateMj);
        QCOMPARE(core()->mjTimeout(), 600);
        QVERIFY(Toast::instance().texts("error").isEmpty());
    }

    // Values of the wrong type fall back to their defaults: a string for tips, a list for proInfo,
    // a number for translateMj, and "yes" for requireInvite, which leaves the invite still
    // required.
    void configurationOfTheWrongTypeCountsAsAbsent()
    {
        AppCoreService c;
        c.applyAppConfig(QVariantMap{{"tips", "not a map"},
                                     {"proInfo", QVariantList{1}},
                                     {"prompt", QVariantMap{{"translateMj", 7}}},
                                     {"requireInvite", "yes"}});
        QVERIFY(c.tipsInfo().isEmpty());
        QVERIFY(c.proInfo().isEmpty());
        QCOMPARE(c.translateMj(), AppCoreService::kDefaultTranslateMj);
        QVERIFY(c.requiredInvite());
    }

    void failingConfigurationRetriesThenShowsTheFullError()
    {
        test::TestEnv::control("POST", "/parse", QJsonObject{{"getConfigs", "failure"}});
        test::TestEnv env(true);
        Toast::instance().clearHistory();
        QVERIFY(start(&env));
        // Only the first five are compared, since later pauses such as the toast's hide timer
        // follow.
        QCOMPARE(env.pauses().mid(0, 5), kRetryPauses);
        const QString error = Toast::instance().texts("error").value(0);
        // The toast carries the whole exception text, framed by dashes and starting with a space
        // and a newline.
        QVERIFY2(error.startsWith(" \n----\nParseException (Type: ScriptError) :\nCode: 141\nMessage: "),
                 qPrintable(error));
        QVERIFY(error.endsWith("----"));
        QVERIFY(core()->requiredInvite());
        QVERIFY(core()->tipsInfo().isEmpty() && core()->proInfo().isEmpty() &&
                core()->copywriting().isEmpty());
        QCOMPARE(core()->translateMj(), AppCoreService::kDefaultTranslateMj);
        // The start still reaches ready with defaults, and the pins load after the failed config.
        QCOMPARE(core()->defaultPinList().size(), 4); // the sequence goes on
    }

    void stackDownAtStart()
    {
        test::TestEnv env(true);
        // The offline settings make every request fail with a connection error. The check at the
        // end expects the environment to still report the stack in use.
        DeploymentSettings::setCurrent(test::TestEnv::offlineSettings());
        Toast::instance().clearHistory();
        QVERIFY(start(&env, 30000));
        // getConfigs: five attempts; the toast; "defaultPin": five more.
        QCOMPARE(env.pauses().mid(0, 11), kRetryPauses + QList<qint64>{Toast::kToastMs} + kRetryPauses);
        const QStringList errors = Toast::instance().texts("error");
        // Exactly two error toasts: the full exception for getConfigs, and a translated message
        // for the pins.
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors[0].startsWith(" \n----\nParseException (Type: ConnectionFailed) :\nCode: 100\n"));
        QCOMPARE(errors[1], trText("Get discoverList config error!"));
        QVERIFY(!auth()->isLogin());
        QVERIFY(test::TestEnv::useDevstack());
    }

    void signUpRules()
    {
        test::TestEnv env;
        QVERIFY(start());
        struct Case
        {
            const char *name;
            QString confirm;
            QString code;
            QString error;
        };
        // The case below expects the stack to refuse this code as already used.
        const QString used = "USEDCODE";
        const QList<Case> cases{
            {"differing passwords", "other-pass", test::TestEnv::freshInviteCode(),
             trText("Inconsistent password")},
            {"no invite code", "secret-pass-1", "", "An invite code is required to sign up."},
            {"unknown invite code", "secret-pass-1", "NOPE0000", "The invite code is not valid."},
            {"used invite code", "secret-pass-1", used, "The invite code has already been used."},
        };
        // In every case registration runs to its end with one loading toast, exactly one error and
        // no success, and nobody is signed in on the service or on the client.
        for (const Case &c : cases) {
            Toast::instance().clearHistory();
            QVERIFY(test::runToEnd(auth()->registerUser(freshEmail(), "secret-pass-1", c.confirm, c.code)));
            QCOMPARE(Toast::instance().texts("loading"), QStringList{"register..."});
            QVERIFY2(Toast::instance().texts("error") == QStringList{c.error}, c.name);
            QVERIFY2(Toast::instance().texts("success").isEmpty(), c.name);
            QVERIFY(!auth()->isLogin());
            QVERIFY(!parse::ParseClient::instance().currentUser());
        }
    }

    void signUpSignOutSignIn()
    {
        test::TestEnv env;
        QVERIFY(start());
        Toast::instance().clearHistory();
        QString email;
        const QString id = signUpNewUser(&email);
        QVERIFY(!id.isEmpty());
        // Both success toasts have empty text.
        QCOMPARE(Toast::instance().texts("success"), (QStringList{"", ""})); // sign-up, then its sign-in
        // The server keeps the address lower-cased, whatever case was typed.
        QCOMPARE(auth()->userName(), email.toLower());
        QCOMPARE(auth()->user().value("email").toString(), email.toLower());
        QVERIFY(core()->box());
        QCOMPARE(core()->box()->name(), id);
        // The per-user store is named after the user's objectId, and its file exists right after
        // sign-up.
        QVERIFY(QFile::exists(core()->box()->filePath()));

        // Sign-out resets the navigator exactly once.
        const int resets = Navigator::instance().resets();
        QVERIFY(test::runToEnd(auth()->logout()));
        QVERIFY(!auth()->isLogin());
        QCOMPARE(Navigator::instance().resets(), resets + 1);

        Toast::instance().clearHistory();
        QVERIFY(test::runToEnd(auth()->login(email, "wrong-pass")));
        QCOMPARE(Toast::instance().texts("error"), QStringList{"Invalid username/password."});
        QVERIFY(!auth()->isLogin());

        // The record's flag is read at sign-in, before any refresh.
        QVERIFY(!auth()->emailVerified());
        test::TestEnv::control("POST", "/parse/users/" + id, QJsonObject{{"emailVerified", true}});
        // An upper-cased address still signs in, and the emailVerified flag set directly on the
        // record is seen at once.
        QVERIFY(test::runToEnd(auth()->login(email.toUpper(), "secret-pass-1")));
        QVERIFY(auth()->isLogin());
        QCOMPARE(auth()->objectId(), id);
        QVERIFY(auth()->emailVerified());
    }

    // Taps on "Sign In" while one runs are ignored; signing in again as a user whose store
    // is still open takes that store, so no write goes to a second copy of the file.
    void repeatedSignInKeepsOneStore()
    {
        test::TestEnv env;
        QVERIFY(start());
        QString email;
        const QString id = signUpNewUser(&email);
        QVERIFY(!id.isEmpty());
        store::JsonStore *first = core()->box();
        QVERIFY(test::runToEnd(auth()->logout()));

        Toast::instance().clearHistory();
        QSignalSpy busy(auth(), &AuthService::busyChanged);
        // The first call sets busy at once. The login and the register that follow while it runs
        // are dropped, which the single success toast and the two busy changes confirm.
        auth()->startLogin(email, "secret-pass-1");
        QVERIFY(auth()->busy());
        auth()->startLogin(email, "secret-pass-1");
        auth()->startRegister(freshEmail(), "pw-123456", "pw-123456", "ANYCODE");
        QTRY_VERIFY_WITH_TIMEOUT(auth()->isLogin() && !auth()->busy(), 15000);
        QCOMPARE(busy.count(), 2);                                     // on, then off once
        QCOMPARE(Toast::instance().texts("success"), QStringList{""}); // one sign-in ran

        // The store opened before sign-out is the same object afterwards: it stays open and is
        // taken again.
        QCOMPARE(core()->box(), first);
        // Counts the stores under core named after this user; a second copy would make this 2.
        int stores = 0;
        for (auto *s : core()->findChildren<store::JsonStore *>())
            stores += s->name() == id ? 1 : 0;
        QCOMPARE(stores, 1);
        // What the per-user services write reaches the file.
        core()->box()->write("favorite_key_", QJsonArray{QJsonObject{{"id", "kept"}}});
        // flushed() waits until the write has reached the file.
        QVERIFY(test::runToEnd(core()->box()->flushed()));
        QFile file(core()->box()->filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("\"kept\""));
    }

    void signUpWithoutInviteWhenNotRequired()
    {
        // With the flag false, an empty invite code must be accepted.
        test::TestEnv::control("POST", "/parse", QJsonObject{{"getConfigs", "requireInviteFalse"}});
        test::TestEnv env;
        QVERIFY(start());
        QVERIFY(!core()->requiredInvite());
        QVERIFY(test::runToEnd(auth()->registerUser(freshEmail(), "pw-123456", "pw-123456", "")));
        QTRY_VERIFY_WITH_TIMEOUT(auth()->isLogin(), 15000);
    }

    void storedSessionIsRestoredBeforeReady()
    {
        QString id;
        {
            test::TestEnv env;
            QVERIFY(start());
            id = signUpNewUser();
            QVERIFY(!id.isEmpty());
            core()->box()->write("windowConfigList", QJsonArray{QJsonObject{{"uniqueKey", "mine"}}});
            QVERIFY(test::runToEnd(core()->box()->flushed()));
            // A restart in the same home: a new registry, the stored session, no request needed.
            ServiceRegistry::instance().reset();
            bool boxBeforeReady = false;
            auto *launch = putService(new AppLaunchService);
            // Checked at the moment ready changes, so the store, the sign-in and all per-user
            // services must exist before the program reports ready.
            connect(launch, &AppLaunchService::isReadyChanged, this, [&] {
                boxBeforeReady = core() && core()->box() && core()->box()->name() == id &&
                                 auth()->isLogin() && findService<ChatWindowHistoryService>() &&
                                 findService<OpenAiService>() && findService<MidJourneyService>() &&
                                 findService<FavoriteController>();
            });
            launch->initialize();
            QTRY_VERIFY_WITH_TIMEOUT(launch->isReady(), 15000);
            QVERIFY(boxBeforeReady);
            // The entry written before the restart is read back from the reopened store.
            QCOMPARE(core()->box()->read("windowConfigList").toArray().size(), 1);
        }
    }

    void storedSessionOffline()
    {
        test::TestEnv env(true);
        QVERIFY(start(&env));
        const QString id = signUpNewUser();
        QVERIFY(!id.isEmpty());
        ServiceRegistry::instance().reset();
        // The stored session must be restored without the server; the driven clock runs through
        // the failing requests for up to 30 seconds.
        DeploymentSettings::setCurrent(test::TestEnv::offlineSettings());
        QVERIFY(start(&env, 30000));
        QVERIFY(auth()->isLogin());
        QCOMPARE(auth()->objectId(), id);
        QCOMPARE(core()->box()->name(), id);
        // Sign-out works offline too.
        QVERIFY(test::runToEnd(auth()->logout()));
        QVERIFY(!auth()->isLogin());
        QVERIFY(!parse::ParseClient::instance().currentUser());
        QVERIFY(test::TestEnv::useDevstack());
    }

    void secondUserGetsOnlyTheirStore()
    {
        test::TestEnv env;
        QVERIFY(start());
        const QString first = signUpNewUser();
        // Writes into the first user's store so the next check can show it does not leak into the
        // second user's store.
        core()->box()->write("favorite_key_", QJsonArray{QJsonObject{{"id", "first-user"}}});
        QVERIFY(test::runToEnd(auth()->logout()));
        const QString second = signUpNewUser();
        QVERIFY(!second.isEmpty() && second != first);
        QCOMPARE(core()->box()->name(), second);
        QVERIFY(!core()->box()->contains("favorite_key_"));
    }

    void inviteCodesRefreshAndCheckIn()
    {
        test::TestEnv env(true);
        QVERIFY(start(&env));
        const QString id = signUpNewUser();
        QVariantList codes;
        // The named coroutine is started and run to its end in one expression, so the closure
        // outlives it.
        QVERIFY(test::runToEnd([&]() -> QCoro::Task<> { codes = co_await auth()->getUserIviteCode(); }()));
        // The server hands out three codes, each owned by the new user.
        QCOMPARE(codes.size(), 3);
        for (const QVariant &c : codes) {
            QCOMPARE(c.toMap().value("userId").toString(), id);
            QVERIFY(!c.toMap().value("code").toString().isEmpty());
        }

        // Sets the balance and the verified flag directly on the record; updateUserInfo must read
        // both back.
        test::TestEnv::control("POST", "/parse/users/" + id,
                               QJsonObject{{"emailVerified", true}, {"balance", 42}});
        QVERIFY(test::runToEnd(auth()->updateUserInfo()));
        QCOMPARE(auth()->balance(), 42);
        QVERIFY(auth()->emailVerified());

        Toast::instance().clearHistory();
        // Clearing the recorded delays lets the lock timer of this check-in be found on its own.
        env.clock()->clearRequested();
        QVERIFY(test::runToEnd(auth()->checkToGetCoin()));
        QVERIFY(!auth()->canCheckIn());
        // The check-in adds 10 coins: 42 becomes 52.
        QCOMPARE(auth()->balance(), 52);
        QCOMPARE(Toast::instance().history().first().kind, QStringLiteral("loading"));
        QVERIFY(Toast::instance().mask() == false && !Toast::instance().loading());
        QVERIFY(env.clock()->requestedDelays().contains(AuthService::kCheckInLockMs));

        // A second check-in the same day: the server refuses, through the retries.
        Toast::instance().clearHistory();
        bool done = false;
        // A named closure: a coroutine lambda's captures live in the closure object.
        auto checkIn = [&]() -> QCoro::Task<> {
            co_await auth()->checkToGetCoin();
            done = true;
        };
        checkIn();
        // driveUntil fires the retry pauses on the clock until the refused check-in returns; the
        // balance stays unchanged.
        QVERIFY(env.driveUntil([&] { return done; }));
        QCOMPARE(Toast::instance().texts("error"),
                 QStringList{"You have already checked in today. Please come back tomorrow."});
        QCOMPARE(auth()->balance(), 52);

        // Advancing by exactly the lock time lifts the lock.
        env.clock()->advance(AuthService::kCheckInLockMs);
        QVERIFY(auth()->canCheckIn());
    }

    void deletion()
    {
        test::TestEnv env(true);
        QVERIFY(start(&env));
        QString email;
        // The returned id is not needed; only the address is used to try signing in later.
        signUpNewUser(&email);

        // Refused: an error toast, and the user stays signed in.
        test::TestEnv::control(
            "POST", "/parse",
            QJsonObject{{"fail", QJsonObject{{"deleteMyAccount",
                                              QJsonObject{{"message", "Deletion is not possible now."}}}}}});
        Toast::instance().clearHistory();
        bool done = false;
        auto remove = [&]() -> QCoro::Task<> {
            co_await auth()->deleteMyAccount();
            done = true;
        };
        remove();
        QVERIFY(env.driveUntil([&] { return done; }));
        QCOMPARE(Toast::instance().texts("error"), QStringList{"Deletion is not possible now."});
        QVERIFY(auth()->isLogin());

        // Clearing the failure rules lets the second deletion succeed. Signing in afterwards must
        // fail with one error.
        test::TestEnv::control("POST", "/parse/reset");
        QVERIFY(test::runToEnd(auth()->deleteMyAccount()));
        QVERIFY(!auth()->isLogin());
        Toast::instance().clearHistory();
        QVERIFY(test::runToEnd(auth()->login(email, "secret-pass-1")));
        QVERIFY(!auth()->isLogin());
        QCOMPARE(Toast::instance().texts("error").size(), 1);
    }

    void expiredSessionSignsOutOnce()
    {
        test::TestEnv env;
        QVERIFY(start());
        signUpNewUser();
        // Another device revokes the session.
        rest("POST", "/logout", {}, parse::ParseClient::instance().sessionToken());
        Toast::instance().clearHistory();
        const int resets = Navigator::instance().resets();
        // Two calls see the expired session at once.
        bool a = false, b = false;
        auto refresh = [&]() -> QCoro::Task<> {
            co_await auth()->updateUserInfo();
            a = true;
        };
        auto codes = [&]() -> QCoro::Task<> {
            co_await auth()->getUserIviteCode();
            b = true;
        };
        // Both calls start before either finishes, so both meet the revoked token, yet sign-out
        // and its toast must happen only once.
        refresh();
        codes();
        QTRY_VERIFY_WITH_TIMEOUT(a && b, 15000);
        QVERIFY(!auth()->isLogin());
        QVERIFY(
            Toast::instance().texts("error").contains(trText("Invalid Session Token, Please login again.")));
        // A single navigator reset shows that the sign-out ran once.
        QCOMPARE(Navigator::instance().resets(), resets + 1);
    }

    // A stored session that the server revoked while the program was closed: the start ends
    // on the sign-in screen with one toast, and what needs no user is loaded all the same.
    void revokedStoredSessionAtStart()
    {
        test::TestEnv env;
        QVERIFY(start());
        QVERIFY(!signUpNewUser().isEmpty());
        // The session is revoked while the registry still holds it, then the registry reset
        // simulates closing the program.
        rest("POST", "/logout", {}, parse::ParseClient::instance().sessionToken());
        ServiceRegistry::instance().reset();

        Toast::instance().clearHistory();
        QVERIFY(start());
        QVERIFY(!auth()->isLogin());
        QVERIFY(!parse::ParseClient::instance().currentUser());
        QVERIFY(!core()->box());
        QVERIFY(!findService<ChatWindowHistoryService>());
        // Config, tips and pins need no user, so they load even though the stored session failed.
        QVERIFY(!core()->appConfig().isEmpty());
        QVERIFY(!core()->tipsInfo().isEmpty());
        QCOMPARE(core()->defaultPinList().size(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(!core()->popularList().isEmpty() && !core()->discoverList().isEmpty(),
                                 10000);
        QCOMPARE(Toast::instance().texts("error"),
                 QStringList{trText("Invalid Session Token, Please login again.")});

        // The next user finds the server's configuration in place.
        QVERIFY(core()->requiredInvite());
        QVERIFY(!signUpNewUser().isEmpty());
        // The new sign-up adds no error; the count stays at the single session toast.
        QCOMPARE(Toast::instance().texts("error").size(), 1);
    }

    void templatesAsTheServerHasThem()
    {
        // A second template row and a lower-case group, added for this test only.
        const QJsonObject pin =
            rest("POST", "/classes/defaultPin",
                 QJsonObject{{"uniqueKey", "PinSecond"}, {"defaultTitle", "Second"}, {"isTemplate", true}},
                 {}, true);
        const QJsonObject pop = rest(
            "POST", "/classes/popular",
            QJsonObject{{"uniqueKey", "lower"}, {"defaultTitle", "Lower"}, {"group", "popular"}}, {}, true);
        QVERIFY(pin.contains("objectId") && pop.contains("objectId"));
        test::TestEnv env;
        const bool started = start();
        const QVariantMap tpl = core() ? core()->defaultTemplate() : QVariantMap();
        const int pins = core() ? core()->defaultPinList().size() : 0;
        (void)QTest::qWaitFor([&] { return core() && core()->discoverList().size() == 8; }, 10000);
        const int discover = core() ? core()->discoverList().size() : 0;
        const int popular = core() ? core()->popularList().size() : 0;
        // Values are captured and the rows deleted before any assertion, because a failed QVERIFY
        // returns at once and would leave the rows behind.
        rest("DELETE", "/classes/defaultPin/" + pin.value("objectId").toString(), {}, {}, true);
        rest("DELETE", "/classes/popular/" + pop.value("objectId").toString(), {}, {}, true);
        QVERIFY(started);
        QCOMPARE(pins, 5);
        QCOMPARE(tpl.value("defaultTitle").toString(), QStringLiteral("Second")); // the last marked row wins
        // The template's uniqueKey is null even though the row was created with one.
        QVERIFY(tpl.value("uniqueKey").isNull());
        QCOMPARE(discover, 8);
        // Popular stays at three, so the lower-case group is not counted as popular.
        QCOMPARE(popular, 3);
    }

    void storeThatCannotOpenIsReportedAndNobodySignsIn()
    {
        test::TestEnv env;
        QVERIFY(start());
        Toast::instance().clearHistory();
        bool opened = true;
        QVERIFY(test::runToEnd([&]() -> QCoro::Task<> {
            // An id shaped like a relative path must make the store fail to open; the launch then
            // returns false with one error toast.
            opened = co_await findService<AppLaunchService>()->lanuchWithLogin("../../etc/passwd");
        }()));
        QVERIFY(!opened);
        QCOMPARE(Toast::instance().texts("error").size(), 1);
        QVERIFY(!core()->box());
        // Without a store, no per-user service is created and nobody is signed in.
        QVERIFY(!findService<ChatWindowHistoryService>()); // no per-user services without a store
    }

    void cleanupTestCase()
    {
        test::collectLogLines(false);
        // No log line carries a session token, a password or a key.
        QStringList secrets{"secret-pass-1", "pw-123456"};
        const auto &s = DeploymentSettings::current();
        secrets << s.applicationId << s.clientKey << s.restApiKey
                << test::TestEnv::devstack().value("masterKey").toString();
        // A non-empty log proves that the scan actually had lines to check.
        QVERIFY(!test::logLines().isEmpty());
        for (const QString &line : test::logLines()) {
            for (const QString &secret : secrets)
                QVERIFY2(secret.isEmpty() || !line.contains(secret), qPrintable(line));
            QVERIFY2(!line.contains(QRegularExpression("r:[0-9a-f]{32}")),
                     qPrintable(line)); // Parse session tokens
        }
    }
};

QTEST_MAIN(TestStartupAccounts)
#include "test_startup_accounts.moc"
