// Add-in descriptions of a fixture add-ins folder, the add-in manager's answers and events,
// and the stand-alone add-ins it may start.

#include "clsAddin.h"
#include "clsAddinManager.h"
#include "clsAddinMenuItem.h"
#include "clsAddinMenuItems.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ZylTestSupport.h"

#include "clsSharedRes.h"
#include "zylStore.h"
#include "zylpref.h"
#include "zylres.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// The root is in lower case here and in upper case in the other descriptions, and both must load.
// The three commands differ on purpose: the first has an empty EXTERNAL and an INDEX that is no
// number, the second ends before EXTERNAL, and the third has every attribute with a numeric INDEX.
const char* const kItemsAddin = R"(<zyladdin>
  <TYPE>WORKSPACE</TYPE><CLASS>ITEM_STRUCTURE</CLASS><LABEL>Item structure</LABEL>
  <TEMPLATE>item.zylitmst</TEMPLATE><COMPONENT_ID>zylsp.ctlWorkspace</COMPONENT_ID>
  <COMMANDITEMS>
    <CMD KEY="ID_ITEMS_OPEN" RES_PICTURE="" NAME="LBL_YES" TYPE="ssTypeMenu" COMMANDBAR="Menubar.File" TOOLTIPTEXT="t"
         EXTERNAL="" ACTION="Open" ENABLED="isactive" FILE_PICTURE="" INDEX="x"/>
    <!-- not a command -->
    <CMD KEY="ID_ITEMS_BARE" RES_PICTURE="" NAME="My own caption" TYPE="ssTypeButton" COMMANDBAR="Menubar.Tools"
         TOOLTIPTEXT=""/>
    <CMD KEY="ID_ITEMS_ELSEWHERE" RES_PICTURE="" NAME="n" TYPE="ssTypeMenu" COMMANDBAR="Tools" TOOLTIPTEXT=""
         EXTERNAL="no" ACTION="Other" ENABLED="IsNotActive" FILE_PICTURE="" INDEX="7"/>
  </COMMANDITEMS>
</zyladdin>)";

// Its command sits on the bar "Tools", not on a menu bar, so its ACTION alone qualifies it when no
// workspace is active.
const char* const kToolsAddin = R"(<ZYLADDIN>
  <TYPE>STANDALONE</TYPE><CLASS>TOOLS</CLASS><COMPONENT_ID>zyltest.AddinTool</COMPONENT_ID>
  <COMMANDITEMS>
    <CMD KEY="ID_TOOLS_RUN" RES_PICTURE="" NAME="Run" TYPE="ssTypeButton" COMMANDBAR="Tools" TOOLTIPTEXT=""
         EXTERNAL="TRUE" ACTION="run" ENABLED="ALWAYS" FILE_PICTURE="" INDEX="2"/>
  </COMMANDITEMS>
</ZYLADDIN>)";

// The same CLASS again, with a command of its own: skipped with it.
const char* const kCopyAddin = R"(<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>ITEM_STRUCTURE</CLASS>
  <COMMANDITEMS><CMD KEY="ID_COPY" RES_PICTURE="" NAME="c" TYPE="t" COMMANDBAR="Menubar" TOOLTIPTEXT=""
    EXTERNAL="" ACTION="a" ENABLED="ALWAYS" FILE_PICTURE="" INDEX="1"/></COMMANDITEMS></ZYLADDIN>)";

// Has neither TEMPLATE nor COMPONENT_ID, which leaves the preference as the only source of a
// default template for DOC_STRUCTURE.
const char* const kDocsAddin = R"(<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>DOC_STRUCTURE</CLASS>
  <COMMANDITEMS><CMD KEY="ID_DOCS" RES_PICTURE="" NAME="d" TYPE="t" COMMANDBAR="Menubar" TOOLTIPTEXT=""
    EXTERNAL="" ACTION="docs" ENABLED="ALWAYS" FILE_PICTURE="" INDEX="1"/></COMMANDITEMS></ZYLADDIN>)";

// A stand-alone add-in component.
class AddinTestTool : public QObject {
    Q_OBJECT
    Q_PROPERTY(qlonglong hWnd MEMBER window)
public:
    // Invokable, because the manager reaches the tool by member name and not through a C++ type.
    Q_INVOKABLE void run() { ++runs; }
    Q_INVOKABLE void closeAddin() { ++closes; }
    // Stands for the tool's window through the hWnd property: nonzero means open, 0 means closed.
    qlonglong window = 0;
    int runs = 0, closes = 0;
};

