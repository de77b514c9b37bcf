// The settings panel against the local stack: the real account and core services, a user
// signed up through the account service for each test, and what the stack did checked
// through its own interfaces (control API, mail file, REST calls of its own).

#include "quick_harness.h"
#include "test_env.h"

#include <app_core_service.h>
#include <app_launch_service.h>
#include <auth_service.h>
#include <service_registry.h>
#include <toast.h>
#include <tolven/core/settings.h>
#include <tolven/parse/live_query.h>
#include <tolven/parse/parse_client.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QtQuickTest>

using namespace tolven;

// QML singleton "Account" of the module TolvenStackTest.
class AccountHarness : public test::QuickHarness
{
    Q_OBJECT
    Q_PROPERTY(QObject *auth READ auth CONSTANT)
    Q_PROPERTY(QObject *core READ core CONSTANT)
    Q_PROPERTY(QString email READ email NOTIFY userChanged)
    Q_PROPERTY(QString password READ password CONSTANT)
public:
    explicit AccountHarness(test::TestEnv *env, QObject *parent = nullptr) : QuickHarness(env, parent)
    {
        // These tests move virtual time far ahead; the keep-alive has tests of its own.
        parse::ParseClient::instance().liveQuery().setKeepAlive(false);
        putService(new AppLaunchService); // opens a signed-in user's store and services
        auto *core = putService(new AppCoreService);
        if (!test::runToEnd(core->getAppConfig()) || core->proInfo().isEmpty())
            qFatal("the stack's configuration could not be read");
        putService(new AuthService);
    }

    QObject *auth() const { return findService<AuthService>(); }
    QObject *core() const { return findService<AppCoreService>(); }
    QString email() const { return m_email; }
    QString password() const { return QStringLiteral("secret-pass-1"); }

    // Nobody signed in, the stack's knobs at their start, no toasts.
    Q_INVOKABLE bool reset()
    {
        test::TestEnv::control("POST", QStringLiteral("/parse/reset"));
        auto *auth = findService<AuthService>();
        if (auth->isLogin() && !test::runToEnd(auth->logout()))
            return false;
        clearToasts();
        return !auth->isLogin();
    }

    Q_INVOKABLE void forgetToasts() { clearToasts(); }

    // Signs a new user up with a fresh invite code through the account service, which signs
    // them in (watch auth.isLogin).
    Q_INVOKABLE void signUpNewUser()
    {
        m_email = QStringLiteral("settings%1@example.com").arg(QRandomGenerator::global()->generate());
        Q_EMIT userChanged();
        findService<AuthService>()->startRegister(m_email, password(), password(),
                                                  test::TestEnv::freshInviteCode());
    }
    Q_INVOKABLE void signIn(const QString &email)
    {
        findService<AuthService>()->startLogin(email, password());
    }

    // Another person signs up with this code, past the program (its client keeps its user).
    Q_INVOKABLE bool signUpOther(const QString &inviteCode)
    {
        const QString name =
            QStringLiteral("other%1@example.com").arg(QRandomGenerator::global()->generate());
        QJsonObject body;
        body.insert(QStringLiteral("username"), name);
        body.insert(QStringLiteral("email"), name);
        body.insert(QStringLiteral("password"), password());
        body.insert(QStringLiteral("inviteCode"), inviteCode);
        return !rest(QStringLiteral("/users"), body).value(QStringLiteral("objectId")).toString().isEmpty();
    }

    // The stack's "proInfo", as its getConfigs answers anyone.
    Q_INVOKABLE QVariantMap stackProInfo()
    {
        return rest(QStringLiteral("/functions/getConfigs"), {})
                        .value(QStringLiteral("result"))
                                   .toObject()
                                   .value(QStringLiteral("proInfo")).toObject().toVariantMap();
    }

    // Verification mails the stack has written to this address.
    Q_INVOKABLE int mailsTo(const QString &address) const
    {
        int n = 0;
        const QJsonArray mails =
            test::TestEnv::control("GET", QStringLiteral("/mail")).value(QStringLiteral("mails")).toArray();
        for (const QJsonValue &m : mails)
            n += m.toObject().value(QStringLiteral("to")).toString() == address ? 1 : 0;
        return n;
    }

    // The stack refuses account deletion with this message until reset().
    Q_INVOKABLE void refuseDeletion(const QString &message)
    {
        QJsonObject refusal;
        refusal.insert(QStringLiteral("message"), message);
        refusal.insert(QStringLiteral("code"), 141);
        QJsonObject fail;
        fail.insert(QStringLiteral("deleteMyAccount"), refusal);
        QJsonObject knobs;
        knobs.insert(QStringLiteral("fail"), fail);
        test::TestEnv::control("POST", QStringLiteral("/parse"), knobs);
    }

Q_SIGNALS:
    void userChanged();

private:
    // A REST call to the stack's Parse server with the app's keys and no session.
    QJsonObject rest(const QString &path, const QJsonObject &body)
    {
        const DeploymentSettings &s = DeploymentSettings::current();
        QNetworkRequest request(QUrl(s.serverUrl + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("X-Parse-Application-Id", s.applicationId.toUtf8());
        request.setRawHeader("X-Parse-REST-API-Key", s.restApiKey.toUtf8());
        QNetworkReply *reply = m_nam.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        if (reply->error() != QNetworkReply::NoError)
            qWarning() << "stack call" << path << "failed:" << reply->errorString()
                       << answer.value(QStringLiteral("error"));
        reply->deleteLater();
        return answer;
    }

    QNetworkAccessManager m_nam;
    QString m_email;
};

class SettingsStackSetup : public test::QuickTestSetup
{
public:
    SettingsStackSetup() : QuickTestSetup("tst_settings_stack", Backend::Stack) {}

protected:
    void registerTypes() override
    {
        qmlRegisterSingletonInstance("TolvenStackTest", 1, 0, "Account", new AccountHarness(env(), this));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_settings_stack, SettingsStackSetup)

#include "tst_settings_stack.moc"
