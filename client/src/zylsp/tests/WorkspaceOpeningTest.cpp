// End to end: the main program's workspace manager opens a real workspace control
// ("zylsp.ctlWorkspace", by the shipped add-in description and template of the item
// structure) in a workspace window, against the PDM server on loopback as anna in P100; the
// window shows the tree of the root, its caption, saves and closes it. A picture of the window
// is written when ZYL_WORKSPACE_SCREENSHOT names a file.

#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "clsWorkspaceMgr.h"
#include "ModContainer.h"
#include "frmSpace.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsDate.h"
#include "clsStoreWrapper.h"
#include "modCache.h"
#include "modEnvironment.h"
#include "zylcbars.h"
#include "zylconn2.h"

#include "ICommandBars.h"

#include "FakeConnection.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "HostedControl.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QRegularExpression>

namespace {

class WorkspaceOpeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylCbarsComponent();
        // The program's own connection component, reading the connection the shared host
        // logged in with (its record names this program); the host's stand-in is put back.
        registerZylConn2Component();
        zyl::registerComponent(QStringLiteral("zylsp.ctlWorkspace"),
                               [] { return std::static_pointer_cast<QObject>(std::make_shared<zylsp::ctlWorkspace>()); });
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_addins.Load();
        m_main.setCentralWidget(m_area = new QMdiArea);
        m_main.resize(1000, 700);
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
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    QString res(const QString& key) {
        return zyl::vbText(zyl::CallByName(zyl::GetProperty(m_manager->HostServices(), "objSharedRes"), "strResString", {key}));
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    clsAddinManager m_addins;
    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
    std::unique_ptr<clsWorkspaceMgr> m_manager;
};

}  // namespace

