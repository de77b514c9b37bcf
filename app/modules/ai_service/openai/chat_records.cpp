/*
 * Writes chat requests and reply records as JSON with a fixed key order, and reads streamed reply
 * events back with type checks. OrderedJson builds the object text piece by piece, so keys come
 * out in the order they were added; QJsonObject keeps its keys sorted instead. ChatCompleteText
 * writes the request body. The fromJson functions turn one event object into ChatCTResponseSSE
 * with its choices and usage, and fail with a message at the first wrong field. The toJson
 * functions write the records back in a fixed order.
 */
#include "chat_records.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tolven::openai {

// Every ChatModel value maps to the same name.
QString chatModelName(ChatModel) { return QStringLiteral("gpt-3.5-turbo"); }

// Example: the string a"b gives "a\"b" with quotes and escapes, 1.5 gives 1.5, and an undefined
// value gives null.
QByteArray jsonValueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object:
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    case QJsonValue::Array:
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QByteArrayLiteral("null");
    default: {
        // QJsonDocument writes only containers: wrap the scalar and take it out again.
        QJsonArray a;
        a.append(value);
        const QByteArray t = QJsonDocument(a).toJson(QJsonDocument::Compact);
        // Compact output has no spaces, so dropping the first and last byte leaves the scalar:
        // ["x"] becomes "x".
        return t.mid(1, t.size() - 2);
    }
    }
}

OrderedJson &OrderedJson::add(const QString &key, const QJsonValue &value)
{
    return addRaw(key, jsonValueText(value));
}

OrderedJson &OrderedJson::addRaw(const QString &key, const QByteArray &json)
{
    // The first key opens the brace and each later key adds a comma. Only toBytes closes the
    // object, so the builder can keep growing.
    m_body += m_body.isEmpty() ? "{" : ",";
    // The key is escaped and quoted the same way as a string value.
    m_body += jsonValueText(key);
    m_body += ':';
    m_body += json;
    return *this;
}

// With no key added, the result is an empty object.
QByteArray OrderedJson::toBytes() const { return m_body.isEmpty() ? QByteArrayLiteral("{}") : m_body + '}'; }

namespace {
QByteArray messageText(const tolven::Message &m)
{
    const QLatin1StringView role("role");
    const QLatin1StringView content("content");
    const auto pairs = m.textPairs();
    OrderedJson o;
    // "role" and "content" lead, as the API documents them; other keys follow sorted.
    for (const QLatin1StringView lead : {role, content})
        for (const auto &[key, text] : pairs)
            if (key == lead)
                o.add(key, text);
    for (const auto &[key, text] : pairs)
        if (key != role && key != content)
            o.add(key, text);
    return o.toBytes();
}

// An unset value is written as null rather than left out, so the key is always present.
QJsonValue optionalReal(const std::optional<double> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
} // namespace

// The keys are written in this order on every call, nulls included; only "stream" differs between
// toJson and toRequestBody.
QByteArray ChatCompleteText::write(bool streamValue) const
{
    QByteArray list = "[";
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (i)
            list += ',';
        list += messageText(messages.at(i));
    }
    list += ']';
    OrderedJson o;
    o.add(QStringLiteral("model"), chatModelName(model));
    o.addRaw(QStringLiteral("messages"), list);
    o.add(QStringLiteral("temperature"), optionalReal(temperature));
    o.add(QStringLiteral("top_p"), optionalReal(topP));
    o.add(QStringLiteral("n"), n);
    o.add(QStringLiteral("stream"), streamValue);
    o.add(QStringLiteral("stop"),
                         stop ? QJsonValue(QJsonArray::fromStringList(*stop)) : QJsonValue(QJsonValue::Null));
    o.add(QStringLiteral("max_tokens"), maxTokens);
    o.add(QStringLiteral("presence_penalty"), presencePenalty);
    o.add(QStringLiteral("frequency_penalty"), frequencyPenalty);
    o.add(QStringLiteral("user"), user);
    return o.toBytes();
}

QByteArray ChatCompleteText::toJson() const { return write(stream); }

// The body sent to the proxy always asks for a stream, whatever the stream field holds.
QByteArray ChatCompleteText::toRequestBody() const { return write(true); }

// ---------------------------------------------------------------- reply records

namespace {
// A number counts as an integer when its integer value equals it: 3 and 3.0 pass, 3.5 fails, and
// the string "3" fails because it is not a number.
bool isInteger(const QJsonValue &v) { return v.isDouble() && double(v.toInteger()) == v.toDouble(); }
QString textOrEmpty(const QJsonValue &v) { return v.isString() ? v.toString() : QString(); }
} // namespace

// A missing or non-string role or content becomes an empty string, never an error.
Message Message::fromJson(const QJsonObject &json)
{
    return {textOrEmpty(json.value(QStringLiteral("role"))),
                        textOrEmpty(json.value(QStringLiteral("content")))};
}

QJsonObject Message::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("role"), role);
    o.insert(QStringLiteral("content"), content);
    return o;
}

