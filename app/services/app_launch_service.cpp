/*
 * Runs the start sequence and opens a user's data at sign-in. initialize registers the core
 * service and awaits its set-up, configuration and default pins. It then registers and initializes
 * the authentication service, sets the ready flag and starts both template lists without awaiting
 * them. lanuchWithLogin needs the core service registered: it opens the user's store and passes it
 * to makePerUserServices.
 */
#include "services/app_launch_service.h"

#include "helper/toast.h"
#include "modules/auth_service/auth_service.h"
#include "services/app_core_service.h"
#include "services/per_user_services.h"
#include "services/service_registry.h"

#include <tolven/core/log.h>

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

AppLaunchService::AppLaunchService(QObject *parent) : QObject(parent) {}

QCoro::Task<> AppLaunchService::initialize()
{
    QPointer<AppLaunchService> self(this);
    auto *core = putService(new AppCoreService);
    co_await core->initParse();
    co_await core->getAppConfig();
    co_await core->getDefaultPin();
    auto *auth = putService(new AuthService);
    co_await auth->initialize();
    // The QPointer turns null if this service was deleted during the awaits; then the ready flag
    // and the lists are left alone.
    if (!self)
        co_return;
    setReady();
    // Not awaited: the lists fill while the first screens show.
    core->getPopular();
    core->getDiscover();
}

QCoro::Task<bool> AppLaunchService::lanuchWithLogin(QString objectId)
{
    auto *core = findService<AppCoreService>();
    if (!core)
        co_return false;
    const bool opened = co_await core->initStorag(objectId);
    if (!opened) {
        Toast::instance().showError(u"Cannot open this account's local data."_s);
        co_return false;
    }
    makePerUserServices(core->box());
    co_return true;
}

void AppLaunchService::setReady()
{
    if (m_isReady)
        return;
    m_isReady = true;
    Q_EMIT isReadyChanged();
}

} // namespace tolven
