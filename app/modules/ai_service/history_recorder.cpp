#include "history_recorder.h"

#include "message_list_model.h"

#include <tolven/core/log.h>
#include <tolven/store/json_store.h>

#include <QJsonObject>

#include <vector>

namespace tolven {

namespace {
const QString kConfigUniqueKey = QStringLiteral("configUniqueKey");
const QString kHistoryMessage = QStringLiteral("historyMessage");
const QString kMessage = QStringLiteral("message");
// Stored values that could not be read as messages are kept here, so nothing is lost.
const QString kUnreadable = QStringLiteral("unreadable");

// Reads a stored session: messages get their missing ids; anything else goes to unreadable.
MessageList readSession(const QJsonArray &array, QJsonArray *unreadable)
{
    MessageList list;
    list.reserve(array.size());
    for (const QJsonValue &v : array) {
        std::optional<Message> m = Message::fromJson(v);
        if (!m) {
            qCWarning(lcStore) << "history: a stored message is not a map; kept aside";
            unreadable->append(v);
            continue;
        }
        if (m->id().isEmpty())
            m->setId(newMessageId());
        list.append(std::move(*m));
    }
    return list;
}

// A list of its own, holding the same (shared) messages: a store snapshot that shares it
// leaves the controller's list unshared, so the next streamed piece changes that list in
// place instead of copying it whole.
MessageList ownCopy(const MessageList &list) { return MessageList(list.cbegin(), list.cend()); }

// The store's copy of a chat's current session, brought up to date at each flush with the
// rows that changed since the last one (the whole list after anything but changes and
// appends at the end).
class MessageMirror
{
public:
    void changed(int first, int last)
    {
        if (first < 0 || last - first > 64) {
            m_whole = true;
            m_rows.clear();
        } else if (!m_whole) {
            for (int r = first; r <= last; ++r)
                m_rows.push_back(r);
        }
    }
    const MessageList &sync(const MessageList &live)
    {
        if (!m_whole && live.size() >= m_copy.size()) {
            const qsizetype old = m_copy.size();
            for (int r : m_rows)
                if (r < old)
                    m_copy[r] = live.at(r);
            for (qsizetype r = old; r < live.size(); ++r)
                m_copy.append(live.at(r));
        } else {
            m_copy = ownCopy(live);
        }
        m_whole = false;
        m_rows.clear();
        return m_copy;
    }

private:
    MessageList m_copy;
    bool m_whole = true;
    std::vector<int> m_rows;
};

// The same for the archived sessions: changed messages, and sessions whose messages were
// inserted or removed, are taken over; sessions appended at the end are added.
class SessionMirror
{
public:
    void wholeChanged()
    {
        m_whole = true;
        m_messages.clear();
        m_sessions.clear();
    }
    void messageChanged(int session, int row)
    {
        if (!m_whole)
            m_messages.push_back({session, row});
    }
    void sessionChanged(int session)
    {
        if (!m_whole)
            m_sessions.push_back(session);
    }
    const SessionList &sync(const SessionList &live)
    {
        if (!m_whole && live.size() >= m_copy.size()) {
            const qsizetype old = m_copy.size();
            for (int s : m_sessions)
                if (s < old)
                    m_copy[s] = ownCopy(live.at(s));
            for (const auto &[s, row] : m_messages)
                if (s < old && row < m_copy.at(s).size() && row < live.at(s).size())
                    m_copy[s][row] = live.at(s).at(row);
            for (qsizetype s = old; s < live.size(); ++s)
                m_copy.append(ownCopy(live.at(s)));
            for (qsizetype s = 0; s < old && !m_whole; ++s)
                m_whole = m_copy.at(s).size() != live.at(s).size();
        } else {
            m_whole = true;
        }
        if (m_whole) {
            m_copy.clear();
            for (const MessageList &session : live)
                m_copy.append(ownCopy(session));
        }
        m_whole = false;
        m_messages.clear();
        m_sessions.clear();
        return m_copy;
    }

private:
    SessionList m_copy;
    bool m_whole = true;
    std::vector<std::pair<int, int>> m_messages;
    std::vector<int> m_sessions;
};
} // namespace

// All history records of one store. A record stays as it was stored until a recorder
// restores it; from then on it holds that recorder's lists, or (after the first change of a
// list) reads the controller's list model itself, so a change costs nothing here.
class HistoryBook : public QObject
{
public:
    struct Record
    {
        QJsonValue stored; // as read; a restored record keeps its other keys from here
        QString key;
        bool restored = false;
        MessageList message;
        SessionList history;
        QJsonArray unreadable;
        QPointer<const MessageListModel> liveMessage;
        QPointer<const SessionListModel> liveHistory;
        MessageMirror messageMirror; // what flushes take of liveMessage
        SessionMirror historyMirror;
        const HistoryRecorder *owner = nullptr;
    };

