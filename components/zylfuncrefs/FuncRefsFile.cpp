#include "FuncRefs.h"

#include "VbError.h"

namespace zylfuncrefs {

// A new file of the selected document: the file chosen, uploaded, then one "CreateObjAndLink".
bool FuncRefs::createFileRefLink(const QVariant&) {
    zyl::vbRaise(zyl::err::CannotCreateObject, QStringLiteral("A new file of a document cannot be made by this client yet."));
}

}  // namespace zylfuncrefs
