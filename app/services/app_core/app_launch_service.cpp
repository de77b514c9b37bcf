/*
 * Runs the start sequence and opens a user's data at sign-in. initialize registers the core
 * service and awaits its set-up, configuration and default pins. It then registers and initializes
 * the authentication service before raising the ready flag. Sign-in reaches lanuchWithLogin
 * through a free function handed to the authentication service, which looks the launch service up
 * in the registry. The opened store then goes to the per-user services maker set at start-up.
 */
#include "app_launch_service.h"

#include "app_core_service.h"
#include "auth_service.h"
#include "service_registry.h"
#include "toast.h"

#include <tolven/core/log.h>

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace tolven {

namespace {
AppLaunchService::PerUserServicesMaker &perUserServicesMaker()
{
    // A function-local static, so the maker from setPerUserServicesMaker is shared by every
    // instance and can be set before any instance exists.
    static AppLaunchService::PerUserServicesMaker maker;
    return maker;
}

// A signed-in user's data is opened by the registered launch service.
QCoro::Task<bool> openWithRegisteredLaunch(QString objectId)
{
    auto *launch = findService<AppLaunchService>();
    if (!launch)
        co_return false;
    co_return co_await launch->lanuchWithLogin(objectId);
}
} // namespace

AppLaunchService::AppLaunchService(QObject *parent) : QObject(parent)
{
    AuthService::setUserDataOpener(&openWithRegisteredLaunch);
}

void AppLaunchService::setPerUserServicesMaker(PerUserServicesMaker maker)
{
    perUserServicesMaker() = std::move(maker);
}

QCoro::Task<> AppLaunchService::initialize()
{
    QPointer<AppLaunchService> self(this);
    auto *core = putService(new AppCoreService);
    co_await core->initParse();
    co_await core->getAppConfig();
    co_await core->getDefaultPin();
    auto *auth = putService(new AuthService);
    co_await auth->initialize();
    // The service can be deleted while the awaits run (a registry reset deletes its children);
    // then nothing further touches it.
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
    if (perUserServicesMaker())
        perUserServicesMaker()(core->box());
    else
        qCWarning(lcApp) << "No per-user services: none were set up at start";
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
