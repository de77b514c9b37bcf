/*
 * Answers the two folder methods on the path-provider channel from the plug-ins' worker thread:
 * the per-app data location for documents, and a fixed subfolder of the system temporary location.
 * Each call creates the folder when it is missing and answers its path.
 */
#include "plugin_worker.h"
#include "tolven/plugins/plugins.h"

#include <QDir>
#include <QStandardPaths>

namespace tolven::plugins {

namespace {
// The application's own documents folder (the per-user stores live here) and its
// temporary folder (the image cache); both are made when missing.
QString folderFor(const QString &method)
{
    QString path;
    // Any other method leaves the path empty, and the handler answers that as an unknown method.
    if (method == QLatin1String("getApplicationDocumentsDirectory"))
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    else if (method == QLatin1String("getTemporaryDirectory"))
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                   .filePath(QStringLiteral("Tolven"));
    return path;
}
} // namespace

void PathProviderPlugin::registerWith(engine::PluginRegistrar *registrar)
{
    const QString name = QString::fromLatin1(channels::kPathProvider);
    engine::MethodChannel(registrar->messenger(), name)
        .setMethodCallHandler([name](const engine::MethodCall &call, engine::MethodResult result) {
            answerFromWorker(call, std::move(result), name, [](const engine::MethodCall &c) {
                const QString path = folderFor(c.method);
                if (path.isEmpty())
                    return Outcome::unknown();
                // mkpath also succeeds when the folder already exists, so repeated calls answer
                // the same path.
                if (!QDir().mkpath(path))
                    return Outcome::error(QStringLiteral("folder"),
                                                         QStringLiteral("Cannot create %1").arg(path));
                return Outcome::ok(path);
            });
        });
}

} // namespace tolven::plugins
