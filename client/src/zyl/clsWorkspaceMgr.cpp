#include "clsWorkspaceMgr.h"
#include "IHostServices.h"
#include "ObjectAs.h"
#include "IConnect.h"

#include "clsAddinManager.h"
#include "clsConnWrapper2.h"
#include "clsEditedFiles.h"
#include "clsHostServices.h"
#include "frmMsgResponse.h"
#include "frmSpace.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsSharedRes.h"
#include "modCache.h"
#include "modLog.h"

#include "Automation.h"
#include "IWorkspaceControl.h"

#include "Dispatch.h"
#include "HostedControl.h"
#include "Logging.h"
#include "PictureReadAhead.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

const QString kTraceComponent = QStringLiteral("zyl");
const QString kTraceModule = QStringLiteral("clsWorkspaceMgr");

// The window element (frmSpace) that holds a control, found from the control's place among
// the widgets: the control's own answer (myParent) is not needed to find its window.
frmSpace* windowOfControl(QObject* control) {
    for (QObject* object = control; object; object = object->parent())
        if (auto* window = qobject_cast<frmSpace*>(object)) return window;
    return nullptr;
}

}  // namespace

clsWorkspaceMgr::clsWorkspaceMgr(QObject* parent) : QObject(parent) {
    m_ownHost = std::make_shared<clsHostServices>();
    m_host = m_ownHost.get();
}

clsWorkspaceMgr::~clsWorkspaceMgr() {
    m_addinManager = nullptr;
    m_activeSpace = nullptr;
}

QObject* clsWorkspaceMgr::HostServices() const { return m_host.data(); }

void clsWorkspaceMgr::setHostServices(QObject* value) { m_host = value; }

QString clsWorkspaceMgr::resText(const QString& key, const QVariantList& args) {
    clsSharedRes* res = modGlobals::SharedRes();
    if (!res) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable not set"));
    return res->strResString(key, args);
}

void clsWorkspaceMgr::traceDroppedWorkspace(const QString& KEY, const QString& spaceType) {
    modLog::WriteTrace(QStringLiteral("Dropped the unsaved changes of workspace %1 (%2)").arg(KEY, spaceType),
                       kTraceComponent, kTraceModule, QStringLiteral("CloseWorkSpace"));
}

// A controller that lacks the member (438) skips the step, logged: the window list and the
// application bar are commands of the controller that a controller may not offer, and their
// absence must not turn every focus change into an error box. Other errors reach the caller.
void clsWorkspaceMgr::TasksChanged() { callMainFrame("TasksChanged"); }

void clsWorkspaceMgr::ObjectsChanged(const QString& KEY) {
    if (!m_workSpaces.Exists(KEY)) return;
    QObject* source = zyl::toObject(m_workSpaces.Item(KEY));
    const QVariant objects = zyl::CallByName(source, QStringLiteral("ChangedObjects"));
    QList<QPointer<QObject>> others;
    for (int index = 1; index <= m_workSpaces.Count(); ++index) {
        QObject* control = zyl::toObject(m_workSpaces.Item(index));
        if (control && control != source) others << control;
    }
    for (const QPointer<QObject>& control : std::as_const(others)) {
        if (!control) continue;
        try {
            zyl::CallByName(control.data(), QStringLiteral("MarkOutOfDate"), {objects});
        } catch (const zyl::VbError& error) {
            // A workspace control of another kind that cannot tell stays as it is.
            zyl::logSkippedStep(zyl::lcCore(), "clsWorkspaceMgr:ObjectsChanged", QStringLiteral("the workspace ") + keyOf(control), error);
        }
    }
}

void clsWorkspaceMgr::callMainFrame(const char* member, const QVariantList& args) {
    if (!m_mainFrame) return;
    try {
        zyl::CallByName(m_mainFrame.data(), QString::fromLatin1(member), args);
    } catch (const zyl::VbError& error) {
        if (error.number() != zyl::err::MemberNotSupported) throw;
        zyl::logSkippedStep(zyl::lcCore(), "clsWorkspaceMgr:MainFrame", QString::fromLatin1(member), error);
    }
}

