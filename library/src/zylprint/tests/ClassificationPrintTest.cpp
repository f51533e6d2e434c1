// Printing classification trees and the attributes and objects of a category through the
// printing wrapper: previews, the columns of the array reports, the object list's geometry,
// workbooks saved in the work folder and opened, failed saves, and the engine's own errors.
#include "PrintTestSupport.h"

#include "ExpectedCriticalError.h"
#include "ModGeneral.h"

#include "clsPrint.h"
#include "rptClassTreeList.h"
#include "rptCategoryObjs.h"

#include "clsReportWrapper.h"

#include "Dispatch.h"
#include "Variant.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace printtest;
using zyltest::raisedError;

namespace {

// A (field, record) array: record 0 the captions.
QVariant fieldRecordArray(const QList<QStringList>& records) {
    // The first record decides the number of fields, so the list must not be empty and no later
    // record may be shorter.
    const int fields = int(records.first().size());
    // Fields are the first dimension and records the second, both from 0. Four records of three
    // texts give the bounds 0 to 2 and 0 to 3, and text j of record i lands at (j, i).
    zyl::VbArray array = zyl::VbArray::make2(0, fields - 1, 0, int(records.size()) - 1);
    for (int i = 0; i < records.size(); ++i)
        for (int j = 0; j < fields; ++j) array.set(j, i, records[i][j]);
    return zyl::vbArray(array);
}

// A caption record and three nodes. Without identifiers the last text of each record is dropped,
// so the first dimension ends at 1 instead of 2; this is the difference by which the report shows
// or hides its identifier column.
QVariant treeNodes(bool withIds) {
    QList<QStringList> rows = {{"Level", "Name", "ID"}, {"1", "Materials", "MAT"}, {"2", "Metals", "MET"}, {"3", "Steel", "STL"}};
    if (!withIds)
        for (QStringList& row : rows) row.removeLast();
    return fieldRecordArray(rows);
}

// Nine fields per record. The name, update and unit texts carry the record's number (upd1 beside
// uom1), so a value in the wrong column or record is noticed.
QVariant attributes(int records = 2) {
    QList<QStringList> rows = {{"Name", "Type", "Mandatory", "Update", "UOM", "Group", "Condition", "V1", "V2"}};
    for (int i = 1; i <= records; ++i)
        rows << QStringList{QStringLiteral("ATTR%1").arg(i), "Number", "Yes", QStringLiteral("upd%1").arg(i),
                            QStringLiteral("uom%1").arg(i), "Length", "Between", "1", "9"};
    return fieldRecordArray(rows);
}

// A recordset of three rows in its XML form; row 2 has OBJ_ID P-2 and DESCR Part 2. The first
// `fields` attributes are written, at most the four that `all` holds; with 3 the rows have no
// TYPE.
QString objectsRowset(int fields = 4) {
    QString rows;
    for (int i = 1; i <= 3; ++i) {
        const QString all[] = {QStringLiteral("OBJ_ID=\"P-%1\"").arg(i), QStringLiteral("DESCR=\"Part %1\"").arg(i),
                               QStringLiteral("REV=\"A\""), QStringLiteral("TYPE=\"ITEM\"")};
        rows += QStringLiteral("<z:row");
        for (int f = 0; f < fields; ++f) rows += QLatin1Char(' ') + all[f];
        rows += QStringLiteral("/>");
    }
    return QStringLiteral("<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>") +
           rows + QStringLiteral("</rs:data></xml>");
}

class ClassificationPrintTest : public PrintTest {
protected:
    // Each test gets its own empty work folder through the preference, so the workbooks found
    // there are its own. A test may set the preference again later, as the value is read when a
    // path is needed.
    void SetUp() override { setPreference(QStringLiteral("TXT_WORK_DIR_GET /@CAPTION"), m_work.path()); }

