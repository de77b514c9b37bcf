#include "modules/ai_service/history_recorder.h"

#include "modules/ai_service/single_chat_controller_interface.h"

#include <tolven/core/log.h>
#include <tolven/store/json_store.h>

#include <QJsonObject>

namespace tolven {

namespace {
const QString kConfigUniqueKey = QStringLiteral("configUniqueKey");
const QString kHistoryMessage = QStringLiteral("historyMessage");
const QString kMessage = QStringLiteral("message");
// Stored values that could not be read as messages are kept here, so nothing is lost.
const QString kUnreadable = QStringLiteral("unreadable");

// Reads a stored session: maps get their missing ids; anything else goes to unreadable.
MessageList readSession(const QJsonArray &array, QJsonArray *unreadable)
{
    MessageList list;
    list.reserve(array.size());
    for (const QJsonValue &v : array) {
        bool ok = false;
        MessageMap m = messageFromJson(v, &ok);
        if (!ok) {
            qCWarning(lcStore) << "history: a stored message is not a map; kept aside";
            unreadable->append(v);
            continue;
        }
        if (m.value(msgkey::id).isEmpty())
            m.insert(msgkey::id, newMessageId());
        list.append(m);
    }
    return list;
}
} // namespace

HistoryRecorder::HistoryRecorder(SingleChatControllerInterface *controller, store::JsonStore *store)
    : m_controller(controller), m_store(store), m_configKey(controller->config()->uniqueKey())
{
    if (!controller->config()->hideController())
        onCreate();
}

HistoryRecorder::~HistoryRecorder() { onDestory(); }

QJsonArray HistoryRecorder::readRecords()
{
    if (!m_store)
        return {};
    const QJsonValue v = m_store->read(kStoreKey);
    if (v.isArray())
        return v.toArray();
    if (!v.isUndefined() && !v.isNull()) {
        // Keep a damaged value under its own key rather than overwrite it.
        qCWarning(lcStore) << "history: the stored history is not a list; kept aside";
        m_store->write(kStoreKey + QStringLiteral("Unreadable"), v);
        m_store->remove(kStoreKey);
    }
    return {};
}

int HistoryRecorder::recordIndex(const QJsonArray &records)
{
    // Records are never removed, so the index found once normally stays right.
    if (m_recordIndex >= 0 && m_recordIndex < records.size()
        && records.at(m_recordIndex).toObject().value(kConfigUniqueKey).toString() == m_configKey)
        return m_recordIndex;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records.at(i).toObject().value(kConfigUniqueKey).toString() == m_configKey)
            return m_recordIndex = int(i);
    }
    return m_recordIndex = -1;
}

void HistoryRecorder::writeRecord(const QJsonArray *history, const QJsonArray *message, const QJsonArray *unreadable)
{
    if (!m_store)
        return;
    QJsonArray records = readRecords();
    int i = recordIndex(records);
    QJsonObject record;
    if (i < 0) {
        record.insert(kConfigUniqueKey, m_configKey);
        record.insert(kHistoryMessage, QJsonArray());
        record.insert(kMessage, QJsonArray());
    } else {
        record = records.at(i).toObject();
    }
    if (history)
        record.insert(kHistoryMessage, *history);
    if (message)
        record.insert(kMessage, *message);
    if (unreadable && !unreadable->isEmpty()) {
        QJsonArray kept = record.value(kUnreadable).toArray();
        for (const QJsonValue &v : *unreadable)
            kept.append(v);
        record.insert(kUnreadable, kept);
    }
    if (i < 0) {
        records.append(record);
        m_recordIndex = int(records.size() - 1);
    } else {
        records.replace(i, record);
    }
    m_store->write(kStoreKey, records);
}

void HistoryRecorder::saveMessage(const std::optional<SessionList> &history, const std::optional<MessageList> &message)
{
    const QJsonArray h = history ? sessionsToJson(*history) : QJsonArray();
    const QJsonArray m = message ? messagesToJson(*message) : QJsonArray();
    writeRecord(history ? &h : nullptr, message ? &m : nullptr);
}

