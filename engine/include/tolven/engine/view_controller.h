#pragma once
// Loads the App library, resolves its entry, runs it and shows its root QML in the view.

#include "tolven/engine/engine_host.h"
#include "tolven/engine/plugin_registry.h"

#include <QLibrary>
#include <QPointer>
#include <QQuickView>

namespace tolven::engine {

class ViewController
    : public QObject
    , public PluginRegistry
    , public EngineHost
{
    Q_OBJECT
public:
    // The entry runs on the next turn of the event loop, after the host has registered its
    // plug-ins, so the library's first channel calls find their handlers.
    explicit ViewController(QQuickView *view, QStringList arguments, QObject *parent = nullptr);
    ~ViewController() override;

    PluginRegistrar *registrarForPlugin(const QString &name) override
    {
        return m_engine.registrarForPlugin(name);
    }
    Engine *engine() { return &m_engine; }

    QQmlEngine *qmlEngine() override;
    BinaryMessenger *messenger() override { return m_engine.messenger(); }
    QStringList arguments() const override { return m_arguments; }
    void runApp(const QUrl &rootQml) override;
    void fail(const QString &message) override;

    // Where the App library is looked for: TOLVEN_APP_LIBRARY, else ../lib beside the
    // executable, else the executable's folder (bundle layouts put it in Frameworks).
    static QString locateAppLibrary();

    // Takes the application down in order: the screens first, then the library's services
    // (their last store writes). Runs once, on quitting or when the controller goes.
    void shutdown();

    bool failed() const { return !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }

Q_SIGNALS:
    void appShown();
    void startFailed(const QString &message);

private:
    void runEntry();

    QPointer<QQuickView> m_view;
    QStringList m_arguments;
    Engine m_engine;
    QLibrary m_library;
    QString m_failure;
    bool m_entryRan = false;
    bool m_shutDown = false;
};

} // namespace tolven::engine
