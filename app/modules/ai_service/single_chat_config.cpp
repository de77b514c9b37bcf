/*
 * Turns a chat configuration's JSON form into a shared SingleChatConfig and back, and keeps its
 * fields behind setters that emit change signals. readConfig reads every key through JsonReader,
 * which gives a default for missing, null or wrongly typed values and collects the wrongly typed
 * keys. fromJson only logs those keys and keeps the result, while fromStoredJson rejects the whole
 * element. The constructor fills in an empty title and an empty key. Every setter goes through
 * assign, which emits changed only when the value really differs.
 */
#include "single_chat_config.h"

#include "chat_support.h"

#include <tolven/core/log.h>

#include <QUuid>

namespace tolven {

namespace {

// Reads the JSON form key by key. Missing and null values give the default; a value of
// the wrong type gives the default too and marks the element as bad.
struct JsonReader
{
    // Held by reference: the reader lives only inside readConfig, so it never outlives the
    // caller's object.
    const QJsonObject &json;
    QStringList badKeys;

    // Folds a missing key into null, so each reader below tests a single case: null means take the
    // default without marking the key.
    QJsonValue get(const QString &key) const
    {
        const QJsonValue v = json.value(key);
        return (v.isUndefined() || v.isNull()) ? QJsonValue() : v;
    }
    QString text(const QString &key, const QString &def)
    {
        const QJsonValue v = get(key);
        if (v.isNull())
            return def;
        if (v.isString())
            return v.toString();
        badKeys << key;
        return def;
    }
    bool flag(const QString &key, bool def)
    {
        const QJsonValue v = get(key);
        if (v.isNull())
            return def;
        if (v.isBool())
            return v.toBool();
        badKeys << key;
        return def;
    }
    // Returns nullopt for a missing or null key without marking it, so the caller picks the
    // default. A double passes only when it is a whole number that round-trips: 3.0 gives 3, while
    // 3.5 fails the comparison and the key is marked bad.
    std::optional<qint64> integer(const QString &key)
    {
        const QJsonValue v = get(key);
        if (v.isNull())
            return std::nullopt;
        if (v.isDouble()) {
            const double d = v.toDouble();
            const qint64 i = v.toInteger();
            if (double(i) == d)
                return i;
        } else if (v.isString()) {
            // the editor keeps the count as typed text; a clean integer text is accepted
            bool ok = false;
            // Surrounding spaces are trimmed, so " 12 " gives 12; text such as "12a" fails ok and
            // falls through to mark the key.
            const qint64 i = v.toString().trimmed().toLongLong(&ok);
            if (ok)
                return i;
        }
        badKeys << key;
        return std::nullopt;
    }
    // map and list follow the same rule as text and flag: missing or null gives an empty value
    // unmarked, and any other type gives an empty value and marks the key.
    QJsonObject map(const QString &key)
    {
        const QJsonValue v = get(key);
        if (v.isNull())
            return {};
        if (v.isObject())
            return v.toObject();
        badKeys << key;
        return {};
    }
    QJsonArray list(const QString &key)
    {
        const QJsonValue v = get(key);
        if (v.isNull())
            return {};
        if (v.isArray())
            return v.toArray();
        badKeys << key;
        return {};
    }
};

// badKeys must not be null; it receives the wrongly typed keys. Count, hidePrompt,
// incloudFirstMessage and parameterlist go to the constructor directly, and the rest go through
// SingleChatConfigArgs. hideController is never read, so it keeps its false default.
SingleChatConfigPtr readConfig(const QJsonObject &json, QStringList *badKeys)
{
    JsonReader r{json, {}};
    SingleChatConfigArgs a;
    // An empty string in the JSON is accepted here; the constructor then replaces it with the same
    // translated title.
    a.defaultTitle = r.text(QStringLiteral("defaultTitle"), chatText(QStringLiteral("New Chat")));
    a.describe = r.text(QStringLiteral("describe"), QString());
    a.emojiIcon = r.text(QStringLiteral("emojiIcon"), QStringLiteral("😄"));
    a.serviceType = r.text(QStringLiteral("serviceType"), QStringLiteral("chatGPT"));
    a.prompt = r.text(QStringLiteral("prompt"), QString());
    a.tips = r.text(QStringLiteral("tips"), QString());
    const QString hidePrompt = r.text(QStringLiteral("hidePrompt"), QString());
    a.hideFirstPrompt = r.flag(QStringLiteral("hideFirstPrompt"), false);
    a.genImage = r.flag(QStringLiteral("genImage"), false);
    // A missing, null or bad count becomes 0.
    const qint64 count = r.integer(QStringLiteral("defaultSendMessageCount")).value_or(0);
    // Unlike the other flags, this one defaults to true when it is absent.
    const bool incloudFirst = r.flag(QStringLiteral("incloudFirstMessage"), true);
    // A missing or empty uniqueKey makes the constructor create a fresh UUID, so such an element
    // gets a different key on each read.
    a.key = r.text(QStringLiteral("uniqueKey"), QString());
    // Stays nullopt when absent or bad, so the constructor stamps the current time.
    a.lastMessageTime = r.integer(QStringLiteral("lastMessageTime"));
    const QJsonObject params = r.map(QStringLiteral("parameterlist"));
    a.hepler = r.list(QStringLiteral("helper"));
    *badKeys = r.badKeys;
    // create deletes the object through deleteLater, so it is destroyed on a later event-loop turn
    // rather than the moment the last reference drops.
    return SingleChatConfig::create(count, hidePrompt, incloudFirst, params, a);
}

} // namespace

// Every field comes from args except the four parameters. lastMessageTime falls back to
// nowMicros(), and an empty key falls back to a UUID without braces.
SingleChatConfig::SingleChatConfig(qint64 defaultSendMessageCount, const QString &hidePrompt,
                                   bool incloudFirstMessage, const QJsonObject &parameterlist,
                                   const SingleChatConfigArgs &args)
    : m_emojiIcon(args.emojiIcon)
    , m_hideController(args.hideController)
    , m_defaultTitle(args.defaultTitle)
    , m_serviceType(args.serviceType)
    , m_describe(args.describe)
    , m_prompt(args.prompt)
    , m_tips(args.tips)
    , m_hideFirstPrompt(args.hideFirstPrompt)
    , m_hidePrompt(hidePrompt)
    , m_genImage(args.genImage)
    , m_defaultSendMessageCount(defaultSendMessageCount)
    , m_incloudFirstMessage(incloudFirstMessage)
    , m_lastMessageTime(args.lastMessageTime.value_or(nowMicros()))
    , m_uniqueKey(args.key.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : args.key)
    , m_parameterlist(parameterlist)
    , m_hepler(args.hepler)
{
    // An empty title, whether it came from JSON or from args, falls back to the translated "New
    // Chat".
    if (m_defaultTitle.isEmpty())
        m_defaultTitle = chatText(QStringLiteral("New Chat"));
    chatLog(QStringLiteral("AIControllerConfig uniqueKey: ") + m_uniqueKey);
}

SingleChatConfig::~SingleChatConfig() = default;

SingleChatConfigPtr SingleChatConfig::fromJson(const QJsonObject &json)
{
    QStringList bad;
    auto config = readConfig(json, &bad);
    // The log names the configuration by its key after construction, which is a freshly made UUID
    // when the JSON had none.
    if (!bad.isEmpty())
        qCWarning(lcApp) << "chat configuration" << config->uniqueKey()
                         << "has values of the wrong type, defaults used for" << bad;
    return config;
}

// Missing and null keys still take their defaults and are accepted; only a non-object or a wrongly
// typed value is refused.
SingleChatConfigPtr SingleChatConfig::fromStoredJson(const QJsonValue &json, QString *why)
{
    if (!json.isObject()) {
        if (why)
            *why = QStringLiteral("not an object");
        return {};
    }
    QStringList bad;
    // The configuration is built before the check. When it is rejected, the pointer is dropped
    // here and its deleter disposes of the object.
    auto config = readConfig(json.toObject(), &bad);
    if (!bad.isEmpty()) {
        if (why)
            *why = QStringLiteral("wrong type: ") + bad.join(QLatin1String(", "));
        return {};
    }
    return config;
}

// Writes the same key names that readConfig reads, so a written configuration reads back with its
// key and values.
QJsonObject SingleChatConfig::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("defaultTitle"), m_defaultTitle);
    o.insert(QStringLiteral("describe"), m_describe);
    o.insert(QStringLiteral("emojiIcon"), m_emojiIcon);
    o.insert(QStringLiteral("serviceType"), m_serviceType);
    o.insert(QStringLiteral("prompt"), m_prompt);
    o.insert(QStringLiteral("tips"), m_tips);
    o.insert(QStringLiteral("hidePrompt"), m_hidePrompt);
    o.insert(QStringLiteral("hideFirstPrompt"), m_hideFirstPrompt);
    o.insert(QStringLiteral("genImage"), m_genImage);
    o.insert(QStringLiteral("defaultSendMessageCount"), m_defaultSendMessageCount);
    o.insert(QStringLiteral("incloudFirstMessage"), m_incloudFirstMessage);
    o.insert(QStringLiteral("parameterlist"), m_parameterlist);
    o.insert(QStringLiteral("helper"), m_hepler);
    o.insert(QStringLiteral("uniqueKey"), m_uniqueKey);
    o.insert(QStringLiteral("lastMessageTime"), m_lastMessageTime);
    return o;
}

