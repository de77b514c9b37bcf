/*
 * Builds the catalogue list once from the compiled record table, and turns single entries into
 * QML-readable maps and text.
 */
#include "emoji.h"

namespace tolven {

QVariantMap Emoji::toMap() const
{
    QVariantMap m;
    m.insert(QStringLiteral("emoji"), m_emoji);
    m.insert(QStringLiteral("name"), m_name);
    m.insert(QStringLiteral("hasSkinTone"), m_hasSkinTone);
    return m;
}

QString Emoji::toString() const
{
    return QStringLiteral("Emoji: %1, Name: %2, HasSkinTone: %3") .arg(
        m_emoji, m_name, m_hasSkinTone ? QStringLiteral("true") : QStringLiteral("false"));
}

const QList<Emoji> &emojiList()
{
    // Filled by a lambda at the first call only; the static lives until exit, so the returned
    // reference stays valid for every caller.
    static const QList<Emoji> list = [] {
        QList<Emoji> out;
        out.reserve(emoji_data::kCount);
        for (const auto &r : emoji_data::kRecords)
            out.append(Emoji(QString::fromUtf16(r.emoji), QString::fromUtf16(r.name), r.hasSkinTone));
        return out;
    }();
    return list;
}

} // namespace tolven
