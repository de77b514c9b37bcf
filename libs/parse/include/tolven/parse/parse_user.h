#pragma once
// The signed-in user: the record's columns (with "objectId") and the session token, which
// is kept apart so that it never travels with the record into the preferences or a log.

#include <QString>
#include <QVariantMap>

namespace tolven::parse {

struct ParseUser
{
    QVariantMap data;     // columns of the user record, "objectId" included
    QString sessionToken; // secret

    bool isValid() const { return !objectId().isEmpty(); }
    QString objectId() const { return data.value(QStringLiteral("objectId")).toString(); }
    QString username() const { return data.value(QStringLiteral("username")).toString(); }
    QString email() const { return data.value(QStringLiteral("email")).toString(); }
    QVariant value(const QString &column) const { return data.value(column); }

    // Columns that must never be kept with the record (the token, a password, linked
    // accounts' credentials).
    static bool isSecretColumn(const QString &column);
    // The record without secret columns: what may be stored in plain preferences.
    QVariantMap publicRecord() const;
    // Splits a server reply into record and token.
    static ParseUser fromServer(const QVariantMap &reply);
};

} // namespace tolven::parse
