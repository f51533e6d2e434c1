// The command-bar component: command-bar files built on a tool-bar control.
#include "ActiveComboBox.h"
#include "ActiveTool.h"
#include "ActiveToolBar.h"
#include "ActiveToolBars.h"
#include "ActiveTools.h"
#include "CommandBars.h"
#include "zylcbars.h"
#include "zylres.h"

#include "modEnvironment.h"

#include "Automation.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using zyltest::errorOf;

namespace {

// Ends in a slash because file names are appended to it directly.
const QString kFixtures = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../shared/ui/tests/fixtures/");
const QString kSample = kFixtures + QStringLiteral("sample_cbars.xml");
const QString kShippedSettings = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/settings/");


// The identifiers in the order of the tool list, so a comparison checks the order as well as the
// content.
QStringList idsOf(zylcbars::ActiveTools* tools) {
    QStringList ids;
    for (zylcbars::ActiveTool* tool : tools->toolList()) ids << tool->ID();
    return ids;
}

// Every test gets a fresh fixture: an empty control, a component that has built nothing and a
// temporary directory of its own. The members are destroyed in reverse order, so the component
// goes before the control it built on, and the directory goes last.
class CommandBarsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerZylResComponent(); }
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without a directory to write its files to.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Reports a missing tool by its identifier and still returns null, so callers that go on after
    // a failure assert on the result first. Tests that expect a tool to be absent call findTool
    // directly, because this helper would count the absence as a failure.
    zylcbars::ActiveTool* tool(const QString& id) {
        zylcbars::ActiveTool* found = m_control.findTool(id);
        EXPECT_NE(found, nullptr) << qPrintable(id);
        return found;
    }
    // Writing a name a second time replaces the text under the same path, which the tests of
    // broken and changing files rely on.
    QString write(const QString& name, const QByteArray& text) {
        const QString path = m_dir.filePath(name);
        zyltest::writeFile(path, text);
        return path;
    }

    QTemporaryDir m_dir;
    zylcbars::ActiveToolBars m_control;
    zylcbars::CommandBars m_bars;
};

// The sample with every kind of tool, built with its resources.
TEST_F(CommandBarsTest, BuildsEveryKindOfToolOfTheSample) {
    // The resources have to be loaded before the build: the caption, tool tip and picture checks
    // below expect what the build took from them.
    m_bars.Init(kFixtures + QStringLiteral("cbars_res.xml"));
    m_bars.BuildCommandBars(kSample, &m_control, QString(), false, QString(), true);

    EXPECT_EQ(m_control.tools()->Count(), 15) << "every tool once, placed or not";
    ASSERT_EQ(m_control.toolBarCount(), 2);
    EXPECT_TRUE(m_control.activeToolBar(1)->isMenuBar());
    EXPECT_EQ(idsOf(m_control.activeToolBar(1)->tools()), QStringList({"ID_mnuFile", "ID_mnuView"}));
    EXPECT_EQ(idsOf(m_control.activeToolBar(2)->tools()),
              QStringList({"ID_Save", "ID_Refresh", "ID_Create_Drp", "ID_ViewTypeList", "ID_Prop_Pane"}))
        << "separators are no tools";

    // Types and tags: identifier;action;kind[;menu].
    const struct {
        const char* id;
        int type;
        const char* tag;
    } kinds[] = {
        {"ID_mnuFile", cbars::TypeMenu, "ID_mnuFile;;0"},
        {"ID_Save", cbars::TypeButton, "ID_Save;Save;0"},
        {"ID_Prop_Pane", cbars::TypeStateButton, "ID_Prop_Pane;ShowPropertyPane;0"},
        {"ID_Create_Drp", cbars::TypeDropDown, "ID_Create_Drp;;2;ID_mnuCreate"},
        {"ID_ViewTypeList", cbars::TypeComboBox, "ID_ViewTypeList;;0"},
        {"ID_PopUpMain", cbars::TypeMenu, "ID_PopUpMain;;0"},
    };
    // The tag is what a click later splits into a command item. "ID_Create_Drp;;2;ID_mnuCreate"
    // gives an empty action, kind 2 and the menu ID_mnuCreate; "ID_mnuFile;;0" has no fourth
    // field, so its menu name comes out empty.
    for (const auto& kind : kinds) {
        zylcbars::ActiveTool* t = tool(QString::fromLatin1(kind.id));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Type(), kind.type) << kind.id;
        EXPECT_EQ(t->TagVariant(), QString::fromLatin1(kind.tag)) << kind.id;
    }

    // Captions and tool tips: the resource text when the resources hold the key.
    EXPECT_EQ(tool("ID_Save")->Name(), "&Save workspace");
    EXPECT_EQ(tool("ID_Save")->ToolTipText(), "Save the workspace");
    EXPECT_EQ(tool("ID_Refresh")->ToolTipText(), "Refresh all panes");
    EXPECT_EQ(tool("ID_Close")->Name(), "&Close");
    EXPECT_TRUE(tool("ID_Save")->hasPicture());
    EXPECT_TRUE(tool("ID_Create_Item")->hasPicture());
    EXPECT_FALSE(tool("ID_Refresh")->hasPicture());

    EXPECT_EQ(tool("ID_Prop_Pane")->State(), cbars::StateChecked);
    EXPECT_EQ(tool("ID_Save")->State(), cbars::StateUnchecked);
    EXPECT_FALSE(tool("Recent1")->Visible());
    EXPECT_EQ(tool("Recent1")->GroupName(), "RecentFilesGroup");

    // ID_Save is on the second bar and in this menu as well, yet it adds one to the count of 15,
    // because both places hold instances of the same tool.
    EXPECT_EQ(idsOf(tool("ID_mnuFile")->menuCollection()), QStringList({"ID_Save", "ID_Close", "Recent1"}));
    EXPECT_EQ(idsOf(tool("ID_PopUpMain")->menuCollection()),
              QStringList({"ID_mnuCreate", "ID_Check_Out", "ID_Send2TP"}))
        << "a menu tool inside a menu is a sub-menu";
    // Compares pointers: the drop-down has to offer the very menu of ID_mnuCreate, so that a
    // change to that menu shows under the arrow too. A copy with equal entries would fail here.
    EXPECT_EQ(tool("ID_Create_Drp")->offeredMenu(), tool("ID_mnuCreate")->menu());

    auto* combo = static_cast<zylcbars::ActiveComboBox*>(tool("ID_ViewTypeList")->comboObject());
    EXPECT_EQ(combo->Style(), 1);
    // A twip is 1/1440 inch, so at 96 pixels an inch a pixel takes 15 twips, and 2400 / 15 = 160.
    EXPECT_EQ(combo->box()->minimumWidth(), 160) << "2400 twips";
}

