/*
 * Hosts one workspace control in a top-level window and passes events between it and a tool bar
 * that the window creates. The constructor makes the bar and the splitter; setWorkspace() then
 * places the control, gives it the bar and connects its signals. When the control reports that it
 * has loaded, the command bars are built from its configuration, and from then on clicks and
 * drop-downs are turned into calls on it by reading the tool's tag. The longer handlers disable
 * the window while they run, and exceptions are caught inside the handlers so that they don't
 * escape into Qt's event loop.
 */
#include "frmModSpace.h"

#include "ctlWorkspace.h"

#include "clsSpaceXmlConfiguration.h"

#include "clsCbarsWrapper.h"

#include "ModGeneral.h"
#include "modEnvironment.h"

#include "ICommandBars.h"
#include "ObjectAs.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QCloseEvent>
#include <QPixmap>
#include <QSplitter>
#include <QVBoxLayout>

namespace zylsp {

frmModSpace::frmModSpace(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmModSpace"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    try {
        // A failure here is reported and leaves m_toolBars null. The window still opens, without a
        // bar, and the code that uses the bar tests for that.
        m_toolBars = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("frmModSpace:Form_Load"));
    }
    if (auto* bars = qobject_cast<IActiveToolBars*>(m_toolBars.get())) {
        layout->addWidget(bars->barsWidget());
        QObject* control = bars->controlObject();
        // The control is known only as a QObject, so the connections use signal names in text
        // form. Qt matches them at run time: a changed signature still compiles but no longer
        // connects.
        connect(control, SIGNAL(ToolClick(QObject*)), this, SLOT(toolClick(QObject*)));
        connect(control, SIGNAL(ToolDropDown(QObject*, int, int)), this, SLOT(toolDropDown(QObject*, int, int)));
    }
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("SSSplitter1"));
    layout->addWidget(m_splitter, 1);
    resize(900, 600);
}

// Unloading releases the workspace (the control goes with the window).
frmModSpace::~frmModSpace() {
    // The hosted control is a child widget, deleted by QWidget's destructor after this body has
    // ended. Disconnecting now keeps a late signal from calling a slot of a window that is already
    // partly destroyed.
    if (m_workspace)
        disconnect(m_workspace, nullptr, this, nullptr);
    m_workspace.clear();
}

QObject* frmModSpace::Workspace() const {
    return m_workspace.data();
}

void frmModSpace::setWorkspace(QObject* workspace) {
    // The former workspace is disconnected first, so its later events can't drive this window. A
    // null argument, or an object that is not a ctlWorkspace, ends here with no workspace set.
    if (m_workspace)
        disconnect(m_workspace, nullptr, this, nullptr);
    m_workspace = qobject_cast<ctlWorkspace*>(workspace);
    if (!m_workspace)
        return;
    // Adding the control to the splitter makes the splitter its parent, so it is destroyed with
    // this window.
    m_splitter->addWidget(m_workspace);
    // The bar is handed over before Load is connected, so workspaceLoad() works on a workspace
    // that already has it.
    m_workspace->setSSActiveToolBars1(zyl::vbObject(m_toolBars.get()));
    connect(m_workspace.data(), qOverload<>(&ctlWorkspace::Load), this, &frmModSpace::workspaceLoad);
    connect(m_workspace.data(), &ctlWorkspace::ChangeTitle, this, &frmModSpace::workspaceChangeTitle);
}

// No nesting is counted: one call with true enables the window again, however many calls with
// false came before.
void frmModSpace::enableWorkSpace(bool enable) {
    ModGeneral::SetMousePointer(enable ? 0 : 11);
    setEnabled(enable);
}

