/*
 * A typed variant of the QML service view. Each getter asks findService for its own class.
 * announce() turns the registry's per-name change into that property's own signal, so replacing
 * one service re-evaluates only the bindings on that property. A registered name with no entry in
 * the table emits nothing, and the toast never changes.
 */
#include "services.h"

#include "service_registry.h"

namespace tolven {

Services::Services(QObject *parent) : QObject(parent)
{
    // The registry passes the bare class name of the service just registered.
    connect(&ServiceRegistry::instance(), &ServiceRegistry::changed, this, &Services::announce);
}

Services *Services::create(QQmlEngine *, QJSEngine *)
{
    auto *s = new Services;
    // The QML engine owns and deletes the object.
    QJSEngine::setObjectOwnership(s, QJSEngine::JavaScriptOwnership);
    return s;
}

AppLaunchService *Services::launch() const { return findService<AppLaunchService>(); }
AppCoreService *Services::core() const { return findService<AppCoreService>(); }
AuthService *Services::auth() const { return findService<AuthService>(); }
ChatWindowHistoryService *Services::chatHistory() const { return findService<ChatWindowHistoryService>(); }
OpenAiService *Services::openAi() const { return findService<OpenAiService>(); }
MidJourneyService *Services::midJourney() const { return findService<MidJourneyService>(); }
FavoriteController *Services::favorites() const { return findService<FavoriteController>(); }
WindowFreamworkController *Services::windows() const { return findService<WindowFreamworkController>(); }
// The same toast instance for the whole program, matching the CONSTANT property.
Toast *Services::toast() const { return &Toast::instance(); }

void Services::announce(const QString &className)
{
    // The registry names each type by its class name without the namespace.
    using Signal = void (Services::*)();
    // Built once on the first announcement and shared by every Services object.
    static const QHash<QString, Signal> signalOf = {
        {QStringLiteral("AppLaunchService"), &Services::launchChanged},
         {QStringLiteral("AppCoreService"), &Services::coreChanged},
          {QStringLiteral("AuthService"), &Services::authChanged},
           {QStringLiteral("ChatWindowHistoryService"), &Services::chatHistoryChanged},
            {QStringLiteral("OpenAiService"), &Services::openAiChanged},
             {QStringLiteral("MidJourneyService"), &Services::midJourneyChanged},
              {QStringLiteral("FavoriteController"), &Services::favoritesChanged},
               {QStringLiteral("WindowFreamworkController"), &Services::windowsChanged},
              };
    // value() yields a null member pointer for a name not in the table, for example a service of
    // another class, so nothing is emitted.
    if (const Signal signal = signalOf.value(className))
        (this->*signal)();
}

} // namespace tolven
