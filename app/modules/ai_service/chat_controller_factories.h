#pragma once
// Which chat controller a chat window gets, by its configuration's service type. The text and
// image chats register their makers here; the window controller asks, without knowing them.

#include "single_chat_config.h"

#include <QString>
#include <functional>

namespace tolven::store {
class JsonStore;
}

namespace tolven {

class SingleChatControllerInterface;

using ChatControllerFactory = std::function<SingleChatControllerInterface *(const SingleChatConfigPtr &config,
                                                                            store::JsonStore *store)>;

// Replaces the maker for the service type; an empty one removes it.
void setChatControllerFactory(const QString &serviceType, ChatControllerFactory factory);
// The maker for the service type; empty when none is registered.
ChatControllerFactory chatControllerFactory(const QString &serviceType);

} // namespace tolven
