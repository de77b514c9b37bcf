/*
 * Keeps one WebSocket to the live-query endpoint and routes its frames to LiveQuerySubscription
 * objects, keyed by request id. open() makes a socket and sends the connect frame once the socket
 * is up. The server's "connected" frame then makes it send a subscribe frame for every kept
 * subscription, and later event frames go to the matching subscription's signals. A closed socket,
 * a handshake or pong time-out, or an error frame asking to reconnect all lead to onSocketLost,
 * which waits reconnectPause(attempt) before opening again while subscriptions remain. m_socket is
 * the one live socket: each socket handler compares its own socket with it, so signals from a
 * replaced socket are ignored.
 */
#include "tolven/parse/live_query.h"

#include "tolven/parse/parse_client.h"
#include "tolven/parse/parse_query.h"

#include <tolven/core/log.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

using namespace Qt::Literals::StringLiterals;

namespace tolven::parse {

LiveQuerySubscription::LiveQuerySubscription(int requestId, QString className, QVariantMap where,
                                             QObject *parent)
    : QObject(parent)
    , m_requestId(requestId)
    , m_className(std::move(className))
    , m_where(std::move(where))
{}

// Emits subscribedChanged only on a real change and subscribed() only when turning on, so a
// repeated "subscribed" frame or a repeated loss gives no extra signals.
void LiveQuerySubscription::setSubscribed(bool on)
{
    if (m_subscribed == on)
        return;
    m_subscribed = on;
    Q_EMIT subscribedChanged();
    if (on)
        Q_EMIT subscribed();
}

// The three timers are reused across sockets. The handshake timer runs from open() until the
// "connected" frame, the ping timer spaces pings while keep-alive is on, and the pong timer runs
// from each ping until its pong.
LiveQueryClient::LiveQueryClient(ParseClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_handshakeTimer(new ClockTimer(this))
    , m_pingTimer(new ClockTimer(this))
    , m_pongTimer(new ClockTimer(this))
{
    // A server that accepts the connection and then says nothing must not hold us forever.
    connect(m_handshakeTimer, &ClockTimer::timeout, this, [this] {
        log(u"no answer to the connection within %1 ms"_s.arg(kHandshakeTimeoutMs));
        onSocketLost(m_socket);
    });
    connect(m_pingTimer, &ClockTimer::timeout, this, [this] {
        // Skipped when keep-alive was turned off or no socket exists. Each ping arms the pong
        // timer, and that timer's expiry counts the connection as lost.
        if (!m_socket || !m_keepAlive)
            return;
        m_socket->ping();
        m_pongTimer->start(kPongTimeoutMs);
    });
    connect(m_pongTimer, &ClockTimer::timeout, this, [this] {
        log(u"no pong within %1 ms; the connection counts as lost"_s.arg(kPongTimeoutMs));
        onSocketLost(m_socket);
    });
}

LiveQueryClient::~LiveQueryClient()
{
    // A timer id belongs to the clock that issued it, so the pending reconnect is cancelled only
    // while that clock is still the current one.
    if (m_timer && m_timerClock == &Clock::get())
        m_timerClock->cancel(m_timer);
}

qint64 LiveQueryClient::reconnectPause(int attempt)
{
    // The pause before a reconnect, indexed by the number of attempts already made. The first
    // reconnect is immediate, then 500 ms, 1 s, 2 s and 5 s, and 10 s for the sixth and every
    // later one.
    static const qint64 pauses[] = {0, 500, 1000, 2000, 5000, 10000};
    constexpr int n = int(sizeof(pauses) / sizeof(pauses[0]));
    // qBound keeps the index in range: attempt 7 reads pauses[5] (10000), and a negative attempt
    // reads pauses[0] (0).
    return pauses[qBound(0, attempt, n - 1)];
}

void LiveQueryClient::log(const QString &line) const
{
    if (m_client && m_client->config().debug)
        qCDebug(lcParse).noquote() << "live query:" << line;
}

void LiveQueryClient::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged();
}

LiveQuerySubscription *LiveQueryClient::subscribe(const QString &className, const QVariantMap &where)
{
    // Request ids only increase, so a later subscription on this client does not take an earlier
    // one's id.
    const int id = m_nextRequestId++;
    auto *sub = new LiveQuerySubscription(id, className, where, this);
    m_subs.insert(id, sub);
    // When connected, the subscribe frame goes out at once. When disconnected, a connection is
    // opened, and its "connected" frame subscribes everything in m_subs. While connecting or
    // waiting to reconnect nothing is sent now; that same "connected" frame picks this
    // subscription up.
    if (m_state == State::Connected)
        sendSubscribe(sub);
    else if (m_state == State::Disconnected)
        open();
    return sub;
}

LiveQuerySubscription *LiveQueryClient::subscribe(const ParseQuery &query)
{
    return subscribe(query.className(), query.where());
}

void LiveQueryClient::unsubscribe(LiveQuerySubscription *sub)
{
    // Ignores a null subscription, one not in m_subs, and one whose id now maps to another object.
    if (!sub || !m_subs.contains(sub->requestId()) || m_subs.value(sub->requestId()) != sub)
        return;
    // The entry is removed before the server answers, so the later "unsubscribed" frame finds
    // nothing and is dropped quietly. The connection stays open even when this was the last
    // subscription; only a later loss then ends in Disconnected instead of a reconnect.
    m_subs.remove(sub->requestId());
    if (m_state == State::Connected) {
        QVariantMap frame;
        frame.insert(u"op"_s, u"unsubscribe"_s);
        frame.insert(u"requestId"_s, sub->requestId());
        sendJson(frame);
    }
    sub->m_active = false;
    sub->setSubscribed(false);
    // Deletion is deferred because the caller may be running inside one of this subscription's own
    // signals.
    sub->deleteLater();
    log(u"unsubscribed request %1"_s.arg(sub->requestId()));
}

QList<LiveQuerySubscription *> LiveQueryClient::subscriptions() const
{
    QList<LiveQuerySubscription *> out;
    // Entries whose object is already gone read as null and are left out.
    for (const auto &s : m_subs)
        if (s)
            out << s.data();
    return out;
}

void LiveQueryClient::open()
{
    // A fresh attempt replaces any old socket and cancels any pending reconnect timer, so at most
    // one socket and one reconnect timer exist at a time.
    dropSocket();
    if (m_timer) {
        if (m_timerClock == &Clock::get())
            m_timerClock->cancel(m_timer);
        m_timer = 0;
    }
    setState(State::Connecting);
    log(u"connecting (attempt %1)"_s.arg(m_attempt + 1));
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    // This timer runs until the server's "connected" frame, not the socket's connected signal. A
    // server that accepts the socket but never answers the connect frame therefore also counts as
    // lost.
    m_handshakeTimer->start(kHandshakeTimeoutMs);
    // Each handler captures its own socket and does nothing once m_socket points elsewhere, so a
    // late signal from a dropped socket cannot touch the current one.
    connect(socket, &QWebSocket::pong, this, [this, socket] {
        if (socket != m_socket)
            return;
        m_pongTimer->stop();
        if (m_keepAlive)
            m_pingTimer->start(kPingIntervalMs);
    });
    // Once the socket is up, the connect frame is sent. The client key and the session token go in
    // only when they are set, so a signed-out user connects with the application id alone.
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        if (socket != m_socket)
            return;
        QVariantMap frame;
        frame.insert(u"op"_s, u"connect"_s);
        frame.insert(u"applicationId"_s, m_client ? m_client->config().applicationId : QString());
        if (m_client && !m_client->config().clientKey.isEmpty())
            frame.insert(u"clientKey"_s, m_client->config().clientKey);
        if (m_client && !m_client->sessionToken().isEmpty())
            frame.insert(u"sessionToken"_s, m_client->sessionToken());
        sendJson(frame);
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) {
        if (socket == m_socket)
            onTextMessage(text);
    });
    // Both disconnected and error lead to onSocketLost. The first call drops the socket and cuts
    // its signals, so one that errors and then disconnects is handled once.
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { onSocketLost(socket); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError) { onSocketLost(socket); });
    socket->open(QUrl(m_client ? m_client->config().liveQueryUrl : QString()));
}

