// The workspace file commands over the real workspace manager, a small workspace control and
// the store in a temporary per-user tree: opening a saved workspace by its file name (type by
// extension, cache first, store second, the text written back), names that open nothing, and
// the save commands of the active workspace.

#include "MainFrame.h"
#include "WorkspaceTestControl.h"
#include "ZylTestSupport.h"
#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"
#include "zylDlgsWrapper.h"

#include "ConnectionRecord.h"
#include "clsSharedRes.h"
#include "clsStoreWrapper.h"
#include "clsXmlWrapper.h"
#include "modCache.h"
#include "zylauth.h"
#include "zylcbars.h"
#include "zylconn2.h"
#include "zyldlgs.h"
#include "zylmetadata2.h"
#include "zylpref.h"
#include "zylrequest.h"
#include "zylres.h"
#include "zylStore.h"

#include "Automation.h"
#include "Dialogs.h"
#include "ExpectedCriticalError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

const char* const kFilesAddin = R"(<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>%1</CLASS>
  <TEMPLATE>t.zylitm</TEMPLATE><COMPONENT_ID>%2</COMPONENT_ID><COMMANDITEMS/></ZYLADDIN>)";

// The workspace dialogs component of a test: the open wizard confirmed with a result the test
// gives.
class FilesOpenWizard : public QObject, public IWorkspaceDialogs {
    Q_OBJECT
    Q_INTERFACES(IWorkspaceDialogs)
public:
    static inline QString nextResult;
    static inline QString nextType;
    bool ShowOpen() override {
        m_result = nextResult;
        m_type = nextType;
        return true;
    }
    // The other dialogs are not shown in these tests.
    bool ShowNew() override { return false; }
    bool ShowNewMultiObject() override { return false; }
    bool ShowSave() override { return false; }
    bool ShowSaveAsTemplate() override { return false; }
    void StartAnimation(const QString&, const QString&, const QString&) override {}
    void StopAnimation() override {}
    void SetAnimationDesc(const QString&) override {}
    void HideAnimation() override {}
    void ContinueAnimation() override {}
    QString xmlResult() const override { return m_result; }
    QString WorkspaceType() const override { return m_type; }
    void setWorkspaceType(const QString& type) override { m_type = type; }
    QString WorkspaceName() const override { return m_name; }
    void setWorkspaceName(const QString& name) override { m_name = name; }
    bool IsQueryOpen() const override { return m_queryOpen; }
    void setIsQueryOpen(bool open) override { m_queryOpen = open; }

private:
    QString m_result, m_type, m_name;
    bool m_queryOpen = false;
};

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylDlgsComponent();
        registerZylMetadata2Component();
        registerZylRequestComponent();
        registerZylPrefComponent();
        registerZylAuthComponent();
        registerZylResComponent();
        registerZylStoreComponent();
        registerZylConn2Component();
        registerZylCbarsComponent();
        WorkspaceTestControl::registerComponent();
        WorkspaceTestControl::made().clear();

        const QString download = m_tree.folder("DOWNLOAD_DIR");
        zyltest::writeFile(download + "zylres.xml",
                           zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/zylres.xml")));
        auto res = std::make_shared<clsSharedRes>();
        res->LoadResFile(download + "zylres.xml");
        modGlobals::SetSharedRes(res);

        const QString addins = m_tree.folder("ADDINS_DIR");
        QDir().mkpath(addins);
        for (const char* type : {"ITEM_STRUCTURE", "DOC_COLLECTION", "MATERIAL_COLLECTION"})
            zyltest::writeFile(addins + type + ".xml",
                               QString::fromLatin1(kFilesAddin).arg(type, WorkspaceTestControl::progId).toUtf8());
        m_addins.Load();

        zylconn2::Record record;
        record.setDetail(QStringLiteral("USER_NAME"), QStringLiteral("anna"));
        record.setInfo(QStringLiteral("SESSION_ID"), QStringLiteral("s1"));
        record.programs.append(zylconn2::thisProgram(QStringLiteral("BP")));
        zylconn2::writeRecord(record);

        m_main.setCentralWidget(m_area = new QMdiArea);
        m_main.resize(900, 700);
        m_main.show();
        modGlobals::SetMainWindow(&m_main);
        m_manager = std::make_unique<clsWorkspaceMgr>();
        m_manager->setAddinManager(&m_addins);
        m_manager->setMainFrame(&m_frame);
        modGlobals::SetWorkspacesMgr(m_manager.get());
    }
    void TearDown() override {
        for (QMdiSubWindow* window : m_area->subWindowList()) delete window;
        modGlobals::SetWorkspacesMgr(nullptr);
        m_manager.reset();
        modGlobals::SetMainWindow(nullptr);
        modGlobals::SetSharedRes(nullptr);
        zylconn2::removeRecord();
        zyl::setMousePointer(0);
    }

    static void putInStore(const QString& name, const QString& text) {
        clsStoreWrapper store;
        ASSERT_TRUE(store.IPutWorkSpaceFile(name, text)) << name.toStdString();
    }
    // The type, file name and file text of the info document the last control received.
    static QStringList receivedInfo() {
        if (WorkspaceTestControl::made().isEmpty() || !WorkspaceTestControl::made().last()) return {};
        clsXmlWrapper info;
        QString error;
        if (!info.loadXml(WorkspaceTestControl::made().last()->loadedInfo, error)) return {QStringLiteral("(not XML)")};
        const zyl::XmlNode root = info.getRootNode();
        QString text;
        const zyl::XmlNode space = info.selectSingleNode(QStringLiteral("/ZYL_WORKSPACE_INFO/CONST_XML_FILE_STRING/*"));
        if (!space.isNull()) text = space.xml();
        return {root.nodeName(), info.getNodeValue(QStringLiteral("/ZYL_WORKSPACE_INFO/TYPE")),
                info.getNodeValue(QStringLiteral("/ZYL_WORKSPACE_INFO/FILENAME")), text};
    }
    // A text as the info document's reader serialises it.
    static QString filesCanonical(const QString& xml) {
        clsXmlWrapper document;
        QString error;
        return document.loadXml(xml, error) ? document.getRootNode().xml() : QString();
    }
    static QList<zyl::ScriptedDialogs::Record> fileBoxes() { return zyltest::scriptedDialogs().records(); }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    clsAddinManager m_addins;
    MainFrame m_frame;
    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
    std::unique_ptr<clsWorkspaceMgr> m_manager;
};

