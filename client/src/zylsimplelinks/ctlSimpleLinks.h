#pragma once
// ctlSimpleLinks ("zylsimplelinks.ctlSimpleLinks"): the attached-items tab of a property
// pane. One instance lists, in one grid, the objects of one kind related to the pane's
// current object (the parent): files, hard copies, keywords, customers, projects,
// references, parents, children, engineering-order items, affected items or histories.
// The kind, the columns and the tool bar come from the configuration node handed to Init.
//
// Hosting. The container (the control's parent widget) sets Params, ParentType,
// ParentKeys, ParentValues (and may set Host, Comm, Cbars, cacheFilePrefix), calls Init
// once, Refresh whenever the parent changes and CloseMe when the pane goes; the tab
// reports through its one event ExecuteEvent(xml). Comm, Host and Cbars are asked of the
// container by member name; the tab falls back to objects of its own when it offers none.
//
// Loading. Refresh builds the tab's request (BuildTabRequest) and sends it through the
// tab's own asynchronous wrapper; the window never waits for the server. At most one
// request of a tab is outstanding: a refresh asked for meanwhile is remembered and sent
// when the answer came, and an answer is taken only when it carries the id of the request
// last sent, so the grid never shows another parent's rows.
//
// The container and the tool bar's action table call the public members by name.

#include "Collection.h"
#include "xml/XmlNode.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class clsActions;
class clsAttrsWrapper;
class clsCbarsWrapper2;
class clsClipboard;
class clsCommWrapper2;
class clsCommWrapperAsync;
class clsGrid;
class clsObjDefWrapper2;
class clsRequestWrapper;
class clsResWrapper;
class clsUI_DefWrapper;
class QLabel;

namespace zyl {
class FlexGrid;
class VbError;
}

namespace zylsimplelinks {
class clsGridEvents;
}

class ctlSimpleLinks : public QWidget {
    Q_OBJECT
    // The tab's operations the tool bar's action table may run ("InternalAction").
    Q_CLASSINFO("zylActions", "FilterAll;FilterEffective;Refresh;Clear;Display;Update;OpenInCollection;"
                               "OpenAllInCollection;OpenInStructure;OpenRevFromStr;OpenRevToStr;OpenRevFromCol;"
                               "OpenRevToCol;OpenEO;ShowCustFields;RemoveCol;savePane;ShowViewFileDlg;ShowEditFileDlg;"
                               "EditFileInIntegration;ViewFileInIntegration;ViewFileForItemInBrowser;"
                               "ViewWithRedlineFile;RedlineFileInBrowser;CompleteEditFile;LockFile;UnlockFile;DisplayLockInfo;"
                               "UnlinkAndDeleteFile;UnlinkAndDeleteHardCopy;UnlinkReference;UnlinkParentChild;"
                               "UnlinkChildParent;UnlinkObjectFromModification;UnlinkAttachObject;RemoveKeyWord;"
                               "SelectKeywordSource;UpdateItemCustmerLink;UnlinkItemCustomer;SelectSourceCustomer;"
                               "DisplayStorage;UnAuthorizeToProject;EoViewDitachObjTOSteps;EoAttachObjTOSteps;"
                               "EoDitachObjTOSteps;EoDetachObjFromSingleStep;EoAttachObjAllSteps;LockAttachObject;"
                               "ApproveItem;RejectItem;ApproveFormula;RejectFormula;ApproveMaterial;RejectMaterial;"
                               "UpdateDocItemLink;SelectSource;Copy;CopyObject;FindFiles;FindHardCopy;ShowFind;"
                               "DisplayRevFrom;DisplayRevTo;PrintFiles;PrintHardCopy;printGrid;UpdateFile;"
                               "UpdateHardCopy;DisplayFile;DisplayHardCopy")
    Q_PROPERTY(zyl::Collection Params READ Params WRITE setParams)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QString ParentType READ ParentType WRITE setParentType)
    Q_PROPERTY(QVariant ParentValues READ ParentValues WRITE setParentValues)
    Q_PROPERTY(QVariant ParentKeys READ ParentKeys WRITE setParentKeys)
    Q_PROPERTY(QString cacheFilePrefix READ cacheFilePrefix WRITE setCacheFilePrefix)
    Q_PROPERTY(QObject* Cbars READ Cbars WRITE setCbars)
    Q_PROPERTY(QString ObjectType READ ObjectType WRITE setObjectType)
    Q_PROPERTY(QObject* Comm READ Comm WRITE setComm)
    Q_PROPERTY(QString TreeEffDate READ TreeEffDate WRITE setTreeEffDate)
    Q_PROPERTY(QString WorkspaceMode READ WorkspaceMode WRITE setWorkspaceMode)
    Q_PROPERTY(qlonglong myHwnd READ myHwnd)
    Q_PROPERTY(QVariant SelectedKeys READ SelectedKeys)
    Q_PROPERTY(QVariant SelectedValues READ SelectedValues)
    Q_PROPERTY(zyl::Collection collSelectedObjects READ collSelectedObjects)
    // True while an answer of the tab's request is outstanding (a host may wait on it).
    Q_PROPERTY(bool Busy READ isBusy)