QMdiArea* clsWorkspaceMgr::mdiArea() const {
    QWidget* main = modGlobals::MainWindow();
    return main ? main->findChild<QMdiArea*>() : nullptr;
}

QString clsWorkspaceMgr::keyOf(QObject* control) const {
    return zyl::workspaceControl(control).KEY();
}

frmSpace* clsWorkspaceMgr::windowOf(const QString& KEY) const {
    if (!m_workSpaces.Exists(KEY)) return nullptr;
    return windowOfControl(zyl::toObject(m_workSpaces.Item(KEY)));
}

// ---- AddWorkspace --------------------------------------------------------------------------

void clsWorkspaceMgr::AddWorkspace(const QString& strWorkspaceInfo) {
    modLog::WriteTrace(QStringLiteral("Start Add workspace"), kTraceComponent, kTraceModule, QStringLiteral("AddWorkspace"));
    // Connected? A question that fails counts as not connected; nothing is shown.
    try {
        clsConnWrapper2 conn;
        QObject* connection = conn.Connection();
        try {
            zyl::objectAs<IConnect>(connection, QStringLiteral("the connection"))->setHost(HostServices());
        } catch (const zyl::VbError& error) {
            zyl::logSkippedStep(zyl::lcCore(), "clsWorkspaceMgr:AddWorkspace", QStringLiteral("the connection's Host"), error);
        }
        if (!zyl::CBool(zyl::objectAs<IConnect>(connection)->isConnected(QStringLiteral("BP")))) return;
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "clsWorkspaceMgr:AddWorkspace", QStringLiteral("the connection question"), error);
        return;
    }

    QWidget* mainWindow = modGlobals::MainWindow();
    QPointer<frmSpace> window;
    // What the end and the handler put back: the main window enabled, drawing released, the
    // default pointer.
    const auto restore = [&] {
        if (mainWindow) mainWindow->setEnabled(true);
        if (window) window->setUpdatesEnabled(true);
        ModGeneral::SetMousePointer(0);
    };
    try {
        // A modal window open (Application.IsBusy, asked of the application directly).
        if (QApplication::activeModalWidget())
            throw zyl::VbError(zyl::err::UserError,
                               resText(QStringLiteral("MSG_CLOSE_MODAL_FORM")) + QLatin1Char(' ') +
                                   resText(QStringLiteral("LBL_ZYL_TITLE")));
        if (!m_addinManager) return;
        if (mainWindow && mainWindow->isMinimized()) mainWindow->showNormal();
        ModGeneral::SetMousePointer(11);

        zyl::XmlDocument document;
        QString type;
        if (document.loadXML(strWorkspaceInfo) &&
            document.documentElement().baseName().toUpper() == QLatin1String("ZYL_WORKSPACE_INFO")) {
            const zyl::XmlNode typeNode = document.selectSingleNode(QStringLiteral("//TYPE"));
            if (!typeNode.isNull()) type = typeNode.text();
        }
        if (type.isEmpty()) {
            restore();
            modLog::WriteTrace(QStringLiteral("End Add workspace"), kTraceComponent, kTraceModule, QStringLiteral("AddWorkspace"));
            return;
        }
        if (m_spaceCounter == std::numeric_limits<qint16>::max())
            throw zyl::VbError(zyl::err::Overflow, QStringLiteral("Overflow"));
        ++m_spaceCounter;

        auto* addins = qobject_cast<clsAddinManager*>(m_addinManager.data());
        if (!addins)
            throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("No add-in manager"));
        const QString progId = addins->ComponentID(type);
        if (progId.isEmpty())
            throw zyl::VbError(zyl::err::UserError, resText(QStringLiteral("MSG_CANNOT_LOAD_ADDIN")) + type);

        QMdiArea* area = mdiArea();
        window = new frmSpace(this);
        if (area) area->addSubWindow(window);
        const bool maximized = m_workSpaces.Count() == 0;
        if (mainWindow) mainWindow->setEnabled(false);
        // Every window has a normal size of its own: three quarters of the area, each next one
        // a step down and right of the one before. The workspace's widgets have no size until
        // it loads, so a window opened in the normal state was a title bar alone over the
        // area's top left corner, under the tool bar of the window there, and looked minimised
        // (and the first window, restored from maximised, shrank to that bar).
        if (area) {
            const QSize room = area->viewport()->size();
            window->resize(std::max(room.width() * 3 / 4, 400), std::max(room.height() * 3 / 4, 300));
            const int step = 24 * (m_workSpaces.Count() % 6);
            window->move(step, step);
        }
        if (maximized) {
            window->showMaximized();
        } else {
            // A window opened in the normal state ends the maximised view of the others, as in
            // an MDI area of the system: otherwise the area maximises it as it becomes active.
            // It opens in front and active.
            if (area)
                for (QMdiSubWindow* other : area->subWindowList())
                    if (other != window && other->isMaximized()) other->showNormal();
            window->showNormal();
            window->raise();
            if (area) area->setActiveSubWindow(window);
        }
        QCoreApplication::processEvents();
        if (window) window->setUpdatesEnabled(false);

        bool created = false;
        if (window) window->CreateWorkspace(progId, created);
        QObject* control = created && window ? window->control() : nullptr;
        if (!created) {
            restore();
            modLog::WriteTrace(QStringLiteral("End Add workspace"), kTraceComponent, kTraceModule, QStringLiteral("AddWorkspace"));
            return;
        }
        if (!control) throw zyl::VbError(zyl::err::UserError, resText(QStringLiteral("MSG_CANNOT_LOAD_ADDIN")) + type);
        // The control is held until its members have returned: a load that fails closes the
        // window (the control's CLOSE event), which deletes the extender and drops its
        // reference while Load is still running on the control.
        const zyl::ComponentGuard keepControl(window->wscontrol()->reference());

        // The control's own members. Their errors are reported here too, in the same box: the
        // callers (the Host, tool clicks, other programs on the bus) have no report of their
        // own, and an error must not leave the main window disabled.
        {
            IWorkspaceControl& workspace = zyl::workspaceControl(control);
            workspace.setKEY(QString::number(m_spaceCounter));
            workspace.setHost(HostServices());
            workspace.setSpaceType(type);
            const QString key = workspace.KEY();
            m_workSpaces.Add(zyl::vbObject(control), key);
            // The list holds the control itself: a window deleted without its unload query
            // (the main window torn down, a window deleted from code) takes its entry with it,
            // so that no later pass over the list (the next active workspace after a close)
            // reads a control that is gone.
            connect(control, &QObject::destroyed, this, [this, key, control] {
                if (m_workSpaces.Exists(key) && zyl::toObject(m_workSpaces.Item(key)) == control) m_workSpaces.Remove(key);
            });
            SetActiveWorkspace(key);
            if (workspace.Load(strWorkspaceInfo) && window) {
                window->myResize();
                window->update();
                window->lblMsg()->hide();
                QCoreApplication::processEvents();
                if (window && window->wscontrol()) {
                    window->wscontrol()->setVisibleFlag(true);
                    const QVariant icon = workspace.SpaceIcon();
                    if (icon.canConvert<QPixmap>() && !icon.value<QPixmap>().isNull())
                        window->setWindowIcon(QIcon(icon.value<QPixmap>()));
                    window->setVisible(true);
                    window->update();
                    QCoreApplication::processEvents();
                }
                if (window && window->control() == control &&
                    workspace.loadData()) {
                    window->setUpdatesEnabled(true);
                    window->update();
                    getfocus(key);
                    if (window) {
                        window->setEnabled(true);
                        if (mainWindow) mainWindow->setEnabled(true);
                        window->setWindowTitle(workspace.fullSpaceCaption());
                        // The focus above came while the main window was still disabled, when
                        // the area activates nothing: the new window becomes the active one now.
                        if (area && area->activeSubWindow() != window) area->setActiveSubWindow(window);
                    }
                }
            }
        }
        // The pictures the start-up read ahead that its own bars did not take are kept past the
        // login for the first workspace window, whose tool bars use most of them (each was
        // decoded again on this thread while the window was made); what it left goes.
        zyl::clearPicturesReadAhead();
        restore();
        modLog::WriteTrace(QStringLiteral("End Add workspace"), kTraceComponent, kTraceModule, QStringLiteral("AddWorkspace"));
    } catch (const zyl::VbError& error) {
        restore();
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsWorkspaceMgr:AddWorkspace"));
    }
}

