#pragma once
// clsAttributes: the attributes control's editing rules over its grid. The control creates
// one, hands itself over as Control, and calls the members; the control is reached by
// member name: Grid (the grid control, or its model), ObjectType, ObjectState and
// SetAttributeProperty.
//
// Members reached on the control by name besides those: ModeUI, SupportGrouping, DefaultID,
// AttributesGrid (the grid class), Resource, Comm and setValuesFromArray.
//
// Built here: the grid loading and the cell editors (LoadAttributesGrid, setCellButton,
// setMaxLength, setCellEditor, showDatePickerForCell), the value lists and dependent
// attributes (SetComboListToCell,
// GetComboListByReference, getListFromRecordset, GetAffectedAttrs,
// SetAffectedAttrsValuesByDepend, updateAttrValue, GetAttrsValues), the mandatory
// attributes and the look-ups (checkMandatory, getItemClassValues, setMandatoryMarks,
// GetAttrValueByKey, SetUdtypeValIdByDesc, getPrefUseCatID) and the defaults carried in and
// out of the grid as XML (applyDefaultValues, ReturnDefaultDataAsXml), the editor actions
// behind a cell's button (runEditorAction and the date, unit, density, storage and
// route-template pickers, the component actions), and the query-manager, file-name and
// distribution-step pickers with the components' events.

#include "Collection.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace zyl {
class FlexGridModel;
}
class IAttributesControl;
class clsAttributesEvents;
class clsQueryWrapper;

class clsAttributes {
public:
    clsAttributes();
    ~clsAttributes();

    QObject* Control() const { return m_control.data(); }
    void setControl(QObject* control) { m_control = control; }

    // ---- Grid loading and cell editors -----------------------------------------------------
    // Builds the grid from SETTINGS_DIR "zylAttrsControl.xml" (a file that does not load is
    // reported and the grid built all the same), then applies the template defaults unless
    // the mode is "UI_ENABLED_MULTI", or "UI_ENABLED_DEFAULTS" without a template.
    void LoadAttributesGrid();
    // The value list of the row's value cell and the button of the value column.
    void setCellButton(int Row, int Col);
    // The editor's length limit for the current row: always 0, the editor cutting nothing;
    // the row's limit is textLimit, which its check applies.
    void setMaxLength();
    // The length limit of a row: "VALUE_LEN" of a "STRING" row, else 0 (none).
    static int textLimit(const zyl::FlexGridModel& grid, int row);
    // The typing rules on the current row, run on each change of the editor's text.
    void setCellEditor();
    // The date picker on the selected cell of a row whose editor action is "ShowDatePicker".
    void showDatePickerForCell();

    // ---- Editor actions and pickers -----------------------------------------------------
    // The picker named by the current row's "UI_EDITOR_ACTION", then the component named by
    // its "UI_COMPONENT_ACTION".
    void runEditorAction();
    void ShowDatePicker(bool blnForever);
    void ShowDatePickerWithoutForever();
    void SelectUOM();
    void DefineMaterialDensity();
    void ShowStorageLocation();
    void ShowTemplatesList();
    void ShowTemplatesListDispatch();
    // "WFQueryRoutes" of the routes of col's "EO_TYPE" with col's "FIELDS".
    QString buildQueryRoutesRequest(const zyl::Collection& col);
    // "QueryObjectMappings" of the object dispatched in TEMP_DIR "TempObjData.xml"; "" (after
    // a message) when the file does not load.
    QString buildObjectMappingsRequest(const zyl::Collection& col);
    // Replaces the control's Params with the parameters of a component action.
    void getCategoryParams();

    // ---- Query-manager, file and distribution-step pickers ---------------------------------
    // The item picker: the query manager on "ITEM" with the criterion "ITEM.ITEM_CLASS" is
    // "5," (shown "Tool"); the choice arrives through QueryManager_DialogCompleted. "".
    QString ShowQueryManager();
    void ShowQueryManagerForModification();
    // The first key value of the chosen object's payload into the current row's "VALUE".
    void QueryManager_DialogCompleted(const QString& SelectedResults);
    // strKey receives the first attribute of the first child of "//ZYL_PDM_OBJECT/KEYS";
    // unchanged when the text is not XML or has no such element.
    void readDroppedKeys(const QString& strXml, QString& strKey);
    // A file chosen through the control's getGridText into the current row's "VALUE".
    void ShowFileName();
    void ShowUsersListForDistributeStep();
    void ShowGroupsListForDistributeStep();
    // The names already chosen in the current row's "DISPLAY_VALUE" ("A; B; "): elements 1..n
    // of an array from 0 (element 0 empty); Empty for an empty text.
    QVariant splitDisplayValue();
    // "SelkoQuery" of the fields (a field table) of all objects of the class; "" after an
    // error (reported).
    QString BuildSelkoQueryRequest(const QString& strClass, const QVariant& arrFields);
    // The kept components' events: their request text becomes the control's InvokeRequest.
    void objMaxDuration_MaxDurationMethod();
    void objSendToProduction_SendTOProductionMethod();

