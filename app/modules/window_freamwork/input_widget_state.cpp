/*
 * Wraps a hidden GPT chat controller used as a translator and copies its last message into the
 * translation or error fields whenever its list changes. It also keeps the picked images as raw
 * bytes, exposed to QML as data URLs and capped at kMaxImages. Typing, sending and replacing are
 * forwarded to the attached window, which holds the text, so these do nothing until setWindow has
 * been given a window. The images are cleared when that window reports sendFinished.
 */
#include "input_widget_state.h"

#include "pictures.h"
#include "toast.h"
#include "translate.h"

#include <QJsonObject>
#include <QQmlEngine>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {

// Chooses the MIME type from the leading signature bytes. WebP is matched only when a RIFF header
// has "WEBP" at offset 8. Any other bytes fall back to application/octet-stream, so a data URL is
// still produced.
QString imageMime(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return u"image/png"_s;
    if (bytes.startsWith("\xFF\xD8"))
        return u"image/jpeg"_s;
    if (bytes.startsWith("GIF8"))
        return u"image/gif"_s;
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return u"image/webp"_s;
    return u"application/octet-stream"_s;
}

SingleChatConfigPtr translatorConfig()
{
    QJsonObject params;
    params.insert(u"maxToken"_s, 2000);
    params.insert(u"temperature"_s, 0.3);
    params.insert(u"topP"_s, 1.0);
    params.insert(u"presencePenalty"_s, 0.0);
    params.insert(u"frequencyPenalty"_s, 0.0);
    params.insert(u"n"_s, 1);
    SingleChatConfigArgs args;
    args.hideController = true;
    return SingleChatConfig::create(1, InputWidgetState::translatorInstruction(), false, params, args);
}

} // namespace

QString InputWidgetState::translatorInstruction()
{
    return trText(
        u"从现在开始，你是一个翻译机器人，我发的每一段内容，你仅可以返回翻译成英语的内容，开始："_s);
}

InputWidgetState::InputWidgetState(QObject *parent)
    : QObject(parent)
    , m_translateHelper(new GPTSingleChatController(translatorConfig(), nullptr, this))
{
    // The helper is exposed through a CONSTANT QML property. C++ ownership keeps the engine from
    // deleting it, and it is destroyed with this object, its parent.
    QQmlEngine::setObjectOwnership(m_translateHelper, QQmlEngine::CppOwnership);
    MessageListModel *list = m_translateHelper->message();
    // All four signals lead to readTranslation, so inserts, resets and streamed content updates
    // via dataChanged are all picked up.
    connect(list, &QAbstractItemModel::rowsInserted, this, &InputWidgetState::readTranslation);
    connect(list, &QAbstractItemModel::rowsRemoved, this, &InputWidgetState::readTranslation);
    connect(list, &QAbstractItemModel::dataChanged, this, &InputWidgetState::readTranslation);
    connect(list, &QAbstractItemModel::modelReset, this, &InputWidgetState::readTranslation);
}

InputWidgetState::~InputWidgetState() = default;

void InputWidgetState::setWindow(SingleChatWindow *window)
{
    if (m_window == window)
        return;
    // Drops the previous window's connections so that its sendFinished can no longer clear these
    // images.
    for (const auto &c : std::as_const(m_windowConnections))
        disconnect(c);
    m_windowConnections.clear();
    m_window = window;
    if (window) {
        m_windowConnections << connect(window, &SingleChatWindow::sent, this, &InputWidgetState::sent);
        // Images picked while the message went out are dropped with the sent ones.
        m_windowConnections << connect(window, &SingleChatWindow::sendFinished, this,
                                       &InputWidgetState::clearImages);
    }
    Q_EMIT windowChanged();
}

bool InputWidgetState::translationPending() const
{
    // Example: a reply of "..." with no error is pending; any error text means it is not pending.
    return m_translationError.isEmpty() && (m_translation.isEmpty() || m_translation == u"..."_s);
}

QStringList InputWidgetState::imageSources() const
{
    QStringList out;
    for (const QByteArray &bytes : m_images)
        out << u"data:"_s + imageMime(bytes) + u";base64,"_s + QString::fromLatin1(bytes.toBase64());
    return out;
}

