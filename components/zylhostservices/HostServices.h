#pragma once
// The host-services component "zylhostservices.clshostservices": the Host of every host that
// is not the main program. Inside the main program, hosted controls get the program's own
// Host (clsHostServices) from their container; this component serves the dialog host's
// fallback, the providers-list step builder, the attached-items tab and attributes control
// without a container, the shared host's panes and the task list. Callers reach its members
// by name, so they are Q_PROPERTYs.
//
// Members:
//   UserName, UserType, projectID  the session of the user's shared connection: the texts of
//                   "USER_NAME", "USER_TYPE" and "PROJECT_ID" of "//Connection/ConnectData" in
//                   "CurrentConnection.xml" of the connections folder (docs/FORMATS.md), read
//                   at every call, so a login or a change of project made by another program
//                   is seen. No file, a file that does not load or a missing element: "".
//   objRequest      one request object (HostRequest) for the object's life: the same object
//                   on every read.
//   objSharedRes    one clsSharedRes for the object's life (made on first read).
//   objOBJ_def      one clsObjDefWrapper2 for the object's life (made on first read); names
//                   are matched without regard to case, so "objObj_Def" reads it too.
//   auth            the authorization component "zylauth.Authorization", started with the
//                   download folder's "pdmauth.xml" on first use and then kept. A start
//                   whose answer is not "OK" is logged; the component is handed out all the
//                   same (it then refuses what its rules do not allow).
//   SupplierPartNo  True when the server preference "SUPPLIER_PART_NO" (the metadata
//                   component's preferences, names compared exactly) is "YES" in any case.
//   ServerName, PortNumber  the server's address from "ClientConfig.xml" (clsConfig).
//   objUI_def       one clsUI_DefWrapper (the UI definition) for the object's life.
//   WorkDirForEdit  the client preference "TXT_WORK_DIR_EDIT /@CAPTION" of the settings
//                   folder's "zylpref.xml", read at every call; the per-user "edit/"
//                   folder when it is not set (modFileTransfer::editFolderOrDefault).
//   ItemDocLinkWizard  True when the client preference "CHK_ITEM_DOC_WIZARD/@VALUE" is "1".
//   EditedFiles     one list of the files checked out for editing (HostEditedFiles).
//   AddWorkspace(info)  opens the workspace in the main program ("zyl.Application"'s
//                   WorkspacesMgr) unless it is busy; failures reach the caller as sentences.
//
// Errors of the components behind objOBJ_def, auth and objSharedRes reach the caller when
// they are first read (429 when a component cannot be created); nothing is kept then, so the
// next read tries again.

#include "IHostServices.h"
#include "IMainProgram.h"

#include <QObject>
#include <QString>

#include <memory>

class clsObjDefWrapper2;
class clsSharedRes;
class clsUI_DefWrapper;

namespace zylhostservices {

class HostEditedFiles;
class HostRequest;

class clshostservices : public QObject, public IHostServices, public IWorkspaceOpener {
    Q_OBJECT
    Q_INTERFACES(IHostServices IWorkspaceOpener)
    Q_PROPERTY(QString UserName READ UserName)
    Q_PROPERTY(QString UserType READ UserType)
    Q_PROPERTY(QString projectID READ projectID)
    Q_PROPERTY(QObject* objRequest READ objRequest)
    Q_PROPERTY(QObject* objSharedRes READ objSharedRes)
    Q_PROPERTY(QObject* objOBJ_def READ objOBJ_def)
    Q_PROPERTY(QObject* auth READ auth)
    Q_PROPERTY(bool SupplierPartNo READ SupplierPartNo)
    Q_PROPERTY(QString ServerName READ ServerName)
    Q_PROPERTY(QString PortNumber READ PortNumber)
    Q_PROPERTY(QObject* objUI_def READ objUI_def)
    Q_PROPERTY(QString WorkDirForEdit READ WorkDirForEdit)
    Q_PROPERTY(bool ItemDocLinkWizard READ ItemDocLinkWizard)
    Q_PROPERTY(QObject* EditedFiles READ EditedFiles)
public:
    explicit clshostservices(QObject* parent = nullptr);
    ~clshostservices() override;

    QString UserName() const override;
    QString UserType() const override;
    QString projectID() const;
    QString ProjectID() const override { return projectID(); }
    QObject* objRequest() override;
    QObject* objSharedRes() override;
    QObject* objOBJ_def() override;
    QObject* auth();
    QObject* Auth() override { return auth(); }
    bool SupplierPartNo();
    QString ServerName() const;
    QString PortNumber() const;
    QObject* objUI_def();
    QString WorkDirForEdit() const override;
    bool ItemDocLinkWizard() const;
    QObject* EditedFiles() override;
    Q_INVOKABLE void AddWorkspace(const QString& strWorkspaceInfo) override;

    // The connection record's file.
    static QString connectionRecordPath();

private:
    static QString connectData(const QString& name);
    // A resource text of the shared resources, with one argument at most.
    QString resString(const QString& id, const QString& arg = QString());
    static QString clientPreference(const QString& key);

    std::unique_ptr<HostRequest> m_request;
    std::unique_ptr<clsSharedRes> m_sharedRes;
    std::unique_ptr<clsObjDefWrapper2> m_objDef;
    std::shared_ptr<QObject> m_auth;
    std::unique_ptr<clsUI_DefWrapper> m_uiDef;
    std::unique_ptr<HostEditedFiles> m_editedFiles;
};

}  // namespace zylhostservices
