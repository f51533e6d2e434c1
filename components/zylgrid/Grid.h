#pragma once
// The grid component "zylgrid.IclsGrid" (interfaces/IGrid.h): list grids laid out from
// columns nodes and filled from replies, and object trees grown from tree replies, on the
// program's grid control (platform/grid).

#include "IGrid.h"

#include "xml/XmlNode.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zyl {
class FlexGridModel;
}

namespace zylgrid {

// The text every cell of a placeholder row holds: the child row of a node whose children
// are not loaded yet.
inline const QString kDummyNodeText = QStringLiteral("DUMMY_NODE_TEXT");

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
    Q_INVOKABLE void addChildToTree(QObject* grid, const QVariant& picture, int row, const QString& strXml) override;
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

    QObject* Resource() const { return m_resource; }
    void setResource(QObject* resource) override { m_resource = resource; }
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
    void insertTreeRows(zyl::FlexGridModel& grid, const QVariant& picture, const QString& xml, int at, int baseLevel,
                        bool skipFirst, int levels, bool hidden);

    QPointer<QObject> m_resource;
    QPointer<QObject> m_uiDef;
    QPointer<QObject> m_viewType;
};

}  // namespace zylgrid
