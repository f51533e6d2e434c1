#pragma once
// ctlProvider ("zylprov.ctlProvider"): the property-pane tab of an item's or a material's
// manufacturers, suppliers and subcontractors: three grid sub-controls (ctlManufacturer,
// ctlSupplier, ctlSubContractor) stacked in a vertical splitter ("Pane A", "Pane B",
// "Pane C") under the tab's tool bar.
//
// The container (the widget that holds the tab, or holds the extender that holds it) offers
// "Host" (the host-services object), "Comm" (a communication wrapper) and "Cbars" by name;
// it sets ParentType, ParentKeys, ParentValues, Params ("UI_DEF_OBJ", "VALID_COMMANDS",
// "SpaceMode", "ITEM.STATUS", parent type + ".STATUS") and cacheFilePrefix, calls Init with
// the tab's configuration node (BASE_CLASS, COMMANDBARS_FILE, COMMANDBAR_NAME, GRID_COLS,
// GRID2_COLS, GRID3_COLS), Refresh, ButtonOperation and CloseMe, and receives ExecuteEvent
// ("<XML><METHOD>...</METHOD>...</XML>").
//
// Deliberate changes from the system's original, each noted at its member as well:
//   - a load the server refuses shows the server's message and leaves that grid empty (the
//     original kept the previous object's rows without a word);
//   - the loaders clear the request builder's parameters part: the host's builder keeps the
//     parts between requests, so an approved-supplier query would otherwise lend its
//     parameters to the next load;
//   - approved-supplier values are placed by attribute name, not by position (a row whose
//     empty values the server leaves out would otherwise shift its later values);
//   - MANUF_ID and MANUF_CAT_NO are escaped once in the parameters fragment;
//   - a section of "zylProvider.xml" without children keeps the built-in columns;
//   - cacheFilePrefix has one stable default ("ctlProvider") instead of the time of each read;
//   - the action table creates only registered action components and calls only the tab's
//     command methods (class information "zylActions");
//   - the state procedures switch the tool bar's redrawing on again when they fail, and
//     RemoveCol restores the mouse pointer on every path;
//   - the manufacturer tools take their states after every fill of the manufacturers grid,
//     as the supplier and subcontractor tools do (FillGrid);
//   - the drop-down buttons keep the face the command-bar file gives them and a click on one
//     opens its menu (keepDropDownFaces);
//   - a right click on a data row chooses that row before its menu opens, with the states of
//     the click set (chooseRowUnderMouse);
//   - the link commands take a link attribute the grid shows no column of from the stored
//     link (updateLink), and a renumbered manufacturer part reloads the suppliers too;
//   - unlinking asks first (askUnlink);
//   - rows and counts are 32-bit.

#include "Collection.h"
#include "xml/XmlNode.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>

class QSplitter;
class QLineEdit;
class clsActions;
class clsCbarsWrapper2;
class clsUI_DefWrapper;
class IActiveToolBars;

namespace zyl {
class FlexGrid;
}

