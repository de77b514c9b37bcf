#include "polish_call.h"

#include <utility>

namespace tolven {

void PolishCall::request()
{
    m_requested = true;
    polish(); // nothing until the item is in a window
}

void PolishCall::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange && value.window && m_requested)
        polish();
    QQuickItem::itemChange(change, value);
}

void PolishCall::updatePolish()
{
    if (!std::exchange(m_requested, false))
        return;
    Q_EMIT due();
}

} // namespace tolven
