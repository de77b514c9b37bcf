#pragma once
// A block model's row that a part of the view follows (a table's cells, a code block's
// chunks). The part reads the row itself when the roles it shows change, so a long block's
// content never passes through QML bindings; the row is followed as rows come and go above it.

#include <tolven/markdown/block_model.h>

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>

namespace tolven::messageview {

class FollowedBlock
{
public:
    // read is called, in context's thread, when one of roles of the row changes.
    FollowedBlock(QObject *context, QList<int> roles, std::function<void()> read);
    ~FollowedBlock();
    FollowedBlock(const FollowedBlock &) = delete;
    FollowedBlock &operator=(const FollowedBlock &) = delete;

    // Each returns whether it changed anything (then the caller reads anew).
    bool setModel(QObject *model); // a MarkdownBlockModel, or anything else for none
    bool setRow(int row);

    QObject *model() const { return m_model.data(); }
    int row() const { return m_row; }
    // The model and where the row is now; null when there is nothing to read.
    const markdown::MarkdownBlockModel *blocks() const;
    int at() const { return m_index.row(); }
    // The row's block when it is of that type, or null.
    const markdown::Block *block(markdown::BlockType type) const;

private:
    void follow();

    QObject *m_context;
    QList<int> m_roles;
    std::function<void()> m_read;
    QPointer<markdown::MarkdownBlockModel> m_model;
    QMetaObject::Connection m_connection;
    int m_row = -1;
    QPersistentModelIndex m_index;
};

} // namespace tolven::messageview
