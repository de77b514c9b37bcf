#include "workspace_support.h"

#include "window_freamwork_controller.h"

namespace tolven {

WorkspaceSupport::WorkspaceSupport(QObject *parent) : QObject(parent) {}

WindowFreamworkController *WorkspaceSupport::registerWindowController()
{
    auto *controller = WindowFreamworkController::registerNew();
    // The registry keeps it, not the frame that asked: QML must not collect it.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

} // namespace tolven
