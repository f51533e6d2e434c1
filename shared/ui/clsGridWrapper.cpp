/*
 * Forwards grid operations one to one to a component that is looked up at run time by its program
 * ID. The constructor resolves the typed interface once; after that m_grid points into the object
 * that m_component holds, and the methods call through it without a null check because
 * construction cannot finish with it null. No grid, argument or setting is stored here, so
 * whatever one call leaves for the next lives in the component or in the grid. An operation added
 * here needs a member of the same shape in IclsGrid.
 */
#include "clsGridWrapper.h"

#include "Automation.h"
#include "VbError.h"

// The initialisers depend on m_component being declared before m_grid in the class: members are
// built in declaration order, and the cast reads m_component. qobject_cast gives null both for a
// null object and for one without the interface, so either case ends in the type mismatch. When
// the body raises, the destructor does not run, but the members already built are destroyed, which
// drops the reference to the component.
clsGridWrapper::clsGridWrapper(QObject* parent)
    : QObject(parent), m_component(zyl::CreateObject(progId())), m_grid(qobject_cast<IclsGrid*>(m_component.get())) {
    // A typed reference to an object without the interface fails as VB's Set does.
    if (!m_grid) zyl::vbRaise(zyl::err::TypeMismatch, progId() + QStringLiteral(" does not implement IclsGrid"));
}

// Dropping m_component is all the cleanup there is; m_grid is a second view of the same object and
// must not be deleted. A pointer obtained from component() does not keep the object alive, so it
// must not be used after the last shared reference has gone.
clsGridWrapper::~clsGridWrapper() = default;

void clsGridWrapper::setResource(QObject* resource) { m_grid->setResource(resource); }

void clsGridWrapper::setobjUI_Def(QObject* uiDefinition) { m_grid->setobjUI_Def(uiDefinition); }

void clsGridWrapper::setobjViewType(QObject* viewType) { m_grid->setobjViewType(viewType); }

// Because callers reach this through the meta-object system by name, renaming it or changing its
// parameter types breaks them at run time and not at compile time.
void clsGridWrapper::ExpandTree(QObject* grid, int row) {
    m_grid->ExpandTree(grid, row);
}

// strResult is not cleared here: text left in it by an earlier call is passed in as it stands.
void clsGridWrapper::DisplayResultsInGrid(QObject* grid, QVariant& xmlResults, QString& strResult) {
    m_grid->DisplayResultsInGrid(grid, xmlResults, strResult);
}

void clsGridWrapper::MapAndAddIcons2Grid(QObject* grid, QVariant& arrIconMap) {
    m_grid->MapAndAddIcons2Grid(grid, arrIconMap);
}

void clsGridWrapper::loadResults2Grid(QObject* grid, const QString& strXml) {
    m_grid->loadResults2Grid(grid, strXml);
}

void clsGridWrapper::AddColumn2Grid(QObject* grid, QVariant& columnNode) {
    m_grid->AddColumn2Grid(grid, columnNode);
}

void clsGridWrapper::IGetObjectKeysValues(QObject* grid, int row, const QString& strObjectType, QVariant& arrKeys, QVariant& arrValues) {
    m_grid->IGetObjectKeysValues(grid, row, strObjectType, arrKeys, arrValues);
}

bool clsGridWrapper::SelectObjectRowInGrid(QObject* grid, const QVariant& arrKeys, const QVariant& arrValues) {
    return m_grid->SelectObjectRowInGrid(grid, arrKeys, arrValues);
}

void clsGridWrapper::loadResults2GridAttribute(QObject* grid, const QString& strXml) {
    m_grid->loadResults2GridAttribute(grid, strXml);
}

void clsGridWrapper::LoadIcons2Grid(QObject* grid, const QVariant& columnsNode) {
    m_grid->LoadIcons2Grid(grid, columnsNode);
}

