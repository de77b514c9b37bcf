#pragma once
// A start that fails tells the person in a small window as well as on the terminal: who
// starts Tolven from a desktop menu sees no terminal.

#include <QString>

class QQuickWindow;

namespace tolven::host {

// A person can see windows on this platform (not "offscreen" or "minimal").
bool canShowWindows();

// A small window with the message and an "OK" button that closes it; not shown yet. The
// caller owns it.
QQuickWindow *makeStartFailureWindow(const QString &message);

} // namespace tolven::host
