// The commands a user reaches first, run the way a tool click runs them (the action table of
// the shipped command-bar file, ButtonOperation) on workspaces of the shipped templates with
// their real property pane, against the PDM server on loopback (anna in P100):
//   - check-out, undo check-out and check-in of the root of an item structure leave the tree,
//     the property pane and the server in agreement;
//   - switching through every tab of the property pane of every shipped workspace type shows
//     no box.
// Any critical-error report fails these tests (the test main), so a member called by a name
// nothing publishes (438) shows here as the user would meet it. The data set is loaded again
// after every test.

#include "WorkspaceFixtureSupport.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "HostEnvironment.h"
#include "PdmTestServer.h"
#include "Variant.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTabBar>

namespace fctest {

using zylsp::ctlWorkspace;

class WorkspaceFirstCommandsServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
    }
    void TearDown() override {
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
        EXPECT_TRUE(server()->control("reseed"));
    }
    static pdmtest::TestServer* server() { return zyltest::HostEnvironment::host().server(); }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    // A workspace of the shipped template of the type, its property pane shown as the user
    // shows it, the root row current.
    std::unique_ptr<ctlWorkspace> opened(const QString& type, const QString& object, const QStringList& names,
                                         const QStringList& root, const QString& mode) {
        auto ws = zyltest::openWorkspace(m_host.get(), QStringLiteral("1"), type, object, names, {root}, mode);
        if (ws->getSpaceVisibilityComponent(QStringLiteral("PROPERTYPANEL")) != QLatin1String("1"))
            ws->PropPaneVisibility();
        zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
        if (g->Rows() > g->FixedRows())
            g->setRow(g->FixedRows());
        QApplication::processEvents();
        return ws;
    }

    // What the tree shows of its root row.
    static QString treeValue(ctlWorkspace& ws, const QString& field) {
        const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        return g->TextMatrix(g->FixedRows(), g->ColIndex(field));
    }
    // What the shown tab of the property pane (the attributes) shows of its object.
    static QString paneValue(ctlWorkspace& ws, const QString& field) {
        QObject* tab = zyl::toObject(zyl::GetProperty(ws.propertyPane(), QStringLiteral("SelectedTab")));
        if (!tab) return QStringLiteral("<no tab>");
        QObject* control = zyl::toObject(zyl::GetProperty(tab, QStringLiteral("Control")));
        if (!control) return QStringLiteral("<no control>");
        return zyl::CStr(zyl::CallByName(control, QStringLiteral("GetAttributeProperty"), {field, QStringLiteral("VALUE")}));
    }
    // The status of every revision of an item on the server, "A=RELEASED B=UNDEFINED".
    static QString serverStatuses(const QString& key) {
        const QString admin = server()->login(QStringLiteral("admin"), QStringLiteral("admin-pw"));
        const QByteArray reply = server()->call(pdmtest::request(
            pdmtest::sessionInfo(admin), QStringLiteral("SelkoQuery"),
            "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.REVISION></ITEM.REVISION><ITEM.STATUS></ITEM.STATUS>"
            "</SELECT_FIELDS><QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS><CONDITION0 "
            "TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link></Link><Object>ITEM</Object><Field>ITEM.ITEM_KEY</Field>"
            "<Condition>EQU</Condition><Value>" +
                pdmtest::xmlEscape(key) + "</Value></CONDITION0></OBJECTS>"));
        QStringList out;
        static const QRegularExpression row(QStringLiteral("ITEM.REVISION=\"([^\"]*)\" ITEM.STATUS=\"([^\"]*)\""));
        for (auto it = row.globalMatch(QString::fromUtf8(reply)); it.hasNext();) {
            const auto m = it.next();
            out << m.captured(1) + "=" + m.captured(2);
        }
        return out.join(' ');
    }
    // The tree's root row, the property pane and the server tell the same revision and status.
    static void expectAgreement(ctlWorkspace& ws, const QString& key, const QString& revision, const QString& status) {
        EXPECT_EQ(treeValue(ws, QStringLiteral("ITEM.ITEM_KEY")), key);
        EXPECT_EQ(treeValue(ws, QStringLiteral("ITEM.REVISION")), revision);
        EXPECT_EQ(treeValue(ws, QStringLiteral("ITEM.STATUS")), status);
        EXPECT_EQ(paneValue(ws, QStringLiteral("ITEM.ITEM_KEY")), key);
        EXPECT_EQ(paneValue(ws, QStringLiteral("ITEM.REVISION")), revision);
        EXPECT_EQ(paneValue(ws, QStringLiteral("ITEM.STATUS")), status);
        EXPECT_TRUE(serverStatuses(key).split(' ').contains(revision + "=" + status)) << serverStatuses(key).toStdString();
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
};

}  // namespace fctest

