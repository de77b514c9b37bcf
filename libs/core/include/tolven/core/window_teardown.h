#pragma once
// For targets that link Qt Quick: taking a window down without stalling its render thread.

#include <QByteArray>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>

namespace tolven {

// Qt Quick's threaded software render loop deadlocks when a window is destroyed while its
// render thread is awake: the thread takes the "window destroyed" request in the middle of a
// pass, stops counting itself active but still goes to sleep waiting for more work, and the UI
// thread waits for it to end. Awake means drawing a frame, just after one, or just after
// releaseResources(). Hidden, the window gets no more frames and the thread falls asleep
// within moments; destroyed then, the thread takes the request asleep and ends.
// Call this just before deleting a shown window (and call no releaseResources() after it).
inline void hideBeforeDestroying(QQuickWindow &window)
{
    const bool threadedSoftware = qgetenv("QSG_RENDER_LOOP") == "threaded" && window.rendererInterface() &&
                                  window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    const bool shown = window.isVisible();
    window.hide();
    // Enough for a thread that has just handled the hide to reach its wait, also on a busy machine.
    if (threadedSoftware && shown)
        QThread::msleep(20);
}

} // namespace tolven
