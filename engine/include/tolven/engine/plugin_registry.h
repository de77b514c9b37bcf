#pragma once
// Plug-ins register their channels through a registrar handed out by the registry.

#include "tolven/engine/messenger.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace tolven::engine {

class PluginRegistrar
{
public:
    PluginRegistrar(QString name, BinaryMessenger *messenger)
        : m_name(std::move(name))
        , m_messenger(messenger)
    {}
    const QString &pluginName() const { return m_name; }
    BinaryMessenger *messenger() const { return m_messenger; }
    // Objects a plug-in must keep alive as long as the engine (owned by the registrar).
    void keep(QObject *object);

private:
    QString m_name;
    BinaryMessenger *m_messenger;
};

class PluginRegistry
{
public:
    virtual ~PluginRegistry() = default;
    virtual PluginRegistrar *registrarForPlugin(const QString &name) = 0;
};

// The messenger and the registrars of one engine. The view controller owns one; tests of the
// application library make their own and register the same plug-ins on it.
class Engine
    : public QObject
    , public PluginRegistry
{
    Q_OBJECT
public:
    explicit Engine(QObject *parent = nullptr);
    ~Engine() override;
    BinaryMessenger *messenger() { return &m_messenger; }
    PluginRegistrar *registrarForPlugin(const QString &name) override;
    // Plug-in names in registration order.
    QStringList registeredPlugins() const;

private:
    BinaryMessenger m_messenger;
    std::vector<std::unique_ptr<PluginRegistrar>> m_registrars;
};

} // namespace tolven::engine