// The tables of the file, in the layout the XML wrapper's reader gives them.
TEST_F(CommandBarsTest, KeepsTheTablesOfTheFile) {
    // Before the first file is read the table is Empty and not an array, so a caller has to test
    // for that before it indexes.
    EXPECT_TRUE(zyl::IsEmpty(m_bars.StaticState()));
    m_bars.BuildCommandBars(kSample, &m_control, QString(), false, QString(), true);

    // The first index is the row and the second the column. Row 0 holds the column headings and
    // column 0 the names, so an upper bound of 4 means four entries below the heading row. Row 4
    // is ID_ViewTypeList, with 2 under the heading NEW_EMPTY.
    const zyl::VbArray statics = zyl::toArray(m_bars.StaticState());
    EXPECT_EQ(statics.ubound(1), 4);
    EXPECT_EQ(zyl::vbText(statics.at(0, 1)), "NEW_EMPTY");
    EXPECT_EQ(zyl::vbText(statics.at(0, 2)), "ROW_SELECTED");
    EXPECT_EQ(zyl::vbText(statics.at(4, 0)), "ID_ViewTypeList");
    EXPECT_EQ(zyl::vbText(statics.at(4, 1)), "2");

    const zyl::VbArray actions = zyl::toArray(m_bars.ActionState());
    EXPECT_EQ(zyl::vbText(actions.at(0, 3)), "AUTH_ACTION");
    EXPECT_EQ(zyl::vbText(actions.at(4, 3)), "CHECK_OUT");

    // Here column 0 of the heading row holds the name of the table itself, and each later row
    // starts with the name of an action. The remaining columns of row 4 say how CreateItem is
    // carried out.
    const zyl::VbArray mapping = zyl::toArray(m_bars.ActionMapping());
    EXPECT_EQ(zyl::vbText(mapping.at(0, 0)), "ACTION_MAPPING");
    EXPECT_EQ(zyl::vbText(mapping.at(4, 0)), "CreateItem");
    EXPECT_EQ(zyl::vbText(mapping.at(4, 1)), "DllAction");
    EXPECT_EQ(zyl::vbText(mapping.at(4, 2)), "zylfuncdemo.clsFunctions");
    EXPECT_EQ(zyl::vbText(mapping.at(4, 4)), "LastCreated=ITEM");

    // Reading the tables of another file changes nothing on the control.
    const QString other = write(QStringLiteral("other.xml"),
                                "<COMMANDBARS><TOOLS><TOOL ID='A'/></TOOLS>"
                                "<STATIC_STATE><A><S>1</S></A></STATIC_STATE></COMMANDBARS>");
    // Reads the tables without being given a control. The file has one static entry, so the upper
    // bound falls from 4 to 1 (heading row and A).
    m_bars.GetActionStatesAndMapping(other);
    EXPECT_EQ(zyl::toArray(m_bars.StaticState()).ubound(1), 1);
    // The second file has no action table. The property goes back to Empty instead of keeping the
    // rows of the sample, so the tables held come from one file at a time.
    EXPECT_TRUE(zyl::IsEmpty(m_bars.ActionState()));
    EXPECT_EQ(m_control.tools()->Count(), 15);
}

