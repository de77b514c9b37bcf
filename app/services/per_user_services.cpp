/*
 * Creates the services that belong to one signed-in user and registers them in turn. The same
 * store goes to the chat-configuration list, the image service and the favourites, while the
 * text-chat service gets none.
 */
#include "services/per_user_services.h"

#include "modules/ai_service/midjourney/mid_journey_service.h"
#include "modules/ai_service/openai/open_ai_service.h"
#include "modules/favorite/favorite_controller.h"
#include "services/chat_window_history_service.h"
#include "services/service_registry.h"

namespace tolven {

void makePerUserServices(store::JsonStore *box)
{
    // init() runs only after the list has been handed to the registry.
    auto *configs = putService(new ChatWindowHistoryService(box));
    configs->init();
    putService(new OpenAiService);
    // initUploadClient() is called before the image service is registered.
    auto *midJourney = new MidJourneyService(box);
    midJourney->initUploadClient();
    putService(midJourney);
    putService(new FavoriteController(box)); // loads the favourites at once
}

} // namespace tolven
