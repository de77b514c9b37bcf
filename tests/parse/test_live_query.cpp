// The live-query client against a small local WebSocket fake: the reconnection pauses on the
// virtual clock, re-subscribing after a reconnect, reconnecting when the network returns, and
// the routing of events to their subscription.

#include "test_support.h"

#include <tolven/core/clock.h>
#include <tolven/parse/live_query.h>
#include <tolven/parse/parse_client.h>

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>

using namespace tolven;
using namespace tolven::parse;
using namespace tolven::test;

namespace {

// Answers "connect" with "connected" and "subscribe" with "subscribed"; records every frame.
class FakeLiveQueryServer : public QObject
{
    Q_OBJECT
public:
    FakeLiveQueryServer() : m_server(QStringLiteral("fake"), QWebSocketServer::NonSecureMode)
    {
        // One newConnection signal can stand for several waiting sockets, so the loop drains them
        // all. Each socket gets its own handlers.
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket *s = m_server.nextPendingConnection()) {
                // Counts every accepted socket, including those accepted after a stop()/listen()
                // cycle. Tests compare it with the number of connections they expect the client to
                // have opened.
                ++connections;
                m_sockets << s;
                // The reply goes to the socket that sent the frame, not to the latest one. Text
                // that is not a JSON object is recorded as an empty object.
                connect(s, &QWebSocket::textMessageReceived, this, [this, s](const QString &text) {
                    const QJsonObject f = QJsonDocument::fromJson(text.toUtf8()).object();
                    frames << f;
                    // "connect" is answered only while answerConnect is set, which lets a test
                    // keep the handshake unfinished. "subscribe" is always answered and echoes the
                    // requestId the client chose. Other ops, such as "unsubscribe", are only
                    // recorded.
                    if (f.value("op") == "connect" && answerConnect)
                        send(QJsonObject{{"op", "connected"}, {"clientId", "c1"}}, s);
                    else if (f.value("op") == "subscribe")
                        send(QJsonObject{{"op", "subscribed"},
                                         {"clientId", "c1"},
                                         {"requestId", f.value("requestId")}},
                             s);
                });
                // Removing the socket here keeps sendText() from picking a closed socket as its
                // default target. deleteLater is used because the socket is still emitting this
                // signal.
                connect(s, &QWebSocket::disconnected, this, [this, s] {
                    m_sockets.removeAll(s);
                    s->deleteLater();
                });
            }
        });
        listen();
    }

    // Cuts the handlers from sockets still open, so sockets closing while the fake goes away do
    // not run lambdas that use this object's list.
    ~FakeLiveQueryServer() override
    {
        for (QWebSocket *s : std::as_const(m_sockets))
            s->disconnect(this);
    }

    bool listen()
    {
        // On the first call m_port is 0, so any free port is taken, and the assignment then stores
        // it. Later calls ask for that same port again, so a client still holding the old url()
        // reaches the restarted server.
        return m_server.listen(QHostAddress::LocalHost, m_port) && (m_port = m_server.serverPort());
    }
    // Built from the stored port rather than the live server, so it stays the same across stop()
    // and listen().
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1/parse").arg(m_port); }

    // Stops listening and drops every connection.
    void stop()
    {
        // Closing the server only stops new connections. The open sockets are closed as well, so
        // the client sees its connection drop.
        m_server.close();
        for (QWebSocket *s : std::as_const(m_sockets))
            s->close();
    }

    // Frames are sent as compact JSON text.
    void send(const QJsonObject &frame, QWebSocket *to = nullptr)
    {
        sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)), to);
    }
    void sendText(const QString &text, QWebSocket *to = nullptr)
    {
        // With no target given, the most recently accepted socket gets the frame, which after a
        // reconnect is the client's current connection. With no sockets at all, the frame is
        // dropped without notice.
        if (!to && !m_sockets.isEmpty())
            to = m_sockets.last();
        if (to)
            to->sendTextMessage(text);
    }

    quint16 port() const { return m_port; }

    // Returns matching frames in arrival order, across every connection the server has accepted.
    QList<QJsonObject> framesWithOp(const QString &op) const
    {
        QList<QJsonObject> out;
        for (const auto &f : frames)
            if (f.value("op") == op)
                out << f;
        return out;
    }

    int connections = 0;
    // Cleared by a test to leave a client hanging in its handshake after the TCP connection and
    // WebSocket upgrade.
    bool answerConnect = true;
    // Every frame received from any socket, including unparsable ones (as empty objects).
    QList<QJsonObject> frames;

