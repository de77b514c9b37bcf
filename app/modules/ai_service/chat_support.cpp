/*
 * Thin forwarders from the chat engine to shared services: translation lookup, the Tolven logger
 * (which drops lines while switched off), the platform test, the store of the registered
 * AppCoreService, and the program clock.
 */
#include "chat_support.h"

#include "app_core_service.h"
#include "logger.h"
#include "service_registry.h"
#include "translate.h"
#include "utils.h"

#include <tolven/core/clock.h>

namespace tolven {

QString chatText(const QString &key) { return i18n::lookup(key); }

void chatLog(const QString &line) { Logger::instance().log(line); }

bool chatIsMobile() { return isMobile(); }

store::JsonStore *currentUserStore()
{
    auto *core = findService<AppCoreService>();
    // Returns nullptr when no AppCoreService is registered.
    return core ? core->box() : nullptr;
}

// The clock counts in milliseconds, so the result is always a multiple of 1000; for example, 1500
// ms gives 1500000.
qint64 nowMicros() { return Clock::get().nowMs() * 1000; }

} // namespace tolven
