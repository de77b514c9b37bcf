#pragma once
// The image chat of one window: a send becomes a user message with the picked images'
// addresses and the text; a Chinese text is translated into English first; then the image
// service starts the job whose reply it keeps up to date. Opening the window re-reads the
// jobs of recent replies that had not finished.
//
// Every late write (translation piece, job update, failure) finds its message by id, in the
// current session or in the archived copy after "New Chat", or is dropped.

#include "mid_journey_service.h"
#include "open_ai_service.h"
#include "single_chat_controller_interface.h"

#include <QPointer>
#include <qcorotask.h>

namespace tolven {

class MJSingleChatController
    : public SingleChatControllerInterface
    , public ImageJobTarget
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window controller")
    Q_PROPERTY(tolven::MidJourneyService *midJourneyService READ midJourneyService CONSTANT)
    Q_PROPERTY(tolven::OpenAiService *openAiService READ openAiService CONSTANT)
public:
    // store nullptr: the signed-in user's store at this moment.
    explicit MJSingleChatController(SingleChatConfigPtr config, store::JsonStore *store = nullptr,
                                    QObject *parent = nullptr);
    ~MJSingleChatController() override;

    using SingleChatControllerInterface::addMessage;
    void addMessage(const QStringList &imgUrlList, const std::optional<QString> &prompt) override;
    bool isImageChat() const override { return true; }

    MidJourneyService *midJourneyService() const { return m_midJourneyService.data(); }
    OpenAiService *openAiService() const { return m_openAiService.data(); }

    // The text a job is started for: the last message's translation when it has one, else
    // its content.
    QString prompt() const;
    // The same for the message with this id in the current session; empty when it is gone.
    QString promptOf(const QString &messageId) const override;
    QString lastMessageId() const override;
    QObject *jobContext() override { return this; }
    QString jobConfigKey() const override;

    // Appends an empty assistant reply carrying imgUrls; returns its row.
    int createAnswer(const QString &imgUrls);
    // Puts an empty assistant reply at the end of the session that holds the question (the
    // current one or an archived one, after "New Chat"); the current session when the question
    // is gone. Returns the reply's id.
    QString createAnswerFor(const QString &questionId, const QString &imgUrls) override;
    // Puts the reply text in place of the reply with this id, wherever it is now.
    void lastTextListenCallback(const QString &answerId, const QString &text, const QString &imgUrls,
                                const QString &msgObjectId) override;
    // Marks the message with this id (a failed translation or a refused job).
    void updateMessageState(const QString &messageId, MessageState state, const QString &errMsg) override;

    // Upscale ("u") or variation ("v") of image imgNumber of a finished job; the result grid
    // calls it.
    Q_INVOKABLE void imageOpt(const QString &msgObjectId, const QString &messageType, int imgNumber,
                              const QString &imgUrls);
    // Re-reads the unfinished jobs among the last 10 messages, one query after another.
    Q_INVOKABLE void checkMessages();
    QCoro::Task<> checkMessagesTask();

    // Whether text holds a character from U+4E00 to U+9FA5.
    static bool _checkChinese(const QString &text);
    // "a b " for ["a", "b"]: each address followed by a blank.
    static QString imageAddressText(const QStringList &imgUrlList);

private:
    void _translateZh2En(const QString &messageId, const QString &text, const QString &imgUrls,
                         const std::optional<QString> &prompt);
    void startJob(const QString &imgUrls, const QString &userMessageId);
    // Puts the job reply read from object in place of the reply; an object without a picture
    // changes nothing.
    void applyJobObject(const QString &replyId, const QVariantMap &object);
    // Replaces the message with this id through make(old), in the current session or the
    // archive; false when it is nowhere.
    bool replaceById(const QString &id, const std::function<Message(const Message &)> &make);
    std::optional<Message> findById(const QString &id) const;

    QPointer<MidJourneyService> m_midJourneyService;
    QPointer<OpenAiService> m_openAiService;
};

} // namespace tolven
