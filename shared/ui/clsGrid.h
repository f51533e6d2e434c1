#pragma once
// The columns of a plain list grid laid out from a pane's columns node, filled from a
// server reply, and the user's column widths and sort kept.
//
//  - LoadGridLayout lays out the grid: its columns (key, header text, visibility, data
//    type) are the UI definition's request fields of the columns node, in order; the
//    header texts are the resource texts of the fields' labels; each column's width and
//    sort come from the columns node's own child element named by the column key
//    (attributes "WIDTH" and "SORT"; absent, not numeric or -1: width 1000, sort 0). The
//    width is also kept as the column's data: a column whose data is 1000 is sized to its
//    content by every fill.
//  - With the client preference USE_CACHE on (SETTINGS_DIR "zylpref.xml",
//    "//PREFERENCES/USE_CACHE", read once when the object is created; a missing or
//    unreadable value counts as off), each layout of a view is kept as the grid's own file
//    in the cache folder: Trim(LayoutPrefix) + "_" + the view's "ID" in lower case +
//    ".grd" ("TracePaneItems_main.grd"). The next layout of the view loads that file and
//    asks the UI definition nothing. A layout whose request fields could not be had is not
//    kept, and a layout file the grid cannot load is rebuilt and replaced.
//  - FillGridFromXml fills the laid-out grid from a persisted-rowset reply: each column
//    takes the reply's field named by the column key (a field the reply lacks, or a null
//    value, leaves its cells empty); date columns show the day without its time (the
//    reply's "MM/DD/YYYY" dates read as such, whatever the user's locale; a column whose
//    format is "Short time" keeps the full value; "FOREVER" and other texts stay as they
//    are); long and double columns show numbers in the user's display form (modRegional);
//    then the columns whose data is 1000 are auto-sized and the columns' sort settings
//    re-applied, column by column.
//  - SaveGridLayout writes the grid's visible columns, widths and sort back into the
//    columns node (keeping its children whose names begin with "_"), optionally saves the
//    configuration document, and drops the view's layout file so that the next layout is
//    rebuilt from it.
//
// The grid is the grid control (zyl::FlexGrid) or its model (zyl::FlexGridModel, for code
// without a window); the members taking a FlexGrid also repaint it.
//
// Errors: LoadGridLayout skips each step that fails and always returns True;
// FillGridFromXml and SaveGridLayout return False on any failure. Nothing is shown to the
// user; every step skipped and every failure is logged (category "zyl.grid").

#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class clsResWrapper;
class clsUI_DefWrapper;

namespace zyl {
class FlexGrid;
class FlexGridModel;
}  // namespace zyl

class clsGrid : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString LayoutPrefix READ LayoutPrefix WRITE setLayoutPrefix)
    Q_PROPERTY(QString UIDefFile READ UIDefFile WRITE setUIDefFile)
    Q_PROPERTY(QObject* Resource READ Resource WRITE setResource)

