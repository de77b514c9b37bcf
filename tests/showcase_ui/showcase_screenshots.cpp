// Renders the gallery, detail, favourites and preview screens to PNG files for a look, against
// the loopback gallery backend of the tests. Run under a display with OpenGL
// (tools/screenshots.sh uses Xvfb).
//
//   showcase_screenshots --out DIR [--locale en_US|zh_CN]

#include "showcase_harness.h"
#include "test_env.h"

#include <helper/http.h>
#include <main.h>
#include <modules/i18n/translate.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace tolven;
using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOption({u"out"_s, u"Folder for the pictures."_s, u"dir"_s, u"screenshots"_s});
    cli.addOption({u"locale"_s, u"Locale of the texts (default: the system's)."_s, u"name"_s});
    cli.addHelpOption();
    cli.process(app);

    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit()); // a picture cache of this run
    test::TestEnv env(/*virtualClock=*/true);
    const DeploymentSettings s = test::TestEnv::offlineSettings();
    QJsonObject o;
    for (const QString &k : DeploymentSettings::keys())
        o.insert(k, s.value(k));
    const QString config = env.home() + u"/config.json"_s;
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(config));
    f.write(QJsonDocument(o).toJson());
    f.close();
    QString error;
    if (!prepareProcess({u"showcase_screenshots"_s, u"--config"_s, config}, &error))
        qFatal("settings: %s", qPrintable(error));
    const QLocale locale = cli.isSet(u"locale"_s) ? QLocale(cli.value(u"locale"_s)) : QLocale::system();
    i18n::setCurrentLocale(locale);
    const bool chinese = locale.language() == QLocale::Chinese;
    const QString prefix = locale.name();

    auto *harness = new test::ShowcaseHarness(&env, false, &app);
    qmlRegisterSingletonInstance("ShowcaseTest", 1, 0, "Gallery", harness);

    QQuickView view;
    view.engine()->addImportPath(u"qrc:/"_s);
    MyHttpOverrides::install(view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(QStringLiteral(SHOTS_QML)));
    if (view.status() != QQuickView::Ready)
        qFatal("the stage did not load");
    view.resize(1200, 800);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        qFatal("the window was not shown");
    QObject *stage = view.rootObject();

    const QString out = cli.value(u"out"_s);
    QDir().mkpath(out);
    int failures = 0;
    auto shot = [&](const QString &name, int waitMs = 1000) {
        QTest::qWait(waitMs); // pictures from the loopback server, entrance animations
        const QString path = QDir(out).filePath(prefix + u"-"_s + name + u".png"_s);
        if (view.grabWindow().save(path))
            qInfo().noquote() << path;
        else {
            qWarning().noquote() << "could not save" << path;
            ++failures;
        }
    };
    auto staged = [&](const QString &name) {
        QVariant page;
        QMetaObject::invokeMethod(stage, "stage", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, name),
                                  Q_ARG(QVariant, chinese));
        return page;
    };

    view.resize(1200, 800);
    const QVariant galleryPage = staged(u"gallery"_s);
    shot(u"showcase-1200"_s, 4000);
    view.resize(700, 800);
    shot(u"showcase-700"_s, 2500);
    view.resize(1200, 800);

    QVariant detail;
    QMetaObject::invokeMethod(stage, "openDetailOfFirstTile", Q_RETURN_ARG(QVariant, detail), Q_ARG(QVariant, galleryPage));
    shot(u"showcase-detail"_s);
    QVariant dialog;
    QMetaObject::invokeMethod(stage, "openPreview", Q_RETURN_ARG(QVariant, dialog), Q_ARG(QVariant, detail));
    shot(u"photo-preview"_s);

    staged(u"gallery-empty"_s);
    shot(u"showcase-empty"_s);

    staged(u"favorites"_s);
    shot(u"favorites"_s);
    staged(u"detail-chat-favorite"_s);
    shot(u"favorite-image-detail"_s);
    staged(u"favorite-detail"_s);
    shot(u"favorite-text-detail"_s);

    return failures == 0 ? 0 : 1;
}