// The type comes from the extension in any letter case; the text from the store when the
// cache folder has no copy, and the copy is written then.
TEST_F(FileCommandsTest, OpenWorkspaceOpensTheTypeOfTheExtensionFromTheStore) {
    struct Case {
        const char* name;
        const char* type;
    };
    const Case cases[] = {
        {"Plan.zylitms", "ITEM_STRUCTURE"},
        {"Docs.ZylDocC", "DOC_COLLECTION"},
        {"a.b.ZYLMATC", "MATERIAL_COLLECTION"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString text = QStringLiteral("<SPACE NAME=\"%1\"/>").arg(name);
        putInStore(name, text);
        ASSERT_TRUE(modCache::LoadCachedXml(name).isEmpty());
        const int before = WorkspaceTestControl::made().size();
        m_frame.OpenWorkspace(name);
        ASSERT_EQ(WorkspaceTestControl::made().size(), before + 1) << c.name;
        EXPECT_EQ(receivedInfo(), (QStringList{"ZYL_WORKSPACE_INFO", c.type, name, filesCanonical(text)})) << c.name;
        EXPECT_EQ(filesCanonical(modCache::LoadCachedXml(name)), filesCanonical(text))
            << c.name << ": the store's text is cached";
    }
    EXPECT_TRUE(fileBoxes().isEmpty()) << fileBoxes().value(0).text.toStdString();
}

// A copy in the cache folder wins over the store, and is written back unchanged.
TEST_F(FileCommandsTest, OpenWorkspaceTakesTheCachedCopyFirst) {
    putInStore("Plan.zylitms", "<SPACE FROM=\"store\"/>");
    ASSERT_TRUE(modCache::SaveCachedXml("<SPACE FROM=\"cache\"/>", "Plan.zylitms"));
    const QString cachePath = modCache::CachedFilePath("Plan.zylitms");
    const QByteArray cachedBefore = zyltest::readFile(cachePath);
    m_frame.OpenWorkspace("Plan.zylitms");
    ASSERT_EQ(WorkspaceTestControl::made().size(), 1);
    EXPECT_EQ(receivedInfo().value(3), filesCanonical("<SPACE FROM=\"cache\"/>"));
    EXPECT_EQ(zyltest::readFile(cachePath), cachedBefore);
    EXPECT_TRUE(fileBoxes().isEmpty());
}

// Names that are no saved workspace, or that carry a folder, open nothing and tell nothing;
// nothing is written outside the cache folder.
TEST_F(FileCommandsTest, OpenWorkspaceIgnoresOtherNames) {
    putInStore("Plan.zylitms", "<SPACE/>");
    const QString outside = m_tree.root() + "/escaped.zylitms";
    zyltest::writeFile(outside, "<SPACE FROM=\"outside\"/>");
    for (const char* name : {"Plan.txt", "Plan", "zylitms", "", "../escaped.zylitms", "sub/Plan.zylitms",
                             "..\\escaped.zylitms", "/tmp/Plan.zylitms"}) {
        m_frame.OpenWorkspace(QString::fromUtf8(name));
        EXPECT_TRUE(WorkspaceTestControl::made().isEmpty()) << name;
        EXPECT_TRUE(fileBoxes().isEmpty()) << name << ": " << fileBoxes().value(0).text.toStdString();
    }
    EXPECT_EQ(zyltest::readFile(outside), "<SPACE FROM=\"outside\"/>");
    EXPECT_TRUE(m_area->subWindowList().isEmpty());
}

// A file neither cached nor in the store opens nothing: the user is told in one sentence that
// the workspace no longer exists (no recent-files list here to offer its removal).
TEST_F(FileCommandsTest, OpenWorkspaceOfAFileTheStoreLacksSaysItNoLongerExists) {
    m_frame.OpenWorkspace("Missing.zylitms");
    EXPECT_TRUE(WorkspaceTestControl::made().isEmpty());
    const auto& records = zyltest::scriptedDialogs().records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().text.toStdString(),
              "The workspace \"Missing\" no longer exists: it was deleted, or saved under another name.");
    EXPECT_EQ(records.first().buttons(), zyl::vb::OKOnly);
}