// A file that breaks the format is refused as a whole; the control keeps what it held.
TEST_F(CommandBarsTest, RefusesBrokenFilesWithoutTouchingTheControl) {
    // A good build comes first, so that there is something to lose: the 15 tools counted after
    // every refusal are the ones made here.
    m_bars.BuildCommandBars(kSample, &m_control, QString(), false, QString(), true);
    const struct {
        const char* name;
        const char* text;
    } broken[] = {
        {"not XML", "<COMMANDBARS>"},
        {"other root", "<MENUS/>"},
        {"tool without ID", "<COMMANDBARS><TOOLS><TOOL CAPTION='x'/></TOOLS></COMMANDBARS>"},
        {"tool twice", "<COMMANDBARS><TOOLS><TOOL ID='A'/><TOOL ID='A'/></TOOLS></COMMANDBARS>"},
        {"unknown type", "<COMMANDBARS><TOOLS><TOOL ID='A' TYPE='SLIDER'/></TOOLS></COMMANDBARS>"},
        {"bad flag", "<COMMANDBARS><TOOLS><TOOL ID='A' ENABLED='yes'/></TOOLS></COMMANDBARS>"},
        {"semicolon in action", "<COMMANDBARS><TOOLS><TOOL ID='A' ACTION='a;b'/></TOOLS></COMMANDBARS>"},
        {"unknown tool placed",
         "<COMMANDBARS><TOOLS><TOOL ID='A'/></TOOLS><TOOLBAR NAME='T'><ITEM ID='B'/></TOOLBAR></COMMANDBARS>"},
        {"drop-down offering a button",
         "<COMMANDBARS><TOOLS><TOOL ID='A' TYPE='DROPDOWN' MENU='B'/><TOOL ID='B'/></TOOLS></COMMANDBARS>"},
        {"menu of a button", "<COMMANDBARS><TOOLS><TOOL ID='A'/></TOOLS><MENU ID='A'/></COMMANDBARS>"},
        {"menu holding itself",
         "<COMMANDBARS><TOOLS><TOOL ID='M' TYPE='MENU'/><TOOL ID='N' TYPE='MENU'/></TOOLS>"
         "<MENU ID='M'><ITEM ID='N'/></MENU><MENU ID='N'><ITEM ID='M'/></MENU></COMMANDBARS>"},
        {"bar twice", "<COMMANDBARS><TOOLBAR NAME='T'/><TOOLBAR NAME='T'/></COMMANDBARS>"},
    };
    // All cases go through one file name, so each is a new version of the same path. The cycle
    // case closes over two menus, M holding N and N holding M, so a check that compared a menu
    // just with its own entries would miss it.
    for (const auto& file : broken) {
        const QString path = write(QStringLiteral("broken.xml"), file.text);
        EXPECT_EQ(errorOf([&] { m_bars.BuildCommandBars(path, &m_control, QString(), false, QString(), true); }),
                  zyl::err::InvalidProcedureCall)
            << file.name;
        // A build that succeeds replaces the tools of the control. The unchanged count therefore
        // shows that the whole file is checked before the first tool is removed or added.
        EXPECT_EQ(m_control.tools()->Count(), 15) << file.name;
    }
    // A missing file has an error of its own, apart from the one for a file that breaks the
    // format, so callers can tell the two cases apart.
    EXPECT_EQ(errorOf([&] {
                  m_bars.BuildCommandBars(m_dir.filePath(QStringLiteral("missing.xml")), &m_control, QString(), false,
                                          QString(), true);
              }),
              zyl::err::FileNotFound);
    // The control is passed as a plain QObject, so a wrong object compiles and has to be caught at
    // run time. The file is a valid one, which leaves the object as the reason for the refusal.
    QObject notAControl;
    EXPECT_EQ(errorOf([&] { m_bars.BuildCommandBars(kSample, &notAControl, QString(), false, QString(), true); }),
              zyl::err::TypeMismatch);
}

// A file nested 200,000 levels deep, or whose menus open one another 50,000 deep (far
// beyond what a walk by recursion survives), is read without recursion: the deep one is
// built, the chain that closes on itself refused. An open chain is walked to its end to
// find the tools a bar needs (built here with 500 menus: building a menu looks at every
// tool of the control).
TEST_F(CommandBarsTest, FilesNestedOrChained200000DeepAreReadWithoutRecursion) {
    constexpr int kDepth = 200000;
    // The X elements mean nothing to the format and are there for their depth. With 3 bytes to
    // open and 4 to close each level, they make about 1.4 million bytes. The tool and the bar
    // stand before them, so the build has something to make once the reader has come through.
    const QByteArray nested = "<COMMANDBARS><TOOLS><TOOL ID='A'/></TOOLS><TOOLBAR NAME='T'><ITEM ID='A'/></TOOLBAR>" +
                              QByteArray("<X>").repeated(kDepth) + QByteArray("</X>").repeated(kDepth) +
                              "</COMMANDBARS>";
    m_bars.BuildToolBar(write(QStringLiteral("nested.xml"), nested), &m_control, QStringLiteral("T"), {}, {}, {}, {});
    EXPECT_NE(m_control.findTool(QStringLiteral("A")), nullptr);

    // Writes a file in which each menu holds the next one. Three open menus give M0 holding M1, M1
    // holding M2 and M2 holding the button A; closed, the last menu holds M0 instead. The bar
    // holds M0 alone, so whatever else is built has been found by following the chain.
    const auto chain = [](int menus, bool closed) {
        QByteArray tools = "<TOOLS>", items;
        for (int i = 0; i < menus; ++i) {
            const QByteArray id = "M" + QByteArray::number(i);
            tools += "<TOOL ID='" + id + "' TYPE='MENU'/>";
            const QByteArray next = i + 1 < menus ? "M" + QByteArray::number(i + 1) : QByteArray(closed ? "M0" : "A");
            items += "<MENU ID='" + id + "'><ITEM ID='" + next + "'/></MENU>";
        }
        return "<COMMANDBARS>" + tools + "<TOOL ID='A'/></TOOLS>" + items +
               "<TOOLBAR NAME='T'><ITEM ID='M0'/></TOOLBAR></COMMANDBARS>";
    };
    // A separate control, so that the tool A left by the nested file cannot satisfy the check at
    // the end of the chain.
    zylcbars::ActiveToolBars control;
    EXPECT_EQ(errorOf([&] {
                  m_bars.BuildToolBar(write(QStringLiteral("closed.xml"), chain(50000, true)), &control,
                                      QStringLiteral("T"), {}, {}, {}, {});
              }),
              zyl::err::InvalidProcedureCall);
    m_bars.BuildToolBar(write(QStringLiteral("chain.xml"), chain(500, false)), &control, QStringLiteral("T"), {}, {},
                        {}, {});
    // The menus count from 0, so M499 is the last of the 500.
    EXPECT_NE(control.findTool(QStringLiteral("M499")), nullptr);
    EXPECT_NE(control.findTool(QStringLiteral("A")), nullptr) << "reached through the whole chain";
}

