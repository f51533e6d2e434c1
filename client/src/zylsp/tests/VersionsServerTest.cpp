// The revision commands of a loaded workspace against the PDM server on loopback (the shared
// host, anna in P100), through the versions component found in the plugin folder: the
// selective check-out of a structure, obsolete and restore of selected rows, the outcome
// list of a check-out of several objects, the refusal of an undo check-out, and the revision
// a check-out made. The data set is loaded again after every test.

#include "cKeysValues.h"
#include "clsChangeProject.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"
#include "WorkspaceFixtureSupport.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "HostEnvironment.h"
#include "PdmTestServer.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlText.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

using zylsp::ctlWorkspace;

// The four values are filled in by one multi-argument arg call, so a "%2" inside a value would not
// be expanded again. They go in unescaped between single quotes, so callers pass texts without
// apostrophes, "<" or "&". The mode is %1, before the object's own key, revision and status.
QString vsInfo(const QString& mode, const QString& key, const QString& revision, const QString& status) {
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>%1</WORKSPACE_MODE><ROOT_OBJECTS>"
                          "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='%2'/><ITEM.REVISION "
                          "Value='%3'/></KEYS><ITEM.STATUS Value='%4'/></ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>")
        .arg(mode, key, revision, status);
}

// Positions carry the meaning: a values array must list its entries in the order of the keys array
// it goes with, as {"P-1100", "A"} goes with {"ITEM.ITEM_KEY", "ITEM.REVISION"}.
QVariant vsArray(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

// A picture of a dialog when ZYL_VERSIONS_SCREENSHOTS names a folder.
void vsPicture(QWidget* dialog, const char* name) {
    // An unset variable gives an empty text and nothing is saved. The folder must already exist,
    // because saving a pixmap creates no directories; the result of the save is not tested, so a
    // picture never decides a test.
    const QString folder = qEnvironmentVariable("ZYL_VERSIONS_SCREENSHOTS");
    if (!folder.isEmpty()) dialog->grab().save(folder + "/" + QString::fromLatin1(name) + ".png");
}

// The main program's Host, recording the workspaces it is asked to open.
class VsRecordingHost : public clsHostServices {
    Q_OBJECT
public:
    // Nothing is opened here: the workspace text is kept in call order, so a test can compare what
    // the main program would have been handed.
    Q_INVOKABLE void AddWorkspace(const QString& strWorkspaceInfo) override { opened << strWorkspaceInfo; }
    QStringList opened;
};

// A workspace whose selected-objects payload is the plain list of the objects it is given
// (the payload writer belongs to the linking commands). The readers of the versions replies
// are the control's own, as the program runs them.
class VsWorkspace : public ctlWorkspace {
    Q_OBJECT
public:
    // Gives one "type:keys=values" text per object, joined by ";". With the keys ITEM.ITEM_KEY and
    // ITEM.REVISION, a list of a placeholder and {P-1100, A}, and the type ITEM, the result is
    // "ITEM:ITEM.ITEM_KEY,ITEM.REVISION=P-1100,A". A list with nothing after its first item gives
    // an empty text.
    Q_INVOKABLE QString createXmlBySelectedObject(const QVariant& keys, const QVariant& values, const QString& type) {
        QStringList objects;
        const zyl::Collection list = zyl::toCollection(values);
        // Collections count from 1, and item 1 is no object: it is the place of the column names,
        // or of an empty value. Starting at 1 would list that heading as an object.
        for (int i = 2; i <= list.Count(); ++i)
            objects << type + ":" + zyl::toArray(keys).toStringList().join(",") + "=" + zyl::toArray(list.item(i)).toStringList().join(",");
        return objects.join(";");
    }
};

// Runs the revision commands of a real workspace against the shared server. A test opens a
// workspace with opened(), plans the answers to boxes and modal dialogs before it calls a command,
// and then compares three things: the statuses read back from the server, the boxes recorded, and
// the workspace's own root member and mode. The session, the shared resources and the add-in
// manager are global to the process, so SetUp and TearDown must stay in step.
class VersionsServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        // The global keeps a plain pointer to this fixture's member, so TearDown has to take it
        // back before the fixture is destroyed.
        modGlobals::SetAddinManager(&m_addins);
    }
    void TearDown() override {
        modGlobals::SetAddinManager(nullptr);
        // The workspaces hold this host as a plain pointer. They are locals of the test body, so
        // they are already gone when TearDown runs, and the host can be released here.
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
        // The tests really check out, release and obsolete items, and others start from P-1100 A
        // or P-1200 A being released. Without the reload, the result of a test would depend on
        // which ones ran before it.
        EXPECT_TRUE(server()->control("reseed"));
    }
    static pdmtest::TestServer* server() { return zyltest::HostEnvironment::host().server(); }

    // A structure workspace of the item loaded with its tree, its root row current.
    std::unique_ptr<ctlWorkspace> opened(const QString& key, const QString& revision, const QString& status,
                                         const QString& mode = QStringLiteral("Released")) {
        // The host and the space type are set before Load, and the tree is read by loadData after
        // it. The steps are tested with EXPECT because the ASSERT macros return without a value
        // and cannot stand in a function that returns one. The object made is a VsWorkspace, so
        // its payload method is the one found by name.
        std::unique_ptr<ctlWorkspace> ws = std::make_unique<VsWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("1"));
        ws->setHost(m_host.get());
        ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        EXPECT_TRUE(ws->Load(vsInfo(mode, key, revision, status)));
        EXPECT_TRUE(ws->loadData());
        zyl::FlexGridModel* g = grid(*ws);
        // FixedRows is the number of heading rows and therefore also the index of the first data
        // row, which is the root. Commands called without a further selection act on that row.
        g->setRow(g->FixedRows());
        return ws;
    }
    static zyl::FlexGridModel* grid(ctlWorkspace& ws) { return ws.mainPane()->TreeExplorer()->model(); }
    // Searches from the first data row and gives the upper row when an item occurs more than once
    // in the tree. A key that is not shown gives -1, which callers test before they use the number
    // as a row.
    static int rowOf(ctlWorkspace& ws, const QString& key) {
        zyl::FlexGridModel* g = grid(ws);
        const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == key) return r;
        return -1;
    }
    // The status of every revision of an item, "A=RELEASED B=UNDEFINED".
    static QString statuses(const QString& key) {
        // The statuses come from the server through a login of their own, not from the workspace,
        // so they show what a command really changed even if the tree on the screen is stale.
        const QString admin = server()->login(QStringLiteral("admin"), QStringLiteral("admin-pw"));
        const QByteArray reply = server()->call(pdmtest::request(
            pdmtest::sessionInfo(admin), QStringLiteral("SelkoQuery"),
            "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.REVISION></ITEM.REVISION><ITEM.STATUS></ITEM.STATUS>"
            "</SELECT_FIELDS><QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS><CONDITION0 "
            "TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link></Link><Object>ITEM</Object><Field>ITEM.ITEM_KEY</Field>"
            "<Condition>EQU</Condition><Value>" +
                pdmtest::xmlEscape(key) + "</Value></CONDITION0></OBJECTS>"));
        QStringList out;
        const QString text = QString::fromUtf8(reply);
        // The pattern needs the status attribute directly after the revision, separated by one
        // space, so the two fields must stay next to each other and in this order in SELECT_FIELDS
        // above. An item without rows gives an empty text.
        static const QRegularExpression row(QStringLiteral("ITEM.REVISION=\"([^\"]*)\" ITEM.STATUS=\"([^\"]*)\""));
        for (auto it = row.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            // Two rows, revision A under change and revision B undefined, become "A=UNDER_CHANGE
            // B=UNDEFINED". The rows stay in the order of the reply, and the tests compare the
            // whole text, so an extra or missing revision also fails them.
            out << m.captured(1) + "=" + m.captured(2);
        }
        return out.join(' ');
    }
    // The boxes recorded since the last clear(). A test that counts boxes after a second command
    // has to clear the list first, or the earlier ones are counted too.
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    // Declared first, so it is destroyed last: boxes are still scripted while the add-ins and the
    // host are being taken down.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
};

}  // namespace

