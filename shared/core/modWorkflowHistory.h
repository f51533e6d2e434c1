#pragma once
// The history of an engineering order as the server keeps it ("QueryEoHistory",
// docs/PROTOCOL.md): every answer along its route, who gave it, when and with what comment.
// Read by the windows that show an order's route (the workflow viewer and editor).

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QTreeWidget;

namespace modWorkflowHistory {

struct Answer {
    QString stepId, stepName, action, user, toUser, date, time, comments;
};

// The objects fragment of "QueryEoHistory" for one order (the id escaped once).
QString RequestObjects(const QString& eoId);
// The answers of a "QueryEoHistory" reply, oldest first; none from a reply without rows.
QList<Answer> Answers(const QString& reply);
// When an answer was given, as the user reads it: the date in the user's short form and the
// time ("10 Jun 2025 08:00:00").
QString When(const Answer& answer);
// The last answer given at each step, by step id (answers of the order as a whole left out).
QHash<QString, Answer> LastAnswers(const QList<Answer>& answers);

// A code as the user reads it: the resource text of `prefix` + the code ("LBL_WF_ACTION_" +
// "APPROVE" -> "Approved"), or the code itself when the resources have no such text.
QString Caption(const QString& prefix, const QString& code, const std::function<QString(const QString&)>& resource);

// A list of steps or answers shows long texts whole: its last column (the comment, taking the
// width left) breaks them into lines, where cutting them at the column's edge left no way to
// read them.
void ShowWholeTexts(QTreeWidget* list);

}  // namespace modWorkflowHistory
