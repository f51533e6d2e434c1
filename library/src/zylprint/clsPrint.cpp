/*
 * Fills report layouts with captions and data, runs them, and shows them in a preview or saves
 * them as a workbook. The grid operations share printOneGrid, which catches errors, keeps their
 * number in m_lastError and answers False. The classification and category operations dress their
 * report with dressArrayReport, add their own fields and end in previewOrSave; their errors leave
 * as exceptions, and False stands for a failed save alone. On both paths a report is set up
 * completely before Run, and shown or exported after it.
 */
#include "clsPrint.h"

#include "ModGeneral.h"
#include "modGeneral.h"
#include "rptCategoryAttrs.h"
#include "rptCategoryObjs.h"
#include "rptClassTreeList.h"
#include "rptGrid.h"
#include "rptGridContents.h"
#include "rptGridStructure.h"

#include "clsPrefWrapper.h"
#include "clsResWrapper.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "Logging.h"
#include "Report.h"
#include "ReportPreview.h"
#include "Variant.h"
#include "VbError.h"

#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace zylprint {

namespace {

// File names are appended to this text directly, so the folder has to end with a separator. The
// same goes for the settings folder below.
QString reportsFolder() { return modEnvironment::GetFolderPath(QStringLiteral("REPORTS_DIR")); }

// GetPrintOrientation and GetWorkDirectory each load this file afresh, so a changed preference
// counts from the next report on.
QString preferencesFile() {
    return modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml");
}

// A name part of a file name: path separators, control characters and ".." removed.
QString safeNamePart(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Characters are dropped first and dots afterwards, because dropping a separator can bring two
    // dots together: "./.x" becomes "..x" here and "x" in the loop below.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // 0x7F to 0x9F are the delete character and the second block of control characters. 0xA0,
        // the no-break space, is kept.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || u < 0x20 || (u >= 0x7F && u < 0xA0)) continue;
        // Both halves of a surrogate pair are dropped, so a character beyond U+FFFF, such as an
        // emoji, disappears whole.
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) continue;
        out += c;
    }
    while (out.contains(QLatin1String(".."))) out.replace(QLatin1String(".."), QString());
    // Single dots stay: "v1.2" is unchanged, "a..b" gives "ab" and "..." gives ".". A text made
    // only of dropped characters comes back empty.
    return out;
}

// Shows a report that has run; while a modal window of the program is open (401) the
// preview is shown modally, which returns when the person closes it.
void showPreview(std::unique_ptr<zyl::Report>& report, const char* place) {
    // Modeless comes first, so that the caller can go on while the preview is open.
    try {
        zyl::ReportPreview::showReport(report, false);
    } catch (...) {
        // Other errors go on to the caller: printOneGrid turns them into False, previewOrSave lets
        // them pass.
        if (zyl::currentError().number() != zyl::rpt::ErrModelessWhileModal) throw;
        try {
            // The same report is offered again without another Run, since the error concerned the
            // window and not the data.
            zyl::ReportPreview::showReport(report, true);
        } catch (...) {
            // A failure of the second attempt is logged and ends here, so the operation still
            // answers True.
            zyl::logSkippedStep(lcPrint(), place, QStringLiteral("the modal preview"));
        }
    }
}

}  // namespace

clsPrint::clsPrint() = default;

clsPrint::~clsPrint() = default;

// ---- Grid operations --------------------------------------------------------------------

bool clsPrint::printGridContents(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                                 const QString& strPageHeader, const QString& strPageFooter,
                                 const QString& strReportFooter, bool, qint16, bool) {
    // The page orientation is not decided here: printOneGrid takes it from the saved preference.
    return printOneGrid(GridReport::Contents, objGrid, strPreviewCaption, strReportHeader, strPageHeader,
                        strPageFooter, strReportFooter);
}

// Takes the same steps and the same layout as the contents report; the report class made for this
// kind is what differs.
bool clsPrint::printGridStructure(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                                  const QString& strPageHeader, const QString& strPageFooter,
                                  const QString& strReportFooter, bool, qint16, bool) {
    return printOneGrid(GridReport::Structure, objGrid, strPreviewCaption, strReportHeader, strPageHeader,
                        strPageFooter, strReportFooter);
}

