// The workspace dialogs shown for real (offscreen) and answered as a user would: the new
// workspace (with roots found on the loopback server), open, save, save as template and the
// progress window.

#include "clsDialogs.h"
#include "zyldlgs.h"

#include "FakeConnection.h"
#include "PdmTestServer.h"
#include "TestSupport.h"

#include "modEnvironment.h"
#include "zylStore.h"
#include "zylcomm2.h"
#include "zylmetadata2.h"
#include "zylrequest.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "xml/Xml.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

void pressOk(QDialog* dialog) { dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

QString textOf(const QString& xml, const char* xpath) {
    zyl::XmlDocument doc;
    EXPECT_TRUE(doc.loadXML(xml)) << xml.toStdString();
    return doc.selectSingleNode(QString::fromLatin1(xpath)).text();
}

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        registerZylDlgsComponent();
        registerZylStoreComponent();
        zyltest::scriptedDialogs().clear();
        const QString addins = folder("ADDINS_DIR");
        QDir().mkpath(addins);
        zyltest::writeFile(addins + "items.xml", "<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>ITEM_STRUCTURE</CLASS>"
                                                 "<LABEL>Item structure</LABEL></ZYLADDIN>");
        zyltest::writeFile(addins + "items2.xml", "<zyladdin><TYPE>workspace</TYPE><CLASS>ITEM_COLLECTION</CLASS>"
                                                  "</zyladdin>");
        // A label that is only the type's identifier: the template's name is the caption.
        zyltest::writeFile(addins + "items3.xml", "<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>DOC_STRUCTURE</CLASS>"
                                                  "<LABEL>DOC_STRUCTURE</LABEL><TEMPLATE>Document structure.zyldocst"
                                                  "</TEMPLATE></ZYLADDIN>");
        zyltest::writeFile(addins + "tools.xml", "<ZYLADDIN><TYPE>STANDALONE</TYPE><CLASS>TOOLS</CLASS></ZYLADDIN>");
        zyltest::writeFile(addins + "attached.xml", "<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>ITEM_ATTACHED_COLLECTION</CLASS>"
                                                    "<LABEL>Item attached</LABEL></ZYLADDIN>");
        zyltest::writeFile(addins + "mow.xml", "<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>MULTI_OBJECT_TREE</CLASS>"
                                               "<LABEL>Multi-object tree</LABEL></ZYLADDIN>");
        zyltest::writeFile(addins + "broken.xml", "<ZYLADDIN><TYPE>WORKSPACE</ZYLADDIN>");
    }
    void TearDown() override {
        zyltest::scriptedDialogs().clear();
        m_appData.reset();
    }
    static QString folder(const char* key) { return modEnvironment::GetFolderPath(QString::fromLatin1(key)); }

    QTemporaryDir m_dir;
    std::optional<zyltest::AppDataScope> m_appData;
    zyldlgs::clsDialogs m_dialogs;
};

