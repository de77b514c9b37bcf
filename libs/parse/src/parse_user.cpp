/*
 * Separates the user columns that may be kept or shown from those that must not: the session
 * token, password, auth data and any column whose name starts with an underscore.
 */
#include "tolven/parse/parse_user.h"

namespace tolven::parse {

bool ParseUser::isSecretColumn(const QString &column)
{
    return column == QLatin1String("sessionToken") || column == QLatin1String("password") ||
           column == QLatin1String("authData") || column.startsWith(QLatin1Char('_'));
}

QVariantMap ParseUser::publicRecord() const
{
    QVariantMap out;
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        if (!isSecretColumn(it.key()))
            out.insert(it.key(), it.value());
    return out;
}

// The token is copied into its own field before filtering, because the filter drops it from data.
ParseUser ParseUser::fromServer(const QVariantMap &reply)
{
    ParseUser u;
    u.sessionToken = reply.value(QStringLiteral("sessionToken")).toString();
    for (auto it = reply.cbegin(); it != reply.cend(); ++it)
        if (!isSecretColumn(it.key()))
            u.data.insert(it.key(), it.value());
    return u;
}

} // namespace tolven::parse