// ---- Closing -------------------------------------------------------------------------------

bool clsWorkspaceMgr::CloseAllWorkspaces() {
    try {
        m_saveAllAnswer = 0;
        // The pass visits the workspaces open when it starts; each normally leaves the
        // collection during its own visit.
        QList<QPair<QString, QPointer<QObject>>> visits;
        for (int index = 1; index <= m_workSpaces.Count(); ++index) {
            QObject* control = zyl::toObject(m_workSpaces.Item(index));
            visits.append({keyOf(control), control});
        }
        for (const auto& [key, control] : visits) {
            if (!control || !m_workSpaces.Exists(key)) continue;
            IWorkspaceControl& workspace = zyl::workspaceControl(control.data());
            const bool dirty = workspace.IsDirty();
            const QString type = workspace.SpaceType();
            if (dirty && !isUnaskedType(type) && m_saveAllAnswer != 4 && m_saveAllAnswer != 5) {
                const QString caption = workspace.SpaceCaption();
                {
                    frmMsgResponse box(modGlobals::MainWindow());
                    m_saveAllAnswer = box.ShowDialog(resText(QStringLiteral("MSG_SAVE_SPACE")),
                                                     resText(QStringLiteral("LBL_SAVE_SPACE_QUESTION"), {caption}), true,
                                                     QStringLiteral("VBEXCLAMATION"));
                }
                QCoreApplication::processEvents();
                if (m_saveAllAnswer == 3) break;
            }
            CloseWorkSpace(key);
        }
        if (m_mainFrame) callMainFrame("ToggleMainState", {qint16(m_workSpaces.Count() == 0 ? 4 : 3)});
        const bool allClosed = m_workSpaces.Count() == 0;
        m_saveAllAnswer = 0;
        return allClosed;
    } catch (const zyl::VbError& error) {
        m_saveAllAnswer = 0;
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsWorkspaceMgr:CloseAllWorkspaces"));
        return false;
    }
}

