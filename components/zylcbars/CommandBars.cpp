/*
 * Turns a parsed command-bar file into tools, menus and bars on a tool-bar control. A build reads
 * the file before it touches the control, creates the tools the filter keeps, then fills the menus
 * and last the bars, because both place tools by looking them up in the control. BuildCommandBars
 * clears the control and builds the whole file; BuildToolBar adds one bar and what it needs to
 * what is already there. Both then keep the file's three tables and connect to the control's
 * clicks, which reach callers through the CommandItem object.
 */
#include "CommandBars.h"

#include "ActiveTool.h"
#include "ActiveToolBar.h"
#include "ActiveToolBars.h"
#include "ActiveTools.h"
#include "ActiveComboBox.h"
#include "CommandBarsFile.h"
#include "CommandItem.h"
#include "zylcbars.h"

#include "Automation.h"
#include "Dispatch.h"
#include "IRes.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "ResourceTexts.h"

#include <QKeySequence>
#include <QSet>

#include <functional>

namespace zylcbars {

// Which command tools a build keeps: those not removed, and when there is a list of valid
// commands, those it names (by identifier or by action). Menus and separators always stay.
struct ToolFilter {
    // An empty set means no restriction, so a list holding only blanks and semicolons keeps the
    // same tools as no list.
    QSet<QString> valid;
    QSet<QString> removed;

    // Removal wins over validity: a tool named in both sets is dropped. An empty action is not
    // looked up, so a tool without one is judged by its identifier alone.
    bool keeps(const ToolDefinition& tool) const {
        if (tool.type == cbars::TypeMenu || tool.type == cbars::TypeSeparator) return true;
        if (removed.contains(tool.id) || (!tool.action.isEmpty() && removed.contains(tool.action))) return false;
        return valid.isEmpty() || valid.contains(tool.id) || (!tool.action.isEmpty() && valid.contains(tool.action));
    }
};

namespace {

QSet<QString> toSet(const QStringList& list) { return QSet<QString>(list.begin(), list.end()); }

// Bars are not redrawn while a build changes many tools.
class RedrawOff {
public:
    // The former setting is remembered rather than assumed to be on, so a caller that had already
    // switched redrawing off finds it still off afterwards. The destructor restores it also when a
    // build step raises an error.
    explicit RedrawOff(ActiveToolBars* control) : m_control(control), m_redraw(control->Redraw()) {
        control->setRedraw(false);
    }
    ~RedrawOff() {
        if (m_control) m_control->setRedraw(m_redraw);
    }

private:
    // Becomes null if the control is deleted during the build, and the destructor then leaves it
    // alone.
    QPointer<ActiveToolBars> m_control;
    bool m_redraw;
};

const QString kResProgId = QStringLiteral("zylres.IRes");

}  // namespace

CommandBars::CommandBars() = default;

CommandBars::~CommandBars() = default;

QStringList CommandBars::listEntries(const QVariant& list) {
    if (zyl::IsEmpty(list) || zyl::IsMissing(list) || zyl::IsNull(list) || zyl::IsObject(list)) return {};
    const int type = list.metaType().id();
    if (type != QMetaType::QString && type != QMetaType::QByteArray && type != QMetaType::QChar) return {};
    QStringList entries;
    // "A;; B " splits into "A", "" and " B " and yields A and B. Order and duplicates stay as
    // given.
    for (const QString& part : zyl::vbText(list).split(QLatin1Char(';'))) {
        const QString entry = part.trimmed();
        if (!entry.isEmpty()) entries << entry;
    }
    return entries;
}

// Raises one error for no object and another for an object of the wrong class, so callers can use
// the result without a null check.
ActiveToolBars* CommandBars::controlOf(QObject* toolBars) {
    if (!toolBars) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    auto* control = qobject_cast<ActiveToolBars*>(toolBars);
    if (!control) {
        zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("Type mismatch: the command bars need a tool-bar control"));
    }
    return control;
}

void CommandBars::Init(const QString& strResFile) {
    std::shared_ptr<IRes> res = zyl::createObjectAs<IRes>(kResProgId);
    res->LoadResFile(strResFile);
    // The member is replaced only once the file has loaded; if loading raises, the earlier
    // resources stay in use.
    m_res = std::move(res);
}