// Example: {"prompt_tokens":5,"total_tokens":5} is accepted with completion_tokens 0. A string "5"
// or 5.5 in either required key fails.
std::optional<Usage> Usage::fromJson(const QJsonValue &json, QString *error)
{
    const QJsonObject o = json.toObject();
    const QJsonValue p = o.value(QStringLiteral("prompt_tokens"));
    const QJsonValue c = o.value(QStringLiteral("completion_tokens"));
    const QJsonValue t = o.value(QStringLiteral("total_tokens"));
    if (!json.isObject() || !isInteger(p) || !isInteger(t) ||
        !(c.isUndefined() || c.isNull() || isInteger(c))) {
        if (error)
            *error = QStringLiteral("usage: prompt_tokens and total_tokens must be integers");
        return std::nullopt;
    }
    return Usage{p.toInteger(), isInteger(c) ? c.toInteger() : 0, t.toInteger()};
}

QJsonObject Usage::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("prompt_tokens"), promptTokens);
    o.insert(QStringLiteral("completion_tokens"), completionTokens);
    o.insert(QStringLiteral("total_tokens"), totalTokens);
    return o;
}

// Only index is required. A missing or non-object delta leaves the delta unset, and a non-string
// finish_reason leaves the reason unset.
std::optional<ChatChoiceSSE> ChatChoiceSSE::fromJson(const QJsonValue &json, QString *error)
{
    const QJsonObject o = json.toObject();
    const QJsonValue index = o.value(QStringLiteral("index"));
    if (!json.isObject() || !isInteger(index)) {
        if (error)
            *error = QStringLiteral("choice: index must be an integer");
        return std::nullopt;
    }
    ChatChoiceSSE c;
    c.index = index.toInteger();
    const QJsonValue delta = o.value(QStringLiteral("delta"));
    if (delta.isObject())
        c.delta = Message::fromJson(delta.toObject());
    const QJsonValue finish = o.value(QStringLiteral("finish_reason"));
    if (finish.isString())
        c.finishReason = finish.toString();
    return c;
}

QByteArray ChatChoiceSSE::toJson() const
{
    OrderedJson o;
    o.add(QStringLiteral("index"), index);
    if (delta) {
        OrderedJson d;
        d.add(QStringLiteral("role"), delta->role).add(QStringLiteral("content"), delta->content);
        o.addRaw(QStringLiteral("delta"), d.toBytes());
    } else {
        // An unset delta is written as null, so the key is always present.
        o.add(QStringLiteral("delta"), QJsonValue(QJsonValue::Null));
    }
    // An unset reason is written as an empty string, not null. Reading it back therefore gives an
    // empty reason rather than none.
    o.add(QStringLiteral("finish_reason"), finishReason.value_or(QString()));
    return o.toBytes();
}

// Checks id, object, created and choices in that order and reports only the first failure. A
// single bad choice or a malformed usage rejects the whole event.
std::optional<ChatCTResponseSSE> ChatCTResponseSSE::fromJson(const QJsonObject &json, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QJsonValue id = json.value(QStringLiteral("id"));
    const QJsonValue object = json.value(QStringLiteral("object"));
    const QJsonValue created = json.value(QStringLiteral("created"));
    const QJsonValue choices = json.value(QStringLiteral("choices"));
    if (!id.isString())
        return fail(QStringLiteral("event without \"id\""));
    if (!object.isString())
        return fail(QStringLiteral("event without \"object\""));
    if (!isInteger(created))
        return fail(QStringLiteral("event without an integer \"created\""));
    if (!choices.isArray())
        return fail(QStringLiteral("event without \"choices\""));
    ChatCTResponseSSE r;
    r.id = id.toString();
    r.object = object.toString();
    r.created = created.toInteger();
    const QJsonArray list = choices.toArray();
    r.choices.reserve(list.size());
    for (const QJsonValue &v : list) {
        QString why;
        auto c = ChatChoiceSSE::fromJson(v, &why);
        if (!c)
            return fail(why);
        r.choices.append(*c);
    }
    const QJsonValue usage = json.value(QStringLiteral("usage"));
    // An absent or null usage means none; a present but malformed one fails the event.
    if (!usage.isUndefined() && !usage.isNull()) {
        QString why;
        r.usage = Usage::fromJson(usage, &why);
        if (!r.usage)
            return fail(why);
    }
    return r;
}

QByteArray ChatCTResponseSSE::toJson() const
{
    QByteArray list = "[";
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (i)
            list += ',';
        list += choices.at(i).toJson();
    }
    list += ']';
    OrderedJson o;
    o.add(QStringLiteral("id"), id);
    o.add(QStringLiteral("object"), object);
    o.add(QStringLiteral("created"), created);
    o.addRaw(QStringLiteral("choices"), list);
    if (usage) {
        OrderedJson u;
        u.add(QStringLiteral("prompt_tokens"), usage->promptTokens)
                  .add(QStringLiteral("completion_tokens"), usage->completionTokens)
                           .add(QStringLiteral("total_tokens"), usage->totalTokens);
        o.addRaw(QStringLiteral("usage"), u.toBytes());
    } else {
        // Unset usage is written as null, so the key is always present.
        o.add(QStringLiteral("usage"), QJsonValue(QJsonValue::Null));
    }
    return o.toBytes();
}

// Only the last choice is read; the result is empty when there are no choices or the last one has
// no delta.
QString ChatCTResponseSSE::lastDeltaContent() const
{
    if (choices.isEmpty() || !choices.constLast().delta)
        return {};
    return choices.constLast().delta->content;
}

} // namespace tolven::openai