void clsWorkspaceMgr::CleanUpEditedFiles() {
    try {
        // The main program's own list: its identifiers are read from its collection.
        QObject* held = zyl::hostEditedFiles(HostServices());
        if (!held) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        auto* files = qobject_cast<clsEditedFiles*>(held);
        if (!files) zyl::vbRaise(zyl::err::TypeMismatch);
        while (files->Items().Count() > 0) files->Remove(zyl::vbText(files->Items().item(1)));
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsWorkspaceMgr:CleanUpEditedFiles"));
    }
}

void clsWorkspaceMgr::RemoveWorkspace(const QString& KEY) {
    try {
        m_workSpaces.Remove(KEY);
        m_activeSpace = nullptr;
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsWorkspaceMgr:RemoveWorkspace"));
    }
}

void clsWorkspaceMgr::CloseWorkSpace(const QString& KEY) {
    try {
        if (frmSpace* window = windowOf(KEY)) window->unloadFromCode();
    } catch (const zyl::VbError& error) {
        if (error.number() != 398) ModGeneral::ShowCriticalError(error, QStringLiteral("clsWorkspaceMgr:CloseWorkSpace"));
    }
}

void clsWorkspaceMgr::CloseWorkSpace(const QString& KEY, const QVariant& UnloadMode, QVariant& Cancel) {
    if (zyl::IsMissing(Cancel)) {
        CloseWorkSpace(KEY);
        return;
    }
    bool cancel = zyl::CBool(Cancel);
    CloseWorkSpace(KEY, zyl::IsMissing(UnloadMode) ? 0 : zyl::CInt(UnloadMode), cancel);
    Cancel = cancel ? QVariant(qint16(1)) : Cancel;
}

void clsWorkspaceMgr::CloseWorkSpace(const QString& KEY, int /*UnloadMode*/, bool& /*Cancel*/) {
    RemoveWorkspace(KEY);
    const auto step = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const zyl::VbError& error) {
            if (error.number() != 398) ModGeneral::ShowCriticalError(error, QStringLiteral("clsWorkspaceMgr:CloseWorkSpace"));
        }
    };
    step([&] {
        if (m_workSpaces.Count() > 0) SetActiveWorkspace(keyOf(zyl::toObject(m_workSpaces.Item(1))));
    });
    step([&] { callMainFrame("ToggleMainState", {qint16(4)}); });
    step([&] { callMainFrame("RefreshWindowList"); });
}

