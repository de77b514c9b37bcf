/*
 * Turns a QVariant or QJsonValue into display text, recursing through maps and lists. JSON values
 * are first converted to variants, so both entry points follow one set of rules.
 */
#include "value_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>

namespace tolven {

namespace {

QString numberText(double d)
{
    // A whole finite number below 1e15 in size prints as an integer, so 3.0 gives "3"; any other
    // number uses the shortest form that reads back exactly, so 0.1 gives "0.1".
    if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString valueText(const QVariant &value)
{
    switch (value.typeId()) {
    // An invalid variant prints as null, the same as an explicit null.
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QStringLiteral("null");
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QStringList parts;
        // QVariantMap is ordered by key, so a map with b: 1 and a: 2 prints as "{a: 2, b: 1}".
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << it.key() + QStringLiteral(": ") + valueText(it.value());
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QStringList parts;
        // For a QStringList, toList yields string variants, and each prints unchanged through the
        // default case.
        for (const QVariant &v : value.toList())
            parts << valueText(v);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QMetaType::QJsonValue:
        return valueText(value.toJsonValue());
    case QMetaType::QJsonObject:
        return valueText(QJsonValue(value.toJsonObject()));
    case QMetaType::QJsonArray:
        return valueText(QJsonValue(value.toJsonArray()));
    // Every other type, integers and strings included, uses QVariant::toString.
    default:
        return value.toString();
    }
}

QString valueText(const QJsonValue &value)
{
    // toVariant keeps whole numbers as integers, so they print without a fraction.
    if (value.isUndefined() || value.isNull())
        return QStringLiteral("null");
    return valueText(value.toVariant());
}

} // namespace tolven
