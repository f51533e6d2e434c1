/*
 * Puts the engine's True/False answers into the form that callers of the public class get: True,
 * or a raised error. Each operation runs on the one clsPrint held in m_engine and passes its
 * answer to checked, which returns True or raises with the engine's LastError and the operation's
 * source text. So no operation here answers False. The engine call is an argument of checked and
 * therefore ends first; LastError is read only after that. The classification tree takes one more
 * step, because its answer arrives as a variant and is turned into a truth value.
 */
#include "PrintFacade.h"

#include "clsPrint.h"

#include "Variant.h"
#include "VbError.h"

namespace zylprint {

// The engine exists from here until the destructor runs, so the operations use m_engine without a
// null test.
PrintFacade::PrintFacade() : m_engine(std::make_unique<clsPrint>()) {}

// Defined here, where clsPrint.h is included, because the unique_ptr needs the complete type to
// delete the engine; the header knows only a forward declaration.
PrintFacade::~PrintFacade() = default;

// Turns a False from the engine into an error, so whenever it returns, it returns True. Example:
// an engine whose LastError is 401 gives the description "printError(401)" with the given source.
bool PrintFacade::checked(bool result, const char* source) const {
    // Raising leaves by an exception, so the return below is reached for True alone.
    if (!result)
        zyl::vbRaise(zyl::err::PrintError, QStringLiteral("printError(%1)").arg(m_engine->LastError()),
                     QString::fromLatin1(source));
    return true;
}

// The engine catches the errors of a grid report and answers False, so a failure arrives here as
// an answer. The caller then sees one error number for all of them, with the engine's own number
// in the text.
bool PrintFacade::printGridContents(QObject* objGrid, const QString& strPreviewCaption,
                                    const QString& strReportHeader, const QString& strPageHeader,
                                    const QString& strPageFooter, const QString& strReportFooter, bool bolBarcode,
                                    qint16 intBarcodeDataCol, bool bolLandscape) {
    return checked(m_engine->printGridContents(objGrid, strPreviewCaption, strReportHeader, strPageHeader,
                                               strPageFooter, strReportFooter, bolBarcode, intBarcodeDataCol,
                                               bolLandscape),
                   "IclsPrint.printGridContents");
}

// Failures take the same way as in printGridContents, but the source names this operation, so a
// handler can tell the two apart.
bool PrintFacade::printGrid(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                            const QString& strPageHeader, const QString& strPageFooter,
                            const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeCol,
                            bool bolLandscape) {
    return checked(m_engine->printGrid(objGrid, strPreviewCaption, strReportHeader, strPageHeader, strPageFooter,
                                       strReportFooter, bolBarcode, intBarcodeCol, bolLandscape),
                   "IclsPrint.printGrid");
}

// False stands for a failed save. An error in building or running the report is not caught by the
// engine and passes through here before checked is reached.
QVariant PrintFacade::printsaveClassificationTree(const QVariant& arrTreeNodes, const QString& strPreviewCaption,
                                                  const QString& strOriginatorCaption,
                                                  const QString& strOriginatorValue, const QString& strDateCaption,
                                                  const QString& strDateValue,
                                                  const QString& strClassificationTreeCaption, bool bolSave) {
    const QVariant result = m_engine->printsaveClassificationTree(arrTreeNodes, strPreviewCaption,
                                                                  strOriginatorCaption, strOriginatorValue,
                                                                  strDateCaption, strDateValue,
                                                                  strClassificationTreeCaption, bolSave);
    // checked needs a plain bool. The variant returned then holds True, since a False has already
    // raised.
    return QVariant(checked(zyl::CBool(result), "IclsPrint.printsaveClassificationTree"));
}

// The recordset is taken by non-const reference and handed on as the caller's own variant. With
// bolSave off the engine answers True or raises; only a save can give the False that checked turns
// into an error.
bool PrintFacade::printsaveCategoryObjs(QVariant& adorsObjects, const QString& strObjectIDCaption,
                                        const QString& strObjectDescriptionCaption,
                                        const QString& strObjectRevisionCaption, const QString& strObjectTypeCaption,
                                        const QString& strPreviewCaption, const QString& strOriginatorCaption,
                                        const QString& strOriginatorValue, const QString& strDateCaption,
                                        const QString& strDateValue, const QString& strCategoryCaption,
                                        const QString& strCategoryNameCaption, const QString& strCategoryNameValue,
                                        const QString& strCategoryIDCaption, const QString& strCategoryIDValue,
                                        const QString& strObjectsCaption, bool bolSave) {
    return checked(m_engine->printsaveCategoryObjs(adorsObjects, strObjectIDCaption, strObjectDescriptionCaption,
                                                   strObjectRevisionCaption, strObjectTypeCaption, strPreviewCaption,
                                                   strOriginatorCaption, strOriginatorValue, strDateCaption,
                                                   strDateValue, strCategoryCaption, strCategoryNameCaption,
                                                   strCategoryNameValue, strCategoryIDCaption, strCategoryIDValue,
                                                   strObjectsCaption, bolSave),
                   "IclsPrint.printsaveCategoryObjs");
}

// arrAttrs goes on as it is, array or not; the engine tests that. When a save fails, the engine
// has already told the user before checked raises with the number of the export's error.
bool PrintFacade::printsaveCategoryAttrs(const QVariant& arrAttrs, const QString& strPreviewCaption,
                                         const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                         const QString& strDateCaption, const QString& strDateValue,
                                         const QString& strCategoryCaption, const QString& strCategoryNameCaption,
                                         const QString& strCategoryNameValue, const QString& strCategoryIDCaption,
                                         const QString& strCategoryIDValue, const QString& strAttrsCaption,
                                         bool bolSave) {
    return checked(m_engine->printsaveCategoryAttrs(arrAttrs, strPreviewCaption, strOriginatorCaption,
                                                    strOriginatorValue, strDateCaption, strDateValue,
                                                    strCategoryCaption, strCategoryNameCaption, strCategoryNameValue,
                                                    strCategoryIDCaption, strCategoryIDValue, strAttrsCaption, bolSave),
                   "IclsPrint.printsaveCategoryAttrs");
}

// The engine prints the items one after another. An error while an item is turned into an object
// is caught there too and reaches this call as False.
bool PrintFacade::printMultiGridsContents(zyl::Collection& colMultiGrids, const QString& strPreviewCaption,
                                          const QString& strReportHeader, const QString& strPageHeader,
                                          const QString& strPageFooter, const QString& strReportFooter,
                                          bool bolBarcode, qint16 intBarcodeDataCol, bool bolLandscape) {
    // The source text is visible to callers, so a handler that compares sources depends on it
    // staying as it is.
    return checked(m_engine->printMultiGridsContents(colMultiGrids, strPreviewCaption, strReportHeader, strPageHeader,
                                                     strPageFooter, strReportFooter, bolBarcode, intBarcodeDataCol,
                                                     bolLandscape),
                   "IclsPrint.printGridContents");
}

// The engine takes the same steps as for printGridContents and differs in the report class it
// creates, so failures of the two look alike to the caller.
bool PrintFacade::printGridStructure(QObject* objGrid, const QString& strPreviewCaption,
                                     const QString& strReportHeader, const QString& strPageHeader,
                                     const QString& strPageFooter, const QString& strReportFooter, bool bolBarcode,
                                     qint16 intBarcodeDataCol, bool bolLandscape) {
    return checked(m_engine->printGridStructure(objGrid, strPreviewCaption, strReportHeader, strPageHeader,
                                                strPageFooter, strReportFooter, bolBarcode, intBarcodeDataCol,
                                                bolLandscape),
                   "IclsPrint.printGridContents");
}

}  // namespace zylprint
