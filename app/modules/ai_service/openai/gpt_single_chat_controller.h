#pragma once
// The text chat of one window: keeps its messages and turns a send into a streamed
// chat-completions request through the text-chat service.

#include "open_ai_service.h"
#include "single_chat_controller_interface.h"

#include <QPointer>

namespace tolven {

class GPTSingleChatController
    : public SingleChatControllerInterface
    , public ChatReplyTarget
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window controller")
    Q_PROPERTY(tolven::OpenAiService *openAiService READ openAiService CONSTANT)
    Q_PROPERTY(int runningReplies READ runningReplies NOTIFY runningRepliesChanged)
public:
    // store nullptr: the signed-in user's store at this moment.
    explicit GPTSingleChatController(SingleChatConfigPtr config, store::JsonStore *store = nullptr,
                                     QObject *parent = nullptr);
    ~GPTSingleChatController() override;

    using SingleChatControllerInterface::addMessage;
    void addMessage(const QStringList &imgUrlList, const std::optional<QString> &prompt) override;
    bool isImageChat() const override { return false; }
    // Cancels this controller's own running requests only (not another window's).
    void cancel() override;

    OpenAiService *openAiService() const { return m_openAiService.data(); }
    // Replies of this controller still streaming.
    int runningReplies() const { return m_runningReplies; }

    Q_INVOKABLE void changeInputMessage(const QString &text) { setSendMessages(text); }
    QObject *replyContext() override { return this; }
    SingleChatConfig *replyConfig() const override { return configObject(); }
    MessageListModel *replyMessages() const override { return message(); }
    // Appends an empty assistant message; returns its row.
    int createAnswer() override;
    // The messages a request carries: failed ones left out, trimmed by the configuration's
    // count and first-message rule, reduced to what the API takes, hidePrompt in front of
    // the last content.
    MessageList beforeSendCheckMessage() override;
    // A failed send: the answer is removed and the user message marked failed, both found
    // by id (in the current session or, after "New Chat", in the archived copy).
    void updateMessageState(const QString &userMessageId, const QString &answerId,
                            const QString &failureText) override;
    // Appends streamed text to the answer with this id, wherever it is now.
    void lastTextListenCallback(const QString &answerId, const QString &text) override;
    // The current content of the message with this id (current or archived); empty if gone.
    QString contentOf(const QString &messageId) const override;

Q_SIGNALS:
    void runningRepliesChanged();

private:
    void replyStarted() override;
    void replyEnded() override;
    void keepCancelToken(openai::ChatCancelToken *token) override;

    QPointer<OpenAiService> m_openAiService;
    QList<QPointer<openai::ChatCancelToken>> m_cancelTokens; // of requests still running
    int m_runningReplies = 0;
};

} // namespace tolven
