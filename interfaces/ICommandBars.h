#pragma once
// The command bars of a window: the tool-bar control ("ActiveToolBars.SSActiveToolBars")
// that holds a window's menus, tool bars and pop-up menus, and the command-bar component
// ("zylcbars.ICommandBars") that fills such a control from a command-bar file (the file
// format is in docs/FORMATS.md, section "Command bars").
//
// The tool-bar control
// --------------------
// A control holds every tool once in its `Tools` collection (by position from 1 or by
// identifier) and its bars in `ToolBars` (by position from 1 or by `Name`). A bar (a menu
// bar or a tool bar) and the menu of a menu tool each have their own `Tools`: the
// instances of tools placed there, in order. All instances of a tool share the tool's
// properties (caption, picture, tag, enabled, visible, state), so setting one property
// changes every instance, as `ChangeAll` does.
//
// Tool types (`Type`):
//   0 a button, 1 a state button (checked or unchecked by a click), 2 a drop-down button
//   (a button with an arrow that offers the menu of the tool named in field 3 of its
//   tag), 3 a combo box, 7 a tool that holds a menu (a menu of the menu bar, a sub-menu,
//   or a pop-up menu when it is placed on no bar), 8 a separator.
// `State`: 3 checked, 1 unchecked.
// `ChangeAll(property, value)`: property 1 the state, 4 the caption (`Name`).
// Tags (`TagVariant`): ";"-separated fields counted from 0; field 1 is the action a click
//   runs, field 3 of a drop-down button the identifier of the tool whose menu it offers.
//
// Errors, as ActiveToolBars raises them: 40002 (zyl::err::ToolNotFound) for an identifier,
// name or position the control does not hold; 40006 (zyl::err::ToolInvalidValue) for a
// value a tool cannot take (an unknown type or state, the menu of a tool that holds none).
//
// Events are signals of the control object (connect by signature; never raise into them):
//   ToolClick(QObject* tool)                     a tool was clicked (buttons, state buttons,
//                                                the face of a drop-down button, menu entries)
//   ToolDropDown(QObject* tool, int x, int y)    the arrow of a drop-down button was pressed
//                                                (screen position of the arrow's lower left);
//                                                when no handler shows a pop-up menu
//                                                (PopupMenu) meanwhile, the control shows the
//                                                offered menu itself
//   ComboCloseUp(QObject* tool)                  the list of a combo tool closed
// Tools, collections and bars are QObjects whose members are also reachable by name (the
// names used here), so code that calls them late-bound works on them unchanged.
//
// The command-bar component
// -------------------------
// Reads command-bar files and builds their menus, tool bars and pop-up menus on a control;
// keeps the state tables and the action mapping of the last file it read.

#include <QString>
#include <QVariant>
#include <QtPlugin>

class QMainWindow;
class QObject;
class QWidget;

namespace cbars {
// Tool types.
inline constexpr int TypeButton = 0;
inline constexpr int TypeStateButton = 1;
inline constexpr int TypeDropDown = 2;
inline constexpr int TypeComboBox = 3;
inline constexpr int TypeMenu = 7;
inline constexpr int TypeSeparator = 8;
// Tool states.
inline constexpr int StateUnchecked = 1;
inline constexpr int StateChecked = 3;
// Properties of ChangeAll.
inline constexpr int PropertyState = 1;
inline constexpr int PropertyName = 4;
}  // namespace cbars

class IActiveTools;

// One tool of a control.
class IActiveTool {
public:
    virtual ~IActiveTool() = default;

