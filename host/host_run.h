#pragma once
// The host program's run, from the application object to the exit status: the main window
// around the engine's view, the start-failure window, and the engine's ordered shutdown when
// the last window closes.

#include <functional>

class QGuiApplication;

namespace tolven::host {

class MainHostWindow;

// Runs the program until its last window closes. started (optional) is called once the
// window is shown, before the event loop runs.
int runHost(QGuiApplication &app, const std::function<void(MainHostWindow &)> &started = {});

} // namespace tolven::host
