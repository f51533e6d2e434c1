#pragma once
// clsGridWrapper: the panes' one way to the grid component "zylgrid.IclsGrid"
// (interfaces/IGrid.h), which builds and updates the tree and list grids of server objects
// from replies, adds icons, headers and rows, and saves grid contents.
//
// The wrapper creates one instance of the component when it is created (an error creating
// it, 429 among others, reaches the creator) and releases it when it is destroyed. Every
// operation calls the component's operation of the same name, by name (the component
// matches names without regard to case), with the arguments in the same order. Arguments
// that are references here are the caller's own variables: what the component leaves in
// them comes back to the caller; the others reach it as copies (objects as references to
// the same objects). Boolean answers are converted with CBool, object and variant answers
// come back as the component gives them. The wrapper traps nothing: an error of the
// component (438 for an operation it does not offer) reaches the caller unchanged.
//
// Grids are the program's grid controls: a zyl::FlexGrid or its zyl::FlexGridModel. Rows
// are passed as 32-bit numbers, so grids of more than 32,767 rows work.
//
// Callers set Resource (the host's shared resources), and where the operation needs them
// objUI_Def and objViewType, before their first operation; the component keeps them.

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
    void DisplayResultsInGrid(QObject* grid, QVariant& object, QString& text);
    void MapAndAddIcons2Grid(QObject* grid, QVariant& value);
    void loadResults2Grid(QObject* grid, const QString& strXml);
    void AddColumn2Grid(QObject* grid, QVariant& object);
    void IGetObjectKeysValues(QObject* grid, int row, const QString& strObjectType, QVariant& arrKeys, QVariant& arrValues);
    bool SelectObjectRowInGrid(QObject* grid, const QVariant& arrKeys, const QVariant& arrValues);
    void loadResults2GridAttribute(QObject* grid, const QString& strXml);
    void LoadIcons2Grid(QObject* grid, const QVariant& object);
    void LoadIcons2GridRow(QObject* grid, int& row);
    void ReplaceNodeInGrid(QObject* grid, int row, const QString& text);
    void ReplaceNodeInGrid2(QObject* grid, int row, const QString& strXml, const QString& strXPath);
    void addNodeToMain(QObject* grid, int row, const QString& text, const QVariant& picture);
    void addNodesToMain(QObject* grid, int row, const QString& text, const QVariant& picture, QVariant& object);
    void addNodesToMOW(QObject* grid, int row, const QString& text, const QVariant& picture, const QString& text2, const QVariant& object, const QString& text3);
    void addFoldersToMOW(QObject* grid, const QString& text, int row, const QString& text2);
    void updateMOWObject(QObject* grid, const QString& text, const QVariant& object, const QString& text2);
    void AddTreeToMain(QObject* grid, const QVariant& picture, int row, const QString& strXml, int levels);
    void addChildToTree(QObject* grid, const QVariant& picture, int row, const QString& strXml);
    void buildDefaultTree(QObject* grid, const QVariant& requiredFields);
    bool InsertHeaders(QObject* grid, const QVariant& columnsNode);
    bool AddRow2Grid(QObject* grid, const QVariant& rowData, int row);
    bool AddArray2Grid(QObject* grid, const QVariant& value);
    bool AddArray2Grid2(QObject* grid, const QVariant& value);
    bool RowFontOption(QObject* grid, int row, const QString& text1, qint16 number, const QString& text2, qint32 colour, const QString& text3);
    void UpdateGridByXML_OLD(QObject* grid, QVariant& columnsNode, QString& text, const QString& text2, const QString& text3, const QString& text4);
    void UpdateGridByXML(QObject* grid, QVariant& columnsNode, QString& strReturn, const QString& strObjectType, const QString& text1, const QString& text2);
    void updateDateCols(QObject* grid);
    bool UpdateGridByString(QObject* grid, const QString& text1, const QString& text2, const QString& text3);
    QVariant SaveGrid(QObject* grid, const QVariant& object, const QString& text);
    QVariant SaveGridWithProperties(QObject* grid, const QVariant& object, const QString& text);
    void addIcons2Grid(QObject* grid, int row, const QVariant& picture);
    void UpdateAttrGrid(QObject* grid, const QString& text);
    void ShowToolTip(QObject* grid);
    void loadResults2GridPartly(QObject* grid, const QString& text, QVariant& value);
    void InitResFile(const QString& text);
    void ShowResult(QObject* grid, const QString& text);
    void BuildGridByXmlDom(QObject* grid, QVariant& object, const QString& text, bool flag);
    void BuildGridByXmlDomForUpdate(QObject* grid, const QVariant& object, const QString& text, bool flag);
    QVariant GetGridInArray(QObject* grid);
    QVariant GetGridDataInArray(QObject* grid);
    void UpdateIntegrityGridByXML(QObject* grid, QVariant& object, QString& text);
    void SetGridDataFromArray(QObject* grid, const QVariant& value);
    // Settings handed on to the component at once; the wrapper keeps nothing.
    void setResource(QObject* resource);
    void setobjUI_Def(QObject* uiDefinition);
    void setobjViewType(QObject* viewType);

    // The component (for callers that hand it on).
    QObject* component() const { return m_component.get(); }

private:
    QVariant call(const QString& member, QVariantList& args);

    std::shared_ptr<QObject> m_component;
};
