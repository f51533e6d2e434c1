#include "FuncRefs.h"

#include "VbError.h"

namespace zylfuncrefs {

// A new object of the type from the attributes dialog's values, linked as a reference of the
// selected row's object in one "CreateObjAndLink".
bool FuncRefs::createObjectRefLink(const QString& objectType, const QVariant&) {
    zyl::vbRaise(zyl::err::CannotCreateObject,
                 QStringLiteral("A new related %1 cannot be made by this client yet.").arg(objectType));
}

bool FuncRefs::CreateItemDocLink(QVariant& strObjectType) {
    return createObjectRefLink(zyl::vbText(strObjectType).toUpper(), QVariant());
}

}  // namespace zylfuncrefs