// The save commands call their member of the active workspace; with none open, each shows its
// own critical box and the pointer is back to the default.
TEST_F(FileCommandsTest, SaveCommandsCallTheActiveWorkspace) {
    zyltest::ExpectedCriticalError reported1(QStringLiteral("MainFrame:ShowSaveAsSpaceWizard"));
    zyltest::ExpectedCriticalError reported2(QStringLiteral("MainFrame:ShowSaveSpaceWizard"));
    zyltest::ExpectedCriticalError reported3(QStringLiteral("MainFrame:ShowSaveTemplateSpaceWizard"));
    const QPair<const char*, const char*> commands[] = {{"ShowSaveSpaceWizard", "Save"},
                                                        {"ShowSaveAsSpaceWizard", "SaveAs"},
                                                        {"ShowSaveTemplateSpaceWizard", "SaveAsTemplate"}};
    for (const auto& [command, member] : commands) {
        zyltest::scriptedDialogs().clear();
        EXPECT_TRUE(m_frame.CmdManagerClick(QString::fromLatin1(command))) << command;
        ASSERT_EQ(fileBoxes().size(), 1) << command;
        EXPECT_TRUE(fileBoxes().first().details.contains(QStringLiteral(".MainFrame:") + command))
            << fileBoxes().first().text.toStdString();
        EXPECT_EQ(zyl::mousePointer(), 0) << command;
    }
    putInStore("Plan.zylitms", "<SPACE/>");
    m_frame.OpenWorkspace("Plan.zylitms");
    ASSERT_EQ(WorkspaceTestControl::made().size(), 1);
    WorkspaceTestControl* control = WorkspaceTestControl::made().first();
    for (const auto& [command, member] : commands) {
        zyltest::scriptedDialogs().clear();
        control->calls.clear();
        EXPECT_TRUE(m_frame.CmdManagerClick(QString::fromLatin1(command))) << command;
        EXPECT_TRUE(control->calls.contains(QString::fromLatin1(member))) << command << ": " << control->calls.join(',').toStdString();
        EXPECT_TRUE(fileBoxes().isEmpty()) << command << ": " << fileBoxes().value(0).text.toStdString();
        EXPECT_EQ(zyl::mousePointer(), 0) << command;
    }
}

