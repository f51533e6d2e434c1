// The tool-bar control: tools, bars and menus as Qt widgets, and its events.
#include "ActiveComboBox.h"
#include "ActiveTool.h"
#include "ActiveToolBar.h"
#include "ActiveToolBars.h"
#include "ActiveTools.h"
#include "DropDownButton.h"

#include "Collection.h"
#include "Dispatch.h"
#include "ModGeneral.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QElapsedTimer>
#include <QTest>
#include <QHelpEvent>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <functional>

using zyltest::errorOf;

namespace {

using zylcbars::ActiveTool;


QStringList toolIdsOf(zylcbars::ActiveTools* tools) {
    QStringList ids;
    for (ActiveTool* tool : tools->toolList()) ids << tool->ID();
    return ids;
}

// What the control raised.
struct EventLog {
    QStringList clicks;
    QStringList dropDowns;
    QStringList closeUps;
    explicit EventLog(zylcbars::ActiveToolBars* control) {
        QObject::connect(control, &zylcbars::ActiveToolBars::ToolClick, control,
                         [this](QObject* tool) { clicks << static_cast<ActiveTool*>(tool)->ID(); });
        QObject::connect(control, &zylcbars::ActiveToolBars::ToolDropDown, control,
                         [this](QObject* tool, int, int) { dropDowns << static_cast<ActiveTool*>(tool)->ID(); });
        QObject::connect(control, &zylcbars::ActiveToolBars::ComboCloseUp, control,
                         [this](QObject* tool) { closeUps << static_cast<ActiveTool*>(tool)->ID(); });
    }
};

// Closes the pop-up menu a call is about to show, once the menu runs its own loop.
void closePopupSoon() {
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
}

class ActiveToolBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A menu bar with a File menu, a tool bar, a pop-up menu and a drop-down button.
        auto* menuBar = static_cast<zylcbars::ActiveToolBar*>(m_control.addToolBar(QStringLiteral("Menu"), true));
        m_file = static_cast<ActiveTool*>(menuBar->barTools()->addTool(QStringLiteral("ID_mnuFile"), cbars::TypeMenu));
        m_file->setName(QStringLiteral("&File"));
        m_file->menuTools()->addTool(QStringLiteral("ID_Save"));
        m_file->menuTools()->addTool(QStringLiteral("ID_Close"));
        m_toolBar = static_cast<zylcbars::ActiveToolBar*>(m_control.addToolBar(QStringLiteral("Standard"), false));
        m_toolBar->barTools()->addTool(QStringLiteral("ID_Save"));
        m_create = static_cast<ActiveTool*>(m_control.allTools()->addTool(QStringLiteral("ID_mnuCreate"), cbars::TypeMenu));
        m_create->menuTools()->addTool(QStringLiteral("ID_Create_Item"));
        m_create->menuTools()->addTool(QStringLiteral("ID_Create_Doc"));
        m_drop = static_cast<ActiveTool*>(m_toolBar->barTools()->addTool(QStringLiteral("ID_Create_Drp"), cbars::TypeDropDown));
        m_drop->setTagVariant(QStringLiteral("ID_Create_Drp;CreateItem;2;ID_mnuCreate"));
    }

    ActiveTool* tool(const QString& id) { return static_cast<ActiveTool*>(m_control.allTools()->tool(id)); }
    zylcbars::DropDownButton* dropDownButton() {
        auto* instance = qobject_cast<QWidgetAction*>(m_toolBar->widget()->actions().value(1));
        return instance ? qobject_cast<zylcbars::DropDownButton*>(instance->defaultWidget()) : nullptr;
    }

    zylcbars::ActiveToolBars m_control;
    zylcbars::ActiveToolBar* m_toolBar = nullptr;
    ActiveTool* m_file = nullptr;
    ActiveTool* m_create = nullptr;
    ActiveTool* m_drop = nullptr;
};

