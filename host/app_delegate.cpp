/*
 * The application and organization are named, and closing the last window quits, following the
 * delegate's static answer.
 */
#include "app_delegate.h"

#include <QGuiApplication>

namespace tolven::host {

AppDelegate::AppDelegate(QGuiApplication *app) : QObject(app)
{
    app->setApplicationName(QStringLiteral("Tolven"));
    app->setOrganizationName(QStringLiteral("Tolven"));
    app->setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

} // namespace tolven::host
