#pragma once
// ctlWorkspace: the control that is one open workspace. This class holds the fields that
// all of the control's procedures share, its public variables and properties, the
// workspace parameters (`Buffer`) that commands hand to function plug-ins, and the Friend
// accessors through which the library's other classes reach its state. Its members are
// reached by name (Q_INVOKABLE, Q_PROPERTY; found without regard to case) by the main
// program, the panes and the plug-ins.
//
// Sources by area: ctlWorkspace.cpp (fields, start-up), ctlWorkspace_Params.cpp (Buffer),
// ctlWorkspace_Properties.cpp (properties with behaviour), ctlWorkspace_Panes.cpp (panes and
// forwarders), ctlWorkspace_Load.cpp (loading), ctlWorkspace_Roots.cpp (root objects and mode),
// ctlWorkspace_Refresh.cpp (refresh), ctlWorkspace_Save.cpp (saving, caption, clean-up),
// ctlWorkspace_Layout.cpp (the splitter and the pane layout), ctlWorkspace_Plugins.cpp (the call of
// a function plug-in).

#include "Collection.h"
#include "Variant.h"
#include "IViewType.h"
#include "InterfaceOf.h"

#include "IHostServices.h"
#include "IWorkspaceControl.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class clsCommWrapper2;
class clsUI_DefWrapper;
class IPropertyPane;
class IWorkspaceDialogs;
class clsActions;
class clsCbarsWrapper;
class IActiveTool;

namespace zyl {
class XmlDocument;
class XmlNode;
}

namespace zylsp {

class cKeysValues;
class clsSpaceXmlConfiguration;
class clsWorkspaceSplitter;
class ctlMainPane;
class ctlTracePane;
class ctlViewerPane;
class clsCommandFrame;

class ctlWorkspace : public QWidget, public IPluginCaller, public IWorkspaceControl {
    Q_OBJECT
    Q_INTERFACES(IPluginCaller IWorkspaceControl)
    // The commands an action table may name as "InternalAction" (clsActions.h): the public
    // members without required arguments. Each area adds its own line.
    Q_CLASSINFO("zylActions",
                "ClearMainPane;loadData;ToggleSpaceState;SaveWorkSpace;SaveWorkSpaceAs;SaveWorkspaceAsTemplate;"
                "SaveAttachedWorkSpaceAsTemplate;SaveModificationSpace;RestoreWindow;Save;SaveAs;SaveAsTemplate;"
                "CloseWorkspace;CleanUp;fullSpaceCaption;PropPaneVisibility;ViewerPaneVisibility;TracePaneVisibility;RefreshWorkSpace;"
                "Setfocus;DisableUnlinkIfRoot;TraceNextRow;TracePrevRow;PrintMainPane;RefreshActiveSpaceForm;"
                "MainPane_SelectionChange;GetTreeStructure;GetTreeStructWithAddFld")
    Q_CLASSINFO("zylActions",
                "GetNextLevel;Tab_Click;UnlinkChildInMain;FilterAll;FilterEffective;setSpaceInitVals;"
                "showFind;showTraceFind;RemoveColFromMain;RemovePropPanelTab;RemoveColFromPropPane;showCustMain;"
                "showCustTabs;ShowCustFields;CustomizeWorkSpace;PersonalizeModSpace;ShowCustGenMain;showExport;"
                "chkObjectsRevisions;DisplayViewType;SendToERP;SendToIndProjForSelWBS;SendToIndProjForSelProjItem;"
                "SendGenericStructure;SendToTP;SendGenericItemAndSendToProduction;PrintAttributesTab;"
                "ShowViewFileDlg;ShowViewFileInJvueDlg;ShowEditFileDlg;ShowRedlineFileDlg;ViewFileForDoc;"
                "ViewFileForItem;ViewFileInIntegration;EditFileInIntegration;SelectSource;CopyObject;"
                "LinkSourceAsChild;LinkSourceAsMaterial;LinkSourceAsAttch;LinkSourceAsRef;LinkSourceAsCustomer;"
                "LinkSourceAsManufacturer;LinkSourceAsSupplier;LinkSourceAsSubContractor;TopDownLoad;"
                "OpenInStructure;OpenInCollection;OpenInMOW;CheckIn;CheckOut;CheckOutMajor;UndoCheckIn;"
                "UndoCheckOut;SelectiveCheckOut;SelectiveCheckOutMajor;MakeObsolete;RestoreObsolete;MakeRoot;"
                "AuthorizeTo;ChangeProjectOwnership")
    Q_CLASSINFO("zylActions",
                "EOInitiate;EOAttachItemRequest;EOAttachDocRequest;EOAttachFormulaRequest;EOAttachMaterialRequest;"
                "Approve;Reject;DispatchTOBP;SuspendEO;ResumeEO;CompleteEO;ChangeEOEffectiveDate;EditWorkflow;"
                "DisplayErrors")
    Q_CLASSINFO("zylActions",
                "Update;Display;associateKeyword;AssociateSelectedkeyword;UnlinkChildParent;UpdateLinkToParent;"
                "UpdateCollectionObjects;QuantitativeCalculations;CopyStructure;UpdateClassifyAttrs")
    Q_CLASSINFO("zylActions",
                "LinkExistingChild;LinkExistingAttch;LinkExistingRef;LinkSourceAsLocalAlter;LinkSourceAsGlobalAlter")
    Q_CLASSINFO("zylActions",
                "Create;calcBalance;Duplicate;Paste;ToggleClipboard;EmpytStructureSpace;DeleteObject;"
                "DeleteAllRevisions;AddSourceToCollection;AddExistingToCollection;AddSourceAsParent;"
                "RemoveFromCollection;CreateRefFolderLink;CreateRefFormulaLink;CreateDataset;CreateFile;"
                "CreateHardCopy;CreateRefDocLink;CreateRefItemLink;CreateChild;CreateItemMaterialLink;"
                "CreateFormulaMaterialLink;Integrity_Check;CreateMultiObjects")
    // Public variables.
    Q_PROPERTY(QVariant Buffer READ BufferValue WRITE setBufferValue)
    Q_PROPERTY(QVariant m_arrAttachedKeys MEMBER m_arrAttachedKeys)
    Q_PROPERTY(QVariant m_arrAttachedValues MEMBER m_arrAttachedValues)
    Q_PROPERTY(QString m_TaskName MEMBER m_TaskName)
    Q_PROPERTY(QString ViewID MEMBER ViewID)
    Q_PROPERTY(QObject* objUI_Def READ objUI_Def WRITE setObjUI_Def)
    // Properties that read or write one field.
    Q_PROPERTY(QObject* viewType READ viewType WRITE setViewType)
    Q_PROPERTY(QVariant objViewType READ objViewTypeValue WRITE setObjViewTypeValue)
    Q_PROPERTY(QString SpaceMode MEMBER m_strSpaceMode)
    Q_PROPERTY(bool IsBusy MEMBER m_bIsBusy)
    Q_PROPERTY(QString KEY MEMBER m_strKey)
    Q_PROPERTY(QString SpaceName MEMBER m_strSpaceName)
    Q_PROPERTY(QString SpaceType MEMBER m_strSpaceType)
    Q_PROPERTY(bool UserDetails MEMBER m_bUserDetails)
    Q_PROPERTY(bool Visible MEMBER m_bVisible)
    Q_PROPERTY(QObject* KeysValues READ KeysValues WRITE setKeysValues)
    Q_PROPERTY(QObject* clsConfiguration READ clsConfiguration)
    Q_PROPERTY(QString MainType MEMBER m_strMainType)
    Q_PROPERTY(bool AllowDrag MEMBER m_bAllowDrag)
    Q_PROPERTY(bool AllowDrop MEMBER m_bAllowDrop)
    Q_PROPERTY(QVariant ObjectKeysRoot MEMBER m_vObjectKeysRoot)
    Q_PROPERTY(QVariant ObjectValuesRoot MEMBER m_vObjectValuesRoot)
    Q_PROPERTY(bool RequestNextLevel MEMBER m_bRequestNextLevel)
    Q_PROPERTY(QString StaticTitle MEMBER m_strStaticTitle)
    Q_PROPERTY(bool PropertyVisible MEMBER m_bPropertyVisible)
    Q_PROPERTY(bool ForceUpdateSpEffDate MEMBER m_bForceUpdateSpEffDate)
    Q_PROPERTY(QString effMode MEMBER m_strEffMode)
    Q_PROPERTY(qint32 revisionOption MEMBER m_lngRevisionOption)
    // Properties with behaviour.
    Q_PROPERTY(QString strSpaceType READ MainType)
    Q_PROPERTY(QString FileFullPath READ FileFullPath WRITE setFileFullPath)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(bool IsDirty READ IsDirty WRITE setIsDirty)
    Q_PROPERTY(QString CommClassID READ CommClassID)
    Q_PROPERTY(QObject* ZYLCommWrapper READ ZYLCommWrapper WRITE setZYLCommWrapper)
    Q_PROPERTY(QObject* Comm READ ZYLCommWrapper)
    Q_PROPERTY(QVariant cPcComm READ cPcComm)
    Q_PROPERTY(bool IsActive READ IsActive)
    Q_PROPERTY(bool bolReferenceDesignation READ bolReferenceDesignation)
    Q_PROPERTY(bool enableWorkSpace READ enableWorkSpace WRITE setEnableWorkSpace)
    Q_PROPERTY(QString SpaceCaption READ SpaceCaption)
    Q_PROPERTY(QVariant SpaceIcon READ SpaceIcon WRITE setSpaceIcon)
    Q_PROPERTY(QString UserName READ UserName)
    Q_PROPERTY(QObject* myParent READ myParent)
    Q_PROPERTY(QString SpaceObject READ SpaceObject WRITE setSpaceObject)
    Q_PROPERTY(QString strObjectType READ SpaceObject)
    // Friend accessors of the library.
    Q_PROPERTY(bool NewSpace MEMBER m_bNewSpace)
    Q_PROPERTY(QString FileName MEMBER m_strFileName)
    Q_PROPERTY(QString CbarsFile READ CbarsFile)
    Q_PROPERTY(QString UserType READ UserType)
    Q_PROPERTY(QString ProjectID READ ProjectID)
    Q_PROPERTY(QString DBConnection READ DBConnection)
    Q_PROPERTY(bool Grouping READ Grouping)
    Q_PROPERTY(bool RefDesignation READ RefDesignation)
    Q_PROPERTY(bool TPProject READ TPProject)
    Q_PROPERTY(bool LoadingData READ LoadingData WRITE setLoadingData)
    Q_PROPERTY(QString EffectivityFrom READ EffectivityFrom WRITE setEffectivityFrom)
    Q_PROPERTY(QString EffectivityThru READ EffectivityThru WRITE setEffectivityThru)
    Q_PROPERTY(QVariant MethodDefiningParent READ MethodDefiningParent WRITE setMethodDefiningParent)
    Q_PROPERTY(QVariant ValidCommands READ ValidCommands)
    Q_PROPERTY(QObject* FindObject READ FindObject WRITE setFindObject)
    Q_PROPERTY(QVariant StaticState READ StaticState WRITE setStaticState)
    Q_PROPERTY(QVariant ActionState READ ActionState WRITE setActionState)
    // The panes and what the workspace reads of them.
    Q_PROPERTY(QObject* MainPane READ MainPane)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(qint32 dtmEffectiveDate READ dtmEffectiveDate)
    Q_PROPERTY(QString dtmEffectiveDateAsString READ dtmEffectiveDateAsString)
    Q_PROPERTY(QVariant SSActiveToolBars1 READ SSActiveToolBars1 WRITE setSSActiveToolBars1)
    Q_PROPERTY(QVariant SSActiveToolBars READ SSActiveToolBars1)
    Q_PROPERTY(qint32 myHwnd READ myHwnd)
    Q_PROPERTY(QObject* SpaceForm READ SpaceForm)
    Q_PROPERTY(qint16 SplitterWidth READ SplitterWidth WRITE setSplitterWidth)
    Q_PROPERTY(QVariant arrAllObjects READ arrAllObjects)
    Q_PROPERTY(QVariant arrRootObject READ arrRootObject)
    Q_PROPERTY(QVariant arrSelectedObjects READ arrSelectedObjects)
    Q_PROPERTY(QVariant arrVisibleTabs READ arrVisibleTabs)
    Q_PROPERTY(QVariant TraceSelectedRows READ TraceSelectedRows)
    Q_PROPERTY(QString TraceObjectID READ TraceObjectID)
    Q_PROPERTY(QString TraceRowID READ TraceRowID)
    Q_PROPERTY(QVariant collSelectedObjects READ collSelectedObjects)

public:
    // The revision filter (RevFilterOptions).
    enum RevFilterOptions { REV_ALL = 0, REV_EFFECTIVE = 1 };
    Q_ENUM(RevFilterOptions)
    enum RefreshParams {
        MAINPANE_REFRESH = 1,
        MAINPANE_RESTORE = 2,
        MAINPANE_REFRESH_RESTORE = 3,
        PROPERTYPANE_REFRESH = 4,
        PROPERTYPANE_RESTORE = 8,
        PROPERTYPANE_REFRESH_RESTORE = 12,
        TRACEPANE_REFRESH = 16,
        TRACEPANE_RESTORE = 32,
        TRACEPANE_REFRESH_RESTORE = 48,
        VIEWERPANE_REFRESH = 64,
        VIEWERPANE_RESTORE = 128,
        VIEWERPANE_REFRESH_RESTORE = 192,
        ALL_REFRESH = 85,
        ALL_REFRESH_RESTORE = 255,
    };
    Q_ENUM(RefreshParams)
    enum RefreshReasons { rrObjectChanged = 0, rrObjectAttrUpdated = 1, rrLinkAttrUpdated = 2 };
    Q_ENUM(RefreshReasons)
    enum DefineParentMethod { ByRevision = 0, ByEffectiveDate = 1, SelectFromQuery = 2 };
    Q_ENUM(DefineParentMethod)

