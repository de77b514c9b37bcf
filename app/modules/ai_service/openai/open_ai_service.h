#pragma once
// The program's one text-chat service: builds a chat-completions request from a window's
// configuration and messages, streams the reply into the window's answer, streams prompt
// translations for image chats, and cancels the latest request.

#include "chat_gpt_see_api.h"
#include "message.h"

#include <QJsonObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QNetworkAccessManager;

namespace tolven {

class SingleChatConfig;
class MessageListModel;

// What a text chat offers the service that streams its replies into it. The chat controller
// implements it, so the service needs nothing of the controller's class.
class ChatReplyTarget
{
public:
    virtual ~ChatReplyTarget() = default;
    // The object whose life bounds the reply's callbacks.
    virtual QObject *replyContext() = 0;
    virtual SingleChatConfig *replyConfig() const = 0;
    virtual MessageListModel *replyMessages() const = 0;
    virtual MessageList beforeSendCheckMessage() = 0;
    virtual int createAnswer() = 0;
    virtual void replyStarted() = 0;
    virtual void replyEnded() = 0;
    virtual void keepCancelToken(openai::ChatCancelToken *token) = 0;
    virtual void lastTextListenCallback(const QString &answerId, const QString &text) = 0;
    virtual QString contentOf(const QString &messageId) const = 0;
    virtual void updateMessageState(const QString &userMessageId, const QString &answerId,
                                    const QString &failureText) = 0;
};

class OpenAiService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered at sign-in")
public:
    static inline const QString kTranslateHiddenKey = QStringLiteral("translate");

    explicit OpenAiService(QObject *parent = nullptr, QNetworkAccessManager *nam = nullptr);
    ~OpenAiService() override;

    openai::ChatGPTSEEAPI *chatApi() const { return m_chatApi; }

    // Starts the request for the controller's current messages; returns once it is on its
    // way. The reply is written into the answer by its id, wherever that answer is by then.
    void chatCompleteWithSSE(ChatReplyTarget *controller);

    using OnData = std::function<void(const QString &msgId, const QString &delta)>;
    using OnDone = std::function<void()>;
    using OnError = std::function<void(MessageState state, const QString &failure)>;
    // Streams an English translation of text; touches no message list.
    void translateWithSSE(const QString &msgId, const QString &text, OnData onData, OnDone onDone,
                          OnError onError);

    // Cancels the latest request started anywhere; failures are ignored.
    Q_INVOKABLE void cancelGenerate();
    // Text chats with genImage set request nothing.
    void generateImage() {}

    // The signed-in user's session token; by default the backend client's.
    void setSessionTokenProvider(std::function<QString()> provider) { m_tokenProvider = std::move(provider); }
    QString sessionToken() const;

    // The request for messages with the parameters of a configuration's parameterlist.
    static openai::ChatCompleteText buildRequest(const MessageList &messages,
                                                 const QJsonObject &parameterlist);
    // What a failed reply shows at the user's message; empty for a body that broke off.
    static QString failureText(const openai::ChatStreamError &error);

private:
    openai::ChatGPTSEEAPI *m_chatApi;
    std::function<QString()> m_tokenProvider;
    QString m_userId; // the user this service was made for (their store's name)
};

} // namespace tolven