// Without a Host to offer the workspace dialogs, the wizards end in their own boxes with the
// default pointer.
TEST_F(FileCommandsTest, WizardsWithoutDialogsReportAndResetThePointer) {
    zyltest::ExpectedCriticalError reported1(QStringLiteral("MainFrame:ShowNewMultiObjectSpace"));
    zyltest::ExpectedCriticalError reported2(QStringLiteral("MainFrame:ShowNewSpaceWizard"));
    zyltest::ExpectedCriticalError reported3(QStringLiteral("MainFrame:ShowOpenSpaceWizard"));
    modGlobals::SetWorkspacesMgr(nullptr);
    for (const char* command : {"ShowNewSpaceWizard", "ShowNewMultiObjectSpace", "ShowOpenSpaceWizard"}) {
        zyltest::scriptedDialogs().clear();
        MainFrame frame;
        EXPECT_TRUE(frame.CmdManagerClick(QString::fromLatin1(command))) << command;
        ASSERT_EQ(fileBoxes().size(), 1) << command;
        EXPECT_TRUE(fileBoxes().first().details.contains(QStringLiteral(".MainFrame:") + command))
            << fileBoxes().first().text.toStdString();
        EXPECT_EQ(zyl::mousePointer(), 0) << command;
    }
    modGlobals::SetWorkspacesMgr(m_manager.get());
}

// The open wizard's result opens its workspace whether or not it names a file (a workspace
// the wizard made anew names none): no box, the default pointer; a result without a type opens
// nothing.
TEST_F(FileCommandsTest, OpenWizardOpensItsResultWithOrWithoutAFileName) {
    zyl::registerComponent(QStringLiteral("zyldlgs.clsDialogs"), [] { return std::make_shared<FilesOpenWizard>(); });
    auto* host = qobject_cast<clsHostServices*>(m_manager->HostServices());
    ASSERT_TRUE(host);
    zylDlgsWrapper dialogs;
    host->setDialogs(&dialogs);
    struct Case {
        const char* what;
        const char* type;
        const char* info;
        int opened;
    };
    const Case cases[] = {
        {"a saved workspace", "ITEM_STRUCTURE",
         "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><FILENAME>Plan.zylitms</FILENAME></ZYL_WORKSPACE_INFO>", 1},
        {"no FILENAME", "ITEM_STRUCTURE", "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE></ZYL_WORKSPACE_INFO>", 1},
        {"no type", "", "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE></ZYL_WORKSPACE_INFO>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zyltest::scriptedDialogs().clear();
        WorkspaceTestControl::made().clear();
        FilesOpenWizard::nextType = QString::fromLatin1(c.type);
        FilesOpenWizard::nextResult = QString::fromLatin1(c.info);
        m_frame.ShowOpenSpaceWizard();
        EXPECT_TRUE(fileBoxes().isEmpty()) << fileBoxes().value(0).text.toStdString();
        EXPECT_EQ(WorkspaceTestControl::made().size(), c.opened);
        if (c.opened) {
            EXPECT_EQ(receivedInfo().value(1), "ITEM_STRUCTURE");
        }
        EXPECT_EQ(zyl::mousePointer(), 0);
    }
    registerZylDlgsComponent();
}

}  // namespace

#include "FileCommandsTest.moc"
