#include "FrmMain.h"
#include "clsMRUFiles.h"

#include "MainFrame.h"
#include "ModContainer.h"
#include "clsAddin.h"
#include "clsAddinManager.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ModGeneral.h"

#include "ICommandBars.h"

#include "Automation.h"
#include "Dialogs.h"
#include "IWorkspaceControl.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QProcess>
#include <QStatusBar>

namespace {
// The program's own error for a command that cannot run; the critical-error report shows its
// description alone.
constexpr qint32 kCannotRunCommand = qint32(0x800403E8u);
}  // namespace

FrmMain::FrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ModGeneral::AppTitle());
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new QFrame(central);
    m_appBar->setObjectName(QStringLiteral("picAppBar"));
    m_appBar->setFrameStyle(QFrame::StyledPanel);
    m_appBar->setVisible(false);
    layout->addWidget(m_appBar);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    m_toolBars = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
    if (auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get())) {
        control->setHostWindow(this);
        connect(control->controlObject(), SIGNAL(ToolClick(QObject*)), this, SLOT(onToolClick(QObject*)));
        connect(control->controlObject(), SIGNAL(ToolDropDown(QObject*,int,int)), this, SLOT(onToolDropDown(QObject*,int,int)));
    }
    m_mruFiles = new clsMRUFiles(this);
    connect(m_mruFiles, &clsMRUFiles::MenuItemChanged, this, &FrmMain::MRUFiles_MenuItemChanged);
    resize(1024, 720);
    m_normalSize = size();
    modGlobals::SetMainWindow(this);
    // Loading marks the window busy until the start-up shows it.
    SetBusy(false);
}

FrmMain::~FrmMain() {
    if (modGlobals::MainWindow() == this) modGlobals::SetMainWindow(nullptr);
}

void FrmMain::setMainFrame(MainFrame* frame) {
    m_mainFrame = frame;
    if (frame) frame->setToolBars(m_toolBars.get());
}

void FrmMain::SetBusy(bool bDefault) {
    ChangeMouse(bDefault ? 0 : 11);
    setEnabled(bDefault);
}

// 0 gives the default pointer and any other number the hourglass, as a busy flag (the callers
// pass 0 and 11). A value that is no number gives the default pointer and a line in the log
// (the original failed with a type mismatch there).
void FrmMain::ChangeMouse(const QVariant& pointer) {
    int value = 0;
    try {
        value = zyl::CInt(pointer);
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "frmMain:ChangeMouse", QStringLiteral("a pointer that is no number"), error);
    }
    ModGeneral::SetMousePointer(value == 0 ? 0 : 11);
}

QStringList FrmMain::splitCommandLine(const QString& commandLine) {
    QStringList words;
    QString word;
    bool quoted = false, inWord = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words << word;
    return words;
}

// The command line of an "EXTERNAL" command is split into a program and its arguments and
// started without a shell: a line from a command-bar or add-in file can then never expand
// variables, glob, redirect, pipe or chain commands with ";" (the original handed the whole
// line to the system's program start).
bool FrmMain::startExternal(const QString& commandLine) {
    QStringList words = splitCommandLine(commandLine);
    if (words.isEmpty()) return false;
    const QString program = words.takeFirst();
    return QProcess::startDetached(program, words);
}

void FrmMain::onToolClick(QObject* toolObject) {
    auto* tool = qobject_cast<IActiveTool*>(toolObject);
    if (tool) handleToolTag(tool->TagVariant(), tool->GroupName());
}

void FrmMain::handleToolTag(const QString& tag, const QString& groupName) {
    try {
        runToolTag(tag, groupName);
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("frmMain:SSActiveToolBars1_ToolClick"));
    } catch (const std::exception& error) {
        ModGeneral::ShowCriticalError(zyl::VbError(440, QString::fromUtf8(error.what())),
                                      QStringLiteral("frmMain:SSActiveToolBars1_ToolClick"));
    }
}

// A recent-file slot: the tool of its key (when the menu has one) takes the caption, shows
// only with a caption, and carries the file name as its whole tag.
void FrmMain::MRUFiles_MenuItemChanged(const QString& key, const QString& fileName, const QString& caption, bool) {
    auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
    if (!control || !control->allTools()->Exists(key)) return;
    IActiveTool* tool = control->allTools()->tool(key);
    tool->ChangeAll(4, caption);
    tool->setVisible(!tool->Name().isEmpty());
    tool->setTagVariant(fileName);
    tool->setGroupName(QStringLiteral("RecentFilesGroup"));
}

