#pragma once
// One reading of the server's column values, shared by everything that reads a record.

#include <QVariant>

namespace tolven::parse {

// A Boolean column ("emailVerified", "isDebug", "isTemplate", "used"...). Parse Server keeps
// such a column as a JSON true or false and refuses 1 or "true" in it, so only a JSON true
// counts; a number, a text, null or an absent column read as false.
inline bool isTrue(const QVariant &value) { return value.typeId() == QMetaType::Bool && value.toBool(); }

} // namespace tolven::parse
