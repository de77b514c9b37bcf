/*
 * Builds one user's services at sign-in and registers each one. The chat-configuration list, the
 * image service and the favourites share the store passed in as box.
 */
#include "per_user_services.h"

#include "chat_window_history_service.h"
#include "favorite_controller.h"
#include "mid_journey_service.h"
#include "open_ai_service.h"
#include "service_registry.h"

namespace tolven {

void makePerUserServices(store::JsonStore *box)
{
    // The list is registered first, then init() loads or seeds it from the store.
    auto *configs = putService(new ChatWindowHistoryService(box));
    configs->init();
    putService(new OpenAiService);
    // The image service gets its upload client before it is registered.
    auto *midJourney = new MidJourneyService(box);
    midJourney->initUploadClient();
    putService(midJourney);
    putService(new FavoriteController(box)); // loads the favourites at once
}

} // namespace tolven
