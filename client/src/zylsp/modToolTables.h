#pragma once
// modToolTables: reading the state tables of a command-bar file ("STATIC_STATE",
// "ACTION_STATE": header row 0 with the state names, column 0 the tool identifier, and in
// the action-state table the column "AUTH_ACTION"), shared by the workspace's tool-state code
// and the windows that hand it the tables.

#include <QString>
#include <QVariant>

namespace zylsp::modToolTables {

// The first column from 1 to the last of the table's header row whose text is `name`; 0 when
// none is, and for a value that is no two-dimensional table.
int columnOf(const QVariant& table, const QString& name);

// Whether the value is a table with at least its header row.
bool isTable(const QVariant& table);

// "" when both tables can be used, else the name of the first table that cannot
// ("STATIC_STATE" or "ACTION_STATE"): a table whose state cells are not all whole numbers or
// whose header lacks one of "NEW_EMPTY", "IN_PROCESS", "ROW_SELECTED" and "MRS", an
// action-state table without "AUTH_ACTION", or an action-state table without a static one.
// Empty tables (a file without them) are accepted.
QString firstBadTable(const QVariant& staticState, const QVariant& actionState);

// Reports once, in the critical-error report, that the file's table cannot be used; the tools
// then keep the states they were built with.
void reportBadTable(const QString& fileName, const QString& tableName);

// The value of a state cell as a whole number; 13 (type mismatch) when it is none.
int cellNumber(const QVariant& cell);

}  // namespace zylsp::modToolTables