// Uses rptGrid and its own layout. Its preview has no modal second attempt, unlike that of the two
// operations above.
bool clsPrint::printGrid(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                         const QString& strPageHeader, const QString& strPageFooter, const QString& strReportFooter,
                         bool, qint16, bool) {
    return printOneGrid(GridReport::Picture, objGrid, strPreviewCaption, strReportHeader, strPageHeader, strPageFooter,
                        strReportFooter);
}

// Runs one report per item, so a collection of three grids gives three reports with the same
// captions.
bool clsPrint::printMultiGridsContents(zyl::Collection& colMultiGrids, const QString& strPreviewCaption,
                                       const QString& strReportHeader, const QString& strPageHeader,
                                       const QString& strPageFooter, const QString& strReportFooter, bool bolBarcode,
                                       qint16 intBarcodeDataCol, bool bolLandscape) {
    // printOneGrid already catches the errors of a report. This catch is for the collection
    // itself, such as an error raised while an item is turned into an object.
    try {
        bool result = false;
        for (const QVariant& item : colMultiGrids.items())
            result = printGridContents(zyl::toObject(item), strPreviewCaption, strReportHeader, strPageHeader,
                                       strPageFooter, strReportFooter, bolBarcode, intBarcodeDataCol, bolLandscape);
        return result;
    } catch (...) {
        m_lastError = zyl::currentError().number();
        return false;
    }
}

// The report runs before it is shown, so an error while fetching the rows fails the
// operation (printError) instead of leaving it without a preview and without a word.
bool clsPrint::printOneGrid(GridReport kind, QObject* objGrid, const QString& strPreviewCaption,
                            const QString& strReportHeader, const QString& strPageHeader,
                            const QString& strPageFooter, const QString& strReportFooter) {
    // The whole set-up lies inside the try, so an error from the layout, a control, the logo or
    // the rows comes back alike: False, with its number in m_lastError.
    try {
        // Cleared first, so that after a True the number of an earlier failure is gone.
        m_lastError = 0;
        std::unique_ptr<zyl::Report> report;
        // Contents and Structure share this layout; only Picture replaces it.
        QString layout = QStringLiteral("printGridContents.rpx");
        switch (kind) {
        case GridReport::Contents: report = std::make_unique<rptGridContents>(); break;
        case GridReport::Structure: report = std::make_unique<rptGridStructure>(); break;
        case GridReport::Picture:
            report = std::make_unique<rptGrid>();
            layout = QStringLiteral("printGrid.rpx");
            break;
        }
        // The layout comes before the captions, because the controls below are looked up by name.
        report->LoadLayout(reportsFolder() + layout);
        report->setCaption(strPreviewCaption);
        dressLogo(*report);
        report->Controls(QStringLiteral("lblReportHeader")).setCaption(strReportHeader);
        // The project text follows the caller's header with no separator added between them.
        report->Controls(QStringLiteral("lblPageHeader")).setCaption(strPageHeader + modGeneral::GetProjectHeaderText());
        report->Controls(QStringLiteral("lblPageFooter")).setCaption(strPageFooter);
        report->Controls(QStringLiteral("lblReportFooter")).setCaption(strReportFooter);
        // The orientation first: the columns are fitted to the width of the page it gives.
        report->setOrientation(GetPrintOrientation());
        // The cast has to match the class made in the switch. Structure goes through
        // rptGridContents too, so rptGridStructure must stay derived from it; a static_cast would
        // not notice a mismatch at run time.
        if (kind == GridReport::Picture) static_cast<rptGrid&>(*report).setGrid(objGrid);
        else static_cast<rptGridContents&>(*report).setGrid(objGrid);
        report->Run();
        // An error 401 goes straight to the catch below here, so printGrid answers False with 401
        // in m_lastError, and the facade raises "printError(401)".
        if (kind == GridReport::Picture) zyl::ReportPreview::showReport(report, false);
        else showPreview(report, "clsPrint:printGridContents");
        return true;
    } catch (...) {
        m_lastError = zyl::currentError().number();
        return false;
    }
}