// Chooses between the text in the file and the one in the resources. With literal "Open" and key
// "K1", an answer "Start" gives "Start", while an answer "K1" counts as not found and gives
// "Open"; with no literal the key itself is shown.
QString CommandBars::resourceText(const QString& literal, const QString& key) const {
    if (key.isEmpty() || !m_res) return literal.isEmpty() ? key : literal;
    QString text;
    try {
        text = zyl::resText(*m_res, key);
    } catch (const zyl::VbError&) {
        // An error from the lookup is treated like a key that is not held, so the fallback below
        // serves both cases.
        text = key;
    }
    // The resources answer a key they do not hold with the key itself.
    if (text != key) return text;
    return literal.isEmpty() ? key : literal;
}

// A component given no resource file (its owner never called Init, as the task list's window
// does not) takes its tools' pictures from the default resources, the per-user "zylres.xml" that
// names every shipped tool's picture: without them its bars would show no picture at all. The
// captions stay the file's, as before.
QVariant CommandBars::resourcePicture(const QString& key) const {
    if (key.isEmpty()) return QVariant();
    try {
        // If creating the component raises, the pointer stays null and the next picture tries
        // again. Once Init has set m_res, that one is used even when the default resources were
        // already made.
        if (!m_res && !m_pictureRes) m_pictureRes = zyl::createObjectAs<IRes>(kResProgId);
        return (m_res ? m_res : m_pictureRes)->ipicResBitmap(key);
    } catch (const zyl::VbError&) {
        return QVariant();  // a picture the resources lack leaves the tool without one
    }
}

// Makes one tool in the control's collection and copies the definition onto it. It does not apply
// the filter or look for an existing tool of that identifier; the callers do this beforehand.
ActiveTool* CommandBars::createTool(ActiveToolBars* control, const ToolDefinition& definition) {
    auto* tool = control->tools()->createTool(definition.id, definition.type, definition.style);
    tool->setName(resourceText(definition.caption, definition.captionKey));
    tool->setToolTipText(resourceText(definition.toolTip, definition.toolTipKey));
    // The tag is what onToolClick later reads to tell which command was clicked.
    tool->setTagVariant(definition.tag());
    tool->setGroupName(definition.group);
    tool->setTextBesidePicture(definition.showText);
    // The second argument is the reverse of the file's flag: it is false when the owner of the
    // bars answers the keys itself.
    if (!definition.shortcut.isEmpty())
        tool->setShortcut(QKeySequence::fromString(definition.shortcut, QKeySequence::PortableText),
                          !definition.shortcutByOwner);
    if (!definition.picture.isEmpty()) {
        try {
            tool->setPicture(resourcePicture(definition.picture));
        } catch (const zyl::VbError& error) {
            // an answer that is no picture: the tool shows none
            zyl::logSkippedStep(zyl::lcComponents(), "CommandBars:createTool", QStringLiteral("picture ") + definition.picture,
                                error);
        }
    }
    if (definition.checked) tool->setState(cbars::StateChecked);
    tool->setEnabled(definition.enabled);
    tool->setVisible(definition.visible);
    if (definition.type == cbars::TypeComboBox) {
        auto* combo = static_cast<ActiveComboBox*>(tool->comboObject());
        // The width is in twips, taken at 15 to the pixel: 1500 becomes a minimum of 100 pixels.
        // Zero leaves the box at its natural width.
        if (definition.width > 0 && combo->box()) combo->box()->setMinimumWidth(definition.width / 15);
    }
    return tool;
}

// Places the entries of one menu. A menu tool for which the file has no MENU element, or which has
// no collection, is left as it is.
void CommandBars::fillMenu(ActiveToolBars* control, const CommandBarsFile& file, ActiveTool* menuTool,
                           const ToolFilter& filter) {
    const MenuDefinition* menu = file.menu(menuTool->ID());
    ActiveTools* entries = menuTool->menuCollection();
    if (!menu || !entries) return;
    // The filter is asked again although dropped tools were not created, because in BuildToolBar
    // the control may still hold such a tool from an earlier build. Reading file.tool without a
    // null check relies on the parser having refused items that name unknown tools. Separators are
    // placed whatever the filter drops around them.
    for (const PlacedItem& item : menu->items) {
        if (item.separator) {
            entries->appendSeparator();
        } else if (ActiveTool* entry = control->findTool(item.id); entry && filter.keeps(*file.tool(item.id))) {
            entries->placeTool(entry, -1);
        }
    }
}

