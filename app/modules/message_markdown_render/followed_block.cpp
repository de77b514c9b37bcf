/*
 * Keeps one row of a MarkdownBlockModel in view for a part that reads that row itself. setModel()
 * hooks the model's dataChanged so that read runs when the row is inside the changed range and a
 * followed role changed, or when no roles are named. setModel() and setRow() both rebuild a
 * persistent index through follow(), so at() tracks the row as rows come and go above it. blocks()
 * and block() stay null until the model and index are both valid.
 */
#include "followed_block.h"

#include <algorithm>

namespace tolven::messageview {

using markdown::MarkdownBlockModel;

FollowedBlock::FollowedBlock(QObject *context, QList<int> roles, std::function<void()> read)
    : m_context(context)
    , m_roles(std::move(roles))
    , m_read(std::move(read))
{}

FollowedBlock::~FollowedBlock() { QObject::disconnect(m_connection); }

bool FollowedBlock::setModel(QObject *model)
{
    auto *blocks = qobject_cast<MarkdownBlockModel *>(model);
    if (m_model == blocks)
        return false;
    QObject::disconnect(m_connection);
    m_model = blocks;
    if (blocks) {
        m_connection = QObject::connect(
            blocks, &QAbstractItemModel::dataChanged, m_context,
            [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                if (!m_index.isValid() || m_index.row() < from.row() || m_index.row() > to.row())
                    return;
                if (roles.isEmpty() ||
                    std::any_of(m_roles.cbegin(), m_roles.cend(), [&](int r) { return roles.contains(r); }))
                    m_read();
            });
    }
    follow();
    return true;
}

bool FollowedBlock::setRow(int row)
{
    // An unchanged row number still re-follows when the index has drifted: with row 3 set and two
    // rows inserted above, the index sits at 5, so setRow(3) points it at row 3 again.
    if (m_row == row && (!m_index.isValid() || m_index.row() == row))
        return false;
    m_row = row;
    follow();
    return true;
}

void FollowedBlock::follow()
{
    m_index =
        m_model && m_row >= 0 ? QPersistentModelIndex(m_model->index(m_row, 0)) : QPersistentModelIndex();
}

const MarkdownBlockModel *FollowedBlock::blocks() const
{
    return m_model && m_index.isValid() ? m_model.data() : nullptr;
}

const markdown::Block *FollowedBlock::block(markdown::BlockType type) const
{
    const MarkdownBlockModel *model = blocks();
    if (!model)
        return nullptr;
    const markdown::Block &b = model->block(at());
    return b.type == type ? &b : nullptr;
}

} // namespace tolven::messageview
