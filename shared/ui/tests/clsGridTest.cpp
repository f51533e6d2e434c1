// Grid layout from a columns node and the UI definition, the layout cache, the fill from a
// rowset reply, and the layout written back into the columns node.
//
// Fixtures (tests/fixtures): clsGrid_ui_def.xml (the UI definition, put into the per-user
// download folder), clsGrid_res.xml (the header texts, as the per-user "zylres.xml"),
// clsGrid_space.xml (a space configuration with the views "Main" and "Other").
#include "clsGrid.h"
#include "ResourcesStandIn.h"

#include "clsResWrapper.h"
#include "clsUI_DefWrapper.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "TestSupport.h"
#include "Variant.h"
#include "xml/Xml.h"
#include "zylres.h"

#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

#include <functional>
#include <memory>
#include <ostream>


// The internal check of the fill, reached through the friend the class names.
struct clsGridTestAccess {
    // Forwards without moving the recordset, so the answer concerns whichever record is current at
    // the call.
    static bool GetRecordsetField(const zyl::Recordset& records, const QString& fieldName) {
        return clsGrid::GetRecordsetField(records, fieldName);
    }
};

namespace {

// The folder macro is joined to the literals at compile time, so it has to expand to a string
// literal. The path then leads into the source tree, whatever the working directory of the test
// run.
QString fixture(const QString& name) { return QStringLiteral(ZYL_TEST_SOURCE_DIR "/tests/fixtures/") + name; }

// The columns of the view "Main", in order.
enum MainColumn { Key, Name, Created, Quantity, Count, Note, Revision, MainColumns };

// A persisted-rowset reply. A null text (QString()) leaves the row's attribute out (a
// null value); any other text is written as the attribute's value.
QString rowsetOf(const QStringList& fields, const QList<QStringList>& rows) {
    // The text is built in two parts that must agree: a schema that declares each field once, then
    // one z:row element per record whose attributes carry the same field names.
    QString xml = QStringLiteral(
        "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
        "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\">"
        "<s:ElementType name=\"row\" content=\"eltOnly\">");
    for (int i = 0; i < fields.size(); ++i) {
        // Fields are numbered from 1 in rs:number while the list counts from 0, so the first field
        // gets number 1.
        xml += QStringLiteral("<s:AttributeType name=\"%1\" rs:number=\"%2\"><s:datatype dt:type=\"string\"/></s:AttributeType>")
                   .arg(fields[i])
                   .arg(i + 1);
    }
    xml += QStringLiteral("</s:ElementType></s:Schema><rs:data>");
    for (const QStringList& row : rows) {
        xml += QStringLiteral("<z:row");
        // The loop stops at the shorter of the two lists, so a row with fewer texts than there are
        // fields simply lacks the remaining attributes, and a surplus text is ignored.
        for (int i = 0; i < fields.size() && i < row.size(); ++i) {
            // The test is isNull and not isEmpty: QString() writes no attribute, while "" writes
            // an empty one. In kRows the second row therefore has no ITEM.NOTE and the third has
            // ITEM.NOTE="". The value is encoded so that quotes or ampersands in it cannot break
            // the markup.
            if (!row[i].isNull()) xml += QStringLiteral(" %1=\"%2\"").arg(fields[i], zyl::xmlEncode(row[i]));
        }
        xml += QStringLiteral("/>");
    }
    return xml + QStringLiteral("</rs:data></xml>");
}

// The text the grid shows for a date value.
QString shownDate(const QDate& date) {
    // The date is passed through a scratch grid of one column, so the expected text follows the
    // grid's own conversion and the default locale of the moment instead of a format written down
    // here. The result is read from the first row below the fixed ones.
    zyl::FlexGridModel scratch;
    scratch.setCols(1);
    zyl::VbArray table = zyl::VbArray::make2(0, 0, 0, 0);
    table.set(0, 0, date);
    scratch.LoadArray(table);
    return scratch.TextMatrix(scratch.FixedRows(), 0);
}

// Starts below the fixed rows, so header texts are left out and a grid with nothing but its header
// gives an empty list.
QStringList column(const zyl::FlexGridModel& grid, int col) {
    QStringList texts;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) texts << grid.TextMatrix(r, col);
    return texts;
}

// Keeps document order, so a comparison with the result checks the position of the children as
// well as their presence.
QStringList childNames(const zyl::XmlNode& node) {
    QStringList names;
    const zyl::XmlNodeList children = node.childNodes();
    for (int i = 0; i < children.length(); ++i) names << children.item(i).nodeName();
    return names;
}

// The reply the fill tests use: four rows, one field per column of the view "Main", in
// another order than the columns.
const QStringList kFields = {"ITEM.REVISION", "ITEM.ITEM_KEY", "ITEM.ITEM_NAME", "ITEM.CREATE_DATE",
                             "ITEM.QUANTITY", "ITEM.COUNT",    "ITEM.NOTE"};
// The texts follow the order of kFields, so the key is the second one. The keys arrive as B-2,
// A-1, C-3, D-4, which makes sorting visible. 03/05 and 05/03 tell month first from day first,
// 12/31 can be read in one way only, and "abc", "many" and "FOREVER" cannot be converted and must
// come through as text.
const QList<QStringList> kRows = {
    {"A", "B-2", "Bolt", "03/05/2006 10:30:00", "1234.5", "1234", "n1"},
    {"B", "A-1", "Anchor", "05/03/2006", "abc", "7", QString()},
    {"A", "C-3", "Cap", "12/31/2006", "-0.25", "1000000", ""},
    {"B", "D-4", QString(), "FOREVER", "", "many", "n4"},
};

// A resource object as the host offers it.
class HostResources : public zyltest::ResourcesStandIn {
    Q_OBJECT
public:
    // The prefix shows in a header which object supplied the text: LBL_GT_KEY becomes
    // "host:LBL_GT_KEY" here, whereas the grid's own wrapper gives "Key".
    QString text(const QString& key, const QVariant&) override { return QStringLiteral("host:") + key; }
};

// The lines the grid's logging category writes while it lives.
class GridLog {
public:
    GridLog() {
        // The list is static and outlives each object, so it is emptied first; otherwise lines of
        // an earlier test would satisfy has().
        lines().clear();
        // The message handler is one setting for the whole process. The previous one is kept for
        // the destructor to put back, so nested objects have to end in the reverse order of their
        // creation.
        m_previous = qInstallMessageHandler(&GridLog::handler);
    }
    ~GridLog() { qInstallMessageHandler(m_previous); }
    // A copy would put the previous handler back a second time, possibly over one installed since,
    // so copying is ruled out.
    GridLog(const GridLog&) = delete;
    GridLog& operator=(const GridLog&) = delete;
    // Static because Qt takes a plain function as handler, which has no object to write to.
    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }
    // True when one line names both texts.
    bool has(const QString& place, const QString& text) const {
        // Both texts must stand in the same line. Two separate lines, one with the place and one
        // with the message, do not count.
        for (const QString& line : lines())
            if (line.contains(place) && line.contains(text)) return true;
        return false;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& message) {
        // The category can be null and is checked before it is compared. Messages of other
        // categories are dropped and not passed on to the previous handler while this object
        // lives.
        if (context.category && QLatin1String(context.category) == QLatin1String("zyl.grid")) lines() << message;
    }
    QtMessageHandler m_previous = nullptr;
};