TEST_F(DialogsTest, SaveAndSaveAsTemplateAskForANamePrefilledFromTheWorkspace) {
    zyl::SetProperty(&m_dialogs, "WorkspaceName", "Plan");
    zyltest::whenModalShown([](QDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>("txtName");
        EXPECT_EQ(name->text(), "Plan");
        EXPECT_FALSE(dialog->findChild<QCheckBox*>("chkAllProjects")->isVisibleTo(dialog));
        name->setText("R&D <pump>");
        pressOk(dialog);
    });
    ASSERT_TRUE(m_dialogs.ShowSave());
    EXPECT_EQ(m_dialogs.xmlResult(), "<ZYL_DIALOG><WORKSPACE_NAME>R&amp;D &lt;pump&gt;</WORKSPACE_NAME>"
                                     "<ALL_PROJECTS>0</ALL_PROJECTS></ZYL_DIALOG>");

    // A workspace of a type is stored with the type's extension, once.
    struct {
        const char* type;
        const char* typed;
        const char* stored;
    } const named[] = {
        {"ITEM_STRUCTURE", "Pump structure", "Pump structure.zylitms"},
        {"ITEM_STRUCTURE", "Pump structure.ZYLITMS", "Pump structure.ZYLITMS"},
        {"ITEM_STRUCTURE", "v1.2", "v1.2.zylitms"},
        {"DOC_COLLECTION", "Drawings", "Drawings.zyldocc"},
        {"MULTI_OBJECT_TREE", "All", "All.zylgens"},
        {"DOC_ATTACHED_COLLECTION", "Attached", "Attached"},  // a type without saved files
    };
    for (const auto& n : named) {
        zyl::SetProperty(&m_dialogs, "WorkspaceType", n.type);
        zyltest::whenModalShown([&n](QDialog* dialog) {
            dialog->findChild<QLineEdit*>("txtName")->setText(n.typed);
            pressOk(dialog);
        });
        ASSERT_TRUE(m_dialogs.ShowSave()) << n.typed;
        EXPECT_EQ(textOf(m_dialogs.xmlResult(), "//WORKSPACE_NAME"), n.stored) << n.type;
    }
    zyl::SetProperty(&m_dialogs, "WorkspaceType", "ITEM_STRUCTURE");

    zyltest::whenModalShown([](QDialog* dialog) {
        dialog->findChild<QCheckBox*>("chkAllProjects")->setChecked(true);
        pressOk(dialog);
    });
    ASSERT_TRUE(zyl::CBool(zyl::CallByName(&m_dialogs, "showsaveastemplate")));
    EXPECT_EQ(textOf(m_dialogs.xmlResult(), "//ZYL_DIALOG/WORKSPACE_NAME"), "Plan.zylitmst")
        << "a template is stored with its type's template extension";
    EXPECT_EQ(textOf(m_dialogs.xmlResult(), "//ALL_PROJECTS"), "1");

    // Cancelled, or with an empty name that cannot be confirmed: False, the last result kept.
    const QString kept = m_dialogs.xmlResult();
    zyltest::whenModalShown([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("txtName")->setText("  ");
        EXPECT_FALSE(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    });
    EXPECT_FALSE(m_dialogs.ShowSave());
    EXPECT_EQ(m_dialogs.xmlResult(), kept);
}

// The keys the user presses in the save dialogs go into the name: the dialog opens with the
// focus in the name, the offered name selected (so that typing replaces it), and the buttons
// after the fields (a blank typed once pressed OK, which had the focus, and saved under the
// name offered). The new-workspace dialogs start in their first field too.
TEST_F(DialogsTest, TheDialogsOpenWithTheFocusInTheirFirstFieldSoTypingFillsIt) {
    zyl::SetProperty(&m_dialogs, "WorkspaceName", "Item structure 1");
    zyl::SetProperty(&m_dialogs, "WorkspaceType", "ITEM_STRUCTURE");
    for (const bool asTemplate : {false, true}) {
        QString focused;
        zyltest::whenModalShown([&focused](QDialog* dialog) {
            QWidget* focus = dialog->focusWidget();
            focused = focus ? focus->objectName() : QString();
            QTest::keyClicks(focus ? focus : dialog, QStringLiteral("Pump A"));
            QTest::keyClick(focus ? focus : dialog, Qt::Key_Return);
        });
        ASSERT_TRUE(asTemplate ? zyl::CBool(zyl::CallByName(&m_dialogs, "ShowSaveAsTemplate")) : m_dialogs.ShowSave());
        EXPECT_EQ(focused, "txtName") << asTemplate;
        EXPECT_EQ(textOf(m_dialogs.xmlResult(), "//WORKSPACE_NAME"), asTemplate ? "Pump A.zylitmst" : "Pump A.zylitms");
    }
    for (const bool multiObject : {false, true}) {
        QString focused;
        zyltest::whenModalShown([&focused](QDialog* dialog) {
            QWidget* focus = dialog->focusWidget();
            focused = focus ? focus->objectName() : QString();
            dialog->reject();
        });
        EXPECT_FALSE(multiObject ? m_dialogs.ShowNewMultiObject() : m_dialogs.ShowNew());
        EXPECT_EQ(focused, multiObject ? "txtObjectType" : "lstTypes");
    }
}

TEST_F(DialogsTest, OpenListsTheStoredWorkspacesAndGivesTheTypeOfTheExtension) {
    const QString store = folder("APP_DATA_ROOT_DIR") + "store/workspaces/";
    QDir().mkpath(store);
    zyltest::writeFile(store + "Plan.zylitms", "<SPACE/>");
    zyltest::writeFile(store + "R&D.ZYLITMC", "<SPACE><SPACE_TYPE>COLLECTION</SPACE_TYPE></SPACE>");
    zyltest::writeFile(store + "notes.txt", "not a workspace");
    zyltest::whenModalShown([](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>("lstWorkspaces");
        ASSERT_EQ(list->count(), 2);
        list->setCurrentRow(1);
        // The type's caption beside the file name, never its extension alone.
        EXPECT_EQ(list->currentItem()->text(), "R&D.ZYLITMC  (Item collection)");
        pressOk(dialog);
    });
    ASSERT_TRUE(m_dialogs.ShowOpen());
    // The stored document goes with the name: a workspace of an earlier session has no cached copy.
    EXPECT_EQ(m_dialogs.xmlResult(), "<ZYL_WORKSPACE_INFO><TYPE>ITEM_COLLECTION</TYPE><FILENAME>R&amp;D.ZYLITMC"
                                     "</FILENAME><CONST_XML_FILE_STRING><SPACE><SPACE_TYPE>COLLECTION</SPACE_TYPE></SPACE>"
                                     "</CONST_XML_FILE_STRING></ZYL_WORKSPACE_INFO>");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(&m_dialogs, "WorkspaceType")), "ITEM_COLLECTION");
}

