#pragma once
// The HTTP client of the image upload: a multipart POST with one file part, bounded by
// three time-outs on the program's clock (to connect, to send, to receive), with one
// interceptor that sees each request before it goes out.

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <qcorotask.h>

class QNetworkAccessManager;

namespace tolven::mj {

// Writes each request's method, address and headers to the developer log and passes the
// request on unchanged. Secret headers show as "<redacted>".
class InterceptorWrapper
{
public:
    void onRequest(const QByteArray &method, const QNetworkRequest &request) const;
    // The lines onRequest writes (tests read them without a log sink).
    static QStringList describe(const QByteArray &method, const QNetworkRequest &request);
};

struct UploadReply
{
    int status = 0; // HTTP status; 0 when no reply arrived
    QByteArray body;
    bool transportError = false;
    QString errorText; // the transport error or the time-out, for the log
};

class UploadClient : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kConnectTimeoutMs = 6000;
    static constexpr qint64 kSendTimeoutMs = 6000;
    static constexpr qint64 kReceiveTimeoutMs = 30000;

    // nam: nullptr for a client of its own with the program's standard set-up.
    explicit UploadClient(QNetworkAccessManager *nam = nullptr, QObject *parent = nullptr);

    qint64 connectTimeoutMs() const { return m_connectTimeoutMs; }
    qint64 sendTimeoutMs() const { return m_sendTimeoutMs; }
    qint64 receiveTimeoutMs() const { return m_receiveTimeoutMs; }
    const InterceptorWrapper &interceptor() const { return m_interceptor; }

    // POSTs a multipart form with one part `partName` holding bytes (no file name).
    QCoro::Task<UploadReply> postFile(QUrl url, QString partName, QByteArray bytes);

private:
    QPointer<QNetworkAccessManager> m_nam;
    qint64 m_connectTimeoutMs = kConnectTimeoutMs;
    qint64 m_sendTimeoutMs = kSendTimeoutMs;
    qint64 m_receiveTimeoutMs = kReceiveTimeoutMs;
    InterceptorWrapper m_interceptor;
};

} // namespace tolven::mj
