// The application-bar control on the offscreen platform: groups and entries through the
// members its caller uses by name, and the two events from real key and mouse input.

#include "AppBar.h"
#include "AppBarGroup.h"
#include "zylappbar.h"

#include "TestSupport.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Each test gets a new bar made by its program id and drives it mostly through calls by name, as a
// late-bound caller would; m_bar serves for the signal spies, the widget lookups and the input.
// Dialogs are scripted, so a question is answered from a plan instead of waiting for a user.
class AppBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylAppBarComponent();
        // Plans and records are shared between tests, so leftovers of an earlier one are dropped
        // first.
        zyltest::scriptedDialogs().clear();
        m_object = zyl::CreateObject(QStringLiteral("zylappbar.appbar"));
        m_bar = qobject_cast<zylappbar::AppBar*>(m_object.get());
        ASSERT_NE(m_bar, nullptr);
        m_bar->resize(160, 400);
        // isVisible() of a child is false while its window is hidden, so the visibility checks
        // need the bar shown.
        m_bar->show();
    }
    void TearDown() override { zyltest::scriptedDialogs().clear(); }

    QVariant band() const { return zyl::GetProperty(m_bar, QStringLiteral("BandArea")); }
    QVariant groups() const { return zyl::GetProperty(band(), QStringLiteral("Groups")); }
    QVariant group(const QString& key) const { return zyl::CallByName(groups(), QStringLiteral("Item"), {key}); }
    QVariant items(const QString& key) const { return zyl::GetProperty(group(key), QStringLiteral("GroupItems")); }
    int itemCount(const QString& key) const { return zyl::CInt(zyl::CallByName(items(key), QStringLiteral("Count"))); }
    void setGroup(const QString& key, const QString& caption) {
        zyl::CallByName(band(), QStringLiteral("SetGroup"), {key, caption, true});
    }
    void add(const QString& groupKey, const QString& key, const QString& caption, int icon, const QString& data) {
        zyl::CallByName(group(groupKey), QStringLiteral("AddGroupItem"), {key, caption, icon, data});
    }
    QListWidget* list(const QString& key) const {
        // findChild compares object names with regard to case, so the key has to be spelled as in
        // the first SetGroup, unlike a key given to the collections.
        return m_bar->findChild<QListWidget*>(QStringLiteral("lst_") + key);
    }
    // Selects the entry at the row and presses the key on its list.
    void pressOn(const QString& groupKey, int row, Qt::Key key) {
        QListWidget* l = list(groupKey);
        ASSERT_NE(l, nullptr);
        // The bar's event filter acts on the list's current item, so the row has to be current
        // before the key arrives.
        l->setCurrentRow(row);
        QTest::keyClick(l, key);
    }

    std::shared_ptr<QObject> m_object;
    // Points to the bar that m_object owns, and is valid as long as m_object holds it.
    zylappbar::AppBar* m_bar = nullptr;
};

// Covers a key opened before it exists, a SetGroup repeated for an existing key and the switching
// of lists. The repeat changes the caption and makes no second group, so three calls leave two
// groups.
TEST_F(AppBarTest, GroupsAreMadeBySetGroupAndOpenGroupNeverFails) {
    zyl::CallByName(band(), QStringLiteral("OpenGroup"), {QStringLiteral("keyWorkSpaces")});  // no group yet
    EXPECT_EQ(zyl::CInt(zyl::CallByName(groups(), QStringLiteral("Count"))), 0);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(band(), QStringLiteral("CurrentGroup"))), nullptr);

    setGroup(QStringLiteral("keyWorkSpaces"), QStringLiteral("Workspaces"));
    setGroup(QStringLiteral("keyQueries"), QStringLiteral("Queries"));
    setGroup(QStringLiteral("keyWorkSpaces"), QStringLiteral("Saved workspaces"));  // a caption only
    EXPECT_EQ(zyl::CInt(zyl::CallByName(groups(), QStringLiteral("Count"))), 2);
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(group(QStringLiteral("KEYWORKSPACES")), QStringLiteral("Caption"))),
              "Saved workspaces");

    // One group open at a time: the first one made, until another is opened.
    EXPECT_TRUE(list(QStringLiteral("keyWorkSpaces"))->isVisible());
    // SetGroup hid this list because the first group was already open.
    EXPECT_FALSE(list(QStringLiteral("keyQueries"))->isVisible());
    zyl::CallByName(band(), QStringLiteral("OpenGroup"), {QStringLiteral("keyQueries")});
    EXPECT_FALSE(list(QStringLiteral("keyWorkSpaces"))->isVisible());
    EXPECT_TRUE(list(QStringLiteral("keyQueries"))->isVisible());
    // A click on a header opens its group.
    QTest::mouseClick(m_bar->findChild<QToolButton*>(QStringLiteral("hdr_keyWorkSpaces")), Qt::LeftButton);
    EXPECT_TRUE(list(QStringLiteral("keyWorkSpaces"))->isVisible());
    EXPECT_FALSE(list(QStringLiteral("keyQueries"))->isVisible());
}