// Valid commands keep the command tools they name (by identifier or action); menus stay.
TEST_F(CommandBarsTest, BuildsOnlyTheValidCommands) {
    // The blanks around an entry are ignored. ID_Save matches by identifier, while Refresh and
    // CreateItem are the actions of ID_Refresh and ID_Create_Item.
    m_bars.BuildCommandBars(kSample, &m_control, QString(), false, QStringLiteral(" ID_Save ; Refresh;CreateItem"), true);
    for (const char* id : {"ID_Save", "ID_Refresh", "ID_Create_Item", "ID_mnuFile", "ID_mnuCreate", "ID_PopUpMain"}) {
        EXPECT_NE(m_control.findTool(QString::fromLatin1(id)), nullptr) << id;
    }
    // Menus are the one kind kept without being named. The drop-down button and the combo box go
    // like any button, even though ID_mnuCreate, the menu the drop-down offers, stays.
    for (const char* id : {"ID_Close", "ID_Create_Doc", "ID_Create_Drp", "ID_ViewTypeList", "Recent1"}) {
        EXPECT_EQ(m_control.findTool(QString::fromLatin1(id)), nullptr) << id;
    }
    // The menu itself stays but loses the entries that were not built: ID_Close and Recent1 are
    // gone from it, and ID_Save remains.
    EXPECT_EQ(idsOf(tool("ID_mnuFile")->menuCollection()), QStringList({"ID_Save"}));

    // A number (callers pass 0 for "no list") restricts nothing.
    m_bars.BuildCommandBars(kSample, &m_control, QString(), false, 0, true);
    // The second build starts over: the tools left out before are back, and those already there
    // are not counted twice.
    EXPECT_EQ(m_control.tools()->Count(), 15);
}

// A file is read once per version in the process: built again unchanged, the bars are the same;
// rewritten in place (another size) or replaced by a renamed copy of the same size, the new
// version is what is built, and a file refused is refused again on every reading.
TEST_F(CommandBarsTest, ReadsAFileAgainWhenItChanges) {
    const QString path = write(QStringLiteral("changing.xml"), "<COMMANDBARS><TOOLS><TOOL ID='A'/></TOOLS></COMMANDBARS>");
    // Captures the path and not the text, so each call builds whatever the file holds at that
    // moment.
    const auto build = [&] { m_bars.BuildCommandBars(path, &m_control, QString(), false, QString(), true); };
    build();
    // The second build meets an unchanged file. It has to give the same single tool, neither an
    // empty control nor A twice.
    build();
    EXPECT_EQ(idsOf(m_control.tools()), QStringList({"A"}));

    write(QStringLiteral("changing.xml"), "<COMMANDBARS><TOOLS><TOOL ID='A'/><TOOL ID='B'/></TOOLS></COMMANDBARS>");
    build();
    EXPECT_EQ(idsOf(m_control.tools()), QStringList({"A", "B"}));

    const QString replacement = write(QStringLiteral("replacement.xml"),
                                      "<COMMANDBARS><TOOLS><TOOL ID='C'/><TOOL ID='D'/></TOOLS></COMMANDBARS>");
    // The replacement differs from the old file in two letters, C and D for A and B, so their
    // sizes are equal. The assertion guards the point of this step: a changed size would let the
    // new version be noticed without anything else being compared.
    ASSERT_EQ(QFileInfo(replacement).size(), QFileInfo(path).size());
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(replacement, path));
    build();
    EXPECT_EQ(idsOf(m_control.tools()), QStringList({"C", "D"}));

    write(QStringLiteral("changing.xml"), "<COMMANDBARS><TOOLS><TOOL ID='A' TYPE='SLIDER'/></TOOLS></COMMANDBARS>");
    // The second reading meets the same refused version. If the first refusal left anything behind
    // that passed for a finished reading, this one would succeed or build nothing without an
    // error.
    for (int reading = 0; reading < 2; ++reading) EXPECT_EQ(errorOf(build), zyl::err::InvalidProcedureCall) << reading;
    EXPECT_EQ(idsOf(m_control.tools()), QStringList({"C", "D"}));
}

