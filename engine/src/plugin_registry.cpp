/*
 * Each plug-in name gets one registrar, created on its first request and kept in registration
 * order. Every registrar shares the engine's messenger.
 */
#include "tolven/engine/plugin_registry.h"

namespace tolven::engine {

// Making the messenger the object's parent ends the object's life together with the messenger's.
void PluginRegistrar::keep(QObject *object) { object->setParent(m_messenger); }

Engine::Engine(QObject *parent) : QObject(parent) {}

Engine::~Engine() = default;

PluginRegistrar *Engine::registrarForPlugin(const QString &name)
{
    for (auto &r : m_registrars)
        if (r->pluginName() == name)
            return r.get();
    m_registrars.push_back(std::make_unique<PluginRegistrar>(name, &m_messenger));
    return m_registrars.back().get();
}

QStringList Engine::registeredPlugins() const
{
    QStringList out;
    for (const auto &r : m_registrars)
        out << r->pluginName();
    return out;
}

} // namespace tolven::engine
