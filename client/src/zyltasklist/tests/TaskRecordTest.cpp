// The task record and the task collection: reading the TASK element, the derived values,
// the grid row data and the keyed collection.

#include "TaskListTestSupport.h"
#include "TestSupport.h"
#include "clsTasksCollection.h"
#include "clsXmlWrapper.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace tasklisttest;

namespace {

// A record loaded from a TASK element built with these changes.
struct LoadedTask {
    clsXmlWrapper doc;
    clsTask task;
    // Holds what LoadFromNode raised instead of letting it escape, so a test can examine a failed
    // load. Number 0 means the record was read, and tests check that before they trust the task's
    // values.
    zyl::VbError error{0, QString()};
    explicit LoadedTask(const QByteArray& element) {
        QString err;
        doc.loadXml(QString::fromUtf8(element), err);
        error = zyltest::raisedError([&] { task.LoadFromNode(doc.getRootNode()); });
    }
};

// Only the exact text "*" marks a task as unread; " *" and "**" count as read. Likewise only "Yes"
// in that spelling gives the current project's colour, not "yes" or "YES". The last row shows that
// the two are independent: bold because unread, yet in the other colour.
TEST(TaskRecord, DerivedValuesFollowTheExactFlags) {
    const struct {
        const char* unread;
        const char* current;
        const char* read;
        const char* unreadFlag;
        const char* style;
        const char* color;
    } cases[] = {
        {"*", "Yes", "0", "1", "Bold", "-2147483640"},
        {"", "yes", "1", "0", "Regular", "14737632"},
        {" *", "YES", "1", "0", "Regular", "14737632"},
        {"**", "No", "1", "0", "Regular", "14737632"},
        {"*", "", "0", "1", "Bold", "14737632"},
    };
    for (const auto& c : cases) {
        LoadedTask t(taskElement({{"EO_USER_TASK.JUST_ARRIVED_FLAG", c.unread}, {"FLAGS.IS_CURRENT_PROJECT", c.current}}));
        ASSERT_EQ(t.error.number(), 0) << t.error.description().toStdString();
        EXPECT_EQ(t.task.MarkAsRead(), c.read) << c.unread;
        EXPECT_EQ(t.task.MarkAsUnread(), c.unreadFlag) << c.unread;
        EXPECT_EQ(t.task.FontStyle(), c.style) << c.unread;
        EXPECT_EQ(t.task.FontColor(), c.color) << c.current;
        // The element carries "X" as its task picture, so this value does not come from the
        // attribute.
        EXPECT_EQ(t.task.TaskPic(), "BMP_TASK");
    }
}

// Parts are compared as they stand, with case and blanks. "DOC, ITEM" splits into "DOC" and "
// ITEM", and the second matches nothing because of its leading blank. Repeated and unknown names
// do no harm.
TEST(TaskRecord, AttachedObjectsAreSplitAtBareCommasOnly) {
    const struct {
        const char* list;
        bool doc, item, formula, material;
    } cases[] = {
        {"DOC,ITEM", true, true, false, false},
        {"DOC, ITEM", true, false, false, false},
        {"doc", false, false, false, false},
        {"", false, false, false, false},
        {"FORMULA,MATERIAL,FORMULA,OTHER", false, false, true, true},
    };
    for (const auto& c : cases) {
        LoadedTask t(taskElement({{"FLAGS.ATTACHED_OBJS", c.list}}));
        ASSERT_EQ(t.error.number(), 0);
        EXPECT_EQ(t.task.AttachedDoc(), c.doc) << c.list;
        EXPECT_EQ(t.task.AttachedItem(), c.item) << c.list;
        EXPECT_EQ(t.task.AttachedFormula(), c.formula) << c.list;
        EXPECT_EQ(t.task.AttachedMaterial(), c.material) << c.list;
    }
}

// Each case breaks one attribute, either by leaving it out or by giving it an unusable value, and
// the description must name that attribute. 32768 is the first value above the 16-bit signed
// range.
TEST(TaskRecord, AnUnreadableElementFailsWith5300NamingTheAttribute) {
    const struct {
        const char* what;
        QString missing;
        QList<QPair<QString, QString>> changes;
        const char* named;
    } cases[] = {
        {"no task picture", "FLAGS.TASK_PIC", {}, "FLAGS.TASK_PIC"},
        {"no step", "EO_USER_TASK.STEP_ID", {}, "EO_USER_TASK.STEP_ID"},
        {"no attachment list", "FLAGS.ATTACHED_OBJS", {}, "FLAGS.ATTACHED_OBJS"},
        {"an empty flag", "", {{"FLAGS.ACTION_PICKUP", ""}}, "FLAGS.ACTION_PICKUP"},
        {"a flag that is no number", "", {{"FLAGS.ACTION_PICKUP", "yes"}}, "FLAGS.ACTION_PICKUP"},
        {"a flag beyond 16 bits", "", {{"FLAGS.ACTION_DELEGATE", "32768"}}, "FLAGS.ACTION_DELEGATE"},
    };
    for (const auto& c : cases) {
        LoadedTask t(taskElement(c.changes, c.missing));
        EXPECT_EQ(t.error.number(), 5300) << c.what;
        EXPECT_TRUE(t.error.description().contains(QString::fromLatin1(c.named))) << c.what << ": "
                                                                                  << t.error.description().toStdString();
    }
    // The counterpart to the failing cases: both ends of the 16-bit range, -32768 and 32767, are
    // still read and returned unchanged.
    for (const char* value : {"0", "1", "-32768", "32767"}) {
        LoadedTask t(taskElement({{"FLAGS.ACTION_PICKUP", value}}));
        EXPECT_EQ(t.error.number(), 0) << value;
        EXPECT_EQ(t.task.ActionPickUp(), QString::fromLatin1(value).toShort()) << value;
    }
}

TEST(TaskRecord, RowDataHasFiftyTypedPairsInOrder) {
    // Fixes the default locale before the record is loaded, so date and number handling cannot
    // vary with the machine running the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    LoadedTask t(taskElement({{"EO_USER_TASK.ARRIVAL_DATE", "FOREVER"}, {"EO_USER_TASK.CREATE_DATE", "13/45/2025"}}));
    ASSERT_EQ(t.error.number(), 0);
    const zyl::VbArray rows = t.task.GetRowData();
    // Upper bounds are inclusive and the rows start at 0, so 49 means fifty rows; in the second
    // dimension 0 is the name and 1 the value.
    ASSERT_EQ(rows.ubound(1), 49);
    ASSERT_EQ(rows.ubound(2), 1);
    // The same name stands at rows 9 and 36 and both must carry the same value, so code that looks
    // up a row by name finds two.
    EXPECT_EQ(rows.at(9, 0).toString(), "FONT_STYLE");
    EXPECT_EQ(rows.at(36, 0).toString(), "FONT_STYLE");
    EXPECT_EQ(rows.at(9, 1), rows.at(36, 1));
    EXPECT_EQ(rows.at(8, 0).toString(), "TASK_COLOR");
    // The types are checked as well as the values, since a number delivered as text would still
    // pass toInt().
    EXPECT_EQ(rows.at(8, 1).typeId(), QMetaType::Short);
    EXPECT_EQ(rows.at(8, 1).toInt(), 0);
    EXPECT_EQ(rows.at(30, 1).toInt(), 0);
    EXPECT_EQ(rows.at(3, 0).toString(), "FLAGS.ACTION_PICKUP");
    EXPECT_EQ(rows.at(3, 1).typeId(), QMetaType::Short);
    EXPECT_EQ(rows.at(31, 1).typeId(), QMetaType::Bool);
    EXPECT_TRUE(rows.at(31, 1).toBool());
    // FOREVER is no date either, but it passes through to the row, unlike the impossible creation
    // date below, which becomes empty.
    EXPECT_EQ(rows.at(17, 1).toString(), "FOREVER");
    EXPECT_EQ(rows.at(25, 1).toString(), "") << "not a date";
    EXPECT_EQ(t.task.CreateDate(), "13/45/2025") << "the record keeps the server text";
    // The row name differs from the attribute it would be looked up by in the element,
    // EO_USER_TASK.ACTIVITY_DESCR.
    EXPECT_EQ(rows.at(28, 0).toString(), "EO_USER_TASK.ACTIVITY_DESCRIPTION");
    EXPECT_EQ(rows.at(38, 1).toString(), "BMP_TASK");
    EXPECT_EQ(rows.at(49, 0).toString(), "EO_USER_TASK.PRIORITY");
}

// The three ids together form the collection's key; the unread mark defaults to "*", so a task
// counts as new unless a test says otherwise.
QByteArray taskWithIds(const QString& step, const QString& eo, const QString& route, const QString& unread = "*") {
    return taskElement({{"EO_USER_TASK.STEP_ID", step},
                        {"EO_USER_TASK.EO_ID", eo},
                        {"EO_USER_TASK.ROUTE_ID", route},
                        {"EO_USER_TASK.JUST_ARRIVED_FLAG", unread}});
}

// The document is local and gone on return, while the tests go on reading the stored task. An
// error from AddFromNode passes to the caller, which lets a test catch the refusal of a duplicate.
void addTo(clsTasksCollection& tasks, const QByteArray& element) {
    clsXmlWrapper doc;
    QString err;
    doc.loadXml(QString::fromUtf8(element), err);
    tasks.AddFromNode(doc.getRootNode());
}

TEST(TaskCollection, KeysAreUnambiguousAndDuplicatesRefused) {
    clsTasksCollection tasks;
    addTo(tasks, taskWithIds("7", "89", "1"));
    addTo(tasks, taskWithIds("78", "9", "1", ""));  // joined without separator both read "7891"
    EXPECT_EQ(tasks.Count(), 2);
    // The second task was added with an empty unread mark, so only the first counts as new.
    EXPECT_EQ(tasks.CountNewTasks(), 1);
    // The same three ids again raise error 457, and the collection must be unchanged afterwards.
    EXPECT_EQ(zyltest::errorOf([&] { addTo(tasks, taskWithIds("7", "89", "1")); }), 457);
    EXPECT_EQ(tasks.Count(), 2) << "the first entry stays";
    // Positions count from 1 in the order of adding, so 2 is the task with step 78.
    EXPECT_EQ(tasks.Item(2)->StepID(), "78");
    EXPECT_TRUE(tasks.ItemExist(clsTasksCollection::taskKey("78", "9", "1")));
    // These ids also join to "7891" but belong to no entry, so a key made by plain joining would
    // wrongly report a match.
    EXPECT_FALSE(tasks.ItemExist(clsTasksCollection::taskKey("7", "8", "91")));
    // Asking whether a position beyond the end exists is answered with false, whereas fetching it
    // raises error 9 and removing unknown ids raises error 5.
    EXPECT_FALSE(tasks.ItemExist(3));
    EXPECT_EQ(zyltest::errorOf([&] { tasks.Item(3); }), 9);
    EXPECT_EQ(zyltest::errorOf([&] { tasks.Remove("1", "2", "3"); }), 5);
}

// The current task is held apart from the collection's entries, so code still working on a task
// can read it after it was removed from the list.
TEST(TaskCollection, CurrentTaskOutlivesItsRemovalUntilTheNextSelection) {
    clsTasksCollection tasks;
    addTo(tasks, taskWithIds("10", "EO-3", "R-DCO"));
    tasks.SetCurrentTask(clsTasksCollection::taskKey("10", "EO-3", "R-DCO"));
    ASSERT_TRUE(tasks.CurrentTask());
    tasks.Remove("10", "EO-3", "R-DCO");
    EXPECT_EQ(tasks.Count(), 0);
    ASSERT_TRUE(tasks.CurrentTask());
    EXPECT_EQ(tasks.CurrentTask()->EOID(), "EO-3");
    // The key no longer names an entry, so selecting it leaves no current task rather than keeping
    // the old one.
    tasks.SetCurrentTask(clsTasksCollection::taskKey("10", "EO-3", "R-DCO"));
    EXPECT_FALSE(tasks.CurrentTask());
    // Clearing an empty collection must raise no error and leave the count at 0.
    tasks.RemoveAll();  // on an empty collection
    EXPECT_EQ(tasks.Count(), 0);
}

}  // namespace