TEST_F(VersionsServerTest, SelectiveCheckOutOfTheRootWithATickedChild) {
    auto ws = opened("P-1200", "A", "RELEASED");
    ASSERT_EQ(ws->keysValuesList()->Count(), 1);
    // The spy has to be connected before the command runs, since it records only the signals sent
    // from then on.
    QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
    QStringList listed;
    // Registered before the command, because SelectiveCheckOut does not return until its modal
    // dialog is closed. The handler runs while the dialog is up and has to end it itself.
    zyltest::whenModalShown([&](QDialog* dialog) {
        QTreeWidget* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstStructure"));
        ASSERT_NE(list, nullptr);
        vsPicture(dialog, "selective");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            listed << list->topLevelItem(i)->text(0);
            // One child alone is ticked. P-1220 belongs to the comparison below as the item that
            // was not chosen and must keep its single released revision.
            if (list->topLevelItem(i)->text(0) == QLatin1String("P-1210")) list->topLevelItem(i)->setCheckState(0, Qt::Checked);
        }
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ws->SelectiveCheckOut();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_TRUE(listed.contains("P-1210")) << listed.join(',').toStdString();
    // The root is not offered in the list, yet it is checked out with the ticked child, as its
    // status below shows.
    EXPECT_FALSE(listed.contains("P-1200"));
    EXPECT_EQ(statuses("P-1200"), "A=UNDER_CHANGE B=UNDEFINED");
    EXPECT_EQ(statuses("P-1210"), "A=UNDER_CHANGE B=UNDEFINED");
    EXPECT_EQ(statuses("P-1220"), "A=RELEASED");
    // The root member follows the revision the server made; the mode follows the root.
    EXPECT_EQ(ws->keysValuesList()->member(1)->GetValue(1), "B");
    // The workspace was opened in the mode "Released", the default of opened(), so this value can
    // only come from the command.
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Work-in-progress");
    bool title = false;
    // Other events may be sent as well, in whatever order; it is enough that one of them has the
    // title update in its first argument.
    for (const auto& e : events) title = title || e.at(0).toString().contains("UPDATE_TITLE_SPACE");
    EXPECT_TRUE(title);
}

TEST_F(VersionsServerTest, CancellingTheSelectiveCheckOutChangesNothing) {
    auto ws = opened("P-1200", "A", "RELEASED");
    // Rejecting is what Escape or a cancel button does to a dialog. The root's status, the root
    // member's revision and the mode are then compared with the values the workspace was opened
    // with.
    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    ws->SelectiveCheckOutMajor();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(statuses("P-1200"), "A=RELEASED");
    EXPECT_EQ(ws->keysValuesList()->member(1)->GetValue(1), "A");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Released");
}

TEST_F(VersionsServerTest, ObsoleteAndRestoreOfSelectedRows) {
    auto ws = opened("P-1100", "A", "RELEASED");
    zyl::FlexGridModel* g = grid(*ws);
    g->setSelectionMode(3);
    for (const char* key : {"P-1110", "P-1120", "P-1111"}) {
        const int row = rowOf(*ws, key);
        // A key that is not shown would give -1 here, so the test stops before it marks a row that
        // does not exist.
        ASSERT_GE(row, 0) << key;
        g->setIsSelected(row, true);
    }
    ws->MakeObsolete();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(statuses("P-1110"), "A=OBSOLETE");
    EXPECT_EQ(statuses("P-1120"), "A=OBSOLETE");
    EXPECT_EQ(statuses("P-1111"), "A=OBSOLETE");
    // P-1112 was never marked, so it shows that the command takes the marked rows and not the
    // whole structure.
    EXPECT_EQ(statuses("P-1112"), "A=RELEASED");
    // The parameters were reset for the next command.
    EXPECT_TRUE(zyl::IsEmpty(ws->GetWorkspaceParam("ARR_OBJ_KEYS")));

    // The row is looked up again after the command instead of being kept from the loop above, so
    // the test does not rely on the tree having stayed as it was.
    const int row = rowOf(*ws, "P-1110");
    ASSERT_GE(row, 0);
    // Sets the mark on one row and takes it off the others in the same pass. P-1120, still
    // obsolete but no longer marked, must therefore stay obsolete.
    for (int r = g->FixedRows(); r < g->Rows(); ++r) g->setIsSelected(r, r == row);
    ws->RestoreObsolete();
    EXPECT_EQ(statuses("P-1110"), "A=RELEASED");
    EXPECT_EQ(statuses("P-1120"), "A=OBSOLETE");
}

TEST_F(VersionsServerTest, TheOutcomeListOfACheckOutOfSeveralObjects) {
    auto ws = opened("P-1100", "A", "RELEASED");
    // The list for this direct call has no heading item: all three entries are objects, and three
    // outcomes come back. The selections given to clsChangeProject differ, as they start with the
    // keys array.
    zyl::Collection values;
    values.Add(vsArray({"P-1100", "A"}));
    values.Add(vsArray({"P-1300", "B"}));
    values.Add(vsArray({"P-1900", "01"}));
    // The plugin is given no arguments in the call below. What it works on is laid down beforehand
    // as named parameters of the workspace.
    ws->SetWorkspaceParam("ARR_OBJ_KEYS", vsArray({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    ws->SetWorkspaceParam("ARR_OBJ_VALUES", zyl::vbCollection(values));
    ws->SetWorkspaceParam("OBJECT_TYPE", "ITEM");
    ws->SetWorkspaceParam("RESOURCE_OBJ", zyl::GetProperty(m_host.get(), "objSharedRes"));
    ws->SetWorkspaceParam("MAJOR", "FALSE");
    const auto call = ws->callFunctionPlugin("zylfuncversions.Iclsfuncversions", "CheckOutObject");
    ASSERT_TRUE(call.created);
    EXPECT_TRUE(call.done);
    ASSERT_TRUE(zyl::IsCollection(call.collObjects));
    const zyl::Collection outcomes = zyl::toCollection(call.collObjects);
    ASSERT_EQ(outcomes.Count(), 3);
    // An outcome is an array of key, revision, "OK" or "FAILED", the error text and the data of
    // the error. The comparisons take the first three with mid(0, 3) and look at the other two
    // where the object failed.
    auto entry = [&](int i) { return zyl::toArray(outcomes.item(i)).toStringList(); };
    EXPECT_EQ(entry(1).mid(0, 3), (QStringList{"P-1100", "A", "OK"}));
    EXPECT_EQ(entry(2).mid(0, 3), (QStringList{"P-1300", "B", "FAILED"}));
    EXPECT_TRUE(entry(2).value(3).startsWith("E-010107-REV-ALREADY_OUT")) << entry(2).value(3).toStdString();
    EXPECT_EQ(entry(3).mid(0, 3), (QStringList{"P-1900", "01", "FAILED"}));
    EXPECT_TRUE(entry(3).value(3).contains("E-010108")) << entry(3).value(3).toStdString();
    EXPECT_TRUE(entry(3).value(4).contains("Arg2=\"01\"")) << entry(3).value(4).toStdString();
    // The method of an object is named by its key and revision joined without a separator, so
    // P-1100 and A give "P-1100A".
    EXPECT_TRUE(zyl::vbText(call.result).contains("<MethodID>P-1100A</MethodID>"));
    // The refusal is shown once; the one the workspace answers with the manual check-out is not.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("P-1300 B is already checked out")) << boxes().at(0).text.toStdString();
    EXPECT_FALSE(boxes().at(0).text.contains("P-1900")) << boxes().at(0).text.toStdString();
    // The two failures do not undo the check-out that succeeded: the objects of one call are
    // decided one by one.
    EXPECT_EQ(statuses("P-1100"), "A=UNDER_CHANGE B=UNDEFINED");
    EXPECT_EQ(statuses("P-1900"), "01=RELEASED");

    // The revision made from A is read back from the server.
    EXPECT_EQ(ws->getNextRevision("ITEM.ITEM_KEY", "ITEM.PREV_REVISION", "P-1100", "A"), "B");
    // P-1200 A was not checked out in this test, so no revision names A as its predecessor and the
    // answer is an empty text, not an error.
    EXPECT_EQ(ws->getNextRevision("ITEM.ITEM_KEY", "ITEM.PREV_REVISION", "P-1200", "A"), "");
}

TEST_F(VersionsServerTest, UndoCheckOutAsksAndShowsTheServersRefusalOnce) {
    auto ws = opened("P-1100", "A", "RELEASED");
    // The answer has to be planned before the command, which waits for it inside the call. With
    // No, the question stays the only box, so no answer of the server was shown.
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    ws->UndoCheckOut();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).buttons(), zyl::vb::YesNo);
    zyltest::scriptedDialogs().clear();

    // A first revision was never checked out: the server's text is shown once.
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    ws->UndoCheckOutOld();
    // The question comes first and the server's refusal second. A count of 2 therefore also proves
    // that the refusal was not shown twice.
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes().at(1).text, "Item P-1100 A was not checked out from another revision.");
    EXPECT_EQ(statuses("P-1100"), "A=RELEASED");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Released");
    EXPECT_TRUE(zyl::IsEmpty(ws->GetWorkspaceParam("ARR_OBJ_KEYS")));
}

TEST_F(VersionsServerTest, MakeRootKeepsModeDirtyFlagAndRootKeys) {
    auto ws = opened("P-1100", "A", "RELEASED");
    // Taken before the root changes, to be compared after each turn of the loop.
    const QVariant keysRoot = zyl::GetProperty(ws.get(), "ObjectKeysRoot");
    const QVariant valuesRoot = zyl::GetProperty(ws.get(), "ObjectValuesRoot");
    // The second turn starts with P-1110 already at the root, so it also covers making the root
    // the root again, this time with the dirty flag set.
    for (const bool dirty : {false, true}) {
        ws->setIsDirty(dirty);
        const int row = rowOf(*ws, "P-1110");
        ASSERT_GE(row, 0);
        grid(*ws)->setRow(row);
        ws->MakeRoot();
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
        ASSERT_EQ(ws->keysValuesList()->Count(), 1);
        EXPECT_EQ(ws->keysValuesList()->member(1)->GetValue(0), "P-1110");
        EXPECT_EQ(ws->keysValuesList()->member(1)->GetValue(1), "A");
        EXPECT_EQ(grid(*ws)->TextMatrix(grid(*ws)->FixedRows(), grid(*ws)->ColIndex("ITEM.ITEM_KEY")), "P-1110");
        // The tree now starts at P-1110, so the former root above it is no longer a row.
        EXPECT_EQ(rowOf(*ws, "P-1100"), -1);
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Released");
        EXPECT_EQ(ws->IsDirty(), dirty);
        // ObjectValuesRoot still names the object the workspace was opened with, while the root
        // member in keysValuesList() is already P-1110. Code that needs the root now shown must
        // read the member.
        EXPECT_EQ(zyl::toArray(zyl::GetProperty(ws.get(), "ObjectValuesRoot")).toStringList(),
                  zyl::toArray(valuesRoot).toStringList());
        EXPECT_EQ(zyl::toArray(zyl::GetProperty(ws.get(), "ObjectKeysRoot")).toStringList(), zyl::toArray(keysRoot).toStringList());
    }
}

TEST_F(VersionsServerTest, TheManualCheckOutAsksTheNewRevisionUntilTheServerTakesIt) {
    const std::shared_ptr<QObject> manual = ModGeneral::CreateComponent("zylManualCheckOut.iclsManualCheckOut");
    ASSERT_TRUE(manual);
    const QVariant keys = vsArray({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    const QVariant values = vsArray({"P-1900", "01"});
    // The same form as the data of the failed outcome of a check-out, where Arg2 carries the
    // revision "01" that has no successor.
    const QString data = "<Data><Replace Arg1=\"P-1900\" Arg2=\"01\"></Replace></Data>";

    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    QVariantList cancelled{"ITEM", keys, values, data, false, false};
    // The result tells whether a revision was made: false after a cancel, with the item unchanged
    // on the server.
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(manual.get(), "ShowManualCheckOut", cancelled)));
    EXPECT_EQ(statuses("P-1900"), "01=RELEASED");

    QString reason;
    zyltest::whenModalShown([&](QDialog* dialog) {
        // Read inside the handler, because the label belongs to the dialog and may no longer exist
        // when the call returns.
        reason = dialog->findChild<QLabel*>("lblReason")->text();
        vsPicture(dialog, "manual");
        auto* edit = dialog->findChild<QLineEdit*>("txtNewRevision");
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_FALSE(ok->isEnabled());
        edit->setText("01");  // exists: refused, the dialog stays open
        // The click returns after the server has answered. The new revision is already in use, the
        // refusal is recorded as a box, and the dialog must still be visible so that the next
        // revision can be tried in the same handler.
        ok->click();
        EXPECT_TRUE(dialog->isVisible());
        edit->setText("02");
        ok->click();
    });
    QVariantList args{"ITEM", keys, values, data, false, false};
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(manual.get(), "ShowManualCheckOut", args)));
    EXPECT_TRUE(reason.contains("01")) << reason.toStdString();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("E-000402")) << boxes().at(0).text.toStdString();
    // The new revision is fetched by a second call on the same object, so the component has to be
    // kept until then. The text carries the fields of the keys array, with 02 in place of 01.
    const QString result = zyl::vbText(zyl::CallByName(manual.get(), "GetManualCheckOutResult", {}));
    EXPECT_EQ(result, "<RESULT><ITEM.ITEM_KEY>P-1900</ITEM.ITEM_KEY><ITEM.REVISION>02</ITEM.REVISION></RESULT>");
    EXPECT_EQ(statuses("P-1900"), "01=UNDER_CHANGE 02=UNDEFINED");
}

