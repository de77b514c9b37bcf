#include "services/per_user_services.h"

#include "modules/ai_service/openai/open_ai_service.h"
#include "services/chat_window_history_service.h"
#include "services/service_registry.h"

namespace tolven {

void makePerUserServices(store::JsonStore *box)
{
    auto *configs = putService(new ChatWindowHistoryService(box));
    configs->init();
    putService(new OpenAiService);
}

} // namespace tolven
