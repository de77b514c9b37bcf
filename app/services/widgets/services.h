/*
 * Gives QML each service under its own class type, so bindings see that class's properties and
 * methods directly. Each property has its own change signal, so registering a new instance of one
 * service re-evaluates only the bindings that use it. Getters look the service up on every read
 * and never cache it. The service headers are included whole because the property declarations
 * name each class.
 */
#pragma once
// QML's view of the service registry: the current instance of each service, typed, each with
// its own change signal (every sign-in replaces the per-user ones and the window controller).

#include "app_core_service.h"
#include "app_launch_service.h"
#include "auth_service.h"
#include "chat_window_history_service.h"
#include "favorite_controller.h"
#include "mid_journey_service.h"
#include "open_ai_service.h"
#include "toast.h"
#include "window_freamwork_controller.h"

#include <QObject>
#include <QQmlEngine>

namespace tolven {

class Services : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tolven::AppLaunchService *launch READ launch NOTIFY launchChanged)
    Q_PROPERTY(tolven::AppCoreService *core READ core NOTIFY coreChanged)
    Q_PROPERTY(tolven::AuthService *auth READ auth NOTIFY authChanged)
    Q_PROPERTY(tolven::ChatWindowHistoryService *chatHistory READ chatHistory NOTIFY chatHistoryChanged)
    Q_PROPERTY(tolven::OpenAiService *openAi READ openAi NOTIFY openAiChanged)
    Q_PROPERTY(tolven::MidJourneyService *midJourney READ midJourney NOTIFY midJourneyChanged)
    Q_PROPERTY(tolven::FavoriteController *favorites READ favorites NOTIFY favoritesChanged)
    Q_PROPERTY(tolven::WindowFreamworkController *windows READ windows NOTIFY windowsChanged)
    Q_PROPERTY(tolven::Toast *toast READ toast CONSTANT)
public:
    explicit Services(QObject *parent = nullptr);
    static Services *create(QQmlEngine *, QJSEngine *);

    AppLaunchService *launch() const;
    AppCoreService *core() const;
    AuthService *auth() const;
    ChatWindowHistoryService *chatHistory() const;
    OpenAiService *openAi() const;
    MidJourneyService *midJourney() const;
    FavoriteController *favorites() const;
    WindowFreamworkController *windows() const;
    Toast *toast() const;

Q_SIGNALS:
    // Emitted only from announce(), one signal per registered class name; there is no common
    // change signal.
    void launchChanged();
    void coreChanged();
    void authChanged();
    void chatHistoryChanged();
    void openAiChanged();
    void midJourneyChanged();
    void favoritesChanged();
    void windowsChanged();

private:
    // Connected to the registry's changed signal in the constructor; it maps the class name to the
    // matching signal above.
    void announce(const QString &className);
};

} // namespace tolven