TEST_F(VersionsServerTest, AuthorizeToChoosesProjectsAndSendsTheChange) {
    auto ws = opened("P-1100", "A", "RELEASED");
    // A second login of the same user in the other project. Asking through this session shows what
    // P200 can see, whatever the workspace in P100 shows.
    const QString p200 = server()->login("anna", "anna-pw", "P200");
    auto visibleInP200 = [&](const QString& key) {
        const QByteArray reply = server()->call(pdmtest::request(
            pdmtest::sessionInfo(p200), "SelkoQuery",
            "<OBJECTS><QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS><CONDITION0 "
            "TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link></Link><Object>ITEM</Object><Field>ITEM.ITEM_KEY</Field>"
            "<Condition>EQU</Condition><Value>" + pdmtest::xmlEscape(key) + "</Value></CONDITION0></OBJECTS>"));
        return reply.contains("<z:row");
    };
    // Without this precondition the checks at the end would prove nothing, because the item could
    // have been visible in P200 all along.
    ASSERT_FALSE(visibleInP200("P-1110"));

    // Cancel: nothing sent.
    zyltest::whenModalShown([](QDialog* dialog) { dialog->findChild<QPushButton*>("cmdCancel")->click(); });
    ws->AuthorizeTo();
    EXPECT_FALSE(visibleInP200("P-1100"));

    QString title;
    QStringList listed;
    bool severalAllowed = false;
    zyltest::whenModalShown([&](QDialog* dialog) {
        title = dialog->windowTitle();
        auto* ok = dialog->findChild<QPushButton*>("cmdOK");
        EXPECT_FALSE(ok->isEnabled());
        // Set from inside the first handler, and before the button that opens the list is clicked:
        // the click does not return until the list is closed again.
        zyltest::whenModalShown([&](QDialog* list) {
            auto* tree = list->findChild<QTreeWidget*>();
            ASSERT_NE(tree, nullptr);
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                listed << tree->topLevelItem(i)->text(0);
                // A row has a valid check state only if it has a check box, which is how the test
                // tells a list for several projects from a list for one.
                severalAllowed = severalAllowed || tree->topLevelItem(i)->data(0, Qt::CheckStateRole).isValid();
                if (tree->topLevelItem(i)->text(0) == "P200") tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
            }
            list->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        dialog->findChild<QPushButton*>("cmdProjects")->click();
        EXPECT_EQ(dialog->findChild<QLineEdit*>("txtProjects")->text(), "P200");
        // The button was disabled while no project was chosen, and the choice made in the list has
        // now enabled it.
        EXPECT_TRUE(ok->isEnabled());
        // P-1100 alone is the current row. With linked objects included, its children P-1110 and
        // P-1112 must become visible in P200 too.
        dialog->findChild<QCheckBox*>("chkLinkedObj")->setChecked(true);
        vsPicture(dialog, "changeproject");
        ok->click();
    });
    ws->AuthorizeTo();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    // The expected title is read from the resources and not written out, so the test holds in
    // whatever language they are loaded.
    EXPECT_EQ(title, zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString",
                                                 {"TTL_AUTHORIZE_TO_PROJECT"})));
    EXPECT_EQ(listed, (QStringList{"P100", "P200"}));
    EXPECT_TRUE(severalAllowed);
    EXPECT_TRUE(visibleInP200("P-1100"));
    EXPECT_TRUE(visibleInP200("P-1110"));
    EXPECT_TRUE(visibleInP200("P-1112"));
}

