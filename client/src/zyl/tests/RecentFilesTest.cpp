// The recent-files list: slots and captions read from "zyl.xml", what is announced and when
// nothing is, and the main window's recent-file tools filled from the announcements.

#include "FrmMain.h"
#include "MainFrame.h"
#include "ZylTestSupport.h"
#include "clsMRUFiles.h"
#include "modGlobals.h"

#include "ICommandBars.h"
#include "clsSharedRes.h"
#include "zylcbars.h"
#include "zylres.h"
#include "zylStore.h"

#include "Dialogs.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

struct Announcement {
    QString key;
    QString fileName;
    QString caption;
    bool operator==(const Announcement& other) const {
        return key == other.key && fileName == other.fileName && caption == other.caption;
    }
};

void PrintTo(const Announcement& a, std::ostream* os) {
    *os << a.key.toStdString() << "|" << a.fileName.toStdString() << "|" << a.caption.toStdString();
}

class RecentFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylResComponent();
        registerZylCbarsComponent();
        registerZylStoreComponent();
        QDir().mkpath(m_tree.folder("SETTINGS_DIR"));
        const QString download = m_tree.folder("DOWNLOAD_DIR");
        zyltest::writeFile(download + "zylres.xml",
                           zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/zylres.xml")));
        auto res = std::make_shared<clsSharedRes>();
        res->LoadResFile(download + "zylres.xml");
        modGlobals::SetSharedRes(res);
        QObject::connect(&m_list, &clsMRUFiles::MenuItemChanged,
                         [this](const QString& key, const QString& fileName, const QString& caption, bool flag) {
                             EXPECT_FALSE(flag);
                             m_announced.append({key, fileName, caption});
                         });
    }
    void TearDown() override { modGlobals::SetSharedRes(nullptr); }

    // "zyl.xml" with the MRU element: MAXFILES (omitted when null) and FILES children.
    void writeRecent(const char* maxFiles, const QStringList& files, bool withFiles = true) {
        QByteArray xml = "<ZYL><FORM_STATE>0</FORM_STATE><MRU>";
        if (maxFiles) xml += "<MAXFILES>" + QByteArray(maxFiles) + "</MAXFILES>";
        if (withFiles) {
            xml += "<FILES>\n";
            for (const QString& file : files) xml += "  <" + file.toUtf8() + "/>\n";
            xml += "</FILES>";
        }
        zyltest::writeFile(MainFrame::settingsFilePath(), xml + "</MRU></ZYL>");
    }
    QStringList recentSlots() const {
        QStringList names;
        for (int i = 1; i <= m_list.MaxFiles(); ++i) names << m_list.fileName(i);
        return names;
    }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    clsMRUFiles m_list;
    QList<Announcement> m_announced;
};

TEST_F(RecentFilesTest, LoadAnnouncesEverySlotWithItsCaption) {
    writeRecent("4", {"A.zylitms", "B.zyldocc", "C.zylfldc"});
    ASSERT_TRUE(m_list.Load());
    EXPECT_EQ(m_announced, (QList<Announcement>{{"Recent1", "A.zylitms", "&1 A (Item Structure)"},
                                                {"Recent2", "B.zyldocc", "&2 B (Document Collection)"},
                                                {"Recent3", "C.zylfldc", "&3 C"},
                                                {"Recent4", "", ""}}));
}

TEST_F(RecentFilesTest, CaptionsFollowTheLastExtensionInAnyLetterCase) {
    const QPair<const char*, const char*> cases[] = {
        {"a.b.zylitms", "&1 a.b (Item Structure)"},
        {"Plan.ZYLITMC", "&1 Plan (Item Collection)"},
        {"Docs.ZylDocS", "&1 Docs (Document Structure)"},
        {"Order.zyleoc", "&1 Order (Engineering order Collection)"},
        {"Order.ZYLEOS", "&1 Order (Engineering order Structure)"},
        {"Mixed.zylgens", "&1 Mixed"},
        {"Plan", "&1 Plan"},  // no extension: the whole name
    };
    for (const auto& [name, caption] : cases) {
        writeRecent("1", {QString::fromUtf8(name)});
        ASSERT_TRUE(m_list.Load()) << name;
        EXPECT_EQ(m_list.MenuCaption(1), caption) << name;
    }
}