// The bars of the space's command-bar file, built once the workspace has loaded.
void frmModSpace::workspaceLoad() {
    enableWorkSpace(false);
    try {
        if (m_workspace && m_toolBars) {
            clsCbarsWrapper cbars;
            // The file name is appended directly to the folder path, so GetFolderPath() has to
            // return a path that ends in a separator. The same holds for SETTINGS_DIR below.
            cbars.Init(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"));
            ModGeneral::ApplyResourceFonts(this);
            const QVariant icon = m_workspace->SpaceIcon();
            if (icon.canConvert<QPixmap>() && !icon.value<QPixmap>().isNull())
                setWindowIcon(icon.value<QPixmap>());
            setWindowTitle(m_workspace->fullSpaceCaption());
            const QString name = m_workspace->configuration()->getMainPaneCbarsFile(QString());
            // The bars must be built before the two calls that follow: these take the action
            // mapping and the state tables from cbars, under the same file name. cbars is local
            // and is gone when the block ends.
            cbars.BuildCommandBars(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + name, m_toolBars.get(),
                                   m_workspace->CbarsFile(), false, 0, true);
            m_workspace->markMissingCommands(m_toolBars.get(), name, cbars.ActionMapping());
            m_workspace->setToolTables(name, cbars.StaticState(), cbars.ActionState());
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("frmModSpace:m_Workspace_Load"));
    }
    enableWorkSpace(true);
}

void frmModSpace::workspaceChangeTitle() {
    try {
        if (m_workspace)
            setWindowTitle(m_workspace->fullSpaceCaption());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("frmModSpace:m_Workspace_ChangeTitle"));
    }
}

// The tag's field 1 is the action.
void frmModSpace::toolClick(QObject* tool) {
    enableWorkSpace(false);
    try {
        if (m_workspace) {
            const QString tag = zyl::objectAs<IActiveTool>(tool)->TagVariant();
            // With the tag "a;b;c;d" the action is "b", because counting starts at 0. A tag with
            // fewer fields yields an empty text, which is passed on as it is.
            m_workspace->ButtonOperation(tag.split(QLatin1Char(';')).value(1));
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("frmModSpace:SSActiveToolBars1_ToolClick"));
    }
    enableWorkSpace(true);
}

// The tag's field 3 names the menu tool.
void frmModSpace::toolDropDown(QObject* tool, int x, int y) {
    Q_UNUSED(x);
    Q_UNUSED(y);
    try {
        auto* bars = qobject_cast<IActiveToolBars*>(m_toolBars.get());
        if (!m_workspace || !bars)
            return;
        const QString tag = zyl::objectAs<IActiveTool>(tool)->TagVariant();
        // In the tag "a;b;c;d" this is "d". A tool without a fourth field has no menu to open, and
        // the handler returns quietly.
        const QString menu = tag.split(QLatin1Char(';')).value(3);
        if (menu.isEmpty())
            return;
        m_workspace->PopupMenu(bars->allTools()->tool(menu)->toolObject());
    } catch (...) {
        // Unlike the other tool handler, a failure here is only logged and no message is shown.
        zyl::logSkippedStep(zyl::lcWorkspace(), "frmModSpace:SSActiveToolBars1_ToolDropDown", QStringLiteral("the menu"));
    }
}

void frmModSpace::activated() {
    try {
        if (!m_workspace)
            return;
        // The workspace is activated before its tool states are computed; an error in the first
        // call skips the second.
        m_workspace->activateModSpace();
        m_workspace->ToggleSpaceState();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("frmModSpace:Form_Activate"));
    }
}

void frmModSpace::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt sends ActivationChange both when the window gains and when it loses activation; the
    // second test keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activated();
}

void frmModSpace::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    try {
        // Resizes that arrive before the window is shown, such as the one from the constructor's
        // initial size, don't reach the panes.
        if (m_workspace && isVisible())
            m_workspace->resizePanes();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "frmModSpace:Form_Resize", QStringLiteral("the panes"));
    }
}

// Closing saves the modification space; it is never cancelled.
void frmModSpace::closeEvent(QCloseEvent* event) {
    enableWorkSpace(false);
    try {
        // The save runs before the event is accepted, while the workspace still exists. An error
        // is reported and the window closes all the same.
        if (m_workspace)
            m_workspace->ButtonOperation(QStringLiteral("SaveModificationSpace"));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("frmModSpace:Form_QueryUnload"));
    }
    enableWorkSpace(true);
    event->accept();
}

}  // namespace zylsp
