#pragma once
// Named channels between the application library and the native plug-ins. Messages are
// encoded bytes; every delivery and every reply is queued on the event loop, so a sender
// never sees its answer inside the send call.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace tolven::engine {

class BinaryMessenger : public QObject
{
    Q_OBJECT
public:
    using Reply = std::function<void(const QByteArray &reply)>;
    // A handler receives the message and must call reply exactly once.
    using Handler = std::function<void(const QByteArray &message, Reply reply)>;

    explicit BinaryMessenger(QObject *parent = nullptr);

    // Replaces any earlier handler; an empty handler removes it.
    void setMessageHandler(const QString &channel, Handler handler);
    bool hasHandler(const QString &channel) const { return m_handlers.contains(channel); }
    // A message to a channel without a handler is answered with an empty reply.
    void send(const QString &channel, const QByteArray &message, Reply reply = {});

private:
    QHash<QString, Handler> m_handlers;
};

} // namespace tolven::engine
