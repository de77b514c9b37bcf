#pragma once
// The chat windows open in the workspace and which of them is current. Opens a window for
// a configuration with the right chat controller, switches, opens configurations from JSON
// (after adding them to the configuration list) and removes windows.

#include "chat_controller_factories.h"
#include "list_model.h"
#include "single_chat_config.h"
#include "single_chat_window.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <tolven/store/json_store.h>

namespace tolven {

class ChatWindowHistoryService;

// The open windows in the order they were opened.
class ChatWindowListModel : public tolven::ListModelBase // qualified: the QML type registrar needs it
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the window controller")
public:
    enum Role {
        WindowRole = Qt::UserRole + 1,
        ControllerRole,
        KeyRole,
    };
    Q_ENUM(Role)

    explicit ChatWindowListModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    SingleChatWindow *at(int i) const { return m_items.value(i); }
    Q_INVOKABLE tolven::SingleChatWindow *get(int row) const { return at(row); }
    const QList<SingleChatWindow *> &windows() const { return m_items; }

    void append(SingleChatWindow *window);
    SingleChatWindow *takeAt(int row);

private:
    int itemCount() const override { return int(m_items.size()); }
    QVariant dataAt(int row, int role) const override;

    QList<SingleChatWindow *> m_items;
};

class WindowFreamworkController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workspace frame")
    Q_PROPERTY(tolven::ChatWindowListModel *chatWindowList READ chatWindowList CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(tolven::SingleChatWindow *currentWindow READ currentWindow NOTIFY currentWindowChanged)
    Q_PROPERTY(bool showRightSide READ showRightSide WRITE setShowRightSide NOTIFY showRightSideChanged)
    Q_PROPERTY(
        bool showEditorPanel READ showEditorPanel WRITE setShowEditorPanel NOTIFY showEditorPanelChanged)
public:
    // Makes the controller of an image-chat window; the image engine installs it.
    using ControllerFactory = ChatControllerFactory;
    static void setImageControllerFactory(ControllerFactory factory);

    // store nullptr: the signed-in user's store at this moment; every controller made here
    // records into that store.
    explicit WindowFreamworkController(store::JsonStore *store = nullptr, QObject *parent = nullptr);
    ~WindowFreamworkController() override;

    // Makes a controller, registers it in place of any earlier one and runs onInit.
    static WindowFreamworkController *registerNew(store::JsonStore *store = nullptr);

    ChatWindowListModel *chatWindowList() const { return m_chatWindowList; }
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    SingleChatWindow *currentWindow() const;
    bool showRightSide() const { return m_showRightSide; }
    void setShowRightSide(bool on);
    bool showEditorPanel() const { return m_showEditorPanel; }
    void setShowEditorPanel(bool on);
    store::JsonStore *store() const { return m_store.data(); }

    // Lifecycle step at registration: desktop systems open the first saved configuration.
    void onInit();
    Q_INVOKABLE void openHistoryConfig();
    // Makes a controller and a window for config, appends the window and selects it.
    SingleChatWindow *createWindowFromConfig(const SingleChatConfigPtr &config);
    // Selects the window of config, opening one when there is none.
    void switchChat(const SingleChatConfigPtr &config);
    Q_INVOKABLE void switchChat(tolven::SingleChatConfig *config);
    // Adds a configuration from JSON (the default template when none is given) to the
    // configuration list and opens it; an already open window of it is reused.
    void createWindowFromConfigJson(const std::optional<QJsonObject> &configJson = std::nullopt);
    Q_INVOKABLE void createWindowFromConfigJson(const QVariantMap &configJson);
    Q_INVOKABLE void createNewChat() { createWindowFromConfigJson(); }
    // Removes the window; the last window becomes current when the removed one was at or
    // before the current one. Its controller is not closed.
    Q_INVOKABLE void removeWindow(int index);
    Q_INVOKABLE void switchRightSideWindow(const QString &tab);
    // Row of the open window of the configuration with this key, -1 when none.
    Q_INVOKABLE int indexOfConfig(const QString &uniqueKey) const;
    // Closes the controllers of every window made here, open or removed (sign-out).
    void closeAll();

    // The default template row; by default the core service's.
    void setDefaultTemplateProvider(std::function<QVariantMap()> provider)
    {
        m_defaultTemplate = std::move(provider);
    }

Q_SIGNALS:
    void currentIndexChanged();
    void currentWindowChanged();
    void showRightSideChanged();
    void showEditorPanelChanged();

private:
    SingleChatControllerInterface *makeController(const SingleChatConfigPtr &config);
    void watchConfigList();

    ChatWindowListModel *m_chatWindowList;
    QPointer<store::JsonStore> m_store;
    QString m_userId;
    int m_currentIndex = 0;
    bool m_showRightSide = false;
    bool m_showEditorPanel = false;
    QList<QPointer<SingleChatWindow>> m_removed; // kept alive: their controllers stay open
    std::function<QVariantMap()> m_defaultTemplate;
    QPointer<ChatWindowHistoryService> m_watchedConfigList;
};

} // namespace tolven
