#pragma once
// The chat-completions request and the streamed chunks of its reply, as the chat proxy
// relays them.

#include "message.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tolven::openai {

enum class ChatModel { chatGptTurboModel };

// The one model name the program sends, whatever the value.
QString chatModelName(ChatModel model);

// A JSON object written with its keys in a fixed order (QJsonObject sorts them).
class OrderedJson
{
public:
    OrderedJson &add(const QString &key, const QJsonValue &value);
    OrderedJson &addRaw(const QString &key, const QByteArray &json);
    QByteArray toBytes() const;

private:
    QByteArray m_body;
};
QByteArray jsonValueText(const QJsonValue &value);

// The request record; keys in this order: "model", "messages", "temperature", "top_p",
// "n", "stream", "stop", "max_tokens", "presence_penalty", "frequency_penalty", "user".
struct ChatCompleteText
{
    ChatModel model = ChatModel::chatGptTurboModel;
    MessageList messages; // each written "role", "content", then any other keys
    std::optional<double> temperature;
    std::optional<double> topP;
    int n = 1;
    bool stream = false;
    std::optional<QStringList> stop;
    qint64 maxTokens = 500;
    double presencePenalty = 0.0;
    double frequencyPenalty = 0.0;
    QString user;

    // The record's own JSON (stream as set); key order as above.
    QByteArray toJson() const;
    // The body that goes out: the record with "stream" true, the key keeping its place.
    QByteArray toRequestBody() const;

private:
    QByteArray write(bool stream) const;
};

// The delta of a choice.
struct Message
{
    QString role;    // empty when missing
    QString content; // empty when missing

    static Message fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

struct Usage
{
    qint64 promptTokens = 0;     // required
    qint64 completionTokens = 0; // 0 when missing
    qint64 totalTokens = 0;      // required

    static std::optional<Usage> fromJson(const QJsonValue &json, QString *error);
    QJsonObject toJson() const;
};

struct ChatChoiceSSE
{
    qint64 index = 0; // required
    std::optional<Message> delta;
    std::optional<QString> finishReason;

    static std::optional<ChatChoiceSSE> fromJson(const QJsonValue &json, QString *error);
    QByteArray toJson() const;
};

// One streamed chunk.
struct ChatCTResponseSSE
{
    QString id;                   // required
    QString object;               // required
    qint64 created = 0;           // required
    QList<ChatChoiceSSE> choices; // required
    std::optional<Usage> usage;

    // nullopt (and *error) when a required key is missing or of the wrong type.
    static std::optional<ChatCTResponseSSE> fromJson(const QJsonObject &json, QString *error = nullptr);
    QByteArray toJson() const;

    // The content of the last choice's delta; empty without choices or delta.
    QString lastDeltaContent() const;
};

} // namespace tolven::openai
