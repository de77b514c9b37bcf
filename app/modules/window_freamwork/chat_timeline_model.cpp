/*
 * Flattens a chat controller's archived sessions and its current session into one list of rows. An
 * optional tips row comes first, then each archived session's shown messages followed by one
 * separator row, then the current session's shown messages. For every session a sorted Shown list
 * holds the indexes of its messages that are not hidden, and m_archivedStart holds each archived
 * session's first row; recomputeStarts rebuilds these starts and m_count after every change.
 * Signals from the current MessageListModel and the archive SessionListModel become row inserts,
 * removals and dataChanged on the matching rows, and a message that is hidden or shown becomes a
 * row removal or insertion. Session index -1 means the current session throughout.
 */
#include "chat_timeline_model.h"

#include <algorithm>

namespace tolven {

ChatTimelineModel::ChatTimelineModel(QObject *parent) : QAbstractListModel(parent) {}

void ChatTimelineModel::setController(SingleChatControllerInterface *controller)
{
    if (m_controller == controller)
        return;
    // The old controller's connections go first, so its signals can no longer change the new
    // state.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    beginResetModel();
    m_controller = controller;
    // The "New Chat" flags belong to the old controller's sequence of signals and would misread
    // the new one's.
    m_archiving = false;
    m_adoptedCurrent = 0;
    rebuild();
    endResetModel();
    Q_EMIT countChanged();
    // Connecting after the reset means no source signal can arrive halfway through a rebuild.
    connectSources();
    Q_EMIT controllerChanged();
}

void ChatTimelineModel::connectSources()
{
    if (!m_controller)
        return;
    MessageListModel *current = m_controller->message();
    SessionListModel *archive = m_controller->histroyMessage();
    m_connections << connect(
        current, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) { currentInserted(first, last); });
    m_connections << connect(
        current, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &, int first, int last) { currentRemoved(first, last); });
    m_connections << connect(current, &QAbstractItemModel::dataChanged, this,
                             [this](const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles) {
                                 currentChanged(tl.row(), br.row(), roles);
                             });
    m_connections << connect(current, &QAbstractItemModel::modelReset, this, [this] {
        // A reset of the current session becomes a removal of its rows followed by an insertion of
        // the new ones, so views keep the archived rows instead of resetting the whole timeline.
        m_adoptedCurrent = 0;
        // The whole current session was replaced: its rows go and come again.
        if (!m_current.isEmpty())
            removeRowsWith(currentStart(), m_count - 1, [this] { m_current.clear(); });
        const Shown shown = shownOf(m_controller->message()->messages());
        if (!shown.isEmpty())
            insertRowsWith(m_count, m_count + int(shown.size()) - 1, [this, &shown] { m_current = shown; });
    });
    m_connections << connect(m_controller, &SingleChatControllerInterface::archivingCurrent, this,
                             [this] { m_archiving = true; });
    m_connections << connect(
        archive, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) { sessionsInserted(first, last); });
    m_connections << connect(
        archive, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &, int first, int last) { sessionsRemoved(first, last); });
    // A change inside an archived session names its message; the session's own dataChanged
    // that follows is for views that show whole sessions.
    m_connections << connect(archive, &SessionListModel::messageChanged, this,
                             &ChatTimelineModel::archivedMessageChanged);
    m_connections << connect(archive, &SessionListModel::messageInserted, this,
                             &ChatTimelineModel::archivedMessageInserted);
    m_connections << connect(archive, &SessionListModel::messageRemoved, this,
                             &ChatTimelineModel::archivedMessageRemoved);
    m_connections << connect(archive, &QAbstractItemModel::modelReset, this, [this] {
        beginResetModel();
        rebuild();
        endResetModel();
        Q_EMIT countChanged();
    });
    m_connections << connect(m_controller->configObject(), &SingleChatConfig::changed, this,
                             [this] { syncTips(); });
    // When the controller is destroyed, the model drops it and becomes empty rather than keeping a
    // dangling pointer.
    m_connections << connect(m_controller.data(), &QObject::destroyed, this,
                             [this] { setController(nullptr); });
}

