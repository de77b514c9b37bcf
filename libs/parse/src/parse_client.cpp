/*
 * Sends REST requests to Parse Server and keeps the signed-in user. Every request goes through
 * sendWithToken: startRequest builds it, a Clock timer bounds it, it is resent when a kept-alive
 * connection turns out stale, and finishReply turns the reply into a ParseResponse. signUp, logIn,
 * fetchMe and logOut change m_user. adoptUser sets the user, emits currentUserChanged and saves
 * the user through the SessionStore made in initialize(). Until initialize() supplies a network
 * manager, every request fails with NotInitialized. The live-query client is made on first use and
 * reads its config and session token from this client.
 */
#include "tolven/parse/parse_client.h"

#include "reply.h"
#include "session_store.h"
#include "tolven/parse/live_query.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/core/net.h>
#include <tolven/core/settings.h>

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace tolven::parse {

namespace {

// Every key and value is percent-encoded in full: a value "a+b" goes out as "a%2Bb", and a blank
// goes out as "%20".
QString encodedQuery(const QUrlQuery &query)
{
    // Encoded by hand: QUrlQuery leaves "+" alone, which servers read as a blank.
    QStringList parts;
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items)
        parts << QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    return parts.join(u'&');
}

QNetworkReply *startRequest(QNetworkAccessManager &nam, const ParseConfig &config, const QByteArray &method,
                            const QString &path, const QUrlQuery &query,
                            const std::optional<QJsonObject> &body, const QString &token)
{
    // The path is appended as given. initialize() already stripped the trailing "/" from
    // serverUrl, so "/classes/X" joins without a double slash.
    QUrl url(config.serverUrl + path);
    if (!query.isEmpty())
        url.setQuery(encodedQuery(query), QUrl::StrictMode);
    QNetworkRequest req(url);
    req.setRawHeader("X-Parse-Application-Id", config.applicationId.toUtf8());
    if (!config.clientKey.isEmpty())
        req.setRawHeader("X-Parse-Client-Key", config.clientKey.toUtf8());
    if (!token.isEmpty())
        req.setRawHeader("X-Parse-Session-Token", token.toUtf8());
    // Only sign-up and log-in ask for a revocable session, and both are POSTs to exactly these
    // paths.
    if (method == "POST" && (path == "/login"_L1 || path == "/users"_L1))
        req.setRawHeader("X-Parse-Revocable-Session", "1");
    // Our own clock bounds the request; Qt's transfer time-out stays off.
    req.setTransferTimeout(0);
    net::keepToOrigin(req);
    QByteArray data;
    if (body) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        data = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    // GET goes out without a body. Every other method goes through sendCustomRequest, with an
    // empty body when none was given.
    QNetworkReply *reply = method == "GET" ? nam.get(req) : nam.sendCustomRequest(req, method, data);
    net::logRefusedRedirect(reply, "backend");
    return reply;
}

// Aborts the reply when it takes too long; the flag tells the abort from other failures.
Clock::TimerId armTimeout(Clock &clock, qint64 ms, QNetworkReply *reply, std::shared_ptr<bool> timedOut)
{
    // The flag is shared so that the waiting coroutine can still read it after the abort, and so
    // tell a time-out apart from other failures.
    return clock.schedule(ms, reply, [reply, timedOut = std::move(timedOut)] {
        *timedOut = true;
        reply->abort();
    });
}

ParseResponse finishReply(QNetworkReply *reply, const QByteArray &body, bool timedOut)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status of 0 means no HTTP status line arrived.
    const int httpStatus = status.isValid() ? status.toInt() : 0;
    QString transportError;
    // A refused redirect is reported with no status and no body, whatever the redirect response
    // held.
    if (net::refusedRedirect(reply))
        return detail::interpretReply(0, {}, QString::fromLatin1(net::kRefusedRedirectText), timedOut);
    // The failure text is the transport error when nothing came back; otherwise it is the HTTP
    // reason phrase, e.g. "Not Found" for a 404.
    if (httpStatus == 0)
        transportError = reply->errorString();
    else
        transportError = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return detail::interpretReply(httpStatus, body, transportError, timedOut);
}

