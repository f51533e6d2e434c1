#pragma once
// Helpers of the task-list program: its resource texts (through one shared-resources
// object of the program, made on first use) and its logging category.

#include <QLoggingCategory>
#include <QString>
#include <QVariantList>

#include <memory>

class QObject;

class clsSharedRes;

namespace modTaskList {

// The resource text of the key with its placeholders filled; when the resource component
// cannot be had, the key followed by the arguments (so a message still names its values).
QString ResText(const QString& key, const QVariantList& args = {});

// A new outside component by its identifier; one that cannot be created fails with the
// program's own error (shown as its text alone) naming the component, so the user learns
// what is missing.
std::shared_ptr<QObject> CreateComponent(const QString& progId);

// The program's shared resources (null when the resource component cannot be created).
clsSharedRes* SharedRes();

// A 32-bit whole number from a settings value, as the program reads intervals: blanks
// around it are ignored and a fraction rounds half to even; raises 13 for text that is no
// number and 6 outside the 32-bit range.
qint32 ToLong(const QString& text);

}  // namespace modTaskList

Q_DECLARE_LOGGING_CATEGORY(lcTaskList)