public:
    enum RevFilterOptions { REV_ALL = 0, REV_EFFECTIVE = 1 };

    explicit ctlSimpleLinks(QWidget* parent = nullptr);
    ~ctlSimpleLinks() override;

    // ---- Properties ---------------------------------------------------------------
    zyl::Collection Params();
    void setParams(const zyl::Collection& params);
    QObject* Host();
    void setHost(QObject* host);
    QString ParentType() const { return m_parentType; }
    void setParentType(const QString& type) { m_parentType = type; }
    QVariant ParentValues() const { return m_parentValues; }
    void setParentValues(const QVariant& values) { m_parentValues = values; }
    QVariant ParentKeys() const { return m_parentKeys; }
    void setParentKeys(const QVariant& keys) { m_parentKeys = keys; }
    QString cacheFilePrefix() const;
    void setCacheFilePrefix(const QString& prefix) { m_cacheFilePrefix = prefix; }
    QObject* Cbars();
    void setCbars(QObject* cbars);
    QString ObjectType() const { return m_objectType; }
    void setObjectType(const QString& type) { m_objectType = type; }
    QObject* Comm();
    void setComm(QObject* comm);
    QString TreeEffDate();
    void setTreeEffDate(const QString&) {}
    QString WorkspaceMode();
    void setWorkspaceMode(const QString&) {}
    qlonglong myHwnd() const;

    // ---- Frame ----------------------------------------------------------------------
    Q_INVOKABLE void Init(const zyl::XmlNode& XmlSection);
    Q_INVOKABLE void Clear();
    Q_INVOKABLE void CloseMe();
    Q_INVOKABLE void myGridProperties();

    // ---- Revision filter ------------------------------------------------------------
    Q_INVOKABLE void FilterAll();
    Q_INVOKABLE void FilterEffective();

    // ---- Refresh --------------------------------------------------------------------
    // True only when an answer was still outstanding: the request of this call is then
    // sent as soon as that answer came (it is not lost). bRestore is accepted, not used.
    Q_INVOKABLE bool Refresh(bool bRestore = false);

    // ---- Tool bar ---------------------------------------------------------------------
    // Runs the key through the action table; a key it does not run becomes exactly one
    // ExecuteEvent with that key as method.
    Q_INVOKABLE void ButtonOperation(const QString& ButtonKey);
    // The attributes of the current row's object in the attributes dialog.
    Q_INVOKABLE void Display();
    // The attributes of the current row's object, or of every selected row's object, changed
    // in the attributes dialog; after a change the tab reloads and raises "SimpleLinkUpdate".
    Q_INVOKABLE void Update();

    // ---- Opening the listed objects in a new workspace; column commands ----------------
    Q_INVOKABLE void OpenInCollection(const QVariant& arrKeys = QVariant(), const QVariant& arrValues = QVariant());
    Q_INVOKABLE void OpenAllInCollection();
    Q_INVOKABLE void OpenInStructure(const QVariant& arrKeys = QVariant(), const QVariant& arrValues = QVariant(),
                                     const QString& strMode = QString());
    Q_INVOKABLE void OpenRevFromStr();
    Q_INVOKABLE void OpenRevToStr();
    Q_INVOKABLE void OpenRevFromCol();
    Q_INVOKABLE void OpenRevToCol();
    Q_INVOKABLE void OpenEO();
    Q_INVOKABLE void ShowCustFields();
    Q_INVOKABLE void RemoveCol();
    Q_INVOKABLE void savePane();

    // ---- Viewing and editing the current row's file ---------------------------------------
    Q_INVOKABLE void ShowViewFileDlg();
    Q_INVOKABLE void ShowEditFileDlg();
    Q_INVOKABLE void EditFileInIntegration();
    Q_INVOKABLE void ViewFileInIntegration();
    Q_INVOKABLE void ViewFileForItemInBrowser();
    Q_INVOKABLE void ViewWithRedlineFile();
    Q_INVOKABLE void RedlineFileInBrowser();
    // The end of the current row's edit: the copy taken out for editing becomes the file's
    // next revision on the server (the file component's CompleteEdit), the lock ends, the
    // file leaves the host's EditedFiles and the tab shows the new revision.
    Q_INVOKABLE void CompleteEditFile();

    // ---- File locks ---------------------------------------------------------------------
    Q_INVOKABLE void LockFile();
    Q_INVOKABLE void UnlockFile();
    // The lock of the current row's file in a modal window.
    Q_INVOKABLE void DisplayLockInfo();

    // ---- Unlinking the selected rows from the parent --------------------------------------
    Q_INVOKABLE void UnlinkAndDeleteFile();
    Q_INVOKABLE void UnlinkAndDeleteHardCopy();
    Q_INVOKABLE void UnlinkReference();
    Q_INVOKABLE void UnlinkParentChild();
    Q_INVOKABLE void UnlinkChildParent();
    Q_INVOKABLE void UnlinkObjectFromModification();
    Q_INVOKABLE void UnlinkAttachObject();

    // ---- Keywords, customers, hard-copy storage ------------------------------------------
    Q_INVOKABLE void RemoveKeyWord();
    Q_INVOKABLE void SelectKeywordSource();
    Q_INVOKABLE void UpdateItemCustmerLink();
    Q_INVOKABLE void UnlinkItemCustomer();
    Q_INVOKABLE void SelectSourceCustomer(const QVariant& CopyInd = QVariant());
    Q_INVOKABLE void DisplayStorage();

    // ---- Project authorisation --------------------------------------------------------------
    Q_INVOKABLE void UnAuthorizeToProject();

    // ---- Engineering-order route-step items ----------------------------------------------------
    Q_INVOKABLE void EoViewDitachObjTOSteps();
    Q_INVOKABLE void EoAttachObjTOSteps();
    Q_INVOKABLE void EoDitachObjTOSteps();
    Q_INVOKABLE void EoDetachObjFromSingleStep();
    Q_INVOKABLE void EoAttachObjAllSteps();
    Q_INVOKABLE void LockAttachObject();
    Q_INVOKABLE void ObjectStepOperation(const QString& strObjectType, const QString& strAction);
    Q_INVOKABLE void ObjectStepOperationOld(const QString& strObjectType, const QString& strAction);
    Q_INVOKABLE void ApproveItem();
    Q_INVOKABLE void RejectItem();
    Q_INVOKABLE void ApproveFormula();
    Q_INVOKABLE void RejectFormula();
    Q_INVOKABLE void ApproveMaterial();
    Q_INVOKABLE void RejectMaterial();

    // ---- Link attributes, clipboard, find, revision display --------------------------------------
    Q_INVOKABLE void UpdateDocItemLink();
    Q_INVOKABLE void SelectSource();
    Q_INVOKABLE void Copy();
    Q_INVOKABLE void CopyObject();
    Q_INVOKABLE void FindFiles();
    Q_INVOKABLE void FindHardCopy();
    Q_INVOKABLE void ShowFind();
    Q_INVOKABLE void DisplayRevFrom();
    Q_INVOKABLE void DisplayRevTo();

    // ---- Printing; the file and hard-copy aliases ------------------------------------------------
    Q_INVOKABLE void PrintFiles();
    Q_INVOKABLE void PrintHardCopy();
    Q_INVOKABLE void printGrid();
    Q_INVOKABLE void UpdateFile();
    Q_INVOKABLE void UpdateHardCopy();
    Q_INVOKABLE void DisplayFile();
    Q_INVOKABLE void DisplayHardCopy();

    // ---- Read-outs --------------------------------------------------------------------
    QVariant SelectedKeys();
    QVariant SelectedValues();
    Q_INVOKABLE QVariant getValuesFromGrid(const QVariant& arrFields, int iRow = 0);
    Q_INVOKABLE QVariant getValuesFromGridByGrid(const QVariant& arrFields, int iRow);
    zyl::Collection collSelectedObjects();
    Q_INVOKABLE QString getValueFromGridByKey(const QString& AttrName, QString& Retval);
    Q_INVOKABLE QString getValueFromGridByKey(const QString& AttrName);

    // ---- For the tab's tests and the pane's host (not part of the dispatch interface) --
    zyl::FlexGrid* grid() const;
    QObject* toolBarControl() const { return m_toolBars.get(); }
    QString tabKind() const { return m_tabKind; }
    QString GridName() const { return m_gridName; }
    int revisionFilter() const { return m_revFilter; }
    clsAttrsWrapper* attrsWrapper() const { return m_attrs.get(); }
    QObject* objFile() const { return m_objFile.get(); }
    bool isBusy() const { return m_busy; }
    // The text shown over the grid after a failed listing ("" when none).
    QString statusText() const;
    QString BuildTabRequest();
    QString setSelectionState();
    void SetToolbarState(const QString& strState);
    // The tools of the chosen row that cannot act on it are disabled, their tips saying why;
    // the others keep their own tips (see the definition).
    void explainRowTools(const QString& parentStatus);
    void RaiseHostMethod(const QString& strMethod, const QString& strBody);
    void AddToBuffer(const QString& key, const QVariant& value);
    zyl::Collection Buffer() const { return m_buffer; }
    bool controlExists(const QString& strName) const;
    bool hasParentKeys();
    void getParentKeysAndValues(QVariant& keyNames, QVariant& keyValues);
    QString parentValue(const QString& keyName) const;
    void getRowValues(QVariant& keyNames, QVariant& keyValues, int row);
    QVariant sendQueryAll(const QString& objectType, const QVariant& fieldNames, const QVariant& keyNames,
                          const QVariant& keyValues);
    QString getRequestObjectByKeys(const QString& objectType, const QVariant& fields, const QVariant& keyNames,
                                   const QVariant& keyValues);
    void wrapRequest(QString& body);
    QString getConnectInfo();
    QVariant getRowValuesByGrid(zyl::FlexGrid* grid, const QString& objectType, QVariant& keyNames, int row);
    zyl::Collection getVaultHistoryEO();
    zyl::Collection getVaultHistoryValues(const QString& field);
    bool canUnlinkAffectedObject(const QString& strAction, const QString& strAuthor);
    void SetFileToolbarState(bool bSelected);
    void SetHardCopyToolbarState(bool bSelected);
    bool isAdminFileAction(const QString& strUserName, const QString& strUserType, const QString& strAction);
    void getSelectedFileFormat(QVariant& arrKeys, QVariant& arrValues, QString& strFormat, QString& strFileName);
    QString getQueryParams(const QString& unused, bool bNotCaseSensitive) const;
    QString getRevisionFilterParam() const;
    QString getLinkCriteriaParams(const QString& strObject, const QString& strLink);
    void FillGrid(const QString& strXml);
    QString createXmlBySelectedObject(const QVariant& arrKeys, const QVariant& arrValues, const QString& strObjectType);
    QString createXmlBySelectedObjectCollection(const QVariant& arrKeys, const zyl::Collection& colObjects,
                                                const QString& strObjectType);
    QString createWorkspaceInfoXml(const QString& strType, const QString& strRootObjects, const QString& varMode,
                                   const QString& strEffectivityDate, const QString& strEffectivityFrom,
                                   const QString& strEffectivityThru) const;
    void OpenHistoryObjectInNewSpace(const QString& strRevisionField, const QString& strSpaceKind);
    QString getKeysXml();
    QString getPopupMenuName() const;
    // The menu of a tab kind in the table of getPopupMenuName ("" for a kind it lacks).
    QString popupMenuOfKind(const QString& kind) const;
    // The rows selected before a fill and selected again after it (FillGrid): the grid's
    // columns of the listed type's keys, the key values of a row joined, those of the selected
    // rows, and the selection made again.
    QStringList selectionKeyColumns() const;
    QString rowKeyText(const QStringList& keyColumns, int row) const;
    QSet<QString> selectedKeyTexts(const QStringList& keyColumns) const;
    void reselectRows(const QStringList& keyColumns, const QSet<QString>& keys);
    QString buildLockTreeMethod(const QString& strObject, const QVariant& arrNames, const QVariant& arrValues,
                                const QString& strAction) const;
    bool getColumnUIFlag(const QString& objectType, const QString& key, const QString& flag);
    // The column's "UI_REMOVABLE" and "UI_MOVABLE" flags (getColumnUIFlag).
    bool isColumnRemovable(const QString& objectType, const QString& key);
    bool isColumnMovable(const QString& objectType, const QString& key);
    bool AskUnlinkQuestion(const QString& strObjectType, zyl::FlexGrid* objGrid);
    bool AskUnlinkFromProjectQuestion();
    QString BuildChangeProjectRequest(const QString& strMethod, const QStringList& arrIds, bool bRecursive);
    bool sendChangeProjectRequest(const QString& strRequest, QString& strResponseXml);
    QVariant addLinkAttrs(const QVariant& arrRowData, const QVariant& arrParentKeys, const QVariant& arrParentValues,
                          const QVariant& arrConditionFields, const QVariant& arrConditionValues,
                          const QString& strObjectType, const QString& strLinkType);
    // The link data of the current row for the link dialog: one row per grid column (key,
    // value converted for the server by the column's data type).
    QVariant linkDataOfCurrentRow();
    // The id of the last pop-up menu the tab opened ("" before any).
    QString lastPopupMenu() const { return m_lastPopupMenu; }

