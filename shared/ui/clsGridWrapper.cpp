#include "clsGridWrapper.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

clsGridWrapper::clsGridWrapper(QObject* parent) : QObject(parent), m_component(zyl::CreateObject(progId())) {}

clsGridWrapper::~clsGridWrapper() = default;

QVariant clsGridWrapper::call(const QString& member, QVariantList& args) {
    return zyl::CallByName(m_component.get(), member, args);
}

void clsGridWrapper::setResource(QObject* resource) {
    zyl::SetProperty(m_component.get(), QStringLiteral("Resource"), zyl::vbObject(resource));
}

void clsGridWrapper::setobjUI_Def(QObject* uiDefinition) {
    zyl::SetProperty(m_component.get(), QStringLiteral("objUI_Def"), zyl::vbObject(uiDefinition));
}

void clsGridWrapper::setobjViewType(QObject* viewType) {
    zyl::SetProperty(m_component.get(), QStringLiteral("objViewType"), zyl::vbObject(viewType));
}

void clsGridWrapper::ExpandTree(QObject* grid, int row) {
    QVariantList args{zyl::vbObject(grid), row};
    call(QStringLiteral("ExpandTree"), args);
}

void clsGridWrapper::DisplayResultsInGrid(QObject* grid, QVariant& object, QString& text) {
    QVariantList args{zyl::vbObject(grid), object, text};
    call(QStringLiteral("DisplayResultsInGrid"), args);
    object = args[1];
    text = zyl::CStr(args[2]);
}

void clsGridWrapper::MapAndAddIcons2Grid(QObject* grid, QVariant& value) {
    QVariantList args{zyl::vbObject(grid), value};
    call(QStringLiteral("MapAndAddIcons2Grid"), args);
    value = args[1];
}

void clsGridWrapper::loadResults2Grid(QObject* grid, const QString& strXml) {
    QVariantList args{zyl::vbObject(grid), strXml};
    call(QStringLiteral("loadResults2Grid"), args);
}

void clsGridWrapper::AddColumn2Grid(QObject* grid, QVariant& object) {
    QVariantList args{zyl::vbObject(grid), object};
    call(QStringLiteral("AddColumn2Grid"), args);
    object = args[1];
}

void clsGridWrapper::IGetObjectKeysValues(QObject* grid, int row, const QString& strObjectType, QVariant& arrKeys, QVariant& arrValues) {
    QVariantList args{zyl::vbObject(grid), row, strObjectType, arrKeys, arrValues};
    call(QStringLiteral("IGetObjectKeysValues"), args);
    arrKeys = args[3];
    arrValues = args[4];
}

bool clsGridWrapper::SelectObjectRowInGrid(QObject* grid, const QVariant& arrKeys, const QVariant& arrValues) {
    QVariantList args{zyl::vbObject(grid), arrKeys, arrValues};
    const QVariant answer = call(QStringLiteral("SelectObjectRowInGrid"), args);
    return zyl::CBool(answer);
}

void clsGridWrapper::loadResults2GridAttribute(QObject* grid, const QString& strXml) {
    QVariantList args{zyl::vbObject(grid), strXml};
    call(QStringLiteral("loadResults2GridAttribute"), args);
}

void clsGridWrapper::LoadIcons2Grid(QObject* grid, const QVariant& object) {
    QVariantList args{zyl::vbObject(grid), object};
    call(QStringLiteral("LoadIcons2Grid"), args);
}

void clsGridWrapper::LoadIcons2GridRow(QObject* grid, int& row) {
    QVariantList args{zyl::vbObject(grid), row};
    call(QStringLiteral("LoadIcons2GridRow"), args);
    row = zyl::CLng(args[1]);
}

void clsGridWrapper::ReplaceNodeInGrid(QObject* grid, int row, const QString& text) {
    QVariantList args{zyl::vbObject(grid), row, text};
    call(QStringLiteral("ReplaceNodeInGrid"), args);
}

void clsGridWrapper::ReplaceNodeInGrid2(QObject* grid, int row, const QString& strXml, const QString& strXPath) {
    QVariantList args{zyl::vbObject(grid), row, strXml, strXPath};
    call(QStringLiteral("ReplaceNodeInGrid2"), args);
}