bool ChatTimelineModel::wantsTips() const
{
    // The tips row exists only while the configuration has non-empty tips.
    return m_controller && !m_controller->configObject()->tips().isEmpty();
}

ChatTimelineModel::Shown ChatTimelineModel::shownOf(const MessageList &messages) const
{
    Shown shown;
    for (int i = 0; i < messages.size(); ++i)
        if (!messages.at(i).hide())
            shown.append(i);
    return shown;
}

void ChatTimelineModel::rebuild()
{
    m_archived.clear();
    m_current.clear();
    m_tips = wantsTips();
    if (m_controller) {
        for (const MessageList &session : m_controller->histroyMessage()->sessions())
            m_archived.append(shownOf(session));
        m_current = shownOf(m_controller->message()->messages());
    }
    recomputeStarts();
}

void ChatTimelineModel::recomputeStarts()
{
    // Example: tips on, archived sessions with 2 and 0 shown messages, current with 3. The starts
    // are 1 and 4 (1+2+1), the row after them is 5, and m_count is 5+3=8.
    int row = m_tips ? 1 : 0;
    m_archivedStart.resize(m_archived.size());
    for (int s = 0; s < m_archived.size(); ++s) {
        m_archivedStart[s] = row;
        row += int(m_archived.at(s).size()) + 1; // its messages and the separator
    }
    m_count = row + int(m_current.size());
}

// The current session always takes the last rows.
int ChatTimelineModel::currentStart() const { return m_count - int(m_current.size()); }

int ChatTimelineModel::sessionStart(int session) const
{
    return session < 0 ? currentStart() : m_archivedStart.at(session);
}

const MessageList *ChatTimelineModel::sessionMessages(int session) const
{
    if (!m_controller)
        return nullptr;
    if (session < 0)
        return &m_controller->message()->messages();
    // An archived index past the archive's count gives null, and callers treat that as "no data".
    if (session >= m_controller->histroyMessage()->count())
        return nullptr;
    return &m_controller->histroyMessage()->at(session);
}

ChatTimelineModel::Shown &ChatTimelineModel::shownRef(int session)
{
    return session < 0 ? m_current : m_archived[session];
}

ChatTimelineModel::Place ChatTimelineModel::placeOf(int row) const
{
    if (m_tips && row == 0)
        return {TipsRow, -1, -1};
    const int cs = currentStart();
    if (row >= cs)
        return {MessageRow, -1, m_current.at(row - cs)};
    // The last archived session that starts at or before row.
    const auto it = std::upper_bound(m_archivedStart.cbegin(), m_archivedStart.cend(), row);
    const int s = int(it - m_archivedStart.cbegin()) - 1;
    const int offset = row - m_archivedStart.at(s);
    const Shown &shown = m_archived.at(s);
    // An offset equal to the shown count is the separator after the session's messages.
    if (offset == shown.size())
        return {SeparatorRow, s, -1};
    return {MessageRow, s, shown.at(offset)};
}

int ChatTimelineModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count; }