    // The wrapper's QVariant is passed on unconverted, so that a test can check its type as well
    // as its value.
    QVariant printTree(const QVariant& nodes, bool save, const QString& name = QStringLiteral("Materials"),
                       const QString& originator = QStringLiteral("u42")) {
        return m_printer.printsaveClassificationTree(nodes, "Tree", "Originator:", originator, "Date:", "2024-05-01",
                                                     name, save);
    }
    bool printAttributes(const QVariant& attrs, bool save, const QString& idCaption = QStringLiteral("ID:")) {
        return m_printer.printsaveCategoryAttrs(attrs, "Attributes", "Originator:", "u42", "Date:", "2024-05-01",
                                                "Category Motors", "Name:", "Motors", idCaption, "BUY-MOT",
                                                "Attributes of the category", save);
    }
    // The workbook takes its name from the name value "Pumps" here, while printAttributes gets its
    // from the caption "Category Motors".
    bool printObjects(QVariant objects, bool save, const QString& idCaption = QStringLiteral("ID:")) {
        return m_printer.printsaveCategoryObjs(objects, "Object", "Description", "Revision", "Type", "Objects",
                                               "Originator:", "u42", "Date:", "2024-05-01", "Category Pumps",
                                               "Name:", "Pumps", idCaption, "BUY-PMP", "Objects of the category", save);
    }
    // The texts of the detail records of the last preview's first page, record by record, in
    // the columns of the named controls.
    QList<QStringList> records(const QStringList& columns) {
        // Needs at least one preview, since last() may not be called on an empty list.
        zyl::Report& report = previews().last()->report();
        // Controls are placed relative to the margins and items relative to the paper, so the left
        // margin is added before the two are compared.
        QList<int> lefts;
        for (const QString& name : columns) lefts << report.PageSettings().leftMargin + report.Controls(name).Left();
        // The detail begins below the top margin and the visible headers; a hidden section takes
        // no room and adds no height.
        int detailTop = report.PageSettings().topMargin;
        for (const char* section : {"ReportHeader", "PageHeader"})
            if (report.Sections(QLatin1String(section)).Visible()) detailTop += report.Sections(QLatin1String(section)).Height();
        QMap<int, QStringList> rows;
        for (const auto& item : report.document().pages[0].items) {
            if (item.kind != zyl::ReportDocument::Item::Text || item.rect.top() < detailTop || item.pageValue) continue;
            // A text belongs to a column when its left edge is exactly the control's. Texts that
            // start anywhere else are dropped.
            const qsizetype column = lefts.indexOf(item.rect.left());
            if (column < 0) continue;
            // Texts with the same top form one record. The map is sorted by that top, so the
            // records come out from top to bottom whatever the order of the items.
            QStringList& row = rows[item.rect.top()];
            while (row.size() <= column) row << QString();
            row[column] = item.text;
        }
        return rows.values();
    }
    // Hidden files are listed too, so a temporary file left behind by a save would fail the
    // comparisons.
    QStringList workFiles() const { return QDir(m_work.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    // Declared before the printer and so destroyed after it: the folder is still there while the
    // printer goes.
    QTemporaryDir m_work;
    clsReportWrapper m_printer;
};

TEST_F(ClassificationPrintTest, TheTreePrintsItsIdColumnOnlyWhenTheArrayHasIt) {
    // The array without identifiers goes first, through the same wrapper, so the second pass also
    // shows that a hidden column does not stay hidden for the next print.
    for (const bool withIds : {false, true}) {
        EXPECT_EQ(printTree(treeNodes(withIds), false), QVariant(true));
        zyl::Report& report = previews().last()->report();
        EXPECT_EQ(report.Controls("lblCategoryID").Visible(), withIds);
        EXPECT_EQ(report.Controls("fldCategoryID").Visible(), withIds);
        const QStringList texts = report.document().pageTexts(0);
        EXPECT_EQ(texts.contains("MET"), withIds);
        // The list is searched for whole texts, so "ID" has to be the column heading itself and
        // not a part of a longer text.
        EXPECT_EQ(texts.contains("ID"), withIds);
        EXPECT_TRUE(texts.contains("Level") && texts.contains("Name") && texts.contains("Metals"));
        EXPECT_EQ(previews().last()->windowTitle(), "Tree");
    }
}

TEST_F(ClassificationPrintTest, ANodeArrayPrintsAnEmptyRecordThenItsNodesAndNeverItsCaptions) {
    ASSERT_EQ(printTree(treeNodes(true), false), QVariant(true));
    const QList<QStringList> rows = records({"fldLevel", "fldCategoryName", "fldCategoryID"});
    // The empty record stands where the captions were, so node n is found at rows[n]: three nodes
    // give four records.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"", "", ""}));
    EXPECT_EQ(rows[1], (QStringList{"1", "Materials", "MAT"}));
    EXPECT_EQ(rows[3], (QStringList{"3", "Steel", "STL"}));

    // A category identifier field made invisible before the run is not filled. The report takes
    // its array as the property TreeNodesArray, by name too.
    zylprint::rptClassTreeList report;
    // The report runs without the wrapper here, because the field has to be hidden between loading
    // the layout, which brings the controls, and the run.
    report.LoadLayout(folder("REPORTS_DIR") + QStringLiteral("printClassificationTree.rpx"));
    zyl::SetProperty(&report, QStringLiteral("TreeNodesArray"), treeNodes(true));
    // This has to come before Run: the report asks the control whether it is visible while it
    // fills the records.
    report.Controls("fldCategoryID").setVisible(false);
    report.Run();
    // After the run the controls hold what the last record put there. The name is that of the
    // third node, while the identifier was passed over in each record and is still empty.
    EXPECT_EQ(report.Controls("fldCategoryID").Text(), "");
    EXPECT_EQ(report.Controls("fldCategoryName").Text(), "Steel");
}

TEST_F(ClassificationPrintTest, AValueThatIsNoArraySaysArrayIsEmptyOnceAndPrintsNoRecords) {
    for (const QVariant& value : {QVariant(QStringLiteral("nodes")), QVariant(), QVariant(42)}) {
        // The recorded boxes add up over the passes; without clearing them the second value would
        // find two boxes instead of one.
        dialogs().clear();
        EXPECT_EQ(printTree(value, false), QVariant(true));
        ASSERT_EQ(boxes(), QStringList{QCoreApplication::applicationName() + "|Array is Empty|0"});
        EXPECT_EQ(dialogs().records()[0].buttons(), zyl::vb::OKOnly);
        EXPECT_TRUE(records({"fldLevel", "fldCategoryName"}).isEmpty());
    }
}

TEST_F(ClassificationPrintTest, AttributesStandUnderTheirHeadingsByTheArraysFirstIndex) {
    ASSERT_TRUE(printAttributes(attributes(), false));
    zyl::Report& report = previews().last()->report();
    EXPECT_EQ(report.Controls("lblAttrUnitUpdate").Caption(), "Update");
    EXPECT_EQ(report.Controls("lblAttrUnitOfMeasure").Caption(), "UOM");
    // The headings are named here, not the fields. As records() goes by the left edge, a value is
    // found only if it is printed exactly under its heading.
    const QList<QStringList> rows = records({"lblAttrUnitUpdate", "lblAttrUnitOfMeasure"});
    // Two attributes and the empty record before them.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1], (QStringList{"upd1", "uom1"}));
    EXPECT_EQ(rows[2], (QStringList{"upd2", "uom2"}));
    EXPECT_EQ(report.Controls("fldCategoryID").Text(), "BUY-MOT");

    // Without an identifier caption neither the caption nor the identifier shows.
    ASSERT_TRUE(printAttributes(attributes(), false, QString()));
    EXPECT_FALSE(previews().last()->report().Controls("lblCategoryID").Visible());
    EXPECT_FALSE(previews().last()->report().document().pageTexts(0).contains("BUY-MOT"));
    ASSERT_TRUE(printObjects(objectsRowset(), false, QString()));
    EXPECT_FALSE(previews().last()->report().document().pageTexts(0).contains("BUY-PMP"));
}

TEST_F(ClassificationPrintTest, TheObjectListIsLaidOutAgainstThePrintWidth) {
    zylprint::rptCategoryObjs report;
    report.LoadLayout(folder("REPORTS_DIR") + QStringLiteral("printCategoryObjs.rpx"));
    // The sizes the layout file brings. They are asserted, not just expected, because the
    // positions checked after the run are worked out from them.
    ASSERT_EQ(report.Controls("lblObjectType").Width(), 1980);
    ASSERT_EQ(report.Controls("lblObjectRevision").Width(), 1980);
    ASSERT_EQ(report.Controls("lblObjectDescription").Left(), 2880);
    // Letter (12240 twips) with margins of 945: a print width of 10350.
    report.PageSettings().paper = QPageSize::Letter;
    report.PageSettings().leftMargin = report.PageSettings().rightMargin = 945;
    report.setRecordset(objectsRowset());
    report.Run();
    EXPECT_EQ(report.PrintWidth(), 10350);
    // The columns are placed from the right edge with 50 twips between them. Type starts at 10350
    // - 1980 = 8370 and revision at 8370 - 50 - 1980 = 6340. The description keeps its left edge
    // of 2880 and takes the rest, 6340 - 50 - 2880 = 3410.
    EXPECT_EQ(report.Controls("lblObjectType").Left(), 8370);
    EXPECT_EQ(report.Controls("lblObjectRevision").Left(), 6340);
    EXPECT_EQ(report.Controls("lblObjectDescription").Width(), 3410);
    for (const char* name : {"Type", "Revision", "Description"}) {
        const zyl::ReportControl& heading = report.Controls(QStringLiteral("lblObject") + QLatin1String(name));
        // Each field has to follow its heading when the columns move, or the values would no
        // longer stand under their captions.
        const zyl::ReportControl& field = report.Controls(QStringLiteral("fldObject") + QLatin1String(name));
        EXPECT_EQ(field.Left(), heading.Left()) << name;
        EXPECT_EQ(field.Width(), heading.Width()) << name;
    }
    // The logo has to end at the right edge, the line has to reach it, and the caption has to span
    // the whole print width.
    EXPECT_EQ(report.Controls("imgLogo").Left() + report.Controls("imgLogo").Width(), 10350);
    EXPECT_EQ(report.Controls("Line1").X2(), 10350);
    EXPECT_EQ(report.Controls("lblObjectsCaption").Width(), 10350);
    // The field is bound by the attribute name that objectsRowset writes, not by the heading the
    // caller passes.
    EXPECT_EQ(report.Controls("fldObjectID").DataField(), "OBJ_ID");
    EXPECT_EQ(report.Controls("fldObjectType").DataField(), "TYPE");
    EXPECT_TRUE(report.document().pageTexts(0).contains("Part 2"));
}

TEST_F(ClassificationPrintTest, SavingTheTreeWritesItsWorkbookInTheWorkFolderAndOpensIt) {
    const QVariant saved = printTree(treeNodes(true), true);
    // The type is checked on its own because QVariant converts between numbers and bools when
    // comparing: a 1 would also equal true.
    EXPECT_EQ(saved.metaType(), QMetaType::fromType<bool>());
    EXPECT_EQ(saved, QVariant(true));
    EXPECT_TRUE(previews().isEmpty());
    const QString path = QDir(m_work.path()).filePath("Materials_u42.xlsx");
    EXPECT_EQ(workFiles(), QStringList{"Materials_u42.xlsx"});
    EXPECT_EQ(dialogs().openedDocuments(), QList<QUrl>{QUrl::fromLocalFile(path)});
    const QList<QStringList> rows = zyltest::workbookRows(path);
    // Four heading rows and three nodes make at least seven. Further rows may stand between them,
    // so the nodes are counted from the end of the sheet.
    ASSERT_GE(rows.size(), 7) << rows.size();
    EXPECT_EQ(rows[0], (QStringList{"Originator:", "u42"}));
    EXPECT_EQ(rows[1], (QStringList{"Date:", "2024-05-01"}));
    EXPECT_EQ(rows[2], QStringList{"Materials"});
    EXPECT_EQ(rows[3], (QStringList{"Level", "Name", "ID"}));
    EXPECT_EQ(rows.mid(rows.size() - 3),
              (QList<QStringList>{{"1", "Materials", "MAT"}, {"2", "Metals", "MET"}, {"3", "Steel", "STL"}}));
    EXPECT_TRUE(boxes().isEmpty());

    // A later save of the same tree by the same originator replaces the file.
    const QVariant again = printTree(treeNodes(false), true);
    EXPECT_EQ(again, QVariant(true));
    EXPECT_EQ(workFiles(), QStringList{"Materials_u42.xlsx"});
    // The caption row now has two cells instead of three, so the contents were replaced and not
    // merely the name kept.
    EXPECT_EQ(zyltest::workbookRows(path)[3], (QStringList{"Level", "Name"}));
}

TEST_F(ClassificationPrintTest, TheCategoryWorkbooksAreNamedAfterTheNameValueAndTheCaptionWithoutFooterAndLogo) {
    ASSERT_TRUE(printObjects(objectsRowset(), true));
    ASSERT_TRUE(printAttributes(attributes(), true));
    // The folder listing is sorted by name, so the attributes come first although they were saved
    // second.
    EXPECT_EQ(workFiles(), (QStringList{"Category Motors_u42.xlsx", "Pumps_u42.xlsx"}));
    const QList<QStringList> objects = zyltest::workbookRows(QDir(m_work.path()).filePath("Pumps_u42.xlsx"));
    // The cells of a row are joined by a bar and the rows by line breaks, so a match such as
    // "P-3|Part 3|A|ITEM" proves that the cells are neighbours in one row.
    const QString all = [&] {
        QStringList texts;
        for (const QStringList& row : objects) texts << row.join(QLatin1Char('|'));
        return texts.join(QLatin1Char('\n'));
    }();
    EXPECT_TRUE(all.contains("Name:|Pumps|ID:|BUY-PMP")) << all.toStdString();
    EXPECT_TRUE(all.contains("Object|Description|Revision|Type"));
    EXPECT_TRUE(all.contains("P-3|Part 3|A|ITEM"));
    EXPECT_FALSE(all.contains("page"));
    const QList<QStringList> attrs = zyltest::workbookRows(QDir(m_work.path()).filePath("Category Motors_u42.xlsx"));
    // Taking the last row also shows that nothing, such as a footer, follows the final record.
    EXPECT_EQ(attrs.last(), (QStringList{"ATTR2", "Number", "Yes", "upd2", "uom2", "Length", "Between", "1", "9"}));
    EXPECT_EQ(dialogs().openedDocuments().size(), 2);
}

TEST_F(ClassificationPrintTest, ANamePartWithSeparatorsStillGivesOneFileInsideTheWorkFolder) {
    // The files of the folder around the work folder are listed before and after the save and must
    // be the same.
    const QString outside = QFileInfo(m_work.path()).dir().path();
    const QStringList before = QDir(outside).entryList(QDir::Files);
    // Separators, the dots beside them and the control character are dropped, not replaced: the
    // name becomes "evilx" and the originator "ab", and the underscore joins them to
    // "evilx_ab.xlsx".
    EXPECT_EQ(printTree(treeNodes(true), true, QStringLiteral("../../evil/x\x01"), QStringLiteral("a/..b")), QVariant(true));
    EXPECT_EQ(workFiles(), QStringList{"evilx_ab.xlsx"});
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), before);
    // Ordinary parts come through unchanged.
    EXPECT_EQ(zylprint::clsPrint::workbookFileName(QStringLiteral("Materials"), QStringLiteral("u42")), "Materials_u42.xlsx");
}

TEST_F(ClassificationPrintTest, AFailedExportShowsBothBoxesRaisesAndOpensNothing) {
    ASSERT_TRUE(QDir(m_work.path()).mkdir("Materials_u42.xlsx"));  // the name is taken by a folder
    // Has to exist before the failing call, and stays in force to the end of the test, so it
    // covers the second failed save below as well.
    const zyltest::ExpectedCriticalError notWritten(QStringLiteral("clsPrint:saveReport2Excel"), 75);
    const zyl::VbError error = raisedError([&] { printTree(treeNodes(true), true); });
    EXPECT_EQ(error.number(), zyl::err::PrintError);
    // The error raised has the general number PrintError; the number of the cause survives in the
    // description. 75 is Visual Basic's path or file access error, and the 76 of a missing work
    // folder is its "path not found".
    EXPECT_EQ(error.description(), "printError(75)");
    EXPECT_EQ(error.source(), "IclsPrint.printsaveClassificationTree");
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 2);
    // The program's name and a sentence; the description stands in the details.
    EXPECT_TRUE(shown[0].startsWith(ModGeneral::ProgramName() + QStringLiteral("|The program could not finish what it was doing: "
                                                                               "it may not read or write a file it needs.")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith("|0"));
    EXPECT_TRUE(dialogs().records()[0].details.contains(QStringLiteral("Unable to write the workbook")))
        << dialogs().records()[0].details.toStdString();
    EXPECT_EQ(shown[1], "printsaveClassificationTree|Unable to save report to file|0");
    EXPECT_TRUE(dialogs().openedDocuments().isEmpty());
    // Folders are not listed, so the one that blocks the name does not count; an entry here would
    // be a workbook left behind by the failed save.
    EXPECT_EQ(workFiles(), QStringList());

    // The objects and attributes say so in the same words.
    dialogs().clear();
    ASSERT_TRUE(QDir(m_work.path()).mkdir("Pumps_u42.xlsx"));
    EXPECT_EQ(raisedError([&] { printObjects(objectsRowset(), true); }).source(), "IclsPrint.printsaveCategoryObjs");
    // The second box has the same title for objects as for the tree, so the error's source is what
    // tells which method failed.
    EXPECT_EQ(boxes().last(), "printsaveClassificationTree|Unable to save report to file|0");
}

TEST_F(ClassificationPrintTest, WithoutAWorkFolderNothingIsWrittenAndBothBoxesShow) {
    // filePath only puts the path together and creates nothing, so the preference names a folder
    // that does not exist.
    const QString gone = m_work.filePath("gone");
    setPreference(QStringLiteral("TXT_WORK_DIR_GET /@CAPTION"), gone);
    dialogs().planCancel();  // the preferences component asks for a folder; none is chosen
    const zyl::VbError error = raisedError([&] { printAttributes(attributes(), true); });
    EXPECT_EQ(error.description(), "printError(76)");
    EXPECT_EQ(error.source(), "IclsPrint.printsaveCategoryAttrs");
    // The question for a folder comes first and the two boxes follow. boxes() leaves the question
    // out, which is why it gives two entries for three records.
    ASSERT_EQ(dialogs().records().size(), 3);
    EXPECT_EQ(dialogs().records()[0].kind, zyl::ScriptedDialogs::Kind::Directory);
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(ModGeneral::ProgramName() + QStringLiteral("|No work folder was chosen"))) << shown[0].toStdString();
    EXPECT_EQ(shown[1], "printsaveClassificationTree|Unable to save report to file|0");
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(workFiles(), QStringList());
    // A relative name is looked up in the current directory, which is where a workbook saved
    // without a folder would have landed.
    EXPECT_FALSE(QFileInfo::exists("Category Motors_u42.xlsx"));
}

