// The grid component: columns from columns nodes, rows from replies and row data, pictures,
// layouts written back, selection by keys, and object trees with placeholder rows.
#include "Grid.h"
#include "ResourcesStandIn.h"
#include "zylgrid.h"

#include "Automation.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "clsUI_DefWrapper.h"
#include "rowset/Recordset.h"
#include "rowset/RowsetChunks.h"
#include "modEnvironment.h"
#include "xml/Xml.h"
#include "zylmetadata2.h"

#include <QFile>
#include <QLocale>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <functional>

using zyltest::errorOf;

namespace {

const QString kDownload = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/");

// The host's shared resources as the component calls them: texts and icons by key.
class Resources : public zyltest::ResourcesStandIn {
    Q_OBJECT
public:
    // The brackets let a test tell a header that was looked up (<LBL_EO_ID>) from one that shows a
    // column key as it stands.
    QString text(const QString& key, const QVariant&) override { return QStringLiteral("<") + key + QStringLiteral(">"); }
    // A key without the BMP_ prefix raises error 326 before anything is recorded, so icons lists
    // just the keys that were answered with a picture.
    Q_INVOKABLE QVariant ipicResIcon(const QString& key) override {
        if (!key.startsWith(QLatin1String("BMP_"))) zyl::vbRaise(326, QStringLiteral("Resource with identifier '%1' not found").arg(key));
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        icons << key;
        return picture;
    }
    // In the order of the requests. Each test gets a new fixture and so starts with an empty list.
    QStringList icons;
};

// Gives the document element, or the node that path selects, wrapped as the grid's methods take
// it. The document is local, so callers rely on a node staying usable after the XmlDocument it
// came from is gone.
QVariant node(const QString& xml, const QString& path = QString()) {
    zyl::XmlDocument doc;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a parse failure is
    // reported with its text and the helper goes on.
    EXPECT_TRUE(doc.loadXML(xml)) << xml.toStdString();
    const zyl::XmlNode n = path.isEmpty() ? doc.documentElement() : doc.selectSingleNode(path);
    return QVariant::fromValue(n);
}

// A rowset reply with the fields and rows given ("|" between the values of a row).
QString rowset(const QStringList& fields, const QStringList& rows, bool inEnvelope = false) {
    // The schema part declares the field names; the data part holds one z:row per row, with the
    // values as attributes named after the fields.
    QString xml = QStringLiteral("<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
                                 "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\">");
    for (const QString& f : fields) xml += QStringLiteral("<s:AttributeType name=\"%1\"></s:AttributeType>").arg(f);
    xml += QStringLiteral("</s:ElementType></s:Schema><rs:data>");
    for (const QString& row : rows) {
        // Empty parts are kept, so "P-1000|A||0|1|ITEM" gives six values with an empty third one,
        // and the later values stay with their own fields.
        const QStringList values = row.split(QLatin1Char('|'));
        xml += QStringLiteral("<z:row");
        // value(i) is empty past the end, so a short row gets empty attributes, while surplus
        // values are dropped. Encoding lets a value such as "R&D <x>" stand in an attribute. Name
        // and value go in through one arg() call, so a "%2" inside the name is not taken for a
        // place marker.
        for (int i = 0; i < fields.size(); ++i) xml += QStringLiteral(" %1=\"%2\"").arg(fields[i], zyl::xmlEncode(values.value(i)));
        xml += QStringLiteral("></z:row>");
    }
    xml += QStringLiteral("</rs:data></xml>");
    // The grid has to find the same rowset whether it comes bare or inside the DeResult of a
    // server response.
    if (inEnvelope)
        xml = QStringLiteral("<Response><ResultCode>OK</ResultCode><MethodResponses><MethodResponse><DeResult>") + xml +
              QStringLiteral("</DeResult></MethodResponse></MethodResponses></Response>");
    return xml;
}


// Starts at row 0, so the header text comes first, and hidden rows are listed too.
QStringList column(const zyl::FlexGridModel& g, int col) {
    QStringList texts;
    for (int r = 0; r < g.Rows(); ++r) texts << g.TextMatrix(r, col);
    return texts;
}

// Six children give five columns, because a name with a leading underscore is no column. "False"
// and "0" both hide a column, and the last WIDTH is not a number, which must leave the default
// width.
const char* const kFields = R"(<TASK_LIST><FIELDS>
  <_SETTINGS KEEP="1"/>
  <EO_USER_TASK.EO_ID LABEL="LBL_EO_ID" WIDTH="1500"/>
  <FLAGS.USER_PIC ICON="BMP_USER_HEADER" PICTURES="True" RESIZE_LOCK="True" WIDTH="300"/>
  <EO_USER_TASK.ARRIVAL_DATE LABEL="LBL_ARRIVAL" TYPE="date" FORMAT="Short date"/>
  <FONT_STYLE VISIBLE="False"/>
  <FONT_COLOR VISIBLE="0" WIDTH="wide"/>
</FIELDS></TASK_LIST>)";

// The grid works on whichever model a call passes, so the model is a separate member. The
// resources are declared before the grid that gets their address and are therefore destroyed after
// it.
class GridTest : public ::testing::Test {
protected:
    // A derived fixture that overrides SetUp has to call this one itself, or its grid is left
    // without the resources.
    void SetUp() override { m_grid.setResource(&m_resources); }
    zyl::FlexGridModel m_model;
    Resources m_resources;
    zylgrid::Grid m_grid;
};