// The layout, preview caption, logo and the originator and date lines that the
// classification and category reports share.
void clsPrint::dressArrayReport(zyl::Report& report, const QString& layout, const QString& previewCaption,
                                const QString& originatorCaption, const QString& originatorValue,
                                const QString& dateCaption, const QString& dateValue) {
    // Neither this method nor its three callers catch errors, so one raised while dressing ends
    // the operation and reaches the caller.
    report.LoadLayout(reportsFolder() + layout);
    report.setCaption(previewCaption);
    // This has to come before previewOrSave, which hides the logo again for a save; dressLogo
    // makes it visible.
    dressLogo(report);
    report.Controls(QStringLiteral("lblOriginator")).setCaption(originatorCaption);
    report.Controls(QStringLiteral("lblDate")).setCaption(dateCaption);
    report.Controls(QStringLiteral("fldOriginator")).setText(originatorValue);
    report.Controls(QStringLiteral("fldDate")).setText(dateValue);
}

// A missing logo file is allowed and hides the control. A file that exists but cannot be decoded
// raises: a grid operation then answers False, and the other operations pass the error on.
void clsPrint::dressLogo(zyl::Report& report) {
    const QString path = reportsFolder() + QStringLiteral("reportlogo.gif");
    zyl::ReportControl& logo = report.Controls(QStringLiteral("imgLogo"));
    if (!QFileInfo::exists(path)) {
        logo.setVisible(false);
        return;
    }
    QImageReader reader(path);
    const QImage picture = reader.read();
    // A null picture says nothing about the cause, so the reason is taken from the reader, which
    // therefore has to live beyond read().
    if (picture.isNull())
        zyl::vbRaise(zyl::rpt::ErrInvalidPicture, QStringLiteral("Invalid picture: %1 (%2)").arg(path, reader.errorString()),
                     QStringLiteral("clsPrint"));
    logo.setPicture(picture);
    logo.setVisible(true);
}

// ---- Shared operations ------------------------------------------------------------------

// An empty preference never matches a resource text (a missing text would otherwise match
// a missing preference).
qint32 clsPrint::GetPrintOrientation() {
    // Returns 2 for landscape, 1 for portrait and -1 for no recognised choice. The preference is
    // stored as a caption, not as a code, so it is compared with the resource texts; a caption
    // that equals neither of them gives -1.
    try {
        clsPrefWrapper preferences;
        clsResWrapper res;
        preferences.LoadPref(preferencesFile());
        const QString value = preferences.GetProperty(QStringLiteral("CMB_PRINT_ORIENTATION /@CAPTION"));
        if (value.isEmpty()) return -1;
        if (value == res.strResString(QStringLiteral("LBL_LANDSCAPE"))) return 2;
        if (value == res.strResString(QStringLiteral("LBL_PORTRATE"))) return 1;
        return -1;
    } catch (...) {
        // A failure here does not stop the report: it is logged and treated like a missing
        // preference.
        zyl::logSkippedStep(lcPrint(), "clsPrint:GetPrintOrientation", QStringLiteral("the orientation preference"));
        return -1;
    }
}

// Gives the full path for a file in the work folder, or an empty text when no folder was chosen.
// The form is shown only when the saved folder cannot be used. Nothing is caught, so an error from
// the preferences reaches the caller.
QString clsPrint::GetWorkDirectory(const QString& strFileName) {
    clsPrefWrapper preferences;
    preferences.LoadPref(preferencesFile());
    QString folder = preferences.GetProperty(QStringLiteral("TXT_WORK_DIR_GET /@CAPTION"));
    // isDir is false for a missing path and for a plain file alike, so both lead to the form.
    if (zyl::Trim(folder).isEmpty() || !QFileInfo(folder).isDir()) {
        folder = preferences.ShowFormLocations(QStringLiteral("GET_FILE"), QStringLiteral("GetLocationNotExist"));
        if (zyl::Trim(folder).isEmpty()) return QString();
    }
    // Example: "/work" and "a_b.xlsx" give "/work/a_b.xlsx", and "/work/" gives the same.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + strFileName;
}