TEST_F(ClassificationPrintTest, TheWorkFileIsTheFolderOneSeparatorAndTheNameAndAMissingFolderIsAsked) {
    zylprint::clsPrint engine;
    const QString expected = QDir(m_work.path()).filePath("book.xlsx");
    for (const QString& written : {m_work.path(), m_work.path() + "/"}) {
        setPreference(QStringLiteral("TXT_WORK_DIR_GET /@CAPTION"), written);
        EXPECT_EQ(engine.GetWorkDirectory("book.xlsx"), expected) << written.toStdString();
    }
    EXPECT_TRUE(dialogs().records().isEmpty());
    setPreference(QStringLiteral("TXT_WORK_DIR_GET /@CAPTION"), m_work.filePath("not-there"));
    dialogs().planCancel();
    // Cancelling gives an empty text, not the bare file name, which would be a valid path in the
    // current directory.
    EXPECT_EQ(engine.GetWorkDirectory("book.xlsx"), "");
    // The two calls with an existing folder asked nothing, so this is the first question recorded.
    ASSERT_EQ(dialogs().records().size(), 1);
    EXPECT_EQ(dialogs().records()[0].kind, zyl::ScriptedDialogs::Kind::Directory);
    // The person's choice is used (and kept as the work folder by the preferences component).
    QTemporaryDir chosen;
    // The preference still names the missing folder, so the next call asks again and this time
    // gets an answer.
    dialogs().planText(chosen.path());
    EXPECT_EQ(engine.GetWorkDirectory("book.xlsx"), QDir(chosen.path()).filePath("book.xlsx"));
}