// A name without an extension does not stop the list: the slots after it are announced.
TEST_F(RecentFilesTest, ANameWithoutExtensionKeepsTheRestOfTheList) {
    writeRecent("3", {"Plan", "B.zyldocc"});
    ASSERT_TRUE(m_list.Load());
    ASSERT_EQ(m_announced.size(), 3);
    EXPECT_EQ(m_announced.at(0).caption, "&1 Plan");
    EXPECT_EQ(m_announced.at(1).caption, "&2 B (Document Collection)");
    EXPECT_EQ(m_announced.at(2).caption, "");
}

// Lists that cannot be read: False, and nothing announced, so the menu keeps what it showed.
TEST_F(RecentFilesTest, AnUnreadableListAnnouncesNothing) {
    struct Case {
        const char* name;
        const char* maxFiles;
        QStringList files;
        bool withFiles;
        QStringList slotsAfter;
    };
    const Case cases[] = {
        {"MAXFILES not a number", "x", {"A.zylitms"}, true, {"", ""}},
        {"no MAXFILES", nullptr, {"A.zylitms"}, true, {"", ""}},
        {"no FILES", "2", {}, false, {"", ""}},
        {"more files than slots", "1", {"A.zylitms", "B.zyldocc"}, true, {"A.zylitms"}},
        {"more slots than a menu could hold", "1000", {"A.zylitms"}, true, {"", ""}},
        {"no slots, one file", "0", {"A.zylitms"}, true, {}},
    };
    for (const Case& c : cases) {
        // A list read before: its slots are emptied by the failing load.
        writeRecent("2", {"Old.zylitms", "Older.zylitms"});
        ASSERT_TRUE(m_list.Load()) << c.name;
        m_announced.clear();
        writeRecent(c.maxFiles, c.files, c.withFiles);
        EXPECT_FALSE(m_list.Load()) << c.name;
        EXPECT_TRUE(m_announced.isEmpty()) << c.name;
        EXPECT_EQ(recentSlots(), c.slotsAfter) << c.name;
    }
    QFile::remove(MainFrame::settingsFilePath());
    EXPECT_FALSE(m_list.Load()) << "no file";
    EXPECT_TRUE(m_announced.isEmpty());
}

TEST_F(RecentFilesTest, SlotCountFollowsMaxFiles) {
    writeRecent("4", {"A.zylitms", "B.zyldocc", "C.zylfldc"});
    ASSERT_TRUE(m_list.Load());
    writeRecent("2", {"D.zylitms"});
    m_announced.clear();
    ASSERT_TRUE(m_list.Load());
    EXPECT_EQ(recentSlots(), (QStringList{"D.zylitms", ""})) << "the slots above 2 are dropped";
    EXPECT_EQ(m_announced.size(), 2);
    // No slots and no files: nothing to announce, and nothing failed.
    writeRecent("0", {});
    m_announced.clear();
    EXPECT_TRUE(m_list.Load());
    EXPECT_TRUE(m_announced.isEmpty());
    EXPECT_EQ(m_list.MaxFiles(), 0);
}

// A workspace saved or opened goes first in the list and is written to "zyl.xml": a name that is
// no XML name (blanks) reads back, the same name in another case moves up rather than doubling,
// the list keeps MAXFILES names, and the rest of the settings file stays.
TEST_F(RecentFilesTest, AddPutsTheFileFirstAndWritesTheList) {
    writeRecent("3", {"A.zylitms", "B.zyldocc"});
    ASSERT_TRUE(m_list.Load());
    struct Step {
        const char* added;
        QStringList slotsAfter;
    } const steps[] = {
        {"Pump structure.zylitms", {"Pump structure.zylitms", "A.zylitms", "B.zyldocc"}},
        {"b.ZYLDOCC", {"b.ZYLDOCC", "Pump structure.zylitms", "A.zylitms"}},
        {"R&D <1>.zylitmc", {"R&D <1>.zylitmc", "b.ZYLDOCC", "Pump structure.zylitms"}},
        {"Pump structure.zylitms", {"Pump structure.zylitms", "R&D <1>.zylitmc", "b.ZYLDOCC"}},
    };
    for (const Step& step : steps) {
        m_announced.clear();
        ASSERT_TRUE(m_list.Add(QString::fromUtf8(step.added))) << step.added;
        EXPECT_EQ(recentSlots(), step.slotsAfter) << step.added;
        EXPECT_EQ(m_announced.size(), 3) << "announced again";
        clsMRUFiles reread;  // as after a restart
        ASSERT_TRUE(reread.Load());
        QStringList names;
        for (int i = 1; i <= reread.MaxFiles(); ++i) names << reread.fileName(i);
        EXPECT_EQ(names, step.slotsAfter) << step.added;
    }
    EXPECT_EQ(m_announced.first().caption, "&1 Pump structure (Item Structure)");
    EXPECT_TRUE(zyltest::readFile(MainFrame::settingsFilePath()).contains("<FORM_STATE>0</FORM_STATE>"));

    // An unreadable list is left as it is.
    zyltest::writeFile(MainFrame::settingsFilePath(), "<ZYL><MRU><MAXFILES>x</MAXFILES><FILES/></MRU></ZYL>");
    EXPECT_FALSE(m_list.Add("C.zylitms"));
    EXPECT_EQ(zyltest::readFile(MainFrame::settingsFilePath()), "<ZYL><MRU><MAXFILES>x</MAXFILES><FILES/></MRU></ZYL>");
}

