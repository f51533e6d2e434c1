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
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class clsTimer;

namespace zyl {
class FlexDataObject;
class FlexGrid;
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

public:
    enum EventTypes { Event_load = 0, Event_ShowMe = 1, Event_SelectionChange = 2, Event_LayoutChanged = 3 };
    Q_ENUM(EventTypes)

    explicit ctlMainPane(QWidget* parent = nullptr);
    ~ctlMainPane() override;

    QObject* Workspace() const;
    void setWorkspace(QObject* workspace);
    zyl::FlexGrid* TreeExplorer() const { return m_grid; }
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
    Q_INVOKABLE void BuildTree(const QString& strSpaceObject, const QString& strXml, qint32 ilvls,
                               const QVariant& arrRequiredFields = QVariant());
    Q_INVOKABLE void AddChild(const QString& strXml);
    Q_INVOKABLE void ReplaceNodeInGrid(const QString& strXml);
    Q_INVOKABLE bool DiffNode();
    // The column element of a field list and a "GRID_COLS" node (the grid's columns in the
    // list's order); without a field list, the node's own children.
    zyl::XmlNode columnElement(const QVariant& fields, const zyl::XmlNode& gridCols);

    // ---- Lookups -----------------------------------------------------------------------
    Q_INVOKABLE QVariant getValuesFromTree(const QVariant& arrFields, qint32 iRow = 0);
    Q_INVOKABLE QString getValueFromMainTreeByKey(const QString& AttrName, QString& Retval);
    Q_INVOKABLE QString getRootValueFromMainTreeByKey(const QString& AttrName, QString& Retval);
    Q_INVOKABLE QVariant getCollectionValuesFromTreeByKey(const QString& AttrName, QString& Retval);
    QVariant collSelectedObjects();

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
    bool delayedRefresh() const { return m_bDelayedRefresh; }
    QString requestChild() const { return m_strRequestChild; }
    clsTimer* refreshTimer() const { return m_objRefreshMain.get(); }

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
    void applyColumns(const QVariant& fields, const zyl::XmlNode& gridCols, QString& strReturn);

    zyl::FlexGrid* m_grid = nullptr;
    QPointer<QObject> m_workspace;
    std::unique_ptr<clsTimer> m_objRefreshMain;
    bool m_bAttached = false;
    bool m_bDelayedRefresh = false;
    bool m_bLoaded = false;
    QString m_strRequestChild;
    QVariant m_vPrevKeyValues;
    qint32 m_lngPrevRow = 0;
    QString m_WSEffectiveDate;
    QString m_fixedDate;
    QString m_strSpaceType;
};

}  // namespace zylsp
