/*
 * Converts gallery items to and from QVariantMaps. fromJson reads a stored item leniently, fromRow
 * first checks a backend row and takes its object id as the id, and toJson writes all six fields
 * back.
 */
#include "showcase.h"

namespace tolven {

namespace {

QString text(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    // A value of another type, such as a number, reads as empty; it is not converted.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

bool isTextOrAbsent(const QVariant &v)
{
    // A null value counts as absent, as a missing key does.
    return !v.isValid() || v.isNull() || v.typeId() == QMetaType::QString;
}

} // namespace

Showcase Showcase::fromJson(const QVariantMap &map)
{
    Showcase s;
    s.id = text(map, QStringLiteral("id"));
    s.prompt = text(map, QStringLiteral("prompt"));
    s.url = text(map, QStringLiteral("url"));
    s.type = text(map, QStringLiteral("type"));
    s.params = text(map, QStringLiteral("params"));
    const QVariant fav = map.value(QStringLiteral("isFav"));
    // Only a real boolean true counts; the text "true" or the number 1 gives false.
    s.isFav = fav.typeId() == QMetaType::Bool && fav.toBool();
    return s;
}

std::optional<Showcase> Showcase::fromRow(const QVariantMap &row, QString *why)
{
    const QString objectId = text(row, QStringLiteral("objectId"));
    if (objectId.isEmpty()) {
        if (why)
            *why = QStringLiteral("no object id");
        return std::nullopt;
    }
    for (const char *column : {"type", "prompt", "url", "params"}) {
        if (!isTextOrAbsent(row.value(QLatin1String(column)))) {
            if (why)
                *why = QStringLiteral("\"%1\" is not a text").arg(QLatin1String(column));
            return std::nullopt;
        }
    }
    Showcase s = fromJson(row);
    // Whatever "id" the row held is replaced by its object id.
    s.id = objectId;
    return s;
}

QVariantMap Showcase::toJson() const
{
    QVariantMap m;
    m.insert(QStringLiteral("id"), id);
    m.insert(QStringLiteral("prompt"), prompt);
    m.insert(QStringLiteral("url"), url);
    m.insert(QStringLiteral("isFav"), isFav);
    m.insert(QStringLiteral("type"), type);
    m.insert(QStringLiteral("params"), params);
    return m;
}

} // namespace tolven
