#include "app_delegate.h"
#include "main_host_window.h"
#include "start_failure.h"

#include <tolven/core/graphics.h>
#include <tolven/core/log.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    tolven::prepareGraphicsEnvironment();
    QGuiApplication app(argc, argv);
    tolven::log::initFromEnvironment(app.arguments());
    tolven::host::AppDelegate delegate(&app);
    tolven::host::MainHostWindow window(app.arguments());
    int failed = 0;
    std::unique_ptr<QQuickWindow> failureWindow;
    window.awakeFromNib();
    QObject::connect(window.viewController(), &tolven::engine::ViewController::startFailed, &app,
                     [&](const QString &message) {
                         std::fprintf(stderr, "Tolven cannot start: %s\n", qPrintable(message));
                         failed = 2;
                         if (tolven::host::canShowWindows() && !failureWindow) {
                             failureWindow.reset(tolven::host::makeStartFailureWindow(message));
                             if (failureWindow) {
                                 QObject::connect(failureWindow.get(), &QWindow::visibleChanged, &app,
                                                  [&app](bool visible) {
                                                      if (!visible)
                                                          app.exit(2);
                                                  });
                                 failureWindow->show();
                                 window.hide();
                                 return;
                             }
                         }
                         app.exit(2);
                     });
    window.show();
    const int rc = app.exec();
    return failed ? failed : rc;
}