// Without a path (the person chose no work folder) nothing is written anywhere: the
// failure is told like any other.
bool clsPrint::saveReport2Excel(zyl::Report& objReport, const QString& strFileName) {
    // Errors end in this method: they are shown to the user and kept in m_lastError, so the caller
    // has only True or False to deal with.
    try {
        if (zyl::Trim(strFileName).isEmpty())
            zyl::vbRaise(zyl::rpt::ErrPathNotFound, QStringLiteral("No work folder was chosen: the report was not saved."),
                         QStringLiteral("saveReport2Excel"));
        // Expects a report that has already run; previewOrSave calls Run before it comes here.
        objReport.exportWorkbook(strFileName);
        return true;
    } catch (...) {
        // The source is compared as well as the number below, so a path error raised by the export
        // itself is shown as it is. Only the error raised above is shown as a UserError.
        const zyl::VbError error = zyl::currentError();
        // Deviation: titled "saveReport2Excel" with the bare description; the program's name and a
        // sentence (a report not saved for want of a work folder says so: the error is the
        // program's own number).
        ModGeneral::ShowErrorBox(error.number() == zyl::rpt::ErrPathNotFound && error.source() == QLatin1String("saveReport2Excel")
                                     ? zyl::VbError(zyl::err::UserError, error.description(), error.source())
                                     : error,
                                 QStringLiteral("clsPrint:saveReport2Excel"), QString(), zyl::vb::OKOnly);
        // Keeps the number as it was raised, even when the box showed a UserError, and the facade
        // puts this number into its error text.
        m_lastError = error.number();
        return false;
    }
}

// The caller's captions become one plain file name: a separator or ".." in a caption would
// otherwise put the workbook outside the work folder (or anywhere the user may write), and a
// control character would make a name the spreadsheet program cannot open.
QString clsPrint::workbookFileName(const QString& namePart, const QString& originator) {
    // Example: "A/B" and "..me" give "AB_me". Because of the underscore the name is not empty even
    // when both parts are. A name that is too long loses its end, so the originator is cut before
    // the name part.
    QString name = safeNamePart(namePart) + QLatin1Char('_') + safeNamePart(originator);
    // A file name holds at most 255 bytes; room is left for the temporary name beside it.
    while (name.toUtf8().size() > 200) name.chop(1);
    if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
    // Added after the cut, so a name shortened to 200 bytes has 205 with its extension.
    return name + QStringLiteral(".xlsx");
}

// ---- Classification and category operations ------------------------------------------

// The report runs before it is shown, so its errors (an array or recordset of the wrong
// shape) reach the caller. A failed save answers False (so the caller's call fails with the
// export's error number) after both boxes; with no work folder nothing is written.
bool clsPrint::previewOrSave(std::unique_ptr<zyl::Report>& report, bool bolSave, const QString& namePart,
                             const QString& originator, const QStringList& hiddenBeforeSaving) {
    // A preview leaves hiddenBeforeSaving aside, so the logo and the page footer stay as the
    // layout and the dressing left them.
    if (!bolSave) {
        report->Run();
        showPreview(report, "clsPrint:printsave");
        return true;
    }
    // Hidden before Run, so that the report already runs without these parts. Afterwards nothing
    // is shown again, as the report serves only this save.
    for (const QString& name : hiddenBeforeSaving) {
        // The page footer is a section and not a control. Another section name in the list would
        // need its own case here.
        if (name == QLatin1String("PageFooter")) report->Sections(name).setVisible(false);
        else report->Controls(name).setVisible(false);
    }
    report->Run();
    // The folder is looked up after Run, so a report with faulty data fails before the user is
    // asked for a folder.
    const QString path = GetWorkDirectory(workbookFileName(namePart, originator));
    if (saveReport2Excel(*report, path)) {
        // The workbook is written by now; what openDocument answers does not affect the result.
        zyl::dialogs().openDocument(QUrl::fromLocalFile(path));
        return true;
    }
    zyl::MsgBox(QStringLiteral("Unable to save report to file"), zyl::vb::OKOnly,
                QStringLiteral("printsaveClassificationTree"));
    return false;
}

