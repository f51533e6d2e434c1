// clsCbarsWrapper: the command-bar component, building, drop-down buttons and the tools of
// bars and menus.
#include "clsCbarsWrapper.h"

#include "ICommandBars.h"
#include "zylcbars.h"
#include "zylres.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>

using zyltest::errorOf;

namespace {

// The path ends in a slash, so file names are appended to it directly.
const QString kCbarsFixtures = QStringLiteral(ZYL_TEST_SOURCE_DIR "/tests/fixtures/");


// One flat opaque colour fills the picture, so a single pixel is enough to tell afterwards which
// entry a button's picture came from.
QPixmap picture(Qt::GlobalColor color) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    return QPixmap::fromImage(image);
}

// The order of the collection is kept, so comparing the result checks the sequence of the ids and
// any repeats as well as their presence.
QStringList idsOf(const QVariant& collection) {
    QStringList ids;
    for (const QVariant& id : zyl::toCollection(collection).items()) ids << id.toString();
    return ids;
}

// A control with a tool bar holding a drop-down button "ID_Drp" that offers the menu of
// "ID_mnuNew", whose entries A, B and C the cases set up.
class CbarsWrapperTest : public ::testing::Test {
protected:
    // Registration runs once for the whole suite. A case that takes a component out of the
    // registry has to put it back, or the cases after it cannot create theirs.
    static void SetUpTestSuite() {
        registerZylCbarsComponent();
        registerZylResComponent();
    }
    // Besides the call by the test framework, cases call this directly to start again with a fresh
    // control. The wrapper and the recorded dialogs are not reset by that.
    void SetUp() override {
        m_object = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
        m_control = qobject_cast<IActiveToolBars*>(m_object.get());
        IActiveTools* bar = m_control->addToolBar(QStringLiteral("Standard"), false)->barTools();
        bar->addTool(QStringLiteral("ID_Plain"));
        m_button = bar->addTool(QStringLiteral("ID_Drp"), cbars::TypeDropDown);
        // Counting the fields from 0, field 1 is the action that an entry replaces and field 3
        // names the menu tool. The fifth field is there to show whether a member rewrote the tag,
        // since rewriting keeps four fields.
        m_button->setTagVariant(QStringLiteral("ID_Drp;old;2;ID_mnuNew;extra"));
        m_button->setName(QStringLiteral("Old"));
        m_button->setToolTipText(QStringLiteral("old tip"));
        // The menu tool is added to the control's tools and not to the bar. The button reaches it
        // through field 3 of its tag alone.
        m_menu = m_control->allTools()->addTool(QStringLiteral("ID_mnuNew"), cbars::TypeMenu);
        for (const char* id : {"A", "B", "C"}) {
            IActiveTool* entry = m_menu->menuTools()->addTool(QString::fromLatin1(id));
            // Both markers are filled by the one argument, so entry A gets the tag "A;actA;0".
            // Field 1, "actA", is what ends up in field 1 of the button's tag.
            entry->setTagVariant(QStringLiteral("%1;act%1;0").arg(QString::fromLatin1(id)));
            entry->setName(QStringLiteral("Name %1").arg(QString::fromLatin1(id)));
            entry->setToolTipText(QStringLiteral("tip %1").arg(QString::fromLatin1(id)));
        }
    }
    IActiveTool* entry(const char* id) { return m_control->allTools()->tool(QString::fromLatin1(id)); }
    // Entries: enabled flag and picture per entry.
    void setEntries(bool a, bool b, bool c, bool pictureA, bool pictureB, bool pictureC) {
        // A null pixmap stands for "no picture" and also takes away one set earlier.
        const QPixmap none;
        entry("A")->setEnabled(a);
        entry("B")->setEnabled(b);
        entry("C")->setEnabled(c);
        entry("A")->setPicture(pictureA ? picture(Qt::red) : none);
        entry("B")->setPicture(pictureB ? picture(Qt::green) : none);
        entry("C")->setPicture(pictureC ? picture(Qt::blue) : none);
    }
    // The button must have a picture here, because pixel (0, 0) lies outside a null image.
    QRgb buttonColour() { return m_button->Picture().value<QPixmap>().toImage().pixel(0, 0); }

    zyltest::ScriptedDialogsScope m_dialogs;
    std::shared_ptr<QObject> m_object;
    // These three pointers own nothing. They point into the control held by m_object and are
    // renewed by SetUp(), so a copy taken before a direct SetUp() call must not be used after it.
    IActiveToolBars* m_control = nullptr;
    IActiveTool* m_button = nullptr;
    IActiveTool* m_menu = nullptr;
    clsCbarsWrapper m_wrapper;
};