QVariant ChatTimelineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_count || !m_controller)
        return {};
    const Place place = placeOf(index.row());
    if (role == KindRole)
        return int(place.kind);
    if (role == SessionRole)
        return place.session;
    if (place.kind == TipsRow)
        return role == TipsRole ? QVariant(m_controller->configObject()->tips()) : QVariant();
    if (place.kind == SeparatorRow)
        return {};
    const MessageList *messages = sessionMessages(place.session);
    // If a shown index lies beyond the session's messages, the row has no data.
    if (!messages || place.message >= messages->size())
        return {};
    const Message &m = messages->at(place.message);
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: {
        const QString content = m.content();
        // Empty content shows as "..." in the text and display roles, while ContentRole returns
        // the raw content.
        return content.isEmpty() ? QStringLiteral("...") : content;
    }
    case ContentRole:
        return m.content();
    case RoleRole:
        return m.role();
    case IsAssistantRole:
        return m.role() == QLatin1String("assistant");
    case MsgStateRole:
        return int(m.msgState());
    case MsgStateNameRole:
        return m.msgStateName();
    case ErrMsgRole:
        return m.errMsg();
    case MsgIdRole:
        return m.id();
    case ImgUrlsRole:
        return m.imgUrls();
    case TranslateContentRole:
        // Without the key the value is null, so QML can tell a missing translation from an empty
        // one.
        return m.has(Message::Key::translateContent) ? QVariant(m.translateContent()) : QVariant();
    case TranslatingRole:
        return m.translating();
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatTimelineModel::roleNames() const
{
    return {
        {KindRole, "kind"},
        {TextRole, "text"},
        {ContentRole, "content"},
        {RoleRole, "role"},
        {IsAssistantRole, "isAssistant"},
        {MsgStateRole, "msgState"},
        {ErrMsgRole, "errMsg"},
        {MsgIdRole, "msgId"},
        {ImgUrlsRole, "imgUrls"},
        {TranslateContentRole, "translateContent"},
        {TranslatingRole, "translating"},
        {SessionRole, "session"},
        {TipsRole, "tips"},
        {MsgStateNameRole, "msgStateName"},
    };
}

int ChatTimelineModel::rowOfMessage(const QString &id) const
{
    if (!m_controller || id.isEmpty())
        return -1;
    // The current session (-1) is searched first, then the archived ones in order, and the first
    // match wins. A hidden message has no row and gives -1.
    for (int s = -1; s < m_archived.size(); ++s) {
        const MessageList *messages = sessionMessages(s);
        const Shown &shown = s < 0 ? m_current : m_archived.at(s);
        for (int i = 0; messages && i < shown.size(); ++i)
            if (messages->at(shown.at(i)).id() == id)
                return sessionStart(s) + i;
    }
    return -1;
}

void ChatTimelineModel::syncTips()
{
    const bool want = wantsTips();
    // With the tips row already in place, its text may still have changed, so only TipsRole is
    // refreshed.
    if (want == m_tips) {
        if (m_tips)
            Q_EMIT dataChanged(index(0), index(0), {TipsRole});
        return;
    }
    // Adding or removing row 0 shifts every other row by one; recomputeStarts inside the helper
    // moves all session starts with it.
    if (want)
        insertRowsWith(0, 0, [this] { m_tips = true; });
    else
        removeRowsWith(0, 0, [this] { m_tips = false; });
}

void ChatTimelineModel::insertRowsWith(int first, int last, const std::function<void()> &change)
{
    // The state changes between begin and end, so views see the old count before and the new count
    // after. The starts are rebuilt before endInsertRows, so data() calls made during it see the
    // new rows.
    beginInsertRows({}, first, last);
    change();
    recomputeStarts();
    endInsertRows();
    Q_EMIT countChanged();
}

void ChatTimelineModel::removeRowsWith(int first, int last, const std::function<void()> &change)
{
    beginRemoveRows({}, first, last);
    change();
    recomputeStarts();
    endRemoveRows();
    Q_EMIT countChanged();
}

