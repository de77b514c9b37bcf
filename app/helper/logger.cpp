/*
 * Keeps one process-wide logger as a function-local static; log and error write to the lcTolven
 * debug category only while m_enabled is set, and builder() switches it on and returns that same
 * instance.
 */
#include "logger.h"

#include <tolven/core/log.h>

namespace tolven {

Logger &Logger::instance()
{
    static Logger logger;
    return logger;
}

Logger &Logger::builder()
{
    Logger &logger = instance();
    logger.m_enabled = true;
    return logger;
}

void Logger::log(const QString &text) const
{
    if (m_enabled)
        qCDebug(lcTolven).noquote() << text;
}

void Logger::error(const QString &error, const QString &stackTrace) const
{
    if (!m_enabled)
        return;
    // With an empty trace only the error text is written, without the trailing newline.
    if (stackTrace.isEmpty())
        qCDebug(lcTolven).noquote() << "error" << error;
    else
        qCDebug(lcTolven).noquote() << "error" << error << "\n" << stackTrace;
}

} // namespace tolven
