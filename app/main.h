#pragma once
// The application entry the engine calls, and what it sets up.

#include <tolven/engine/engine_host.h>

extern "C" Q_DECL_EXPORT int tolven_app_main(tolven::engine::EngineHost *host);
// Takes the services down before the process exits (the engine calls it once the screens are
// gone): the latest made first, so every store gets its last write.
extern "C" Q_DECL_EXPORT void tolven_app_shutdown();

namespace tolven {
// Process-wide preparation shared by the entry and by tests that load the library without a
// host: deployment settings, logging, fonts, QML types. Returns false with a message when a
// setting is missing or unsafe.
bool prepareProcess(const QStringList &arguments, QString *error);
// Registers every QML module of App with its files; the entry and every test use it. Safe to
// call again.
void registerQmlModules();
// See tolven_app_shutdown.
void shutdownApp();
// The root QML of the shell.
QUrl mainWindowUrl();
} // namespace tolven