namespace {
// The rows' roles that show the given message roles; nullopt when any may have changed. An
// empty list: nothing the rows show changed.
std::optional<QList<int>> shownRoles(const QList<int> &messageRoles)
{
    // In Qt an empty role list means every role may have changed, so it maps to nullopt. For
    // example, ContentRole maps to TextRole, ContentRole and DisplayRole.
    if (messageRoles.isEmpty())
        return std::nullopt;
    QList<int> out;
    for (int role : messageRoles) {
        switch (role) {
        case MessageListModel::ContentRole:
            out << ChatTimelineModel::TextRole << ChatTimelineModel::ContentRole << Qt::DisplayRole;
            break;
        case MessageListModel::RoleRole:
            out << ChatTimelineModel::RoleRole << ChatTimelineModel::IsAssistantRole;
            break;
        case MessageListModel::MsgStateRole:
            out << ChatTimelineModel::MsgStateRole << ChatTimelineModel::MsgStateNameRole;
            break;
        case MessageListModel::ErrMsgRole:
            out << ChatTimelineModel::ErrMsgRole;
            break;
        case MessageListModel::IdRole:
            out << ChatTimelineModel::MsgIdRole;
            break;
        case MessageListModel::ImgUrlsRole:
            out << ChatTimelineModel::ImgUrlsRole;
            break;
        case MessageListModel::TranslateContentRole:
            out << ChatTimelineModel::TranslateContentRole;
            break;
        case MessageListModel::TranslatingRole:
            out << ChatTimelineModel::TranslatingRole;
            break;
        default: // the whole message, hiding (rows come and go instead), keys no row shows
            break;
        }
    }
    return out;
}
} // namespace

// ---------------------------------------------------------------- one message

void ChatTimelineModel::messageChanged(int session, int m, const QList<int> &roles)
{
    const MessageList *messages = sessionMessages(session);
    if (!messages || m < 0 || m >= messages->size())
        return;
    Shown &shown = shownRef(session);
    // pos is where m sits, or where it would be inserted, among the shown indexes, so the same row
    // serves an update, a removal or an insertion.
    const auto it = std::lower_bound(shown.begin(), shown.end(), m);
    const int pos = int(it - shown.begin());
    const bool was = it != shown.end() && *it == m;
    const bool now = !messages->at(m).hide();
    const int row = sessionStart(session) + pos;
    // There are four cases: a message that stayed shown is updated, one newly hidden loses its
    // row, one newly shown gains a row, and one that stayed hidden changes nothing.
    if (was && now) {
        // A streamed piece names the content only, so a row's other bindings stay put.
        const std::optional<QList<int>> shown = shownRoles(roles);
        // nullopt refreshes every role of the row; an empty list sends no signal at all.
        if (!shown)
            Q_EMIT dataChanged(index(row), index(row));
        else if (!shown->isEmpty())
            Q_EMIT dataChanged(index(row), index(row), *shown);
    } else if (was) {
        removeRowsWith(row, row, [this, session, pos] { shownRef(session).removeAt(pos); });
    } else if (now) {
        insertRowsWith(row, row, [this, session, pos, m] { shownRef(session).insert(pos, m); });
    }
}

void ChatTimelineModel::messageInserted(int session, int m)
{
    const MessageList *messages = sessionMessages(session);
    if (!messages || m < 0 || m >= messages->size())
        return;
    Shown &shown = shownRef(session);
    const auto it = std::lower_bound(shown.begin(), shown.end(), m);
    const int pos = int(it - shown.begin());
    // Later indexes move up by one before the hide check, so Shown stays right even when the new
    // message is hidden. Example: {0,2,3} with an insert at 2 becomes {0,3,4}, then {0,2,3,4} if
    // the new message is shown.
    for (auto j = it; j != shown.end(); ++j)
        ++*j;
    if (messages->at(m).hide())
        return;
    const int row = sessionStart(session) + pos;
    insertRowsWith(row, row, [this, session, pos, m] { shownRef(session).insert(pos, m); });
}

void ChatTimelineModel::messageRemoved(int session, int m) { messagesRemoved(session, m, m); }

