/*
 * Registers a factory so chat windows of the image service type get this controller, which keeps
 * the window's current messages and history and serves MidJourneyService as its ImageJobTarget. A
 * user message enters through addMessage; text with Chinese characters is first translated over a
 * stream, and then, or at once, startJob hands the job to the service. The service then calls back
 * createAnswerFor, lastTextListenCallback and updateMessageState to write the reply. Each of these
 * writes goes through replaceById, which looks first in the current list and then in the history.
 * checkMessagesTask asks the backend again for replies that have not finished.
 */
#include "mj_single_chat_controller.h"

#include "chat_controller_factories.h"
#include "chat_support.h"
#include "mid_journey_service.h"
#include "mj_reply.h"
#include "open_ai_service.h"
#include "parse_retry.h"
#include "service_registry.h"
#include "translate.h"

#include <tolven/core/log.h>
#include <tolven/parse/parse_query.h>

#include <QJsonDocument>
#include <QRegularExpression>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {

// Windows of "midJourney" configurations get this controller.
[[maybe_unused]] const bool kImageFactoryInstalled = [] {
    // Runs once, as a static initializer, before any window is built.
    setChatControllerFactory(
        SingleChatConfig::kImageServiceType,
        [](const SingleChatConfigPtr &config, store::JsonStore *store) -> SingleChatControllerInterface * {
            return new MJSingleChatController(config, store);
        });
    return true;
}();

using ParseCall = std::function<QCoro::Task<parse::ParseResponse>()>;

// Returns a callable instead of a result so that parseRetry can run a fresh query on each attempt;
// the id is captured by value and outlives the caller.
ParseCall jobQuery(const QString &msgObjectId)
{
    return [msgObjectId] {
        parse::ParseQuery query(QStringLiteral("MidJourneyMsg"));
        query.whereEqualTo(QStringLiteral("objectId"), msgObjectId);
        return query.find();
    };
}

QString listText(const MessageList &list)
{
    return QString::fromUtf8(QJsonDocument(messagesToJson(list)).toJson(QJsonDocument::Compact));
}

// The message's id, role, content and addresses, with only the given state and text beside.
Message restatedMessage(const Message &old)
{
    // Any field not copied here, such as state, error text, translation or msgObjectId, is left at
    // its default in the new message.
    Message m;
    m.setId(old.id());
    m.setRole(old.role());
    m.setContent(old.content());
    m.setImgUrls(old.imgUrls());
    return m;
}

// translating is true while streamed pieces arrive and false once the stream ends; the state stays
// translating in both cases.
Message translationMessage(const Message &old, const QString &translateContent, bool translating)
{
    Message m = restatedMessage(old);
    m.setMsgState(MessageState::translating);
    m.setTranslateContent(translateContent);
    m.setTranslating(translating);
    return m;
}

Message replyMessage(const QString &id, const QString &content, const QString &imgUrls,
                     const QString &msgObjectId)
{
    Message m;
    m.setId(id);
    m.setRole(QStringLiteral("assistant"));
    m.setContent(content);
    m.setImgUrls(imgUrls);
    m.setMsgObjectId(msgObjectId);
    return m;
}

// A translated prompt is the English text alone; otherwise the addresses and the text.
QString promptOfMessage(const Message &m)
{
    // An empty translation falls back to the content, so untranslated prompts still carry their
    // leading image addresses.
    const QString &translated = m.translateContent();
    return translated.isEmpty() ? m.content() : translated;
}

} // namespace

MJSingleChatController::MJSingleChatController(SingleChatConfigPtr config, store::JsonStore *store,
                                               QObject *parent)
    : SingleChatControllerInterface(std::move(config), store, parent)
    , m_midJourneyService(findService<MidJourneyService>())
    , m_openAiService(findService<OpenAiService>())
{
    // History is loaded as soon as the controller exists, so replaceById and createAnswerFor can
    // reach older sessions from the start.
    startHistory();
}

MJSingleChatController::~MJSingleChatController() = default;

bool MJSingleChatController::_checkChinese(const QString &text)
{
    // One character in U+4E00 to U+9FA5 is enough to send the text through translation first.
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fa5}]"));
    return chinese.match(text).hasMatch();
}

// Each address is followed by a space: ["a", "b"] gives "a b ", and the message content then reads
// "a b cat"; an empty list gives "".
QString MJSingleChatController::imageAddressText(const QStringList &imgUrlList)
{
    QString text;
    for (const QString &url : imgUrlList)
        text += url + u' ';
    return text;
}

