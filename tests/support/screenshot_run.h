#pragma once
// One screenshot run: the command line (--out, --locale), the program's settings pointing at
// nothing, the locale, one window, and the capture of named pictures into the output folder
// as "<locale>-<name>.png". Used by the programs behind tools/screenshots.sh.

#include "fake_http_server.h"
#include "test_env.h"

#include <QColor>

#include <QLocale>
#include <QQuickView>
#include <QString>
#include <QUrl>

class QGuiApplication;
class QQuickItem;

namespace tolven::test {

class ScreenshotRun
{
public:
    // Reads the command line of app and makes the settings of program current. virtualClock:
    // the run's timers wait for advance() instead of the real clock.
    ScreenshotRun(QGuiApplication &app, const QString &program, bool virtualClock);

    TestEnv &env() { return m_env; }
    QQuickView &view() { return m_view; }
    bool chinese() const { return m_chinese; }
    // The text for the run's language.
    QString pick(const QString &english, const QString &chinese) const
    {
        return m_chinese ? chinese : english;
    }

    // Shows source in the window at the given size; fatal when it does not load.
    void show(const QUrl &source, QSize size);
    void resize(int width, int height) { m_view.resize(width, height); }

    // Waits at least minWaitMs, then until no shown picture is loading (at most 8 s more),
    // and saves the window; minWaitMs 0 saves it at once, pictures as they are. A failed save
    // is counted.
    void shot(const QString &name, int minWaitMs = 700);
    // The shown item named name, waiting up to 5 s for it; fatal when none shows.
    QQuickItem *shown(const QString &name);
    // A tap in the middle of item.
    void tap(QQuickItem *item);
    // A picture of the given size from a loopback server (the image cache loads only http and
    // https): a tinted field with a disc, so tiles and crops can be told apart.
    QString pictureUrl(int width, int height, QColor tint = QColor(0x4E, 0x67, 0x8E)) const;
    // The same picture as PNG bytes.
    static QByteArray picture(int width, int height, QColor tint);

    // Moves the virtual clock on by ms (when the run has one), letting the frames follow.
    void advance(qint64 ms);

    int exitCode() const { return m_failures == 0 ? 0 : 1; }

private:
    bool picturesLoading(QQuickItem *item) const;

    TestEnv m_env;
    FakeHttpServer m_pictures;
    QQuickView m_view;
    QString m_out;
    QString m_prefix;
    bool m_chinese = false;
    int m_failures = 0;
};

// The first shown item under root named name, or null.
QQuickItem *findShownItem(QQuickItem *root, const QString &name);
// Every shown item under root named name, in tree order.
QList<QQuickItem *> findShownItems(QQuickItem *root, const QString &name);

} // namespace tolven::test
