/*
 * Keeps one tool of the tool bars as a single QAction that its menus and bars share. A drop-down
 * on a tool bar is the exception: makeInstance gives each bar its own button in a widget action,
 * instanceInserted finishes a shared action's button once the bar has made it, and releaseInstance
 * takes an instance back. Setters store a value and pass it to the action. Clicks, opened menus
 * and closed combo lists are reported to the control. When the type changes, applyKind adapts the
 * action and the collections showing the tool renew their instances.
 */
#include "ActiveTool.h"

#include "ActiveComboBox.h"
#include "ActiveToolBars.h"
#include "ActiveToolMenu.h"
#include "ActiveTools.h"
#include "DropDownButton.h"

#include "Variant.h"
#include "VbError.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace zylcbars {

namespace {

bool isKnownType(int type) {
    switch (type) {
    case cbars::TypeButton:
    case cbars::TypeStateButton:
    case cbars::TypeDropDown:
    case cbars::TypeComboBox:
    case cbars::TypeMenu:
    case cbars::TypeSeparator:
        return true;
    default:
        return false;
    }
}

// Null for a shared action, for an instance already deleted and for a widget action that holds
// another widget, so callers need just one check.
DropDownButton* buttonOf(QAction* instance) {
    auto* widgetAction = qobject_cast<QWidgetAction*>(instance);
    return widgetAction ? qobject_cast<DropDownButton*>(widgetAction->defaultWidget()) : nullptr;
}

}  // namespace

// Type and style are checked before any action exists. For a menu tool, applyKind calls the
// control's menuToolChanged while this constructor is still running.
ActiveTool::ActiveTool(ActiveToolBars* control, const QString& id, int type, int comboStyle)
    : QObject(control), m_control(control), m_id(id), m_type(type) {
    if (!isKnownType(type)) raiseInvalidToolValue(QStringLiteral("tool type %1").arg(type));
    if (type == cbars::TypeComboBox && comboStyle != 0 && comboStyle != 1)
        raiseInvalidToolValue(QStringLiteral("style %1").arg(comboStyle));
    createAction(comboStyle);
    applyKind();
}

ActiveTool::~ActiveTool() {
    // The loop runs over a copy, because a collection giving up its instances may call
    // removePlacement and change the list.
    const QList<ActiveTools*> shownIn = placements();
    for (ActiveTools* placement : shownIn) placement->takeInstancesOf(this);
    m_placements.clear();
    // Deletes what the collections did not take back. An instance that died with its bar is a null
    // pointer here, and deleting that does nothing.
    for (const QPointer<QAction>& instance : std::as_const(m_instances)) delete instance.data();
    m_instances.clear();
    // The action lets go of the menu before the menu is destroyed.
    if (m_action) m_action->setMenu(static_cast<QMenu*>(nullptr));
    m_menu.reset();
}

// Runs once, from the constructor. Whether the tool has a combo box is settled here for good,
// which is why setType refuses to change to or from that type.
void ActiveTool::createAction(int comboStyle) {
    if (m_type == cbars::TypeComboBox) {
        auto* widgetAction = new QWidgetAction(this);
        auto* box = new ToolComboBox();
        widgetAction->setDefaultWidget(box);  // the action owns the box
        m_combo = new ActiveComboBox(box, this, comboStyle);
        connect(box, &ToolComboBox::closedUp, this, [this] { m_control->comboClosedUp(this); });
        m_action = widgetAction;
    } else {
        m_action = new QAction(this);
    }
    connect(m_action, &QAction::triggered, this, [this] { m_control->toolClicked(this); });
}

void ActiveTool::setShortcut(const QKeySequence& keys, bool windowWide) {
    m_action->setShortcut(keys);
    // A widget shortcut of an action shown only on bars and in menus: none of them holds the
    // focus while the owner's widget does, so the keys reach that widget.
    m_action->setShortcutContext(windowWide ? Qt::WindowShortcut : Qt::WidgetShortcut);
}

// Brings the action in line with m_type, for a new tool and after setType. It can run again
// without harm: an existing menu is kept, not made anew.
void ActiveTool::applyKind() {
    m_action->setSeparator(m_type == cbars::TypeSeparator);
    if (m_type == cbars::TypeStateButton) {
        m_action->setCheckable(true);
    } else if (!m_action->isChecked()) {
        m_action->setCheckable(false);
    }
    const bool wasMenu = m_menu != nullptr;
    if (m_type == cbars::TypeMenu && !m_menu) {
        m_menu = std::make_unique<ActiveToolMenu>(m_control);
        m_menu->menu()->setTitle(m_name);
        m_action->setMenu(m_menu->menu());
        // Opening the menu from a bar is the click on a menu tool: the handlers bring the
        // menu's entries up to date for the selection before the user sees them (a menu's
        // action is never triggered, so without this its entries kept the states of the last
        // time). A menu shown by PopupMenu raises nothing: its caller has set the states.
        connect(m_menu->menu(), &QMenu::aboutToShow, this, [this] { m_control->menuOpened(this); });
    } else if (m_type != cbars::TypeMenu && m_menu) {
        m_action->setMenu(static_cast<QMenu*>(nullptr));
        m_menu.reset();
    }
    // Told only when the tool gained or lost its menu, and after the swap, so that menu() already
    // gives the new state. A button turned into a state button reports nothing.
    if (wasMenu != (m_menu != nullptr)) m_control->menuToolChanged(m_id);
}

