#pragma once
// A linear animation value from 0 to 1 driven by the injectable clock, so screens animate on
// the same time as everything else and tests step through a run exactly.

#include <tolven/core/clock.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class AnimationController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY statusChanged)
public:
    enum Status {
        Dismissed, // at 0, not running
        Forward,   // running towards 1
        Reverse,   // running towards 0
        Completed, // at 1, not running
    };
    Q_ENUM(Status)

    // One frame of the run; the value follows the clock's time, not the number of frames.
    static constexpr qint64 kFrameMs = 16;

    explicit AnimationController(QObject *parent = nullptr);
    ~AnimationController() override;

    int duration() const { return m_duration; }
    void setDuration(int ms);
    double value() const { return m_value; }
    Status status() const { return m_status; }
    bool isAnimating() const { return m_status == Forward || m_status == Reverse; }

    // Runs from the current value to 1 (forward) or 0 (reverse); a run in the other
    // direction is taken over from where it stands.
    Q_INVOKABLE void forward();
    Q_INVOKABLE void reverse();
    // forward() after delayMs; a later forward(), reverse() or stop() cancels the wait.
    Q_INVOKABLE void forwardAfter(qint64 delayMs);
    // Stops where it stands.
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void durationChanged();
    void valueChanged();
    void statusChanged();

private:
    void run(bool forwards);
    void scheduleTick();
    void tick();
    void setValue(double v);
    void setStatus(Status s);
    void cancelTimer();

    int m_duration = 0;
    double m_value = 0;
    Status m_status = Dismissed;
    double m_startValue = 0;
    qint64 m_startMs = 0;
    Clock::TimerId m_timer = 0;
};

} // namespace tolven