    virtual QString ID() const = 0;
    virtual int Type() const = 0;
    // 40006 for a type outside the list, and for turning a tool into a combo box or a
    // combo box into another kind (a combo tool is one from its creation).
    virtual void setType(int type) = 0;
    virtual QString TagVariant() const = 0;
    virtual void setTagVariant(const QString& tag) = 0;
    virtual bool Enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool Visible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual int State() const = 0;
    virtual void setState(int state) = 0;  // 3 or 1; 40006 otherwise
    virtual QString Name() const = 0;     // the caption ("&" marks the access key)
    virtual void setName(const QString& name) = 0;
    virtual QString ToolTipText() const = 0;
    virtual void setToolTipText(const QString& text) = 0;
    // The picture as a QPixmap in a Variant (a null pixmap when the tool has none). The
    // setter takes a QPixmap, QImage or QIcon; Empty, Nothing or a null picture remove it.
    virtual QVariant Picture() const = 0;
    virtual void setPicture(const QVariant& picture) = 0;
    virtual bool hasPicture() const = 0;
    virtual QString GroupName() const = 0;
    virtual void setGroupName(const QString& group) = 0;
    // The entries of the tool's menu (type 7); 40006 for a tool that holds no menu.
    virtual IActiveTools* menuTools() = 0;
    // Sets one property on every instance of the tool (see cbars::Property*); 40006 for
    // another property.
    virtual void ChangeAll(int property, const QVariant& value) = 0;
    // The tool as the QObject that the events carry.
    virtual QObject* toolObject() = 0;
    // A tool whose command nothing takes (its owner found it when the command-bar file was
    // read): it is shown disabled whatever its states say, so a click can never fail on it;
    // Enabled() answers False while it is set.
    virtual bool CommandMissing() const = 0;
    virtual void setCommandMissing(bool missing) = 0;
};

// A collection of tools: the control's `Tools`, a bar's `Tools` or a menu's `Tools`.
class IActiveTools {
public:
    virtual ~IActiveTools() = default;

    virtual int Count() const = 0;
    virtual IActiveTool* tool(int position) = 0;        // from 1; 40002 outside 1 .. Count
    virtual IActiveTool* tool(const QString& id) = 0;   // 40002 when absent
    virtual bool Exists(const QString& id) const = 0;
    // The control's Tools: a new tool of the type (-1: a button); 457 when the identifier
    // is taken. A bar's or menu's Tools: places an instance of the tool (the control's
    // tool of that identifier, made first with the type when the control holds none; a
    // type given for a tool that exists is set on it) at the position (from 1; the tool
    // becomes the position-th; below 1 or beyond Count appends). A tool is placed at most
    // once on one bar or menu: placing it again moves it.
    virtual IActiveTool* addTool(const QString& id, int type = -1, int position = -1) = 0;
    // The control's Tools: removes the tool and every instance of it. A bar's or menu's
    // Tools: removes the instance. 40002 when absent.
    virtual void removeTool(const QString& id) = 0;
};

// One bar of a control: a menu bar or a tool bar.
class IActiveToolBar {
public:
    virtual ~IActiveToolBar() = default;

    virtual QString Name() const = 0;
    virtual bool isMenuBar() const = 0;
    virtual IActiveTools* barTools() = 0;
    virtual bool Visible() const = 0;
    virtual void setVisible(bool visible) = 0;
};

// The tool-bar control.
class IActiveToolBars {
public:
    virtual ~IActiveToolBars() = default;

    virtual IActiveTools* allTools() = 0;
    virtual int toolBarCount() const = 0;
    virtual IActiveToolBar* toolBar(int position) = 0;        // from 1; 40002 outside
    virtual IActiveToolBar* toolBar(const QString& name) = 0; // 40002 when absent
    virtual bool hasToolBar(const QString& name) const = 0;
    // A new bar at the end (a bar of that name is replaced); a menu bar or a tool bar.
    virtual IActiveToolBar* addToolBar(const QString& name, bool menuBar) = 0;
    virtual void removeToolBar(const QString& name) = 0;  // 40002 when absent
    // Removes every bar and every tool.
    virtual void clear() = 0;

    // Shows the menu of a menu tool (the tool, or its identifier) as a pop-up menu at the
    // mouse pointer until the user chooses or closes it; the chosen entry raises
    // ToolClick as a click does. Returns the chosen tool, or nullptr. 40002 for an unknown
    // identifier, 40006 for a tool that holds no menu.
    virtual QObject* PopupMenu(const QVariant& tool) = 0;

    // Redrawing of the bars (off while many tools change).
    virtual bool Redraw() const = 0;
    virtual void setRedraw(bool redraw) = 0;
    // All bars shown or hidden.
    virtual bool Visible() const = 0;
    virtual void setVisible(bool visible) = 0;

