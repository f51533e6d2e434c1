#pragma once
// ctlMainPane: the pane in which a workspace shows its objects, one outline grid
// (`TreeExplorer`) holding the root objects and the levels loaded below them. The workspace
// places it on itself as "ctlMainPane1", hands it its own reference (`Workspace`), calls
// `Init` and `Load`, and later the members below by name.
//
// The rows are written by the grid component "zylgrid.IclsGrid" through clsGridWrapper: the
// pane hands it the reply, the picture and the row, and reads the grid back by column key.
// A row's key is its texts in the key columns of the space's object type; the component's
// placeholder row of a node not yet expanded has the first text "DUMMY_NODE_TEXT" and never
// counts as an object.
//
// Events: the methods `Load` and `ShowMe` are the pane's members that callers reach by name,
// so the events they raise are the signals `PaneLoad` and `PaneShowMe` (a C++ class cannot
// hold a method and a signal of one name and signature); `SelectionChange` and
// `LayoutChanged` keep their names. All four are raised only through RaiseMainPaneEvent.
//
// Rows are 32-bit numbers everywhere: a tree of more than 32,767 rows works.

#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QPrinter;
class clsGridWrapper;
class clsTimer;

namespace zyl {
class BusyPointer;
class FlexDataObject;
class FlexGrid;
class Recordset;
class XmlNode;
}  // namespace zyl

namespace zylsp {

class ctlWorkspace;

class ctlMainPane : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Workspace READ Workspace WRITE setWorkspace)
    Q_PROPERTY(QObject* TreeExplorer READ treeExplorerObject)
    Q_PROPERTY(QString WSEffectiveDate MEMBER m_WSEffectiveDate)
    Q_PROPERTY(QString fixedDate MEMBER m_fixedDate)
    Q_PROPERTY(QString SpaceType MEMBER m_strSpaceType)
    Q_PROPERTY(bool TreeIsEmpty READ TreeIsEmpty)
    Q_PROPERTY(QVariant collSelectedObjects READ collSelectedObjects)
    Q_PROPERTY(qint32 myHwnd READ myHwnd)
    Q_PROPERTY(QString sKey READ sKey)
    Q_PROPERTY(QVariant myImageItem READ myImageItem)
    Q_PROPERTY(QVariant myImageDoc READ myImageDoc)
    Q_PROPERTY(QVariant myImageFolder READ myImageFolder)
    Q_PROPERTY(QVariant myImageEO READ myImageEO)
    Q_PROPERTY(QVariant myImageMod READ myImageMod)
    Q_PROPERTY(QVariant myImageFormula READ myImageFormula)
    Q_PROPERTY(QVariant myImageMaterial READ myImageMaterial)
    Q_PROPERTY(bool Find READ Find WRITE setFind)
    // Navigation (ctlMainPane_Navigation.cpp).
    Q_PROPERTY(qint32 OutlineLevel READ OutlineLevel)
    Q_PROPERTY(bool VisibleTree READ VisibleTree WRITE setVisibleTree)
    Q_PROPERTY(QString MainFormHwnd READ MainFormHwnd)
    Q_PROPERTY(QObject* myTreeExplorer READ myTreeExplorer)
    Q_PROPERTY(QVariant arrSelectedObjects READ arrSelectedObjects)
    Q_PROPERTY(QVariant arrRootObject READ arrRootObject)
    Q_PROPERTY(QVariant arrAllObjects READ arrAllObjects)
    Q_PROPERTY(QVariant arrSelectedRowKeys READ arrSelectedRowKeys)
    Q_PROPERTY(QVariant arrSelectedRowValues READ arrSelectedRowValues)