    explicit ctlWorkspace(QWidget* parent = nullptr);
    ~ctlWorkspace() override;

    // ---- Workspace parameters (none of them reports an error) ----------------------------
    zyl::Collection& Buffer() { return m_buffer; }
    QVariant BufferValue() const override;
    void setBufferValue(const QVariant& buffer);
    Q_INVOKABLE void SetWorkspaceParam(const QString& name, const QVariant& value);
    Q_INVOKABLE void RemoveWorkspaceParam(const QString& name);
    Q_INVOKABLE QVariant GetWorkspaceParam(const QString& name);
    // A new, empty Buffer holding "UI_DEF_OBJ" = objUI_Def (the wrapper itself).
    Q_INVOKABLE void SetUIDefParam();

    // ---- Function plug-ins (ctlWorkspace_Plugins.cpp) ------------------------------------
    // What a plug-in call leaves: whether the component was made, whether the operation
    // answered True, and the members read afterwards where the plug-in has them (Empty
    // otherwise): LastResult, and the check-out family's collObjects, result and LastErrData.
    struct PluginCall {
        bool created = false;
        bool done = false;
        QVariant LastResult;
        QVariant collObjects;
        QVariant result;
        QVariant LastErrData;
        // The object-functions family: the new object's keys, the refused rows of a delete.
        QVariant ObjectKeys;
        QVariant ObjectValues;
        QVariant FailedObjValues;
    };
    // One call of a function plug-in, the routine behind every object command: the command
    // has put its parameters into Buffer; the component is created (on failure the creation
    // shows "MSG_UNABLE_TO_CREATE_COMPONENT" and nothing more happens); CallingClass is set to
    // this control; the operation is called by name with `args` (up to five; by-reference
    // slots are written back into `args`); its value is read as a Boolean; the result members
    // are read; the instance is released. With `resetBuffer` the parameters are reset with
    // SetUIDefParam on every way out, success, False or error, so no parameter of one command
    // reaches the next plug-in. An error raised by the operation reaches the caller unchanged,
    // for the command's own error report.
    PluginCall callFunctionPlugin(const QString& progId, const QString& operation, QVariantList& args,
                                  bool resetBuffer = true);
    PluginCall callFunctionPlugin(const QString& progId, const QString& operation, bool resetBuffer = true);

    // ---- Fields --------------------------------------------------------------------------
    QObject* objUI_Def() const;
    void setObjUI_Def(QObject* wrapper);
    QObject* viewType() const { return m_objViewType; }
    // The view-type object through its interface: 91 without one, 13 for an object of another kind.
    IViewType& viewTypeComponent() const { return zyl::requireInterface<IViewType>(m_objViewType.data(), "the view type"); }
    void setViewType(QObject* viewType) { m_objViewType = viewType; }
    QVariant objViewTypeValue() const;
    void setObjViewTypeValue(const QVariant& viewType);
    QObject* KeysValues();
    void setKeysValues(QObject* keysValues);
    cKeysValues* keysValuesList();
    QObject* clsConfiguration();
    clsSpaceXmlConfiguration* configuration();
    QString MainType() const { return m_strMainType; }
    void setMainType(const QString& mainType) { m_strMainType = mainType; }
    QString SpaceType() const override { return m_strSpaceType; }
    void setSpaceType(const QString& spaceType) override { m_strSpaceType = spaceType; }
    QString KEY() const override { return m_strKey; }
    void setKEY(const QString& key) override { m_strKey = key; }
    qint32 revisionOption() const { return m_lngRevisionOption; }
    void setRevisionOption(qint32 option) { m_lngRevisionOption = option; }
    bool NewSpace() const { return m_bNewSpace; }
    void setNewSpace(bool newSpace) { m_bNewSpace = newSpace; }
    QString FileName() const { return m_strFileName; }
    void setFileName(const QString& name) { m_strFileName = name; }
    bool AllowDrag() const { return m_bAllowDrag; }
    bool AllowDrop() const { return m_bAllowDrop; }
    QString SpaceMode() const { return m_strSpaceMode; }
    void setSpaceMode(const QString& mode) { m_strSpaceMode = mode; }
    QString effMode() const { return m_strEffMode; }
    void setObjectKeysRoot(const QVariant& keys) { m_vObjectKeysRoot = keys; }
    void setObjectValuesRoot(const QVariant& values) { m_vObjectValuesRoot = values; }