using fctest::WorkspaceFirstCommandsServerTest;

// Check out, undo the check-out, check out again and check in the root of P-1100 from the tool
// bar's commands: no box at any step, and after each the tree row, the property pane and the
// server agree.
TEST_F(WorkspaceFirstCommandsServerTest, CheckOutUndoAndCheckInLeaveTreePaneAndServerInAgreement) {
    const QStringList names{"ITEM.ITEM_KEY", "ITEM.REVISION"};
    auto ws = opened("ITEM_STRUCTURE", "ITEM", names, {"P-1100", "A"}, "Released");
    ASSERT_NE(ws->propertyPane(), nullptr);
    expectAgreement(*ws, "P-1100", "A", "RELEASED");

    ws->ButtonOperation("CheckOut");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(serverStatuses("P-1100"), "A=UNDER_CHANGE B=UNDEFINED");
    expectAgreement(*ws, "P-1100", "B", "UNDEFINED");

    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    ws->ButtonOperation("UndoCheckOut");
    ASSERT_EQ(boxes().size(), 1);  // the question only
    EXPECT_EQ(boxes().at(0).buttons(), zyl::vb::YesNo);
    zyltest::scriptedDialogs().clear();
    EXPECT_EQ(serverStatuses("P-1100"), "A=RELEASED");
    expectAgreement(*ws, "P-1100", "A", "RELEASED");

    ws->ButtonOperation("CheckOut");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    ws->ButtonOperation("CheckIn");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(serverStatuses("P-1100"), "A=OBSOLETE B=RELEASED");
    expectAgreement(*ws, "P-1100", "B", "RELEASED");
}

