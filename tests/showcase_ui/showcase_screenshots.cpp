// Renders the gallery, detail, favourites and preview screens to PNG files for a look, against
// the loopback gallery backend of the tests. Run under a display with OpenGL
// (tools/screenshots.sh uses Xvfb).
//
//   showcase_screenshots --out DIR [--locale en_US|zh_CN]

#include "screenshot_run.h"
#include "showcase_harness.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

using namespace tolven;
using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit()); // temporary files of this run
    test::ScreenshotRun run(app, u"showcase_screenshots"_s, /*virtualClock=*/true);

    auto *harness = new test::ShowcaseHarness(&run.env(), false, &app);
    qmlRegisterSingletonInstance("ShowcaseTest", 1, 0, "Gallery", harness);
    run.show(QUrl::fromLocalFile(QStringLiteral(SHOTS_QML)), {1200, 800});
    QObject *stage = run.view().rootObject();
    auto call = [&](const char *method, const QVariant &a, const QVariant &b = {}) {
        QVariant result;
        if (b.isValid())
            QMetaObject::invokeMethod(stage, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a),
                                      Q_ARG(QVariant, b));
        else
            QMetaObject::invokeMethod(stage, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
        return result;
    };
    auto staged = [&](const QString &name) { return call("stage", name, run.chinese()); };

    const QVariant galleryPage = staged(u"gallery"_s);
    run.shot(u"showcase-1200"_s, 4000);
    run.resize(700, 800);
    run.shot(u"showcase-700"_s, 2500);
    run.resize(1200, 800);

    const QVariant detail = call("openDetailOfFirstTile", galleryPage);
    run.shot(u"showcase-detail"_s);
    call("openPreview", detail);
    run.shot(u"photo-preview"_s);

    staged(u"gallery-empty"_s);
    run.shot(u"showcase-empty"_s);

    staged(u"favorites"_s);
    run.shot(u"favorites"_s);
    staged(u"detail-chat-favorite"_s);
    run.shot(u"favorite-image-detail"_s);
    staged(u"favorite-detail"_s);
    run.shot(u"favorite-text-detail"_s);

    return run.exitCode();
}