// With an explicit prompt the message is added (and translated if it holds Chinese) but no job
// starts; without one the text comes from sendMessages() and a job starts when the window's
// genImage is set.
void MJSingleChatController::addMessage(const QStringList &imgUrlList, const std::optional<QString> &prompt)
{
    const QString imgUrls = imageAddressText(imgUrlList);
    const QString text = prompt ? *prompt : sendMessages();
    Message m = Message::make(QStringLiteral("user"), imgUrls + text);
    m.setTranslateContent(QString());
    m.setImgUrls(imgUrls);
    // The id is taken before append because it is needed afterwards to address the stored copy.
    const QString id = m.id();
    message()->append(m);

    if (_checkChinese(text))
        _translateZh2En(id, text, imgUrls, prompt);
    else if (!prompt && config()->genImage())
        startJob(imgUrls, id);
    // The last-message time is updated on every path, including a refused or deferred job.
    config()->updateLastMessageTime();
}

void MJSingleChatController::startJob(const QString &imgUrls, const QString &userMessageId)
{
    // Without the service the user message is marked failed at once, the same result a refused job
    // gives.
    if (!m_midJourneyService) {
        qCWarning(lcApp) << "image chat: no image service; the job is not started";
        updateMessageState(userMessageId, MessageState::error, trText(QStringLiteral("Network Error.")));
        return;
    }
    // The task runs on after this returns; the service marks the message itself when the job is
    // refused.
    m_midJourneyService->generateImage(this, imgUrls, userMessageId); // not awaited
}

void MJSingleChatController::_translateZh2En(const QString &messageId, const QString &text,
                                             const QString &imgUrls, const std::optional<QString> &prompt)
{
    if (!m_openAiService) {
        qCWarning(lcApp) << "image chat: no text-chat service; the prompt is not translated";
        updateMessageState(messageId, MessageState::error, trText(QStringLiteral("Network Error.")));
        return;
    }
    QPointer<MJSingleChatController> self(this);
    // The proxy's error text is followed by the end of the body: that end must not start a job.
    auto failed = std::make_shared<bool>(false);
    // A message added with an explicit prompt is translated but never starts a job when the
    // translation ends.
    const bool firstPrompt = prompt.has_value();

    auto onData = [self, messageId, failed](const QString &, const QString &piece) {
        if (!self || *failed)
            return;
        // Each piece is appended to the stored translation; replaceById also reaches a message
        // that has moved into the history.
        self->replaceById(messageId, [&piece](const Message &old) {
            return translationMessage(old, old.translateContent() + piece, true);
        });
    };
    auto onDone = [self, messageId, imgUrls, failed, firstPrompt] {
        if (!self || *failed)
            return;
        const bool found = self->replaceById(messageId, [](const Message &old) {
            return translationMessage(old, old.translateContent(), false);
        });
        // found is false when the message is gone from both list and history; then no job starts.
        if (found && !firstPrompt && self->config()->genImage())
            self->startJob(imgUrls, messageId);
    };
    // The flag is set before the state is written, so a late onData or onDone arriving afterwards
    // returns early.
    auto onError = [self, messageId, failed](MessageState state, const QString &failure) {
        if (!self)
            return;
        *failed = true;
        self->updateMessageState(messageId, state, failure);
    };
    m_openAiService->translateWithSSE(QStringLiteral("0"), text, onData, onDone, onError);
}

QString MJSingleChatController::jobConfigKey() const { return config()->uniqueKey(); }

QString MJSingleChatController::lastMessageId() const
{
    // Empty id for an empty list; updateMessageState then finds no message and only logs.
    return message()->isEmpty() ? QString() : message()->at(message()->count() - 1).id();
}

QString MJSingleChatController::prompt() const
{
    return message()->isEmpty() ? QString() : promptOfMessage(message()->at(message()->count() - 1));
}

// Only the current list is searched, unlike findById: a message that lives only in the history
// gives an empty prompt.
QString MJSingleChatController::promptOf(const QString &messageId) const
{
    const int row = message()->indexOfId(messageId);
    return row < 0 ? QString() : promptOfMessage(message()->at(row));
}

std::optional<Message> MJSingleChatController::findById(const QString &id) const
{
    if (const int row = message()->indexOfId(id); row >= 0)
        return message()->at(row);
    if (const auto pos = histroyMessage()->find(id); pos.isValid())
        return histroyMessage()->at(pos.session).at(pos.message);
    return std::nullopt;
}

// make receives the stored message and its result replaces it in place; false means the id is in
// neither the current list nor the history, and callers log that.
bool MJSingleChatController::replaceById(const QString &id,
                                         const std::function<Message(const Message &)> &make)
{
    if (const int row = message()->indexOfId(id); row >= 0) {
        message()->replace(row, make(message()->at(row)));
        return true;
    }
    if (const auto pos = histroyMessage()->find(id); pos.isValid()) {
        histroyMessage()->replaceMessage(pos, make(histroyMessage()->at(pos.session).at(pos.message)));
        return true;
    }
    return false;
}