// A value that is no array gives the headings no captions from it (instead of failing on
// its first element): the report then says "Array is Empty" and prints no records.
QVariant clsPrint::printsaveClassificationTree(const QVariant& arrTreeNodes, const QString& strPreviewCaption,
                                               const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                               const QString& strDateCaption, const QString& strDateValue,
                                               const QString& strClassificationTreeCaption, bool bolSave) {
    // Cleared here because only a failed save sets it later on this path. Other errors leave as
    // exceptions and keep it at 0.
    m_lastError = 0;
    // owned holds the report as the base type that previewOrSave takes, and report is the same
    // object under its real type. The set-up goes through report and must be finished before owned
    // is passed on.
    std::unique_ptr<zyl::Report> owned = std::make_unique<rptClassTreeList>();
    auto& report = static_cast<rptClassTreeList&>(*owned);
    dressArrayReport(report, QStringLiteral("printClassificationTree.rpx"), strPreviewCaption, strOriginatorCaption, strOriginatorValue,
                     strDateCaption, strDateValue);
    report.Controls(QStringLiteral("lblClassificationTree")).setCaption(strClassificationTreeCaption);
    report.setOrientation(GetPrintOrientation());
    const bool isArray = zyl::IsArray(arrTreeNodes);
    const zyl::VbArray nodes = isArray ? zyl::toArray(arrTreeNodes) : zyl::VbArray();
    // The array is indexed (column, record), and record 0 holds the headings.
    if (isArray) {
        report.Controls(QStringLiteral("lblLevel")).setCaption(zyl::vbText(nodes.at(0, 0)));
        report.Controls(QStringLiteral("lblCategoryName")).setCaption(zyl::vbText(nodes.at(1, 0)));
    }
    // An upper bound of 2 means columns 0, 1 and 2, the third being the ID. With columns 0 and 1
    // there is no ID, so its heading and its field are both hidden. isArray is tested first, so
    // that no bound is asked of the empty VbArray.
    if (isArray && nodes.ubound(1) == 2) {
        report.Controls(QStringLiteral("lblCategoryID")).setCaption(zyl::vbText(nodes.at(2, 0)));
    } else {
        report.Controls(QStringLiteral("lblCategoryID")).setVisible(false);
        report.Controls(QStringLiteral("fldCategoryID")).setVisible(false);
    }
    // The array goes in whole, with its heading record.
    report.setTreeNodesArray(arrTreeNodes);
    // The file name is built from the tree caption and the originator: "Tree" and "me" give
    // "Tree_me.xlsx".
    return QVariant(previewOrSave(owned, bolSave, strClassificationTreeCaption, strOriginatorValue,
                                  {QStringLiteral("imgLogo")}));
}

// Prints one category with the objects of a recordset. The captions, the category's values and the
// orientation are set before the recordset is handed over, and previewOrSave then runs the report.
bool clsPrint::printsaveCategoryObjs(QVariant& adorsObjects, const QString& strObjectIDCaption,
                                     const QString& strObjectDescriptionCaption,
                                     const QString& strObjectRevisionCaption, const QString& strObjectTypeCaption,
                                     const QString& strPreviewCaption, const QString& strOriginatorCaption,
                                     const QString& strOriginatorValue, const QString& strDateCaption,
                                     const QString& strDateValue, const QString& strCategoryCaption,
                                     const QString& strCategoryNameCaption, const QString& strCategoryNameValue,
                                     const QString& strCategoryIDCaption, const QString& strCategoryIDValue,
                                     const QString& strObjectsCaption, bool bolSave) {
    m_lastError = 0;
    std::unique_ptr<zyl::Report> owned = std::make_unique<rptCategoryObjs>();
    auto& report = static_cast<rptCategoryObjs&>(*owned);
    dressArrayReport(report, QStringLiteral("printCategoryObjs.rpx"), strPreviewCaption, strOriginatorCaption, strOriginatorValue,
                     strDateCaption, strDateValue);
    report.Controls(QStringLiteral("lblCategoryCaption")).setCaption(strCategoryCaption);
    report.Controls(QStringLiteral("lblCategoryName")).setCaption(strCategoryNameCaption);
    // An empty ID caption switches the category's ID off, caption and value together.
    if (!strCategoryIDCaption.isEmpty()) {
        report.Controls(QStringLiteral("lblCategoryID")).setCaption(strCategoryIDCaption);
    } else {
        report.Controls(QStringLiteral("lblCategoryID")).setVisible(false);
        report.Controls(QStringLiteral("fldCategoryID")).setVisible(false);
    }
    report.Controls(QStringLiteral("lblObjectsCaption")).setCaption(strObjectsCaption);
    report.Controls(QStringLiteral("lblObjectID")).setCaption(strObjectIDCaption);
    report.Controls(QStringLiteral("lblObjectDescription")).setCaption(strObjectDescriptionCaption);
    report.Controls(QStringLiteral("lblObjectRevision")).setCaption(strObjectRevisionCaption);
    report.Controls(QStringLiteral("lblObjectType")).setCaption(strObjectTypeCaption);
    report.Controls(QStringLiteral("fldCategoryName")).setText(strCategoryNameValue);
    // The field's visibility carries the choice made above, so the value is written only where the
    // ID is shown.
    zyl::ReportControl& categoryId = report.Controls(QStringLiteral("fldCategoryID"));
    if (categoryId.Visible()) categoryId.setText(strCategoryIDValue);
    report.setOrientation(GetPrintOrientation());
    report.setRecordset(adorsObjects);
    // A saved workbook loses the two lines and the page footer as well as the logo; a preview
    // keeps them. The file is named after the category's name and the originator.
    return previewOrSave(owned, bolSave, strCategoryNameValue, strOriginatorValue,
                         {QStringLiteral("imgLogo"), QStringLiteral("Line1"), QStringLiteral("Line2"),
                          QStringLiteral("PageFooter")});
}

