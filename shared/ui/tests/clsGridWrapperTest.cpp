// The grid wrapper: one grid component per wrapper, every operation called through the
// component's typed interface with its arguments in order, by-reference arguments coming back.
#include "clsGridWrapper.h"

#include "Grid.h"
#include "zylgrid.h"

#include "Automation.h"
#include "FlexGridModel.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"

using zyltest::errorOf;

namespace {

// A grid component that records the calls it gets before doing the component's work.
class RecordingGrid : public zylgrid::Grid {
    Q_OBJECT
public:
    // Both members are static because the component is built inside the registered factory, so the
    // tests never hold the object itself. They outlive a test, and SetUp has to reset them.
    static inline int created = 0;
    static inline QStringList calls;

    RecordingGrid() { ++created; }

    // The record holds the grid's object name, so the expected text also proves which grid was
    // passed.
    void ExpandTree(QObject* grid, int row) override { calls << QStringLiteral("ExpandTree(%1,%2)").arg(grid->objectName()).arg(row); }
    void IGetObjectKeysValues(QObject*, int row, const QString& type, QVariant& keys, QVariant& values) override {
        calls << QStringLiteral("IGetObjectKeysValues(%1,%2)").arg(row).arg(type);
        keys = zyl::vbArray(zyl::VbArray::fromStrings({"FILE.FILE_ID"}));
        values = zyl::vbArray(zyl::VbArray::fromStrings({"F-1"}));
    }
    bool SelectObjectRowInGrid(QObject*, const QVariant& keys, const QVariant& values) override {
        calls << QStringLiteral("SelectObjectRowInGrid(%1,%2)").arg(zyl::vbText(keys), zyl::vbText(values));
        return true;
    }
    // The incoming value is recorded before it is overwritten: a caller's 0 is logged as 0 and
    // comes back as 99.
    void LoadIcons2GridRow(QObject*, int& row) override {
        calls << QStringLiteral("LoadIcons2GridRow(%1)").arg(row);
        row = 99;
    }
    void UpdateGridByXML(QObject*, QVariant& node, QString& result, const QString& type, const QString& a,
                         const QString& b) override {
        // The five-string form of arg() fills all markers in one pass, so a percent sign inside a
        // value is not taken for a marker. result is read here before it becomes "OK", so the
        // record shows what the caller passed.
        calls << QStringLiteral("UpdateGridByXML(%1,%2,%3,%4,%5)")
                     .arg(node.value<zyl::XmlNode>().nodeName(), result, type, a, b);
        result = QStringLiteral("OK");
    }
    bool RowFontOption(QObject*, int row, const QString& name, qint16 size, const QString& style, qint32 colour,
                       const QString& back) override {
        calls << QStringLiteral("RowFontOption(%1,%2,%3,%4,%5,%6)").arg(row).arg(name).arg(size).arg(style).arg(colour).arg(back);
        // False here and true from SelectObjectRowInGrid let one test see both answers pass
        // through the wrapper.
        return false;
    }
    QVariant SaveGridWithProperties(QObject*, const QVariant& document, const QString& path) override {
        calls << QStringLiteral("SaveGridWithProperties(%1)").arg(path);
        return document;
    }
    void setResource(QObject* o) override { calls << QStringLiteral("Resource=%1").arg(o->objectName()); }
    void setobjUI_Def(QObject* o) override { calls << QStringLiteral("objUI_Def=%1").arg(o->objectName()); }
    void setobjViewType(QObject* o) override { calls << QStringLiteral("objViewType=%1").arg(o->objectName()); }
};


// Swaps the recording component in for each test and puts the real one back afterwards.
class clsGridWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingGrid::created = 0;
        RecordingGrid::calls.clear();
        // Must come before a test builds a wrapper, because the wrapper creates its component in
        // its constructor.
        zyl::registerComponent(clsGridWrapper::progId(), [] { return std::make_shared<RecordingGrid>(); });
        m_grid.setObjectName(QStringLiteral("TreeExplorer"));
    }
    // Needed because tests here replace or remove the registration, which is shared by the whole
    // process.
    void TearDown() override { registerZylGridComponent(); }
    zyl::FlexGridModel m_grid;
};

TEST_F(clsGridWrapperTest, EachWrapperCreatesOneComponent) {
    {
        clsGridWrapper first;
        first.ExpandTree(&m_grid, 3);
        first.ExpandTree(&m_grid, 4);
        EXPECT_EQ(RecordingGrid::created, 1);
        // The first wrapper is still alive here, so the two component addresses can be compared;
        // after its destruction the address could be used again.
        clsGridWrapper second;
        EXPECT_EQ(RecordingGrid::created, 2);
        EXPECT_NE(first.component(), second.component());
    }
    // With no factory left under the id, the constructor itself raises the error, before any
    // operation is called.
    zyl::unregisterComponent(clsGridWrapper::progId());
    EXPECT_EQ(errorOf([] { clsGridWrapper wrapper; }), zyl::err::CannotCreateObject);
}