void clsGridWrapper::addNodeToMain(QObject* grid, int row, const QString& text, const QVariant& picture) {
    QVariantList args{zyl::vbObject(grid), row, text, picture};
    call(QStringLiteral("addNodeToMain"), args);
}

void clsGridWrapper::addNodesToMain(QObject* grid, int row, const QString& text, const QVariant& picture, QVariant& object) {
    QVariantList args{zyl::vbObject(grid), row, text, picture, object};
    call(QStringLiteral("addNodesToMain"), args);
    object = args[4];
}

void clsGridWrapper::addNodesToMOW(QObject* grid, int row, const QString& text, const QVariant& picture, const QString& text2, const QVariant& object, const QString& text3) {
    QVariantList args{zyl::vbObject(grid), row, text, picture, text2, object, text3};
    call(QStringLiteral("addNodesToMOW"), args);
}

void clsGridWrapper::addFoldersToMOW(QObject* grid, const QString& text, int row, const QString& text2) {
    QVariantList args{zyl::vbObject(grid), text, row, text2};
    call(QStringLiteral("addFoldersToMOW"), args);
}

void clsGridWrapper::updateMOWObject(QObject* grid, const QString& text, const QVariant& object, const QString& text2) {
    QVariantList args{zyl::vbObject(grid), text, object, text2};
    call(QStringLiteral("updateMOWObject"), args);
}

void clsGridWrapper::AddTreeToMain(QObject* grid, const QVariant& picture, int row, const QString& strXml, int levels) {
    QVariantList args{zyl::vbObject(grid), picture, row, strXml, levels};
    call(QStringLiteral("AddTreeToMain"), args);
}

void clsGridWrapper::addChildToTree(QObject* grid, const QVariant& picture, int row, const QString& strXml) {
    QVariantList args{zyl::vbObject(grid), picture, row, strXml};
    call(QStringLiteral("addChildToTree"), args);
}

void clsGridWrapper::buildDefaultTree(QObject* grid, const QVariant& requiredFields) {
    QVariantList args{zyl::vbObject(grid), requiredFields};
    call(QStringLiteral("buildDefaultTree"), args);
}

bool clsGridWrapper::InsertHeaders(QObject* grid, const QVariant& columnsNode) {
    QVariantList args{zyl::vbObject(grid), columnsNode};
    const QVariant answer = call(QStringLiteral("InsertHeaders"), args);
    return zyl::CBool(answer);
}

bool clsGridWrapper::AddRow2Grid(QObject* grid, const QVariant& rowData, int row) {
    QVariantList args{zyl::vbObject(grid), rowData, row};
    const QVariant answer = call(QStringLiteral("AddRow2Grid"), args);
    return zyl::CBool(answer);
}

bool clsGridWrapper::AddArray2Grid(QObject* grid, const QVariant& value) {
    QVariantList args{zyl::vbObject(grid), value};
    const QVariant answer = call(QStringLiteral("AddArray2Grid"), args);
    return zyl::CBool(answer);
}

bool clsGridWrapper::AddArray2Grid2(QObject* grid, const QVariant& value) {
    QVariantList args{zyl::vbObject(grid), value};
    const QVariant answer = call(QStringLiteral("AddArray2Grid2"), args);
    return zyl::CBool(answer);
}

bool clsGridWrapper::RowFontOption(QObject* grid, int row, const QString& text1, qint16 number, const QString& text2, qint32 colour, const QString& text3) {
    QVariantList args{zyl::vbObject(grid), row, text1, number, text2, colour, text3};
    const QVariant answer = call(QStringLiteral("RowFontOption"), args);
    return zyl::CBool(answer);
}

void clsGridWrapper::UpdateGridByXML_OLD(QObject* grid, QVariant& columnsNode, QString& text, const QString& text2, const QString& text3, const QString& text4) {
    QVariantList args{zyl::vbObject(grid), columnsNode, text, text2, text3, text4};
    call(QStringLiteral("UpdateGridByXML_OLD"), args);
    columnsNode = args[1];
    text = zyl::CStr(args[2]);
}

