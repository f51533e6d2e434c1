#pragma once
// clsHostServices: the Host of the main program, the one object through which every hosted
// component (workspaces, panes, tabs, dialogs, the task list in its own process) reaches the
// program: the connection's values, the options, the shared objects and the program itself.
// Its 93 members keep the interface's order and spelling (DBConnoonection, MandatoryCommenct,
// PromptForStuctureParams) for the components and data that name them; our own code reaches
// them through IHostServices, IProgramHost and IWorkspaceOpener.
//
// Options.
//   - Server options: read by GetPreferences (at creation and on every later call) from the
//     metadata component's preference list: an option is on when its value, upper-cased, is
//     exactly "YES"; names are compared exactly. Grouping is on when both
//     "REF_DESIGNATION_GROUPING" and "REF_DESIGNATION" are, whatever their order in the list.
//     The Let members override an option until the next GetPreferences.
//   - Client options: asked of the program's client-preference wrapper (modGlobals::ClientPrefs,
//     over "zylpref.xml") on every read. Without the wrapper every name reads as "".
//   - The server address: "ClientConfig.xml" of the configuration folder, read at creation.
//
// Shared objects are made on first use and kept; InitRequest replaces the request builder
// (the builders handed out before stay valid as long as the Host lives). The objects of the
// program that some members reach (the workspace manager, the add-in manager, the main
// window) are the program-wide references of modGlobals; a member that needs one that is
// absent raises 91, except ActiveWorkspace, which answers Nothing.

#include "IHostServices.h"
#include "IMainProgram.h"
#include "modGlobals.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class clsEditedFiles;
class clsObjDefWrapper2;
class clsRequestWrapper2;
class clsSharedRes;
class clsUI_DefWrapper;
class zylDlgsWrapper;

