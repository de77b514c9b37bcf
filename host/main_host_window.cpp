#include "main_host_window.h"

#include <tolven/core/window_teardown.h>
#include <tolven/plugins/plugins.h>

namespace tolven::host {

MainHostWindow::MainHostWindow(QStringList arguments) : m_arguments(std::move(arguments))
{
    setTitle(QStringLiteral("Tolven"));
    setGeometry(120, 80, 1200, 800);
    setMinimumSize(QSize(400, 500));
}

MainHostWindow::~MainHostWindow()
{
    // The application may quit with the window shown and drawing (a shortcut, a signal).
    hideBeforeDestroying(*this);
}

void MainHostWindow::awakeFromNib()
{
    m_controller = std::make_unique<engine::ViewController>(this, m_arguments);
    const QRect frame = geometry();
    // The engine's view fills the window; the window keeps the frame it was given.
    setGeometry(frame);
    plugins::registerAll(m_controller.get());
}

} // namespace tolven::host
