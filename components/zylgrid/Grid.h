#pragma once
// The grid component "zylgrid.IclsGrid" (interfaces/IGrid.h): list grids laid out from
// columns nodes and filled from replies, and object trees grown from tree replies, on the
// program's grid control (platform/grid).

#include "IGrid.h"

#include "xml/XmlNode.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <memory>

namespace zyl {
class FlexGridModel;
class Recordset;
}

namespace zylgrid {

// The text every cell of a placeholder row holds: the child row of a node whose children
// are not loaded yet.
inline const QString kDummyNodeText = QStringLiteral("DUMMY_NODE_TEXT");

// The columns of a multi-object tree (interfaces/IGrid.h) and the node kinds.
inline const QString kNodeTextField = QStringLiteral("FLAGS.NODE_TEXT");
inline const QString kNodeTypeField = QStringLiteral("FLAGS.NODE_TYPE");
inline const QString kObjectTypeField = QStringLiteral("FLAGS.OBJECT_TYPE");
inline const QString kParentTypeField = QStringLiteral("FLAGS.PARENT_TYPE");
inline const QString kLinkKeyField = QStringLiteral("FLAGS.LINK_KEY");
inline const QString kFolderNode = QStringLiteral("FOLDER_NODE");
inline const QString kObjectNode = QStringLiteral("OBJECT_NODE");

// How one column is laid out (from a column element, or from its key alone).
struct ColumnSpec {
    QString key;
    QString labelKey;          // LABEL
    QVariant visible;          // VISIBLE as written (Empty: shown)
    QString width;             // WIDTH as written
    QString sort;              // SORT as written
    QString type;              // TYPE as written
    QString format;            // FORMAT
    QString icon;              // ICON
    bool pictures = false;     // PICTURES
    bool resizeLock = false;   // RESIZE_LOCK
    static ColumnSpec fromElement(const zyl::XmlNode& element);
    static ColumnSpec fromKey(const QString& key);
};

// The grid control behind a grid argument: a zyl::FlexGrid's model or a zyl::FlexGridModel.
// Raises 91 for Nothing, 13 for anything else.
zyl::FlexGridModel& gridModel(QObject* grid);

// The column elements of a columns node: its element children whose names do not begin with "_".
QList<zyl::XmlNode> columnElements(const zyl::XmlNode& node);

// A columns node handed over as a node, a document (its root) or Nothing (a null node).
// Raises 13 for anything else.
zyl::XmlNode nodeOf(const QVariant& value);
// The node the XPath selects in a document or node held in a Variant (Nothing: 91); a null
// node when the XPath selects nothing.
zyl::XmlNode selectedNodeOf(const QVariant& document, const QString& strXPath);

// A grid as the main pane empties it before a load (Clear, one row, one column: the column
// may keep the key and settings of an earlier load), or one without keyed columns: the
// members that add columns lay it out anew for the reply.
bool isEmptied(const zyl::FlexGridModel& grid);

// Inserts at `at` the dummy child row of a node whose children are not loaded: every cell
// "DUMMY_NODE_TEXT", at the level given (the node's level + 1).
void addPlaceholderRow(zyl::FlexGridModel& grid, int at, int level, bool hidden);
// The same in a row that exists (empty, inserted for it).
void fillPlaceholderRow(zyl::FlexGridModel& grid, int row, int level, bool hidden);

// The picture in column 0 of the row (nothing for Empty or Nothing).
void setRowPicture(zyl::FlexGridModel& grid, int row, const QVariant& picture);
// The same for the rows first to last (none when last < first), given as one block.
void setRowsPicture(zyl::FlexGridModel& grid, int first, int last, const QVariant& picture);

// "FLAGS.LEVEL" and "FLAGS.HAS_CHILDREN": read by the tree members, never made columns.
bool isTreeControlField(const QString& name);

class Grid : public QObject, public IclsGrid {
    Q_OBJECT
    Q_INTERFACES(IclsGrid)
    Q_PROPERTY(QObject* Resource READ Resource WRITE setResource)
    Q_PROPERTY(QObject* objUI_Def READ objUI_Def WRITE setobjUI_Def)
    Q_PROPERTY(QObject* objViewType READ objViewType WRITE setobjViewType)
public:
    Grid() = default;

