#pragma once

#include <QObject>
#include <qcorotask.h>

namespace tolven {

// The launch service: the ready flag and the start sequence.
class AppLaunchService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
public:
    explicit AppLaunchService(QObject *parent = nullptr);

    bool isReady() const { return m_isReady; }

    // The start sequence; its first step runs before this returns.
    QCoro::Task<> initialize();

Q_SIGNALS:
    void isReadyChanged();

private:
    void setReady();
    bool m_isReady = false;
};

} // namespace tolven
