// The tree finder through "zylFind.IclsTreeFind" on a QTreeWidget: colours, selection and
// count of the matching nodes, its case-sensitive "Exact", the reset of earlier marks, an
// empty tree, and an object that is no tree.

#include "FindTestSupport.h"

#include "IclsTreeFind.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace findtest;

namespace {

const QString kTreeNotFoundBox = QStringLiteral("Find|Nothing matching the text was found.|64");

// root
//   "abc"        (collapsed)
//     "ABC"
//   "abcd"
//   "x abc"
class TreeFinderTest : public ::testing::Test {
protected:
    TreeFinderTest() {
        m_tree.resize(300, 200);
        auto* root = new QTreeWidgetItem(&m_tree, QStringList{QStringLiteral("root")});
        auto* abc = new QTreeWidgetItem(root, QStringList{QStringLiteral("abc")});
        new QTreeWidgetItem(abc, QStringList{QStringLiteral("ABC")});
        new QTreeWidgetItem(root, QStringList{QStringLiteral("abcd")});
        new QTreeWidgetItem(root, QStringList{QStringLiteral("x abc")});
        m_tree.expandAll();
        abc->setExpanded(false);
        // The tree's own colour is not white: a search still resets every node to white.
        QPalette palette = m_tree.palette();
        palette.setColor(QPalette::Base, Qt::yellow);
        m_tree.setPalette(palette);
    }

    QTreeWidgetItem* node(const char* text) {
        return m_tree.findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    // The nodes with the mark colour, in order, and the selected ones.
    QStringList marked() {
        QStringList out;
        for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
            const QColor colour = (*it)->background(0).color();
            if (colour == QApplication::palette().color(QPalette::Active, QPalette::Button)) out << (*it)->text(0);
            else EXPECT_EQ(colour, QColor(Qt::white)) << (*it)->text(0).toStdString();
        }
        return out;
    }
    QStringList selected() {
        QStringList out;
        for (QTreeWidgetItem* item : m_tree.selectedItems()) out << item->text(0);
        return out;
    }
    qint32 search(const Search& s, bool caseBox = false) {
        Search typed = s;
        typed.caseSensitive = caseBox || s.caseSensitive;
        auto finder = create<IclsTreeFind>("zylFind.IclsTreeFind");
        planSearch(typed);
        finder->Show(&m_tree, false);
        return finder->Count();
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    QTreeWidget m_tree;
};

TEST_F(TreeFinderTest, ExactAlwaysCountsLetterCase) {
    for (bool caseBox : {false, true}) {
        zyltest::scriptedDialogs().clear();
        EXPECT_EQ(search({QStringLiteral("abc"), QStringLiteral("Exact")}, caseBox), 1);
        EXPECT_EQ(marked(), QStringList{"abc"});
        EXPECT_EQ(search({QStringLiteral("Abc"), QStringLiteral("Exact")}, caseBox), 0);
        EXPECT_EQ(boxes(), QStringList{kTreeNotFoundBox});
    }
}

TEST_F(TreeFinderTest, EveryMatchIsColouredAndCountedAndTheLastIsTheSelectedNode) {
    EXPECT_EQ(search({QStringLiteral("abc")}), 4);
    EXPECT_EQ(marked(), (QStringList{"abc", "ABC", "abcd", "x abc"}));
    EXPECT_EQ(selected(), QStringList{"x abc"});
    // The node under its collapsed parent is marked and counted, and stays hidden.
    EXPECT_FALSE(node("abc")->isExpanded());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(TreeFinderTest, ANodeMarkedBeforeAndNotMatchingNowIsWhiteAndUnselected) {
    EXPECT_EQ(search({QStringLiteral("x a"), QStringLiteral("Starts")}), 1);
    EXPECT_EQ(selected(), QStringList{"x abc"});
    EXPECT_EQ(search({QStringLiteral("abc?"), QStringLiteral("WildCard")}), 1);
    EXPECT_EQ(marked(), QStringList{"abcd"});
    EXPECT_EQ(selected(), QStringList{"abcd"});
    EXPECT_EQ(node("x abc")->background(0).color(), QColor(Qt::white));
}

TEST_F(TreeFinderTest, ATreeWithoutNodesShowsTheBoxAfterTheWindowClosed) {
    m_tree.clear();
    EXPECT_EQ(search({QStringLiteral("abc")}), 0);
    EXPECT_EQ(boxes(), QStringList{kTreeNotFoundBox});
    EXPECT_FALSE(boxOverFindWindow(0));
}

TEST_F(TreeFinderTest, AnObjectThatIsNoTreeIsATypeMismatchAfterOpenFindAndNoWindowOpens) {
    QObject* object = nullptr;
    auto finder = create<IclsTreeFind>("zylFind.IclsTreeFind", &object);
    FindEvents events(object);
    QLabel label;
    bool windowSeen = false;
    // No window is expected: a short look from a timer instead of planning a search.
    QTimer::singleShot(0, [&windowSeen] { windowSeen = findWindowShown(); });
    EXPECT_EQ(zyltest::errorOf([&] { finder->Show(&label, false); }), zyl::err::TypeMismatch);
    QCoreApplication::processEvents();
    EXPECT_EQ(events.events, QStringList{"OpenFind:hidden"});
    EXPECT_FALSE(windowSeen);
}

}  // namespace