// One bar of a file, its menus and the pop-up menus asked for, without the removed actions.
TEST_F(CommandBarsTest, BuildsOneToolBar) {
    // Called by name, as late-bound callers do, with the control wrapped as an object and the
    // pop-up menus as an array. The fourth argument lists what to leave out, by action or by
    // identifier: CreateDoc removes ID_Create_Doc and ID_Refresh removes itself.
    zyl::CallByName(&m_bars, QStringLiteral("BuildToolBar"),
                    QVariantList{kSample, zyl::vbObject(&m_control), QStringLiteral("Standard"),
                                 QStringLiteral("CreateDoc;ID_Refresh"),
                                 zyl::vbArray(zyl::VbArray::fromStrings({QStringLiteral("ID_PopUpMain")}))});
    ASSERT_EQ(m_control.toolBarCount(), 1);
    EXPECT_EQ(m_control.activeToolBar(1)->Name(), "Standard");
    EXPECT_EQ(idsOf(m_control.activeToolBar(1)->tools()),
              QStringList({"ID_Save", "ID_Create_Drp", "ID_ViewTypeList", "ID_Prop_Pane"}));
    // ID_mnuCreate is not named in the call. It is built because the drop-down button on the bar
    // offers it, and the removed action is missing inside it as well.
    EXPECT_EQ(idsOf(tool("ID_mnuCreate")->menuCollection()), QStringList({"ID_Create_Item"}));
    // No tool on the bar leads to this menu; it is here because the call asked for it. Its
    // sub-menu ID_mnuCreate is the same tool that the drop-down button offers.
    EXPECT_EQ(idsOf(tool("ID_PopUpMain")->menuCollection()),
              QStringList({"ID_mnuCreate", "ID_Check_Out", "ID_Send2TP"}));
    EXPECT_EQ(m_control.findTool(QStringLiteral("ID_mnuFile")), nullptr) << "not needed by the bar";
    EXPECT_FALSE(zyl::IsEmpty(m_bars.StaticState()));

    EXPECT_EQ(errorOf([&] { m_bars.BuildToolBar(kSample, &m_control, QStringLiteral("NoSuchBar"), {}, {}, {}, {}); }),
              zyl::err::ToolNotFound);
    // The pop-up menu is given as a plain string here, not an array. A name the file does not have
    // is refused just as an unknown bar is.
    EXPECT_EQ(errorOf([&] {
                  m_bars.BuildToolBar(kSample, &m_control, QStringLiteral("Standard"), {}, QStringLiteral("ID_Nope"),
                                      {}, {});
              }),
              zyl::err::ToolNotFound);
}

// The component keeps the command item of the last tool clicked on a control it built.
TEST_F(CommandBarsTest, CommandItemFollowsTheLastClick) {
    // There is no item until a tool has been clicked, so callers have to expect null.
    EXPECT_EQ(m_bars.CommandItem(), nullptr);
    m_bars.BuildCommandBars(kSample, &m_control, QString(), false, QString(), true);
    tool("ID_Create_Drp")->action()->trigger();
    // Fetched once and read again after the second click: the component refills the same item, so
    // a caller that keeps the pointer sees the latest command. Values needed after another click
    // have to be copied out first.
    QObject* item = m_bars.CommandItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(item, QStringLiteral("TagName"))), "ID_Create_Drp");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(item, QStringLiteral("TypeName"))), "2");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(item, QStringLiteral("MenuName"))), "ID_mnuCreate");
    tool("ID_Save")->action()->trigger();
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(item, QStringLiteral("ActionName"))), "Save");
}

// The files the installation ships build, and hold the tools their windows address.
TEST_F(CommandBarsTest, ShippedFilesBuild) {
    // Built from the settings in the source tree and without Init, so this test does not depend on
    // resources or on the pictures of the build.
    m_bars.BuildCommandBars(kShippedSettings + QStringLiteral("mnuzyl.xml"), &m_control, QString(), false, QString(),
                            true);
    EXPECT_TRUE(m_control.activeToolBar(1)->tools()->Exists(QStringLiteral("ID_mnuWindow")))
        << "the Window menu is on the first bar";
    // These identifiers are a contract between the file and the code of the window. Renaming one
    // in the file breaks this test before it breaks a menu.
    for (const char* id : {"ID_mnuFile", "ID_New_WorkSpace", "ID_New_Multi_Object_WS", "ID_New_Drp", "ID_Open_WorkSpace",
                           "ID_Close_WorkSpace", "ID_Close_All_WorkSpaces", "ID_Save_WorkSpace", "ID_Save_WorkSpace_As",
                           "ID_Save_All_WorkSpace", "ID_Save_As_WorkSpace_Template", "ID_Disconnect", "ID_Connect",
                           "ID_Change_Project", "ID_Exit", "ID_mnuView", "ID_Status_Bar", "ID_App_Toolbar",
                           "ID_mnuTools", "ID_Query", "ID_Change_Pwd", "ID_Update_Contact_Info", "ID_TaskList",
                           "ID_Preferences", "ID_mnuWindow", "ID_Tile_Ver", "ID_Tile_Hor", "ID_Cascade", "ID_mnuHelp",
                           "ID_Help_Contents", "ID_Help_On_Web", "ID_Help_Technical_Support", "ID_Help_About",
                           "ID_Help", "Recent1", "Recent2", "Recent3", "Recent4"}) {
        zylcbars::ActiveTool* t = m_control.findTool(QString::fromLatin1(id));
        ASSERT_NE(t, nullptr) << id;
        // Field 2 counts from 0, so it is the third part of the tag, the kind: for
        // "ID_Save;Save;0" it is 0.
        const QString kind = t->tagField(2);
        EXPECT_TRUE(kind == "0" || kind == "2") << id << " must dispatch as a command";
    }

    // A second control built by the same component. The tools of the first stay as they are, and
    // the two files may use the same identifiers, such as ID_Refresh or ID_Close.
    zylcbars::ActiveToolBars taskList;
    m_bars.BuildCommandBars(kShippedSettings + QStringLiteral("mnuTaskList.xml"), &taskList, QString(), false,
                            QString(), true);
    for (const char* id : {"ID_mnuFile", "ID_mnuView", "ID_mnuTools", "ID_mnuActions", "ID_mnuHelp", "ID_TovoOnTheWeb",
                           "ID_About", "ID_Close", "ID_Refresh", "ID_Preferences", "ID_Customize", "ID_PopUpTask",
                           "ID_Change_To_Other_Project", "ID_Find", "ID_Print", "ID_Print_Preview", "ID_ViewWorkflow",
                           "ID_Open_New_Str_Space", "ID_Open_New_Col_Space", "ID_DisplayBP", "ID_EditWorkflow",
                           "ID_MarkAsRead", "ID_MarkAsUnread", "ID_Approve", "ID_Reject", "ID_ReassignTask",
                           "ID_Delegate", "ID_AcceptTask", "ID_ReturnTask", "ID_CancelEO", "ID_ForwardEO",
                           "ID_Change_Project", "ID_RedoCurrentStep", "ID_PoPUpMainPanCol", "ID_PopUpTaskDiffProj"}) {
        EXPECT_NE(taskList.findTool(QString::fromLatin1(id)), nullptr) << id;
    }
    EXPECT_EQ(taskList.findTool(QStringLiteral("ID_Print_Preview"))->tagField(1), "ID_PrientPreview");
}

