/*
 * Passes print requests on to a printing component that is made the first time one is needed. Each
 * print method calls printer(), which gets the held object from GetPrintComponent(), checks that
 * it has the IclsPrint interface and hands back a reference for that one call. The only state of
 * its own is m_print, so the wrapper needs no set-up call before a print. Arguments are not
 * checked here, and each method returns the component's answer as it came.
 */
#include "clsReportWrapper.h"

#include "IclsPrint.h"

#include "Automation.h"
#include "VbError.h"

// m_print starts empty, so a wrapper can be built even where the printing component cannot be
// created; that shows only at the first print.
clsReportWrapper::clsReportWrapper(QObject* parent) : QObject(parent) {}

// Drops this wrapper's share in m_print; the component goes when no other shared_ptr holds it.
clsReportWrapper::~clsReportWrapper() = default;

QObject* clsReportWrapper::GetPrintComponent() {
    // The test limits creation to once per wrapper. If CreateObject raises, the assignment is not
    // reached, m_print stays empty and the next print tries again.
    if (!m_print) m_print = zyl::CreateObject(progId());
    // Ownership stays with m_print: callers must not delete the pointer or keep it beyond the life
    // of the wrapper.
    return m_print.get();
}

IclsPrint& clsReportWrapper::printer() {
    // qobject_cast gives null both for an object without the interface and for a null pointer, so
    // either case ends in the type mismatch below and not in a null dereference. The cast runs
    // again for each print because only the plain QObject is kept.
    auto* typed = qobject_cast<IclsPrint*>(GetPrintComponent());
    if (!typed) zyl::vbRaise(zyl::err::TypeMismatch);
    return *typed;
}

// The five texts are neighbours of one type, so a swapped pair still compiles; keep their order
// equal to that of the component's method. The barcode column is a qint16, so a wider number is
// converted at the call, before this method sees it.
bool clsReportWrapper::printGridContents(QObject* objGrid, const QString& strPreviewCaption,
                                         const QString& strReportHeader, const QString& strPageHeader,
                                         const QString& strPageFooter, const QString& strReportFooter, bool bolBarcode,
                                         qint16 intBarcodeDataCol, bool bolLandscape) {
    return printer().printGridContents(objGrid, strPreviewCaption, strReportHeader, strPageHeader, strPageFooter,
        strReportFooter, bolBarcode, intBarcodeDataCol, bolLandscape);
}

bool clsReportWrapper::printGridStructure(QObject* objGrid, const QString& strPreviewCaption,
                                          const QString& strReportHeader, const QString& strPageHeader,
                                          const QString& strPageFooter, const QString& strReportFooter, bool bolBarcode,
                                          qint16 intBarcodeDataCol, bool bolLandscape) {
    return printer().printGridStructure(objGrid, strPreviewCaption, strReportHeader, strPageHeader, strPageFooter,
        strReportFooter, bolBarcode, intBarcodeDataCol, bolLandscape);
}

// The collection is a non-const reference, so the caller needs a named object here and not a
// temporary one.
bool clsReportWrapper::printMultiGridsContents(zyl::Collection& colMultiGrids, const QString& strPreviewCaption,
                                               const QString& strReportHeader, const QString& strPageHeader,
                                               const QString& strPageFooter, const QString& strReportFooter,
                                               bool bolBarcode, qint16 intBarcodeDataCol, bool bolLandscape) {
    return printer().printMultiGridsContents(colMultiGrids, strPreviewCaption, strReportHeader, strPageHeader,
        strPageFooter, strReportFooter, bolBarcode, intBarcodeDataCol, bolLandscape);
}

// The one print method that answers with a QVariant; the others answer with a bool.
QVariant clsReportWrapper::printsaveClassificationTree(const QVariant& arrTreeNodes, const QString& strPreviewCaption,
                                                       const QString& strOriginatorCaption,
                                                       const QString& strOriginatorValue, const QString& strDateCaption,
                                                       const QString& strDateValue,
                                                       const QString& strClassificationTreeCaption, bool bolSave) {
    return printer().printsaveClassificationTree(arrTreeNodes, strPreviewCaption, strOriginatorCaption,
        strOriginatorValue, strDateCaption, strDateValue, strClassificationTreeCaption, bolSave);
}

// adorsObjects is a non-const reference handed straight through, so the component can alter the
// caller's variant. Fifteen texts of one type follow it, captions mixed with values, and the
// compiler cannot notice two that change places.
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
    return printer().printsaveCategoryObjs(adorsObjects, strObjectIDCaption, strObjectDescriptionCaption,
        strObjectRevisionCaption, strObjectTypeCaption, strPreviewCaption, strOriginatorCaption, strOriginatorValue,
        strDateCaption, strDateValue, strCategoryCaption, strCategoryNameCaption, strCategoryNameValue,
        strCategoryIDCaption, strCategoryIDValue, strObjectsCaption, bolSave);
}

// Here the data is const, unlike in printsaveCategoryObjs. The order of the eleven texts carries
// their meaning in the same way.
bool clsReportWrapper::printsaveCategoryAttrs(const QVariant& arrAttrs, const QString& strPreviewCaption,
                                              const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                              const QString& strDateCaption, const QString& strDateValue,
                                              const QString& strCategoryCaption, const QString& strCategoryNameCaption,
                                              const QString& strCategoryNameValue, const QString& strCategoryIDCaption,
                                              const QString& strCategoryIDValue, const QString& strAttrsCaption,
                                              bool bolSave) {
    return printer().printsaveCategoryAttrs(arrAttrs, strPreviewCaption, strOriginatorCaption, strOriginatorValue,
        strDateCaption, strDateValue, strCategoryCaption, strCategoryNameCaption, strCategoryNameValue,
        strCategoryIDCaption, strCategoryIDValue, strAttrsCaption, bolSave);
}

bool clsReportWrapper::printGrid(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                                 const QString& strPageHeader, const QString& strPageFooter,
                                 const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeCol,
                                 bool bolLandscape) {
    return printer().printGrid(objGrid, strPreviewCaption, strReportHeader, strPageHeader, strPageFooter,
        strReportFooter, bolBarcode, intBarcodeCol, bolLandscape);
}