// Follows the course of printsaveCategoryObjs, with an array in place of the recordset.
bool clsPrint::printsaveCategoryAttrs(const QVariant& arrAttrs, const QString& strPreviewCaption,
                                      const QString& strOriginatorCaption, const QString& strOriginatorValue,
                                      const QString& strDateCaption, const QString& strDateValue,
                                      const QString& strCategoryCaption, const QString& strCategoryNameCaption,
                                      const QString& strCategoryNameValue, const QString& strCategoryIDCaption,
                                      const QString& strCategoryIDValue, const QString& strAttrsCaption,
                                      bool bolSave) {
    m_lastError = 0;
    std::unique_ptr<zyl::Report> owned = std::make_unique<rptCategoryAttrs>();
    auto& report = static_cast<rptCategoryAttrs&>(*owned);
    dressArrayReport(report, QStringLiteral("printCategoryAttrs.rpx"), strPreviewCaption, strOriginatorCaption, strOriginatorValue,
                     strDateCaption, strDateValue);
    report.Controls(QStringLiteral("lblCategoryCaption")).setCaption(strCategoryCaption);
    report.Controls(QStringLiteral("lblCategoryName")).setCaption(strCategoryNameCaption);
    report.Controls(QStringLiteral("fldCategoryName")).setText(strCategoryNameValue);
    // The value is set together with its caption here, so no later test of the visibility is
    // needed.
    if (!strCategoryIDCaption.isEmpty()) {
        report.Controls(QStringLiteral("lblCategoryID")).setCaption(strCategoryIDCaption);
        report.Controls(QStringLiteral("fldCategoryID")).setText(strCategoryIDValue);
    } else {
        report.Controls(QStringLiteral("lblCategoryID")).setVisible(false);
        report.Controls(QStringLiteral("fldCategoryID")).setVisible(false);
    }
    report.Controls(QStringLiteral("lblAttrsCaption")).setCaption(strAttrsCaption);
    report.setOrientation(GetPrintOrientation());
    // Without an array the headings keep the texts of the layout, and the report gets arrAttrs
    // unchanged to deal with.
    if (zyl::IsArray(arrAttrs)) {
        const zyl::VbArray attrs = zyl::toArray(arrAttrs);
        const QStringList headings = rptCategoryAttrs::headingNames();
        // The names stand in column order: heading j takes its text from column j of record 0. The
        // array therefore needs at least as many columns as there are names.
        for (int j = 0; j < headings.size(); ++j)
            report.Controls(headings[j]).setCaption(zyl::vbText(attrs.at(j, 0)));
    }
    report.setAttrsArray(arrAttrs);
    // The name part of the file is the category caption here, while printsaveCategoryObjs uses the
    // category's name.
    return previewOrSave(owned, bolSave, strCategoryCaption, strOriginatorValue,
                         {QStringLiteral("imgLogo"), QStringLiteral("PageFooter")});
}

}  // namespace zylprint
