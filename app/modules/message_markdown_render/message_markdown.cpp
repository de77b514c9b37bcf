#include "modules/message_markdown_render/message_markdown.h"

namespace tolven {

MessageMarkdown::MessageMarkdown(QObject *parent) : markdown::MarkdownBlockModel(parent) {}

void MessageMarkdown::setSource(const QString &source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    // A message's first text builds it at once (its size is known in the same layout); later
    // changes wait for the next frame when one is coming.
    if (text().isEmpty() || !m_window || !m_window->isVisible() || !m_window->isExposed()) {
        flush();
        return;
    }
    m_pending = true;
    if (!m_frameHook)
        m_frameHook = connect(m_window, &QQuickWindow::afterAnimating, this, &MessageMarkdown::applyBeforeFrame);
    m_window->update();
}

void MessageMarkdown::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_frameHook)
        disconnect(m_frameHook);
    m_frameHook = {};
    m_window = window;
    if (m_pending)
        flush();
    Q_EMIT windowChanged();
}

void MessageMarkdown::applyBeforeFrame()
{
    disconnect(m_frameHook);
    m_frameHook = {};
    flush();
}

void MessageMarkdown::flush()
{
    if (!m_pending && m_applied > 0 && text() == m_source)
        return;
    m_pending = false;
    ++m_applied;
    setText(m_source);
}

} // namespace tolven
