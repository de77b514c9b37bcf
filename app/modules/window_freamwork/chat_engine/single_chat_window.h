#pragma once
// One open chat window as the window controller keeps it: its chat controller (owned), its
// key (the configuration's uniqueKey), the unsent input text, which survives switching, the
// input's selection base, which the input area keeps, and the send in progress, which
// completes even when the window's view leaves meanwhile.

#include "single_chat_controller_interface.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace tolven {

class ClockTimer;

class SingleChatWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window controller")
    Q_PROPERTY(tolven::SingleChatControllerInterface *controller READ controller CONSTANT)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    // The input's selection base (anchor) in UTF-16 units; -1 until the user places a cursor.
    Q_PROPERTY(int selectionBase READ selectionBase WRITE setSelectionBase NOTIFY selectionBaseChanged)
public:
    // How long a send blocks the next one after the message went to the controller.
    static constexpr qint64 kSendPauseMs = 1000;

    // Takes ownership of controller.
    SingleChatWindow(SingleChatControllerInterface *controller, const QString &key,
                     QObject *parent = nullptr);
    ~SingleChatWindow() override;

    SingleChatControllerInterface *controller() const { return m_controller; }
    QString key() const { return m_key; }
    QString inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    bool isSending() const { return m_isSending; }

    // The user changed the field: the input text and the controller's sendMessages follow.
    Q_INVOKABLE void userEdited(const QString &text);
    // "Edit" of a message: a reply changes nothing (false); a user message's text is appended
    // to the input (true: the field should take the focus).
    Q_INVOKABLE bool editMessage(bool isAssistant, const QString &text);
    // "New Chat": the current session is archived and emptied, then read again (which adds
    // the first prompt).
    Q_INVOKABLE void newChat();

    // Sends the input text with the images uploaded first. Does nothing while a send runs or
    // when the input is empty; with a failed upload nothing is sent and text and images stay.
    // sent() follows the hand-over to the controller; sendFinished() comes 1 s later.
    QCoro::Task<> send(QList<QByteArray> images);
    Q_INVOKABLE void send() { send(QList<QByteArray>()); }

    int selectionBase() const { return m_selectionBase; }
    void setSelectionBase(int base);
    // Asks the input field to take the keyboard focus.
    Q_INVOKABLE void requestFocus() { Q_EMIT focusRequested(); }

Q_SIGNALS:
    void inputTextChanged();
    void isSendingChanged();
    void sent();
    void sendFinished();
    void uploadFailed();
    void selectionBaseChanged();
    void focusRequested();

private:
    void setSending(bool on);

    SingleChatControllerInterface *m_controller;
    QString m_key;
    QString m_inputText;
    bool m_isSending = false;
    ClockTimer *m_sendPause;
    int m_selectionBase = -1;
};

} // namespace tolven