namespace zylprov {

class ctlManufacturer;
class ctlSupplier;
class ctlSubContractor;

class ctlProvider : public QWidget {
    Q_OBJECT
    // The command methods an action table may call: the refreshes, the custom-fields and
    // layout events, the manufacturer click and the column-header commands.
    Q_CLASSINFO("zylActions",
                "Refresh;RefreshManufacturers;RefreshSuppliers;RefreshSubContractor;ShowCustFields;"
                "layouChanged;ManufacturerClick;RemoveCol;SavePane;"
                "SelectSourceManufacturer;SelectSourceSupplier;SelectSourceSubContractor;"
                "DisplayManufacturer;DisplaySupplier;DisplaySubContractor;"
                "FindSubcontractor;FindManufacturer;FindSupplier;PrintManufacturer;PrintSubcontractor;PrintSupplier;"
                "UnlinkManufacturer;Unlink_Supplier;Unlink_Subcontractor;"
                "UpdateItemManufSupplierLink;UpdateProviderLink;UpdateItemSupplierLink;UpdateItemSubContractorLink;"
                "UpdateManufacturer;UpdateSupplier;UpdateSubContractor")
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QObject* objRes WRITE setobjRes READ objRes)
    Q_PROPERTY(bool SupplierVisibility READ SupplierVisibility WRITE setSupplierVisibility)
    Q_PROPERTY(QString ParentKey READ ParentKey WRITE setParentKey)
    Q_PROPERTY(QObject* Comm READ Comm WRITE setComm)
    Q_PROPERTY(QVariant ApprovedSupplier READ ApprovedSupplier WRITE setApprovedSupplier)
    Q_PROPERTY(QObject* ManufacturerGrid READ ManufacturerGrid)
    Q_PROPERTY(QObject* SubContractorGrid READ SubContractorGrid)
    Q_PROPERTY(QObject* SupplierGrid READ SupplierGrid)
    Q_PROPERTY(bool Show READ Show WRITE setShow)
    Q_PROPERTY(QVariant mXmlSection READ mXmlSection WRITE setmXmlSection)
    Q_PROPERTY(QString ParentType READ ParentType WRITE setParentType)
    Q_PROPERTY(QVariant ParentValues READ ParentValues WRITE setParentValues)
    Q_PROPERTY(QVariant ParentKeys READ ParentKeys WRITE setParentKeys)
    Q_PROPERTY(QString cacheFilePrefix READ cacheFilePrefix WRITE setcacheFilePrefix)
    Q_PROPERTY(zyl::Collection Params READ Params WRITE setParams)
    Q_PROPERTY(QString ObjectType READ ObjectType WRITE setObjectType)
    Q_PROPERTY(QObject* Cbars READ Cbars WRITE setCbars)
    Q_PROPERTY(bool SubcontractorVisibility READ SubcontractorVisibility WRITE setSubcontractorVisibility)
    Q_PROPERTY(qint64 myHwnd READ myHwnd)
public:
    explicit ctlProvider(QWidget* parent = nullptr);
    ~ctlProvider() override;

    // ---- The public members, in their order -----------------------------------------
    Q_INVOKABLE void Init(const QVariant& XmlSection);
    Q_INVOKABLE bool Refresh(const QVariant& bRestore = QVariant());
    Q_INVOKABLE void GetApprovedSupplier(const QString& FirmID, const QString& strManufPartNo);
    Q_INVOKABLE void ManufacturerChangeSelected(const QString& MnufId, const QString& strmnfName,
                                                const QString& strManufCatNo);
    Q_INVOKABLE void ManufacturerClick();
    Q_INVOKABLE void FillGrid(const QString& strGridName, const QString& strResult);
    Q_INVOKABLE void RefreshManufacturers();
    Q_INVOKABLE void RefreshSuppliers();
    Q_INVOKABLE void RefreshSubContractor();
    Q_INVOKABLE void fgManufacturer_MouseUp(qint16 Button, qint16 Shift, double x, double Y);
    Q_INVOKABLE void fgSubContractor_MouseUp(qint16 Button, qint16 Shift, double x, double Y);
    Q_INVOKABLE void fgSupplier_MouseUp(qint16 Button, qint16 Shift, double x, double Y);
    Q_INVOKABLE void CloseMe();
    Q_INVOKABLE void ButtonOperation(const QString& ButtonKey);
    QObject* Host() const { return m_host.data(); }
    void setHost(QObject* host) { m_host = host; }
    QObject* objRes() const { return m_objRes.data(); }
    void setobjRes(QObject* res) { m_objRes = res; }
    bool SupplierVisibility() const { return m_supplierVisibility; }
    void setSupplierVisibility(bool visible);
    void setdomDocument(const QVariant& document);
    QString ParentKey() const { return m_parentKey; }
    void setParentKey(const QString& key) { m_parentKey = key; }
    QObject* Comm() const { return m_comm.data(); }
    void setComm(QObject* comm) { m_comm = comm; }
    QVariant ApprovedSupplier() const { return m_approvedSupplier; }
    void setApprovedSupplier(const QVariant& value) { m_approvedSupplier = value; }
    QObject* ManufacturerGrid() const;
    QObject* SubContractorGrid() const;
    QObject* SupplierGrid() const;
    bool Show() const { return m_show; }
    void setShow(bool show) { m_show = show; }
    QVariant mXmlSection() const;
    void setmXmlSection(const QVariant& section);
    QString ParentType() const { return m_parentType; }
    void setParentType(const QString& type) { m_parentType = type; }
    QVariant ParentValues() const { return m_parentValues; }
    void setParentValues(const QVariant& values) { m_parentValues = values; }
    QVariant ParentKeys() const { return m_parentKeys; }
    void setParentKeys(const QVariant& keys) { m_parentKeys = keys; }
    // The stored prefix, or the stable default "ctlProvider" while none was set (the
    // original gave the time of each read, so no cached layout was ever found again).
    QString cacheFilePrefix() const;
    void setcacheFilePrefix(const QString& prefix) { m_cacheFilePrefix = prefix; }
    zyl::Collection Params() const { return m_params; }
    void setParams(const zyl::Collection& params);
    QString ObjectType() const { return m_objectType; }
    void setObjectType(const QString& type) { m_objectType = type; }
    Q_INVOKABLE void ShowCustFields();
    Q_INVOKABLE void RemoveCol();
    Q_INVOKABLE void SavePane();
    Q_INVOKABLE void layouChanged();
    QObject* Cbars();
    void setCbars(QObject* cbars);
    Q_INVOKABLE zyl::Collection collSelectedObjects(const QVariant& Grid = QVariant(),
                                                    const QString& strObjectType = QString());
    bool SubcontractorVisibility() const { return m_subcontractorVisibility; }
    void setSubcontractorVisibility(bool visible);
    qint64 myHwnd() const;

