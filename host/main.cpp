/*
 * The graphics environment is prepared before the application object exists, then the host runs.
 */
#include "host_run.h"

#include <tolven/core/graphics.h>

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    tolven::prepareGraphicsEnvironment();
    QGuiApplication app(argc, argv);
    return tolven::host::runHost(app);
}
