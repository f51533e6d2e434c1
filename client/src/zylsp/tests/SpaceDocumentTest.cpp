// The space document: loads and their messages, the document check, single settings, tabs,
// command-bar files, grid layouts, icon mappings, the root objects and the connection, and
// storing through the real store component in a temporary per-user tree.

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"

#include "ModGeneral.h"
#include "clsResWrapper.h"
#include "modEnvironment.h"
#include "zylStore.h"
#include "zylres.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The folder comes from a macro that must expand to a string literal, since it is joined to its
// neighbour at compile time. Fixtures are therefore found whatever the working directory is.
QString spaceFixture(const char* name) {
    return QStringLiteral(ZYL_TEST_SOURCE_DIR "/tests/data/") + QString::fromLatin1(name);
}

QString spaceResourceFile() {
    return QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/zylres.xml");
}

// Gives each test its own temporary tree, with the resource file in place and the message boxes
// scripted, so nothing a test stores or shows carries over to the next.
class SpaceDocumentTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the folder paths asked for here already lie in the
    // temporary tree. The shared resource object is dropped first, which keeps one loaded by an
    // earlier test from answering for this one.
    void SetUp() override {
        registerZylResComponent();
        registerZylStoreComponent();
        ModGeneral::SetSharedRes(nullptr);
        const QString download = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        QDir().mkpath(download);
        // The name is appended without a separator, so GetFolderPath has to return its path with a
        // trailing slash. The store tests below rely on the same rule.
        zyltest::writeFile(download + "zylres.xml", zyltest::readFile(spaceResourceFile()));
        for (const char* key : {"CONFIG_DIR", "CACHE_DIR", "SETTINGS_DIR"})
            QDir().mkpath(modEnvironment::GetFolderPath(QString::fromLatin1(key)));
    }

    // Looks texts up through the same resource file the tests install, so expected messages are
    // composed from keys and don't break when the wording changes.
    QString res(const char* key) const {
        clsResWrapper resources;
        return resources.strResString(QString::fromLatin1(key));
    }

    // A document loaded from the fixture file.
    void loadFixture(zylsp::clsSpaceXmlConfiguration& space, const char* name = "space_item.xml") {
        ASSERT_TRUE(space.OpenXMLFile(spaceFixture(name)));
    }

    // Answers a marker for a missing element, which keeps "not there" apart from "there but
    // empty": a cleared DATE gives "", a removed one would give the marker.
    QString text(zylsp::clsSpaceXmlConfiguration& space, const QString& xpath) const {
        const zyl::XmlNode n = space.xmlOptSpace().selectSingleNode(xpath);
        return n.isNull() ? QStringLiteral("<absent>") : n.text();
    }

    // Turns a raised VbError into its number, with 0 for a call that went through. Other exception
    // types are not caught and fail the test. The description is written only when an error was
    // raised, so a caller's string keeps its old value otherwise.
    static qint32 errorOf(const std::function<void()>& call, QString* description = nullptr) {
        try {
            call();
        } catch (const zyl::VbError& e) {
            if (description)
                *description = e.description();
            return e.number();
        }
        return 0;
    }

    // Declaration order matters: the redirection takes its path from m_dir, so the directory must
    // be built first. Destruction runs in reverse, which ends the redirection before the directory
    // is removed.
    QTemporaryDir m_dir;
    zyltest::AppDataScope m_appData{m_dir.path(), modEnvironment::ResetCache};
    zyltest::ScriptedDialogsScope m_dialogs;
};

// Wraps a plain list as the array variant that the key, value and type arguments expect; indexes
// start at 0.
QVariant spaceArr(const QVariantList& values) {
    return zyl::vbArray(zyl::VbArray::fromList(values));
}

}  // namespace

TEST_F(SpaceDocumentTest, FailedLoadsShowTheirMessageAndLeaveAnEmptyDocument) {
    zylsp::clsSpaceXmlConfiguration space;
    const QString missing = m_dir.filePath("no such space.xml");
    EXPECT_FALSE(space.OpenXMLFile(missing));
    auto& dialogs = zyltest::scriptedDialogs();
    ASSERT_EQ(dialogs.records().size(), 1);
    EXPECT_EQ(dialogs.records().at(0).text, res("MSG_UNABLE_TO_LOAD_XML_FILE") + missing);
    EXPECT_EQ(dialogs.records().at(0).title, res("LBL_ZYL_TITLE"));
    // The file name stays set even though the load failed, so a caller can still tell which file
    // was meant.
    EXPECT_EQ(space.SpaceFilePathName(), missing);
    // After the failure the two getters differ: the view type of the empty document is "", while
    // the space type raises an error.
    EXPECT_EQ(space.getViewType(), "");
    EXPECT_NE(errorOf([&] { space.getSpaceType(); }), 0);

    // The records accumulate over the test, so they are cleared before each step that counts
    // boxes.
    dialogs.clear();
    // SPACE_TYPE is never closed, so the parser refuses the text. The box then ends with the
    // source string itself, where a failed file load ends with the path.
    const QString malformed = "<SPACE><SPACE_TYPE>STRUCTURE</SPACE>";
    EXPECT_FALSE(space.loadXMLString(malformed, "x.zylitms"));
    ASSERT_EQ(dialogs.records().size(), 1);
    EXPECT_TRUE(dialogs.records().at(0).text.endsWith(malformed));
    EXPECT_EQ(space.getTitle(), "");

    dialogs.clear();
    // The same object must take a good document after two failed loads, without a box left over
    // from them.
    EXPECT_TRUE(space.loadXMLString("<SPACE><SPACE_TYPE>COLLECTION</SPACE_TYPE></SPACE>", "x.zylitms"));
    EXPECT_EQ(space.getSpaceType(), "COLLECTION");
    EXPECT_TRUE(dialogs.records().isEmpty());
}

