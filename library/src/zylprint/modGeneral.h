#pragma once
// The printing library's module: its logging category ("zyl.print") and the project line of
// the grid reports' page header.

#include <QLoggingCategory>
#include <QString>

namespace zylprint {

Q_DECLARE_LOGGING_CATEGORY(lcPrint)

namespace modGeneral {

// The project line: two blanks, the resource text of "LBL_PROJECT", ": " and the project the
// user is connected to ("PROJECT_NAME" of "CurrentConnection.xml", the first such pair), or
// the text of "LBL_ALL_PROJECTS" when that is blank or missing: "  Project: Pump line". Made
// anew for every report, so a changed project shows at once. Creating the connection reader
// loads "ClientConfig.xml" and tells the user when it cannot ("Unable to load file: "); the
// line is built in any case. Any other failure gives "" (logged).
QString GetProjectHeaderText();

}  // namespace modGeneral
}  // namespace zylprint