    // ---- Properties with behaviour ---------------------------------------------------------
    QString FileFullPath() const override { return m_strFileName; }
    void setFileFullPath(const QString& path) { m_strFileFullPath = path; }
    QObject* Host() const override { return m_objHost; }
    void setHost(QObject* host) override;
    bool IsDirty() const override { return m_bIsDirty; }
    void setIsDirty(bool dirty);
    QString CommClassID();
    QObject* ZYLCommWrapper();
    QObject* PluginComm() override { return ZYLCommWrapper(); }
    void setZYLCommWrapper(QObject* wrapper);
    QVariant cPcComm();
    bool IsActive() const { return true; }
    bool bolReferenceDesignation() const { return false; }
    Q_INVOKABLE QString strResString(const QString& strResName);
    Q_INVOKABLE QString getSpaceVisibilityComponent(const QString& ComponentName);
    // The stored visibility of a pane as a truth value for the steps that only read it: a flag
    // that is empty or does not read as one (a space document without it) counts as hidden,
    // never as an error.
    bool spaceComponentShown(const QString& component);
    bool enableWorkSpace() const { return isEnabled(); }
    void setEnableWorkSpace(bool enable);
    QString SpaceCaption() override;
    // The resource key of the workspace's icon ("ICO_STRUCTURE", "ICO_COLLECTION", "BMP_MOW").
    QString spaceIconKey() const;
    QVariant SpaceIcon() override;
    void setSpaceIcon(const QVariant& picture) { m_picSpaceIcon = picture; }
    QString UserName();
    QObject* myParent() const;
    QString CbarsFile() const { return m_strCbarsFile; }
    QString UserType();
    QString ProjectID();
    QString DBConnection();
    // Reloads the layout text from the space document.
    Q_INVOKABLE QString getLayout();

    // The object type of the workspace's roots (written to the space document when set).
    QString SpaceObject();
    void setSpaceObject(const QString& spaceObject);

    // ---- Field lists and services ---------------------------------------------------------
    // The key field names of an object type (the host's object definitions); Empty on failure.
    Q_INVOKABLE QVariant getKeysForObject(const QString& strObjectType);
    // The fields to request for the main pane ("MAIN") or a property tab; Empty after an error,
    // which is reported.
    Q_INVOKABLE QVariant getFieldsForRequest(const QString& strTabName);
    // Column 0 of the table, every row paired with "TRG".
    QVariant getFieldsForRequestSendToERP(const QVariant& table);
    // Sets "<SpaceObject>.REVISION" of the root with exactly these keys and values.
    void updateRevisionInKeys(const QVariant& keys, const QVariant& values, const QString& revision);
    // Removes the main grid's columns that the object definitions no longer know.
    void removeDeletedAttrs();
    // ---- Panes (ctlWorkspace_Panes.cpp) ----------------------------------------------------
    // The main pane "ctlMainPane1", made at start-up with this control as its Workspace.
    QObject* MainPane() const;
    ctlMainPane* mainPane() const { return m_mainPane; }
    // The trace pane "ctlTracePane1" and the property-pane control: Nothing until those panes
    // are placed on the control; the members that reach them then fail as a call on Nothing.
    ctlTracePane* tracePane() const;
    QObject* propertyPane() const;
    QString Status();
    qint32 dtmEffectiveDate();
    static qint32 dayNumberOf(const QString& dateText);
    QString dtmEffectiveDateAsString();
    QVariant SSActiveToolBars1();
    void setSSActiveToolBars1(const QVariant& holders) override;
    qint32 myHwnd();
    // The workspace's window, whose id myHwnd gives: the control's own window. (The original's
    // form field was never set by anything, so it gave Nothing; the window myHwnd names stands
    // for it here.)
    QWidget* SpaceForm() const { return window(); }
    // The width of the splitter's bars in pixels, set by Load from the space document's
    // SPLITTER_WIDTH.
    qint16 SplitterWidth() const;
    void setSplitterWidth(qint16 width);
    QVariant arrAllObjects();
    QVariant arrRootObject();
    QVariant arrSelectedObjects();
    QVariant arrVisibleTabs();
    QVariant TraceSelectedRows();
    QString TraceObjectID();
    QString TraceRowID();
    bool Grouping();
    bool RefDesignation();
    bool TPProject();
    bool LoadingData() const { return m_bLoadingData; }
    void setLoadingData(bool loading) { m_bLoadingData = loading; }
    // True while loadData reads the roots of a workspace saved under another project: roots the
    // current project does not show are told of in one sentence once the load has ended
    // (loadData), not each in a box of its own.
    bool missingRootsToldLater() const { return m_bLoadingData && m_missingRootsToldLater; }
    // The server's answer about roots it did not find, kept meanwhile: shown once the load has
    // ended when some roots are shown after all (the answer names the others).
    void keepMissingRootsAnswer(const QString& text) { m_missingRootsAnswer = text; }
    QString EffectivityFrom() const { return m_strEffectivityFrom; }
    void setEffectivityFrom(const QString& date) { m_strEffectivityFrom = date; }
    QString EffectivityThru() const { return m_strEffectivityThru; }
    void setEffectivityThru(const QString& date) { m_strEffectivityThru = date; }
    QVariant MethodDefiningParent() const { return m_lngMethodDefiningParent; }
    void setMethodDefiningParent(const QVariant& method) { m_lngMethodDefiningParent = zyl::CLng(method); }
    QVariant ValidCommands() const;
    zyl::Collection& validCommands() { return m_colValidCommands; }
    QObject* FindObject() const { return m_objFind; }
    void setFindObject(QObject* find) { m_objFind = find; }
    QVariant StaticState() const { return m_vStaticState; }
    void setStaticState(const QVariant& state) { m_vStaticState = state; }
    QVariant ActionState() const { return m_vActionState; }
    void setActionState(const QVariant& state) { m_vActionState = state; }

    // Grid services of the panes.
    Q_INVOKABLE void SetGridProperty(QObject* vsGrid, bool Sorted = false);
    Q_INVOKABLE void UpdateGridByXML(QObject* vsGrid, const QVariant& xmlGridOptionsNode, QString& strReturn,
                                     const QString& strObjectType = QString());
    void UpdateGridByXML(QObject* vsGrid, const zyl::XmlNode& xmlGridOptionsNode, QString& strReturn,
                         const QString& strObjectType);

    // Forwarders to the main pane and the trace pane.
    Q_INVOKABLE QString GetTreeStructure(qint16 intLevels = 0);
    Q_INVOKABLE QString GetTreeStructWithAddFld(qint16 intLevels = 0, const QVariant& arrAddFileds = zyl::vbMissing());
    Q_INVOKABLE QVariant getValuesFromTree(const QVariant& arrFields);
    QVariant collSelectedObjects();
    QString getValueFromMainTree(const QString& fieldName);
    QVariant getCollectionValuesFromMainTree(const QString& fieldName);
    Q_INVOKABLE void DisableUnlinkIfRoot();
    Q_INVOKABLE qint16 MainPaneCount(const QVariant& strFindText, const QString& strColID, QVariant& intMaxResults);
    Q_INVOKABLE void PrintMainPane();
    Q_INVOKABLE void TraceNextRow();
    Q_INVOKABLE void TracePrevRow();
    Q_INVOKABLE void SetTraceVisible(bool ComponentVisible);
    void activateModSpace();
    Q_INVOKABLE void TracePane_SelectionChange(QString& sKey);
    Q_INVOKABLE void MainPane_SelectionChange();
    void m_objMainPane_SelectionChange(QString* sKey);

    Q_INVOKABLE void Setfocus() {}
    Q_INVOKABLE void RefreshActiveSpaceForm() {}

    // ---- Pane layout (ctlWorkspace_Layout.cpp) -------------------------------------------
    // The splitter "SSSplitter1": "Pane A" (property pane), the strip "Pane B" below it
    // (trace pane), and "MainPane" and "ViewerPane" once a layout placed them.
    clsWorkspaceSplitter* splitter() const { return m_splitter; }
    Q_INVOKABLE void PropPaneVisibility();
    Q_INVOKABLE void ViewerPaneVisibility();
    Q_INVOKABLE void TracePaneVisibility();
    // Shows or hides "PROPERTYPANEL", "VIEWER" or "TRACEPANEL"; every failing step is skipped.
    Q_INVOKABLE void VisibleComponent(const QString& ComponentName, bool ComponentVisible);
    void showPanes();
    void arrangePanes();
    void applySpaceLayout(const QString& strLayout);
    void unlockPanes();
    void lockSmallPanes();
    void showStackedPane(const QString& strPane, const QString& strOtherPane, bool bVisible, bool bOtherVisible);
    // The property pane and the viewer that the space document shows get their shares of the
    // splitter, as when the user shows them (run once a loaded workspace's window has its size).
    void sizeShownPanes();
    // The viewer's splitter pane shown exactly while the space document shows the viewer: a
    // pane sized to nothing came back with space of its own after the window was made very
    // small and large again (cascaded to a title bar, then tiled).
    void showViewerPaneAsStored();
    void showSideBySidePane(const QString& strPane, const QString& strOtherPane, bool bVisible, bool bOtherVisible);
    void setPaneTools(const QString& ComponentName, bool bVisible);
    // The state of the tool-bar control's tool `id`; nothing when it has no such tool.
    static void setToolStateById(QObject* toolBars, const QString& id, int state);
    Q_INVOKABLE void resizePanes();
    void saveMainPaneLayout();
    void raiseChangeTitle();
    QString disableNoneProject() const { return m_strDisableNoneProject; }
    // The viewer pane "ctlViewerPane1": Nothing until that pane is placed on the control.
    ctlViewerPane* viewerPane() const;
    void placeMainPaneAlone();