TEST_F(DialogsTest, NewOffersTheWorkspaceAddinsAndTheModeOfAStructure) {
    zyltest::whenModalShown([](QDialog* dialog) {
        auto* types = dialog->findChild<QListWidget*>("lstTypes");
        // The stand-alone add-in, the broken file, the attached type (its workspaces open for a
        // task, not for a key) and the multi-object tree (a command of its own) are not offered.
        ASSERT_EQ(types->count(), 3);
        EXPECT_EQ(types->item(0)->text(), "Item structure");
        EXPECT_EQ(types->item(1)->text(), "ITEM_COLLECTION") << "neither label nor template";
        EXPECT_EQ(types->item(2)->text(), "Document structure") << "the template's name";
        EXPECT_EQ(dialog->findChild<QLineEdit*>("txtObjectType"), nullptr) << "no field outside the form";

        auto* mode = dialog->findChild<QComboBox*>("cmbMode");
        types->setCurrentRow(1);
        EXPECT_FALSE(mode->isEnabled());  // a collection has no mode
        types->setCurrentRow(0);
        EXPECT_TRUE(mode->isEnabled());
        mode->setCurrentText("Released");
        pressOk(dialog);
    });
    ASSERT_TRUE(m_dialogs.ShowNew());
    EXPECT_EQ(m_dialogs.xmlResult(), "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Released"
                                     "</WORKSPACE_MODE><FILENAME></FILENAME><ROOT_OBJECTS></ROOT_OBJECTS>"
                                     "<NEW_BY_USER>1</NEW_BY_USER></ZYL_WORKSPACE_INFO>")
        << "the workspace is the user's own, to be saved";

    // A multi-object tree: a root key needs the roots' object type.
    zyltest::whenModalShown([](QDialog* dialog) {
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_TRUE(ok->isEnabled());
        dialog->findChild<QLineEdit*>("txtRootKey")->setText("P-1");
        EXPECT_FALSE(ok->isEnabled());
        dialog->findChild<QLineEdit*>("txtRootKey")->clear();
        pressOk(dialog);
    });
    ASSERT_TRUE(m_dialogs.ShowNewMultiObject());
    EXPECT_EQ(textOf(m_dialogs.xmlResult(), "/ZYL_WORKSPACE_INFO/TYPE"), "MULTI_OBJECT_TREE");
    EXPECT_EQ(textOf(m_dialogs.xmlResult(), "/ZYL_WORKSPACE_INFO/WORKSPACE_MODE"), "Work-in-progress");
}

TEST_F(DialogsTest, TheProgressWindowShowsAnIndeterminateBarInsteadOfTheAnimation) {
    m_dialogs.StartAnimation("/opt/zyl/search.avi", "Searching", "Looking for items...");
    QWidget* window = m_dialogs.animationWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Searching");
    auto* bar = window->findChild<QProgressBar*>("prgAnimation");
    EXPECT_EQ(bar->maximum(), 0);  // indeterminate
    zyl::CallByName(&m_dialogs, "SetAnimationDesc", {"Almost done"});
    EXPECT_EQ(window->findChild<QLabel*>("lblDescription")->text(), "Almost done");
    m_dialogs.StopAnimation();
    EXPECT_EQ(bar->maximum(), 1);
    m_dialogs.HideAnimation();
    EXPECT_FALSE(window->isVisible());
    m_dialogs.ContinueAnimation();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(bar->maximum(), 0);
}