// replaceDropDownButtonOperation: the button stands for the first enabled entry, or, with
// none enabled and no picture of its own, for the entries one after the other until one
// gives it a picture.
TEST_F(CbarsWrapperTest, ReplaceDropDownButtonOperation) {
    // The second case shows the path: A is disabled but gives the bare button its red picture, B
    // is passed over, and C, the first enabled entry, sets tag, name and tip. C has no picture, so
    // red stays. In the third case A brings no picture, B brings green, and C is no longer taken.
    const struct {
        const char* what;
        bool enabled[3];
        bool pictures[3];
        bool buttonPicture;
        bool enabledAfter;
        const char* tag;
        const char* name;
        const char* tip;
        QRgb colour;  // 0: no picture
    } cases[] = {
        {"third enabled, first with a picture", {false, false, true}, {true, false, true}, false, true,
         "ID_Drp;actC;2;ID_mnuNew", "Name C", "tip C", QColor(Qt::blue).rgb()},
        {"third enabled without a picture keeps the first's", {false, false, true}, {true, false, false}, false, true,
         "ID_Drp;actC;2;ID_mnuNew", "Name C", "tip C", QColor(Qt::red).rgb()},
        {"none enabled: the first with a picture", {false, false, false}, {false, true, false}, false, false,
         "ID_Drp;actB;2;ID_mnuNew", "Name B", "tip B", QColor(Qt::green).rgb()},
        {"none enabled, no pictures: the last", {false, false, false}, {false, false, false}, false, false,
         "ID_Drp;actC;2;ID_mnuNew", "Name C", "tip C", 0},
        {"none enabled, a button with a picture keeps its face", {false, false, false}, {true, true, true}, true, false,
         "ID_Drp;old;2;ID_mnuNew", "Old", "old tip", QColor(Qt::yellow).rgb()},
    };
    for (const auto& c : cases) {
        // The framework prepares the fixture once per test, so each case rebuilds it. Otherwise
        // the tag, name and picture left by the case before would decide the result.
        SetUp();
        setEntries(c.enabled[0], c.enabled[1], c.enabled[2], c.pictures[0], c.pictures[1], c.pictures[2]);
        // No entry is yellow, so a yellow button afterwards has kept its own picture.
        m_button->setPicture(c.buttonPicture ? picture(Qt::yellow) : QPixmap());
        m_wrapper.replaceDropDownButtonOperation(m_object.get());
        EXPECT_EQ(m_button->Enabled(), c.enabledAfter) << c.what;
        EXPECT_EQ(m_button->TagVariant(), QString::fromLatin1(c.tag)) << c.what << " (four fields)";
        EXPECT_EQ(m_button->Name(), QString::fromLatin1(c.name)) << c.what;
        EXPECT_EQ(m_button->ToolTipText(), QString::fromLatin1(c.tip)) << c.what;
        // The picture is tested before the pixel is read. The 0 for "no picture" cannot be
        // mistaken for a colour, because opaque colours carry 0xFF in their alpha byte.
        EXPECT_EQ(m_button->hasPicture() ? buttonColour() : 0u, c.colour) << c.what;
    }

    // No menu named: disabled, and the tag rewritten with an empty field 3.
    SetUp();
    // This tag has fields 0 to 2 and no field 3. The rewritten tag still has four fields, hence
    // the semicolon at its end.
    m_button->setTagVariant(QStringLiteral("ID_Drp;act;2"));
    m_wrapper.replaceDropDownButtonOperation(m_object.get());
    EXPECT_FALSE(m_button->Enabled());
    EXPECT_EQ(m_button->TagVariant(), "ID_Drp;act;2;");
}