    // Where the bars are shown: the menu bar and tool bars of a main window, or (for a
    // control inside another widget) a widget holding the bars one under the other, which
    // the owner lays out. Bars made later join the window or widget.
    virtual void setHostWindow(QMainWindow* window) = 0;
    virtual QWidget* barsWidget() = 0;

    // The control as the QObject that raises the events.
    virtual QObject* controlObject() = 0;
};

// The command-bar component "zylcbars.ICommandBars".
class ICommandBars {
public:
    virtual ~ICommandBars() = default;

    // Takes in the resource file whose texts and pictures the command-bar files name
    // (captions, tool tips and pictures given as resource keys). Errors of the resource
    // component (53 missing file, 5 no resource file) reach the caller.
    virtual void Init(const QString& strResFile) = 0;

    // Empties the control and builds on it every bar, menu and tool of the file,
    // restricted to the valid commands, then keeps the file's state tables and action
    // mapping. `strBarSet` and the two flags are accepted and not used. `validCommands`:
    // a ";"-list of tool identifiers or actions (a command tool is built when its
    // identifier or its action is listed); the empty text, Empty, Missing or a number
    // (callers pass 0 for "no list") build every tool.
    // 53 when the file does not exist, 5 when it is no command-bar file (nothing is
    // built then), 13 when the control is no tool-bar control.
    virtual void BuildCommandBars(const QString& strFile, QObject* ToolBars, const QString& strBarSet,
                                  const QVariant& bFlag1, const QVariant& validCommands, const QVariant& bFlag2) = 0;

    // Builds one bar of the file (replacing a bar of that name on the control), the menus
    // its tools need and the pop-up menus listed in `popUps` (an array of menu identifiers
    // or a ";"-list; Missing or Empty for none), without the tools whose identifier or
    // action is in `removeActions` (a ";"-list) and restricted to `validCommands` as
    // above; then keeps the file's state tables and action mapping. Tools the control
    // holds already are reused. `saveFlag` is accepted and not used. Errors as above;
    // 40002 when the file has no bar of that name.
    virtual void BuildToolBar(const QString& strFile, QObject* ToolBars, const QString& strToolBarName,
                              const QVariant& removeActions, const QVariant& popUps,
                              const QVariant& validCommands, const QVariant& saveFlag) = 0;

    // Reads the state tables and the action mapping of a file without building.
    virtual void GetActionStatesAndMapping(const QString& strFile) = 0;

    // The command item of the tool last clicked on a control this component built: an
    // object with the texts TagName (tag field 0), ActionName (field 1), TypeName
    // (field 2), MenuName (field 3) and ClassID (""); Nothing before any click.
    virtual QObject* CommandItem() = 0;

    // The tables of the last file read (Empty before, and when the file has none), as
    // two-dimensional arrays (row, column) from 0, row 0 the header, column 0 the tool or
    // action identifier (docs/FORMATS.md, "Command bars"). Each read gives a copy.
    virtual QVariant StaticState() const = 0;
    virtual QVariant ActionState() const = 0;
    virtual QVariant ActionMapping() const = 0;
};

#define IActiveTool_iid "org.zyl.ActiveToolBars.IActiveTool/1.0"
#define IActiveTools_iid "org.zyl.ActiveToolBars.IActiveTools/1.0"
#define IActiveToolBar_iid "org.zyl.ActiveToolBars.IActiveToolBar/1.0"
#define IActiveToolBars_iid "org.zyl.ActiveToolBars.IActiveToolBars/1.0"
#define ICommandBars_iid "org.zyl.zylcbars.ICommandBars/1.0"
Q_DECLARE_INTERFACE(IActiveTool, IActiveTool_iid)
Q_DECLARE_INTERFACE(IActiveTools, IActiveTools_iid)
Q_DECLARE_INTERFACE(IActiveToolBar, IActiveToolBar_iid)
Q_DECLARE_INTERFACE(IActiveToolBars, IActiveToolBars_iid)
Q_DECLARE_INTERFACE(ICommandBars, ICommandBars_iid)