// Every tab of the property pane of every shipped workspace type, chosen as a user chooses it
// (the container's tab bar), then the first again: no box. (The attached workspaces' template
// has no tabs, and their roots are a task's.)
TEST_F(WorkspaceFirstCommandsServerTest, SwitchingThroughEveryTabOfEveryShippedWorkspaceShowsNoBox) {
    const QStringList item{"ITEM.ITEM_KEY", "ITEM.REVISION"};
    const QStringList doc{"DOC.DOC_KEY", "DOC.REVISION"};
    const QStringList folder{"FOLDER.FOLDER_ID", "FOLDER.REVISION"};
    const QStringList formula{"FORMULA.FORMULA_ID", "FORMULA.REVISION"};
    const QStringList material{"MATERIAL.MATERIAL_ID", "MATERIAL.REVISION"};
    const QStringList eo{"EO.EO_ID"};
    const struct {
        const char* type;
        const char* object;
        QStringList names;
        QStringList root;
    } cases[] = {
        {"ITEM_STRUCTURE", "ITEM", item, {"P-1100", "A"}},
        {"ITEM_COLLECTION", "ITEM", item, {"P-1100", "A"}},
        {"DOC_STRUCTURE", "DOC", doc, {"D-100", "A"}},
        {"DOC_COLLECTION", "DOC", doc, {"D-100", "A"}},
        {"FOLDER_STRUCTURE", "FOLDER", folder, {"FD-1", "A"}},
        {"FOLDER_COLLECTION", "FOLDER", folder, {"FD-1", "A"}},
        {"EO_STRUCTURE", "EO", eo, {"EO-1"}},
        {"EO_COLLECTION", "EO", eo, {"EO-1"}},
        {"FORMULA_COLLECTION", "FORMULA", formula, {"FR-1", "A"}},
        {"MATERIAL_COLLECTION", "MATERIAL", material, {"MT-1", "A"}},
        {"MULTI_OBJECT_TREE", "ITEM", item, {"P-1000", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        zyltest::scriptedDialogs().clear();
        auto ws = opened(c.type, c.object, c.names, c.root, "Released");
        QWidget* container = qobject_cast<QWidget*>(ws->propertyPane());
        ASSERT_NE(container, nullptr);
        QTabBar* bar = container->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        for (int i = 1; i < bar->count(); ++i) {
            bar->setCurrentIndex(i);
            QApplication::processEvents();
        }
        bar->setCurrentIndex(0);
        QApplication::processEvents();
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    }
}

// The folder and order structures list objects of other types below their roots (FD-1's
// documents, EO-1's item and documents). Each such row shows its own key, revision, name and
// status; the commands on the workspace's own objects tell the user on it that they are not
// for this row, and send nothing.
TEST_F(WorkspaceFirstCommandsServerTest, RowsOfAnotherTypeShowWhatTheyAreAndTheObjectCommandsSaySo) {
    const struct {
        const char* type;
        const char* object;
        QStringList names;
        QStringList root;
        const char* label;
        QStringList fields;  // the child's key, revision, name and status
        QStringList shown;
        QStringList actions;  // the workspace's object commands its bars offer
    } cases[] = {
        {"FOLDER_STRUCTURE", "FOLDER", {"FOLDER.FOLDER_ID", "FOLDER.REVISION"}, {"FD-1", "A"}, "Folder",
         {"DOC.DOC_KEY", "DOC.REVISION", "DOC.DOC_NAME", "DOC.STATUS"}, {"D-100", "A", "Pump assembly drawing", "RELEASED"},
         {"CheckIn", "CheckOut", "UndoCheckOut", "DeleteObject"}},
        {"EO_STRUCTURE", "EO", {"EO.EO_ID"}, {"EO-1"}, "Engineering order",
         {"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.STATUS"}, {"P-1300", "C", "Impeller, bronze", "UNDEFINED"},
         {"DeleteObject"}},
        {"EO_STRUCTURE", "EO", {"EO.EO_ID"}, {"EO-1"}, "Engineering order",
         {"DOC.DOC_KEY", "DOC.REVISION", "DOC.DOC_NAME", "DOC.STATUS"}, {"D-100", "A", "Pump assembly drawing", "RELEASED"},
         {"DeleteObject"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.shown.first().toStdString());
        zyltest::scriptedDialogs().clear();
        auto ws = opened(c.type, c.object, c.names, c.root, "Released");
        zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
        int row = -1;
        for (int r = g->FixedRows(); r < g->Rows() && row < 0; ++r)
            if (g->TextMatrix(r, g->ColIndex(c.fields.first())) == c.shown.first()) row = r;
        ASSERT_GE(row, 0) << "no row of " << c.shown.first().toStdString();
        QStringList shown;
        for (const QString& field : c.fields) {
            const int col = g->ColIndex(field);
            ASSERT_GE(col, 0) << field.toStdString();
            EXPECT_FALSE(g->ColHidden(col)) << field.toStdString();
            shown << g->TextMatrix(row, col);
        }
        EXPECT_EQ(shown, c.shown);

        g->setRow(row);
        QApplication::processEvents();
        for (const QString& action : c.actions) {
            SCOPED_TRACE(action.toStdString());
            zyltest::scriptedDialogs().clear();
            const qint64 requests = server()->requestCount();
            ws->ButtonOperation(action);
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes().at(0).title, "Not for this row");
            EXPECT_TRUE(boxes().at(0).text.contains(QString::fromLatin1(c.label))) << boxes().at(0).text.toStdString();
            EXPECT_EQ(server()->requestCount(), requests);
        }
    }
}