// ---- Focus, saving -------------------------------------------------------------------------

void clsWorkspaceMgr::SetActiveWorkspace(const QString& KEY) {
    if (m_workSpaces.Exists(KEY)) m_activeSpace = zyl::toObject(m_workSpaces.Item(KEY));
}

void clsWorkspaceMgr::getfocus(const QString& KEY) {
    const auto step = [](const std::function<void()>& action) {
        try {
            action();
            return true;
        } catch (const zyl::VbError& error) {
            if (error.number() == 398) return true;
            ModGeneral::ShowCriticalError(error, QStringLiteral("clsWorkspaceMgr:getfocus"));
            return false;
        }
    };
    SetActiveWorkspace(KEY);
    if (!step([&] { callMainFrame("ToggleMainState", {qint16(3)}); })) return;
    if (!step([&] { callMainFrame("RefreshWindowList"); })) return;
    if (!step([&] {
            if (auto* addins = qobject_cast<clsAddinManager*>(m_addinManager.data())) addins->RefreshCommands(true);
        }))
        return;
    frmSpace* window = m_activeSpace ? windowOfControl(m_activeSpace.data()) : nullptr;
    if (window && window->isVisible()) {
        if (!window->isEnabled()) window->setEnabled(true);
        if (window->isEnabled()) {
            if (QMdiArea* area = window->mdiArea()) {
                if (area->activeSubWindow() != window) area->setActiveSubWindow(window);
            }
            window->setFocus();
        }
    }
}

void clsWorkspaceMgr::OnWorkspaceSaved(const QString& KEY) {
    try {
        callMainFrame("RefreshStencilSpaces");
        if (!m_workSpaces.Exists(KEY)) return;
        QObject* control = zyl::toObject(m_workSpaces.Item(KEY));
        QMdiArea* area = mdiArea();
        QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
        if (!active) active = windowOf(KEY);
        IWorkspaceControl& workspace = zyl::workspaceControl(control);
        if (active) active->setWindowTitle(workspace.fullSpaceCaption());
        // The cached copy is named by the file's base name only: a folder part given by the
        // control (or another program) never reaches the cache folder.
        const QString name = ModGeneral::GetFileName(workspace.FileFullPath());
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")) {
            modCache::DeleteCachedFile(name);
            // The saved workspace goes first in the recent files.
            callMainFrame("AddRecentFile", {name});
        }
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsWorkspaceMgr:OnWorkspaceSaved"));
    }
}

void clsWorkspaceMgr::RefreshAllWorkspaces() {
    QList<QPointer<QObject>> controls;
    for (int index = 1; index <= m_workSpaces.Count(); ++index) controls.append(zyl::toObject(m_workSpaces.Item(index)));
    for (const QPointer<QObject>& control : controls) {
        if (!control) continue;
        try {
            // ALL_REFRESH_RESTORE (the tree read again with its rows kept open, and the pane),
            // rrObjectChanged: as the workspace's own Refresh.
            zyl::CallByName(control.data(), QStringLiteral("RefreshWorkSpace"), {qint32(255), qint32(0), QString()});
        } catch (const zyl::VbError& error) {
            zyl::logSkippedStep(zyl::lcCore(), "clsWorkspaceMgr:RefreshAllWorkspaces", QStringLiteral("a workspace's refresh"), error);
        }
    }
}

void clsWorkspaceMgr::SaveAllWorkspaces() {
    try {
        QList<QPointer<QObject>> controls;
        for (int index = 1; index <= m_workSpaces.Count(); ++index) controls.append(zyl::toObject(m_workSpaces.Item(index)));
        for (const QPointer<QObject>& control : controls) {
            if (!control) continue;
            if (frmSpace* window = windowOfControl(control.data())) {
                if (QMdiArea* area = window->mdiArea()) area->setActiveSubWindow(window);
                window->raise();
            }
            zyl::workspaceControl(control.data()).Save();
        }
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:SaveAllWorkspaces"));
    }
}
