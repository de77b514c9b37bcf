#include "near_screen.h"

namespace tolven::messageview {

NearScreen::NearScreen(QQuickItem *item, std::function<void()> moved)
    : m_item(item)
    , m_moved(std::move(moved))
{}

NearScreen::~NearScreen()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
}

void NearScreen::find()
{
    if (m_list && m_list->isAncestorOf(m_item))
        return;
    // The list: a box that scrolls only sideways (a code block's, a table's) is not it.
    constexpr int kHorizontalFlick = 1; // QQuickFlickable::HorizontalFlick
    QQuickItem *list = nullptr;
    for (QQuickItem *item = m_item->parentItem(); item && !list; item = item->parentItem())
        if (item->inherits("QQuickFlickable") &&
            item->property("flickableDirection").toInt() != kHorizontalFlick)
            list = item;
    if (list != m_list)
        watch(list);
}

void NearScreen::watch(QQuickItem *list)
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_list = list;
    if (!list)
        return;
    // Looked at again in the frame's polish, after the list has moved.
    m_connections << connect(list, SIGNAL(contentYChanged()), this, SLOT(listMoved()));
    m_connections << connect(list, &QQuickItem::heightChanged, this, &NearScreen::listMoved);
}

bool NearScreen::hidesFarParts(qreal height) const { return m_list && height > 2 * m_list->height(); }

QRectF NearScreen::near() const
{
    if (!m_list)
        return {};
    const qreal margin = m_list->height();
    return m_list->mapRectToItem(m_item, QRectF(0, -margin, m_list->width(), m_list->height() + 2 * margin));
}

} // namespace tolven::messageview