TEST_F(VersionsServerTest, TheServersRefusalsOfAChangeOfProject) {
    auto ws = opened("P-1100", "A", "RELEASED");
    QObject* res = zyl::toObject(zyl::GetProperty(m_host.get(), "objSharedRes"));
    // Puts the key in front of the arguments, since strResString takes the key and the replacement
    // texts as one argument list.
    auto text = [&](const QString& key, const QVariantList& args = {}) {
        QVariantList call{key};
        call << args;
        return zyl::vbText(zyl::CallByName(res, "strResString", call));
    };
    struct Case {
        const char* name;
        QString option, key, project, title;
        QString shown;  // a part of the text shown
    };
    const QList<Case> cases = {
        {"obsolete", "AUTHORIZE_TO", "P-0900", "P200", "TITLE_CANNOT_AUTH_ITEM", "W-000028-AUTH-OBSOLETE"},
        {"designed outside", "AUTHORIZE_TO", "P-3000", "P200", "TITLE_CANNOT_CREATE_OWNERSHIP", ": "},
        {"not owned", "CHANGE_OWNERSHIP", "P-3100", "P300", "TITLE_CANNOT_CHANGE_OWNERSHIP", "P-3100"},
    };
    for (const Case& c : cases) {
        // Each case counts its own boxes. The list is not cleared after the last case, because the
        // comparison below the loop still reads its box.
        zyltest::scriptedDialogs().clear();
        zylsp::clsChangeProject change;
        change.setObjHost(m_host.get());
        change.setObjComm(ws->ZYLCommWrapper());
        change.setStrSpaceObject("ITEM");
        change.setStrOption(c.option);
        const QVariant keys = vsArray({"ITEM.ITEM_KEY", "ITEM.REVISION"});
        zyl::Collection selection;
        // The first item holds the column names and the objects follow from item 2, the same
        // layout that createXmlBySelectedObject reads.
        selection.Add(keys);
        selection.Add(vsArray({c.key, "A"}));
        change.setArrObjKeys(keys);
        change.setArrObjValues(zyl::vbCollection(selection));
        const QString method = c.option == "AUTHORIZE_TO" ? "AuthorizeToProjectWithoutConnection"
                                                          : "ChangeProjectOwnershipWithoutConnection";
        EXPECT_FALSE(change.SendRequestToServer(change.BuildChangeProjectRequest(method, {c.project}, false))) << c.name;
        ASSERT_EQ(boxes().size(), 1) << c.name;
        EXPECT_EQ(boxes().at(0).title, text(c.title)) << c.name;
        EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Critical) << c.name;
        EXPECT_TRUE(boxes().at(0).text.contains(c.shown)) << c.name << ": " << boxes().at(0).text.toStdString();
        // A test for ": " anywhere in the text would prove little, so in this case the text must
        // also begin with it.
        if (c.shown == ": ") {
            EXPECT_TRUE(boxes().at(0).text.startsWith(": ")) << boxes().at(0).text.toStdString();
        }
    }
    // This is the box of the last case, "not owned". Its whole text is compared with the resource
    // message filled with the label of the type and the key.
    EXPECT_EQ(boxes().at(0).text, text("MSG_CANNOT_CHANGE_OWNERSHIP", {text("LBL_ITEM"), "P-3100"}));
}