    // ---- Value lists and dependent attributes -------------------------------------------
    // strComboList receives the list text ("|a|b|c|") of every value of the referenced
    // field: a user-defined type from the object definitions, any other class by
    // "SelkoQuery" of all its objects through the control's Comm. Unchanged when nothing is
    // found or a step fails.
    void GetComboListByReference(const QString& strRefClass, const QString& strRefAttr, QString& strComboList);
    // The "SET_VALUE" rows (name, identifier, value) of the attribute, or Empty.
    QVariant GetAffectedAttrs(const QString& strAttr);
    // The condition value ("ZZ_VALUE_ID", "0" when empty) of each named attribute; Empty for
    // a name without a row; Empty when arrAttrs is not an array.
    QVariant GetAttrsValues(const QVariant& arrAttrs);
    // The value cell's drop-down list of the row: the "REF_LIST" dependency's list when it
    // answers "OK", else the full list; none for "|".
    void SetComboListToCell(zyl::FlexGridModel& grid, int Row);
    // Writes the values the "SET_VALUE" dependency of the attribute sets.
    void SetAffectedAttrsValuesByDepend(zyl::FlexGridModel& grid, const QString& strAttr);
    // "|" + each value of the field (name exact) + ... + "|"; "|" for an empty text.
    QString getListFromRecordset(const QString& strXml, const QString& strField);
    // "ZZ_VALUE_ID" and "VALUE" of every row of that attribute.
    void updateAttrValue(zyl::FlexGridModel& grid, const QString& strAttrName, const QString& strValueId,
                         const QString& strValue);

    // ---- Mandatory attributes and look-ups ----------------------------------------------
    // True when no shown mandatory row lacks a value. Otherwise strFields receives
    // "*  " + caption + line feed per missing row, the marks of missing rows are red (others
    // black), and the first missing row is the top and the current row. Any error: False,
    // strFields as it came.
    bool checkMandatory(zyl::FlexGridModel& grid, QString& strFields);
    // For an ITEM: the element identifier is mandatory and editable exactly when the stored
    // class is "WBS" or "WP".
    void getItemClassValues();
    // Marks the "ITEM.ELEMENT_ID" row mandatory and editable (true) or optional and
    // read-only (false).
    void setMandatoryMarks(bool blnMandatory);
    QString GetAttrValueByKey(const QString& strKey);
    void SetUdtypeValIdByDesc(zyl::FlexGridModel& grid, int row);
    bool getPrefUseCatID();

    // ---- Default values ----------------------------------------------------------------
    // Writes the defaults of the text (<ATTRS><ATTR ATTR_NAME DEFAULT_VALUE/>...) into the
    // rows through the control's SetAttributeProperty (stored form); the first child naming
    // a row's attribute counts. Errors reach the caller.
    void applyDefaultValues(zyl::FlexGridModel& grid, const QString& strXml);
    // The rows' current values as such a text; "" after an error (reported).
    QString ReturnDefaultDataAsXml(zyl::FlexGridModel& grid);

private:
    IAttributesControl& control() const;
    zyl::FlexGridModel* controlGrid() const;
    QString rowText(const char* key);  // the current row's text in that column
    void setAttributeValue(const QString& name, const QString& value);
    QString attributeValue(const QString& name);
    void showTemplates(bool dispatch);
    void showQueryManager(const QString& objectName, bool presetToolClass);
    void showDistributionList(bool users);
    clsAttributesEvents& events();

    QPointer<QObject> m_control;
    std::shared_ptr<QObject> objMaxDuration;
    std::shared_ptr<QObject> objSendToProduction;
    QHash<QString, std::shared_ptr<QObject>> m_components;  // generic components by identifier (lower case)
    std::unique_ptr<clsQueryWrapper> QueryManager;
    std::unique_ptr<clsAttributesEvents> m_events;
};