// A combo tool's box is made with the file's STYLE: a box typed into (0, also without STYLE)
// has its line edit, a list (1) none; STYLE still changes the box afterwards.
TEST_F(CommandBarsTest, ComboBoxesAreMadeWithTheirStyle) {
    const QString path = write("combos.xml", R"(<COMMANDBARS VERSION="1"><TOOLS>
      <TOOL ID="ID_Typed" TYPE="COMBO" CAPTION="Typed"/>
      <TOOL ID="ID_TypedToo" TYPE="COMBO" CAPTION="Typed too" STYLE="0"/>
      <TOOL ID="ID_List" TYPE="COMBO" CAPTION="List" STYLE="1"/>
    </TOOLS>
    <TOOLBAR NAME="Standard"><ITEM ID="ID_Typed"/><ITEM ID="ID_TypedToo"/><ITEM ID="ID_List"/></TOOLBAR>
    </COMMANDBARS>)");
    m_bars.BuildCommandBars(path, &m_control, QString(), false, QString(), true);
    // The first two rows expect the same box: leaving STYLE out and writing 0 must not differ.
    const struct {
        const char* id;
        int style;
    } combos[] = {{"ID_Typed", 0}, {"ID_TypedToo", 0}, {"ID_List", 1}};
    for (const auto& c : combos) {
        auto* combo = static_cast<zylcbars::ActiveComboBox*>(tool(QString::fromLatin1(c.id))->comboObject());
        EXPECT_EQ(combo->Style(), c.style) << c.id;
        // QComboBox::lineEdit is null for a box that cannot be typed into, so it tells which kind
        // of box was really made, where Style alone could merely repeat a stored number.
        EXPECT_EQ(combo->box()->lineEdit() != nullptr, c.style == 0) << c.id;
        // Subtracting from 1 swaps the two styles, 0 becoming 1 and 1 becoming 0, so each box is
        // changed to the other kind and the line edit has to appear or disappear with it.
        combo->setStyle(1 - c.style);
        EXPECT_EQ(combo->box()->lineEdit() != nullptr, c.style == 1) << c.id << " after STYLE changed";
    }
}

