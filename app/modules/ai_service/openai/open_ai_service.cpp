/*
 * Builds chat-completions requests from a window's messages and parameter list and sends them
 * through the streaming API with the current session token. The stream's events, errors and close
 * are routed either to a chat controller (chatCompleteWithSSE) or to plain callbacks
 * (translateWithSSE). Parameters are read leniently, as numbers or numeric strings, with defaults
 * otherwise. failureText turns each error kind into the text a failed message shows. A Body error
 * leaves the partial answer in a chat but fails a chat answer that is still empty. In a
 * translation it is ignored unless cancelled. Signing out the user captured at construction
 * cancels all running replies.
 */
#include "open_ai_service.h"

#include "app_core_service.h"
#include "auth_service.h"
#include "chat_support.h"
#include "message_list_model.h"
#include "service_registry.h"
#include "single_chat_config.h"

#include <tolven/core/log.h>
#include <tolven/parse/parse_client.h>
#include <tolven/store/json_store.h>

#include <QJsonDocument>
#include <cmath>

namespace tolven {

using openai::ChatStreamError;

namespace {

// A numeric string is trimmed and parsed, so " 0.7 " gives 0.7. A string that does not parse, or
// parses to infinity or NaN, gives nullopt with a warning. A missing or null key gives nullopt
// without one.
std::optional<double> readReal(const QJsonObject &params, const QString &key)
{
    const QJsonValue v = params.value(key);
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    if (!v.isUndefined() && !v.isNull())
        qCWarning(lcApp) << "chat parameter" << key << "is not a number; default used";
    return std::nullopt;
}

// For example, "maxToken": 499.6 gives 500, and 2.5 gives 3 because llround rounds halves away
// from zero.
std::optional<qint64> readInteger(const QJsonObject &params, const QString &key)
{
    // A real where an integer belongs is rounded, so the request still goes out.
    if (auto d = readReal(params, key))
        return qint64(std::llround(*d));
    return std::nullopt;
}

// Strings come back unquoted, a missing or null value as "null", and anything else as its JSON
// text.
QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isUndefined() || v.isNull())
        return QStringLiteral("null");
    return QString::fromUtf8(openai::jsonValueText(v));
}

} // namespace

OpenAiService::OpenAiService(QObject *parent, QNetworkAccessManager *nam)
    : QObject(parent)
    , m_chatApi(new openai::ChatGPTSEEAPI(nam, this))
{
    // Without a store the user id stays empty, and then any sign-out cancels.
    if (store::JsonStore *box = currentUserStore())
        m_userId = box->name();
    // At sign-out this user's running replies stop.
    if (auto *auth = findService<AuthService>()) {
        // cancelAll covers every stream of this service's API, in every window.
        connect(auth, &AuthService::loggingOut, this, [this](const QString &objectId) {
            if (m_userId.isEmpty() || objectId == m_userId)
                m_chatApi->cancelAll();
        });
    }
}

OpenAiService::~OpenAiService() = default;

QString OpenAiService::sessionToken() const
{
    // A set token provider takes precedence over the Parse client's session token.
    if (m_tokenProvider)
        return m_tokenProvider();
    return parse::ParseClient::instance().sessionToken();
}

openai::ChatCompleteText OpenAiService::buildRequest(const MessageList &messages,
                                                     const QJsonObject &parameterlist)
{
    openai::ChatCompleteText r;
    r.messages = messages;
    // When keys are absent, maxToken falls back to 500, n to 1 and the penalties to 0; temperature
    // and topP stay nullopt.
    r.maxTokens = readInteger(parameterlist, QStringLiteral("maxToken")).value_or(500);
    r.temperature = readReal(parameterlist, QStringLiteral("temperature"));
    r.topP = readReal(parameterlist, QStringLiteral("topP"));
    r.n = int(readInteger(parameterlist, QStringLiteral("n")).value_or(1));
    r.presencePenalty = readReal(parameterlist, QStringLiteral("presencePenalty")).value_or(0.0);
    r.frequencyPenalty = readReal(parameterlist, QStringLiteral("frequencyPenalty")).value_or(0.0);
    return r;
}

QString OpenAiService::failureText(const ChatStreamError &error)
{
    switch (error.kind) {
    // {"error":"limit"} gives "limit", and an object without "error" gives "null"; a message that
    // is not a JSON object is shown as it is.
    case ChatStreamError::Kind::Server: {
        const QJsonDocument doc = QJsonDocument::fromJson(error.message.toUtf8());
        if (doc.isObject())
            return jsonText(doc.object().value(QStringLiteral("error")));
        return error.message;
    }
    case ChatStreamError::Kind::Transport:
        // With the message "timeout" and no underlying text, this reads "Network Error. timeout
        // null", the first part passed through chatText.
        return chatText(QStringLiteral("Network Error.")) + u' ' + error.message + u' ' +
                        (error.underlying.isEmpty() ? QStringLiteral("null") : error.underlying);
    case ChatStreamError::Kind::Unreadable:
        return error.message.isEmpty() ? chatText(QStringLiteral("The reply could not be read."))
                                       : error.message;
    // An empty text means the callers decide what a broken-off body means for them.
    case ChatStreamError::Kind::Body:
        return {};
    }
    return {};
}

