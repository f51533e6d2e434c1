// Revisions and projects of the workspace: the mode follows a check-in or check-out of the
// root, the open-in-and-close command asks before it discards changes, and the change of
// project builds one request of every key field, escaped once.

#include "clsChangeProject.h"
#include "ICommWrapper.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "modGlobals.h"

#include "ModGeneral.h"
#include "modEnvironment.h"
#include "zylmetadata2.h"
#include "zylrequest.h"
#include "zylres.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "TestHost.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlText.h"

#include "ExpectedCriticalError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// A STRUCTURE space of ITEM objects with one level. The fixture loads it into each workspace it
// makes, even where a case asks for another main type, since that type is set separately after the
// load.
const char* const kVersionsItemSpace =
    "<SPACE><SPACE_TYPE>STRUCTURE</SPACE_TYPE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS>"
    "<DATASOURCE></DATASOURCE><LAYOUT>SpaceLayout2</LAYOUT>"
    "<COMPONENTS><MAIN><LEVELS>1</LEVELS><DATE/><FILTER_OPTION>0</FILTER_OPTION></MAIN></COMPONENTS></SPACE>";

// Key names and value rows both travel in this form, matched by position: in {"ITEM.ITEM_KEY",
// "ITEM.REVISION"} against {"P-1110", "B"} the second value is the revision.
QVariant versionsTestArray(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

// The test Host with the main program's option and save question that these commands read.
class VersionsTestHost : public zyltest::TestHost {
    Q_OBJECT
    Q_PROPERTY(bool OpenChildInNewWS MEMBER openChildInNewWS)
public:
    // Stands in for the save question: it records the caption, so a test can count how often it
    // was asked, and returns the preset answer without blocking. The tests use 3 for Cancel and 2
    // for No.
    Q_INVOKABLE qint32 AskSaveSpace(const QString& caption) {
        asked << caption;
        return answer;
    }
    // Off by default; the test of checked-out children relies on that for its first step before it
    // turns the option on.
    bool openChildInNewWS = false;
    qint32 answer = 3;
    QStringList asked;
};

// A workspace whose selected-objects payload is the plain list of the objects it is given
// (the payload writer belongs to the linking commands).
class VersionsTestWorkspace : public zylsp::ctlWorkspace {
    Q_OBJECT
public:
    // The selection state of the navigation commands, as a test sets it.
    Q_INVOKABLE QString GetSelectionState() { return selectionState; }
    QString selectionState = QStringLiteral("ROW_SELECTED");
    // Element 1 of the values collection is the row of key names, so objects start at element 2.
    // Type ITEM, keys ITEM.ITEM_KEY and ITEM.REVISION and one row P-1110, B give
    // "ITEM:ITEM.ITEM_KEY,ITEM.REVISION=P-1110,B"; further objects follow after a semicolon. A
    // collection holding just the key row gives an empty string.
    Q_INVOKABLE QString createXmlBySelectedObject(const QVariant& keys, const QVariant& values, const QString& type) {
        QStringList objects;
        const zyl::Collection list = zyl::toCollection(values);
        for (int i = 2; i <= list.Count(); ++i)
            objects << type + ":" + zyl::toArray(keys).toStringList().join(",") + "=" + zyl::toArray(list.item(i)).toStringList().join(",");
        return objects.join(";");
    }
};

// Gives each test a fresh host, scripted dialogs and a temporary application data folder, and sets
// the process-wide session and shared resource that the commands read. Tests take workspaces from
// structure(), run a command, then compare the workspace mode, its events, the calls the host
// recorded and the dialogs shown.
class VersionsTest : public ::testing::Test {
protected:
    // The member scopes are already in place when this runs, so the application data scope is
    // active before the download folder is looked up and filled.
    void SetUp() override {
        registerZylMetadata2Component();
        registerZylRequestComponent();
        registerZylResComponent();
        // The shared resource is global to the process; clearing it here and in TearDown keeps one
        // test's resource out of the next.
        ModGeneral::SetSharedRes(nullptr);
        const QString source = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/");
        const QString download = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        QDir().mkpath(download);
        for (const char* name : {"zylres.xml", "objdef.xml", "ui_def.xml"})
            zyltest::writeFile(download + name, zyltest::readFile(source + name));
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<VersionsTestHost>();
    }
    // Workspaces hold a raw pointer to the host. They are locals of the test bodies and so are
    // gone before the host is released here. The session, shared resource and mouse pointer are
    // global and are put back for later tests.
    void TearDown() override {
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }

    // A structure workspace of items whose tree has a root row and two rows below it, the
    // current row being `row` (1 the root).
    std::unique_ptr<zylsp::ctlWorkspace> structure(int row, const QString& mainType = QStringLiteral("STRUCTURE")) {
        std::unique_ptr<zylsp::ctlWorkspace> ws = std::make_unique<VersionsTestWorkspace>();
        ws->setHost(m_host.get());
        // An EXPECT, because the fatal ASSERT macros return without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(ws->configuration()->loadXMLString(kVersionsItemSpace, "ws.zylitms"));
        ws->setMainType(mainType);
        ws->setSpaceObject(QStringLiteral("ITEM"));
        // The known starting mode: a test that finds "Released" after a check-out knows the mode
        // was left alone.
        zyl::SetProperty(ws.get(), QStringLiteral("SpaceMode"), QStringLiteral("Released"));
        zyl::FlexGridModel* grid = ws->mainPane()->TreeExplorer()->model();
        // The rows must exist before one is made current. With one fixed row the grid gets 4 rows,
        // and `row` 1 selects grid row 1, the root, while `row` 2 selects the first row below it.
        grid->setRows(grid->FixedRows() + 3);
        grid->setRow(grid->FixedRows() + row - 1);
        return ws;
    }

    // Declared before m_appData, which takes its path: members are built in this order and
    // destroyed in reverse, so the folder outlives the scope that points into it.
    QTemporaryDir m_dir;
    zyltest::AppDataScope m_appData{m_dir.path(), modEnvironment::ResetCache};
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<VersionsTestHost> m_host;
};

}  // namespace