TEST_F(SpaceDocumentTest, AnAccessorBeforeAnyLoadLoadsFromTheFileName) {
    zylsp::clsSpaceXmlConfiguration space;
    // Setting the name alone loads nothing; the first accessor after it does. Here getSpaceObject
    // opens the fixture and answers from it.
    EXPECT_TRUE(zyl::IsNothing(space.xmlOptSpaceValue()));
    space.setSpaceFilePathName(spaceFixture("space_item.xml"));
    EXPECT_EQ(space.getSpaceObject(), "ITEM");

    // With no file name the accessor creates a document without a root element and shows no box,
    // because there was no file to fail on.
    zylsp::clsSpaceXmlConfiguration unnamed;
    EXPECT_EQ(unnamed.getViewType(), "");
    EXPECT_FALSE(zyl::IsNothing(unnamed.xmlOptSpaceValue()));
    EXPECT_EQ(unnamed.xmlOptSpace().documentElement().isNull(), true);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // Members without the check need a document.
    zylsp::clsSpaceXmlConfiguration none;
    // The connection check doesn't load on demand as the accessors above do, so on a new object it
    // fails with the "object not set" error.
    EXPECT_EQ(errorOf([&] { none.checkSpaceConnection("anna", "local", "P100"); }), zyl::err::ObjectVariableNotSet);
}

TEST_F(SpaceDocumentTest, SingleSettingsAndTheirAbsentElements) {
    zylsp::clsSpaceXmlConfiguration space;
    loadFixture(space);
    EXPECT_EQ(space.getLevels(), 0);
    EXPECT_EQ(text(space, "//SPACE/COMPONENTS/MAIN/LEVELS"), "0");
    space.setLevels(3);
    EXPECT_EQ(space.getLevels(), 3);
    EXPECT_EQ(space.getSplitterWidth(), 1);
    EXPECT_TRUE(space.getAllowDrag());
    EXPECT_FALSE(space.getAllowDrop());
    EXPECT_FALSE(space.getRequestNextLevel());
    EXPECT_EQ(space.getDataSource(), "zylcomm.XMLTransfer");
    EXPECT_EQ(space.getEffectivityDateValue(), "03/15/2024");
    EXPECT_EQ(space.getRevisionOption(), "1");
    // Names are given in any case here, yet "viewer" reaches the element VIEWER, although XPath
    // itself is case-sensitive. An unknown name answers "" and so stays distinct from the "0" of a
    // hidden component.
    EXPECT_EQ(space.getSpaceVisibilityComponent("viewer"), "0");
    EXPECT_EQ(space.getSpaceVisibilityComponent("TracePanel"), "1");
    EXPECT_EQ(space.getSpaceVisibilityComponent("nopane"), "");
    bool visible = true;
    // The flag is stored as text: true becomes "1" and false becomes "0", the same form the getter
    // returned above.
    space.setSpaceVisibilityComponent("viewer", visible);
    EXPECT_EQ(text(space, "//SPACE/COMPONENTS/VIEWER/VISIBLE"), "1");
    visible = false;
    space.setSpaceVisibilityComponent("PROPERTYPANEL", visible);
    EXPECT_EQ(text(space, "//SPACE/COMPONENTS/PROPERTYPANEL/VISIBLE"), "0");

    QString width, height, top, left;
    // The four results come back through reference arguments in the order width, height, top,
    // left, and setSize takes its values in that order too.
    space.getSize(width, height, top, left);
    EXPECT_EQ(QStringList({width, height, top, left}), QStringList({"400", "300", "10", "20"}));
    space.setSize("401", "301", "11", "21");
    EXPECT_EQ(text(space, "//SPACE/SIZE/WIDTH"), "401");
    EXPECT_EQ(text(space, "//SPACE/SIZE/TOP"), "11");

    // Absent elements: a getter answering "", a setter doing nothing, or a failure.
    ASSERT_TRUE(space.loadXMLString("<SPACE><COMPONENTS><MAIN><LEVELS>x</LEVELS></MAIN></COMPONENTS>"
                                    "<SPLITTER_WIDTH>abc</SPLITTER_WIDTH><SIZE><TOP>1</TOP></SIZE></SPACE>",
                                    "y.zylitms"));
    // Text that is no number is treated differently by the two getters: "abc" as splitter width
    // reads as 0, while "x" as levels raises a type mismatch and stays in the document as it was.
    EXPECT_EQ(space.getSplitterWidth(), 0);
    EXPECT_EQ(errorOf([&] { space.getLevels(); }), zyl::err::TypeMismatch);
    EXPECT_EQ(text(space, "//SPACE/COMPONENTS/MAIN/LEVELS"), "x");
    EXPECT_EQ(space.getLayout(), "");
    // These three calls stand without an expectation on purpose: VIEW_TYPE-like targets are absent
    // here, and an error raised by one of them would fail the test.
    space.setViewType("X");
    space.clearDate();
    space.removeDataAndConnection();
    EXPECT_EQ(errorOf([&] { space.setLayout("SpaceLayout2"); }), zyl::err::ObjectVariableNotSet);
    EXPECT_EQ(errorOf([&] { space.getAllowDrag(); }), zyl::err::ObjectVariableNotSet);
    EXPECT_EQ(errorOf([&] { space.getSaveAction(); }), zyl::err::ObjectVariableNotSet);
    // setSize fails at the first absent element, after the earlier ones were written.
    EXPECT_EQ(errorOf([&] { space.setSize("5", "6", "7", "8"); }), zyl::err::ObjectVariableNotSet);
    // SIZE holds only TOP here, so the 7, the third argument, shows that TOP is written before the
    // first of the missing elements is looked up. A failed setSize can thus leave a partly changed
    // document.
    EXPECT_EQ(text(space, "//SPACE/SIZE/TOP"), "7");
}