// A kept-alive connection the server gave up on: Node answers a connection that carried no
// request for a while with a bare 408 and closes it, and Qt reads that answer as the reply
// to the next request it sends there; or the connection was closed before any reply byte.
// Either way the server did not take the request, so it may go out again.
bool staleConnection(QNetworkReply *reply, const QByteArray &body)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        return status.toInt() == 408 && body.isEmpty();
    // Without a status, only a close before any byte counts as stale; other transport errors are
    // not resent.
    return reply->error() == QNetworkReply::RemoteHostClosedError && body.isEmpty();
}

// Each resend uses up one stale connection; Qt keeps at most six to a host.
constexpr int kMaxStaleRetries = 6;

void logRequest(const QByteArray &method, const QString &path, const ParseResponse &r, bool timedOut)
{
    // A success reads e.g. "GET /users/me -> 200"; a failure adds the Parse error code in
    // brackets. The token and body never appear.
    const QString head = QString::fromLatin1(method) + u' ' + path + u" -> "_s;
    QString tail;
    if (r.success)
        tail = QString::number(r.statusCode);
    else if (timedOut)
        tail = u"timed out (code %1)"_s.arg(r.error.code);
    else if (r.statusCode == 0)
        tail = u"no reply (code %1)"_s.arg(r.error.code);
    else
        tail = u"%1 (code %2)"_s.arg(r.statusCode).arg(r.error.code);
    qCDebug(lcParse).noquote() << head + tail;
}

bool isPlainName(const QString &name)
{
    // Letters, digits and underscore, 1 to 128 of them. "send_mail2" passes, while "a/b", "a b"
    // and "" fail, so a name cannot add path segments or a query.
    static const QRegularExpression re(u"^[A-Za-z0-9_]{1,128}$"_s);
    return re.match(name).hasMatch();
}

ParseResponse notInitialized()
{
    return ParseResponse::failure(ParseError::NotInitialized, u"The backend client is not initialised."_s);
}

QJsonObject credentials(const QString &username, const QString &password)
{
    QJsonObject body;
    body.insert(u"username"_s, username);
    body.insert(u"password"_s, password);
    return body;
}

ParseResponse missingSession()
{
    return ParseResponse::failure(ParseError::OtherCause, u"The server's reply carries no session."_s);
}

} // namespace

// Only the address, live-query address, application id and client key come from the settings.
// Debug, time-out, data folder and the remaining fields keep their defaults.
ParseConfig ParseConfig::fromSettings(const DeploymentSettings &s)
{
    ParseConfig c;
    c.serverUrl = s.serverUrl;
    c.liveQueryUrl = s.liveQueryUrl;
    c.applicationId = s.applicationId;
    c.clientKey = s.clientKey;
    return c;
}

ParseClient::ParseClient(QObject *parent) : QObject(parent) {}

ParseClient::~ParseClient() = default;

ParseClient &ParseClient::instance()
{
    // Made on first use, with no parent, and never deleted, so it outlives every caller.
    static ParseClient *client = new ParseClient;
    return *client;
}

QCoro::Task<void> ParseClient::initialize(ParseConfig config, QNetworkAccessManager *nam,
                                          ParsePreferences prefs)
{
    while (config.serverUrl.endsWith(u'/'))
        config.serverUrl.chop(1);
    if (config.dataDir.isEmpty())
        config.dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    m_config = config;
    m_nam = nam;
    // A second initialize() replaces the store; the old one is deleted here.
    delete m_store;
    m_store = new detail::SessionStore(m_config, std::move(prefs), this);

    QPointer<ParseClient> self(this);
    std::optional<ParseUser> restored = co_await m_store->load();
    // The client may be destroyed while the stored user loads; if so, nothing more is touched.
    if (!self)
        co_return;
    m_user = restored;
    if (m_config.debug)
        qCDebug(lcParse) << "initialised;"
                         << (m_user ? "a stored session was restored" : "no stored session");
    // Emitted even when no user was restored, so listeners read the state once initialisation
    // ends.
    Q_EMIT currentUserChanged();
}

QString ParseClient::secretBackend() const { return m_store ? m_store->lastSecretBackend() : QString(); }