// Walks both ways of removal in RemoveGroupItem and checks that the collection and the list widget
// stay in step. With Parts.old, B and C present, B is not the first entry and is removed by key;
// Parts.old is then the head and is removed by position.
TEST_F(AppBarTest, EntriesAreAddedAndRemovedByKey) {
    setGroup(QStringLiteral("keyQueries"), QStringLiteral("Queries"));
    const QString g = QStringLiteral("keyQueries");
    add(g, QStringLiteral("Parts.old.xml_0"), QStringLiteral("Parts.old"), 50, QStringLiteral("Parts.old.xml"));
    add(g, QStringLiteral("B.xml_1"), QStringLiteral("B"), 50, QStringLiteral("B.xml"));
    add(g, QStringLiteral("C.xml_2"), QStringLiteral("C"), 50, QStringLiteral("C.xml"));
    ASSERT_EQ(itemCount(g), 3);
    const QVariant first = zyl::CallByName(items(g), QStringLiteral("Item"), {1});
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(first, QStringLiteral("KEY"))), "Parts.old.xml_0");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(first, QStringLiteral("Data"))), "Parts.old.xml");
    const QVariant byKey = zyl::CallByName(items(g), QStringLiteral("Item"), {QStringLiteral("b.xml_1")});
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(byKey, QStringLiteral("Data"))), "B.xml");

    zyl::CallByName(group(g), QStringLiteral("RemoveGroupItem"), {QStringLiteral("B.xml_1")});
    ASSERT_EQ(itemCount(g), 2);
    ASSERT_EQ(list(g)->count(), 2);
    EXPECT_EQ(list(g)->item(0)->text(), "Parts.old");
    EXPECT_EQ(list(g)->item(1)->text(), "C");

    // The head removed by its key: the others are still found by theirs.
    zyl::CallByName(group(g), QStringLiteral("RemoveGroupItem"), {QStringLiteral("PARTS.OLD.XML_0")});
    const QVariant last = zyl::CallByName(items(g), QStringLiteral("Item"), {QStringLiteral("C.xml_2")});
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(last, QStringLiteral("Data"))), "C.xml");
    ASSERT_EQ(list(g)->count(), 1);
    EXPECT_EQ(list(g)->item(0)->text(), "C");
    // C and D are now present, so the loop below runs twice.
    add(g, QStringLiteral("D.xml_3"), QStringLiteral("D"), 50, QStringLiteral("D.xml"));

    // Emptying a group the way its caller does: the first entry's key, until none is left.
    while (itemCount(g) > 0) {
        // Read anew on each pass, since removal deletes the former head and the next entry moves
        // to position 1.
        const QVariant head = zyl::CallByName(items(g), QStringLiteral("Item"), {1});
        zyl::CallByName(group(g), QStringLiteral("RemoveGroupItem"), {zyl::GetProperty(head, QStringLiteral("KEY"))});
    }
    EXPECT_EQ(list(g)->count(), 0);
}

// A failed call must leave both the entries and the rows as they were. AddGroupItem puts the entry
// into the collection before it makes the row, so error 457 comes before the list is touched; a
// removal with an unknown key raises 5 before a row is taken.
TEST_F(AppBarTest, KeysThatClashOrAreMissingRaiseAsACollectionDoes) {
    setGroup(QStringLiteral("keyWorkSpaces"), QStringLiteral("Workspaces"));
    const QString g = QStringLiteral("keyWorkSpaces");
    add(g, QStringLiteral("Plan.zylitms_0"), QStringLiteral("Plan"), 2, QStringLiteral("Plan.zylitms"));
    const struct {
        const char* name;
        std::function<void()> call;
        qint32 number;
    } cases[] = {
        {"a key already present", [&] { add(g, QStringLiteral("PLAN.ZYLITMS_0"), "x", 2, "x"); }, 457},
        {"removing a key not present",
         [&] { zyl::CallByName(group(g), QStringLiteral("RemoveGroupItem"), {QStringLiteral("nope")}); }, 5},
        {"a group not present", [&] { group(QStringLiteral("keyQueries")); }, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const zyl::VbError& error) {
            EXPECT_EQ(error.number(), c.number);
        }
        EXPECT_EQ(itemCount(g), 1);
        EXPECT_EQ(list(g)->count(), 1);
    }
}

