#pragma once
// clsGridWrapper: the panes' one way to the grid component "zylgrid.IclsGrid"
// (interfaces/IGrid.h), which builds and updates the tree and list grids of server objects
// from replies, adds icons, headers and rows, and saves grid contents.
//
// The wrapper creates one instance of the component when it is created (an error creating
// it, 429 among others, reaches the creator; a component that does not implement IclsGrid
// fails the creation with 13) and releases it when it is destroyed. Every operation calls
// the component's operation of the same name through the typed interface IclsGrid, with
// the arguments in the same order, so a misspelt member is a compile error and never a
// run-time 438. Arguments that are references here are the caller's own variables: what
// the component leaves in them comes back to the caller; the others reach it as copies
// (objects as references to the same objects). The wrapper traps nothing: an error of the
// component reaches the caller unchanged.
//
// Grids are the program's grid controls: a zyl::FlexGrid or its zyl::FlexGridModel. Rows
// are passed as 32-bit numbers, so grids of more than 32,767 rows work.
//
// Callers set Resource (the host's shared resources), and where the operation needs them
// objUI_Def and objViewType, before their first operation; the component keeps them.
// ExpandTree is Q_INVOKABLE: panes call it on the wrapper by name.

#include "IGrid.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class clsGridWrapper : public QObject {
    Q_OBJECT
public:
    static QString progId() { return QStringLiteral("zylgrid.IclsGrid"); }

    explicit clsGridWrapper(QObject* parent = nullptr);
    ~clsGridWrapper() override;

    Q_INVOKABLE void ExpandTree(QObject* grid, int row);
    void DisplayResultsInGrid(QObject* grid, QVariant& xmlResults, QString& strResult);
    void MapAndAddIcons2Grid(QObject* grid, QVariant& arrIconMap);
    void loadResults2Grid(QObject* grid, const QString& strXml);
    void AddColumn2Grid(QObject* grid, QVariant& columnNode);
    void IGetObjectKeysValues(QObject* grid, int row, const QString& strObjectType, QVariant& arrKeys, QVariant& arrValues);
    bool SelectObjectRowInGrid(QObject* grid, const QVariant& arrKeys, const QVariant& arrValues);
    void loadResults2GridAttribute(QObject* grid, const QString& strXml);
    void LoadIcons2Grid(QObject* grid, const QVariant& columnsNode);
    void LoadIcons2GridRow(QObject* grid, int& row);
    void ReplaceNodeInGrid(QObject* grid, int row, const QString& strXml);
    void ReplaceNodeInGrid2(QObject* grid, int row, const QString& strXml, const QString& strXPath);
    void addNodeToMain(QObject* grid, int row, const QString& strXml, const QVariant& picture);
    void addNodesToMain(QObject* grid, int row, const QString& strXml, const QVariant& picture, QVariant& KeysValues);
    void addNodesToMOW(QObject* grid, int row, const QString& strXml, const QVariant& picture,
                       const QString& strObjectType, const QVariant& mainNode, const QString& strViewType);
    void addFoldersToMOW(QObject* grid, const QString& strObjectType, int row, const QString& strViewType);
    void updateMOWObject(QObject* grid, const QString& strXml, const QVariant& mainNode, const QString& strObjectType);
    void AddTreeToMain(QObject* grid, const QVariant& picture, int row, const QString& strXml, int levels);
    void AddTreeRowsToMain(QObject* grid, const QVariant& picture, int row, zyl::Recordset* rows, int levels);
    void addChildToTree(QObject* grid, const QVariant& picture, int row, const QString& strXml);
    void buildDefaultTree(QObject* grid, const QVariant& requiredFields);
    bool InsertHeaders(QObject* grid, const QVariant& columnsNode);
    bool AddRow2Grid(QObject* grid, const QVariant& rowData, int row);
    bool AddArray2Grid(QObject* grid, const QVariant& arrData);
    bool AddArray2Grid2(QObject* grid, const QVariant& arrData);
    bool RowFontOption(QObject* grid, int row, const QString& strFontName, qint16 intFontSize,
                       const QString& strFontStyle, qint32 lngColor, const QString& strBackColor);
    void UpdateGridByXML_OLD(QObject* grid, QVariant& columnsNode, QString& strResult, const QString& strObjectType,
                             const QString& strReserved1, const QString& strReserved2);
    void UpdateGridByXML(QObject* grid, QVariant& columnsNode, QString& strReturn, const QString& strObjectType,
                         const QString& strReserved1, const QString& strReserved2);
    void updateDateCols(QObject* grid);
    bool UpdateGridByString(QObject* grid, const QString& strColumnsXml, const QString& strObjectType,
                            const QString& strReserved);
    QVariant SaveGrid(QObject* grid, const QVariant& document, const QString& strXPath);
    QVariant SaveGridWithProperties(QObject* grid, const QVariant& document, const QString& strXPath);
    void addIcons2Grid(QObject* grid, int row, const QVariant& picture);
    void UpdateAttrGrid(QObject* grid, const QString& strXml);
    void ShowToolTip(QObject* grid);
    void loadResults2GridPartly(QObject* grid, const QString& strXml, QVariant& varMaxRows);
    void InitResFile(const QString& strResFile);
    void ShowResult(QObject* grid, const QString& strXml);
    void BuildGridByXmlDom(QObject* grid, QVariant& columnsNode, const QString& strObjectType, bool bolWithHeader);
    void BuildGridByXmlDomForUpdate(QObject* grid, const QVariant& columnsNode, const QString& strObjectType,
                                    bool bolHideOthers);
    QVariant GetGridInArray(QObject* grid);
    QVariant GetGridDataInArray(QObject* grid);
    void UpdateIntegrityGridByXML(QObject* grid, QVariant& xmlResults, QString& strResult);
    void SetGridDataFromArray(QObject* grid, const QVariant& arrData);
    // Settings handed on to the component at once; the wrapper keeps nothing.
    void setResource(QObject* resource);
    void setobjUI_Def(QObject* uiDefinition);
    void setobjViewType(QObject* viewType);

    // The component (for callers that hand it on).
    QObject* component() const { return m_component.get(); }

private:
    std::shared_ptr<QObject> m_component;
    IclsGrid* m_grid;  // the component's typed interface
};
