/*
 * Builds the reply each plug-in sends for a method it does not handle: code "unknown-method",
 * naming the method and the channel.
 */
#pragma once
#include <tolven/engine/method_channel.h>

namespace tolven::plugins {

inline void unknownMethod(const engine::MethodCall &call, engine::MethodResult &result,
                          const QString &channel)
{
    result.error(QStringLiteral("unknown-method"),
        QStringLiteral("Method \"%1\" is not known on channel \"%2\"").arg(call.method, channel));
}

} // namespace tolven::plugins