// Here row is a reference, unlike the row of the other operations, so a caller passing its loop
// counter must allow for it coming back changed.
void clsGridWrapper::LoadIcons2GridRow(QObject* grid, int& row) {
    m_grid->LoadIcons2GridRow(grid, row);
}

void clsGridWrapper::ReplaceNodeInGrid(QObject* grid, int row, const QString& strXml) {
    m_grid->ReplaceNodeInGrid(grid, row, strXml);
}

void clsGridWrapper::ReplaceNodeInGrid2(QObject* grid, int row, const QString& strXml, const QString& strXPath) {
    m_grid->ReplaceNodeInGrid2(grid, row, strXml, strXPath);
}

void clsGridWrapper::addNodeToMain(QObject* grid, int row, const QString& strXml, const QVariant& picture) {
    m_grid->addNodeToMain(grid, row, strXml, picture);
}

void clsGridWrapper::addNodesToMain(QObject* grid, int row, const QString& strXml, const QVariant& picture, QVariant& KeysValues) {
    m_grid->addNodesToMain(grid, row, strXml, picture, KeysValues);
}

// A QString converts implicitly to QVariant, so text given in the place of picture or mainNode
// still compiles; check the order when editing a call.
void clsGridWrapper::addNodesToMOW(QObject* grid, int row, const QString& strXml, const QVariant& picture, const QString& strObjectType, const QVariant& mainNode, const QString& strViewType) {
    m_grid->addNodesToMOW(grid, row, strXml, picture, strObjectType, mainNode, strViewType);
}

// The object type comes before the row here, the reverse of addNodesToMOW.
void clsGridWrapper::addFoldersToMOW(QObject* grid, const QString& strObjectType, int row, const QString& strViewType) {
    m_grid->addFoldersToMOW(grid, strObjectType, row, strViewType);
}

void clsGridWrapper::updateMOWObject(QObject* grid, const QString& strXml, const QVariant& mainNode, const QString& strObjectType) {
    m_grid->updateMOWObject(grid, strXml, mainNode, strObjectType);
}

void clsGridWrapper::AddTreeToMain(QObject* grid, const QVariant& picture, int row, const QString& strXml, int levels) {
    m_grid->AddTreeToMain(grid, picture, row, strXml, levels);
}

// Takes a recordset where AddTreeToMain takes XML text. The pointer is passed on unchecked, and it
// is the caller's own recordset, so a change of its current record would be visible to the caller
// afterwards.
void clsGridWrapper::AddTreeRowsToMain(QObject* grid, const QVariant& picture, int row, zyl::Recordset* rows, int levels) {
    m_grid->AddTreeRowsToMain(grid, picture, row, rows, levels);
}

void clsGridWrapper::addChildToTree(QObject* grid, const QVariant& picture, int row, const QString& strXml) {
    m_grid->addChildToTree(grid, picture, row, strXml);
}

void clsGridWrapper::buildDefaultTree(QObject* grid, const QVariant& requiredFields) {
    m_grid->buildDefaultTree(grid, requiredFields);
}

bool clsGridWrapper::InsertHeaders(QObject* grid, const QVariant& columnsNode) {
    return m_grid->InsertHeaders(grid, columnsNode);
}

bool clsGridWrapper::AddRow2Grid(QObject* grid, const QVariant& rowData, int row) {
    return m_grid->AddRow2Grid(grid, rowData, row);
}

bool clsGridWrapper::AddArray2Grid(QObject* grid, const QVariant& arrData) {
    return m_grid->AddArray2Grid(grid, arrData);
}

bool clsGridWrapper::AddArray2Grid2(QObject* grid, const QVariant& arrData) {
    return m_grid->AddArray2Grid2(grid, arrData);
}

// The font size is 16 bits wide, so a larger int is narrowed before the component sees it: 70000
// arrives as 4464.
bool clsGridWrapper::RowFontOption(QObject* grid, int row, const QString& strFontName, qint16 intFontSize, const QString& strFontStyle, qint32 lngColor, const QString& strBackColor) {
    return m_grid->RowFontOption(grid, row, strFontName, intFontSize, strFontStyle, lngColor, strBackColor);
}

