#pragma once
// One open chat window as the window controller keeps it: its chat controller (owned), its
// key (the configuration's uniqueKey) and the unsent input text, which survives switching.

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
public:
    // Takes ownership of controller.
    SingleChatWindow(SingleChatControllerInterface *controller, const QString &key, QObject *parent = nullptr);
    ~SingleChatWindow() override;

    SingleChatControllerInterface *controller() const { return m_controller; }
    QString key() const { return m_key; }
    QString inputText() const { return m_inputText; }
    void setInputText(const QString &text);

Q_SIGNALS:
    void inputTextChanged();

private:
    SingleChatControllerInterface *m_controller;
    QString m_key;
    QString m_inputText;
};

} // namespace tolven
