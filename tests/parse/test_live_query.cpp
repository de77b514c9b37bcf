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
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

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
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket *s = m_server.nextPendingConnection()) {
                ++connections;
                m_sockets << s;
                connect(s, &QWebSocket::textMessageReceived, this, [this, s](const QString &text) {
                    const QJsonObject f = QJsonDocument::fromJson(text.toUtf8()).object();
                    frames << f;
                    if (f.value("op") == "connect")
                        send(QJsonObject{{"op", "connected"}, {"clientId", "c1"}}, s);
                    else if (f.value("op") == "subscribe")
                        send(QJsonObject{{"op", "subscribed"}, {"clientId", "c1"}, {"requestId", f.value("requestId")}}, s);
                });
                connect(s, &QWebSocket::disconnected, this, [this, s] {
                    m_sockets.removeAll(s);
                    s->deleteLater();
                });
            }
        });
        listen();
    }

    ~FakeLiveQueryServer() override
    {
        for (QWebSocket *s : std::as_const(m_sockets))
            s->disconnect(this);
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost, m_port) && (m_port = m_server.serverPort()); }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1/parse").arg(m_port); }

    // Stops listening and drops every connection.
    void stop()
    {
        m_server.close();
        for (QWebSocket *s : std::as_const(m_sockets))
            s->close();
    }

    void send(const QJsonObject &frame, QWebSocket *to = nullptr)
    {
        sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)), to);
    }
    void sendText(const QString &text, QWebSocket *to = nullptr)
    {
        if (!to && !m_sockets.isEmpty())
            to = m_sockets.last();
        if (to)
            to->sendTextMessage(text);
    }

    QList<QJsonObject> framesWithOp(const QString &op) const
    {
        QList<QJsonObject> out;
        for (const auto &f : frames)
            if (f.value("op") == op)
                out << f;
        return out;
    }

    int connections = 0;
    QList<QJsonObject> frames;

private:
    QWebSocketServer m_server;
    QList<QWebSocket *> m_sockets;
    quint16 m_port = 0;
};

QJsonObject eventFrame(const QString &op, int requestId, const QString &objectId)
{
    return QJsonObject{{"op", op},
                       {"clientId", "c1"},
                       {"requestId", requestId},
                       {"object", QJsonObject{{"className", "MidJourneyMsg"}, {"objectId", objectId}, {"process", 55}}}};
}

} // namespace

class TestLiveQuery : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_nam;
    QTemporaryDir m_dir;
    VirtualClock m_clock;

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

    // Lets the pending reconnection fire and waits until the attempt has failed.
    void failNextAttempt(qint64 expectedPause)
    {
        QTRY_COMPARE(m_clock.pendingCount(), 1);
        QCOMPARE(m_clock.pendingDelays().value(0), expectedPause);
        QVERIFY(m_clock.advanceToNext());
    }

