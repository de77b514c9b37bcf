/*
 * ScreenshotRun's constructor parses --out and --locale, creates the output folder, writes offline
 * settings to a config file, prepares the process, sets the locale, and installs a picture handler
 * on a fake HTTP server and the HTTP overrides on its view's engine. A run then calls show, finds
 * items with shown, taps them, moves the virtual clock with advance, and saves pictures with shot.
 * Failed saves make exitCode return 1. pictureUrl encodes size and tint in an address, which the
 * handler parses back and renders with picture.
 */
#include "screenshot_run.h"

#include <cached_picture.h>
#include <http.h>
#include <main.h>
#include <translate.h>

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace tolven::test {

// Depth-first; an invisible item hides its whole subtree, as its children are not visited.
QQuickItem *findShownItem(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findShownItem(child, name))
            return found;
    return nullptr;
}

// The same walk, collecting each match, the parent before its children.
QList<QQuickItem *> findShownItems(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    if (!root || !root->isVisible())
        return out;
    if (root->objectName() == name)
        out << root;
    for (QQuickItem *child : root->childItems())
        out << findShownItems(child, name);
    return out;
}

ScreenshotRun::ScreenshotRun(QGuiApplication &app, const QString &program, bool virtualClock)
    : m_env(virtualClock)
{
    QCommandLineParser cli;
    // --out defaults to "screenshots", relative to the working folder; mkpath creates missing
    // parents.
    cli.addOption({u"out"_s, u"Folder for the pictures."_s, u"dir"_s, u"screenshots"_s});
    cli.addOption({u"locale"_s, u"Locale of the texts (default: the system's)."_s, u"name"_s});
    cli.addHelpOption();
    cli.process(app);
    m_out = cli.value(u"out"_s);
    QDir().mkpath(m_out);

    // Settings that pass validation but reach no server: the screens are fed by the program.
    const DeploymentSettings s = TestEnv::offlineSettings();
    QJsonObject o;
    for (const QString &k : DeploymentSettings::keys())
        o.insert(k, s.value(k));
    const QString config = m_env.home() + u"/config.json"_s;
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(config));
    f.write(QJsonDocument(o).toJson());
    f.close();
    QString error;
    if (!prepareProcess({program, u"--config"_s, config}, &error))
        qFatal("settings: %s", qPrintable(error));

    // The locale's name, e.g. "de_DE", becomes the file prefix; any Chinese locale makes pick()
    // return the Chinese text.
    const QLocale locale = cli.isSet(u"locale"_s) ? QLocale(cli.value(u"locale"_s)) : QLocale::system();
    i18n::setCurrentLocale(locale);
    m_chinese = locale.language() == QLocale::Chinese;
    m_prefix = locale.name();

    m_pictures.setHandler([](const FakeRequest &r) {
        // /img/WxH.png?tint=RRGGBB
        const QUrl target(QString::fromUtf8(r.target));
        // For "/img/640x360.png?tint=4e678e": the last section "640x360.png" loses ".png" through
        // chopped(4) and splits into ["640", "360"].
        const QStringList size = target.path().section(u'/', -1).chopped(4).split(u'x');
        const QColor tint(u"#"_s + QUrlQuery(target).queryItemValue(u"tint"_s));
        // Anything but two positive numbers gets 404; a missing or invalid tint gives an invalid
        // colour, so gray is used.
        if (size.size() != 2 || size[0].toInt() <= 0 || size[1].toInt() <= 0)
            return FakeReply{404, "{}"};
        return FakeReply{200,
                         picture(size[0].toInt(), size[1].toInt(), tint.isValid() ? tint : QColor(Qt::gray)),
                         "image/png"};
    });

    m_view.engine()->addImportPath(u"qrc:/"_s);
    MyHttpOverrides::install(m_view.engine());
    m_view.setResizeMode(QQuickView::SizeRootObjectToView);
    m_view.setTitle(u"Tolven"_s);
}

