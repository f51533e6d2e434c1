// The application bar's groups as the main program fills them: the real application-bar
// control, the real store in a temporary per-user tree, and the shipped resource texts.

#include "ZylTestSupport.h"
#include "clsStencilBar.h"
#include "modGlobals.h"

#include "AppBar.h"
#include "clsSharedRes.h"
#include "clsStoreWrapper.h"
#include "zylStore.h"
#include "zylres.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "ExpectedCriticalError.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace {

// One entry of a group: key, caption, icon number and data joined by "|".
QStringList stencilEntries(zylappbar::AppBar& bar, const QString& groupKey) {
    // Walks the path a late-bound caller takes, BandArea, Groups, the group, GroupItems, so the
    // tests see the entries through the bar's own properties rather than through what the fill
    // methods were given.
    const QVariant band = zyl::GetProperty(&bar, QStringLiteral("BandArea"));
    const QVariant group =
        zyl::CallByName(zyl::GetProperty(band, QStringLiteral("Groups")), QStringLiteral("Item"), {groupKey});
    const QVariant items = zyl::GetProperty(group, QStringLiteral("GroupItems"));
    QStringList entries;
    const int count = zyl::CLng(zyl::CallByName(items, QStringLiteral("Count")));
    // Item counts from 1, so the loop includes count itself.
    for (int i = 1; i <= count; ++i) {
        const QVariant item = zyl::CallByName(items, QStringLiteral("Item"), {i});
        entries << QStringList{zyl::vbText(zyl::GetProperty(item, QStringLiteral("KEY"))),
                               zyl::vbText(zyl::GetProperty(item, QStringLiteral("Caption"))),
                               zyl::vbText(zyl::GetProperty(item, QStringLiteral("Icon"))),
                               zyl::vbText(zyl::GetProperty(item, QStringLiteral("Data")))}
                       .join(QLatin1Char('|'));
    }
    return entries;
}

// Builds an answer of one row per name, with the name in column 0 and column 1 left unset. Three
// names give rows 0 to 2; an empty list gives the bounds 0 to -1, an array without rows, which the
// test of the empty answers uses.
QVariant stencilList(const QStringList& names) {
    zyl::VbArray array = zyl::VbArray::make2(0, int(names.size()) - 1, 0, 1);
    for (int i = 0; i < names.size(); ++i) array.set(i, 0, names.at(i));
    return zyl::vbArray(array);
}

// Holds one bar and the object under test for each test. The groups don't exist at the start: a
// test calls UpdStencilGrpTitle first, unless it is about their absence.
class StencilBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylResComponent();
        registerZylStoreComponent();
        const QString download = m_tree.folder("DOWNLOAD_DIR");
        // The shipped texts are copied into the temporary tree and loaded from there, so the
        // source tree is only read.
        zyltest::writeFile(download + "zylres.xml",
                           zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/zylres.xml")));
        auto res = std::make_shared<clsSharedRes>();
        res->LoadResFile(download + "zylres.xml");
        modGlobals::SetSharedRes(res);
    }
    // The shared texts are global to the process; left set, they would reach the next test.
    void TearDown() override { modGlobals::SetSharedRes(nullptr); }

    QObject* group(const QString& key) {
        return zyl::toObject(zyl::CallByName(
            zyl::GetProperty(m_bar.bandAreaObject(), QStringLiteral("Groups")), QStringLiteral("Item"), {key}));
    }
    QList<zyl::ScriptedDialogs::Record> boxes() const { return zyltest::scriptedDialogs().records(); }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    zylappbar::AppBar m_bar;
    // Keeps the address of m_bar, so it has to be declared after it: members are built in this
    // order and destroyed in reverse.
    clsStencilBar m_stencil{&m_bar};
};