QCoro::Task<ParseResponse> ParseClient::send(QByteArray method, QString path, QUrlQuery query,
                                             std::optional<QJsonObject> body)
{
    // Uses the token that is current when the call starts; a sign-in or sign-out after that does
    // not change this request.
    co_return co_await sendWithToken(method, path, query, body, sessionToken());
}

QCoro::Task<ParseResponse> ParseClient::sendWithToken(QByteArray method, QString path, QUrlQuery query,
                                                      std::optional<QJsonObject> body, QString token)
{
    // No request is made before initialize() sets a manager, or once that manager is destroyed
    // (m_nam is a QPointer).
    if (!m_nam)
        co_return notInitialized();
    QPointer<ParseClient> self(this);
    // Copied before the first await because this client may be gone when the reply arrives; the
    // counter is held through its own shared pointer for the same reason.
    const bool debug = m_config.debug;
    const std::shared_ptr<quint64> opened = m_connectionsOpened;
    for (int retry = 0;; ++retry) {
        QNetworkReply *reply = startRequest(*m_nam, m_config, method, path, query, body, token);
        // Qt tells whichever waiting request it expects to send first that a connection is
        // being opened, so a request counts as sent on a kept connection only when no
        // connection opened while it was under way.
        const quint64 openedBefore = *opened;
        // The counter covers every request of this client. If it moved while this request ran, the
        // request may have used a fresh connection, so a 408 or early close is not taken as stale.
        QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, [opened] { ++*opened; });
        auto timedOut = std::make_shared<bool>(false);
        Clock &clock = Clock::get();
        // The time-out comes from the config (30000 ms by default) and is armed anew for each
        // send, so a resend gets the full time again.
        const Clock::TimerId timer = armTimeout(clock, m_config.requestTimeoutMs, reply, timedOut);
        co_await reply;
        clock.cancel(timer);
        const QByteArray bytes = reply->readAll();
        // The request is resent only when all of these hold: the time-out did not abort it, no
        // connection opened meanwhile, the reply looks stale, and fewer than kMaxStaleRetries
        // resends were made. That allows at most 7 sends in all.
        const bool resend = !*timedOut && *opened == openedBefore && staleConnection(reply, bytes) &&
                            retry < kMaxStaleRetries;
        const ParseResponse r = finishReply(reply, bytes, *timedOut);
        reply->deleteLater();
        // A resend also needs the client and its manager still alive; otherwise the stale reply is
        // returned as it is.
        if (resend && self && m_nam) {
            if (debug)
                qCDebug(lcParse).noquote() << QString::fromLatin1(method) + u' ' + path +
                                                  u" -> the kept connection was closed; sent again"_s;
            continue;
        }
        if (debug)
            logRequest(method, path, r, *timedOut);
        co_return r;
    }
}

QCoro::Task<void> ParseClient::adoptUser(ParseUser user)
{
    // Memory and the signal come first and the store after, so listeners see the new user without
    // waiting for the save.
    m_user = user;
    Q_EMIT currentUserChanged();
    if (m_store)
        co_await m_store->save(user);
}

QCoro::Task<ParseResponse> ParseClient::signUp(QString username, QString email, QString password,
                                               QVariantMap extra)
{
    QPointer<ParseClient> self(this);
    // extraFields go in first, so the username, email and password set here win over keys of the
    // same name in them.
    QJsonObject body = QJsonObject::fromVariantMap(extra);
    body.insert(u"username"_s, username);
    body.insert(u"email"_s, email);
    body.insert(u"password"_s, password);
    // Sent without a token, even while another user is signed in.
    ParseResponse r = co_await sendWithToken("POST", u"/users"_s, QUrlQuery(), body, QString());
    if (!self || !r.success)
        co_return r;
    // The record is built from the fields sent, with the password left out, and the reply's keys
    // laid over them. For example, extra {"age":3} plus a reply with objectId and sessionToken
    // gives age, username, email and objectId, and fromServer splits the token off.
    QVariantMap record = extra;
    record.insert(u"username"_s, username);
    record.insert(u"email"_s, email);
    const QVariantMap reply = r.result.toMap();
    for (auto it = reply.cbegin(); it != reply.cend(); ++it)
        record.insert(it.key(), it.value());
    ParseUser user = ParseUser::fromServer(record);
    // A success without an objectId or token cannot become a signed-in user, so it is reported as
    // a failure and the current user is left unchanged.
    if (!user.isValid() || user.sessionToken.isEmpty())
        co_return missingSession();
    co_await adoptUser(user);
    // The caller gets the record without the token.
    r.result = user.data;
    co_return r;
}

