/*
 * Keeps one maker per service type in a process-wide hash. Looking up an unregistered type returns
 * a default-constructed, empty std::function, which callers must test before calling.
 */
#include "chat_controller_factories.h"

#include <QHash>

namespace tolven {

namespace {
QHash<QString, ChatControllerFactory> &factories()
{
    static QHash<QString, ChatControllerFactory> all;
    return all;
}
} // namespace

void setChatControllerFactory(const QString &serviceType, ChatControllerFactory factory)
{
    // emplace overwrites any maker already stored for the same type.
    if (factory)
        factories().emplace(serviceType, std::move(factory));
    else
        factories().remove(serviceType);
}

ChatControllerFactory chatControllerFactory(const QString &serviceType)
{
    return factories().value(serviceType);
}

} // namespace tolven
