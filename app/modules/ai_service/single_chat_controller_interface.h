#pragma once
// The common base of the text-chat and the image-chat controller: the members the screens
// use without knowing which of the two they hold.

#include "message_list_model.h"
#include "single_chat_config.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <tolven/store/json_store.h>

namespace tolven {

class HistoryRecorder;

class SingleChatControllerInterface : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window controller")
    Q_PROPERTY(QString windowEmoji READ windowEmoji WRITE setWindowEmoji NOTIFY windowEmojiChanged)
    Q_PROPERTY(QString windowTitle READ windowTitle WRITE setWindowTitle NOTIFY windowTitleChanged)
    Q_PROPERTY(
        QString windowDescribe READ windowDescribe WRITE setWindowDescribe NOTIFY windowDescribeChanged)
    Q_PROPERTY(tolven::SingleChatConfig *config READ configObject NOTIFY configChanged)
    Q_PROPERTY(tolven::MessageListModel *message READ message CONSTANT)
    Q_PROPERTY(tolven::SessionListModel *histroyMessage READ histroyMessage CONSTANT)
    Q_PROPERTY(QString sendMessages READ sendMessages WRITE setSendMessages NOTIFY sendMessagesChanged)
    Q_PROPERTY(bool isImageChat READ isImageChat CONSTANT)
    Q_PROPERTY(bool isClosed READ isClosed NOTIFY closed)

public:
    ~SingleChatControllerInterface() override;

    QString windowEmoji() const { return m_windowEmoji; }
    QString windowTitle() const { return m_windowTitle; }
    QString windowDescribe() const { return m_windowDescribe; }
    void setWindowEmoji(const QString &v);
    void setWindowTitle(const QString &v);
    void setWindowDescribe(const QString &v);

    const SingleChatConfigPtr &config() const { return m_config; }
    SingleChatConfig *configObject() const { return m_config.data(); }
    // A chat removed and added back: its still running controller takes the configuration
    // the list now holds (same key), so edits and new message times reach the list.
    void setConfig(SingleChatConfigPtr config);
    HistoryRecorder *historyRecoder() const { return m_historyRecoder.get(); }
    MessageListModel *message() const { return m_message; }
    SessionListModel *histroyMessage() const { return m_histroyMessage; }
    QString sendMessages() const { return m_sendMessages; }
    void setSendMessages(const QString &v);
    // The store this controller's history goes to, fixed at construction.
    store::JsonStore *store() const;
    virtual bool isImageChat() const = 0;
    bool isClosed() const { return m_closed; }

    // The current session; an empty one first gets the configuration's first prompt.
    Q_INVOKABLE tolven::MessageListModel *getMessage();
    // Without prompt: sends sendMessages (image chats with the picked images' addresses).
    // With prompt: appends the first prompt and requests nothing.
    virtual void addMessage(const QStringList &imgUrlList, const std::optional<QString> &prompt) = 0;
    Q_INVOKABLE void addMessage(const QStringList &imgUrlList = {}) { addMessage(imgUrlList, std::nullopt); }
    // "New Chat": the current session goes to the archive (also when empty) and is emptied.
    Q_INVOKABLE void newChat();
    // The input area's Cancel: stops this controller's own running requests; nothing in the
    // base (image chats).
    Q_INVOKABLE virtual void cancel();
    // Stops the history recording.
    Q_INVOKABLE virtual void onClose();

Q_SIGNALS:
    void windowEmojiChanged();
    void windowTitleChanged();
    void windowDescribeChanged();
    void sendMessagesChanged();
    void configChanged();
    void closed();
    // "New Chat" is about to copy the current session to the archive and empty it.
    void archivingCurrent();

protected:
    // store nullptr: the signed-in user's store at this moment.
    SingleChatControllerInterface(SingleChatConfigPtr config, store::JsonStore *store, QObject *parent);
    // Makes the recorder, which restores the stored lists; derived constructors call it last.
    void startHistory();

private:
    void takeWindowTexts();

    QString m_windowEmoji;
    QString m_windowTitle;
    QString m_windowDescribe;
    SingleChatConfigPtr m_config;
    QPointer<store::JsonStore> m_store;
    MessageListModel *m_message;
    SessionListModel *m_histroyMessage;
    QString m_sendMessages;
    std::unique_ptr<HistoryRecorder> m_historyRecoder;
    bool m_closed = false;
};

} // namespace tolven
