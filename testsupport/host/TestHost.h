#pragma once
// The test Host: one small host-services object for the controls tried in the shared host
// (LibraryHost.h), answering by member name what a hosted control reads of its Host:
//   UserName, UserType, ProjectID (also read as projectID), ProjectName
//                      the session's values, from the connection stand-in
//   Auth               the authorization component "zylauth.Authorization", started with
//                      "pdmauth.xml" of the download folder
//   objRequest         the host's request builder (HostRequestBuilder.h; settable: a test
//                      may hand a builder of its own)
//   objObj_Def, objOBJ_def  the object-definition wrapper (clsObjDefWrapper2)
//   objSharedRes       the shared resource texts (clsSharedRes: strResString with arguments)
//   EditedFiles        the identifiers of files checked out for editing (Exists, Add, Remove)
//   WorkDirForEdit     the folder for files taken out for editing (settable; "" by default)
//   ItemDocLinkWizard  the link-wizard option (settable; False by default)
// and recording what a control asks it to do: AddWorkspace(document), ChangeProject(...)
// and enableZYL(...) keep their arguments in calls().
// Components are created by identifier from the build's plugin folder, as the program does.
// Later suites add the members their controls read.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "EditedFilesList.h"
#include "IHostServices.h"
#include "IMainProgram.h"

class clsObjDefWrapper2;
class clsSharedRes;

namespace zyltest {

class TestHost : public QObject, public IHostServices, public IWorkspaceOpener {
    Q_OBJECT
    Q_INTERFACES(IHostServices IWorkspaceOpener)
    Q_PROPERTY(QString UserName READ UserName)
    Q_PROPERTY(QString UserType READ UserType)
    Q_PROPERTY(QString ProjectID READ ProjectID)
    Q_PROPERTY(QString ProjectName READ ProjectName)
    Q_PROPERTY(QObject* Auth READ Auth)
    Q_PROPERTY(QObject* objRequest READ objRequest WRITE setObjRequest)
    Q_PROPERTY(QObject* objObj_Def READ objObj_Def)
    Q_PROPERTY(QObject* objSharedRes READ objSharedRes)
    Q_PROPERTY(QObject* EditedFiles READ EditedFiles)
    Q_PROPERTY(QString WorkDirForEdit READ WorkDirForEdit WRITE setWorkDirForEdit)
    Q_PROPERTY(bool ItemDocLinkWizard READ ItemDocLinkWizard WRITE setItemDocLinkWizard)
public:
    explicit TestHost(QObject* parent = nullptr);
    ~TestHost() override;

    QString UserName() const override;
    QString UserType() const override;
    QString ProjectID() const override;
    Q_INVOKABLE QString projectID() const { return ProjectID(); }
    QString ProjectName() const;
    QObject* Auth() override;
    QObject* objRequest() override;
    void setObjRequest(QObject* request) { m_request = request; }
    QObject* objObj_Def();
    Q_INVOKABLE QObject* objOBJ_def() override { return objObj_Def(); }
    QObject* objSharedRes() override;
    QObject* EditedFiles() override { return &m_editedFiles; }
    EditedFilesList& editedFiles() { return m_editedFiles; }
    QString WorkDirForEdit() const override { return m_workDirForEdit; }
    void setWorkDirForEdit(const QString& folder) { m_workDirForEdit = folder; }
    bool ItemDocLinkWizard() const { return m_itemDocLinkWizard; }
    void setItemDocLinkWizard(bool on) { m_itemDocLinkWizard = on; }

    Q_INVOKABLE void AddWorkspace(const QString& strWorkspaceInfo) override;
    Q_INVOKABLE void ChangeProject(const QVariant& a1 = QVariant(), const QVariant& a2 = QVariant());
    Q_INVOKABLE void enableZYL(const QVariant& a1 = QVariant());

    // Every recorded call: the member's name, then its arguments as texts, "|"-joined.
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    std::shared_ptr<QObject> m_auth;
    std::unique_ptr<QObject> m_ownRequest;
    QPointer<QObject> m_request;
    std::unique_ptr<clsObjDefWrapper2> m_objDef;
    std::unique_ptr<clsSharedRes> m_res;
    EditedFilesList m_editedFiles;
    QString m_workDirForEdit;
    bool m_itemDocLinkWizard = false;
    QStringList m_calls;
};

}  // namespace zyltest