// Check-in and its undo of the selected object (in a workspace that is no structure, so
// the mode is left to the refresh, which asks to follow the server's status).
TEST_F(VersionsServerTest, CheckInAndItsUndoOfTheSelectedObject) {
    auto ws = opened("P-1000", "B", "UNDEFINED", "Work-in-progress");
    // Changed after loading, so the tree of P-1000 is there while the commands treat the workspace
    // as no structure.
    ws->setMainType("COLLECTION");
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);  // the refresh: show B released
    ws->CheckIn();
    // Releasing B makes its predecessor A obsolete. The undo below has to turn both back, A to
    // UNDER_CHANGE and B to UNDEFINED.
    EXPECT_EQ(statuses("P-1000"), "A=OBSOLETE B=RELEASED");
    EXPECT_TRUE(zyl::IsEmpty(ws->GetWorkspaceParam("ARR_OBJ_KEYS")));
    for (const auto& box : boxes()) EXPECT_TRUE(box.text.contains("P-1000")) << box.text.toStdString();

    zyltest::scriptedDialogs().clear();
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    ws->UndoCheckIn();
    EXPECT_EQ(statuses("P-1000"), "A=UNDER_CHANGE B=UNDEFINED");
    for (const auto& box : boxes()) EXPECT_FALSE(box.text.contains("E-0101")) << box.text.toStdString();

    // A second undo is refused by the server and shown once; nothing changes.
    zyltest::scriptedDialogs().clear();
    ws->UndoCheckIn();
    ASSERT_GE(boxes().size(), 1);
    const QString refusal = "The check-in of item P-1000 B cannot be taken back: it is not released.";
    EXPECT_EQ(boxes().at(0).text, refusal);
    // Other boxes may follow the refusal, so the test counts the boxes with exactly this text
    // instead of the length of the list.
    int refusals = 0;
    for (const auto& box : boxes()) refusals += box.text == refusal ? 1 : 0;
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(statuses("P-1000"), "A=UNDER_CHANGE B=UNDEFINED");
}

