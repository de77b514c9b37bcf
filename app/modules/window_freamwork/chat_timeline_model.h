#pragma once
// The chat window's message list as one flat list: the tips header, the messages of each
// archived session followed by a "restart" separator, then the current session. Hidden
// messages have no row. A change of one message (a streamed piece, also into an archived
// session) changes one row; only structural changes insert or remove rows.

#include "single_chat_controller_interface.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace tolven {

class ChatTimelineModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolven::SingleChatControllerInterface *controller READ controller WRITE setController NOTIFY
                   controllerChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Kind { TipsRow, MessageRow, SeparatorRow };
    Q_ENUM(Kind)
    enum Role {
        KindRole = Qt::UserRole + 1,
        TextRole,    // "content", or "..." while it is empty
        ContentRole, // "content" as stored
        RoleRole,    // "role"
        IsAssistantRole,
        MsgStateRole,         // MessageState as int; sendSucc when missing
        ErrMsgRole,           // "" when missing
        MsgIdRole,            // "" when missing
        ImgUrlsRole,          // "" when missing
        TranslateContentRole, // as stored (undefined when missing)
        TranslatingRole,      // "translating" == "translating"
        SessionRole,          // archived session index, -1 for the current session
        TipsRole,             // the configuration's tips (tips row)
        MsgStateNameRole,     // the state's name ("sendSucc" when missing), as the message view takes it
    };
    Q_ENUM(Role)

    explicit ChatTimelineModel(QObject *parent = nullptr);

    SingleChatControllerInterface *controller() const { return m_controller.data(); }
    void setController(SingleChatControllerInterface *controller);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Row of the message with this id, -1 when it has no row.
    Q_INVOKABLE int rowOfMessage(const QString &id) const;

    // An archived session's message changed, was inserted or removed (at its position in
    // the session before the change, for a removal). roles: the message roles that changed,
    // as MessageListModel names them; empty means any.
    void archivedMessageChanged(int session, int message, const QList<int> &roles = {});
    void archivedMessageInserted(int session, int message);
    void archivedMessageRemoved(int session, int message);

Q_SIGNALS:
    void controllerChanged();
    void countChanged();

private:
    // The shown messages of one session: their positions in the session, ascending.
    using Shown = QList<int>;

    struct Place
    {
        Kind kind = TipsRow;
        int session = -1; // -1: current
        int message = -1;
    };

    void rebuild();
    void connectSources();
    bool wantsTips() const;
    void syncTips();
    Shown shownOf(const MessageList &messages) const;
    const MessageList *sessionMessages(int session) const;
    int sessionStart(int session) const; // first row of an archived session (-1: current)
    int currentStart() const;
    Place placeOf(int row) const;
    void recomputeStarts();

    // Current session.
    void currentInserted(int first, int last);
    void currentRemoved(int first, int last);
    void currentChanged(int first, int last, const QList<int> &roles);
    // Archived sessions as whole rows of the session list.
    void sessionsInserted(int first, int last);
    void sessionsRemoved(int first, int last);

    // One message at position m of a session (archived or current) changed; roles as in
    // archivedMessageChanged.
    void messageChanged(int session, int m, const QList<int> &roles);
    void messageInserted(int session, int m);
    void messageRemoved(int session, int m);
    void messagesRemoved(int session, int first, int last);
    Shown &shownRef(int session);
    // Rows first..last come or go around change, which updates the shown lists and tips.
    void insertRowsWith(int first, int last, const std::function<void()> &change);
    void removeRowsWith(int first, int last, const std::function<void()> &change);

    QPointer<SingleChatControllerInterface> m_controller;
    QList<QMetaObject::Connection> m_connections;
    bool m_tips = false;
    QList<Shown> m_archived;
    QList<int> m_archivedStart; // first row of each archived session
    Shown m_current;
    int m_count = 0;
    bool m_archiving = false; // "New Chat" announced, its session not yet appended
    int m_adoptedCurrent = 0; // messages of the session taken over, whose removal comes next
};

} // namespace tolven