    static HistoryBook *of(store::JsonStore *store)
    {
        for (HistoryBook *b : store->findChildren<HistoryBook *>(Qt::FindDirectChildrenOnly))
            if (!b->m_stale)
                return b;
        return new HistoryBook(store);
    }

    bool isStale() const { return m_stale; }
    const Record &at(int i) const { return m_records.at(i); }

    int find(const QString &key) const
    {
        for (int i = 0; i < int(m_records.size()); ++i)
            if (m_records.at(i).stored.isObject() && m_records.at(i).key == key)
                return i;
        return -1;
    }
    // Appends {"configUniqueKey": key, "historyMessage": [], "message": []}.
    int add(const QString &key)
    {
        Record r;
        r.key = key;
        QJsonObject o;
        o.insert(kConfigUniqueKey, key);
        r.stored = o;
        r.restored = true;
        m_records.push_back(std::move(r));
        changed();
        return int(m_records.size() - 1);
    }

    void restore(int i, const HistoryRecorder *owner, MessageList message, SessionList history,
                 const QJsonArray &unreadable)
    {
        Record &r = m_records.at(i);
        if (r.owner && r.owner != owner)
            qCWarning(lcStore) << "history: a second recorder took over a record";
        QJsonArray kept = r.stored.toObject().value(kUnreadable).toArray();
        for (const QJsonValue &v : unreadable)
            kept.append(v);
        r.restored = true;
        r.owner = owner;
        r.message = std::move(message);
        r.history = std::move(history);
        r.unreadable = kept;
        r.liveMessage = nullptr;
        r.liveHistory = nullptr;
    }
    void setMessage(int i, const MessageList &message)
    {
        m_records.at(i).message = message;
        m_records.at(i).liveMessage = nullptr;
        changed();
    }
    void setHistory(int i, const SessionList &history)
    {
        m_records.at(i).history = history;
        m_records.at(i).liveHistory = nullptr;
        changed();
    }
    // From now on the record reads this model; the lists kept so far are let go. Rows first
    // to last changed or were appended; first < 0: anything may have changed.
    void followMessage(int i, const MessageListModel *model, int first, int last)
    {
        Record &r = m_records.at(i);
        if (!r.liveMessage) {
            r.liveMessage = model;
            r.message.clear();
            r.messageMirror = {};
        }
        r.messageMirror.changed(first, last);
        changed();
    }
    // session < 0: anything may have changed; row < 0: the session as a whole.
    void followHistory(int i, const SessionListModel *model, int session, int row)
    {
        Record &r = m_records.at(i);
        if (!r.liveHistory) {
            r.liveHistory = model;
            r.history.clear();
            r.historyMirror = {};
        }
        if (session < 0)
            r.historyMirror.wholeChanged();
        else if (row < 0)
            r.historyMirror.sessionChanged(session);
        else
            r.historyMirror.messageChanged(session, row);
        changed();
    }
    // The recorder stops: the record keeps the lists as they are now.
    void release(int i, const HistoryRecorder *owner)
    {
        Record &r = m_records.at(i);
        if (r.owner != owner)
            return;
        if (r.liveMessage)
            r.message = r.liveMessage->messages();
        if (r.liveHistory)
            r.history = r.liveHistory->sessions();
        r.liveMessage = nullptr;
        r.liveHistory = nullptr;
        r.owner = nullptr;
    }

private:
    explicit HistoryBook(store::JsonStore *store) : QObject(store), m_store(store)
    {
        const QJsonValue v = store->read(HistoryRecorder::kStoreKey);
        if (v.isArray()) {
            const QJsonArray records = v.toArray();
            for (const QJsonValue &e : records) {
                Record r;
                r.stored = e;
                r.key = e.toObject().value(kConfigUniqueKey).toString();
                m_records.push_back(std::move(r));
            }
        } else if (!v.isUndefined() && !v.isNull()) {
            // Keep a damaged value under its own key rather than overwrite it.
            qCWarning(lcStore) << "history: the stored history is not a list; kept aside";
            store->write(HistoryRecorder::kStoreKey + QStringLiteral("Unreadable"), v);
            store->remove(HistoryRecorder::kStoreKey);
        }
        bindToStore();
        connect(store, &store::JsonStore::unbound, this, [this](const QString &key) {
            // The key was written, removed or erased by someone else: this book is done;
            // recorders move to a new one at their next change.
            if (key == HistoryRecorder::kStoreKey)
                m_stale = true;
        });
    }