TEST_F(SpaceDocumentTest, TheTabTableFollowsOrderAndWritesBackAllButTheLabel) {
    zylsp::clsSpaceXmlConfiguration space;
    loadFixture(space);
    QVariant table;
    space.getSpaceTabs(table);
    const zyl::VbArray tabs = zyl::toArray(table);
    // Upper bounds are inclusive: 2 means three tabs as rows, and 5 means six columns, with the
    // element name in column 0, the label in 1 and the type in 4.
    ASSERT_EQ(tabs.ubound(1), 2);
    ASSERT_EQ(tabs.ubound(2), 5);
    EXPECT_EQ(tabs.at(0, 0), "PROJECT");
    EXPECT_EQ(tabs.at(1, 0), "CUSTOMERS");
    EXPECT_EQ(tabs.at(2, 0), "ATTRIBUTES");
    EXPECT_EQ(tabs.at(1, 5), "False");

    const QString before = space.xmlOptSpace().xml();
    // The edits go into a second array, so "table" still holds what was read and can be written
    // back unchanged further down.
    zyl::VbArray changed = tabs;
    changed.set(0, 1, "Another label");
    changed.set(2, 4, "ATTR2");
    space.setSpaceTabs(zyl::vbArray(changed));
    const QString tabsPath = "//SPACE/COMPONENTS/PROPERTYPANEL/TABS/";
    // The label set in column 1 is not written, so the old text remains, while the type from
    // column 4 is. ORDER takes the row number: ATTRIBUTES is in row 2 and gets "2".
    EXPECT_EQ(text(space, tabsPath + "PROJECT/LABEL"), "Project");
    EXPECT_EQ(text(space, tabsPath + "ATTRIBUTES/TYPE"), "ATTR2");
    EXPECT_EQ(text(space, tabsPath + "ATTRIBUTES/ORDER"), "2");

    // The very table written back changes only "ORDER" texts (already the rows here).
    ASSERT_TRUE(space.loadXMLString(before, "z.zylitms"));
    // The baseline is taken after the reload, so both sides of the comparison were serialised from
    // a document built the same way.
    const QString loaded = space.xmlOptSpace().xml();
    space.setSpaceTabs(table);
    EXPECT_EQ(space.xmlOptSpace().xml(), loaded);

    // Without tabs: a table without rows.
    ASSERT_TRUE(space.loadXMLString("<SPACE><COMPONENTS/></SPACE>", "t.zylitms"));
    QVariant none;
    space.getSpaceTabs(none);
    // An upper bound of -1 is an array without elements, so a loop from 0 to the bound doesn't
    // run.
    EXPECT_EQ(zyl::UBound(none), -1);
}

