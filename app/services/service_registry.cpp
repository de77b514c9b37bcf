/*
 * Keeps one process-wide table of services keyed by bare class name. Registering a name again
 * replaces its entry and announces that name, and reset() deletes what the registry owns.
 */
#include "services/service_registry.h"

namespace tolven {

namespace {
// Drops any namespace, so "tolven::AuthService" gives "AuthService"; a name without "::" comes
// back unchanged.
QString shortName(const QString &className)
{
    const int i = className.lastIndexOf(QLatin1String("::"));
    return i < 0 ? className : className.mid(i + 2);
}
} // namespace

ServiceRegistry &ServiceRegistry::instance()
{
    static ServiceRegistry registry;
    return registry;
}

QObject *ServiceRegistry::findObject(const QString &className) const
{
    return m_services.value(shortName(className)).data();
}

void ServiceRegistry::putObject(const QString &className, QObject *service)
{
    const QString key = shortName(className);
    // A service with no parent is adopted, so reset() deletes it later; one that already has a
    // parent is only referenced.
    if (service && !service->parent())
        service->setParent(this);
    m_services.insert(key, service);
    Q_EMIT changed(key);
}

void ServiceRegistry::reset()
{
    // The table is emptied before anything is deleted.
    const auto services = m_services;
    m_services.clear();
    for (const auto &s : services)
        if (s && s->parent() == this)
            delete s.data();
    // Deletes any remaining children, such as adopted services whose entry was later replaced.
    for (QObject *child : children())
        delete child;
}

} // namespace tolven
