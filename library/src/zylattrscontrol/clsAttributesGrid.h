#pragma once
// clsAttributesGrid: the attributes control's grid engine. It builds the grid of one
// object type (or of a link type's attributes): one row per attribute with caption,
// value, mandatory mark and hidden bookkeeping columns reached by key (the rowset
// schema's field names in "zylAttrsControl.xml"); fills the rows from the UI
// definition, groups them under header rows, decides which values may be edited, and
// shows values in the user's forms while "VALUE" keeps the server's form. It also reads
// the values out as name/value tables for the server and writes answers back.
//
// Column keys: ATTR_NAME, LABEL, VALUE, DISPLAY_VALUE, EDITABLE, UI_UPDATED, MANDATORY,
// MANDATORY_INDICATION, GROUP, GROUP_NAME, GROUP_ORDER, UI_ORDER, VISIBLE, ATTR_TYPE,
// VALUE_LEN, BASE_UOM, UI_EDITOR_BUTTON, UI_EDITOR_ACTION, UI_COMPONENT_ACTION,
// UI_REQUIRED, CLASS_REFERENCE, ATTR_REFERENCE, ZZ_VALUE_ID, ILLUSTRATION_KEY, PICTURE.
// Group header rows have an empty "ATTR_NAME" and the cell data "GROUP" in "GROUP".
//
// The grid is the grid model (the widget's model): every step works headless.

#include "Variant.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class clsResWrapper;
class clsUI_DefWrapper;

namespace zyl {
class FlexGridModel;
class XmlDocument;
class XmlNode;
}  // namespace zyl

// Object states of the attributes control.
namespace ObjectStates {
inline constexpr int Create = 1;
inline constexpr int Update = 2;
inline constexpr int Display = 3;
inline constexpr int MultiUpd = 4;
}  // namespace ObjectStates

class clsAttributesGrid : public QObject {
    Q_OBJECT
public:
    // Back colours of value cells (system colours: window background, button face).
    static constexpr quint32 kWindowBackground = 0x80000005;
    static constexpr quint32 kButtonFace = 0x8000000F;
    static constexpr quint32 kButtonShadow = 0x80000010;

    // A rowset in memory: field names and one list of texts per record (in field order).
    struct RowsetTable {
        QStringList fields;
        QList<QStringList> records;
    };

    // Reads the cache switch ("//PREFERENCES/USE_CACHE" of "zylpref.xml") once.
    explicit clsAttributesGrid(QObject* parent = nullptr);
    ~clsAttributesGrid() override;

    // ---- Collaborators handed over by the control ---------------------------------
    // The shared resources (strResString, ipicResIcon, ipicResBitmap by name); when none
    // is set a resource wrapper of our own is created on first use.
    void setResource(QObject* resource);
    // The buffer in which a host may leave a shared UI definition under "UI_DEF_OBJ".
    void setBuffer(const QVariant& buffer);
    // The host services, asked for their objUI_Def.
    void setHost(QObject* host);
    bool cacheOn() const { return m_cacheOn; }

    // ---- Build (schema, cache, columns) --------------------------------------------
    static bool isCacheOn();
    void LoadObjectGrid(zyl::FlexGridModel& grid, const zyl::XmlDocument& settings, const QString& strObjectType,
                        int intObjectState, const QString& strModeUI, bool blnSupportGrouping);
    void LoadLinkGrid(zyl::FlexGridModel& grid, const zyl::XmlDocument& settings, const QString& strObjectType,
                      const QString& strLinkType, int intObjectState, const QString& strModeUI,
                      bool blnSupportGrouping);
    void createGridFromSchema(zyl::FlexGridModel& grid, const zyl::XmlDocument& settings, const QString& strObjectType,
                              const QString& strCategory, int intObjectState);
    void setColumnsLayout(zyl::FlexGridModel& grid, const zyl::XmlNode& colsNode);
    bool setColumnsFromGridCols(zyl::FlexGridModel& grid, const zyl::XmlNode& colsNode);
    bool initGridProperties(zyl::FlexGridModel& grid);
    // The cache file of an object grid (or of a link grid when strLinkType is given).
    QString cacheFilePath(const zyl::XmlDocument& settings, const QString& strObjectType, const QString& strLinkType,
                          int intObjectState, const QString& strModeUI) const;

