// The find window and the facades: created from the plugin by identifier, their events
// around the modal window, the window's texts, layout and keys, and what each showing
// starts from. The window is the real one, driven with key and mouse events from a timer
// while Show runs.

#include "FindTestSupport.h"

#include "IclsFind.h"
#include "IclsQueryFind.h"
#include "IclsTreeFind.h"

#include "Dispatch.h"
#include "Variant.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace findtest;

namespace {

// The tests count on these three rows: "ab" is contained in rows 1 and 3, "xy" in row 2 alone. The
// grid belongs to the fixture and is lent to the finders as a plain pointer.
class FindWindowTest : public ::testing::Test {
protected:
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<zyl::FlexGrid> m_grid = makeGrid({{"abc"}, {"xyz"}, {"abd"}});
};

TEST_F(FindWindowTest, EveryFacadeIsCreatedByIdentifierWithoutRegardToCase) {
    EXPECT_TRUE(create<IclsFind>("zylFind.IclsFind"));
    EXPECT_TRUE(create<IclsTreeFind>("ZYLFIND.ICLSTREEFIND"));
    EXPECT_TRUE(create<IclsQueryFind>("zylfind.iclsqueryfind"));
    // The error has to come from the registry. If a null object were handed on instead, the cast
    // in create would fail and raise TypeMismatch.
    EXPECT_EQ(zyltest::errorOf([] { create<IclsFind>("zylFind.IclsNothing"); }), zyl::err::CannotCreateObject);
}

TEST_F(FindWindowTest, TheTitleIsTheTitleWordAndTheCaptionAndTheEventsComeAroundTheWindow) {
    struct Case {
        const char* caption;
        QString title;
    };
    // Without a caption the title keeps the space after its word, so "Find " is expected with the
    // blank at its end.
    for (const Case& c : {Case{"Items", QStringLiteral("Find Items")}, Case{nullptr, QStringLiteral("Find ")}}) {
        QObject* object = nullptr;
        auto finder = create<IclsFind>("zylFind.IclsFind", &object);
        if (c.caption) finder->setCaption(QString::fromLatin1(c.caption));
        EXPECT_EQ(finder->Caption(), c.caption ? QString::fromLatin1(c.caption) : QString());
        FindEvents events(object);
        QString title;
        QStringList eventsWhileShown;
        whenFindWindowShown([&](FindWindow& window) {
            title = window.dialog->windowTitle();
            // A copy taken while Show still runs proves that CloseFind has not come yet; the list
            // read after Show holds both events and could not tell. The action leaves the window
            // open, and whenFindWindowShown closes it afterwards.
            eventsWhileShown = events.events;
        });
        finder->Show(m_grid.get(), false);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(eventsWhileShown, QStringList{"OpenFind:hidden"});
        EXPECT_EQ(events.events, (QStringList{"OpenFind:hidden", "CloseFind:hidden"}));
        EXPECT_TRUE(boxes().isEmpty());
    }
}

TEST_F(FindWindowTest, TheWindowIsLaidOutWithItsResourceTexts) {
    auto finder = create<IclsFind>("zylFind.IclsFind");
    // The expectations below run inside the planned action. If no window came, none of them would
    // run and the test would pass, so the flag is checked after Show.
    bool checked = false;
    whenFindWindowShown([&](FindWindow& window) {
        checked = true;
        QDialog* d = window.dialog;
        EXPECT_EQ(d->size(), QSize(344, 103));  // 5160 x 1545 twips
        // Equal smallest and largest sizes are what makes the window fixed.
        EXPECT_EQ(d->minimumSize(), d->maximumSize());
        EXPECT_TRUE(d->windowFlags() & Qt::Tool);
        EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(d->windowFlags() & Qt::WindowStaysOnTopHint);
        // The designed places are in twips, 15 to the pixel: 1080, 240, 2655 and 315 become 72,
        // 16, 177 and 21. The other controls follow the same rule.
        EXPECT_EQ(window.condition->geometry(), QRect(72, 16, 177, 21));
        EXPECT_EQ(window.find->geometry(), QRect(256, 16, 81, 25));
        EXPECT_EQ(window.text->geometry(), QRect(72, 48, 177, 21));
        EXPECT_EQ(window.close->geometry(), QRect(256, 48, 81, 25));
        EXPECT_EQ(window.caseSensitive->geometry(), QRect(72, 80, 249, 13));
        auto* conditionLabel = d->findChild<QLabel*>(QStringLiteral("lblCondition"));
        auto* textLabel = d->findChild<QLabel*>(QStringLiteral("lblText"));
        ASSERT_TRUE(conditionLabel && textLabel);
        EXPECT_EQ(conditionLabel->pos(), QPoint(8, 20));
        // Here the division leaves a rest: 760 / 15 is 50.67, rounded to 51 and not cut to 50.
        EXPECT_EQ(textLabel->pos(), QPoint(8, 51));
        EXPECT_EQ(conditionLabel->text(), "Condition:");
        EXPECT_EQ(textLabel->text(), "Text:");
        EXPECT_EQ(window.find->text(), "&Find");
        EXPECT_EQ(window.close->text(), "&Close");
        EXPECT_EQ(window.caseSensitive->text(), "Case &sensitive");
        EXPECT_TRUE(window.find->isDefault());
        EXPECT_FALSE(window.condition->isEditable());
        ASSERT_EQ(window.condition->count(), 4);
        const QStringList texts{"Contains", "Matches exactly", "Starts with", "Matches the pattern (? * # [list])"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(window.condition->itemText(i), texts[i]);
            // The item data is one more than the index. typeSearch looks conditions up by this
            // number and not by their text, which comes from the resources.
            EXPECT_EQ(window.condition->itemData(i).toInt(), i + 1);
        }
        // Tab order: condition, text, case box, Find, Close.
        const QList<QWidget*> controls{window.condition, window.text, window.caseSensitive, window.find, window.close};
        QList<QWidget*> order;
        // The focus chain is a ring that may also hold labels and inner widgets, so the walk goes
        // on until it is back at the condition list and keeps just the five controls. The start
        // itself is not collected, which is why the expected list leaves out its first entry.
        for (QWidget* w = window.condition->nextInFocusChain(); w != window.condition && order.size() < 50;
             w = w->nextInFocusChain())
            if (controls.contains(w)) order << w;
        EXPECT_EQ(order, controls.mid(1));
        EXPECT_EQ(window.find->font().family(), "DejaVu Sans");  // the resource font
        EXPECT_EQ(window.find->font().pointSize(), 9);
    });
    finder->Show(m_grid.get(), false);
    EXPECT_TRUE(checked);
}

TEST_F(FindWindowTest, FindFollowsTheKeysAndEnterSearchesOnlyWhileItIsEnabled) {
    auto finder = create<IclsFind>("zylFind.IclsFind");
    // The states are gathered in order and compared once after Show, so a failure shows the whole
    // sequence and where it went astray.
    QStringList steps;
    whenFindWindowShown([&](FindWindow& window) {
        steps << (window.find->isEnabled() ? "enabled" : "disabled");
        window.text->setFocus();
        QTest::keyClick(window.text, Qt::Key_A);
        steps << (window.find->isEnabled() ? "enabled" : "disabled");
        // This removes the only character, and the release of the key finds the box empty, so Find
        // goes back to disabled.
        QTest::keyClick(window.text, Qt::Key_Backspace);
        steps << (window.find->isEnabled() ? "enabled" : "disabled");
        QTest::keyClick(window.text, Qt::Key_Return);  // Find is disabled: nothing happens
        // "open" also shows that Enter did not press Close in place of the disabled default
        // button.
        steps << (window.dialog->isVisible() ? "open" : "closed");
        // A change without the keyboard leaves the button as it is.
        window.text->setText(QStringLiteral("ab"));
        steps << (window.find->isEnabled() ? "enabled" : "disabled");
        // End changes no text, but its release makes the window look at the box again. It now
        // finds "ab" and enables Find, which the next Enter needs.
        QTest::keyClick(window.text, Qt::Key_End);
        steps << (window.find->isEnabled() ? "enabled" : "disabled");
        QTest::keyClick(window.text, Qt::Key_Return);  // searches: the window is unloaded
        steps << (window.dialog->isVisible() ? "open" : "closed");
    });
    finder->Show(m_grid.get(), false);
    EXPECT_EQ(steps, (QStringList{"disabled", "enabled", "disabled", "open", "disabled", "enabled", "closed"}));
    // "ab" was searched with Contains, the condition selected at load, and stands in "abc" and
    // "abd".
    EXPECT_EQ(finder->Count(), 2);
    EXPECT_EQ(markedRows(*m_grid->model()), (QList<int>{1, 3}));
}

TEST_F(FindWindowTest, EscAndCloseEndTheShowingWithoutASearchAndCountKeepsTheLastSearch) {
    QObject* object = nullptr;
    auto finder = create<IclsFind>("zylFind.IclsFind", &object);
    // This search sets the state that the three rounds below must leave alone: a count of 2 and
    // marks on rows 1 and 3.
    planSearch({QStringLiteral("ab")});
    finder->Show(m_grid.get(), false);
    ASSERT_EQ(finder->Count(), 2);

    for (const char* how : {"Esc", "Close", "close box"}) {
        // A new listener in each round holds that round's two events only, as the one before it is
        // destroyed and thereby disconnected.
        FindEvents events(object);
        whenFindWindowShown([how](FindWindow& window) {
            // "xyz" would match row 2 alone, so a search run by mistake would change the count to
            // 1 and move the mark. With "ab" it would go unnoticed.
            QTest::keyClicks(window.text, QStringLiteral("xyz"));
            if (QByteArray(how) == "Esc") QTest::keyClick(window.text, Qt::Key_Escape);
            else if (QByteArray(how) == "Close") QTest::mouseClick(window.close, Qt::LeftButton);
            else window.dialog->close();
            // This is checked inside the action because whenFindWindowShown closes a window left
            // open, and after Show it would be hidden in any case.
            EXPECT_FALSE(window.dialog->isVisible()) << how;
        });
        finder->Show(m_grid.get(), false);
        EXPECT_EQ(finder->Count(), 2) << how;
        EXPECT_EQ(markedRows(*m_grid->model()), (QList<int>{1, 3})) << how;
        EXPECT_EQ(events.events, (QStringList{"OpenFind:hidden", "CloseFind:hidden"})) << how;
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(FindWindowTest, EveryShowingStartsAgainFromContainsWithAnEmptyTextAndTheCaseBoxClear) {
    auto finder = create<IclsFind>("zylFind.IclsFind");
    // The first showing moves every setting away from its start without searching. Both showings
    // use the same finder, so anything kept from the first would appear in the second.
    whenFindWindowShown([](FindWindow& window) {
        window.condition->setCurrentIndex(3);
        QTest::keyClicks(window.text, QStringLiteral("abc"));
        QTest::keyClick(window.caseSensitive, Qt::Key_Space);
        ASSERT_TRUE(window.caseSensitive->isChecked());
    });
    // The last argument puts this showing on top, so that the second one can prove that the flag
    // is taken back as well.
    finder->Show(m_grid.get(), false, QString(), true);
    QStringList state;
    whenFindWindowShown([&state](FindWindow& window) {
        state << QString::number(window.condition->currentIndex()) << window.condition->currentData().toString()
              << window.text->text() << (window.caseSensitive->isChecked() ? "checked" : "clear")
              << (window.find->isEnabled() ? "enabled" : "disabled")
              << ((window.dialog->windowFlags() & Qt::WindowStaysOnTopHint) ? "on top" : "not on top");
    });
    finder->Show(m_grid.get(), false);
    // The first entry is the list index and the second the item data, both of the first condition,
    // "Contains".
    EXPECT_EQ(state, (QStringList{"0", "1", "", "clear", "disabled", "not on top"}));
}

TEST_F(FindWindowTest, CallersByNameShowWithTwoArgumentsAndReadCaptionAndCount) {
    // As the task list calls it: Show(grid, False), nothing more.
    std::shared_ptr<QObject> finder = zyl::CreateObject(QStringLiteral("zylFind.IclsFind"));
    // The property is written as "caption" and read below as "Caption": access by name does not
    // depend on case.
    zyl::SetProperty(finder.get(), QStringLiteral("caption"), QStringLiteral("Tasks"));
    QString title;
    planSearch({QStringLiteral("xy")}, [&title](FindWindow& window) { title = window.dialog->windowTitle(); });
    // The grid travels as an object inside a variant. The resource path and the on-top flag are
    // left out and must take their default values.
    zyl::CallByName(finder.get(), QStringLiteral("Show"), QVariantList{zyl::vbObject(m_grid.get()), false});
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(finder.get(), QStringLiteral("Caption"))), "Tasks");
    EXPECT_EQ(zyl::GetProperty(finder.get(), QStringLiteral("count")).toInt(), 1);
    EXPECT_EQ(title, "Find Tasks");
    // Of the three rows only "xyz" contains "xy", which agrees with the count of 1.
    EXPECT_EQ(markedRows(*m_grid->model()), QList<int>{2});
}

TEST_F(FindWindowTest, AResourceFileIsReadOnlyWhenThePathNamesAFolder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("find_de.xml"));
    // The file replaces the texts; its part "ZYLFIND" is read only when asked for.
    QByteArray file = "<RESOURCES VERSION=\"1\"><TEXT ID=\"LBL_FIND_CAPTION\">Suchen</TEXT>"
                      "<TEXT ID=\"LBL_FIND_TEXT\">Suchtext:</TEXT>"
                      "<PART ID=\"ZYLFIND\"><TEXT ID=\"LBL_FIND_TEXT\">Text im Teil:</TEXT></PART></RESOURCES>";
    zyltest::writeFile(path, file);
    struct Case {
        QString path;
        bool tree;
        QString title;
        QString textLabel;
    };
    // The titles end in a blank because no caption is set. A name without a folder leaves the
    // built-in texts. In the tree case the part's label replaces the one from the file's top
    // level, while the title, which the part does not hold, stays "Suchen ".
    const QList<Case> cases{
        {path, false, QStringLiteral("Suchen "), QStringLiteral("Suchtext:")},
        {QStringLiteral("find_de.xml"), false, QStringLiteral("Find "), QStringLiteral("Text:")},
        // The tree finder reads the file and then its part "ZYLFIND".
        {path, true, QStringLiteral("Suchen "), QStringLiteral("Text im Teil:")},
    };
    QTreeWidget tree;
    new QTreeWidgetItem(&tree, QStringList{QStringLiteral("node")});
    for (const Case& c : cases) {
        // These are declared inside the loop so that a window that never showed leaves them empty,
        // not filled with the texts of the case before.
        QString title, label;
        whenFindWindowShown([&](FindWindow& window) {
            title = window.dialog->windowTitle();
            label = window.dialog->findChild<QLabel*>(QStringLiteral("lblText"))->text();
        });
        // Each case gets a finder of its own, so texts replaced from the file by one case cannot
        // reach the next. The temporary pointer lives to the end of the statement and so keeps the
        // finder alive until Show returns.
        if (c.tree) create<IclsTreeFind>("zylFind.IclsTreeFind")->Show(&tree, false, c.path);
        else create<IclsFind>("zylFind.IclsFind")->Show(m_grid.get(), false, c.path);
        EXPECT_EQ(title, c.title) << c.path.toStdString();
        EXPECT_EQ(label, c.textLabel) << c.path.toStdString();
    }
}

TEST_F(FindWindowTest, DestroyingOneFinderLeavesTheTextsOfAnothersWindow) {
    auto first = create<IclsFind>("zylFind.IclsFind");
    auto second = create<IclsFind>("zylFind.IclsFind");
    QString title;
    whenFindWindowShown([&](FindWindow& window) {
        // The reset happens while the second finder's Show is still running, so resources shared
        // between the finders would be missing from here on.
        first.reset();  // the finder made before the one whose window is open
        title = window.dialog->windowTitle();
        // The text matches none of the three rows, which makes the second finder show its box
        // after the first is gone. Its title and text then prove that the resources are still
        // there.
        typeSearch(window, {QStringLiteral("nothing like it")});
        QTest::mouseClick(window.find, Qt::LeftButton);
    });
    second->setCaption(QStringLiteral("Items"));
    second->Show(m_grid.get(), false);
    EXPECT_EQ(title, "Find Items");
    EXPECT_EQ(boxes(), QStringList{"Find|Nothing matching the text was found.|64"});
}

}  // namespace