// A released structure shows the revision that was checked out (under change), not the one in
// work: a check-in of that row checks in the revision in work made from it (P-1200 B, checked
// out from A), and the server's answer concerns that revision (P-1300 C is locked by an open
// order, which the box says, not that B is not in work). A row of which no revision is in work
// (P-1100 A) is not sent: the user is told to check it out.
TEST_F(VersionsServerTest, CheckInFromAReleasedStructureTakesTheRevisionInWork) {
    const QString anna = server()->login(QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
    // The check-out is sent straight to the server before the workspace is opened, so the tree is
    // loaded with P-1200 A already under change.
    const QByteArray out = server()->call(pdmtest::request(
        pdmtest::sessionInfo(anna), QStringLiteral("CheckOutObject"),
        "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1200</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"
        "</IN_OBJECT></OBJECTS>"));
    ASSERT_EQ(statuses("P-1200"), "A=UNDER_CHANGE B=UNDEFINED") << out.toStdString();
    auto ws = opened("P-1000", "A", "UNDER_CHANGE", "Released");
    const int housing = rowOf(*ws, "P-1200");
    ASSERT_GT(housing, 0);
    // The row shows A although B exists. The check-in further down must therefore find B itself
    // and not send the revision it reads in the row.
    ASSERT_EQ(grid(*ws)->TextMatrix(housing, grid(*ws)->ColIndex("ITEM.REVISION")), "A");
    zyltest::selectWorkspaceRows(*ws, {housing});
    ws->CheckIn();
    // No box is expected. Reporting each one as a failure, with its title and text, shows at once
    // what went wrong.
    for (const auto& box : boxes()) ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
    EXPECT_EQ(statuses("P-1200"), "A=OBSOLETE B=RELEASED");

    zyltest::scriptedDialogs().clear();
    const int impeller = rowOf(*ws, "P-1300");
    // Zero is ruled out as well as -1: these rows lie below the root, so they can be neither
    // missing nor the heading row.
    ASSERT_GT(impeller, 0);
    zyltest::selectWorkspaceRows(*ws, {impeller});
    ws->CheckIn();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("P-1300 C is locked")) << boxes().at(0).text.toStdString();
    EXPECT_EQ(statuses("P-1300"), "A=OBSOLETE B=UNDER_CHANGE C=UNDEFINED");

    zyltest::scriptedDialogs().clear();
    const int motor = rowOf(*ws, "P-1100");
    ASSERT_GT(motor, 0);
    zyltest::selectWorkspaceRows(*ws, {motor});
    ws->CheckIn();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text,
              "Item P-1100 A is released and no revision of it is in work: check it out and change it before you check it in.");
    EXPECT_EQ(statuses("P-1100"), "A=RELEASED");
}