TEST_F(SpaceDocumentTest, VisibleTabsLeaveSystemTabsAlone) {
    // One list of wanted tabs, and the VISIBLE texts expected afterwards for the two tabs that may
    // change.
    struct Case {
        const char* list;
        const char* attributes;
        const char* customers;
    };
    const Case cases[] = {
        {"<CPC_TABS><CUSTOMERS/></CPC_TABS>", "False", "True"},
        {"<CPC_TABS><ATTRIBUTES/></CPC_TABS>", "True", "False"},
        {"<CPC_TABS><NOTHING_LIKE_IT/><PROJECT/></CPC_TABS>", "False", "False"},
    };
    // In the third case the unknown name is passed over without an error, and PROJECT stays
    // "False" although it is listed, because system tabs are not touched. The other two tabs are
    // not listed and end up hidden.
    for (const Case& c : cases) {
        // A new document for each case, since a tab shown by one case would otherwise still be
        // visible in the next.
        zylsp::clsSpaceXmlConfiguration space;
        loadFixture(space);
        zyl::XmlDocument list;
        ASSERT_TRUE(list.loadXML(QString::fromLatin1(c.list)));
        space.setVisibleTabs(list.documentElement());
        const QString tabs = "//SPACE/COMPONENTS/PROPERTYPANEL/TABS/";
        EXPECT_EQ(text(space, tabs + "ATTRIBUTES/VISIBLE"), c.attributes) << c.list;
        EXPECT_EQ(text(space, tabs + "CUSTOMERS/VISIBLE"), c.customers) << c.list;
        EXPECT_EQ(text(space, tabs + "PROJECT/VISIBLE"), "False") << c.list;  // a system tab, as it was
    }
    zylsp::clsSpaceXmlConfiguration none;
    zyl::XmlDocument list;
    ASSERT_TRUE(list.loadXML("<CPC_TABS/>"));
    none.setVisibleTabs(list.documentElement());  // no document: nothing, no failure
}

TEST_F(SpaceDocumentTest, CommandBarFilesComeFromTheSettingsFolderOnly) {
    zylsp::clsSpaceXmlConfiguration space;
    loadFixture(space);
    // An empty type asks for the general file of the main pane; any other text is looked up as an
    // object type.
    EXPECT_EQ(space.getMainPaneCbarsFile(""), "main.xml");
    EXPECT_EQ(space.getMainPaneCbarsFile("ITEM"), "item_cbars.xml");
    // The apostrophe would end a string literal in an XPath expression quoted the same way, so
    // this type checks that the lookup takes the name as plain data.
    EXPECT_EQ(space.getMainPaneCbarsFile("O'BRIEN"), "obrien.xml");
    EXPECT_EQ(space.getMainPaneCbarsFile("FOLDER"), "");
    {
        // The capture lives just for this block, so the one expected line belongs to the DOC
        // lookup. FOLDER and DOC both answer "", but DOC is listed in the document, as row 2 of
        // the table below shows.
        zyltest::LogCapture log;
        EXPECT_EQ(space.getMainPaneCbarsFile("DOC"), "");
        EXPECT_EQ(log.linesWith("getMainPaneCbarsFile").size(), 1);
    }
    EXPECT_EQ(space.getPropertyPaneCbarsFile(), "property.xml");
    const QVariant table = space.getMainPaneCbarsFiles();
    const zyl::VbArray rows = zyl::toArray(table);
    // Three rows of type and file. A type whose file can't be given keeps its row with an empty
    // file name, so the row count follows the entries and not the usable files.
    ASSERT_EQ(rows.ubound(1), 2);
    EXPECT_EQ(rows.at(0, 0), "ITEM");
    EXPECT_EQ(rows.at(1, 1), "obrien.xml");
    EXPECT_EQ(rows.at(2, 0), "DOC");
    EXPECT_EQ(rows.at(2, 1), "");

    ASSERT_TRUE(space.loadXMLString("<SPACE><COMPONENTS><MAIN/></COMPONENTS></SPACE>", "n.zylitms"));
    // Without any entries the table has the bound -1 and the single lookups answer "", with no
    // error raised.
    EXPECT_EQ(zyl::UBound(space.getMainPaneCbarsFiles()), -1);
    EXPECT_EQ(space.getMainPaneCbarsFile(""), "");
    EXPECT_EQ(space.getPropertyPaneCbarsFile(), "");
}