    Q_INVOKABLE void ExpandTree(QObject* grid, int row) override;
    Q_INVOKABLE void loadResults2Grid(QObject* grid, const QString& strXml) override;
    Q_INVOKABLE void IGetObjectKeysValues(QObject* grid, int row, const QString& strObjectType, QVariant& arrKeys,
                                          QVariant& arrValues) override;
    Q_INVOKABLE bool SelectObjectRowInGrid(QObject* grid, const QVariant& arrKeys, const QVariant& arrValues) override;
    Q_INVOKABLE void LoadIcons2Grid(QObject* grid, const QVariant& columnsNode) override;
    Q_INVOKABLE void LoadIcons2GridRow(QObject* grid, int& row) override;
    Q_INVOKABLE void ReplaceNodeInGrid2(QObject* grid, int row, const QString& strXml, const QString& strXPath) override;
    Q_INVOKABLE void AddTreeToMain(QObject* grid, const QVariant& picture, int row, const QString& strXml,
                                   int levels) override;
    void AddTreeRowsToMain(QObject* grid, const QVariant& picture, int row, zyl::Recordset* rows, int levels) override;
    Q_INVOKABLE void addChildToTree(QObject* grid, const QVariant& picture, int row, const QString& strXml) override;
    // The rowset of one row that a "FIELDS" element (attributes: field name and value) stands
    // for; any other text as it is.
    static QString childRowsetOf(const QString& strXml);
    Q_INVOKABLE void buildDefaultTree(QObject* grid, const QVariant& requiredFields) override;
    Q_INVOKABLE bool InsertHeaders(QObject* grid, const QVariant& columnsNode) override;
    Q_INVOKABLE bool AddRow2Grid(QObject* grid, const QVariant& rowData, int row) override;
    Q_INVOKABLE bool RowFontOption(QObject* grid, int row, const QString& strFontName, qint16 intFontSize,
                                   const QString& strFontStyle, qint32 lngColor, const QString& strBackColor) override;
    Q_INVOKABLE void UpdateGridByXML_OLD(QObject* grid, QVariant& columnsNode, QString& strResult,
                                         const QString& strObjectType, const QString& strReserved1,
                                         const QString& strReserved2) override;
    Q_INVOKABLE void UpdateGridByXML(QObject* grid, QVariant& columnsNode, QString& strResult,
                                     const QString& strObjectType, const QString& strReserved1,
                                     const QString& strReserved2) override;
    Q_INVOKABLE void updateDateCols(QObject* grid) override;
    Q_INVOKABLE QVariant SaveGridWithProperties(QObject* grid, const QVariant& document, const QString& strXPath) override;

    Q_INVOKABLE void addNodesToMain(QObject* grid, int row, const QString& strXml, const QVariant& picture,
                                    QVariant& KeysValues) override;
    Q_INVOKABLE void addNodeToMain(QObject* grid, int row, const QString& strXml, const QVariant& picture) override;
    Q_INVOKABLE void addNodesToMOW(QObject* grid, int row, const QString& strXml, const QVariant& picture,
                                   const QString& strObjectType, const QVariant& mainNode,
                                   const QString& strViewType) override;
    Q_INVOKABLE void updateMOWObject(QObject* grid, const QString& strXml, const QVariant& mainNode,
                                     const QString& strObjectType) override;
    Q_INVOKABLE void addFoldersToMOW(QObject* grid, const QString& strObjectType, int row,
                                     const QString& strViewType) override;
    Q_INVOKABLE void ReplaceNodeInGrid(QObject* grid, int row, const QString& strXml) override;
    Q_INVOKABLE void addIcons2Grid(QObject* grid, int row, const QVariant& picture) override;
    Q_INVOKABLE void MapAndAddIcons2Grid(QObject* grid, QVariant& arrIconMap) override;

