#pragma once
// The attributes control "zylAttrsControl.ctlAttributes" as a stand-alone editor of one
// object (library/src/zylattrscontrol/ctlAttributes.h tells the rules): the attributes dialog
// and the classification dialog make it by identifier, place it in their window and drive it
// through this interface. Its properties (Host, Comm, Buffer, arrGridData, LastActionResponse,
// isUpdated, ...) stay properties set and read by name.

#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class IAttributesControl {
public:
    virtual ~IAttributesControl() = default;

    virtual void Init(const QVariant& Xmlsection = QVariant()) = 0;
    virtual void CloseMe() = 0;
    // The object type in the state 1 create, 2 update, 3 display or 4 multi-update, for the
    // object of those keys and values, in the UI mode `strModeUI`; False when it cannot load.
    virtual bool Load(const QString& strObjectType = QString(), int enmObjectState = 0,
                      const QVariant& arrObjectKeys = QVariant(), const QVariant& arrObjectValues = QVariant(),
                      const QString& strModeUI = QString(), bool blnSupportGrouping = false,
                      bool blnSupportRequests = false, bool blnShowDefTypeList = false) = 0;
    // The column's text in the first row of that attribute name; "" when none.
    virtual QString GetAttributeProperty(const QString& strAttributeName, const QString& strAttributeProperty) = 0;
    // The server's values of the loaded object into the grid; the outcome is LastActionResponse.
    virtual bool DisplayObject() = 0;
    // The create or update request of the shown object; the outcome is LastActionResponse.
    virtual bool CreateObject() = 0;
    virtual bool UpdateObject() = 0;
    // The check of every value; the first that breaks its rule shows its message.
    virtual bool ValidateFields() = 0;
    // True when every shown mandatory row has a value; else `strFields` lists the missing.
    virtual bool CheckMandatory(QString& strFields) = 0;
};

#define IAttributesControl_iid "org.zyl.zylAttrsControl.IAttributesControl/1.0"
Q_DECLARE_INTERFACE(IAttributesControl, IAttributesControl_iid)

namespace zyl {

// The control as the interface; 91 for none, 13 for an object of another kind.
inline IAttributesControl& attributesControl(QObject* control) {
    return *objectAs<IAttributesControl>(control, QStringLiteral("the attributes control"));
}

}  // namespace zyl