void clsGridWrapper::UpdateGridByXML_OLD(QObject* grid, QVariant& columnsNode, QString& strResult, const QString& strObjectType, const QString& strReserved1, const QString& strReserved2) {
    m_grid->UpdateGridByXML_OLD(grid, columnsNode, strResult, strObjectType, strReserved1, strReserved2);
}

void clsGridWrapper::UpdateGridByXML(QObject* grid, QVariant& columnsNode, QString& strReturn, const QString& strObjectType, const QString& strReserved1, const QString& strReserved2) {
    m_grid->UpdateGridByXML(grid, columnsNode, strReturn, strObjectType, strReserved1, strReserved2);
}

void clsGridWrapper::updateDateCols(QObject* grid) {
    m_grid->updateDateCols(grid);
}

bool clsGridWrapper::UpdateGridByString(QObject* grid, const QString& strColumnsXml, const QString& strObjectType, const QString& strReserved) {
    return m_grid->UpdateGridByString(grid, strColumnsXml, strObjectType, strReserved);
}

QVariant clsGridWrapper::SaveGrid(QObject* grid, const QVariant& document, const QString& strXPath) {
    return m_grid->SaveGrid(grid, document, strXPath);
}

QVariant clsGridWrapper::SaveGridWithProperties(QObject* grid, const QVariant& document, const QString& strXPath) {
    return m_grid->SaveGridWithProperties(grid, document, strXPath);
}

void clsGridWrapper::addIcons2Grid(QObject* grid, int row, const QVariant& picture) {
    m_grid->addIcons2Grid(grid, row, picture);
}

void clsGridWrapper::UpdateAttrGrid(QObject* grid, const QString& strXml) {
    m_grid->UpdateAttrGrid(grid, strXml);
}

void clsGridWrapper::ShowToolTip(QObject* grid) {
    m_grid->ShowToolTip(grid);
}

// varMaxRows is the caller's variable, so set it again before reusing it for another load.
void clsGridWrapper::loadResults2GridPartly(QObject* grid, const QString& strXml, QVariant& varMaxRows) {
    m_grid->loadResults2GridPartly(grid, strXml, varMaxRows);
}

void clsGridWrapper::InitResFile(const QString& strResFile) {
    m_grid->InitResFile(strResFile);
}

void clsGridWrapper::ShowResult(QObject* grid, const QString& strXml) {
    m_grid->ShowResult(grid, strXml);
}

void clsGridWrapper::BuildGridByXmlDom(QObject* grid, QVariant& columnsNode, const QString& strObjectType, bool bolWithHeader) {
    m_grid->BuildGridByXmlDom(grid, columnsNode, strObjectType, bolWithHeader);
}

// The last flag sits where BuildGridByXmlDom has bolWithHeader but means something else, so
// switching a call between the two compiles with the wrong meaning.
void clsGridWrapper::BuildGridByXmlDomForUpdate(QObject* grid, const QVariant& columnsNode, const QString& strObjectType, bool bolHideOthers) {
    m_grid->BuildGridByXmlDomForUpdate(grid, columnsNode, strObjectType, bolHideOthers);
}

QVariant clsGridWrapper::GetGridInArray(QObject* grid) {
    return m_grid->GetGridInArray(grid);
}

QVariant clsGridWrapper::GetGridDataInArray(QObject* grid) {
    return m_grid->GetGridDataInArray(grid);
}

void clsGridWrapper::UpdateIntegrityGridByXML(QObject* grid, QVariant& xmlResults, QString& strResult) {
    m_grid->UpdateIntegrityGridByXML(grid, xmlResults, strResult);
}

void clsGridWrapper::SetGridDataFromArray(QObject* grid, const QVariant& arrData) {
    m_grid->SetGridDataFromArray(grid, arrData);
}