void LiveQueryClient::dropSocket()
{
    // All three timers are stopped even when no socket exists, so no time-out fires for a socket
    // that is gone.
    m_handshakeTimer->stop();
    m_pingTimer->stop();
    m_pongTimer->stop();
    if (!m_socket)
        return;
    QWebSocket *s = m_socket;
    // m_socket is cleared and the socket's signals to this object are cut before abort(). Any
    // disconnected signal that abort() raises therefore never reaches onSocketLost. Deletion is
    // deferred because this may run inside one of the socket's own signals.
    m_socket = nullptr;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

void LiveQueryClient::onSocketLost(QWebSocket *socket)
{
    // Only the current socket counts; a late report from a replaced socket changes nothing.
    if (socket != m_socket)
        return;
    dropSocket();
    for (const auto &s : std::as_const(m_subs))
        if (s)
            s->setSubscribed(false);
    // With no subscriptions left there is nothing to restore, so the client settles in
    // Disconnected instead of retrying.
    if (m_subs.isEmpty()) {
        log(u"connection closed"_s);
        setState(State::Disconnected);
        return;
    }
    scheduleReconnect();
}

void LiveQueryClient::scheduleReconnect()
{
    // The pause is read before the increment. After a first loss, attempt 0 waits 0 ms; the next
    // loss without a "connected" frame in between waits 500 ms, then 1000 ms, and so on. A
    // "connected" frame resets attempt to 0.
    const qint64 pause = reconnectPause(m_attempt);
    ++m_attempt;
    setState(State::WaitingToReconnect);
    log(u"connection lost; next attempt in %1 ms"_s.arg(pause));
    // The clock is remembered so that open(), close() and the destructor cancel this timer on the
    // clock that issued it.
    m_timerClock = &Clock::get();
    m_timer = m_timerClock->schedule(pause, this, [this] {
        m_timer = 0;
        open();
    });
}

void LiveQueryClient::setOnline(bool online)
{
    // Reconnects when the network comes back after being reported offline. It also reconnects when
    // the network is reported online while a reconnect is waiting, cutting the rest of the pause
    // short.
    const bool cameBack = online && !m_online;
    m_online = online;
    if (cameBack || (online && m_state == State::WaitingToReconnect))
        reconnectNow();
}

void LiveQueryClient::reconnectNow()
{
    // Does nothing with no subscriptions, or with a connection already up or being opened.
    // Otherwise attempt restarts at 0, so later losses begin again with the short pauses.
    if (m_subs.isEmpty() || m_state == State::Connected || m_state == State::Connecting)
        return;
    m_attempt = 0;
    open();
}

void LiveQueryClient::setKeepAlive(bool on)
{
    m_keepAlive = on;
    if (!on) {
        m_pingTimer->stop();
        m_pongTimer->stop();
    } else if (m_state == State::Connected && !m_pingTimer->isActive() && !m_pongTimer->isActive()) {
        m_pingTimer->start(kPingIntervalMs);
    }
}

void LiveQueryClient::close()
{
    // Unlike a loss, close() keeps the subscriptions in m_subs and schedules no retry. A later
    // subscribe() or reconnectNow() opens again and resubscribes them all.
    if (m_timer) {
        if (m_timerClock == &Clock::get())
            m_timerClock->cancel(m_timer);
        m_timer = 0;
    }
    dropSocket();
    for (const auto &s : std::as_const(m_subs))
        if (s)
            s->setSubscribed(false);
    setState(State::Disconnected);
}

void LiveQueryClient::sendJson(const QVariantMap &frame)
{
    // Frames go out as compact JSON text. Without a socket the frame is dropped, not queued.
    if (m_socket)
        m_socket->sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject::fromVariantMap(frame)).toJson(QJsonDocument::Compact)));
}