private:
    QWebSocketServer m_server;
    QList<QWebSocket *> m_sockets;
    quint16 m_port = 0;
};

// Passes bytes between the client and a server; a stalled connection stays open and lets
// nothing through, like a dead network path.
class StallingRelay : public QObject
{
    Q_OBJECT
public:
    // Listens on a free localhost port and opens one outbound socket to the target for each client
    // connection. The outbound socket is a child of the inbound one, so it goes away with it.
    explicit StallingRelay(quint16 target) : m_target(target)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *in = m_server.nextPendingConnection()) {
                ++connections;
                // The flag is shared by the lambdas below and by m_stalled, so stallAll() reaches
                // connections that are already open. Its first value is stallNew at the moment the
                // connection is accepted.
                auto stalled = std::make_shared<bool>(stallNew);
                m_stalled << stalled;
                auto *out = new QTcpSocket(in);
                out->connectToHost(QHostAddress::LocalHost, m_target);
                // Each direction forwards on readyRead. The connected handler sends on bytes the
                // client wrote before the outbound socket had connected, because pass() leaves
                // them unread until then.
                connect(in, &QTcpSocket::readyRead, this, [in, out, stalled] { pass(in, out, *stalled); });
                connect(out, &QTcpSocket::readyRead, this, [in, out, stalled] { pass(out, in, *stalled); });
                connect(out, &QTcpSocket::connected, this, [in, out, stalled] { pass(in, out, *stalled); });
                // Only the inbound socket's disconnect cleans up; the outbound socket is deleted
                // along with it as its child.
                connect(in, &QTcpSocket::disconnected, in, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    // Points the client at the relay's own port, so all its traffic crosses the relay.
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1/parse").arg(m_server.serverPort()); }
    bool stallNew = false; // connections accepted from now on are stalled
    int connections = 0;
    // Affects only connections already accepted; later ones still take their state from stallNew.
    void stallAll()
    {
        for (const auto &s : std::as_const(m_stalled))
            *s = true;
    }

private:
    static void pass(QTcpSocket *from, QTcpSocket *to, bool stalled)
    {
        // Returning without readAll() leaves the bytes buffered in the source socket. The TCP
        // connection stays up while no data reaches the other side.
        if (stalled || to->state() != QAbstractSocket::ConnectedState)
            return; // left in the buffer: nothing moves
        to->write(from->readAll());
    }
    QList<std::shared_ptr<bool>> m_stalled;
    QTcpServer m_server;
    quint16 m_target;
};

// The requestId is what the client uses to pick the subscription. process 55 is a marker that
// tests read back from the delivered object.
QJsonObject eventFrame(const QString &op, int requestId, const QString &objectId)
{
    return QJsonObject{
        {"op", op},
        {"clientId", "c1"},
        {"requestId", requestId},
        {"object", QJsonObject{{"className", "MidJourneyMsg"}, {"objectId", objectId}, {"process", 55}}}};
}

} // namespace

// Each test builds its own fake server and client. The virtual clock replaces real timers, so the
// client's waits can be read with pendingDelays()/requestedDelays() and fired on demand.
class TestLiveQuery : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_nam;
    // Holds the client's data directory for every test in this class.
    QTemporaryDir m_dir;
    // Installed before each test, so the client's reconnection, handshake, ping and pong waits are
    // scheduled on it instead of on wall time.
    VirtualClock m_clock;

    // Only the live-query URL changes between tests. waitFor blocks until initialize() has
    // finished, so the client is ready when this returns.
    void init(ParseClient &client, const QString &liveQueryUrl)
    {
        ParseConfig c;
        c.serverUrl = QStringLiteral("http://127.0.0.1:9/parse");
        c.liveQueryUrl = liveQueryUrl;
        c.applicationId = QStringLiteral("app");
        c.clientKey = QStringLiteral("client");
        c.dataDir = m_dir.path();
        c.secretStorage = ParseConfig::SecretStorage::File;
        c.debug = true;
        QCoro::waitFor(client.initialize(c, &m_nam));
    }

    // Waits until the attempt has failed, checks the pause before the next one and lets it fire.
    void failNextAttempt(LiveQueryClient &lq, qint64 expectedPause)
    {
        // QTRY keeps the event loop running until the failure is seen. Exactly one pending delay
        // must be left, the pause, and advanceToNext fires it to start the next attempt.
        QTRY_COMPARE(lq.state(), LiveQueryClient::State::WaitingToReconnect);
        QCOMPARE(m_clock.pendingDelays(), QList<qint64>{expectedPause});
        QVERIFY(m_clock.advanceToNext());
    }