    // ---- Commands on one grid: select source, display, find, print (ctlProvider_Commands) --
    Q_INVOKABLE void SelectSourceManufacturer();
    Q_INVOKABLE void SelectSourceSupplier();
    Q_INVOKABLE void SelectSourceSubContractor();
    Q_INVOKABLE void DisplayManufacturer();
    Q_INVOKABLE void DisplaySupplier();
    Q_INVOKABLE void DisplaySubContractor();
    // The relays raise the event of their own grid and kind; a handler's new Position
    // reaches the relay's caller.
    Q_INVOKABLE void fgManufacturer_AfterMoveColumn(qint32 col, qint32& Position);
    Q_INVOKABLE void fgManufacturer_BeforeMoveColumn(qint32 col, qint32& Position);
    Q_INVOKABLE void fgSubContractor_AfterMoveColumn(qint32 col, qint32& Position);
    Q_INVOKABLE void fgSubContractor_BeforeMoveColumn(qint32 col, qint32& Position);
    Q_INVOKABLE void fgSupplier_AfterMoveColumn(qint32 col, qint32& Position);
    Q_INVOKABLE void fgSupplier_BeforeMoveColumn(qint32 col, qint32& Position);
    // The texts of row iRow (0: the current row) in the columns keyed by the field names.
    Q_INVOKABLE QVariant getValuesFromGrid(const QVariant& arrFields, QObject* fGrid, qint16 iRow = 0);
    Q_INVOKABLE void FindSubcontractor();
    Q_INVOKABLE void FindManufacturer();
    Q_INVOKABLE void FindSupplier();
    Q_INVOKABLE void PrintManufacturer();
    Q_INVOKABLE void PrintSubcontractor();
    Q_INVOKABLE void PrintSupplier();
    Q_INVOKABLE void printGridContents(QObject* objGrid, const QString& strPreviewCaption = QString(),
                                       const QString& strReportHeader = QString(),
                                       const QString& strPageHeader = QString(), const QString& strTabName = QString(),
                                       const QString& strPageFooter = QString(),
                                       const QString& strReportFooter = QString(), bool bolBarcode = false,
                                       qint16 intBarcodeDataCol = 0, bool bolLandscape = false);

    // ---- Unlinking and updating providers (ctlProvider_Update) -----------------------------
    Q_INVOKABLE void UnlinkManufacturer();
    Q_INVOKABLE void Unlink_Supplier();
    Q_INVOKABLE void Unlink_Subcontractor();
    Q_INVOKABLE void UpdateManufacturer();
    Q_INVOKABLE void UpdateSupplier();
    Q_INVOKABLE void UpdateSubContractor();
    // The selected rows of the grid of the type: row 0 the column keys, row i the texts of the
    // i-th selected row; Empty for another type, a grid without data rows, or an error.
    Q_INVOKABLE QVariant getMultiSelectedObjects(const QString& ObjectType);

    // ---- Link dialogs (ctlProvider_Links) ---------------------------------------------------
    Q_INVOKABLE void UpdateItemManufSupplierLink();
    Q_INVOKABLE void UpdateProviderLink();
    Q_INVOKABLE void UpdateItemSupplierLink();
    Q_INVOKABLE void UpdateItemSubContractorLink();