TEST_F(GridTest, InsertHeadersLaysOutTheHeaderRowAndTheColumnsOfTheNode) {
    // Starting from 5 rows and 9 columns shows that InsertHeaders sets the size anew: the header
    // row and the five columns of the node remain, and nothing of the old layout.
    m_model.setRows(5);
    m_model.setCols(9);
    ASSERT_TRUE(m_grid.InsertHeaders(&m_model, node(QString::fromLatin1(kFields), QStringLiteral("//TASK_LIST/FIELDS"))));
    EXPECT_EQ(m_model.Rows(), 1);
    EXPECT_EQ(m_model.FixedRows(), 1);
    EXPECT_EQ(m_model.FixedCols(), 0);
    ASSERT_EQ(m_model.Cols(), 5);
    const QStringList keys{"EO_USER_TASK.EO_ID", "FLAGS.USER_PIC", "EO_USER_TASK.ARRIVAL_DATE", "FONT_STYLE", "FONT_COLOR"};
    // Keys are the full element names, in the order of the children; rows are later matched to
    // columns by these keys.
    for (int c = 0; c < keys.size(); ++c) EXPECT_EQ(m_model.ColKey(c), keys[c]);
    EXPECT_EQ(m_model.TextMatrix(0, 0), QStringLiteral("<LBL_EO_ID>"));
    EXPECT_EQ(m_model.TextMatrix(0, 3), QStringLiteral("FONT_STYLE"));  // no label: the key
    EXPECT_EQ(m_model.ColWidth(0), 1500);
    EXPECT_EQ(m_model.ColWidth(4), m_model.defaultColWidth());  // "wide" is no width
    EXPECT_FALSE(m_model.ColHidden(0));
    EXPECT_TRUE(m_model.ColHidden(3));
    EXPECT_TRUE(m_model.ColHidden(4));
    EXPECT_EQ(m_model.ColDataType(2), zyl::flex::dtDate);
    EXPECT_EQ(m_model.ColFormat(2), QStringLiteral("Short date"));
    // Attributes without a column property of their own travel in the ColData array: index 1 holds
    // the word RESIZE_LOCK, 2 the word PICTURES and 3 the key of the header icon. A column without
    // the attribute has empty text at that index.
    const zyl::VbArray data = zyl::toArray(m_model.ColData(1));
    EXPECT_EQ(zyl::vbText(data.at(1)), QStringLiteral("RESIZE_LOCK"));
    EXPECT_EQ(zyl::vbText(data.at(2)), QStringLiteral("PICTURES"));
    EXPECT_EQ(zyl::vbText(data.at(3)), QStringLiteral("BMP_USER_HEADER"));
    EXPECT_EQ(zyl::vbText(zyl::toArray(m_model.ColData(0)).at(1)), QString());

    // Both a null node and a node whose only child starts with an underscore give no columns, and
    // that is answered with False rather than an error.
    EXPECT_FALSE(m_grid.InsertHeaders(&m_model, QVariant::fromValue(zyl::XmlNode())));
    EXPECT_FALSE(m_grid.InsertHeaders(&m_model, node(QStringLiteral("<FIELDS><_ONLY/></FIELDS>"))));
}

TEST_F(GridTest, RowsAreWrittenFromNameValuePairsAndGetTheirLookAndPictures) {
    ASSERT_TRUE(m_grid.InsertHeaders(&m_model, node(QString::fromLatin1(kFields), QStringLiteral("//FIELDS"))));
    // The bounds are inclusive: pairs 0 to 4, with the name in column 0 and the value in column 1.
    zyl::VbArray pairs = zyl::VbArray::make2(0, 4, 0, 1);
    // NOT_A_COLUMN matches no key and must be skipped without failing the call; FONT_STYLE comes
    // twice to settle which value stays.
    const QStringList names{"EO_USER_TASK.EO_ID", "FLAGS.USER_PIC", "NOT_A_COLUMN", "FONT_STYLE", "FONT_STYLE"};
    const QStringList values{"EO-7", "BMP_USER", "x", "Regular", "Bold"};
    for (int i = 0; i < 5; ++i) {
        pairs.set(i, 0, names[i]);
        pairs.set(i, 1, values[i]);
    }
    // Row -1 means append, so the grid grows from the header alone to two rows.
    ASSERT_TRUE(m_grid.AddRow2Grid(&m_model, zyl::vbArray(pairs), -1));
    ASSERT_EQ(m_model.Rows(), 2);
    EXPECT_EQ(m_model.TextMatrix(1, 0), QStringLiteral("EO-7"));
    EXPECT_EQ(m_model.TextMatrix(1, 3), QStringLiteral("Bold"));  // the later pair of a name wins

    pairs.set(0, 1, QStringLiteral("EO-8"));
    ASSERT_TRUE(m_grid.AddRow2Grid(&m_model, zyl::vbArray(pairs), 1));  // rewrites the row in place
    EXPECT_EQ(m_model.Rows(), 2);
    EXPECT_EQ(m_model.TextMatrix(1, 0), QStringLiteral("EO-8"));
    EXPECT_FALSE(m_grid.AddRow2Grid(&m_model, zyl::vbArray(pairs), 0));  // not the header
    EXPECT_FALSE(m_grid.AddRow2Grid(&m_model, zyl::vbArray(pairs), 7));
    // A plain string is not an array of pairs. This raises an error, unlike a row out of range,
    // which is answered with False.
    EXPECT_EQ(errorOf([&] { m_grid.AddRow2Grid(&m_model, QStringLiteral("EO-9"), -1); }), zyl::err::TypeMismatch);

    // 0x80000008 is 2147483656, too large for a qint32, so it is passed as -2147483640. The cells
    // must give back the unsigned value, and the look must reach all columns of the row, hidden
    // ones included.
    ASSERT_TRUE(m_grid.RowFontOption(&m_model, 1, QString(), 0, QStringLiteral("Bold"), qint32(0x80000008u), QString()));
    for (int c = 0; c < m_model.Cols(); ++c) {
        EXPECT_TRUE(zyl::CBool(m_model.Cell(zyl::flex::cpFontBold, 1, c)));
        EXPECT_EQ(m_model.Cell(zyl::flex::cpForeColor, 1, c).toLongLong(), 0x80000008LL);  // window text
    }
    // The background colour comes as text and the font colour as a number. "Regular" has to clear
    // the bold that the call before has set.
    ASSERT_TRUE(m_grid.RowFontOption(&m_model, 1, QString(), 0, QStringLiteral("Regular"), 14737632, QStringLiteral("255")));
    EXPECT_FALSE(zyl::CBool(m_model.Cell(zyl::flex::cpFontBold, 1, 0)));
    EXPECT_EQ(m_model.Cell(zyl::flex::cpForeColor, 1, 0).toLongLong(), 14737632);
    EXPECT_EQ(m_model.Cell(zyl::flex::cpBackColor, 1, 0).toLongLong(), 255);
    EXPECT_FALSE(m_grid.RowFontOption(&m_model, 9, QString(), 0, QStringLiteral("Bold"), 0, QString()));

    int header = 0;
    // In row 0 the icon key is the ICON attribute that InsertHeaders kept in ColData; in a data
    // row it is the cell's own text, here the BMP_USER written by AddRow2Grid.
    m_grid.LoadIcons2GridRow(&m_model, header);
    EXPECT_TRUE(m_model.Cell(zyl::flex::cpPicture, 0, 1).isValid());
    EXPECT_FALSE(m_model.Cell(zyl::flex::cpPicture, 0, 0).isValid());
    int row = 1;
    m_grid.LoadIcons2GridRow(&m_model, row);
    EXPECT_TRUE(m_model.Cell(zyl::flex::cpPicture, 1, 1).isValid());
    EXPECT_FALSE(m_model.Cell(zyl::flex::cpPicture, 1, 0).isValid());  // not a picture column
    // One request for each of the two calls: cells outside the picture column do not ask for an
    // icon at all.
    EXPECT_EQ(m_resources.icons, (QStringList{"BMP_USER_HEADER", "BMP_USER"}));
    // This key lacks the BMP_ prefix, so the resources raise error 326. The call must not pass the
    // error on, and it must take away the picture that the cell had from the call before.
    m_model.setTextMatrix(1, 1, QStringLiteral("NO_SUCH_PICTURE"));
    m_grid.LoadIcons2GridRow(&m_model, row);
    EXPECT_FALSE(m_model.Cell(zyl::flex::cpPicture, 1, 1).isValid());
}

