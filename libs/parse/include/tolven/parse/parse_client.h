#pragma once
// The program's Parse Server client: users, cloud functions and class queries over the REST
// API. One client per process (instance()); tests may make their own.
//
// Every call is a coroutine returning a ParseResponse; none throws. While a user is signed
// in, requests carry the session token. The signed-in user survives restarts: the public
// record in the preferences, the token as a secret (keychain, else a private file).

#include "tolven/parse/parse_error.h"
#include "tolven/parse/parse_user.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrlQuery>
#include <QVariantMap>
#include <qcorotask.h>
#include <functional>
#include <memory>
#include <optional>

#include <QNetworkAccessManager>

namespace tolven {
struct DeploymentSettings;
}

namespace tolven::parse {

class LiveQueryClient;
namespace detail {
class SessionStore;
}

struct ParseConfig
{
    enum class SecretStorage {
        Auto, // system keychain when it answers, else the private file
        File, // the private file only
    };

    QString serverUrl;    // base of the REST API; a trailing "/" is removed
    QString liveQueryUrl; // WebSocket address of the live-query endpoint
    QString applicationId;
    QString clientKey;
    QString appName;
    QString packageName;
    QString version;
    QString locale;
    bool debug = false; // log method, path and status of each request (lcParse)

    // Where the private session file (and, without preferences, the user record) lives.
    // Empty: the application's data folder.
    QString dataDir;
    SecretStorage secretStorage = SecretStorage::Auto;
    qint64 requestTimeoutMs = 30000;

    // Address and keys from the deployment settings; the rest stays as given.
    static ParseConfig fromSettings(const DeploymentSettings &settings);
};

// Where the user's public record is kept: the preferences plug-in in the app
// (platform::preference / setPreference / removePreference fit as they are).
struct ParsePreferences
{
    std::function<QCoro::Task<QVariant>(const QString &)> get;
    std::function<QCoro::Task<bool>(const QString &, const QVariant &)> set;
    std::function<QCoro::Task<bool>(const QString &)> remove;
    bool isValid() const { return get && set && remove; }
};

class ParseClient : public QObject
{
    Q_OBJECT
public:
    explicit ParseClient(QObject *parent = nullptr);
    ~ParseClient() override;

    // The process-wide client.
    static ParseClient &instance();

    // Sets the client up and restores the stored user (no request). Without preferences the
    // record is kept in a file beside the session file. nam is not owned.
    QCoro::Task<void> initialize(ParseConfig config, QNetworkAccessManager *nam, ParsePreferences prefs = {});
    bool isInitialized() const { return m_nam != nullptr; }
    const ParseConfig &config() const { return m_config; }

    // --- users
    // Result: the new user's record (without the token). Signs the user in.
    QCoro::Task<ParseResponse> signUp(QString username, QString email, QString password,
                                      QVariantMap extraFields = {});
    // Result: the user's record. Signs the user in.
    QCoro::Task<ParseResponse> logIn(QString username, QString password);
    // The signed-in user from the local store; no request.
    std::optional<ParseUser> currentUser() const { return m_user; }
    QString sessionToken() const { return m_user ? m_user->sessionToken : QString(); }
    // Forgets the session here first, then tells the server. Always succeeds (also
    // offline); a server failure is only logged.
    QCoro::Task<ParseResponse> logOut();
    // Fetches the signed-in user's own record; on success it replaces the current user's
    // columns (and is stored). Result: the record.
    QCoro::Task<ParseResponse> fetchMe();
    QCoro::Task<ParseResponse> requestVerificationEmail(QString email);

    // --- cloud code. Result: the function's "result" value.
    QCoro::Task<ParseResponse> callFunction(QString name, QVariantMap params = {});

    // --- raw REST call on a path below the server address ("/classes/X"). The result is
    // the reply's JSON object. Queries go through ParseQuery.
    QCoro::Task<ParseResponse> send(QByteArray method, QString path, QUrlQuery query = {},
                                    std::optional<QJsonObject> body = std::nullopt);

    // The live-query client of this backend (one connection for all subscriptions).
    LiveQueryClient &liveQuery();

    // Where the token went or was found ("keychain" or "file"); for diagnostics and tests.
    QString secretBackend() const;

Q_SIGNALS:
    void currentUserChanged();

private:
    QCoro::Task<ParseResponse> sendWithToken(QByteArray method, QString path, QUrlQuery query,
                                             std::optional<QJsonObject> body, QString token);
    QCoro::Task<void> adoptUser(ParseUser user);

    ParseConfig m_config;
    QPointer<QNetworkAccessManager> m_nam;
    std::optional<ParseUser> m_user;
    detail::SessionStore *m_store = nullptr;
    LiveQueryClient *m_liveQuery = nullptr;
    // Connections Qt opened for this client's requests (shared with requests under way).
    std::shared_ptr<quint64> m_connectionsOpened = std::make_shared<quint64>(0);
};

} // namespace tolven::parse
