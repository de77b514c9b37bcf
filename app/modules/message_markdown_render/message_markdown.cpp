#include "modules/message_markdown_render/message_markdown.h"

#include <QQuickItem>
#include <utility>

namespace tolven {

namespace {
// One per window, an empty item in its content item: applies the waiting texts of the
// window's messages when the frame polishes its items. What they change (blocks, their
// heights, the list's layout) asks for polish in turn, which the same frame still does.
class FrameApplier : public QQuickItem
{
public:
    explicit FrameApplier(QQuickItem *root) : QQuickItem(root) {}

    static FrameApplier *of(QQuickWindow *window)
    {
        QQuickItem *root = window->contentItem();
        for (QObject *child : root->children())
            if (auto *applier = dynamic_cast<FrameApplier *>(child))
                return applier;
        return new FrameApplier(root);
    }
    void wait(MessageMarkdown *model)
    {
        if (!m_waiting.contains(model))
            m_waiting.append(model);
        polish();
    }

protected:
    void updatePolish() override
    {
        const auto waiting = std::exchange(m_waiting, {});
        for (const QPointer<MessageMarkdown> &model : waiting)
            if (model)
                model->flush();
    }

private:
    QList<QPointer<MessageMarkdown>> m_waiting;
};
} // namespace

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
    if (!m_applier)
        m_applier = FrameApplier::of(m_window);
    static_cast<FrameApplier *>(m_applier.data())->wait(this);
}

void MessageMarkdown::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    m_applier = nullptr;
    m_window = window;
    if (m_pending)
        flush();
    Q_EMIT windowChanged();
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
