/*
 * Reads a command-bar XML file into plain definitions and refuses it at the first broken rule.
 * Reading goes through a cache shared by the whole process, and parsing happens only when the file
 * is new or its version differs. The parser takes the tools first, then checks what the drop-downs
 * offer, then reads menus and bars, looks for menus that hold themselves and last copies the three
 * tables. Since placed identifiers are checked on the way, users of the result can look up a
 * placed tool without handling its absence.
 */
#include "CommandBarsFile.h"

#include "ICommandBars.h"
#include "clsXmlWrapper.h"

#include "FileVersion.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QKeySequence>
#include <QMutex>
#include <QSet>

#include <vector>

namespace zylcbars {

namespace {

// Gives the format faults found here one error number and a message with the path and the reason.
// It does not return, which is why flag and toolType can end with a call to it.
[[noreturn]] void refuse(const QString& path, const QString& why) {
    zyl::vbRaise(zyl::err::InvalidProcedureCall,
                 QStringLiteral("%1 is no command-bar file: %2").arg(QDir::toNativeSeparators(path), why));
}

// Only a missing attribute gives the fallback. One that is present must be exactly "1" or "0", so
// an empty value or "true" refuses the file.
bool flag(const QString& path, const zyl::XmlNode& element, const QString& name, bool fallback) {
    const zyl::XmlNode attribute = element.getAttributeNode(name);
    if (attribute.isNull()) return fallback;
    const QString value = attribute.nodeValue();
    if (value == QLatin1String("1")) return true;
    if (value == QLatin1String("0")) return false;
    refuse(path, QStringLiteral("%1=\"%2\" of %3 is neither \"1\" nor \"0\"")
                     .arg(name, value, element.getAttribute(QStringLiteral("ID"))));
}

// The words are case-sensitive: "MENU" is known, "menu" is refused. A tool without a TYPE is a
// button.
int toolType(const QString& path, const QString& id, const QString& word) {
    if (word.isEmpty() || word == QLatin1String("BUTTON")) return cbars::TypeButton;
    if (word == QLatin1String("STATE")) return cbars::TypeStateButton;
    if (word == QLatin1String("DROPDOWN")) return cbars::TypeDropDown;
    if (word == QLatin1String("COMBO")) return cbars::TypeComboBox;
    if (word == QLatin1String("MENU")) return cbars::TypeMenu;
    if (word == QLatin1String("SEPARATOR")) return cbars::TypeSeparator;
    refuse(path, QStringLiteral("the tool %1 has the unknown TYPE \"%2\"").arg(id, word));
}

// Accepts zero up to the largest int. An empty value, "-1", "1.5" or a number too large for an int
// refuses the file; only a missing attribute gives the fallback.
int wholeNumber(const QString& path, const zyl::XmlNode& element, const QString& name, int fallback) {
    const zyl::XmlNode attribute = element.getAttributeNode(name);
    if (attribute.isNull()) return fallback;
    bool ok = false;
    const int value = attribute.nodeValue().toInt(&ok);
    if (!ok || value < 0) {
        refuse(path, QStringLiteral("%1=\"%2\" of %3 is no whole number")
                         .arg(name, attribute.nodeValue(), element.getAttribute(QStringLiteral("ID"))));
    }
    return value;
}

// Needs the file's tools to be complete, because each ITEM is checked against them. Child elements
// with other names are passed over.
QVector<PlacedItem> placedItems(const QString& path, const CommandBarsFile& file, const zyl::XmlNode& parent,
                                const QString& owner) {
    QVector<PlacedItem> items;
    for (const zyl::XmlNode& child : parent.elementChildren()) {
        const QString name = child.nodeName();
        if (name == QLatin1String("SEPARATOR")) {
            items << PlacedItem{QString(), true};
        } else if (name == QLatin1String("ITEM")) {
            const QString id = child.getAttribute(QStringLiteral("ID"));
            // The code that builds menus and bars dereferences the tool of a placed item without a
            // check and depends on this refusal.
            if (!file.tool(id)) refuse(path, QStringLiteral("%1 places the unknown tool \"%2\"").arg(owner, id));
            items << PlacedItem{id, false};
        }
    }
    return items;
}

// A menu that holds itself, directly or through its sub-menus, could never be shown.
// A depth-first walk with a stack of its own (menu, next item), not by recursion: a file
// whose menus hold one another 200,000 deep must not overflow the stack.
void checkMenuCycles(const QString& path, const CommandBarsFile& file) {
    // An identifier not in the table has not been reached yet. If M1 holds M2 and M2 holds M1,
    // both are at 1 when M1 is met again, and the file is refused. A menu held by two others is at
    // 2 by the second meeting, which is no cycle.
    QHash<QString, int> state;  // 1 being walked, 2 done
    struct Frame {
        QString id;
        const MenuDefinition* menu;
        qsizetype next;
    };
    std::vector<Frame> stack;
    for (const MenuDefinition& start : file.menus) {
        // Already walked as a sub-menu of an earlier one, so each menu is expanded once.
        if (state.value(start.id, 0) != 0) continue;
        state.insert(start.id, 1);
        stack.push_back({start.id, file.menu(start.id), 0});
        while (!stack.empty()) {
            Frame& top = stack.back();
            // A menu tool without a MENU element has no definition here and counts as done at
            // once.
            if (!top.menu || top.next >= top.menu->items.size()) {
                state.insert(top.id, 2);
                stack.pop_back();
                continue;
            }
            // The position moves on before a sub-menu is pushed, since push_back may move the
            // frames and leave top dangling. The item itself lives in the file's definitions and
            // stays valid.
            const PlacedItem& item = top.menu->items[top.next++];
            if (item.separator) continue;
            const ToolDefinition* entry = file.tool(item.id);
            // Only menu tools lead further down; the walk does not follow the menu a drop-down
            // entry offers.
            if (!entry || entry->type != cbars::TypeMenu) continue;
            const int seen = state.value(item.id, 0);
            if (seen == 1) refuse(path, QStringLiteral("the menu %1 holds itself").arg(item.id));
            if (seen == 0) {
                state.insert(item.id, 1);
                stack.push_back({item.id, file.menu(item.id), 0});
            }
        }
    }
}

}  // namespace

// Tool F with action Open gives "F;Open;0", and as a drop-down offering M it gives "F;Open;2;M".
// An empty action keeps its place, as in "F;;0", so the later fields do not shift.
QString ToolDefinition::tag() const {
    if (type == cbars::TypeDropDown) return id + QLatin1Char(';') + action + QLatin1String(";2;") + menu;
    return id + QLatin1Char(';') + action + QLatin1String(";0");
}

// The result points into the tools vector and holds only while that vector is unchanged and this
// object lives. The index stores positions rather than pointers, so it stays right in a copy of
// the object.
const ToolDefinition* CommandBarsFile::tool(const QString& id) const {
    const auto it = toolIndex.constFind(id);
    return it == toolIndex.constEnd() ? nullptr : &tools[*it];
}

const MenuDefinition* CommandBarsFile::menu(const QString& id) const {
    const auto it = menuIndex.constFind(id);
    return it == menuIndex.constEnd() ? nullptr : &menus[*it];
}

// Names are compared exactly, case included. The parser refuses a repeated name, so the first
// match is the only one.
const BarDefinition* CommandBarsFile::bar(const QString& name) const {
    for (const BarDefinition& definition : bars) {
        if (definition.name == name) return &definition;
    }
    return nullptr;
}

CommandBarsFile CommandBarsFile::parse(const QString& path) {
    // A directory also counts as not found here. From this point on, faults in the content raise
    // the format error instead.
    if (!QFileInfo(path).isFile()) {
        zyl::vbRaise(zyl::err::FileNotFound, QStringLiteral("File not found: ") + QDir::toNativeSeparators(path));
    }
    clsXmlWrapper xml;
    QString error;
    if (!xml.loadFile(path, error)) refuse(path, error);
    const zyl::XmlNode root = xml.getRootNode();
    if (root.isNull() || root.nodeName() != QLatin1String("COMMANDBARS")) {
        refuse(path, QStringLiteral("its root element is not COMMANDBARS"));
    }

    CommandBarsFile file;
    const QList<zyl::XmlNode> sections = root.elementChildren();
    // Tools first: menus and bars refer to them wherever they stand.
    for (const zyl::XmlNode& section : sections) {
        if (section.nodeName() != QLatin1String("TOOLS")) continue;
        for (const zyl::XmlNode& element : section.elementChildren()) {
            if (element.nodeName() != QLatin1String("TOOL")) continue;
            ToolDefinition tool;
            tool.id = element.getAttribute(QStringLiteral("ID"));
            if (tool.id.isEmpty()) refuse(path, QStringLiteral("a TOOL has no ID"));
            // Checked before the tool is added, so an identifier leads to exactly one definition.
            if (file.toolIndex.contains(tool.id)) refuse(path, QStringLiteral("the tool %1 is defined twice").arg(tool.id));
            tool.type = toolType(path, tool.id, element.getAttribute(QStringLiteral("TYPE")));
            tool.caption = element.getAttribute(QStringLiteral("CAPTION"));
            tool.captionKey = element.getAttribute(QStringLiteral("CAPTION_KEY"));
            tool.toolTip = element.getAttribute(QStringLiteral("TOOLTIP"));
            tool.toolTipKey = element.getAttribute(QStringLiteral("TOOLTIP_KEY"));
            tool.picture = element.getAttribute(QStringLiteral("PICTURE"));
            tool.action = element.getAttribute(QStringLiteral("ACTION"));
            tool.menu = element.getAttribute(QStringLiteral("MENU"));
            tool.group = element.getAttribute(QStringLiteral("GROUP"));
            tool.enabled = flag(path, element, QStringLiteral("ENABLED"), true);
            tool.visible = flag(path, element, QStringLiteral("VISIBLE"), true);
            tool.checked = flag(path, element, QStringLiteral("CHECKED"), false);
            tool.showText = flag(path, element, QStringLiteral("SHOW_TEXT"), false);
            tool.width = wholeNumber(path, element, QStringLiteral("WIDTH"), 0);
            tool.style = wholeNumber(path, element, QStringLiteral("STYLE"), 0);
            // Negative values were already refused by wholeNumber, so the upper limit is enough.
            if (tool.style > 1) refuse(path, QStringLiteral("STYLE of %1 is neither \"0\" nor \"1\"").arg(tool.id));
            tool.shortcut = element.getAttribute(QStringLiteral("SHORTCUT"));
            // The text is turned into keys and back and must come out unchanged. "Ctrl+F" passes,
            // while "ctrl+f" is refused because it comes back as "Ctrl+F".
            if (!tool.shortcut.isEmpty() &&
                QKeySequence::fromString(tool.shortcut, QKeySequence::PortableText).toString(QKeySequence::PortableText) !=
                    tool.shortcut) {
                refuse(path, QStringLiteral("SHORTCUT of %1 is no key sequence (\"Ctrl+F\")").arg(tool.id));
            }
            tool.shortcutByOwner = flag(path, element, QStringLiteral("SHORTCUT_OWNER"), false);
            // The semicolon separates the fields of the tag and the entries of the command lists.
            // An identifier "A;B" would give the tag "A;B;;0", where B stands in the place of the
            // action.
            if (tool.action.contains(QLatin1Char(';')) || tool.id.contains(QLatin1Char(';')) ||
                tool.menu.contains(QLatin1Char(';'))) {
                refuse(path, QStringLiteral("the tool %1 has a \";\" in its ID, ACTION or MENU").arg(tool.id));
            }
            // The size is taken before the tool is appended, so it is the position the tool is
            // about to get: 0 for the first.
            file.toolIndex.insert(tool.id, int(file.tools.size()));
            file.tools << tool;
        }
    }
    // This waits until the tools are all read, since a drop-down may offer a menu tool defined
    // after it. A drop-down without a MENU is accepted, and on other types the attribute is not
    // checked.
    for (const ToolDefinition& tool : std::as_const(file.tools)) {
        if (tool.type != cbars::TypeDropDown || tool.menu.isEmpty()) continue;
        const ToolDefinition* offered = file.tool(tool.menu);
        if (!offered || offered->type != cbars::TypeMenu) {
            refuse(path, QStringLiteral("the drop-down %1 offers \"%2\", which is no menu tool").arg(tool.id, tool.menu));
        }
    }
    // Sections with other names are passed over here; the tables among them are read at the end.
    for (const zyl::XmlNode& section : sections) {
        const QString name = section.nodeName();
        if (name == QLatin1String("MENU")) {
            MenuDefinition menu;
            menu.id = section.getAttribute(QStringLiteral("ID"));
            // A MENU section only gives the entries of a tool already defined with type MENU; it
            // does not define one.
            const ToolDefinition* owner = file.tool(menu.id);
            if (!owner || owner->type != cbars::TypeMenu) {
                refuse(path, QStringLiteral("MENU \"%1\" names no menu tool").arg(menu.id));
            }
            if (file.menuIndex.contains(menu.id)) refuse(path, QStringLiteral("the menu %1 is given twice").arg(menu.id));
            // An entry may be a menu whose own section comes later, because only its tool has to
            // exist at this point.
            menu.items = placedItems(path, file, section, QStringLiteral("the menu ") + menu.id);
            file.menuIndex.insert(menu.id, int(file.menus.size()));
            file.menus << menu;
        } else if (name == QLatin1String("TOOLBAR")) {
            BarDefinition bar;
            bar.name = section.getAttribute(QStringLiteral("NAME"));
            if (bar.name.isEmpty()) refuse(path, QStringLiteral("a TOOLBAR has no NAME"));
            if (file.bar(bar.name)) refuse(path, QStringLiteral("the bar %1 is given twice").arg(bar.name));
            bar.menuBar = flag(path, section, QStringLiteral("MENUBAR"), false);
            bar.visible = flag(path, section, QStringLiteral("VISIBLE"), true);
            bar.items = placedItems(path, file, section, QStringLiteral("the bar ") + bar.name);
            file.bars << bar;
        }
    }
    // Has to follow the loop: a cycle can be closed by the last MENU section, and the walk needs
    // the entries of them all.
    checkMenuCycles(path, file);

    file.staticState = xml.getChildrenNodeValues(QStringLiteral("/COMMANDBARS/STATIC_STATE"));
    file.actionState = xml.getChildrenNodeValues(QStringLiteral("/COMMANDBARS/ACTION_STATE"));
    file.actionMapping = xml.getChildrenNodeValues(QStringLiteral("/COMMANDBARS/ACTION_MAPPING"));
    return file;
}

// The files read in this process, by path and version: a workspace builds its bars from its
// command-bar file each time it is opened, and reads the file's tables again for its tool states.
// A file that has changed since is read again; a file refused is not kept (the next reading
// raises its error again). Bounded: past kMaxFiles files the kept ones are dropped.
CommandBarsFile CommandBarsFile::read(const QString& path) {
    struct Kept {
        zyl::FileVersion version;
        CommandBarsFile file;
    };
    static constexpr int kMaxFiles = 64;
    static QMutex mutex;
    static QHash<QString, Kept> kept;
    const std::optional<zyl::FileVersion> version = zyl::fileVersion(path);
    // Without a version there is nothing to compare later, so the result is not kept.
    if (!version) return parse(path);  // raises the file's error
    // A relative and an absolute path to the same file share one entry this way.
    const QString key = QFileInfo(path).absoluteFilePath();
    {
        // The lock covers the lookup and the copy that is returned, as another thread may clear
        // the table right after. Parsing runs without it, so two threads may read the same file at
        // once; the later one then replaces the entry with its own.
        const QMutexLocker lock(&mutex);
        const auto it = kept.constFind(key);
        if (it != kept.constEnd() && it->version == *version) return it->file;
    }
    CommandBarsFile file = parse(path);
    // The version of before the reading: a file changed while it was read is read again next time.
    const QMutexLocker lock(&mutex);
    // Emptying the table before the insertion keeps it at 64 entries or fewer. Callers hold
    // copies, so dropping entries does not affect them.
    if (kept.size() >= kMaxFiles) kept.clear();
    kept.insert(key, {*version, file});
    return file;
}

}  // namespace zylcbars
