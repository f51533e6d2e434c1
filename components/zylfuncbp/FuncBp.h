#pragma once
// "zylfuncbp.Iclsfuncbp":
//   linkBpTobject()  attaches the objects of "ARR_REF_KEYS", "ARR_REF_VALUES" (a list of
//                    key-value arrays) of type "REF_OBJ_TYPE" to the engineering order of the
//                    selected row, by the link "RELATED_" + type, unlocked. True when the
//                    server made one.
//   createAttachObject()  the chooser of existing objects "zyldirectlink.IclsDirectLink"
//                    offers objects of the type "REF_OBJ_TYPE" alone; the ones the user
//                    chooses are attached to the order of the selected row as above. True
//                    when the server made one; False when the user chose nothing or the
//                    server refused (its text shown).
//   ChangeEOEffectiveDate(EO_ID, ROUTE_ID)  the order's effective date (EoEffectiveDate.h).

#include "EoEffectiveDate.h"
#include "LinkPluginSupport.h"

namespace zylfuncbp {

class FuncBp : public zylfunclink::LinkPluginBase {
    Q_OBJECT
public:
    Q_INVOKABLE bool linkBpTobject();
    Q_INVOKABLE bool createAttachObject();
    Q_INVOKABLE bool ChangeEOEffectiveDate(QString& EO_ID, QString& ROUTE_ID) {
        return changeEOEffectiveDate(CallingClass(), EO_ID, ROUTE_ID);
    }
};

}  // namespace zylfuncbp
