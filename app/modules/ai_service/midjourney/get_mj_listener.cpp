#include "get_mj_listener.h"

#include "app_core_service.h"
#include "chat_support.h"
#include "mj_reply.h"
#include "translate.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/parse/live_query.h>
#include <tolven/parse/parse_client.h>
#include <tolven/parse/parse_query.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {

// "process" as an integer; a value of another kind is no progress.
std::optional<int> processOf(const QVariant &v)
{
    const auto whole = mj::wholeNumber(v);
    if (!whole || std::abs(*whole) >= 1'000'000'000)
        return std::nullopt;
    return int(*whole);
}

} // namespace

GetMjListener::GetMjListener(const QString &configKey, const QString &msgObjectId, OnUpdate onUpdate,
                             parse::LiveQueryClient *liveQuery, QObject *parent)
    : QObject(parent)
    , m_configKey(configKey)
    , m_msgObjectId(msgObjectId)
    , m_onUpdate(std::move(onUpdate))
    , m_liveQuery(liveQuery ? liveQuery : &parse::ParseClient::instance().liveQuery())
    , m_timer(new ClockTimer(this))
{
    static_assert(GetMjListener::kTimeoutMs == AppCoreService::kMjTimeout * 1000);
    connect(m_timer, &ClockTimer::timeout, this, &GetMjListener::onTimeout);
    subscript();
}

GetMjListener::~GetMjListener()
{
    if (m_liveQuery && m_subscription)
        m_liveQuery->unsubscribe(m_subscription);
}

bool GetMjListener::isTimerArmed() const { return m_timer->isActive(); }

void GetMjListener::subscript()
{
    if (!m_liveQuery || m_following)
        return;
    m_following = true;
    parse::ParseQuery query(QStringLiteral("MidJourneyMsg"));
    query.whereEqualTo(QStringLiteral("objectId"), m_msgObjectId);
    m_subscription = m_liveQuery->subscribe(query);
    // The subscription stands again after every reconnection; the limit counts from the first.
    // The job may have moved on before any of them stood (also before the first, when the
    // connection was down as the job started), and those updates are not sent again.
    connect(m_subscription, &parse::LiveQuerySubscription::subscribed, this, [this] {
        if (!m_following)
            return;
        if (!m_armed) {
            m_armed = true;
            m_timer->start(kTimeoutMs);
        }
        readCurrentState();
    });
    connect(m_subscription, &parse::LiveQuerySubscription::updated, this, &GetMjListener::onObject);
    chatLog(QStringLiteral("GetMjListener subscribed: ") + m_msgObjectId);
}

void GetMjListener::onObject(const QVariantMap &object)
{
    if (!m_following)
        return;
    const QString text = mj::buildReply(mj::JobFields::fromObject(object, m_configKey));
    if (m_onUpdate)
        m_onUpdate(text, m_msgObjectId);
    const std::optional<int> process = processOf(object.value(QStringLiteral("process")));
    if (!process) {
        qCDebug(lcApp) << "image job update without an integer progress; followed on";
        return;
    }
    m_lastProcess = *process;
    if (m_lastProcess == 100)
        cancelSubscript();
}

QCoro::Task<> GetMjListener::readCurrentState()
{
    QPointer<GetMjListener> self(this);
    const QString id = m_msgObjectId;
    const parse::ParseQuery query(u"MidJourneyMsg"_s);
    const parse::ParseResponse response = co_await query.get(id);
    if (!self || !m_following)
        co_return;
    if (!response.success || response.result.typeId() != QMetaType::QVariantMap) {
        qCWarning(lcApp).noquote() << "image job" << id << "could not be read after subscribing; followed on";
        co_return;
    }
    const QVariantMap object = response.result.toMap();
    // Only progress beyond what the reply shows is written: an update that came meanwhile
    // may be newer than what the read saw, and a job still at 0 keeps the first text.
    const std::optional<int> process = processOf(object.value(u"process"_s));
    if (process && *process <= m_lastProcess)
        co_return;
    onObject(object);
}

void GetMjListener::onTimeout()
{
    if (m_lastProcess == 100 || !m_following)
        return;
    if (m_onUpdate)
        m_onUpdate(trText(QStringLiteral("Task timed out, please try again")), m_msgObjectId);
    cancelSubscript();
}

void GetMjListener::cancelSubscript()
{
    if (!m_following)
        return;
    m_following = false;
    m_timer->stop();
    if (m_liveQuery && m_subscription)
        m_liveQuery->unsubscribe(m_subscription);
    m_subscription = nullptr;
    chatLog(QStringLiteral("GetMjListener stopped: ") + m_msgObjectId);
    Q_EMIT stopped();
    deleteLater();
}

} // namespace tolven
