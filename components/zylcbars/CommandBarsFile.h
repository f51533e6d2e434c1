#pragma once
// A command-bar file as read (format in docs/FORMATS.md, section "Command bars"): its
// tools, menus and bars, and its three tables (static states, action states, action
// mapping) in the layout the XML wrapper's children-values reader gives them.

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

namespace zylcbars {

struct ToolDefinition {
    QString id;
    int type = 0;          // cbars::Type*
    QString caption;       // CAPTION
    QString captionKey;    // CAPTION_KEY: a resource key that wins when the resources hold it
    QString toolTip;       // TOOLTIP
    QString toolTipKey;    // TOOLTIP_KEY
    QString picture;       // PICTURE: a resource picture key
    QString action;        // ACTION
    QString menu;          // MENU: the menu tool a drop-down button offers
    QString group;         // GROUP
    bool enabled = true;   // ENABLED
    bool visible = true;   // VISIBLE
    bool checked = false;  // CHECKED
    bool showText = false; // SHOW_TEXT: the caption beside the picture on a tool bar
    int width = 0;         // WIDTH of a combo box, twips (0: its natural width)
    int style = 0;         // STYLE of a combo box: 0 typed into, 1 a list
    QString shortcut;      // SHORTCUT: the keys that run the tool ("Ctrl+F"), portable text
    bool shortcutByOwner = false;  // SHORTCUT_OWNER: the owner of the bars answers the keys

    // The tag the tool carries: identifier;action;kind[;menu] (kind "2" for a drop-down
    // button with its menu as field 3, "0" for every other tool).
    QString tag() const;
};

struct PlacedItem {
    QString id;              // the tool; empty for a separator
    bool separator = false;
};

struct MenuDefinition {
    QString id;
    QVector<PlacedItem> items;
};

struct BarDefinition {
    QString name;
    bool menuBar = false;
    bool visible = true;
    QVector<PlacedItem> items;
};

class CommandBarsFile {
public:
    // Reads and checks a file: 53 when it does not exist; 5, naming the file and the
    // fault, when it is no command-bar file or breaks a rule of the format. A file read before
    // in this process and not changed since (its version: zyl::fileVersion) is not read again.
    static CommandBarsFile read(const QString& path);

    const ToolDefinition* tool(const QString& id) const;
    const MenuDefinition* menu(const QString& id) const;
    const BarDefinition* bar(const QString& name) const;

    QVector<ToolDefinition> tools;     // in file order
    QHash<QString, int> toolIndex;
    QVector<MenuDefinition> menus;     // in file order
    QHash<QString, int> menuIndex;
    QVector<BarDefinition> bars;       // in file order
    // Two-dimensional arrays (row 0 the header, column 0 the identifier), Empty when the
    // file has no such element.
    QVariant staticState;
    QVariant actionState;
    QVariant actionMapping;

private:
    static CommandBarsFile parse(const QString& path);
};

}  // namespace zylcbars
