/*
 * Gives QML one object that looks services up in the registry on every read. It re-emits the
 * registry's change signal so all its properties are re-read.
 */
#include "services/services.h"

#include "helper/toast.h"
#include "services/service_registry.h"

namespace tolven {

Services::Services(QObject *parent) : QObject(parent)
{
    connect(&ServiceRegistry::instance(), &ServiceRegistry::changed, this, &Services::changed);
}

// The QML engine owns the object made here.
Services *Services::create(QQmlEngine *, QJSEngine *)
{
    auto *s = new Services;
    QJSEngine::setObjectOwnership(s, QJSEngine::JavaScriptOwnership);
    return s;
}

// The toast is one fixed instance, not looked up in the registry.
QObject *Services::toast() const { return &Toast::instance(); }

QObject *Services::find(const QString &className) const { return ServiceRegistry::instance().findObject(className); }

} // namespace tolven
