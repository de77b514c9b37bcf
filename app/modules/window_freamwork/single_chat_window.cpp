/*
 * Stores one window's input text and selection base behind setters that emit only on a real
 * change.
 */
#include "modules/window_freamwork/single_chat_window.h"

#include <QQmlEngine>
#include <algorithm>

namespace tolven {

SingleChatWindow::SingleChatWindow(SingleChatControllerInterface *controller, const QString &key, QObject *parent)
    : QObject(parent), m_controller(controller), m_key(key)
{
    // Reparenting makes the window delete its controller, and C++ ownership keeps QML from
    // collecting either object.
    m_controller->setParent(this);
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_controller, QQmlEngine::CppOwnership);
}

SingleChatWindow::~SingleChatWindow() = default;

void SingleChatWindow::setInputText(const QString &text)
{
    if (m_inputText == text)
        return;
    m_inputText = text;
    Q_EMIT inputTextChanged();
}

void SingleChatWindow::setSelectionBase(int base)
{
    // Any negative base collapses to -1, so -5 becomes -1 and "no cursor" has a single value.
    base = std::max(-1, base);
    if (m_selectionBase == base)
        return;
    m_selectionBase = base;
    Q_EMIT selectionBaseChanged();
}

} // namespace tolven
