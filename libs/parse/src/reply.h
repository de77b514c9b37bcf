#pragma once
// Turns what came back for one request into a ParseResponse.

#include "tolven/parse/parse_error.h"

#include <QByteArray>
#include <QString>

namespace tolven::parse::detail {

// httpStatus 0 means no HTTP reply (transportError describes why). On success the result
// is the reply's JSON object as a QVariantMap; callers pick out what they return.
ParseResponse interpretReply(int httpStatus, const QByteArray &body, const QString &transportError,
                             bool timedOut);

// The code for an HTTP failure whose body names none.
int codeForStatus(int httpStatus);

} // namespace tolven::parse::detail
