/*
 * Answers only "getAll" on the package-info channel, with a map of four strings (app name, package
 * name, version, build number) fixed by compile definitions; every other method gets the
 * unknown-method error.
 */
#include "plugin_util.h"
#include "tolven/plugins/plugins.h"

namespace tolven::plugins {

void PackageInfoPlugin::registerWith(engine::PluginRegistrar *registrar)
{
    const QString name = QString::fromLatin1(channels::kPackageInfo);
    engine::MethodChannel(registrar->messenger(), name)
        .setMethodCallHandler([name](const engine::MethodCall &call, engine::MethodResult result) {
            if (call.method != QLatin1String("getAll")) {
                unknownMethod(call, result, name);
                return;
            }
            // The values are macros, so this answer is the same for every call in the process.
            result.success(
                QVariantMap{{QStringLiteral("appName"), QStringLiteral(TOLVEN_APP_NAME)},
                             {QStringLiteral("packageName"), QStringLiteral(TOLVEN_PACKAGE_NAME)},
                              {QStringLiteral("version"), QStringLiteral(TOLVEN_VERSION)},
                               {QStringLiteral("buildNumber"), QStringLiteral(TOLVEN_BUILD_NUMBER)}});
        });
}

} // namespace tolven::plugins
