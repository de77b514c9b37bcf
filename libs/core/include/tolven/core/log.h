#pragma once
// Logging categories. Debug output is off unless the debug switch is on (TOLVEN_DEBUG=1 or
// --debug). Rule for every caller: never log a header value, a key, a session token, a
// password or a request/response body.

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcTolven) // the chat client's own logger ("Tolven")
Q_DECLARE_LOGGING_CATEGORY(lcApp)    // general application diagnostics
Q_DECLARE_LOGGING_CATEGORY(lcParse)  // backend client
Q_DECLARE_LOGGING_CATEGORY(lcStore)  // per-user store
Q_DECLARE_LOGGING_CATEGORY(lcEngine) // engine channels and plug-ins
Q_DECLARE_LOGGING_CATEGORY(lcNet)    // chat proxy and uploads

namespace tolven::log {

// Turns debug output of all Tolven categories on or off.
void setDebugEnabled(bool on);
bool debugEnabled();
// Reads TOLVEN_DEBUG and the --debug argument.
void initFromEnvironment(const QStringList &arguments);

// Installs a handler that also hands every formatted line to sink (tests use it to scan
// for secrets). Pass nullptr to remove.
using Sink = void (*)(const QString &line);
void setSink(Sink sink);

// A header value as it may appear in a log: secret headers become "<redacted>".
QString redactHeader(const QByteArray &name, const QByteArray &value);
bool isSecretHeader(const QByteArray &name);

} // namespace tolven::log