// The control's Tools hold every tool once; bars and menus hold instances.
TEST_F(ActiveToolBarsTest, ToolsByPositionAndIdentifier) {
    zylcbars::ActiveTools* all = m_control.tools();
    EXPECT_EQ(toolIdsOf(all), QStringList({"ID_mnuFile", "ID_Save", "ID_Close", "ID_mnuCreate", "ID_Create_Item",
                                       "ID_Create_Doc", "ID_Create_Drp"}));
    EXPECT_EQ(all->tool(2)->ID(), "ID_Save");
    EXPECT_EQ(all->tool(QStringLiteral("ID_Close"))->ID(), "ID_Close");
    EXPECT_EQ(errorOf([&] { all->tool(0); }), zyl::err::ToolNotFound);
    EXPECT_EQ(errorOf([&] { all->tool(8); }), zyl::err::ToolNotFound);
    EXPECT_EQ(errorOf([&] { all->tool(QStringLiteral("ID_save")); }), zyl::err::ToolNotFound) << "case matters";
    EXPECT_EQ(errorOf([&] { all->addTool(QStringLiteral("ID_Save")); }), zyl::err::DuplicateKey);
    EXPECT_EQ(errorOf([&] { m_control.toolBar(QStringLiteral("Nope")); }), zyl::err::ToolNotFound);

    // One tool on a bar and in a menu is one QAction: a property set once shows everywhere.
    ActiveTool* save = tool(QStringLiteral("ID_Save"));
    save->ChangeAll(cbars::PropertyName, QStringLiteral("&Save all"));
    EXPECT_EQ(m_file->menu()->actions().value(0)->text(), "&Save all");
    EXPECT_EQ(m_toolBar->widget()->actions().value(0)->text(), "&Save all");
    save->setEnabled(false);
    EXPECT_FALSE(m_file->menu()->actions().value(0)->isEnabled());
}

// Placing at a position (from 1; the tool becomes the position-th), appending, moving,
// removing an instance and removing a tool everywhere.
TEST_F(ActiveToolBarsTest, PlacesMovesAndRemovesInstances) {
    zylcbars::ActiveTools* menu = m_file->menuCollection();
    menu->appendSeparator();
    EXPECT_EQ(menu->Count(), 2) << "separators are no tools";
    const struct {
        const char* id;
        int position;
        QStringList expected;
    } cases[] = {
        {"ID_Sep", 2, {"ID_Save", "ID_Sep", "ID_Close"}},
        {"ID_New", 1, {"ID_New", "ID_Save", "ID_Sep", "ID_Close"}},
        {"ID_End", -1, {"ID_New", "ID_Save", "ID_Sep", "ID_Close", "ID_End"}},
        {"ID_Far", 99, {"ID_New", "ID_Save", "ID_Sep", "ID_Close", "ID_End", "ID_Far"}},
        {"ID_Save", 6, {"ID_New", "ID_Sep", "ID_Close", "ID_End", "ID_Far", "ID_Save"}},
    };
    for (const auto& c : cases) {
        menu->addTool(QString::fromLatin1(c.id), -1, c.position);
        EXPECT_EQ(toolIdsOf(menu), c.expected) << c.id;
    }
    EXPECT_EQ(m_file->menu()->actions().size(), 7) << "six instances and the separator";
    EXPECT_TRUE(m_control.tools()->Exists(QStringLiteral("ID_New"))) << "a tool placed first is made";

    // A type given for an existing tool is set on it.
    menu->addTool(QStringLiteral("ID_Sep"), cbars::TypeSeparator, -1);
    EXPECT_TRUE(tool(QStringLiteral("ID_Sep"))->action()->isSeparator());

    menu->removeTool(QStringLiteral("ID_Close"));
    EXPECT_FALSE(menu->Exists(QStringLiteral("ID_Close")));
    EXPECT_TRUE(m_control.tools()->Exists(QStringLiteral("ID_Close"))) << "the tool stays in the control";

    m_control.tools()->removeTool(QStringLiteral("ID_Save"));
    EXPECT_FALSE(menu->Exists(QStringLiteral("ID_Save")));
    EXPECT_FALSE(m_toolBar->tools()->Exists(QStringLiteral("ID_Save")));
    EXPECT_EQ(errorOf([&] { menu->removeTool(QStringLiteral("ID_Save")); }), zyl::err::ToolNotFound);
}