void ChatTimelineModel::messagesRemoved(int session, int first, int last)
{
    // An archived session this model does not know is ignored; the current session (-1) always
    // passes.
    if (session >= m_archived.size())
        return;
    // The shown ones among first..last are one run of the session's rows: they go in one
    // removal (a cleared session is one change for the list, not one per message).
    Shown &shown = shownRef(session);
    // Example: shown {0,2,5,7} with 2..5 removed gives from 1 and to 3; the rows of 2 and 5 go in
    // one removal, and {0,7} becomes {0,3}.
    const int from = int(std::lower_bound(shown.begin(), shown.end(), first) - shown.begin());
    const int to = int(std::upper_bound(shown.begin(), shown.end(), last) - shown.begin());
    if (to > from) {
        const int row = sessionStart(session) + from;
        removeRowsWith(row, row + to - from - 1,
                       [this, session, from, to] { shownRef(session).remove(from, to - from); });
    }
    // Every shown index after the run moves down by the number of messages removed, hidden ones
    // included.
    Shown &after = shownRef(session);
    for (int j = from; j < after.size(); ++j)
        after[j] -= last - first + 1;
}

void ChatTimelineModel::archivedMessageChanged(int session, int message, const QList<int> &roles)
{
    // Archive signals carry a session index of 0 or more, so archived and current messages share
    // the same per-message logic.
    messageChanged(session, message, roles);
}
void ChatTimelineModel::archivedMessageInserted(int session, int message)
{
    messageInserted(session, message);
}
void ChatTimelineModel::archivedMessageRemoved(int session, int message) { messageRemoved(session, message); }

// ---------------------------------------------------------------- current session

void ChatTimelineModel::currentInserted(int first, int last)
{
    // Going one message at a time in ascending order, each insertion shifts the later indexes
    // before the next one is placed.
    for (int m = first; m <= last; ++m)
        messageInserted(-1, m);
}

void ChatTimelineModel::currentRemoved(int first, int last)
{
    // The emptying after "New Chat" whose rows went to the archive: nothing left to remove.
    if (const int adopted = std::exchange(m_adoptedCurrent, 0);
        adopted > 0 && first == 0 && last == adopted - 1)
        return;
    messagesRemoved(-1, first, last);
}

void ChatTimelineModel::currentChanged(int first, int last, const QList<int> &roles)
{
    // Every message in the range gets the same role list.
    for (int m = first; m <= last; ++m)
        messageChanged(-1, m, roles);
}

// ---------------------------------------------------------------- archived sessions

void ChatTimelineModel::sessionsInserted(int first, int last)
{
    // The flag is cleared by the first insertion after archivingCurrent, whether or not a takeover
    // follows.
    const bool archiving = std::exchange(m_archiving, false);
    // "New Chat": the session appended is the current one, which is emptied next. Its rows
    // stay where they are and become the archived session's (the list keeps their items, a
    // long reply is not made again); only the separator comes.
    if (archiving && first == last && first == m_archived.size() &&
        shownOf(m_controller->histroyMessage()->at(first)) == m_current &&
        m_controller->histroyMessage()->at(first) == m_controller->message()->messages()) {
        insertRowsWith(m_count, m_count, [this] { m_archived.append(std::exchange(m_current, {})); });
        // This is the number of messages the current model still holds; its next removal of
        // 0..count-1 is the emptying that currentRemoved skips.
        m_adoptedCurrent = m_controller->message()->count();
        return;
    }
    for (int s = first; s <= last; ++s) {
        const Shown shown = shownOf(m_controller->histroyMessage()->at(s));
        // A session inserted before a known one takes that session's start; one appended takes the
        // row where the current session begins.
        const int start = s < m_archived.size() ? m_archivedStart.at(s) : currentStart();
        // Its messages and the separator.
        insertRowsWith(start, start + int(shown.size()), [this, s, &shown] { m_archived.insert(s, shown); });
    }
}

void ChatTimelineModel::sessionsRemoved(int first, int last)
{
    // Removing from the last session back to the first keeps the lower session indexes valid, and
    // each removal covers the session's messages and its separator.
    for (int s = last; s >= first; --s) {
        if (s >= m_archived.size())
            continue;
        const int start = m_archivedStart.at(s);
        removeRowsWith(start, start + int(m_archived.at(s).size()), [this, s] { m_archived.removeAt(s); });
    }
}

} // namespace tolven