// The workspace manager and its active workspace, as far as the manager reads them.
class AddinTestSpace : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString SpaceType MEMBER spaceType)
public:
    // Read by property name at each refresh, so a test can change the active type without setting
    // the workspace again.
    QString spaceType;
};

// Gives each test a folder of six descriptions and a text file, and a manager that has not loaded
// them yet. The tree and the scripted dialogs are declared before the manager, so they exist when
// it is made and outlive it.
class AddinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylResComponent();
        registerZylPrefComponent();
        registerZylStoreComponent();
        auto res = std::make_shared<clsSharedRes>();
        // The real resource file, needed because a command's NAME may be a resource key: LBL_YES
        // becomes "&Yes".
        res->LoadResFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/zylres.xml"));
        modGlobals::SetSharedRes(res);
        m_folder = m_tree.folder("ADDINS_DIR");
        QDir().mkpath(m_folder);
        zyltest::writeFile(m_folder + "a_items.xml", kItemsAddin);
        zyltest::writeFile(m_folder + "b_tools.xml", kToolsAddin);
        zyltest::writeFile(m_folder + "c_copy.xml", kCopyAddin);
        // The inner CLASS is never closed, so this is not well-formed XML; the next file is well
        // formed but has another root. Neither may add to the manager's count.
        zyltest::writeFile(m_folder + "d_notxml.xml", "<ZYLADDIN><CLASS>X</ZYLADDIN>");
        zyltest::writeFile(m_folder + "e_other.xml", "<ADDIN><CLASS>OTHER</CLASS></ADDIN>");
        zyltest::writeFile(m_folder + "f_docs.xml", kDocsAddin);
        zyltest::writeFile(m_folder + "readme.txt", "not a description");
        // Connected before any Load, since Load already emits. Each event is kept as "action:KEY",
        // where 0 announces a command, 1 turns it on and 2 turns it off.
        QObject::connect(&m_manager, &clsAddinManager::MenuItemChanged, &m_manager,
                         [this](int action, clsAddinMenuItem* item) {
                             m_events.append(QString::number(action) + ":" + item->KEY());
                         });
    }
    void TearDown() override {
        // Resources, workspace manager and declared components are process-wide, so they are reset
        // here, where it also happens after an ASSERT has ended a test early.
        modGlobals::SetSharedRes(nullptr);
        modGlobals::SetWorkspacesMgr(nullptr);
        clsAddinManager::forgetAddinComponents();
        zyl::unregisterComponent(QStringLiteral("zyltest.AddinTool"));
    }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    QString m_folder;
    clsAddinManager m_manager;
    QStringList m_events;
};