// Kinds and values a tool refuses with 40006.
TEST_F(ActiveToolBarsTest, RefusesValuesWith40006) {
    ActiveTool* save = tool(QStringLiteral("ID_Save"));
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"state 2", [&] { save->setState(2); }},
        {"type 5", [&] { save->setType(5); }},
        {"becoming a combo", [&] { save->setType(cbars::TypeComboBox); }},
        {"menu of a button", [&] { save->menuTools(); }},
        {"combo of a button", [&] { save->comboObject(); }},
        {"ChangeAll property 2", [&] { save->ChangeAll(2, true); }},
        {"picture of text", [&] { save->setPicture(QStringLiteral("not a picture")); }},
        {"pop-up of a button", [&] { m_control.PopupMenu(QStringLiteral("ID_Save")); }},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.act), zyl::err::ToolInvalidValue) << c.what;
    EXPECT_EQ(errorOf([&] { m_control.PopupMenu(QStringLiteral("ID_Nope")); }), zyl::err::ToolNotFound);
}

// State 3 checks a tool, 1 clears it; a state button toggles by a click.
TEST_F(ActiveToolBarsTest, StatesAndPictures) {
    ActiveTool* save = tool(QStringLiteral("ID_Save"));
    save->ChangeAll(cbars::PropertyState, cbars::StateChecked);
    EXPECT_EQ(save->State(), cbars::StateChecked);
    EXPECT_TRUE(m_file->menu()->actions().value(0)->isChecked());
    save->setState(cbars::StateUnchecked);
    EXPECT_EQ(save->State(), cbars::StateUnchecked);

    save->setType(cbars::TypeStateButton);
    save->action()->trigger();
    EXPECT_EQ(save->State(), cbars::StateChecked);

    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    save->setPicture(QPixmap::fromImage(image));
    EXPECT_TRUE(save->hasPicture());
    EXPECT_FALSE(save->Picture().value<QPixmap>().isNull());
    save->setPicture(zyl::vbNothing());
    EXPECT_FALSE(save->hasPicture());
    EXPECT_TRUE(save->Picture().value<QPixmap>().isNull());
}