TEST_F(ClassificationPrintTest, ClassificationFailuresReachTheCallerWithTheEnginesOwnError) {
    {
        // The block ends this scope before the checks below, where printAttributes has to find its
        // layout again to fail for another reason.
        FilesScope files;
        files.remove(folder("REPORTS_DIR") + QStringLiteral("printCategoryAttrs.rpx"));
        const zyl::VbError missing = raisedError([&] { printAttributes(attributes(), false); });
        // 53 is Visual Basic's "file not found". A preview's error reaches the caller as it was
        // raised; only failed saves turn into PrintError with the wrapper's method as source.
        EXPECT_EQ(missing.number(), 53);
        EXPECT_TRUE(missing.description().contains("printCategoryAttrs.rpx"));
        EXPECT_NE(missing.source(), "IclsPrint.printsaveCategoryAttrs");
    }

    // Arrays and recordsets of the wrong shape, and values that are none.
    QList<QStringList> shortRows = {{"Name", "Type"}, {"A", "B"}};
    // The array has two fields where the attribute report reads nine, so reading a field beyond
    // the second is out of range.
    EXPECT_EQ(raisedError([&] { printAttributes(fieldRecordArray(shortRows), false); }).number(), zyl::err::SubscriptOutOfRange);
    // An array of one dimension has no second one from which the records could be counted.
    EXPECT_EQ(raisedError([&] { printTree(zyl::vbArray(zyl::VbArray::make1(0, 3)), false); }).number(),
              zyl::err::SubscriptOutOfRange);
    // With three attributes the rows have no TYPE, and the field bound to it finds no such item in
    // the recordset.
    EXPECT_EQ(raisedError([&] { printObjects(objectsRowset(3), false); }).number(), zyl::err::RecordsetItemNotFound);
    EXPECT_EQ(raisedError([&] { printObjects(QStringLiteral("<no rowset/>"), false); }).number(), zyl::err::TypeMismatch);
    // None of the five failing calls got as far as opening a preview.
    EXPECT_TRUE(previews().isEmpty());
}

}  // namespace