TEST_F(AddinsTest, DescriptionsAndTheirCommands) {
    clsAddin addin;
    addin.setFileName(m_folder + "a_items.xml");
    ASSERT_TRUE(addin.Load());
    EXPECT_EQ(addin.sType(), "WORKSPACE");
    EXPECT_EQ(addin.Class(), "ITEM_STRUCTURE");
    EXPECT_EQ(addin.ComponentID(), "zylsp.ctlWorkspace");
    const QList<clsAddinMenuItem*> items = addin.menuItems()->items();
    ASSERT_EQ(items.size(), 3);  // the comment is no command

    clsAddinMenuItem* open = items.at(0);
    EXPECT_EQ(open->sName(), "&Yes");  // the resource text of NAME
    EXPECT_EQ(open->ClassID(), "ITEM_STRUCTURE");
    EXPECT_EQ(open->Creator(), "ITEM_STRUCTURE");
    EXPECT_EQ(open->Action(), "Open");
    EXPECT_EQ(open->Enabled(), clsAddinMenuItem::IsActive);
    // INDEX="x" cannot be read as a number and gives -1, unlike a missing INDEX, which leaves 0.
    EXPECT_EQ(open->Index(), -1);

    // Without EXTERNAL the reading stops there.
    clsAddinMenuItem* bare = items.at(1);
    EXPECT_EQ(bare->sName(), "My own caption");
    EXPECT_EQ(bare->COMMANDBAR(), "Menubar.Tools");
    // The values a new command starts with stay in place, although the add-in itself has a CLASS.
    // The default Always is what lets this command be turned on without a workspace.
    EXPECT_EQ(bare->ClassID(), "");
    EXPECT_EQ(bare->Creator(), "");
    EXPECT_EQ(bare->Action(), "");
    EXPECT_EQ(bare->Enabled(), clsAddinMenuItem::Always);
    EXPECT_EQ(bare->Index(), 0);
    EXPECT_EQ(items.at(2)->Index(), 7);

    clsAddin tools;
    tools.setFileName(m_folder + "b_tools.xml");
    ASSERT_TRUE(tools.Load());
    // Item counts from 1, whereas the list from items() counts from 0. EXTERNAL="TRUE" replaces
    // the class in ClassID, and Creator still names the add-in.
    EXPECT_EQ(tools.menuItems()->Item(1)->ClassID(), "EXTERNAL");
    EXPECT_EQ(tools.menuItems()->Item(1)->Creator(), "TOOLS");

    // Set takes only a command list.
    clsAddinMenuItems other;
    // Set by name, the way a late-bound caller would. The add-in then returns this very list, not
    // a copy.
    zyl::SetProperty(&addin, QStringLiteral("MenuItems"), zyl::vbObject(&other));
    EXPECT_EQ(addin.menuItems(), &other);
    EXPECT_EQ(zyltest::errorOf([&] { zyl::SetProperty(&addin, QStringLiteral("MenuItems"), zyl::vbObject(&tools)); }),
              zyl::err::TypeMismatch);

    // Malformed XML, a wrong root and a missing file all make Load return false rather than raise
    // an error.
    for (const char* rejected : {"d_notxml.xml", "e_other.xml", "missing.xml"}) {
        clsAddin bad;
        bad.setFileName(m_folder + rejected);
        EXPECT_FALSE(bad.Load()) << rejected;
    }
}

TEST_F(AddinsTest, LoadAnnouncesEveryCommandAndSkipsARepeatedClass) {
    m_manager.Load();
    EXPECT_EQ(m_manager.Count(), 3);  // items, tools, docs: the copy of ITEM_STRUCTURE is skipped
    // Files are taken in name order and all commands are announced before the first one is
    // switched. ID_ITEMS_BARE has no ACTION but sits in Menubar.Tools, and ID_TOOLS_RUN is the
    // reverse case; ID_ITEMS_OPEN waits for its workspace and gets no switching event.
    EXPECT_EQ(m_events, QStringList({"0:ID_ITEMS_OPEN", "0:ID_ITEMS_BARE", "0:ID_ITEMS_ELSEWHERE", "0:ID_TOOLS_RUN",
                                     "0:ID_DOCS",
                                     // no active workspace: the Always commands with an ACTION or in a menu bar
                                     "1:ID_ITEMS_BARE", "1:ID_TOOLS_RUN", "1:ID_DOCS"}));
    EXPECT_EQ(m_manager.ComponentID("ITEM_STRUCTURE"), "zylsp.ctlWorkspace");
    // The class is matched by exact case, and an unknown one gives an empty string.
    EXPECT_EQ(m_manager.ComponentID("item_structure"), "");

    m_events.clear();
    // False turns every command off, whatever its ENABLED rule says.
    m_manager.RefreshCommands(false);
    EXPECT_EQ(m_events, QStringList({"2:ID_ITEMS_OPEN", "2:ID_ITEMS_BARE", "2:ID_ITEMS_ELSEWHERE", "2:ID_TOOLS_RUN",
                                     "2:ID_DOCS"}));

    // With an ITEM_STRUCTURE workspace active: its IsActive command on, its IsNotActive one
    // off; its commands come first.
    zyltests::registerProgramComponents();  // what the manager's own host makes as it is made
    clsWorkspaceMgr workspaces;
    AddinTestSpace space;
    space.spaceType = "ITEM_STRUCTURE";
    workspaces.setActiveSpace(&space);
    modGlobals::SetWorkspacesMgr(&workspaces);
    m_events.clear();
    m_manager.RefreshCommands(true);
    // Two rounds follow each other: the first three events equal those after Load, then the
    // commands are switched for the active workspace. That is why ID_TOOLS_RUN and ID_DOCS appear
    // twice.
    EXPECT_EQ(m_events, QStringList({"1:ID_ITEMS_BARE", "1:ID_TOOLS_RUN", "1:ID_DOCS", "1:ID_ITEMS_OPEN",
                                     "2:ID_ITEMS_ELSEWHERE", "1:ID_TOOLS_RUN", "1:ID_DOCS"}));
    // With another type active the two rules swap: the IsActive command goes off and the
    // IsNotActive one goes on.
    space.spaceType = "DOC_STRUCTURE";
    m_events.clear();
    m_manager.RefreshCommands(true);
    EXPECT_TRUE(m_events.contains("2:ID_ITEMS_OPEN"));
    EXPECT_TRUE(m_events.contains("1:ID_ITEMS_ELSEWHERE"));
}

