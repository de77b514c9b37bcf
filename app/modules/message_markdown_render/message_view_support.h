#pragma once
// The message view's rules that are not drawing: the text to render, the thumbnails, when the
// translation box shows, the favourite record, the selection copy, and the forwarding of the
// result grid's buttons to the image chat that owns the job. `MessageViewSupport` in QML.

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tolven {

namespace messageview {
// The text to render: each address of imgUrls that begins with "http" replaces its first
// occurrence in content by "[Image]", in order (an address listed twice replaces two).
QString preHandContent(const QString &content, const QString &imgUrls);
// The addresses of the thumbnails: imgUrls trimmed and split at blanks, at most 4.
QStringList thumbnailAddresses(const QString &imgUrls);
// The translation box shows for a message that is not a reply when translateContent is
// present (not undefined or null) and neither "" nor "null".
bool showsTranslation(bool isAssistant, const QVariant &translateContent);
// What the selection toolbar's copy puts on the clipboard: a blank before a line break goes.
QString copiedText(const QString &selection);
} // namespace messageview

class MessageViewSupport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit MessageViewSupport(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString preHandContent(const QString &content, const QString &imgUrls) const
    {
        return messageview::preHandContent(content, imgUrls);
    }
    Q_INVOKABLE QStringList thumbnailAddresses(const QString &imgUrls) const
    {
        return messageview::thumbnailAddresses(imgUrls);
    }
    Q_INVOKABLE bool showsTranslation(bool isAssistant, const QVariant &translateContent) const
    {
        return messageview::showsTranslation(isAssistant, translateContent);
    }
    // Rich text with its emoji as pictures (see emoji_images.h), for a text of pixelSize. The
    // first call adds the pictures' image provider to this singleton's engine.
    Q_INVOKABLE QString withEmojiImages(const QString &richText, int pixelSize) const;
    // A TextEdit's selected text with its emoji pictures as characters.
    Q_INVOKABLE QString selectedText(QObject *textEdit) const;
    // Puts the selection on the clipboard as copiedText() gives it.
    Q_INVOKABLE void copySelection(const QString &selection) const;
    // Puts text on the clipboard as it is (code blocks).
    Q_INVOKABLE void copyText(const QString &text) const;
    Q_INVOKABLE void logLinkTap(const QString &target, const QString &title) const;
    Q_INVOKABLE void logImageTap() const;

    // Upscale ("u") or variation ("v") of image n of the job an "MjImage" description names:
    // the first open window of the description's configuration key gets it when it holds an
    // image chat. False when nothing was asked.
    Q_INVOKABLE bool doSome(const QString &description, const QString &operation, int n,
                            const QString &imgUrls);

Q_SIGNALS:
    // An upscale or variation went to a window's image chat.
    void imageOperationSent(const QString &configKey, const QString &objectId, const QString &operation,
                            int n, const QString &imgUrls);

private:
    mutable bool m_providerAdded = false;
};

} // namespace tolven