// Bars built into a window already shown take their places in the file's order, each shown as
// its file says, with its tools' buttons laid out in it; built again, they replace the old ones.
// (A build fills each bar before it joins the window.)
TEST_F(CommandBarsTest, BuiltBarsTakeTheirPlacesInAShownWindow) {
    const QString path = write("placed.xml", R"(<COMMANDBARS VERSION="1"><TOOLS>
      <TOOL ID="ID_mnuFile" TYPE="MENU" CAPTION="&amp;File"/>
      <TOOL ID="ID_Save" CAPTION="Save"/><TOOL ID="ID_Refresh" CAPTION="Refresh"/>
      <TOOL ID="ID_Find" CAPTION="Find"/><TOOL ID="ID_List" TYPE="COMBO" CAPTION="List" STYLE="1"/>
    </TOOLS>
    <TOOLBAR NAME="Menu" MENUBAR="1"><ITEM ID="ID_mnuFile"/></TOOLBAR>
    <TOOLBAR NAME="Standard"><ITEM ID="ID_Save"/><SEPARATOR/><ITEM ID="ID_Refresh"/><ITEM ID="ID_List"/></TOOLBAR>
    <TOOLBAR NAME="Hidden" VISIBLE="0"><ITEM ID="ID_Find"/></TOOLBAR>
    <TOOLBAR NAME="Last"><ITEM ID="ID_Find"/></TOOLBAR>
    <MENU ID="ID_mnuFile"><ITEM ID="ID_Save"/></MENU>
    </COMMANDBARS>)");
    // Run after each build with the widget that holds the bars. The order lists tool bars alone:
    // the file has four bars, but the one with MENUBAR is a QMenuBar, so three names are expected
    // while the control counts four.
    const auto check = [&](const char* where, QWidget* holder, const QStringList& order) {
        SCOPED_TRACE(where);
        QStringList placed;
        // Takes direct children alone, in the order of the child list, which is the order in which
        // the bars were given to this parent. A bar left over from an earlier build would show up
        // as an extra name.
        for (QToolBar* bar : holder->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) placed << bar->objectName();
        EXPECT_EQ(placed, order);
        ASSERT_EQ(m_control.toolBarCount(), 4);
        EXPECT_FALSE(m_control.findToolBar(QStringLiteral("Hidden"))->widget()->isVisible());
        auto* standard = qobject_cast<QToolBar*>(m_control.findToolBar(QStringLiteral("Standard"))->widget());
        ASSERT_NE(standard, nullptr);
        EXPECT_TRUE(standard->isVisible());
        for (const char* id : {"ID_Save", "ID_Refresh", "ID_List"}) {
            // A button exists for an action once the bar has laid it out as one of its items; null
            // means the tool never reached this bar.
            QWidget* button = standard->widgetForAction(tool(QString::fromLatin1(id))->action());
            ASSERT_NE(button, nullptr) << id;
            EXPECT_TRUE(button->isVisible()) << id;
            // The geometry of a button is in the coordinates of its bar, so it can be compared
            // with the bar's own rectangle. A visible button that was never laid out, or did not
            // fit, would lie outside it.
            EXPECT_TRUE(standard->rect().contains(button->geometry())) << id << " inside its bar";
        }
    };

    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    holder.resize(600, 200);
    // Shown before anything is built, because a widget added to a visible parent is not shown by
    // itself and gets its place from a later layout pass. Building first and showing afterwards
    // would not exercise that.
    holder.show();
    layout->addWidget(m_control.barsWidget());
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_control.barsWidget()->isVisible());
    // The second round builds over the bars of the first. The expected lists are the same both
    // times, so old bars have to be gone and not just hidden.
    for (int build = 1; build <= 2; ++build) {
        m_bars.BuildCommandBars(path, &m_control, QString(), false, QString(), true);
        QCoreApplication::processEvents();
        check(build == 1 ? "in a widget" : "in a widget, built again", m_control.barsWidget(),
              {"Standard", "Hidden", "Last"});
        EXPECT_EQ(m_control.barsWidget()->findChildren<QMenuBar*>().size(), 1);
    }

    QMainWindow window;
    window.resize(600, 200);
    window.show();
    // Moves the same control from the plain widget to a main window that is already visible; the
    // build after it has to place the new bars there.
    m_control.setHostWindow(&window);
    m_bars.BuildCommandBars(path, &m_control, QString(), false, QString(), true);
    QCoreApplication::processEvents();
    check("in a main window", &window, {"Standard", "Hidden", "Last"});
    // One entry, ID_mnuFile: the menu bar of the window holds the menu of the latest build and
    // none from the builds before.
    EXPECT_EQ(window.menuBar()->actions().size(), 1);
}

