/*
 * Registers a factory so that text configurations get this controller. The controller then serves
 * as the reply target the text-chat service drives. addMessage appends the user's message and
 * starts a streamed request. Around the stream, the service calls beforeSendCheckMessage and
 * createAnswer, then lastTextListenCallback for each piece, updateMessageState on failure and
 * contentOf to test for partial text. replyStarted and replyEnded keep runningReplies in step.
 * Messages are looked up by id, first in the current list and then in the archived history, so a
 * reply that outlives "New Chat" still lands somewhere. Cancel tokens of running requests are held
 * through QPointer so that cancel() can reach them.
 */
#include "gpt_single_chat_controller.h"

#include "chat_controller_factories.h"
#include "chat_support.h"
#include "open_ai_service.h"
#include "service_registry.h"

#include <tolven/core/log.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace tolven {

namespace {
// Windows of text configurations (and of any unknown service type) get this controller.
[[maybe_unused]] const bool kTextFactoryInstalled = [] {
    // The lambda runs once, while this file's namespace-scope variable is initialised.
    setChatControllerFactory(
        SingleChatConfig::kTextServiceType,
        [](const SingleChatConfigPtr &config, store::JsonStore *store) -> SingleChatControllerInterface * {
            // Each call makes a new controller without a parent.
            return new GPTSingleChatController(config, store);
        });
    return true;
}();
} // namespace

GPTSingleChatController::GPTSingleChatController(SingleChatConfigPtr config, store::JsonStore *store,
                                                 QObject *parent)
    : SingleChatControllerInterface(std::move(config), store, parent)
    , m_openAiService(findService<OpenAiService>())
{
    startHistory();
}

GPTSingleChatController::~GPTSingleChatController() = default;

void GPTSingleChatController::addMessage(const QStringList &imgUrlList, const std::optional<QString> &prompt)
{
    Q_UNUSED(imgUrlList); // text chats send no pictures
    // A prompt with hideFirstPrompt set goes in as a hidden system message. Without a prompt, the
    // text typed into the input (sendMessages) goes in as a user message.
    const bool hidden = prompt && config()->hideFirstPrompt();
    Message m = Message::make(hidden ? QStringLiteral("system")
                                     : QStringLiteral("user"), prompt ? *prompt : sendMessages());
    m.setHide(hidden);
    chatLog(QStringLiteral("lastMessage=> id %1 role %2").arg(m.id(), m.role()));
    message()->append(m);

    // Only a send without a prompt starts a request; a prompt message is only appended.
    if (!prompt) {
        if (!m_openAiService) {
            qCWarning(lcApp) << "text chat: no text-chat service; the message is not sent";
            // The answer id is empty because no answer exists yet, so updateMessageState removes
            // nothing and only marks this message failed.
            updateMessageState(m.id(), {}, chatText(QStringLiteral("Network Error.")));
        } else if (config()->genImage()) {
            m_openAiService->generateImage();
        } else {
            m_openAiService->chatCompleteWithSSE(this);
        }
    }
    // Runs on every path, including the failed one.
    config()->updateLastMessageTime();
}

void GPTSingleChatController::cancel()
{
    // The list is taken out before cancelling, so m_cancelTokens is empty afterwards; tokens
    // already destroyed read as null through QPointer and are skipped.
    const auto tokens = std::exchange(m_cancelTokens, {});
    for (const auto &token : tokens)
        if (token)
            token->cancel();
}

void GPTSingleChatController::keepCancelToken(openai::ChatCancelToken *token)
{
    // Tokens whose objects are gone have become null; dropping them here keeps the list from
    // growing with every send.
    m_cancelTokens.removeAll(nullptr);
    m_cancelTokens.append(token);
}

int GPTSingleChatController::createAnswer()
{
    return message()->append(Message::make(QStringLiteral("assistant"), QString()));
}

