#pragma once
// Emoji of a message's rich text drawn as inline pictures ("image://emoji/<pixel size>/<code
// points>"). FreeType keeps no glyph cache for colour bitmap fonts: every layout of a text with
// emoji decoded each emoji's PNG again, about 0.1 ms an emoji, and a streamed block is laid out
// every frame. As a picture an emoji is laid out at a size known beforehand and drawn once per
// size. Copying gives the emoji back as text (selectedText()).

#include <QQuickImageProvider>
#include <QString>
#include <QStringView>

class QObject;
class QQmlEngine;

namespace tolven::messageview {

// The colour emoji font of this platform.
QString emojiFamily();

// richText with every emoji (with its modifiers, joiners and variation selectors) outside the
// markup turned into an inline picture for a text of pixelSize. Emoji are the characters the
// application font lacks and the emoji font has. Text with no emoji comes back unchanged.
QString withEmojiImages(const QString &richText, int pixelSize);

// The end of the emoji sequence withEmojiImages() draws as one picture when one begins at i of
// text (outside markup); -1 when none does.
qsizetype emojiPictureEnd(QStringView text, qsizetype i);

// The selected text of a TextEdit (any QObject with "selectedText", "selectionStart" and
// "textDocument"), each emoji picture in it given back as its characters and its line and
// paragraph breaks as line feeds.
QString selectedText(QObject *textEdit);

class EmojiImageProvider : public QQuickImageProvider
{
public:
    static constexpr const char *kName = "emoji";
    EmojiImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    // Adds the provider to engine unless it has one.
    static void install(QQmlEngine *engine);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace tolven::messageview
