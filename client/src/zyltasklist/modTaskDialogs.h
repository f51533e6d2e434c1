#pragma once
// The requests and the browse of the task-action dialogs (reject, reassign, delegate,
// forward). Every value placed into a request is escaped once here; the requests are built
// with a request builder of this process, as the engine builds its own.

#include <QString>
#include <QStringList>

class clsMainForm;

namespace modTaskDialogs {

// "AuthorizedUsers": the users of the project who are at least designers, administrators
// added; the fields are selected as "USERS." + field.
QString AuthorizedUsersRequest(const QStringList& fields, const QString& project);
// "UserByGroup": the members of the group through "RELATED_USERS", the fields as given.
QString UserByGroupRequest(const QStringList& fields, const QString& group);
// "QueryResumeSteps": the steps at which the rejected order may go on.
QString ResumeStepsRequest(const QString& eoId);
// "QueryRouteSteps": every step of the order's route, with its name.
QString RouteStepsRequest(const QString& eoId);

// The path of "ZYLLIST.xml" in the settings folder.
QString ListFilePath();

// Runs the list dialog on a request or a response and gives the first column of the first
// chosen row, or "" (nothing chosen, or the dialog failed: the failure is logged).
QString BrowseList(const QString& requestOrResponse, const QString& objectName, const QString& columns,
                   const QString& caption, bool setWithChecked);

// The texts of a rowset's attribute in its rows ("//xml/rs:data" children, in order);
// raises 91 when the response has no data node and 94 when a row lacks the attribute.
QStringList RowsetColumn(const QString& response, const QString& attribute);

}  // namespace modTaskDialogs