// The one-tool members copy less (see the comparison of the three members).
TEST_F(CbarsWrapperTest, OneToolMembersCopyLess) {
    // B is the first enabled entry. A is disabled but has a picture, so taking the picture from
    // the wrong entry would show red instead of green.
    setEntries(false, true, true, true, true, false);
    // The button starts disabled although B is enabled, so a member that switched it on would be
    // noticed.
    m_button->setEnabled(false);
    // Refreshing changes the tag alone: field 1 becomes B's action and the fifth field is dropped.
    m_wrapper.refreshDropDownButton(m_object.get(), QStringLiteral("ID_Drp"));
    EXPECT_EQ(m_button->TagVariant(), "ID_Drp;actB;2;ID_mnuNew");
    EXPECT_EQ(m_button->Name(), "Old");
    EXPECT_FALSE(m_button->hasPicture());
    EXPECT_FALSE(m_button->Enabled()) << "refresh leaves the enabled state";

    // This member also copies the name and the picture, but it does not enable the button again
    // even though it found an enabled entry.
    m_wrapper.replaceDropDownButtonOperationOfTool(m_object.get(), QStringLiteral("ID_Drp"));
    EXPECT_EQ(m_button->Name(), "Name B");
    EXPECT_EQ(buttonColour(), QColor(Qt::green).rgb());
    EXPECT_EQ(m_button->ToolTipText(), "old tip") << "the tool tip stays";
    EXPECT_FALSE(m_button->Enabled());

    // No enabled entry: OfTool disables and keeps face and tag; refresh changes nothing.
    setEntries(false, false, false, true, true, true);
    // Starting from an enabled button separates the two members: the first has to leave it
    // enabled, the second has to disable it.
    m_button->setEnabled(true);
    // The fifth field is back, so even a rewrite that kept the action would be seen by its loss.
    m_button->setTagVariant(QStringLiteral("ID_Drp;x;2;ID_mnuNew;extra"));
    m_wrapper.refreshDropDownButton(m_object.get(), QStringLiteral("ID_Drp"));
    EXPECT_TRUE(m_button->Enabled());
    EXPECT_EQ(m_button->TagVariant(), "ID_Drp;x;2;ID_mnuNew;extra");
    m_wrapper.replaceDropDownButtonOperationOfTool(m_object.get(), QStringLiteral("ID_Drp"));
    EXPECT_FALSE(m_button->Enabled());
    EXPECT_EQ(m_button->TagVariant(), "ID_Drp;x;2;ID_mnuNew;extra");
    EXPECT_EQ(m_button->Name(), "Name B");

    // Not a drop-down button, or no menu named: nothing changes.
    IActiveTool* plain = m_control->allTools()->tool(QStringLiteral("ID_Plain"));
    // The tag names an existing menu in field 3, so it must be the type of the tool, not its tag,
    // that makes both members leave it alone.
    plain->setTagVariant(QStringLiteral("ID_Plain;p;0;ID_mnuNew"));
    m_wrapper.replaceDropDownButtonOperationOfTool(m_object.get(), QStringLiteral("ID_Plain"));
    m_wrapper.refreshDropDownButton(m_object.get(), QStringLiteral("ID_Plain"));
    EXPECT_EQ(plain->TagVariant(), "ID_Plain;p;0;ID_mnuNew");
    EXPECT_TRUE(plain->Enabled());
    // Field 3 is present but empty. Here the button stays enabled, whereas
    // replaceDropDownButtonOperation disables a button that names no menu.
    m_button->setTagVariant(QStringLiteral("ID_Drp;y;2;"));
    m_button->setEnabled(true);
    m_wrapper.replaceDropDownButtonOperationOfTool(m_object.get(), QStringLiteral("ID_Drp"));
    EXPECT_TRUE(m_button->Enabled());
    EXPECT_EQ(m_button->TagVariant(), "ID_Drp;y;2;");

    EXPECT_EQ(errorOf([&] { m_wrapper.refreshDropDownButton(m_object.get(), QStringLiteral("ID_Nope")); }),
              zyl::err::ToolNotFound)
        << "the control's errors reach the caller";
}

// The tools of one tool and of named bars.
TEST_F(CbarsWrapperTest, ToolIdsOfToolsAndBars) {
    // The id is passed in and out, so it has to be a variable whose value is checked after the
    // call.
    QString id = QStringLiteral("ID_Drp");
    // The button comes first, then the entries in menu order, and the menu tool itself last.
    EXPECT_EQ(idsOf(m_wrapper.GetToolIdsOfTool(m_object.get(), id)), QStringList({"ID_Drp", "A", "B", "C", "ID_mnuNew"}));
    EXPECT_EQ(id, "ID_mnuNew") << "a drop-down button names its menu tool afterwards";
    EXPECT_EQ(idsOf(m_wrapper.GetToolIdsOfTool(m_object.get(), id)), QStringList({"A", "B", "C", "ID_mnuNew"}));
    EXPECT_EQ(id, "ID_mnuNew");
    id = QStringLiteral("ID_Plain");
    EXPECT_EQ(idsOf(m_wrapper.GetToolIdsOfTool(m_object.get(), id)), QStringList({"ID_Plain"}));
    // An empty id gives an empty collection, while an unknown id gives Nothing. Code that uses the
    // result has to allow for both.
    id.clear();
    EXPECT_EQ(idsOf(m_wrapper.GetToolIdsOfTool(m_object.get(), id)), QStringList());
    id = QStringLiteral("ID_Nope");
    EXPECT_TRUE(zyl::IsNothing(m_wrapper.GetToolIdsOfTool(m_object.get(), id)));

    // The unknown bar is skipped and the repeated one adds nothing. Unlike the list for a single
    // tool, the list for a bar leaves out the menu tool ID_mnuNew.
    EXPECT_EQ(idsOf(m_wrapper.GetToolIdsOfToolBars(m_object.get(), QStringLiteral("Nope;Standard;Standard"))),
              QStringList({"ID_Plain", "ID_Drp", "A", "B", "C"}));
    EXPECT_EQ(idsOf(m_wrapper.GetToolIdsOfToolBars(m_object.get(), QStringLiteral("Nope"))), QStringList());
    EXPECT_EQ(idsOf(m_wrapper.GetToolIdsOfToolBars(m_object.get(), QString())), QStringList());
    // ID_Plain stands before the button on the bar, yet the result is Nothing and not a partial
    // list.
    m_button->setTagVariant(QStringLiteral("ID_Drp;x;2;ID_Gone"));
    EXPECT_TRUE(zyl::IsNothing(m_wrapper.GetToolIdsOfToolBars(m_object.get(), QStringLiteral("Standard"))))
        << "a menu tool the control lacks ends the member";
}

