#pragma once
// A tiny HTTP/1.1 server on loopback for unit tests of the backend client: it records each
// request and answers from a handler (or never answers, for time-outs). A streamed reply
// sends its status and headers at once and then the body piece by piece, as the test says.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace tolven::test {

struct FakeRequest
{
    QByteArray method;
    QByteArray target;                     // path and query as sent
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
    bool kept = false; // an earlier request came on the same connection
};

struct FakeReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    bool hang = false;                                 // accept and never answer
    QList<QPair<QByteArray, QByteArray>> headers = {}; // more headers (a redirect's Location)
    QByteArray raw = {};                               // sent as it stands, then the connection is closed
    bool drop = false;                                 // close the connection without a byte of reply
    bool stream = false; // status and headers now; the body through writeStream() and endStream()
};

class FakeHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit FakeHttpServer(QObject *parent = nullptr) : QObject(parent)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                ++m_connections;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    m_buffers.remove(s);
                    s->deleteLater();
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    ~FakeHttpServer() override
    {
        for (QTcpSocket *s : m_server.findChildren<QTcpSocket *>())
            s->disconnect(this);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/parse").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }
    void setHandler(std::function<FakeReply(const FakeRequest &)> h) { m_handler = std::move(h); }
    void reply(int status, const QByteArray &body)
    {
        setHandler([status, body](const FakeRequest &) { return FakeReply{status, body}; });
    }
    QList<FakeRequest> requests() const { return m_requests; }
    // The requests whose path (without the query) is path.
    QList<FakeRequest> requestsTo(const QByteArray &path) const
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : m_requests)
            if (r.target.split('?').value(0) == path)
                out << r;
        return out;
    }
    // Forgets the requests and streamed replies so far.
    void clear()
    {
        m_requests.clear();
        m_streams.clear();
    }
    int connections() const { return m_connections; }

    // What a server does to connections it gives up on: writes bytes ("" for none) on each
    // open connection, then closes it.
    void closeConnections(const QByteArray &lastWords)
    {
        for (QTcpSocket *s : m_server.findChildren<QTcpSocket *>()) {
            if (s->state() != QAbstractSocket::ConnectedState)
                continue;
            s->write(lastWords);
            s->disconnectFromHost();
        }
    }

    // Streamed replies begun so far, in the order of their requests; index -1 is the latest.
    int streamCount() const { return int(m_streams.size()); }
    // Sends a piece of a streamed reply's body (one chunk); false when its connection is gone.
    bool writeStream(const QByteArray &piece, int index = -1)
    {
        QTcpSocket *s = streamAt(index);
        if (!s || piece.isEmpty())
            return false;
        s->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        return true;
    }
    // Ends a streamed reply's body as a server does.
    void endStream(int index = -1)
    {
        if (QTcpSocket *s = streamAt(index))
            s->write("0\r\n\r\n");
    }
    // Breaks a streamed reply off in the middle of its body.
    void cutStream(int index = -1)
    {
        if (QTcpSocket *s = streamAt(index))
            s->abort();
    }

private:
    QTcpSocket *streamAt(int index) const
    {
        const qsizetype i = index < 0 ? m_streams.size() + index : index;
        if (i < 0 || i >= m_streams.size() || !m_streams.at(i) ||
            m_streams.at(i)->state() != QAbstractSocket::ConnectedState)
            return nullptr;
        return m_streams.at(i);
    }

    void onData(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        for (;;) {
            const int end = buf.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            FakeRequest req;
            const QList<QByteArray> lines = buf.left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            req.method = first.value(0);
            req.target = first.value(1);
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0)
                    req.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
            }
            const int length = req.headers.value("content-length", "0").toInt();
            if (buf.size() < end + 4 + length)
                return;
            req.body = buf.mid(end + 4, length);
            buf.remove(0, end + 4 + length);
            req.kept = s->property("served").toBool();
            s->setProperty("served", true);
            m_requests << req;
            const FakeReply r = m_handler ? m_handler(req) : FakeReply{404, R"({"error":"no handler"})"};
            if (r.hang)
                continue;
            if (r.drop || !r.raw.isEmpty()) {
                s->write(r.raw);
                s->disconnectFromHost();
                return;
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " Status\r\n";
            out += "Content-Type: " + r.contentType + "\r\n";
            for (const auto &[name, value] : r.headers)
                out += name + ": " + value + "\r\n";
            if (r.stream) {
                s->write(out + "Transfer-Encoding: chunked\r\n\r\n");
                m_streams << s;
                continue;
            }
            out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n";
            out += r.body;
            s->write(out);
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<FakeRequest> m_requests;
    QList<QPointer<QTcpSocket>> m_streams;
    int m_connections = 0;
    std::function<FakeReply(const FakeRequest &)> m_handler;
};

} // namespace tolven::test
