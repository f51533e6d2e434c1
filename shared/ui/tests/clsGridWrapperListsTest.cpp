// The grid wrapper over the real grid component, for list grids: rows to and from arrays,
// replies in other shapes, attribute grids, columns, row updates, saved contents,
// pictures, tool tips and a resource file of the component's own.
#include "clsGridWrapper.h"
#include "clsGridWrapperTestSupport.h"

#include "Automation.h"
#include "FlexGridModel.h"
#include "TestSupport.h"
#include "zylgrid.h"
#include "zylres.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace gridtest;

// A 2-D array (row, column) from 0 of the rows given ("|" between the values).
QVariant table(const QStringList& rows, int lower = 0) {
    // The first row alone sets the width. A shorter later row is filled with empty texts, because
    // value() gives an empty string past the end, and a longer one is cut: "P-3|A|" under
    // "P-2|B|Draft|extra" gets a fourth, empty value.
    const int cols = rows.isEmpty() ? 0 : int(rows.first().split(QLatin1Char('|')).size());
    zyl::VbArray array = zyl::VbArray::make2(lower, lower + int(rows.size()) - 1, lower, lower + cols - 1);
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList values = rows[r].split(QLatin1Char('|'));
        for (int c = 0; c < cols; ++c) array.set(lower + r, lower + c, values.value(c));
    }
    return zyl::vbArray(array);
}

