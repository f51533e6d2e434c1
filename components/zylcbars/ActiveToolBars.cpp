/*
 * Keeps a window's bars in order, beside the one collection of all tools, and passes clicks, arrow
 * presses and combo closings on as signals. A bar is made first and placed after: in the main
 * window if one is set, else in the stacked widget of barsWidget, else it waits for either. Redraw
 * and Visible are kept here and applied again as a bar is placed. Two pop-up counters link
 * PopupMenu with the handlers of menus and drop-down buttons.
 */
#include "ActiveToolBars.h"

#include "ActiveTool.h"
#include "ActiveToolBar.h"
#include "ActiveTools.h"
#include "ToolBarCollection.h"

#include "Dialogs.h"
#include "Variant.h"
#include "VbError.h"

#include <QAction>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zylcbars {

ActiveToolBars::ActiveToolBars() {
    // The null container makes this the collection that creates and deletes tools; those of bars
    // and menus only place them.
    m_tools = new ActiveTools(this, nullptr);
    m_tools->setParent(this);
    m_toolBarsObject = new ToolBarCollection(this);
}

ActiveToolBars::~ActiveToolBars() {
    clear();
    delete m_barsWidget.data();
}

IActiveTools* ActiveToolBars::allTools() { return m_tools; }

QObject* ActiveToolBars::toolsObject() const { return m_tools; }

QObject* ActiveToolBars::toolBarsObject() const { return m_toolBarsObject; }

ActiveTool* ActiveToolBars::findTool(const QString& id) const { return m_tools->findTool(id); }

int ActiveToolBars::toolBarCount() const { return int(m_bars.size()); }

ActiveToolBar* ActiveToolBars::activeToolBar(int position) const {
    if (position < 1 || position > m_bars.size()) {
        zyl::vbRaise(zyl::err::ToolNotFound, QStringLiteral("Tool bar not found: %1").arg(position));
    }
    return m_bars[position - 1];
}

IActiveToolBar* ActiveToolBars::toolBar(int position) { return activeToolBar(position); }

ActiveToolBar* ActiveToolBars::findToolBar(const QString& name) const {
    for (ActiveToolBar* bar : m_bars) {
        if (bar->Name() == name) return bar;
    }
    return nullptr;
}

IActiveToolBar* ActiveToolBars::toolBar(const QString& name) {
    ActiveToolBar* bar = findToolBar(name);
    if (!bar) zyl::vbRaise(zyl::err::ToolNotFound, QStringLiteral("Tool bar not found: ") + name);
    return bar;
}

bool ActiveToolBars::hasToolBar(const QString& name) const { return findToolBar(name) != nullptr; }

IActiveToolBar* ActiveToolBars::addToolBar(const QString& name, bool menuBar) {
    ActiveToolBar* bar = addUnplacedToolBar(name, menuBar);
    placeBar(bar);
    return bar;
}

ActiveToolBar* ActiveToolBars::addUnplacedToolBar(const QString& name, bool menuBar) {
    // A name stands for one bar: the earlier one is deleted, so pointers to it end here, and the
    // new bar goes to the end of the order.
    if (hasToolBar(name)) removeToolBar(name);
    auto* bar = new ActiveToolBar(this, name, menuBar);
    m_bars << bar;
    return bar;
}

void ActiveToolBars::removeToolBar(const QString& name) {
    ActiveToolBar* bar = findToolBar(name);
    if (!bar) zyl::vbRaise(zyl::err::ToolNotFound, QStringLiteral("Tool bar not found: ") + name);
    m_bars.removeOne(bar);
    delete bar;
}

void ActiveToolBars::clear() {
    // The list is emptied first, so a lookup made meanwhile finds no dying bar. Bars go before
    // tools because each bar's collection still calls its tools while releasing their instances.
    const QList<ActiveToolBar*> bars = m_bars;
    m_bars.clear();
    qDeleteAll(bars);
    m_tools->deleteAll();
}

void ActiveToolBars::placeBar(ActiveToolBar* bar) {
    QWidget* widget = bar->widget();
    if (!widget) return;
    if (m_host) {
        // The first menu bar placed becomes the window's own, and placing it again finds its
        // widget there; a second one is wrapped in a tool bar. The guarded pointer turns null when
        // the first is deleted, which frees the place.
        if (bar->isMenuBar() && (!m_hostMenuBar || m_hostMenuBar == widget)) {
            m_host->setMenuBar(static_cast<QMenuBar*>(widget));
            m_hostMenuBar = widget;
        } else if (bar->isMenuBar()) {
            m_host->addToolBar(static_cast<QToolBar*>(bar->holderToolBar()));
        } else {
            m_host->addToolBar(static_cast<QToolBar*>(widget));
        }
    } else if (m_barsWidget) {
        m_barsWidget->layout()->addWidget(widget);
    }
    bar->applyVisible();
    applyRedraw(bar);
}