MessageList GPTSingleChatController::beforeSendCheckMessage()
{
    MessageList sendable;
    // Failed messages are never sent again.
    for (const Message &m : getMessage()->messages())
        if (m.msgState() != MessageState::error)
            sendable.append(m);
    const qsizetype count = sendable.size();
    const qint64 c = config()->defaultSendMessageCount();
    const bool withFirst = config()->incloudFirstMessage();

    MessageList picked;
    // With 10 sendable messages and c = 4, the request carries the first plus the last 4 (5
    // messages) when withFirst is set, otherwise only the last 4. When c is 0 or less, no limit
    // applies. Below the limit and without withFirst, only the first is dropped: 3 messages give
    // the last 2.
    if (c > 0 && count > c) {
        if (withFirst)
            picked.append(sendable.first());
        picked.append(sendable.mid(count - c));
    } else if (count >= 2 && !withFirst) {
        picked = sendable.mid(1);
    } else {
        picked = sendable;
    }

    // Copies for the request: the program's own keys stay home.
    for (Message &m : picked) {
        m.remove(Message::Key::hide);
        m.remove(Message::Key::msgState);
        m.remove(Message::Key::errMsg);
        m.remove(Message::Key::id);
    }
    // With hidePrompt "Be brief. " and a last content of "Hi", the request carries "Be brief. Hi".
    if (!picked.isEmpty()) {
        Message &last = picked.last();
        last.setContent(config()->hidePrompt() + last.content());
    }
    chatLog(QStringLiteral("beforeSendCheckMessage: %1 sendable, %2 sent").arg(count).arg(picked.size()));
    return picked;
}

void GPTSingleChatController::updateMessageState(const QString &userMessageId, const QString &answerId,
                                                 const QString &failureText)
{
    auto failed = [&](Message m) {
        m.keepOnlyText();
        m.setMsgState(MessageState::error);
        m.setErrMsg(failureText);
        return m;
    };
    // The answer is removed first, so the user message's row is looked up afterwards and is not
    // stale.
    if (int i = message()->indexOfId(answerId); i >= 0)
        message()->removeAt(i);
    else if (auto pos = histroyMessage()->find(answerId); pos.isValid())
        histroyMessage()->removeMessage(pos);

    if (int i = message()->indexOfId(userMessageId); i >= 0)
        message()->replace(i, failed(message()->at(i)));
    else if (auto pos = histroyMessage()->find(userMessageId); pos.isValid())
        histroyMessage()->replaceMessage(pos, failed(histroyMessage()->at(pos.session).at(pos.message)));
}

void GPTSingleChatController::lastTextListenCallback(const QString &answerId, const QString &text)
{
    // The answer becomes {id, role, content + text}, its text grown in place, so a piece costs
    // the piece and not the answer so far.
    auto grow = [&text](Message &m) {
        m.keepOnlyText();
        m.setRole(QStringLiteral("assistant"));
        m.appendContent(text);
    };
    if (int i = message()->indexOfId(answerId); i >= 0) {
        message()->update(i, grow, {MessageListModel::ContentRole});
        return;
    }
    // After "New Chat" the rest of the reply goes into the archived copy.
    if (auto pos = histroyMessage()->find(answerId); pos.isValid()) {
        histroyMessage()->updateMessage(pos, grow, {MessageListModel::ContentRole});
        return;
    }
    // Pieces for an answer that is no longer in either list are dropped.
    qCDebug(lcApp) << "text chat: the answer of a streaming reply is gone; piece dropped";
}

QString GPTSingleChatController::contentOf(const QString &messageId) const
{
    if (int i = message()->indexOfId(messageId); i >= 0)
        return message()->at(i).content();
    if (auto pos = histroyMessage()->find(messageId); pos.isValid())
        return histroyMessage()->at(pos.session).at(pos.message).content();
    return {};
}

void GPTSingleChatController::replyStarted()
{
    // Each replyStarted is paired with one replyEnded, from the stream's closed signal.
    ++m_runningReplies;
    Q_EMIT runningRepliesChanged();
}

void GPTSingleChatController::replyEnded()
{
    // The guard keeps the count from going below zero.
    if (m_runningReplies > 0)
        --m_runningReplies;
    Q_EMIT runningRepliesChanged();
}

} // namespace tolven