    // ---- Loading (ctlWorkspace_Load.cpp) --------------------------------------------------
    // Opens the workspace a workspace-info document ("ZYL_WORKSPACE_INFO") describes: its
    // file or template, the space document, the main pane, the roots. True when it is open.
    Q_INVOKABLE bool Load(const QString& xmlWorkspaceInfo) override;
    // Reloads the tree when the workspace has roots; False when a step after it fails.
    Q_INVOKABLE bool loadData() override;
    // Empties the tree and forgets the root objects.
    Q_INVOKABLE void ClearMainPane();
    Q_INVOKABLE void BeforeLoad(const QString& SpaceType) { Q_UNUSED(SpaceType); }
    // The workspace-info document the open-in commands hand to AddWorkspace (one line).
    QString buildWorkspaceInfoXml(const QString& strType, const QString& strRootObjects, const QVariant& vMode,
                                  const QString& strEffDate, const QString& strEffFrom, const QString& strEffThru);
    // The text of the "//" + name element when it reads as the kind; a required one that is
    // empty or unreadable raises its message (0x800403E8), where the name has one.
    QString validateWorkspaceInfo(const zyl::XmlDocument& doc, const QString& name, bool required,
                                  const QString& kind);
    void applyValidCommands(const zyl::XmlDocument& doc);
    void addValidCommand(const zyl::XmlNode& node);
    QString getValidCommand(const QString& name);
    void setProjectTabVisible(bool visible);
    // Fills KeysValues from the space document's root list.
    void AddData(bool& bDifferentConnection);
    void raiseGotFocus();
    bool viewerVisible() const { return m_bViewerVisible; }
    bool propertyVisible() const { return m_bPropertyVisible; }

    // ---- Root objects and mode (ctlWorkspace_Roots.cpp) ---------------------------------
    Q_INVOKABLE bool AddObjectToMain(QString& strDataAsXml, QString& mstrObject, QVariant& ObjectKeys,
                                     QVariant& ObjectValues);
    bool AddObjectToMain(const QString& strDataAsXml);
    Q_INVOKABLE void SetModeByXmlRoot(const QString& xmlData);
    Q_INVOKABLE QString GetModeByXmlRoot(const QString& xmlData);

    // ---- Refresh (ctlWorkspace_Refresh.cpp) ----------------------------------------------
    Q_INVOKABLE void RefreshWorkSpace(qint32 refreshWhat = ALL_REFRESH_RESTORE, qint32 RefreshReason = rrObjectChanged,
                                      const QString& strActionID = QString());
    Q_INVOKABLE QString getObjectCriteria(const QString& strObject);
    Q_INVOKABLE QString getLinkedObjectCriteria(const QString& strObject, const QString& strLink);

    // ---- Saving and closing (ctlWorkspace_Save.cpp) --------------------------------------
    Q_INVOKABLE void SaveWorkSpace();
    Q_INVOKABLE void SaveWorkSpaceAs();
    Q_INVOKABLE void SaveWorkspaceAsTemplate();
    Q_INVOKABLE void SaveAttachedWorkSpaceAsTemplate();
    Q_INVOKABLE void SaveModificationSpace();
    Q_INVOKABLE void Save() override;
    Q_INVOKABLE void SaveAs();
    Q_INVOKABLE void SaveAsTemplate();
    Q_INVOKABLE void RestoreWindow() override {}
    Q_INVOKABLE void CloseWorkspace() override;
    Q_INVOKABLE QString fullSpaceCaption() override;
    // The caption with the mode and date, without the out-of-date mark.
    QString spaceCaptionOfMode();
    Q_INVOKABLE void CleanUp() override;
    // True once the workspace has been cleaned up (its window closed it). A command that
    // closed its own workspace (a refresh whose user declined the other mode, say) still runs
    // on the held control when the window has gone: it stops here instead of reaching for
    // the window, the panes' workspace and the tool bars, which are gone.
    bool isClosed() const { return m_bClosed; }

    // ---- Windows of one program kept in step (ctlWorkspace_Refresh.cpp) ----
    // The objects ("TYPE|first key value") a command of this workspace changed: the object of
    // the current row when a command asked for the refresh, and the objects whose rows the
    // refresh of the main pane found changed or gone. Set before the workspace raises
    // "OBJECTS_CHANGED"; the workspace manager reads it and tells the other workspaces.
    Q_INVOKABLE QStringList ChangedObjects() const { return m_changedObjects; }
    // Another workspace of the program changed these objects ("TYPE|first key value"): when the
    // main pane shows one of them, the workspace reads its rows again as soon as it is free (no
    // command of its own running, no box open), keeping the open nodes and the current row.
    // Until then it is out of date; while the refresh has to wait, its title says so.
    Q_INVOKABLE void MarkOutOfDate(const QVariant& objects);
    bool isOutOfDate() const { return m_bOutOfDate; }
    // The refresh that follows changes made elsewhere (the action it names; it publishes nothing
    // itself: the changes were published by the window that made them).
    static constexpr const char* kFollowChangesAction = "FollowChangesElsewhere";
    Q_INVOKABLE void RaiseWorkspaceEvent(const QString& strKey, const QString& strAction);
    void releasePropertyPaneTabs();
    // The text of the workspace event: key and action escaped once.
    static QString workspaceEventText(const QString& strKey, const QString& strAction);

    // The communication components a space document may name in "DATASOURCE": the one
    // class of the trace pane. Any other identifier is refused (see ZYLCommWrapper).
    static bool isCommunicationClass(const QString& progId);

    // ---- Property pane (ctlWorkspace_PropPane.cpp) ---------------------------------------
    // The container "PropertyPane1" ("zylgenproperty.ctlgenproperty") is placed on the control
    // at start-up when that component is registered; without it the members below that need it
    // fail as a call on Nothing (91), and RefreshPropPane answers False.
    void placePropertyPane();
    Q_INVOKABLE void LoadPropPane();
    Q_INVOKABLE void LoadPropPaneWithoutBuildToolbar();
    void handPropPaneObject(IPropertyPane& pane, bool fullLoad);
    Q_INVOKABLE bool RefreshPropPane(const QVariant& bRestore = QVariant(), const QVariant& RefreshReason = QVariant());
    Q_INVOKABLE void ParentValuesForPropPane();
    Q_INVOKABLE void EnabledPropertyPane(bool bMode);
    Q_INVOKABLE void PrintAttributesTab();
    Q_INVOKABLE void ChangeProject(const QString& strProjectName = QString());
    Q_INVOKABLE void ShowPropPane() {}
    // The parameters handed to the container as Params; Empty after an error (reported).
    QVariant getWorkspaceParams();
    QVariant selectedObjectKeys();
    QVariant selectedObjectValues();
    QString propPaneLabel();
    bool viewTypeChanged(const QVariant& colParams, QObject* objViewType);
    // The container's event and the main pane's layout event.
    Q_INVOKABLE void PropertyPane1_ExecuteEvent(const QString& strXml);
    Q_INVOKABLE void ctlMainPane1_LayoutChanged();

    // ---- Trace and viewer panes (ctlWorkspace_TraceViewer.cpp) ---------------------------
    // Places the trace pane "ctlTracePane1" and the viewer pane "ctlViewerPane1" on the control.
    void placeTraceAndViewerPanes();

    // ---- Files (ctlWorkspace_Files.cpp) ----------------------------------------------------
    Q_INVOKABLE void ShowViewFileDlg();
    Q_INVOKABLE void ShowViewFileInJvueDlg();
    Q_INVOKABLE void ShowRedlineFileDlg();
    Q_INVOKABLE void ShowEditFileDlg();
    Q_INVOKABLE void ViewFileForItem();
    Q_INVOKABLE void ViewFileForDoc();
    Q_INVOKABLE void ShowLinksViewFileDlg(QString& strXml);
    Q_INVOKABLE void ShowLinksEditFileDlg(QString& strXml);
    Q_INVOKABLE void EditFileInIntegration();
    Q_INVOKABLE void ViewFileInIntegration();
    void showFileInViewer(const QString& strXml);
    void showRedlineFileInViewer(const QString& strXml);
    void showFileEventInViewer(const QString& strXml, const char* place, bool clear, const QString& titlePrefix);
    void m_objFile_ProgEvent(QString& strAction, QString& strFileId, QString& strFileName, QString& strPath);
    // The file component while a file command runs; Nothing otherwise.
    QObject* fileComponent() const { return m_objFile.get(); }
    Q_INVOKABLE void fileProgEventSlot(QString strAction, QString strFileId, QString strFileName, QString strPath);

    // ---- View types (ctlWorkspace_ViewTypes.cpp) --------------------------------------------
    // Fills the combo "ID_ViewTypeList" of the tool bar with the user's views, the given view
    // chosen (ListIndex -1 when it is not among them); every error is skipped.
    void fillViewTypeCombo(const QVariant& toolBars, const QString& strViewType);
    // Checks the stored view type (the host's default when empty, written back) before the
    // tree loads: its UI definition goes to objUI_Def and "UI_DEF_OBJ"; False with the
    // message when the view is not valid or cannot show the workspace's object type.
    Q_INVOKABLE bool chkViewType();
    // Switches to another view type and reloads every pane; the stored view does nothing.
    Q_INVOKABLE virtual void SelectViewType(const QString& strViewType);
    // Shows the window describing the current view.
    Q_INVOKABLE void DisplayViewType();

    // ---- Related documents (ctlWorkspace_RelatedDoc.cpp) ------------------------------------
    // The key values of the one document related to the object ("DOC" key order) with its
    // status; Empty when no single document is found.
    QVariant GetRelatedDoc(const QString& strObjectType, const QVariant& arrValues, QString& strStatus);
    // True when an object with these keys and values is a root of the workspace.
    bool IsObjectInSpace(const QVariant& arrKeys, const QVariant& arrValues);

