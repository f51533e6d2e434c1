#pragma once
// The printing library's report engine behind IclsPrint (PrintFacade). Each operation makes
// its own report, loads the report's layout file from the reports folder ("REPORTS_DIR"),
// dresses it (caption, logo, texts), hands it its data, sets the orientation chosen in the
// user's preferences and shows it in a preview window (ReportPreview), which then owns it.
//
// Grid operations (printGridContents, printGridStructure, printMultiGridsContents,
// printGrid) trap their errors: a failure ends the operation, its number goes to LastError
// and the operation answers False (no message). The preview of the contents and structure
// reports opens modally while a modal window of the program is open; the grid picture then
// fails (401). Classification and category operations (printsave*) trap nothing: an error
// reaches the caller with its own number; with bolSave they save the report as a workbook in
// the user's work folder, named after the tree or category and the originator, and open it
// with the desktop's program.
//
// The barcode and orientation arguments are accepted and not used: the orientation comes
// from the preferences, the bar code from the layout.

#include "Collection.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace zyl {
class Report;
}

namespace zylprint {

class clsPrint {
public:
    clsPrint();
    ~clsPrint();

    bool printGridContents(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                           const QString& strPageHeader, const QString& strPageFooter,
                           const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeDataCol,
                           bool bolLandscape);
    bool printGridStructure(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                            const QString& strPageHeader, const QString& strPageFooter,
                            const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeDataCol,
                            bool bolLandscape);
    bool printMultiGridsContents(zyl::Collection& colMultiGrids, const QString& strPreviewCaption,
                                 const QString& strReportHeader, const QString& strPageHeader,
                                 const QString& strPageFooter, const QString& strReportFooter, bool bolBarcode,
                                 qint16 intBarcodeDataCol, bool bolLandscape);
    bool printGrid(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                   const QString& strPageHeader, const QString& strPageFooter, const QString& strReportFooter,
                   bool bolBarcode, qint16 intBarcodeCol, bool bolLandscape);

    QVariant printsaveClassificationTree(const QVariant& arrTreeNodes, const QString& strPreviewCaption,
                                         const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                         const QString& strDateCaption, const QString& strDateValue,
                                         const QString& strClassificationTreeCaption, bool bolSave);
    bool printsaveCategoryObjs(QVariant& adorsObjects, const QString& strObjectIDCaption,
                               const QString& strObjectDescriptionCaption, const QString& strObjectRevisionCaption,
                               const QString& strObjectTypeCaption, const QString& strPreviewCaption,
                               const QString& strOriginatorCaption, const QString& strOriginatorValue,
                               const QString& strDateCaption, const QString& strDateValue,
                               const QString& strCategoryCaption, const QString& strCategoryNameCaption,
                               const QString& strCategoryNameValue, const QString& strCategoryIDCaption,
                               const QString& strCategoryIDValue, const QString& strObjectsCaption, bool bolSave);
    bool printsaveCategoryAttrs(const QVariant& arrAttrs, const QString& strPreviewCaption,
                                const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                const QString& strDateCaption, const QString& strDateValue,
                                const QString& strCategoryCaption, const QString& strCategoryNameCaption,
                                const QString& strCategoryNameValue, const QString& strCategoryIDCaption,
                                const QString& strCategoryIDValue, const QString& strAttrsCaption, bool bolSave);

    // 2 landscape, 1 portrait, -1 (the layout's own) from the preference
    // "CMB_PRINT_ORIENTATION /@CAPTION" compared with the resource texts of "LBL_LANDSCAPE"
    // and "LBL_PORTRATE"; -1 on any error.
    qint32 GetPrintOrientation();
    // The file in the user's work folder ("TXT_WORK_DIR_GET /@CAPTION"): the folder, one "/"
    // and the name; a folder that is blank or does not exist is asked of the person through
    // the preferences component (ShowFormLocations), and an empty answer gives "".
    // Errors reach the caller.
    QString GetWorkDirectory(const QString& strFileName);
    // Saves a report (run first when needed) as a workbook at the path. On failure (no path
    // among them: nothing is then written) shows the error's description titled
    // "saveReport2Excel" (OK only), records the error's number in LastError and answers False.
    bool saveReport2Excel(zyl::Report& objReport, const QString& strFileName);
    // The number of the error that ended the last failed operation; 0 when none.
    qint32 LastError() const { return m_lastError; }

    // The name of a saved workbook: the name part and the originator joined by "_", with
    // path separators, ".." and control characters removed, plus ".xlsx".
    static QString workbookFileName(const QString& namePart, const QString& originator);

private:
    enum class GridReport { Contents, Structure, Picture };
    bool printOneGrid(GridReport kind, QObject* objGrid, const QString& strPreviewCaption,
                      const QString& strReportHeader, const QString& strPageHeader, const QString& strPageFooter,
                      const QString& strReportFooter);
    void dressLogo(zyl::Report& report);
    void dressArrayReport(zyl::Report& report, const QString& layout, const QString& previewCaption,
                          const QString& originatorCaption, const QString& originatorValue,
                          const QString& dateCaption, const QString& dateValue);
    // Step 7/8 of the classification operations: the preview, or the workbook.
    bool previewOrSave(std::unique_ptr<zyl::Report>& report, bool bolSave, const QString& namePart,
                       const QString& originator, const QStringList& hiddenBeforeSaving);

    qint32 m_lastError = 0;
};

}  // namespace zylprint
