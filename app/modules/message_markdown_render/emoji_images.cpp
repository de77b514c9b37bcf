#include "emoji_images.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QRawFont>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <algorithm>
#include <bitset>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tolven::messageview {

namespace {

constexpr QLatin1StringView kScheme("image://emoji/");
// Pictures are drawn for the densest screen attached: sharp there, and on a single-density
// desktop drawn 1:1, not scaled down on every frame (which the software renderer does in full).
int oversample()
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return std::clamp(int(std::ceil(ratio)), 1, 4);
}

// Emoji live in these two ranges; everything else is drawn by the text's own fonts.
constexpr char32_t kSymbolsFirst = 0x2000, kSymbolsEnd = 0x3300;
constexpr char32_t kPictographsFirst = 0x1F000, kPictographsEnd = 0x1FB00;

struct EmojiTable
{
    std::bitset<kSymbolsEnd - kSymbolsFirst> symbols;
    std::bitset<kPictographsEnd - kPictographsFirst> pictographs;
};

bool canStartEmoji(char32_t cp)
{
    switch (QChar::category(cp)) {
    case QChar::Other_Format:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// Which characters the emoji font draws: those the application font lacks and it has, as
// the font fallback picks them.
const EmojiTable &emojiTable()
{
    static const EmojiTable table = [] {
        EmojiTable t;
        const QFont emojiFont(emojiFamily());
        if (QFontInfo(emojiFont).family() != emojiFamily())
            return t; // no emoji font: the text's own fonts draw everything
        const QRawFont primary = QRawFont::fromFont(QGuiApplication::font());
        const QRawFont emoji = QRawFont::fromFont(emojiFont);
        const auto drawnAsEmoji = [&](char32_t cp) {
            return canStartEmoji(cp) && emoji.supportsCharacter(cp) && !primary.supportsCharacter(cp);
        };
        for (char32_t cp = kSymbolsFirst; cp < kSymbolsEnd; ++cp)
            t.symbols[cp - kSymbolsFirst] = drawnAsEmoji(cp);
        for (char32_t cp = kPictographsFirst; cp < kPictographsEnd; ++cp)
            t.pictographs[cp - kPictographsFirst] = drawnAsEmoji(cp);
        return t;
    }();
    return table;
}

bool isEmoji(const EmojiTable &t, char32_t cp)
{
    if (cp >= kSymbolsFirst && cp < kSymbolsEnd)
        return t.symbols[cp - kSymbolsFirst];
    if (cp >= kPictographsFirst && cp < kPictographsEnd)
        return t.pictographs[cp - kPictographsFirst];
    return false;
}

bool isRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

// What may follow an emoji within the one picture: variation selectors, skin tones, the
// keycap mark and tag characters (subdivision flags).
bool isEmojiModifier(char32_t cp)
{
    return cp == 0xFE0E || cp == 0xFE0F || (cp >= 0x1F3FB && cp <= 0x1F3FF) || cp == 0x20E3 ||
           (cp >= 0xE0020 && cp <= 0xE007F);
}

char32_t codePointAt(QStringView s, qsizetype i, qsizetype *length)
{
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(c, s[i + 1]);
    }
    *length = 1;
    return c.unicode();
}

// The end of the emoji sequence that begins at i.
qsizetype sequenceEnd(QStringView s, qsizetype i)
{
    qsizetype n = 0;
    const char32_t first = codePointAt(s, i, &n);
    i += n;
    if (isRegionalIndicator(first) && i < s.size() && isRegionalIndicator(codePointAt(s, i, &n)))
        return i + n; // a flag is a pair
    while (i < s.size()) {
        const char32_t cp = codePointAt(s, i, &n);
        if (isEmojiModifier(cp)) {
            i += n;
        } else if (cp == 0x200D && i + 1 < s.size()) { // a joiner takes the next character along
            i += 1;
            codePointAt(s, i, &n);
            i += n;
        } else {
            break;
        }
    }
    return i;
}

struct PictureSize
{
    int width = 0;
    int height = 0;
    qreal ascent = 0;
};

// The emoji font is monospaced: one emoji's advance is every emoji's. Measured once a size
// (measuring each emoji would decode its picture, the cost this avoids).
PictureSize pictureSize(int pixelSize)
{
    static QMutex mutex;
    static QHash<int, PictureSize> sizes;
    QMutexLocker lock(&mutex);
    auto it = sizes.constFind(pixelSize);
    if (it != sizes.cend())
        return *it;
    QFont font(emojiFamily());
    font.setPixelSize(pixelSize);
    const QFontMetricsF metrics(font);
    PictureSize size;
    size.width = qCeil(metrics.horizontalAdvance(QString::fromUcs4(U"\U0001F600")));
    size.height = qCeil(metrics.ascent() + metrics.descent());
    size.ascent = metrics.ascent();
    sizes.insert(pixelSize, size);
    return size;
}

QString pictureTag(QStringView sequence, int pixelSize)
{
    const PictureSize size = pictureSize(pixelSize);
    QString tag = u"<img src=\""_s + kScheme + QString::number(pixelSize) + u'/';
    bool first = true;
    for (const char32_t cp : QStringView(sequence).toUcs4()) {
        if (!first)
            tag += u'-';
        tag += QString::number(cp, 16);
        first = false;
    }
    tag += u"\" width=\""_s + QString::number(size.width) + u"\" height=\""_s + QString::number(size.height) +
           u"\" align=\"middle\" />"_s;
    return tag;
}

// The characters a picture's name stands for; empty for a name that is not an emoji picture.
QString sequenceOf(QStringView name)
{
    if (!name.startsWith(kScheme))
        return {};
    name = name.mid(kScheme.size());
    const qsizetype slash = name.indexOf(u'/');
    if (slash < 0)
        return {};
    QString out;
    for (const QStringView part : name.mid(slash + 1).split(u'-')) {
        bool ok = false;
        const uint cp = part.toUInt(&ok, 16);
        if (!ok || cp > 0x10FFFF || part.size() > 6)
            return {};
        out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
    }
    return out;
}

} // namespace

