#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <functional>

namespace tolven::store {
class JsonStore;
}

namespace tolven {

// The launch service: the ready flag, the start sequence, and the per-user services made at
// every sign-in.
class AppLaunchService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered at start")
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
public:
    explicit AppLaunchService(QObject *parent = nullptr);

    // Makes the per-user services on a newly opened store. The chat engine lives above this
    // library, so the entry sets this at start-up (makePerUserServices).
    using PerUserServicesMaker = std::function<void(store::JsonStore *)>;
    static void setPerUserServicesMaker(PerUserServicesMaker maker);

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