void CommandBars::buildBar(ActiveToolBars* control, const CommandBarsFile& file, const QString& name,
                           const ToolFilter& filter) {
    // Not checked for null: the name must be that of a bar in this file, as it is for both
    // callers.
    const BarDefinition* definition = file.bar(name);
    // The bar stays unplaced until its tools and visibility are set, so placeToolBar works on the
    // finished bar.
    ActiveToolBar* bar = control->addUnplacedToolBar(definition->name, definition->menuBar);
    ActiveTools* tools = bar->tools();
    for (const PlacedItem& item : definition->items) {
        if (item.separator) {
            tools->appendSeparator();
        } else if (ActiveTool* tool = control->findTool(item.id); tool && filter.keeps(*file.tool(item.id))) {
            tools->placeTool(tool, -1);
        }
    }
    bar->setVisible(definition->visible);
    control->placeToolBar(bar);
}

void CommandBars::BuildCommandBars(const QString& strFile, QObject* ToolBars, const QString& strBarSet,
                                   const QVariant& bFlag1, const QVariant& validCommands, const QVariant& bFlag2) {
    Q_UNUSED(strBarSet);
    Q_UNUSED(bFlag1);
    Q_UNUSED(bFlag2);
    ActiveToolBars* control = controlOf(ToolBars);
    const CommandBarsFile file = CommandBarsFile::read(strFile);  // nothing changes on a bad file
    ToolFilter filter;
    filter.valid = toSet(listEntries(validCommands));

    {
        // The inner block ends the redraw pause before the tables are kept and the control is
        // watched.
        RedrawOff redrawOff(control);
        control->clear();
        // Menus are only collected here and filled after the loop, since a menu may hold a tool
        // that is defined further down the file.
        QList<ActiveTool*> menus;
        for (const ToolDefinition& definition : file.tools) {
            if (!filter.keeps(definition)) continue;
            ActiveTool* tool = createTool(control, definition);
            if (definition.type == cbars::TypeMenu) menus << tool;
        }
        for (ActiveTool* menu : std::as_const(menus)) fillMenu(control, file, menu, filter);
        for (const BarDefinition& bar : file.bars) buildBar(control, file, bar.name, filter);
    }
    keepTables(file);
    watch(control);
}

