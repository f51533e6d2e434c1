// The commands of a workspace window used as a user uses them, against the PDM server on
// loopback as anna in P100: the main program's workspace manager opens the shipped item
// structure in a workspace window, and the test clicks the window's tool buttons, the property
// pane's tab tools and the buttons of the dialogs that open, and types into their grids.
//   - Update attributes, from the workspace's tool bar and from the attributes tab: the
//     attributes dialog opens in update mode, a value typed into its grid is saved to the
//     server, and the tree shows it; Cancel changes nothing.
//   - Find in the tree: found (the row becomes current, the tools follow it), not found, letter
//     case; no critical-error box.
//   - Save a new workspace under a name: it is stored with its type's extension and the open
//     dialog lists it.
// The data set is loaded again after every test.

#include "ctlMainPane.h"
#include "ctlWorkspace.h"
#include "WorkspaceFixtureSupport.h"

#include "clsAddinManager.h"
#include "ModContainer.h"
#include "clsWorkspaceMgr.h"
#include "frmSpace.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsStoreWrapper.h"
#include "zylcbars.h"
#include "zylconn2.h"

#include "FakeConnection.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "HostEnvironment.h"
#include "PdmTestServer.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The visible tool button whose caption (without its access-key mark and a closing "...") is
// `caption`, in the tool bars under `root`; nullptr when there is none.
QToolButton* wcToolButton(QWidget* root, const QString& caption) {
    for (QToolBar* bar : root->findChildren<QToolBar*>()) {
        if (!bar->isVisibleTo(root)) continue;
        for (QAction* action : bar->actions()) {
            QString text = action->text();
            text.remove(QLatin1Char('&'));
            if (text.endsWith(QLatin1String("..."))) text.chop(3);
            if (text != caption || !action->isVisible()) continue;
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) return button;
        }
    }
    return nullptr;
}

void wcSettle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The row of a grid whose column `key` holds `text`; -1 when none does.
int wcRowOf(const zyl::FlexGridModel& grid, const QString& key, const QString& text) {
    const int col = grid.ColIndex(key);
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        if (col >= 0 && grid.TextMatrix(r, col) == text) return r;
    return -1;
}

void wcClickCell(zyl::FlexGrid* grid, int row, int col) {
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->cellRect(row, col).center());
}

class WindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylCbarsComponent();
        registerZylConn2Component();
        zyl::registerComponent(QStringLiteral("zylsp.ctlWorkspace"),
                               [] { return std::static_pointer_cast<QObject>(std::make_shared<zylsp::ctlWorkspace>()); });
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_addins.Load();
        m_main.setCentralWidget(m_area = new QMdiArea);
        m_main.resize(1200, 800);
        m_main.show();
        modGlobals::SetMainWindow(&m_main);
        m_manager = std::make_unique<clsWorkspaceMgr>();
        m_manager->setAddinManager(&m_addins);
        modGlobals::SetAddinManager(&m_addins);
        modGlobals::SetWorkspacesMgr(m_manager.get());
    }
    void TearDown() override {
        for (QMdiSubWindow* window : m_area->subWindowList()) delete window;
        modGlobals::SetWorkspacesMgr(nullptr);
        modGlobals::SetAddinManager(nullptr);
        m_manager.reset();
        modGlobals::SetMainWindow(nullptr);
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
        zyltest::FakeConnection::registerComponent();
        EXPECT_TRUE(server()->control("reseed"));
    }
    static pdmtest::TestServer* server() { return zyltest::HostEnvironment::host().server(); }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    static std::string boxesText() {
        QStringList texts;
        for (const auto& box : boxes()) texts << box.title + ": " + box.text;
        return texts.join(" | ").toStdString();
    }

    // The shipped item structure of the root in the mode, in a workspace window; nullptr when
    // it did not open.
    zylsp::ctlWorkspace* open(const QString& key, const QString& revision, const QString& mode) {
        m_manager->AddWorkspace(
            "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>" + mode + "</WORKSPACE_MODE><ROOT_OBJECTS>"
            "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='" + key + "'/><ITEM.REVISION Value='" +
            revision + "'/></KEYS></ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
        m_window = m_manager->windowOf(QString::number(++m_opened));
        if (!m_window) return nullptr;
        m_window->showMaximized();
        wcSettle();
        return qobject_cast<zylsp::ctlWorkspace*>(m_window->control());
    }
    // Clicks the tool button of that caption in the window; false when there is none to click.
    bool click(const QString& caption) {
        QToolButton* button = wcToolButton(m_window, caption);
        if (!button || !button->isEnabled()) return false;
        QTest::mouseClick(button, Qt::LeftButton);
        wcSettle();
        return true;
    }
    bool toolEnabled(const QString& caption) {
        QToolButton* button = wcToolButton(m_window, caption);
        return button && button->isEnabled();
    }
    // Selects a row of the tree as a click on it does.
    void selectRow(zylsp::ctlWorkspace* ws, int row) {
        zyl::FlexGrid* tree = ws->mainPane()->TreeExplorer();
        tree->model()->setTopRow(row);
        wcSettle();
        wcClickCell(tree, row, tree->model()->ColIndex(QStringLiteral("ITEM.ITEM_NAME")));
        wcSettle();
    }
    // The name of the item's revision on the server.
    static QString serverName(const QString& key, const QString& revision) {
        const QString admin = server()->login(QStringLiteral("admin"), QStringLiteral("admin-pw"));
        const QByteArray reply = server()->call(pdmtest::request(
            pdmtest::sessionInfo(admin), QStringLiteral("SelkoQuery"),
            "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.REVISION></ITEM.REVISION><ITEM.ITEM_NAME></ITEM.ITEM_NAME>"
            "</SELECT_FIELDS><QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS><CONDITION0 "
            "TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link></Link><Object>ITEM</Object><Field>ITEM.ITEM_KEY</Field>"
            "<Condition>EQU</Condition><Value>" +
                pdmtest::xmlEscape(key) + "</Value></CONDITION0></OBJECTS>"));
        const QRegularExpression row("ITEM.REVISION=\"" + QRegularExpression::escape(revision) + "\" ITEM.ITEM_NAME=\"([^\"]*)\"");
        return row.match(QString::fromUtf8(reply)).captured(1);
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    clsAddinManager m_addins;
    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
    std::unique_ptr<clsWorkspaceMgr> m_manager;
    frmSpace* m_window = nullptr;
    int m_opened = 0;
};

// What the attributes dialog did when it showed: whether its grid could be edited, and the
// texts seen.
struct AttrsDialogSeen {
    bool shown = false;
    QString title;
    QString typedShown;  // the value cell after the edit
};

// Edits the name of the object in the attributes dialog, in the way `how` says ("F2", "type",
// "double-click"), and presses OK (or Cancel when `cancel`).
std::function<void(QDialog*)> wcEditName(const QString& how, const QString& name, bool cancel, AttrsDialogSeen& seen) {
    return [how, name, cancel, &seen](QDialog* dialog) {
        // A step that fails closes the dialog, so the command the test waits on returns.
        struct CloseAtEnd {
            QDialog* dialog;
            ~CloseAtEnd() {
                if (dialog->isVisible()) dialog->reject();
            }
        } closeAtEnd{dialog};
        seen.shown = true;
        seen.title = dialog->windowTitle();
        auto* grid = dialog->findChild<zyl::FlexGrid*>();
        ASSERT_NE(grid, nullptr);
        zyl::FlexGridModel& g = *grid->model();
        const int row = wcRowOf(g, QStringLiteral("ATTR_NAME"), QStringLiteral("ITEM.ITEM_NAME"));
        const int col = g.ColIndex(QStringLiteral("DISPLAY_VALUE"));
        ASSERT_GT(row, 0);
        ASSERT_GE(col, 0);
        wcClickCell(grid, row, col);
        if (how == QLatin1String("F2")) {
            QTest::keyClick(grid->viewport(), Qt::Key_F2);
        } else if (how == QLatin1String("double-click")) {
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->cellRect(row, col).center());
        } else {
            // Typing starts the edit with the first character.
            QTest::keyClicks(grid->viewport(), name.left(1));
        }
        QWidget* editor = grid->editorWidget();
        ASSERT_NE(editor, nullptr) << "no editor opened";
        if (how != QLatin1String("type")) {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, name);
        } else {
            QTest::keyClicks(editor, name.mid(1));
        }
        QTest::keyClick(editor, Qt::Key_Return);
        seen.typedShown = g.TextMatrix(row, col);
        auto* button = dialog->findChild<QPushButton*>(cancel ? QStringLiteral("cmdCancel") : QStringLiteral("cmdOK"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

}  // namespace

// The workspace's "Update attributes" tool opens the attributes dialog in update mode for the
// current row (its action "Update" once reached QWidget::update, a repaint, and nothing showed).
// Each way of editing a cell works; OK saves to the server and the tree shows the new name;
// Cancel leaves the object as it was.
TEST_F(WindowCommandsTest, UpdateAttributesFromTheToolBarEditsAndSavesTheObject) {
    zylsp::ctlWorkspace* ws = open("P-1000", "B", "Work-in-progress");
    ASSERT_NE(ws, nullptr) << boxesText();
    ASSERT_TRUE(boxes().isEmpty()) << boxesText();
    zyl::FlexGridModel* tree = ws->mainPane()->TreeExplorer()->model();
    const int root = tree->FixedRows();
    selectRow(ws, root);
    ASSERT_TRUE(toolEnabled("Update attributes"));

    struct Way {
        const char* how;
        const char* name;
    } const ways[] = {{"F2", "Pump assembly, F2"}, {"double-click", "Pump assembly, clicked"}, {"type", "Pump assembly, typed"}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.how);
        AttrsDialogSeen seen;
        zyltest::whenModalShown(wcEditName(way.how, way.name, false, seen));
        ASSERT_TRUE(click("Update attributes"));
        ASSERT_TRUE(seen.shown) << "no dialog; boxes: " << boxesText();
        EXPECT_EQ(seen.typedShown, way.name);
        EXPECT_TRUE(boxes().isEmpty()) << boxesText();
        EXPECT_EQ(serverName("P-1000", "B"), way.name);
        const int col = tree->ColIndex(QStringLiteral("ITEM.ITEM_NAME"));
        EXPECT_EQ(tree->TextMatrix(wcRowOf(*tree, QStringLiteral("ITEM.ITEM_KEY"), "P-1000"), col), way.name) << "the tree follows";
    }

    // Cancel: nothing is sent.
    AttrsDialogSeen seen;
    zyltest::whenModalShown(wcEditName("F2", "Never saved", true, seen));
    ASSERT_TRUE(click("Update attributes"));
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(serverName("P-1000", "B"), "Pump assembly, typed");
    EXPECT_TRUE(boxes().isEmpty()) << boxesText();
}

// The attributes tab's own "Update attributes" tool asks the workspace to update the object
// (its action once went to the workspace under a name the workspace does not take, and nothing
// happened); the same dialog opens and saves.
TEST_F(WindowCommandsTest, TheAttributesTabsUpdateToolOpensTheDialogAndSaves) {
    zylsp::ctlWorkspace* ws = open("P-1000", "B", "Work-in-progress");
    ASSERT_NE(ws, nullptr) << boxesText();
    zyltest::setPropertyPaneShown(*ws, true);  // (the item structure shows it from the start)
    QWidget* pane = qobject_cast<QWidget*>(ws->propertyPane());
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->isVisible());
    selectRow(ws, ws->mainPane()->TreeExplorer()->model()->FixedRows());
    QToolButton* tabTool = wcToolButton(pane, "Update attributes");
    ASSERT_NE(tabTool, nullptr);
    ASSERT_TRUE(tabTool->isEnabled());
    AttrsDialogSeen seen;
    zyltest::whenModalShown(wcEditName("F2", "Pump assembly from the tab", false, seen));
    QTest::mouseClick(tabTool, Qt::LeftButton);
    wcSettle();
    ASSERT_TRUE(seen.shown) << "no dialog; boxes: " << boxesText();
    EXPECT_TRUE(boxes().isEmpty()) << boxesText();
    EXPECT_EQ(serverName("P-1000", "B"), "Pump assembly from the tab");
}