// The mouse resting on a menu entry: a disabled entry shows its tip (why it is disabled); an
// enabled one, or one whose tip only repeats its caption, shows none.
TEST_F(ActiveToolBarsTest, ADisabledMenuEntryShowsWhy) {
    ActiveTool* save = tool(QStringLiteral("ID_Save"));
    ActiveTool* close = tool(QStringLiteral("ID_Close"));
    save->setName(QStringLiteral("&Save..."));
    close->setName(QStringLiteral("&Close"));
    QMenu* menu = m_file->menu();
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    ASSERT_TRUE(menu->isVisible());
    const auto tipOver = [&](ActiveTool* entry) {
        // The tip of the entry before goes first (a tip hides after a moment).
        QToolTip::hideText();
        QElapsedTimer hiding;
        hiding.start();
        while (QToolTip::isVisible() && hiding.elapsed() < 2000) QTest::qWait(10);
        const QPoint at = menu->actionGeometry(entry->action()).center();
        QHelpEvent help(QEvent::ToolTip, at, menu->mapToGlobal(at));
        QApplication::sendEvent(menu, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    struct Case {
        ActiveTool* entry;
        bool enabled;
        const char* tip;
        const char* shown;
    };
    const Case cases[] = {{save, false, "Save: the workspace has not changed", "Save: the workspace has not changed"},
                          {save, true, "Save: the workspace has not changed", ""},
                          {save, false, "Save", ""},
                          {close, false, "", ""}};
    for (const Case& c : cases) {
        c.entry->setEnabled(c.enabled);
        c.entry->setToolTipText(QString::fromLatin1(c.tip));
        EXPECT_EQ(tipOver(c.entry), QString::fromLatin1(c.shown)) << c.entry->ID().toStdString() << " " << c.tip;
    }
    menu->close();
}

// Hidden tools and bars: a hidden tool hides all its instances, a drop-down button's too.
TEST_F(ActiveToolBarsTest, VisibilityReachesEveryInstance) {
    m_drop->setVisible(false);
    ASSERT_NE(dropDownButton(), nullptr);
    EXPECT_FALSE(m_toolBar->widget()->actions().value(1)->isVisible());
    m_drop->setVisible(true);
    EXPECT_TRUE(m_toolBar->widget()->actions().value(1)->isVisible());
}

// A click raises ToolClick; the arrow of a drop-down button raises ToolDropDown and, when
// no handler shows a menu, the control offers the menu its tag names.
TEST_F(ActiveToolBarsTest, RaisesClickAndDropDownEvents) {
    EventLog log(&m_control);
    tool(QStringLiteral("ID_Create_Item"))->action()->trigger();
    zylcbars::DropDownButton* button = dropDownButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->menu(), m_create->menu()) << "the arrow offers the menu of field 3";
    button->click();
    EXPECT_EQ(log.clicks, QStringList({"ID_Create_Item", "ID_Create_Drp"}));
    // Opening a menu from a bar is the click on its menu tool, before the entries show; the
    // same menu shown by PopupMenu raises nothing.
    emit m_file->menu()->aboutToShow();
    EXPECT_EQ(log.clicks, QStringList({"ID_Create_Item", "ID_Create_Drp", m_file->ID()}));
    closePopupSoon();
    m_control.PopupMenu(m_file->ID());
    EXPECT_EQ(log.clicks, QStringList({"ID_Create_Item", "ID_Create_Drp", m_file->ID()}));

    closePopupSoon();
    button->pressArrow();
    EXPECT_EQ(log.dropDowns, QStringList({"ID_Create_Drp"}));

    // A handler that shows the menu itself: the control shows none of its own.
    int popups = 0;
    QObject::connect(&m_control, &zylcbars::ActiveToolBars::ToolDropDown, &m_control, [&](QObject* t, int, int) {
        closePopupSoon();
        m_control.PopupMenu(QStringLiteral("ID_mnuCreate"));
        ++popups;
        Q_UNUSED(t);
    });
    button->pressArrow();
    EXPECT_EQ(popups, 1);

    // Another menu in field 3 moves the arrow; none removes it.
    m_drop->setTagVariant(QStringLiteral("ID_Create_Drp;x;2;ID_mnuFile"));
    EXPECT_EQ(button->menu(), m_file->menu());
    m_drop->setTagVariant(QStringLiteral("ID_Create_Drp;x;2;"));
    EXPECT_EQ(button->menu(), nullptr);
}

// The combo tool's box, reached by name as the view-type combo is filled.
TEST_F(ActiveToolBarsTest, ComboBoxByName) {
    EventLog log(&m_control);
    QObject* combo = m_toolBar->barTools()->addTool(QStringLiteral("ID_ViewTypeList"), cbars::TypeComboBox)->toolObject();
    const QVariant box = zyl::GetProperty(combo, QStringLiteral("ComboBox"));
    zyl::CallByName(box, QStringLiteral("Clear"));
    zyl::CallByName(box, QStringLiteral("AddItem"), QVariantList{QStringLiteral("Engineering")});
    zyl::CallByName(box, QStringLiteral("AddItem"), QVariantList{QStringLiteral("Purchasing")});
    zyl::SetProperty(box, QStringLiteral("STYLE"), 1);
    zyl::SetProperty(box, QStringLiteral("ListIndex"), 1);
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(box, QStringLiteral("Text"))), "Purchasing");
    EXPECT_EQ(zyl::CLng(zyl::GetProperty(box, QStringLiteral("ListCount"))), 2);
    EXPECT_EQ(errorOf([&] { zyl::SetProperty(box, QStringLiteral("ListIndex"), 2); }), zyl::err::ToolInvalidValue);

    auto* widget = static_cast<zylcbars::ActiveComboBox*>(zyl::toObject(box))->box();
    widget->showPopup();
    widget->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.closeUps, QStringList({"ID_ViewTypeList"}));

    // The user chooses an entry from the open list: when the close-up is told, the box shows
    // the entry chosen (the list closes before the box takes it).
    QStringList chosenAtCloseUp;
    QObject::connect(&m_control, &zylcbars::ActiveToolBars::ComboCloseUp, &m_control, [&] {
        chosenAtCloseUp << zyl::vbText(zyl::GetProperty(box, QStringLiteral("Text")));
    });
    widget->show();
    widget->showPopup();
    QAbstractItemView* list = widget->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // the click that opened it is over
    const QModelIndex engineering = list->model()->index(0, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(engineering).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chosenAtCloseUp.isEmpty(); }, 2000));
    EXPECT_EQ(chosenAtCloseUp, QStringList({"Engineering"}));
}

