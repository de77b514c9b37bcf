#pragma once
// What the engine offers the application library's entry. The library exports
//   extern "C" int tolven_app_main(tolven::engine::EngineHost *host);
// which the view controller resolves and calls once, and
//   extern "C" void tolven_app_shutdown();
// which it calls once as the application quits, after the screens are gone.

#include <QStringList>
#include <QUrl>

class QQmlEngine;

namespace tolven::engine {

class BinaryMessenger;

class EngineHost
{
public:
    virtual ~EngineHost() = default;
    virtual QQmlEngine *qmlEngine() = 0;
    virtual BinaryMessenger *messenger() = 0;
    virtual QStringList arguments() const = 0;
    // Shows the root QML component in the host's window.
    virtual void runApp(const QUrl &rootQml) = 0;
    // Stops the start with a message for the user (a bad deployment setting, say).
    virtual void fail(const QString &message) = 0;
};

using AppEntry = int (*)(EngineHost *host);
inline constexpr const char *kAppEntrySymbol = "tolven_app_main";
using AppShutdown = void (*)();
inline constexpr const char *kAppShutdownSymbol = "tolven_app_shutdown";

} // namespace tolven::engine