// Enter and a double click must give the same signal with the same arguments, and neither may ask
// a question.
TEST_F(AppBarTest, ChoosingAnEntryRaisesItemChosenWithItsGroup) {
    setGroup(QStringLiteral("keyWorkSpaces"), QStringLiteral("Workspaces"));
    setGroup(QStringLiteral("keyQueries"), QStringLiteral("Queries"));
    add(QStringLiteral("keyQueries"), QStringLiteral("Q.xml_0"), QStringLiteral("Q"), 50, QStringLiteral("Q.xml"));
    // keyQueries was made second, so its list is hidden until opened; the mouse input below needs
    // it on screen.
    zyl::CallByName(band(), QStringLiteral("OpenGroup"), {QStringLiteral("keyQueries")});
    QSignalSpy chosen(m_bar, &zylappbar::AppBar::ItemChosen);

    pressOn(QStringLiteral("keyQueries"), 0, Qt::Key_Return);
    QListWidget* l = list(QStringLiteral("keyQueries"));
    // visualItemRect is in viewport coordinates, which is why the clicks go to the viewport and
    // not to the list.
    const QRect rect = l->visualItemRect(l->item(0));
    ASSERT_TRUE(rect.isValid());
    // A double click as the window system delivers it: a click, then the double-click event.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, rect.center());

    // One signal comes from Enter and one from the double click; the single click before it adds
    // none.
    ASSERT_EQ(chosen.count(), 2);
    for (const auto& arguments : chosen) {
        EXPECT_EQ(arguments.at(0).toString(), "keyQueries");
        EXPECT_EQ(arguments.at(1).toString(), "Q.xml_0");
    }
    // Set by chooseItem; OpenGroup alone would have left it null.
    QObject* current = zyl::toObject(zyl::GetProperty(band(), QStringLiteral("CurrentGroup")));
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(current, QStringLiteral("KEY"))), "keyQueries");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// Delete asks first, naming the entry; only a Yes raises ItemDelete.
TEST_F(AppBarTest, DeleteAsksAndRaisesItemDeleteOnlyWhenConfirmed) {
    setGroup(QStringLiteral("keyWorkSpaces"), QStringLiteral("Workspaces"));
    add(QStringLiteral("keyWorkSpaces"), QStringLiteral("Plan.zylitms_0"), QStringLiteral("Plan"), 2,
        QStringLiteral("Plan.zylitms"));
    QSignalSpy deleted(m_bar, &zylappbar::AppBar::ItemDelete);
    QSignalSpy chosen(m_bar, &zylappbar::AppBar::ItemChosen);
    // Both rows can run on the same entry, since even a confirmed deletion leaves it in the group.
    const struct {
        int answer;
        int events;
    } cases[] = {{zyl::vb::No, 0}, {zyl::vb::Yes, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Without this the second pass would find two records, the question of the No pass
        // included.
        zyltest::scriptedDialogs().clear();
        deleted.clear();
        // The answer has to be planned before the key press, because the question is asked while
        // that key event is being handled.
        zyltest::scriptedDialogs().planButton(c.answer);
        pressOn(QStringLiteral("keyWorkSpaces"), 0, Qt::Key_Delete);
        const auto& records = zyltest::scriptedDialogs().records();
        ASSERT_EQ(records.size(), 1);
        EXPECT_TRUE(records[0].text.contains(QStringLiteral("\"Plan\""))) << records[0].text.toStdString();
        // The question is sent with an icon and a default button as well; buttons() gives just the
        // button set.
        EXPECT_EQ(records[0].buttons(), zyl::vb::YesNo);
        ASSERT_EQ(deleted.count(), c.events);
        if (c.events) {
            EXPECT_EQ(deleted.at(0).at(0).toString(), "keyWorkSpaces");
            EXPECT_EQ(deleted.at(0).at(1).toString(), "Plan.zylitms_0");
        }
    }
    EXPECT_EQ(chosen.count(), 0);
    // The control leaves the entry to its caller, which deletes the file and rebuilds the group.
    EXPECT_EQ(itemCount(QStringLiteral("keyWorkSpaces")), 1);
}

// A bad value keeps what was set before. The second call has an empty name and the size "x", which
// counts as 0 points, so neither is applied and the size stays 8.
TEST_F(AppBarTest, SetBarFontSetsFamilyAndSizeAndIgnoresBadSizes) {
    zyl::CallByName(m_bar, QStringLiteral("SetBarFont"), {QStringLiteral("DejaVu Sans"), 8, 0});
    EXPECT_EQ(m_bar->font().family(), "DejaVu Sans");
    EXPECT_EQ(m_bar->font().pointSize(), 8);
    zyl::CallByName(m_bar, QStringLiteral("SetBarFont"), {QString(), QStringLiteral("x"), QStringLiteral("y")});
    EXPECT_EQ(m_bar->font().pointSize(), 8);
}

}  // namespace
