#pragma once
// The text form in which screens show a value read from the server or the store, whatever
// its kind: texts as they are, numbers in decimal (whole ones without a fraction), true or
// false, "null", maps as "{name: value, name: value}" and lists as "[a, b]".

#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace tolven {

QString valueText(const QVariant &value);
QString valueText(const QJsonValue &value);

} // namespace tolven
