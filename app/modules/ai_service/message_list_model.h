#pragma once
// Observable message lists. A changed message is put in place of the old one and announced
// as a change of that one row; the list is only reset when it is replaced as a whole.

#include "list_model.h"
#include "message.h"

#include <QtQml/qqmlregistration.h>
#include <functional>

namespace tolven {

// The current session of a chat: one row per message.
class MessageListModel : public tolven::ListModelBase // qualified: the QML type registrar needs it
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a chat controller")
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        RoleRole,
        ContentRole,
        HideRole,
        MsgStateRole,
        ErrMsgRole,
        TranslateContentRole,
        TranslatingRole,
        ImgUrlsRole,
        MsgObjectIdRole,
        MessageRole, // the whole message
    };
    Q_ENUM(Role)

    explicit MessageListModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    bool isEmpty() const { return m_items.isEmpty(); }
    const Message &at(int i) const { return m_items.at(i); }
    const MessageList &messages() const { return m_items; }
    // Position of the message with this id, searching from the end (-1 when absent).
    int indexOfId(const QString &id) const;
    Q_INVOKABLE tolven::Message get(int row) const;
    // The roles whose fields differ between two messages (without the whole-message role).
    static QList<int> changedRoles(const Message &before, const Message &after);

    // Returns the new row.
    int append(const Message &message);
    // Announces the roles whose fields differ (and the whole-message role), so a streamed piece
    // changes the content, not every role.
    void replace(int row, const Message &message);
    // Changes the message at row through edit, in place: a streamed piece appended to a long
    // answer costs the piece (readers holding the old message keep it; it is shared, not changed).
    // roles names what edit changes; empty means any role.
    void update(int row, const std::function<void(Message &)> &edit, const QList<int> &roles = {});
    void removeAt(int row);
    void clear();
    void setMessages(const MessageList &messages);

private:
    int itemCount() const override { return int(m_items.size()); }
    QVariant dataAt(int row, int role) const override;
    MessageList m_items;
};

// The archived sessions of a chat, oldest first: one row per session.
//
// A change inside a session is announced twice: first by messageInserted, messageChanged or
// messageRemoved naming the session and the message's row in it (a view or the history
// recorder updates that one message), then by dataChanged of the session's row for views
// that show a session as a whole. Appending, replacing or resetting whole sessions uses the
// ordinary row signals only.
class SessionListModel : public tolven::ListModelBase // qualified: the QML type registrar needs it
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a chat controller")
public:
    enum Role {
        MessagesRole = Qt::UserRole + 1, // list of messages
        MessageCountRole,
    };
    Q_ENUM(Role)

    explicit SessionListModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    const MessageList &at(int i) const { return m_items.at(i); }
    const SessionList &sessions() const { return m_items; }
    Q_INVOKABLE QVariantList get(int row) const;

    struct Position
    {
        int session = -1;
        int message = -1;
        bool isValid() const { return session >= 0; }
    };
    // Where the message with this id lies, searching the newest session first.
    Position find(const QString &id) const;

    void append(const MessageList &session);
    void setSessions(const SessionList &sessions);
    // Puts message in place of the one at pos; that session's row changes.
    void replaceMessage(Position pos, const Message &message);
    // As MessageListModel::update, for the message at pos.
    void updateMessage(Position pos, const std::function<void(Message &)> &edit,
                       const QList<int> &roles = {});
    // Inserts message before pos.message (pos.message may be the session's size).
    void insertMessage(Position pos, const Message &message);
    void removeMessage(Position pos);

Q_SIGNALS:
    // Message `row` of archived session `session` was put in place (after the change). roles
    // names the MessageListModel roles that changed; empty means any.
    void messageChanged(int session, int row, const QList<int> &roles);
    // A message now stands at `row` of `session`; later ones moved down by one.
    void messageInserted(int session, int row);
    // The message that stood at `row` of `session` is gone; later ones moved up by one.
    void messageRemoved(int session, int row);

private:
    int itemCount() const override { return int(m_items.size()); }
    QVariant dataAt(int row, int role) const override;
    // pos names a message of a session (or, with end, the place after its last one).
    bool holds(Position pos, bool end = false) const;
    QList<MessageList> m_items;
};

} // namespace tolven
