#pragma once
// The provider tab's module functions: the UI-definition flags that decide whether a grid
// column may be moved or removed, and the key fields of an object type.

#include <QString>
#include <QVariant>

namespace zylprov::modProvider {

// One UI-definition flag of a grid column: the column's table (the text of strField before
// its first ".") is an attribute's object when it equals strObject (exact comparison),
// otherwise the link type of a link attribute of strObject. False on every error: no "."
// in strField, no such attribute, no such flag, a flag that is no Boolean.
bool GetUIFlagOfField(const QString& strObject, const QString& strField, const QString& strFlag);
// "UI_REMOVABLE" of the column.
bool IsRemovable(const QString& strObject, const QString& strField);
// "UI_MOVABLE" of the column.
bool IsMovable(const QString& strObject, const QString& strField);
// The key field names of the object type, from the metadata (an array).
QVariant GetObjectKeys(const QString& strObject);

}  // namespace zylprov::modProvider
