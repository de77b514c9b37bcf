/*
 * Holds a chat message as a set of known fields plus any other JSON keys, and converts it to and
 * from JSON. MessageData derives from QSharedData, so copies of a Message can share one data
 * block, and equality first compares the data pointers. A bitmask records which known fields were
 * set: toJson writes only those fields, over the unknown keys it kept. fromJson reads a known key
 * into its field only when the value has a text form the field accepts; every other key is kept as
 * it stands. The kKeys table drives name lookup, equality and serialization.
 */
#include "message.h"

#include <QJsonDocument>
#include <QUuid>
#include <QVariant>

#include <array>
#include <utility>

namespace tolven {

class MessageData : public QSharedData
{
public:
    QString id;
    QString role;
    QString content;
    QString errMsg;
    QString translateContent;
    QString imgUrls;
    QString msgObjectId;
    // Keys that were not read into a field, including known names whose value did not fit, such as
    // "hide": "yes". toJson starts from this object.
    QJsonObject other;
    // bit() uses the Key value itself as the mask, so each Key must be a distinct single bit
    // within 16 bits. A field whose bit is clear is left out of toJson and counts as absent in
    // sameField, whatever its member holds.
    quint16 keys = 0;
    bool hide = false;
    bool translating = false;
    MessageState state = MessageState::sendSucc;
};

namespace {
using Key = Message::Key;

constexpr quint16 bit(Key key) { return quint16(key); }

struct KeyName
{
    Key key;
    QLatin1StringView name;
};
// Sorted by name, as QJsonObject sorts keys.
constexpr std::array<KeyName, 10> kKeys{{
    {Key::content, QLatin1StringView("content")},
    {Key::errMsg, QLatin1StringView("errMsg")},
    {Key::hide, QLatin1StringView("hide")},
    {Key::id, QLatin1StringView("id")},
    {Key::imgUrls, QLatin1StringView("imgUrls")},
    {Key::msgObjectId, QLatin1StringView("msgObjectId")},
    {Key::msgState, QLatin1StringView("msgState")},
    {Key::role, QLatin1StringView("role")},
    {Key::translateContent, QLatin1StringView("translateContent")},
    {Key::translating, QLatin1StringView("translating")},
}};

// Searches the ten entries in turn. A key missing from the table gives an empty view.
QLatin1StringView nameOf(Key key)
{
    for (const KeyName &k : kKeys)
        if (k.key == key)
            return k.name;
    return {};
}

// Matches names exactly and by case, so "Content" is not known and stays in other.
std::optional<Key> keyNamed(QStringView name)
{
    for (const KeyName &k : kKeys)
        if (k.name == name)
            return k.key;
    return std::nullopt;
}

// Maps each string-backed key to its member. hide, msgState and translating give nullptr, so
// callers handle them in their own switch.
QString *textField(MessageData &d, Key key)
{
    switch (key) {
    case Key::id:
        return &d.id;
    case Key::role:
        return &d.role;
    case Key::content:
        return &d.content;
    case Key::errMsg:
        return &d.errMsg;
    case Key::translateContent:
        return &d.translateContent;
    case Key::imgUrls:
        return &d.imgUrls;
    case Key::msgObjectId:
        return &d.msgObjectId;
    case Key::hide:
    case Key::msgState:
    case Key::translating:
        break;
    }
    return nullptr;
}
// Reuses the non-const switch; the pointer it returns is only read.
const QString *textField(const MessageData &d, Key key)
{
    return textField(const_cast<MessageData &>(d), key);
}

QString boolText(bool v, const char *yes, const char *no) { return QString::fromLatin1(v ? yes : no); }

// The stored text of a known field.
QString fieldText(const MessageData &d, Key key)
{
    if (const QString *t = textField(d, key))
        return *t;
    switch (key) {
    case Key::hide:
        return boolText(d.hide, "true", "false");
    case Key::translating:
        // translating is stored as "translating" or "translated", not as a JSON bool.
        return boolText(d.translating, "translating", "translated");
    case Key::msgState:
        return messageStateName(d.state);
    default:
        return {};
    }
}

// Puts a stored string into its field; false when the field has no such value.
bool readField(MessageData &d, Key key, const QString &text)
{
    // Text fields accept any string.
    if (QString *t = textField(d, key)) {
        *t = text;
        return true;
    }
    switch (key) {
    case Key::hide:
        if (text != QLatin1String("true") && text != QLatin1String("false"))
            return false;
        d.hide = text == QLatin1String("true");
        return true;
    case Key::translating:
        if (text != QLatin1String("translating") && text != QLatin1String("translated"))
            return false;
        d.translating = text == QLatin1String("translating");
        return true;
    case Key::msgState:
        // messageStateFromName maps unknown names to sendSucc, so a name is accepted only when it
        // converts back to itself. For example, "bogus" gives sendSucc, then "sendSucc", which
        // does not match "bogus", so the value is rejected and kept in other.
        if (messageStateName(messageStateFromName(text)) != text)
            return false;
        d.state = messageStateFromName(text);
        return true;
    default:
        return false;
    }
}

// A stored value as text, as known fields read it and the chat request sends it: numbers and
// flags by their JSON text, objects and arrays by their compact JSON text; nothing for null.
std::optional<QString> valueText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Integral values print without a fraction: 3.0 gives "3". toInteger gives 0 for 0.1, which
    // differs from 0.1, so that value prints with 17 significant digits as "0.10000000000000001",
    // which keeps the exact double.
    case QJsonValue::Double: {
        const double n = v.toDouble();
        const qint64 i = v.toInteger();
        return double(i) == n ? QString::number(i) : QString::number(n, 'g', 17);
    }
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    // Null and undefined give nullopt. In fromJson this keeps such a known key in other, and
    // textPairs drops it.
    default:
        return std::nullopt;
    }
}
} // namespace

