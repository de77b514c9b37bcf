#include "services/app_launch_service.h"

namespace tolven {

AppLaunchService::AppLaunchService(QObject *parent) : QObject(parent) {}

QCoro::Task<> AppLaunchService::initialize()
{
    setReady();
    co_return;
}

void AppLaunchService::setReady()
{
    if (m_isReady)
        return;
    m_isReady = true;
    Q_EMIT isReadyChanged();
}

} // namespace tolven