signals:
    // Never raised (the control's first event; the file view goes to the workspace as
    // "ShowLinksViewFileDlg"). Its second event, ShowCustFields, also never raised, is not
    // declared: the public command of that name raises "ShowCustFields" through ExecuteEvent.
    void ViewFile(const QVariant& varValues);
    void ExecuteEvent(const QString& xml);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void ObjCommAsync_RequestResult(qint32 nRequestID, qint32 nHr, const QString& bstrErrors,
                                    const QString& bstrResponse);
    void fg_ObjectEvent(const QString& eventName, const QVariantList& args);
    void m_objFile_ProgEvent(const QString& action, const QString& fileId, const QString& fileName,
                             const QString& localPath);
    void ToolClick(QObject* tool);
    void ToolDropDown(QObject* tool, int x, int y);

private:
    // Held objects, each resolved on first use (container, host, own).
    QObject* objRequest();
    QObject* objObj_Def();
    QObject* UI_DEF_OBJ();
    clsUI_DefWrapper* uiDefForLayout();
    QObject* objSharedRes();
    QObject* Auth();
    QString getParamValue(const QString& key);
    QObject* getParamObject(const QString& key);
    QVariant hostValue(const QString& member);
    // The tab's Host; 424 when it has none.
    QObject* requiredHost();
    QString resString(const QString& key);

    void createGrid();
    void BuildToolbar();
    void getActionMapping(const QString& strFile);
    void Setfont();
    void arrangeControls();
    void applyStoredFilter();
    void changeFilter(RevFilterOptions option);
    QString getFilterOptionPath();
    void setFilterDropDown();
    void markFilterItem(const QString& toolId, bool bCurrent);
    QString fieldsBuild(const QVariant& fields);
    void refreshSynchronously(const QString& request);
    bool sendAsync(const QString& request);
    void showListingError(const QString& text);
    void clearListingError();
    QString objectKeysOf(const QString& type, QVariant* keys);
    QString currentCell(const QString& key) const;
    void addWorkspace(const QString& info);
    void fg_Click();
    void fg_keyUp(int KeyCode, int Shift);
    void fg_MouseUp(int Button, int Shift);
    void selectAllRows();
    void columnMoveGuard(int Col, int Position);
    void popupMenu(const QString& id);
    QStringList popupMenusOfKind();
    void currentRowKeys(QVariant& keyNames, QVariant& keyValues);
    // True when the kit was asked (the row had keys, or none were needed).
    bool runToolKit(const QString& member, bool needRow);
    void runRedline(const QString& member, const char* place);
    // A new file component with the tab's Host and Comm (every command hands them over: the
    // component asks the server through Comm and takes the edit folder from the Host).
    std::shared_ptr<QObject> newFileComponent();
    // Whether the host's EditedFiles holds the file id (false when it cannot be asked).
    bool isEditedFile(const QString& fileId);
    void sendLockTree(const QString& action);
    bool authorizeFileAction(const QString& action, const QString& objectType, bool longForm);
    bool authorizeToolByProject(const QString& toolId);

    // The commands' shared steps (ctlSimpleLinks_Unlink.cpp).
    QString resText(const QString& key, const QVariantList& args = {});
    QString sendRequestSync(const QString& request, QString& code, QVariant& messages);
    QString sendCarrier(const QString& carrierMethod, const QString& joined, QString& code);
    int showFailedMethods(const QString& reply, bool wrapped, QList<int>* failed = nullptr);
    void sendUnlinkCarrier(const QString& joined);
    bool judgeAnswer(const QString& code, const QVariant& messages, const QString& reply, QString& errorText);
    // One "DeleteLink" for each selected data row, its objects fragment from `objectsOf(row)`, each
    // judged on its own (a refused one is shown and the others go on); one refresh at the end
    // when any was removed.
    void deleteLinkOfEachSelectedRow(const std::function<QString(int row)>& objectsOf);
    void UnlinkObjects(const QString& strLinkedType, const QString& strLinkType);
    bool UnlinkAndDeleteObjects(const QString& strLinkedType);
    QString linkBetween(const QString& parentType, const QString& linkedType, const QString& kind);
    void routeStepDialog(int mode, const char* place);
    QString eoRouteId(const QString& eoId);
    void putSelectionOnClipboard(bool CopyInd);
    bool ShowItemDocLinkDlg();
    void displayRevision(const QString& field, const char* place);
    void printGridContents(zyl::FlexGrid* objGrid, const QString& strCaptionKey, const QString& strReportHeaderKey,
                           const QString& strPageHeader, const QString& strTabName, const QString& strPageFooterKey,
                           const QString& strReportFooterKey, bool bolBarcode, int intBarcodeDataCol,
                           bool bolLandscape);

    // Request builder calls on the held builder (host's by name, else the tab's own).
    void reqSetParams(const QString& xml);
    void reqSetObjects(const QString& xml);
    QString reqBuild(const QString& method);

    zyl::Collection m_params;
    bool m_paramsSet = false;
    QPointer<QObject> m_host;
    std::shared_ptr<QObject> m_ownHost;
    QString m_parentType;
    QVariant m_parentValues;
    QVariant m_parentKeys;
    QString m_cacheFilePrefix;
    QPointer<QObject> m_cbars;
    std::unique_ptr<clsCbarsWrapper2> m_ownCbars;
    QString m_objectType;
    QPointer<QObject> m_comm;
    std::unique_ptr<clsCommWrapper2> m_ownComm;

    zyl::XmlNode m_xmlSection;
    QString m_gridName;
    QString m_tabKind;
    QHash<QString, QString> m_ownTips;  // a tool's own tip, kept while a reason follows it
    QPointer<zyl::FlexGrid> m_fg;
    zylsimplelinks::clsGridEvents* m_gridEvents = nullptr;
    std::shared_ptr<QObject> m_toolBars;  // the tool-bar control
    QWidget* m_barsWidget = nullptr;
    QLabel* m_status = nullptr;

    QPointer<QObject> m_request;
    std::unique_ptr<clsRequestWrapper> m_ownRequest;
    QPointer<QObject> m_objDef;
    std::unique_ptr<clsObjDefWrapper2> m_ownObjDef;
    QPointer<QObject> m_uiDef;
    std::unique_ptr<clsUI_DefWrapper> m_ownUiDef;
    QPointer<QObject> m_sharedRes;
    std::unique_ptr<clsResWrapper> m_ownSharedRes;
    QPointer<QObject> m_auth;
    zyl::Collection m_buffer;
    std::unique_ptr<clsActions> m_actions;
    std::unique_ptr<clsAttrsWrapper> m_attrs;
    RevFilterOptions m_revFilter = REV_ALL;
    QString m_lastPopupMenu;
    int m_clickShift = 0;  // the Shift state (1 Shift, 2 Ctrl) of the mouse button last released
    std::shared_ptr<QObject> m_objFile;  // the file component, only during a red-line command

    // The refresh state.
    bool m_busy = false;
    qint32 m_sentId = -1;       // the id of the request outstanding
    bool m_pending = false;     // a refresh was asked for while one was outstanding
    bool m_closed = false;      // CloseMe ran: answers are dropped
    std::unique_ptr<clsCommWrapperAsync> m_commAsync;
    std::unique_ptr<clsGrid> m_gridLayout;
    std::unique_ptr<clsClipboard> m_clipboard;  // made on first use, kept with the tab
};
