#pragma once
// Small fixtures for the chat engine's tests: a real store in a temp folder and helpers to
// build configurations and messages.

#include "message.h"
#include "signed_in_user.h"
#include "single_chat_config.h"

#include <tolven/store/json_store.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <qcorotask.h>
#include <memory>

namespace tolven::test {

inline SingleChatConfigPtr
makeConfig(const QString &key, const QString &title = QStringLiteral("Chat"), qint64 lastMessageTime = 0)
{
    SingleChatConfigArgs a;
    a.key = key;
    a.defaultTitle = title;
    a.lastMessageTime = lastMessageTime;
    return SingleChatConfig::create(0, QString(), true, QJsonObject(), a);
}

inline Message msg(const QString &role, const QString &content, const QString &id = {})
{
    Message m = Message::make(role, content);
    if (!id.isEmpty())
        m.setId(id);
    return m;
}

inline QStringList contents(const MessageList &list)
{
    QStringList out;
    for (const auto &m : list)
        out << m.content();
    return out;
}

inline QStringList keysOf(const QJsonArray &configs)
{
    QStringList out;
    for (const auto &v : configs)
        out << v.toObject().value(QStringLiteral("uniqueKey")).toString();
    return out;
}

// The record of one configuration in the stored history, or an empty object.
inline QJsonObject historyRecord(store::JsonStore *store, const QString &configKey)
{
    for (const auto &v : store->read(QStringLiteral("messageHistoryRecorder")).toArray())
        if (v.toObject().value(QStringLiteral("configUniqueKey")).toString() == configKey)
            return v.toObject();
    return {};
}

} // namespace tolven::test
