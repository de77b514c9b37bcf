#pragma once
// A single-shot timer for QML that runs on the program's clock (tolven::Clock), so behaviour
// timers in screens are virtual in tests like every other pause. Each start() is its own
// timer: starting again while one runs adds another; stop() cancels them all.

#include <tolven/core/clock.h>

#include <QObject>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class ProgramTimer : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ClockTimer)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    explicit ProgramTimer(QObject *parent = nullptr) : QObject(parent) {}
    ~ProgramTimer() override;

    int interval() const { return m_interval; }
    void setInterval(int ms);
    bool running() const { return !m_pending.isEmpty(); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void triggered();
    void intervalChanged();
    void runningChanged();

private:
    int m_interval = 1000;
    QList<Clock::TimerId> m_pending;
};

} // namespace tolven