class clsHostServices : public QObject, public IHostServices, public IProgramHost, public IWorkspaceOpener {
    Q_OBJECT
    Q_INTERFACES(IHostServices IProgramHost IWorkspaceOpener)
    Q_PROPERTY(QObject* Dialogs READ Dialogs WRITE setDialogs)
    Q_PROPERTY(QObject* objRequest READ objRequest)
    Q_PROPERTY(QObject* objSharedRes READ objSharedRes)
    Q_PROPERTY(QObject* objUI_def READ objUI_def)
    Q_PROPERTY(QObject* objOBJ_def READ objOBJ_def)
    Q_PROPERTY(QObject* Auth READ Auth)
    Q_PROPERTY(QString UserName READ UserName)
    Q_PROPERTY(QString UserType READ UserType)
    Q_PROPERTY(QString ProjectID READ ProjectID)
    Q_PROPERTY(QString DBConnoonection READ DBConnoonection)
    Q_PROPERTY(QString SiteId READ SiteId)
    Q_PROPERTY(bool RefDesignation READ RefDesignation)
    Q_PROPERTY(bool HardCopy READ HardCopy WRITE setHardCopy)
    Q_PROPERTY(bool TPProject READ TPProject)
    Q_PROPERTY(bool DisplManufacturers READ DisplManufacturers)
    Q_PROPERTY(bool DisplCustomers READ DisplCustomers WRITE setDisplCustomers)
    Q_PROPERTY(bool Grouping READ Grouping)
    Q_PROPERTY(bool deAddinsInstalled READ deAddinsInstalled)
    Q_PROPERTY(bool MajorMinor READ MajorMinor WRITE setMajorMinor)
    Q_PROPERTY(bool AlternateItems READ AlternateItems)
    Q_PROPERTY(bool AlternateMaterials READ AlternateMaterials)
    Q_PROPERTY(QString WorkDirForEdit READ WorkDirForEdit)
    Q_PROPERTY(QString WorkDirForGet READ WorkDirForGet)
    Q_PROPERTY(QObject* EditedFiles READ EditedFiles)
    Q_PROPERTY(QObject* ActiveWorkspace READ ActiveWorkspace)
    Q_PROPERTY(bool AllProjectsMode READ AllProjectsMode WRITE setAllProjectsMode)
    Q_PROPERTY(bool SupplierPartNo READ SupplierPartNo WRITE setSupplierPartNo)
    Q_PROPERTY(bool CustomerPartNo READ CustomerPartNo WRITE setCustomerPartNo)
    Q_PROPERTY(bool OpenChildInNewWS READ OpenChildInNewWS WRITE setOpenChildInNewWS)
    Q_PROPERTY(bool FullRefresh READ FullRefresh)
    Q_PROPERTY(bool SaveLayout READ SaveLayout)
    Q_PROPERTY(bool UnloadTabControls READ UnloadTabControls)
    Q_PROPERTY(bool PromptForStuctureParams READ PromptForStuctureParams)
    Q_PROPERTY(bool GroupingFields READ GroupingFields)
    Q_PROPERTY(QString ModifDefaultRevisionType READ ModifDefaultRevisionType)
    Q_PROPERTY(QString ModifLinkWorkingWith READ ModifLinkWorkingWith)
    Q_PROPERTY(bool ShowModifications READ ShowModifications WRITE setShowModifications)
    Q_PROPERTY(bool UndoCheckOut READ UndoCheckOut)
    Q_PROPERTY(bool UndoCheckIn READ UndoCheckIn)
    Q_PROPERTY(bool SelectiveCheckOut READ SelectiveCheckOut)
    Q_PROPERTY(qint16 SelectiveCheckOutLevels READ SelectiveCheckOutLevels)
    Q_PROPERTY(bool enableZYL READ enableZYL WRITE setenableZYL)
    Q_PROPERTY(bool CRMIntegration READ CRMIntegration WRITE setCRMIntegration)
    Q_PROPERTY(bool PCFIntegration READ PCFIntegration WRITE setPCFIntegration)
    Q_PROPERTY(bool QueryDrawing READ QueryDrawing WRITE setQueryDrawing)
    Q_PROPERTY(bool RefDesValidation READ RefDesValidation WRITE setRefDesValidation)
    Q_PROPERTY(bool ProjShareItem READ ProjShareItem WRITE setProjShareItem)
    Q_PROPERTY(bool ProjShareDoc READ ProjShareDoc WRITE setProjShareDoc)
    Q_PROPERTY(bool ProjShareFolder READ ProjShareFolder WRITE setProjShareFolder)
    Q_PROPERTY(bool ClassifiedItem READ ClassifiedItem WRITE setClassifiedItem)
    Q_PROPERTY(bool ClassifiedDoc READ ClassifiedDoc WRITE setClassifiedDoc)
    Q_PROPERTY(bool RedlineFile READ RedlineFile WRITE setRedlineFile)
    Q_PROPERTY(QString TextSearchPortNo READ TextSearchPortNo WRITE setTextSearchPortNo)
    Q_PROPERTY(QString ERPConnectivity READ ERPConnectivity WRITE setERPConnectivity)
    Q_PROPERTY(bool MandatoryCommenct READ MandatoryCommenct WRITE setMandatoryCommenct)
    Q_PROPERTY(bool ClassifiedMaterial READ ClassifiedMaterial WRITE setClassifiedMaterial)
    Q_PROPERTY(bool ItemDocLinkWizard READ ItemDocLinkWizard)
    Q_PROPERTY(bool RequestChild READ RequestChild)
    Q_PROPERTY(bool UseCache READ UseCache)
    Q_PROPERTY(QString RefreshInterval READ RefreshInterval)
    Q_PROPERTY(QString RefreshIntervalUnit READ RefreshIntervalUnit)
    Q_PROPERTY(QString DefaultViewType READ DefaultViewType)
    Q_PROPERTY(QString PortNumber READ PortNumber)
    Q_PROPERTY(QString ServerName READ ServerName)
    Q_PROPERTY(QString ServletRelativePath READ ServletRelativePath)

public:
    // Makes the dialogs wrapper (which creates the workspace-dialogs component), reads the
    // server preferences (GetPreferences) and the server address. A failure of the first two
    // fails the construction.
    explicit clsHostServices(QObject* parent = nullptr);
    ~clsHostServices() override;

