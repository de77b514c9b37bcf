/*
 * Sends image jobs to the backend and follows each accepted job until it ends. generateImage and
 * imageOpt call a cloud function and pass the response to startReply. On refusal, startReply marks
 * the asking message as failed. On success, it creates the answer, writes its first text and hands
 * the job id to follow, whose GetMjListener rewrites that answer at each update. Followers are
 * held through QPointers and pruned once destroyed. A sign-out of this store's user sets m_stopped
 * and cancels every follower. Image uploads run one at a time, with retries.
 */
#include "mid_journey_service.h"

#include "auth_service.h"
#include "chat_support.h"
#include "get_mj_listener.h"
#include "parse_retry.h"
#include "service_registry.h"
#include "translate.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/core/settings.h>
#include <tolven/parse/parse_client.h>
#include <tolven/store/json_store.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {

using ParseCall = std::function<QCoro::Task<parse::ParseResponse>()>;

// Returns a callable rather than a response, so parseRetry can make the same call again. The
// prompt is captured by value inside params.
ParseCall sendDcMsgCall(const QString &prompt)
{
    QVariantMap params;
    params.insert(QStringLiteral("prompt"), prompt);
    return
        [params] { return parse::ParseClient::instance().callFunction(QStringLiteral("sendDcMsg"), params); };
}

QVariantMap imageOptParams(const QString &msgObjectId, const QString &messageType, int imgNumber)
{
    QVariantMap params;
    params.insert(QStringLiteral("msgObjectId"), msgObjectId);
    params.insert(QStringLiteral("messageType"), messageType);
    params.insert(QStringLiteral("imgNumber"), imgNumber);
    return params;
}

// A result that is not a map, or whose msgObjectId is not text, gives an empty id, which
// startReply treats as nothing to follow.
QString jobIdOf(const QVariant &result)
{
    const QVariant id = result.toMap().value(QStringLiteral("msgObjectId"));
    return id.typeId() == QMetaType::QString ? id.toString() : QString();
}

// The address in a status-200 body, empty unless it is a JSON object with a text "imageUrl".
QString imageUrlOf(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return {};
    const QJsonValue url = doc.object().value(QStringLiteral("imageUrl"));
    return url.isString() ? url.toString() : QString();
}

// The root path of the upload address.
QUrl uploadAddress()
{
    // Resolving "/" keeps the scheme and host of the configured upload URL and replaces its path
    // with the root.
    return QUrl(DeploymentSettings::current().uploadUrl).resolved(QUrl(QStringLiteral("/")));
}

QCoro::Task<QVariant> addressesForQml(QPointer<MidJourneyService> service, QList<QByteArray> images)
{
    // If the service is gone before the upload starts, QML still receives a list, an empty one.
    if (!service)
        co_return QVariant(QStringList());
    const QStringList addresses = co_await service->uploadImages(images);
    co_return QVariant(addresses);
}

} // namespace

MidJourneyService::MidJourneyService(store::JsonStore *box, QObject *parent) : QObject(parent)
{
    // Without a given store, the current user's store is used. Its name becomes m_userId, which
    // sign-out matching compares against.
    if (!box)
        box = currentUserStore();
    if (box)
        m_userId = box->name();
    // At sign-out this user's jobs are no longer followed and their time limits end.
    if (auto *auth = findService<AuthService>()) {
        connect(auth, &AuthService::loggingOut, this, [this](const QString &objectId) {
            // With no known user, any sign-out stops the followers.
            if (m_userId.isEmpty() || objectId == m_userId)
                stopFollowers();
        });
    }
}

MidJourneyService::~MidJourneyService() = default;

void MidJourneyService::initUploadClient(QNetworkAccessManager *nam)
{
    // Deleting the old client nulls the QPointer that a running _uploadImg holds, so that upload
    // returns empty text after its current request.
    delete m_uploadClient;
    m_uploadClient = new mj::UploadClient(nam, this);
}

