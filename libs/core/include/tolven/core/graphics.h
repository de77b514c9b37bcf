#pragma once
// Process set-up that has to happen before the QGuiApplication is made.

#include <QtGlobal>

namespace tolven {

// With Qt Quick's software backend (QT_QUICK_BACKEND=software) nothing draws with OpenGL, so
// the X11 platform need not load the GL driver: with Mesa that is LLVM and the software
// rasteriser, some 30 MiB of the process. A QT_XCB_GL_INTEGRATION already set stays.
inline void prepareGraphicsEnvironment()
{
    if (qgetenv("QT_QUICK_BACKEND") == "software" && !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

} // namespace tolven
