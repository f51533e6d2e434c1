#pragma once
// "zylfuncrefs.IclsfuncRefs": reference links of the calling workspace's selected row.
//   LinkReference()            the objects of "ARR_REF_KEYS", "ARR_REF_VALUES" (a list of
//                              key-value arrays), "REF_OBJ_TYPE", each by the reference link
//                              between the workspace's type and theirs
//   LinkReferenceWithAttrs(&t) the parent of "ARR_PARENT_KEYS"/"ARR_PARENT_VALUES" and one
//                              child ("ARR_CHILD_KEYS", "ARR_CHILD_VALUES", "LINK_TYPE") or
//                              several ("MULTI_BUFFERS"), after the user confirmed the links
// Each answers True when the server made a link; LastResult holds the server's refusals.

#include "LinkPluginSupport.h"

namespace zylfuncrefs {

class FuncRefs : public zylfunclink::LinkPluginBase {
    Q_OBJECT
public:
    Q_INVOKABLE bool LinkReference();
    Q_INVOKABLE bool LinkReferenceWithAttrs(QVariant& strObjectType);
};

}  // namespace zylfuncrefs
