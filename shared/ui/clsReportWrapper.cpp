#include "clsReportWrapper.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

clsReportWrapper::clsReportWrapper(QObject* parent) : QObject(parent) {}

clsReportWrapper::~clsReportWrapper() = default;

QObject* clsReportWrapper::GetPrintComponent() {
    if (!m_print) m_print = zyl::CreateObject(progId());
    return m_print.get();
}

QVariant clsReportWrapper::print(const QString& member, QVariantList& args) {
    return zyl::CallByName(GetPrintComponent(), member, args);
}

bool clsReportWrapper::printGridContents(QObject* objGrid, const QString& strPreviewCaption,
                                         const QString& strReportHeader, const QString& strPageHeader,
                                         const QString& strPageFooter, const QString& strReportFooter, bool bolBarcode,
                                         qint16 intBarcodeDataCol, bool bolLandscape) {
    QVariantList args{zyl::vbObject(objGrid), strPreviewCaption, strReportHeader, strPageHeader, strPageFooter,
                      strReportFooter, bolBarcode, intBarcodeDataCol, bolLandscape};
    return zyl::CBool(print(QStringLiteral("printGridContents"), args));
}

bool clsReportWrapper::printGridStructure(QObject* objGrid, const QString& strPreviewCaption,
                                          const QString& strReportHeader, const QString& strPageHeader,
                                          const QString& strPageFooter, const QString& strReportFooter, bool bolBarcode,
                                          qint16 intBarcodeDataCol, bool bolLandscape) {
    QVariantList args{zyl::vbObject(objGrid), strPreviewCaption, strReportHeader, strPageHeader, strPageFooter,
                      strReportFooter, bolBarcode, intBarcodeDataCol, bolLandscape};
    return zyl::CBool(print(QStringLiteral("printGridStructure"), args));
}

bool clsReportWrapper::printMultiGridsContents(zyl::Collection& colMultiGrids, const QString& strPreviewCaption,
                                               const QString& strReportHeader, const QString& strPageHeader,
                                               const QString& strPageFooter, const QString& strReportFooter,
                                               bool bolBarcode, qint16 intBarcodeDataCol, bool bolLandscape) {
    QVariantList args{zyl::vbCollection(colMultiGrids), strPreviewCaption, strReportHeader, strPageHeader,
                      strPageFooter, strReportFooter, bolBarcode, intBarcodeDataCol, bolLandscape};
    const QVariant answer = print(QStringLiteral("printMultiGridsContents"), args);
    // The caller's variable holds what the component left in it.
    if (zyl::IsCollection(args[0])) colMultiGrids = zyl::toCollection(args[0]);
    return zyl::CBool(answer);
}

QVariant clsReportWrapper::printsaveClassificationTree(const QVariant& arrTreeNodes, const QString& strPreviewCaption,
                                                       const QString& strOriginatorCaption,
                                                       const QString& strOriginatorValue, const QString& strDateCaption,
                                                       const QString& strDateValue,
                                                       const QString& strClassificationTreeCaption, bool bolSave) {
    QVariantList args{arrTreeNodes,  strPreviewCaption, strOriginatorCaption, strOriginatorValue, strDateCaption,
                      strDateValue, strClassificationTreeCaption, bolSave};
    return print(QStringLiteral("printsaveClassificationTree"), args);
}

bool clsReportWrapper::printsaveCategoryObjs(QVariant& adorsObjects, const QString& strObjectIDCaption,
                                             const QString& strObjectDescriptionCaption,
                                             const QString& strObjectRevisionCaption,
                                             const QString& strObjectTypeCaption, const QString& strPreviewCaption,
                                             const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                             const QString& strDateCaption, const QString& strDateValue,
                                             const QString& strCategoryCaption, const QString& strCategoryNameCaption,
                                             const QString& strCategoryNameValue, const QString& strCategoryIDCaption,
                                             const QString& strCategoryIDValue, const QString& strObjectsCaption,
                                             bool bolSave) {
    QVariantList args{adorsObjects,         strObjectIDCaption,   strObjectDescriptionCaption, strObjectRevisionCaption,
                      strObjectTypeCaption, strPreviewCaption,    strOriginatorCaption,        strOriginatorValue,
                      strDateCaption,       strDateValue,         strCategoryCaption,          strCategoryNameCaption,
                      strCategoryNameValue, strCategoryIDCaption, strCategoryIDValue,          strObjectsCaption,
                      bolSave};
    const QVariant answer = print(QStringLiteral("printsaveCategoryObjs"), args);
    adorsObjects = args[0];
    return zyl::CBool(answer);
}

bool clsReportWrapper::printsaveCategoryAttrs(const QVariant& arrAttrs, const QString& strPreviewCaption,
                                              const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                              const QString& strDateCaption, const QString& strDateValue,
                                              const QString& strCategoryCaption, const QString& strCategoryNameCaption,
                                              const QString& strCategoryNameValue, const QString& strCategoryIDCaption,
                                              const QString& strCategoryIDValue, const QString& strAttrsCaption,
                                              bool bolSave) {
    QVariantList args{arrAttrs,           strPreviewCaption,      strOriginatorCaption, strOriginatorValue,
                      strDateCaption,     strDateValue,           strCategoryCaption,   strCategoryNameCaption,
                      strCategoryNameValue, strCategoryIDCaption, strCategoryIDValue,   strAttrsCaption,
                      bolSave};
    return zyl::CBool(print(QStringLiteral("printsaveCategoryAttrs"), args));
}

bool clsReportWrapper::printGrid(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                                 const QString& strPageHeader, const QString& strPageFooter,
                                 const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeCol,
                                 bool bolLandscape) {
    QVariantList args{zyl::vbObject(objGrid), strPreviewCaption, strReportHeader, strPageHeader, strPageFooter,
                      strReportFooter, bolBarcode, intBarcodeCol, bolLandscape};
    return zyl::CBool(print(QStringLiteral("printGrid"), args));
}