TEST_F(SpaceDocumentTest, GridLayoutsRemoveHiddenColumnsAndWriteWidthAndSort) {
    zylsp::clsSpaceXmlConfiguration space;
    loadFixture(space);
    zyl::FlexGrid grid;
    grid.setCols(4);
    grid.setRows(1);
    const QStringList keys{"ITEM.ITEM_KEY", "ITEM.A", "ITEM.B", "ITEM.ITEM_NAME"};
    for (int c = 0; c < keys.size(); ++c)
        grid.setColKey(c, keys.at(c));
    // With a single grid row the call must not touch the document, even though the column keys are
    // already set.
    const QString before = space.xmlOptSpace().xml();
    space.setSpaceMainGrid(&grid);
    EXPECT_EQ(space.xmlOptSpace().xml(), before);

    // Three rows make the grid count as filled, so from here on the layout is written.
    grid.setRows(3);
    // Two neighbours are hidden on purpose: removing nodes while stepping through the live list
    // would skip the second one.
    grid.setColHidden(1, true);
    grid.setColHidden(2, true);
    grid.setColWidth(3, 2250);
    grid.setColSort(3, 1);
    space.setSpaceMainGrid(&grid);
    const zyl::XmlNode cols = space.xmlOptSpace().selectSingleNode("//SPACE/COMPONENTS/MAIN/GRID_COLS");
    QStringList names;
    for (const zyl::XmlNode& c : cols.elementChildren())
        names << c.nodeName();
    // A and B hidden and adjacent are both removed; "_ROW_ICON" is no column of the grid and
    // stays as it was.
    EXPECT_EQ(names, QStringList({"ITEM.ITEM_KEY", "ITEM.ITEM_NAME", "_ROW_ICON"}));
    EXPECT_FALSE(cols.selectSingleNode("_ROW_ICON").attributes().length() > 0);
    const zyl::XmlNode name = cols.selectSingleNode("ITEM.ITEM_NAME");
    EXPECT_EQ(name.getAttribute("WIDTH"), "2250");
    EXPECT_EQ(name.getAttribute("SORT"), "1");
    EXPECT_EQ(name.getAttribute("CAPTION"), "Name");

    // setAttributeValue adds a missing attribute and replaces a present one.
    zyl::XmlNode key = cols.selectSingleNode("ITEM.ITEM_KEY");
    // The numbers are stored as decimal text. NEW was not there and is added; WIDTH was and is
    // overwritten, not doubled.
    zylsp::clsSpaceXmlConfiguration::setAttributeValue(key, "NEW", 7);
    zylsp::clsSpaceXmlConfiguration::setAttributeValue(key, "WIDTH", -3);
    EXPECT_EQ(key.getAttribute("NEW"), "7");
    EXPECT_EQ(key.getAttribute("WIDTH"), "-3");

    // Without "GRID_COLS" the layout cannot be written.
    ASSERT_TRUE(space.loadXMLString("<SPACE><COMPONENTS><MAIN/></COMPONENTS></SPACE>", "g.zylitms"));
    // The grid still has its three rows, which matters here: with one row the call would return
    // before it needed GRID_COLS, and no error would come.
    EXPECT_EQ(errorOf([&] { space.setSpaceMainGrid(&grid); }), zyl::err::ObjectVariableNotSet);
}

TEST_F(SpaceDocumentTest, IconMappings) {
    zylsp::clsSpaceXmlConfiguration space;
    loadFixture(space);
    // An unknown caption answers an Empty variant, not an array, so callers must test for that
    // before they take bounds.
    EXPECT_TRUE(zyl::IsEmpty(space.MapFieldIcon("NO_SUCH_CAPTION")));
    const zyl::VbArray map = zyl::toArray(space.MapFieldIcon("STATUS_ICONS"));
    // The second index runs over the entries: 0 holds the field name and the word ICON, and 1 to 3
    // hold a value with its icon. WORK has no icon and still keeps its place, with "" beside it.
    ASSERT_EQ(map.ubound(1), 1);
    ASSERT_EQ(map.ubound(2), 3);
    EXPECT_EQ(map.at(0, 0), "ITEM.STATUS");
    EXPECT_EQ(map.at(1, 0), "ICON");
    EXPECT_EQ(map.at(0, 1), "RELEASED");
    EXPECT_EQ(map.at(1, 1), "ICO_OK");
    EXPECT_EQ(map.at(0, 2), "WORK");
    EXPECT_EQ(map.at(1, 2), "");
    EXPECT_EQ(map.at(1, 3), "ICO_OLD");
}