void HistoryRecorder::onCreate()
{
    if (!m_controller)
        return;
    const QJsonArray records = readRecords();
    const int i = recordIndex(records);
    if (i >= 0) {
        const QJsonObject record = records.at(i).toObject();
        QJsonArray unreadable;

        MessageList current;
        const QJsonValue storedMessage = record.value(kMessage);
        if (storedMessage.isArray())
            current = readSession(storedMessage.toArray(), &unreadable);
        else if (!storedMessage.isUndefined() && !storedMessage.isNull())
            unreadable.append(storedMessage);

        SessionList sessions;
        const QJsonValue storedHistory = record.value(kHistoryMessage);
        if (storedHistory.isArray()) {
            for (const QJsonValue &s : storedHistory.toArray()) {
                if (s.isArray())
                    sessions.append(readSession(s.toArray(), &unreadable));
                else
                    unreadable.append(s);
            }
        } else if (!storedHistory.isUndefined() && !storedHistory.isNull()) {
            unreadable.append(storedHistory);
        }

        // Store back with the filled-in ids (and whatever had to be kept aside).
        m_messageJson = messagesToJson(current);
        m_historyJson = sessionsToJson(sessions);
        const bool hasMessages = !current.isEmpty();
        const bool hasHistory = !sessions.isEmpty();
        if (hasMessages || hasHistory || !unreadable.isEmpty())
            writeRecord(hasHistory ? &m_historyJson : nullptr, hasMessages ? &m_messageJson : nullptr, &unreadable);
        m_controller->message()->setMessages(current);
        m_controller->histroyMessage()->setSessions(sessions);
    } else {
        saveMessage();
    }
    subscribe();
}

void HistoryRecorder::subscribe()
{
    // getMessage may add the first prompt; that happens before the listeners exist, so the
    // prompt reaches the store with the next change of the list.
    MessageListModel *messages = m_controller->getMessage();
    SessionListModel *sessions = m_controller->histroyMessage();
    m_messageJson = messagesToJson(messages->messages());
    m_historyJson = sessionsToJson(sessions->sessions());
    m_listening = true;

    m_messageListener << connect(messages, &QAbstractItemModel::rowsInserted, this,
                                 [this](const QModelIndex &, int f, int l) { messageRowsInserted(f, l); });
    m_messageListener << connect(messages, &QAbstractItemModel::dataChanged, this,
                                 [this](const QModelIndex &tl, const QModelIndex &br) {
                                     messageRowsChanged(tl.row(), br.row());
                                 });
    m_messageListener << connect(messages, &QAbstractItemModel::rowsRemoved, this,
                                 [this](const QModelIndex &, int f, int l) { messageRowsRemoved(f, l); });
    m_messageListener << connect(messages, &QAbstractItemModel::modelReset, this, [this] { messageReset(); });
    m_messageListener << connect(messages, &QAbstractItemModel::layoutChanged, this, [this] { messageReset(); });
    m_messageListener << connect(messages, &QAbstractItemModel::rowsMoved, this, [this] { messageReset(); });

    m_historyListener << connect(sessions, &QAbstractItemModel::rowsInserted, this,
                                 [this](const QModelIndex &, int f, int l) { sessionRowsInserted(f, l); });
    // A change inside a session comes with the message it touched; the session row's own
    // dataChanged that follows it is for views.
    m_historyListener << connect(sessions, &SessionListModel::messageChanged, this,
                                 [this](int s, int r) { sessionMessageChanged(s, r, Change::Replace); });
    m_historyListener << connect(sessions, &SessionListModel::messageInserted, this,
                                 [this](int s, int r) { sessionMessageChanged(s, r, Change::Insert); });
    m_historyListener << connect(sessions, &SessionListModel::messageRemoved, this,
                                 [this](int s, int r) { sessionMessageChanged(s, r, Change::Remove); });
    m_historyListener << connect(sessions, &QAbstractItemModel::rowsRemoved, this,
                                 [this](const QModelIndex &, int f, int l) { sessionRowsRemoved(f, l); });
    m_historyListener << connect(sessions, &QAbstractItemModel::modelReset, this, [this] { sessionReset(); });
    m_historyListener << connect(sessions, &QAbstractItemModel::layoutChanged, this, [this] { sessionReset(); });
    m_historyListener << connect(sessions, &QAbstractItemModel::rowsMoved, this, [this] { sessionReset(); });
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
}