void FrmMain::runToolTag(const QString& tag, const QString& groupName) {
    if (groupName == QLatin1String("RecentFilesGroup")) {
        if (m_mainFrame) zyl::CallByName(m_mainFrame, QStringLiteral("OpenWorkspace"), {tag});
        return;
    }
    if (groupName == QLatin1String("WindowListGroup")) {
        clsWorkspaceMgr* manager = modGlobals::WorkspacesManagerOrNull();
        if (!manager) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("No workspace manager"));
        manager->SetActiveWorkspace(tag);
        if (QObject* space = manager->ActiveSpace()) zyl::workspaceControl(space).RestoreWindow();
        manager->getfocus(tag);
        return;
    }
    const QStringList fields = tag.split(QLatin1Char(';'));
    if (fields.size() < 3) throw zyl::VbError(zyl::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    const QString action = fields.at(1);
    const QString kind = fields.at(2);
    if (action.isEmpty()) return;
    if (kind.isEmpty() || kind == QLatin1String("0") || kind == QLatin1String("2")) {
        if (!m_mainFrame) return;
        const bool ok = m_mainFrame->CmdManagerClick(action);
        if (ok && action == QLatin1String("CloseMainFrame")) {
            m_closingByController = true;
            close();
        }
    } else if (kind == QLatin1String("EXTERNAL")) {
        if (!startExternal(action))
            throw zyl::VbError(kCannotRunCommand, clsWorkspaceMgr::resText(QStringLiteral("MSG_CANNOT_EXE_ADDIN_CMD")) + action);
    } else {
        RunAddinCommand(kind, action);
    }
}

void FrmMain::RunAddinCommand(const QString& strClass, const QString& strAction) {
    try {
        auto* manager = qobject_cast<clsAddinManager*>(modGlobals::AddinManager());
        if (!manager) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("No add-in manager"));
        clsAddin* addin = manager->Item(strClass);
        if (!addin) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("No add-in"));
        const QString type = addin->sType().toUpper();
        if (type == QLatin1String("WORKSPACE")) {
            if (!modGlobals::WorkspacesMgr()) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("No workspace manager"));
            const QString info = ModContainer::BuildWorkspaceInfo(strClass, QString(), QString());
            modGlobals::WorkspacesManager().AddWorkspace(info);
        } else if (type == QLatin1String("STANDALONE")) {
            if (QObject* component = manager->addReferenceAddin(strClass)) {
                // A component that offers a Host gets the program's.
                if (component->metaObject()->indexOfProperty("Host") >= 0)
                    if (clsWorkspaceMgr* workspaces = modGlobals::WorkspacesManagerOrNull())
                        component->setProperty("Host", QVariant::fromValue(workspaces->HostServices()));
                ChangeMouse(11);
                const bool called = clsAddinManager::callAction(component, strClass, strAction);
                ChangeMouse(0);
                Q_UNUSED(called);
            }
        }
    } catch (const zyl::VbError&) {
        ModGeneral::ShowCriticalError(
            zyl::VbError(kCannotRunCommand, clsWorkspaceMgr::resText(QStringLiteral("MSG_CANNOT_EXE_ADDIN_CMD")) + strClass +
                                                QLatin1Char('.') + strAction),
            QStringLiteral("frmMain:RunAddinCommand"));
    }
}

void FrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) m_normalSize = size();
    // The application bar's width is the controller's StencilBarWidth (twips); a text that is
    // no number leaves the width as it is.
    if (m_mainFrame) {
        bool ok = false;
        const double twips = m_mainFrame->StencilBarWidth().toDouble(&ok);
        if (ok && twips >= 0) m_appBar->setFixedWidth(int(twips / 15.0));
    }
}

void FrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
}

void FrmMain::closeEvent(QCloseEvent* event) {
    if (!m_closingByController && m_mainFrame) {
        bool ok = false;
        try {
            QObject* application = m_mainFrame->storedApplication();
            ok = application ? zyl::CBool(zyl::CallByName(application, QStringLiteral("CloseMainFrame")))
                             : m_mainFrame->CloseMainFrame();
        } catch (const zyl::VbError& error) {
            zyl::logSkippedStep(zyl::lcCore(), "frmMain:MDIForm_QueryUnload", QStringLiteral("the shut-down"), error);
            ok = false;
        }
        if (!ok) {
            event->ignore();
            return;
        }
    }
    m_closingByController = false;
    modGlobals::SetAddinManager(nullptr);
    if (m_mainFrame) m_mainFrame->releaseWorkspacesMgr();
    event->accept();
    closeOtherWindows();
}

// The program ends with its main window: a window of its own that is still open (a print
// preview, which stays open after its command until the user closes it) would keep the
// process running with no main window and no way to end it but closing that window.
void FrmMain::closeOtherWindows() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window != this && window->isVisible()) window->close();
}
