/*
 * Holds one chat window's input state and runs its send. userEdited and editMessage keep the input
 * text and the controller's sendMessages in step. send first uploads any images through the
 * MidJourney service, then hands the text and the image addresses to the controller and clears the
 * input. A ClockTimer keeps isSending true for kSendPauseMs after that hand-over, so a second send
 * cannot follow at once; its timeout ends the pause.
 */
#include "single_chat_window.h"

#include "mid_journey_service.h"
#include "service_registry.h"
#include "toast.h"
#include "translate.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>

#include <QPointer>
#include <QQmlEngine>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

SingleChatWindow::SingleChatWindow(SingleChatControllerInterface *controller, const QString &key,
                                   QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_key(key)
    , m_sendPause(new ClockTimer(this))
{
    // sendFinished is emitted while isSending is still true; isSendingChanged follows it.
    connect(m_sendPause, &ClockTimer::timeout, this, [this] {
        Q_EMIT sendFinished();
        setSending(false);
    });
    // The window becomes the controller's QObject parent, so the controller is deleted with the
    // window.
    m_controller->setParent(this);
    // C++ ownership stops the QML engine from deleting either object once a QML expression that
    // returned it lets go of it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_controller, QQmlEngine::CppOwnership);
}

SingleChatWindow::~SingleChatWindow() = default;

void SingleChatWindow::setInputText(const QString &text)
{
    if (m_inputText == text)
        return;
    m_inputText = text;
    Q_EMIT inputTextChanged();
}

void SingleChatWindow::setSending(bool on)
{
    if (m_isSending == on)
        return;
    m_isSending = on;
    Q_EMIT isSendingChanged();
}

void SingleChatWindow::userEdited(const QString &text)
{
    setInputText(text);
    m_controller->setSendMessages(text);
}

bool SingleChatWindow::editMessage(bool isAssistant, const QString &text)
{
    if (isAssistant)
        return false;
    userEdited(m_inputText + text);
    return true;
}

void SingleChatWindow::newChat()
{
    m_controller->newChat();
    m_controller->getMessage();
}

QCoro::Task<> SingleChatWindow::send(QList<QByteArray> images)
{
    if (m_isSending || m_inputText.isEmpty())
        co_return;
    // The window can be deleted while the upload is awaited; self then becomes null and the
    // coroutine stops before it touches any member.
    QPointer<SingleChatWindow> self(this);
    setSending(true);

    QStringList addresses;
    if (!images.isEmpty()) {
        auto *service = findService<MidJourneyService>();
        if (service)
            addresses = co_await service->uploadImages(images);
        if (!self)
            co_return;
        // The upload counts as failed without a service, when the counts differ (2 images, 1
        // address) or when any address is empty; the input text stays and isSending is reset at
        // once.
        if (!service || addresses.size() != images.size() || addresses.contains(QString())) {
            // Sending the text without its pictures would be a different message.
            qCWarning(lcApp) << "image upload failed; nothing sent";
            Toast::instance().showError(trText(u"Image upload failed, nothing was sent."_s));
            setSending(false);
            Q_EMIT uploadFailed();
            co_return;
        }
    }

    // Text typed during the upload goes with the message.
    m_controller->setSendMessages(m_inputText);
    // The addresses are in the images' order; with no images the list is empty.
    m_controller->addMessage(addresses);
    setInputText(QString());
    m_controller->setSendMessages(QString());
    Q_EMIT sent();
    // isSending stays true until the timer fires, which blocks a new send until then.
    m_sendPause->start(kSendPauseMs);
}

void SingleChatWindow::setSelectionBase(int base)
{
    // Anything below -1 is stored as -1, so -5 means the same as "no cursor placed yet".
    base = std::max(-1, base);
    if (m_selectionBase == base)
        return;
    m_selectionBase = base;
    Q_EMIT selectionBaseChanged();
}

} // namespace tolven
