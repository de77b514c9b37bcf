#include "modules/ai_service/message_list_model.h"

namespace tolven {

// ---------------------------------------------------------------- MessageListModel

MessageListModel::MessageListModel(QObject *parent) : QAbstractListModel(parent) {}

int MessageListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const MessageMap &m = m_items.at(index.row());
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
    return row >= 0 && row < count() ? messageToVariant(m_items.at(row)) : QVariantMap();
}

int MessageListModel::append(const MessageMap &message)
{
    const int row = count();
    beginInsertRows({}, row, row);
    m_items.append(message);
    endInsertRows();
    Q_EMIT countChanged();
    return row;
}

void MessageListModel::replace(int row, const MessageMap &message)
{
    if (row < 0 || row >= count())
        return;
    m_items[row] = message;
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i);
}

void MessageListModel::update(int row, const std::function<void(MessageMap &)> &edit)
{
    if (row < 0 || row >= count())
        return;
    edit(m_items[row]);
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i);
}

void MessageListModel::removeAt(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
}

void MessageListModel::clear()
{
    if (m_items.isEmpty())
        return;
    beginRemoveRows({}, 0, count() - 1);
    m_items.clear();
    endRemoveRows();
    Q_EMIT countChanged();
}

void MessageListModel::setMessages(const MessageList &messages)
{
    const int before = count();
    beginResetModel();
    m_items = messages;
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

// ---------------------------------------------------------------- SessionListModel

SessionListModel::SessionListModel(QObject *parent) : QAbstractListModel(parent) {}

int SessionListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant SessionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    switch (role) {
    case MessagesRole:
        return messagesToVariant(m_sessions.at(index.row()));
    case MessageCountRole:
        return int(m_sessions.at(index.row()).size());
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
    return row >= 0 && row < count() ? messagesToVariant(m_sessions.at(row)) : QVariantList();
}

SessionListModel::Position SessionListModel::find(const QString &id) const
{
    if (id.isEmpty())
        return {};
    for (int s = count() - 1; s >= 0; --s) {
        const MessageList &session = m_sessions.at(s);
        for (int m = int(session.size()) - 1; m >= 0; --m)
            if (session.at(m).value(msgkey::id) == id)
                return {s, m};
    }
    return {};
}

void SessionListModel::append(const MessageList &session)
{
    const int row = count();
    beginInsertRows({}, row, row);
    m_sessions.append(session);
    endInsertRows();
    Q_EMIT countChanged();
}

void SessionListModel::setSessions(const SessionList &sessions)
{
    const int before = count();
    beginResetModel();
    m_sessions = sessions;
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

bool SessionListModel::isValid(Position pos, bool end) const
{
    return pos.session >= 0 && pos.session < count() && pos.message >= 0
        && pos.message < m_sessions.at(pos.session).size() + (end ? 1 : 0);
}

void SessionListModel::replaceMessage(Position pos, const MessageMap &message)
{
    if (!isValid(pos))
        return;
    m_sessions[pos.session][pos.message] = message;
    Q_EMIT messageChanged(pos.session, pos.message);
    const QModelIndex i = index(pos.session);
    Q_EMIT dataChanged(i, i, {MessagesRole});
}

void SessionListModel::updateMessage(Position pos, const std::function<void(MessageMap &)> &edit)
{
    if (!isValid(pos))
        return;
    edit(m_sessions[pos.session][pos.message]);
    Q_EMIT messageChanged(pos.session, pos.message);
    const QModelIndex i = index(pos.session);
    Q_EMIT dataChanged(i, i, {MessagesRole});
}

void SessionListModel::insertMessage(Position pos, const MessageMap &message)
{
    if (!isValid(pos, true))
        return;
    m_sessions[pos.session].insert(pos.message, message);
    Q_EMIT messageInserted(pos.session, pos.message);
    const QModelIndex i = index(pos.session);
    Q_EMIT dataChanged(i, i, {MessagesRole, MessageCountRole});
}

void SessionListModel::removeMessage(Position pos)
{
    if (!isValid(pos))
        return;
    m_sessions[pos.session].removeAt(pos.message);
    Q_EMIT messageRemoved(pos.session, pos.message);
    const QModelIndex i = index(pos.session);
    Q_EMIT dataChanged(i, i, {MessagesRole, MessageCountRole});
}

} // namespace tolven