// Records the files the desktop is asked to open.
class OpenRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Qt finds this method by the name given to setUrlHandler, so it must remain a slot called
    // "open" that takes one QUrl.
    void open(const QUrl& url) { opened << url; }
};

// Gives each test a temporary folder of its own with the definition, the header texts and the
// space configuration in place, a German default locale and the layout cache off. Tests take a
// grid from newGrid(), lay it out with a node from mainNode() or otherNode(), and then fill or
// save it.
class clsGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // This comes before the first GetFolderPath call, so that the folders asked for below are
        // those of the temporary directory.
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        m_savedLocale = QLocale();
        // The default locale decides how numbers and dates are shown. With German settings 1234.5
        // appears as "1.234,5", which cannot be confused with the text of the reply.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        registerZylResComponent();

        // The definition and the header texts have to be in the download folder before a grid is
        // laid out, because tests that pass no reader rely on the files found there.
        const QString download = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        zyltest::writeFile(download + QStringLiteral("ui_def.xml"), zyltest::readFile(fixture(QStringLiteral("clsGrid_ui_def.xml"))));
        zyltest::writeFile(download + QStringLiteral("zylres.xml"), zyltest::readFile(fixture(QStringLiteral("clsGrid_res.xml"))));
        m_cache = modEnvironment::GetFolderPath(QStringLiteral("CACHE_DIR"));
        // The configuration is copied and loaded from the copy, so a test that saves to
        // m_spacePath cannot change the fixture, and the two files can be compared afterwards.
        m_spacePath = m_dir.filePath(QStringLiteral("space.xml"));
        zyltest::writeFile(m_spacePath, zyltest::readFile(fixture(QStringLiteral("clsGrid_space.xml"))));
        ASSERT_TRUE(m_space.load(m_spacePath)) << m_space.parseError().toStdString();
        // The cache is off unless a test asks for it, so a layout is built from the definition.
        // Tests that want it write "True" before they create the grid.
        setUseCache(QStringLiteral("False"));
    }
    // Runs even when an assertion in SetUp has stopped it early. That does no harm: m_savedLocale
    // then holds the default locale it was constructed with, and resetting an empty optional does
    // nothing.
    void TearDown() override {
        QLocale::setDefault(m_savedLocale);
        m_appData.reset();
    }

    // Writes the preference file ("zylpref.xml" of the settings folder) with this USE_CACHE.
    void setUseCache(const QString& value) {
        writePreferences(QStringLiteral("<PREFERENCES><USE_CACHE>%1</USE_CACHE></PREFERENCES>").arg(value).toUtf8());
    }
    // Takes raw bytes and does not check them, so that a test can write text which is not
    // well-formed XML.
    void writePreferences(const QByteArray& text) {
        zyltest::writeFile(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml"), text);
    }
    // The prefix is the first part of the layout file's name: the default together with the view
    // "Main" gives TracePaneItems_main.grd.
    std::unique_ptr<clsGrid> newGrid(const QString& prefix = QStringLiteral("TracePaneItems")) {
        auto grid = std::make_unique<clsGrid>();
        grid->setLayoutPrefix(prefix);
        return grid;
    }
    // The node is looked up anew on each call, so it is the current one even after a save has
    // rebuilt it or m_space was reloaded. It refers to the live document: setting an attribute on
    // the result changes m_space.
    zyl::XmlNode mainNode() const { return m_space.selectSingleNode(QStringLiteral("//TRACEPANEL/GRID_COLS")); }
    zyl::XmlNode otherNode() const { return m_space.selectSingleNode(QStringLiteral("//OTHERPANEL/GRID_COLS")); }
    static bool layout(clsGrid& grid, zyl::FlexGridModel& model, const zyl::XmlNode& node) {
        // LoadGridLayout takes the pointer by reference, so a null needs a variable of its own.
        // Null means that no reader is supplied and the grid has to find the definition itself.
        clsUI_DefWrapper* none = nullptr;
        return grid.LoadGridLayout(model, node, none);
    }
    QString layoutFile(const QString& name) const { return m_cache + name; }
    static QStringList headers(const zyl::FlexGridModel& grid) {
        QStringList texts;
        for (int c = 0; c < grid.Cols(); ++c) texts << grid.TextMatrix(0, c);
        return texts;
    }
    // Every per-column setting of a layout, as text.
    static QStringList settings(const zyl::FlexGridModel& grid) {
        // One line per column in the order key, header, hidden, width, data, sort, type, format,
        // alignment. Flags appear as 0 or 1, and column data that was not set appears as an empty
        // part between two bars.
        QStringList out;
        for (int c = 0; c < grid.Cols(); ++c) {
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(grid.ColKey(c), grid.TextMatrix(0, c))
                       .arg(grid.ColHidden(c))
                       .arg(grid.ColWidth(c))
                       .arg(zyl::vbText(grid.ColData(c)))
                       .arg(grid.ColSort(c))
                       .arg(grid.ColDataType(c))
                       .arg(grid.ColFormat(c))
                       .arg(grid.ColAlignment(c));
        }
        return out;
    }
    // Asks a fresh grid for its standard width, so the expectations hold whatever that number is.
    static int defaultColWidth() {
        zyl::FlexGridModel fresh;
        fresh.setCols(1);
        return fresh.ColWidth(0);
    }

    // Declared before the members that use the folder. Members are destroyed in reverse order, so
    // the folder is removed after they are gone.
    QTemporaryDir m_dir;
    // Optional because it needs the path of the folder and must begin in SetUp and end in
    // TearDown, not with the lifetime of the object.
    std::optional<zyltest::AppDataScope> m_appData;
    QLocale m_savedLocale;
    QString m_cache;
    QString m_spacePath;
    zyl::XmlDocument m_space;
    zyltest::ScriptedDialogsScope m_dialogs;
};

// ---- Layout ---------------------------------------------------------------------------------