// Which names each group lists, with which key, caption, icon and data.
TEST_F(StencilBarTest, GroupsListTheNamesTheyAcceptWithKeysByPosition) {
    m_stencil.UpdStencilGrpTitle();
    // The place in this list matters, as it ends up in the keys: "Parts.old.xml" is 0 and
    // "f.zylFldS" is 11. Plan.zylitms stands at 1 and again at 9.
    const QStringList names = {
        "Parts.old.xml", "Plan.zylitms", "Plan.txt", "Plan", ".", "..", "...zylitms", "..zylitms", "....zylitms",
        "Plan.zylitms", "m.ZYLMATC", "f.zylFldS",
    };
    clsStencilBar::fillSpacesGroup(group("keyWorkSpaces"), stencilList(names));
    clsStencilBar::fillQueryGroup(group("keyQueries"), stencilList(names));
    // A key is the name and its place in the answer, not in the group: the first entry is _1
    // because the name at 0 was passed over, and the repeated name gets _9, so its key stays
    // distinct. The caption loses the last extension only. "...zylitms" and "..zylitms" would be
    // captioned ".." and "." and are left out, while "....zylitms" becomes "..." and stays.
    EXPECT_EQ(stencilEntries(m_bar, "keyWorkSpaces"),
              (QStringList{"Plan.zylitms_1|Plan|2|Plan.zylitms", "....zylitms_8|...|2|....zylitms",
                           "Plan.zylitms_9|Plan|2|Plan.zylitms", "m.ZYLMATC_10|m|13|m.ZYLMATC",
                           "f.zylFldS_11|f|8|f.zylFldS"}));
    // The queries take each name with a dot in it, whatever its extension, all with icon 50; only
    // "Plan" at place 3 is missing. "." is accepted too and has an empty caption.
    EXPECT_EQ(stencilEntries(m_bar, "keyQueries"),
              (QStringList{"Parts.old.xml_0|Parts.old|50|Parts.old.xml", "Plan.zylitms_1|Plan|50|Plan.zylitms",
                           "Plan.txt_2|Plan|50|Plan.txt", "._4||50|.", ".._5|.|50|..", "...zylitms_6|..|50|...zylitms",
                           "..zylitms_7|.|50|..zylitms", "....zylitms_8|...|50|....zylitms",
                           "Plan.zylitms_9|Plan|50|Plan.zylitms", "m.ZYLMATC_10|m|50|m.ZYLMATC",
                           "f.zylFldS_11|f|50|f.zylFldS"}));
    EXPECT_TRUE(boxes().isEmpty());
}

// The last extension decides, in any letter case, and 0 stands for a name that is no workspace:
// "a.zylitms.bak" ends in another extension, "zylitms" has no dot, and "a.zylitm" lacks the final
// letter.
TEST_F(StencilBarTest, IconNumbersFollowTheWorkspaceExtensions) {
    const struct {
        const char* name;
        int icon;
    } cases[] = {
        {"a.zylitmc", 1}, {"a.ZYLITMS", 2}, {"a.zyldocc", 3}, {"a.zyldocs", 4}, {"a.zyleoc", 5},  {"a.zyleos", 6},
        {"a.zylfldc", 7}, {"a.zylflds", 8}, {"a.zylgens", 11}, {"a.zylfrmc", 12}, {"a.zylmatc", 13}, {"a.zylitm", 0},
        {"a.xml", 0},     {"zylitms", 0},  {"a.zylitms.bak", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(clsStencilBar::spaceIcon(QString::fromLatin1(c.name)), c.icon) << c.name;
}

// A rebuild empties the group first; an answer that is no array leaves it empty.
TEST_F(StencilBarTest, AnswersThatAreNoArrayLeaveTheGroupEmpty) {
    m_stencil.UpdStencilGrpTitle();
    // An empty value, a plain string and an array without rows. The string is a name the
    // workspaces group would accept inside an array, so an empty group shows that it was not taken
    // for a list of one.
    for (const QVariant& answer : {QVariant(), QVariant(QStringLiteral("Plan.zylitms")), stencilList({})}) {
        // Both groups are filled anew in each pass; otherwise the second and third answers would
        // meet groups that are empty already and prove nothing.
        clsStencilBar::fillSpacesGroup(group("keyWorkSpaces"), stencilList({"A.zylitms", "B.zylitms"}));
        clsStencilBar::fillQueryGroup(group("keyQueries"), stencilList({"Q.xml"}));
        clsStencilBar::fillSpacesGroup(group("keyWorkSpaces"), answer);
        clsStencilBar::fillQueryGroup(group("keyQueries"), answer);
        EXPECT_TRUE(stencilEntries(m_bar, "keyWorkSpaces").isEmpty());
        EXPECT_TRUE(stencilEntries(m_bar, "keyQueries").isEmpty());
    }
}

// Lists longer than a 16-bit position are listed whole.
TEST_F(StencilBarTest, ListsBeyondThirtyTwoThousandNamesAreListedWhole) {
    m_stencil.UpdStencilGrpTitle();
    QStringList names;
    // The places run from 0 to 32769, two past 32767, the highest a signed 16-bit number holds.
    for (int i = 0; i < 32770; ++i) names << QStringLiteral("q%1.xml").arg(i);
    clsStencilBar::fillQueryGroup(group("keyQueries"), stencilList(names));
    const QStringList entries = stencilEntries(m_bar, "keyQueries");
    // Stops the test on a wrong size, since last() must not be called on an empty list.
    ASSERT_EQ(entries.size(), 32770);
    EXPECT_EQ(entries.last(), "q32769.xml_32769|q32769|50|q32769.xml");
}

// The captions from the resource texts, and the groups filled from the store; a rebuild of
// the workspaces leaves the queries group alone.
TEST_F(StencilBarTest, RefreshesFillTheGroupsFromTheStore) {
    m_stencil.UpdStencilGrpTitle();
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(group("keyWorkSpaces"), QStringLiteral("Caption"))), "Workspaces");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(group("keyQueries"), QStringLiteral("Caption"))), "Queries");

    // This wrapper is never handed to m_stencil; the refresh has to find the stored files by
    // itself.
    clsStoreWrapper store;
    ASSERT_TRUE(store.IPutWorkSpaceFile(QStringLiteral("Plan.zylitms"), QStringLiteral("<x/>")));
    ASSERT_TRUE(store.IPutQueryFile(QStringLiteral("Parts.xml"), QStringLiteral("<q/>"), true));
    m_stencil.RefreshGroups();
    EXPECT_EQ(stencilEntries(m_bar, "keyWorkSpaces"), QStringList{"Plan.zylitms_0|Plan|2|Plan.zylitms"});
    EXPECT_EQ(stencilEntries(m_bar, "keyQueries"), QStringList{"Parts.xml_0|Parts|50|Parts.xml"});

    ASSERT_TRUE(store.IPutWorkSpaceFile(QStringLiteral("Bom.zyldocs"), QStringLiteral("<x/>")));
    // Stored before the workspaces are rebuilt, so a rebuild that also touched the queries would
    // show Later.xml below.
    ASSERT_TRUE(store.IPutQueryFile(QStringLiteral("Later.xml"), QStringLiteral("<q/>"), true));
    m_stencil.RefreshSpacesFolder();
    EXPECT_EQ(stencilEntries(m_bar, "keyWorkSpaces").size(), 2);
    EXPECT_EQ(stencilEntries(m_bar, "keyQueries"), QStringList{"Parts.xml_0|Parts|50|Parts.xml"});
    EXPECT_TRUE(boxes().isEmpty());
}

