#pragma once
// "zylfuncstructure.Iclsfuncstructure":
//   LinkAsChild()  the objects of "ARR_CHILD_KEYS", "ARR_CHILD_VALUES" (a list of key-value
//                  arrays) and "CHILD_OBJ_TYPE" become children of the selected row's object
//                  by the child link between the two types. True when the server made one.

#include "LinkPluginSupport.h"

namespace zylfuncstructure {

class FuncStructure : public zylfunclink::LinkPluginBase {
    Q_OBJECT
public:
    Q_INVOKABLE bool LinkAsChild();
};

}  // namespace zylfuncstructure
