#pragma once
// A small fake of the attributes control: the members of IAttributesControl that the
// attributes service and the logic action read and write, as the stand-in's plain stores, with
// a grid, a grid class, resource texts and a recording communication wrapper of its own. The
// buffer and the parameters are keyed collections; the host is a fake with the current project.

#include "Collection.h"
#include "FlexGridModel.h"
#include "clsAttributesGrid.h"

#include "Variant.h"

#include "AttributesControlStandIn.h"
#include "IAttributesControl.h"
#include "ICommWrapper.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class clsCommWrapper2;
class clsSharedRes;

namespace attrstest {

// The control's communication wrapper: a real clsCommWrapper2 to the host's server,
// with every request text it was given kept for the test to read.
class RecordingAttrsComm : public QObject, public IclsCommWrapper {
    Q_OBJECT
    Q_INTERFACES(IclsCommWrapper)
    Q_PROPERTY(QObject* Response READ Response)
public:
    RecordingAttrsComm();
    ~RecordingAttrsComm() override;
    Q_INVOKABLE QString SendRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
                                    const QVariant& strServerName = QVariant()) override;
    QObject* Response() const;
    // The method names of the requests sent, in order ("Name" of each "Method").
    QStringList methods() const;
    QStringList requests;

private:
    std::unique_ptr<clsCommWrapper2> m_comm;
};

// The host-services object as the logic action reads it: ProjectID and UserName.
class FakeAttrsHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ProjectID READ ProjectID)
    Q_PROPERTY(QString UserName READ UserName)
public:
    QString ProjectID() const { return projectId; }
    QString UserName() const { return userName; }
    QString projectId = QStringLiteral("P100");
    QString userName = QStringLiteral("anna");
};

class FakeAttrsControl : public QObject, public zyltest::AttributesControlStandIn {
    Q_OBJECT
    Q_INTERFACES(IAttributesControl)
    Q_PROPERTY(QString ObjectType MEMBER objectType)
    Q_PROPERTY(int ObjectState MEMBER objectState)
    Q_PROPERTY(QString ModeUI MEMBER modeUI)
    Q_PROPERTY(bool SupportGrouping MEMBER supportGrouping)
    Q_PROPERTY(QVariant arrGridData READ arrGridData WRITE setarrGridData)
    Q_PROPERTY(QVariant arrOrigGridData MEMBER origGridData)
    Q_PROPERTY(QString InvokeRequest MEMBER invokeRequest)
    Q_PROPERTY(QObject* Comm READ Comm)
    Q_PROPERTY(QObject* Host READ Host)
    Q_PROPERTY(QObject* Resource READ Resource)
    Q_PROPERTY(QVariant ObjectKeys MEMBER objectKeys)
    Q_PROPERTY(QVariant ObjectValues MEMBER objectValues)
    Q_PROPERTY(bool isUpdated MEMBER updated)
    Q_PROPERTY(QVariant LastActionResponse MEMBER lastActionResponse)
    Q_PROPERTY(QObject* Grid READ Grid)
    Q_PROPERTY(QObject* AttributesGrid READ AttributesGrid)
    Q_PROPERTY(QString DefaultID MEMBER defaultId)
    Q_PROPERTY(zyl::Collection Params MEMBER params)
public:
    // A communication wrapper of the client's own (the host's server) and the shared
    // resources are made with the control.
    FakeAttrsControl();
    ~FakeAttrsControl() override;

    // What the attributes service and the logic action use beyond the stand-in's stores.
    // Written, the rows are shown; the first write is also kept as the unedited rows.
    void setarrGridData(const QVariant& value) override;
    QObject* Comm() override;
    QObject* Host() override { return &host; }
    QObject* Resource() override;
    QObject* Grid() const override { return const_cast<zyl::FlexGridModel*>(&grid); }
    QObject* AttributesGrid() const override { return const_cast<clsAttributesGrid*>(&attributesGrid); }

    Q_INVOKABLE void AddToBuffer(const QString& strKey, const QVariant& varValue) override;
    Q_INVOKABLE QVariant GetParamValue(const QString& strKey) override;
    // The value into the column of the attribute's row through the grid class (for "VALUE"
    // the shown text follows); nothing when no row has that name.
    Q_INVOKABLE void SetAttributeProperty(const QString& strName, const QString& strProperty, const QString& strValue,
                                          bool blnFromSystem = false) override;
    // The text of the column in the attribute's row; "" when no row has that name.
    Q_INVOKABLE QString GetAttributeProperty(const QString& strName, const QString& strProperty) override;
    // The open-file dialog's answer: the path planned by the test ("" = cancelled).
    Q_INVOKABLE QString getGridText() override { return plannedFile; }
    QString plannedFile;
    // The defaults of the template (the preferred one for "") written into the rows, each
    // through SetAttributeProperty as a value of the program.
    Q_INVOKABLE void setValuesFromArray(const QString& strObjectType, const QString& strTemplate) override;
    int setValuesCalls = 0;

    RecordingAttrsComm& comm() { return *m_comm; }
    // The response object the control holds (null when none).
    QObject* lastResponse() const;
    QVariant bufferValue(const QString& key) const;

    FakeAttrsHost host;
    zyl::FlexGridModel grid;          // the control's grid
    clsAttributesGrid attributesGrid;  // the control's grid class
    bool withoutComm = false;  // Comm answers Nothing

private:
    std::unique_ptr<RecordingAttrsComm> m_comm;
    std::unique_ptr<clsSharedRes> m_resource;
};

}  // namespace attrstest
