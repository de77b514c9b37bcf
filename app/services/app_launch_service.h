#pragma once

#include <QObject>
#include <qcorotask.h>

namespace tolven {

// The launch service: the ready flag, the start sequence, and the per-user services made at
// every sign-in.
class AppLaunchService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
public:
    explicit AppLaunchService(QObject *parent = nullptr);

    bool isReady() const { return m_isReady; }

    // The start sequence; its first step (the core service) runs before this returns.
    QCoro::Task<> initialize();
    // Opens the user's store and makes the per-user services. False when the store could
    // not be opened: that is reported with a toast and nobody is signed in.
    QCoro::Task<bool> lanuchWithLogin(QString objectId);

Q_SIGNALS:
    void isReadyChanged();

private:
    void setReady();
    bool m_isReady = false;
};

} // namespace tolven