// Adds one bar without clearing the control. The bar and the pop-up menus are looked up before the
// first change, so an unknown name leaves the control as it was.
void CommandBars::BuildToolBar(const QString& strFile, QObject* ToolBars, const QString& strToolBarName,
                               const QVariant& removeActions, const QVariant& popUps, const QVariant& validCommands,
                               const QVariant& saveFlag) {
    Q_UNUSED(saveFlag);
    ActiveToolBars* control = controlOf(ToolBars);
    const CommandBarsFile file = CommandBarsFile::read(strFile);
    const BarDefinition* bar = file.bar(strToolBarName);
    if (!bar) zyl::vbRaise(zyl::err::ToolNotFound, QStringLiteral("Tool bar not found: ") + strToolBarName);
    ToolFilter filter;
    filter.valid = toSet(listEntries(validCommands));
    filter.removed = toSet(listEntries(removeActions));

    // The tools of the bar, the menus they open and the pop-up menus asked for.
    // Walked with a list of tools still to look at, not by recursion: a file whose menus
    // open one another 200,000 deep must not overflow the stack.
    QSet<QString> needed;
    // The needed set also marks what has been visited, so a tool reached by two paths is expanded
    // once. For a drop-down D offering menu M that holds A, the pending list goes from D to M to A
    // and all three are needed. Identifiers the file does not define are skipped.
    const auto need = [&](const QString& first) {
        QStringList pending{first};
        while (!pending.isEmpty()) {
            const QString id = pending.takeLast();
            if (needed.contains(id)) continue;
            const ToolDefinition* definition = file.tool(id);
            if (!definition) continue;
            needed.insert(id);
            if (definition->type == cbars::TypeMenu) {
                if (const MenuDefinition* menu = file.menu(id)) {
                    for (const PlacedItem& item : menu->items) {
                        if (!item.separator) pending << item.id;
                    }
                }
            } else if (definition->type == cbars::TypeDropDown && !definition->menu.isEmpty()) {
                pending << definition->menu;
            }
        }
    };
    for (const PlacedItem& item : bar->items) {
        if (!item.separator) need(item.id);
    }
    QStringList popUpIds;
    // An array gives one identifier per element, trimmed and with empty ones skipped as in the
    // text form.
    if (zyl::IsArray(popUps)) {
        const zyl::VbArray array = zyl::toArray(popUps);
        for (const QVariant& value : array.values()) {
            const QString id = zyl::vbText(value).trimmed();
            if (!id.isEmpty()) popUpIds << id;
        }
    } else {
        popUpIds = listEntries(popUps);
    }
    for (const QString& id : std::as_const(popUpIds)) {
        // A pop-up the caller names must exist, so it raises here instead of being skipped by the
        // walk.
        if (!file.tool(id)) zyl::vbRaise(zyl::err::ToolNotFound, QStringLiteral("Tool not found: ") + id);
        need(id);
    }

    {
        RedrawOff redrawOff(control);
        QList<ActiveTool*> newMenus;
        // Going through the file's tools rather than the set creates them in file order. A tool
        // the control already has is kept with its present state and not made again.
        for (const ToolDefinition& definition : file.tools) {
            if (!needed.contains(definition.id) || !filter.keeps(definition) || control->findTool(definition.id)) {
                continue;
            }
            ActiveTool* tool = createTool(control, definition);
            if (definition.type == cbars::TypeMenu) newMenus << tool;
        }
        // Only menus made in this call are filled; filling one that was already there would append
        // its entries a second time.
        for (ActiveTool* menu : std::as_const(newMenus)) fillMenu(control, file, menu, filter);
        buildBar(control, file, bar->name, filter);
    }
    keepTables(file);
    watch(control);
}

void CommandBars::GetActionStatesAndMapping(const QString& strFile) { keepTables(CommandBarsFile::read(strFile)); }

// The tables belong to this object, not to a control, so the file read last replaces those of
// earlier builds.
void CommandBars::keepTables(const CommandBarsFile& file) {
    m_staticState = file.staticState;
    m_actionState = file.actionState;
    m_actionMapping = file.actionMapping;
}

// Null until a tool of a watched control has been clicked.
QObject* CommandBars::CommandItem() { return m_commandItem; }

// Connects each control once, however often it is built on; a second connection would run
// onToolClick twice per click.
void CommandBars::watch(ActiveToolBars* control) {
    for (const QPointer<ActiveToolBars>& watched : std::as_const(m_watched)) {
        if (watched == control) return;
    }
    // Drops the entries of controls that have since been deleted, whose pointers have become null.
    m_watched.removeAll(QPointer<ActiveToolBars>());
    m_watched << control;
    connect(control, &ActiveToolBars::ToolClick, this, &CommandBars::onToolClick);
}

void CommandBars::onToolClick(QObject* tool) {
    auto* clicked = qobject_cast<ActiveTool*>(tool);
    if (!clicked) return;
    // One object is reused and refilled at each click, so a caller that holds on to it sees the
    // latest command, not the one it fetched it for.
    if (!m_commandItem) m_commandItem = new zylcbars::CommandItem(this);
    m_commandItem->setFromTag(clicked->TagVariant());
}

}  // namespace zylcbars

// Makes both components available by name. Each factory call makes a new object, so two
// CommandBars share neither resources nor tables.
void registerZylCbarsComponent() {
    zyl::registerComponent(QStringLiteral("zylcbars.ICommandBars"),
                           [] { return std::make_shared<zylcbars::CommandBars>(); });
    zyl::registerComponent(QStringLiteral("ActiveToolBars.SSActiveToolBars"),
                           [] { return std::make_shared<zylcbars::ActiveToolBars>(); });
}