TEST_F(clsGridTest, TheLayoutTakesColumnsFromTheUIDefinitionAndWidthsAndSortFromTheNode) {
    auto grid = newGrid();
    zyl::FlexGridModel model;
    EXPECT_TRUE(layout(*grid, model, mainNode()));

    // A layout produces the header row alone; data rows are added by the fill.
    EXPECT_EQ(model.Rows(), 1);
    EXPECT_EQ(model.FixedRows(), 1);
    // The stored width of 40000 is above 32767, the largest signed 16-bit number, so ITEM.NOTE
    // keeps the grid's standard width and gets no column data. The columns with no usable width
    // get 1000 as both width and data, and that value of the data later tells the fill to size
    // them to their content.
    const int width960 = defaultColWidth();
    // key|header|hidden|width|data|sort|type|format|alignment
    const QStringList expected = {
        "ITEM.ITEM_KEY|Key|0|2000|2000|1|8||1",
        "ITEM.ITEM_NAME|Name|0|1000|1000|0|8||1",           // -1 stored: absent
        "ITEM.CREATE_DATE|Created|0|1000|1000|0|7||1",
        "ITEM.QUANTITY|Quantity|0|1800|1800|0|5||1",         // "Double" in any case
        "ITEM.COUNT|Count|0|1000|1000|0|3||1",               // nothing stored
        QStringLiteral("ITEM.NOTE|Note|0|%1||0|8||1").arg(width960),  // 40000: width not set
        "ITEM.REVISION|Revision|1|1000|1000|0|8||1",         // required, no element: hidden
    };
    EXPECT_EQ(settings(model), expected);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(clsGridTest, EveryLayoutStartsFromTheGridDefaults) {
    auto grid = newGrid();
    zyl::FlexGridModel model;
    // The grid is first given settings that differ from the defaults expected below. The column
    // count is the exception: 3 is also the number of columns in the other view, so it is the
    // header texts at the end that show the columns were rebuilt.
    model.setRows(5);
    model.setCols(3);
    model.setFixedCols(2);
    model.setFixedRows(2);
    model.setEditable(2);
    model.setExtendLastCol(false);
    model.setScrollBars(0);
    model.setSheetBorder(0);
    model.setTextMatrix(1, 1, QStringLiteral("old"));
    layout(*grid, model, otherNode());
    EXPECT_EQ(model.FixedRows(), 1);
    EXPECT_EQ(model.FixedCols(), 0);
    EXPECT_EQ(model.Rows(), 1);
    EXPECT_EQ(model.Cols(), 3);
    EXPECT_EQ(model.Editable(), 0);
    EXPECT_EQ(model.FocusRect(), 0);
    EXPECT_TRUE(model.ExtendLastCol());
    EXPECT_EQ(model.ScrollBars(), 3);
    EXPECT_EQ(model.SheetBorder(), 0xFFFFFFu);
    EXPECT_EQ(headers(model), (QStringList{"Name", "Key", "Revision"}));
}

TEST_F(clsGridTest, AReaderPassedInIsUsedAndTheCallersReferenceCleared) {
    auto grid = newGrid();
    clsUI_DefWrapper reader;
    QString definition = QString::fromUtf8(zyltest::readFile(fixture(QStringLiteral("clsGrid_ui_def.xml"))));
    // The altered definition names a text key that the resources do not translate, so the key
    // itself appears as the header. Had the grid read the definition in the download folder, the
    // header would be "Key".
    definition.replace(QStringLiteral("LBL_GT_KEY"), QStringLiteral("LBL_OTHER_KEY"));
    reader.setXmlString(definition);
    clsUI_DefWrapper* reference = &reader;
    zyl::FlexGridModel model;
    EXPECT_TRUE(grid->LoadGridLayout(model, otherNode(), reference));
    // Only the caller's pointer is set to null. The reader is a local object of the test, and the
    // grid must not delete it.
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(headers(model), (QStringList{"Name", "LBL_OTHER_KEY", "Revision"}));
    EXPECT_FALSE(reader.XmlString().isEmpty());  // the reader itself lives on
}

TEST_F(clsGridTest, HeaderTextsComeFromTheResourceObjectGivenOrFromAWrapperOfItsOwn) {
    auto grid = newGrid();
    EXPECT_NE(qobject_cast<clsResWrapper*>(grid->Resource()), nullptr);
    {
        // The block ends the life of the resource object while the grid still has it set, which is
        // the situation the second half of the test needs. The object is on the stack, so the grid
        // must not take ownership of it.
        HostResources host;
        grid->setResource(&host);
        EXPECT_EQ(grid->Resource(), &host);
        zyl::FlexGridModel model;
        layout(*grid, model, otherNode());
        EXPECT_EQ(headers(model), (QStringList{"host:LBL_GT_NAME", "host:LBL_GT_KEY", "host:LBL_GT_REVISION"}));
    }
    // The object given is gone: the grid's own wrapper answers again.
    zyl::FlexGridModel model;
    layout(*grid, model, otherNode());
    EXPECT_EQ(headers(model), (QStringList{"Name", "Key", "Revision"}));
}

// Each view keeps its own widths and sort, although both views name the same columns.
TEST_F(clsGridTest, TwoViewsThatShareAColumnKeyKeepTheirOwnWidths) {
    // One grid object lays out both models, so a width or sort remembered by column key alone
    // would leak from the first view into the second. The other view has the name in column 0 and
    // the key in column 1.
    auto grid = newGrid();
    zyl::FlexGridModel main, other;
    layout(*grid, main, mainNode());
    layout(*grid, other, otherNode());
    EXPECT_EQ(main.ColWidth(Key), 2000);
    EXPECT_EQ(main.ColSort(Key), 1);
    EXPECT_EQ(main.ColWidth(Name), 1000);
    EXPECT_EQ(other.ColWidth(1), 3000);  // ITEM.ITEM_KEY
    EXPECT_EQ(other.ColSort(1), 0);
    EXPECT_EQ(other.ColWidth(0), 2500);  // ITEM.ITEM_NAME
    EXPECT_EQ(other.ColSort(0), 2);
}

TEST_F(clsGridTest, ANodeWithoutRequestFieldsGivesAGridWithoutColumns) {
    ASSERT_TRUE(m_space.loadXML(QStringLiteral("<SPACE><TRACEPANEL><GRID_COLS ID=\"Main\"/></TRACEPANEL></SPACE>")));
    auto grid = newGrid();
    zyl::FlexGridModel model;
    // Having no columns is not a failure: the call still returns true and leaves a header row
    // without columns.
    EXPECT_TRUE(layout(*grid, model, mainNode()));
    EXPECT_EQ(model.Cols(), 0);
    EXPECT_EQ(model.Rows(), 1);
}

// ---- The layout cache -----------------------------------------------------------------------

TEST_F(clsGridTest, TheCachePreferenceDecidesWhetherLayoutsAreKept) {
    // Each case gives the text of the preference file and whether a layout file must appear. -1
    // counts as true like 1, the node is found at a deeper level too, and text that is no Boolean
    // or no XML leaves the cache off. The very deep case checks that nesting beside the node does
    // not keep it from being found.
    const struct {
        const char* name;
        QByteArray preferences;  // empty: no file
        bool kept;
    } cases[] = {
        {"no preference file", QByteArray(), false},
        {"True", "<PREFERENCES><USE_CACHE>True</USE_CACHE></PREFERENCES>", true},
        {"1", "<PREFERENCES><USE_CACHE>1</USE_CACHE></PREFERENCES>", true},
        {"-1", "<PREFERENCES><USE_CACHE>-1</USE_CACHE></PREFERENCES>", true},
        {"false in lower case", "<PREFERENCES><USE_CACHE>false</USE_CACHE></PREFERENCES>", false},
        {"0", "<PREFERENCES><USE_CACHE>0</USE_CACHE></PREFERENCES>", false},
        {"no node", "<PREFERENCES><OTHER>1</OTHER></PREFERENCES>", false},
        {"deeper node", "<ROOT><PREFERENCES><USE_CACHE>True</USE_CACHE></PREFERENCES></ROOT>", true},
        {"not a Boolean", "<PREFERENCES><USE_CACHE>maybe</USE_CACHE></PREFERENCES>", false},
        {"not XML", "<PREFERENCES><USE_CACHE>", false},
        {"nested 200,000 levels deep beside the node",
         "<PREFERENCES>" + QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000) +
             "<USE_CACHE>True</USE_CACHE></PREFERENCES>",
         true},
    };
    const QString file = layoutFile(QStringLiteral("TracePaneItems_main.grd"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed at the start of each case. SetUp has already written preferences,
        // and a layout file left by the preceding case would make the existence check succeed by
        // itself.
        QFile::remove(file);
        const QString settings = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml");
        QFile::remove(settings);
        if (!c.preferences.isEmpty()) writePreferences(c.preferences);
        std::unique_ptr<clsGrid> grid;
        // A preference file that cannot be parsed must not stop the grid from being created.
        ASSERT_NO_THROW(grid = newGrid());
        zyl::FlexGridModel model;
        layout(*grid, model, mainNode());
        EXPECT_EQ(QFileInfo::exists(file), c.kept);
        // The columns are complete in each case; the preference affects whether the layout is
        // stored, not what it contains.
        EXPECT_EQ(model.Cols(), int(MainColumns));
    }
}

TEST_F(clsGridTest, WithTheCacheOnTheNextLayoutReadsTheFileAndAsksTheUIDefinitionNothing) {
    setUseCache(QStringLiteral("True"));
    auto grid = newGrid();
    zyl::FlexGridModel first;
    layout(*grid, first, mainNode());
    const QString file = layoutFile(QStringLiteral("TracePaneItems_main.grd"));
    ASSERT_TRUE(QFileInfo::exists(file));

    // A reader whose definition would give other headers is not asked.
    clsUI_DefWrapper reader;
    // This definition has no columns to offer, so the second layout can match the first only if it
    // came from the file.
    reader.setXmlString(QStringLiteral("<UI_DEF/>"));
    clsUI_DefWrapper* reference = &reader;
    zyl::FlexGridModel second;
    // Rows already in the target must be gone after a layout read from the file, just as after one
    // that was built.
    second.setRows(4);
    EXPECT_TRUE(grid->LoadGridLayout(second, mainNode(), reference));
    // The caller's pointer is cleared on this path as well, although the reader was not needed.
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(settings(second), settings(first));
    EXPECT_EQ(second.Rows(), 1);
    EXPECT_EQ(second.FixedRows(), 1);
}

// A layout file that is a symbolic link leading out of the cache folder is neither read nor
// written through: the layout is built from the UI definition, and the file it points to
// stays as it was.
TEST_F(clsGridTest, ALayoutFileLinkedOutOfTheCacheFolderIsNeitherReadNorWritten) {
    setUseCache(QStringLiteral("True"));
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString target = outside.filePath(QStringLiteral("victim.grd"));
    zyltest::writeFile(target, "not a layout");
    // The first argument is the existing file and the second the name of the link, so the expected
    // layout file name now leads to the target outside.
    ASSERT_TRUE(QFile::link(target, layoutFile(QStringLiteral("TracePaneItems_main.grd"))));
    auto grid = newGrid();
    zyl::FlexGridModel model;
    zyltest::LogCapture log;
    layout(*grid, model, mainNode());
    EXPECT_EQ(model.Cols(), int(MainColumns));
    EXPECT_EQ(zyltest::readFile(target), QByteArray("not a layout"));
    // One line is expected for the whole layout, not one for the attempt to read and another for
    // the attempt to write.
    EXPECT_EQ(log.linesWith(QStringLiteral("Bad file name")).size(), 1) << log.lines().join('\n').toStdString();
}

TEST_F(clsGridTest, DataRowsInALayoutFileAreDropped) {
    setUseCache(QStringLiteral("True"));
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    ASSERT_TRUE(grid->FillGridFromXml(model, rowsetOf(kFields, kRows)));
    // Overwrites the layout file with the filled grid, header and four data rows. The next layout
    // has to come back with the header alone but with its seven columns.
    model.SaveGrid(layoutFile(QStringLiteral("TracePaneItems_main.grd")));
    zyl::FlexGridModel again;
    layout(*grid, again, mainNode());
    EXPECT_EQ(again.Rows(), 1);
    EXPECT_EQ(again.Cols(), int(MainColumns));
}

TEST_F(clsGridTest, TheLayoutFileIsNamedByTheTrimmedPrefixAndTheViewInLowerCase) {
    setUseCache(QStringLiteral("True"));
    auto grid = newGrid(QStringLiteral("  TracePaneItems "));
    zyl::FlexGridModel model;
    // The blanks around the prefix go and the ID "Main" becomes "main", with an underscore between
    // the two parts.
    layout(*grid, model, mainNode());
    EXPECT_TRUE(QFileInfo::exists(layoutFile(QStringLiteral("TracePaneItems_main.grd"))));

    // Without an ID the view part is empty but the underscore stays, which gives
    // "TracePaneItems_.grd".
    mainNode().removeAttribute(QStringLiteral("ID"));
    layout(*grid, model, mainNode());
    EXPECT_TRUE(QFileInfo::exists(layoutFile(QStringLiteral("TracePaneItems_.grd"))));
}

// A prefix made from a user's space name cannot lead out of the cache folder.
TEST_F(clsGridTest, ASlashInThePrefixOrViewStaysInTheCacheFolder) {
    setUseCache(QStringLiteral("True"));
    // Slashes become underscores and dots stay: "TracePane../../x" turns into "TracePane.._.._x"
    // and the view "a/b" into "a_b". Without a slash the name cannot address another folder.
    auto grid = newGrid(QStringLiteral("TracePane../../x"));
    mainNode().setAttribute(QStringLiteral("ID"), QStringLiteral("a/b"));
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    EXPECT_TRUE(QFileInfo::exists(layoutFile(QStringLiteral("TracePane.._.._x_a_b.grd"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(m_cache).absoluteFilePath(QStringLiteral("../../x_a/b.grd"))));
    // Deleting has to apply the same replacement to the prefix as storing does, or the file would
    // not be found.
    grid->DeleteLayoutFiles();
    EXPECT_FALSE(QFileInfo::exists(layoutFile(QStringLiteral("TracePane.._.._x_a_b.grd"))));
}

TEST_F(clsGridTest, ALayoutWithoutRequestFieldsIsNotKept) {
    setUseCache(QStringLiteral("True"));
    // Without this attribute the layout has no columns. If that result were stored, the later
    // layout would read the empty file and the columns would stay away even after the
    // configuration is put right.
    mainNode().removeAttribute(QStringLiteral("BASE_OBJECT"));
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    EXPECT_EQ(model.Cols(), 0);
    EXPECT_FALSE(QFileInfo::exists(layoutFile(QStringLiteral("TracePaneItems_main.grd"))));

    // Once the configuration is right, the layout is built and kept.
    mainNode().setAttribute(QStringLiteral("BASE_OBJECT"), QStringLiteral("ITEM"));
    layout(*grid, model, mainNode());
    EXPECT_EQ(model.Cols(), int(MainColumns));
    EXPECT_TRUE(QFileInfo::exists(layoutFile(QStringLiteral("TracePaneItems_main.grd"))));
}

TEST_F(clsGridTest, ALayoutFileTheGridCannotLoadIsRebuiltAndReplaced) {
    setUseCache(QStringLiteral("True"));
    const QString file = layoutFile(QStringLiteral("TracePaneItems_main.grd"));
    zyltest::writeFile(file, "not a grid file");
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    EXPECT_EQ(model.Cols(), int(MainColumns));
    EXPECT_EQ(headers(model).first(), QStringLiteral("Key"));
    zyl::FlexGridModel check;
    // LoadGrid throws for a file it cannot read, so this shows that the unusable file was replaced
    // and not merely ignored.
    EXPECT_NO_THROW(check.LoadGrid(file));
    EXPECT_EQ(settings(check), settings(model));
}

TEST_F(clsGridTest, DeleteLayoutFilesDeletesThisPrefixOnly) {
    // Each name tests one condition. The prefix must be followed directly by the underscore
    // (AB_main.grd stays), the ending must be .grd (A_x.xml stays) and letter case counts
    // (a_main.grd stays).
    for (const char* name : {"A_main.grd", "A_other.grd", "AB_main.grd", "A_x.xml", "Z_main.grd", "a_main.grd"})
        zyltest::writeFile(layoutFile(QString::fromLatin1(name)), "x");
    auto grid = newGrid(QStringLiteral(" A "));
    EXPECT_FALSE(grid->DeleteLayoutFiles().isValid());
    QStringList left = QDir(m_cache).entryList(QDir::Files);
    // Sorted here so that the comparison does not depend on the order of the directory listing;
    // capitals come before small letters.
    left.sort();
    EXPECT_EQ(left, (QStringList{"AB_main.grd", "A_x.xml", "Z_main.grd", "a_main.grd"}));

    // With the cache folder gone there is nothing to delete, and the call must accept that
    // quietly.
    QDir(m_cache).removeRecursively();
    EXPECT_NO_THROW(grid->DeleteLayoutFiles());
}

// ---- Fill -------------------------------------------------------------------------------------

TEST_F(clsGridTest, TheFillShowsDatesWithoutTimeAndNumbersInDisplayForm) {
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    EXPECT_TRUE(grid->FillGridFromXml(model, rowsetOf(kFields, kRows)));
    // Four records and the header row.
    ASSERT_EQ(model.Rows(), 5);
    ASSERT_EQ(model.Cols(), int(MainColumns));
    // Sorted by the key (its stored sort).
    EXPECT_EQ(column(model, Key), (QStringList{"A-1", "B-2", "C-3", "D-4"}));
    // The other columns have to follow their key when the rows are sorted: A-1 was the second
    // record and now comes first, so Anchor precedes Bolt.
    EXPECT_EQ(column(model, Name), (QStringList{"Anchor", "Bolt", "Cap", ""}));
    // The first record holds 03/05/2006 10:30:00, which is shown as 5 March without its time.
    // "FOREVER" is no date and stays as it is.
    EXPECT_EQ(column(model, Created), (QStringList{shownDate(QDate(2006, 5, 3)), shownDate(QDate(2006, 3, 5)),
                                                   shownDate(QDate(2006, 12, 31)), "FOREVER"}));
    // "1234.5" is read with a decimal point and shown with the German comma and thousands dot.
    // "abc" is no number and is left alone, and an empty text stays empty instead of turning into
    // 0.
    EXPECT_EQ(column(model, Quantity), (QStringList{"abc", "1.234,5", "-0,25", ""}));
    EXPECT_EQ(column(model, Count), (QStringList{"7", "1.234", "1.000.000", "many"}));
    // A null value and an empty text look the same in the grid: A-1 has no ITEM.NOTE at all and
    // C-3 has an empty one.
    EXPECT_EQ(column(model, Note), (QStringList{"", "n1", "", "n4"}));
    EXPECT_EQ(column(model, Revision), (QStringList{"B", "A", "A", "B"}));
    EXPECT_EQ(model.TextMatrix(0, Key), QStringLiteral("Key"));
}

// The reply's dates are month first whatever the user's locale: 03/05 is 5 March, and a
// day above 12 is still a day.
TEST_F(clsGridTest, ADayFirstLocaleShowsTheRepliesDatesAsTheyAre) {
    // Replaces the German locale of SetUp for this test; TearDown puts back the one saved before
    // both.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    ASSERT_TRUE(grid->FillGridFromXml(model, rowsetOf(kFields, kRows)));
    EXPECT_EQ(model.TextMatrix(2, Created), QStringLiteral("05/03/2006"));  // B-2: 5 March
    EXPECT_EQ(model.TextMatrix(1, Created), QStringLiteral("03/05/2006"));  // 3 May
    EXPECT_EQ(model.TextMatrix(3, Created), QStringLiteral("31/12/2006"));
    // The number shows that the locale still governs the display: a comma for thousands and a
    // decimal point, from the same "1234.5".
    EXPECT_EQ(model.TextMatrix(2, Quantity), QStringLiteral("1,234.5"));
}

TEST_F(clsGridTest, ADateColumnFormattedAsShortTimeKeepsTheWholeValue) {
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    // Set after the layout, which writes the column settings, and before the fill, which looks at
    // the format. The value then appears exactly as the reply has it, month first and with its
    // time.
    model.setColFormat(Created, QStringLiteral("Short time"));
    ASSERT_TRUE(grid->FillGridFromXml(model, rowsetOf(kFields, kRows)));
    EXPECT_EQ(model.TextMatrix(2, Created), QStringLiteral("03/05/2006 10:30:00"));
}

TEST_F(clsGridTest, EachColumnTakesTheFieldOfItsKeyWhateverTheFieldsOfTheReply) {
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    // Fewer fields than columns, in another order, one of them no column asks for.
    ASSERT_TRUE(grid->FillGridFromXml(
        model, rowsetOf({"ITEM.COUNT", "OTHER.FIELD", "ITEM.ITEM_KEY"}, {{"5", "x", "K-1"}, {"6", "y", "K-0"}})));
    // The key column is sorted, so the second record comes first and its count of 6 moves with it.
    // A column whose field the reply lacks stays empty.
    EXPECT_EQ(column(model, Key), (QStringList{"K-0", "K-1"}));
    EXPECT_EQ(column(model, Count), (QStringList{"6", "5"}));
    EXPECT_EQ(column(model, Name), (QStringList{"", ""}));
    // More fields than columns: the reply is not the one the grid was laid out for.
    auto other = newGrid();
    zyl::FlexGridModel narrow;
    layout(*other, narrow, otherNode());
    // This grid has three columns and is given content first, so that the refused fill below can
    // be seen to leave the old row in place.
    ASSERT_TRUE(other->FillGridFromXml(narrow, rowsetOf({"ITEM.ITEM_KEY"}, {{"K-1"}})));
    // Created after the successful fill, so the line found in the log must come from the refused
    // one.
    GridLog log;
    EXPECT_FALSE(other->FillGridFromXml(narrow, rowsetOf(kFields, kRows)));
    EXPECT_EQ(narrow.Rows(), 2);
    EXPECT_EQ(narrow.Cols(), 3);
    EXPECT_EQ(narrow.TextMatrix(1, 1), QStringLiteral("K-1"));
    EXPECT_TRUE(log.has(QStringLiteral("clsGrid:FillGridFromXml"), QStringLiteral("7 fields")));
}

// A field counts when the current record has it with a value, an empty text included; a
// record without the attribute (Null) or a name the reply lacks does not.
TEST_F(clsGridTest, GetRecordsetFieldAsksTheCurrentRecordForAValue) {
    // The first record has no ITEM.NAME and the second has an empty one, so the same question gets
    // false and then true. The names are matched without regard to case.
    const std::unique_ptr<zyl::Recordset> records =
        clsXmlWrapper().getRecordset(rowsetOf({"ITEM.ITEM_KEY", "ITEM.NAME"}, {{"K-1", QString()}, {"K-2", ""}}));
    ASSERT_TRUE(records);
    const struct {
        const char* field;
        bool first, second;
    } cases[] = {
        {"ITEM.ITEM_KEY", true, true},
        {"item.item_key", true, true},
        {"ITEM.NAME", false, true},
        {"ITEM.COUNT", false, false},
        {"", false, false},
    };
    // The first pass asks the record the set starts on. The same cases are asked again after the
    // move, with the expectation for the second record.
    for (const auto& c : cases) EXPECT_EQ(clsGridTestAccess::GetRecordsetField(*records, c.field), c.first) << c.field;
    records->MoveNext();
    for (const auto& c : cases) EXPECT_EQ(clsGridTestAccess::GetRecordsetField(*records, c.field), c.second) << c.field;
}

TEST_F(clsGridTest, MoreThan32767RowsAreShown) {
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, otherNode());
    QList<QStringList> rows;
    // The numbers are padded to five digits, K-00000 to K-39999, so text order equals number
    // order. 40000 rows are more than a signed 16-bit row counter could hold.
    for (int i = 0; i < 40000; ++i) rows << QStringList{QStringLiteral("K-%1").arg(i, 5, 10, QLatin1Char('0'))};
    ASSERT_TRUE(grid->FillGridFromXml(model, rowsetOf({"ITEM.ITEM_KEY"}, rows)));
    EXPECT_EQ(model.Rows(), 40001);
    EXPECT_EQ(model.TextMatrix(40000, 1), QStringLiteral("K-39999"));
}

TEST_F(clsGridTest, AnEmptyReplyEmptiesTheGridAndItsLayoutIsNotSaved) {
    const struct {
        const char* name;
        QString reply;
    } cases[] = {
        {"empty text", QString()},
        {"not XML", QStringLiteral("<DeResult>")},
        {"no rowset", QStringLiteral("<DeResult>null</DeResult>")},
        {"no rows", rowsetOf(kFields, {})},
    };
    auto grid = newGrid();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh grid is laid out for each reply, so each case begins with columns and a header
        // that the fill has to take away.
        zyl::FlexGridModel model;
        layout(*grid, model, mainNode());
        EXPECT_FALSE(grid->FillGridFromXml(model, c.reply));
        // The header and the columns go too, not just the data rows.
        EXPECT_EQ(model.Rows(), 0);
        EXPECT_EQ(model.Cols(), 0);
        const QString before = mainNode().xml();
        // An emptied grid has no columns left to describe. Saving it would wipe the stored widths
        // and sort, so the save is refused and the node keeps its text.
        EXPECT_FALSE(grid->SaveGridLayout(model, m_space, m_spacePath, QStringLiteral("//TRACEPANEL/GRID_COLS")));
        EXPECT_EQ(mainNode().xml(), before);
    }
}

TEST_F(clsGridTest, ColumnsWithData1000AreSizedToTheirContentOthersKeepTheirWidth) {
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    ASSERT_TRUE(grid->FillGridFromXml(model, rowsetOf(kFields, kRows)));
    // Key and Quantity carry 2000 and 1800 as column data and Note carries none, so the fill
    // leaves their widths alone.
    EXPECT_EQ(model.ColWidth(Key), 2000);
    EXPECT_EQ(model.ColWidth(Quantity), 1800);
    EXPECT_EQ(model.ColWidth(Note), defaultColWidth());
    // The expected width is measured and not written down: the header and data texts of the column
    // are copied into a grid with one column, and that grid sizes itself.
    for (int c : {Name, Created, Count}) {
        zyl::FlexGridModel sized;
        sized.setCols(1);
        sized.setRows(model.Rows());
        sized.setFixedRows(1);
        for (int r = 0; r < model.Rows(); ++r) sized.setTextMatrix(r, 0, model.TextMatrix(r, c));
        sized.AutoSize(0);
        EXPECT_EQ(model.ColWidth(c), sized.ColWidth(0)) << "column " << c;
    }
}

// Sorted columns are sorted one after another in column order: the last one decides.
TEST_F(clsGridTest, TheFillReappliesTheSortOfEverySortedColumnInColumnOrder) {
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    // The key column is already sorted ascending by its stored setting. Sorting by key gives A-1,
    // B-2, C-3, D-4, and sorting that by revision downwards gives B for A-1 and D-4, then A for
    // B-2 and C-3. Rows with the same revision keep their key order, so the second sort must be
    // stable.
    model.setColSort(Revision, zyl::flex::sortGenericDescending);
    ASSERT_TRUE(grid->FillGridFromXml(model, rowsetOf(kFields, kRows)));
    EXPECT_EQ(column(model, Revision), (QStringList{"B", "B", "A", "A"}));
    EXPECT_EQ(column(model, Key), (QStringList{"A-1", "D-4", "B-2", "C-3"}));
}

TEST_F(clsGridTest, SetColumnSortSortsByOneColumnOnly) {
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    // The key column had a stored sort of 1, so its 0 in the loop shows that older settings are
    // cleared and not just added to.
    grid->SetColumnSort(model, 2, 1);
    for (int c = 0; c < model.Cols(); ++c) EXPECT_EQ(model.ColSort(c), c == 2 ? 1 : 0) << "column " << c;
}

// ---- Save ------------------------------------------------------------------------------------

TEST_F(clsGridTest, SaveGridLayoutWritesVisibleColumnsWidthsAndSortAndKeepsUnderscoreChildren) {
    setUseCache(QStringLiteral("True"));
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    const QString file = layoutFile(QStringLiteral("TracePaneItems_main.grd"));
    ASSERT_TRUE(QFileInfo::exists(file));
    ASSERT_TRUE(grid->FillGridFromXml(model, rowsetOf(kFields, kRows)));
    // The changes are made after the fill, because the fill sizes some columns itself. That is
    // also why the width of the name column is read back below instead of being given as a number.
    model.setColWidth(Quantity, 2222);
    model.setColHidden(Count, true);
    grid->SetColumnSort(model, Name, 2);
    const int nameWidth = model.ColWidth(Name);
    const QString otherBefore = otherNode().xml();

    // The second pass shows that saving replaces the column elements. If it appended them, the
    // list of children would grow and the comparison would fail.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        EXPECT_TRUE(grid->SaveGridLayout(model, m_space, QString(), QStringLiteral("//TRACEPANEL/GRID_COLS")));
        const zyl::XmlNode node = mainNode();
        // Children that begin with an underscore stay in front, followed by the visible columns in
        // grid order. The count column was hidden just now and the revision column by the layout,
        // so neither has an element.
        EXPECT_EQ(childNames(node), (QStringList{"_FILTER", "_OPTIONS", "ITEM.ITEM_KEY", "ITEM.ITEM_NAME",
                                                 "ITEM.CREATE_DATE", "ITEM.QUANTITY", "ITEM.NOTE"}));
        EXPECT_EQ(node.selectSingleNode(QStringLiteral("_FILTER")).getAttribute(QStringLiteral("MODE")), QStringLiteral("ALL"));
        auto attr = [&](const char* element, const char* name) {
            return node.selectSingleNode(QString::fromLatin1(element)).getAttribute(QString::fromLatin1(name));
        };
        EXPECT_EQ(attr("ITEM.ITEM_KEY", "WIDTH"), QStringLiteral("2000"));
        // Sorting by name took the sort away from the key column, and the 0 is written out and not
        // left off.
        EXPECT_EQ(attr("ITEM.ITEM_KEY", "SORT"), QStringLiteral("0"));
        EXPECT_EQ(attr("ITEM.ITEM_NAME", "WIDTH"), QString::number(nameWidth));
        EXPECT_EQ(attr("ITEM.ITEM_NAME", "SORT"), QStringLiteral("2"));
        EXPECT_EQ(attr("ITEM.QUANTITY", "WIDTH"), QStringLiteral("2222"));
        // The other view is not touched, although it names the same columns.
        EXPECT_EQ(otherNode().xml(), otherBefore);
    }
    // The stored layout is deleted by the save, since reading it again would bring back the widths
    // from before.
    EXPECT_FALSE(QFileInfo::exists(file));
    // Without a file path the configuration file is not written.
    EXPECT_EQ(zyltest::readFile(m_spacePath), zyltest::readFile(fixture(QStringLiteral("clsGrid_space.xml"))));

    // The next layout rebuilds from the saved configuration and keeps a new file.
    zyl::FlexGridModel again;
    layout(*grid, again, mainNode());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(again.ColWidth(Quantity), 2222);
    EXPECT_EQ(again.ColSort(Name), 2);
    // The hidden column has gone: KEY, NAME, CREATE_DATE, QUANTITY, NOTE and the required REVISION.
    EXPECT_EQ(again.Cols(), 6);
    // The note column was number 5 and moves to 4, because the count column before it is no longer
    // part of the view.
    EXPECT_EQ(again.ColKey(4), QStringLiteral("ITEM.NOTE"));
}