    // ---- Inside the library (and its tests) -------------------------------------------
    ctlManufacturer* manufacturerControl() const { return m_ctlManufacturer; }
    ctlSupplier* supplierControl() const { return m_ctlSupplier; }
    ctlSubContractor* subContractorControl() const { return m_ctlSubContractor; }
    zyl::FlexGrid* fgManufacturer() const;
    zyl::FlexGrid* fgSupplier() const;
    zyl::FlexGrid* fgSubContractor() const;
    QLineEdit* txtSupplier() const;
    QSplitter* splitter() const { return m_splitter; }
    // The tool-bar control (null when it could not be created).
    QObject* toolBars() const { return m_toolBarsObject.get(); }
    IActiveToolBars* toolBarsControl() const { return m_toolBars; }
    clsActions* actions() const { return m_objActions.get(); }
    QObject* curGrid() const { return m_objCurGrid.data(); }
    zyl::FlexGrid* columnGrid();
    int paneCount() const { return m_intPaneCount; }
    // A pane by name ("Pane A", "Pane B", "Pane C"): its height in twips and its lock.
    double paneHeight(const QString& pane) const;
    void setPaneHeight(const QString& pane, double twips);
    bool paneLocked(const QString& pane) const;
    void setPaneLocked(const QString& pane, bool locked);
    QStringList approvedSupplierCols() const { return m_arrApprovedSupplierCols; }
    void getProviderListColumns(bool bReadSettings);
    QVariant setArrApprovedSupplier(const QString& strResult);
    QVariant getApprovedSupplierArray(const QString& strUnused1 = QString(), const QString& strUnused2 = QString());
    void updateCommandStates();
    void setSupplierTools(bool visible);
    void setSubcontractorTools(bool visible);
    QString getParamValue(const QString& key) const;
    // The selection state of a grid: "NEW_EMPTY", "ROW_SELECTED" or "MRS".
    static QString setSelectionState(const zyl::FlexGrid* grid);
    // The key names of the type and the value of its first key in row iRow (0: the current
    // row) of the type's grid; one empty value for a type without a grid.
    void getSelectedValues(const QString& strObjectType, QVariant& arrKeys, QVariant& arrValues, qint16 iRow);
    // The link's stored attributes merged after the given name and value rows.
    QVariant addLinkAttrs(const QVariant& arrLinkData, const QVariant& arrParentKeys, const QVariant& arrParentValues,
                          const QVariant& arrCondFields, const QVariant& arrCondValues, const QString& strBaseObject,
                          const QString& strLinkType);
    // The request of the step data ("" when there is none).
    QString ManufSupplierLinkRequest(const QString& strData);
    // The attributes dialog of the last display or update command (kept by the manufacturer
    // display until the next command), and the dialog host while UpdateItemManufSupplierLink
    // shows it.
    QObject* objAttrs() const { return m_objAttrs.get(); }
    QObject* objDialog() const { return m_objDialog.get(); }

signals:
    void fgManufacturerMouseUp(qint16 Button, qint16 Shift, double x, double Y);
    void fgManufacturerAfterMoveColumn(qint32 col, qint32* Position);
    void fgManufacturerBeforeMoveColumn(qint32 col, qint32* Position);
    void fgSubContractorMouseUp(qint16 Button, qint16 Shift, double x, double Y);
    void fgSubContractorAfterMoveColumn(qint32 col, qint32* Position);
    void fgSubContractorBeforeMoveColumn(qint32 col, qint32* Position);
    void fgSupplierMouseUp(qint16 Button, qint16 Shift, double x, double Y);
    void fgSupplierAfterMoveColumn(qint32 col, qint32* Position);
    void fgSupplierBeforeMoveColumn(qint32 col, qint32* Position);
    void fgManufacturerClick();
    void ExecuteEvent(const QString& xml);

private slots:
    // The tool bar's click (any tool, menu entries included) and drop-down events.
    void onToolClick(QObject* tool);
    void onToolDropDown(QObject* tool, int x, int y);
    // The dialog host's OnOk while UpdateItemManufSupplierLink shows it: the steps sent as
    // one "GeneralRequest".
    void objDialog_OnOk(const QString& strData);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QObject* container() const;
    QObject* sharedRes() const;
    void setSubControlsVisibility();
    void arrangePanes();
    void applyPanes();
    void Setfont();
    void RaiseExecuteEvent(const QString& strMethod, const QString& strBody);
    void releaseObjects();

