#include "app_delegate.h"
#include "main_host_window.h"

#include <tolven/core/log.h>

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    tolven::log::initFromEnvironment(app.arguments());
    tolven::host::AppDelegate delegate(&app);
    tolven::host::MainHostWindow window(app.arguments());
    int failed = 0;
    window.awakeFromNib();
    QObject::connect(window.viewController(), &tolven::engine::ViewController::startFailed, &app,
                     [&](const QString &message) {
                         std::fprintf(stderr, "Tolven cannot start: %s\n", qPrintable(message));
                         failed = 2;
                         app.exit(2);
                     });
    window.show();
    const int rc = app.exec();
    return failed ? failed : rc;
}
