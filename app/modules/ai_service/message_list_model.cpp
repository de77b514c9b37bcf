/*
 * Backs two observable lists with item-model roles: MessageListModel holds one Message per row of
 * the current session, and SessionListModel holds one MessageList per archived session. Reads go
 * through dataAt, which maps a role to one field getter. A single-message change swaps or edits
 * the item in place and then announces only that row. For a swap, the roles come from comparing
 * the two messages field by field through kFieldRoles. Session edits emit the per-message signal
 * first and announce the session's row after it, so listeners tracking one message see the change
 * before views of the whole session.
 */
#include "message_list_model.h"

#include <array>
#include <utility>

namespace tolven {

// ---------------------------------------------------------------- MessageListModel

namespace {
// The role that shows each field of a message.
constexpr std::array<std::pair<Message::Key, int>, 10> kFieldRoles{{
    {Message::Key::id, MessageListModel::IdRole},
    {Message::Key::role, MessageListModel::RoleRole},
    {Message::Key::content, MessageListModel::ContentRole},
    {Message::Key::hide, MessageListModel::HideRole},
    {Message::Key::msgState, MessageListModel::MsgStateRole},
    {Message::Key::errMsg, MessageListModel::ErrMsgRole},
    {Message::Key::translateContent, MessageListModel::TranslateContentRole},
    {Message::Key::translating, MessageListModel::TranslatingRole},
    {Message::Key::imgUrls, MessageListModel::ImgUrlsRole},
    {Message::Key::msgObjectId, MessageListModel::MsgObjectIdRole},
}};
} // namespace

MessageListModel::MessageListModel(QObject *parent) : ListModelBase(parent) {}

// The row is read with at() and no bounds check, so callers pass only existing rows.
// Qt::DisplayRole and ContentRole both give the text. MessageRole gives the whole Message as a
// value type. Any other role gives an invalid QVariant.
QVariant MessageListModel::dataAt(int row, int role) const
{
    const Message &m = m_items.at(row);
    switch (role) {
    case IdRole:
        return m.id();
    case RoleRole:
        return m.role();
    case Qt::DisplayRole:
    case ContentRole:
        return m.content();
    case HideRole:
        return m.hide();
    case MsgStateRole:
        return m.msgStateName();
    case ErrMsgRole:
        return m.errMsg();
    case TranslateContentRole:
        return m.translateContent();
    case TranslatingRole:
        return m.translating();
    case ImgUrlsRole:
        return m.imgUrls();
    case MsgObjectIdRole:
        return m.msgObjectId();
    case MessageRole:
        return QVariant::fromValue(m);
    default:
        return {};
    }
}

// Qt::DisplayRole gets no name here, so QML delegates reach the text only as "content". Each name
// is the property a delegate reads.
QHash<int, QByteArray> MessageListModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {RoleRole, "role"},
        {ContentRole, "content"},
        {HideRole, "hide"},
        {MsgStateRole, "msgState"},
        {ErrMsgRole, "errMsg"},
        {TranslateContentRole, "translateContent"},
        {TranslatingRole, "translating"},
        {ImgUrlsRole, "imgUrls"},
        {MsgObjectIdRole, "msgObjectId"},
        {MessageRole, "message"},
    };
}

// An empty id returns -1 at once, so messages without an id never match. The search runs backward,
// which finds recent messages first; with duplicate ids the last one wins.
int MessageListModel::indexOfId(const QString &id) const
{
    if (id.isEmpty())
        return -1;
    for (int i = count() - 1; i >= 0; --i)
        if (m_items.at(i).id() == id)
            return i;
    return -1;
}

// An out-of-range row gives an empty Message rather than failing, so QML callers need no bounds
// check.
Message MessageListModel::get(int row) const { return hasRow(row) ? m_items.at(row) : Message(); }

// Keeps the role of each field that sameField reports as differing. For example, a streamed piece
// that only grows the text yields just {ContentRole}. DisplayRole and MessageRole are never in the
// result; callers add them.
QList<int> MessageListModel::changedRoles(const Message &before, const Message &after)
{
    QList<int> roles;
    for (const auto &[key, role] : kFieldRoles)
        if (!before.sameField(after, key))
            roles << role;
    return roles;
}

int MessageListModel::append(const Message &message)
{
    // The count before inserting is the index the new message gets.
    const int row = count();
    insertItem(m_items, row, message);
    return row;
}