void ScreenshotRun::show(const QUrl &source, QSize size)
{
    m_view.setSource(source);
    // Any status other than Ready, errors included, ends the run.
    if (m_view.status() != QQuickView::Ready)
        qFatal("%s did not load", qPrintable(source.toString()));
    m_view.resize(size);
    m_view.show();
    // Waits for exposure so that grabWindow captures rendered content.
    if (!QTest::qWaitForWindowExposed(&m_view))
        qFatal("the window was not shown");
}

bool ScreenshotRun::picturesLoading(QQuickItem *item) const
{
    if (!item || !item->isVisible())
        return false;
    // Qt's Image and AnimatedImage say Loading with 2; our cache-fed pictures with their own enum.
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2)
        return true;
    // CachedPicture objects are plain QObject children, not child items, so children() is searched
    // apart from childItems().
    for (QObject *o : item->children())
        if (auto *p = qobject_cast<CachedPicture *>(o); p && p->status() == CachedPicture::Loading)
            return true;
    for (QQuickItem *child : item->childItems())
        if (picturesLoading(child))
            return true;
    return false;
}

void ScreenshotRun::shot(const QString &name, int minWaitMs)
{
    if (minWaitMs > 0) {
        QTest::qWait(minWaitMs); // entrance animations and layout
        // After 8 s it only warns; the window is saved anyway.
        if (!QTest::qWaitFor([&] { return !picturesLoading(m_view.contentItem()); }, 8000))
            qWarning().noquote() << name << ": pictures still loading";
        QTest::qWait(50); // one more frame for the pictures that just arrived
    }
    // E.g. prefix "de_DE" and name "home" give "<out>/de_DE-home.png".
    const QString path = QDir(m_out).filePath(m_prefix + u"-"_s + name + u".png"_s);
    if (m_view.grabWindow().save(path)) {
        qInfo().noquote() << path;
    } else {
        qWarning().noquote() << "could not save" << path;
        // Counted so that exitCode reports the failure.
        ++m_failures;
    }
}

QQuickItem *ScreenshotRun::shown(const QString &name)
{
    QQuickItem *item = nullptr;
    // The lambda assigns item on each poll, so it holds the found item when the wait succeeds.
    if (!QTest::qWaitFor([&] { return (item = findShownItem(m_view.contentItem(), name)) != nullptr; }, 5000))
        qFatal("%s is not shown", qPrintable(name));
    return item;
}

void ScreenshotRun::tap(QQuickItem *item)
{
    // The centre in scene coordinates, which the click uses as the view's window coordinates.
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&m_view, Qt::LeftButton, {}, centre);
}

QString ScreenshotRun::pictureUrl(int width, int height, QColor tint) const
{
    // tint.name() is "#rrggbb"; mid(1) drops the "#", which the handler adds back, so the default
    // tint gives "tint=4e678e".
    return u"http://127.0.0.1:%1/img/%2x%3.png?tint=%4"_s.arg(m_pictures.port())
        .arg(width)
        .arg(height)
        .arg(tint.name().mid(1));
}

QByteArray ScreenshotRun::picture(int width, int height, QColor tint)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Vertical gradient, lighter at the top, darker at the bottom.
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, tint.lighter(130));
    sky.setColorAt(1, tint.darker(140));
    QPainter p(&image);
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tint.lighter(170));
    // Disc of half the shorter side, centred across, its centre a third down: 640x360 gives d 180
    // and the rect (230, 30, 180, 180).
    const int d = qMin(width, height) / 2;
    p.drawEllipse(QRect(width / 2 - d / 2, height / 3 - d / 2, d, d));
    p.end();
    return pngBytes(image);
}

void ScreenshotRun::advance(qint64 ms)
{
    if (VirtualClock *clock = m_env.clock())
        clock->advance(ms);
    // Lets timers fired by the clock, and the frames they cause, run before the next step.
    QTest::qWait(20);
}

} // namespace tolven::test