void ActiveTool::setType(int type) {
    if (type == m_type) return;
    if (!isKnownType(type) || type == cbars::TypeComboBox || m_type == cbars::TypeComboBox) {
        raiseInvalidToolValue(QStringLiteral("tool type %1").arg(type));
    }
    // The type is stored first because applyKind and makeInstance both read it. Renewing is needed
    // as a drop-down has its own button on a bar, while the other types show the shared action.
    m_type = type;
    applyKind();
    for (ActiveTools* placement : placements()) placement->renewInstanceOf(this);
}

void ActiveTool::setTagVariant(const QString& tag) {
    m_tag = tag;
    // The tag names the menu a drop-down offers, so buttons already on the bars must be given the
    // new one.
    if (m_type == cbars::TypeDropDown) refreshOfferedMenu();
}

// Counts from 0 and keeps empty fields, so positions hold: in "a;;b;M1" field 3 is "M1". A tag
// with fewer fields gives an empty text.
QString ActiveTool::tagField(int index) const {
    const QStringList fields = m_tag.split(QLatin1Char(';'));
    return index < fields.size() ? fields[index] : QString();
}

// Two conditions are kept apart so that neither overwrites the other. After setEnabled(true) a
// tool whose command is missing stays disabled, and setCommandMissing(false) then enables it
// without another call.
bool ActiveTool::Enabled() const { return m_enabled && !m_commandMissing; }

void ActiveTool::setEnabled(bool enabled) {
    m_enabled = enabled;
    m_action->setEnabled(enabled && !m_commandMissing);
}

void ActiveTool::setCommandMissing(bool missing) {
    m_commandMissing = missing;
    m_action->setEnabled(m_enabled && !m_commandMissing);
}

void ActiveTool::setVisible(bool visible) {
    m_visible = visible;
    m_action->setVisible(visible);
    // The separate buttons on the bars have actions of their own and do not follow the shared one.
    // Those made later take m_visible in makeInstance.
    for (const QPointer<QAction>& instance : std::as_const(m_instances)) {
        if (instance) instance->setVisible(visible);
    }
}

int ActiveTool::State() const { return m_action->isChecked() ? cbars::StateChecked : cbars::StateUnchecked; }

void ActiveTool::setState(int state) {
    if (state == cbars::StateChecked) {
        // Checkable comes before checked, because an action that is not checkable shows no check.
        // Unchecking goes the other way round, and a state button stays checkable so that the user
        // can press it again.
        m_action->setCheckable(true);
        m_action->setChecked(true);
    } else if (state == cbars::StateUnchecked) {
        m_action->setChecked(false);
        if (m_type != cbars::TypeStateButton) m_action->setCheckable(false);
    } else {
        raiseInvalidToolValue(QStringLiteral("state %1").arg(state));
    }
}

void ActiveTool::setName(const QString& name) {
    m_name = name;
    m_action->setText(name);
    // A menu made later gets its title from m_name in applyKind.
    if (m_menu) m_menu->menu()->setTitle(name);
}

void ActiveTool::setToolTipText(const QString& text) {
    m_toolTip = text;
    m_action->setToolTip(text);
}

QVariant ActiveTool::Picture() const { return QVariant::fromValue(m_picture); }

// Takes a pixmap, an image or an icon; an empty, null or missing value or Nothing removes the
// picture. Anything else raises the error before the old picture is touched.
void ActiveTool::setPicture(const QVariant& picture) {
    QPixmap pixmap;
    if (picture.canConvert<QPixmap>() && picture.metaType().id() == QMetaType::QPixmap) {
        pixmap = picture.value<QPixmap>();
    } else if (picture.metaType().id() == QMetaType::QImage) {
        pixmap = QPixmap::fromImage(picture.value<QImage>());
    } else if (picture.metaType().id() == QMetaType::QIcon) {
        const QIcon icon = picture.value<QIcon>();
        const QList<QSize> sizes = icon.availableSizes();
        // An icon may hold several sizes: the first one listed is taken, or 16 by 16 when it lists
        // none.
        pixmap = icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first());
    } else if (!zyl::IsEmpty(picture) && !zyl::IsNothing(picture) && !zyl::IsNull(picture) &&
               !zyl::IsMissing(picture)) {
        raiseInvalidToolValue(QStringLiteral("picture"));
    }
    m_picture = pixmap;
    m_action->setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

