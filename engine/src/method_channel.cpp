/*
 * Method calls are encoded as a CBOR map with method and args, and responses as a CBOR array that
 * starts with the kind; both travel over the byte messenger. Callers use invokeMethod or the
 * CallAwaitable coroutine adapter. On the answering side, each incoming message becomes a
 * MethodCall plus a MethodResult. The first answer given through that MethodResult is encoded and
 * sent.
 */
#include "tolven/engine/method_channel.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <memory>

namespace tolven::engine {

QString MethodResponse::describe() const
{
    switch (kind) {
    case Success:
        return QStringLiteral("success");
    case Error:
        return QStringLiteral("%1: %2").arg(errorCode, errorMessage);
    case NotImplemented:
        break;
    }
    return QStringLiteral("not implemented");
}

QByteArray MethodResponse::encode(const MethodResponse &r)
{
    QCborArray a;
    // The layout is [kind] for NotImplemented, [kind, value] for Success and [kind, code, message,
    // details] for Error.
    a.append(int(r.kind));
    if (r.kind == Success)
        a.append(QCborValue::fromVariant(r.value));
    else if (r.kind == Error) {
        a.append(r.errorCode);
        a.append(r.errorMessage);
        a.append(QCborValue::fromVariant(r.errorDetails));
    }
    return QCborValue(a).toCbor();
}

MethodResponse MethodResponse::decode(const QByteArray &bytes)
{
    // Bytes that are not a CBOR array also decode to this default NotImplemented response.
    MethodResponse r; // empty reply: nobody answers on that channel
    const QCborArray a = QCborValue::fromCbor(bytes).toArray();
    if (a.isEmpty())
        return r;
    // Any kind number other than Success or Error, 7 for example, falls to the else branch and
    // becomes NotImplemented.
    r.kind = Kind(a.at(0).toInteger());
    if (r.kind == Success)
        r.value = a.at(1).toVariant();
    else if (r.kind == Error) {
        r.errorCode = a.at(1).toString();
        r.errorMessage = a.at(2).toString();
        r.errorDetails = a.at(3).toVariant();
    } else
        r.kind = NotImplemented;
    return r;
}

void MethodResult::send(const MethodResponse &r)
{
    // The reply is moved out and cleared before it is called. A later success, error or
    // notImplemented then finds it empty and does nothing, which is how the first answer wins.
    if (!m_reply)
        return;
    auto reply = std::move(m_reply);
    m_reply = nullptr;
    reply(MethodResponse::encode(r));
}

void MethodResult::success(const QVariant &value)
{
    MethodResponse r;
    r.kind = MethodResponse::Success;
    r.value = value;
    send(r);
}

void MethodResult::error(const QString &code, const QString &message, const QVariant &details)
{
    MethodResponse r;
    r.kind = MethodResponse::Error;
    r.errorCode = code;
    r.errorMessage = message;
    r.errorDetails = details;
    send(r);
}

// A default MethodResponse already has the kind NotImplemented.
void MethodResult::notImplemented() { send(MethodResponse{}); }

QByteArray MethodChannel::encodeCall(const MethodCall &call)
{
    QCborMap m;
    m.insert(QStringLiteral("method"), call.method);
    m.insert(QStringLiteral("args"), QCborValue::fromVariant(call.arguments));
    return QCborValue(m).toCbor();
}

MethodCall MethodChannel::decodeCall(const QByteArray &bytes, bool *ok)
{
    const QCborValue v = QCborValue::fromCbor(bytes);
    MethodCall c;
    // A call counts as valid only if it is a map whose method entry is a string; otherwise the
    // call stays empty and ok is set to false.
    const bool valid = v.isMap() && v.toMap().value(QStringLiteral("method")).isString();
    if (valid) {
        c.method = v.toMap().value(QStringLiteral("method")).toString();
        c.arguments = v.toMap().value(QStringLiteral("args")).toVariant();
    }
    if (ok)
        *ok = valid;
    return c;
}

void MethodChannel::setMethodCallHandler(Handler handler)
{
    if (!handler) {
        m_messenger->setMessageHandler(m_name, {});
        return;
    }
    // The name is captured by value, so the error text does not depend on this MethodChannel
    // object still existing.
    const QString name = m_name;
    m_messenger->setMessageHandler(m_name, [handler = std::move(handler),
                                            name](const QByteArray &message, BinaryMessenger::Reply reply) {
        bool ok = false;
        const MethodCall call = decodeCall(message, &ok);
        MethodResult result(std::move(reply));
        // Bytes that cannot be decoded get a bad-message error and never reach the handler.
        if (!ok) {
            result.error(QStringLiteral("bad-message"),
                                        QStringLiteral("Undecodable method call on %1").arg(name));
            return;
        }
        handler(call, std::move(result));
    });
}

void MethodChannel::invokeMethod(const QString &method, const QVariant &arguments,
                                 std::function<void(const MethodResponse &)> done) const
{
    m_messenger->send(m_name, encodeCall({method, arguments}),
                      [done = std::move(done)](const QByteArray &reply) {
                          // A caller without done sends the call and ignores the answer.
                          if (done)
                              done(MethodResponse::decode(reply));
                      });
}

MethodChannel::CallAwaitable::CallAwaitable(BinaryMessenger *messenger, QString channel, QString method,
                                            QVariant arguments)
    : m_messenger(messenger)
    , m_channel(std::move(channel))
    , m_method(std::move(method))
    , m_arguments(std::move(arguments))
    , m_result(std::make_shared<MethodResponse>())
{}

void MethodChannel::CallAwaitable::await_suspend(std::coroutine_handle<> h)
{
    // The callback keeps its own reference: the coroutine (and this awaitable) may be gone
    // by the time the callback object is destroyed.
    auto result = m_result;
    // A temporary MethodChannel is enough here: it only pairs the messenger with the name, and
    // send captures the message and callback by value.
    MethodChannel(m_messenger, m_channel)
        .invokeMethod(m_method, m_arguments, [result, h](const MethodResponse &r) {
            *result = r;
            // The coroutine resumes from the queued reply, never inside await_suspend, because the
            // messenger queues every reply.
            h.resume();
        });
}

} // namespace tolven::engine
