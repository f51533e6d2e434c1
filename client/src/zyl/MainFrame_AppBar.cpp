// The controller's side of the application bar: building its groups, refilling them, and
// deleting the saved files that its entries stand for.

#include "MainFrame.h"
#include "IAppBar.h"

#include "FrmMain.h"
#include "ModGeneralMain.h"
#include "clsStencilBar.h"

#include "ModGeneral.h"
#include "clsStoreWrapper.h"
#include "modCache.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QFrame>

namespace {

// A saved file's name from the bar is a plain file name: one with a folder part deletes
// nothing, silently (the store and the cache refuse it as well).
bool appBarPlainName(const QString& name) {
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String("..");
}

// Without built menus there is no mark to set.
void setAppBarCheck(QObject* toolBars, qint16 state) {
    if (!toolBars) return;
    try {
        ModGeneral::SetToolsChecked(toolBars, QStringLiteral("ID_App_Toolbar"), state);
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ShowStencilBar", QStringLiteral("the check mark of the application bar"), error);
    }
}

}  // namespace

void MainFrame::ShowStencilBar() {
    try {
        if (!m_mainWindow) return;
        // The check mark of the command follows the flag, as the status bar's does.
        if (!m_appBarVisible) {
            m_mainWindow->picAppBar()->setVisible(false);
            setAppBarCheck(m_toolBars, 1);
            return;
        }
        setAppBarCheck(m_toolBars, 3);
        m_stencilBarShown = true;
        m_mainWindow->StencilBar()->UpdStencilGrpTitle();
        if (m_connected) m_mainWindow->picAppBar()->setVisible(true);
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:ShowStencilBar"));
    }
}

void MainFrame::RefreshApplicationBar() {
    if (!m_appBarVisible || !m_mainWindow) return;
    if (!m_stencilBarShown) ShowStencilBar();
    clsStencilBar* bar = m_mainWindow->StencilBar();
    zyl::bandAreaOf(m_mainWindow->appbar1()).OpenGroup(QStringLiteral("keyWorkSpaces"));
    bar->RefreshGroups();
}

// Called by the workspace manager after every save: without a main window (a program hosting
// the manager alone) there is no bar to refill.
void MainFrame::RefreshStencilSpaces() {
    if (!m_mainWindow) return;
    m_mainWindow->StencilBar()->RefreshSpacesFolder();
}

// Also deletes the cached copy, so a deleted workspace no longer opens from the cache (the
// recent-files menu would otherwise still open it).
void MainFrame::DeleteWorkspace(const QString& strFileName) {
    try {
        if (!appBarPlainName(strFileName)) return;
        clsStoreWrapper store;
        if (zyl::CBool(store.IDeleteWorkSpaceFile(strFileName))) {
            if (!modCache::DeleteCachedFile(strFileName))
                zyl::logSkippedStep(zyl::lcCore(), "MainFrame:DeleteWorkspace", QStringLiteral("deleting the cached copy of ") + strFileName);
            RefreshStencilSpaces();
        }
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:DeleteWorkspace"));
    }
}

void MainFrame::DeleteQuery(const QString& strFileName) {
    try {
        if (!appBarPlainName(strFileName)) return;
        clsStoreWrapper store;
        if (zyl::CBool(store.IDeleteQueryFile(strFileName)) && m_mainWindow)
            m_mainWindow->StencilBar()->RefreshQueryFolder();
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:DeleteQuery"));
    }
}
