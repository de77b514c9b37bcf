#include "plugin_util.h"
#include "tolven/plugins/plugins.h"

#include <QSettings>

namespace tolven::plugins {

void PreferencesPlugin::registerWith(engine::PluginRegistrar *registrar)
{
    const QString name = QString::fromLatin1(channels::kPreferences);
    engine::MethodChannel(registrar->messenger(), name)
        .setMethodCallHandler([name](const engine::MethodCall &call, engine::MethodResult result) {
            QSettings settings(QStringLiteral("Tolven"), QStringLiteral("Tolven"));
            const QString key = call.argument(QStringLiteral("key")).toString();
            if (call.method == QLatin1String("getAll")) {
                QVariantMap all;
                for (const QString &k : settings.allKeys())
                    all.insert(k, settings.value(k));
                result.success(all);
            } else if (call.method == QLatin1String("get")) {
                result.success(settings.value(key));
            } else if (call.method == QLatin1String("set")) {
                if (key.isEmpty()) {
                    result.error(QStringLiteral("bad-args"), QStringLiteral("set needs a key"));
                    return;
                }
                settings.setValue(key, call.argument(QStringLiteral("value")));
                settings.sync();
                result.success(settings.status() == QSettings::NoError);
            } else if (call.method == QLatin1String("remove")) {
                settings.remove(key);
                settings.sync();
                result.success(true);
            } else if (call.method == QLatin1String("clear")) {
                settings.clear();
                settings.sync();
                result.success(true);
            } else {
                unknownMethod(call, result, name);
            }
        });
}

} // namespace tolven::plugins