// Find in the tree: a text found makes its first row current and the tools follow that row
// (the search once left no current row: a critical error 381 in the tool states, and every tool
// grey until a row was clicked); a text not found, or found only in another letter case with the
// case box ticked, says so and keeps the row that was current.
TEST_F(WindowCommandsTest, FindInTheTreeMakesTheRowFoundCurrentAndTheToolsFollowIt) {
    zylsp::ctlWorkspace* ws = open("P-1000", "A", "Released");
    ASSERT_NE(ws, nullptr) << boxesText();
    zyl::FlexGridModel* tree = ws->mainPane()->TreeExplorer()->model();
    const int root = tree->FixedRows();
    selectRow(ws, root);
    const int gasket = wcRowOf(*tree, QStringLiteral("ITEM.ITEM_KEY"), "P-1220");
    ASSERT_GT(gasket, root);

    struct Search {
        const char* text;
        bool caseSensitive;
        bool found;
    } const searches[] = {{"gasket", false, true}, {"Gasket", true, false}, {"no such thing", false, false}, {"GASKET", false, true}};
    for (const Search& search : searches) {
        SCOPED_TRACE(search.text);
        zyltest::scriptedDialogs().clear();
        selectRow(ws, root);
        bool shown = false;
        zyltest::whenModalShown([&](QDialog* dialog) {
            shown = true;
            auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
            auto* caseBox = dialog->findChild<QCheckBox*>(QStringLiteral("chkCaseSensitive"));
            auto* find = dialog->findChild<QPushButton*>(QStringLiteral("cmdFind"));
            ASSERT_TRUE(text && caseBox && find);
            QTest::keyClicks(text, search.text);
            caseBox->setChecked(search.caseSensitive);
            QTest::mouseClick(find, Qt::LeftButton);
        });
        ASSERT_TRUE(click("Find"));
        ASSERT_TRUE(shown);
        if (search.found) {
            EXPECT_TRUE(boxes().isEmpty()) << boxesText();
            EXPECT_EQ(tree->Row(), gasket);
        } else {
            ASSERT_EQ(boxes().size(), 1) << boxesText();
            EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Information) << boxesText();
            EXPECT_EQ(tree->Row(), root);
        }
        // The tools follow the current row: a row's commands are offered, none is grey for good.
        EXPECT_TRUE(toolEnabled("Refresh"));
        EXPECT_TRUE(toolEnabled("Display attributes"));
        EXPECT_TRUE(toolEnabled("Open in structure"));
    }
}