// Roots by key: the dialog asks the server, as anna in P100, for the objects of the key.
TEST_F(DialogsTest, NewFindsTheRootObjectsOnTheServer) {
    pdmtest::TestServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    const QString session = server.login("anna", "anna-pw", "P100");
    ASSERT_FALSE(session.isEmpty());
    zyltest::writeFile(folder("CONFIG_DIR") + "ClientConfig.xml",
                       QStringLiteral("<ClientConfig><ServletRelPath>%1</ServletRelPath><CommClassID>zylcomm2.Icomm"
                                      "</CommClassID><ServerName>%2</ServerName><PortNumber>%3</PortNumber></ClientConfig>")
                           .arg(server.servletPath(), server.host())
                           .arg(server.port())
                           .toUtf8());
    registerZylComm2Component();
    registerZylRequestComponent();
    registerZylMetadata2Component();
    const std::shared_ptr<QObject> meta = zyl::CreateObject("zylmetadata2.IMetaData");
    ASSERT_TRUE(zyl::CallByName(meta.get(), "LoadMetaData",
                                {QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/objdef.xml")})
                    .toBool());
    zyltest::FakeConnection::registerComponent();
    zyltest::FakeConnection::setConnectInfo(zyltest::FakeConnection::connectInfo("anna", "anna-pw", "P100", session));

    // A key nobody has: said, and the dialog stays open.
    zyltest::whenModalShown([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("txtRootKey")->setText("NO-SUCH-ITEM");
        pressOk(dialog);
        EXPECT_TRUE(dialog->isVisible());
    });
    EXPECT_FALSE(m_dialogs.ShowNew());
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).text, "No item \"NO-SUCH-ITEM\" was found.");

    // The root of a structure is the one revision that fits its mode best (P-1000: A under
    // change, B in work; P-1300: A obsolete, B under change, C in work); a collection takes
    // every revision.
    struct RootCase {
        int typeRow;  // 0 the item structure, 1 the item collection
        const char* mode;
        const char* key;
        QStringList revisions;
    } const cases[] = {
        {0, "Work-in-progress", "P-1000", {"B"}},
        {0, "Released", "P-1000", {"A"}},
        {0, "Released", "P-1300", {"B"}},
        {0, "Work-in-progress", "P-1300", {"C"}},
        {1, "Work-in-progress", "P-1000", {"A", "B"}},
    };
    for (const RootCase& c : cases) {
        zyltest::scriptedDialogs().clear();
        zyltest::whenModalShown([&c](QDialog* dialog) {
            dialog->findChild<QListWidget*>("lstTypes")->setCurrentRow(c.typeRow);
            dialog->findChild<QComboBox*>("cmbMode")->setCurrentText(c.mode);
            dialog->findChild<QLineEdit*>("txtRootKey")->setText(c.key);
            pressOk(dialog);
        });
        ASSERT_TRUE(m_dialogs.ShowNew()) << c.key << " " << c.mode;
        EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
        zyl::XmlDocument info;
        ASSERT_TRUE(info.loadXML(m_dialogs.xmlResult())) << m_dialogs.xmlResult().toStdString();
        QStringList revisions;
        for (const zyl::XmlNode& root : info.selectNodes("//ROOT_OBJECTS/OBJECT_TYPE")) {
            EXPECT_EQ(root.getAttribute("Value"), "ITEM");
            EXPECT_EQ(root.selectSingleNode("KEYS/ITEM.ITEM_KEY/@Value").text(), c.key);
            revisions << root.selectSingleNode("KEYS/ITEM.REVISION/@Value").text();
        }
        if (c.typeRow == 1) revisions.sort();
        EXPECT_EQ(revisions, c.revisions) << c.key << " " << c.mode;
    }

    // An item with no revision in work: said, naming the mode it opens in; the dialog stays open.
    zyltest::scriptedDialogs().clear();
    zyltest::whenModalShown([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("txtRootKey")->setText("P-1220");
        pressOk(dialog);
        EXPECT_TRUE(dialog->isVisible());
    });
    EXPECT_FALSE(m_dialogs.ShowNew());
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).text,
              "No revision of item \"P-1220\" opens in the Work-in-progress mode (released). Open it in the Released mode.");
    zyltest::FakeConnection::unregisterComponent();
}

}  // namespace
