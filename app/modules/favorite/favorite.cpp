/*
 * Builds, restores and writes out one favourite record. The constructor fills a missing id from
 * the element's own "id", else a new UUID, and a zero time from the clock. fromMap checks each
 * stored field's type before handing the values to that constructor, so a restored map with no id
 * or time gets the same defaults as a new favourite. toMap writes the form that fromMap reads
 * back, and the getters read the element's "prompt" and "url".
 */
#include "favorite.h"

#include <tolven/core/clock.h>

#include <QHash>
#include <QJsonDocument>
#include <QUuid>
#include <cmath>

namespace tolven {

namespace {

const QString kId = QStringLiteral("id");
const QString kFrom = QStringLiteral("from");
const QString kElement = QStringLiteral("element");
const QString kTag = QStringLiteral("tag");
const QString kTime = QStringLiteral("time");

// A missing key and a JSON null count alike as not given, both in fromMap and in getImg.
bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

// A text field: absent gives "", a text itself; anything else is damage.
bool readText(const QJsonObject &map, const QString &key, QString *out, QString *why)
{
    const QJsonValue v = map.value(key);
    if (absent(v)) {
        out->clear();
        return true;
    }
    if (!v.isString()) {
        if (why)
            *why = QStringLiteral("\"%1\" is not a text").arg(key);
        return false;
    }
    *out = v.toString();
    return true;
}

} // namespace

Favorite::Favorite(const QJsonObject &element, const QString &from, const QString &tag, const QString &id,
                   qint64 time)
    : m_from(from)
    , m_tag(tag)
    , m_time(time)
    , m_element(element)
{
    m_id = id;
    if (m_id.isEmpty()) {
        const QJsonValue elementId = element.value(kId);
        // A non-text element id is ignored, so the chain falls through to a UUID: an element
        // {"id": 7} gets a new UUID.
        m_id = elementId.isString() ? elementId.toString() : QString();
    }
    if (m_id.isEmpty())
        m_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Zero marks "not given", so an entry stored with time 0 is stamped with the time it is
    // loaded.
    if (m_time == 0)
        m_time = Clock::get().nowMs();
}

std::optional<Favorite> Favorite::fromMap(const QJsonValue &stored, QString *why)
{
    if (!stored.isObject()) {
        if (why)
            *why = QStringLiteral("not a map");
        return std::nullopt;
    }
    const QJsonObject map = stored.toObject();
    QString id, from, tag;
    // Evaluated left to right with short-circuit, so the first field of the wrong type sets *why
    // and the later ones are not read.
    if (!readText(map, kId, &id, why) || !readText(map, kFrom, &from, why) || !readText(map, kTag, &tag, why))
        return std::nullopt;

    QJsonObject element;
    const QJsonValue elementValue = map.value(kElement);
    if (!absent(elementValue)) {
        if (!elementValue.isObject()) {
            if (why)
                *why = QStringLiteral("\"element\" is not a map");
            return std::nullopt;
        }
        element = elementValue.toObject();
    }

    qint64 time = 0;
    const QJsonValue timeValue = map.value(kTime);
    if (!absent(timeValue)) {
        // NaN as the fallback makes a non-number fail too; the finiteness test must come before
        // the cast below, which is undefined for NaN or infinity.
        const double t = timeValue.toDouble(std::nan(""));
        if (!timeValue.isDouble() || !std::isfinite(t)) {
            if (why)
                *why = QStringLiteral("\"time\" is not a number");
            return std::nullopt;
        }
        // toInteger returns the exact value for a whole number, else the fallback qint64(t), which
        // truncates toward zero: 1700000000123.9 gives 1700000000123.
        time = timeValue.toInteger(qint64(t));
    }
    // The element's id and a new UUID stand in only when the map has no id of its own;
    // the time of loading only when it has no time.
    return Favorite(element, from, tag, id, time);
}

QJsonObject Favorite::toMap() const
{
    QJsonObject m;
    m.insert(kId, m_id);
    m.insert(kFrom, m_from);
    m.insert(kElement, m_element);
    m.insert(kTag, m_tag);
    m.insert(kTime, m_time);
    return m;
}

QVariantMap Favorite::toVariant() const
{
    QVariantMap m = toMap().toVariantMap();
    m.insert(kTime, m_time); // a whole number, not a double
    return m;
}

QString Favorite::getContent() const
{
    const QJsonValue v = m_element.value(QStringLiteral("prompt"));
    return v.isString() ? v.toString() : QString();
}

std::optional<QString> Favorite::getImg() const
{
    const QJsonValue v = m_element.value(QStringLiteral("url"));
    // A missing url gives nullopt but a present non-text url gives an empty string, so hasImg is
    // false for both.
    if (absent(v))
        return std::nullopt;
    return v.isString() ? v.toString() : QString();
}

bool Favorite::hasImg() const
{
    const auto img = getImg();
    return img && !img->isEmpty();
}

// Hashes the id alone, in line with operator== comparing ids alone.
size_t qHash(const Favorite &favorite, size_t seed) { return qHash(favorite.id(), seed) + 629; }

} // namespace tolven