bool MidJourneyService::stoppedBySignOut() const
{
    // The log line is written on each refused call, once per job asked for after sign-out.
    if (m_stopped)
        qCInfo(lcApp) << "image job not sent: its user has signed out";
    return m_stopped;
}

QString MidJourneyService::refusalText(const parse::ParseResponse &response)
{
    // A script error carries the backend's own text, shown as is; any other failure is prefixed
    // with the translated "Network Error.".
    if (response.error.code == parse::ParseError::ScriptError)
        return response.error.message;
    return trText(QStringLiteral("Network Error.")) + u' ' + response.error.message;
}

QCoro::Task<> MidJourneyService::generateImage(ImageJobTarget *controller, QString imgUrls,
                                               QString userMessageId)
{
    QPointer<MidJourneyService> self(this);
    // The target lives as long as its context, which is checked after every wait.
    ImageJobTarget *target = controller;
    // target is a raw pointer and stays usable only while its job context lives; alive tracks that
    // context and is checked after each await.
    QPointer<QObject> alive(controller ? controller->jobContext() : nullptr);
    if (!alive || stoppedBySignOut())
        co_return;
    // With no message given, the job takes its prompt from the chat's last message.
    if (userMessageId.isEmpty())
        userMessageId = target->lastMessageId();
    const QString prompt = target->promptOf(userMessageId);
    // An empty prompt sends nothing and leaves no error on the message.
    if (prompt.isEmpty())
        co_return;
    const ParseCall call = sendDcMsgCall(prompt);
    // Only this first request goes through parseRetry; imageOpt calls the function once.
    const parse::ParseResponse response = co_await parseRetry(call);
    if (!self || !alive)
        co_return;
    const QString firstText = trText(u"Got message. Please wait... 😄"_s);
    startReply(target, response, firstText, imgUrls, userMessageId);
}

QCoro::Task<> MidJourneyService::imageOpt(ImageJobTarget *controller, QString msgObjectId,
                                          QString messageType, int imgNumber, QString imgUrls)
{
    QPointer<MidJourneyService> self(this);
    ImageJobTarget *target = controller;
    QPointer<QObject> alive(controller ? controller->jobContext() : nullptr);
    if (!alive || stoppedBySignOut())
        co_return;
    // The message to mark on failure is read before the await, so messages added during the call
    // do not change which one is marked.
    const QString failMessageId = target->lastMessageId();
    const QVariantMap params = imageOptParams(msgObjectId, messageType, imgNumber);
    const QString function = u"sendDcMsgForOne"_s;
    const parse::ParseResponse response =
        co_await parse::ParseClient::instance().callFunction(function, params);
    if (!self || !alive)
        co_return;
    // Only the type "u" shows the upsample text; every other type shows the variation text.
    const QString firstText = messageType == u"u"_s ? trText(u"Picture Upsample, Please waitting..."_s)
                                                    : trText(u"Picture Variation, Please waitting..."_s);
    startReply(target, response, firstText, imgUrls, failMessageId);
}

void MidJourneyService::startReply(ImageJobTarget *controller, const parse::ParseResponse &response,
                                   const QString &firstText, const QString &imgUrls,
                                   const QString &failMessageId)
{
    // A refused job marks the asking message as an error with the refusal text, and no answer
    // message is created.
    if (!response.success) {
        chatLog(QStringLiteral("image job refused: code %1").arg(response.error.code));
        controller->updateMessageState(failMessageId, MessageState::error, refusalText(response));
        return;
    }
    // The reply goes to its question's session, also when "New Chat" came meanwhile.
    const QString answerId = controller->createAnswerFor(failMessageId, imgUrls);
    const QString jobId = jobIdOf(response.result);
    // The first text is written even when no job id came back; the answer then keeps it, since
    // nothing follows.
    controller->lastTextListenCallback(answerId, firstText, imgUrls, jobId);
    if (jobId.isEmpty()) {
        qCWarning(lcApp) << "image job accepted without a job id; nothing to follow";
        return;
    }
    // After sign-out, an accepted job still shows its first text but is not followed.
    if (m_stopped)
        return;
    follow(controller, answerId, imgUrls, jobId);
}

