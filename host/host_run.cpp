#include "host_run.h"

#include "app_delegate.h"
#include "main_host_window.h"
#include "start_failure.h"

#include <tolven/core/log.h>
#include <tolven/core/window_teardown.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <cstdio>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tolven::host {

int runHost(QGuiApplication &app, const std::function<void(MainHostWindow &)> &started)
{
#if defined(__GLIBC__)
    // glibc gives each thread that allocates under contention an arena of its own (up to 8 per
    // core), and an arena keeps what was freed in it: the render, disk and network threads
    // held about 6 MiB each. Two arenas: the UI thread's and one the others share.
    mallopt(M_ARENA_MAX, 2);
#endif
    tolven::log::initFromEnvironment(app.arguments());
    AppDelegate delegate(&app);
    MainHostWindow window(app.arguments());
    int failed = 0;
    std::unique_ptr<QQuickWindow> failureWindow;
    window.awakeFromNib();
    QObject::connect(window.viewController(), &engine::ViewController::startFailed, &app,
                     [&](const QString &message) {
                         std::fprintf(stderr, "Tolven cannot start: %s\n", qPrintable(message));
                         failed = 2;
                         if (canShowWindows() && !failureWindow) {
                             failureWindow.reset(makeStartFailureWindow(message));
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
    if (started)
        started(window);
    const int rc = app.exec();
    // exec() has taken the application down already (aboutToQuit); this covers an exit
    // without it, before the window and its engine go.
    window.viewController()->shutdown();
    if (failureWindow)
        hideBeforeDestroying(*failureWindow);
    return failed ? failed : rc;
}

} // namespace tolven::host
