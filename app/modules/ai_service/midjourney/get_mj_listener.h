#pragma once
// The follower of one image job: a live-query subscription on the job's "MidJourneyMsg"
// object that turns every update into the job reply text, until the job reaches 100 or
// its time limit (armed once the subscription stands) runs out.

#include <tolven/parse/live_query.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <qcorotask.h>
#include <functional>

namespace tolven {

class ClockTimer;

class GetMjListener : public QObject
{
    Q_OBJECT
public:
    // Called with the reply text and the job's id at every update and at the time-out.
    using OnUpdate = std::function<void(const QString &text, const QString &msgObjectId)>;

    static constexpr qint64 kTimeoutMs = 600'000;

    // Starts following at once. liveQuery nullptr: the backend client's shared one. The
    // follower deletes itself once it has stopped.
    GetMjListener(const QString &configKey, const QString &msgObjectId, OnUpdate onUpdate,
                  parse::LiveQueryClient *liveQuery = nullptr, QObject *parent = nullptr);
    ~GetMjListener() override;

    QString configKey() const { return m_configKey; }
    QString msgObjectId() const { return m_msgObjectId; }
    int lastProcess() const { return m_lastProcess; }
    parse::LiveQuerySubscription *subscription() const { return m_subscription.data(); }
    // The time limit is running (armed once the subscription first stood).
    bool isTimerArmed() const;
    bool isFollowing() const { return m_following; }

    // Subscribes; the time limit is armed when the subscription first stands.
    void subscript();
    // Unsubscribes and stops the time limit; nothing reaches the reply afterwards.
    void cancelSubscript();

Q_SIGNALS:
    void stopped();

private:
    void onObject(const QVariantMap &object);
    // Updates sent before a subscription stood are not sent again: read the job once.
    QCoro::Task<> readCurrentState();
    void onTimeout();

    QString m_configKey;
    QString m_msgObjectId;
    OnUpdate m_onUpdate;
    QPointer<parse::LiveQuerySubscription> m_subscription;
    QPointer<parse::LiveQueryClient> m_liveQuery;
    int m_lastProcess = 0;
    ClockTimer *m_timer;
    bool m_armed = false;
    bool m_following = false;
};

} // namespace tolven
