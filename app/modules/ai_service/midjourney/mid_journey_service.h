#pragma once
// The per-user service of the image chats: starts image jobs on the backend, asks for
// upscales and variations, follows each running job over live query and writes its changes
// into the reply, and uploads picked images so their addresses can go into a prompt.

#include "message.h"
#include "upload_client.h"

#include <tolven/parse/live_query.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoroqmltask.h>
#include <qcorotask.h>

class QNetworkAccessManager;

namespace tolven {

class GetMjListener;

// What an image chat offers the service that runs its jobs and writes their replies. The
// image-chat controller implements it, so the service needs nothing of the controller's class.
class ImageJobTarget
{
public:
    virtual ~ImageJobTarget() = default;
    // The object whose life bounds the job's callbacks.
    virtual QObject *jobContext() = 0;
    virtual QString jobConfigKey() const = 0;
    virtual QString promptOf(const QString &messageId) const = 0;
    virtual QString lastMessageId() const = 0;
    virtual QString createAnswerFor(const QString &questionId, const QString &imgUrls) = 0;
    virtual void lastTextListenCallback(const QString &answerId, const QString &text, const QString &imgUrls,
                                        const QString &msgObjectId) = 0;
    virtual void updateMessageState(const QString &messageId, MessageState state, const QString &errMsg) = 0;
};

namespace parse {
struct ParseResponse;
}

namespace store {
class JsonStore;
}

class MidJourneyService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered at sign-in")
    Q_PROPERTY(int runningJobs READ runningJobs NOTIFY runningJobsChanged)
public:
    static constexpr int kUploadAttempts = 5;

    // box: the store of the user this service is made for (nullptr: the signed-in user's);
    // only its name is kept, to know whose sign-out stops the followers.
    explicit MidJourneyService(store::JsonStore *box = nullptr, QObject *parent = nullptr);
    ~MidJourneyService() override;

    // Builds the upload client (6 s to connect, 6 s to send, 30 s to receive, one
    // interceptor). nam: nullptr for a client of its own.
    void initUploadClient(QNetworkAccessManager *nam = nullptr);
    mj::UploadClient *uploadClient() const { return m_uploadClient; }

    // Starts a job for the prompt of the user message userMessageId (empty: the last
    // message of the list). Refused: that message is marked failed. Callers do not wait.
    QCoro::Task<> generateImage(ImageJobTarget *controller, QString imgUrls, QString userMessageId = {});
    // Upscale ("u") or variation ("v") of image imgNumber (1 to 4) of the finished job;
    // imgUrls is the image-address text of the reply that shows it. Refused: the message
    // that ended the list when it was asked is marked failed.
    QCoro::Task<> imageOpt(ImageJobTarget *controller, QString msgObjectId, QString messageType,
                           int imgNumber, QString imgUrls);

    // Uploads the images one after another; their addresses in the same order, "" for one
    // whose five attempts all failed.
    QCoro::Task<QStringList> uploadImages(QList<QByteArray> images);
    // One image with up to five attempts, pausing n s after the n-th failed one.
    QCoro::Task<QString> _uploadImg(QByteArray bytes);
    // For QML: resolves to the list of addresses. images: byte arrays (ArrayBuffers).
    Q_INVOKABLE QCoro::QmlTask uploadPicked(const QVariantList &images);

    // The followers of jobs still running.
    QList<GetMjListener *> followers() const;
    int runningJobs() const { return int(followers().size()); }
    // Stops every follower (sign-out of this service's user); no later job is sent or followed.
    void stopFollowers();
    bool isStopped() const { return m_stopped; }

    // The live-query client followers use (tests); nullptr: the backend client's.
    void setLiveQueryClient(parse::LiveQueryClient *client) { m_liveQuery = client; }

    // The text a refused job start shows at its message.
    static QString refusalText(const parse::ParseResponse &response);

Q_SIGNALS:
    void runningJobsChanged();

private:
    // True, with a log line, once this service's user has signed out: no job is sent then.
    bool stoppedBySignOut() const;
    void startReply(ImageJobTarget *controller, const parse::ParseResponse &response,
                    const QString &firstText, const QString &imgUrls, const QString &failMessageId);
    void follow(ImageJobTarget *controller, const QString &answerId, const QString &imgUrls,
                const QString &jobId);

    QString m_userId;
    mj::UploadClient *m_uploadClient = nullptr;
    QList<QPointer<GetMjListener>> m_followers;
    QPointer<parse::LiveQueryClient> m_liveQuery;
    bool m_stopped = false;
};

} // namespace tolven
