#pragma once
// Method calls over a named channel: a method name with arguments, answered later with a
// value, an error, or "not implemented". Encoded as CBOR.

#include "tolven/engine/messenger.h"

#include <QVariant>
#include <coroutine>
#include <functional>
#include <memory>

namespace tolven::engine {

struct MethodCall
{
    QString method;
    QVariant arguments;
    QVariant argument(const QString &key) const { return arguments.toMap().value(key); }
};

struct MethodResponse
{
    enum Kind { Success, Error, NotImplemented };
    Kind kind = NotImplemented;
    QVariant value;
    QString errorCode;
    QString errorMessage;
    QVariant errorDetails;

    bool ok() const { return kind == Success; }
    // A readable text for logs and toasts.
    QString describe() const;

    static QByteArray encode(const MethodResponse &r);
    static MethodResponse decode(const QByteArray &bytes);
};

// The answering side hands out one of these per call; the first answer counts.
class MethodResult
{
public:
    explicit MethodResult(BinaryMessenger::Reply reply) : m_reply(std::move(reply)) {}
    void success(const QVariant &value = {});
    void error(const QString &code, const QString &message, const QVariant &details = {});
    void notImplemented();

private:
    void send(const MethodResponse &r);
    BinaryMessenger::Reply m_reply;
};

class MethodChannel
{
public:
    using Handler = std::function<void(const MethodCall &call, MethodResult result)>;

    MethodChannel(BinaryMessenger *messenger, QString name) : m_messenger(messenger), m_name(std::move(name))
    {}
    const QString &name() const { return m_name; }

    void setMethodCallHandler(Handler handler);
    void invokeMethod(const QString &method, const QVariant &arguments,
                      std::function<void(const MethodResponse &)> done) const;
    // co_await channel.call("method", args) yields the MethodResponse.
    class CallAwaitable
    {
    public:
        CallAwaitable(BinaryMessenger *messenger, QString channel, QString method, QVariant arguments);
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h);
        MethodResponse await_resume() const { return *m_result; }

    private:
        BinaryMessenger *m_messenger;
        QString m_channel, m_method;
        QVariant m_arguments;
        std::shared_ptr<MethodResponse> m_result;
    };
    CallAwaitable call(const QString &method, const QVariant &arguments = {}) const
    {
        return CallAwaitable(m_messenger, m_name, method, arguments);
    }

    static QByteArray encodeCall(const MethodCall &call);
    static MethodCall decodeCall(const QByteArray &bytes, bool *ok = nullptr);

private:
    BinaryMessenger *m_messenger;
    QString m_name;
};

} // namespace tolven::engine