TEST_F(VersionsTest, TheModeFollowsTheRootOfAStructureOfItemsOnly) {
    struct Case {
        const char* name;
        QString mainType;
        int row;
        QString action;
        QString modeAfter;
        int titleEvents;
    };
    // As the workspace starts as Released, the mode alone cannot tell a handled check-in from an
    // ignored one; the event count does. At the root even UNDO, which leaves the mode as it was,
    // raises the title event, whereas a child row or another main type raises none.
    const QList<Case> cases = {
        {"check-in of the root", "STRUCTURE", 1, "CHECK_IN", "Released", 1},
        {"check-out of the root", "STRUCTURE", 1, "CHECK_OUT", "Work-in-progress", 1},
        {"another action at the root", "STRUCTURE", 1, "UNDO", "Released", 1},
        {"check-in of a child", "STRUCTURE", 2, "CHECK_IN", "Released", 0},
        {"a collection", "COLLECTION", 1, "CHECK_OUT", "Released", 0},
        {"a multi-object tree", "MULTI_OBJECT_TREE", 1, "CHECK_OUT", "Released", 0},
    };
    for (const Case& c : cases) {
        // A new workspace for each case restores the starting mode, and the spy is attached after
        // the setup so that it counts the events of the action alone.
        auto ws = structure(c.row, c.mainType);
        QSignalSpy events(ws.get(), &zylsp::ctlWorkspace::WorkspaceEvent);
        ws->ChangeModeByAction(c.action);
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), c.modeAfter) << c.name;
        EXPECT_EQ(events.size(), c.titleEvents) << c.name;
        if (c.titleEvents) {
            EXPECT_TRUE(events.at(0).at(0).toString().contains("UPDATE_TITLE_SPACE")) << c.name;
        }
    }
}

