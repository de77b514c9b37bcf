/*
 * Defines the logging categories and switches their debug output with one pair of filter rules.
 * setSink installs a message handler once. That handler passes each message, prefixed with its
 * category, to the sink and then to the handler that was there before.
 */
#include "tolven/core/log.h"

#include <QMutex>

Q_LOGGING_CATEGORY(lcTolven, "Tolven")
Q_LOGGING_CATEGORY(lcApp, "tolven.app")
Q_LOGGING_CATEGORY(lcParse, "tolven.parse")
Q_LOGGING_CATEGORY(lcStore, "tolven.store")
Q_LOGGING_CATEGORY(lcEngine, "tolven.engine")
Q_LOGGING_CATEGORY(lcNet, "tolven.net")

namespace tolven::log {

namespace {
bool g_debug = false;
Sink g_sink = nullptr;
QtMessageHandler g_previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (g_sink)
        g_sink(
            QStringLiteral("%1: %2").arg(QString::fromLatin1(ctx.category ? ctx.category : "default"), msg));
    if (g_previous)
        g_previous(type, ctx, msg);
}

void applyRules()
{
    const QString level = g_debug ? QStringLiteral("true") : QStringLiteral("false");
    // One rule covers the "Tolven" category and the other every "tolven." category, so all six
    // switch together.
    QLoggingCategory::setFilterRules(QStringLiteral("Tolven.debug=%1\ntolven.*.debug=%1").arg(level));
}
} // namespace

void setDebugEnabled(bool on)
{
    g_debug = on;
    applyRules();
}

bool debugEnabled() { return g_debug; }

void initFromEnvironment(const QStringList &arguments)
{
    const QByteArray env = qgetenv("TOLVEN_DEBUG");
    // Any non-empty TOLVEN_DEBUG other than "0" turns debug on, e.g. "1" or "yes".
    setDebugEnabled(arguments.contains(QStringLiteral("--debug")) || (!env.isEmpty() && env != "0"));
}

void setSink(Sink sink)
{
    g_sink = sink;
    // The handler is installed only once. setSink(nullptr) leaves it in place, and it then only
    // forwards to the previous handler.
    if (sink && !g_previous)
        g_previous = qInstallMessageHandler(handler);
}

bool isSecretHeader(const QByteArray &name)
{
    const QByteArray n = name.toLower();
    // This is a case-insensitive substring match. "X-Parse-REST-API-Key" counts as secret through
    // "key", while "Content-Type" does not.
    return n.contains("key") || n.contains("token") || n.contains("authorization") || n.contains("cookie") ||
           n.contains("secret") || n.contains("password") || n == "x-parse-application-id";
}

QString redactHeader(const QByteArray &name, const QByteArray &value)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(name),
                                        isSecretHeader(name) ? QStringLiteral("<redacted>")
                                                             : QString::fromUtf8(value));
}

} // namespace tolven::log