void OpenAiService::chatCompleteWithSSE(ChatReplyTarget *controller)
{
    const MessageList messages = controller->beforeSendCheckMessage();
    const openai::ChatCompleteText request =
        buildRequest(messages, controller->replyConfig()->parameterlist());
    // This is read before createAnswer, so it names the user's last message and not the new
    // answer; an empty list gives an empty id.
    const QString userMessageId =
        controller->replyMessages()->isEmpty()
            ? QString()
            : controller->replyMessages()->at(controller->replyMessages()->count() - 1).id();
    // The answer is created after beforeSendCheckMessage, so the empty answer is not part of the
    // request.
    const int answerRow = controller->createAnswer();
    const QString answerId = controller->replyMessages()->at(answerRow).id();

    openai::ChatReplyStream *stream = m_chatApi->onChatCompletionSSE(request, sessionToken());
    // The target lives as long as its context: the callbacks below check the context.
    ChatReplyTarget *target = controller;
    // The context is both the receiver of each connection and the object checked inside it, so
    // callbacks stop once the window's controller is destroyed.
    QPointer<QObject> alive(controller->replyContext());
    controller->replyStarted();
    controller->keepCancelToken(stream->cancelToken());

    connect(stream, &openai::ChatReplyStream::eventReceived, alive.data(),
            [alive, target, answerId](const openai::ChatCTResponseSSE &e) {
                const QString text = e.lastDeltaContent();
                // Chunks whose last delta has no content, such as one carrying only a role, add
                // nothing.
                if (alive && !text.isEmpty())
                    target->lastTextListenCallback(answerId, text);
            });
    connect(stream, &openai::ChatReplyStream::error, alive.data(),
            [alive, target, answerId, userMessageId](const ChatStreamError &e) {
                chatLog(QStringLiteral("GPT SDK Error: ") + e.message);
                if (!alive)
                    return;
                QString failure = failureText(e);
                if (e.kind == ChatStreamError::Kind::Body) {
                    // A reply that broke off keeps what it has; one that broke off before
                    // its first piece would be an empty answer shown as sent.
                    if (!target->contentOf(answerId).isEmpty())
                        return;
                    failure = chatText(QStringLiteral("Network Error.")) + u' ' + e.message + u' ' +
                                       (e.underlying.isEmpty() ? QStringLiteral("null") : e.underlying);
                }
                // For Server, Transport and Unreadable errors, and for a Body error on an empty
                // answer, the answer is removed and the user message marked failed.
                target->updateMessageState(userMessageId, answerId, failure);
            });
    // Only closed calls replyEnded, so runningReplies drops only when the stream closes.
    connect(stream, &openai::ChatReplyStream::closed, alive.data(), [alive, target] {
        chatLog(QStringLiteral("onChatCompletionSSE Done!"));
        if (alive)
            target->replyEnded();
    });
}

void OpenAiService::translateWithSSE(const QString &msgId, const QString &text, OnData onData, OnDone onDone,
                                     OnError onError)
{
    auto *core = findService<AppCoreService>();
    // Without the core service, the default translation instruction is used.
    const QString instruction = core ? core->translateMj() : AppCoreService::kDefaultTranslateMj;
    QJsonObject params;
    params.insert(QStringLiteral("maxToken"), 2000);
    params.insert(QStringLiteral("temperature"), 0.3);
    params.insert(QStringLiteral("topP"), 1.0);
    params.insert(QStringLiteral("presencePenalty"), 0.0);
    params.insert(QStringLiteral("frequencyPenalty"), 0.0);
    params.insert(QStringLiteral("n"), 1);
    SingleChatConfigArgs args;
    args.hideController = true;
    // The hidden configuration serves only to turn params into a parameter list for buildRequest.
    const auto hidden = SingleChatConfig::create(1, instruction, false, params, args);

    MessageList messages;
    Message system;
    system.setRole(QStringLiteral("system"));
    system.setContent(instruction);
    Message user;
    user.setRole(QStringLiteral("user"));
    user.setContent(text);
    messages << system << user;

    // No cancel token is kept and no reply target is involved; the connections live on this
    // service.
    openai::ChatReplyStream *stream =
        m_chatApi->onChatCompletionSSE(buildRequest(messages, hidden->parameterlist()), sessionToken());
    connect(stream, &openai::ChatReplyStream::eventReceived, this,
            [msgId, onData = std::move(onData)](const openai::ChatCTResponseSSE &e) {
                if (onData)
                    onData(msgId, e.lastDeltaContent());
            });
    // A cancelled translation (Cancel, or a sign-out) is no translation: it fails the prompt
    // also once it has begun, and its end hands nothing on as done (that would start a job).
    QPointer<openai::ChatCancelToken> cancel(stream->cancelToken());
    connect(stream, &openai::ChatReplyStream::error, this,
            [onError = std::move(onError), cancel](ChatStreamError e) {
                chatLog(QStringLiteral("GPT SDK Error: ") + e.message);
                // A Body error after a cancel is turned into Transport so that it reaches onError
                // as a failure.
                if (e.kind == ChatStreamError::Kind::Body && cancel && cancel->isCancelled())
                    e.kind = ChatStreamError::Kind::Transport;
                // An uncancelled Body error leaves the partial translation as it is and calls
                // nothing.
                if (e.kind != ChatStreamError::Kind::Body && onError)
                    onError(MessageState::error, failureText(e));
            });
    connect(stream, &openai::ChatReplyStream::closed, this, [onDone = std::move(onDone), cancel] {
        chatLog(QStringLiteral("onChatCompletionSSE Done!"));
        // onDone is skipped once the token reports a cancel.
        if (onDone && !(cancel && cancel->isCancelled()))
            onDone();
    });
}

void OpenAiService::cancelGenerate() { m_chatApi->cancelAIGenerate(); }

} // namespace tolven