public:
    // Reads the USE_CACHE preference.
    explicit clsGrid(QObject* parent = nullptr);
    ~clsGrid() override;

    // Opens a document file with the program the desktop associates with it. Programs,
    // scripts and desktop entries (executable files, ".desktop" files) and anything that
    // is no regular file are not opened. Reports nothing.
    void ShellDoc(const QString& path);

    // Lays out the grid (see above). Without a UI-definition reader (objUIDef null) a new
    // one is created, which loads the standard UI definition. The caller's reference is
    // cleared (set to null) before returning; the reader itself is not destroyed.
    // Always True.
    bool LoadGridLayout(zyl::FlexGrid& grid, const zyl::XmlNode& columnsNode, clsUI_DefWrapper*& objUIDef);
    bool LoadGridLayout(zyl::FlexGridModel& grid, const zyl::XmlNode& columnsNode, clsUI_DefWrapper*& objUIDef);

    // Fills the laid-out grid from a persisted-rowset text; True when filled. An empty
    // text, a text that gives no rowset and a rowset without rows leave the grid with no
    // rows and no columns and give False; a rowset with more fields than the grid has
    // columns, and any other failure, leave the grid as it was and give False.
    bool FillGridFromXml(zyl::FlexGrid& grid, const QString& rowsetXml);
    bool FillGridFromXml(zyl::FlexGridModel& grid, const QString& rowsetXml);

    // Deletes every layout file of this object's prefix (Trim(LayoutPrefix) + "_*.grd" in
    // the cache folder). Never fails; the result is Empty.
    QVariant DeleteLayoutFiles();

    // Writes the layout back into the columns node that xpath selects from startNode:
    // removes its children whose names do not begin with "_", adds an element per visible
    // column named by the column key (none for keys beginning with "_"), writes "WIDTH"
    // and "SORT" of every column onto the node's element of that key where there is one,
    // saves the configuration document to filePath (surrounding blanks removed) unless it
    // is blank, and deletes the view's layout file. False, changing nothing, when the grid
    // has one row or fewer or on any failure: the columns node is put back as it was and
    // the layout file stays.
    bool SaveGridLayout(zyl::FlexGrid& grid, const zyl::XmlNode& startNode, const QString& filePath,
                        const QString& xpath);
    bool SaveGridLayout(zyl::FlexGridModel& grid, const zyl::XmlNode& startNode, const QString& filePath,
                        const QString& xpath);

    // Sets the column's sort setting and every other column's to 0.
    void SetColumnSort(zyl::FlexGrid& grid, int col, int sort);
    void SetColumnSort(zyl::FlexGridModel& grid, int col, int sort);
    // Sorts the rows by each column's sort setting, column after column (as a fill does).
    static void SortByColumns(zyl::FlexGridModel& grid);

    QString LayoutPrefix() const { return m_layoutPrefix; }
    void setLayoutPrefix(const QString& prefix) { m_layoutPrefix = prefix; }

    // A stored path; it has no effect on the other members.
    QString UIDefFile() const { return m_uiDefFile; }
    void setUIDefFile(const QString& path) { m_uiDefFile = path; }

    // The object that gives the header texts: strResString(label key) -> text, through the
    // resource interface (a clsResWrapper, or the host's shared resources). When none was given, a
    // clsResWrapper is created on first use and kept. A given object is not owned.
    QObject* Resource();
    void setResource(QObject* resource);

private:
    friend struct clsGridTestAccess;

    bool layout(zyl::FlexGridModel& grid, zyl::FlexGrid* widget, const zyl::XmlNode& columnsNode,
                clsUI_DefWrapper*& objUIDef);
    bool buildLayout(zyl::FlexGridModel& grid, const zyl::XmlNode& columnsNode, clsUI_DefWrapper* objUIDef);
    bool fill(zyl::FlexGridModel& grid, const QString& rowsetXml);

    static QString GetFlexDataType(const QString& typeName);
    static bool ReadUseCache();
    // A number stored on the columns node's child element of that name: the attribute's
    // value as a 16-bit integer (overflow raises 6), or the default when the element or
    // attribute is missing, the value is not numeric, or it is -1.
    static qint16 GetNodeNumber(const zyl::XmlNode& node, const QString& elementName, const QString& attributeName,
                                qint16 defaultValue);
    // Writes a number onto the columns node's child element of that name; nothing when
    // there is no such element.
    static void SetNodeAttribute(const zyl::XmlNode& node, const QString& elementName, const QString& attributeName,
                                 qint16 value);
    // Whether the current record has a field of that name whose value reads as text (a Null
    // value does not); False on any error, a missing field included. The fill finds each
    // column's field once and asks the second form, which also gives the value, per record.
    static bool GetRecordsetField(const zyl::Recordset& records, const QString& fieldName);
    static bool GetRecordsetField(const zyl::Recordset::Field& field, QVariant* value);
    static bool FileExists(const QString& path);
    // The position in row 0 of the table of the first entry equal to the name without
    // regard to case; -1 when none.
    static int FindInArray(const QVariant& table, const QString& propertyName);
    static void SetGridDefaults(zyl::FlexGridModel& grid, zyl::FlexGrid* widget);
    static void SetColumnType(zyl::FlexGridModel& grid, int col, const QString& flexTypeName, const QString& format);
    // The layout file's name (with the cache folder when withFolder; raises 52 when its real
    // place, a symbolic link resolved, lies outside the cache folder).
    QString GetLayoutFileName(const QString& viewId, bool withFolder) const;
    QString headerText(const QString& labelKey);

    QString m_layoutPrefix;
    QString m_uiDefFile;
    QPointer<QObject> m_resource;                // given by the owner, not owned
    std::unique_ptr<clsResWrapper> m_ownResource;  // created on first use
    bool m_useCache = false;
};
