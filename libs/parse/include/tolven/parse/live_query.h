#pragma once
// Live query: one WebSocket connection per backend client, shared by every subscription.
// A lost connection is re-opened after pauses of 0, 500, 1000, 2000, 5000 and 10000 ms,
// then every 10000 ms (on the injectable clock), and at once when the network returns;
// the subscriptions are then made again. A connection that does not complete its handshake
// and "connected" answer within 10 s counts as a failed attempt; a connection that stays
// silent to a ping (sent every 30 s) for 10 s counts as lost.

#include <tolven/core/clock.h>

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

class QWebSocket;

namespace tolven::parse {

class ParseClient;
class ParseQuery;

class LiveQuerySubscription : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSubscribed READ isSubscribed NOTIFY subscribedChanged)
public:
    int requestId() const { return m_requestId; }
    QString className() const { return m_className; }
    QVariantMap where() const { return m_where; }
    // The server has confirmed the subscription on the current connection.
    bool isSubscribed() const { return m_subscribed; }
    // False once unsubscribed.
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void subscribed();
    void subscribedChanged();
    void created(const QVariantMap &object);
    void updated(const QVariantMap &object);
    void entered(const QVariantMap &object);
    void left(const QVariantMap &object);
    void deleted(const QVariantMap &object);
    void error(int code, const QString &message);

private:
    friend class LiveQueryClient;
    LiveQuerySubscription(int requestId, QString className, QVariantMap where, QObject *parent);
    void setSubscribed(bool on);

    int m_requestId;
    QString m_className;
    QVariantMap m_where;
    bool m_subscribed = false;
    bool m_active = true;
};

class LiveQueryClient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
public:
    enum class State { Disconnected, Connecting, Connected, WaitingToReconnect };
    Q_ENUM(State)

    static constexpr qint64 kHandshakeTimeoutMs = 10'000;
    static constexpr qint64 kPingIntervalMs = 30'000;
    static constexpr qint64 kPongTimeoutMs = 10'000;

    // Address, keys and session token come from client at each connection.
    explicit LiveQueryClient(ParseClient *client, QObject *parent = nullptr);
    ~LiveQueryClient() override;

    // Connects when needed. The subscription belongs to this client; hold it by QPointer.
    LiveQuerySubscription *subscribe(const QString &className, const QVariantMap &where = {});
    LiveQuerySubscription *subscribe(const ParseQuery &query);
    // Tells the server and drops the subscription; no event reaches it afterwards.
    void unsubscribe(LiveQuerySubscription *subscription);
    QList<LiveQuerySubscription *> subscriptions() const;

    State state() const { return m_state; }

    // Pause before reconnection attempt n (0-based) after a lost connection.
    static qint64 reconnectPause(int attempt);

    // Network reachability: coming back online while waiting to reconnect reconnects now.
    void setOnline(bool online);
    // Re-opens the connection now when subscriptions are waiting for it.
    void reconnectNow();
    // Closes the connection; it is opened again by the next subscribe() or reconnectNow().
    void close();
    // The ping every 30 s (on by default). Tests that move virtual time by minutes while the
    // real pong needs a real round trip switch it off.
    void setKeepAlive(bool on);

Q_SIGNALS:
    void stateChanged();
    void connected();
    // A connection-level error frame of the server.
    void error(int code, const QString &message);

private:
    void open();
    void onTextMessage(const QString &text);
    void onSocketLost(QWebSocket *socket);
    void scheduleReconnect();
    void dropSocket();
    void setState(State s);
    void sendJson(const QVariantMap &frame);
    void sendSubscribe(LiveQuerySubscription *sub);
    void handleError(const QVariantMap &frame);
    void log(const QString &line) const;

    QPointer<ParseClient> m_client;
    QWebSocket *m_socket = nullptr;
    State m_state = State::Disconnected;
    QMap<int, QPointer<LiveQuerySubscription>> m_subs;
    int m_nextRequestId = 1;
    int m_attempt = 0;
    Clock::TimerId m_timer = 0;
    Clock *m_timerClock = nullptr;
    bool m_online = true;
    bool m_keepAlive = true;
    ClockTimer *m_handshakeTimer;
    ClockTimer *m_pingTimer;
    ClockTimer *m_pongTimer;
};

} // namespace tolven::parse
