#include "modules/message_markdown_render/message_markdown.h"

namespace tolven {

MessageMarkdown::MessageMarkdown(QObject *parent) : markdown::MarkdownBlockModel(parent) {}

void MessageMarkdown::setSource(const QString &text)
{
    if (m_source == text)
        return;
    m_source = text;
    Q_EMIT sourceChanged();
    // The first text builds the message at once (its size is known in the same layout); later
    // changes wait for the next frame when one is coming.
    if (m_applied == 0 || !m_window || !m_window->isExposed()) {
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