// setLastMessageTime emits changed only if the stamp differs, but lastMessageTimeUpdated is
// emitted on every call.
void SingleChatConfig::updateLastMessageTime()
{
    setLastMessageTime(nowMicros());
    chatLog(QStringLiteral("updateLastMessageTime %1 %2").arg(m_defaultTitle).arg(m_lastMessageTime));
    Q_EMIT lastMessageTimeUpdated();
}

// Compares before writing, so setting a field to its current value emits nothing. All writable
// properties share this single changed signal.
template <class T>
void SingleChatConfig::assign(T &field, const T &v)
{
    if (field == v)
        return;
    field = v;
    Q_EMIT changed();
}

void SingleChatConfig::setEmojiIcon(const QString &v) { assign(m_emojiIcon, v); }
void SingleChatConfig::setDefaultTitle(const QString &v) { assign(m_defaultTitle, v); }
void SingleChatConfig::setServiceType(const QString &v) { assign(m_serviceType, v); }
void SingleChatConfig::setDescribe(const QString &v) { assign(m_describe, v); }
void SingleChatConfig::setPrompt(const QString &v) { assign(m_prompt, v); }
void SingleChatConfig::setTips(const QString &v) { assign(m_tips, v); }
void SingleChatConfig::setHideFirstPrompt(bool v) { assign(m_hideFirstPrompt, v); }
void SingleChatConfig::setHidePrompt(const QString &v) { assign(m_hidePrompt, v); }
void SingleChatConfig::setGenImage(bool v) { assign(m_genImage, v); }
void SingleChatConfig::setDefaultSendMessageCount(qint64 v) { assign(m_defaultSendMessageCount, v); }
void SingleChatConfig::setIncloudFirstMessage(bool v) { assign(m_incloudFirstMessage, v); }
void SingleChatConfig::setLastMessageTime(qint64 v) { assign(m_lastMessageTime, v); }
void SingleChatConfig::setParameterlist(const QJsonObject &v) { assign(m_parameterlist, v); }
void SingleChatConfig::setHepler(const QJsonArray &v) { assign(m_hepler, v); }

// Hashes only uniqueKey, matching operator==, which compares only the key. The added constant
// shifts every hash equally and changes no collisions.
size_t qHash(const SingleChatConfig &config, size_t seed) noexcept
{
    return qHash(config.uniqueKey(), seed) + 629;
}

} // namespace tolven
