#include "message_markdown.h"

#include "message_view_support.h"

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

void MessageMarkdown::setMessageText(const QString &text)
{
    if (m_messageText == text)
        return;
    m_messageText = text;
    Q_EMIT messageTextChanged();
    if (!m_feed)
        refresh();
}

void MessageMarkdown::setImgUrls(const QString &imgUrls)
{
    if (m_imgUrls == imgUrls)
        return;
    m_imgUrls = imgUrls;
    Q_EMIT imgUrlsChanged();
    if (!m_feed)
        refresh();
}

void MessageMarkdown::setFeed(QObject *feed)
{
    auto *model = qobject_cast<QAbstractItemModel *>(feed);
    if (m_feed == model)
        return;
    disconnect(m_feedConnection);
    m_feed = model;
    m_contentRole = m_imgUrlsRole = -1;
    if (model) {
        const QHash<int, QByteArray> names = model->roleNames();
        m_contentRole = names.key(QByteArrayLiteral("content"), -1);
        m_imgUrlsRole = names.key(QByteArrayLiteral("imgUrls"), -1);
        m_feedConnection =
            connect(model, &QAbstractItemModel::dataChanged, this, &MessageMarkdown::feedDataChanged);
    }
    m_feedIndex =
        model && m_feedRow >= 0 ? QPersistentModelIndex(model->index(m_feedRow, 0)) : QPersistentModelIndex();
    Q_EMIT feedChanged();
    readFeed();
    refresh();
}

void MessageMarkdown::setFeedRow(int row)
{
    // The row may have moved since it was set (rows put above it): the index tells.
    if (m_feedRow == row && (!m_feedIndex.isValid() || m_feedIndex.row() == row))
        return;
    m_feedRow = row;
    m_feedIndex = m_feed && row >= 0 ? QPersistentModelIndex(m_feed->index(row, 0)) : QPersistentModelIndex();
    Q_EMIT feedChanged();
    readFeed();
    refresh();
}

void MessageMarkdown::readFeed()
{
    if (!m_feed || !m_feedIndex.isValid())
        return;
    m_fedText = m_contentRole >= 0 ? m_feedIndex.data(m_contentRole).toString() : QString();
    m_fedImgUrls = m_imgUrlsRole >= 0 ? m_feedIndex.data(m_imgUrlsRole).toString() : QString();
}

void MessageMarkdown::feedDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                      const QList<int> &roles)
{
    if (!m_feedIndex.isValid() || m_feedIndex.row() < topLeft.row() || m_feedIndex.row() > bottomRight.row())
        return;
    if (!roles.isEmpty() && !roles.contains(m_contentRole) && !roles.contains(m_imgUrlsRole))
        return;
    if (waitsForFrame()) {
        // Read when the frame applies it: a text held from one piece to the next would have
        // the feed copy the whole reply to add each piece, instead of growing it in place.
        m_feedStale = true;
        waitForFrame();
        return;
    }
    readFeed();
    refresh();
}

void MessageMarkdown::componentComplete()
{
    m_completing = false;
    refresh();
}

void MessageMarkdown::refresh()
{
    // While QML sets the properties one by one, only the last state is parsed.
    if (m_completing)
        return;
    const QString &text = m_feed ? m_fedText : m_messageText;
    const QString &imgUrls = m_feed ? m_fedImgUrls : m_imgUrls;
    const QString content = text.isEmpty() ? QStringLiteral("...") : text;
    if (content != m_content) {
        m_content = content;
        Q_EMIT contentChanged();
    }
    setSource(messageview::preHandContent(content, imgUrls));
}

void MessageMarkdown::setSource(const QString &source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    if (!waitsForFrame()) {
        flush();
        return;
    }
    waitForFrame();
}

bool MessageMarkdown::waitsForFrame() const
{
    // A message's first text builds it at once (its size is known in the same layout); later
    // changes wait for the next frame when one is coming.
    return !m_applying && !text().isEmpty() && m_window && m_window->isVisible() && m_window->isExposed();
}

void MessageMarkdown::waitForFrame()
{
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
    if (m_feedStale) {
        m_feedStale = false;
        m_applying = true;
        readFeed();
        refresh(); // applies it
        m_applying = false;
    }
    if (!m_pending && m_applied > 0 && text() == m_source)
        return;
    m_pending = false;
    ++m_applied;
    setText(m_source);
}

} // namespace tolven
