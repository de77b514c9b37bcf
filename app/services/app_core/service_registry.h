#pragma once
// One instance per type, found by type. put() replaces the earlier instance (which stays
// alive, idle, as the start-up rules want); nothing is ever unregistered.

#include <QHash>
#include <QObject>
#include <QPointer>

namespace tolven {

class ServiceRegistry : public QObject
{
    Q_OBJECT
public:
    static ServiceRegistry &instance();

    template <class T>
    T *put(T *service)
    {
        putObject(QString::fromLatin1(T::staticMetaObject.className()), service);
        return service;
    }
    template <class T>
    T *find() const
    {
        return static_cast<T *>(findObject(QString::fromLatin1(T::staticMetaObject.className())));
    }
    // By class name (without namespace, e.g. "AuthService"); QML uses this.
    QObject *findObject(const QString &className) const;
    void putObject(const QString &className, QObject *service);

    // Drops and deletes every instance, the latest registered first. The application's
    // shutdown and the tests call it.
    void reset();

Q_SIGNALS:
    void changed(const QString &className);

private:
    QHash<QString, QPointer<QObject>> m_services;
};

template <class T>
T *findService()
{
    return ServiceRegistry::instance().find<T>();
}
template <class T>
T *putService(T *s)
{
    return ServiceRegistry::instance().put<T>(s);
}

} // namespace tolven
