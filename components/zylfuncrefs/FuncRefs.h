#pragma once
// "zylfuncrefs.IclsfuncRefs": reference links of the calling workspace's selected row.
//   LinkReference()            the objects of "ARR_REF_KEYS", "ARR_REF_VALUES" (a list of
//                              key-value arrays), "REF_OBJ_TYPE", each by the reference link
//                              between the workspace's type and theirs
//   LinkReferenceWithAttrs(&t) the parent of "ARR_PARENT_KEYS"/"ARR_PARENT_VALUES" and one
//                              child ("ARR_CHILD_KEYS", "ARR_CHILD_VALUES", "LINK_TYPE") or
//                              several ("MULTI_BUFFERS"), after the user confirmed the links
//   createRefLink(&type, , &fields)
//                              a new object of the type made and linked to the selected row's
//                              object as its reference in one "CreateObjAndLink": "DOC" and
//                              "ITEM" from the attributes dialog's values (fields preset), "FILE"
//                              a new file of the selected document, uploaded first
//   CreateItemDocLink(&type)   the item-document wizard: the new object's attributes, then the
//                              link's, one "CreateObjAndLink"
// Each answers True when the server made a link; LastResult holds the server's refusals.

#include "LinkPluginSupport.h"

namespace zylfuncrefs {

class FuncRefs : public zylfunclink::LinkPluginBase {
    Q_OBJECT
public:
    Q_INVOKABLE bool LinkReference();
    Q_INVOKABLE bool LinkReferenceWithAttrs(QVariant& strObjectType);
    Q_INVOKABLE bool createRefLink(QVariant& strObjectType, const QVariant& varUnused = QVariant(),
                                   const QVariant& varFields = QVariant());
    Q_INVOKABLE bool CreateItemDocLink(QVariant& strObjectType);

private:
    // A new object of the type (ITEM, DOC, ...) with its reference link (FuncRefsCreate.cpp).
    bool createObjectRefLink(const QString& objectType, const QVariant& fields);
    // A new file of the selected document (FuncRefsFile.cpp).
    bool createFileRefLink(const QVariant& fields);
};

}  // namespace zylfuncrefs