// A fresh message has no key set, so toJson gives {}.
Message::Message() : d(new MessageData) {}
Message::Message(const Message &other) = default;
Message::Message(Message &&other) noexcept = default;
Message &Message::operator=(const Message &other) = default;
Message &Message::operator=(Message &&other) noexcept = default;
Message::~Message() = default;

// Only id, role and content are set. The id is a new UUID without braces.
Message Message::make(const QString &role, const QString &content)
{
    Message m;
    m.setId(newMessageId());
    m.setRole(role);
    m.setContent(content);
    return m;
}

bool Message::has(Key key) const { return d->keys & bit(key); }

// Clears the bit, empties a text field and drops any same-named raw entry, such as an unparsable
// "hide". A message with neither is left untouched. A non-text member keeps its value, but with
// its bit clear it is treated as absent.
void Message::remove(Key key)
{
    if (!has(key) && !d->other.contains(nameOf(key)))
        return;
    d->keys &= ~bit(key);
    if (QString *t = textField(*d, key))
        *t = QString();
    d->other.remove(nameOf(key));
}

const QString &Message::id() const { return d->id; }
const QString &Message::role() const { return d->role; }
const QString &Message::content() const { return d->content; }
bool Message::hide() const { return d->hide; }
MessageState Message::msgState() const { return d->state; }
QString Message::msgStateName() const { return messageStateName(d->state); }
const QString &Message::errMsg() const { return d->errMsg; }
const QString &Message::translateContent() const { return d->translateContent; }
bool Message::translating() const { return d->translating; }
const QString &Message::imgUrls() const { return d->imgUrls; }
const QString &Message::msgObjectId() const { return d->msgObjectId; }

// Only takes text keys; textField returns nullptr for the other three.
void Message::setText(Key key, const QString &v)
{
    *textField(*d, key) = v;
    d->keys |= bit(key);
}

void Message::setId(const QString &v) { setText(Key::id, v); }
void Message::setRole(const QString &v) { setText(Key::role, v); }
void Message::setContent(const QString &v) { setText(Key::content, v); }
void Message::setErrMsg(const QString &v) { setText(Key::errMsg, v); }
void Message::setTranslateContent(const QString &v) { setText(Key::translateContent, v); }
void Message::setImgUrls(const QString &v) { setText(Key::imgUrls, v); }
void Message::setMsgObjectId(const QString &v) { setText(Key::msgObjectId, v); }

// Grows content in place by one streamed piece, instead of rebuilding the whole text.
void Message::appendContent(QStringView piece)
{
    d->content.append(piece);
    d->keys |= bit(Key::content);
}

