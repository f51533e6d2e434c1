// The query-manager commands of the controller: showing the query manager, switching its
// result actions, its QueryAction event, and closing the running stand-alone add-ins.

#include "MainFrame.h"

#include "FrmMain.h"
#include "Start.h"
#include "clsAddinManager.h"
#include "clsQueryWrapper.h"
#include "clsStencilBar.h"

#include "ModGeneral.h"
#include "modEnvironment.h"

#include "IWorkspaceDialogs.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QDir>
#include <QWidget>

#include <array>
#include <utility>

namespace {
// The result actions the controller switches, in this order; the two add-in actions take
// their switch from the presence of the add-in's description file.
struct QueryResultActionSwitch {
    const char* key;
    const char* addinFile;  // nullptr: always on
};
const std::array<QueryResultActionSwitch, 15> kQueryResultActionSwitches{{
    {"OpenInStructureSpace", nullptr},
    {"OpenInCollectionSpace", nullptr},
    {"Open_New_MOW_Space", nullptr},
    {"DisplayAttributes", nullptr},
    {"SelectSource", nullptr},
    {"CopySelectionAsText", nullptr},
    {"ID_Prop_Display_Storage", nullptr},
    {"CopyObject", nullptr},
    {"ID_View_File", nullptr},
    {"ID_View_FileInJvue", nullptr},
    {"ID_View_MarkUp_File", nullptr},
    {"DisplayClassifiedAttrs", nullptr},
    {"OpenImpactAnalysis", "IMPACT_ANALYSIS_ADDIN.xml"},
    {"OpenAnalyzeNow", "ANALYZE_THIS_ADDIN.xml"},
    {"ID_RedlineFile", nullptr},
}};
}  // namespace

bool MainFrame::IsQueryOpen() const { return m_objQueryManager != nullptr; }

void MainFrame::ShowQueryManager() {
    try {
        ModGeneral::SetMousePointer(11);
        if (m_objQueryManager) {
            if (m_objQueryManager->Visible()) {
                if (QWidget* window = QWidget::find(WId(quint32(m_objQueryManager->hWnd())))) Start::ActivateWindow(window);
                ModGeneral::SetMousePointer(0);
                return;
            }
            m_objQueryManager.reset();
        }
        m_objQueryManager = std::make_shared<clsQueryWrapper>();
        connect(m_objQueryManager.get(), &clsQueryWrapper::QueryAction, this, &MainFrame::objQueryManager_QueryAction);
        m_objQueryManager->Init();
        Report(QStringLiteral("STS_LOADING_QUERY"));
        SetQueryResultActions();
        // The results open workspaces through the program's Host (their structure, collection
        // and multi-object actions); without one those actions report it.
        try {
            zyl::SetProperty(m_objQueryManager->QueryResults(), QStringLiteral("Host"), zyl::vbObject(Host()));
        } catch (const zyl::VbError& error) {
            zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ShowQueryManager", QStringLiteral("the results' Host"), error);
        }
        ModGeneral::SetMousePointer(0);
        m_objQueryManager->Show(QStringLiteral("BP"));
        workspaceDialogs().setIsQueryOpen(true);
        Report(QStringLiteral("STS_IDLE"));
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("MainFrame:ShowQueryManager"));
    }
}

void MainFrame::SetQueryResultActions() {
    QObject* results = nullptr;
    try {
        results = m_objQueryManager->QueryResults();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:SetQueryResultActions", QStringLiteral("the results object"));
        return;
    }
    for (const QueryResultActionSwitch& action : kQueryResultActionSwitches) {
        try {
            bool value = true;
            if (action.addinFile) AddinFileExists(QLatin1String(action.addinFile), value);
            zyl::CallByName(results, QStringLiteral("SetActionSwitch"), QVariantList{QLatin1String(action.key), value});
        } catch (...) {
            zyl::logSkippedStep(zyl::lcCore(), "MainFrame:SetQueryResultActions",
                                QStringLiteral("the switch of ") + QLatin1String(action.key));
        }
    }
}

// The add-ins folder is searched without regard to case, as the file names were written on
// a system that did not tell case apart.
void MainFrame::AddinFileExists(const QString& strFile, bool& bExists) {
    const QDir folder(modEnvironment::GetFolderPath(QStringLiteral("ADDINS_DIR")));
    bExists = false;
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(strFile, Qt::CaseInsensitive) == 0) bExists = true;
}

// Code 3 releases the wrapper after the event has returned: the manager that raised it is
// still on the stack.
void MainFrame::objQueryManager_QueryAction(qint32 QueryAction) {
    try {
        if (QueryAction == 3) {
            std::shared_ptr<clsQueryWrapper> released = std::move(m_objQueryManager);
            QMetaObject::invokeMethod(this, [released] { Q_UNUSED(released); }, Qt::QueuedConnection);
            workspaceDialogs().setIsQueryOpen(false);
        }
        // Code 4: the saved queries changed, so the application bar's saved-queries group is
        // rebuilt (once the bar's groups exist; before that there is nothing to rebuild).
        if (QueryAction == 4 && m_stencilBarShown && m_mainWindow) m_mainWindow->StencilBar()->RefreshQueryFolder();
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:objQueryManager_QueryAction", QStringLiteral("the dialogs' flag"), error);
    }
}

bool MainFrame::unloadQueryManager() {
    if (!m_objQueryManager) return true;
    m_objQueryManager->SetFocus();
    if (!m_objQueryManager->Unload()) return false;
    m_objQueryManager.reset();
    return true;
}

void MainFrame::CloseRunningAddins() {
    if (m_addinManager) m_addinManager->CloseAddins();
}