// Raises an error for a tool without a menu, where menuCollection returns null. The pointer is
// good only while the tool remains a menu tool, as setType destroys the menu.
IActiveTools* ActiveTool::menuTools() {
    if (!m_menu) raiseInvalidToolValue(QStringLiteral("the tool %1 holds no menu").arg(m_id));
    return m_menu->tools();
}

QObject* ActiveTool::menuObject() {
    if (!m_menu) raiseInvalidToolValue(QStringLiteral("the tool %1 holds no menu").arg(m_id));
    return m_menu.get();
}

QObject* ActiveTool::comboObject() {
    if (!m_combo) raiseInvalidToolValue(QStringLiteral("the tool %1 is no combo box").arg(m_id));
    return m_combo;
}

void ActiveTool::ChangeAll(int property, const QVariant& value) {
    switch (property) {
    case cbars::PropertyState:
        setState(zyl::CLng(value));
        return;
    case cbars::PropertyName:
        setName(zyl::vbText(value));
        return;
    default:
        raiseInvalidToolValue(QStringLiteral("property %1").arg(property));
    }
}

QMenu* ActiveTool::menu() const { return m_menu ? m_menu->menu() : nullptr; }

ActiveTools* ActiveTool::menuCollection() const { return m_menu ? m_menu->tools() : nullptr; }

// The menu belongs to another tool, named by id in field 3 of the tag, and is looked up anew at
// each call. The result is null when the field is empty, no such tool exists or that tool has no
// menu.
QMenu* ActiveTool::offeredMenu() const {
    const QString menuId = tagField(3);
    if (menuId.isEmpty()) return nullptr;
    ActiveTool* menuTool = m_control->findTool(menuId);
    return menuTool ? menuTool->menu() : nullptr;
}

QAction* ActiveTool::makeInstance(QWidget* container) {
    auto* toolBar = qobject_cast<QToolBar*>(container);
    // The shared action still belongs to the tool, so whoever gets it must hand it back through
    // releaseInstance, which leaves it alone, and not delete it.
    if (m_type != cbars::TypeDropDown || !toolBar) return m_action;
    auto* button = new DropDownButton(this, nullptr);
    button->setIconSize(toolBar->iconSize());
    connect(toolBar, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
    // A caption beside the picture is fixed for this button; otherwise the button follows the
    // bar's style, now and when it changes.
    if (m_textBeside) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    } else {
        button->setToolButtonStyle(toolBar->toolButtonStyle());
        connect(toolBar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    }
    button->setMenu(offeredMenu());
    // The action owns the button and the container owns the action, so both may go with the bar.
    // The list holds guarded pointers for that reason.
    auto* instance = new QWidgetAction(container);
    instance->setDefaultWidget(button);
    instance->setVisible(m_visible);
    m_instances << instance;
    return instance;
}

// Has to come after the action is on the bar, because only then does widgetForAction find a
// button. A drop-down's own instance was set up in makeInstance and is passed over.
void ActiveTool::instanceInserted(QWidget* container, QAction* instance) {
    if (instance != m_action) return;
    auto* toolBar = qobject_cast<QToolBar*>(container);
    if (!toolBar) return;
    auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(instance));
    if (!button) return;
    // One click opens the menu at once, without holding the button down.
    if (m_type == cbars::TypeMenu) button->setPopupMode(QToolButton::InstantPopup);
    if (m_textBeside) {
        // The bar no longer sets this button's style: it keeps its caption beside the picture.
        disconnect(toolBar, &QToolBar::toolButtonStyleChanged, button, nullptr);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

void ActiveTool::releaseInstance(QAction* instance) {
    // The shared action outlives its placements; only a button made for one bar is deleted.
    if (!instance || instance == m_action) return;
    m_instances.removeAll(QPointer<QAction>(instance));
    delete instance;
}

void ActiveTool::addPlacement(ActiveTools* collection) {
    // A collection is listed once, however often it adds the tool, so setType renews it once.
    if (!m_placements.contains(collection)) m_placements << collection;
}

void ActiveTool::removePlacement(ActiveTools* collection) { m_placements.removeAll(QPointer<ActiveTools>(collection)); }

QList<ActiveTools*> ActiveTool::placements() const {
    QList<ActiveTools*> list;
    for (const QPointer<ActiveTools>& placement : m_placements) {
        if (placement) list << placement.data();
    }
    return list;
}

void ActiveTool::refreshOfferedMenu() {
    // A tool that is no drop-down offers nothing, and any buttons left from before are given no
    // menu.
    QMenu* offered = m_type == cbars::TypeDropDown ? offeredMenu() : nullptr;
    for (const QPointer<QAction>& instance : std::as_const(m_instances)) {
        if (DropDownButton* button = buttonOf(instance.data())) button->setMenu(offered);
    }
}

// Does not return, so callers such as menuTools may use the pointer they have just checked without
// a branch of their own.
[[noreturn]] void raiseInvalidToolValue(const QString& what) {
    zyl::vbRaise(zyl::err::ToolInvalidValue, QStringLiteral("Invalid property value: ") + what);
}

}  // namespace zylcbars