private Q_SLOTS:
    void init()
    {
        m_clock.clearRequested();
        Clock::install(&m_clock);
    }
    void cleanup() { Clock::install(nullptr); }

    void reconnectPausesAndResubscribe()
    {
        FakeLiveQueryServer server;
        ParseClient client;
        init(client, server.url());
        LiveQueryClient &lq = client.liveQuery();
        QPointer<LiveQuerySubscription> sub =
            lq.subscribe(QStringLiteral("MidJourneyMsg"), QVariantMap{{"objectId", "j1"}});
        QTRY_VERIFY(sub->isSubscribed());
        QCOMPARE(m_clock.requestedDelays(), QList<qint64>());   // the first connection does not wait

        const QJsonObject connectFrame = server.framesWithOp("connect").value(0);
        QCOMPARE(connectFrame.value("applicationId").toString(), QStringLiteral("app"));
        QCOMPARE(connectFrame.value("clientKey").toString(), QStringLiteral("client"));
        QVERIFY(!connectFrame.contains("sessionToken"));   // nobody signed in
        const QJsonObject subscribeFrame = server.framesWithOp("subscribe").value(0);
        QCOMPARE(subscribeFrame.value("requestId").toInt(), sub->requestId());
        QCOMPARE(subscribeFrame.value("query").toObject(),
                 (QJsonObject{{"className", "MidJourneyMsg"}, {"where", QJsonObject{{"objectId", "j1"}}}}));

        server.stop();
        QTRY_VERIFY(!sub->isSubscribed());
        const QList<qint64> pauses = {0, 500, 1000, 2000, 5000, 10000, 10000, 10000};
        for (qint64 p : pauses)
            failNextAttempt(p);
        QTRY_COMPARE(m_clock.pendingCount(), 1);
        QCOMPARE(m_clock.requestedDelays(), pauses + QList<qint64>{10000});

        // Back up: the next attempt connects and makes the subscription again.
        QVERIFY(server.listen());
        QVERIFY(m_clock.advanceToNext());
        QTRY_VERIFY(sub->isSubscribed());
        QCOMPARE(lq.state(), LiveQueryClient::State::Connected);
        QCOMPARE(server.framesWithOp("subscribe").size(), 2);
        QCOMPARE(server.framesWithOp("subscribe").value(1).value("requestId").toInt(), sub->requestId());

        // A success starts the pauses from the beginning.
        m_clock.clearRequested();
        server.stop();
        QTRY_COMPARE(m_clock.pendingCount(), 1);
        QCOMPARE(m_clock.requestedDelays(), QList<qint64>{0});
    }

    void networkReturningReconnectsAtOnce()
    {
        FakeLiveQueryServer server;
        ParseClient client;
        init(client, server.url());
        LiveQueryClient &lq = client.liveQuery();
        QPointer<LiveQuerySubscription> sub = lq.subscribe(QStringLiteral("MidJourneyMsg"));
        QTRY_VERIFY(sub->isSubscribed());
        server.stop();
        failNextAttempt(0);
        failNextAttempt(500);
        QTRY_COMPARE(m_clock.pendingDelays(), QList<qint64>{1000});

        QVERIFY(server.listen());
        lq.setOnline(false);
        QCOMPARE(m_clock.pendingCount(), 1);   // going offline changes nothing by itself
        lq.setOnline(true);
        QCOMPARE(m_clock.pendingCount(), 0);   // the pause is cut short
        QTRY_VERIFY(sub->isSubscribed());
        QCOMPARE(server.connections, 2);
    }

    void eventsReachTheirSubscription_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("signal");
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
        LiveQuerySubscription *a = lq.subscribe(QStringLiteral("MidJourneyMsg"), QVariantMap{{"objectId", "a"}});
        LiveQuerySubscription *b = lq.subscribe(QStringLiteral("MidJourneyMsg"), QVariantMap{{"objectId", "b"}});
        QTRY_VERIFY(a->isSubscribed() && b->isSubscribed());
        QSignalSpy onA(a, signal.constData());
        QSignalSpy onB(b, signal.constData());

        server.send(eventFrame(op, b->requestId(), QStringLiteral("b")));
        QTRY_COMPARE(onB.size(), 1);
        const QVariantMap object = onB.first().first().toMap();
        QCOMPARE(object.value("objectId").toString(), QStringLiteral("b"));
        QCOMPARE(object.value("process").toInt(), 55);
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
        server.send(QJsonObject{{"op", "update"}, {"requestId", a->requestId()}, {"object", "not an object"}});
        server.send(eventFrame(QStringLiteral("update"), 999, QStringLiteral("x")));
        server.send(eventFrame(QStringLiteral("update"), a->requestId(), QStringLiteral("a")));
        QTRY_COMPARE(updatedA.size(), 1);

        server.send(QJsonObject{{"op", "error"}, {"requestId", a->requestId()}, {"code", 119}, {"error", "no access"}, {"reconnect", false}});
        QTRY_COMPARE(errorA.size(), 1);
        QCOMPARE(errorA.first().value(0).toInt(), 119);
        QCOMPARE(errorA.first().value(1).toString(), QStringLiteral("no access"));
        QCOMPARE(lq.state(), LiveQueryClient::State::Connected);

        // After unsubscribing nothing reaches the subscription, and the server is told.
        const int idA = a->requestId();
        lq.unsubscribe(a);
        QVERIFY(!a->isActive());
        QTRY_VERIFY(!a);
        QTRY_COMPARE(server.framesWithOp("unsubscribe").size(), 1);
        QCOMPARE(server.framesWithOp("unsubscribe").first().value("requestId").toInt(), idA);
        server.send(eventFrame(QStringLiteral("update"), idA, QStringLiteral("a")));

        // A connection-level refusal closes the connection without retrying.
        QSignalSpy clientError(&lq, &LiveQueryClient::error);
        server.send(QJsonObject{{"op", "error"}, {"code", 101}, {"error", "Key in request is not valid"}, {"reconnect", false}});
        QTRY_COMPARE(clientError.size(), 1);
        QCOMPARE(lq.state(), LiveQueryClient::State::Disconnected);
        QCOMPARE(m_clock.pendingCount(), 0);
        QVERIFY(!b->isSubscribed());
    }
};

QTEST_GUILESS_MAIN(TestLiveQuery)
#include "test_live_query.moc"