    // ---- Workflow (ctlWorkspace_Workflow.cpp) ---------------------------------------------
    // The engineering order of the current row: start it, attach requests through the
    // business-process plug-in, answer the user task the workspace is attached to, dispatch
    // the current object to a new order, suspend, resume, complete, change the effective
    // date, edit its route in the workflow editor and show its workflow errors.
    Q_INVOKABLE void EOInitiate();
    Q_INVOKABLE void EOAttachItemRequest();
    Q_INVOKABLE void EOAttachDocRequest();
    Q_INVOKABLE void EOAttachFormulaRequest();
    Q_INVOKABLE void EOAttachMaterialRequest();
    Q_INVOKABLE void Approve();
    Q_INVOKABLE void Reject();
    Q_INVOKABLE void EOStepItemResponse(const QString& strAction);
    Q_INVOKABLE void EOStepDocResponse(const QString& strAction);
    Q_INVOKABLE void EOStepObjResponse(const QString& strObjectName, const QString& strAction);
    Q_INVOKABLE void DispatchTOBP();
    static QString dispatchedOrderId(const std::shared_ptr<QObject>& response);
    // The number the server proposes for a new order ("" when it proposes none); the function
    // plug-in that makes new objects asks for it too.
    Q_INVOKABLE QString proposedOrderId();
    Q_INVOKABLE void SuspendEO();
    Q_INVOKABLE void ResumeEO();
    Q_INVOKABLE void CompleteEO();
    Q_INVOKABLE void ChangeEOEffectiveDate();
    Q_INVOKABLE void EditWorkflow();
    Q_INVOKABLE void DisplayErrors();
    // The attributes component's event during a dispatch: choice 2 with a successful last
    // action makes the created object a root and refreshes every pane (85).
    void objAttrs_UserChoiceExecuted(int& choice);
    // The workflow editor while it is held (null otherwise).
    QObject* workflowEditor() const { return m_objWFEditor.get(); }
    // The attributes component while a dispatch holds it (null otherwise).
    QObject* attributesComponent() const { return m_objAttrs.get(); }

public slots:
    // The editor's event UnloadEditor: it is closed and released.
    void objWFEditor_UnloadEditor();

private slots:
    void onAttrsUserChoice(int* choice);

private:
    bool EOAttachObjectRequest(const QString& strType);
    bool CheckTemplateAssociation(QString& route, QString& eoType);
    // Tells the window that the user's tasks changed ("TASKS_CHANGED").
    void tasksChanged();
    QString sendEoRequest(const QString& method, const QString& objects, const QString& params, QString& code,
                          std::shared_ptr<QObject>& response, bool withObjects = true);
    QString sendBuiltEoRequest(const QString& text, QString& code, std::shared_ptr<QObject>& response);
    static QString eoOrderObjects(const QString& eoId, const QString& routeId);
    void showInitiateRefusal(const QString& eoId, const QString& code, const QString& description, const QString& data,
                             bool resuming);
    void startOrResume(bool resuming);
    QString eoTaskObject();
    QStringList eoObjectKeyNames(const QString& objectType);
    QString eoStepObjects(const QString& objectType, const QStringList& keyNames, const QStringList& values);
    static QString eoResponseParams(const QString& action);
    void writeDispatchFile(const QStringList& keys, const QStringList& values, const QString& route, const QString& eoType);
    std::shared_ptr<QObject> m_objWFEditor;
    std::shared_ptr<QObject> m_objAttrs;
    QObject* m_objAttrsData = nullptr;  // the attributes component's data object while its event runs
    QVariant m_eoLastMessages;          // the messages value of the last workflow request

private:
    bool ensureViewType();
    void loadViewIntoUiDef(const QString& viewType);
    QVariant viewTypeToolBar();
    void deleteCachedLayouts();
    std::shared_ptr<QObject> m_ownViewType;  // the component this control created

public:
    // ---- Find, customisation, export and revisions (ctlWorkspace_Customize.cpp) ----------
    Q_INVOKABLE void showFind();
    Q_INVOKABLE void showTraceFind();
    Q_INVOKABLE void RemoveColFromMain();
    Q_INVOKABLE void RemovePropPanelTab() {}
    Q_INVOKABLE void RemoveColFromPropPane() {}
    Q_INVOKABLE void showCustMain();
    Q_INVOKABLE void showCustTabs();
    Q_INVOKABLE void ShowCustFields();
    Q_INVOKABLE void CustomizeWorkSpace(const QString& strCustTabID = QString(), const QString& ssTabId = QString());
    Q_INVOKABLE void PersonalizeModSpace(const QString& strCustTabID = QString(), const QString& ssTabId = QString());
    Q_INVOKABLE void ShowCustGenMain();
    Q_INVOKABLE void showExport();
    Q_INVOKABLE void chkObjectsRevisions();
    // The tree row the export starts at (see showExport); -1 when the user cancelled.
    int exportRow(const QVariant& keys);
    // The resource key of the find window's caption for an object type; "" for no window.
    static QString findCaptionKey(const QString& objectType, bool tracePane);
    // The identifier (ComponantKey) of the tab the property pane shows.
    QString currentPropertyTab();

    // ---- Sending to ERP (ctlWorkspace_Erp.cpp) -------------------------------------------
    Q_INVOKABLE void SendToERP();
    Q_INVOKABLE void SendToIndProjForSelWBS();
    Q_INVOKABLE void SendToIndProjForSelProjItem();
    Q_INVOKABLE void SendGenericStructure();
    Q_INVOKABLE void SendToTP() {}
    Q_INVOKABLE void SendGenericItemAndSendToProduction() {}
    void sendToErpByMode(const QString& strMode);
    QString GetProjectName();
    QString GetNodeTextFromFile(const QString& strFilePath, const QString& strXPath);

    // ---- Commands and tool states (ctlWorkspace_Commands.cpp, ctlWorkspace_ToolStates.cpp,
    // ctlWorkspace_ToolBars.cpp, clsCommandFrame) ----
    // Tool-bar events forwarded by the workspace window (and the modification-space window).
    Q_INVOKABLE void SSActiveToolBars1_ToolClick(QObject* Tool) override;
    Q_INVOKABLE void SSActiveToolBars1_ToolDropDown(QObject* Tool, float ScreenX = 0, float ScreenY = 0) override;
    Q_INVOKABLE void SSActiveToolBars1_ComboCloseUp(qint16 index, QObject* Tool) override;
    // Shows the menu of a menu tool with its tools' states for the current selection.
    Q_INVOKABLE void PopupMenu(QObject* Tool);
    // Runs the action of the action table named by the identifier, and the refresh that
    // follows a component action.
    Q_INVOKABLE void ButtonOperation(const QString& ButtonKey);
    // Reads the three tables of the command-bar file (by space type, or in a multi-object
    // tree by the current row's object type) into the state tables and a new action object.
    void loadActionStates();
    // The commands of a command-bar file checked as it is read (the tools built on `bars`).
    void markMissingCommands(QObject* bars, const QString& file, const QVariant& actionMapping);
    // Marks the property tabs that "zylRefTabsByActions.xml" lists for the action (every tab
    // for an empty action) as dirty.
    void refreshTabsByAction(const QString& strActionID, const QVariant& tabs);
    // Takes the state tables of a command-bar file: tables whose state cells are not all whole
    // numbers, that lack one of the states "NEW_EMPTY", "IN_PROCESS", "ROW_SELECTED", "MRS", or
    // whose action states lack "AUTH_ACTION", are reported once (naming the file and the table)
    // and both tables are emptied, so the tools keep the states they were built with.
    void setToolTables(const QString& strFile, const QVariant& staticState, const QVariant& actionState);
    clsActions* actions() const { return m_objActions.get(); }
    // The control's command-bar wrapper, created on first use.
    clsCbarsWrapper* cbarsWrapper();

    // Tool states: 0 by the tree, 1 empty workspace, 2 command in progress, 3 the selection,
    // 4 no change. Without an argument the state is 0.
    Q_INVOKABLE virtual void ToggleSpaceState(const QVariant& mystate = zyl::vbMissing());
    Q_INVOKABLE void ToggleMainState(const QString& strStateName);
    void toggleEditState(const QString& strToolId, const QString& strState);
    void enableByAuthorization(const QString& strBar, const QString& strState, const QString& strToolId);
    QString getToolBarNames();
    QString adjustStatusForTools(const QString& strStatus);
    void enableTraceNavigation();
    void setPrintAttributesTool();
    // The commands of the order menu where they cannot apply to the order in the current row
    // or to the user: disabled, and their tips say why (ctlWorkspace_ToolStates.cpp). Only the
    // tools of `covered` (a collection of tool identifiers: those whose states were just set).
    void disableOrderToolsOutOfReach(const QVariant& covered);
    QString orderToolReason(const QString& strToolId);
    void showToolReason(IActiveTool* tool, const QString& name, const QString& reason);
    QString ownToolTip(const QString& name);
    // The first chosen row without a parent in the tree (-1: none), and a row as a sentence
    // names it.
    int chosenRowWithoutParent();
    QString rowAsText(int row);
    // The paste tools of the Edit menu by what the clipboard holds and the chosen row.
    void clipboardToolStates(const QString& selection);
    // Send to ERP on one chosen row that is not released or obsolete: disabled, and why.
    void sendToolStates(const QString& selection);
    // Why the chosen row takes no new link from it (its revision not in work); "" when it does.
    QString rowTakesNoNewLinks();
    QString statusInSentence(const QString& status);
    void explainDisabledTools(const QVariant& covered, const QString& strState);
    // The link commands of a source (the Link menu, "Associate selected keyword") by what the
    // object clipboard holds: each disabled where it does not link the source, its tip saying
    // why (ctlWorkspace_ToolStates.cpp).
    void linkSourceToolStates();
    // The partner command ("ID_Lnk_Manufacturer", ...) that links a source of the type; "" for
    // a type that is no partner.
    static QString partnerToolFor(const QString& type);
    void showRevisionFilterState(QObject* toolBars);
    void setRevisionFilterTool(QObject* toolBars, const QString& strToolId, bool bOn);
    void setToolVisibilityByHost();
    void toggleAttachedState(const QString& strState);
    void toggleModificationState(const QString& strState);
    bool isModificationActionAllowed(const QString& strAuthAction, const QString& strAuthor);
    // The tool-bar control in use (SSActiveToolBars1), or nullptr while none is set.
    QObject* toolBarsObject();

