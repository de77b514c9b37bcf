#include "main.h"

#include "app_launch_service.h"
#include "emoji_images.h"
#include "http.h"
#include "per_user_services.h"
#include "platform.h"
#include "service_registry.h"
#include "web_image_provider.h"

#include <tolven/core/log.h>
#include <tolven/core/settings.h>
#include <tolven/engine/messenger.h>
#include <tolven/markdown/code_highlighter.h>

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>

// The QML modules of App's areas (their generated registrations).
extern void qml_register_types_services();
extern void qml_register_types_ai_service();
extern void qml_register_types_widgets();
extern void qml_register_types_auth_service();
extern void qml_register_types_message_markdown_render();
extern void qml_register_types_pages();
extern void qml_register_types_window_freamwork();
extern void qml_register_types_Tolven();

namespace tolven {

namespace {
void setUpFonts()
{
    // Colour emoji ahead of DejaVu, which would otherwise draw some emoji in black.
    QFont font(QStringLiteral("Roboto"));
    font.setFamilies({QStringLiteral("Roboto"), messageview::emojiFamily(),
                                     QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
    QGuiApplication::setFont(font);
    // Controls styles set a font of "Roboto" alone, which loses the list above; the same
    // fallbacks for that family keep their emoji in colour and their Chinese in Noto.
    QFont::insertSubstitutions(
        QStringLiteral("Roboto"), {messageview::emojiFamily(), QStringLiteral("Noto Sans CJK SC")});
}

void loadCodeFonts()
{
    for (const char *file : {":/fonts/RobotoMono-Regular.woff2", ":/fonts/RobotoMono-Bold.woff2"}) {
        if (QFontDatabase::addApplicationFont(QLatin1String(file)) < 0)
            qCWarning(lcApp) << "cannot load the code font" << file;
    }
}

// App's QML modules, lowest first. Calling each one's registration also makes the linker keep
// its library, whose loading registers the module's files (qrc:/URI/).
struct QmlModule
{
    const char *uri;
    void (*registerTypes)();
};
constexpr QmlModule qmlModules[] = {
    {"services", qml_register_types_services},
    {"ai_service", qml_register_types_ai_service},
    {"widgets", qml_register_types_widgets},
    {"auth_service", qml_register_types_auth_service},
    {"message_markdown_render", qml_register_types_message_markdown_render},
    {"pages", qml_register_types_pages},
    {"window_freamwork", qml_register_types_window_freamwork},
    {"Tolven", qml_register_types_Tolven},
};
} // namespace

void registerQmlModules()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const QmlModule &module : qmlModules) {
        module.registerTypes();
        if (!QFileInfo::exists(QStringLiteral(":/%1/qmldir").arg(QLatin1String(module.uri))))
            qCCritical(lcApp) << "the QML module" << module.uri << "has no files in the resources";
    }
}

void shutdownApp()
{
    // The services in reverse order of their making; closing a store writes what it still
    // holds. What they leave for later (deleteLater) goes before the exit handlers run.
    ServiceRegistry::instance().reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qCInfo(lcApp) << "services taken down";
}

bool prepareProcess(const QStringList &arguments, QString *error)
{
    static bool preloaded = false;
    log::initFromEnvironment(arguments);
    const QString path = DeploymentSettings::locate(arguments);
    const bool explicitPath =
        arguments.contains(QStringLiteral("--config")) || !qEnvironmentVariableIsEmpty("TOLVEN_CONFIG");
    auto settings =
        DeploymentSettings::load(explicitPath || QFileInfo::exists(path) ? path : QString(), error);
    if (!settings)
        return false;
    DeploymentSettings::setCurrent(*settings);
    QLocale::setDefault(QLocale::system());
    setUpFonts();
    if (!preloaded) {
        loadCodeFonts();
        // Code languages are read off the UI thread before the first answer needs them.
        markdown::CodeHighlighter::preload(markdown::CodeHighlighter::usualLanguages());
        preloaded = true;
    }
    registerQmlModules();
    return true;
}

QUrl mainWindowUrl() { return QUrl(QStringLiteral("qrc:/Tolven/MainWindow.qml")); }

} // namespace tolven

int tolven_app_main(tolven::engine::EngineHost *host)
{
    using namespace tolven;
    QString error;
    if (!prepareProcess(host->arguments(), &error)) {
        host->fail(error);
        return 2;
    }
    platform::setMessenger(host->messenger());
    platform::Connectivity::instance().start();
    QQmlEngine *engine = host->qmlEngine();
    engine->addImportPath(QStringLiteral("qrc:/"));
    MyHttpOverrides::install(engine);
    WebImageProvider::install(engine);

    AppLaunchService::setPerUserServicesMaker(&makePerUserServices);
    auto *launch = putService(new AppLaunchService);
    launch->initialize(); // not awaited: the launch page shows its spinner meanwhile
    host->runApp(mainWindowUrl());
    return 0;
}

void tolven_app_shutdown() { tolven::shutdownApp(); }