TEST_F(WorkspaceOpeningTest, TheManagerOpensAnItemStructureSavesItAndClosesIt) {
    m_manager->AddWorkspace(
        "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE><ROOT_OBJECTS>"
        "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='P-1000'/><ITEM.REVISION Value='B'/></KEYS>"
        "</ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
    ASSERT_TRUE(boxes().isEmpty()) << boxes().at(0).text.toStdString();
    frmSpace* window = m_manager->windowOf("1");
    ASSERT_NE(window, nullptr);
    auto* ws = qobject_cast<zylsp::ctlWorkspace*>(window->control());
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(m_main.isEnabled());
    EXPECT_EQ(m_manager->ActiveSpace(), ws);
    const QString today = clsDate().ToDisplayDate(QDate::currentDate().toString("MM/dd/yyyy"));
    EXPECT_EQ(window->windowTitle(), ws->SpaceCaption() + " (" + res("LBL_WORK_IN_PROGRESS") + " " + res("LBL_MODE") + " - " +
                                         today + ")");
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    EXPECT_EQ(g->Rows() - g->FixedRows(), 12);
    // The template's columns were asked of the server: the link's find number and the status.
    const int findNo = g->ColIndex("CHILD_LINKS.FIND_NO");
    const int status = g->ColIndex("ITEM.STATUS");
    ASSERT_GE(findNo, 0);
    ASSERT_GE(status, 0);
    EXPECT_EQ(g->TextMatrix(g->FixedRows() + 1, findNo), "10");
    EXPECT_FALSE(g->TextMatrix(g->FixedRows(), status).isEmpty());
    EXPECT_TRUE(ws->mainPane()->isVisible());
    EXPECT_GT(ws->mainPane()->width(), 0);

    const QByteArray shot = qgetenv("ZYL_WORKSPACE_SCREENSHOT");
    if (!shot.isEmpty()) {
        m_main.resize(1100, 600);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(m_main.grab().save(QString::fromLocal8Bit(shot)));
    }

    // Saved under a name: the window's caption follows the name.
    const QString name = QStringLiteral("Pumps e2e %1.zylitms").arg(QDateTime::currentMSecsSinceEpoch());
    zyltest::whenModalShown([name](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("txtName"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        dialog->accept();
    });
    zyl::CallByName(ws, "Save");
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    EXPECT_FALSE(ws->IsDirty());
    EXPECT_TRUE(window->windowTitle().startsWith(name.left(name.size() - 8))) << window->windowTitle().toStdString();

    // The saved workspace opens again in a second window with the same tree, its text handed
    // over in the request as the main program's file commands hand it.
    clsStoreWrapper store;
    const QVariant stored = store.IGetWorkSpaceFile(name);
    ASSERT_TRUE(zyl::IsArray(stored));
    m_manager->AddWorkspace(
        ModContainer::BuildWorkspaceInfo("ITEM_STRUCTURE", name, zyl::vbText(zyl::toArray(stored).at(0, 2))));
    frmSpace* second = m_manager->windowOf("2");
    ASSERT_NE(second, nullptr) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    auto* reopened = qobject_cast<zylsp::ctlWorkspace*>(second->control());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->mainPane()->TreeExplorer()->model()->Rows() - g->FixedRows(), 12);

    // Closing: the control raises CLOSE and the window goes; nothing is asked of a clean one.
    QPointer<frmSpace> firstWindow = window;
    QPointer<QObject> pane = ws->MainPane();
    ws->CloseWorkspace();
    for (int i = 0; i < 5 && firstWindow; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(firstWindow.isNull() || !firstWindow->isVisible());
    EXPECT_EQ(m_manager->windowOf("1"), nullptr);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WorkspaceOpeningTest, AMissingTemplateIsReportedAndTheWindowCloses) {
    // An add-in whose template the store lacks: the shipped add-in and template of the type
    // are put aside and back.
    const QString addins = modEnvironment::GetFolderPath("ADDINS_DIR");
    const QString templates = modEnvironment::GetFolderPath("CONFIG_DIR") + "templates/";
    const QByteArray shippedAddin = zyltest::readFile(addins + "ITEM_COLLECTION.xml");
    const QByteArray shippedTemplate = zyltest::readFile(templates + "Item collection.zylitmct");
    QFile::remove(templates + "Item collection.zylitmct");
    modCache::DeleteCachedFile("Item collection.zylitmct");  // left by a test that opened the type
    zyltest::writeFile(addins + "ITEM_COLLECTION.xml",
                       "<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>ITEM_COLLECTION</CLASS><COMPONENT_ID>zylsp.ctlWorkspace"
                       "</COMPONENT_ID><TEMPLATE>No such template.zylitmct</TEMPLATE><COMMANDITEMS/></ZYLADDIN>");
    m_addins.Load();
    m_manager->AddWorkspace("<ZYL_WORKSPACE_INFO><TYPE>ITEM_COLLECTION</TYPE></ZYL_WORKSPACE_INFO>");
    QFile::remove(addins + "ITEM_COLLECTION.xml");
    if (!shippedAddin.isEmpty()) zyltest::writeFile(addins + "ITEM_COLLECTION.xml", shippedAddin);
    if (!shippedTemplate.isEmpty()) zyltest::writeFile(templates + "Item collection.zylitmct", shippedTemplate);
    m_addins.Load();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Information);
    EXPECT_TRUE(boxes().at(0).text.contains(res("LBL_ITEM"))) << boxes().at(0).text.toStdString();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(m_manager->windowOf("1"), nullptr);
    EXPECT_TRUE(m_main.isEnabled());
}

// The workspace window's tool bar: the workspace builds the bars of its command-bar file on the
// window's first tool-bar holder, and a click on a tool reaches the workspace through the
// window and runs the tool's command (the property-pane tool switches the pane's visibility).
TEST_F(WorkspaceOpeningTest, TheWindowsToolBarRunsTheWorkspacesCommands) {
    QFile templateFile(modEnvironment::GetFolderPath("CONFIG_DIR") + "templates/Item structure.zylitmst");
    ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
    QString space = QString::fromUtf8(templateFile.readAll());
    space.remove(QRegularExpression(QStringLiteral("<\\?xml[^>]*\\?>")));
    space.replace("<LEVELS>", "<COMMANDBARS_FILE>mnuWsItem.xml</COMMANDBARS_FILE><LEVELS>");
    m_manager->AddWorkspace(
        "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>"
        "<CONST_XML_FILE_STRING>" + space + "</CONST_XML_FILE_STRING><ROOT_OBJECTS>"
        "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='P-1000'/><ITEM.REVISION Value='B'/></KEYS>"
        "</ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
    ASSERT_TRUE(boxes().isEmpty()) << boxes().at(0).text.toStdString();
    frmSpace* window = m_manager->windowOf("1");
    ASSERT_NE(window, nullptr);
    auto* ws = qobject_cast<zylsp::ctlWorkspace*>(window->control());
    ASSERT_NE(ws, nullptr);
    auto* bars = qobject_cast<IActiveToolBars*>(zyl::toObject(ws->SSActiveToolBars1()));
    ASSERT_NE(bars, nullptr);
    ASSERT_TRUE(bars->allTools()->Exists(QStringLiteral("ID_Prop_Pane")));
    EXPECT_TRUE(bars->barsWidget()->isVisible());
    EXPECT_NE(ws->actions(), nullptr);
    const QString before = ws->getSpaceVisibilityComponent(QStringLiteral("PROPERTYPANEL"));
    QObject* tool = bars->allTools()->tool(QStringLiteral("ID_Prop_Pane"))->toolObject();
    QMetaObject::invokeMethod(bars->controlObject(), "ToolClick", Q_ARG(QObject*, tool));
    EXPECT_NE(ws->getSpaceVisibilityComponent(QStringLiteral("PROPERTYPANEL")), before);
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    const QByteArray shot = qgetenv("ZYL_WORKSPACE_SCREENSHOT");
    if (!shot.isEmpty()) {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(m_main.grab().save(QString::fromLocal8Bit(shot) + ".bars.png"));
    }
}