void MidJourneyService::follow(ImageJobTarget *controller, const QString &answerId, const QString &imgUrls,
                               const QString &jobId)
{
    ImageJobTarget *target = controller;
    QPointer<QObject> alive(controller->jobContext());
    auto onUpdate = [alive, target, answerId, imgUrls](const QString &text, const QString &msgObjectId) {
        // Updates that arrive after the job context is gone are dropped, while the follower runs
        // on until it stops itself.
        if (alive)
            target->lastTextListenCallback(answerId, text, imgUrls, msgObjectId);
    };
    // A null m_liveQuery makes the follower use the backend client's shared live query.
    auto *listener = new GetMjListener(controller->jobConfigKey(), jobId, onUpdate, m_liveQuery.data(), this);
    m_followers.append(listener);
    // Prunes entries whose follower is gone and tells watchers the running jobs may have changed.
    connect(listener, &QObject::destroyed, this, [this] {
        m_followers.removeAll(nullptr);
        Q_EMIT runningJobsChanged();
    });
    Q_EMIT runningJobsChanged();
}

// Skips followers that have stopped but not yet been deleted, so only jobs still being followed
// count.
QList<GetMjListener *> MidJourneyService::followers() const
{
    QList<GetMjListener *> out;
    for (const auto &l : m_followers)
        if (l && l->isFollowing())
            out << l.data();
    return out;
}

void MidJourneyService::stopFollowers()
{
    m_stopped = true;
    // Iterates a copy, so slots run by each cancel cannot change the list being walked.
    const auto followers = m_followers;
    for (const auto &l : followers)
        if (l)
            l->cancelSubscript();
    Q_EMIT runningJobsChanged();
}

// Uploads run one after another. A failed upload adds empty text, so each address stands at its
// image's position. If the service is destroyed midway, the addresses so far are returned, a
// shorter list.
QCoro::Task<QStringList> MidJourneyService::uploadImages(QList<QByteArray> images)
{
    QPointer<MidJourneyService> self(this);
    QStringList addresses;
    for (const QByteArray &image : images) {
        const QString address = co_await _uploadImg(image);
        if (!self)
            co_return addresses;
        addresses.append(address);
    }
    co_return addresses;
}

QCoro::Task<QString> MidJourneyService::_uploadImg(QByteArray bytes)
{
    QPointer<MidJourneyService> self(this);
    if (!m_uploadClient)
        initUploadClient();
    QPointer<mj::UploadClient> client(m_uploadClient);
    const QUrl url = uploadAddress();
    const QString partName = u"file"_s;
    QString result;
    int failed = 0;
    // Stops at the first usable address or after kUploadAttempts failures; if every attempt fails,
    // the result is empty text.
    while (result.isEmpty() && failed < kUploadAttempts) {
        if (failed > 0)
            chatLog(u"uploadImg Retry: "_s + QString::number(failed));
        const mj::UploadReply reply = co_await client->postFile(url, partName, bytes);
        if (!self || !client)
            co_return QString();
        // A status other than 200, or a 200 whose body has no text imageUrl, leaves the result
        // empty and counts as a failure.
        if (reply.status == 200)
            result = imageUrlOf(reply.body);
        if (!result.isEmpty())
            break;
        if (reply.transportError)
            chatLog(u"_uploadImg:"_s + reply.errorText);
        else
            qCDebug(lcNet) << "upload refused with status" << reply.status;
        ++failed;
        // The wait grows by one second per failure: 1 s after the first, 2 s after the second, and
        // so on.
        co_await tolven::delay(qint64(failed) * 1000, this);
    }
    co_return result;
}

QCoro::QmlTask MidJourneyService::uploadPicked(const QVariantList &images)
{
    QList<QByteArray> bytes;
    // A value that cannot convert to bytes gives an empty byte array, and that image is still
    // posted.
    for (const QVariant &v : images)
        bytes.append(v.toByteArray());
    return addressesForQml(QPointer<MidJourneyService>(this), bytes);
}

} // namespace tolven
