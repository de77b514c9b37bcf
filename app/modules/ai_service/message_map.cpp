/*
 * Converts chat message records, which are text-to-text maps, between their in-memory form, JSON
 * for the store and QVariant for QML. It also maps MessageState to and from its stored name.
 * Reading JSON turns every value into text, so a record read and written again holds only JSON
 * strings.
 */
#include "message_map.h"

#include <QJsonDocument>
#include <QUuid>

namespace tolven {

QString newMessageId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The switch covers each enumerator. The trailing return gives "sendSucc" for a value outside the
// enum.
QString messageStateName(MessageState state)
{
    switch (state) {
    case MessageState::translating:
        return QStringLiteral("translating");
    case MessageState::sending:
        return QStringLiteral("sending");
    case MessageState::sendSucc:
        return QStringLiteral("sendSucc");
    case MessageState::error:
        return QStringLiteral("error");
    }
    return QStringLiteral("sendSucc");
}

// Comparison is exact and case-sensitive, so "Error" or an empty name reads as sendSucc.
MessageState messageStateFromName(const QString &name)
{
    if (name == QLatin1String("translating"))
        return MessageState::translating;
    if (name == QLatin1String("sending"))
        return MessageState::sending;
    if (name == QLatin1String("error"))
        return MessageState::error;
    return MessageState::sendSucc;
}

MessageState messageStateOf(const MessageMap &message)
{
    const auto it = message.constFind(msgkey::msgState);
    return it == message.cend() ? MessageState::sendSucc : messageStateFromName(*it);
}

// Only the exact text "true" hides a message; a missing key or "True" does not.
bool isHiddenMessage(const MessageMap &message)
{
    return message.value(msgkey::hide) == QLatin1String("true");
}

// Each value is written as a JSON string, so a stored flag stays the text "true", not a JSON
// boolean.
QJsonObject messageToJson(const MessageMap &message)
{
    QJsonObject o;
    for (auto it = message.cbegin(); it != message.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

MessageMap messageFromJson(const QJsonValue &value, bool *ok)
{
    MessageMap m;
    if (!value.isObject()) {
        if (ok)
            *ok = false;
        return m;
    }
    if (ok)
        *ok = true;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonValue v = it.value();
        switch (v.type()) {
        case QJsonValue::String:
            m.insert(it.key(), v.toString());
            break;
        case QJsonValue::Bool:
            m.insert(it.key(), v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            break;
        case QJsonValue::Double: {
            const double d = v.toDouble();
            const qint64 i = v.toInteger();
            // A number with a whole value is written without a fraction, so 3.0 becomes "3". For
            // 2.5, toInteger gives 0, which fails the round-trip check, so 2.5 is written with up
            // to 17 significant digits and reads back as the same double.
            m.insert(it.key(), double(i) == d ? QString::number(i) : QString::number(d, 'g', 17));
            break;
        }
        case QJsonValue::Object:
            // Nested objects and arrays are kept as their compact JSON text, in one line with no
            // spaces.
            m.insert(it.key(), QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)));
            break;
        case QJsonValue::Array:
            m.insert(it.key(), QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)));
            break;
        default:
            break; // null / undefined: nothing to keep
        }
    }
    return m;
}

QJsonArray messagesToJson(const MessageList &messages)
{
    QJsonArray a;
    for (const auto &m : messages)
        a.append(messageToJson(m));
    return a;
}

QJsonArray sessionsToJson(const SessionList &sessions)
{
    QJsonArray a;
    // The output is one nested array per session, in session order.
    for (const auto &s : sessions)
        a.append(messagesToJson(s));
    return a;
}

// Values stay QString inside the QVariant, so QML sees the text "true" rather than a boolean.
QVariantMap messageToVariant(const MessageMap &message)
{
    QVariantMap v;
    for (auto it = message.cbegin(); it != message.cend(); ++it)
        v.insert(it.key(), it.value());
    return v;
}

QVariantList messagesToVariant(const MessageList &messages)
{
    QVariantList l;
    l.reserve(messages.size());
    for (const auto &m : messages)
        l.append(messageToVariant(m));
    return l;
}

} // namespace tolven