void MessageListModel::replace(int row, const Message &message)
{
    if (!hasRow(row))
        return;
    // std::exchange hands back the old message, so it can be compared with the new one.
    const Message before = std::exchange(m_items[row], message);
    QList<int> roles = changedRoles(before, message);
    // dataAt serves the text under DisplayRole as well, so a content change also changes
    // DisplayRole.
    if (roles.contains(ContentRole))
        roles << Qt::DisplayRole;
    // A key of no role of its own still changes the whole message.
    roles << MessageRole;
    announceRowChanged(row, roles);
}

void MessageListModel::update(int row, const std::function<void(Message &)> &edit, const QList<int> &roles)
{
    if (!hasRow(row))
        return;
    edit(m_items[row]);
    QList<int> changed = roles;
    // The extra roles are added only to a non-empty list; an empty list stays empty, which
    // announces the row as changed in any role.
    if (!changed.isEmpty()) {
        if (changed.contains(ContentRole))
            changed << Qt::DisplayRole;
        changed << MessageRole;
    }
    announceRowChanged(row, changed);
}

void MessageListModel::removeAt(int row)
{
    if (hasRow(row))
        takeItem(m_items, row);
}

void MessageListModel::clear() { clearItems(m_items); }

// Replaces the whole list; this is the only path here that resets MessageListModel.
void MessageListModel::setMessages(const MessageList &messages) { resetItems(m_items, messages); }

// ---------------------------------------------------------------- SessionListModel

SessionListModel::SessionListModel(QObject *parent) : ListModelBase(parent) {}

// MessagesRole converts the whole session to a QVariantList on every read, so its cost grows with
// the session's length.
QVariant SessionListModel::dataAt(int row, int role) const
{
    const MessageList &session = m_items.at(row);
    switch (role) {
    case MessagesRole:
        return messagesToVariant(session);
    case MessageCountRole:
        return int(session.size());
    default:
        return {};
    }
}

QHash<int, QByteArray> SessionListModel::roleNames() const
{
    return {{MessagesRole, "messages"}, {MessageCountRole, "messageCount"}};
}

QVariantList SessionListModel::get(int row) const
{
    return hasRow(row) ? messagesToVariant(m_items.at(row)) : QVariantList();
}

// Searches the newest session first and the last message of each session first. An empty id or no
// match gives the default Position (-1, -1), which isValid rejects.
SessionListModel::Position SessionListModel::find(const QString &id) const
{
    if (id.isEmpty())
        return {};
    for (int s = count() - 1; s >= 0; --s) {
        const MessageList &session = m_items.at(s);
        for (int m = int(session.size()) - 1; m >= 0; --m)
            if (session.at(m).id() == id)
                return {s, m};
    }
    return {};
}

void SessionListModel::append(const MessageList &session) { insertItem(m_items, count(), session); }

void SessionListModel::setSessions(const SessionList &sessions) { resetItems(m_items, sessions); }

// With end, pos.message may equal the session's size, the place after its last message. A session
// of 3 accepts rows 0 to 3 with end and 0 to 2 without.
bool SessionListModel::holds(Position pos, bool end) const
{
    return hasRow(pos.session) && pos.message >= 0 &&
           pos.message < m_items.at(pos.session).size() + (end ? 1 : 0);
}

void SessionListModel::replaceMessage(Position pos, const Message &message)
{
    if (!holds(pos))
        return;
    const Message before = std::exchange(m_items[pos.session][pos.message], message);
    // The message count is unchanged, so the session's row is announced for MessagesRole only.
    Q_EMIT messageChanged(pos.session, pos.message, MessageListModel::changedRoles(before, message));
    announceRowChanged(pos.session, {MessagesRole});
}

void SessionListModel::updateMessage(Position pos, const std::function<void(Message &)> &edit,
                                     const QList<int> &roles)
{
    if (!holds(pos))
        return;
    edit(m_items[pos.session][pos.message]);
    // The caller's roles are passed on as given, and an empty list means any role.
    Q_EMIT messageChanged(pos.session, pos.message, roles);
    announceRowChanged(pos.session, {MessagesRole});
}

void SessionListModel::insertMessage(Position pos, const Message &message)
{
    if (!holds(pos, true))
        return;
    m_items[pos.session].insert(pos.message, message);
    Q_EMIT messageInserted(pos.session, pos.message);
    // An insert or removal changes the session's length, so MessageCountRole is announced along
    // with MessagesRole.
    announceRowChanged(pos.session, {MessagesRole, MessageCountRole});
}

void SessionListModel::removeMessage(Position pos)
{
    if (!holds(pos))
        return;
    m_items[pos.session].removeAt(pos.message);
    Q_EMIT messageRemoved(pos.session, pos.message);
    announceRowChanged(pos.session, {MessagesRole, MessageCountRole});
}

} // namespace tolven
