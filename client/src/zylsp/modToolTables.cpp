/*
 * Checks the two state tables before use, finds columns by header text and turns state cells into
 * numbers. firstBadTable combines the shape, number and header checks and names the table at
 * fault; reportBadTable turns such a name into the critical-error report. Rows start at the
 * array's lower bound, which is the header, while columns are searched from 1.
 */
#include "modToolTables.h"

#include "ModGeneral.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "ResourceTexts.h"

namespace zylsp::modToolTables {

bool isTable(const QVariant& table) {
    if (!zyl::IsArray(table))
        return false;
    const zyl::VbArray array = zyl::toArray(table);
    return array.dimensions() == 2 && array.ubound(1) >= array.lbound(1);
}

int columnOf(const QVariant& table, const QString& name) {
    if (!isTable(table))
        return 0;
    const zyl::VbArray array = zyl::toArray(table);
    const int header = array.lbound(1);
    // The comparison is exact, case included. Column 0 is not searched, so a result of 0 can only
    // mean that the name was not found.
    for (int col = 1; col <= array.ubound(2); ++col)
        if (zyl::vbText(array.at(header, col)) == name)
            return col;
    return 0;
}

int cellNumber(const QVariant& cell) {
    // Blanks around the number are allowed: " 2 " gives 2, while "" and "1.5" raise the type
    // mismatch.
    const QString text = zyl::vbText(cell).trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("Type mismatch (state value \"%1\")").arg(text));
    return value;
}

namespace {

// Every cell of the state columns (all but column 0 and "AUTH_ACTION") from row 1 on is a
// whole number.
bool toolTablesNumeric(const QVariant& table) {
    const zyl::VbArray array = zyl::toArray(table);
    // A table without the column gives 0 here, which no col in the loop equals, so nothing is
    // skipped. A table with just its header row passes, as the loop does not run.
    const int authColumn = columnOf(table, QStringLiteral("AUTH_ACTION"));
    for (int row = array.lbound(1) + 1; row <= array.ubound(1); ++row) {
        for (int col = 1; col <= array.ubound(2); ++col) {
            if (col == authColumn)
                continue;
            bool ok = false;
            zyl::vbText(array.at(row, col)).trimmed().toInt(&ok);
            if (!ok)
                return false;
        }
    }
    return true;
}

// The header names each of the four states of the tool-state code.
bool toolTablesHaveStates(const QVariant& table) {
    for (const char* state : {"NEW_EMPTY", "IN_PROCESS", "ROW_SELECTED", "MRS"})
        if (columnOf(table, QString::fromLatin1(state)) == 0)
            return false;
    return true;
}

}  // namespace

QString firstBadTable(const QVariant& staticState, const QVariant& actionState) {
    const bool hasStatic = isTable(staticState);
    const bool hasAction = isTable(actionState);
    // The static table is judged first, so its name is returned when both tables are bad.
    if (hasStatic && (!toolTablesNumeric(staticState) || !toolTablesHaveStates(staticState)))
        return QStringLiteral("STATIC_STATE");
    if (hasAction) {
        if (!hasStatic)
            return QStringLiteral("STATIC_STATE");
        if (columnOf(actionState, QStringLiteral("AUTH_ACTION")) == 0 || !toolTablesNumeric(actionState) ||
            !toolTablesHaveStates(actionState))
            return QStringLiteral("ACTION_STATE");
    }
    return QString();
}

void reportBadTable(const QString& fileName, const QString& tableName) {
    QString text;
    // A failed lookup of the message must not hide the report, so the key, file and table names
    // stand in for the text.
    try {
        text = zyl::resText(ModGeneral::SharedRes(), QStringLiteral("MSG_CBARS_TABLE_NOT_READ"), {fileName, tableName});
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "Workspace:loadActionStates", QStringLiteral("the message text"));
        text = QStringLiteral("MSG_CBARS_TABLE_NOT_READ: ") + fileName + QStringLiteral(", ") + tableName;
    }
    ModGeneral::ShowCriticalError(zyl::VbError(zyl::err::TypeMismatch, text, QStringLiteral("zylsp")),
                                  QStringLiteral("Workspace:loadActionStates"));
}

}  // namespace zylsp::modToolTables
