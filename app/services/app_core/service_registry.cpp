#include "service_registry.h"

namespace tolven {

namespace {
QString shortName(const QString &className)
{
    const int i = className.lastIndexOf(QLatin1String("::"));
    return i < 0 ? className : className.mid(i + 2);
}
} // namespace

ServiceRegistry &ServiceRegistry::instance()
{
    // Never destroyed by the exit handlers: the services are taken down by reset(), in order,
    // before the application returns (their destructors need the clock, the stores' files and
    // the event loop, which the exit handlers may already have taken).
    static auto *registry = new ServiceRegistry;
    return *registry;
}

QObject *ServiceRegistry::findObject(const QString &className) const
{
    return m_services.value(shortName(className)).data();
}

void ServiceRegistry::putObject(const QString &className, QObject *service)
{
    const QString key = shortName(className);
    if (service && !service->parent())
        service->setParent(this);
    m_services.insert(key, service);
    Q_EMIT changed(key);
}

void ServiceRegistry::reset()
{
    m_services.clear();
    // The latest first: per-user services and the window controller go before the account
    // and core services, whose stores they write to; a store's last flush runs as it closes.
    QList<QPointer<QObject>> owned;
    for (QObject *child : children())
        owned.append(child);
    for (auto it = owned.crbegin(); it != owned.crend(); ++it)
        delete it->data();
}

} // namespace tolven