TEST_F(SpaceDocumentTest, RootObjectsAreWrittenWholeOrNotAtAll) {
    zylsp::clsSpaceXmlConfiguration space;
    loadFixture(space);
    const QVariant keys = spaceArr({"ITEM_KEY", "REVISION"});
    zylsp::cKeysValues first;
    first.Add(keys, spaceArr({"P-1", "A"}));
    // An empty variant means that no order types are given; the array forms are tried further
    // down.
    QVariant noTypes;
    space.setKeysValues(&first, 2, "01/02/2025", "anna", "local", "P100", "EDIT", noTypes);
    zylsp::cKeysValues second;
    second.Add(keys, spaceArr({"R&D <\"x\">", "B"}));
    // A name and its value are dropped together, so the pair "" and "dropped" vanishes and
    // REVISION still gets "C", not the value of its neighbour.
    second.Add(spaceArr({"", "REVISION"}), spaceArr({"dropped", "C"}));
    space.setKeysValues(&second, 3, "", "bert", "other", "P200", "VIEW", noTypes);

    const zyl::XmlDocument doc = space.xmlOptSpace();
    // The second call replaces what the first wrote. Counts of 1 show that DATA,
    // CONNECTION_DETAILS and WORKSPACE_MODE are not appended again on a repeated save.
    EXPECT_EQ(doc.selectNodes("//SPACE/DATA").length(), 1);
    EXPECT_EQ(doc.selectNodes("//SPACE/CONNECTION_DETAILS").length(), 1);
    EXPECT_EQ(doc.selectNodes("//SPACE/WORKSPACE_MODE").length(), 1);
    EXPECT_EQ(text(space, "//SPACE/WORKSPACE_MODE"), "VIEW");
    EXPECT_EQ(text(space, "//SPACE/COMPONENTS/MAIN/LEVELS"), "3");
    // An empty date is written as such and clears the one from the first call; the element itself
    // stays.
    EXPECT_EQ(text(space, "//SPACE/COMPONENTS/MAIN/DATE"), "");
    const zyl::XmlNodeList entities = doc.selectNodes("//SPACE/DATA/ENTITY");
    ASSERT_EQ(entities.length(), 2);
    EXPECT_EQ(entities.item(0).getAttribute("ITEM_KEY"), "R&D <\"x\">");
    EXPECT_EQ(entities.item(1).attributes().length(), 1);  // the empty name and its value left out
    EXPECT_EQ(entities.item(1).getAttribute("REVISION"), "C");
    const zyl::XmlNode connection = doc.selectSingleNode("//SPACE/CONNECTION_DETAILS");
    EXPECT_EQ(connection.getAttribute("USER_NAME"), "bert");
    EXPECT_EQ(connection.getAttribute("PROJECT_ID"), "P200");
    EXPECT_EQ(connection.getAttribute("DATABASEID"), "other");
    // The value is escaped once in the text.
    EXPECT_TRUE(doc.xml().contains("ITEM_KEY=\"R&amp;D &lt;&quot;x&quot;")) << doc.xml().toStdString();
    EXPECT_FALSE(doc.xml().contains("&amp;amp;"));

    // Refused calls leave the document exactly as it was.
    const QString before = doc.xml();
    // Two root objects but one type: the second object asks for index 1 of an array that ends at
    // 0. The error must come before anything is written, as the comparison with "before" shows.
    QVariant shortTypes = spaceArr({"ECO"});
    EXPECT_EQ(errorOf([&] { space.setKeysValues(&second, 1, "", "a", "b", "c", "d", shortTypes); }),
              zyl::err::SubscriptOutOfRange);
    zylsp::cKeysValues badName;
    // A blank is not allowed in an XML name, so this key can't become an attribute.
    badName.Add(spaceArr({"NOT A NAME"}), spaceArr({"1"}));
    EXPECT_NE(errorOf([&] { space.setKeysValues(&badName, 1, "", "a", "b", "c", "d", noTypes); }), 0);
    zylsp::cKeysValues badValue;
    // Character 1 is not allowed in XML 1.0 even when escaped, so the value is refused and not
    // stored in a document that could not be read back.
    badValue.Add(spaceArr({"ITEM_KEY"}), spaceArr({QString("a") + QChar(1)}));
    EXPECT_NE(errorOf([&] { space.setKeysValues(&badValue, 1, "", "a", "b", "c", "d", noTypes); }), 0);
    EXPECT_EQ(space.xmlOptSpace().xml(), before);
    // LEVELS is missing here while DATA is filled. The old ENTITY must survive the error, so the
    // targets have to be found before the old roots are removed.
    zylsp::clsSpaceXmlConfiguration noLevels;
    ASSERT_TRUE(noLevels.loadXMLString("<SPACE><DATA><ENTITY A=\"1\"/></DATA></SPACE>", "l.zylitms"));
    const QString noLevelsBefore = noLevels.xmlOptSpace().xml();
    EXPECT_EQ(errorOf([&] { noLevels.setKeysValues(&first, 1, "", "a", "b", "c", "d", noTypes); }),
              zyl::err::ObjectVariableNotSet);
    EXPECT_EQ(noLevels.xmlOptSpace().xml(), noLevelsBefore);

    // Order types, and an empty list: "DATA" stays, empty.
    QVariant types = spaceArr({"ECO", "ECR"});
    space.setKeysValues(&second, 1, "", "a", "b", "c", "d", types);
    // XPath counts from 1 and the type array from 0, so ENTITY[2] pairs with "ECR" at index 1.
    EXPECT_EQ(space.xmlOptSpace().selectSingleNode("//SPACE/DATA/ENTITY[2]").getAttribute("EO_TYPE"), "ECR");
    zylsp::cKeysValues empty;
    space.setKeysValues(&empty, 1, "", "a", "b", "c", "d", noTypes);
    const zyl::XmlNode data = space.xmlOptSpace().selectSingleNode("//SPACE/DATA");
    ASSERT_FALSE(data.isNull());
    EXPECT_FALSE(data.hasChildNodes());
}

