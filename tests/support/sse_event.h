#pragma once
// One streamed chat-completion event carrying a piece of content, as the proxy sends it
// (for the reply parser's tests and the streaming benchmarks).

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace tolven::testing {

inline QByteArray sseEvent(const QString &content)
{
    QJsonObject delta;
    delta.insert(QStringLiteral("content"), content);
    QJsonObject choice;
    choice.insert(QStringLiteral("index"), 0);
    choice.insert(QStringLiteral("delta"), delta);
    QJsonObject e;
    e.insert(QStringLiteral("id"), QStringLiteral("chatcmpl-1"));
    e.insert(QStringLiteral("object"), QStringLiteral("chat.completion.chunk"));
    e.insert(QStringLiteral("created"), 1700000000);
    e.insert(QStringLiteral("model"), QStringLiteral("gpt-3.5-turbo"));
    e.insert(QStringLiteral("choices"), QJsonArray{choice});
    return "data: " + QJsonDocument(e).toJson(QJsonDocument::Compact) + "\n\n";
}

} // namespace tolven::testing