// Late-bound callers reach tools as ActiveToolBars offers them.
TEST_F(ActiveToolBarsTest, ReachableByName) {
    const QVariant tools = zyl::GetProperty(&m_control, QStringLiteral("Tools"));
    EXPECT_EQ(zyl::CLng(zyl::GetProperty(tools, QStringLiteral("Count"))), 7);
    const QVariant save = zyl::CallByName(tools, QStringLiteral("Item"), QVariantList{QStringLiteral("ID_Save")});
    zyl::SetProperty(save, QStringLiteral("TagVariant"), QStringLiteral("ID_Save;Save;0"));
    EXPECT_EQ(tool(QStringLiteral("ID_Save"))->TagVariant(), "ID_Save;Save;0");

    const QVariant menuTools = zyl::GetProperty(
        zyl::GetProperty(zyl::CallByName(tools, QStringLiteral("Item"), QVariantList{1}), QStringLiteral("Menu")),
        QStringLiteral("Tools"));
    EXPECT_EQ(zyl::CLng(zyl::GetProperty(menuTools, QStringLiteral("Count"))), 2);
    zyl::CallByName(menuTools, QStringLiteral("Add"), QVariantList{QStringLiteral("ID_SEP"), 8, 1});
    EXPECT_EQ(m_file->menuCollection()->activeTool(1)->ID(), "ID_SEP");

    const QVariant bars = zyl::GetProperty(&m_control, QStringLiteral("ToolBars"));
    const QVariant standard = zyl::CallByName(bars, QStringLiteral("Item"), QVariantList{QStringLiteral("Standard")});
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(standard, QStringLiteral("Name"))), "Standard");

    ModGeneral::SetToolStateByKey(&m_control, QStringLiteral("ID_Close"), cbars::StateChecked);
    EXPECT_EQ(tool(QStringLiteral("ID_Close"))->State(), cbars::StateChecked);
}

// The bars join a main window: the first menu bar as its menu bar, tool bars as tool bars;
// without a window they stay out of sight.
TEST_F(ActiveToolBarsTest, ShowsItsBarsInAWindow) {
    EXPECT_FALSE(m_toolBar->widget()->isVisible());
    QMainWindow window;
    m_control.setHostWindow(&window);
    EXPECT_EQ(window.menuBar(), m_control.activeToolBar(1)->widget());
    EXPECT_EQ(m_toolBar->widget()->parentWidget(), &window);
    window.show();
    EXPECT_TRUE(m_toolBar->widget()->isVisible());
    m_control.setVisible(false);
    EXPECT_FALSE(m_toolBar->widget()->isVisible());
    m_control.setVisible(true);
    m_toolBar->setVisible(false);
    EXPECT_FALSE(m_toolBar->widget()->isVisible());

    // A bar added later joins the window; removing a bar takes it away.
    m_control.addToolBar(QStringLiteral("Later"), false);
    EXPECT_EQ(window.findChildren<QToolBar*>().size(), 2);
    m_control.removeToolBar(QStringLiteral("Later"));
    EXPECT_EQ(window.findChildren<QToolBar*>().size(), 1);

    m_control.setRedraw(false);
    EXPECT_FALSE(m_toolBar->widget()->updatesEnabled());
    m_control.setRedraw(true);
    m_control.clear();
    EXPECT_EQ(m_control.tools()->Count(), 0);
    EXPECT_EQ(window.findChildren<QToolBar*>().size(), 0);
}

// A control inside another widget offers its bars in one widget.
TEST_F(ActiveToolBarsTest, OffersItsBarsInAWidget) {
    QWidget* bars = m_control.barsWidget();
    EXPECT_EQ(m_toolBar->widget()->parentWidget(), bars);
    EXPECT_EQ(m_control.activeToolBar(1)->widget()->parentWidget(), bars);
}

}  // namespace
