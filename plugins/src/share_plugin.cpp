/*
 * Binds the share channel. Only "shareFiles" is answered. Its "paths" list becomes local-file
 * URLs, and its "text" goes with them to showShareSheet. An empty answer from that call becomes an
 * "unavailable" error carrying the message it set; otherwise the answer is sent as the success
 * value.
 */
#include "plugin_util.h"
#include "share_sheet.h"
#include "tolven/plugins/plugins.h"

namespace tolven::plugins {

void SharePlugin::registerWith(engine::PluginRegistrar *registrar)
{
    const QString name = QString::fromLatin1(channels::kShare);
    engine::MethodChannel(registrar->messenger(), name)
        .setMethodCallHandler([name](const engine::MethodCall &call, engine::MethodResult result) {
            // Any other method is passed to unknownMethod with the channel name, and nothing else
            // runs.
            if (call.method != QLatin1String("shareFiles")) {
                unknownMethod(call, result, name);
                return;
            }
            QList<QUrl> files;
            // A missing "paths" argument gives an empty list, so only the text is shared.
            for (const QVariant &p : call.argument(QStringLiteral("paths")).toList())
                files << QUrl::fromLocalFile(p.toString());
            QString error;
            const QString how =
                showShareSheet(files, call.argument(QStringLiteral("text")).toString(), &error);
            if (how.isEmpty())
                result.error(QStringLiteral("unavailable"), error);
            else
                result.success(how);
        });
}

} // namespace tolven::plugins
