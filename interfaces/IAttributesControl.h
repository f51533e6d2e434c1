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

    // What the control's own services (the attributes service, the logic action, the grid
    // class) read and write while it edits an object: the object's type and state, the UI
    // mode and its grouping, the template shown first, the grid class (a clsAttributesGrid),
    // the request an editor component asks to send with the save, the parameters handed to
    // such a component, and the rows by attribute name.
    virtual QString ObjectType() const = 0;
    virtual void setObjectKeys(const QVariant& value) = 0;
    virtual void setObjectValues(const QVariant& value) = 0;
    virtual int ObjectState() const = 0;
    virtual QString ModeUI() const = 0;
    virtual bool SupportGrouping() const = 0;
    virtual QString DefaultID() const = 0;
    virtual QObject* AttributesGrid() const = 0;
    virtual QString InvokeRequest() const = 0;
    virtual void setInvokeRequest(const QString& value) = 0;
    virtual void setisUpdated(bool value) = 0;
    virtual void setLastActionResponse(const QVariant& value) = 0;
    virtual zyl::Collection Params() const = 0;
    virtual void setParams(const zyl::Collection& value) = 0;
    // The value into the column of the attribute's row ("VALUE": the shown text follows);
    // nothing when no row has that name.
    virtual void SetAttributeProperty(const QString& strAttributeName, const QString& strAttributeProperty,
                                      const QString& strAttributeValue, bool blnFromSystem = false) = 0;
    // The value the caller handed under that key; Empty when none.
    virtual QVariant GetParamValue(const QString& strKey) = 0;
    // The value into the caller's buffer under that key (replacing one there).
    virtual void AddToBuffer(const QString& strKey, const QVariant& varValues) = 0;
    // The default values of the template (the preferred one for "") into the rows.
    virtual void setValuesFromArray(const QString& strObjectType, const QString& strTemplateID) = 0;
    // The open-file dialog's path; "" when cancelled.
    virtual QString getGridText() = 0;
};

#define IAttributesControl_iid "org.zyl.zylAttrsControl.IAttributesControl/1.0"
Q_DECLARE_INTERFACE(IAttributesControl, IAttributesControl_iid)

namespace zyl {

// The control as the interface; 91 for none, 13 for an object of another kind.
inline IAttributesControl& attributesControl(QObject* control) {
    return *objectAs<IAttributesControl>(control, QStringLiteral("the attributes control"));
}

}  // namespace zyl