    // Opens a workspace: the workspace-info text goes to the workspace manager's AddWorkspace.
    Q_INVOKABLE void AddWorkspace(const QString& strWorkspaceInfo) override;
    // The main program's save question for a workspace with unsaved changes (the response
    // box, without the answers to all): 1 Yes, 2 No, 3 Cancel.
    Q_INVOKABLE qint32 AskSaveSpace(const QString& strSpaceCaption);
    // Changes the project through the workspace manager's main-frame controller.
    Q_INVOKABLE void ChangeProject(const QString& strProjectName = QString());
    // Reads the server options and whether the top-down component is installed; returns Empty.
    Q_INVOKABLE QVariant GetPreferences() override;
    // Replaces the request builder by a new one.
    Q_INVOKABLE void InitRequest() override;
    // The add-in manager's default template of the workspace type.
    Q_INVOKABLE QString DefaultTemplate(const QString& WorkspaceType);

    QObject* Dialogs() const override;
    void setDialogs(QObject* value);
    QObject* objRequest() override;
    QObject* objSharedRes() override;
    QObject* objUI_def();
    QObject* objOBJ_def() override;
    QObject* Auth() override;
    QString UserName() const override { return modGlobals::Session().userName; }
    QString UserType() const override { return modGlobals::Session().userType; }
    QString ProjectID() const override { return modGlobals::Session().projectId; }
    QString DBConnoonection() const { return modGlobals::Session().connectionName; }
    QString SiteId() const { return modGlobals::Session().site; }
    bool RefDesignation() const { return m_options[0]; }
    bool HardCopy() const { return m_options[9]; }
    void setHardCopy(bool value) { m_options[9] = value; }
    bool TPProject() const { return m_options[4]; }
    bool DisplManufacturers() const { return m_options[6]; }
    bool DisplCustomers() const { return m_options[5]; }
    void setDisplCustomers(bool value) { m_options[5] = value; }
    bool Grouping() const;
    bool deAddinsInstalled() const { return m_topDownInstalled; }
    bool MajorMinor() const { return m_options[7]; }
    void setMajorMinor(bool value) { m_options[7] = value; }
    bool AlternateItems() const { return m_options[8]; }
    bool AlternateMaterials() const { return m_options[26]; }
    // The client preference, or the per-user "edit/" folder when it is not set (said once in
    // the log): an empty answer would leave a user who never chose a folder unable to give a
    // file back or unlock it.
    QString WorkDirForEdit() const override;
    QString WorkDirForGet() const { return clientPreference(QStringLiteral("TXT_WORK_DIR_GET /@CAPTION")); }
    QObject* EditedFiles() override;
    QObject* ActiveWorkspace();
    bool AllProjectsMode() const { return m_options[12]; }
    void setAllProjectsMode(bool value) { m_options[12] = value; }
    bool SupplierPartNo() const { return m_options[2]; }
    void setSupplierPartNo(bool value) { m_options[2] = value; }
    bool CustomerPartNo() const { return m_options[3]; }
    void setCustomerPartNo(bool value) { m_options[3] = value; }
    bool OpenChildInNewWS();
    void setOpenChildInNewWS(bool value) { m_openChildInNewWS = value; }
    bool FullRefresh() const { return numericPreferenceIsOne(QStringLiteral("CHK_FULL_REFRESH /@VALUE")); }
    bool SaveLayout() const { return numericPreferenceIsOne(QStringLiteral("CHK_SAVE_LAYOUT /@VALUE")); }
    bool UnloadTabControls() const { return numericPreferenceIsOne(QStringLiteral("CHK_UNLOAD_TAB_CONTROLS /@VALUE")); }
    bool PromptForStuctureParams() const { return numericPreferenceIsOne(QStringLiteral("CHK_PROPMT_STRUCT_PARAMS /@VALUE")); }
    bool GroupingFields() const { return numericPreferenceIsOne(QStringLiteral("CHK_GROUPGING /@VALUE")); }
    QString ModifDefaultRevisionType() const { return clientPreference(QStringLiteral("CMB_DEFAULT_REVISION/@CAPTION")); }
    QString ModifLinkWorkingWith() const { return clientPreference(QStringLiteral("CMB_WORKING_WITH /@CAPTION")); }
    bool ShowModifications() const override { return m_options[13]; }
    void setShowModifications(bool value) { m_options[13] = value; }
    bool UndoCheckOut() const { return m_options[14]; }
    bool UndoCheckIn() const { return m_options[15]; }
    bool SelectiveCheckOut() const { return m_options[25]; }
    qint16 SelectiveCheckOutLevels() const;
    bool enableZYL() const;
    void setenableZYL(bool bEnabled);
    bool CRMIntegration() const { return m_options[10]; }
    void setCRMIntegration(bool value) { m_options[10] = value; }
    bool PCFIntegration() const { return m_options[11]; }
    void setPCFIntegration(bool value) { m_options[11] = value; }
    bool QueryDrawing() const { return m_options[16]; }
    void setQueryDrawing(bool value) { m_options[16] = value; }
    bool RefDesValidation() const { return m_options[17]; }
    void setRefDesValidation(bool value) { m_options[17] = value; }
    bool ProjShareItem() const { return m_options[18]; }
    void setProjShareItem(bool value) { m_options[18] = value; }
    bool ProjShareDoc() const { return m_options[19]; }
    void setProjShareDoc(bool value) { m_options[19] = value; }
    bool ProjShareFolder() const { return m_options[20]; }
    void setProjShareFolder(bool value) { m_options[20] = value; }
    bool ClassifiedItem() const { return m_options[21]; }
    void setClassifiedItem(bool value) { m_options[21] = value; }
    bool ClassifiedDoc() const { return m_options[22]; }
    void setClassifiedDoc(bool value) { m_options[22] = value; }
    bool RedlineFile() const { return m_options[24]; }
    void setRedlineFile(bool value) { m_options[24] = value; }
    QString TextSearchPortNo() const { return m_textSearchPortNo; }
    void setTextSearchPortNo(const QString& value) { m_textSearchPortNo = value; }
    QString ERPConnectivity() const { return m_erpConnectivity; }
    void setERPConnectivity(const QString& value) { m_erpConnectivity = value; }
    bool MandatoryCommenct() const { return m_options[27]; }
    void setMandatoryCommenct(bool value) { m_options[27] = value; }
    bool ClassifiedMaterial() const { return m_options[23]; }
    void setClassifiedMaterial(bool value) { m_options[23] = value; }
    bool ItemDocLinkWizard() const { return clientPreference(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE")) == QLatin1String("1"); }
    bool RequestChild() const { return numericPreferenceIsOne(QStringLiteral("ZYLSP/DEFAULTS/CHILD_EXIST")); }
    bool UseCache() const { return numericPreferenceIsOne(QStringLiteral("USE_CACHE")); }
    QString RefreshInterval() const { return clientPreference(QStringLiteral("UPDOWN_PROP_PANE_REFRESH /@VALUE")); }
    QString RefreshIntervalUnit() const { return clientPreference(QStringLiteral("CMB_PROP_PANE_TIME_UNIT_REF /@CAPTION")); }
    QString DefaultViewType() const { return clientPreference(QStringLiteral("TXT_DEFAULT_VIEW_TYPE/@CAPTION")); }
    QString PortNumber() const { return m_portNumber; }
    QString ServerName() const { return m_serverName; }
    QString ServletRelativePath() const { return m_servletPath; }

private:
    void ReadServerAddress();
    void ReadAddinsInstalled();
    std::shared_ptr<QObject> InitAuthorization();
    QString clientPreference(const QString& name) const;
    bool numericPreferenceIsOne(const QString& name) const;

    QPointer<zylDlgsWrapper> m_dialogs;  // its own, or the one a caller set (not owned then)
    clsRequestWrapper2* m_request = nullptr;
    clsSharedRes* m_sharedRes = nullptr;
    clsUI_DefWrapper* m_uiDef = nullptr;
    clsObjDefWrapper2* m_objDef = nullptr;
    clsEditedFiles* m_editedFiles = nullptr;
    std::shared_ptr<QObject> m_auth;

    bool m_options[28] = {};
    bool m_groupingPreference = false;  // "REF_DESIGNATION_GROUPING" as read; Grouping adds REF_DESIGNATION
    bool m_openChildInNewWS = false;
    bool m_topDownInstalled = false;
    QString m_textSearchPortNo, m_erpConnectivity;
    QString m_portNumber, m_serverName, m_servletPath;
};
