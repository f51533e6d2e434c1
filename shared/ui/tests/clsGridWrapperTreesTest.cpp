// The grid wrapper over the real grid component, for the main pane's trees: top rows of
// collections and tasks, multi-object trees with their folders, and replaced nodes.
#include "clsGridWrapper.h"
#include "clsGridWrapperTestSupport.h"

#include "Automation.h"
#include "FlexGridModel.h"
#include "TestSupport.h"
#include "clsObjDefWrapper2.h"
#include "clsUI_DefWrapper.h"
#include "modEnvironment.h"
#include "zylgrid.h"
#include "zylmetadata2.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace gridtest;

// The object definitions: what each link leads to.
const char* const kDefinitions = R"(<OBJECT_DEFINITIONS VERSION="1">
  <OBJECT ID="ITEM">
    <ATTRS><ATTR ID="ITEM.ITEM_KEY" TYPE="STRING" KEY="1"/><ATTR ID="ITEM.REVISION" TYPE="STRING" KEY="2"/></ATTRS>
    <LINKS>
      <LINK ID="CHILD_LINKS" KIND="CHILD_LINKS" OBJECT="ITEM"/>
      <LINK ID="GLOBAL_ALTERNATIVE" KIND="LOGICAL_LINK" OBJECT="ITEM"/>
      <LINK ID="RELATED_DOC" KIND="REFERENCE_LINK" OBJECT="DOC"/>
      <LINK ID="AUTHORIZED_PROJECTS" KIND="REFERENCE_LINK" OBJECT="PROJECT"/>
    </LINKS>
  </OBJECT>
  <OBJECT ID="DOC">
    <ATTRS><ATTR ID="DOC.DOC_KEY" TYPE="STRING" KEY="1"/></ATTRS>
    <LINKS><LINK ID="LOGICAL_LINKS" KIND="LOGICAL_LINK" OBJECT="DOC"/></LINKS>
  </OBJECT>
</OBJECT_DEFINITIONS>)";

// The view's UI definition: the links each type shows in the main object window.
const char* const kView = R"(<UI_DEF>
  <OBJ ID="ITEM"><LINKS>
    <LINK_DEF ID="CHILD_LINKS" UI_LABEL="LBL_LINK_CHILD_LINKS" UI_MOW_VISIBLE="1"/>
    <LINK_DEF ID="PARENT_LINKS" UI_LABEL="LBL_LINK_PARENT_LINKS" UI_MOW_VISIBLE="1"/>
    <LINK_DEF ID="AUTHORIZED_PROJECTS" UI_LABEL="LBL_LINK_AUTHORIZED_PROJECTS" UI_MOW_VISIBLE="0"/>
    <LINK_DEF ID="GLOBAL_ALTERNATIVE" UI_LABEL="LBL_LINK_GLOBAL_ALTERNATIVE" UI_MOW_VISIBLE="1"/>
    <LINK_DEF ID="NOT_DEFINED" UI_LABEL="LBL_LINK_NOT_DEFINED" UI_MOW_VISIBLE="1"/>
    <LINK_DEF ID="RELATED_DOC" UI_L="LBL_LINK_RELATED_DOC" UI_MOW_VISIBLE="1"/>
  </LINKS></OBJ>
  <OBJ ID="DOC"><LINKS>
    <LINK_DEF ID="LOGICAL_LINKS" UI_LABEL="LBL_LINK_LOGICAL_LINKS" UI_MOW_VISIBLE="1"/>
  </LINKS></OBJ>
</UI_DEF>)";

// The space document's MAIN element: the columns of ITEM rows; none for DOC rows.
const char* const kSpace = R"(<SPACE><COMPONENTS><MAIN>
  <ITEM><GRID_COLS ID="main"><ITEM.ITEM_KEY WIDTH="2000"/><ITEM.ITEM_NAME LABEL="LBL_NAME"/></GRID_COLS></ITEM>
</MAIN></COMPONENTS></SPACE>)";

const QStringList kFlags{"FLAGS.NODE_TEXT", "FLAGS.NODE_TYPE", "FLAGS.OBJECT_TYPE", "FLAGS.PARENT_TYPE", "FLAGS.LINK_KEY"};
const QStringList kFolderColumns{"FLAGS.NODE_TEXT", "FLAGS.OBJECT_TYPE", "FLAGS.PARENT_TYPE", "FLAGS.LINK_KEY"};

class clsGridWrapperTreesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        registerZylGridComponent();
        registerZylMetadata2Component();
        const QString definitions = m_dir.filePath(QStringLiteral("objdef.xml"));
        zyltest::writeFile(definitions, kDefinitions);
        clsObjDefWrapper2 objDef;
        ASSERT_TRUE(objDef.LoadMetaData(definitions));

        m_hadAppData = qEnvironmentVariableIsSet("APPDATA");
        m_savedAppData = qgetenv("APPDATA");
        qputenv("APPDATA", QFile::encodeName(m_dir.path()));
        modEnvironment::ResetCache();
        zyltest::writeFile(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("ui_def.xml"), kView);
        m_uiDef = std::make_unique<clsUI_DefWrapper>();

        ASSERT_TRUE(m_space.loadXML(QString::fromLatin1(kSpace)));
        m_main = QVariant::fromValue(m_space.selectSingleNode(QStringLiteral("//SPACE/COMPONENTS/MAIN")));
        m_wrapper = std::make_unique<clsGridWrapper>();
        m_wrapper->setResource(&m_resources);
        m_wrapper->setobjUI_Def(m_uiDef.get());
        m_picture = QPixmap(4, 4);
        emptyAsThePaneDoes(m_grid);
    }
    void TearDown() override {
        m_uiDef.reset();
        if (m_hadAppData) qputenv("APPDATA", m_savedAppData);
        else qunsetenv("APPDATA");
        modEnvironment::ResetCache();
    }

    // The top of a multi-object tree: one item, its dummy row removed and its folders added,
    // as the pane expands it.
    void itemWithFolders() {
        m_wrapper->addNodesToMOW(&m_grid, 0, rowset({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"}, {"P-1000|A|Pump"}),
                                m_picture, QStringLiteral("ITEM"), m_main, QStringLiteral("ENGINEERING"));
        m_grid.RemoveItem(2);
        m_wrapper->addFoldersToMOW(&m_grid, QStringLiteral("ITEM"), 1, QStringLiteral("ENGINEERING"));
        m_grid.setIsCollapsed(1, zyl::flex::outlineExpanded);
    }
    int folderRow(const QString& linkKey) const {
        for (int r = 1; r < m_grid.Rows(); ++r)
            if (m_grid.TextMatrix(r, m_grid.ColIndex(QStringLiteral("FLAGS.LINK_KEY"))) == linkKey) return r;
        return -1;
    }

    QTemporaryDir m_dir;
    bool m_hadAppData = false;
    QByteArray m_savedAppData;
    std::unique_ptr<clsUI_DefWrapper> m_uiDef;
    zyl::XmlDocument m_space;
    QVariant m_main;
    Resources m_resources;
    QPixmap m_picture;
    zyl::FlexGridModel m_grid;
    std::unique_ptr<clsGridWrapper> m_wrapper;  // made once the component is registered
};

TEST_F(clsGridWrapperTreesTest, AMultiObjectTreeStartsWithItsObjectAndTheFlagColumns) {
    m_wrapper->addNodesToMOW(&m_grid, 0, rowset({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"}, {"P-1000|A|Pump"}),
                            m_picture, QStringLiteral("ITEM"), m_main, QStringLiteral("ENGINEERING"));
    EXPECT_EQ(colKeys(m_grid), kFlags + QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"}));
    // Shown: the caption column and the fields the type's GRID_COLS names, as it lays them out.
    QStringList shown;
    for (int c = 0; c < m_grid.Cols(); ++c)
        if (!m_grid.ColHidden(c)) shown << m_grid.ColKey(c);
    EXPECT_EQ(shown, (QStringList{"FLAGS.NODE_TEXT", "ITEM.ITEM_KEY", "ITEM.ITEM_NAME"}));
    EXPECT_EQ(m_grid.ColWidth(m_grid.ColIndex(QStringLiteral("ITEM.ITEM_KEY"))), 2000);
    EXPECT_EQ(m_grid.TextMatrix(0, m_grid.ColIndex(QStringLiteral("ITEM.ITEM_NAME"))), QStringLiteral("<LBL_NAME>"));

    EXPECT_EQ(shape(m_grid), (QStringList{"P-1000:0", "DUMMY_NODE_TEXT:1*"}));
    EXPECT_EQ(rowTexts(m_grid, 1, kFlags), (QStringList{"P-1000", "OBJECT_NODE", "ITEM", "", ""}));
    EXPECT_EQ(m_grid.IsCollapsed(1), zyl::flex::outlineCollapsed);
    EXPECT_TRUE(m_grid.Cell(zyl::flex::cpPicture, 1, 0).isValid());

    // A second object of another type keeps the columns and adds its own, all shown when
    // the space gives no columns for that type.
    m_wrapper->addNodesToMOW(&m_grid, -1, rowset({"DOC.DOC_KEY", "DOC.REVISION"}, {"D-7|B"}), QVariant(),
                            QStringLiteral("DOC"), m_main, QString());
    EXPECT_EQ(colKeys(m_grid).mid(8), (QStringList{"DOC.DOC_KEY", "DOC.REVISION"}));
    EXPECT_FALSE(m_grid.ColHidden(9));
    EXPECT_EQ(shape(m_grid), (QStringList{"P-1000:0", "DUMMY_NODE_TEXT:1*", "D-7:0", "DUMMY_NODE_TEXT:1*"}));
    EXPECT_FALSE(m_grid.Cell(zyl::flex::cpPicture, 3, 0).isValid());  // no picture given
}

TEST_F(clsGridWrapperTreesTest, AnObjectGetsOneFolderPerLinkTheViewShows) {
    itemWithFolders();
    struct Case {
        QString linkKey;
        QStringList folder;  // caption, listed type, parent type, link key
    };
    const Case cases[] = {
        {"CHILD_LINKS", {"<LBL_LINK_CHILD_LINKS>", "ITEM", "ITEM", "CHILD_LINKS"}},
        {"PARENT_LINKS", {"<LBL_LINK_PARENT_LINKS>", "ITEM", "ITEM", "PARENT_LINKS"}},    // where used: the same type
        {"GLOBAL_ALTERNATIVE", {"<LBL_LINK_GLOBAL_ALTERNATIVE>", "ITEM", "ITEM", "GLOBAL_ALTERNATIVE"}},
        {"RELATED_DOC", {"<LBL_LINK_RELATED_DOC>", "DOC", "ITEM", "RELATED_DOC"}},  // the short label form
    };
    for (const Case& c : cases) {
        const int row = folderRow(c.linkKey);
        ASSERT_GT(row, 1) << c.linkKey.toStdString();
        EXPECT_EQ(rowTexts(m_grid, row, kFolderColumns), c.folder);
        EXPECT_EQ(m_grid.TextMatrix(row, m_grid.ColIndex(QStringLiteral("FLAGS.NODE_TYPE"))), QStringLiteral("FOLDER_NODE"));
        EXPECT_EQ(m_grid.RowOutlineLevel(row), 1);
        EXPECT_EQ(m_grid.IsCollapsed(row), zyl::flex::outlineCollapsed);
        EXPECT_EQ(m_grid.TextMatrix(row + 1, 0), QStringLiteral("DUMMY_NODE_TEXT"));  // each folder loads on expanding
        EXPECT_EQ(m_grid.GetNodeRow(row, zyl::flex::ntParent), 1);
    }
    // In the definition's order; a hidden link and a link the definitions do not know get none.
    EXPECT_EQ(m_grid.Rows(), 1 + 1 + 2 * 4);
    EXPECT_LT(folderRow(QStringLiteral("CHILD_LINKS")), folderRow(QStringLiteral("PARENT_LINKS")));
    EXPECT_LT(folderRow(QStringLiteral("GLOBAL_ALTERNATIVE")), folderRow(QStringLiteral("RELATED_DOC")));
    EXPECT_TRUE(m_resources.icons.contains(QStringLiteral("BMP_FOLDER")));

    // A type's logical link other than the global alternates is the "LOGICAL_LINK" folder.
    m_wrapper->addNodesToMOW(&m_grid, folderRow(QStringLiteral("RELATED_DOC")), rowset({"DOC.DOC_KEY"}, {"D-1"}), m_picture,
                            QStringLiteral("DOC"), m_main, QString());
    const int doc = folderRow(QStringLiteral("RELATED_DOC")) + 2;  // after the folder's dummy row
    ASSERT_EQ(m_grid.TextMatrix(doc, 0), QStringLiteral("D-1"));
    m_grid.RemoveItem(doc + 1);
    m_wrapper->addFoldersToMOW(&m_grid, QStringLiteral("DOC"), doc, QString());
    EXPECT_EQ(rowTexts(m_grid, doc + 1, kFolderColumns),
              (QStringList{"<LBL_LINK_LOGICAL_LINKS>", "DOC", "DOC", "LOGICAL_LINK"}));
}

TEST_F(clsGridWrapperTreesTest, AFoldersObjectsComeBelowItAndTheObjectRowIsUpdated) {
    itemWithFolders();
    const int folder = folderRow(QStringLiteral("RELATED_DOC"));
    m_grid.setIsCollapsed(folder, zyl::flex::outlineExpanded);
    m_grid.RemoveItem(folder + 1);  // the pane removes the dummy row, then asks the server
    m_wrapper->addNodesToMOW(&m_grid, folder, rowset({"DOC.DOC_KEY", "DOC.REVISION"}, {"D-1|A", "D-2|B"}), m_picture,
                            QStringLiteral("DOC"), m_main, QString());
    EXPECT_EQ(shape(m_grid).mid(folder - 1),
              (QStringList{"<LBL_LINK_RELATED_DOC>:1", "D-1:2", "DUMMY_NODE_TEXT:3*", "D-2:2", "DUMMY_NODE_TEXT:3*"}));
    EXPECT_EQ(rowTexts(m_grid, folder + 1, {"FLAGS.NODE_TYPE", "FLAGS.OBJECT_TYPE", "DOC.REVISION", "ITEM.ITEM_KEY"}),
              (QStringList{"OBJECT_NODE", "DOC", "A", ""}));
    EXPECT_FALSE(m_grid.RowHidden(folder + 1));

    // The refresh of the current object: its row takes the reply's values.
    m_grid.setRow(1);
    m_wrapper->updateMOWObject(&m_grid, rowset({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.STATUS"},
                                              {"P-1000|B|Pump unit|Released"}),
                              m_main, QStringLiteral("ITEM"));
    EXPECT_EQ(rowTexts(m_grid, 1, {"FLAGS.NODE_TEXT", "FLAGS.NODE_TYPE", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.STATUS"}),
              (QStringList{"P-1000", "OBJECT_NODE", "B", "Pump unit", "Released"}));
    EXPECT_TRUE(m_grid.ColHidden(m_grid.ColIndex(QStringLiteral("ITEM.STATUS"))));  // not a column of the space
    EXPECT_EQ(m_grid.Rows(), 1 + 1 + 2 * 4 - 1 + 4);  // rows neither added nor removed
}

TEST_F(clsGridWrapperTreesTest, MultiObjectMembersLeaveTheTreeAsItIsWhenThereIsNothingToAdd) {
    itemWithFolders();
    const QStringList before = shape(m_grid);
    m_uiDef->setXmlString(QStringLiteral("<UI_DEF/>"));
    const struct {
        const char* what;
        std::function<void()> call;
        qint32 error;
    } cases[] = {
        {"a reply without a rowset",
         [&] { m_wrapper->addNodesToMOW(&m_grid, 1, QStringLiteral("<DeResult/>"), m_picture, QStringLiteral("ITEM"), m_main, QString()); }, 0},
        {"a type without links in the view", [&] { m_wrapper->addFoldersToMOW(&m_grid, QStringLiteral("ITEM"), 1, QString()); }, 0},
        {"folders of the header row", [&] { m_wrapper->addFoldersToMOW(&m_grid, QStringLiteral("ITEM"), 0, QString()); },
         zyl::flex::ErrInvalidRowCol},
        {"an update without a current row",
         [&] {
             m_grid.setRow(0);
             m_wrapper->updateMOWObject(&m_grid, rowset({"ITEM.ITEM_KEY"}, {"X"}), m_main, QStringLiteral("ITEM"));
         },
         0},
        {"an update from an empty reply",
         [&] {
             m_grid.setRow(1);
             m_wrapper->updateMOWObject(&m_grid, rowset({"ITEM.ITEM_KEY"}, {}), m_main, QStringLiteral("ITEM"));
         },
         0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf(c.call), c.error) << c.what;
        EXPECT_EQ(shape(m_grid), before) << c.what;
    }
}

TEST_F(clsGridWrapperTreesTest, CollectionObjectsBecomeTopRowsAndChildrenOfARow) {
    // The pane empties a grid that held another load: its one column keeps key and settings.
    m_wrapper->loadResults2Grid(&m_grid, rowset({"DOC.DOC_KEY", "DOC.TITLE"}, {"D-1|Manual"}));
    m_grid.setColHidden(0, true);
    emptyAsThePaneDoes(m_grid);
    QVariant keysValues = QStringLiteral("unchanged");
    m_wrapper->addNodesToMain(&m_grid, 0, rowset({"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1|A", "P-2|A", "P-3|C"}), m_picture,
                             keysValues);
    // The emptied grid is laid out for the reply; the objects are leaves at the top.
    EXPECT_EQ(colKeys(m_grid), (QStringList{"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    EXPECT_EQ(m_grid.TextMatrix(0, 0), QStringLiteral("Item key"));  // a field without a label: its name, readable
    EXPECT_FALSE(m_grid.ColHidden(0));
    EXPECT_EQ(shape(m_grid), (QStringList{"P-1:0", "P-2:0", "P-3:0"}));
    EXPECT_EQ(m_grid.TextMatrix(3, 1), QStringLiteral("C"));
    EXPECT_TRUE(m_grid.Cell(zyl::flex::cpPicture, 3, 0).isValid());
    EXPECT_EQ(keysValues, QVariant(QStringLiteral("unchanged")));

    // Below a row, after its children; tree flags nest the rows and never become columns.
    m_wrapper->addNodesToMain(&m_grid, 2,
                             rowset({"ITEM.ITEM_KEY", "ITEM.ITEM_NAME", "FLAGS.LEVEL", "FLAGS.HAS_CHILDREN"},
                                    {"P-21|Bolt|0|1", "P-211|Nut|1|0", "P-22|Washer|0|1"}),
                             QVariant(), keysValues);
    EXPECT_EQ(colKeys(m_grid), (QStringList{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"}));
    EXPECT_EQ(shape(m_grid), (QStringList{"P-1:0", "P-2:0", "P-21:1", "P-211:2", "P-22:1", "DUMMY_NODE_TEXT:2*", "P-3:0"}));
    EXPECT_EQ(m_grid.TextMatrix(5, 2), QStringLiteral("Washer"));

    // One object only.
    m_wrapper->addNodeToMain(&m_grid, -1, rowset({"ITEM.ITEM_KEY"}, {"P-4", "P-5"}), QVariant());
    EXPECT_EQ(shape(m_grid).mid(6), (QStringList{"P-3:0", "P-4:0"}));
    m_wrapper->addNodesToMain(&m_grid, 0, QStringLiteral("<DeResult>null</DeResult>"), QVariant(), keysValues);
    EXPECT_EQ(m_grid.Rows(), 9);
}

TEST_F(clsGridWrapperTreesTest, ANodeTakesTheValuesOfTheReplysObject) {
    QVariant keysValues;
    m_wrapper->addNodesToMain(&m_grid, 0, rowset({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"}, {"P-1|A|Pump"}),
                             QVariant(), keysValues);
    const struct {
        const char* what;
        QString reply;
        QStringList row;
    } cases[] = {
        {"a rowset reply", rowset({"ITEM.REVISION", "ITEM.OTHER"}, {"B|x", "C|y"}), {"P-1", "B", "Pump"}},
        {"an object reply",
         QStringLiteral("<Response><DeResult><ITEM><ITEM.ITEM_NAME>Pump &amp; seal</ITEM.ITEM_NAME><ITEM.OTHER>z</ITEM.OTHER>"
                        "</ITEM></DeResult></Response>"),
         {"P-1", "B", "Pump & seal"}},
        {"a reply without an object", QStringLiteral("<Response><DeResult/></Response>"), {"P-1", "B", "Pump & seal"}},
    };
    for (const auto& c : cases) {
        m_wrapper->ReplaceNodeInGrid(&m_grid, 1, c.reply);
        EXPECT_EQ(rowTexts(m_grid, 1, {"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"}), c.row) << c.what;
    }
    EXPECT_EQ(colKeys(m_grid).size(), 3);  // fields without a column are ignored
    EXPECT_EQ(errorOf([&] { m_wrapper->ReplaceNodeInGrid(&m_grid, 5, rowset({"ITEM.REVISION"}, {"D"})); }),
              zyl::flex::ErrInvalidRowCol);
}

}  // namespace

#include "moc_clsGridWrapperTestSupport.cpp"
