#pragma once
// A small fake of the attributes control (its real class comes later): the members that
// the logic action reads and writes by name, as plain stores. The buffer and the
// parameters are keyed collections; the host is a fake with the current project.

#include "Collection.h"
#include "FlexGridModel.h"
#include "clsAttributesGrid.h"

#include "Variant.h"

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

class FakeAttrsControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ObjectType MEMBER ObjectType)
    Q_PROPERTY(int ObjectState MEMBER ObjectState)
    Q_PROPERTY(QString ModeUI MEMBER ModeUI)
    Q_PROPERTY(bool SupportGrouping MEMBER SupportGrouping)
    Q_PROPERTY(QVariant arrGridData READ arrGridData WRITE setarrGridData)
    Q_PROPERTY(QVariant arrOrigGridData MEMBER arrOrigGridData)
    Q_PROPERTY(QString InvokeRequest MEMBER InvokeRequest)
    Q_PROPERTY(QVariant Comm READ Comm)
    Q_PROPERTY(QVariant Host READ Host)
    Q_PROPERTY(QVariant Resource READ Resource)
    Q_PROPERTY(QVariant ObjectKeys MEMBER ObjectKeys)
    Q_PROPERTY(QVariant ObjectValues MEMBER ObjectValues)
    Q_PROPERTY(bool isUpdated MEMBER isUpdated)
    Q_PROPERTY(QVariant LastActionResponse MEMBER LastActionResponse)
    Q_PROPERTY(QVariant Grid READ Grid)
    Q_PROPERTY(QVariant AttributesGrid READ AttributesGrid)
    Q_PROPERTY(QString DefaultID MEMBER DefaultID)
    Q_PROPERTY(QVariant Params READ ParamsValue WRITE setParamsValue)
public:
    // A communication wrapper of the client's own (the host's server) and the shared
    // resources are made with the control.
    FakeAttrsControl();
    ~FakeAttrsControl() override;

    // Written, the rows are shown; the first write is also kept as the unedited rows.
    QVariant arrGridData() const { return m_gridData; }
    void setarrGridData(const QVariant& value);
    QVariant Comm() const;
    QVariant Host() const;
    QVariant Resource() const;

    Q_INVOKABLE void AddToBuffer(const QString& strKey, const QVariant& varValue);
    Q_INVOKABLE QVariant GetParamValue(const QString& strKey) const;
    // The value into the column of the attribute's row through the grid class (for "VALUE"
    // the shown text follows); nothing when no row has that name.
    Q_INVOKABLE void SetAttributeProperty(const QString& strName, const QString& strProperty, const QString& strValue,
                                          bool blnFromSystem = false);
    QVariant Grid() { return zyl::vbObject(&grid); }
    QVariant ParamsValue() const { return QVariant::fromValue(Params); }
    void setParamsValue(const QVariant& value) { Params = value.value<zyl::Collection>(); }
    // The text of the column in the attribute's row; "" when no row has that name.
    Q_INVOKABLE QString GetAttributeProperty(const QString& strName, const QString& strProperty) const;
    // The open-file dialog's answer: the path planned by the test ("" = cancelled).
    Q_INVOKABLE QString getGridText() { return plannedFile; }
    QString plannedFile;
    QVariant AttributesGrid() { return zyl::vbObject(&attributesGrid); }
    // The defaults of the template (the preferred one for "") written into the rows, each
    // through SetAttributeProperty as a value of the program.
    Q_INVOKABLE void setValuesFromArray(const QString& strObjectType, const QString& strTemplate);
    int setValuesCalls = 0;

    RecordingAttrsComm& comm() { return *m_comm; }
    // The response object the control holds (null when none).
    QObject* lastResponse() const;
    QVariant bufferValue(const QString& key) const;

    QString ObjectType;
    int ObjectState = 2;
    QString ModeUI = QStringLiteral("UI_ENABLED_UPDATE");
    bool SupportGrouping = true;
    QVariant arrOrigGridData;
    QString InvokeRequest;
    QVariant ObjectKeys;
    QVariant ObjectValues;
    bool isUpdated = false;
    QVariant LastActionResponse;
    zyl::Collection Params;
    FakeAttrsHost host;
    zyl::FlexGridModel grid;          // the control's grid
    clsAttributesGrid attributesGrid;  // the control's grid class
    bool withoutComm = false;  // Comm answers Nothing
    QString DefaultID;

private:
    QVariant m_gridData;
    zyl::Collection m_buffer;
    std::unique_ptr<RecordingAttrsComm> m_comm;
    std::unique_ptr<clsSharedRes> m_resource;
};

}  // namespace attrstest