void LiveQueryClient::sendSubscribe(LiveQuerySubscription *sub)
{
    // Frame shape: {"op":"subscribe","requestId":N,"query":{"className":...,"where":...}}, plus
    // "sessionToken" while a user is signed in.
    QVariantMap query;
    query.insert(u"className"_s, sub->className());
    query.insert(u"where"_s, sub->where());
    QVariantMap frame;
    frame.insert(u"op"_s, u"subscribe"_s);
    frame.insert(u"requestId"_s, sub->requestId());
    frame.insert(u"query"_s, query);
    if (m_client && !m_client->sessionToken().isEmpty())
        frame.insert(u"sessionToken"_s, m_client->sessionToken());
    sendJson(frame);
    log(u"subscribing request %1 on %2"_s.arg(sub->requestId()).arg(sub->className()));
}

void LiveQueryClient::onTextMessage(const QString &text)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    // Bad JSON, or JSON that is not an object, is logged and dropped without touching the
    // connection.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(lcParse) << "live query: skipped a frame that is not a JSON object";
        return;
    }
    const QVariantMap frame = doc.object().toVariantMap();
    const QString op = frame.value(u"op"_s).toString();

    // The handshake is done: stop its timer, start keep-alive pings, and reset the back-off. Then
    // a subscribe frame is sent for every kept subscription, since a new connection carries none
    // of the earlier ones.
    if (op == "connected"_L1) {
        m_handshakeTimer->stop();
        if (m_keepAlive)
            m_pingTimer->start(kPingIntervalMs);
        m_attempt = 0;
        setState(State::Connected);
        log(u"connected"_s);
        Q_EMIT connected();
        const auto subs = m_subs;
        for (const auto &s : subs)
            if (s)
                sendSubscribe(s);
        return;
    }
    if (op == "error"_L1) {
        handleError(frame);
        return;
    }

    bool hasId = false;
    // A frame without a usable requestId, or with one no longer in m_subs, finds no subscription.
    const int requestId = frame.value(u"requestId"_s).toInt(&hasId);
    LiveQuerySubscription *sub = hasId ? m_subs.value(requestId).data() : nullptr;
    if (!sub) {
        // Finding nothing is expected for "unsubscribed", because unsubscribe() removes the entry
        // before this answer arrives.
        if (op != "unsubscribed"_L1)
            log(u"frame \"%1\" for no current subscription"_s.arg(op));
        return;
    }
    if (op == "subscribed"_L1) {
        log(u"subscribed request %1"_s.arg(requestId));
        sub->setSubscribed(true);
        return;
    }
    const QVariant objectValue = frame.value(u"object"_s);
    // Event frames must carry the object as a JSON object; any other frame is warned about and
    // dropped.
    if (objectValue.typeId() != QMetaType::QVariantMap) {
        qCWarning(lcParse) << "live query: skipped an event without an object";
        return;
    }
    const QVariantMap object = objectValue.toMap();
    // The op picks the signal: create, update, enter, leave and delete map to created, updated,
    // entered, left and deleted.
    if (op == "create"_L1)
        Q_EMIT sub->created(object);
    else if (op == "update"_L1)
        Q_EMIT sub->updated(object);
    else if (op == "enter"_L1)
        Q_EMIT sub->entered(object);
    else if (op == "leave"_L1)
        Q_EMIT sub->left(object);
    else if (op == "delete"_L1)
        Q_EMIT sub->deleted(object);
    else
        log(u"skipped an unknown frame \"%1\""_s.arg(op));
}

void LiveQueryClient::handleError(const QVariantMap &frame)
{
    const int code = frame.value(u"code"_s).toInt();
    const QString message = frame.value(u"error"_s).toString();
    bool hasId = false;
    const int requestId = frame.value(u"requestId"_s).toInt(&hasId);
    // A requestId that is absent or JSON null, or one not found in m_subs, makes this a
    // connection-wide error rather than a single subscription's error.
    if (hasId && frame.value(u"requestId"_s).isValid() && !frame.value(u"requestId"_s).isNull()) {
        if (LiveQuerySubscription *sub = m_subs.value(requestId).data()) {
            log(u"error %1 for request %2"_s.arg(code).arg(requestId));
            Q_EMIT sub->error(code, message);
            return;
        }
    }
    // The client's error signal is emitted before the socket is dropped or closed below.
    log(u"connection error %1"_s.arg(code));
    Q_EMIT error(code, message);
    if (frame.value(u"reconnect"_s).toBool()) {
        // The server asks for a fresh connection.
        onSocketLost(m_socket);
    } else {
        // Retrying with the same keys would fail the same way.
        close();
    }
}

} // namespace tolven::parse