// Another database refuses the document with its box; another project lets it open and names
// the project it was saved under.
TEST_F(SpaceDocumentTest, TheConnectionCheckRefusesAnotherDatabaseAndNotesAnotherProject) {
    zylsp::clsSpaceXmlConfiguration space;
    loadFixture(space);
    auto& dialogs = zyltest::scriptedDialogs();
    EXPECT_TRUE(space.checkSpaceConnection("anna", "local", "P100"));  // no "CONNECTION_DETAILS"
    EXPECT_FALSE(space.savedUnderOtherProject());

    // An empty key list is enough here: the call serves to write CONNECTION_DETAILS with database
    // "local" and project "P100", which the checks below compare against.
    zylsp::cKeysValues none;
    QVariant noTypes;
    space.setKeysValues(&none, 0, "", "bert", "local", "P100", "EDIT", noTypes);
    EXPECT_TRUE(space.checkSpaceConnection("anna", "local", "P100"));  // only the user differs
    EXPECT_FALSE(space.savedUnderOtherProject());
    EXPECT_TRUE(dialogs.records().isEmpty());

    // Each check sets the note about the other project anew; the saved project is "P100", the
    // current one "P200". The document opens without a box.
    EXPECT_TRUE(space.checkSpaceConnection("anna", "local", "P200"));
    EXPECT_TRUE(space.savedUnderOtherProject());
    EXPECT_EQ(space.savedUnderProject(), "P100");
    // The empty project differs from "P100" as well, so the note is set here too.
    EXPECT_TRUE(space.checkSpaceConnection("anna", "local", ""));  // all projects
    EXPECT_TRUE(space.savedUnderOtherProject());
    EXPECT_TRUE(dialogs.records().isEmpty()) << "another project is no reason for a box";

    // The project is the same again, so the database alone, "other" against "local", causes the
    // refusal and the box.
    EXPECT_FALSE(space.checkSpaceConnection("anna", "other", "P100"));
    ASSERT_EQ(dialogs.records().size(), 1);
    const QString lf = "\n";
    // The box names the saved connection first and the current one after it: P100 and local, then
    // P100 and other. The line breaks are part of the comparison.
    const QString expected = res("MSG_SPACE_DIFF_CURRENT_PROJECT") + lf + lf + res("MSG_SPACE_CREATOR") + lf +
                             res("LBL_PROJECT_ID") + ":P100" + lf + res("LBL_CONNECTION_STRING") + ":local" + lf +
                             res("MSG_CURR_CONN") + lf + res("LBL_PROJECT_ID") + ":P100" + lf +
                             res("LBL_CONNECTION_STRING") + ":other" + lf + lf + res("MSG_CHANGE_CONNECTION");
    EXPECT_EQ(dialogs.records().at(0).text, expected);
    EXPECT_EQ(dialogs.records().at(0).title, res("LBL_ZYL_TITLE"));
    dialogs.clear();
    EXPECT_FALSE(space.checkSpaceConnection("anna", "LOCAL", "P100"));  // case counts
    EXPECT_EQ(dialogs.records().size(), 1);
}

