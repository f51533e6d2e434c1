#pragma once
// The attributes control "zylAttrsControl.ctlAttributes" as a stand-alone editor of one
// object (library/src/zylattrscontrol/ctlAttributes.h tells the rules): the attributes dialog
// and the classification dialog make it by identifier, place it in their window and drive it
// through this interface, its properties included (Host, Comm, Buffer, arrGridData,
// LastActionResponse, isUpdated, ...); they are Q_PROPERTYs of the control as well, for the
// pages and scripts that name them in data.

#include "Collection.h"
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

    // What its host hands it: the Host (an IHostServices), the communication wrapper (Init
    // takes the container's or a new one when none was handed) and the parameters of the
    // caller (a Collection keyed by name).
    virtual QObject* Host() = 0;
    virtual void setHost(QObject* host) = 0;
    virtual QObject* Comm() = 0;
    virtual void setComm(QObject* comm) = 0;
    virtual zyl::Collection Buffer() const = 0;
    virtual void setBuffer(const zyl::Collection& value) = 0;
    // The name and value table of the rows; written, the rows show the values. The first write
    // since the object was set up is kept as arrOrigGridData.
    virtual QVariant arrGridData() = 0;
    virtual void setarrGridData(const QVariant& value) = 0;
    virtual QVariant arrOrigGridData() const = 0;
    virtual void setarrOrigGridData(const QVariant& value) = 0;
    // The grid (a zyl::FlexGrid) and the resource texts the control shows.
    virtual QObject* Grid() const = 0;
    virtual QObject* Resource() = 0;
    // The reply of the last display, create or update (its ResultCode tells the outcome);
    // whether the last update changed anything; the object it now shows.
    virtual QVariant LastActionResponse() const = 0;
    virtual bool isUpdated() const = 0;
    virtual QVariant ObjectKeys() const = 0;
    virtual QVariant ObjectValues() const = 0;
    // True while a row holds a change not saved yet.
    virtual bool HasUnsavedChanges() const = 0;
};

#define IAttributesControl_iid "org.zyl.zylAttrsControl.IAttributesControl/1.0"
Q_DECLARE_INTERFACE(IAttributesControl, IAttributesControl_iid)

namespace zyl {

// The control as the interface; 91 for none, 13 for an object of another kind.
inline IAttributesControl& attributesControl(QObject* control) {
    return *objectAs<IAttributesControl>(control, QStringLiteral("the attributes control"));
}

}  // namespace zyl
