#include "message_list_model.h"

#include <utility>

namespace tolven {

// ---------------------------------------------------------------- MessageListModel

namespace {
// The role that shows each key of a message map.
const QList<std::pair<QString, int>> &keyRoles()
{
    static const QList<std::pair<QString, int>> roles = {
        {msgkey::id, MessageListModel::IdRole},
        {msgkey::role, MessageListModel::RoleRole},
        {msgkey::content, MessageListModel::ContentRole},
        {msgkey::hide, MessageListModel::HideRole},
        {msgkey::msgState, MessageListModel::MsgStateRole},
        {msgkey::errMsg, MessageListModel::ErrMsgRole},
        {msgkey::translateContent, MessageListModel::TranslateContentRole},
        {msgkey::translating, MessageListModel::TranslatingRole},
        {msgkey::imgUrls, MessageListModel::ImgUrlsRole},
        {msgkey::msgObjectId, MessageListModel::MsgObjectIdRole},
    };
    return roles;
}
} // namespace

MessageListModel::MessageListModel(QObject *parent) : ListModelBase(parent) {}

QVariant MessageListModel::dataAt(int row, int role) const
{
    const MessageMap &m = m_items.at(row);
    switch (role) {
    case IdRole:
        return m.value(msgkey::id);
    case RoleRole:
        return m.value(msgkey::role);
    case Qt::DisplayRole:
    case ContentRole:
        return m.value(msgkey::content);
    case HideRole:
        return isHiddenMessage(m);
    case MsgStateRole:
        return messageStateName(messageStateOf(m));
    case ErrMsgRole:
        return m.value(msgkey::errMsg);
    case TranslateContentRole:
        return m.value(msgkey::translateContent);
    case TranslatingRole:
        return m.value(msgkey::translating);
    case ImgUrlsRole:
        return m.value(msgkey::imgUrls);
    case MsgObjectIdRole:
        return m.value(msgkey::msgObjectId);
    case MessageRole:
        return messageToVariant(m);
    default:
        return {};
    }
}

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

int MessageListModel::indexOfId(const QString &id) const
{
    if (id.isEmpty())
        return -1;
    for (int i = count() - 1; i >= 0; --i)
        if (m_items.at(i).value(msgkey::id) == id)
            return i;
    return -1;
}

QVariantMap MessageListModel::get(int row) const
{
    return hasRow(row) ? messageToVariant(m_items.at(row)) : QVariantMap();
}

QList<int> MessageListModel::changedRoles(const MessageMap &before, const MessageMap &after)
{
    QList<int> roles;
    for (const auto &[key, role] : keyRoles())
        if (before.value(key) != after.value(key) || before.contains(key) != after.contains(key))
            roles << role;
    return roles;
}

int MessageListModel::append(const MessageMap &message)
{
    const int row = count();
    insertItem(m_items, row, message);
    return row;
}

void MessageListModel::replace(int row, const MessageMap &message)
{
    if (!hasRow(row))
        return;
    const MessageMap before = std::exchange(m_items[row], message);
    QList<int> roles = changedRoles(before, message);
    if (roles.contains(ContentRole))
        roles << Qt::DisplayRole;
    // A key of no role of its own still changes the whole map.
    roles << MessageRole;
    announceRowChanged(row, roles);
}

void MessageListModel::update(int row, const std::function<void(MessageMap &)> &edit, const QList<int> &roles)
{
    if (!hasRow(row))
        return;
    edit(m_items[row]);
    QList<int> changed = roles;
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

void MessageListModel::setMessages(const MessageList &messages) { resetItems(m_items, messages); }

// ---------------------------------------------------------------- SessionListModel

SessionListModel::SessionListModel(QObject *parent) : ListModelBase(parent) {}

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

SessionListModel::Position SessionListModel::find(const QString &id) const
{
    if (id.isEmpty())
        return {};
    for (int s = count() - 1; s >= 0; --s) {
        const MessageList &session = m_items.at(s);
        for (int m = int(session.size()) - 1; m >= 0; --m)
            if (session.at(m).value(msgkey::id) == id)
                return {s, m};
    }
    return {};
}

void SessionListModel::append(const MessageList &session) { insertItem(m_items, count(), session); }

void SessionListModel::setSessions(const SessionList &sessions) { resetItems(m_items, sessions); }

bool SessionListModel::holds(Position pos, bool end) const
{
    return hasRow(pos.session) && pos.message >= 0 &&
           pos.message < m_items.at(pos.session).size() + (end ? 1 : 0);
}

void SessionListModel::replaceMessage(Position pos, const MessageMap &message)
{
    if (!holds(pos))
        return;
    const MessageMap before = std::exchange(m_items[pos.session][pos.message], message);
    Q_EMIT messageChanged(pos.session, pos.message, MessageListModel::changedRoles(before, message));
    announceRowChanged(pos.session, {MessagesRole});
}

void SessionListModel::updateMessage(Position pos, const std::function<void(MessageMap &)> &edit,
                                     const QList<int> &roles)
{
    if (!holds(pos))
        return;
    edit(m_items[pos.session][pos.message]);
    Q_EMIT messageChanged(pos.session, pos.message, roles);
    announceRowChanged(pos.session, {MessagesRole});
}

void SessionListModel::insertMessage(Position pos, const MessageMap &message)
{
    if (!holds(pos, true))
        return;
    m_items[pos.session].insert(pos.message, message);
    Q_EMIT messageInserted(pos.session, pos.message);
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