    Q_INVOKABLE void DisplayResultsInGrid(QObject* grid, QVariant& xmlResults, QString& strResult) override;
    Q_INVOKABLE void ShowResult(QObject* grid, const QString& strXml) override;
    Q_INVOKABLE void loadResults2GridPartly(QObject* grid, const QString& strXml, QVariant& varMaxRows) override;
    Q_INVOKABLE void loadResults2GridAttribute(QObject* grid, const QString& strXml) override;
    Q_INVOKABLE void UpdateAttrGrid(QObject* grid, const QString& strXml) override;
    Q_INVOKABLE void AddColumn2Grid(QObject* grid, QVariant& columnNode) override;
    Q_INVOKABLE void BuildGridByXmlDom(QObject* grid, QVariant& columnsNode, const QString& strObjectType,
                                       bool bolWithHeader) override;
    Q_INVOKABLE void BuildGridByXmlDomForUpdate(QObject* grid, const QVariant& columnsNode,
                                                const QString& strObjectType, bool bolHideOthers) override;
    Q_INVOKABLE bool UpdateGridByString(QObject* grid, const QString& strColumnsXml, const QString& strObjectType,
                                        const QString& strReserved) override;
    Q_INVOKABLE void UpdateIntegrityGridByXML(QObject* grid, QVariant& xmlResults, QString& strResult) override;
    Q_INVOKABLE void ShowToolTip(QObject* grid) override;

    Q_INVOKABLE bool AddArray2Grid(QObject* grid, const QVariant& arrData) override;
    Q_INVOKABLE bool AddArray2Grid2(QObject* grid, const QVariant& arrData) override;
    Q_INVOKABLE QVariant GetGridInArray(QObject* grid) override;
    Q_INVOKABLE QVariant GetGridDataInArray(QObject* grid) override;
    Q_INVOKABLE void SetGridDataFromArray(QObject* grid, const QVariant& arrData) override;
    Q_INVOKABLE QVariant SaveGrid(QObject* grid, const QVariant& document, const QString& strXPath) override;
    Q_INVOKABLE void InitResFile(const QString& strResFile) override;

    QObject* Resource() const { return m_resource; }
    void setResource(QObject* resource) override;
    QObject* objUI_Def() const { return m_uiDef; }
    void setobjUI_Def(QObject* uiDefinition) override { m_uiDef = uiDefinition; }
    QObject* objViewType() const { return m_viewType; }
    void setobjViewType(QObject* viewType) override { m_viewType = viewType; }

private:
    // Columns.
    void applyColumn(zyl::FlexGridModel& grid, int col, const ColumnSpec& column, const QString& objectType);
    QString heading(const ColumnSpec& column, const QString& objectType);
    QString uiProperty(const QString& field, const QString& property, const QString& objectType);
    QString resourceText(const QString& key);
    QVariant resourcePicture(const QString& key);
    void loadRowPictures(zyl::FlexGridModel& grid, int row);
    // Trees: inserts the rows of a tree reply at `at`, their outline levels from baseLevel.
    // At most maxRecords records of the reply are read (-1: all); answers the row after the
    // last one inserted.
    int insertTreeRows(zyl::FlexGridModel& grid, const QVariant& picture, zyl::Recordset* reply, int at, int baseLevel,
                       bool skipFirst, int levels, bool hidden, int maxRecords = -1);
    // Top rows or children of a row from a reply, with columns for its new fields.
    void addNodes(zyl::FlexGridModel& grid, int row, const QString& xml, const QVariant& picture, int maxRecords);
    static void showTreeColumnsAsRead(zyl::FlexGridModel& grid);
    // A column of that key: the existing one, or a new last one laid out from the element of
    // that name in typeColumns (hidden when hideUnlisted and the node does not name it).
    int ensureColumn(zyl::FlexGridModel& grid, const QString& key, const zyl::XmlNode& typeColumns, bool hideUnlisted);
    // Columns for the fields of a reply the grid lacks; an emptied grid is laid out anew.
    void ensureFieldColumns(zyl::FlexGridModel& grid, const zyl::Recordset& reply, const zyl::XmlNode& typeColumns,
                            bool hideUnlisted);
    // Multi-object trees: the caption and FLAGS columns, the caption of an object row.
    void ensureTreeColumns(zyl::FlexGridModel& grid);
    // Lists: the grid laid out for a rowset with at most maxRecords records (-1: all); answers the count.
    int fillFromRowset(zyl::FlexGridModel& grid, zyl::Recordset* rows, int maxRecords);

    QPointer<QObject> m_resource;
    std::shared_ptr<QObject> m_ownResource;  // from InitResFile
    QPointer<QObject> m_uiDef;
    QPointer<QObject> m_viewType;
};

}  // namespace zylgrid
