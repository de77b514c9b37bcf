/*
 * Implements the part shared by both chat controllers: window texts taken from the configuration,
 * the current and archived message lists, and the history recorder. The constructor creates both
 * lists and marks them and the configuration as C++-owned. Derived constructors then call
 * startHistory, whose recorder receives the lists, the configuration key and a callback that adds
 * the first prompt. newChat archives the current session and empties it. onClose stops recording
 * and emits closed once.
 */
#include "single_chat_controller_interface.h"

#include "chat_support.h"
#include "history_recorder.h"
#include "service_registry.h"

#include <tolven/store/json_store.h>

#include <QQmlEngine>

namespace tolven {

// A null store means the signed-in user's store at this moment. m_store is a QPointer, so store()
// returns null once that store is destroyed.
SingleChatControllerInterface::SingleChatControllerInterface(SingleChatConfigPtr config,
                                                             store::JsonStore *store, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_store(store ? store : currentUserStore())
    , m_message(new MessageListModel(this))
    , m_histroyMessage(new SessionListModel(this))
{
    Q_ASSERT(m_config);
    // QML reaches these through calls; they belong to the controller, never to the JS heap.
    QQmlEngine::setObjectOwnership(m_message, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_histroyMessage, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_config.data(), QQmlEngine::CppOwnership);
    takeWindowTexts();
}

// An empty defaultTitle leaves all three window texts untouched, not only the title.
void SingleChatControllerInterface::takeWindowTexts()
{
    if (m_config->defaultTitle().isEmpty())
        return;
    setWindowEmoji(m_config->emojiIcon());
    setWindowTitle(m_config->defaultTitle());
    setWindowDescribe(m_config->describe());
}

// A null or identical pointer is ignored. The key must match because the recorder was made with
// the old key and is not rebuilt here.
void SingleChatControllerInterface::setConfig(SingleChatConfigPtr config)
{
    if (!config || config == m_config)
        return;
    Q_ASSERT(config->uniqueKey() == m_config->uniqueKey()); // the history record stays the same
    m_config = std::move(config);
    // The new object is another QObject, so its ownership has to be set again.
    QQmlEngine::setObjectOwnership(m_config.data(), QQmlEngine::CppOwnership);
    takeWindowTexts();
    Q_EMIT configChanged();
}

SingleChatControllerInterface::~SingleChatControllerInterface() = default;

// addFirstPrompt captures this. The recorder is owned by m_historyRecoder and is destroyed with
// the controller. It receives m_store.data(), which is null if the store is already gone.
void SingleChatControllerInterface::startHistory()
{
    RecordedChat chat;
    chat.configKey = m_config->uniqueKey();
    chat.hidden = m_config->hideController();
    chat.message = m_message;
    chat.history = m_histroyMessage;
    chat.addFirstPrompt = [this] { getMessage(); };
    m_historyRecoder = std::make_unique<HistoryRecorder>(chat, m_store.data());
}

store::JsonStore *SingleChatControllerInterface::store() const { return m_store.data(); }

void SingleChatControllerInterface::setWindowEmoji(const QString &v)
{
    if (m_windowEmoji == v)
        return;
    m_windowEmoji = v;
    Q_EMIT windowEmojiChanged();
}

void SingleChatControllerInterface::setWindowTitle(const QString &v)
{
    if (m_windowTitle == v)
        return;
    m_windowTitle = v;
    Q_EMIT windowTitleChanged();
}

void SingleChatControllerInterface::setWindowDescribe(const QString &v)
{
    if (m_windowDescribe == v)
        return;
    m_windowDescribe = v;
    Q_EMIT windowDescribeChanged();
}

void SingleChatControllerInterface::setSendMessages(const QString &v)
{
    if (m_sendMessages == v)
        return;
    m_sendMessages = v;
    Q_EMIT sendMessagesChanged();
}

MessageListModel *SingleChatControllerInterface::getMessage()
{
    if (m_message->isEmpty() && !m_config->prompt().isEmpty())
        addMessage({}, m_config->prompt());
    return m_message;
}

// archivingCurrent is emitted before the copy, so listeners still see the filled session.
void SingleChatControllerInterface::newChat()
{
    Q_EMIT archivingCurrent();
    m_histroyMessage->append(m_message->messages());
    m_message->clear();
}

void SingleChatControllerInterface::cancel()
{
    // Image chats have nothing to stop: their jobs run on the backend.
}

// Can be called more than once: the recorder's onDestory runs on every call, but closed is emitted
// only the first time because m_closed stays set.
void SingleChatControllerInterface::onClose()
{
    if (m_historyRecoder)
        m_historyRecoder->onDestory();
    if (!m_closed) {
        m_closed = true;
        Q_EMIT closed();
    }
}

} // namespace tolven