void clsGridWrapper::UpdateGridByXML(QObject* grid, QVariant& columnsNode, QString& strReturn, const QString& strObjectType, const QString& text1, const QString& text2) {
    QVariantList args{zyl::vbObject(grid), columnsNode, strReturn, strObjectType, text1, text2};
    call(QStringLiteral("UpdateGridByXML"), args);
    columnsNode = args[1];
    strReturn = zyl::CStr(args[2]);
}

void clsGridWrapper::updateDateCols(QObject* grid) {
    QVariantList args{zyl::vbObject(grid)};
    call(QStringLiteral("updateDateCols"), args);
}

bool clsGridWrapper::UpdateGridByString(QObject* grid, const QString& text1, const QString& text2, const QString& text3) {
    QVariantList args{zyl::vbObject(grid), text1, text2, text3};
    const QVariant answer = call(QStringLiteral("UpdateGridByString"), args);
    return zyl::CBool(answer);
}

QVariant clsGridWrapper::SaveGrid(QObject* grid, const QVariant& object, const QString& text) {
    QVariantList args{zyl::vbObject(grid), object, text};
    const QVariant answer = call(QStringLiteral("SaveGrid"), args);
    return answer;
}

QVariant clsGridWrapper::SaveGridWithProperties(QObject* grid, const QVariant& object, const QString& text) {
    QVariantList args{zyl::vbObject(grid), object, text};
    const QVariant answer = call(QStringLiteral("SaveGridWithProperties"), args);
    return answer;
}

void clsGridWrapper::addIcons2Grid(QObject* grid, int row, const QVariant& picture) {
    QVariantList args{zyl::vbObject(grid), row, picture};
    call(QStringLiteral("addIcons2Grid"), args);
}

void clsGridWrapper::UpdateAttrGrid(QObject* grid, const QString& text) {
    QVariantList args{zyl::vbObject(grid), text};
    call(QStringLiteral("UpdateAttrGrid"), args);
}

void clsGridWrapper::ShowToolTip(QObject* grid) {
    QVariantList args{zyl::vbObject(grid)};
    call(QStringLiteral("ShowToolTip"), args);
}

void clsGridWrapper::loadResults2GridPartly(QObject* grid, const QString& text, QVariant& value) {
    QVariantList args{zyl::vbObject(grid), text, value};
    call(QStringLiteral("loadResults2GridPartly"), args);
    value = args[2];
}

void clsGridWrapper::InitResFile(const QString& text) {
    QVariantList args{text};
    call(QStringLiteral("InitResFile"), args);
}

void clsGridWrapper::ShowResult(QObject* grid, const QString& text) {
    QVariantList args{zyl::vbObject(grid), text};
    call(QStringLiteral("ShowResult"), args);
}

void clsGridWrapper::BuildGridByXmlDom(QObject* grid, QVariant& object, const QString& text, bool flag) {
    QVariantList args{zyl::vbObject(grid), object, text, flag};
    call(QStringLiteral("BuildGridByXmlDom"), args);
    object = args[1];
}

void clsGridWrapper::BuildGridByXmlDomForUpdate(QObject* grid, const QVariant& object, const QString& text, bool flag) {
    QVariantList args{zyl::vbObject(grid), object, text, flag};
    call(QStringLiteral("BuildGridByXmlDomForUpdate"), args);
}

QVariant clsGridWrapper::GetGridInArray(QObject* grid) {
    QVariantList args{zyl::vbObject(grid)};
    const QVariant answer = call(QStringLiteral("GetGridInArray"), args);
    return answer;
}

QVariant clsGridWrapper::GetGridDataInArray(QObject* grid) {
    QVariantList args{zyl::vbObject(grid)};
    const QVariant answer = call(QStringLiteral("GetGridDataInArray"), args);
    return answer;
}

void clsGridWrapper::UpdateIntegrityGridByXML(QObject* grid, QVariant& object, QString& text) {
    QVariantList args{zyl::vbObject(grid), object, text};
    call(QStringLiteral("UpdateIntegrityGridByXML"), args);
    object = args[1];
    text = zyl::CStr(args[2]);
}

void clsGridWrapper::SetGridDataFromArray(QObject* grid, const QVariant& value) {
    QVariantList args{zyl::vbObject(grid), value};
    call(QStringLiteral("SetGridDataFromArray"), args);
}
