/*
 * Serves two roles, told apart by the container. Without one, the collection belongs to the
 * control: it creates tools, finds them by identifier through a hash and deletes them. With one,
 * it lists what stands on a bar or menu, each entry pairing a tool with the action shown there; an
 * entry without a tool is a separator. A tool added to a bar is first found or made in the
 * control's collection, then placed, and the tool notes the placement so that its removal reaches
 * every bar.
 */
#include "ActiveTools.h"

#include "ActiveTool.h"
#include "ActiveToolBars.h"

#include "Variant.h"
#include "VbError.h"

#include <QAction>
#include <QWidget>

namespace zylcbars {

namespace {

[[noreturn]] void toolNotFound(const QString& what) {
    zyl::vbRaise(zyl::err::ToolNotFound, QStringLiteral("Tool not found: ") + what);
}

}  // namespace

ActiveTools::ActiveTools(ActiveToolBars* control, QWidget* container)
    : m_control(control), m_container(container), m_isControl(container == nullptr) {}

ActiveTools::~ActiveTools() {
    // The control's tools are deleted by deleteAll, not here. A bar's or menu's collection must go
    // before its widget, because releaseEntry still takes the actions out of it.
    if (m_isControl) return;
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.tool) entry.tool->removePlacement(this);
        releaseEntry(entry);
    }
}

int ActiveTools::Count() const {
    if (m_isControl) return int(m_entries.size());
    int count = 0;
    for (const Entry& entry : m_entries) {
        if (entry.tool) ++count;
    }
    return count;
}

// Turns a position from 1 that skips separators into an index: in A, separator, B, position 2
// gives index 2 and position 3 gives -1.
int ActiveTools::entryIndexOfPosition(int position) const {
    int seen = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].tool) continue;
        if (++seen == position) return i;
    }
    return -1;
}

ActiveTool* ActiveTools::activeTool(int position) const {
    const int index = position >= 1 ? entryIndexOfPosition(position) : -1;
    if (index < 0) toolNotFound(QString::number(position));
    return m_entries[index].tool;
}

ActiveTool* ActiveTools::findTool(const QString& id) const {
    if (m_isControl) return m_byId.value(id, nullptr);
    for (const Entry& entry : m_entries) {
        if (entry.tool && entry.tool->ID() == id) return entry.tool;
    }
    return nullptr;
}

QVector<ActiveTool*> ActiveTools::toolList() const {
    QVector<ActiveTool*> list;
    list.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        if (entry.tool) list << entry.tool;
    }
    return list;
}

IActiveTool* ActiveTools::tool(int position) { return activeTool(position); }

IActiveTool* ActiveTools::tool(const QString& id) {
    ActiveTool* found = findTool(id);
    if (!found) toolNotFound(id);
    return found;
}

bool ActiveTools::Exists(const QString& id) const { return findTool(id) != nullptr; }

ActiveTool* ActiveTools::createTool(const QString& id, int type, int comboStyle) {
    if (!m_isControl) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Tools are made in the control's collection"));
    if (m_byId.contains(id)) {
        zyl::vbRaise(zyl::err::DuplicateKey, QStringLiteral("A tool with the identifier %1 exists").arg(id));
    }
    // A negative type means none was given and makes a button. The constructor raises on a bad
    // type before the list and the hash are touched, so both stay in step.
    auto* made = new ActiveTool(m_control, id, type < 0 ? cbars::TypeButton : type, comboStyle);
    m_entries.append(Entry{made, {}});
    m_byId.insert(id, made);
    return made;
}

IActiveTool* ActiveTools::addTool(const QString& id, int type, int position) {
    if (m_isControl) return createTool(id, type, 0);
    ActiveTool* existing = m_control->findTool(id);
    if (!existing) {
        existing = static_cast<ActiveTool*>(m_control->tools()->addTool(id, type, -1));
    } else if (type >= 0 && type != existing->Type()) {
        // The tool is shared, so a type given here changes it on every bar and menu; -1 leaves it
        // as it is.
        existing->setType(type);
    }
    placeTool(existing, position);
    return existing;
}

void ActiveTools::placeTool(ActiveTool* tool, int position) {
    if (m_isControl || !tool) return;
    // A tool stands at most once in one bar or menu: an earlier instance moves.
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].tool == tool) {
            releaseEntry(m_entries[i]);
            m_entries.remove(i);
            break;
        }
    }
    // Counted after the old instance left: moving A to position 2 in A, B, C looks at B, C and
    // gives B, A, C. A position of -1 or past the end appends, since a null action before it makes
    // insertAction append too.
    const int index = position >= 1 ? entryIndexOfPosition(position) : -1;
    Entry entry{tool, {}};
    if (m_container) {
        entry.action = tool->makeInstance(m_container);
        QAction* before = index >= 0 ? m_entries[index].action.data() : nullptr;
        m_container->insertAction(before, entry.action);
        tool->instanceInserted(m_container, entry.action);
    }
    if (index >= 0) {
        m_entries.insert(index, entry);
    } else {
        m_entries.append(entry);
    }
    tool->addPlacement(this);
}

