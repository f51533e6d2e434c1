#pragma once
// The attached-items library's module functions and its logging category ("zyl.simplelinks").

#include <QLoggingCategory>
#include <QString>
#include <QVariant>

Q_DECLARE_LOGGING_CATEGORY(lcSimpleLinks)

namespace modSimpleLinks {

// The key attribute names of the type from a new object-definition wrapper made for this
// call; Empty on any error.
QVariant getObjectKeys(const QString& strObjectType);
// The reference link between the two types from a new object-definition wrapper; Empty on
// any error.
QVariant getLinkBetween2ObjRef(const QString& strObjectType, const QString& strLinkedType);

}  // namespace modSimpleLinks
