#pragma once
// clsLogicAction: the three server actions of the attributes control (create the shown
// object, update it, display it) and the message of a refused reply. The control creates
// one, hands itself over as Control, and calls an action after its own checks. Every
// access to the control is made by member name: ObjectType, arrGridData, arrOrigGridData,
// InvokeRequest, Comm, ObjectKeys, ObjectValues, isUpdated, AddToBuffer, GetParamValue,
// LastActionResponse, Resource and Host.
//
// An action's outcome is read from the control's LastActionResponse. The response objects
// are kept alive by the logic action (the last one it set), which lives as long as the
// control.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class clsResponse;

class clsLogicAction {
public:
    clsLogicAction();
    ~clsLogicAction();

    // "CreateObj" ("CreateTop" for "MODIFICATION"); on success the new keys and values are
    // written into the control and the reply into its buffer as "LAST_CREATE_OBJ_RESULT".
    void CreateObject();
    // Sends the changed rows ("UpdateObj", "UpdateTop" for "MODIFICATION",
    // "WFSetStepAttributes" for "EO_ROUTE_*_STEP"); route steps send every row. Nothing is
    // sent, and LastActionResponse is left, when nothing besides the keys changed.
    void UpdateObject();
    // The rows to send (the keys always, the rows whose value differs from the unedited
    // data, and the category rows when an invoke body waits) and whether anything besides
    // the keys is among them.
    bool GetChangedAttributes(const QVariant& arrGridData, const QVariant& arrOrigGridData,
                              const QString& strObjectType, QVariant& arrObjectData);
    // Reads the object's attributes ("WFGetStepAttrs" for "EO_ROUTE_*_STEP", else
    // "SelkoQuery") into the control's arrGridData.
    void DisplayObject();
    // One message box for a refused reply, built from resource texts by the message code.
    void ServerError(clsResponse& objResponse);

    QObject* Control() const { return m_control.data(); }
    void setControl(QObject* control) { m_control = control; }

    // The ten object types saved as workflow route steps (every row sent).
    static bool isRouteStepType(const QString& objectType);
    // The types whose steps use the workflow methods: "EO_ROUTE_*_STEP" (capitals count).
    static bool usesWorkflowMethods(const QString& objectType);

private:
    void setLastActionResponse(const std::shared_ptr<clsResponse>& response);
    void setFailedResponse(const QString& description);
    QString resourceText(const QString& key, const QVariantList& args = {}) const;
    QString projectId() const;
    QString storedCreateReply(const QString& objectType) const;

    QPointer<QObject> m_control;
    std::shared_ptr<clsResponse> m_lastResponse;
};