TEST_F(clsGridWrapperTest, OperationsReachTheComponentWithTheirArguments) {
    clsGridWrapper wrapper;
    QObject resources, uiDef, view;
    resources.setObjectName(QStringLiteral("sharedRes"));
    uiDef.setObjectName(QStringLiteral("uiDef"));
    view.setObjectName(QStringLiteral("view"));
    wrapper.setResource(&resources);
    wrapper.setobjUI_Def(&uiDef);
    wrapper.setobjViewType(&view);
    wrapper.ExpandTree(&m_grid, 40000);  // rows beyond the 16-bit range reach the component
    EXPECT_TRUE(wrapper.SelectObjectRowInGrid(&m_grid, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1")));
    // The empty name and background show up as gaps in the record, "2,,0,Bold,-2147483640,", so a
    // shifted or dropped argument would change the text. The colour also checks that a large
    // negative 32-bit value keeps its sign.
    EXPECT_FALSE(wrapper.RowFontOption(&m_grid, 2, QString(), 0, QStringLiteral("Bold"), -2147483640, QString()));
    // Comparing the whole list checks the order of the calls and that there were no extra ones,
    // besides their arguments.
    EXPECT_EQ(RecordingGrid::calls,
              (QStringList{"Resource=sharedRes", "objUI_Def=uiDef", "objViewType=view", "ExpandTree(TreeExplorer,40000)",
                           "SelectObjectRowInGrid(ITEM.ITEM_KEY,P-1)", "RowFontOption(2,,0,Bold,-2147483640,)"}));
}

TEST_F(clsGridWrapperTest, ByReferenceArgumentsComeBackToTheCaller) {
    clsGridWrapper wrapper;
    QVariant keys, values;
    wrapper.IGetObjectKeysValues(&m_grid, 5, QStringLiteral("FILE"), keys, values);
    EXPECT_EQ(zyl::toArray(keys).toStringList(), QStringList{"FILE.FILE_ID"});
    EXPECT_EQ(zyl::toArray(values).toStringList(), QStringList{"F-1"});

    int row = 0;
    wrapper.LoadIcons2GridRow(&m_grid, row);
    EXPECT_EQ(row, 99);

    zyl::XmlDocument space;
    ASSERT_TRUE(space.loadXML(QStringLiteral("<SPACE><GRID_COLS ID=\"main\"/></SPACE>")));
    // The node needs a named QVariant because UpdateGridByXML takes it by non-const reference.
    QVariant node = QVariant::fromValue(space.selectSingleNode(QStringLiteral("//GRID_COLS")));
    QString result;
    wrapper.UpdateGridByXML(&m_grid, node, result, QStringLiteral("ITEM"), QString(), QString());
    EXPECT_EQ(result, QStringLiteral("OK"));

    const QVariant document = QVariant::fromValue(space);
    EXPECT_EQ(wrapper.SaveGridWithProperties(&m_grid, document, QStringLiteral("//TASK_LIST/FIELDS")).value<zyl::XmlDocument>(),
              space);  // an object answer comes back as given
    // mid(2) skips the records of IGetObjectKeysValues and LoadIcons2GridRow made above. The empty
    // second field is result as it was before the call.
    EXPECT_EQ(RecordingGrid::calls.mid(2), (QStringList{"UpdateGridByXML(GRID_COLS,,ITEM,,)", "SaveGridWithProperties(//TASK_LIST/FIELDS)"}));
}

TEST_F(clsGridWrapperTest, AComponentWithoutTheGridInterfaceCannotBeWrapped) {
    // Only the typed interface is called, so an object that lacks it is refused at once.
    zyl::registerComponent(clsGridWrapper::progId(), [] { return std::make_shared<QObject>(); });
    // The factory does deliver an object, so the error is a type mismatch and not the "cannot
    // create" error of an unregistered id.
    EXPECT_EQ(errorOf([] { clsGridWrapper wrapper; }), zyl::err::TypeMismatch);
}

// A plain TEST, so no recording component is installed. The suite name differs from the fixture's
// because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(clsGridWrapper, TheTaskListsGridThroughTheRealComponent) {
    registerZylGridComponent();
    zyl::XmlDocument settings;
    ASSERT_TRUE(settings.loadXML(QStringLiteral(
        "<TASK_LIST><FIELDS><EO_USER_TASK.EO_ID WIDTH=\"1200\"/><FONT_STYLE VISIBLE=\"False\"/></FIELDS></TASK_LIST>")));
    zyl::FlexGridModel grid;
    clsGridWrapper wrapper;
    ASSERT_TRUE(wrapper.InsertHeaders(&grid, QVariant::fromValue(settings.selectSingleNode(QStringLiteral("//FIELDS")))));
    // Bounds 0 to 1 in both dimensions: the first index picks the field, the second is 0 for its
    // key and 1 for its text.
    zyl::VbArray row = zyl::VbArray::make2(0, 1, 0, 1);
    row.set(0, 0, QStringLiteral("EO_USER_TASK.EO_ID"));
    row.set(0, 1, QStringLiteral("EO-1"));
    row.set(1, 0, QStringLiteral("FONT_STYLE"));
    row.set(1, 1, QStringLiteral("Bold"));
    ASSERT_TRUE(wrapper.AddRow2Grid(&grid, zyl::vbArray(row), -1));
    // Row 0 holds the headers, so the added row is row 1. Column 1 is FONT_STYLE, the second
    // element of FIELDS, so the style passed is the row's own text "Bold".
    EXPECT_TRUE(wrapper.RowFontOption(&grid, 1, QString(), 0, grid.TextMatrix(1, 1), 0, QString()));
    EXPECT_TRUE(wrapper.SelectObjectRowInGrid(&grid, QStringLiteral("EO_USER_TASK.EO_ID"), QStringLiteral("EO-1")));
    EXPECT_EQ(grid.Row(), 1);
    grid.setColWidth(0, 2000);
    // The answer is ignored on purpose: the check below reads settings, which shows that the new
    // width, 2000 in place of 1200, was written into the caller's document through the QVariant.
    wrapper.SaveGridWithProperties(&grid, QVariant::fromValue(settings), QStringLiteral("//TASK_LIST/FIELDS"));
    EXPECT_EQ(settings.selectSingleNode(QStringLiteral("//EO_USER_TASK.EO_ID")).getAttribute(QStringLiteral("WIDTH")),
              QStringLiteral("2000"));
}

}  // namespace

#include "clsGridWrapperTest.moc"
#include "TestSupport.h"
