#pragma once
// Keeps one chat controller's current session and archived sessions in the per-user store
// under "messageHistoryRecorder", one record per configuration.
//
// The records of one store live in one HistoryBook, bound to that key of the store: a list
// change only marks the record changed. When the store flushes, it takes shared copies of
// the lists (no conversion on the UI thread) and turns them into JSON on its disk thread, so
// a streamed piece costs the piece, not the message, the session or the store. The copies
// it shares are the book's own, kept up to date row by row: the controller's lists are never
// shared with a flush, so a piece after a flush does not copy a long session.

#include "message.h"

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <tolven/store/json_store.h>

#include <functional>
#include <optional>

namespace tolven {

class HistoryBook;
class MessageListModel;
class SessionListModel;

// What a recorder keeps of its chat: the configuration's key, whether it is hidden, the two
// lists, and how the chat puts its first prompt into an empty session (run once the stored
// lists are restored).
struct RecordedChat
{
    QString configKey;
    bool hidden = false;
    MessageListModel *message = nullptr;
    SessionListModel *history = nullptr;
    std::function<void()> addFirstPrompt;
};

class HistoryRecorder : public QObject
{
    Q_OBJECT
public:
    static inline const QString kStoreKey = QStringLiteral("messageHistoryRecorder");

    // Writes only into store, the one it is made with. Hidden configurations are neither
    // restored nor recorded.
    HistoryRecorder(const RecordedChat &chat, store::JsonStore *store);
    ~HistoryRecorder() override;

    // Restores both lists from the configuration's record and starts listening.
    void onCreate();
    // Puts the given lists into the configuration's record, making the record when needed.
    void saveMessage(const std::optional<SessionList> &history = std::nullopt,
                     const std::optional<MessageList> &message = std::nullopt);
    // Stops listening; nothing is written afterwards.
    void onDestory();

    bool isListening() const { return m_listening; }
    store::JsonStore *store() const { return m_store.data(); }

private:
    void subscribe();
    // The record in the store's book, made when missing; -1 without a store.
    int record();
    // Rows first to last of the current session changed or were appended (first < 0: any).
    void messageChanged(int first, int last);
    // Message row of archived session changed (row < 0: the session; session < 0: any).
    void historyChanged(int session, int row);

    QPointer<MessageListModel> m_message;
    QPointer<SessionListModel> m_history;
    std::function<void()> m_addFirstPrompt;
    QPointer<store::JsonStore> m_store;
    QPointer<HistoryBook> m_book;
    QString m_configKey;
    int m_record = -1;
    bool m_listening = false;
    QList<QMetaObject::Connection> m_messageListener;
    QList<QMetaObject::Connection> m_historyListener;
};

} // namespace tolven