TEST_F(RecentFilesTest, RemoveTakesTheEntryOutAndWritesTheList) {
    writeRecent("3", {"A.zylitms", "B.zyldocc", "C.zylfldc"});
    ASSERT_TRUE(m_list.Load());
    ASSERT_TRUE(m_list.Remove("b.ZYLDOCC")) << "any letter case";
    EXPECT_EQ(recentSlots(), (QStringList{"A.zylitms", "C.zylfldc", ""}));
    clsMRUFiles reread;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.fileName(2), "C.zylfldc");
    ASSERT_TRUE(m_list.Remove("Unlisted.zylitms")) << "a name the list lacks leaves it as it is";
    EXPECT_EQ(recentSlots(), (QStringList{"A.zylitms", "C.zylfldc", ""}));
}

// A recent file whose workspace no longer exists (neither cached nor stored): the user is told
// so, and Yes takes the entry out of the list; nothing opens.
TEST_F(RecentFilesTest, ARecentFileThatNoLongerExistsSaysSoAndItsEntryMayGo) {
    FrmMain window;
    MainFrame frame;
    frame.adoptMainWindow(&window);
    writeRecent("3", {"Gone.zylitms", "B.zyldocc"});
    ASSERT_TRUE(window.MRUFiles()->Load());
    for (const int answer : {zyl::vb::No, zyl::vb::Yes}) {
        zyltest::scriptedDialogs().clear();
        zyltest::scriptedDialogs().planButton(answer);
        frame.OpenWorkspace(QStringLiteral("Gone.zylitms"));
        const auto& records = zyltest::scriptedDialogs().records();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().text.toStdString(),
                  "The workspace \"Gone\" no longer exists: it was deleted, or saved under another name. Remove it from "
                  "the recent files?");
        EXPECT_EQ(records.first().buttons(), zyl::vb::YesNo);
        EXPECT_EQ(window.MRUFiles()->fileName(1), answer == zyl::vb::Yes ? "B.zyldocc" : "Gone.zylitms");
    }
    window.setClosingByController(true);
    zyl::setMousePointer(0);
}

// The main window fills its recent-file tools from the announcements: caption, shown only with
// a caption, the file name as the whole tag, the group; a slot without a tool is ignored.
TEST_F(RecentFilesTest, TheMainWindowFillsItsRecentFileTools) {
    FrmMain window;
    auto* control = qobject_cast<IActiveToolBars*>(window.toolBarControl());
    ASSERT_NE(control, nullptr);
    IActiveToolBar* menu = control->addToolBar(QStringLiteral("File"), true);
    for (const char* id : {"Recent1", "Recent2", "Recent3"}) {
        IActiveTool* tool = menu->barTools()->addTool(QString::fromLatin1(id));
        tool->setName(QStringLiteral("old"));
        tool->setVisible(true);
    }
    writeRecent("4", {"A.zylitms", "B.zyldocc"});
    ASSERT_TRUE(window.MRUFiles()->Load());
    IActiveTools* tools = control->allTools();
    EXPECT_EQ(tools->tool("Recent1")->Name(), "&1 A (Item Structure)");
    EXPECT_TRUE(tools->tool("Recent1")->Visible());
    EXPECT_EQ(tools->tool("Recent1")->TagVariant(), "A.zylitms");
    EXPECT_EQ(tools->tool("Recent1")->GroupName(), "RecentFilesGroup");
    EXPECT_EQ(tools->tool("Recent2")->TagVariant(), "B.zyldocc");
    EXPECT_EQ(tools->tool("Recent3")->Name(), "");
    EXPECT_FALSE(tools->tool("Recent3")->Visible()) << "an empty slot hides its tool";
    EXPECT_FALSE(tools->Exists("Recent4"));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    window.setClosingByController(true);
    zyl::setMousePointer(0);  // a new main window is busy until the start-up shows it
}

}  // namespace
