#pragma once
// Steps of the workflow engine shared by the method groups that move an order along its
// route (MethodsWorkflow.cpp holds them).

#include "Methods.h"

#include <QString>
#include <QStringList>

namespace pdm {

// The step becomes ACTIVE and its users get new, unread tasks.
void workflowActivateStep(MethodContext& ctx, const QString& eo, const QString& route, const QString& step);
// The order is completed: locks released, attached objects in work released, the completion
// kept in its history with the comment.
void workflowCompleteOrder(MethodContext& ctx, const QString& eo, const QString& comments = QString());
// The members of a group, by user name.
QStringList workflowGroupMembers(MethodContext& ctx, const QString& group);
// One event of the order kept in its history ("EO_STEP_HISTORY"): the session's user, now,
// the action ("START", "SKIP", "SUSPEND", ...) at the step (empty for the order as a whole)
// with a comment.
void workflowRecord(MethodContext& ctx, const QString& eo, const QString& route, const QString& step, const char* action,
                    const QString& comments = QString());

}  // namespace pdm