TEST_F(GridTest, TheLayoutIsWrittenBackIntoTheColumnsNode) {
    zyl::XmlDocument settings;
    ASSERT_TRUE(settings.loadXML(QString::fromLatin1(kFields)));
    ASSERT_TRUE(m_grid.InsertHeaders(&m_model, QVariant::fromValue(settings.selectSingleNode(QStringLiteral("//FIELDS")))));
    // After the move the columns are arrival date, EO_ID, USER_PIC and so on. The width set at
    // index 0 therefore belongs to the arrival date, and the hiding at index 1 to EO_ID.
    m_model.setColPosition(2, 0);  // the user moved the arrival date to the front
    m_model.setColWidth(0, 2222);
    m_model.setColHidden(1, true);

    // The document is changed in place and also returned, which is why the checks below can read
    // settings itself.
    const QVariant answer = m_grid.SaveGridWithProperties(&m_model, QVariant::fromValue(settings), QStringLiteral("//TASK_LIST/FIELDS"));
    EXPECT_EQ(answer.value<zyl::XmlDocument>(), settings);
    const zyl::XmlNodeList children = settings.selectNodes(QStringLiteral("//FIELDS/*"));
    QStringList names;
    for (const zyl::XmlNode& child : children) names << child.nodeName();
    // The children take the order of the columns, while _SETTINGS, which has no column, is kept
    // and stays first.
    EXPECT_EQ(names, (QStringList{"_SETTINGS", "EO_USER_TASK.ARRIVAL_DATE", "EO_USER_TASK.EO_ID", "FLAGS.USER_PIC",
                                  "FONT_STYLE", "FONT_COLOR"}));
    const zyl::XmlNode date = settings.selectSingleNode(QStringLiteral("//FIELDS/EO_USER_TASK.ARRIVAL_DATE"));
    EXPECT_EQ(date.getAttribute(QStringLiteral("WIDTH")), QStringLiteral("2222"));
    EXPECT_EQ(date.getAttribute(QStringLiteral("LABEL")), QStringLiteral("LBL_ARRIVAL"));  // other attributes kept
    // EO_ID had no VISIBLE attribute before, so saving has to add what the layout needs and not
    // just update attributes that exist.
    EXPECT_EQ(settings.selectSingleNode(QStringLiteral("//FIELDS/EO_USER_TASK.EO_ID")).getAttribute(QStringLiteral("VISIBLE")),
              QStringLiteral("False"));
    // The layout read back gives the same columns.
    zyl::FlexGridModel again;
    ASSERT_TRUE(m_grid.InsertHeaders(&again, QVariant::fromValue(settings.selectSingleNode(QStringLiteral("//FIELDS")))));
    EXPECT_EQ(again.ColKey(0), QStringLiteral("EO_USER_TASK.ARRIVAL_DATE"));
    EXPECT_EQ(again.ColWidth(0), 2222);
    EXPECT_TRUE(again.ColHidden(1));
    // A path that selects nothing leaves the document as it is.
    EXPECT_EQ(m_grid.SaveGridWithProperties(&m_model, QVariant::fromValue(settings), QStringLiteral("//NONE")).value<zyl::XmlDocument>(),
              settings);
}

