/*
 * Answers "check" on the connectivity channel with "online", "offline" or "unknown", taken from
 * Qt's network reachability. It also pushes the same word, CBOR-encoded, on the events channel
 * each time reachability changes. When no backend loads there is no instance, so nothing is pushed
 * and every check answers "unknown".
 */
#include "plugin_util.h"
#include "tolven/plugins/plugins.h"

#include <QCborValue>
#include <QNetworkInformation>

namespace tolven::plugins {

namespace {
QString stateName()
{
    auto *info = QNetworkInformation::instance();
    if (!info)
        return QStringLiteral("unknown");
    // Site and Local reachability both count as online, while Unknown falls through to the final
    // return.
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Local:
        return QStringLiteral("online");
    case QNetworkInformation::Reachability::Disconnected:
        return QStringLiteral("offline");
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}
} // namespace

void ConnectivityPlugin::registerWith(engine::PluginRegistrar *registrar)
{
    auto *messenger = registrar->messenger();
    // The backend is loaded before instance() is asked for, because instance() stays null until
    // one loads.
    QNetworkInformation::loadDefaultBackend();
    if (auto *info = QNetworkInformation::instance()) {
        // Changes are pushed to the library on the events channel.
        QObject::connect(info, &QNetworkInformation::reachabilityChanged, messenger, [messenger] {
            messenger->send(QString::fromLatin1(channels::kConnectivityEvents),
                            QCborValue(stateName()).toCbor());
        });
    }
    const QString name = QString::fromLatin1(channels::kConnectivity);
    engine::MethodChannel(messenger, name)
        .setMethodCallHandler([name](const engine::MethodCall &call, engine::MethodResult result) {
            if (call.method == QLatin1String("check"))
                result.success(stateName());
            else
                unknownMethod(call, result, name);
        });
}

} // namespace tolven::plugins