    zyl::FlexGrid* gridOfType(const QString& strObjectType) const;
    void putGridOnClipboard(const QString& strObjectType, zyl::FlexGrid* objGrid, bool CopyInd);
    void displayObject(const QString& strObjectType, bool keepDialog);
    void findInGrid(zyl::FlexGrid* grid);
    void printTab(zyl::FlexGrid* objGrid, const QString& strTabName);
    QString resString(const QString& key, const QVariantList& values = {}) const;
    void unlinkGrid(const QString& strObjectType, const QString& place);
    void UnlinkObjects(const QString& strRequestBody);
    void updateObjects(const QString& strObjectType, const QString& place);
    bool UpdateMultiObjects(const QString& strObjectType);
    void SetArrValuesToUpdate(QVariant& arrValuesToUpdate, const QVariant& arrGridData);
    QVariant getCollectionItem(const QString& key);
    void updateLink(int which);
    void AddToBuffer(zyl::Collection& buffer, const QString& key, const QVariant& value);
    QString sendRequest(const QString& request, QString& code);

    // The three loaders: each asks the server for one grid's rows and fills the grid
    // (loadGrid with the grid's entry of the load table).
    void loadManufacturers() { loadGrid(0); }
    void loadSuppliers() { loadGrid(1); }
    void loadSubContractors() { loadGrid(2); }
    void loadGrid(int which);
    zyl::XmlNode columnNode(const QString& name) const;
    clsUI_DefWrapper* uiDef();

    void BuildToolbar();
    QString getBaseClass() const;
    QString getCommandBarsFile() const;
    QString getToolBarName() const;
    void getActionMapping(const QString& strFile);
    void popupMenu(const QString& id);
    void setTool(const QString& id, bool enabled);
    bool authorizeByProject(const QString& id);
    bool authorize(const QString& action, const QString& object);
    void EnabledButtonManufacturerGrid(bool r);
    void EnabledButtonSubContractorGrid(bool r);
    void EnabledButtonSupplierGrid(bool r);
    void headerMenu(zyl::FlexGrid* grid, const QString& removableObject, const QString& secondObject);
    void chooseRowUnderMouse(zyl::FlexGrid* grid);
    void takeDropDownFaces();
    void keepDropDownFaces();
    // The unlink question: True when the user answers Yes.
    bool askUnlink(zyl::FlexGrid* grid, const QString& strObjectType);

    QPointer<QObject> m_host;
    QPointer<QObject> m_comm;
    QPointer<QObject> m_cbars;
    std::unique_ptr<clsCbarsWrapper2> m_ownCbars;
    bool m_cbarsAsked = false;
    QPointer<QObject> m_objRes;
    QPointer<QObject> m_objRequest;
    zyl::Collection m_params;
    zyl::XmlNode m_xmlSection;
    QString m_parentType;
    QVariant m_parentKeys;
    QVariant m_parentValues;
    QString m_parentKey;
    QString m_objectType;
    QString m_cacheFilePrefix;
    bool m_supplierVisibility = false;
    bool m_subcontractorVisibility = false;
    bool m_show = false;
    QVariant m_approvedSupplier;
    std::unique_ptr<clsUI_DefWrapper> m_objUIDef;
    std::unique_ptr<clsActions> m_objActions;
    QPointer<QObject> m_objCurGrid;
    qint32 m_intPaneCount = 0;
    QStringList m_arrApprovedSupplierCols;
    zyl::XmlNode m_domDocument;
    std::shared_ptr<QObject> m_objAttrs;
    std::shared_ptr<QObject> m_objDialog;

    struct DropDownFace {
        QString name;
        QVariant picture;
        QString toolTip;
    };
    QHash<QString, DropDownFace> m_dropDownFaces;  // by tool identifier, as the file builds them
    std::shared_ptr<QObject> m_toolBarsObject;
    IActiveToolBars* m_toolBars = nullptr;
    QWidget* m_barsWidget = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_panes[3] = {nullptr, nullptr, nullptr};
    double m_paneTwips[3] = {0, 0, 0};
    bool m_paneLock[3] = {false, false, false};
    ctlManufacturer* m_ctlManufacturer = nullptr;
    ctlSupplier* m_ctlSupplier = nullptr;
    ctlSubContractor* m_ctlSubContractor = nullptr;
};

}  // namespace zylprov
