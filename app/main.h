#pragma once
// The application entry the engine calls, and what it sets up.

#include <tolven/engine/engine_host.h>

extern "C" Q_DECL_EXPORT int tolven_app_main(tolven::engine::EngineHost *host);

namespace tolven {
// Process-wide preparation shared by the entry and by tests that load the library without a
// host: deployment settings, logging, fonts, QML types. Returns false with a message when a
// setting is missing or unsafe.
bool prepareProcess(const QStringList &arguments, QString *error);
// The root QML of the shell.
QUrl mainWindowUrl();
} // namespace tolven
