#pragma once
// One chat message in memory: typed fields for the keys the program reads and writes, and
// every other stored key kept as it was read. Lists, the history store and the message views
// all use this one form; the stored JSON object is made only where the store reads or writes.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

namespace tolven {

// Stored by name under "msgState"; a message without that key counts as sendSucc.
enum class MessageState { translating, sending, sendSucc, error };

class MessageData;

// Implicitly shared: a copy costs one reference, a change detaches it.
class Message
{
    Q_GADGET
    QML_VALUE_TYPE(message)
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(QString role READ role)
    Q_PROPERTY(QString content READ content)
    Q_PROPERTY(bool hide READ hide)
    Q_PROPERTY(QString msgState READ msgStateName)
    Q_PROPERTY(QString errMsg READ errMsg)
    Q_PROPERTY(QString translateContent READ translateContent)
    Q_PROPERTY(bool translating READ translating)
    Q_PROPERTY(QString imgUrls READ imgUrls)
    Q_PROPERTY(QString msgObjectId READ msgObjectId)
public:
    // The stored keys the program knows, each with its own field. A field that was never set
    // is not written.
    enum class Key : quint16 {
        id = 1 << 0,
        role = 1 << 1,
        content = 1 << 2,
        hide = 1 << 3,
        msgState = 1 << 4,
        errMsg = 1 << 5,
        translateContent = 1 << 6,
        translating = 1 << 7,
        imgUrls = 1 << 8,
        msgObjectId = 1 << 9,
    };

    Message();
    Message(const Message &other);
    Message(Message &&other) noexcept;
    Message &operator=(const Message &other);
    Message &operator=(Message &&other) noexcept;
    ~Message();

    // A message with a new id and the given role and text.
    static Message make(const QString &role, const QString &content);

    bool has(Key key) const;
    // Forgets the field and anything stored under its key.
    void remove(Key key);

    const QString &id() const;
    const QString &role() const;
    const QString &content() const;
    bool hide() const; // stored "true" / "false"
    MessageState msgState() const;
    QString msgStateName() const;
    const QString &errMsg() const;
    const QString &translateContent() const;
    bool translating() const; // stored "translating" / "translated"
    const QString &imgUrls() const;
    const QString &msgObjectId() const;

    void setId(const QString &v);
    void setRole(const QString &v);
    void setContent(const QString &v);
    // Grows the text in place: a streamed piece costs the piece, not the text so far.
    void appendContent(QStringView piece);
    void setHide(bool v);
    void setMsgState(MessageState v);
    void setErrMsg(const QString &v);
    void setTranslateContent(const QString &v);
    void setTranslating(bool v);
    void setImgUrls(const QString &v);
    void setMsgObjectId(const QString &v);

    // The stored keys the program does not know (and known keys whose stored value is not in
    // the program's form), as read.
    QJsonObject otherKeys() const;
    // Keeps only id, role and content.
    void keepOnlyText();

    // True when both hold the same known fields and the same other keys.
    bool operator==(const Message &other) const;
    bool operator!=(const Message &other) const { return !(*this == other); }
    bool sameField(const Message &other, Key key) const;

    // The stored form: each known field as its text, the other keys as they were read; keys
    // sorted, as QJsonObject keeps them.
    QJsonObject toJson() const;
    // nullopt for a value that is not an object. A known key takes its value as text (numbers,
    // flags, objects and arrays by their JSON text); a null, or a text that is not one of the
    // field's names ("hide", "msgState", "translating"), stays an other key as it was read.
    static std::optional<Message> fromJson(const QJsonValue &value);
    // The keys as the chat request sends them: every stored key, values as text.
    QList<std::pair<QString, QString>> textPairs() const;

private:
    void setText(Key key, const QString &v);
    QSharedDataPointer<MessageData> d;
};

using MessageList = QList<Message>;
using SessionList = QList<MessageList>;

// A new UUID version 4 text (no braces).
QString newMessageId();

QString messageStateName(MessageState state);
// Unknown names and a missing key read as sendSucc.
MessageState messageStateFromName(const QString &name);

QJsonArray messagesToJson(const MessageList &messages);
QJsonArray sessionsToJson(const SessionList &sessions);

QVariantList messagesToVariant(const MessageList &messages);

} // namespace tolven

Q_DECLARE_TYPEINFO(tolven::Message, Q_RELOCATABLE_TYPE);
