/*
 * Each sent message reaches the handler registered for its channel on a later turn of the event
 * loop, and the handler's reply reaches the sender on yet another turn. So neither the handler nor
 * the reply callback ever runs inside send.
 */
#include "tolven/engine/messenger.h"

#include <tolven/core/log.h>

#include <QPointer>

namespace tolven::engine {

BinaryMessenger::BinaryMessenger(QObject *parent) : QObject(parent) {}

void BinaryMessenger::setMessageHandler(const QString &channel, Handler handler)
{
    if (handler)
        m_handlers.emplace(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

void BinaryMessenger::send(const QString &channel, const QByteArray &message, Reply reply)
{
    // This guarded pointer turns null if the messenger is destroyed, so a reply given after that
    // is dropped.
    QPointer<BinaryMessenger> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, channel, message, reply = std::move(reply)] {
            auto answer = [self, reply](const QByteArray &bytes) {
                // If there is no reply callback, or the messenger has gone, answering does
                // nothing.
                if (!reply || !self)
                    return;
                QMetaObject::invokeMethod(
                    self.data(), [reply, bytes] { reply(bytes); }, Qt::QueuedConnection);
            };
            const auto it = self->m_handlers.constFind(channel);
            if (it == self->m_handlers.constEnd()) {
                qCDebug(lcEngine) << "no handler on channel" << channel;
                answer(QByteArray());
                return;
            }
            const Handler handler = it.value(); // a copy: the handler may replace itself
            handler(message, answer);
        },
        Qt::QueuedConnection);
}

} // namespace tolven::engine
