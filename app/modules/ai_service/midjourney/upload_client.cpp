/*
 * Sends one file as a multipart POST and turns the outcome into an UploadReply; a network failure
 * never fails the coroutine. postFile builds the form through filePart, logs the request through
 * the interceptor and posts it. It then hands the reply to watch, which shares a WatchState with
 * it. Once the reply finishes, postFile reads that state to tell a time-out apart from a refused
 * redirect or a plain transport error. The three time-outs come from the client's fields, read
 * when each upload starts.
 */
#include "upload_client.h"

#include "http.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/core/net.h>

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace tolven::mj {

namespace {

// Shared between the timer's slots and postFile. The shared_ptr keeps it alive after watch
// returns, so it can still be read once the reply has finished. connected and sent only ever go
// from false to true, and they decide which of the three texts a time-out writes.
struct WatchState
{
    bool connected = false;
    bool sent = false;
    // Empty unless the timer fired; postFile takes a non-empty text as the sign that the abort was
    // its own.
    QString timedOut;
};

// Bounds the reply by the three time-outs: until the first bytes leave, between sent
// pieces, and between received pieces once the request is out. A time-out aborts it.
void watch(QNetworkReply *reply, qint64 connectMs, qint64 sendMs, qint64 receiveMs,
           const std::shared_ptr<WatchState> &state)
{
    // Parented to the reply, so the timer is deleted together with it.
    auto *timer = new ClockTimer(reply);
    // One slot serves all three phases, and the flags tell which phase the timer was last started
    // for. Example: with connectMs 6000 and no upload progress yet, the text is "no connection
    // within 6 s".
    QObject::connect(timer, &ClockTimer::timeout, reply, [reply, state, connectMs, sendMs, receiveMs] {
        if (!state->connected)
            state->timedOut = u"no connection within %1 s"_s.arg(connectMs / 1000);
        else if (!state->sent)
            state->timedOut = u"the request was not sent within %1 s"_s.arg(sendMs / 1000);
        else
            state->timedOut = u"no reply within %1 s"_s.arg(receiveMs / 1000);
        reply->abort();
    });
    // The first positive upload progress counts as connected and switches the timer to sendMs.
    // Each later piece restarts that window until the request counts as sent; after that this slot
    // returns at once.
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer,
                     [timer, state, sendMs](qint64 sent, qint64) {
                         if (state->sent || sent <= 0)
                             return;
                         state->connected = true;
                         timer->start(sendMs);
                     });
    // Shared by requestSent, headers and every read: each of them means the request is out. Each
    // readyRead restarts the receiveMs window, so the limit bounds the gap between pieces, not the
    // whole download.
    const auto receiving = [timer, state, receiveMs] {
        state->connected = true;
        state->sent = true;
        timer->start(receiveMs);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, timer, receiving);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, receiving);
    QObject::connect(reply, &QNetworkReply::readyRead, timer, receiving);
    // Stops the clock at the end, so a finished reply is not aborted afterwards.
    QObject::connect(reply, &QNetworkReply::finished, timer, [timer] { timer->stop(); });
    timer->start(connectMs);
}

// The returned object has no parent; postFile gives it one by parenting it to the reply.
QHttpMultiPart *filePart(const QString &partName, const QByteArray &bytes)
{
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, u"form-data; name=\"%1\""_s.arg(partName));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    part.setBody(bytes);
    multi->append(part);
    return multi;
}

} // namespace

QStringList InterceptorWrapper::describe(const QByteArray &method, const QNetworkRequest &request)
{
    QStringList lines;
    // The address without its query: a query could carry something private.
    lines << u"uploadImg request: %1 %2"_s.arg(
        QString::fromLatin1(method), request.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    for (const QByteArray &name : request.rawHeaderList())
        lines << u"uploadImg header "_s + log::redactHeader(name, request.rawHeader(name));
    return lines;
}

void InterceptorWrapper::onRequest(const QByteArray &method, const QNetworkRequest &request) const
{
    for (const QString &line : describe(method, request))
        qCDebug(lcNet).noquote() << line;
}

UploadClient::UploadClient(QNetworkAccessManager *nam, QObject *parent)
    : QObject(parent)
    , m_nam(nam ? nam : MyHttpOverrides::makeClient(this))
{}

// status stays 0 unless a real HTTP status came back, and then transportError is false even for a
// 4xx or 5xx, whose body is left for the caller to judge.
QCoro::Task<UploadReply> UploadClient::postFile(QUrl url, QString partName, QByteArray bytes)
{
    UploadReply out;
    if (!m_nam) {
        out.transportError = true;
        out.errorText = u"no HTTP client"_s;
        co_return out;
    }
    QHttpMultiPart *multi = filePart(partName, bytes);
    QNetworkRequest request(url);
    request.setTransferTimeout(0); // our own clock bounds the upload
    net::keepToOrigin(request);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      "multipart/form-data; boundary="_ba + multi->boundary());
    m_interceptor.onRequest("POST"_ba, request);
    QNetworkReply *reply = m_nam->post(request, multi);
    // With the reply as parent, the form and its bytes stay alive for the whole upload and are
    // freed with the reply.
    multi->setParent(reply);
    net::logRefusedRedirect(reply, "upload");
    auto state = std::make_shared<WatchState>();
    watch(reply, m_connectTimeoutMs, m_sendTimeoutMs, m_receiveTimeoutMs, state);

    co_await reply;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    out.status = status.isValid() ? status.toInt() : 0;
    out.body = reply->readAll();
    // The time-out is checked first because the abort also leaves a network error; its status is
    // forced to 0 even if headers had arrived. A refused redirect comes next, and only then does a
    // reply without any status count as a plain transport error.
    if (!state->timedOut.isEmpty()) {
        out.transportError = true;
        out.status = 0;
        out.errorText = state->timedOut;
    } else if (net::refusedRedirect(reply)) {
        out.transportError = true;
        out.status = 0;
        out.errorText = QString::fromLatin1(net::kRefusedRedirectText);
    } else if (out.status == 0) {
        out.transportError = true;
        out.errorText = reply->errorString();
    }
    // The reply, with the timer and form it owns, is deleted once control is back in the event
    // loop.
    reply->deleteLater();
    co_return out;
}

} // namespace tolven::mj