private Q_SLOTS:
    void init()
    {
        // Clears the requested-delay log from earlier tests, so requestedDelays() lists only this
        // test's waits.
        m_clock.clearRequested();
        Clock::install(&m_clock);
    }
    // Uninstalls the virtual clock after every test.
    void cleanup() { Clock::install(nullptr); }

    void reconnectPausesAndResubscribe()
    {
        FakeLiveQueryServer server;
        ParseClient client;
        init(client, server.url());
        LiveQueryClient &lq = client.liveQuery();
        QPointer<LiveQuerySubscription> sub =
            lq.subscribe(QStringLiteral("MidJourneyMsg"), QVariantMap{{"objectId", "j1"}});
        // QTRY runs the event loop while the connect/subscribe round trip happens over the real
        // local socket.
        QTRY_VERIFY(sub->isSubscribed());
        // The first connection does not wait; the handshake had its limit, then pings begin.
        QCOMPARE(m_clock.requestedDelays(),
                 (QList<qint64>{LiveQueryClient::kHandshakeTimeoutMs, LiveQueryClient::kPingIntervalMs}));
        // Once "connected" arrives the handshake limit is no longer pending; only the next ping
        // is.
        QCOMPARE(m_clock.pendingDelays(), QList<qint64>{LiveQueryClient::kPingIntervalMs});

        // value(0) gives an empty object when no frame was recorded, so the checks below fail
        // instead of crashing.
        const QJsonObject connectFrame = server.framesWithOp("connect").value(0);
        QCOMPARE(connectFrame.value("applicationId").toString(), QStringLiteral("app"));
        QCOMPARE(connectFrame.value("clientKey").toString(), QStringLiteral("client"));
        QVERIFY(!connectFrame.contains("sessionToken")); // nobody signed in
        const QJsonObject subscribeFrame = server.framesWithOp("subscribe").value(0);
        // The subscribe frame carries the requestId the subscription reports, which is how later
        // events and answers are matched to it.
        QCOMPARE(subscribeFrame.value("requestId").toInt(), sub->requestId());
        // The filter passed to subscribe() becomes the query's "where" object.
        QCOMPARE(subscribeFrame.value("query").toObject(),
                 (QJsonObject{{"className", "MidJourneyMsg"}, {"where", QJsonObject{{"objectId", "j1"}}}}));

        server.stop();
        QTRY_VERIFY(!sub->isSubscribed());
        // The pauses go 0, 500, 1000, 2000 and 5000 ms, then stay at 10000. Eight failed attempts
        // are checked, and the wait after them is still 10000.
        const QList<qint64> pauses = {0, 500, 1000, 2000, 5000, 10000, 10000, 10000};
        for (qint64 p : pauses)
            failNextAttempt(lq, p);
        QTRY_COMPARE(lq.state(), LiveQueryClient::State::WaitingToReconnect);
        QCOMPARE(m_clock.pendingDelays(), QList<qint64>{10000});

        // Back up: the next attempt connects and makes the subscription again.
        QVERIFY(server.listen());
        // Fires the 10000 ms pause. The server listens on the same port again, so this attempt
        // succeeds.
        QVERIFY(m_clock.advanceToNext());
        QTRY_VERIFY(sub->isSubscribed());
        QCOMPARE(lq.state(), LiveQueryClient::State::Connected);
        // The second subscribe frame is the re-subscription after the reconnect, and it reuses the
        // subscription's original requestId.
        QCOMPARE(server.framesWithOp("subscribe").size(), 2);
        QCOMPARE(server.framesWithOp("subscribe").value(1).value("requestId").toInt(), sub->requestId());

        // A success starts the pauses from the beginning.
        server.stop();
        // After a successful connection the schedule starts again at a 0 ms pause rather than
        // continuing at 10000.
        QTRY_COMPARE(lq.state(), LiveQueryClient::State::WaitingToReconnect);
        QCOMPARE(m_clock.pendingDelays(), QList<qint64>{0});
    }

    void networkReturningReconnectsAtOnce()
    {
        FakeLiveQueryServer server;
        ParseClient client;
        init(client, server.url());
        LiveQueryClient &lq = client.liveQuery();
        QPointer<LiveQuerySubscription> sub = lq.subscribe(QStringLiteral("MidJourneyMsg"));
        QTRY_VERIFY(sub->isSubscribed());
        // After two failed attempts (pauses 0 and 500), the third pause is 1000 ms.
        server.stop();
        failNextAttempt(lq, 0);
        failNextAttempt(lq, 500);
        QTRY_COMPARE(lq.state(), LiveQueryClient::State::WaitingToReconnect);
        QCOMPARE(m_clock.pendingDelays(), QList<qint64>{1000});

        QVERIFY(server.listen());
        // Going offline while a pause is pending leaves that pause in place.
        lq.setOnline(false);
        QCOMPARE(m_clock.pendingCount(), 1); // going offline changes nothing by itself
        // Coming back online cancels the 1000 ms pause and starts an attempt right away, with no
        // clock advance. That is why the handshake limit is pending right after this call.
        lq.setOnline(true);
        // The pause is cut short: only the new attempt's handshake limit is pending.
        QCOMPARE(m_clock.pendingDelays(), QList<qint64>{LiveQueryClient::kHandshakeTimeoutMs});
        QTRY_VERIFY(sub->isSubscribed());
        // Two connections: the first one, and the one opened when the network returned. The
        // attempts made while the server was stopped never reached it.
        QCOMPARE(server.connections, 2);
    }

    // A server that takes the connection and then stays silent (no WebSocket handshake, or
    // no "connected") is given up after 10 s and tried again with the reconnection pauses.
    void silentServerIsRetried_data()
    {
        // The two rows choose where the silence starts: before the WebSocket upgrade, or after the
        // client's "connect" frame.
        QTest::addColumn<bool>("handshake"); // the WebSocket handshake completes, "connected" never comes
        QTest::newRow("no handshake") << false;
        QTest::newRow("no connected answer") << true;
    }
    void silentServerIsRetried()
    {
        QFETCH(bool, handshake);
        FakeLiveQueryServer server;
        // In the "no handshake" row the server would answer, but the relay stalls the connection,
        // so nothing arrives. In the other row the relay passes data and the server withholds
        // "connected".
        server.answerConnect = !handshake;
        StallingRelay relay(server.port());
        relay.stallNew = !handshake;
        ParseClient client;
        init(client, relay.url());
        LiveQueryClient &lq = client.liveQuery();
        QPointer<LiveQuerySubscription> sub = lq.subscribe(QStringLiteral("MidJourneyMsg"));
        QTRY_COMPARE(relay.connections, 1);
        // Waits for the "connect" frame, so the silence being timed comes after the client has
        // sent it.
        if (handshake)
            QTRY_COMPARE(server.framesWithOp("connect").size(), 1);
        QCOMPARE(lq.state(), LiveQueryClient::State::Connecting);
        QCOMPARE(m_clock.pendingDelays(), QList<qint64>{LiveQueryClient::kHandshakeTimeoutMs});

        // One millisecond short of the limit the client is still connecting, so the limit fires
        // exactly at kHandshakeTimeoutMs.
        m_clock.advance(LiveQueryClient::kHandshakeTimeoutMs - 1);
        QCOMPARE(lq.state(), LiveQueryClient::State::Connecting);

        // From now on the server answers: the attempt after the limit connects and subscribes.
        server.answerConnect = true;
        // Only connections accepted from now on pass data; the first connection stays stalled.
        relay.stallNew = false;
        // Clears the log, so the next check sees only the delays requested once the limit is
        // reached.
        m_clock.clearRequested();
        // Reaching the limit abandons the attempt. The 0 ms pause is requested and fires within
        // the same advance, and the new attempt then requests its own handshake limit.
        m_clock.advance(1);
        // The first reconnection pause, then the new attempt with its own limit.
        QCOMPARE(m_clock.requestedDelays(), (QList<qint64>{0, LiveQueryClient::kHandshakeTimeoutMs}));
        QTRY_VERIFY(sub->isSubscribed());
        // The retry went through the relay over a new TCP connection.
        QCOMPARE(relay.connections, 2);
    }

    // Pings every 30 s; a pong keeps the connection, a missing one for 10 s counts as lost.
    void missingPongIsALostConnection()
    {
        FakeLiveQueryServer server;
        // The relay starts out passing data, so the first ping and pong go through.
        StallingRelay relay(server.port());
        ParseClient client;
        init(client, relay.url());
        LiveQueryClient &lq = client.liveQuery();
        QPointer<LiveQuerySubscription> sub = lq.subscribe(QStringLiteral("MidJourneyMsg"));
        QTRY_VERIFY(sub->isSubscribed());

        // Advancing one ping interval sends a ping. The ping wait is replaced by the pong limit.
        m_clock.advance(LiveQueryClient::kPingIntervalMs);
        QCOMPARE(m_clock.pendingDelays(), QList<qint64>{LiveQueryClient::kPongTimeoutMs});
        // The pong comes back over the real socket. QTRY waits for it to replace the pong limit
        // with the next ping interval.
        QTRY_COMPARE(m_clock.pendingDelays(), QList<qint64>{LiveQueryClient::kPingIntervalMs}); // pong came
        QCOMPARE(lq.state(), LiveQueryClient::State::Connected);

        // Stalls the open connection while it stays up, so only the missing pong can show that it
        // is dead.
        relay.stallAll();
        m_clock.advance(LiveQueryClient::kPingIntervalMs);
        QCOMPARE(m_clock.pendingDelays(), QList<qint64>{LiveQueryClient::kPongTimeoutMs});
        // Gives the event loop real time. Any pong that could arrive would do so here, but the
        // relay holds the ping back.
        QTest::qWait(50); // time for a pong that cannot come
        m_clock.clearRequested();
        // Reaching the pong limit counts the connection as lost. The subscription drops at once
        // and a reconnection begins.
        m_clock.advance(LiveQueryClient::kPongTimeoutMs);
        // Lost: the first reconnection pause, and a new attempt over a new connection.
        QVERIFY(!sub->isSubscribed());
        QCOMPARE(m_clock.requestedDelays(), (QList<qint64>{0, LiveQueryClient::kHandshakeTimeoutMs}));
        QTRY_VERIFY(sub->isSubscribed());
        // The second connection is not stalled because stallNew is still false.
        QCOMPARE(relay.connections, 2);
        QCOMPARE(server.framesWithOp("subscribe").size(), 2);
    }

    void eventsReachTheirSubscription_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("signal");
        // SIGNAL() gives the normalized signature string that QSignalSpy accepts, so each row maps
        // an op to the signal it must raise.
        QTest::newRow("create") << "create" << QByteArray(SIGNAL(created(QVariantMap)));
        QTest::newRow("update") << "update" << QByteArray(SIGNAL(updated(QVariantMap)));
        QTest::newRow("enter") << "enter" << QByteArray(SIGNAL(entered(QVariantMap)));
        QTest::newRow("leave") << "leave" << QByteArray(SIGNAL(left(QVariantMap)));
        QTest::newRow("delete") << "delete" << QByteArray(SIGNAL(deleted(QVariantMap)));
    }
    void eventsReachTheirSubscription()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, signal);
        FakeLiveQueryServer server;
        ParseClient client;
        init(client, server.url());
        LiveQueryClient &lq = client.liveQuery();
        LiveQuerySubscription *a =
            lq.subscribe(QStringLiteral("MidJourneyMsg"), QVariantMap{{"objectId", "a"}});
        LiveQuerySubscription *b =
            lq.subscribe(QStringLiteral("MidJourneyMsg"), QVariantMap{{"objectId", "b"}});
        QTRY_VERIFY(a->isSubscribed() && b->isSubscribed());
        // Both spies only count emissions from here on, after both subscriptions are confirmed.
        QSignalSpy onA(a, signal.constData());
        QSignalSpy onB(b, signal.constData());

        server.send(eventFrame(op, b->requestId(), QStringLiteral("b")));
        QTRY_COMPARE(onB.size(), 1);
        // The first emission's argument list, then its single argument, the object map taken from
        // the frame's "object".
        const QVariantMap object = onB.first().first().toMap();
        QCOMPARE(object.value("objectId").toString(), QStringLiteral("b"));
        QCOMPARE(object.value("process").toInt(), 55);
        // The event carried b's requestId, so a must not hear of it even though both watch the
        // same class.
        QCOMPARE(onA.size(), 0);
    }

    void badFramesErrorsAndUnsubscribe()
    {
        FakeLiveQueryServer server;
        ParseClient client;
        init(client, server.url());
        LiveQueryClient &lq = client.liveQuery();
        QPointer<LiveQuerySubscription> a = lq.subscribe(QStringLiteral("MidJourneyMsg"));
        QPointer<LiveQuerySubscription> b = lq.subscribe(QStringLiteral("MidJourneyMsg"));
        QTRY_VERIFY(a->isSubscribed() && b->isSubscribed());
        QSignalSpy updatedA(a.data(), &LiveQuerySubscription::updated);
        QSignalSpy errorA(a.data(), &LiveQuerySubscription::error);

        // Damaged frames are skipped; the connection carries on.
        server.sendText(QStringLiteral("{not json"));
        // Here "object" is a string instead of an object.
        server.send(
            QJsonObject{{"op", "update"}, {"requestId", a->requestId()}, {"object", "not an object"}});
        // requestId 999 matches no subscription.
        server.send(eventFrame(QStringLiteral("update"), 999, QStringLiteral("x")));
        server.send(eventFrame(QStringLiteral("update"), a->requestId(), QStringLiteral("a")));
        // The three frames before the valid one arrive first on the same socket. A single update
        // shows they were all skipped and the connection kept running.
        QTRY_COMPARE(updatedA.size(), 1);

        // An error frame carrying a requestId goes to that subscription's error signal as (code,
        // message) and leaves the connection up.
        server.send(QJsonObject{{"op", "error"},
                                {"requestId", a->requestId()},
                                {"code", 119},
                                {"error", "no access"},
                                {"reconnect", false}});
        QTRY_COMPARE(errorA.size(), 1);
        QCOMPARE(errorA.first().value(0).toInt(), 119);
        QCOMPARE(errorA.first().value(1).toString(), QStringLiteral("no access"));
        QCOMPARE(lq.state(), LiveQueryClient::State::Connected);

        // After unsubscribing nothing reaches the subscription, and the server is told.
        const int idA = a->requestId();
        // The subscription becomes inactive at once. The object is destroyed later, which clears
        // the QPointer checked next.
        lq.unsubscribe(a);
        QVERIFY(!a->isActive());
        QTRY_VERIFY(!a);
        QTRY_COMPARE(server.framesWithOp("unsubscribe").size(), 1);
        QCOMPARE(server.framesWithOp("unsubscribe").first().value("requestId").toInt(), idA);
        // An event for the removed requestId, sent on the same connection before the refusal
        // below.
        server.send(eventFrame(QStringLiteral("update"), idA, QStringLiteral("a")));

        // A connection-level refusal closes the connection without retrying.
        QSignalSpy clientError(&lq, &LiveQueryClient::error);
        // An error without a requestId applies to the whole connection.
        server.send(QJsonObject{
            {"op", "error"}, {"code", 101}, {"error", "Key in request is not valid"}, {"reconnect", false}});
        QTRY_COMPARE(clientError.size(), 1);
        QCOMPARE(lq.state(), LiveQueryClient::State::Disconnected);
        // No timer is left pending, so neither a reconnection pause nor a ping will follow.
        QCOMPARE(m_clock.pendingCount(), 0);
        QVERIFY(!b->isSubscribed());
    }
};

// A GUI-less application supplies the event loop that the sockets, QTRY macros and coroutines
// need. The moc include is needed because the Q_OBJECT classes are defined in this .cpp.
QTEST_GUILESS_MAIN(TestLiveQuery)
#include "test_live_query.moc"