    // Tool bars and the view type, once when the panes are shown; the tool bar of one object
    // type in a multi-object tree.
    void buildWorkspaceToolBars();
    void buildObjectTypeToolBar(clsCbarsWrapper* cbars, const QString& strObjectType);

    // The selection state ("NEW_EMPTY", "ROW_SELECTED", "MRS": GetSelectionState, by name), and
    // whether the main pane has a selected row (IsRowSelected).
    QString selectionStateForTools();
    bool mainRowSelectedForTools();
    // The tool states after a refresh: 3 when the main pane's current row is a data row, else 1.
    void toggleStateByCurrentRow();
    // Whether the object definitions have a reference link from the workspace's object type to
    // the type (the link-source tools are offered by it).
    bool hasReferenceLinkTo(const QString& type);
    // The create drop-down "ID_Create_Drp" for the selection, and its current operation.
    void refreshCreateDropDown();
    // Commands running in a frame (clsCommandFrame) at the moment.
    int commandDepth() const { return m_commandDepth; }

    // ---- New objects and collections (ctlWorkspace_NewObjects.cpp) ----
    // Creating, duplicating and pasting objects, the balance of a formula, deleting the
    // selected objects; the commands run in a command frame.
    Q_INVOKABLE void Create();
    Q_INVOKABLE void calcBalance();
    Q_INVOKABLE void Duplicate();
    Q_INVOKABLE void Paste();
    Q_INVOKABLE void ToggleClipboard();
    // Forgets the root objects, the mode and the dirty flag (no refresh, no question).
    Q_INVOKABLE void EmpytStructureSpace();
    Q_INVOKABLE void DeleteObject();
    Q_INVOKABLE void DeleteAllRevisions() {}
    // Collections: the clipboard's objects or one chosen object added to the roots, the
    // clipboard handed to the main pane's drop, the selected (or given) objects removed.
    Q_INVOKABLE void AddSourceToCollection();
    Q_INVOKABLE void AddExistingToCollection();
    Q_INVOKABLE void AddSourceAsParent();
    Q_INVOKABLE void RemoveFromCollection();
    Q_INVOKABLE void RemoveFromImportCollection(QVariant& collObjects);
    // Commands kept without effect (no shipped command bar offers them).
    Q_INVOKABLE void CreateRefFolderLink() { CreateReferenceLink(QStringLiteral("FOLDER")); }
    Q_INVOKABLE void CreateRefFormulaLink() { CreateReferenceLink(QStringLiteral("FORMULA")); }
    Q_INVOKABLE void CreateDataset() { CreateReferenceLink(QStringLiteral("DATASET")); }
    // A new file of the selected document, chosen by the user, through the reference plug-in
    // as a file dropped on the document's row is registered in it; the property and viewer
    // panes are refreshed when it was made. (Kept without effect, the command left a document
    // without any way to add a file from the menus.)
    Q_INVOKABLE void CreateFile();
    Q_INVOKABLE void CreateHardCopy() { CreateReferenceLink(QStringLiteral("HARDCOPY")); }
    void CreateReferenceLink(const QString& /*TargetObjectType*/) {}
    // The duplicate component's operations: true when it reported success; `copies` then
    // holds one key-value array per copy.
    bool createObjectCopy(const QString& objectType, const QVariant& keyNames, const QVariant& keyValues,
                          QVariant& copies);
    bool CopyObjectAsChild(const QString& objectType, const QVariant& keyNames, const QVariant& keyValues,
                           QVariant& copies, const QVariant& parentValues);
    bool CopyItemObjectAsChild(const QVariant& keyNames, const QVariant& keyValues, QVariant& copies,
                               const QVariant& parentValues);
    bool duplicateObject(QVariant& copies);
    // The first "TASK_NAME" of an XML text ("" when it is not XML); the attached object of a
    // payload read into m_arrAttachedKeys and m_arrAttachedValues.
    QString getTaskName(const QString& strXml);
    bool readAttachedObject(const QString& strXml);

    // ---- New related and child objects (ctlWorkspace_NewLinked.cpp) ----
    // A new document or item referenced by the current row; a new child of the current row;
    // a material linked to the current item or formula; the integrity window of the current
    // row; objects of a file loaded into the roots.
    Q_INVOKABLE void CreateRefDocLink();
    Q_INVOKABLE void CreateRefItemLink();
    Q_INVOKABLE void CreateChild();
    Q_INVOKABLE void CreateItemMaterialLink();
    Q_INVOKABLE void CreateFormulaMaterialLink();
    Q_INVOKABLE void Integrity_Check();
    Q_INVOKABLE void CreateMultiObjects();
    // The same routine as ItemDocWizardEnabled.
    bool isItemDocWizardOn();
    bool objfuncRefs(const QString& strTargetObjectType, QString& strLastResult);
    bool ShowItemDocLink(const QString& strBaseObject, const QVariant& arrParentKeys, const QVariant& arrParentValues,
                         const QString& strLinkedObject, const QString& strLinkType);
    bool CreateChildItem(const QString& strObjectType, const QVariant& arrParentKeys, const QVariant& arrParentValues,
                         QString& strLastResult);
    bool createChildObject(const QString& strObjectType, QString& strLastResult, const QVariant& varData = QVariant());

private:
    void createRefLinkCommand(const QString& linkedObject, const QString& linkType, const QString& action,
                              const QString& place);
    void createMaterialLink(bool formula);
    bool newObjCopyCall(const QString& operation, QVariantList& args, int copiesIndex, QVariant& copies,
                        bool resetBuffer);

public:
private:
    friend class clsCommandFrame;
    std::unique_ptr<clsActions> m_objActions;
    std::unique_ptr<clsCbarsWrapper> m_objCbars;
    QString m_strLastNodeType;       // multi-object tree: the row the main tool states were
    QString m_strLastObjectType;     //   last computed for
    QHash<QString, QString> m_toolOwnTips;  // the own tips of the tools that may say why they are disabled
    int m_commandDepth = 0;

public:
    // ---- Versions and projects (ctlWorkspace_Versions.cpp) -------------------------------
    // Opening objects in other workspaces. The tool bar runs the first three without
    // arguments; a caller may name the object (key names, key values, type: an empty type
    // is set to SpaceObject and written back).
    Q_INVOKABLE void OpenInCollection();
    Q_INVOKABLE void OpenInCollection(const QVariant& arrKeys, const QVariant& arrValues, QVariant& strObjectType);
    Q_INVOKABLE void OpenInStructure();
    Q_INVOKABLE void OpenInStructure(const QVariant& arrKeys, const QVariant& arrValues, QVariant& strObjectType,
                                     const QString& strMode = QString());
    Q_INVOKABLE void OpenInMOW();
    Q_INVOKABLE void OpenInMOW(const QVariant& arrKeys, const QVariant& arrValues, QVariant& strObjectType);
    Q_INVOKABLE void OpenInWorkspace(const QString& xmlData);
    Q_INVOKABLE void openInWorkspaceAndUnload(const QString& xmlData);
    // Check-in and check-out commands (no arguments; results dropped).
    Q_INVOKABLE void CheckIn();
    Q_INVOKABLE void CheckOut();
    Q_INVOKABLE void CheckOutMajor();
    Q_INVOKABLE void UndoCheckIn();
    Q_INVOKABLE void UndoCheckOut();
    Q_INVOKABLE void UndoCheckInOld();
    Q_INVOKABLE void UndoCheckOutOld();
    Q_INVOKABLE void CheckInOld() {}
    Q_INVOKABLE void ChangeModeByAction(const QString& strAction, const QVariant& varKeys = QVariant(),
                                        const QVariant& varValues = QVariant(), const QString& strObjType = QString());
    Q_INVOKABLE void SelectiveCheckOut();
    Q_INVOKABLE void SelectiveCheckOutMajor();
    Q_INVOKABLE void MakeObsolete();
    Q_INVOKABLE void RestoreObsolete();
    Q_INVOKABLE void MakeRoot();
    Q_INVOKABLE void AuthorizeTo();
    Q_INVOKABLE void ChangeProjectOwnership();
    bool CheckInObject();
    bool CheckOutObject(bool major);
    QVariant UndoCheckInObject();
    QVariant UndoCheckOutObject();
    bool UndoCheckOutObjectOld(const QString& objectType, const QVariant& keyNames, const QVariant& keyValues,
                               QString& lastResult, QString& reply);
    // The selection split into the key names (item 1 of collSelectedObjects) and a new
    // collection of its further items (one key-value array per selected row).
    void SplitSelection(QVariant& keyNames, zyl::Collection& values);
    Q_INVOKABLE void GetSelectedKeysAndValues(QVariant& keyNames, zyl::Collection& values) { SplitSelection(keyNames, values); }
    // The revision made from `currentRevision` of the object (first key value), read with
    // "SelkoQuery"; empty when none was read.
    QString getNextRevision(const QString& firstKeyName, const QString& revisionField, const QString& firstKeyValue,
                            const QString& currentRevision);
    void runChangeProject(const QString& option);
    // The effectivity of an object ("GetEffectiveDate"), its reply, and the three date texts
    // of a new structure workspace read from it.
    Q_INVOKABLE bool GetObjEffByKeys(const QString& ObjectType, const QVariant& arrKeys, const QVariant& arrKeysValues,
                                     const QString& strMode, QString& strResultCode, QString& strXmlExistObj,
                                     QString& strErrorMsg);
    QString buildPasteArray(const QString& objectType, const QString& mode, const QVariant& keys, const QVariant& values,
                            QString& resultCode);
    void formatDateResult(const QString& objectType, const QString& mode, const QVariant& keys, const QVariant& values,
                          QString& dateShown, QString& dateFrom, QString& dateThru);
    // A workspace-info document is handed to the Host to open (tests watch this).
    void addWorkspaceToHost(const QString& document);
    // The root row of the tree is the current row.
    bool isRootRowSelected();
    // False, after telling the user, when rows are selected and none of them is an object of
    // the workspace's type (the documents of a folder structure, the items and documents of an
    // order): the commands on the workspace's objects have nothing to work on in such a row.
    bool selectionHoldsSpaceObjects(const zyl::Collection& values);
    void selectiveCheckOut(bool major);
    void changeObsolete(bool makeObsolete);
    // ---- Navigation (ctlWorkspace_Navigation.cpp) -----------------------------------------
    // The property pane's refresh for the current row (every refresh of the property pane
    // for a row change goes through here).
    Q_INVOKABLE void Tab_Click();
    // How many times Tab_Click ran since the control was made.
    qint32 tabClickCount() const { return m_nTabClicks; }
    // Expands the main pane's current row by one tree request (errors go to the caller).
    Q_INVOKABLE void GetNextLevel();
    // The levels below several rows of the main pane down to an outline depth (below 0: all),
    // in one request; what a level button's outline needs before its nodes open.
    void GetNextLevels(const QList<int>& rows, int level);
    // Whether the last GetNextLevel was refused by the server (the tree was left as it was).
    bool nextLevelFailed() const { return m_bNextLevelFailed; }
    // Adds the object a create reply describes as a child of the current row.
    void AddChildToMain(const QString& strXml);
    // The "FIELDS" element AddChildToMain hands the main pane.
    QString childFieldsFragment(const QString& strXml);
    Q_INVOKABLE void UnlinkChildInMain();
    // Structure parameters: the levels-and-date dialog, its answer stored in the document.
    Q_INVOKABLE bool setSpaceInitVals();
    Q_INVOKABLE bool AskSpaceInitValsAndUpdateWS(bool bForceDialog, bool& bChangeMade);
    bool AskSpaceInitValsAndUpdateWS(bool bForceDialog = false);
    bool setParams(bool bForceDialog, bool& bChangeMade);
    bool AskSpaceInitVals();
    // Revision filter.
    Q_INVOKABLE void FilterAll();
    Q_INVOKABLE void FilterEffective();
    // Whether the filter lists anything in this workspace; when not, says why (a box).
    // In a collection: the revisions it names filtered (ctlWorkspace_Navigation.cpp); False in
    // any other workspace.
    bool filterCollectionRevisions(qint32 option);
    bool collectionRevisions(const QString& keyField, const QString& revisionField, const QStringList& keys,
                             QHash<QString, QList<QStringList>>& revisions);
    // markDirty False: a filter applied from the document, not changed by the user.
    void setRevisionFilter(qint32& option, bool& bRefresh, bool markDirty = true);
    void applyStoredFilter();
    void readRevisionOption(qint32& option, bool& found);
    // Selection state and the unlink question.
    Q_INVOKABLE virtual QString GetSelectionState();
    Q_INVOKABLE qint32 getSelectedCount();
    Q_INVOKABLE bool AskUnlinkQuestion();
    // ---- Linking (ctlWorkspace_LinkData.cpp, ctlWorkspace_Link.cpp, ctlWorkspace_DropCheck.cpp,
    // ctlWorkspace_LinkSource.cpp) ----
    // Key names are arrays from 0 (zyl::VbArray); a values list is a zyl::Collection of one
    // key-value array per object, in the objects' order (both inside QVariants).