void InputWidgetState::setShowTranslateBar(bool on)
{
    if (m_showTranslateBar == on)
        return;
    m_showTranslateBar = on;
    Q_EMIT showTranslateBarChanged();
}

void InputWidgetState::readTranslation()
{
    const MessageListModel *list = m_translateHelper->message();
    QString text;
    QString error;
    if (!list->isEmpty()) {
        // Only the last message counts. A user message that has not failed leaves both fields
        // empty, which reads as pending.
        const Message &last = list->at(list->count() - 1);
        if (last.role() == u"assistant"_s)
            text = last.content();
        else if (last.msgState() == MessageState::error)
            error = last.errMsg();
    }
    // Skips the signal when nothing changed, since every list signal calls this method.
    if (text == m_translation && error == m_translationError)
        return;
    m_translation = text;
    m_translationError = error;
    Q_EMIT translationChanged();
}

void InputWidgetState::userEdited(const QString &text)
{
    if (m_window)
        m_window->userEdited(text);
    // Any user edit closes the translate bar.
    setShowTranslateBar(false);
}

QVariantMap InputWidgetState::lineBreakAt(const QString &text, int base)
{
    QString out;
    int cursor = 0;
    // A base of -1 or one past the end appends the break. For "ab", base 1 gives "a\nb" with
    // cursor 2, and base -1 gives "ab\n" with cursor 3.
    if (base < 0 || base > text.size()) {
        out = text + u'\n';
        cursor = int(out.size());
    } else {
        out = text.left(base) + u'\n' + text.mid(base);
        cursor = base + 1;
    }
    QVariantMap result;
    result.insert(u"text"_s, out);
    result.insert(u"cursor"_s, cursor);
    return result;
}

QVariantMap InputWidgetState::insertLineBreak(const QString &text, int base)
{
    const QVariantMap result = lineBreakAt(text, base);
    if (m_window)
        m_window->userEdited(result.value(u"text"_s).toString());
    return result;
}

void InputWidgetState::send()
{
    if (m_window)
        m_window->send(m_images);
}

void InputWidgetState::translate(const QString &text)
{
    m_translateHelper->changeInputMessage(text);
    // A text shorter than 2 characters is still set as input but not sent; the bar toggles either
    // way.
    if (text.size() >= 2)
        m_translateHelper->addMessage();
    setShowTranslateBar(!m_showTranslateBar);
}

bool InputWidgetState::replace()
{
    // Refuses while a reply is pending, after an error, or with no window.
    if (translationPending() || !m_translationError.isEmpty() || !m_window)
        return false;
    m_window->userEdited(m_translation);
    return true;
}

void InputWidgetState::cancel()
{
    if (m_window)
        m_window->controller()->cancel();
    m_translateHelper->cancel();
}

void InputWidgetState::pickImage() { pickImageTask(); }

QCoro::Task<> InputWidgetState::pickImageTask()
{
    // The limit is checked before opening the picker, and m_picking keeps a second picker from
    // opening.
    if (m_images.size() >= kMaxImages) {
        Toast::instance().showInfo(trText(u"Choose a maximum of 4 images."_s));
        co_return;
    }
    if (m_picking)
        co_return;
    m_picking = true;
    QPointer<InputWidgetState> self(this);
    const std::optional<QByteArray> bytes = co_await tolven::pickImage();
    // The object may have been destroyed during the await, so nothing is touched then.
    if (!self)
        co_return;
    m_picking = false;
    // addImage checks the limit again and ignores empty bytes.
    if (bytes)
        addImage(*bytes);
}

void InputWidgetState::addImage(const QByteArray &bytes)
{
    if (m_images.size() >= kMaxImages || bytes.isEmpty())
        return;
    m_images.append(bytes);
    Q_EMIT imagesChanged();
}

void InputWidgetState::deleteSelectedImage(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_images.removeAt(index);
    Q_EMIT imagesChanged();
}

void InputWidgetState::clearImages()
{
    // No signal is emitted when the list is already empty.
    if (m_images.isEmpty())
        return;
    m_images.clear();
    Q_EMIT imagesChanged();
}

} // namespace tolven