// Building through the component; the tables it keeps.
TEST_F(CbarsWrapperTest, BuildsAndKeepsTheTables) {
    EXPECT_TRUE(zyl::IsEmpty(m_wrapper.StaticState())) << "the component's current table: none yet";
    EXPECT_EQ(errorOf([&] { clsCbarsWrapper().GetActionStatesAndMapping(kCbarsFixtures + QStringLiteral("sample_cbars.xml")); }),
              zyl::err::ObjectVariableNotSet)
        << "it needs a component made earlier";

    // Init comes before the build, since a wrapper on which nothing was called before has no
    // component to forward to, as the check above shows.
    m_wrapper.Init(kCbarsFixtures + QStringLiteral("cbars_res.xml"));
    m_wrapper.BuildCommandBars(kCbarsFixtures + QStringLiteral("sample_cbars.xml"), m_object.get(), QString(), false,
                               QString(), true);
    EXPECT_EQ(m_control->allTools()->tool(QStringLiteral("ID_Save"))->Name(), "&Save workspace");
    EXPECT_EQ(zyl::toArray(m_wrapper.StaticState()).ubound(1), 4);
    EXPECT_EQ(zyl::toArray(m_wrapper.ActionState()).ubound(2), 3);
    // The lookup goes by name, so StaticState has to stay reachable as a property and not just as
    // a C++ method.
    EXPECT_TRUE(zyl::IsArray(zyl::GetProperty(&m_wrapper, QStringLiteral("StaticState")))) << "a public member";

    // The tables stay the wrapper's while the component reads another file.
    const QVariant kept = m_wrapper.StaticState();
    m_wrapper.GetActionStatesAndMapping(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/settings/mnuzyl.xml"));
    EXPECT_EQ(m_wrapper.StaticState(), kept);

    // A second, empty control keeps the bars built above out of the counts below.
    auto other = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
    // One bar is asked for by name and one is built. With "Refresh" as the last argument,
    // ID_Refresh is missing from the control's tools.
    m_wrapper.BuildToolBar(kCbarsFixtures + QStringLiteral("sample_cbars.xml"), other.get(), QStringLiteral("Standard"),
                           QStringLiteral("Refresh"));
    auto* otherControl = qobject_cast<IActiveToolBars*>(other.get());
    EXPECT_EQ(otherControl->toolBarCount(), 1);
    EXPECT_FALSE(otherControl->allTools()->Exists(QStringLiteral("ID_Refresh")));

    // The control still holds the bar from the call before, and two is the total expected after
    // this build.
    m_wrapper.BuildCommandBarsDefault(kCbarsFixtures + QStringLiteral("sample_cbars.xml"), other.get(), QString());
    EXPECT_EQ(otherControl->toolBarCount(), 2);
    EXPECT_EQ(m_wrapper.CommandItem(), nullptr);
}

// A component that cannot be made: the box, then the forwarding member fails.
TEST_F(CbarsWrapperTest, TellsWhenTheComponentCannotBeMade) {
    EXPECT_EQ(m_wrapper.myCreateObject(QStringLiteral("zylnothere.INothing")), nullptr);
    // The reference stays bound to the recorder's list, so the box shown further down appears in
    // it as the second record.
    const auto& boxes = zyltest::scriptedDialogs().records();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "Error in: clsCbarsWrapper.myCreateObject\r\n"
                             "Unable to Create Component: (strClassName=zylnothere.INothing)");
    EXPECT_EQ(boxes[0].title, "ZYL Client - Error");
    EXPECT_EQ(boxes[0].icon(), zyl::vb::Critical);

    // The registry is shared by the whole process, so the component is registered again at the
    // end. The checks in between are EXPECTs, which do not leave the test early when they fail and
    // so do not skip that step.
    zyl::unregisterComponent(QStringLiteral("zylcbars.ICommandBars"));
    clsCbarsWrapper wrapper;
    EXPECT_EQ(errorOf([&] { wrapper.Init(kCbarsFixtures + QStringLiteral("cbars_res.xml")); }), zyl::err::ObjectVariableNotSet);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].text.endsWith(QStringLiteral("(strClassName=zylcbars.ICommandBars)")));
    registerZylCbarsComponent();
}

}  // namespace
