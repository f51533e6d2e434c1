#pragma once
// ctlAttributes ("zylAttrsControl.ctlAttributes"): the attributes of one server object as a
// grid of caption and value rows. A property-pane tab (Init with the tab's node, then
// ParentType/ParentKeys/ParentValues and Refresh), a stand-alone editor of one object (Load,
// then CreateObject, UpdateObject or DisplayObject) or a wizard page.
//
// The control asks its container (the parent widget) by member name for Host, Comm and
// Cbars, each only while its own field is not set, and falls back to its own objects: a new
// "zylhostservices.clshostservices", a new clsCommWrapper2, a new clsCbarsWrapper2. It owns
// one attributes service (clsAttributes), one logic action (clsLogicAction) and one grid class
// (clsAttributesGrid); they reach the control through IAttributesControl. The members stay
// Q_PROPERTY or Q_INVOKABLE as well, for the pages and scripts that name them in data.
//
// It reports to its host only through ExecuteEvent; CommandAction is declared and never
// raised.

#include "Collection.h"
#include "IAttributesControl.h"
#include "xml/XmlNode.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class clsActions;
class clsAttributes;
class clsAttributesGrid;
class clsLogicAction;

namespace zyl {
class FlexGrid;
class FlexGridModel;
}

class ctlAttributes : public QWidget, public IAttributesControl {
    Q_OBJECT
    Q_INTERFACES(IAttributesControl)
    // Internal actions a command-bar file may name in its action table.
    Q_CLASSINFO("zylActions", "Refresh;UpdateAttributes;printGrid")
    Q_PROPERTY(QString ParentType READ ParentType WRITE setParentType)
    Q_PROPERTY(QVariant ParentValues READ ParentValues WRITE setParentValues)
    Q_PROPERTY(QVariant ParentKeys READ ParentKeys WRITE setParentKeys)
    Q_PROPERTY(QString cacheFilePrefix READ cacheFilePrefix WRITE setcacheFilePrefix)
    Q_PROPERTY(QObject* Comm READ Comm WRITE setComm)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QVariant arrGridData READ arrGridData WRITE setarrGridData)
    Q_PROPERTY(QObject* Grid READ Grid)
    Q_PROPERTY(QObject* AttributesGrid READ AttributesGrid)
    Q_PROPERTY(QString ObjectType READ ObjectType WRITE setObjectType)
    Q_PROPERTY(QVariant ObjectKeys READ ObjectKeys WRITE setObjectKeys)
    Q_PROPERTY(QVariant ObjectValues READ ObjectValues WRITE setObjectValues)
    Q_PROPERTY(QVariant LastActionResponse READ LastActionResponse WRITE setLastActionResponse)
    Q_PROPERTY(QObject* Resource READ Resource WRITE setResource)
    Q_PROPERTY(zyl::Collection Params READ Params WRITE setParams)
    Q_PROPERTY(QString InvokeRequest READ InvokeRequest WRITE setInvokeRequest)
    Q_PROPERTY(zyl::Collection Buffer READ Buffer WRITE setBuffer)
    Q_PROPERTY(QString PageKey READ PageKey WRITE setPageKey)
    Q_PROPERTY(QString DefaultID READ DefaultID WRITE setDefaultID)
    Q_PROPERTY(QObject* Cbars READ Cbars WRITE setCbars)
    Q_PROPERTY(QVariant arrOrigGridData READ arrOrigGridData WRITE setarrOrigGridData)
    Q_PROPERTY(bool isUpdated READ isUpdated WRITE setisUpdated)
    Q_PROPERTY(bool HasUnsavedChanges READ HasUnsavedChanges)
    Q_PROPERTY(int ObjectState READ ObjectState WRITE setObjectState)
    Q_PROPERTY(QString ModeUI READ ModeUI WRITE setModeUI)
    Q_PROPERTY(bool SupportGrouping READ SupportGrouping WRITE setSupportGrouping)
    Q_PROPERTY(bool SupportRequests READ SupportRequests WRITE setSupportRequests)
    Q_PROPERTY(bool ShowDefTypeList READ ShowDefTypeList WRITE setShowDefTypeList)
    Q_PROPERTY(QString TemplateValues READ TemplateValues WRITE setTemplateValues)
    Q_PROPERTY(QString DefaultData READ DefaultData)
