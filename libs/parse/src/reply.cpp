/*
 * Maps one finished HTTP exchange to a ParseResponse. Checks run in a fixed order: timeout,
 * transport failure, an undecodable body, a success status, and finally the server's own error
 * fields.
 */
#include "reply.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tolven::parse::detail {

// 504 is tested before the >=500 branch, so it yields Timeout. For example, 503 gives
// InternalServerError and 400 gives OtherCause.
int codeForStatus(int status)
{
    if (status == 401 || status == 403)
        return ParseError::OperationForbidden;
    if (status == 404)
        return ParseError::ObjectNotFound;
    if (status == 408 || status == 504)
        return ParseError::Timeout;
    if (status == 429)
        return ParseError::RequestLimitExceeded;
    if (status >= 500)
        return ParseError::InternalServerError;
    return ParseError::OtherCause;
}

ParseResponse interpretReply(int status, const QByteArray &body, const QString &transportError, bool timedOut)
{
    // A timeout is reported as such, whatever status or body arrived.
    if (timedOut)
        return ParseResponse::failure(ParseError::Timeout, QStringLiteral("The request timed out."));
    if (status == 0) {
        const QString text = transportError.isEmpty() ? QStringLiteral("Connection failed.") : transportError;
        return ParseResponse::failure(ParseError::ConnectionFailed, text);
    }

    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &perr);
    // This check applies to every status, so a 2xx reply with an empty or array body is also a
    // failure.
    if (perr.error != QJsonParseError::NoError || !doc.isObject()) {
        return ParseResponse::failure(ParseError::OtherCause,
                                      QStringLiteral("The server's reply is not JSON (HTTP %1).").arg(status),
                                                     status);
    }
    const QJsonObject obj = doc.object();
    if (status >= 200 && status < 300)
        return ParseResponse::ok(obj.toVariantMap(), status);

    const QJsonValue err = obj.value(QStringLiteral("error"));
    QString message;
    if (err.isString())
        message = err.toString();
    else if (err.isObject())
        message = QString::fromUtf8(QJsonDocument(err.toObject()).toJson(QJsonDocument::Compact));
    // The message falls back in order: error as a string, error as an object in compact JSON, then
    // "message", then the transport text, then "HTTP <status>".
    if (message.isEmpty())
        message = obj.value(QStringLiteral("message")).toString();
    if (message.isEmpty())
        message = transportError.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : transportError;

    const QJsonValue code = obj.value(QStringLiteral("code"));
    // A numeric code in the body wins. For example, 404 with {"code":101} keeps 101, while 404
    // with no code maps to ObjectNotFound through codeForStatus.
    const int c = code.isDouble() ? code.toInt() : codeForStatus(status);
    return ParseResponse::failure(c, message, status);
}

} // namespace tolven::parse::detail