    // ---- Rows and groups -----------------------------------------------------------
    void fillAttributeRows(zyl::FlexGridModel& grid, const QString& strObjectType, bool blnSupportGrouping,
                           const QString& strLinkType);
    void groupRows(zyl::FlexGridModel& grid);
    void hideAttrsByViewType(zyl::FlexGridModel& grid, const QString& strObjectType, bool blnSupportGrouping);
    void groupRowsByGroup(zyl::FlexGridModel& grid);
    void autoSizeValueColumn(zyl::FlexGridModel& grid);

    // ---- Editability, display values, units -----------------------------------------
    void setEditability(const QString& strObjectType, zyl::FlexGridModel& grid, int intObjectState,
                        const QString& strModeUI, bool blnSupportGrouping, const QString& strLinkType);
    void setValueEditability(const QString& strObjectType, zyl::FlexGridModel& grid, int intObjectState);
    void orderRowsByUIOrder(zyl::FlexGridModel& grid);
    void formatDisplayValues(zyl::FlexGridModel& grid, const QString& strAttrName, const QString& strColumn,
                             const QString& strValue, bool blnFromSystem);
    // The unit's "DESCRIPTION" in "convert_def.xml"; Empty for a blank unit or a unit the
    // file does not list.
    QVariant GetUnitDescription(const QString& strUnitID);

    // ---- Data exchange --------------------------------------------------------------
    QVariant GetGridDataInArray(zyl::FlexGridModel& grid);
    QVariant GetUpdatedGridDataInArray(zyl::FlexGridModel& grid);
    QVariant GetGridInArray(zyl::FlexGridModel& grid);
    QVariant GetGridColInArray(zyl::FlexGridModel& grid, const QString& strColumn);
    void SetGridDataFromArray(zyl::FlexGridModel& grid, const QVariant& arrData);
    void addCategoryAtrrs(const QString& strCategory, RowsetTable& recordset);
    QString getCategoryAttrsRows(const QString& strCategory);
    QString getCurrentUserName();
    // The UI-definition reader: a "UI_DEF_OBJ" in the buffer, else the host's, else our own.
    clsUI_DefWrapper* objUI_Def();

private:
    QString resString(const QString& key);
    QVariant resPicture(const char* member, const QString& key);
    // The name-to-row map of formatDisplayValues; reused within one array write.
    struct NameMap {
        QHash<QString, int> rows;  // upper-cased name -> row
        QString duplicate;         // the first name found twice (the map is then not used)
    };
    void formatOne(zyl::FlexGridModel& grid, const NameMap& rows, const QString& strAttrName,
                   const QString& strColumn, QString strValue, bool blnFromSystem);
    NameMap buildNameMap(zyl::FlexGridModel& grid) const;
    void buildFromRowset(zyl::FlexGridModel& grid, const zyl::XmlDocument& settings, const QString& section,
                         const QString& rowsData, const QString& strObjectType, const QString& strLinkType,
                         int intObjectState, const QString& strModeUI, bool blnSupportGrouping);
    QVariant nameValueTable(zyl::FlexGridModel& grid, bool updatedOnly, const char* place);
    void noteProblem(const QString& key, const QString& detail);

    bool m_cacheOn = false;
    QPointer<QObject> m_resource;
    std::unique_ptr<clsResWrapper> m_ownResource;
    QVariant m_buffer;
    QPointer<QObject> m_host;
    QPointer<clsUI_DefWrapper> m_uiDef;                // the reader in use (not owned unless below)
    std::unique_ptr<clsUI_DefWrapper> m_ownUiDef;      // the reader we created
    // Unit descriptions of "convert_def.xml" while one write is under way (nothing cached
    // across calls); problems already written to the trace log in this build.
    QHash<QString, QVariant>* m_unitCache = nullptr;
    QStringList m_notedProblems;
};