void ActiveToolBars::applyRedraw(ActiveToolBar* bar) {
    if (QWidget* outer = bar->outerWidget()) outer->setUpdatesEnabled(m_redraw);
}

void ActiveToolBars::setHostWindow(QMainWindow* window) {
    m_host = window;
    // Forgetting the old menu bar lets the first one in order become the new window's.
    m_hostMenuBar = nullptr;
    for (ActiveToolBar* bar : std::as_const(m_bars)) placeBar(bar);
}

QWidget* ActiveToolBars::barsWidget() {
    if (!m_barsWidget) {
        auto* widget = new QWidget();
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Set before the loop, since placeBar looks at this member for the layout. With a main
        // window set, the bars stay there.
        m_barsWidget = widget;
        if (!m_host) {
            for (ActiveToolBar* bar : std::as_const(m_bars)) placeBar(bar);
        }
    }
    return m_barsWidget;
}

void ActiveToolBars::setRedraw(bool redraw) {
    m_redraw = redraw;
    for (ActiveToolBar* bar : std::as_const(m_bars)) applyRedraw(bar);
    if (m_barsWidget) m_barsWidget->setUpdatesEnabled(redraw);
}

void ActiveToolBars::setVisible(bool visible) {
    m_visible = visible;
    for (ActiveToolBar* bar : std::as_const(m_bars)) bar->applyVisible();
}

QObject* ActiveToolBars::PopupMenu(const QVariant& tool) {
    ActiveTool* menuTool = nullptr;
    if (tool.metaType().id() == QMetaType::QString) {
        menuTool = findTool(tool.toString());
        if (!menuTool) zyl::vbRaise(zyl::err::ToolNotFound, QStringLiteral("Tool not found: ") + tool.toString());
    } else {
        menuTool = qobject_cast<ActiveTool*>(zyl::toObject(tool));
        if (!menuTool) zyl::vbRaise(zyl::err::ToolNotFound, QStringLiteral("Tool not found"));
    }
    QMenu* menu = menuTool->menu();
    if (!menu) {
        zyl::vbRaise(zyl::err::ToolInvalidValue,
                     QStringLiteral("Invalid property value: the tool %1 holds no menu").arg(menuTool->ID()));
    }
    // Counted before the menu opens and not taken back, so dropDownPressed knows that a menu was
    // offered even when nothing was chosen.
    ++m_popupsShown;
    // exec runs its own event loop, in which menuOpened can be called; the destructor lowers the
    // depth on return and on an exception alike.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    } depth(m_popupDepth);
    QAction* chosen = menu->exec(QCursor::pos());
    // An entry's action is a child of its tool, so the parent leads back to it; the result is null
    // when nothing was chosen.
    return chosen ? qobject_cast<ActiveTool*>(chosen->parent()) : nullptr;
}

// The command runs named by its caption, for the box of a failure that ends it.
void ActiveToolBars::toolClicked(ActiveTool* tool) {
    const zyl::UserActivity activity(tool->Name().isEmpty() ? tool->ToolTipText() : tool->Name());
    emit ToolClick(tool);
}

void ActiveToolBars::menuOpened(ActiveTool* tool) {
    if (m_popupDepth != 0) return;
    const zyl::UserActivity activity(tool->Name().isEmpty() ? tool->ToolTipText() : tool->Name());
    emit ToolClick(tool);
}

void ActiveToolBars::dropDownPressed(ActiveTool* tool, QToolButton* button) {
    // Slots of ToolDropDown may delete the tool or show a menu themselves. The guard catches the
    // first, the counter the second: 4 before and 5 after means PopupMenu ran, so no second menu
    // opens.
    const QPointer<ActiveTool> guard(tool);
    const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
    const int shownBefore = m_popupsShown;
    emit ToolDropDown(tool, below.x(), below.y());
    if (m_popupsShown != shownBefore || !guard) return;
    // Nobody offered a menu: the button offers the one its tag names.
    if (QMenu* menu = guard->offeredMenu()) {
        ++m_popupsShown;
        menu->exec(below);
    }
}

void ActiveToolBars::comboClosedUp(ActiveTool* tool) { emit ComboCloseUp(tool); }

void ActiveToolBars::menuToolChanged(const QString& id) {
    // removeTool calls this after deleting a menu tool, when findTool no longer gives it, so the
    // buttons naming it are refreshed without it.
    for (ActiveTool* tool : m_tools->toolList()) {
        if (tool->Type() == cbars::TypeDropDown && tool->tagField(3) == id) tool->refreshOfferedMenu();
    }
}

}  // namespace zylcbars
