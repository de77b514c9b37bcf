/*
 * A fixed table pairs each plug-in's channel name with its registration function. registerAll
 * walks the table in order and asks the registry for a registrar under each name. pluginNames
 * returns the same names in the same order, so adding one table row is enough for both functions.
 */
#include "tolven/plugins/plugins.h"

namespace tolven::plugins {

namespace {
struct Entry
{
    const char *name;
    void (*registerWith)(engine::PluginRegistrar *);
};
const Entry kPlugins[] = {
    {"connectivity", &ConnectivityPlugin::registerWith},  {"package_info", &PackageInfoPlugin::registerWith},
    {"path_provider", &PathProviderPlugin::registerWith}, {"share", &SharePlugin::registerWith},
    {"preferences", &PreferencesPlugin::registerWith},    {"sqlite", &SqlitePlugin::registerWith},
    {"url_launcher", &UrlLauncherPlugin::registerWith},
};
} // namespace

void registerAll(engine::PluginRegistry *registry)
{
    // Names are Latin-1 literals, so fromLatin1 converts them without loss.
    for (const Entry &e : kPlugins)
        e.registerWith(registry->registrarForPlugin(QString::fromLatin1(e.name)));
}

QStringList pluginNames()
{
    QStringList out;
    for (const Entry &e : kPlugins)
        out << QString::fromLatin1(e.name);
    return out;
}

} // namespace tolven::plugins