QCoro::Task<ParseResponse> ParseClient::logIn(QString username, QString password)
{
    QPointer<ParseClient> self(this);
    ParseResponse r =
        co_await sendWithToken("POST", u"/login"_s, QUrlQuery(), credentials(username, password), QString());
    if (!self || !r.success)
        co_return r;
    // fromServer splits the reply into record and token; both are required below.
    ParseUser user = ParseUser::fromServer(r.result.toMap());
    if (!user.isValid() || user.sessionToken.isEmpty())
        co_return missingSession();
    co_await adoptUser(user);
    r.result = user.data;
    co_return r;
}

QCoro::Task<ParseResponse> ParseClient::logOut()
{
    QPointer<ParseClient> self(this);
    // With nobody signed in, this reports success with status 0 and sends no request.
    if (!m_user)
        co_return ParseResponse::ok(QVariant(), 0);
    // The token is kept for the server call, which is made after the local session is gone.
    const QString token = m_user->sessionToken;
    m_user.reset();
    Q_EMIT currentUserChanged();
    // Local state and the stored session are cleared before the server is asked, so a failed or
    // offline request still leaves the user signed out.
    if (m_store)
        co_await m_store->clear();
    if (!self)
        co_return ParseResponse::ok(QVariant(), 0);
    const ParseResponse server =
        co_await sendWithToken("POST", u"/logout"_s, QUrlQuery(), QJsonObject(), token);
    if (!server.success)
        qCInfo(lcParse).noquote()
            << u"the server did not confirm the log-out (code %1); signed out here"_s.arg(server.error.code);
    // Reports success whatever the server said; the status is the server's, or 0 when no reply
    // came.
    co_return ParseResponse::ok(QVariant(), server.statusCode);
}

QCoro::Task<ParseResponse> ParseClient::fetchMe()
{
    QPointer<ParseClient> self(this);
    if (!m_user)
        co_return ParseResponse::failure(ParseError::SessionMissing, u"Nobody is signed in."_s);
    // Captured so that the answer can be matched to the session that asked for it.
    const QString token = m_user->sessionToken;
    ParseResponse r = co_await sendWithToken("GET", u"/users/me"_s, QUrlQuery(), std::nullopt, token);
    if (!self || !r.success)
        co_return r;
    ParseUser fetched = ParseUser::fromServer(r.result.toMap());
    // The caller gets the record without the token, whether or not it is adopted below.
    r.result = fetched.data;
    // The answer belongs to the session that asked; a sign-out or another sign-in meanwhile wins.
    if (m_user && m_user->sessionToken == token && fetched.objectId() == m_user->objectId()) {
        // The stored token stays this session's own, whatever the reply held.
        fetched.sessionToken = token;
        co_await adoptUser(fetched);
    }
    co_return r;
}

QCoro::Task<ParseResponse> ParseClient::requestVerificationEmail(QString email)
{
    QJsonObject body;
    body.insert(u"email"_s, email);
    // Goes through send(), so it carries the current session token when someone is signed in.
    co_return co_await send("POST", u"/verificationEmailRequest"_s, QUrlQuery(), body);
}

QCoro::Task<ParseResponse> ParseClient::callFunction(QString name, QVariantMap params)
{
    // A bad name is rejected here with ScriptError, without a request.
    if (!isPlainName(name))
        co_return ParseResponse::failure(ParseError::ScriptError, u"Invalid function name."_s);
    ParseResponse r =
        co_await send("POST", u"/functions/"_s + name, QUrlQuery(), QJsonObject::fromVariantMap(params));
    if (r.success)
        r.result = r.result.toMap().value(u"result"_s);
    co_return r;
}

LiveQueryClient &ParseClient::liveQuery()
{
    // Made on first use, with this client as its parent and as the source of its config and token;
    // later calls return the same one.
    if (!m_liveQuery)
        m_liveQuery = new LiveQueryClient(this, this);
    return *m_liveQuery;
}

} // namespace tolven::parse