// One workspace goes through three check-outs of a child: option off, option on answered No,
// option on answered Yes. Dialog records add up across the steps, so the later counts include the
// earlier question.
TEST_F(VersionsTest, ACheckedOutChildOpensInItsOwnWorkspaceOnlyWhenTheHostAllowsIt) {
    const QVariant keys = versionsTestArray({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    const QVariant values = versionsTestArray({"P-1110", "B"});
    auto ws = structure(2);
    ws->ChangeModeByAction("CHECK_OUT", keys, values, "ITEM");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    EXPECT_TRUE(m_host->calls().isEmpty());

    // From here the check-out leads to a Yes/No question; the button has to be planned before the
    // call that shows it.
    m_host->openChildInNewWS = true;
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    ws->ChangeModeByAction("CHECK_OUT", keys, values, "ITEM");
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    const auto& question = zyltest::scriptedDialogs().records().at(0);
    EXPECT_TRUE(question.text.contains("ITEM")) << question.text.toStdString();
    EXPECT_EQ(question.buttons(), zyl::vb::YesNo);
    EXPECT_TRUE(m_host->calls().isEmpty());

    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    ws->ChangeModeByAction("CHECK_OUT", keys, values, "ITEM");
    // Exactly one call: neither the check-out with the option off nor the one answered No reached
    // the host.
    ASSERT_EQ(m_host->calls().size(), 1);
    const QString opened = m_host->calls().at(0);
    EXPECT_TRUE(opened.contains("<TYPE>ITEM_STRUCTURE</TYPE>")) << opened.toStdString();
    EXPECT_TRUE(opened.contains("<WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>")) << opened.toStdString();
    EXPECT_TRUE(opened.contains("ITEM:ITEM.ITEM_KEY,ITEM.REVISION=P-1110,B")) << opened.toStdString();
    // The current workspace keeps its mode; a check-in of a child asks nothing.
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Released");
    // Still two records, the two check-out questions, so this check-in added none.
    ws->ChangeModeByAction("CHECK_IN", keys, values, "ITEM");
    EXPECT_EQ(zyltest::scriptedDialogs().records().size(), 2);
}

TEST_F(VersionsTest, OpenInWorkspaceAndUnloadAsksBeforeItDiscardsChanges) {
    const QString info = "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE></ZYL_WORKSPACE_INFO>";
    {
        auto ws = structure(1);
        ws->setIsDirty(true);
        QSignalSpy events(ws.get(), &zylsp::ctlWorkspace::WorkspaceEvent);
        // Cancel must leave everything as it was: still dirty, no new workspace and no close
        // event.
        m_host->answer = 3;  // Cancel
        ws->openInWorkspaceAndUnload(info);
        EXPECT_EQ(m_host->asked.size(), 1);
        EXPECT_TRUE(ws->IsDirty());
        EXPECT_TRUE(m_host->calls().isEmpty());
        EXPECT_EQ(events.size(), 0);
    }
    {
        auto ws = structure(1);
        ws->setIsDirty(true);
        ws->setKEY("7");
        QSignalSpy events(ws.get(), &zylsp::ctlWorkspace::WorkspaceEvent);
        m_host->answer = 2;  // No: closed without saving
        ws->openInWorkspaceAndUnload(info);
        EXPECT_FALSE(ws->IsDirty());
        // The info text reaches the host unchanged, and the old workspace then announces its
        // closing through a single CLOSE event.
        EXPECT_EQ(m_host->calls(), QStringList{"AddWorkspace|" + info});
        ASSERT_EQ(events.size(), 1);
        EXPECT_TRUE(events.at(0).at(0).toString().contains("CLOSE"));
    }
    // The host is shared by the three blocks, though each makes its own workspace; without
    // clearing, the captions and the call of the earlier blocks would be counted below.
    m_host->clearCalls();
    m_host->asked.clear();
    {
        // A clean workspace is not asked.
        auto ws = structure(1);
        ws->openInWorkspaceAndUnload(info);
        EXPECT_TRUE(m_host->asked.isEmpty());
        EXPECT_EQ(m_host->calls().size(), 1);
    }
    // The save question goes through the host's AskSaveSpace, so no scripted dialog may have
    // appeared.
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(VersionsTest, OpenInWorkspaceOpensAWorkspaceOfTheSameType) {
    auto ws = structure(1);
    // The argument names only the object type; the STRUCTURE half of the expected ITEM_STRUCTURE
    // matches the main type of the current workspace.
    ws->OpenInWorkspace("<ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/></ZYL_PDM_OBJECT>");
    ASSERT_EQ(m_host->calls().size(), 1);
    EXPECT_TRUE(m_host->calls().at(0).contains("<TYPE>ITEM_STRUCTURE</TYPE>")) << m_host->calls().at(0).toStdString();
}

TEST_F(VersionsTest, TheChangeOfProjectSendsEveryKeyEscapedOnceAndEachProjectOnce) {
    // Covers the deliberate failure at the end of the test, where a row lacks a value.
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsChangeProject.BuildChangeProjectRequest"));
    zylsp::clsChangeProject change;
    change.setObjHost(m_host.get());
    change.setStrSpaceObject("ITEM");
    const QVariant keys = versionsTestArray({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    change.setArrObjKeys(keys);
    zyl::Collection selection;
    // The key names go in as the first element, ahead of the object rows.
    selection.Add(keys);
    selection.Add(versionsTestArray({"P-1<&'>", "A"}));
    selection.Add(versionsTestArray({"P-1200", "A"}));
    change.setArrObjValues(zyl::vbCollection(selection));
    // P200 is given twice to show that a repeated project is dropped, and P&2 to show that project
    // ids are escaped too.
    const QString request =
        change.BuildChangeProjectRequest("AuthorizeToProjectWithoutConnection", {"P200", "P&2", "P200"}, true);
    ASSERT_FALSE(request.isEmpty());
    EXPECT_TRUE(request.contains("MultiMethodsRequest"));
    // The inner requests travel escaped once more inside the carrier's RequestBody.
    const QString body = zyl::xmlDecode(request);
    // One decoding removes the carrier's layer and must leave the values escaped exactly once:
    // P-1<&'> reads P-1&lt;&amp;&apos;&gt; here. Unescaped characters would mean a missing layer,
    // and &amp;lt; one too many.
    EXPECT_TRUE(body.contains("<ITEM.ITEM_KEY>P-1&lt;&amp;&apos;&gt;</ITEM.ITEM_KEY> <ITEM.REVISION>A</ITEM.REVISION>"))
        << body.toStdString();
    EXPECT_TRUE(body.contains("<Object0 ID='PROJECT' TYPE='PARAM_ARRAY'><id>P200</id></Object0>"
                              "<Object1 ID='PROJECT' TYPE='PARAM_ARRAY'><id>P&amp;2</id></Object1></OBJECTS>"));
    // Three projects went in, but the repeated P200 gets no entry, so the numbering stops at
    // Object1.
    EXPECT_FALSE(body.contains("Object2"));
    // Two object rows, two occurrences: both projects sit together in one OBJECTS list, so they do
    // not multiply the requests.
    EXPECT_EQ(body.count("AuthorizeToProjectWithoutConnection"), 2);
    EXPECT_EQ(body.count("<Recursive>Yes</Recursive>"), 2);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // An object without its key values gives no request; the error is reported once.
    zyl::Collection broken;
    broken.Add(keys);
    // One value for two keys, so the revision is missing.
    broken.Add(versionsTestArray({"P-1200"}));
    change.setArrObjValues(zyl::vbCollection(broken));
    EXPECT_TRUE(change.BuildChangeProjectRequest("AuthorizeToProjectWithoutConnection", {"P200"}, false).isEmpty());
    EXPECT_EQ(zyltest::scriptedDialogs().records().size(), 1);
}

TEST_F(VersionsTest, OpenInCollectionOfOneRowNamesThatRow) {
    auto ws = structure(1);
    // Passed empty and filled by the call, which reports the object type it used.
    QVariant type = QString();
    // The values are one plain row here, not a collection headed by the key names, and the row
    // must still show up in ROOT_OBJECTS.
    ws->OpenInCollection(versionsTestArray({"ITEM.ITEM_KEY", "ITEM.REVISION"}), versionsTestArray({"P-1000", "B"}), type);
    EXPECT_EQ(type.toString(), "ITEM");
    ASSERT_EQ(m_host->calls().size(), 1);
    EXPECT_TRUE(m_host->calls().at(0).contains("<TYPE>ITEM_COLLECTION</TYPE><WORKSPACE_MODE></WORKSPACE_MODE>"));
    EXPECT_TRUE(m_host->calls().at(0).contains("<ROOT_OBJECTS>ITEM:ITEM.ITEM_KEY,ITEM.REVISION=P-1000,B</ROOT_OBJECTS>"));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// A communication wrapper answering with a result code as given.
class VersionsTestComm : public QObject, public IclsCommWrapper {
    Q_OBJECT
    Q_INTERFACES(IclsCommWrapper)
public:
    // Returns the preset code twice, through the `code` argument and inside the response text, and
    // resets `messages` so that nothing remains from an earlier call.
    Q_INVOKABLE QString SendRequest(const QString& request, QString& code, QVariant& messages,
                                    const QVariant& = QVariant()) override {
        sent << request;
        code = answer;
        messages = QVariant();
        return "<Response><ResultCode>" + answer + "</ResultCode></Response>";
    }
    QString answer;
    QStringList sent;
};

TEST_F(VersionsTest, TheResultCodeDecidesWithoutRegardToCase) {
    // Declared before `change`, which is handed its address, so that it is destroyed after it.
    VersionsTestComm comm;
    zylsp::clsChangeProject change;
    change.setObjHost(m_host.get());
    change.setObjComm(&comm);
    struct Case {
        QString code;
        bool success;
    };
    // Lower and mixed case spellings count as success, while an empty code and the unknown BUSY
    // both fail: success needs a recognised code, not just the absence of an error code.
    for (const Case& c : {Case{"warning", true}, Case{"Ok", true}, Case{"", false}, Case{"BUSY", false}}) {
        comm.answer = c.code;
        EXPECT_EQ(change.SendRequestToServer("<Request/>"), c.success) << c.code.toStdString();
    }
    // Other codes than FAILED and ERROR fail without a message.
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

#include "VersionsTest.moc"
