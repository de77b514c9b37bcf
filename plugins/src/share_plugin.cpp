#include "plugin_util.h"
#include "tolven/plugins/plugins.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace tolven::plugins {

// Linux has no system share sheet: the file and the text go on the clipboard, where any
// program can take them.
void SharePlugin::registerWith(engine::PluginRegistrar *registrar)
{
    const QString name = QString::fromLatin1(channels::kShare);
    engine::MethodChannel(registrar->messenger(), name)
        .setMethodCallHandler([name](const engine::MethodCall &call, engine::MethodResult result) {
            if (call.method != QLatin1String("shareFiles")) {
                unknownMethod(call, result, name);
                return;
            }
            auto *clipboard = QGuiApplication::clipboard();
            if (!clipboard) {
                result.error(QStringLiteral("unavailable"), QStringLiteral("No clipboard"));
                return;
            }
            auto *mime = new QMimeData;
            QList<QUrl> urls;
            for (const QVariant &p : call.argument(QStringLiteral("paths")).toList())
                urls << QUrl::fromLocalFile(p.toString());
            mime->setUrls(urls);
            mime->setText(call.argument(QStringLiteral("text")).toString());
            clipboard->setMimeData(mime);
            result.success(QStringLiteral("clipboard"));
        });
}

} // namespace tolven::plugins
