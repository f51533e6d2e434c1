#pragma once
// An attributes control that edits nothing: the members of IAttributesControl as plain stores
// (the object's type, keys, values and state, the UI mode, the rows, the buffer, the parameters,
// the last reply), the Host and the communication wrapper it was handed, and the editor's own
// steps answering as an empty control would (no load, no display, nothing to save, every value
// valid). A test's or benchmark's control derives from it beside its QObject base, declares
// Q_OBJECT and Q_INTERFACES(IAttributesControl), and overrides what it does itself.

#include "Collection.h"
#include "IAttributesControl.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zyltest {

class AttributesControlStandIn : public IAttributesControl {
public:
    void Init(const QVariant&) override {}
    void CloseMe() override {}
    bool Load(const QString&, int, const QVariant&, const QVariant&, const QString&, bool, bool, bool) override {
        return false;
    }
    QString GetAttributeProperty(const QString&, const QString&) override { return QString(); }
    bool DisplayObject() override { return false; }
    bool CreateObject() override { return false; }
    bool UpdateObject() override { return false; }
    bool ValidateFields() override { return true; }
    bool CheckMandatory(QString&) override { return true; }

    QObject* Host() override { return handedHost; }
    void setHost(QObject* value) override { handedHost = value; }
    QObject* Comm() override { return handedComm; }
    void setComm(QObject* value) override { handedComm = value; }
    zyl::Collection Buffer() const override { return buffer; }
    void setBuffer(const zyl::Collection& value) override { buffer = value; }
    QVariant arrGridData() override { return gridData; }
    void setarrGridData(const QVariant& value) override { gridData = value; }
    QVariant arrOrigGridData() const override { return origGridData; }
    void setarrOrigGridData(const QVariant& value) override { origGridData = value; }
    QObject* Grid() const override { return nullptr; }
    QObject* Resource() override { return nullptr; }
    QVariant LastActionResponse() const override { return lastActionResponse; }
    bool isUpdated() const override { return updated; }
    QVariant ObjectKeys() const override { return objectKeys; }
    QVariant ObjectValues() const override { return objectValues; }
    bool HasUnsavedChanges() const override { return false; }

    QString ObjectType() const override { return objectType; }
    void setObjectKeys(const QVariant& value) override { objectKeys = value; }
    void setObjectValues(const QVariant& value) override { objectValues = value; }
    int ObjectState() const override { return objectState; }
    QString ModeUI() const override { return modeUI; }
    bool SupportGrouping() const override { return supportGrouping; }
    QString DefaultID() const override { return defaultId; }
    QObject* AttributesGrid() const override { return nullptr; }
    QString InvokeRequest() const override { return invokeRequest; }
    void setInvokeRequest(const QString& value) override { invokeRequest = value; }
    void setisUpdated(bool value) override { updated = value; }
    void setLastActionResponse(const QVariant& value) override { lastActionResponse = value; }
    zyl::Collection Params() const override { return params; }
    void setParams(const zyl::Collection& value) override { params = value; }
    void SetAttributeProperty(const QString&, const QString&, const QString&, bool) override {}
    QVariant GetParamValue(const QString&) override { return QVariant(); }
    void AddToBuffer(const QString&, const QVariant&) override {}
    void setValuesFromArray(const QString&, const QString&) override {}
    QString getGridText() override { return QString(); }

    QString objectType;
    int objectState = 2;
    QString modeUI = QStringLiteral("UI_ENABLED_UPDATE");
    bool supportGrouping = false;
    QString defaultId;
    QVariant objectKeys;
    QVariant objectValues;
    QString invokeRequest;
    bool updated = false;
    QVariant lastActionResponse;
    QVariant gridData;
    QVariant origGridData;
    zyl::Collection buffer;
    zyl::Collection params;
    QObject* handedHost = nullptr;
    QObject* handedComm = nullptr;
};

}  // namespace zyltest
