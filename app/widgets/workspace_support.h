#pragma once
// What the workspace frame needs from C++: making and registering its window controller.

#include "window_freamwork_controller.h"

#include <QObject>
#include <QQmlEngine>

namespace tolven {

class WorkspaceSupport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit WorkspaceSupport(QObject *parent = nullptr);

    // A new window controller for the signed-in user, registered in place of any earlier
    // one (whose windows belong to an earlier sign-in), started (on desktops it opens the
    // first saved configuration) and returned.
    Q_INVOKABLE tolven::WindowFreamworkController *registerWindowController();
};

} // namespace tolven