namespace {
Message emptyAnswer(const QString &imgUrls)
{
    Message m = Message::make(QStringLiteral("assistant"), QString());
    m.setImgUrls(imgUrls);
    return m;
}
} // namespace

// Returns whatever append returns for the new empty answer.
int MJSingleChatController::createAnswer(const QString &imgUrls)
{
    return message()->append(emptyAnswer(imgUrls));
}

// An answer whose question is in the current list, or nowhere, is appended there; if the question
// is only in the history, the answer goes at the end of that session (a question in a session of 7
// messages gives the answer index 7).
QString MJSingleChatController::createAnswerFor(const QString &questionId, const QString &imgUrls)
{
    const Message answer = emptyAnswer(imgUrls);
    if (message()->indexOfId(questionId) < 0) {
        if (auto pos = histroyMessage()->find(questionId); pos.isValid()) {
            pos.message = int(histroyMessage()->at(pos.session).size());
            histroyMessage()->insertMessage(pos, answer);
            return answer.id();
        }
    }
    message()->append(answer);
    return answer.id();
}

// The whole reply is rebuilt with the same id, so an earlier state or error text on it is dropped
// by each update.
void MJSingleChatController::lastTextListenCallback(const QString &answerId, const QString &text,
                                                    const QString &imgUrls, const QString &msgObjectId)
{
    const bool written = replaceById(
        answerId, [&](const Message &old) { return replyMessage(old.id(), text, imgUrls, msgObjectId); });
    if (!written)
        qCDebug(lcApp) << "image chat: the reply of a job is gone; update dropped";
}

void MJSingleChatController::updateMessageState(const QString &messageId, MessageState state,
                                                const QString &errMsg)
{
    const bool written = replaceById(messageId, [&](const Message &old) {
        Message m = restatedMessage(old);
        m.setMsgState(state);
        m.setErrMsg(errMsg);
        // A message with no translation key gets the literal text "null" instead of an empty
        // translation.
        m.setTranslateContent(old.has(Message::Key::translateContent) ? old.translateContent()
                                                                      : QStringLiteral("null"));
        return m;
    });
    if (!written)
        qCDebug(lcApp) << "image chat: a failed message is gone; its state dropped";
}

// Without the service, the message that ends the list is marked failed, the same message a refusal
// from the service would mark.
void MJSingleChatController::imageOpt(const QString &msgObjectId, const QString &messageType, int imgNumber,
                                      const QString &imgUrls)
{
    if (!m_midJourneyService) {
        qCWarning(lcApp) << "image chat: no image service; upscale/variation not asked";
        updateMessageState(lastMessageId(), MessageState::error, trText(QStringLiteral("Network Error.")));
        return;
    }
    m_midJourneyService->imageOpt(this, msgObjectId, messageType, imgNumber, imgUrls); // not awaited
}

// The task is started and not awaited.
void MJSingleChatController::checkMessages() { checkMessagesTask(); }

QCoro::Task<> MJSingleChatController::checkMessagesTask()
{
    // The controller can be destroyed during any co_await; self turns null then and the loop
    // stops.
    QPointer<MJSingleChatController> self(this);
    chatLog(u"checkMessages() _message:"_s + listText(message()->messages()));
    const MessageList all = message()->messages();
    // Only the last ten messages are checked: with 25 messages, rows 15 to 24.
    const MessageList recent = all.mid(qMax(qsizetype(0), all.size() - 10));
    for (const Message &m : recent) {
        // Skipped: any message that is not from the assistant, has no job id, or whose progress
        // already reads 100.
        if (m.role() != u"assistant"_s || m.msgObjectId().isEmpty() || mj::isFinished(m.content()))
            continue;
        const ParseCall query = jobQuery(m.msgObjectId());
        // Queries run one after another, each one retried by parseRetry before the loop moves on.
        const parse::ParseResponse response = co_await parseRetry(query);
        if (!self)
            co_return;
        // A failed query skips only this message; the rest are still checked.
        if (!response.success)
            continue;
        const QVariantList rows = response.result.toList();
        // Every returned row is applied in turn, so with several rows the last one with an image
        // decides the text.
        for (const QVariant &row : rows)
            applyJobObject(m.id(), row.toMap());
    }
    chatLog(u"checkMessages() _message:"_s + listText(message()->messages()));
}

void MJSingleChatController::applyJobObject(const QString &replyId, const QVariantMap &object)
{
    // A job object without an image leaves the reply's old text untouched.
    const QVariant image = object.value(QStringLiteral("image"));
    if (!image.isValid() || image.isNull())
        return;
    const QString text = mj::buildReply(mj::JobFields::fromObject(object, config()->uniqueKey()));
    // The reply keeps its image addresses and job id; only the text is rebuilt.
    replaceById(replyId, [&text](const Message &old) {
        return replyMessage(old.id(), text, old.imgUrls(), old.msgObjectId());
    });
}

} // namespace tolven
