#pragma once
// The state of one input area while it is on screen: the translator and its bar, the
// images picked for the next message, and the input rules that need no view (line breaks,
// the send, "Cancel"). A new state (and a new translator) comes with every showing of the
// window; the typed text and a send in progress live on the window object.

#include "gpt_single_chat_controller.h"
#include "single_chat_window.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace tolven {

class InputWidgetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolven::SingleChatWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(tolven::GPTSingleChatController *translateHelper READ translateHelper CONSTANT)
    Q_PROPERTY(bool showTranslateBar READ showTranslateBar NOTIFY showTranslateBarChanged)
    Q_PROPERTY(QString translation READ translation NOTIFY translationChanged)
    Q_PROPERTY(QString translationError READ translationError NOTIFY translationChanged)
    Q_PROPERTY(bool translationPending READ translationPending NOTIFY translationChanged)
    Q_PROPERTY(int imageCount READ imageCount NOTIFY imagesChanged)
    Q_PROPERTY(QStringList imageSources READ imageSources NOTIFY imagesChanged)
public:
    static constexpr int kMaxImages = 4;
    // What the translator is told before each text.
    static QString translatorInstruction();

    explicit InputWidgetState(QObject *parent = nullptr);
    ~InputWidgetState() override;

    SingleChatWindow *window() const { return m_window.data(); }
    void setWindow(SingleChatWindow *window);
    GPTSingleChatController *translateHelper() const { return m_translateHelper; }
    bool showTranslateBar() const { return m_showTranslateBar; }
    // The translator's last reply, "" when its last message is not a reply.
    QString translation() const { return m_translation; }
    // The last translation failed: its error text.
    QString translationError() const { return m_translationError; }
    // Still waiting for text: the reply is "" or "..." and nothing failed.
    bool translationPending() const;
    int imageCount() const { return int(m_images.size()); }
    const QList<QByteArray> &images() const { return m_images; }
    // Each picked image as a data: URL for its thumbnail.
    QStringList imageSources() const;

    // The user edited the field (not a change made by the program).
    Q_INVOKABLE void userEdited(const QString &text);
    // Shift+Enter: a line break at the selection's base (the end when base is -1); the
    // selected text stays. Returns {"text", "cursor"}; sets the input text.
    Q_INVOKABLE QVariantMap insertLineBreak(const QString &text, int base);
    static QVariantMap lineBreakAt(const QString &text, int base);
    // Sends the input with the picked images (see SingleChatWindow::send).
    Q_INVOKABLE void send();
    // "Translate": starts a translation of text when it has 2 characters or more, and opens
    // or closes the bar.
    Q_INVOKABLE void translate(const QString &text);
    // "Replace": false when nothing has been translated (the field stays as it is);
    // otherwise the input becomes the translation.
    Q_INVOKABLE bool replace();
    // "Cancel": this window's reply and translation stop; nothing in image chats.
    Q_INVOKABLE void cancel();
    // "+": a fifth image is refused with a toast and no picker.
    Q_INVOKABLE void pickImage();
    QCoro::Task<> pickImageTask();
    void addImage(const QByteArray &bytes);
    Q_INVOKABLE void deleteSelectedImage(int index);
    Q_INVOKABLE void clearImages();

Q_SIGNALS:
    void windowChanged();
    void showTranslateBarChanged();
    void translationChanged();
    void imagesChanged();
    // The send handed the message over (the window follows the end of its list).
    void sent();

private:
    void setShowTranslateBar(bool on);
    void readTranslation();

    QPointer<SingleChatWindow> m_window;
    QList<QMetaObject::Connection> m_windowConnections;
    GPTSingleChatController *m_translateHelper;
    bool m_showTranslateBar = false;
    QString m_translation;
    QString m_translationError;
    QList<QByteArray> m_images;
    bool m_picking = false;
};

} // namespace tolven