public:
    enum ObjectStates { Create = 1, Update = 2, Display = 3, MultiUpd = 4 };
    Q_ENUM(ObjectStates)

    explicit ctlAttributes(QWidget* parent = nullptr);
    ~ctlAttributes() override;

    // ---- The automation interface, in its order ----
    // Fonts, Comm, the tool bar (only with a node), the service objects, MyProperties.
    Q_INVOKABLE void Init(const QVariant& Xmlsection = QVariant()) override;
    // State Display, mode "UI_ENABLED_CREATE", no template list, requests and grouping on.
    Q_INVOKABLE void MyProperties();
    // The parent object into the grid (built only for a new type); nothing is sent while the
    // type is empty or the keys or values were never set.
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void Clear();
    Q_INVOKABLE void ClearBuffer();
    QString ParentType() const { return m_parentType; }
    void setParentType(const QString& value);
    QVariant ParentValues() const { return m_parentValues; }
    void setParentValues(const QVariant& value) { m_parentValues = value; }
    QVariant ParentKeys() const { return m_parentKeys; }
    void setParentKeys(const QVariant& value) { m_parentKeys = value; }
    // The stored text, or the time of reading as "hhmmss" while none is stored.
    QString cacheFilePrefix() const;
    void setcacheFilePrefix(const QString& value) { m_cacheFilePrefix = value; }
    QObject* Comm() override;
    void setComm(QObject* comm) override;
    QObject* Host() override;
    void setHost(QObject* host) override;
    Q_INVOKABLE void Setfont();
    Q_INVOKABLE void CloseMe() override;
    Q_INVOKABLE bool Load(const QString& strObjectType = QString(), int enmObjectState = 0,
                          const QVariant& arrObjectKeys = QVariant(), const QVariant& arrObjectValues = QVariant(),
                          const QString& strModeUI = QString(), bool blnSupportGrouping = false,
                          bool blnSupportRequests = false, bool blnShowDefTypeList = false) override;
    // The column of the attribute's row through the grid class; nothing without a grid
    // class or for a name the grid lacks.
    Q_INVOKABLE void SetAttributeProperty(const QString& strAttributeName, const QString& strAttributeProperty,
                                          const QString& strAttributeValue, bool blnFromSystem = false) override;
    // The column's text in the first row of that attribute name; "" when none.
    Q_INVOKABLE QString GetAttributeProperty(const QString& strAttributeName,
                                             const QString& strAttributeProperty) override;
    // The server's values of ObjectType/ObjectKeys/ObjectValues into the grid. Answers False;
    // the outcome is LastActionResponse.
    Q_INVOKABLE bool DisplayObject() override;
    // After the mandatory check (0x800403E8 with the missing fields, nothing sent) and the
    // check of every value (0x800403E8 with the sentence of the first value that breaks its
    // rule, nothing sent), the create or update request of the shown object. Answer False;
    // the outcome is LastActionResponse.
    Q_INVOKABLE bool CreateObject() override;
    Q_INVOKABLE bool UpdateObject() override;
    // Asks the host to save: ExecuteEvent "<XML><METHOD>UpdateObject</METHOD></XML>".
    Q_INVOKABLE bool UpdateAttributes();
    Q_INVOKABLE QVariant GetParamValue(const QString& strKey) override;
    Q_INVOKABLE void AddToBuffer(const QString& strKey, const QVariant& varValues) override;
    Q_INVOKABLE QVariant GetValuesFromBuffer(const QString& strBufferKey);
    // The name and value table of the rows (the changed rows in the multi-update state).
    QVariant arrGridData() override;
    // Written, the rows show the values; the first write since the object was set up is
    // also kept as arrOrigGridData.
    void setarrGridData(const QVariant& value) override;
    QObject* Grid() const override;
    QObject* AttributesGrid() const override;
    QString ObjectType() const override { return m_objectType; }
    void setObjectType(const QString& value) { m_objectType = value; }
    QVariant ObjectKeys() const override { return m_objectKeys; }
    void setObjectKeys(const QVariant& value) override { m_objectKeys = value; }
    QVariant ObjectValues() const override { return m_objectValues; }
    void setObjectValues(const QVariant& value) override { m_objectValues = value; }
    QVariant LastActionResponse() const override { return m_lastActionResponse; }
    void setLastActionResponse(const QVariant& value) override { m_lastActionResponse = value; }
    QObject* Resource() override;
    void setResource(QObject* resource);
    zyl::Collection Params() const override { return m_params; }
    void setParams(const zyl::Collection& value) override {
        m_params = value;
        m_hasParams = true;
    }
    QString InvokeRequest() const override { return m_invokeRequest; }
    void setInvokeRequest(const QString& value) override { m_invokeRequest = value; }
    zyl::Collection Buffer() const override { return m_buffer; }
    void setBuffer(const zyl::Collection& value) override {
        m_buffer = value;
        m_hasBuffer = true;
    }
    bool hasBuffer() const { return m_hasBuffer; }
    QString PageKey() const { return m_pageKey; }
    void setPageKey(const QString& value) { m_pageKey = value; }
    QString DefaultID() const override { return m_defaultId; }
    void setDefaultID(const QString& value) { m_defaultId = value; }
    QObject* Cbars();
    void setCbars(QObject* cbars);
    QVariant arrOrigGridData() const override { return m_arrOrigGridData; }
    void setarrOrigGridData(const QVariant& value) override { m_arrOrigGridData = value; }
    bool isUpdated() const override { return m_isUpdated; }
    // True while a row of the grid is marked changed ("UI_UPDATED" "1"): edits not saved yet,
    // which the container reports so that its host can ask before it shows another object.
    bool HasUnsavedChanges() const override;
    void setisUpdated(bool value) override { m_isUpdated = value; }

    int ObjectState() const override { return m_objectState; }
    void setObjectState(int value) { m_objectState = value; }
    QString ModeUI() const override { return m_modeUI; }
    void setModeUI(const QString& value) { m_modeUI = value; }
    bool SupportGrouping() const override { return m_supportGrouping; }
    void setSupportGrouping(bool value) { m_supportGrouping = value; }
    bool SupportRequests() const { return m_supportRequests; }
    void setSupportRequests(bool value) { m_supportRequests = value; }
    bool ShowDefTypeList() const { return m_showDefTypeList; }
    void setShowDefTypeList(bool value) { m_showDefTypeList = value; }

    // ---- Wizard page ----
    // The buffer (held, not copied), Init, state Create, then the page of the section's
    // "OBJECT_TYPE" started from the buffer's values ("DROPPED_OBJECT_VALUES" for "FILE").
    Q_INVOKABLE void wizardPageInit(zyl::Collection& Buffer, const QVariant& Xmlsection = QVariant());
    Q_INVOKABLE void wizardPageRefresh() {}
    // Valid and complete values: the page's step into "STEPS_DATA" and True. Otherwise the
    // message and False, the buffer as it was.
    Q_INVOKABLE bool wizardPageReady();

    // ---- Editing and validation ----
    // The grid's validate notification: the row is marked changed when the editor's text
    // differs from the cell's; the edit is never refused here.
    Q_INVOKABLE void fg_ValidateEdit(int Row, int col, bool& Cancel);
    // The numeric check of every row in order; the first illegal row shows its message.
    Q_INVOKABLE bool ValidateFields() override;
    // True when every shown mandatory row has a value; else strFields lists the missing.
    Q_INVOKABLE bool CheckMandatory(QString& strFields) override;
    QString TemplateValues() const { return m_templateValues; }
    // Stored, then written into the rows of the attributes it names.
    void setTemplateValues(const QString& value);
    // The rows' current values as "<ATTRS><ATTR ATTR_NAME=.. DEFAULT_VALUE=.. />...</ATTRS>".
    QString DefaultData();

    // The default values of the template (the preferred one for "") into the rows.
    Q_INVOKABLE void setValuesFromArray(const QString& strObjectType, const QString& strTemplateID) override;
    // The open-file dialog through the dialogs service; "" when cancelled.
    Q_INVOKABLE QString getGridText() override;
    // Places the grid, the template list and its label, and the loading message.
    Q_INVOKABLE void arrangeControls();
    // The grid through its own print under a title row (the title and 128 blanks, the row
    // twice as high), headed by today's date; the row removed and the grid's focus
    // rectangle restored afterwards, whatever happened (ctlAttributes_Print).
    Q_INVOKABLE void PrintAttributesGris(const QString& strTitle);
    // A report preview of the grid headed by the shown object: "LBL_" + type, the id (with
    // "LBL_REVISION" and the revision when there are two values) and "LBL_ATTRIBUTES".
    Q_INVOKABLE void printGrid();
    // A report preview of any grid through the printing component; the captions are resource
    // keys, the page header a finished text; a print answered False shows "MSG_PRINT_GRID_ERROR".
    Q_INVOKABLE void printGridContents(QObject* objGrid, const QString& strPreviewCaption = QString(),
                                       const QString& strReportHeader = QString(),
                                       const QString& strPageHeader = QString(), const QString& strTabName = QString(),
                                       const QString& strPageFooter = QString(),
                                       const QString& strReportFooter = QString(), bool bolBarcode = false,
                                       qint16 intBarcodeDataCol = 0, bool bolLandscape = false);

    // ---- Inside the library (and its tests) ----
    zyl::FlexGrid* fg() const { return m_fg; }
    QComboBox* cmbObjDefType() const { return m_cmbObjDefType; }
    QLabel* lblObjDefType() const { return m_lblObjDefType; }
    QLineEdit* txtMsg() const { return m_txtMsg; }
    // The tool-bar control (null until a tool bar was built) and its widget.
    QObject* tbrAttributes() const { return m_toolBars.get(); }
    QWidget* toolBarWidget() const { return m_barsWidget; }
    QObject* actionTable() const;
    bool isInitialised() const { return m_initialised; }
    bool gridLoaded() const { return m_gridLoaded; }
    // Raises ExecuteEvent "<XML><METHOD>" + method + "</METHOD>" + body + "</XML>".
    void RaiseExecuteEvent(const QString& strMethod, const QString& strBody = QString());
    void SetToolbarState(const QString& strStateName);
    // The grid's notifications, as the grid raises them (public for the tests' real events
    // to be checked against; the grid calls them through its signals).
    bool CheckLegalFieldType(zyl::FlexGridModel& grid, int row);
    // The sentence that refuses the row's value (the field's caption and the rule it
    // breaks), or "" when the value may be sent.
    QString valueProblem(zyl::FlexGridModel& grid, int row);
    void markRowUpdated(int row, int col);
    void fg_BeforeSelChange(int newRowSel, int newColSel);
    void fg_BeforeRowColChange(int oldRow, bool* cancel);
    void fg_AfterEdit(int Row, int Col);
    void fg_KeyDown(int keyCode, int shift);
    void fg_MouseMove();
    void fg_AfterCollapse(int Row, int State);
    void fg_CellButtonClick(int Row, int Col);
    void fg_ComboDropDown(int Row, int Col);

