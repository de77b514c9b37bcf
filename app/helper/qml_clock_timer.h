#pragma once
// QML's timer on the program's one clock: `ClockTimer { interval: 200; onTriggered: ... }`.
// Behaviour pauses in screens go through it, so tests drive them with the virtual clock.

#include <tolven/core/clock.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class QmlClockTimer : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ClockTimer)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    explicit QmlClockTimer(QObject *parent = nullptr);

    int interval() const { return m_interval; }
    void setInterval(int ms);
    bool running() const { return m_timer->isActive(); }

    // Starts anew: a running timer is stopped first.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void intervalChanged();
    void runningChanged();
    void triggered();

private:
    ClockTimer *m_timer;
    int m_interval = 0;
};

} // namespace tolven