// A new workspace saved under a name the user types is stored with its type's extension, the
// open dialog lists it, and opened from the store it comes back with the same roots, columns and
// panes.
TEST_F(WindowCommandsTest, ANewWorkspaceIsSavedWithItsTypesExtensionAndComesBackAsItWas) {
    zylsp::ctlWorkspace* ws = open("P-1000", "A", "Released");
    ASSERT_NE(ws, nullptr) << boxesText();
    zyltest::setPropertyPaneShown(*ws, true);  // (the item structure shows it from the start)
    const zyl::FlexGridModel* tree = ws->mainPane()->TreeExplorer()->model();
    QStringList columns;
    for (int c = 0; c < tree->Cols(); ++c) columns << tree->ColKey(c);
    const QString name = QStringLiteral("Pump structure %1").arg(QDateTime::currentMSecsSinceEpoch());
    zyltest::whenModalShown([&](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("txtName"));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, name);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(click("Save"));
    EXPECT_TRUE(boxes().isEmpty()) << boxesText();
    EXPECT_EQ(ws->FileFullPath(), name + ".zylitms");
    EXPECT_TRUE(m_window->windowTitle().startsWith(name)) << m_window->windowTitle().toStdString();
    clsStoreWrapper store;
    EXPECT_TRUE(zyl::IsArray(store.IGetWorkSpaceFile(name + ".zylitms")));

    QStringList listed;
    zyltest::whenModalShown([&](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstWorkspaces"));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->data(Qt::UserRole).toString();
        dialog->reject();
    });
    QObject* dialogs = zyl::toObject(zyl::GetProperty(m_manager->HostServices(), "Dialogs"));
    ASSERT_NE(dialogs, nullptr);
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(dialogs, "ShowOpen")));
    EXPECT_TRUE(listed.contains(name + ".zylitms")) << listed.join(", ").toStdString();

    // Closed, and opened again from the store, as the open dialog, the recent files and the
    // application bar open a saved workspace.
    const QList<QStringList> roots = zyltest::workspaceRoots(*ws);
    const int rows = tree->Rows();
    QPointer<frmSpace> first = m_window;
    ws->CloseWorkspace();
    for (int i = 0; i < 5 && first; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(m_area->subWindowList().isEmpty());
    const QVariant stored = store.IGetWorkSpaceFile(name + ".zylitms");
    ASSERT_TRUE(zyl::IsArray(stored));
    m_manager->AddWorkspace(ModContainer::BuildWorkspaceInfo("ITEM_STRUCTURE", name + ".zylitms",
                                                             zyl::vbText(zyl::toArray(stored).at(0, 2))));
    frmSpace* second = m_manager->windowOf(QString::number(++m_opened));
    ASSERT_NE(second, nullptr) << boxesText();
    auto* reopened = qobject_cast<zylsp::ctlWorkspace*>(second->control());
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(boxes().isEmpty()) << boxesText();
    EXPECT_EQ(zyltest::workspaceRoots(*reopened), roots);
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(reopened, "SpaceMode")), "Released");
    const zyl::FlexGridModel* again = reopened->mainPane()->TreeExplorer()->model();
    QStringList columnsAgain;
    for (int c = 0; c < again->Cols(); ++c) columnsAgain << again->ColKey(c);
    EXPECT_EQ(columnsAgain, columns);
    EXPECT_EQ(again->Rows(), rows);
    EXPECT_EQ(reopened->getSpaceVisibilityComponent("PROPERTYPANEL"), "1") << "the property pane shown when saved";
    wcSettle();
    auto* pane = qobject_cast<QWidget*>(reopened->propertyPane());
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_GT(pane->width(), reopened->width() / 3) << "the pane has its share, as when it was shown: " << pane->width()
                                                     << " of " << reopened->width();
}
