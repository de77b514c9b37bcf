// The macOS entry: AppKit's application with our delegate, then Qt's application and Qt's loop.
// Qt's loop rather than NSApplicationMain: that call never returns (AppKit exits inside it), so
// Qt's shutdown and the store's last flush would not run on Cmd-Q.

// Qt first, so that macros from the system headers AppKit brings (check, verify) cannot reach it.
#include <tolven/core/log.h>
#include <tolven/engine/view_controller.h>

#include <QGuiApplication>
#include <cstdio>

#import "AppDelegate.h"
#import "MainHostWindow.h"

int main(int argc, char *argv[])
{
    @autoreleasepool {
        // Ours goes in before Qt starts: Qt then keeps it as the delegate it hands on to.
        NSApplication *application = [NSApplication sharedApplication];
        __attribute__((objc_precise_lifetime)) AppDelegate *delegate = [[AppDelegate alloc] init];
        application.delegate = delegate;

        QCoreApplication::setApplicationName(QStringLiteral("Tolven"));
        QCoreApplication::setOrganizationName(QStringLiteral("Tolven"));
        QGuiApplication app(argc, argv);
        tolven::log::initFromEnvironment(app.arguments());

        // The window and the menus. The window sets itself up in awakeFromNib; the menus are
        // installed here because the nib's owner is not NSApp.
        __attribute__((objc_precise_lifetime)) NSArray *objects = nil;
        if (![[NSBundle mainBundle] loadNibNamed:@"MainMenu" owner:delegate topLevelObjects:&objects]) {
            std::fprintf(stderr, "Tolven cannot start: MainMenu.nib is missing from the bundle\n");
            return 2;
        }
        MainHostWindow *window = nil;
        for (id object in objects) {
            if ([object isKindOfClass:[MainHostWindow class]])
                window = object;
            else if ([object isKindOfClass:[NSMenu class]])
                application.mainMenu = object;
        }
        for (NSMenuItem *item in application.mainMenu.itemArray) {
            if ([item.submenu.title isEqualToString:@"Window"])
                application.windowsMenu = item.submenu;
        }
        if (!window || !window.viewController) {
            std::fprintf(stderr, "Tolven cannot start: MainMenu.nib holds no main window\n");
            return 2;
        }

        int failed = 0;
        QObject::connect(window.viewController, &tolven::engine::ViewController::startFailed, &app,
                         [&](const QString &message) {
                             std::fprintf(stderr, "Tolven cannot start: %s\n", qPrintable(message));
                             failed = 2;
                             app.exit(2);
                         });
        [window makeKeyAndOrderFront:nil];
        [application activateIgnoringOtherApps:YES];

        const int rc = app.exec();
        [window releaseEngine];
        return failed ? failed : rc;
    }
}
