// ctlWorkspace: refreshing the panes and the link criteria of the view type.

#include "ctlWorkspace.h"

#include "ctlMainPane.h"
#include "ctlTracePane.h"
#include "ctlViewerPane.h"

#include "ModGeneral.h"
#include "modLog.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QPointer>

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
        bool ok = true;
        if (refreshMain) {
            ok = m_mainPane->Refresh(restoreMain);
            if (m_bClosed) {
                finish();
                return;
            }
            if (restoreMain && !ok) {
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

// The view type's criteria for the object type (with those of its child links in a
// structure); "" while the workspace has no view-type component.
QString ctlWorkspace::getObjectCriteria(const QString& strObject) {
    if (!m_objViewType)
        return QString();
    QString criteria = zyl::vbText(zyl::CallByName(m_objViewType.data(), QStringLiteral("getObjectCriteria"), {strObject}));
    if (m_strMainType == QLatin1String("STRUCTURE"))
        criteria += zyl::vbText(zyl::CallByName(m_objViewType.data(), QStringLiteral("getLinkedObjectCriteria"),
                                                {strObject, QStringLiteral("CHILD_LINKS"), QStringLiteral("AND")}));
    return criteria;
}

QString ctlWorkspace::getLinkedObjectCriteria(const QString& strObject, const QString& strLink) {
    if (!m_objViewType)
        return QString();
    return zyl::vbText(
        zyl::CallByName(m_objViewType.data(), QStringLiteral("getLinkedObjectCriteria"), {strObject, strLink}));
}

}  // namespace zylsp