QString emojiFamily()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("Apple Color Emoji");
#else
    return QStringLiteral("Noto Color Emoji");
#endif
}

qsizetype emojiPictureEnd(QStringView text, qsizetype i)
{
    if (text[i].unicode() < kSymbolsFirst)
        return -1;
    qsizetype n = 0;
    return isEmoji(emojiTable(), codePointAt(text, i, &n)) ? sequenceEnd(text, i) : -1;
}

QString withEmojiImages(const QString &richText, int pixelSize)
{
    if (pixelSize <= 0)
        return richText;
    const QStringView s(richText);
    QString out;
    qsizetype copied = 0;
    bool inTag = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (inTag) {
            inTag = c != u'>';
            continue;
        }
        if (c == u'<') {
            inTag = true;
            continue;
        }
        const qsizetype end = emojiPictureEnd(s, i);
        if (end < 0)
            continue;
        out += s.mid(copied, i - copied);
        out += pictureTag(s.mid(i, end - i), pixelSize);
        copied = end;
        i = end - 1;
    }
    if (copied == 0)
        return richText;
    out += s.mid(copied);
    return out;
}

namespace {
// A rich text's selection marks its line and paragraph breaks with separator characters
// that other programs show as blanks or nothing; a line feed each, as in plain text.
QString withLineFeeds(QString text)
{
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
        else if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
    }
    return text;
}
} // namespace

QString selectedText(QObject *textEdit)
{
    if (!textEdit)
        return {};
    QString text = textEdit->property("selectedText").toString();
    if (!text.contains(QChar::ObjectReplacementCharacter))
        return withLineFeeds(text);
    auto *quickDocument = textEdit->property("textDocument").value<QQuickTextDocument *>();
    QTextDocument *document = quickDocument ? quickDocument->textDocument() : nullptr;
    const int start = textEdit->property("selectionStart").toInt();
    if (!document || textEdit->property("selectionEnd").toInt() - start != text.size())
        return withLineFeeds(text);
    QString out;
    out.reserve(text.size() * 2);
    QTextCursor cursor(document);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QChar::ObjectReplacementCharacter) {
            cursor.setPosition(start + int(i) + 1); // the format of the character before
            const QString sequence = sequenceOf(cursor.charFormat().toImageFormat().name());
            if (!sequence.isEmpty()) {
                out += sequence;
                continue;
            }
        }
        out += text[i];
    }
    return withLineFeeds(out);
}

void EmojiImageProvider::install(QQmlEngine *engine)
{
    if (engine && !engine->imageProvider(QLatin1String(kName)))
        engine->addImageProvider(QLatin1String(kName), new EmojiImageProvider);
}

QImage EmojiImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    Q_UNUSED(requestedSize);
    const qsizetype slash = id.indexOf(u'/');
    bool ok = false;
    const int pixelSize = QStringView(id).left(slash).toInt(&ok);
    const QString sequence = sequenceOf(QString(kScheme) + id);
    if (slash < 0 || !ok || pixelSize < 4 || pixelSize > 512 || sequence.isEmpty() || sequence.size() > 32)
        return {};
    const PictureSize picture = pictureSize(pixelSize);
    const int scale = oversample();
    QImage image(picture.width * scale, picture.height * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QFont font(emojiFamily());
    font.setPixelSize(pixelSize * scale);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPointF(0, picture.ascent * scale), sequence);
    painter.end();
    image.setDevicePixelRatio(scale);
    if (size)
        *size = QSize(picture.width, picture.height);
    return image;
}

} // namespace tolven::messageview
