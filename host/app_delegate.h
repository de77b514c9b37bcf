#pragma once
#include <QObject>

class QGuiApplication;

namespace tolven::host {

// The application delegate: the program ends when its last window closes.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(QGuiApplication *app);
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
};

} // namespace tolven::host
