#pragma once
// The record of one chat message: a map from text to text ("id", "role", "content", and as
// needed "hide", "msgState", "errMsg", "translateContent", "translating", "imgUrls",
// "msgObjectId"). Lists, the history store and the message views all use this one form.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace tolven {

// Stored by name under "msgState"; a message without that key counts as sendSucc.
enum class MessageState { translating, sending, sendSucc, error };

using MessageMap = QMap<QString, QString>;
using MessageList = QList<MessageMap>;
using SessionList = QList<MessageList>;

namespace msgkey {
inline const QString id = QStringLiteral("id");
inline const QString role = QStringLiteral("role");
inline const QString content = QStringLiteral("content");
inline const QString hide = QStringLiteral("hide");
inline const QString msgState = QStringLiteral("msgState");
inline const QString errMsg = QStringLiteral("errMsg");
inline const QString translateContent = QStringLiteral("translateContent");
inline const QString translating = QStringLiteral("translating");
inline const QString imgUrls = QStringLiteral("imgUrls");
inline const QString msgObjectId = QStringLiteral("msgObjectId");
} // namespace msgkey

// A new UUID version 4 text (no braces).
QString newMessageId();

QString messageStateName(MessageState state);
// Unknown names and a missing key read as sendSucc.
MessageState messageStateFromName(const QString &name);
MessageState messageStateOf(const MessageMap &message);
bool isHiddenMessage(const MessageMap &message);

QJsonObject messageToJson(const MessageMap &message);
// Every value becomes text: numbers and flags by their JSON text, objects and arrays by
// their compact JSON text; null values are dropped. *ok is false for a non-object.
MessageMap messageFromJson(const QJsonValue &value, bool *ok = nullptr);
QJsonArray messagesToJson(const MessageList &messages);
QJsonArray sessionsToJson(const SessionList &sessions);

QVariantMap messageToVariant(const MessageMap &message);
QVariantList messagesToVariant(const MessageList &messages);

} // namespace tolven