// Groups that are missing: reported by the member that needs one, silently skipped by the
// workspaces rebuild on a bar without any group.
TEST_F(StencilBarTest, MissingGroupsAreReportedWhereARebuildNeedsThem) {
    // Both expectations stand ahead of the first call that fails and last until the end of the
    // test, as each member fails more than once.
    zyltest::ExpectedCriticalError reported1(QStringLiteral("clsStencilBar:RefreshQueryFolder"));
    zyltest::ExpectedCriticalError reported2(QStringLiteral("clsStencilBar:RefreshSpacesFolder"));
    m_stencil.RefreshSpacesFolder();
    EXPECT_TRUE(boxes().isEmpty()) << "no group at all: nothing to rebuild";

    m_stencil.RefreshQueryFolder();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().last().details.contains(QStringLiteral("clsStencilBar:RefreshQueryFolder"))) << boxes().last().details.toStdString();

    // With one group on the bar it no longer counts as a bar without groups, so the missing
    // keyWorkSpaces is now reported instead of skipped.
    zyl::CallByName(m_bar.bandAreaObject(), QStringLiteral("SetGroup"), {QStringLiteral("keyQueries"), QStringLiteral("Q"), true});
    m_stencil.RefreshSpacesFolder();
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes().last().details.contains(QStringLiteral("clsStencilBar:RefreshSpacesFolder"))) << boxes().last().details.toStdString();

    // Both rebuilds run, each reporting its own failure.
    clsStencilBar orphan(nullptr);
    orphan.RefreshGroups();
    // Two boxes come from the steps above. The next two show the order, workspaces before queries,
    // and that a missing bar is reported by the workspaces rebuild, unlike a bar without groups.
    ASSERT_EQ(boxes().size(), 4);
    EXPECT_TRUE(boxes().at(2).details.contains(QStringLiteral("clsStencilBar:RefreshSpacesFolder")));
    EXPECT_TRUE(boxes().at(3).details.contains(QStringLiteral("clsStencilBar:RefreshQueryFolder")));
}

}  // namespace
