/*
 * Serves getAll, get, set, remove and clear on the preferences channel from the plug-ins' worker
 * thread. The settings are opened afresh for each call and synced after each write. All calls
 * share that one thread, so a get sees every write posted before it.
 */
#include "plugin_worker.h"
#include "tolven/plugins/plugins.h"

#include <QSettings>

namespace tolven::plugins {

namespace {
Outcome handle(const engine::MethodCall &call)
{
    QSettings settings(QStringLiteral("Tolven"), QStringLiteral("Tolven"));
    // A missing key argument reads as an empty string, and set rejects that with a bad-args error.
    const QString key = call.argument(QStringLiteral("key")).toString();
    if (call.method == QLatin1String("getAll")) {
        QVariantMap all;
        for (const QString &k : settings.allKeys())
            all.insert(k, settings.value(k));
        return Outcome::ok(all);
    }
    if (call.method == QLatin1String("get"))
        return Outcome::ok(settings.value(key));
    if (call.method == QLatin1String("set")) {
        if (key.isEmpty())
            return Outcome::error(QStringLiteral("bad-args"), QStringLiteral("set needs a key"));
        settings.setValue(key, call.argument(QStringLiteral("value")));
        settings.sync();
        // A failure the settings report after syncing is answered as false, not as an error.
        return Outcome::ok(settings.status() == QSettings::NoError);
    }
    if (call.method == QLatin1String("remove")) {
        settings.remove(key);
        settings.sync();
        return Outcome::ok(true);
    }
    if (call.method == QLatin1String("clear")) {
        settings.clear();
        settings.sync();
        return Outcome::ok(true);
    }
    return Outcome::unknown();
}
} // namespace

void PreferencesPlugin::registerWith(engine::PluginRegistrar *registrar)
{
    const QString name = QString::fromLatin1(channels::kPreferences);
    engine::MethodChannel(registrar->messenger(), name)
        .setMethodCallHandler([name](const engine::MethodCall &call, engine::MethodResult result) {
            answerFromWorker(call, std::move(result), name, &handle);
        });
}

} // namespace tolven::plugins
