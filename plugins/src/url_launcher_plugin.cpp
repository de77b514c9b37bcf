/*
 * Serves the URL-launcher channel with a single method, "launch". The "url" text is parsed
 * strictly and passed on only if it is valid and its lowercased scheme is http, https or mailto;
 * anything else gets a "bad-url" error. The success value is the bool returned by the opener set
 * through setOpener, or by QDesktopServices::openUrl when none is set.
 */
#include "plugin_util.h"
#include "tolven/plugins/plugins.h"

#include <QDesktopServices>

namespace tolven::plugins {

namespace {
// Empty until setOpener is called. It is read on each call, so an opener set after registration
// still applies.
std::function<bool(const QUrl &)> g_opener;
}

void UrlLauncherPlugin::setOpener(std::function<bool(const QUrl &)> opener) { g_opener = std::move(opener); }

void UrlLauncherPlugin::registerWith(engine::PluginRegistrar *registrar)
{
    const QString name = QString::fromLatin1(channels::kUrlLauncher);
    engine::MethodChannel(registrar->messenger(), name)
        .setMethodCallHandler([name](const engine::MethodCall &call, engine::MethodResult result) {
            if (call.method != QLatin1String("launch")) {
                unknownMethod(call, result, name);
                return;
            }
            // StrictMode makes loosely formed text invalid instead of repairing it, so isValid
            // rejects it below.
            const QUrl url(call.argument(QStringLiteral("url")).toString(), QUrl::StrictMode);
            const QString scheme = url.scheme().toLower();
            // Only pages and mail addresses: never a local file or another program's scheme.
            if (!url.isValid() || !(scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                                    scheme == QLatin1String("mailto"))) {
                result.error(QStringLiteral("bad-url"), QStringLiteral("Only http, https and mailto addresses are opened"));
                return;
            }
            result.success(g_opener ? g_opener(url) : QDesktopServices::openUrl(url));
        });
}

} // namespace tolven::plugins