// The effectivity of the object opened in a given mode is asked with its keys
// ("GetEffectiveDate" of the server of the shared host); an empty type is written back.
TEST_F(VersionsServerTest, OpenInStructureWithAModeAsksTheObjectsEffectivity) {
    // Declared before the workspace, which keeps a plain pointer to it, so the host is destroyed
    // after the workspace.
    VsRecordingHost host;
    VsWorkspace workspace;
    VsWorkspace* ws = &workspace;
    ws->setHost(&host);
    // The space document is given directly and no tree is loaded, because the command needs only
    // the configuration, the type and the objects passed to it.
    ASSERT_TRUE(ws->configuration()->loadXMLString(
        "<SPACE><SPACE_TYPE>STRUCTURE</SPACE_TYPE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS><DATASOURCE></DATASOURCE>"
        "<LAYOUT>SpaceLayout2</LAYOUT><COMPONENTS><MAIN><LEVELS>1</LEVELS><DATE/></MAIN></COMPONENTS></SPACE>",
        "ws.zylitms"));
    ws->setMainType("STRUCTURE");
    ws->setSpaceObject("ITEM");
    const QVariant keys = vsArray({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    zyl::Collection objects;
    // The place of the heading. The payload starts reading at item 2, so the object has to stand
    // there.
    objects.Add(QVariant());
    objects.Add(vsArray({"P-1100", "A"}));
    QVariant type = QString();
    ws->OpenInStructure(keys, zyl::vbCollection(objects), type, "Released");
    EXPECT_EQ(type.toString(), "ITEM");
    ASSERT_EQ(host.opened.size(), 1);
    const QString opened = host.opened.at(0);
    EXPECT_TRUE(opened.contains("<TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Released</WORKSPACE_MODE>")) << opened.toStdString();
    EXPECT_TRUE(opened.contains("<EFFECTIVITY_FROM>01/01/2024</EFFECTIVITY_FROM><EFFECTIVITY_THRU>FOREVER</EFFECTIVITY_THRU>"))
        << opened.toStdString();
    // The single date and the from and thru pair exclude each other: when the server has given a
    // range, the empty date element must not be written beside it.
    EXPECT_FALSE(opened.contains("<EFFECTIVITY_DATE></EFFECTIVITY_DATE>")) << opened.toStdString();
    EXPECT_TRUE(opened.contains("<ROOT_OBJECTS>ITEM:ITEM.ITEM_KEY,ITEM.REVISION=P-1100,A</ROOT_OBJECTS>")) << opened.toStdString();

    // The multi-object tree opens the one object named, in no mode and without dates.
    host.opened.clear();
    // The first call has filled in the type, so it is emptied again to show that this command
    // writes it back too.
    type = QString();
    // One plain array is passed here instead of a list of objects. The control has to give it its
    // place in a list itself, since the payload reads its objects from item 2 on.
    ws->OpenInMOW(keys, vsArray({"P-1200", "A"}), type);
    EXPECT_EQ(type.toString(), "ITEM");
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_TRUE(host.opened.at(0).contains("<TYPE>MULTI_OBJECT_TREE</TYPE><WORKSPACE_MODE></WORKSPACE_MODE>"
                                               "<EFFECTIVITY_DATE></EFFECTIVITY_DATE>"));
    EXPECT_TRUE(host.opened.at(0).contains("=P-1200,A</ROOT_OBJECTS>"));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// The check-out of the selection reads each object's new revision from the versions reply
// (the workspace made a collection here: the mode and the root test belong to a structure).
TEST_F(VersionsServerTest, CheckOutGivesTheRootMemberItsNewRevision) {
    auto ws = opened("P-1100", "A", "RELEASED");
    ws->setMainType("COLLECTION");
    // Cleared first, so that the flag found set at the end can only come from the check-out.
    ws->setIsDirty(false);
    zyl::FlexGridModel* g = grid(*ws);
    g->setSelectionMode(3);
    g->setIsSelected(g->FixedRows(), true);
    g->setIsSelected(rowOf(*ws, "P-1120"), true);
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);  // the refresh: show B in work
    ws->CheckOut();
    EXPECT_EQ(statuses("P-1100"), "A=UNDER_CHANGE B=UNDEFINED");
    EXPECT_EQ(statuses("P-1120"), "A=UNDER_CHANGE B=UNDEFINED");
    // Member 1 is the root and value 1 its revision. It follows from A to B although a second
    // item, P-1120, was checked out in the same command.
    EXPECT_EQ(ws->keysValuesList()->member(1)->GetValue(1), "B");
    EXPECT_TRUE(ws->IsDirty());
    EXPECT_TRUE(zyl::IsEmpty(ws->GetWorkspaceParam("MAJOR")));
    for (const auto& box : boxes()) EXPECT_FALSE(box.text.contains("E-0101")) << box.text.toStdString();
}

// "E-010108": the manual check-out is offered; the revision given there becomes the root
// member's; the dirty flag is left alone. Cancelled, nothing changes.
TEST_F(VersionsServerTest, AnObjectWithoutANextLetterIsCheckedOutByHand) {
    auto ws = opened("P-1900", "01", "RELEASED");
    ws->setMainType("COLLECTION");
    ws->setIsDirty(false);
    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    ws->CheckOut();
    // The error that leads to the manual check-out is not shown as a box; the dialog takes its
    // place, and cancelling it stays silent.
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(statuses("P-1900"), "01=RELEASED");
    EXPECT_EQ(ws->keysValuesList()->member(1)->GetValue(1), "01");

    zyltest::whenModalShown([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("txtNewRevision")->setText("02");
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);  // the refresh: show 02 in work
    ws->CheckOut();
    EXPECT_EQ(statuses("P-1900"), "01=UNDER_CHANGE 02=UNDEFINED");
    EXPECT_EQ(ws->keysValuesList()->member(1)->GetValue(1), "02");
    // This differs from a check-out in which the server chooses the revision, which sets the flag.
    EXPECT_FALSE(ws->IsDirty());
    for (const auto& box : boxes()) EXPECT_FALSE(box.text.contains("E-010108")) << box.text.toStdString();
}

// The manual check-out dialog that cannot be created is reported once, by the creation's own
// box, and nothing is checked out.
TEST_F(VersionsServerTest, AManualCheckOutThatCannotBeCreatedIsReportedOnce) {
    const QString progId = QStringLiteral("zylManualCheckOut.iclsManualCheckOut");
    // A factory that returns an empty pointer stands for a component that cannot be created. It is
    // registered for the whole process and would reach later tests if it stayed.
    zyl::registerComponent(progId, [] { return std::shared_ptr<QObject>(); });
    auto ws = opened("P-1900", "01", "RELEASED");
    ws->setMainType("COLLECTION");
    zyltest::scriptedDialogs().clear();
    ws->CheckOut();
    // Taken back before the first ASSERT after the command, because a failing ASSERT leaves the
    // test at once and would skip it.
    zyl::unregisterComponent(progId);
    // The message prints the second box, which is the surplus one if the report came twice. With
    // fewer boxes value(1) gives an empty record.
    ASSERT_EQ(boxes().size(), 1) << boxes().value(1).text.toStdString();
    EXPECT_TRUE(boxes().at(0).text.contains(progId)) << boxes().at(0).text.toStdString();
    EXPECT_EQ(statuses("P-1900"), "01=RELEASED");
    EXPECT_EQ(ws->keysValuesList()->member(1)->GetValue(1), "01");
}

// A blocked server: its message; a result code in lower case counts as the code.
TEST_F(VersionsServerTest, ABlockedServerAndALowerCaseWarning) {
    auto ws = opened("P-1100", "A", "RELEASED");
    zylsp::clsChangeProject change;
    change.setObjHost(m_host.get());
    change.setObjComm(ws->ZYLCommWrapper());
    change.setStrSpaceObject("ITEM");
    change.setStrOption("AUTHORIZE_TO");
    const QVariant keys = vsArray({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    zyl::Collection selection;
    selection.Add(keys);
    selection.Add(vsArray({"P-1200", "A"}));
    change.setArrObjKeys(keys);
    change.setArrObjValues(zyl::vbCollection(selection));
    // Built once and sent twice, so the two results differ by the state of the server and not by
    // the request.
    const QString request = change.BuildChangeProjectRequest("AuthorizeToProjectWithoutConnection", {"P200"}, false);
    ASSERT_TRUE(server()->control("block"));
    // The result is kept and judged after the unblocking, so a failed expectation cannot leave the
    // shared server blocked for the tests that follow.
    const bool sent = change.SendRequestToServer(request);
    ASSERT_TRUE(server()->control("unblock"));
    EXPECT_FALSE(sent);
    QObject* res = zyl::toObject(zyl::GetProperty(m_host.get(), "objSharedRes"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, zyl::vbText(zyl::CallByName(res, "strResString", {"MSG_SERVER_BLOCKED"})));
    EXPECT_EQ(boxes().at(0).title, zyl::vbText(zyl::CallByName(res, "strResString", {"TTL_SERVER_BLOCKED"})));

    // The same request once the server serves again.
    zyltest::scriptedDialogs().clear();
    EXPECT_TRUE(change.SendRequestToServer(request));
    EXPECT_TRUE(boxes().isEmpty());
}

// The ownership takes one project; a refusal keeps the dialog open; Cancel closes it.
TEST_F(VersionsServerTest, ChangeProjectOwnershipKeepsTheDialogOpenAfterARefusal) {
    auto ws = opened("P-3100", "A", "UNDEFINED", "Work-in-progress");
    // Both start with the opposite of the expected value, so the test fails if the handlers never
    // run.
    bool checkable = true, stayedOpen = false;
    QString title;
    zyltest::whenModalShown([&](QDialog* dialog) {
        title = dialog->windowTitle();
        zyltest::whenModalShown([&](QDialog* list) {
            auto* tree = list->findChild<QTreeWidget*>();
            ASSERT_NE(tree, nullptr);
            checkable = tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid();
            // This list has no check boxes, so the project is chosen by making its row the current
            // one.
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                if (tree->topLevelItem(i)->text(0) == "P100") tree->setCurrentItem(tree->topLevelItem(i));
            list->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        dialog->findChild<QPushButton*>("cmdProjects")->click();
        EXPECT_EQ(dialog->findChild<QLineEdit*>("txtProjects")->text(), "P100");
        dialog->findChild<QPushButton*>("cmdOK")->click();
        // The click on OK has returned, so the server has already refused. If the dialog is still
        // visible now, the refusal did not close it.
        stayedOpen = dialog->isVisible();
        // Ends the modal dialog, without which ChangeProjectOwnership would not return.
        dialog->findChild<QPushButton*>("cmdCancel")->click();
    });
    ws->ChangeProjectOwnership();
    QObject* res = zyl::toObject(zyl::GetProperty(m_host.get(), "objSharedRes"));
    EXPECT_EQ(title, zyl::vbText(zyl::CallByName(res, "strResString", {"TTL_CHANGE_PROJECT_OWNERSHIP"})));
    EXPECT_FALSE(checkable);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("P-3100")) << boxes().at(0).text.toStdString();
    EXPECT_EQ(boxes().at(0).title, zyl::vbText(zyl::CallByName(res, "strResString", {"TITLE_CANNOT_CHANGE_OWNERSHIP"})));
}

// Undo check-out of the selection: confirmed, the server deletes the new revision and the
// root member goes back to the revision it was made from.
TEST_F(VersionsServerTest, UndoCheckOutTakesTheRootMemberBack) {
    // The revision to be undone is made on the server first, so that the workspace can be opened
    // directly on P-1100 B.
    const QString admin = server()->login("admin", "admin-pw");
    ASSERT_TRUE(server()->call(pdmtest::request(pdmtest::sessionInfo(admin), "CheckOutObject",
                                                "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1100</ITEM.ITEM_KEY>"
                                                "<ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT></OBJECTS>"))
                    .contains("<ResultCode>OK</ResultCode>"));
    auto ws = opened("P-1100", "B", "UNDEFINED", "Work-in-progress");
    ws->setMainType("COLLECTION");
    // Planned answers are used in the order in which they were planned, so the one for the
    // question has to come before the one for the refresh.
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);  // the question
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);  // the refresh: show A released
    ws->UndoCheckOut();
    ASSERT_GE(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).buttons(), zyl::vb::YesNo);
    EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Exclamation);
    // B is missing from the text, so it was deleted and not just given another status, and A is
    // released again.
    EXPECT_EQ(statuses("P-1100"), "A=RELEASED");
    EXPECT_EQ(ws->keysValuesList()->member(1)->GetValue(1), "A");
    EXPECT_TRUE(zyl::IsEmpty(ws->GetWorkspaceParam("ARR_OBJ_KEYS")));
}

#include "VersionsServerTest.moc"
