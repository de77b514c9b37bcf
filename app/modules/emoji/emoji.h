#pragma once
// The fixed emoji catalogue the configuration editor's picker offers.

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tolven {

// One catalogue entry. Only `emoji` is shown and returned by the picker; the name and the
// skin-tone flag are kept for completeness.
class Emoji
{
    Q_GADGET
    QML_VALUE_TYPE(emoji)
    Q_PROPERTY(QString emoji READ emoji CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool hasSkinTone READ hasSkinTone CONSTANT)
public:
    Emoji() = default;
    Emoji(const QString &emoji, const QString &name, bool hasSkinTone)
        : m_emoji(emoji)
        , m_name(name)
        , m_hasSkinTone(hasSkinTone)
    {}

    QString emoji() const { return m_emoji; }
    QString name() const { return m_name; }
    bool hasSkinTone() const { return m_hasSkinTone; }

    // {"emoji", "name", "hasSkinTone"}.
    Q_INVOKABLE QVariantMap toMap() const;
    // "Emoji: 😀, Name: Grinning Face, HasSkinTone: false".
    Q_INVOKABLE QString toString() const;

    bool operator==(const Emoji &o) const
    {
        return m_emoji == o.m_emoji && m_name == o.m_name && m_hasSkinTone == o.m_hasSkinTone;
    }

private:
    QString m_emoji;
    QString m_name;
    bool m_hasSkinTone = false;
};

// The catalogue, made at the first call and the same list afterwards.
const QList<Emoji> &emojiList();

namespace emoji_data {
struct EmojiRecord
{
    const char16_t *emoji;
    const char16_t *name;
    bool hasSkinTone;
};
inline constexpr int kCount = 377;
extern const EmojiRecord kRecords[kCount];
} // namespace emoji_data

} // namespace tolven