public:
    enum EventTypes { Event_load = 0, Event_ShowMe = 1, Event_SelectionChange = 2, Event_LayoutChanged = 3 };
    Q_ENUM(EventTypes)

    explicit ctlMainPane(QWidget* parent = nullptr);
    ~ctlMainPane() override;

    QObject* Workspace() const;
    void setWorkspace(QObject* workspace);
    zyl::FlexGrid* TreeExplorer() const { return m_grid; }
    // The effective date the workspace sets (the space document's "MAIN/DATE") and its kind.
    QString WSEffectiveDate() const { return m_WSEffectiveDate; }
    void setWSEffectiveDate(const QString& date) { m_WSEffectiveDate = date; }
    QString SpaceType() const { return m_strSpaceType; }
    void setSpaceType(const QString& spaceType) { m_strSpaceType = spaceType; }
    QObject* treeExplorerObject() const;

    // ---- Lifecycle and events ----------------------------------------------------------
    Q_INVOKABLE void Init(const QString& MainPaneType);
    Q_INVOKABLE void Load();
    Q_INVOKABLE void RaiseMainPaneEvent(int EventNumber);
    Q_INVOKABLE void ShowMe();

    // The delayed-refresh interval in milliseconds of a preference's text and unit
    // ("Second(s)", "Mitute(s)"); 0 for anything else.
    static qint32 refreshIntervalMs(const QString& interval, const QString& unit);

    // ---- Filling the tree --------------------------------------------------------------
    // A reply of at least this many characters gives the heap's freed pages back after its fill.
    static constexpr qsizetype kLargeReplyLength = 4 * 1024 * 1024;
    Q_INVOKABLE void BuildTree(const QString& strSpaceObject, const QString& strXml, qint32 ilvls,
                               const QVariant& arrRequiredFields = QVariant());
    // The same from the tree reply's rows read from its bytes (`replyBytes` long): a tree of every
    // level is never made into one text. Nothing is added when `rows` is null.
    void BuildTree(const QString& strSpaceObject, zyl::Recordset* rows, qsizetype replyBytes, qint32 ilvls,
                   const QVariant& arrRequiredFields = QVariant());
    Q_INVOKABLE void AddChild(const QString& strXml);
    Q_INVOKABLE void ReplaceNodeInGrid(const QString& strXml);
    Q_INVOKABLE bool DiffNode();
    // The column element of a field list and a "GRID_COLS" node (the grid's columns in the
    // list's order); without a field list, the node's own children.
    zyl::XmlNode columnElement(const QVariant& fields, const zyl::XmlNode& gridCols);
    // Hides the grid's columns that the columns node does not name (see the definition).
    void hideUnchosenColumns(const zyl::XmlNode& gridCols);

    // ---- Lookups -----------------------------------------------------------------------
    Q_INVOKABLE QVariant getValuesFromTree(const QVariant& arrFields, qint32 iRow = 0);
    // The object the next refresh with restore puts the user on first: a command that changed
    // the current object's keys (a check-out gives it a new revision) names the object as it
    // is now, so that the refresh finds it; when the tree no longer holds it, the refresh
    // falls back to the row that was current, then to the root. Used by that one refresh.
    void restoreNextRefreshTo(const QVariant& keys, const QVariant& values);
    Q_INVOKABLE QString getValueFromMainTreeByKey(const QString& AttrName, QString& Retval);
    // Whether the tree has a column for the field (a name without "." is a field of the
    // workspace's object), so a caller can leave a field that only some trees have unread.
    bool hasTreeField(const QString& AttrName) const;
    Q_INVOKABLE QString getRootValueFromMainTreeByKey(const QString& AttrName, QString& Retval);
    Q_INVOKABLE QVariant getCollectionValuesFromTreeByKey(const QString& AttrName, QString& Retval);
    QVariant collSelectedObjects();
    // A number cell of the tree (of the column's data type) in the server's form ("." and no
    // grouping).
    static QString cellNumberToServer(const QString& text, int dataType);

    // ---- Columns -----------------------------------------------------------------------
    Q_INVOKABLE void RemoveColumn();
    Q_INVOKABLE void SaveMainPane();
    Q_INVOKABLE void RefreshMainGridByUserOptions(QString& strReturn);
    Q_INVOKABLE void RemoveCol();
    // Rule J4: the UI flag "UI_REMOVABLE" of a column key for an object type.
    bool isRemovableColumn(const QString& objectType, const QString& colKey);

    // ---- Appearance and small services -------------------------------------------------
    Q_INVOKABLE void MyResize();
    Q_INVOKABLE void ClearMainPane();

    // ---- Loading the tree (ctlMainPane_Refresh.cpp) -------------------------------------
    // Empties the tree and loads it again from the server; with bRestore, puts the user back
    // on the object that was current (or on the root). True only when a restore was asked
    // and the tree has rows.
    Q_INVOKABLE bool Refresh(bool bRestore = false);
    // The date at which the space's structure is shown ("MM/DD/YYYY", or "" when attached).
    Q_INVOKABLE QString getEffectivityDate();
    bool TreeIsEmpty() const { return isEmptyTree(); }
    Q_INVOKABLE void RefreshProperty();
    Q_INVOKABLE void RefreshTracePane();
    Q_INVOKABLE void showCustMain() {}
    Q_INVOKABLE void myProperties();
    Q_INVOKABLE void Setfont();
    qint32 myHwnd();

    // The row pictures: each read loads its file below the release folder.
    QVariant myImageItem() const;
    QVariant myImageDoc() const;
    QVariant myImageFolder() const;
    QVariant myImageEO() const;
    QVariant myImageMod() const;
    QVariant myImageFormula() const;
    QVariant myImageMaterial() const;
    // The picture of an object type in BuildTree's table; Empty for a type without one.
    QVariant pictureOf(const QString& objectType) const;

    // The current row's text in the column of the first key field ("" without one).
    QString sKey();

    // State read by the workspace and the tests.
    bool isAttached() const { return m_bAttached; }
    bool isLoaded() const { return m_bLoaded; }
    // True when the last load of the tree was refused (the server's failure, a reply that could
    // not be read) and the reason was shown; not when the server could not be reached, nor when
    // the refusal emptied the space as the server asked (a root that no longer exists).
    bool treeRefused() const { return m_treeRefused; }
    bool delayedRefresh() const { return m_bDelayedRefresh; }
    QString requestChild() const { return m_strRequestChild; }
    clsTimer* refreshTimer() const { return m_objRefreshMain.get(); }

    // ---- Column events, find and printing (ctlMainPane_Columns.cpp) -------------------------
    // True while a find window works on the tree: expanding a node then loads nothing.
    bool Find() const { return m_bFind; }
    void setFind(bool find) { m_bFind = find; }
    // Sets the find object's caption and shows it over the tree (a tree grid).
    Q_INVOKABLE void showFind(QObject* ObjFind, const QString& strCaption);
    // The data rows whose text in the column strColID equals strFindText without regard to
    // case; stops at intMaxResults when that is not 0; -1 on any failure.
    Q_INVOKABLE qint16 Count(const QString& strFindText, const QString& strColID, qint16 intMaxResults = 0);
    // Prints the tree with the grid's own printing, the workspace's caption on every page.
    Q_INVOKABLE void printGrid();
    // Prints the tree as a structure or contents report of the printing component.
    Q_INVOKABLE void printGrid2();
    Q_INVOKABLE void CloseMe();
    // How printGrid gets its printer: shows the print dialog on it and answers whether to
    // print. Tests install one that points the printer at a PDF file; nullptr restores the
    // print dialog.
    using PrintDialogHook = std::function<bool(QPrinter&)>;
    static void setPrintDialogHook(PrintDialogHook hook);
    // ---- Loads of collections, tasks and multi-object trees (ctlMainPane_Loads.cpp) -------
    // Each answers True when the load ended with the rows shown; status "OK" or "FAILED".
    bool RefreshCollection(const QVariant& fields, QString& status);
    bool RefreshAttachedMP(bool bRestore);
    bool RefreshMOW(const QVariant& fields, QString& status);
    // The rows of a collection or task reply below the current row.
    void addCollectionRows(const QString& type, const QString& reply);
    // The object rows of a multi-object tree (its top, or a folder's contents).
    void addMowTop(const QString& type, const QString& reply);

    // ---- Expanding nodes, selection and object lists (ctlMainPane_Navigation.cpp) --------
    Q_INVOKABLE void TreeExplorer_BeforeCollapse(qint32 Row, qint16 State, bool& Cancel);
    void TreeExplorer_AfterCollapse(qint32 Row, qint32 State);
    // A level button's outline (the grid's Outline) as one command: the hourglass once, the
    // levels not loaded yet down to the button's depth in one request before any node opens,
    // and the property pane and the node noted once at the end (ctlMainPane_Navigation.cpp).
    void TreeExplorer_BeforeOutline(int level);
    void TreeExplorer_AfterOutline(int level);
    // True between the two: each node's expansion is then a step of that command.
    bool isOutlining() const { return m_outline != nullptr; }
    // The tree's open and closed nodes and its current row, each named by the first keys of its
    // rows from the top down, to be shown again after the tree was read again (a multi-object tree,
    // whose folders each ask a request of their own, is left as its refresh leaves it).
    struct TreeOutline {
        QSet<QString> open;
        QSet<QString> closed;
        QString current;
    };
    TreeOutline treeOutline() const;
    // Opens and closes the nodes as they were (the levels of nodes opened that are not loaded
    // yet asked for in one request per depth) and makes the row current again.
    void restoreTreeOutline(const TreeOutline& outline);
    int treeKeyColumn() const;
    // The request of a folder's contents; "" when none is to be sent.
    QString GetNextLevelForFolder(const QString& strParentType, const QString& strLinkKey, const QString& strObjectType);
    Q_INVOKABLE QString GetTreeStructure(qint16 intLevels = 0);
    Q_INVOKABLE QString GetTreeStructWithAddFld(qint16 intLevels = 0, const QVariant& ArrAddFields = QVariant());
    // Raises the event SelectionChange with the current sKey. The member and the signal share
    // the name: connect to the signal with qOverload<QString*>(&ctlMainPane::SelectionChange).
    Q_INVOKABLE void SelectionChange();
    Q_INVOKABLE void SelectRow(const QString& sKey);
    Q_INVOKABLE bool IsRowSelected();
    Q_INVOKABLE void SelectTreeRow(qint32 iNoRow);
    Q_INVOKABLE void GetKeysLabelsValuesForTree(const QString& ObjectType, QVariant& Object_Keys, QVariant& Object_KeysLabels,
                                                QVariant& Object_Values);
    Q_INVOKABLE bool IsNodeRoot();
    Q_INVOKABLE QVariant getTreeParentValues(const QVariant& arrFields, qint32 iRow = -1);
    Q_INVOKABLE QString getParentValueFromTree(const QString& strField);
    qint32 OutlineLevel() const;
    bool VisibleTree() const;
    void setVisibleTree(bool visible);
    QString MainFormHwnd();
    QObject* myTreeExplorer() const;
    QVariant arrSelectedObjects();
    QVariant arrRootObject();
    QVariant arrAllObjects();
    QVariant arrSelectedRowKeys();
    QVariant arrSelectedRowValues();
    Q_INVOKABLE QVariant getAllObjects();
    Q_INVOKABLE QVariant getMultiSelectedObjects();
    // The handlers of the tree's mouse and keys (none lets an error out).
    void TreeExplorer_MouseDown(int Button, int Shift, double x, double y);
    void TreeExplorer_MouseMove(int Button, int Shift, double x, double y);
    void TreeExplorer_MouseUp(int Button, int Shift, double x, double y);
    // The tools, the property pane and the selection event follow the current row, as after a
    // click on it (a find that made a row current).
    void followCurrentRow();
    void TreeExplorer_KeyUp(int KeyCode, int Shift);
    void TreeExplorer_KeyDown(int& KeyCode, int Shift);
    void TreeExplorer_BeforeRowColChange(int OldRow, int OldCol, int NewRow, int NewCol);
    // The property refresh after a row change: at once, or by the timer after the interval.
    void startPropertyRefresh();
    void m_objRefreshMain_Timer();
    // The pop-up menu last asked of the workspace ("" none).
    QString lastPopup() const { return m_strLastPopup; }

    // ---- Drag, drop and clipboard (ctlMainPane_Drag.cpp) ----------------------------------
    Q_PROPERTY(bool Retval READ Retval)