// SHOW_TEXT keeps the caption beside the picture on a tool bar (a plain button and a drop-down
// button); the other tools show their picture alone, and a menu shows both.
TEST_F(CommandBarsTest, ShowTextPutsTheCaptionBesideThePictureOnABar) {
    const QString path = write("text.xml", R"(<COMMANDBARS VERSION="1"><TOOLS>
      <TOOL ID="ID_Save" CAPTION="&amp;Save" PICTURE="BMP_SAVE" SHOW_TEXT="1"/>
      <TOOL ID="ID_Other" CAPTION="Other" PICTURE="BMP_SAVE"/>
      <TOOL ID="ID_mnuNew" TYPE="MENU" CAPTION="New"/>
      <TOOL ID="ID_New_Drp" TYPE="DROPDOWN" CAPTION="New" PICTURE="BMP_ITEM" MENU="ID_mnuNew" SHOW_TEXT="1"/>
      <TOOL ID="ID_Item" CAPTION="Item" PICTURE="BMP_ITEM"/>
      <TOOL ID="ID_mnuFile" TYPE="MENU" CAPTION="&amp;File"/>
    </TOOLS>
    <TOOLBAR NAME="Menu" MENUBAR="1"><ITEM ID="ID_mnuFile"/></TOOLBAR>
    <TOOLBAR NAME="Standard"><ITEM ID="ID_Save"/><ITEM ID="ID_Other"/><ITEM ID="ID_New_Drp"/></TOOLBAR>
    <MENU ID="ID_mnuFile"><ITEM ID="ID_Save"/></MENU><MENU ID="ID_mnuNew"><ITEM ID="ID_Item"/></MENU>
    </COMMANDBARS>)");
    // BMP_SAVE and BMP_ITEM are keys into this resource file, so Init has to come before the
    // build.
    m_bars.Init(kFixtures + QStringLiteral("cbars_res.xml"));
    m_bars.BuildCommandBars(path, &m_control, QString(), false, QString(), true);
    auto* bar = qobject_cast<QToolBar*>(m_control.activeToolBar(2)->widget());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->iconSize(), QSize(16, 16));
    // Finds a button by its caption, despite the name of the parameter, with the mnemonic sign
    // taken out of the button's text. The drop-down button needs this way: it sits on the bar
    // inside a widget action of its own, so asking the bar for the tool's action would not find
    // it.
    const auto buttonOf = [bar](const char* id) -> QToolButton* {
        const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
        for (QToolButton* button : buttons) {
            if (button->defaultAction() && button->defaultAction()->text() == QLatin1String(id)) return button;
            if (button->text().remove(QLatin1Char('&')) == QLatin1String(id)) return button;
        }
        return nullptr;
    };
    QToolButton* save = qobject_cast<QToolButton*>(bar->widgetForAction(tool("ID_Save")->action()));
    QToolButton* other = qobject_cast<QToolButton*>(bar->widgetForAction(tool("ID_Other")->action()));
    ASSERT_TRUE(save && other);
    // A QToolBar passes its own style on to the buttons it makes, so a caption beside the picture
    // has to be set on the single button and kept there. The neighbour without SHOW_TEXT shows
    // that the setting does not spread.
    EXPECT_EQ(save->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_NE(other->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QToolButton* dropDown = buttonOf("New");
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(dropDown->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // The bar's own style changes leave the marked buttons as they are.
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    EXPECT_EQ(save->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // The menu shows the same picture.
    EXPECT_FALSE(tool("ID_Save")->action()->icon().isNull());
}

// The shipped files with the shipped resources, as the build lays them down: every tool but the
// menus of a menu bar and the combo boxes has its picture (menus show the tools' own actions,
// so the same picture).
TEST_F(CommandBarsTest, EveryShippedToolHasAPicture) {
    const QString share = QStringLiteral(ZYL_BUILD_SHARE_DIR);
    if (QDir(share + QStringLiteral("/config/download/pictures/tools")).isEmpty())
        GTEST_SKIP() << "the build found no icon theme for the tools' pictures (scripts/setup installs tango-icon-theme)";
    m_bars.Init(share + QStringLiteral("/config/download/zylres.xml"));
    const QStringList files = QDir(share + QStringLiteral("/config/settings")).entryList({QStringLiteral("mnu*.xml")});
    // Guards the loop below: a wrong directory or pattern would give an empty list, and a test
    // that checks nothing would pass.
    ASSERT_GE(files.size(), 14);
    for (const QString& file : files) {
        zylcbars::ActiveToolBars control;
        m_bars.BuildCommandBars(share + QStringLiteral("/config/settings/") + file, &control, QString(), false, QString(), true);
        // The menus of a menu bar show as words and are exempt from the picture check. Their
        // identifiers are collected from the first bar, and stay empty when that bar is not a menu
        // bar; a menu placed elsewhere still needs a picture.
        QStringList menuBarMenus;
        if (control.toolBarCount() > 0 && control.activeToolBar(1)->isMenuBar())
            menuBarMenus = idsOf(control.activeToolBar(1)->tools());
        int pictures = 0;
        for (zylcbars::ActiveTool* t : control.tools()->toolList()) {
            if (t->Type() == cbars::TypeComboBox || (t->Type() == cbars::TypeMenu && menuBarMenus.contains(t->ID()))) continue;
            EXPECT_TRUE(t->hasPicture()) << file.toStdString() << ": " << t->ID().toStdString();
            ++pictures;
        }
        // Keeps a file from passing because all its tools were exempt or none were built.
        EXPECT_GT(pictures, 0) << file.toStdString();
    }
}

// Built without Init, as the task list's window builds its bars, the tools still show their
// pictures: they come from the per-user resource file; the captions stay the file's.
TEST_F(CommandBarsTest, WithoutInitThePicturesComeFromTheUsersResources) {
    const QString share = QStringLiteral(ZYL_BUILD_SHARE_DIR);
    const QString pictures = share + QStringLiteral("/config/download/pictures/tools");
    if (QDir(pictures).isEmpty())
        GTEST_SKIP() << "the build found no icon theme for the tools' pictures (scripts/setup installs tango-icon-theme)";
    QTemporaryDir appData;
    ASSERT_TRUE(appData.isValid());
    // Rebuilds the per-user folder layout in a temporary directory, with the resource file next to
    // its pictures folder, so the test never reads the real data of the user who runs it.
    const QString download = appData.path() + QStringLiteral("/KvoPLM/config/download/");
    ASSERT_TRUE(QDir().mkpath(download + QStringLiteral("pictures/tools")));
    ASSERT_TRUE(QFile::copy(share + QStringLiteral("/config/download/zylres.xml"), download + QStringLiteral("zylres.xml")));
    for (const QString& name : QDir(pictures).entryList(QDir::Files))
        QFile::copy(pictures + QLatin1Char('/') + name, download + QStringLiteral("pictures/tools/") + name);
    // Points the per-user data at the temporary directory for the rest of the test. It is declared
    // after the directory and so ends before the directory is deleted.
    zyltest::AppDataScope scope(appData.path(), modEnvironment::ResetCache);

    // A component of its own, made once the scope is in place and never given Init, so the
    // pictures have to be found without the caller naming a resource file.
    zylcbars::CommandBars bars;
    bars.BuildCommandBars(share + QStringLiteral("/config/settings/mnuTaskList.xml"), &m_control, QString(), false, QString(), true);
    for (const char* id : {"ID_Refresh", "ID_Approve", "ID_Print"}) {
        EXPECT_TRUE(tool(QString::fromLatin1(id))->hasPicture()) << id;
    }
    // The caption is the one written in the command-bar file, mnemonic sign included: the fallback
    // supplies pictures and leaves texts alone.
    EXPECT_EQ(tool("ID_Refresh")->Name(), "&Refresh");
}

// Components are created through the registry under both identifiers.
TEST(CbarsRegistration, CreatesTheComponentAndTheControl) {
    registerZylCbarsComponent();
    // Written in lower case on purpose, while the component is listed as zylcbars.ICommandBars:
    // lookups by identifier ignore case.
    auto bars = zyl::createObjectAs<ICommandBars>(QStringLiteral("zylcbars.icommandbars"));
    auto control = zyl::createObjectAs<IActiveToolBars>(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
    EXPECT_NE(bars, nullptr);
    EXPECT_NE(control, nullptr);
}

}  // namespace