TEST_F(GridTest, ARowIsSelectedByItsKeyValues) {
    // Row 0 is the header, so the three items are in rows 1 to 3. Two of them share a key and
    // differ in the revision alone.
    m_grid.loadResults2Grid(&m_model, rowset({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"},
                                             {"P-1000|A|Pump", "P-1000|B|Pump", "P-1100|A|Motor"}));
    // Keys and values are paired by position and all pairs must match: row 1 has the key P-1000
    // but revision A, so row 2 is the one selected.
    EXPECT_TRUE(m_grid.SelectObjectRowInGrid(&m_model, zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"})),
                                             zyl::vbArray(zyl::VbArray::fromStrings({"P-1000", "B"}))));
    EXPECT_EQ(m_model.Row(), 2);
    EXPECT_EQ(m_model.RowSel(), 2);
    // A single key and value may be given as plain strings instead of arrays.
    EXPECT_TRUE(m_grid.SelectObjectRowInGrid(&m_model, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1100")));
    EXPECT_EQ(m_model.Row(), 3);
    EXPECT_FALSE(m_grid.SelectObjectRowInGrid(&m_model, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-9")));
    EXPECT_FALSE(m_grid.SelectObjectRowInGrid(&m_model, QStringLiteral("ITEM.NONE"), QStringLiteral("P-1000")));
    EXPECT_EQ(m_model.Row(), 3);  // a failed search leaves the selection

    // Keys that are given are used as they are. One without a column yields an empty value in its
    // place, so values stays parallel to keys.
    QVariant keys = zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.NONE"}));
    QVariant values;
    m_grid.IGetObjectKeysValues(&m_model, 2, QStringLiteral("ITEM"), keys, values);
    EXPECT_EQ(zyl::toArray(values).toStringList(), (QStringList{"P-1000", "B", ""}));
    // With four rows in the grid, row 9 does not exist; this raises the grid's own error instead
    // of returning empty values.
    EXPECT_EQ(errorOf([&] { m_grid.IGetObjectKeysValues(&m_model, 9, QStringLiteral("ITEM"), keys, values); }),
              zyl::flex::ErrInvalidRowCol);
}

TEST_F(GridTest, GridsAreTheWidgetOrItsModelAndNothingElse) {
    zyl::FlexGrid widget;
    // The same call takes the widget as well as the bare model, and the result is read back
    // through the widget.
    m_grid.loadResults2Grid(&widget, rowset({"ITEM.ITEM_KEY"}, {"P-1"}));
    EXPECT_EQ(widget.Rows(), 2);
    EXPECT_EQ(widget.TextMatrix(1, 0), QStringLiteral("P-1"));
    QObject other;
    // The kind of grid is checked before the reply is looked at: another object and a null pointer
    // each raise their own error, even with an empty reply.
    EXPECT_EQ(errorOf([&] { m_grid.loadResults2Grid(&other, QString()); }), zyl::err::TypeMismatch);
    EXPECT_EQ(errorOf([&] { m_grid.loadResults2Grid(nullptr, QString()); }), zyl::err::ObjectVariableNotSet);
}

TEST_F(GridTest, EveryMemberIsOfferedByName) {
    // Late-bound callers reach every member by its name; a member missing from the meta-object
    // would fail them with 438 (here the calls lack their arguments, so they fail otherwise).
    const char* const members[] = {
        "ExpandTree", "DisplayResultsInGrid", "MapAndAddIcons2Grid", "loadResults2Grid", "AddColumn2Grid",
        "IGetObjectKeysValues", "SelectObjectRowInGrid", "loadResults2GridAttribute", "LoadIcons2Grid",
        "LoadIcons2GridRow", "ReplaceNodeInGrid", "ReplaceNodeInGrid2", "addNodeToMain", "addNodesToMain",
        "addNodesToMOW", "addFoldersToMOW", "updateMOWObject", "AddTreeToMain", "addChildToTree", "buildDefaultTree",
        "InsertHeaders", "AddRow2Grid", "AddArray2Grid", "AddArray2Grid2", "RowFontOption", "UpdateGridByXML_OLD",
        "UpdateGridByXML", "updateDateCols", "UpdateGridByString", "SaveGrid", "SaveGridWithProperties",
        "addIcons2Grid", "UpdateAttrGrid", "ShowToolTip", "loadResults2GridPartly", "InitResFile", "ShowResult",
        "BuildGridByXmlDom", "BuildGridByXmlDomForUpdate", "GetGridInArray", "GetGridDataInArray",
        "UpdateIntegrityGridByXML", "SetGridDataFromArray"};
    // Another error, or none, passes here; the only thing ruled out is that the name cannot be
    // found.
    for (const char* member : members)
        EXPECT_NE(errorOf([&] { zyl::CallByName(&m_grid, QString::fromLatin1(member), QVariantList{}); }),
                  zyl::err::MemberNotSupported)
            << member;
    // The counter-check: a name that is one letter too long must fail with exactly the error that
    // the loop excludes.
    EXPECT_EQ(errorOf([&] { zyl::CallByName(&m_grid, QStringLiteral("addNodesToMOWs"), QVariantList{}); }),
              zyl::err::MemberNotSupported);
    // Names are matched without regard to case.
    QVariantList args{zyl::vbObject(&m_model), rowset({"A.B"}, {"x"})};
    zyl::CallByName(&m_grid, QStringLiteral("LOADRESULTS2GRID"), args);
    EXPECT_EQ(m_model.TextMatrix(1, 0), QStringLiteral("x"));
}

// Labels and types from the UI definition, and key fields from the metadata component.
class GridWithDefinitionsTest : public GridTest {
protected:
    // The base part comes first because it gives the grid its resources; the labels found in the
    // UI definition are looked up through them.
    void SetUp() override {
        GridTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        // Asked after the application data has been set to the temporary directory, so that the
        // files are copied there and not into a real download folder.
        const QString download = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        // Folder and file name are simply joined, so both folder paths must end with a separator.
        for (const char* file : {"ui_def.xml", "objdef.xml"})
            zyltest::writeFile(download + QString::fromLatin1(file), zyltest::readFile(kDownload + QString::fromLatin1(file)));
        registerZylMetadata2Component();
        m_uiDef = std::make_unique<clsUI_DefWrapper>();
        // The grid gets a bare pointer; the wrapper is owned by the fixture.
        m_grid.setobjUI_Def(m_uiDef.get());
        // The default locale belongs to the whole process, so it is kept here and put back in
        // TearDown; otherwise later tests would format dates the German way.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Also runs when the ASSERT in SetUp has ended it early. The wrapper and the scope are then
    // still empty, and m_savedLocale holds the locale that was the default when the fixture was
    // made.
    void TearDown() override {
        QLocale::setDefault(m_savedLocale);
        m_uiDef.reset();
        m_appData.reset();
    }
    QTemporaryDir m_dir;
    // Optional because it can be built only once the directory is known to be valid. TearDown ends
    // it before m_dir, a member, is destroyed and removes the directory.
    std::optional<zyltest::AppDataScope> m_appData;
    QLocale m_savedLocale;
    std::unique_ptr<clsUI_DefWrapper> m_uiDef;
};

TEST_F(GridWithDefinitionsTest, ARowsetFillsTheGridWithLabelledTypedColumns) {
    // The reply comes in an envelope. The dates are month first, one of them with a time, and the
    // last value needs XML escaping.
    m_grid.loadResults2Grid(&m_model, rowset({"ITEM.ITEM_KEY", "ITEM.CREATE_DATE", "TRACE.NOTE"},
                                             {"P-1000|03/05/2006|first", "P-1100|12/31/2024 10:00:00|R&D <x>"}, true));
    ASSERT_EQ(m_model.Rows(), 3);
    ASSERT_EQ(m_model.Cols(), 3);
    EXPECT_EQ(m_model.FixedRows(), 1);
    EXPECT_EQ(m_model.ColKey(1), QStringLiteral("ITEM.CREATE_DATE"));
    EXPECT_EQ(m_model.TextMatrix(0, 0), QStringLiteral("<LBL_ITEM_ITEM_KEY>"));
    EXPECT_EQ(m_model.TextMatrix(0, 2), QStringLiteral("Note"));  // not in the UI definition: its name, readable
    EXPECT_EQ(m_model.TextMatrix(2, 2), QStringLiteral("R&D <x>"));
    EXPECT_EQ(m_model.ColDataType(1), zyl::flex::dtDate);
    // A column made from a rowset has the same ColData slots, up to index 3, as one made by
    // InsertHeaders, so code that reads the slots works with both.
    EXPECT_EQ(zyl::toArray(m_model.ColData(0)).ubound(), 3);

    m_model.setTextMatrix(1, 0, QStringLiteral("03/05/2006"));  // not a date column: stays
    // The column's data type decides, not the look of the text. "03/05/2006" is read as 5 March,
    // and "12/31/2024 10:00:00" loses its time. With the German locale the day comes first, so a
    // converted cell differs from its source.
    m_grid.updateDateCols(&m_model);
    EXPECT_EQ(m_model.TextMatrix(1, 1), QLocale().toString(QDate(2006, 3, 5), QLocale::ShortFormat));
    EXPECT_EQ(m_model.TextMatrix(2, 1), QLocale().toString(QDate(2024, 12, 31), QLocale::ShortFormat));
    EXPECT_EQ(m_model.TextMatrix(1, 0), QStringLiteral("03/05/2006"));

    // A reply without a rowset must not leave the old rows standing: the columns go, and one row
    // remains.
    m_grid.loadResults2Grid(&m_model, QStringLiteral("<Response><ResultCode>FAILED</ResultCode></Response>"));
    EXPECT_EQ(m_model.Rows(), 1);
    EXPECT_EQ(m_model.Cols(), 0);
}

// Replies nested 200,000 levels deep (beside the rows, and inside an object's field) are
// read without recursion by every member that fills the grid from a reply.
TEST_F(GridWithDefinitionsTest, RepliesNested200000LevelsDeepAreReadWithoutRecursion) {
    // Reading this with one call per level would need 200,000 stack frames.
    const QString deep = QStringLiteral("<a>").repeated(200000) + QStringLiteral("d") +
                         QStringLiteral("</a>").repeated(200000);
    QString reply = rowset({"ITEM.ITEM_KEY"}, {"P-1000"}, true);
    // The deep element is a sibling of the z:row elements inside rs:data, so the reader has to get
    // past it and still count exactly one data row.
    reply.insert(reply.indexOf(QStringLiteral("</rs:data>")), QStringLiteral("<X>") + deep + QStringLiteral("</X>"));
    m_grid.loadResults2Grid(&m_model, reply);
    ASSERT_EQ(m_model.Rows(), 2);
    EXPECT_EQ(m_model.TextMatrix(1, 0), QStringLiteral("P-1000"));
    // Passed empty, so the call has to cope without a row limit from the caller.
    QVariant maxRows;
    m_grid.loadResults2GridPartly(&m_model, reply, maxRows);
    EXPECT_EQ(m_model.TextMatrix(1, 0), QStringLiteral("P-1000"));

    // The text of ITEM.NOTE is the single "d" at the innermost level, so the cell is right only if
    // the text is gathered from all depths.
    const QString object = QStringLiteral("<DeResult><ITEM><ITEM.ITEM_KEY>P-2</ITEM.ITEM_KEY><ITEM.NOTE>") + deep +
                           QStringLiteral("</ITEM.NOTE></ITEM></DeResult>");
    // ShowResult makes a column for each of the object's two fields, the key at index 0 and the
    // note at 1. The next call then writes into the same row by path.
    m_grid.ShowResult(&m_model, object);
    EXPECT_EQ(m_model.TextMatrix(1, 1), QStringLiteral("d"));
    m_grid.ReplaceNodeInGrid2(&m_model, 1, object, QStringLiteral("//DeResult/ITEM"));
    EXPECT_EQ(m_model.TextMatrix(1, 0), QStringLiteral("P-2"));
}

TEST_F(GridWithDefinitionsTest, TheKeysOfARowComeFromTheMetadataWhenNotGiven) {
    // The reply has the key fields last and in reverse, so the expected order, key before
    // revision, can come only from the metadata.
    m_grid.loadResults2Grid(&m_model, rowset({"ITEM.ITEM_NAME", "ITEM.REVISION", "ITEM.ITEM_KEY"}, {"Pump|B|P-1000"}));
    QVariant keys, values;
    // With keys passed empty, the object name "ITEM" selects the key fields, and both arguments
    // are filled by the call.
    m_grid.IGetObjectKeysValues(&m_model, 1, QStringLiteral("ITEM"), keys, values);
    EXPECT_EQ(zyl::toArray(keys).toStringList(), (QStringList{"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    EXPECT_EQ(zyl::toArray(values).toStringList(), (QStringList{"P-1000", "B"}));
}

TEST_F(GridWithDefinitionsTest, UpdateGridByXMLMakesTheColumnsThoseOfTheElement) {
    // Each field is a pair of name and marker. buildDefaultTree takes this two-dimensional form as
    // well as the plain list of names that GridTreeTest passes.
    zyl::VbArray fields = zyl::VbArray::make2(0, 3, 0, 1);
    const QStringList names{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "CHILD_LINKS.QUANTITY"};
    for (int i = 0; i < 4; ++i) {
        fields.set(i, 0, names[i]);
        fields.set(i, 1, QStringLiteral("TRG"));
    }
    m_grid.buildDefaultTree(&m_model, zyl::vbArray(fields));
    ASSERT_EQ(m_model.Cols(), 4);
    EXPECT_EQ(m_model.Rows(), 1);

    // The column element as the main pane builds it from the space's GRID_COLS.
    QVariant element = node(QStringLiteral(
        "<GRID_COLS ID=\"main\" BASE_OBJECT=\"ITEM\"><ITEM.ITEM_NAME VISIBLE=\"True\" WIDTH=\"3000\"/>"
        "<ITEM.ITEM_KEY VISIBLE=\"True\" WIDTH=\"1500\" SORT=\"1\"/><ITEM.REVISION VISIBLE=\"False\"/>"
        "<CHILD_LINKS.QUANTITY VISIBLE=\"True\"/><ITEM.STATUS VISIBLE=\"True\"/></GRID_COLS>"));
    // Filled beforehand, so that "OK" below proves that the call has written the result.
    QString result = QStringLiteral("before");
    // Existing columns are moved into the order of the children: the name goes from index 2 to 0,
    // the key from 0 to 1 and the revision from 1 to 2. ITEM.STATUS has no column yet and is added
    // at index 4.
    m_grid.UpdateGridByXML(&m_model, element, result, QStringLiteral("ITEM"), QString(), QString());
    EXPECT_EQ(result, QStringLiteral("OK"));
    ASSERT_EQ(m_model.Cols(), 5);  // ITEM.STATUS added
    EXPECT_EQ(m_model.ColKey(0), QStringLiteral("ITEM.ITEM_NAME"));
    EXPECT_EQ(m_model.ColKey(1), QStringLiteral("ITEM.ITEM_KEY"));
    EXPECT_EQ(m_model.ColKey(4), QStringLiteral("ITEM.STATUS"));
    EXPECT_EQ(m_model.ColWidth(0), 3000);
    EXPECT_EQ(m_model.ColSort(1), 1);
    EXPECT_TRUE(m_model.ColHidden(2));
    EXPECT_EQ(m_model.TextMatrix(0, 3), QStringLiteral("<LBL_CHILD_LINKS_QUANTITY>"));  // a link field of ITEM
    EXPECT_EQ(m_model.ColDataType(3), zyl::flex::dtDouble);
}

TEST_F(GridWithDefinitionsTest, UpdateGridByXMLOldHidesWhatTheNodeDoesNotName) {
    // The node below names the last column first and the first one second, and it leaves out the
    // two in the middle.
    m_grid.loadResults2Grid(&m_model, rowset({"TRACE.NO", "ITEM.ITEM_KEY", "TRACE.HISTORY", "TRACE.NOTE"}, {"1|P-1|0|n"}));
    QVariant cols = node(QStringLiteral("<GRID_COLS ID=\"main\"><_VIEW/><TRACE.NOTE WIDTH=\"4000\"/><TRACE.NO SORT=\"2\"/><TRACE.GONE/></GRID_COLS>"));
    QString result;
    // Named columns move to the front in the order of the node, and the others end up behind them,
    // hidden. _VIEW and TRACE.GONE match no column, and the result is still "OK".
    m_grid.UpdateGridByXML_OLD(&m_model, cols, result, QStringLiteral("ITEM"), QString(), QString());
    EXPECT_EQ(result, QStringLiteral("OK"));
    EXPECT_EQ(m_model.ColKey(0), QStringLiteral("TRACE.NOTE"));
    EXPECT_EQ(m_model.ColKey(1), QStringLiteral("TRACE.NO"));
    EXPECT_FALSE(m_model.ColHidden(0));
    EXPECT_FALSE(m_model.ColHidden(1));
    EXPECT_TRUE(m_model.ColHidden(2));
    EXPECT_TRUE(m_model.ColHidden(3));
    EXPECT_EQ(m_model.ColWidth(0), 4000);
    EXPECT_EQ(m_model.ColSort(1), 2);
    EXPECT_EQ(m_model.TextMatrix(1, 0), QStringLiteral("n"));  // cells move with their columns
}

// Trees.
class GridTreeTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        // Leaves a header row and three columns. AddTreeToMain matches reply fields to these
        // columns by key.
        m_grid.buildDefaultTree(&m_model, zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION", "CHILD_LINKS.FIND_NO"})));
        m_picture = QPixmap(4, 4);
    }
    // The six values of a row come in this order. Only the first three fields have a column;
    // FLAGS.LEVEL gives the depth, and FLAGS.HAS_CHILDREN tells that children exist even if the
    // reply does not hold them.
    static QString tree(const QStringList& rows) {
        return rowset({"ITEM.ITEM_KEY", "ITEM.REVISION", "CHILD_LINKS.FIND_NO", "FLAGS.LEVEL", "FLAGS.HAS_CHILDREN", "FLAGS.OBJECT_TYPE"}, rows);
    }
    // Each row as key + ":" + depth, "*" for a hidden row.
    QStringList shape() const {
        QStringList out;
        // Starts after the fixed rows, so the header is left out here, unlike in column().
        for (int r = m_model.FixedRows(); r < m_model.Rows(); ++r)
            out << m_model.TextMatrix(r, 0) + QLatin1Char(':') + QString::number(m_model.nodeLevel(r)) +
                       (m_model.RowHidden(r) ? QStringLiteral("*") : QString());
        return out;
    }
    QPixmap m_picture;
};

// Depth first: P-1100 and P-1120 are children of P-1000, and P-1110 is a child of P-1100. P-1120
// has its children flag set, but no child follows it.
const QStringList kPumpTree{"P-1000|A||0|1|ITEM", "P-1100|A|10|1|1|ITEM", "P-1110|A|10|2|0|ITEM", "P-1120|A|20|1|1|ITEM"};

TEST_F(GridTreeTest, ATreeReplyBecomesTheTreeWithPlaceholdersForUnloadedChildren) {
    // Row 0 as the target puts the tree at the top level, and a limit of 0 loads all depths.
    m_grid.AddTreeToMain(&m_model, m_picture, 0, tree(kPumpTree), 0);
    // Only P-1120 gets a placeholder, one level below itself. It is hidden because its node starts
    // collapsed, which lets the node show that it can be expanded.
    EXPECT_EQ(shape(), (QStringList{"P-1000:0", "P-1100:1", "P-1110:2", "P-1120:1", "DUMMY_NODE_TEXT:2*"}));
    EXPECT_EQ(m_model.IsCollapsed(4), zyl::flex::outlineCollapsed);
    EXPECT_EQ(m_model.IsCollapsed(1), zyl::flex::outlineExpanded);
    EXPECT_EQ(column(m_model, 2), (QStringList{"Find no", "", "10", "10", "20", "DUMMY_NODE_TEXT"}));
    EXPECT_EQ(m_model.TextMatrix(5, 1), QStringLiteral("DUMMY_NODE_TEXT"));  // every cell, the key columns too
    for (int r = 1; r <= 4; ++r) EXPECT_TRUE(m_model.Cell(zyl::flex::cpPicture, r, 0).isValid()) << r;
    EXPECT_FALSE(m_model.Cell(zyl::flex::cpPicture, 5, 0).isValid());
    EXPECT_EQ(m_model.GetNodeRow(3, zyl::flex::ntParent), 2);
}

TEST_F(GridTreeTest, LevelsLimitTheDepthAndCutNodesGetAPlaceholder) {
    // A limit of 2 keeps depths 0 and 1. P-1110 at depth 2 is cut, so P-1100 now needs a
    // placeholder although its child was in the reply.
    m_grid.AddTreeToMain(&m_model, m_picture, 0, tree(kPumpTree), 2);
    EXPECT_EQ(shape(), (QStringList{"P-1000:0", "P-1100:1", "DUMMY_NODE_TEXT:2*", "P-1120:1", "DUMMY_NODE_TEXT:2*"}));
    m_model.Clear();
    m_grid.buildDefaultTree(&m_model, zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY"})));
    m_grid.AddTreeToMain(&m_model, m_picture, 0, tree(kPumpTree), 1);
    // With one level the root alone is left, and its placeholder stands for the whole rest.
    EXPECT_EQ(shape(), (QStringList{"P-1000:0", "DUMMY_NODE_TEXT:1*"}));
}

// The level and the children flag are read as their trimmed texts (a level that is no number,
// or below 0, is the requested object's level 0), and every cell takes its row's own text:
// repeated values, a value that follows another, and more different values than are shared.
TEST_F(GridTreeTest, TheFillReadsFlagsAsTextsAndEveryCellItsOwnValue) {
    m_grid.AddTreeToMain(&m_model, m_picture, 0,
                         tree({"P-1|A||0|1|ITEM", "P-2|A|10| 1 |0|ITEM", "P-3|B|10|+2| 1 |ITEM", "P-4|B|20|x|0|ITEM",
                               "P-5|A|20|1|01|ITEM", "P-6||30|-3|1|ITEM", "P-7|A|40|1|1 |ITEM"}),
                         0);
    // " 1 " and "+2" are read as 1 and 2, while "x" and "-3" become 0. P-3 and P-7 get
    // placeholders because their flags trim to "1". The flag "01" of P-5 is another text and gives
    // none. P-6 needs none because P-7 follows as its child.
    EXPECT_EQ(shape(), (QStringList{"P-1:0", "P-2:1", "P-3:2", "DUMMY_NODE_TEXT:3*", "P-4:0", "P-5:1", "P-6:0", "P-7:1",
                                    "DUMMY_NODE_TEXT:2*"}));
    // P-6 has no revision and follows a row with "A"; its cell must be empty and not repeat the
    // value above.
    EXPECT_EQ(column(m_model, 1),
              (QStringList{"Revision", "A", "A", "B", "DUMMY_NODE_TEXT", "B", "A", "", "A", "DUMMY_NODE_TEXT"}));

    m_model.Clear();
    m_grid.buildDefaultTree(&m_model, zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"})));
    QStringList rows, keys{"Item key"}, revisions{"Revision"};
    for (int i = 0; i < 600; ++i) {
        // The 300 even rows have a revision of their own and the odd ones share "A", so new and
        // repeated values alternate down the column.
        const QString revision = i % 2 == 0 ? QStringLiteral("R%1").arg(i) : QStringLiteral("A");  // 301 different
        // The level is left empty, which is no number, so all rows land at level 0.
        rows << QStringLiteral("K-%1|%2|||0|ITEM").arg(i).arg(revision);
        keys << QStringLiteral("K-%1").arg(i);
        revisions << revision;
    }
    m_grid.AddTreeToMain(&m_model, m_picture, 0, tree(rows), 0);
    EXPECT_EQ(column(m_model, 0), keys);
    EXPECT_EQ(column(m_model, 1), revisions);
}

// A reply of several chunks read once into the tree: its rows in order across the chunks'
// borders, a placeholder for each node whose children the reply lacks (the last row's too). A
// row that cannot be read leaves the grid as it was, not with part of the tree and empty rows.
TEST_F(GridTreeTest, AReplyInChunksBecomesTheWholeTreeOrNothing) {
    QStringList rows, expected;
    for (int i = 0; i < 20000; ++i) {
        // Levels run 0, 1, 2, 3, 1, 2, 3 and so on. The children flag of levels 1 and 2 is 0
        // although a child follows, so the nesting has to come from the levels.
        const int level = i == 0 ? 0 : 1 + (i - 1) % 3;
        // Level 3 falls on multiples of 3, so the cut nodes are rows 21, 42, 63 and so on. The
        // next row is back at level 1, which leaves such a node without a child.
        const bool cut = level == 3 && i % 7 == 0;  // its children are not in the reply
        rows << QStringLiteral("P-%1|A|%2|%3|%4|ITEM").arg(i).arg(i % 50).arg(level).arg(cut ? 1 : 0);
        expected << QStringLiteral("P-%1:%2").arg(i).arg(level);
        if (cut) expected << QStringLiteral("DUMMY_NODE_TEXT:4*");
    }
    // No row follows this one, so its placeholder has to be made when the reply ends, not when the
    // next row shows that no child came.
    rows << QStringLiteral("P-LAST|A|10|1|1|ITEM");
    expected << QStringLiteral("P-LAST:1") << QStringLiteral("DUMMY_NODE_TEXT:2*");
    const QByteArray text = tree(rows).toUtf8();
    // Keeps the test meaningful: text longer than two chunks has at least two borders between
    // chunks for the rows to cross.
    ASSERT_GT(text.size(), 2 * zyl::RowsetChunks::kChunkBytes);
    // The recordset is a temporary that lives until the end of this statement, so the grid must
    // have taken all it needs by the time the call returns.
    m_grid.AddTreeRowsToMain(&m_model, m_picture, 0, zyl::Recordset::openInChunks(text).get(), 0);
    EXPECT_EQ(shape(), expected);
    // The last row is the placeholder of P-LAST, so the row before it is P-LAST itself.
    EXPECT_EQ(m_model.TextMatrix(m_model.Rows() - 2, 2), QStringLiteral("10"));

    // Also removes the tree loaded above, so one row, the header, is the state that the failing
    // call has to leave behind.
    m_grid.buildDefaultTree(&m_model, zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"})));
    QByteArray broken = text;
    // Unquoted values and a repeated attribute name are not well-formed XML. The damage is in the
    // last row, so thousands of good rows come before it.
    broken.replace(broken.lastIndexOf("<z:row"), 6, "<z:row K=1 K=");
    const std::unique_ptr<zyl::Recordset> reply = zyl::Recordset::openInChunks(broken);
    // Opening still succeeds; the error appears only while the rows are being read, and that is
    // the case to be tested.
    ASSERT_TRUE(reply);
    EXPECT_EQ(errorOf([&] { m_grid.AddTreeRowsToMain(&m_model, m_picture, 0, reply.get(), 0); }),
              zyl::err::InvalidProcedureCall);
    EXPECT_EQ(m_model.Rows(), 1);
}

TEST_F(GridTreeTest, ExpandingANodeReplacesItsPlaceholderWithTheNextLevel) {
    m_grid.AddTreeToMain(&m_model, m_picture, 0, tree(kPumpTree), 0);
    // The main pane's expansion: the reply holds the node itself first, then its children.
    m_grid.AddTreeToMain(&m_model, m_picture, 4, tree({"P-1120|A|20|0|1|ITEM", "P-1121|A|10|1|0|ITEM", "P-1122|A|20|1|1|ITEM"}), 2);
    // Row 4 is P-1120. The reply's level 0 row stands for this node and is not inserted again;
    // P-1121 at reply level 1 lands at depth 1 + 1 = 2. The new rows are hidden because the node
    // is still collapsed.
    EXPECT_EQ(shape(), (QStringList{"P-1000:0", "P-1100:1", "P-1110:2", "P-1120:1", "P-1121:2*", "P-1122:2*", "DUMMY_NODE_TEXT:3*"}));
    // Expanding shows the direct children only. P-1122 is itself collapsed, so its placeholder
    // stays hidden.
    m_model.setIsCollapsed(4, zyl::flex::outlineExpanded);
    EXPECT_EQ(shape(), (QStringList{"P-1000:0", "P-1100:1", "P-1110:2", "P-1120:1", "P-1121:2", "P-1122:2", "DUMMY_NODE_TEXT:3*"}));

    // Loading the same level again replaces it instead of adding it twice.
    m_grid.AddTreeToMain(&m_model, m_picture, 4, tree({"P-1120|A|20|0|1|ITEM", "P-1121|A|10|1|0|ITEM"}), 2);
    // P-1122 and its placeholder are gone as well, since the whole branch below the node is
    // replaced. The children are visible because the node stays expanded.
    EXPECT_EQ(shape(), (QStringList{"P-1000:0", "P-1100:1", "P-1110:2", "P-1120:1", "P-1121:2"}));
}

TEST_F(GridTreeTest, AChildIsAddedAfterTheNodesChildren) {
    m_grid.AddTreeToMain(&m_model, m_picture, 0, tree(kPumpTree), 0);
    // Row 2 is P-1100. The reply gives level 0, but the row goes one level below its parent, at
    // depth 2, and behind the existing child P-1110.
    m_grid.addChildToTree(&m_model, m_picture, 2, tree({"P-1130|A|30|0|0|ITEM"}));
    EXPECT_EQ(shape(), (QStringList{"P-1000:0", "P-1100:1", "P-1110:2", "P-1130:2", "P-1120:1", "DUMMY_NODE_TEXT:2*"}));
    // Row 3 is P-1110, which had no children. The new row goes directly below it at depth 3, ahead
    // of its sibling P-1130.
    m_grid.addChildToTree(&m_model, m_picture, 3, tree({"P-1111|A|10|0|0|ITEM"}));  // a leaf becomes a node
    EXPECT_EQ(shape(), (QStringList{"P-1000:0", "P-1100:1", "P-1110:2", "P-1111:3", "P-1130:2", "P-1120:1", "DUMMY_NODE_TEXT:2*"}));
}

TEST_F(GridTreeTest, ANodeTakesTheValuesOfTheChangedObjectAndCanBeShown) {
    m_grid.AddTreeToMain(&m_model, m_picture, 0, tree(kPumpTree), 0);
    // Fields are matched to columns by element name. ITEM.ITEM_NAME has no column in this grid and
    // is passed over.
    m_grid.ReplaceNodeInGrid2(&m_model, 2,
                              QStringLiteral("<DeResult><ITEM><ITEM.ITEM_KEY>P-1100</ITEM.ITEM_KEY><ITEM.REVISION>B</ITEM.REVISION>"
                                             "<ITEM.ITEM_NAME>Motor unit</ITEM.ITEM_NAME></ITEM></DeResult>"),
                              QStringLiteral("//DeResult/ITEM"));
    EXPECT_EQ(m_model.TextMatrix(2, 1), QStringLiteral("B"));
    EXPECT_EQ(m_model.TextMatrix(2, 2), QStringLiteral("10"));  // fields the reply lacks stay
    // Valid XML in which the path selects nothing leaves the row alone, while text that is not XML
    // raises an error below.
    m_grid.ReplaceNodeInGrid2(&m_model, 2, QStringLiteral("<DeResult/>"), QStringLiteral("//DeResult/ITEM"));
    EXPECT_EQ(m_model.TextMatrix(2, 1), QStringLiteral("B"));
    EXPECT_EQ(errorOf([&] { m_grid.ReplaceNodeInGrid2(&m_model, 2, QStringLiteral("not xml"), QStringLiteral("//ITEM")); }),
              zyl::err::XmlFailure);

    // Collapsing the root hides row 3, two levels down. ExpandTree has to open the nodes above the
    // row, not the row itself, to bring it into view.
    m_model.setIsCollapsed(1, zyl::flex::outlineCollapsed);
    EXPECT_TRUE(m_model.RowHidden(3));
    m_grid.ExpandTree(&m_model, 3);
    EXPECT_FALSE(m_model.RowHidden(3));
    EXPECT_EQ(m_model.IsCollapsed(1), zyl::flex::outlineExpanded);
}

}  // namespace

#include "GridTest.moc"