TEST_F(AddinsTest, DefaultTemplateFromThePreferencesTheStoreAndTheAddin) {
    m_manager.Load();
    QDir().mkpath(m_tree.folder("SETTINGS_DIR"));
    // Written after Load and still used below, so the preferences are not read before a template
    // is asked for.
    zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + "zylpref.xml",
                       "<ZYL><PREFERENCES><SECTIONS><SECTION5><CMB_ITEM_STRUCTURE_TEMPLATE CAPTION=\"Standard\"/>"
                       "<CMB_DOC_STRUCTURE_TEMPLATE CAPTION=\"Plain\"/></SECTION5></SECTIONS></PREFERENCES></ZYL>");
    // The preferred template is not stored: the add-in's TEMPLATE.
    EXPECT_EQ(m_manager.DefaultTemplate("ITEM_STRUCTURE"), "item.zylitmst");
    // The type in any case for the preference, but the add-in only under its exact CLASS.
    EXPECT_EQ(m_manager.DefaultTemplate("item_structure"), "Standard.zylitmst");
    EXPECT_EQ(m_manager.DefaultTemplate("DOC_STRUCTURE"), "Plain.zyldocst");  // its add-in has no TEMPLATE
    QDir().mkpath(m_tree.folder("CONFIG_DIR") + "templates");
    zyltest::writeFile(m_tree.folder("CONFIG_DIR") + "templates/Standard.zylitmst", "<SPACE/>");
    // The same question as the first one above; now that the file is stored, the preference wins
    // over the add-in's item.zylitmst.
    EXPECT_EQ(m_manager.DefaultTemplate("ITEM_STRUCTURE"), "Standard.zylitmst");
    // Another type: the add-in's TEMPLATE or nothing.
    EXPECT_EQ(m_manager.DefaultTemplate("TOOLS"), "");
}

TEST_F(AddinsTest, OnlyDeclaredAddinComponentsAndTheirOwnMembersRun) {
    auto tool = std::make_shared<AddinTestTool>();
    // The factory returns the same object each time, so the test can compare pointers and read the
    // counters directly.
    zyl::registerComponent(QStringLiteral("zyltest.AddinTool"), [tool] { return tool; });
    m_manager.Load();

    // Not declared as an add-in component: reported, not made.
    EXPECT_EQ(m_manager.addReferenceAddin("TOOLS"), nullptr);
    // Refers to the live record, so the count of 2 further down includes this first box.
    const auto& boxes = zyltest::scriptedDialogs().records();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).text, "Cannot load the add-in of the workspace type zyltest.AddinTool");

    // Declared in lower case while the description says zyltest.AddinTool: the declaration ignores
    // case.
    clsAddinManager::declareAddinComponent("zyltest.addintool");
    QObject* component = m_manager.addReferenceAddin("TOOLS");
    ASSERT_EQ(component, tool.get());
    // "Run" reaches the method run, so action names ignore case too.
    EXPECT_TRUE(clsAddinManager::callAction(component, "zyltest.AddinTool", "Run"));
    EXPECT_EQ(tool->runs, 1);
    // A member Qt's classes give every object is not an action.
    EXPECT_FALSE(clsAddinManager::callAction(component, "zyltest.AddinTool", "deleteLater"));
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(m_manager.addReferenceAddin("NO_SUCH_CLASS"), nullptr);

    // While its window is open, a second command only brings it to the front.
    tool->window = 42;
    // Null here means there is nothing to run, not that the component is lost: once hWnd is 0
    // again, the same object comes back.
    EXPECT_EQ(m_manager.addReferenceAddin("TOOLS"), nullptr);
    tool->window = 0;
    EXPECT_EQ(m_manager.addReferenceAddin("TOOLS"), tool.get());
    m_manager.CloseAddins();
    // Closed once, although addReferenceAddin has handed the tool out twice.
    EXPECT_EQ(tool->closes, 1);
}

}  // namespace

#include "AddinsTest.moc"
