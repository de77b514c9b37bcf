#pragma once
// Fixtures of the image engine's tests: image-chat configurations, pictures drawn here,
// and a driver for the virtual clock.

#include "single_chat_config.h"
#include "test_env.h"

#include <QBuffer>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <functional>

namespace tolven::test {

inline SingleChatConfigPtr imageConfig(const QString &key, bool genImage = true, const QString &prompt = {})
{
    SingleChatConfigArgs a;
    a.key = key;
    a.defaultTitle = QStringLiteral("Drawing");
    a.serviceType = SingleChatConfig::kImageServiceType;
    a.genImage = genImage;
    a.prompt = prompt;
    return SingleChatConfig::create(0, QString(), true, QJsonObject(), a);
}

// A small PNG: a coloured square with a diagonal stripe.
inline QByteArray pngBytes(const QColor &color, int size = 24)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    QPainter p(&image);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(0, 0, size, size);
    p.end();
    return pngBytes(image);
}

// Runs the event loop until done(); meanwhile fires the virtual clock's next timer when its
// delay is one of pauses, or a short one (the store spaces its flushes by 250 ms), so that
// request time-outs and job time limits never fire by accident.
inline bool drive(VirtualClock *clock, const std::function<bool()> &done, const QList<qint64> &pauses,
                  int timeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) {
        QTest::qWait(5);
        if (clock && clock->pendingCount() > 0) {
            const qint64 next = clock->pendingDelays().first();
            if (pauses.contains(next) || next <= 250)
                clock->advanceToNext();
        }
    }
    return done();
}

// The delays requested since the last clearRequested() that are pauses: without the
// upload's and the backend client's time-outs, the store's flush spacing and job limits.
inline QList<qint64> pausesOf(VirtualClock *clock, const QList<qint64> &ignore = {6000, 30000, 600000})
{
    QList<qint64> out;
    for (qint64 d : clock->requestedDelays())
        if (!ignore.contains(d) && d > 250)
            out << d;
    return out;
}

} // namespace tolven::test