    // Whether a drop at the row under the pointer would be accepted (called on every
    // drag-over). `Data` is the drag's data object (zyl::FlexDataObject or QMimeData),
    // `TreeExplorer` the main pane's grid, `iRow` the row under the pointer (0 or less: none).
    Q_INVOKABLE bool DroppedDataIsValid(QObject* Data, QObject* TreeExplorer, qint32 iRow);
    // Links the dropped objects (the payload's object elements) to the current row's object.
    Q_INVOKABLE bool CreateNewLink(const QString& xmlData);
    Q_INVOKABLE bool TopDownLoad();
    // The link routines of dropped, selected-source and chosen objects.
    bool LinkReference(const QVariant& keyNames, const QVariant& values, const QString& droppedType);
    bool LinkReferenceWithAttrs(QVariant& arrKeys, QVariant& colValues, const QString& strObjectType);
    bool LinkAsChild(const QVariant& keyNames, const QVariant& values, const QString& droppedType);
    bool linkBpToObject(const QVariant& keyNames, QVariant& values, QString& droppedType);
    bool LinkItemAsChild(const QVariant& parentKeys, const QVariant& parentValues, const QVariant& childKeys,
                         const QVariant& values, const QString& childType, const QVariant& linkData);
    bool LinkMaterial(const QVariant& parentKeys, const QVariant& parentValues, const QVariant& childKeys,
                      const QVariant& values, const QString& childType, const QVariant& linkData);
    bool LinkUnlinkAlternate(const QVariant& parentKeys, const QVariant& parentValues, const QString& childItemKey,
                             const QString& findNo, const QVariant& alternateItems);
    // True when "CHK_ITEM_DOC_WIZARD/@VALUE" of the settings' "zylpref.xml" reads as 1.
    bool ItemDocWizardEnabled();

    // Business partners and link data.
    bool LinkCustomerWizard(const QVariant& baseKeys, const QVariant& baseValues, const QVariant& linkedKeys,
                            const QVariant& linkedValues, const QString& linkedType, bool flag);
    bool LinkManufacturerWizard(const QVariant& baseKeys, const QVariant& baseValues, const QVariant& linkedKeys,
                                const QVariant& linkedValues, const QString& linkedType, bool flag);
    bool LinkSupplier(const QVariant& baseKeys, const QVariant& baseValues, const QVariant& linkedKeys,
                      const QVariant& linkedValues, const QString& linkedType);
    bool LinkSubContractor(const QVariant& baseKeys, const QVariant& baseValues, const QVariant& linkedKeys,
                           const QVariant& linkedValues, const QString& linkedType);
    bool setReferenceLinkParams(const QVariant& baseKeys, const QVariant& baseValues, const QVariant& linkedKeys,
                                const QVariant& linkedValues, const QString& linkedType);
    // Link-data lists: a collection of one two-row table (names, values) per object.
    QVariant getItemLinkDataFromXml(const QString& xmlData);
    QVariant getMaterialLinkDataFromXml(const QString& xmlData);
    QVariant getItemLinkDataFromValues(const QVariant& keyValues, const QString& itemName);

    // Link source and copy.
    Q_INVOKABLE void SelectSource();
    Q_INVOKABLE void CopyObject();
    Q_INVOKABLE virtual QString createXmlBySelectedObject(const QVariant& arrKeys = zyl::vbMissing(),
                                                          const QVariant& colValues = zyl::vbMissing(),
                                                          const QString& strObjectType = QString());
    QString getValuesFromXml(const QString& strXml, const QVariant& arrNames, QVariant& arrValues);
    QVariant getMethodResultValues(const QString& strXml, const QString& strMethodID, const QVariant& arrNames);

    // Linking the selected source (the object clipboard) to the selected row.
    Q_INVOKABLE void LinkSourceAsChild();
    Q_INVOKABLE void LinkSourceAsMaterial();
    Q_INVOKABLE void LinkSourceAsAttch();
    Q_INVOKABLE void LinkSourceAsCustomer();
    Q_INVOKABLE void LinkSourceAsManufacturer();
    Q_INVOKABLE void LinkSourceAsSupplier();
    Q_INVOKABLE void LinkSourceAsSubContractor();
    Q_INVOKABLE void LinkSourceAsRef();
    Q_INVOKABLE void LinkSelectedSource(const QString& strLinkType);
    Q_INVOKABLE QVariant CreateNewBusinessPartnerLink(const QString& strBusinessPartnerType);
    void LinkSourceBusinessPartner(qint16 partnerKind);
    bool refuseLinkFromFrozenRow();

