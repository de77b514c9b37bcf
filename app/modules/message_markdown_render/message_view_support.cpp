/*
 * Implements the message view's helpers that do no drawing. It swaps image addresses for "[Image]"
 * before parsing, picks thumbnails and decides whether the translation box shows. It also handles
 * clipboard copies and hands emoji work to emoji_images. doSome() turns an image description into
 * an upscale or variation request and sends it to the image chat controller of the window that
 * indexOfConfig finds for the description's configuration key.
 */
#include "message_view_support.h"

#include "mj_reply.h"
#include "mj_single_chat_controller.h"
#include "service_registry.h"
#include "single_chat_window.h"
#include "window_freamwork_controller.h"

#include "emoji_images.h"

#include <tolven/core/log.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>

namespace tolven {

namespace messageview {

QString preHandContent(const QString &content, const QString &imgUrls)
{
    if (imgUrls.trimmed().isEmpty())
        return content;
    QString text = content;
    // The addresses are split at single spaces, so a double blank gives an empty part. That part
    // fails the "http" test and is skipped.
    const QStringList parts = imgUrls.split(QLatin1Char(' '));
    for (const QString &part : parts) {
        if (!part.startsWith(QLatin1String("http")))
            continue;
        // The search runs on the text as already changed. With content "a U b U" and imgUrls "U
        // U", the first pass replaces the first U and the second pass replaces the remaining one.
        const qsizetype at = text.indexOf(part);
        if (at >= 0)
            text.replace(at, part.size(), QStringLiteral("[Image]"));
    }
    return text;
}

QStringList thumbnailAddresses(const QString &imgUrls)
{
    const QString trimmed = imgUrls.trimmed();
    if (trimmed.isEmpty())
        return {};
    // mid(0, 4) keeps at most the first four parts, so five addresses give four. Unlike
    // preHandContent, this keeps parts that do not begin with "http".
    return trimmed.split(QLatin1Char(' ')).mid(0, 4);
}

bool showsTranslation(bool isAssistant, const QVariant &translateContent)
{
    if (isAssistant || !translateContent.isValid() || translateContent.isNull())
        return false;
    const QString text = translateContent.toString();
    return !text.isEmpty() && text != QLatin1String("null");
}

QString copiedText(const QString &selection)
{
    QString out = selection;
    // The replace is one pass over non-overlapping matches. So "a  \nb", with two blanks, becomes
    // "a \nb" and keeps one blank.
    out.replace(QLatin1String(" \n"), QLatin1String("\n"));
    return out;
}

} // namespace messageview

QString MessageViewSupport::withEmojiImages(const QString &richText, int pixelSize) const
{
    // The provider goes into the engine that owns this singleton on the first call only.
    // m_providerAdded is mutable so this const method can set it.
    if (!m_providerAdded) {
        messageview::EmojiImageProvider::install(qmlEngine(this));
        m_providerAdded = true;
    }
    return messageview::withEmojiImages(richText, pixelSize);
}

QString MessageViewSupport::selectedText(QObject *textEdit) const
{
    return messageview::selectedText(textEdit);
}

void MessageViewSupport::copySelection(const QString &selection) const
{
    copyText(messageview::copiedText(selection));
}

void MessageViewSupport::copyText(const QString &text) const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void MessageViewSupport::logLinkTap(const QString &target, const QString &title) const
{
    qCDebug(lcTolven).noquote() << "link tap:" << target << title;
}

void MessageViewSupport::logImageTap() const { qCDebug(lcTolven) << "image tap"; }

bool MessageViewSupport::doSome(const QString &description, const QString &operation, int n,
                                const QString &imgUrls)
{
    const mj::ImageInfo info = mj::parseImageDescription(description);
    if (!info.valid)
        return false;
    auto *windows = findService<WindowFreamworkController>();
    if (!windows)
        return false;
    // A negative row means no window has this configuration key. Otherwise the row indexes
    // chatWindowList().
    const int row = windows->indexOfConfig(info.configKey);
    if (row < 0)
        return false;
    auto *controller =
        qobject_cast<MJSingleChatController *>(windows->chatWindowList()->at(row)->controller());
    if (!controller)
        return false; // a text chat gets no image buttons' requests
    controller->imageOpt(info.objectId, operation, n, imgUrls);
    // The signal is emitted only after imageOpt has been called, so listeners hear only of
    // requests that reached a controller.
    Q_EMIT imageOperationSent(info.configKey, info.objectId, operation, n, imgUrls);
    return true;
}

} // namespace tolven
