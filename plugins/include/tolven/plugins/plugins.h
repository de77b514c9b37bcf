#pragma once
// The native halves of the services the application library reaches over engine channels.

#include <tolven/engine/channels.h>
#include <tolven/engine/plugin_registry.h>

#include <QUrl>
#include <functional>

namespace tolven::plugins {

struct ConnectivityPlugin
{
    static void registerWith(engine::PluginRegistrar *registrar);
};
struct PackageInfoPlugin
{
    static void registerWith(engine::PluginRegistrar *registrar);
};
struct PathProviderPlugin
{
    static void registerWith(engine::PluginRegistrar *registrar);
};
struct SharePlugin
{
    static void registerWith(engine::PluginRegistrar *registrar);
};
struct PreferencesPlugin
{
    static void registerWith(engine::PluginRegistrar *registrar);
};
struct SqlitePlugin
{
    static void registerWith(engine::PluginRegistrar *registrar);
};
struct UrlLauncherPlugin
{
    static void registerWith(engine::PluginRegistrar *registrar);
    // Replaces the desktop opener (tests); an empty function restores it.
    static void setOpener(std::function<bool(const QUrl &)> opener);
};

// The seven plug-ins in the order the host registers them.
void registerAll(engine::PluginRegistry *registry);
QStringList pluginNames();

} // namespace tolven::plugins