public slots:
    // The tool bar's click: the second ";" field of the tool's identifier (else the action
    // of its tag) runs through the action table, or becomes ExecuteEvent.
    void ToolClick(QObject* tool);

signals:
    void ExecuteEvent(const QString& xml);
    void CommandAction(const QString& ActionName, const QString& AttrName);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Hides the rows of the attributes the user left out of the tab (its GRID_ROWS).
    void hideUnchosenRows();
    void connectGridEvents();
    void finishCellEdit();
    void keepReleasedRows();
    void checkMandatoryOrRaise();
    void checkValuesOrRaise();
    void readPageKey(const zyl::XmlNode& section);
    void setStepData();
    QString stepData();
    void BuildToolbar();
    QString getToolBarName();
    void fillTemplateList();
    void cmbObjDefType_Click();
    QObject* objDef();
    QObject* containerMember(const char* member);
    QString resText(const QString& key, const QVariantList& args = {});
    QVariant hostMember(const char* member);

    // Owned parts.
    zyl::FlexGrid* m_fg = nullptr;
    QComboBox* m_cmbObjDefType = nullptr;
    QLabel* m_lblObjDefType = nullptr;
    QLineEdit* m_txtMsg = nullptr;
    std::shared_ptr<QObject> m_toolBars;
    QWidget* m_barsWidget = nullptr;

    std::shared_ptr<QObject> m_objDefOwned;
    QPointer<QObject> m_objDef;
    std::unique_ptr<clsAttributes> m_attributes;
    std::unique_ptr<clsAttributesGrid> m_grid;
    QVariant m_lastActionResponse;
    std::unique_ptr<clsLogicAction> m_logic;
    std::unique_ptr<clsActions> m_actions;
    zyl::Collection m_params;
    bool m_hasParams = false;
    std::shared_ptr<QObject> m_resourceOwned;
    QPointer<QObject> m_resource;
    bool m_resourceSet = false;
    zyl::XmlNode m_xmlSection;
    std::shared_ptr<QObject> m_hostOwned;
    QPointer<QObject> m_host;
    std::shared_ptr<QObject> m_commOwned;
    QPointer<QObject> m_comm;
    std::shared_ptr<QObject> m_cbarsOwned;
    QPointer<QObject> m_cbars;
    zyl::Collection m_buffer;
    bool m_hasBuffer = false;

    int m_objectState = 0;
    QVariant m_objectKeys;
    QVariant m_objectValues;
    QVariant m_parentKeys;
    QVariant m_parentValues;
    QVariant m_arrOrigGridData;
    QString m_objectType;
    QString m_modeUI;
    QString m_parentType;
    QString m_invokeRequest;
    QString m_cacheFilePrefix;
    QString m_pageKey;
    QString m_defaultId;
    QString m_templateValues;
    int m_lastPreparedRow = 0;
    int m_refusedRow = -1;  // the row whose value the end of its edit refused, -1 none
    // The rows the server keeps on the shown (released) revision, by attribute name, with the
    // sentence that says why.
    QHash<QString, QString> m_keptReasons;
    bool m_initialised = false;
    bool m_parentTypeChanged = false;
    bool m_gridLoaded = false;
    bool m_supportRequests = false;
    bool m_showDefTypeList = false;
    bool m_supportGrouping = false;
    bool m_isUpdated = false;
};
