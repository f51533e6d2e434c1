#pragma once
// "zylfuncstructure.Iclsfuncstructure":
//   LinkAsChild()  the objects of "ARR_CHILD_KEYS", "ARR_CHILD_VALUES" (a list of key-value
//                  arrays) and "CHILD_OBJ_TYPE" become children of the selected row's object
//                  by the child link between the two types. True when the server made one.
//   createChildObject(&type, &data)
//                  a new object of the type from the attributes dialog (the name/value
//                  table or name-value list `data` preset) becomes a child of the selected
//                  row's object by the child link between the two types, in one
//                  "CreateObjAndLink". True when the server made it; LastResult its reply
//                  (the new child), else the server's text, which was shown.

#include "LinkPluginSupport.h"

namespace zylfuncstructure {

class FuncStructure : public zylfunclink::LinkPluginBase {
    Q_OBJECT
public:
    Q_INVOKABLE bool LinkAsChild();
    Q_INVOKABLE bool createChildObject(QVariant& strObjectType, QVariant& varData);
};

}  // namespace zylfuncstructure
