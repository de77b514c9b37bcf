#pragma once
// Keeps one chat controller's current session and archived sessions in the per-user store
// under "messageHistoryRecorder", one record per configuration.
//
// The recorder mirrors both lists as JSON and applies each list change to its mirror, so a
// streamed piece costs the changed message, not the whole history; the store serialises
// and flushes off the UI thread.

#include "modules/ai_service/message_map.h"

#include <QJsonArray>
#include <QObject>
#include <tolven/store/json_store.h>
#include <QPointer>
#include <optional>

namespace tolven {

class SingleChatControllerInterface;

class HistoryRecorder : public QObject
{
    Q_OBJECT
public:
    static inline const QString kStoreKey = QStringLiteral("messageHistoryRecorder");

    // Writes only into store, the one it is made with. Hidden configurations are neither
    // restored nor recorded.
    HistoryRecorder(SingleChatControllerInterface *controller, store::JsonStore *store);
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
    void writeRecord(const QJsonArray *history, const QJsonArray *message, const QJsonArray *unreadable = nullptr);
    QJsonArray readRecords();
    int recordIndex(const QJsonArray &records);

    void messageRowsInserted(int first, int last);
    void messageRowsChanged(int first, int last);
    void messageRowsRemoved(int first, int last);
    void messageReset();
    void sessionRowsInserted(int first, int last);
    enum class Change { Replace, Insert, Remove };
    void sessionMessageChanged(int session, int row, Change change);
    void sessionRowsRemoved(int first, int last);
    void sessionReset();

    QPointer<SingleChatControllerInterface> m_controller;
    QPointer<store::JsonStore> m_store;
    QString m_configKey;
    QJsonArray m_messageJson;
    QJsonArray m_historyJson;
    int m_recordIndex = -1;
    bool m_listening = false;
    QList<QMetaObject::Connection> m_messageListener;
    QList<QMetaObject::Connection> m_historyListener;
};

} // namespace tolven
