// Prints what the package-information plug-in answers, as one JSON object, so that the bundle's
// information file can be checked against it.

#include <tolven/engine/channels.h>
#include <tolven/engine/method_channel.h>
#include <tolven/plugins/plugins.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

using namespace tolven;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    engine::Engine engine;
    // The plug-in is registered with the engine before the channel is called, so the getAll call
    // on the package-information channel has a handler to answer it.
    plugins::PackageInfoPlugin::registerWith(engine.registrarForPlugin(QStringLiteral("package_info")));
    engine::MethodChannel(engine.messenger(), QString::fromLatin1(channels::kPackageInfo))
        .invokeMethod(QStringLiteral("getAll"), {}, [&](const engine::MethodResponse &r) {
            if (!r.ok()) {
                std::fprintf(stderr, "package information failed: %s\n", qPrintable(r.describe()));
                app.exit(1);
                return;
            }
            // A reply value that is not a map becomes an empty map, which prints as an empty JSON
            // object.
            const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(r.value.toMap())).toJson();
            std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
            app.exit(0);
        });
    // The reply callback ends this loop: with 1 after a failed call, with 0 once the JSON is
    // written to standard output.
    return app.exec();
}