// The entry keeps a null tool, so Count and positions pass over it. The control's collection takes
// no separators, which lets its Count use the plain list size.
void ActiveTools::appendSeparator() {
    if (m_isControl) return;
    Entry entry;
    if (m_container) {
        auto* separator = new QAction(m_container);
        separator->setSeparator(true);
        m_container->addAction(separator);
        entry.action = separator;
    }
    m_entries.append(entry);
}

// Takes the action off the widget but leaves the entry in the list, which is the caller's to
// remove or overwrite.
void ActiveTools::releaseEntry(const Entry& entry) {
    QAction* action = entry.action.data();
    if (!action) return;
    if (m_container) m_container->removeAction(action);
    if (!entry.tool) {
        delete action;  // a separator of this bar or menu
    } else {
        entry.tool->releaseInstance(action);
    }
}

void ActiveTools::takeInstancesOf(ActiveTool* tool) {
    // Runs backwards so that a removal does not shift the entries still to be visited. The tool's
    // own list of placements is left to the caller.
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (m_entries[i].tool != tool) continue;
        if (!m_isControl) releaseEntry(m_entries[i]);
        m_entries.remove(i);
    }
    if (m_isControl) m_byId.remove(tool->ID());
}

void ActiveTools::renewInstanceOf(ActiveTool* tool) {
    if (m_isControl || !m_container) return;
    for (Entry& entry : m_entries) {
        if (entry.tool != tool) continue;
        QAction* old = entry.action.data();
        QAction* renewed = tool->makeInstance(m_container);
        if (renewed == old) return;
        // The old action is still in the container and marks the place; only then is it removed,
        // so the tool keeps its position.
        m_container->insertAction(old, renewed);
        tool->instanceInserted(m_container, renewed);
        if (old) {
            m_container->removeAction(old);
            tool->releaseInstance(old);
        }
        entry.action = renewed;
        return;
    }
}

void ActiveTools::removeTool(const QString& id) {
    ActiveTool* found = findTool(id);
    if (!found) toolNotFound(id);
    // On a bar or menu only this placement goes; the tool lives on in the control's collection.
    if (!m_isControl) {
        takeInstancesOf(found);
        found->removePlacement(this);
        return;
    }
    // The tool and all its instances go.
    for (ActiveTools* placement : found->placements()) {
        placement->takeInstancesOf(found);
        found->removePlacement(placement);
    }
    takeInstancesOf(found);
    // Read before the delete; the drop-down buttons are told only after it, once the identifier no
    // longer leads to a tool.
    const bool wasMenu = found->Type() == cbars::TypeMenu;
    delete found;
    if (wasMenu) m_control->menuToolChanged(id);
}

void ActiveTools::deleteAll() {
    if (!m_isControl) return;
    // Works on a copy with both lookups already emptied, so nothing finds a tool while it is being
    // deleted.
    const QVector<Entry> entries = m_entries;
    m_entries.clear();
    m_byId.clear();
    for (const Entry& entry : entries) delete entry.tool;
}

ActiveTool* ActiveTools::resolve(const QVariant& indexOrId) const {
    // A string is taken as an identifier even when it looks like a number: "2" finds the tool with
    // that ID, while the number 2 gives the second tool.
    if (indexOrId.metaType().id() == QMetaType::QString) {
        ActiveTool* found = findTool(indexOrId.toString());
        if (!found) toolNotFound(indexOrId.toString());
        return found;
    }
    if (!zyl::IsNumeric(indexOrId) || zyl::IsEmpty(indexOrId)) {
        zyl::vbRaise(zyl::err::ToolNotFound, QStringLiteral("Tool not found"));
    }
    return activeTool(zyl::CLng(indexOrId));
}

QObject* ActiveTools::Item(const QVariant& indexOrId) { return resolve(indexOrId); }

QObject* ActiveTools::Add(const QString& id, const QVariant& type, const QVariant& position) {
    // Left out, the type becomes -1, which keeps an existing tool's type or makes a new button; a
    // position left out appends.
    const int typeValue = zyl::IsEmpty(type) || zyl::IsMissing(type) ? -1 : zyl::CLng(type);
    const int positionValue = zyl::IsEmpty(position) || zyl::IsMissing(position) ? -1 : zyl::CLng(position);
    return static_cast<ActiveTool*>(addTool(id, typeValue, positionValue));
}

// ID() returns a copy, so the identifier stays valid in removeTool after the tool itself is
// deleted.
void ActiveTools::Remove(const QVariant& indexOrId) { removeTool(resolve(indexOrId)->ID()); }

}  // namespace zylcbars