    // ---- Changes (ctlWorkspace_Changes.cpp) --------------------------------------------------
    // Update, display and keywords.
    Q_INVOKABLE void Update(const QVariant& arrKeys = zyl::vbMissing(), const QVariant& arrValues = zyl::vbMissing(),
                            const QVariant& strObjectType = zyl::vbMissing());
    Q_INVOKABLE void Display(const QVariant& arrKeys = zyl::vbMissing(), const QVariant& arrValues = zyl::vbMissing(),
                             const QVariant& strObjectType = zyl::vbMissing());
    Q_INVOKABLE void associateKeyword();
    Q_INVOKABLE void AssociateSelectedkeyword();
    Q_INVOKABLE void LinkObject(const QVariant& xmlData = zyl::vbMissing());
    // "CreateLink" of the keyword to the object's master (its first key); True when made.
    bool LinkObjectKeyword(const QString& strObjectType, const QString& strKeyName, const QString& strKeyValue,
                           const QString& strKeyword);
    // Unlinking the selected children from their parents.
    Q_INVOKABLE void UnlinkChildParent();
    void UnlinkObjects();
    // Editing the structure line of the current row.
    Q_INVOKABLE void UpdateLinkToParent();
    QVariant getChildLinkData(const QVariant& arrLinkData, const QVariant& arrParentKeys, const QVariant& arrParentValues,
                              const QVariant& arrCondFields, const QVariant& arrCondValues);
    bool ShowItemLinkDlg();
    // Collection update, balance, structure copy and classification.
    Q_INVOKABLE void UpdateCollectionObjects();
    Q_INVOKABLE void QuantitativeCalculations();
    Q_INVOKABLE void CopyStructure();
    void copyBom();
    Q_INVOKABLE void UpdateClassifyAttrs();
    // The objects fragment of one unlink: child and parent of the type by the keys, the
    // "CHILD_LINKS" link with the attributes given a value (escaped once).
    static QString unlinkObjectsXml(const QString& objectType, const QVariant& keys, const QVariant& parentValues,
                                    const QVariant& childValues, const QList<QPair<QString, QString>>& linkAttrs);
    // The link data table (row 0 names, row 1 values) completed by the attributes of the
    // reply's first row whose names it lacks (compared without regard to case); the table
    // unchanged when the reply is not XML.
    static QVariant mergeChildLinkData(const QVariant& arrLinkData, const QString& replyXml);
    // ---- Chosen objects, alternates and dropped files (ctlWorkspace_LinkExisting.cpp,
    // ctlWorkspace_DropFile.cpp) ----
    // Links the objects chosen in the direct-link chooser to the selected row.
    Q_INVOKABLE void LinkExistingChild();
    Q_INVOKABLE void LinkExistingAttch();
    Q_INVOKABLE void LinkExistingRef();
    Q_INVOKABLE void LinkExistingObject(const QString& strLinkType);
    // The clipboard's items as local alternates of the selected line, or its items or
    // materials as global alternates of the selected object.
    Q_INVOKABLE void LinkSourceAsLocalAlter();
    Q_INVOKABLE QVariant LinkSourceAsGlobalAlter();
    // A file dropped from the desktop (the drag's data object or its QMimeData).
    Q_INVOKABLE void DropFileOnSpace(QObject* Data);
    bool CreateDocDataset(QObject* Data, QVariant& keyNames, QVariant& keyValues);
    bool CreateDocDatasetAndLink(QObject* Data, QVariant& keyNames, QVariant& keyValues, bool asChild);
    bool CreateDatasetToDoc(QObject* Data);
    // A new object of the type linked to the selected row by the reference plug-in, with
    // preset fields (an array of field name and value).
    bool createRefLinkByType(const QString& strObjectType, const QVariant& varFields);
    bool createRefLinkWithFields(const QString& strObjectType, const QVariant& varFields);

    // ---- Collections' roots (ctlWorkspace_NewObjects.cpp) ------------------------------------
    // The clipboard's objects that are not listed yet added to the roots (no refresh); True
    // when one was added, `present` whether the clipboard held objects.
    bool addSourcesToRoots(bool& present);
    // The objects of a collection (item 1 the key names, then one key-value array each)
    // removed from the roots (no refresh); errors are skipped.
    void removeFromRoots(const QVariant& collObjects);


signals:
    void Load();
    void ShowMe();
    void ChangeTitle();
    void WorkspaceEvent(const QString& strXml);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QVariant hostValue(const char* name);
    // The workspace's Host; 91 when it has none.
    QObject* requiredHost() const;
    // The save frame: hourglass; window updates released and the default pointer on every
    // way out; an error shown as the critical-error report of the place.
    void runSave(const QString& place, const std::function<void()>& body);
    void saveAsTemplate(const QString& place);
    IWorkspaceDialogs& dialogs();
    // Find, customisation, export and revisions (ctlWorkspace_Customize.cpp).
    bool takeCustomizedDocument(const QVariant& handed, zyl::XmlDocument& document);
    zyl::XmlDocument spaceDocumentCopy();
    void deleteCachedGridLayouts();
    // A resource text of the host's shared resources with placeholder values (ctlWorkspace_Erp.cpp).
    QString strResString2(const QString& key, const QVariantList& values = {});
    QString eoTypesOrEmpty(QVariant& eoTypes);
    // Pieces of ctlWorkspace_Changes.cpp.
    clsCommWrapper2* changeComm();
    QString changeRequest(const QString& method, const QString& objects, const QString& params = QString());
    void changeToolState(int state);
    void changeToolStateFromTree();

    // Public variables.
    zyl::Collection m_buffer;
    QVariant m_arrAttachedKeys;
    QVariant m_arrAttachedValues;
    QString m_TaskName;
    QString ViewID;
    QPointer<QObject> m_objUI_DefRef;                 // a wrapper handed in
    std::shared_ptr<clsUI_DefWrapper> m_objUI_Def;    // or the control's own

    // Private fields.
    std::unique_ptr<clsSpaceXmlConfiguration> m_clsConfiguration;
    QPointer<QObject> m_KeysValuesRef;                // a list handed in
    std::unique_ptr<cKeysValues> m_KeysValues;        // or the control's own
    qint32 m_lngMethodDefiningParent = 0;
    QVariant m_picSpaceIcon;
    std::shared_ptr<QObject> m_objCommWrapper;        // created here
    QPointer<QObject> m_objCommWrapperRef;            // or handed in
    QPointer<QObject> m_objHost;
    QPointer<QObject> m_objViewType;
    QVariant m_vObjectKeysRoot, m_vObjectValuesRoot;
    QString m_strStaticTitle;
    QString m_strKey;
    QString m_strFileFullPath;
    QString m_strSpaceName;
    QString m_strSpaceType;
    QString m_strFileName;
    QString m_strSpaceObject;
    QString m_strMainType;
    QString m_strSpaceMode;
    QString m_strCbarsFile;
    QString m_strLayout;
    QString m_strEffMode;
    bool m_bIsBusy = false;
    bool m_bIsDirty = false;
    bool m_bUserDetails = false;
    bool m_bVisible = false;
    bool m_bNewSpace = false;
    bool m_bAllowDrag = false;
    bool m_bAllowDrop = false;
    bool m_bRequestNextLevel = false;
    bool m_bPropertyVisible = false;
    // Set by showPanes: the shown panes get their shares once the control is shown at its size.
    bool m_bSizeShownPanes = false;
    bool m_bForceUpdateSpEffDate = false;
    bool m_bViewerVisible = false;
    QString m_strLayoutPrefix;  // the caption under which the grid layouts are cached
    qint32 m_lngRevisionOption = REV_ALL;

    // Panes and state of ctlWorkspace_Panes.cpp.
    ctlMainPane* m_mainPane = nullptr;  // a child widget
    QVariant m_objToolBars;             // the tool-bar holders of the window
    QString m_strPrevToolBarType;       // SSActiveToolBars1 of a multi-object tree: the last type
    QVariant m_prevToolBar;             //   and its tool bar
    zyl::Collection m_colValidCommands;
    QPointer<QObject> m_objFind;
    QVariant m_vStaticState, m_vActionState;
    QString m_strEffectivityFrom, m_strEffectivityThru;
    bool m_bLoadingData = false;
    bool m_bClosed = false;
    bool m_bOutOfDate = false;
    bool m_followRefreshQueued = false;
    void followChangesElsewhere();
    QStringList m_changedObjects;
    // Each object's rows in the main pane ("TYPE|first key value" -> a hash of their texts).
    QHash<QString, size_t> treeObjectHashes();
    void publishChangedObjects(const QHash<QString, size_t>& before, bool mainRefreshed, const QString& actionId);
    bool m_missingRootsToldLater = false;
    QString m_missingRootsAnswer;

    // The property-pane container (a child widget made by the component registry) and the
    // file component of the running file command.
    std::shared_ptr<QObject> m_propertyPaneHolder;
    std::shared_ptr<QObject> m_objFile;
    void runFileCommand(const QString& operation, const QString& route);
    void runIntegration(const QString& operation, const QString& place);
    void linksFileCommand(const QString& strXml, const QString& operation);
    // Navigation of ctlWorkspace_Navigation.cpp.
    static zyl::XmlNode firstElementNamed(const zyl::XmlNode& from, const QString& name);
    int nextLevelDepth(int outlineLevel);
    QString nextLevelRequest(int row, int levels);
    clsCommWrapper2* requireComm();
    void showNextLevelRefusal(clsCommWrapper2& comm, const QVariant& messages);
    static bool nextLevelHasRows(const QString& reply);
    // New children of ctlWorkspace_NewLinked.cpp.
    bool addChildToCollection(const QString& reply, const QVariant& keys);
    void showRevisionFilterTools();
    qint32 m_nTabClicks = 0;
    bool m_bNextLevelFailed = false;
    // Linking.

    // Pane layout of ctlWorkspace_Layout.cpp.
    clsWorkspaceSplitter* m_splitter = nullptr;  // a child widget
    QString m_strDisableNoneProject;

    // Versions (ctlWorkspace_Versions.cpp): the last undo check-out's refusal was shown by
    // the versions component.
    bool m_bLastUndoRefusalShown = false;
};

}  // namespace zylsp
