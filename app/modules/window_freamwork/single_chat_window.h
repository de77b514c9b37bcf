#pragma once
// One open chat window as the window controller keeps it: its chat controller (owned), its
// key (the configuration's uniqueKey), the unsent input text, which survives switching, and
// the input's selection base, which the input area keeps.

#include "modules/ai_service/single_chat_controller_interface.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class SingleChatWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window controller")
    Q_PROPERTY(tolven::SingleChatControllerInterface *controller READ controller CONSTANT)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    // The input's selection base (anchor) in UTF-16 units; -1 until the user places a cursor.
    Q_PROPERTY(int selectionBase READ selectionBase WRITE setSelectionBase NOTIFY selectionBaseChanged)
public:
    // Takes ownership of controller.
    SingleChatWindow(SingleChatControllerInterface *controller, const QString &key, QObject *parent = nullptr);
    ~SingleChatWindow() override;

    SingleChatControllerInterface *controller() const { return m_controller; }
    QString key() const { return m_key; }
    QString inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    int selectionBase() const { return m_selectionBase; }
    void setSelectionBase(int base);
    // Asks the input field to take the keyboard focus.
    Q_INVOKABLE void requestFocus() { Q_EMIT focusRequested(); }

Q_SIGNALS:
    void inputTextChanged();
    void selectionBaseChanged();
    void focusRequested();

private:
    SingleChatControllerInterface *m_controller;
    QString m_key;
    QString m_inputText;
    int m_selectionBase = -1;
};

} // namespace tolven