// ---- current session

void HistoryRecorder::messageRowsInserted(int first, int last)
{
    const MessageListModel *model = m_controller->message();
    if (m_messageJson.size() + (last - first + 1) != model->count() || first > m_messageJson.size())
        return messageReset();
    for (int r = first; r <= last; ++r)
        m_messageJson.insert(r, messageToJson(model->at(r)));
    writeRecord(nullptr, &m_messageJson);
}

void HistoryRecorder::messageRowsChanged(int first, int last)
{
    const MessageListModel *model = m_controller->message();
    if (m_messageJson.size() != model->count() || first < 0 || last >= model->count())
        return messageReset();
    for (int r = first; r <= last; ++r)
        m_messageJson.replace(r, messageToJson(model->at(r)));
    writeRecord(nullptr, &m_messageJson);
}

void HistoryRecorder::messageRowsRemoved(int first, int last)
{
    const MessageListModel *model = m_controller->message();
    if (m_messageJson.size() - (last - first + 1) != model->count() || last >= m_messageJson.size())
        return messageReset();
    for (int r = last; r >= first; --r)
        m_messageJson.removeAt(r);
    writeRecord(nullptr, &m_messageJson);
}

void HistoryRecorder::messageReset()
{
    m_messageJson = messagesToJson(m_controller->message()->messages());
    writeRecord(nullptr, &m_messageJson);
}

// ---- archived sessions

void HistoryRecorder::sessionRowsInserted(int first, int last)
{
    const SessionListModel *model = m_controller->histroyMessage();
    if (m_historyJson.size() + (last - first + 1) != model->count() || first > m_historyJson.size())
        return sessionReset();
    for (int r = first; r <= last; ++r)
        m_historyJson.insert(r, messagesToJson(model->at(r)));
    writeRecord(&m_historyJson, nullptr);
}

void HistoryRecorder::sessionMessageChanged(int session, int row, Change change)
{
    const SessionListModel *model = m_controller->histroyMessage();
    if (m_historyJson.size() != model->count() || session < 0 || session >= model->count())
        return sessionReset();
    QJsonArray stored = m_historyJson.at(session).toArray();
    const MessageList &now = model->at(session);
    const qsizetype expected = stored.size() + (change == Change::Insert ? 1 : change == Change::Remove ? -1 : 0);
    if (expected != now.size() || row < 0 || row > stored.size() || (change != Change::Insert && row == stored.size()))
        return sessionReset();
    if (change == Change::Replace)
        stored.replace(row, messageToJson(now.at(row)));
    else if (change == Change::Insert)
        stored.insert(row, messageToJson(now.at(row)));
    else
        stored.removeAt(row);
    m_historyJson.replace(session, stored);
    writeRecord(&m_historyJson, nullptr);
}

void HistoryRecorder::sessionRowsRemoved(int first, int last)
{
    const SessionListModel *model = m_controller->histroyMessage();
    if (m_historyJson.size() - (last - first + 1) != model->count() || last >= m_historyJson.size())
        return sessionReset();
    for (int r = last; r >= first; --r)
        m_historyJson.removeAt(r);
    writeRecord(&m_historyJson, nullptr);
}

void HistoryRecorder::sessionReset()
{
    m_historyJson = sessionsToJson(m_controller->histroyMessage()->sessions());
    writeRecord(&m_historyJson, nullptr);
}

} // namespace tolven