    void bindToStore()
    {
        m_store->bind(HistoryRecorder::kStoreKey, [this] { return snapshot(); });
    }
    void changed()
    {
        if (!m_stale)
            m_store->touch(HistoryRecorder::kStoreKey);
    }

    struct Frozen
    {
        QJsonValue stored;
        bool restored;
        MessageList message;
        SessionList history;
        QJsonArray unreadable;
    };
    // Shared copies only: the disk thread converts them. A live list is shared through its
    // mirror, never itself.
    store::JsonStore::Snapshot snapshot()
    {
        std::vector<Frozen> frozen;
        frozen.reserve(m_records.size());
        for (Record &r : m_records) {
            frozen.push_back({r.stored, r.restored,
                              r.liveMessage ? r.messageMirror.sync(r.liveMessage->messages()) : r.message,
                              r.liveHistory ? r.historyMirror.sync(r.liveHistory->sessions()) : r.history,
                              r.unreadable});
        }
        return [frozen = std::move(frozen)] {
            QJsonArray records;
            for (const Frozen &f : frozen) {
                if (!f.restored) {
                    records.append(f.stored);
                    continue;
                }
                QJsonObject o = f.stored.toObject();
                o.insert(kHistoryMessage, sessionsToJson(f.history));
                o.insert(kMessage, messagesToJson(f.message));
                if (!f.unreadable.isEmpty())
                    o.insert(kUnreadable, f.unreadable);
                records.append(o);
            }
            return QJsonValue(records);
        };
    }

