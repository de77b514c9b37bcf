#include "modules/ai_service/chat_support.h"

#include "helper/logger.h"
#include "helper/utils.h"
#include "modules/i18n/translate.h"
#include "services/app_core_service.h"
#include "services/service_registry.h"

#include <tolven/core/clock.h>

namespace tolven {

QString chatText(const QString &key) { return i18n::lookup(key); }

void chatLog(const QString &line) { Logger::instance().log(line); }

bool chatIsMobile() { return isMobile(); }

store::JsonStore *currentUserStore()
{
    auto *core = findService<AppCoreService>();
    return core ? core->box() : nullptr;
}

qint64 nowMicros() { return Clock::get().nowMs() * 1000; }

} // namespace tolven