void Message::setHide(bool v)
{
    d->hide = v;
    d->keys |= bit(Key::hide);
}

void Message::setMsgState(MessageState v)
{
    d->state = v;
    d->keys |= bit(Key::msgState);
}

void Message::setTranslating(bool v)
{
    d->translating = v;
    d->keys |= bit(Key::translating);
}

QJsonObject Message::otherKeys() const { return d->other; }

// Replaces the message with a new one that holds only whichever of id, role and content were set;
// other keys go too. It returns early when nothing else is present.
void Message::keepOnlyText()
{
    constexpr quint16 text = bit(Key::id) | bit(Key::role) | bit(Key::content);
    if (!(d->keys & ~text) && d->other.isEmpty())
        return;
    // Read through a const view: the texts are shared, not copied, and this is not detached.
    const MessageData &mine = *std::as_const(d);
    Message kept;
    if (has(Key::id))
        kept.setId(mine.id);
    if (has(Key::role))
        kept.setRole(mine.role);
    if (has(Key::content))
        kept.setContent(mine.content);
    *this = std::move(kept);
}

// Identical data matches at once. A field absent on both sides matches whatever the members hold,
// while hide unset on one side and set false on the other does not.
bool Message::sameField(const Message &other, Key key) const
{
    if (d == other.d)
        return true;
    if (has(key) != other.has(key))
        return false;
    if (!has(key))
        return true;
    if (const QString *t = textField(*d, key))
        return *t == *textField(*other.d, key);
    switch (key) {
    case Key::hide:
        return d->hide == other.d->hide;
    case Key::translating:
        return d->translating == other.d->translating;
    case Key::msgState:
        return d->state == other.d->state;
    default:
        return true;
    }
}

// Compares the ten known fields through the table, then the raw keys.
bool Message::operator==(const Message &other) const
{
    if (d == other.d)
        return true;
    for (const KeyName &k : kKeys)
        if (!sameField(other, k.key))
            return false;
    return d->other == other.d->other;
}

// Known fields are written after other and so replace a same-named entry. Every field is written
// as a string: hide true becomes "true".
QJsonObject Message::toJson() const
{
    QJsonObject o = d->other;
    for (const KeyName &k : kKeys)
        if (d->keys & bit(k.key))
            o.insert(k.name, fieldText(*d, k.key));
    return o;
}

// A value that is not an object gives nullopt. {"hide": true} gives text "true", which is accepted
// and sets hide. {"hide": 1} gives "1", which is rejected and kept raw. {"content": 42} sets
// content to "42".
std::optional<Message> Message::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Message m;
    MessageData &d = *m.d;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonValue v = it.value();
        const std::optional<Key> key = keyNamed(it.key());
        const std::optional<QString> text = key ? valueText(v) : std::nullopt;
        if (text && readField(d, *key, *text))
            d.keys |= bit(*key);
        else
            d.other.insert(it.key(), v);
    }
    return m;
}

// Builds name and text pairs from toJson, with objects and arrays as compact JSON text and null
// values skipped.
QList<std::pair<QString, QString>> Message::textPairs() const
{
    QList<std::pair<QString, QString>> pairs;
    const QJsonObject o = toJson();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (const std::optional<QString> text = valueText(it.value()))
            pairs.append({it.key(), *text});
    return pairs;
}

QString newMessageId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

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
    // Reached only for a value outside the four listed states.
    return QStringLiteral("sendSucc");
}

// Any name other than these three, including "sendSucc", gives sendSucc.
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

QJsonArray messagesToJson(const MessageList &messages)
{
    QJsonArray a;
    for (const auto &m : messages)
        a.append(m.toJson());
    return a;
}

// Each session becomes one array of message objects inside the outer array.
QJsonArray sessionsToJson(const SessionList &sessions)
{
    QJsonArray a;
    for (const auto &s : sessions)
        a.append(messagesToJson(s));
    return a;
}

QVariantList messagesToVariant(const MessageList &messages)
{
    QVariantList l;
    l.reserve(messages.size());
    for (const auto &m : messages)
        l.append(QVariant::fromValue(m));
    return l;
}

} // namespace tolven
