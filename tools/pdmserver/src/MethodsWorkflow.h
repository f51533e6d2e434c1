#pragma once
// Steps of the workflow engine shared by the method groups that move an order along its
// route (MethodsWorkflow.cpp holds them).

#include "Methods.h"

#include <QString>
#include <QStringList>

namespace pdm {

// The step becomes ACTIVE and its users get new, unread tasks.
void workflowActivateStep(MethodContext& ctx, const QString& eo, const QString& route, const QString& step);
// The order is completed: locks released, attached objects in work released.
void workflowCompleteOrder(MethodContext& ctx, const QString& eo);
// The members of a group, by user name.
QStringList workflowGroupMembers(MethodContext& ctx, const QString& group);

}  // namespace pdm