TEST_F(SpaceDocumentTest, StoringWorkspacesTemplatesAndFailures) {
    zylsp::clsSpaceXmlConfiguration space;
    loadFixture(space);
    zylsp::cKeysValues roots;
    roots.Add(spaceArr({"ITEM_KEY", "REVISION"}), spaceArr({"P-1000", "B"}));
    QVariant noTypes;
    space.setKeysValues(&roots, 1, "03/15/2024", "anna", "local", "P100", "EDIT", noTypes);
    // This local hides the helper of the same name, so the rest of the test reads elements with
    // selectSingleNode. It holds the exact text expected in the store.
    const QString text = space.xmlOptSpace().xml();
    const QString store = modEnvironment::GetFolderPath("APP_DATA_ROOT_DIR") + "store/";

    // Saving under a new name also renames the open document, which is why the plain save below
    // needs no name. It writes the store and leaves no cache copy.
    space.saveWorkspaceFileAs("Pumps.zylitms");
    EXPECT_EQ(space.SpaceFilePathName(), "Pumps.zylitms");
    EXPECT_EQ(QString::fromUtf8(zyltest::readFile(store + "workspaces/Pumps.zylitms")), text);
    EXPECT_FALSE(QFileInfo::exists(modEnvironment::GetFolderPath("CACHE_DIR") + "Pumps.zylitms"));

    space.setLevels(4);
    // The plain save writes both places: the store gets the exact text, and the cache copy is
    // parsed to show that it holds the new level 4 and not an older state.
    space.saveWorkspaceFile();
    const QString saved = space.xmlOptSpace().xml();
    EXPECT_EQ(QString::fromUtf8(zyltest::readFile(store + "workspaces/Pumps.zylitms")), saved);
    zyl::XmlDocument cached;
    ASSERT_TRUE(cached.load(modEnvironment::GetFolderPath("CACHE_DIR") + "Pumps.zylitms"));
    EXPECT_EQ(cached.selectSingleNode("//SPACE/COMPONENTS/MAIN/LEVELS").text(), "4");

    // With true the template goes to the templates folder under CONFIG_DIR. It loses its roots,
    // connection and date but keeps the workspace mode, and the stripping must happen on a copy,
    // as the comparison below shows.
    space.saveTemplateFile("Pump template.zylitmst", true);
    zyl::XmlDocument general;
    ASSERT_TRUE(general.load(modEnvironment::GetFolderPath("CONFIG_DIR") + "templates/Pump template.zylitmst"));
    EXPECT_TRUE(general.selectSingleNode("//SPACE/DATA").isNull());
    EXPECT_TRUE(general.selectSingleNode("//SPACE/CONNECTION_DETAILS").isNull());
    EXPECT_EQ(general.selectSingleNode("//SPACE/COMPONENTS/MAIN/DATE").text(), "");
    EXPECT_EQ(general.selectSingleNode("//SPACE/WORKSPACE_MODE").text(), "EDIT");
    // The held document keeps its roots, connection and date.
    EXPECT_EQ(space.xmlOptSpace().xml(), saved);

    // A store that refuses the name: reported, no cache copy.
    space.setSpaceFilePathName("bad/name.zylitms");
    QString why;
    EXPECT_EQ(errorOf([&] { space.saveWorkspaceFile(); }, &why), zyl::err::UserError);
    EXPECT_TRUE(why.contains("bad/name.zylitms"));
    EXPECT_FALSE(QFileInfo::exists(modEnvironment::GetFolderPath("CACHE_DIR") + "bad/name.zylitms"));
    EXPECT_EQ(errorOf([&] { space.saveModificationFile(); }), zyl::err::UserError);
}


// A store folder that cannot be written: the save is reported and the file there stays whole.
TEST_F(SpaceDocumentTest, AStoreFolderThatCannotBeWrittenKeepsTheOldFile) {
    zylsp::clsSpaceXmlConfiguration space;
    loadFixture(space);
    // Puts a good file into the store and keeps its text, which the failed save further down must
    // leave unchanged.
    space.saveWorkspaceFileAs("Pumps.zylitms");
    const QString saved = space.xmlOptSpace().xml();
    const QString workspaces = modEnvironment::GetFolderPath("APP_DATA_ROOT_DIR") + "store/workspaces/";
    // Without write permission on the folder no file can be created or renamed in it.
    QFile::setPermissions(workspaces, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(workspaces + "probe");
    // Some users, such as root, may write regardless of the permission bits. The probe finds this
    // out by trying, because the save would then succeed and the test would prove nothing.
    const bool writable = probe.open(QIODevice::WriteOnly);
    if (writable) {
        probe.close();
        probe.remove();
        // The permission is given back before the skip leaves the test, so that the temporary
        // directory can be removed with its contents.
        QFile::setPermissions(workspaces, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "the user may write into a read-only folder (root)";
    }
    space.setLevels(5);
    EXPECT_EQ(errorOf([&] { space.saveWorkspaceFile(); }), zyl::err::UserError);
    // Restored right after the attempt and before the comparison, for the same clean-up.
    QFile::setPermissions(workspaces, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(QString::fromUtf8(zyltest::readFile(workspaces + "Pumps.zylitms")), saved);
}

// Every shipped template holds the elements a save writes: saving a new workspace of any type
// reads the levels and writes the root objects (a collection template without them failed
// every save with error 91).
TEST_F(SpaceDocumentTest, EveryShippedTemplateTakesTheValuesASaveWrites) {
    const QDir templates(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/templates"));
    const QStringList names = templates.entryList(QDir::Files);
    // A missing or empty folder gives an empty list, and the loop would then pass without having
    // checked a template.
    ASSERT_GE(names.size(), 10);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        zylsp::clsSpaceXmlConfiguration space;
        ASSERT_TRUE(space.OpenXMLFile(templates.filePath(name)));
        zylsp::cKeysValues roots;
        roots.Add(spaceArr({"ITEM_KEY", "REVISION"}), spaceArr({"P-1", "A"}));
        QVariant noTypes;
        QString description;
        // getLevels is called inside the lambda, so a template without LEVELS is caught here as
        // well and reported with its description and the file name from the trace.
        EXPECT_EQ(errorOf([&] { space.setKeysValues(&roots, space.getLevels(), "", "anna", "local", "P100", "EDIT", noTypes); },
                          &description),
                  0)
            << description.toStdString();
        EXPECT_EQ(text(space, "//SPACE/DATA/ENTITY/@ITEM_KEY"), "P-1");
    }
}