    store::JsonStore *m_store;
    std::vector<Record> m_records;
    bool m_stale = false;
};

HistoryRecorder::HistoryRecorder(const RecordedChat &chat, store::JsonStore *store)
    : m_message(chat.message)
    , m_history(chat.history)
    , m_addFirstPrompt(chat.addFirstPrompt)
    , m_store(store)
    , m_configKey(chat.configKey)
{
    if (!chat.hidden)
        onCreate();
}

HistoryRecorder::~HistoryRecorder() { onDestory(); }

int HistoryRecorder::record()
{
    if (!m_store)
        return -1;
    if (m_book && !m_book->isStale() && m_record >= 0)
        return m_record;
    const bool moved = m_book != nullptr;
    m_book = HistoryBook::of(m_store);
    m_record = m_book->find(m_configKey);
    if (m_record < 0)
        m_record = m_book->add(m_configKey);
    if (moved && m_message && m_history) {
        // The store's history was replaced (erased): this chat's record comes back whole.
        m_book->restore(m_record, this, m_message->messages(), m_history->sessions(), {});
        if (m_listening) {
            m_book->followMessage(m_record, m_message, -1, -1);
            m_book->followHistory(m_record, m_history, -1, -1);
        }
    }
    return m_record;
}

void HistoryRecorder::saveMessage(const std::optional<SessionList> &history,
                                  const std::optional<MessageList> &message)
{
    const int i = record();
    if (i < 0)
        return;
    if (!m_book->at(i).restored)
        m_book->restore(i, this, {}, {}, {});
    if (history)
        m_book->setHistory(i, *history);
    if (message)
        m_book->setMessage(i, *message);
}

void HistoryRecorder::onCreate()
{
    if (!m_message || !m_history || !m_store)
        return;
    m_book = HistoryBook::of(m_store);
    m_record = m_book->find(m_configKey);
    if (m_record >= 0) {
        const HistoryBook::Record &stored = m_book->at(m_record);
        MessageList current;
        SessionList sessions;
        QJsonArray unreadable;
        if (stored.restored) {
            // Restored before in this run (its chat was opened again): take its lists.
            current = stored.liveMessage ? stored.liveMessage->messages() : stored.message;
            sessions = stored.liveHistory ? stored.liveHistory->sessions() : stored.history;
        } else {
            const QJsonObject json = stored.stored.toObject();
            const QJsonValue storedMessage = json.value(kMessage);
            if (storedMessage.isArray())
                current = readSession(storedMessage.toArray(), &unreadable);
            else if (!storedMessage.isUndefined() && !storedMessage.isNull())
                unreadable.append(storedMessage);
            const QJsonValue storedHistory = json.value(kHistoryMessage);
            if (storedHistory.isArray()) {
                const QJsonArray storedSessions = storedHistory.toArray();
                for (const QJsonValue &s : storedSessions) {
                    if (s.isArray())
                        sessions.append(readSession(s.toArray(), &unreadable));
                    else
                        unreadable.append(s);
                }
            } else if (!storedHistory.isUndefined() && !storedHistory.isNull()) {
                unreadable.append(storedHistory);
            }
        }
        // Stored back with the filled-in ids (and whatever had to be kept aside).
        const bool rewrite = !current.isEmpty() || !sessions.isEmpty() || !unreadable.isEmpty();
        m_book->restore(m_record, this, current, sessions, unreadable);
        if (rewrite)
            m_store->touch(kStoreKey);
        m_message->setMessages(current);
        m_history->setSessions(sessions);
    } else {
        m_record = m_book->add(m_configKey);
        m_book->restore(m_record, this, {}, {}, {});
    }
    subscribe();
}

void HistoryRecorder::subscribe()
{
    // The first prompt goes in before the listeners exist, so it reaches the store with the
    // next change of the list.
    if (m_addFirstPrompt)
        m_addFirstPrompt();
    MessageListModel *messages = m_message;
    SessionListModel *sessions = m_history;
    m_listening = true;

    // The store takes over only what changed: rows changed or appended at the end; anything
    // else takes the whole list.
    const auto onAnyMessage = [this] { messageChanged(-1, -1); };
    m_messageListener << connect(messages, &QAbstractItemModel::rowsInserted, this,
                                 [this, messages](const QModelIndex &, int first, int last) {
                                     const bool atEnd = last == messages->rowCount() - 1;
                                     messageChanged(atEnd ? first : -1, last);
                                 });
    m_messageListener << connect(messages, &QAbstractItemModel::dataChanged, this,
                                 [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                                     messageChanged(topLeft.row(), bottomRight.row());
                                 });
    m_messageListener << connect(messages, &QAbstractItemModel::rowsRemoved, this, onAnyMessage);
    m_messageListener << connect(messages, &QAbstractItemModel::modelReset, this, onAnyMessage);
    m_messageListener << connect(messages, &QAbstractItemModel::layoutChanged, this, onAnyMessage);
    m_messageListener << connect(messages, &QAbstractItemModel::rowsMoved, this, onAnyMessage);

    // A change inside a session comes with the message it touched; the session row's own
    // dataChanged that follows it is for views.
    const auto onAnyHistory = [this] { historyChanged(-1, -1); };
    m_historyListener << connect(sessions, &QAbstractItemModel::rowsInserted, this,
                                 [this, sessions](const QModelIndex &, int first, int last) {
                                     // Sessions appended at the end are taken over whole anyway.
                                     if (last != sessions->rowCount() - 1)
                                         historyChanged(-1, -1);
                                     else
                                         historyChanged(first, -1);
                                 });
    m_historyListener << connect(sessions, &SessionListModel::messageChanged, this,
                                 [this](int session, int row) { historyChanged(session, row); });
    m_historyListener << connect(sessions, &SessionListModel::messageInserted, this,
                                 [this](int session) { historyChanged(session, -1); });
    m_historyListener << connect(sessions, &SessionListModel::messageRemoved, this,
                                 [this](int session) { historyChanged(session, -1); });
    m_historyListener << connect(sessions, &QAbstractItemModel::rowsRemoved, this, onAnyHistory);
    m_historyListener << connect(sessions, &QAbstractItemModel::modelReset, this, onAnyHistory);
    m_historyListener << connect(sessions, &QAbstractItemModel::layoutChanged, this, onAnyHistory);
    m_historyListener << connect(sessions, &QAbstractItemModel::rowsMoved, this, onAnyHistory);
}

void HistoryRecorder::onDestory()
{
    for (const auto &c : std::as_const(m_messageListener))
        disconnect(c);
    for (const auto &c : std::as_const(m_historyListener))
        disconnect(c);
    m_messageListener.clear();
    m_historyListener.clear();
    m_listening = false;
    if (m_book && m_record >= 0 && !m_book->isStale())
        m_book->release(m_record, this);
}

void HistoryRecorder::messageChanged(int first, int last)
{
    const int i = record();
    if (i >= 0 && m_message)
        m_book->followMessage(i, m_message, first, last);
}

void HistoryRecorder::historyChanged(int session, int row)
{
    const int i = record();
    if (i >= 0 && m_history)
        m_book->followHistory(i, m_history, session, row);
}

} // namespace tolven