TEST_F(clsGridTest, SaveGridLayoutSavesTheConfigurationToTheFileGiven) {
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    ASSERT_TRUE(grid->FillGridFromXml(model, rowsetOf(kFields, kRows)));
    model.setColWidth(Key, 3333);
    const QString target = m_dir.filePath(QStringLiteral("saved.xml"));
    // The search starts at the parent of the columns node, so a relative path is enough. What is
    // written is nevertheless the whole document, as the check for the other panel shows.
    EXPECT_TRUE(grid->SaveGridLayout(model, mainNode().parentNode(), target, QStringLiteral("GRID_COLS")));
    zyl::XmlDocument saved;
    ASSERT_TRUE(saved.load(target));
    EXPECT_EQ(saved.selectSingleNode(QStringLiteral("//TRACEPANEL/GRID_COLS/ITEM.ITEM_KEY")).getAttribute(QStringLiteral("WIDTH")),
              QStringLiteral("3333"));
    EXPECT_FALSE(saved.selectSingleNode(QStringLiteral("//OTHERPANEL/GRID_COLS")).isNull());
}

TEST_F(clsGridTest, SaveGridLayoutChangesNothingForAHeaderOnlyGridOrAPathThatFindsNoNode) {
    setUseCache(QStringLiteral("True"));
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    const QString before = m_space.xml();
    // The grid has just been laid out and consists of its header, which is not enough for a save.
    EXPECT_FALSE(grid->SaveGridLayout(model, m_space, m_spacePath, QStringLiteral("//TRACEPANEL/GRID_COLS")));
    // Filled in between so that the next refusal can only be due to the path.
    ASSERT_TRUE(grid->FillGridFromXml(model, rowsetOf(kFields, kRows)));
    EXPECT_FALSE(grid->SaveGridLayout(model, m_space, m_spacePath, QStringLiteral("//NOWHERE")));
    EXPECT_EQ(m_space.xml(), before);
    EXPECT_TRUE(QFileInfo::exists(layoutFile(QStringLiteral("TracePaneItems_main.grd"))));
}

