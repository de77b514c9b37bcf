#pragma once
// A query on one backend class: equality conditions, limit and skip.

#include "tolven/parse/parse_error.h"

#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <QVariantMap>
#include <qcorotask.h>

namespace tolven::parse {

class ParseClient;

class ParseQuery
{
public:
    // client: nullptr for ParseClient::instance().
    explicit ParseQuery(QString className, ParseClient *client = nullptr);

    ParseQuery &whereEqualTo(const QString &key, const QVariant &value);
    ParseQuery &setLimit(int limit); // < 0: the server's default
    ParseQuery &setSkip(int skip);

    QString className() const { return m_className; }
    QVariantMap where() const { return m_where; }
    int limit() const { return m_limit; }
    int skip() const { return m_skip; }
    // "where", "limit" and "skip" as the REST API reads them.
    QUrlQuery urlQuery() const;

    // Result: the rows (QVariantList of QVariantMap), each with "className" added. A row
    // that is not an object is skipped with a log line.
    QCoro::Task<ParseResponse> find() const;
    // Result: the object (QVariantMap with "className").
    QCoro::Task<ParseResponse> get(QString objectId) const;

    static bool isValidClassName(const QString &name);
    static bool isValidObjectId(const QString &id);

private:
    ParseClient *client() const;

    QString m_className;
    QPointer<ParseClient> m_client;
    QVariantMap m_where;
    int m_limit = -1;
    int m_skip = 0;
};

} // namespace tolven::parse