public:
    // Puts the selected rows on the object clipboard (with the copy mark when CopyInd).
    Q_INVOKABLE void SelectSourceFromMain(const QVariant& CopyInd = QVariant());
    // The same without the copy mark; a drag's data object, when given, carries the payload.
    Q_INVOKABLE void CopyToClipboard(QObject* Data = nullptr);
    // The single-object element of the current row (keys and every column as fields).
    Q_INVOKABLE QString createXmlBySelObjFromMain();
    // Links or adds the dropped objects (the payload's object elements).
    Q_INVOKABLE void DropObject(const QString& xmlData);
    // Hands dropped files to the workspace.
    Q_INVOKABLE void DropFileOnSpace(QObject* Data);
    Q_INVOKABLE void DisableUnlinkIfRoot();
    Q_INVOKABLE bool UnlinkChild() { return false; }
    // The result of the last object drop.
    bool Retval() const { return m_bRetval; }
    // The pressed row's copy: set by the mouse-down handler, overwritten by a drop with the
    // row current after it; -1 leaves the current row alone when a drag completes.
    qint32 pressedRowCopy() const { return m_lngPressedRowCopy; }
    void setPressedRowCopy(qint32 row) { m_lngPressedRowCopy = row; }
    qint32 lastDragOverRow() const { return m_lngLastDragOverRow; }

    // The tree grid's drag-and-drop events.
    void TreeExplorer_OLEStartDrag(zyl::FlexDataObject* Data, int* AllowedEffects);
    void TreeExplorer_OLEDragOver(zyl::FlexDataObject* Data, int* Effect, int Button, int Shift, double X, double Y,
                                  int State);
    void TreeExplorer_OLEDragDrop(zyl::FlexDataObject* Data, int* Effect, int Button, int Shift, double X, double Y);
    void TreeExplorer_OLECompleteDrag(int Effect);