TEST_F(clsGridTest, SaveGridLayoutUsesTheFilePathWithoutSurroundingBlanks) {
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, mainNode());
    ASSERT_TRUE(grid->FillGridFromXml(model, rowsetOf(kFields, kRows)));
    model.setColWidth(Key, 3456);
    const QString target = m_dir.filePath(QStringLiteral("padded.xml"));
    // The file must appear under the name without the blanks; it is loaded from there below.
    EXPECT_TRUE(grid->SaveGridLayout(model, m_space, QStringLiteral("  ") + target + QStringLiteral("   "),
                                     QStringLiteral("//TRACEPANEL/GRID_COLS")));
    zyl::XmlDocument saved;
    ASSERT_TRUE(saved.load(target));
    EXPECT_EQ(saved.selectSingleNode(QStringLiteral("//TRACEPANEL/GRID_COLS/ITEM.ITEM_KEY")).getAttribute(QStringLiteral("WIDTH")),
              QStringLiteral("3456"));
}

// A save that fails changes nothing: the columns node (children, their order, the blanks
// between them and their numbers) and the layout file stay as they were.
TEST_F(clsGridTest, ASaveThatFailsLeavesTheColumnsNodeAndTheLayoutFileAsTheyWere) {
    // Each case spoils either the target or the grid, so that the save fails for a different
    // reason: a folder cannot be written as a file, 40000 does not fit into 16 bits, and a name
    // with blanks is no XML element name.
    const struct {
        const char* name;
        std::function<void(zyl::FlexGridModel&, QString&)> spoil;  // may change the grid and the target
    } cases[] = {
        // Written as root in CI, so no permissions: the target is a folder.
        {"target is a folder", [this](zyl::FlexGridModel&, QString& target) {
             target = m_dir.filePath(QStringLiteral("folder.xml"));
             QDir().mkpath(target);
         }},
        {"width beyond 16 bits", [](zyl::FlexGridModel& model, QString&) { model.setColWidth(Quantity, 40000); }},
        {"key that is no element name", [](zyl::FlexGridModel& model, QString&) {
             model.setColKey(Name, QStringLiteral("NOT A NAME"));
         }},
    };
    setUseCache(QStringLiteral("True"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = newGrid();
        const QString file = layoutFile(QStringLiteral("TracePaneItems_main.grd"));
        QFile::remove(file);
        zyl::FlexGridModel model;
        layout(*grid, model, mainNode());
        ASSERT_TRUE(QFileInfo::exists(file));
        ASSERT_TRUE(grid->FillGridFromXml(model, rowsetOf(kFields, kRows)));
        // These two changes are valid in themselves. They would show up in the document if a
        // failing save left part of its work behind.
        model.setColHidden(Count, true);
        model.setColWidth(Key, 2345);
        QString target;
        c.spoil(model, target);
        // Taken after the spoiling and right before the save, so any difference found afterwards
        // was made by the save.
        const QString before = m_space.xml();
        GridLog log;
        EXPECT_FALSE(grid->SaveGridLayout(model, m_space, target, QStringLiteral("//TRACEPANEL/GRID_COLS")));
        EXPECT_EQ(m_space.xml(), before);
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_TRUE(log.has(QStringLiteral("clsGrid:SaveGridLayout"), QStringLiteral("error")));
        // The node put back is the live one: a later save that succeeds writes it.
        model.setColWidth(Quantity, 1500);
        // Together with the width set above, this undoes the two ways in which a case can have
        // spoiled the grid. The folder case needs no undoing, because the second save passes no
        // target.
        model.setColKey(Name, QStringLiteral("ITEM.ITEM_NAME"));
        EXPECT_TRUE(grid->SaveGridLayout(model, m_space, QString(), QStringLiteral("//TRACEPANEL/GRID_COLS")));
        // The width set before the failure arrives now, which shows that the grid kept its changes
        // and that the node found by the path is the one being written.
        EXPECT_EQ(mainNode().selectSingleNode(QStringLiteral("ITEM.ITEM_KEY")).getAttribute(QStringLiteral("WIDTH")),
                  QStringLiteral("2345"));
        EXPECT_FALSE(QFileInfo::exists(file));
        // The successful save changed the document in memory, so it is loaded again for the next
        // case. The file itself was not written by either save.
        ASSERT_TRUE(m_space.load(m_spacePath));
    }
}

TEST_F(clsGridTest, AStepSkippedWhileLayingOutIsLogged) {
    mainNode().removeAttribute(QStringLiteral("BASE_OBJECT"));
    auto grid = newGrid();
    zyl::FlexGridModel model;
    GridLog log;
    // The skipped step does not make the call fail, so the log is where the cause can be found.
    EXPECT_TRUE(layout(*grid, model, mainNode()));
    EXPECT_EQ(model.Cols(), 0);
    EXPECT_TRUE(log.has(QStringLiteral("clsGrid:LoadGridLayout"), QStringLiteral("skipped the columns")));
}

TEST_F(clsGridTest, ColumnsWhoseKeysBeginWithUnderscoreGetNoElement) {
    auto grid = newGrid();
    zyl::FlexGridModel model;
    layout(*grid, model, otherNode());
    // Rows are needed because a grid with just its header is not saved.
    ASSERT_TRUE(grid->FillGridFromXml(model, rowsetOf({"ITEM.ITEM_KEY"}, {{"K-1"}, {"K-2"}})));
    // Renames the name column. Its former element disappears with the save and no new one is
    // written, since names with an underscore belong to the children that are not columns.
    model.setColKey(0, QStringLiteral("_LOCAL"));
    EXPECT_TRUE(grid->SaveGridLayout(model, m_space, QString(), QStringLiteral("//OTHERPANEL/GRID_COLS")));
    EXPECT_EQ(childNames(otherNode()), QStringList{"ITEM.ITEM_KEY"});
}

// ---- The grid widget --------------------------------------------------------------------------

TEST_F(clsGridTest, TheGridWidgetIsLaidOutFilledAndSaved) {
    auto grid = newGrid();
    // Runs layout, fill, sort and save once on the widget in place of the bare model, with results
    // that match those of the model tests.
    zyl::FlexGrid widget;
    clsUI_DefWrapper* none = nullptr;
    EXPECT_TRUE(grid->LoadGridLayout(widget, mainNode(), none));
    EXPECT_EQ(widget.Cols(), int(MainColumns));
    EXPECT_TRUE(grid->FillGridFromXml(widget, rowsetOf(kFields, kRows)));
    EXPECT_EQ(widget.Rows(), 5);
    grid->SetColumnSort(widget, Count, 1);
    EXPECT_EQ(widget.ColSort(Key), 0);
    EXPECT_TRUE(grid->SaveGridLayout(widget, m_space, QString(), QStringLiteral("//TRACEPANEL/GRID_COLS")));
    EXPECT_EQ(mainNode().selectSingleNode(QStringLiteral("ITEM.COUNT")).getAttribute(QStringLiteral("SORT")), QStringLiteral("1"));
}

// ---- Documents ----------------------------------------------------------------------------------

TEST_F(clsGridTest, ShellDocOpensDocumentsButNoProgramsOrDesktopEntries) {
    OpenRecorder recorder;
    // The handler is registered for the whole process and for the "file" scheme, so opening a
    // local document reaches the recorder and starts no application. It is removed again before
    // the recorder goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const QString document = m_dir.filePath(QStringLiteral("drawing.pdf"));
    const QString script = m_dir.filePath(QStringLiteral("run.sh"));
    const QString entry = m_dir.filePath(QStringLiteral("app.desktop"));
    zyltest::writeFile(document, "%PDF");
    zyltest::writeFile(script, "#!/bin/sh\n");
    // The permission to execute is what makes the script a program here. The desktop entry does
    // not get it, so it must be refused without that sign.
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    zyltest::writeFile(entry, "[Desktop Entry]\n");

    auto grid = newGrid();
    grid->ShellDoc(document);
    grid->ShellDoc(script);
    grid->ShellDoc(entry);
    // A path without a file and the folder itself are passed as well; neither may reach the
    // desktop.
    grid->ShellDoc(m_dir.filePath(QStringLiteral("missing.pdf")));
    grid->ShellDoc(m_dir.path());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Of the five calls just the first gets through, so the list holds exactly one address.
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(document)});
}

}  // namespace

#include "clsGridTest.moc"
