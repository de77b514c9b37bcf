/*
 * Every property getter calls find() with a bare class name on each read. All of them share one
 * changed signal, so registering any service makes QML re-evaluate every property, not just the
 * one replaced. The properties are typed QObject, so QML reaches only what each service's
 * meta-object exposes. The toast is the only constant property.
 */
#pragma once
// QML's view of the service registry: the current instance of each service, re-read by
// bindings whenever one is registered anew (every sign-in replaces the per-user ones).

#include <QObject>
#include <QQmlEngine>

namespace tolven {

class Services : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QObject *launch READ launch NOTIFY changed)
    Q_PROPERTY(QObject *core READ core NOTIFY changed)
    Q_PROPERTY(QObject *auth READ auth NOTIFY changed)
    Q_PROPERTY(QObject *chatHistory READ chatHistory NOTIFY changed)
    Q_PROPERTY(QObject *openAi READ openAi NOTIFY changed)
    Q_PROPERTY(QObject *midJourney READ midJourney NOTIFY changed)
    Q_PROPERTY(QObject *favorites READ favorites NOTIFY changed)
    Q_PROPERTY(QObject *windows READ windows NOTIFY changed)
    Q_PROPERTY(QObject *toast READ toast CONSTANT)
public:
    explicit Services(QObject *parent = nullptr);
    static Services *create(QQmlEngine *, QJSEngine *);

    // Each name must equal the class name the registry stores, without namespace and spelled
    // exactly the same, or the property reads null.
    QObject *launch() const { return find("AppLaunchService"); }
    QObject *core() const { return find("AppCoreService"); }
    QObject *auth() const { return find("AuthService"); }
    QObject *chatHistory() const { return find("ChatWindowHistoryService"); }
    QObject *openAi() const { return find("OpenAiService"); }
    QObject *midJourney() const { return find("MidJourneyService"); }
    QObject *favorites() const { return find("FavoriteController"); }
    QObject *windows() const { return find("WindowFreamworkController"); }
    QObject *toast() const;

    // Accepts names with or without a namespace, since the registry strips it; a name never
    // registered gives null.
    Q_INVOKABLE QObject *find(const QString &className) const;

Q_SIGNALS:
    void changed();
};

} // namespace tolven