private:
    void connectDragEvents();
    void dragToggleSpaceState(int state);
    bool m_bRetval = false;
    qint32 m_lngPressedRowCopy = -1;
    qint32 m_lngLastDragOverRow = 0;

public:
signals:
    void PaneLoad();
    void PaneShowMe();
    void SelectionChange(QString* sKey);
    void LayoutChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ctlWorkspace* ws() const;
    QObject* host() const;
    QString spaceObject() const;
    QString qualified(const QString& attrName) const;
    zyl::XmlNode spaceNode(const QString& xpath) const;
    bool isEmptyTree() const;
    void setNodeAttributes(zyl::XmlNode& element, const zyl::XmlNode& listed);
    bool refreshStructure(const QVariant& fields, QString& status);
    // BuildTree's work around `fill`, which adds the reply's rows (`replyLength` long).
    void buildTreeWith(const QString& strSpaceObject, qsizetype replyLength, const QVariant& arrRequiredFields,
                       const std::function<void(clsGridWrapper&, const QVariant&)>& fill);
    void applyColumns(const QVariant& fields, const zyl::XmlNode& gridCols, QString& strReturn);
    // The grid's column and printing events (ctlMainPane_Columns.cpp).
    void connectColumnEvents();
    void TreeExplorer_AfterSort(int col, int order);
    void TreeExplorer_BeforeMoveColumn(int col, int* position);
    void TreeExplorer_AfterMoveColumn(int col, int position);
    void TreeExplorer_AfterUserResize(int row, int col);
    void TreeExplorer_GetHeaderRow(int row, int* headerRow);
    void TreeExplorer_BeforePageBreak(int row, bool* breakOk);
    void saveLayoutAfterUserChange(const QString& place);

    // Navigation and loads.
    void connectNavigation();
    void connectRefreshTimer();
    ctlWorkspace* requireWorkspace() const;
    void restoreDummyRow(int at, int level);
    void expandMowNode(int Row);
    void outlineStep(qint32 Row, qint16 State, bool& Cancel);
    int parentObjectRow(int folderRow) const;
    QString treeQuery(qint16 intLevels, const QVariant& addFields, bool withCriteria);
    int firstKeyColumn();
    QVariant keyTable(int row);
    QObject* hideColumnTool();
    void runEditToolByKey(const QString& toolId);
    void showPopup(const QString& toolId);
    clsGridWrapper* mowGrid();
    QString sendAndJudge(const QString& request, bool showWarning, QString& status, QString& failure);
    void showLoadFailure(const QString& failure);
    QString queryMowObject(const QVariant& fields, QString& status, QString& failure);
    std::unique_ptr<clsGridWrapper> m_mowGrid;
    // The outline command in progress (its hourglass), null outside one.
    std::unique_ptr<zyl::BusyPointer> m_outline;
    bool m_bFind = false;
    int m_nPressedRow = 0;
    QString m_strLastPopup;

    zyl::FlexGrid* m_grid = nullptr;
    QPointer<QObject> m_workspace;
    std::unique_ptr<clsTimer> m_objRefreshMain;
    bool m_bAttached = false;
    bool m_bDelayedRefresh = false;
    bool m_bLoaded = false;
    bool m_treeRefused = false;
    QString m_strRequestChild;
    QVariant m_vPrevKeyValues;
    QVariant m_restoreToKeys, m_restoreToValues;
    qint32 m_lngPrevRow = 0;
    QString m_WSEffectiveDate;
    QString m_fixedDate;
    QString m_strSpaceType;

    // ---- The root's effectivity (ctlMainPane_Refresh.cpp) ----------------------------------
    // The root's from and thru dates asked of the server (a two-element array, an empty date
    // read as today); Empty when the query failed or found no record.
    QVariant rootEffectivity(const QString& today);
    bool m_bPrinting = false;  // the grid's print events are the pane's only while printGrid prints
};

}  // namespace zylsp
