/*
 * Builds REST queries on one class, runs them through a ParseClient and reshapes the replies into
 * plain maps. Equality filters, limit and skip build up on the query object through chainable
 * setters, and urlQuery turns them into GET parameters. find and get are coroutines that check the
 * class name, and for get the object id, before sending, because both go straight into the request
 * path. Every object they return is tagged with its className.
 */
#include "tolven/parse/parse_query.h"

#include "tolven/parse/parse_client.h"

#include <tolven/core/log.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace tolven::parse {

namespace {

// Pulls the "results" list out of a query reply. A reply without such a list becomes a failure
// that keeps the original status. Entries that are not objects are dropped with a warning, and
// each kept row gains a className key, replacing any key of that name. For example,
// {"results":[{"objectId":"a"},5]} for "Game" yields one row, {"objectId":"a","className":"Game"}.
ParseResponse rowsFrom(const ParseResponse &r, const QString &className)
{
    const QVariant results = r.result.toMap().value(u"results"_s);
    if (results.typeId() != QMetaType::QVariantList)
        return ParseResponse::failure(ParseError::OtherCause, u"The server's reply has no results."_s,
                                      r.statusCode);
    QVariantList rows;
    const QVariantList list = results.toList();
    for (const QVariant &v : list) {
        if (v.typeId() != QMetaType::QVariantMap) {
            qCWarning(lcParse) << "skipped a row of" << className << "that is not an object";
            continue;
        }
        QVariantMap row = v.toMap();
        row.insert(u"className"_s, className);
        rows.append(row);
    }
    return ParseResponse::ok(rows, r.statusCode);
}

} // namespace

ParseQuery::ParseQuery(QString className, ParseClient *client)
    : m_className(std::move(className))
    , m_client(client)
{}

// Uses the client given at construction while m_client still holds one, and the shared instance
// otherwise.
ParseClient *ParseQuery::client() const { return m_client ? m_client.data() : &ParseClient::instance(); }

ParseQuery &ParseQuery::whereEqualTo(const QString &key, const QVariant &value)
{
    // A second call with the same key replaces the earlier value instead of combining with it.
    m_where.insert(key, value);
    return *this;
}

ParseQuery &ParseQuery::setLimit(int limit)
{
    m_limit = limit;
    return *this;
}

ParseQuery &ParseQuery::setSkip(int skip)
{
    m_skip = skip;
    return *this;
}

QUrlQuery ParseQuery::urlQuery() const
{
    QUrlQuery q;
    // For example, whereEqualTo("score", 5) sends where={"score":5} as compact JSON.
    if (!m_where.isEmpty())
        q.addQueryItem(
            u"where"_s,
            QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(m_where)).toJson(QJsonDocument::Compact)));
    // A negative limit counts as unset and the parameter is left out, while 0 is still sent as
    // limit=0.
    if (m_limit >= 0)
        q.addQueryItem(u"limit"_s, QString::number(m_limit));
    if (m_skip > 0)
        q.addQueryItem(u"skip"_s, QString::number(m_skip));
    return q;
}

bool ParseQuery::isValidClassName(const QString &name)
{
    // The first character must be a letter or an underscore, and the name may have at most 128
    // characters. So "_User" passes, while "9Lives" and the empty string fail.
    static const QRegularExpression re(u"^[A-Za-z_][A-Za-z0-9_]{0,127}$"_s);
    return re.match(name).hasMatch();
}

bool ParseQuery::isValidObjectId(const QString &id)
{
    // The id must be one to 64 ASCII letters or digits, so it can be appended to the path
    // unchanged.
    static const QRegularExpression re(u"^[A-Za-z0-9]{1,64}$"_s);
    return re.match(id).hasMatch();
}

QCoro::Task<ParseResponse> ParseQuery::find() const
{
    // Everything is copied before the first suspension: the query may be gone by then.
    const QString className = m_className;
    const QUrlQuery query = urlQuery();
    ParseClient *c = client();
    // This check comes before sending because the name is joined into the URL path.
    if (!isValidClassName(className))
        co_return ParseResponse::failure(ParseError::InvalidClassName, u"Invalid class name."_s);
    const ParseResponse r = co_await c->send("GET", u"/classes/"_s + className, query);
    // Transport and server failures pass through unchanged, keeping their code and status.
    if (!r.success)
        co_return r;
    co_return rowsFrom(r, className);
}

QCoro::Task<ParseResponse> ParseQuery::get(QString objectId) const
{
    const QString className = m_className;
    ParseClient *c = client();
    if (!isValidClassName(className))
        co_return ParseResponse::failure(ParseError::InvalidClassName, u"Invalid class name."_s);
    // A malformed id is reported as InvalidQuery, not as a missing object, and no request is made.
    if (!isValidObjectId(objectId))
        co_return ParseResponse::failure(ParseError::InvalidQuery, u"Invalid object id."_s);
    ParseResponse r = co_await c->send("GET", u"/classes/"_s + className + u"/"_s + objectId);
    // Only a successful result is tagged with className; a failure is returned as it came.
    if (r.success) {
        QVariantMap object = r.result.toMap();
        object.insert(u"className"_s, className);
        r.result = object;
    }
    co_return r;
}

} // namespace tolven::parse
