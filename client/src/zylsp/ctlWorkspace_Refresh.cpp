// ctlWorkspace: refreshing the panes and the link criteria of the view type.

#include "ctlWorkspace.h"

#include "ctlMainPane.h"
#include "ctlTracePane.h"
#include "ctlViewerPane.h"

#include "ModGeneral.h"
#include "modLog.h"

#include "Dispatch.h"
#include "IPropertyPane.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "Collection.h"
#include "grid/FlexGridModel.h"
#include "grid/FlexGrid.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace zylsp {

// Refreshes the panes named in the bit set, in the order main, property, trace, viewer; the
// restore flag handed to a later pane is the running result with that pane's restore bit.
// A pane not placed on the control is skipped. The holding window is disabled while the refresh runs and
// enabled again, and the default pointer set, on every way out.
// The widget that had the focus inside the holding window gets it back when the window is
// enabled again (unless the focus has gone elsewhere meanwhile): disabling the window takes the
// focus from it and leaves its main window with no focus at all, so that the next activation of
// the main window (after a dialog, say) gave the focus to the first workspace window, which came
// to the front over the one the user was working in.
//
// A load may close the workspace (the user declines the mode the root now needs, or gives up
// on its effective date): its window then goes, with the window that held it, while this
// control is still held by the caller. The refresh stops there: nothing more is loaded into
// the closed workspace, and only a holding window that still exists is enabled again.
void ctlWorkspace::RefreshWorkSpace(qint32 refreshWhat, qint32 RefreshReason, const QString& strActionID) {
    const QPointer<QWidget> holder = parentWidget();
    QPointer<QWidget> focused = holder ? holder->window()->focusWidget() : nullptr;
    if (focused && !holder->isAncestorOf(focused))
        focused = nullptr;
    const auto finish = [&] {
        ModGeneral::UnlockWindowUpdates();
        if (holder && !m_bClosed) {
            holder->setEnabled(true);
            if (focused && !holder->window()->focusWidget() && focused->isEnabled() && focused->isVisible())
                focused->setFocus(Qt::OtherFocusReason);
        }
        ModGeneral::SetMousePointer(0);
    };
    ModGeneral::SetMousePointer(11);
    modLog::WriteTrace(QStringLiteral("Start RefreshWorkSpace"), QStringLiteral("zylsp"), QStringLiteral("ctlworkspace"),
                       QStringLiteral("RefreshWorkSpace"));
    if (holder)
        holder->setEnabled(false);
    try {
        const bool refreshMain = refreshWhat & MAINPANE_REFRESH;
        const bool restoreMain = refreshWhat & MAINPANE_RESTORE;
        const QHash<QString, size_t> before = refreshMain ? treeObjectHashes() : QHash<QString, size_t>();
        bool ok = true;
        bool wasOutOfDate = false;
        if (refreshMain) {
            ok = m_mainPane->Refresh(restoreMain);
            if (m_bClosed) {
                finish();
                return;
            }
            // The tree is read again: a mark of changes made in another window is done with.
            wasOutOfDate = std::exchange(m_bOutOfDate, false);
        }
        publishChangedObjects(before, refreshMain, strActionID);
        if (refreshMain) {
            if (restoreMain && !ok) {
                if (wasOutOfDate)
                    RaiseWorkspaceEvent(QString(), QStringLiteral("UPDATE_TITLE_SPACE"));
                toggleStateByCurrentRow();
                finish();
                return;
            }
            RaiseWorkspaceEvent(QString(), QStringLiteral("UPDATE_TITLE_SPACE"));
        }
        if (refreshWhat & PROPERTYPANE_REFRESH) {
            if (QObject* container = propertyPane()) {
                // The tabs to refresh for the action (the tool-state code's table).
                try {
                    refreshTabsByAction(strActionID, zyl::GetProperty(container, QStringLiteral("Tabs")));
                } catch (const zyl::VbError& e) {
                    zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:RefreshWorkSpace",
                                        QStringLiteral("the tabs of the action"), e);
                }
            }
            ok = RefreshPropPane(ok && (refreshWhat & PROPERTYPANE_RESTORE), RefreshReason);
        }
        if (refreshWhat & TRACEPANE_REFRESH) {
            if (ctlTracePane* trace = tracePane())
                ok = trace->Refresh(ok && (refreshWhat & TRACEPANE_RESTORE));
        }
        if (refreshWhat & VIEWERPANE_REFRESH) {
            if (ctlViewerPane* viewer = viewerPane())
                viewer->Refresh(ok && (refreshWhat & VIEWERPANE_RESTORE));
        }
        toggleStateByCurrentRow();
        modLog::WriteTrace(QStringLiteral("End RefreshWorkSpace"), QStringLiteral("zylsp"), QStringLiteral("ctlworkspace"),
                           QStringLiteral("RefreshWorkSpace"));
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// What tells an object's state in a row: its keys (the revision among them), its status and
// whether it has children; columns of a view (names, dates, link values) are left out, so that
// a workspace that only shows other columns or levels changes nothing.
QHash<QString, size_t> ctlWorkspace::treeObjectHashes() {
    QHash<QString, size_t> hashes;
    if (!m_mainPane)
        return hashes;
    const zyl::FlexGridModel* g = m_mainPane->TreeExplorer()->model();
    const int typeColumn = g->ColIndex(QStringLiteral("FLAGS.OBJECT_TYPE"));
    const int childrenColumn = g->ColIndex(QStringLiteral("FLAGS.HAS_CHILDREN"));
    // Per type: the key columns (the first one names the object) and the status column.
    QHash<QString, QList<int>> columnsOfType;
    for (int row = g->FixedRows(); row < g->Rows(); ++row) {
        QString type = typeColumn >= 0 ? g->TextMatrix(row, typeColumn) : QString();
        if (type.isEmpty())
            type = m_strSpaceObject;
        auto columns = columnsOfType.find(type);
        if (columns == columnsOfType.end()) {
            QList<int> found;
            try {
                const QVariant keys = getKeysForObject(type);
                if (zyl::IsArray(keys)) {
                    const zyl::VbArray names = zyl::toArray(keys);
                    for (int i = names.lbound(); i <= names.ubound(); ++i)
                        found << g->ColIndex(zyl::vbText(names.at(i)));
                }
            } catch (const zyl::VbError& e) {
                zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:treeObjectHashes", QStringLiteral("the keys of ") + type, e);
            }
            if (!found.isEmpty())
                found << g->ColIndex(type + QStringLiteral(".STATUS")) << childrenColumn;
            columns = columnsOfType.insert(type, found);
        }
        if (columns->isEmpty() || columns->first() < 0)
            continue;
        const QString key = g->TextMatrix(row, columns->first());
        if (key.isEmpty())
            continue;
        size_t hash = 0;
        for (const int col : std::as_const(*columns))
            hash = qHashMulti(hash, col < 0 ? QString() : g->TextMatrix(row, col));
        size_t& total = hashes[type + QLatin1Char('|') + key];
        total = qHashMulti(total, hash);
    }
    return hashes;
}

// An object whose rows the refresh shows changed (another revision, status or children) is
// published, and the current row's object after a command (the action names it). An object
// that only came into the tree or left it is not: a workspace that opens, expands, loads fewer
// levels or drops a root from its collection changes nothing on the server. Nothing is
// published while nothing changed.
void ctlWorkspace::publishChangedObjects(const QHash<QString, size_t>& before, bool mainRefreshed,
                                         const QString& actionId) {
    // New structure parameters show other revisions of the same objects: nothing changed. A
    // refresh that follows changes of another window shows what that window published already.
    if (actionId == QLatin1String("setSpaceInitVals") || actionId == QLatin1String(kFollowChangesAction))
        return;
    QStringList changed;
    if (mainRefreshed && !before.isEmpty()) {
        const QHash<QString, size_t> after = treeObjectHashes();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (after.contains(it.key()) && after.value(it.key()) != it.value())
                changed << it.key();
    }
    if (!actionId.isEmpty() && m_mainPane && mainRowSelectedForTools()) {
        const QVariant keys = getKeysForObject(m_strSpaceObject);
        const QVariant values = m_mainPane->getValuesFromTree(keys);
        if (zyl::IsArray(values) && zyl::toArray(values).count() > 0) {
            const QString key = zyl::vbText(zyl::toArray(values).at(zyl::toArray(values).lbound()));
            if (!key.isEmpty() && !changed.contains(m_strSpaceObject + QLatin1Char('|') + key))
                changed << m_strSpaceObject + QLatin1Char('|') + key;
        }
    }
    if (changed.isEmpty())
        return;
    m_changedObjects = changed;
    RaiseWorkspaceEvent(m_strKey, QStringLiteral("OBJECTS_CHANGED"));
    m_changedObjects.clear();
}

// Deviation from marking the window only: a window showing an object another window changed
// reads its rows again by itself (the user saw the old rows under an "out of date" title until
// he refreshed). The refresh waits for the event loop, so the command that made the change ends
// first, and for the workspace to be free; meanwhile the title says that it is out of date.
void ctlWorkspace::MarkOutOfDate(const QVariant& objects) {
    if (m_bClosed || !m_mainPane)
        return;
    const QStringList changed = objects.toStringList();
    if (changed.isEmpty())
        return;
    if (!m_bOutOfDate) {
        const QHash<QString, size_t> shown = treeObjectHashes();
        bool showsOne = false;
        for (const QString& object : changed)
            showsOne = showsOne || shown.contains(object);
        if (!showsOne)
            return;
        m_bOutOfDate = true;
    }
    if (m_followRefreshQueued)
        return;
    m_followRefreshQueued = true;
    QTimer::singleShot(0, this, [this] { followChangesElsewhere(); });
}

void ctlWorkspace::followChangesElsewhere() {
    m_followRefreshQueued = false;
    if (m_bClosed || !m_bOutOfDate || !m_mainPane)
        return;
    const QWidget* holder = parentWidget();
    const bool busy = m_commandDepth > 0 || m_bIsBusy || QApplication::activeModalWidget() != nullptr ||
                      (holder && !holder->isEnabled());
    if (busy) {
        // Said in the title while it waits; tried again shortly.
        RaiseWorkspaceEvent(QString(), QStringLiteral("UPDATE_TITLE_SPACE"));
        m_followRefreshQueued = true;
        QTimer::singleShot(250, this, [this] { followChangesElsewhere(); });
        return;
    }
    const QPointer<ctlWorkspace> alive(this);
    try {
        // A tab holding the user's unsaved edits keeps them: the property pane is left as it is.
        qint32 what = ALL_REFRESH_RESTORE;
        if (QObject* pane = propertyPane(); pane && !zyl::propertyPaneOf(pane).UnsavedTab().isEmpty())
            what &= ~PROPERTYPANE_REFRESH_RESTORE;
        const ctlMainPane::TreeOutline outline = m_mainPane->treeOutline();
        RefreshWorkSpace(what, rrObjectChanged, QLatin1String(kFollowChangesAction));
        if (alive && !m_bClosed && m_mainPane)
            m_mainPane->restoreTreeOutline(outline);
    } catch (...) {
        if (alive)
            ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:MarkOutOfDate"));
    }
}

// The view type's criteria for the object type (with those of its child links in a
// structure); "" while the workspace has no view-type component.
QString ctlWorkspace::getObjectCriteria(const QString& strObject) {
    if (!m_objViewType)
        return QString();
    IViewType& view = viewTypeComponent();
    QString criteria = view.getObjectCriteria(strObject);
    if (m_strMainType == QLatin1String("STRUCTURE"))
        criteria += view.getLinkedObjectCriteria(strObject, QStringLiteral("CHILD_LINKS"), QStringLiteral("AND"));
    return criteria;
}

QString ctlWorkspace::getLinkedObjectCriteria(const QString& strObject, const QString& strLink) {
    if (!m_objViewType)
        return QString();
    return viewTypeComponent().getLinkedObjectCriteria(strObject, strLink);
}

}  // namespace zylsp
