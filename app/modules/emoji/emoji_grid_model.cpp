/*
 * Serves the shared catalogue as a flat list model, one row per entry, and tracks which row
 * matches the selected emoji string. Setting the selection searches the catalogue from the start,
 * then notifies only the old and new rows, so views repaint two tiles rather than all of them.
 */
#include "emoji_grid_model.h"

#include "emoji.h"

namespace tolven {

EmojiGridModel::EmojiGridModel(QObject *parent) : QAbstractListModel(parent) {}

int EmojiGridModel::rowCount(const QModelIndex &parent) const
{
    // Flat list: a valid parent has no children.
    return parent.isValid() ? 0 : int(emojiList().size());
}

QVariant EmojiGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Emoji &e = emojiList().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case EmojiRole:
        return e.emoji();
    case NameRole:
        return e.name();
    case HasSkinToneRole:
        return e.hasSkinTone();
    case SelectedRole:
        return index.row() == m_selectedIndex;
    default:
        return {};
    }
}

QHash<int, QByteArray> EmojiGridModel::roleNames() const
{
    return {{EmojiRole, "emoji"},
            {NameRole, "name"},
            {HasSkinToneRole, "hasSkinTone"},
            {SelectedRole, "selected"}};
}

void EmojiGridModel::setSelectedEmoji(const QString &emoji)
{
    if (emoji == m_selected)
        return;
    m_selected = emoji;
    const int old = m_selectedIndex;
    m_selectedIndex = -1;
    const auto &list = emojiList();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).emoji() == emoji) { // exact code points: "☺️" is not "☺"
            m_selectedIndex = i;
            break;
        }
    }
    // Only rows that actually changed are refreshed; -1 means no tile was or is marked, so a
    // switch between two unmatched strings emits no row change, only selectedEmojiChanged.
    for (int row : {old, m_selectedIndex}) {
        if (row >= 0 && old != m_selectedIndex)
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
    }
    Q_EMIT selectedEmojiChanged();
}

// Ceiling division: 377 entries in rows of 5 give (377 + 4) / 5 = 76 rows, and lastRowTiles gives
// 377 % 5 = 2 tiles in the last row.
int EmojiGridModel::gridRows() const { return (rowCount() + kColumns - 1) / kColumns; }

int EmojiGridModel::lastRowTiles() const
{
    const int rest = rowCount() % kColumns;
    return rest == 0 ? kColumns : rest;
}

} // namespace tolven
