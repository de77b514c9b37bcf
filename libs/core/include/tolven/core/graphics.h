#pragma once
// Process set-up that has to happen before the QGuiApplication is made.

#include <QByteArray>
#include <QtGlobal>

namespace tolven {

// With Qt Quick's software backend (QT_QUICK_BACKEND=software) nothing draws with OpenGL, so
// the X11 platform need not load the GL driver: with Mesa that is LLVM and the software
// rasteriser, some 30 MiB of the process. A QT_XCB_GL_INTEGRATION already set stays.
// That backend's default render loop also draws every frame on the UI thread, so a streaming
// reply's drawing competes with its parsing and layout there; its threaded loop draws on a
// thread of its own, as OpenGL does. A QSG_RENDER_LOOP already set stays.
inline void prepareGraphicsEnvironment()
{
    if (qgetenv("QT_QUICK_BACKEND") != "software")
        return;
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "threaded");
}

} // namespace tolven
