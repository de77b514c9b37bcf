/*
 * Keeps one navigator for the process and hands it to QML with C++ ownership, so the engine never
 * deletes it; resetToHome counts each call and emits homeRequested.
 */
#include "navigator.h"

namespace tolven {

Navigator &Navigator::instance()
{
    static Navigator *n = new Navigator;
    return *n;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void Navigator::resetToHome()
{
    ++m_resets;
    Q_EMIT homeRequested();
}

} // namespace tolven