// Each data row's texts joined with "|".
QStringList dataRows(const zyl::FlexGridModel& g) {
    QStringList rows;
    // Starts below the fixed rows, so the header is left out. With FixedRows at 1, row 1 is the
    // first one returned.
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        QStringList texts;
        for (int c = 0; c < g.Cols(); ++c) texts << g.TextMatrix(r, c);
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

// Loads the text into the caller's document and wraps its root element. Loading another text into
// the same document replaces the tree, so a layout needed for longer gets a document of its own.
// The check is an EXPECT because the fatal ASSERT macros only work in functions returning void.
QVariant element(zyl::XmlDocument& doc, const QString& xml) {
    EXPECT_TRUE(doc.loadXML(xml)) << xml.toStdString();
    return QVariant::fromValue(doc.documentElement());
}

// GoogleTest builds a new fixture for each test, so each one begins with a header row, three
// columns and the single data row P-1, whatever the tests before it did to their grid.
class clsGridWrapperListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylGridComponent();
        m_wrapper = std::make_unique<clsGridWrapper>();
        m_wrapper->setResource(&m_resources);
        // A list of three columns with a header row.
        m_wrapper->loadResults2Grid(&m_grid, rowset({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.STATUS"}, {"P-1|A|Released"}));
    }
    // The wrapper is handed the address of this object. Members are destroyed in reverse order, so
    // the wrapper, declared last, goes before the resources and the grid it was used with.
    Resources m_resources;
    zyl::FlexGridModel m_grid;
    std::unique_ptr<clsGridWrapper> m_wrapper;
};

TEST_F(clsGridWrapperListsTest, RowsComeFromArraysAndGoBackIntoThem) {
    // Appending by position: a table, a one-dimensional row, values beyond the columns dropped.
    EXPECT_TRUE(m_wrapper->AddArray2Grid(&m_grid, table({"P-2|B|Draft|extra", "P-3|A|"}, 1)));
    // A one-dimensional array counts as one row, and the columns it has no value for stay empty:
    // "P-4||".
    EXPECT_TRUE(m_wrapper->AddArray2Grid(&m_grid, zyl::vbArray(zyl::VbArray::fromStrings({"P-4"}))));
    // Appending by column key: the first row names the columns.
    EXPECT_TRUE(m_wrapper->AddArray2Grid2(&m_grid, table({"ITEM.STATUS|NO_SUCH|ITEM.ITEM_KEY", "Obsolete|x|P-5"})));
    // In the last row the value "x" is gone because no column has the key NO_SUCH, and the
    // revision is empty because the array did not name that column. The order of the array's
    // columns does not matter.
    EXPECT_EQ(dataRows(m_grid), (QStringList{"P-1|A|Released", "P-2|B|Draft", "P-3|A|", "P-4||", "P-5||Obsolete"}));
    // Unlike AddArray2Grid, the call by key refuses a one-dimensional array too: it needs a row of
    // keys and at least a second dimension to find the values in.
    for (const QVariant& notATable : {QVariant(), QVariant(QStringLiteral("P-6")), zyl::vbArray(zyl::VbArray::fromStrings({"P-6"}))})
        EXPECT_FALSE(m_wrapper->AddArray2Grid2(&m_grid, notATable));
    EXPECT_FALSE(m_wrapper->AddArray2Grid(&m_grid, QStringLiteral("P-6")));
    // The header and P-1 to P-5 make six, so the refused calls above added no row.
    EXPECT_EQ(m_grid.Rows(), 6);

    // The whole grid and its data rows, from 0 in both dimensions.
    const zyl::VbArray all = zyl::toArray(m_wrapper->GetGridInArray(&m_grid));
    EXPECT_EQ(all.lbound(1), 0);
    EXPECT_EQ(all.ubound(1), 5);
    EXPECT_EQ(all.ubound(2), 2);
    EXPECT_EQ(zyl::vbText(all.at(0, 1)), QStringLiteral("Revision"));  // headed by the field's caption
    const QVariant data = m_wrapper->GetGridDataInArray(&m_grid);
    // Five data rows give an upper bound of 4, one less than for the whole grid, since the header
    // is not included. Index 4 is therefore P-5.
    EXPECT_EQ(zyl::toArray(data).ubound(1), 4);
    EXPECT_EQ(zyl::vbText(zyl::toArray(data).at(4, 2)), QStringLiteral("Obsolete"));

    // Written back into another grid of the same columns, the rows are the same.
    zyl::FlexGridModel copy;
    // The copy starts with six data rows against five in the array, so equal contents afterwards
    // also show that the surplus row was removed.
    m_wrapper->loadResults2Grid(&copy, rowset({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.STATUS"}, {"X|X|X", "Y|Y|Y", "Z|Z|Z", "W|W|W", "V|V|V", "U|U|U"}));
    m_wrapper->SetGridDataFromArray(&copy, data);
    EXPECT_EQ(dataRows(copy), dataRows(m_grid));
    m_wrapper->SetGridDataFromArray(&copy, zyl::vbArray(zyl::VbArray::fromStrings({"P-9", "C"})));
    EXPECT_EQ(dataRows(copy), QStringList{"P-9|C|"});
    // Here a plain text raises an error, while AddArray2Grid answers the same kind of value with
    // False.
    EXPECT_EQ(errorOf([&] { m_wrapper->SetGridDataFromArray(&copy, QStringLiteral("P-9")); }), zyl::err::TypeMismatch);

    // No cells, no array.
    zyl::FlexGridModel empty;
    // The fixed rows are lowered before the rows, and further down the rows are raised before the
    // fixed rows, so that at no step there are more fixed rows than rows.
    empty.setFixedRows(0);
    empty.setRows(0);
    empty.setCols(0);
    EXPECT_FALSE(m_wrapper->GetGridInArray(&empty).isValid());
    empty.setCols(2);
    empty.setRows(1);
    empty.setFixedRows(1);
    // The only row is a fixed one, so there are columns but no data row to return.
    EXPECT_FALSE(m_wrapper->GetGridDataInArray(&empty).isValid());
}

TEST_F(clsGridWrapperListsTest, RepliesAreShownInTheirShapes) {
    const QString reply = rowset({"DOC.DOC_KEY", "DOC.TITLE"}, {"D-1|Manual", "D-2|Drawing", "D-3|Note"});
    zyl::XmlDocument document;
    ASSERT_TRUE(document.loadXML(reply));
    const struct {
        const char* what;
        QVariant results;
        QString result;
        int rows;
    } cases[] = {
        {"a document", QVariant::fromValue(document), QStringLiteral("OK"), 4},
        {"a node", QVariant::fromValue(document.selectSingleNode(QStringLiteral("//DeResult"))), QStringLiteral("OK"), 4},
        {"a text", reply, QStringLiteral("OK"), 4},
        {"no rowset", QStringLiteral("<DeResult>null</DeResult>"), QString(), 1},
        {"Nothing", zyl::vbObject(nullptr), QString(), 1},
    };
    for (const auto& c : cases) {
        // The table of cases is const, so the call gets a variable of its own. The text "before"
        // shows that the result is overwritten even when there is nothing to display.
        QVariant results = c.results;
        QString result = QStringLiteral("before");
        m_wrapper->DisplayResultsInGrid(&m_grid, results, result);
        EXPECT_EQ(result, c.result) << c.what;
        // The counts include the header: three records give 4. The case without a rowset comes
        // after a full grid, so its count of 1 shows that the old rows were cleared.
        EXPECT_EQ(m_grid.Rows(), c.rows) << c.what;
    }

    // Part of a reply: at most the number asked for, which comes back as the number shown.
    for (const auto& [asked, shown] : {std::pair{QVariant(2), 2}, std::pair{QVariant(9), 3}, std::pair{QVariant(), 3}}) {
        // This variable carries the limit in and the count out. Asking for 9 of three records
        // gives back 3, and an empty value means no limit.
        QVariant rows = asked;
        m_wrapper->loadResults2GridPartly(&m_grid, reply, rows);
        EXPECT_EQ(zyl::CLng(rows), shown);
        EXPECT_EQ(m_grid.Rows(), 1 + shown);
        // Row 0 is the header, so the last row shown has the number "shown" and its title sits at
        // index shown - 1. For 2 that is "Drawing", which proves the records are taken from the
        // start.
        EXPECT_EQ(m_grid.TextMatrix(shown, 1), QStringList({"Manual", "Drawing", "Note"})[shown - 1]);
    }

    // A rowset, an object reply, and neither.
    m_wrapper->ShowResult(&m_grid, reply);
    EXPECT_EQ(dataRows(m_grid), (QStringList{"D-1|Manual", "D-2|Drawing", "D-3|Note"}));
    // There is no rowset here: the children of the DOC element become the columns and their texts
    // the one row, with the entity read as a plain "&".
    m_wrapper->ShowResult(&m_grid, QStringLiteral("<Response><DeResult><DOC><DOC.DOC_KEY>D-4</DOC.DOC_KEY><DOC.TITLE>R&amp;D</DOC.TITLE>"
                                                  "</DOC></DeResult></Response>"));
    EXPECT_EQ(colKeys(m_grid), (QStringList{"DOC.DOC_KEY", "DOC.TITLE"}));
    EXPECT_EQ(dataRows(m_grid), QStringList{"D-4|R&D"});
    for (const QString& nothing : {QStringLiteral("<DeResult>null</DeResult>"), QStringLiteral("not xml")}) {
        // The first pass finds the D-4 row still in the grid, so it checks that the columns and
        // rows of the former reply are removed, leaving just the header row.
        m_wrapper->ShowResult(&m_grid, nothing);
        EXPECT_EQ(m_grid.Rows(), 1);
        EXPECT_EQ(m_grid.Cols(), 0);
    }
}

TEST_F(clsGridWrapperListsTest, AnAttributeGridShowsOneObjectFieldByField) {
    // Fields become rows here, so there is room for one object only: the first record is used and
    // P-2 is left out.
    m_wrapper->loadResults2GridAttribute(&m_grid, rowset({"ITEM.ITEM_KEY", "ITEM.STATUS"}, {"P-1|Draft", "P-2|ignored"}));
    EXPECT_EQ(colKeys(m_grid), (QStringList{"ATTR_NAME", "VALUE"}));
    EXPECT_EQ(m_grid.TextMatrix(0, 0), QStringLiteral("<LBL_ATTR_NAME>"));
    EXPECT_EQ(dataRows(m_grid), (QStringList{"ITEM.ITEM_KEY|P-1", "ITEM.STATUS|Draft"}));

    // Rows are matched by field name. ITEM.STATUS gets its new value, ITEM.OWNER has no row yet
    // and is appended, and ITEM.ITEM_KEY, absent from the reply, keeps its value.
    m_wrapper->UpdateAttrGrid(&m_grid, rowset({"ITEM.STATUS", "ITEM.OWNER"}, {"Released|anna"}));
    EXPECT_EQ(dataRows(m_grid), (QStringList{"ITEM.ITEM_KEY|P-1", "ITEM.STATUS|Released", "ITEM.OWNER|anna"}));
    // A reply without records changes nothing: the header and three fields still make 4 rows.
    m_wrapper->UpdateAttrGrid(&m_grid, QStringLiteral("<DeResult/>"));
    EXPECT_EQ(m_grid.Rows(), 4);

    m_wrapper->loadResults2GridAttribute(&m_grid, rowset({"ITEM.ITEM_KEY"}, {}));
    EXPECT_EQ(m_grid.Rows(), 1);
    zyl::FlexGridModel list;
    m_wrapper->loadResults2Grid(&list, rowset({"ITEM.ITEM_KEY"}, {"P-1"}));
    // A grid loaded as a list has no name and value columns to update, and the call raises an
    // error instead of altering it.
    EXPECT_EQ(errorOf([&] { m_wrapper->UpdateAttrGrid(&list, rowset({"ITEM.ITEM_KEY"}, {"P-2"})); }),
              zyl::err::InvalidProcedureCall);
}

TEST_F(clsGridWrapperListsTest, ColumnsAreLaidOutFromColumnElements) {
    zyl::XmlDocument doc;
    // One column added at the end, then laid out again in place.
    QVariant column = element(doc, QStringLiteral("<ITEM.OWNER LABEL=\"LBL_OWNER\" WIDTH=\"900\"/>"));
    m_wrapper->AddColumn2Grid(&m_grid, column);
    EXPECT_EQ(colKeys(m_grid), (QStringList{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.STATUS", "ITEM.OWNER"}));
    EXPECT_EQ(m_grid.TextMatrix(0, 3), QStringLiteral("<LBL_OWNER>"));
    // The key already exists, so the column keeps its place and the count stays at 4.
    column = element(doc, QStringLiteral("<ITEM.REVISION VISIBLE=\"False\"/>"));
    m_wrapper->AddColumn2Grid(&m_grid, column);
    EXPECT_EQ(m_grid.Cols(), 4);
    EXPECT_TRUE(m_grid.ColHidden(1));
    QVariant nothing = zyl::vbObject(nullptr);
    EXPECT_EQ(errorOf([&] { m_wrapper->AddColumn2Grid(&m_grid, nothing); }), zyl::err::ObjectVariableNotSet);

    // A whole layout, with or without the header row; rows go.
    zyl::XmlDocument colsDoc;
    // The order of the elements becomes the order of the columns, and _VIEW does not become a
    // column.
    QVariant cols = element(colsDoc, QStringLiteral("<GRID_COLS><_VIEW/><ITEM.STATUS WIDTH=\"700\"/><ITEM.ITEM_KEY/></GRID_COLS>"));
    for (const bool header : {true, false}) {
        m_wrapper->BuildGridByXmlDom(&m_grid, cols, QStringLiteral("ITEM"), header);
        EXPECT_EQ(colKeys(m_grid), (QStringList{"ITEM.STATUS", "ITEM.ITEM_KEY"}));
        EXPECT_EQ(m_grid.Rows(), header ? 1 : 0);
        EXPECT_EQ(m_grid.FixedRows(), header ? 1 : 0);
        EXPECT_EQ(m_grid.ColWidth(0), 700);
    }

    // Laid out again with the rows kept: the node's columns first, the others hidden or not.
    const QString reply = rowset({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.STATUS"}, {"P-1|A|Released"});
    for (const bool hideOthers : {true, false}) {
        // Loaded afresh on each pass, because the pass before has moved the columns and may have
        // hidden one.
        m_wrapper->loadResults2Grid(&m_grid, reply);
        m_wrapper->BuildGridByXmlDomForUpdate(&m_grid, cols, QStringLiteral("ITEM"), hideOthers);
        EXPECT_EQ(colKeys(m_grid), (QStringList{"ITEM.STATUS", "ITEM.ITEM_KEY", "ITEM.REVISION"}));
        // The cell values move with their columns: "P-1|A|Released" becomes "Released|P-1|A".
        EXPECT_EQ(dataRows(m_grid), QStringList{"Released|P-1|A"});
        EXPECT_EQ(m_grid.ColHidden(2), hideOthers);
    }

    // The same from text.
    m_wrapper->loadResults2Grid(&m_grid, reply);
    EXPECT_TRUE(m_wrapper->UpdateGridByString(&m_grid, QStringLiteral("<GRID_COLS><ITEM.REVISION WIDTH=\"400\"/></GRID_COLS>"),
                                              QStringLiteral("ITEM"), QString()));
    EXPECT_EQ(m_grid.ColKey(0), QStringLiteral("ITEM.REVISION"));
    EXPECT_EQ(m_grid.ColWidth(0), 400);
    // The text is not well-formed, since its element is never closed, and this is answered with
    // False rather than an error.
    EXPECT_FALSE(m_wrapper->UpdateGridByString(&m_grid, QStringLiteral("<GRID_COLS>"), QStringLiteral("ITEM"), QString()));
}

TEST_F(clsGridWrapperListsTest, RowsAreUpdatedByTheirFirstFieldOrAdded) {
    m_wrapper->AddArray2Grid(&m_grid, table({"P-2|A|Draft"}));
    QVariant results = rowset({"ITEM.ITEM_KEY", "ITEM.STATUS", "ITEM.OTHER"}, {"P-2|Released|x", "P-7|Draft|y"});
    QString result;
    m_wrapper->UpdateIntegrityGridByXML(&m_grid, results, result);
    EXPECT_EQ(result, QStringLiteral("OK"));
    // P-2 is found by its key and takes the new status but keeps revision A, which the reply does
    // not name. P-7 is not found and is added with an empty revision. ITEM.OTHER has no column, so
    // its values are dropped.
    EXPECT_EQ(dataRows(m_grid), (QStringList{"P-1|A|Released", "P-2|A|Released", "P-7||Draft"}));

    const struct {
        const char* what;
        QVariant results;
    } nothing[] = {
        {"no rowset", QStringLiteral("<DeResult/>")},
        {"a first field without a column", rowset({"DOC.DOC_KEY", "ITEM.STATUS"}, {"D-1|Released"})},
    };
    // Without a column for the first field no row can be matched, so nothing is changed or added,
    // although ITEM.STATUS does have a column.
    for (const auto& c : nothing) {
        QVariant given = c.results;
        result = QStringLiteral("before");
        m_wrapper->UpdateIntegrityGridByXML(&m_grid, given, result);
        EXPECT_EQ(result, QString()) << c.what;
        EXPECT_EQ(m_grid.Rows(), 4) << c.what;
    }
}

TEST_F(clsGridWrapperListsTest, TheContentsAreSavedIntoTheSelectedElement) {
    m_grid.setCols(5);
    // A key with spaces cannot be an XML attribute name, so this column and the one with the empty
    // key after it must not reach the saved rows.
    m_grid.setColKey(3, QStringLiteral("not a name"));
    m_grid.setColKey(4, QString());
    m_grid.setTextMatrix(1, 3, QStringLiteral("left out"));
    m_wrapper->AddArray2Grid(&m_grid, table({QStringLiteral("P-2|A|R&D <\"x\">\x01\x02\tok")}));
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<SETTINGS><GRID><OLD/></GRID><KEEP/></SETTINGS>")));

    const QVariant answer = m_wrapper->SaveGrid(&m_grid, QVariant::fromValue(doc), QStringLiteral("//GRID"));
    EXPECT_EQ(answer.value<zyl::XmlDocument>(), doc);
    const zyl::XmlNodeList rows = doc.selectNodes(QStringLiteral("//GRID/*"));
    // One element for each data row; the header is not saved, and the former OLD child has been
    // replaced.
    ASSERT_EQ(rows.length(), 2);
    EXPECT_EQ(rows.item(0).nodeName(), QStringLiteral("ROW"));
    EXPECT_EQ(rows.item(0).attributes().length(), 3);  // keys that are no names, and no key, left out
    EXPECT_EQ(rowTexts(m_grid, 1, {"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.STATUS"}),
              (QStringList{rows.item(0).getAttribute(QStringLiteral("ITEM.ITEM_KEY")),
                           rows.item(0).getAttribute(QStringLiteral("ITEM.REVISION")),
                           rows.item(0).getAttribute(QStringLiteral("ITEM.STATUS"))}));
    // Forbidden characters dropped, the others read back as they were.
    EXPECT_EQ(rows.item(1).getAttribute(QStringLiteral("ITEM.STATUS")), QStringLiteral("R&D <\"x\">\tok"));
    zyl::XmlDocument again;
    // XML 1.0 does not allow the characters 1 and 2, even escaped, so the text would not load
    // again had they been kept.
    EXPECT_TRUE(again.loadXML(doc.xml()));
    EXPECT_FALSE(doc.selectSingleNode(QStringLiteral("//KEEP")).isNull());

    // A path that selects no element leaves the document as it was, without an error.
    const QString before = doc.xml();
    m_wrapper->SaveGrid(&m_grid, QVariant::fromValue(doc), QStringLiteral("//NONE"));
    EXPECT_EQ(doc.xml(), before);
    EXPECT_EQ(errorOf([&] { m_wrapper->SaveGrid(&m_grid, zyl::vbObject(nullptr), QStringLiteral("//GRID")); }),
              zyl::err::ObjectVariableNotSet);
}

TEST_F(clsGridWrapperListsTest, PicturesAndToolTipsFollowTheCells) {
    m_wrapper->AddArray2Grid(&m_grid, table({"P-2|A|Draft", "P-3|A|Obsolete"}));
    // A QPixmap can only be made while a QGuiApplication exists.
    const QPixmap picture(4, 4);

    m_wrapper->addIcons2Grid(&m_grid, 2, picture);
    EXPECT_TRUE(m_grid.Cell(zyl::flex::cpPicture, 2, 0).isValid());
    EXPECT_FALSE(m_grid.Cell(zyl::flex::cpPicture, 1, 0).isValid());
    // Row 0 stands for all data rows; the header itself gets no picture.
    m_wrapper->addIcons2Grid(&m_grid, 0, picture);
    for (int r = 1; r < m_grid.Rows(); ++r) EXPECT_TRUE(m_grid.Cell(zyl::flex::cpPicture, r, 0).isValid()) << r;
    EXPECT_FALSE(m_grid.Cell(zyl::flex::cpPicture, 0, 0).isValid());

    // The status decides the picture in the key column; "Obsolete" maps to a key without a picture.
    QVariant map = table({"ITEM.STATUS|Released|Draft|Obsolete", "ITEM.ITEM_KEY|BMP_RELEASED|BMP_DRAFT|NO_PICTURE"});
    // The first column of the map holds the keys: the column to look at in row 0, the column for
    // the picture in row 1. Each further column is a pair, such as Released and BMP_RELEASED.
    m_wrapper->MapAndAddIcons2Grid(&m_grid, map);
    EXPECT_EQ(m_resources.icons, (QStringList{"BMP_RELEASED", "BMP_DRAFT"}));
    // Row 3 was given a picture by the call for all rows above, so an empty cell here means the
    // mapping removed it.
    EXPECT_FALSE(m_grid.Cell(zyl::flex::cpPicture, 3, 0).isValid());
    QVariant noTable = QStringLiteral("ITEM.STATUS");
    EXPECT_EQ(errorOf([&] { m_wrapper->MapAndAddIcons2Grid(&m_grid, noTable); }), zyl::err::TypeMismatch);

    const struct {
        int row, col;
        QString tip;
    } tips[] = {{2, 2, "Draft"}, {0, 1, "Revision"}, {-1, -1, ""}, {9, 0, ""}};
    for (const auto& t : tips) {
        m_grid.setMouseCell(t.row, t.col);
        // An old text is set first, so that the empty tips for positions outside the grid (-1, and
        // 9 with four rows) prove that it is cleared.
        m_grid.setToolTipText(QStringLiteral("stale"));
        m_wrapper->ShowToolTip(&m_grid);
        EXPECT_EQ(m_grid.ToolTipText(), t.tip) << t.row << "," << t.col;
    }
}

TEST_F(clsGridWrapperListsTest, AResourceFileOfItsOwnGivesTheHeadings) {
    // SetUp registers only the grid component; this one is registered before InitResFile is
    // called.
    registerZylResComponent();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("grid_res.xml"));
    zyltest::writeFile(file, "<RESOURCES VERSION=\"1\"><TEXT ID=\"LBL_OWNER\">Owner</TEXT></RESOURCES>");
    zyl::XmlDocument doc;
    const QVariant cols = element(doc, QStringLiteral("<FIELDS><ITEM.OWNER LABEL=\"LBL_OWNER\"/></FIELDS>"));

    EXPECT_EQ(errorOf([&] { m_wrapper->InitResFile(dir.filePath(QStringLiteral("missing.xml"))); }), zyl::err::FileNotFound);
    ASSERT_TRUE(m_wrapper->InsertHeaders(&m_grid, cols));
    EXPECT_EQ(m_grid.TextMatrix(0, 0), QStringLiteral("<LBL_OWNER>"));  // still the caller's resources

    m_wrapper->InitResFile(file);
    // The heading is looked up when the headers are inserted, so they are inserted again after
    // each change of resources.
    ASSERT_TRUE(m_wrapper->InsertHeaders(&m_grid, cols));
    EXPECT_EQ(m_grid.TextMatrix(0, 0), QStringLiteral("Owner"));
    // Setting a resource object again takes the place of the file loaded before.
    m_wrapper->setResource(&m_resources);
    ASSERT_TRUE(m_wrapper->InsertHeaders(&m_grid, cols));
    EXPECT_EQ(m_grid.TextMatrix(0, 0), QStringLiteral("<LBL_OWNER>"));
}

}  // namespace
