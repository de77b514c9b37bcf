/*
 * Registers QCoro's QML types once: the static local's initializer runs only on the first call.
 */
#include "qml_tasks.h"

#include <QCoro/QCoroQml>

namespace tolven {

void registerQmlTasks()
{
    static const bool registered = [] {
        QCoro::Qml::registerTypes();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace tolven
