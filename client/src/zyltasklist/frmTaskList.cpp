/*
 * Shows the user's tasks in a grid above a pane of detail tabs, with tool bars, pop-up menus and a
 * status bar. Grid events, tool clicks and tab events are turned into calls on the main form,
 * mostly named commands through DoCommand. InitGrid sets up the columns before AddGridRow fills in
 * tasks, and the hidden or visible columns of the current row then decide in UpdateToolState which
 * tools are enabled. A command can end the main form's life, so several handlers test it again
 * afterwards. Tabs, tool bars and host are optional: a failure to create one is logged and the
 * window goes on without it.
 */
#include "frmTaskList.h"
#include "IHostServices.h"
#include "IHostedComponent.h"
#include "IPropertyPane.h"
#include "IWorkflowEditor.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "FlexGridConstants.h"
#include "ICommandBars.h"
#include "Logging.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "Variant.h"
#include "clsCommWrapper2.h"
#include "clsGridWrapper.h"
#include "clsMainForm.h"
#include "clsSharedRes.h"
#include "clsTaskList.h"
#include "clsXmlWrapper.h"
#include "modTaskList.h"
#include "modWorkflowHistory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QUrl>

namespace {

const QString kTabsProgId = QStringLiteral("zylgenproperty.ctlgenproperty");
const QString kHostProgId = QStringLiteral("zylhostservices.clshostservices");

// The tools that are always enabled, and those that follow the selected task.
const char* const kAlwaysEnabledTools[] = {"ID_mnuFile", "ID_mnuView", "ID_mnuTools", "ID_mnuActions", "ID_mnuHelp",
                                            "ID_TovoOnTheWeb", "ID_About", "ID_Close", "ID_Refresh", "ID_Preferences",
                                            "ID_Customize", "ID_PopUpTask", "ID_Change_To_Other_Project"};
// One enabling rule for a tool, applied by UpdateToolState to the current row. With whenFalse set,
// a MARK_AS_READ column that reads "True" disables ID_MarkAsRead, and one that reads "False", or
// is empty, enables it.
struct TaskToolRule {
    const char* tool;
    const char* column;  // nullptr: always enabled with a task; "": never
    bool whenFalse;      // enabled when the column reads False
};
// FLAGS.IS_CURRENT_PROJECT is the exception among the columns: UpdateToolState compares its text
// with "NO" and does not read it as a Boolean, so whenFalse has no effect in that row.
const TaskToolRule kTaskTools[] = {
    {"ID_Print", "", false},
    {"ID_Print_Preview", "", false},
    {"ID_ViewWorkflow", nullptr, false},
    {"ID_Open_New_Str_Space", nullptr, false},
    {"ID_Open_New_Col_Space", nullptr, false},
    {"ID_DisplayBP", nullptr, false},
    {"ID_EditWorkflow", nullptr, false},
    {"ID_MarkAsRead", "MARK_AS_READ", true},
    {"ID_MarkAsUnread", "MARK_AS_UNREAD", true},
    {"ID_Approve", "FLAGS.ACTION_APPROVE_STEP", false},
    {"ID_Reject", "FLAGS.ACTION_REJECT_STEP", false},
    {"ID_ReassignTask", "FLAGS.ACTION_REASSIGN_CURRENT_STEP", false},
    {"ID_Delegate", "FLAGS.ACTION_DELEGATE", false},
    {"ID_AcceptTask", "FLAGS.ACTION_PICKUP", false},
    {"ID_ReturnTask", "FLAGS.ACTION_PUTBACK", false},
    {"ID_CancelEO", "FLAGS.ACTION_CANCEL_REJECTED_EO", false},
    {"ID_ForwardEO", "FLAGS.ACTION_RESUME_REJECTED_EO", false},
    {"ID_Change_Project", "FLAGS.IS_CURRENT_PROJECT", false},
    {"ID_RedoCurrentStep", "FLAGS.ACTION_REDO_CURRENT_STEP", false},
};

// Why a task tool is disabled on the selected task, told in the tool's tip (the tools are
// enabled by the task's flags, which the server sets): the resource text of the first key
// whose condition holds, with the row's value of `argument` filled in.
struct TaskToolHint {
    const char* tool;
    const char* key;
    const char* argument;  // the column whose text fills the placeholder; nullptr none
    const char* when;      // the column that must read True for this hint; nullptr always
};
// The order matters, because disabledHint takes the first row that fits the tool. A row without a
// condition must come after the conditional rows of the same tool: ID_ReassignTask first tells the
// user to accept the task, and gives the general reason only when ACTION_PICKUP is not set.
const TaskToolHint kTaskToolHints[] = {
    {"ID_Approve", "MSG_TASKLIST_HINT_ACCEPT_FIRST", "EO_USER_TASK.GROUP_NAME", "FLAGS.ACTION_PICKUP"},
    {"ID_Reject", "MSG_TASKLIST_HINT_ACCEPT_FIRST", "EO_USER_TASK.GROUP_NAME", "FLAGS.ACTION_PICKUP"},
    {"ID_Approve", "MSG_TASKLIST_HINT_REJECTED_ORDER", "EO_USER_TASK.REJECT_BY", "FLAGS.ACTION_RESUME_REJECTED_EO"},
    {"ID_Reject", "MSG_TASKLIST_HINT_REJECTED_ORDER", "EO_USER_TASK.REJECT_BY", "FLAGS.ACTION_RESUME_REJECTED_EO"},
    {"ID_ReassignTask", "MSG_TASKLIST_HINT_ACCEPT_FIRST", "EO_USER_TASK.GROUP_NAME", "FLAGS.ACTION_PICKUP"},
    {"ID_ReassignTask", "MSG_TASKLIST_HINT_REASSIGN", "FLAGS.RESPONSIBLE_NAME", nullptr},
    {"ID_RedoCurrentStep", "MSG_TASKLIST_HINT_REDO", "FLAGS.RESPONSIBLE_NAME", nullptr},
    {"ID_AcceptTask", "MSG_TASKLIST_HINT_NOT_OFFERED", nullptr, nullptr},
    {"ID_Delegate", "MSG_TASKLIST_HINT_GROUP_ACCEPTED", nullptr, nullptr},
    {"ID_ReturnTask", "MSG_TASKLIST_HINT_GROUP_ACCEPTED", nullptr, nullptr},
    {"ID_ForwardEO", "MSG_TASKLIST_HINT_NOT_REJECTED", nullptr, nullptr},
    {"ID_CancelEO", "MSG_TASKLIST_HINT_NOT_REJECTED", nullptr, nullptr},
};

// The text of one pair of a task's row data ("" when the row has no such pair).
QString rowDataText(const QVariant& rowData, const QString& name) {
    // The row data is expected as a two-dimensional array with one name and text pair per line.
    // Anything else yields "". The lower bounds are asked for, so the lookup works for any base,
    // and the first of two equal names wins.
    if (!zyl::IsArray(rowData)) return QString();
    const zyl::VbArray a = zyl::toArray(rowData);
    if (a.dimensions() != 2) return QString();
    for (int i = a.lbound(1); i <= a.ubound(1); ++i)
        if (zyl::vbText(a.at(i, a.lbound(2))) == name) return zyl::vbText(a.at(i, a.lbound(2) + 1));
    return QString();
}

// A row's text read as a Boolean: a number other than 0, or "True"; anything else False.
bool taskFlag(const QString& text) {
    // CBool throws on a text that is neither a number nor a Boolean word. Catching it here lets
    // one odd cell count as False instead of breaking off the whole tool update.
    try {
        return !text.trimmed().isEmpty() && zyl::CBool(text);
    } catch (const zyl::VbError&) {
        return false;
    }
}

// Brings any exception into the type ShowCriticalError is given in this window. A VbError keeps
// its number and description, and any other exception becomes an invalid procedure call that
// carries its what() text.
zyl::VbError taskFormError(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e)) return *vb;
    return zyl::VbError(zyl::err::InvalidProcedureCall, QString::fromUtf8(e.what()));
}

// While a tool's command runs the window draws nothing and the pointer is the hourglass;
// both are restored on every path, also when the command closed the window, and the window is
// drawn anew then. A dialog the command opens (approve, reject, forward, delegate, a message)
// ends the lock at once: the window draws itself again behind the dialog, and the pointer over
// the dialog is the normal one. The original kept the window locked until the command ended,
// so the window went on showing the closed menu and the dialog's picture after the dialog had
// gone, until something redrew it.
class TaskFormLock : public QObject {
public:
    explicit TaskFormLock(QWidget* window) : m_window(window) {
        ModGeneral::SetMousePointer(11);
        if (m_window) {
            m_window->setUpdatesEnabled(false);
            // The filter is what lets the lock notice a modal dialog opened by the command, see
            // eventFilter.
            m_window->installEventFilter(this);
        }
    }
    ~TaskFormLock() override {
        // The guarded pointer is null when the command deleted the window, and then only the mouse
        // pointer is reset.
        if (m_window) {
            m_window->removeEventFilter(this);
            release();
        }
        ModGeneral::SetMousePointer(0);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt sends WindowBlocked to a window when a modal dialog blocks it. The event is only
        // observed: returning false lets the window handle it as usual.
        if (watched == m_window && event->type() == QEvent::WindowBlocked) {
            release();
            ModGeneral::SetMousePointer(0);
        }
        return false;
    }

private:
    void release() {
        if (!m_window) return;
        // This can run twice, once for a dialog and again in the destructor, and the second run
        // merely asks for another repaint.
        m_window->setUpdatesEnabled(true);
        m_window->update();
    }

    QPointer<QWidget> m_window;
};

}  // namespace

frmTaskList::frmTaskList(clsMainForm* mainForm, QWidget* parent) : QMainWindow(parent), m_mainForm(mainForm) {
    setObjectName(QStringLiteral("frmTaskList"));
    resize(9480 / 15, 6795 / 15);
    // The grid is put in before the tabs, and MyResize depends on this order when it passes the
    // two pane sizes.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("ssSpliterMain"));
    m_grid = new zyl::FlexGrid(m_splitter);
    m_grid->setObjectName(QStringLiteral("fgTasks"));
    m_splitter->addWidget(m_grid);
    try {
        m_tabs = zyl::CreateObject(kTabsProgId);
        m_tabsWidget = qobject_cast<QWidget*>(m_tabs.get());
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(lcTaskList(), "frmTaskList:ctlTabs1", QStringLiteral("the detail tabs: ") + e.description());
    }
    // Either creation failed or the object is no widget. A plain widget then takes the lower pane,
    // so m_tabsWidget is never null, while an empty m_tabs tells the other methods that there are
    // no tabs to talk to.
    if (!m_tabsWidget) {
        m_tabs.reset();
        m_tabsWidget = new QWidget(m_splitter);
    } else {
        // The component is known only as a QObject, so the signal is connected by its text
        // signature, which must match the one it declares.
        connect(m_tabs.get(), SIGNAL(ExecuteEvent(QString)), this, SLOT(onTabsEvent(QString)));
    }
    m_tabsWidget->setObjectName(QStringLiteral("ctlTabs1"));
    m_splitter->addWidget(m_tabsWidget);
    setCentralWidget(m_splitter);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("TasksReadUnread"));
    statusBar()->setObjectName(QStringLiteral("StatReadUnRead"));
    statusBar()->addWidget(m_status, 1);
    // Why the selected task cannot be answered yet (an offer to accept first, a rejected
    // order to forward), beside the counts.
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblTaskHint"));
    statusBar()->addWidget(m_hint, 3);
    m_done = new QLabel(this);
    m_done->setObjectName(QStringLiteral("lblLastAction"));
    statusBar()->addWidget(m_done, 3);
    try {
        m_toolBars = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
        if (auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get())) {
            control->setHostWindow(this);
            connect(control->controlObject(), SIGNAL(ToolClick(QObject*)), this, SLOT(onToolClick(QObject*)));
        }
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(lcTaskList(), "frmTaskList:tbrTaskList", QStringLiteral("the tool bars: ") + e.description());
    }
    connectGrid();
}

frmTaskList::~frmTaskList() {
    // The tab container is a child widget of the splitter: it goes with the window, not
    // with the last reference the window holds.
    if (m_tabs) {
        // Taking the widget out of the splitter keeps Qt's clean-up of child widgets from deleting
        // an object that is held through the reference in m_tabs.
        m_tabsWidget->setParent(nullptr);
        disconnect(m_tabs.get(), nullptr, this, nullptr);
    }
    if (m_toolBars)
        if (auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get()))
            disconnect(control->controlObject(), nullptr, this, nullptr);
}

// Gives null when there is no main form, so callers test m_mainForm first or check the result.
clsMainForm* frmTaskList::mainForm() const { return static_cast<clsMainForm*>(m_mainForm.data()); }

// Null when there is no main form or it has no engine. ConnectHost and EditWorkflow pass the
// result on as it is.
QObject* frmTaskList::Comm() const {
    clsTaskList* engine = m_mainForm ? mainForm()->TaskList() : nullptr;
    return engine ? engine->ZYLCommWrapper() : nullptr;
}

// Created on first use. Later calls return the same wrapper, which the window owns.
clsGridWrapper* frmTaskList::GridWrapper() {
    if (!m_gridWrapper) {
        m_gridWrapper = std::make_unique<clsGridWrapper>();
        // The column captions and the pictures come from the program's resources.
        m_gridWrapper->setResource(modTaskList::SharedRes());
    }
    return m_gridWrapper.get();
}

// To be called once the window is constructed. The grid is emptied and the counts set to zero
// before any task arrives, and the host is connected last, after the tabs have been given their
// workspace option.
void frmTaskList::Form_Load() {
    if (m_tabs) {
        try {
            zyl::propertyPaneOf(m_tabs.get()).setInWorkspace(false);
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(lcTaskList(), "frmTaskList:Form_Load", QStringLiteral("the tabs' option"), e);
        }
    }
    ModGeneral::ApplyResourceFonts(this);
    myResource();
    myGridProperties();
    UpdateStatusBar(0, 0);
    setSize();
    ConnectHost();
}

void frmTaskList::myResource() {
    try {
        setWindowTitle(modTaskList::ResText(QStringLiteral("LBL_TASLLIST_CAPTION")));
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(taskFormError(e), QStringLiteral("frmTaskList:myResource"));
    }
}

void frmTaskList::myGridProperties() {
    try {
        m_grid->setRows(0);
        m_grid->setCols(0);
        m_grid->setFixedRows(0);
        m_grid->setFixedCols(0);
        m_grid->setSelectionMode(zyl::flex::selByRow);
        m_grid->setAllowUserResizing(zyl::flex::resizeColumns);
        // Lets the user sort by a click on a heading and drag columns, which leads to the
        // AfterSort and AfterMoveColumn handlers of connectGrid.
        m_grid->setExplorerBar(zyl::flex::exSort | zyl::flex::exMove);
        m_grid->setEditable(zyl::flex::editNone);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(taskFormError(e), QStringLiteral("frmTaskList:myGridProperties"));
    }
}

// An empty or missing WIDTH or HEIGHT keeps the window's own size.
void frmTaskList::setSize() {
    clsXmlWrapper* settings = m_mainForm ? mainForm()->Settings() : nullptr;
    if (settings) {
        const QString width = settings->getNodeValue(QStringLiteral("//WIDTH")).trimmed();
        const QString height = settings->getNodeValue(QStringLiteral("//HEIGHT")).trimmed();
        bool okW = false, okH = false;
        const int w = width.toInt(&okW);
        const int h = height.toInt(&okH);
        // The settings hold twips, 15 to a pixel, so a WIDTH of 9480 gives 632 pixels. Width and
        // height are applied separately, and a text that is no positive whole number leaves that
        // side alone.
        if (okW && w > 0) resize(w / 15, this->height());
        if (okH && h > 0) resize(this->width(), h / 15);
    }
    // Called directly as well, because resize() to an unchanged size brings no resize event to
    // divide the panes.
    MyResize();
}

void frmTaskList::ConnectHost() {
    try {
        // When this throws, m_host stays null. EditWorkflow then uses an empty user type, and
        // ViewRedlineFile no longer opens server paths.
        m_host = zyl::CreateObject(kHostProgId);
        if (m_tabs) {
            zyl::handHostAndComm(m_tabs.get(), m_host.get(), Comm());
        }
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(lcTaskList(), "frmTaskList:ConnectHost", QStringLiteral("the host"), e);
    }
}

// The tabs' pane takes the area percentage of the splitter's height (40 when the settings
// give none or a value outside 0..100).
void frmTaskList::MyResize() {
    clsTaskList* engine = m_mainForm ? mainForm()->TaskList() : nullptr;
    int percent = 40;
    try {
        if (engine) percent = engine->AreaPercent();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(lcTaskList(), "frmTaskList:MyResize", QStringLiteral("the area percentage"), e);
    }
    if (percent < 0 || percent > 100) percent = 40;
    // The minimum of 1 covers a splitter that has no height yet. A height of 400 at 40 percent
    // gives the tabs 160 and the grid 240 pixels.
    const int total = qMax(1, m_splitter->height());
    const int paneB = total * percent / 100;
    m_splitter->setSizes({total - paneB, paneB});
}

void frmTaskList::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    MyResize();
}

void frmTaskList::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Qt sends this event both when the window gains and when it loses activation. Only the gain
    // brings the main form's row and the tabs up to date with the grid.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_mainForm) {
        mainForm()->setCurrentRow(m_grid->Row());
        mainForm()->UpdateTabs();
    }
}

void frmTaskList::closeEvent(QCloseEvent* event) {
    QPointer<clsMainForm> controller = mainForm();
    // While the main form does not allow unloading, closing only hides the window and reports
    // "FormUnloaded", and ignoring the event keeps the window object alive. The guarded pointer is
    // tested again because hiding the form may have ended the controller.
    if (controller && !controller->CanUnload()) {
        controller->HideForm();
        if (controller) controller->DoCommand(QStringLiteral("FormUnloaded"));
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// ---- grid --------------------------------------------------------------------------

void frmTaskList::connectGrid() {
    using G = zyl::FlexGrid;
    connect(m_grid, &G::KeyDown, this, [this](int*, int) {
        if (m_mainForm) mainForm()->DoCommand(QStringLiteral("SelectionChanged"));
    });
    // KeyDown merely announces a change. On release the grid's row is also passed on and the tools
    // are set for it.
    connect(m_grid, &G::KeyUp, this, [this](int*, int) {
        if (!m_mainForm) return;
        mainForm()->DoCommand(QStringLiteral("SelectionChanged"));
        mainForm()->setCurrentRow(m_grid->Row());
        UpdateToolState();
    });
    connect(m_grid, &G::MouseMove, this, [this](int, int, double x, double y) { fgTasks_MouseMove(x, y); });
    connect(m_grid, &G::MouseUp, this, [this](int button, int, double x, double y) { fgTasks_MouseUp(button, x, y); });
    connect(m_grid, &G::BeforeRowColChange, this, [this](int, int, int, int, bool*) {
        // Clears the back colour of every cell outside the fixed rows and columns before the
        // cursor moves. The tests skip a grid without such cells: with 1 row, and that one fixed,
        // the range would run from row 1 back to row 0.
        if (m_grid->Rows() > 1 && m_grid->Rows() > m_grid->FixedRows() && m_grid->Cols() > m_grid->FixedCols())
            m_grid->setCell(zyl::flex::cpBackColor, m_grid->FixedRows(), m_grid->FixedCols(), m_grid->Rows() - 1,
                            m_grid->Cols() - 1, 0);
    });
    connect(m_grid, &G::AfterRowColChange, this, [this](int, int, int, int) {
        if (m_mainForm) mainForm()->DoCommand(QStringLiteral("SelectionChanged"));
    });
    // Runs before the selection changes, so the main form still gets the row being left together
    // with the new one.
    connect(m_grid, &G::BeforeSelChange, this, [this](int oldRow, int, int newRow, int, bool*) {
        if (m_mainForm) mainForm()->CheckMarkAsRead(oldRow, newRow);
    });
    connect(m_grid, &G::AfterSelChange, this, [this](int, int, int newRow, int) {
        if (!m_mainForm) return;
        mainForm()->DoCommand(QStringLiteral("SelectionChanged"));
        // The command may have ended the main form, so it is tested again before each further use.
        // The row is stored before UpdateTabs, in the same order as in changeEvent.
        if (!m_mainForm) return;
        mainForm()->setCurrentRow(newRow);
        UpdateToolState();
        if (m_mainForm) mainForm()->UpdateTabs();
    });
    connect(m_grid, &G::AfterSort, this, [this](int, int) {
        // After a sort the old row number belongs to another task, so the first task row becomes
        // current. A grid with headings only is left as it is.
        if (m_grid->FixedRows() < m_grid->Rows()) m_grid->setRow(m_grid->FixedRows());
        UpdateToolState();
    });
    connect(m_grid, &G::BeforeMoveColumn, this, [this](int col, int* position) { fgTasks_BeforeMoveColumn(col, position); });
    connect(m_grid, &G::AfterMoveColumn, this, [this](int, int) { SaveLayout(false); });
    connect(m_grid, &G::BeforeUserResize, this, [this](int, int col, bool* cancel) { fgTasks_BeforeUserResize(col, cancel); });
    // Unlike a moved column, a changed width alters how cell text wraps, so true asks for the row
    // heights to be fitted again.
    connect(m_grid, &G::AfterUserResize, this, [this](int, int) { SaveLayout(true); });
}

// Columns 0 to 5 stay where they are; another column dropped at 0 to 5 lands at 6.
void frmTaskList::fgTasks_BeforeMoveColumn(int col, int* position) {
    if (!position) return;
    // The rising loop does the pushing: a drop at 3 becomes 4, 5 and then 6. When the moved column
    // is itself one of these, say column 2 dropped at 4, the pass for 2 sets the position back to
    // 2 and no later pass matches it.
    for (int i = 0; i <= 5; ++i) {
        if (*position == i) *position = i + 1;
        if (col == i) *position = i;
    }
}

void frmTaskList::fgTasks_BeforeUserResize(int col, bool* cancel) {
    if (!cancel || col < 0 || col >= m_grid->Cols()) return;
    const QVariant data = m_grid->ColData(col);
    if (!zyl::IsArray(data)) return;
    const zyl::VbArray a = zyl::toArray(data);
    // A column is locked by the text "RESIZE_LOCK" in element 1 of its one-dimensional data array.
    // The bounds are tested first because the array may not have an element 1.
    if (a.dimensions() == 1 && a.lbound() <= 1 && a.ubound() >= 1 && zyl::vbText(a.at(1)) == QLatin1String("RESIZE_LOCK"))
        *cancel = true;
}

// The column order and widths go into "//TASK_LIST/FIELDS" and the file is written at once.
void frmTaskList::SaveLayout(bool autoSize) {
    if (!m_mainForm) return;
    try {
        const QVariant document = GridWrapper()->SaveGridWithProperties(
            m_grid, QVariant::fromValue(mainForm()->SettingsRoot()), QStringLiteral("//TASK_LIST/FIELDS"));
        // The settings are replaced only when the wrapper returned exactly an XML document. For
        // any other result the existing root is kept and saved.
        if (document.canConvert<zyl::XmlDocument>() && document.metaType() == QMetaType::fromType<zyl::XmlDocument>())
            mainForm()->setSettingsRoot(document.value<zyl::XmlDocument>());
        mainForm()->SaveSettings();
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(taskFormError(e), QStringLiteral("frmTaskList:SaveLayout"));
    }
    // Stands outside the try block, so the rows are fitted to the new width even when saving
    // failed.
    if (autoSize && m_mainForm) mainForm()->AutoSizeRows(m_grid);
}

void frmTaskList::fgTasks_MouseMove(double, double) {
    const int row = m_grid->MouseRow();
    const int col = m_grid->MouseCol();
    // Off the cells the mouse row or column lies outside the grid, and the old tip must be
    // removed.
    if (row < 0 || col < 0 || row >= m_grid->Rows() || col >= m_grid->Cols()) {
        m_grid->setToolTipText(QString());
        return;
    }
    const bool picture = !zyl::IsEmpty(m_grid->Cell(zyl::flex::cpPicture, row, col)) &&
                         !m_grid->Cell(zyl::flex::cpPicture, row, col).isNull();
    // A heading shown as a picture needs its caption as a tip, and a task cell without a picture
    // repeats its text, which may be cut off. Headings in plain text and task cells with a picture
    // show no tip.
    if ((row == 0 && picture) || (row >= 1 && !picture))
        m_grid->setToolTipText(m_grid->TextMatrix(row, col));
    else
        m_grid->setToolTipText(QString());
}

void frmTaskList::fgTasks_MouseUp(int button, double, double) {
    if (button != 2) return;
    try {
        const int row = m_grid->MouseRow();
        // A right click on the heading or beside the rows opens the column menu and leaves the
        // current row unchanged.
        if (row <= 0 || row >= m_grid->Rows()) {
            showPopup(QStringLiteral("ID_PoPUpMainPanCol"));
            return;
        }
        // The clicked row must become current before the project is looked up, because
        // GetCurrentTaskField reads the current row and would otherwise answer for the task
        // selected before.
        m_grid->setRow(row);
        if (m_grid->Cols() > 1) m_grid->Select(row, 1, row, m_grid->Cols() - 1);
        const bool otherProject =
            GetCurrentTaskField(QStringLiteral("FLAGS.IS_CURRENT_PROJECT")).toUpper() == QLatin1String("NO");
        showPopup(otherProject ? QStringLiteral("ID_PopUpTaskDiffProj") : QStringLiteral("ID_PopUpTask"));
    } catch (const std::exception& e) {
        zyl::logSkippedStep(lcTaskList(), "frmTaskList:fgTasks_MouseUp", QString::fromUtf8(e.what()));
    }
}

void frmTaskList::showPopup(const QString& id) {
    // The id is remembered even when there are no tool bars or no such menu.
    m_lastPopup = id;
    auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
    if (!control || !control->allTools()->Exists(id)) return;
    control->PopupMenu(id);
}

void frmTaskList::InitGrid(const zyl::XmlNode& fieldsNode) {
    // Drawing is held back while the headings are rebuilt and is turned on again at the end of
    // both branches.
    m_grid->setRedraw(0);
    if (!fieldsNode.isNull() && GridWrapper()->InsertHeaders(m_grid, QVariant::fromValue(fieldsNode))) {
        int header = 0;
        GridWrapper()->LoadIcons2GridRow(m_grid, header);
        // Must follow the loading of the icons, because only cells that have a picture are
        // translated.
        TranslateColumnHeaders(0);
    } else {
        // No FIELDS: the grid still lists the tasks, with its own columns (every row data
        // name, as the task record gives it), so the window works.
        m_grid->Clear();
        m_grid->setRows(1);
        m_grid->setFixedRows(1);
        m_grid->setCols(0);
    }
    m_grid->setRedraw(1);
}

// Adds one task or fills an existing row, then applies its font, icons and status text. A row of
// -1 means append. In a grid without columns the first task's names define them, and later tasks
// find those columns already in place.
void frmTaskList::AddGridRow(const QVariant& rowData, int row) {
    if (m_grid->Cols() == 0 && zyl::IsArray(rowData)) {
        // Columns of the row data's names (a settings file without FIELDS).
        const zyl::VbArray a = zyl::toArray(rowData);
        QStringList keys;
        for (int i = a.lbound(); i <= a.ubound(); ++i) {
            const QString key = zyl::vbText(a.at(i, 0));
            // A repeated name gets one column only.
            if (!keys.contains(key)) keys << key;
        }
        m_grid->setCols(int(keys.size()));
        for (int c = 0; c < keys.size(); ++c) {
            m_grid->setColKey(c, keys[c]);
            m_grid->setTextMatrix(0, c, keys[c]);
        }
    }
    GridWrapper()->AddRow2Grid(m_grid, rowData, row);
    // An appended row is the last one, and its real index is needed for the formatting below. The
    // test after it makes sure no heading row is formatted as a task.
    if (row == -1) row = m_grid->Rows() - 1;
    if (row < m_grid->FixedRows() || row >= m_grid->Rows()) return;
    // Font style and colour come from two columns of the row itself. A missing column gives no
    // style and colour 0, and so does a colour text that is no whole number.
    const int styleCol = m_grid->ColIndex(QStringLiteral("FONT_STYLE"));
    const int colorCol = m_grid->ColIndex(QStringLiteral("FONT_COLOR"));
    const QString style = styleCol >= 0 ? m_grid->TextMatrix(row, styleCol) : QString();
    qint32 color = 0;
    if (colorCol >= 0) {
        bool ok = false;
        color = m_grid->TextMatrix(row, colorCol).trimmed().toInt(&ok);
        if (!ok) color = 0;
    }
    GridWrapper()->RowFontOption(m_grid, row, QString(), 0, style, color, QString());
    GridWrapper()->LoadIcons2GridRow(m_grid, row);
    // For a task row this blanks the text of each cell that has just received an icon, so the two
    // do not show together.
    TranslateColumnHeaders(row);
    // The order's state as the user reads it ("In progress", "Rejected"), in a column of its
    // own: the code stays in "EO_USER_TASK.STATUS", which the dialogs and the workflow editor
    // read.
    const int statusText = m_grid->ColIndex(QStringLiteral("EO_USER_TASK.STATUS_TEXT"));
    if (statusText >= 0)
        m_grid->setTextMatrix(row, statusText,
                              modWorkflowHistory::Caption(QStringLiteral("LBL_WF_STATUS_"),
                                                          rowDataText(rowData, QStringLiteral("EO_USER_TASK.STATUS")),
                                                          [](const QString& key) { return modTaskList::ResText(key); }));
}

void frmTaskList::TranslateColumnHeaders(int row) {
    if (row < 0 || row >= m_grid->Rows()) return;
    for (int c = m_grid->FixedCols(); c < m_grid->Cols(); ++c) {
        const QVariant picture = m_grid->Cell(zyl::flex::cpPicture, row, c);
        // Cells without a picture keep their text.
        if (zyl::IsEmpty(picture) || picture.isNull() || zyl::IsNothing(picture)) continue;
        // A heading's text serves as a resource key and is replaced by the text found for it. A
        // second call on row 0 would look up the translated caption instead, so it belongs right
        // after the headings are inserted.
        if (row == 0)
            m_grid->setTextMatrix(0, c, modTaskList::ResText(m_grid->TextMatrix(0, c)));
        else
            m_grid->setTextMatrix(row, c, QString());
    }
}

void frmTaskList::SelectRow(int row) {
    if (row < 0 || row >= m_grid->Rows()) return;
    m_grid->setRow(row);
    // The selection is stretched over all columns so that the whole row is marked.
    if (m_grid->Cols() > 0) m_grid->Select(row, 0, row, m_grid->Cols() - 1);
}

// Returns "" for an unknown column as well as for a heading or no row at all, so callers cannot
// tell these cases apart. taskFlag reads that as False.
QString frmTaskList::GetCurrentTaskField(const QString& key) const {
    const int row = m_grid->Row();
    const int col = m_grid->ColIndex(key);
    if (row < m_grid->FixedRows() || row >= m_grid->Rows() || col < 0) return QString();
    return m_grid->TextMatrix(row, col);
}

QStringList frmTaskList::GetColumnKeys() const {
    QStringList keys;
    for (int c = 0; c < m_grid->Cols(); ++c) keys << m_grid->ColKey(c);
    return keys;
}

// Gives one entry per column in the order of GetColumnKeys, so the two lists can be paired by
// index. Without a task row the entries are all empty.
QStringList frmTaskList::GetRowValues() const {
    QStringList values;
    const int row = m_grid->Row();
    for (int c = 0; c < m_grid->Cols(); ++c)
        values << (row > 0 && row < m_grid->Rows() ? m_grid->TextMatrix(row, c) : QString());
    return values;
}

// The three values that identify a task. SelectTaskRow matches its values to them by position, so
// callers must keep this order, as ctlTabs1_TabsEvent does by reading them through
// GetRowKeyValues.
QStringList frmTaskList::taskRowKeys() {
    return {QStringLiteral("EO_USER_TASK.EO_ID"), QStringLiteral("EO_USER_TASK.ROUTE_ID"), QStringLiteral("EO_USER_TASK.STEP_ID")};
}

// Looks up a task by its keys and makes it current. It returns false and leaves the main form
// uninformed when the number of values is wrong, the main form is gone or no row matches.
bool frmTaskList::SelectTaskRow(const QStringList& values) {
    const QStringList keys = taskRowKeys();
    if (values.size() != keys.size() || !m_mainForm) return false;
    zyl::VbArray k = zyl::VbArray::make1(0, 2), v = zyl::VbArray::make1(0, 2);
    for (int i = 0; i < 3; ++i) {
        k.set(i, keys[i]);
        v.set(i, values[i]);
    }
    try {
        if (!GridWrapper()->SelectObjectRowInGrid(m_grid, zyl::vbArray(k), zyl::vbArray(v))) return false;
        QPointer<clsMainForm> controller = mainForm();
        SelectRow(m_grid->Row());
        controller->setCurrentRow(m_grid->Row());
        controller->DoCommand(QStringLiteral("SelectionChanged"));
        // The command may have ended the main form. The row was found all the same, so the result
        // stays true.
        if (controller) UpdateToolState();
        return true;
    } catch (const std::exception& e) {
        zyl::logSkippedStep(lcTaskList(), "frmTaskList:SelectTaskRow", QString::fromUtf8(e.what()));
        return false;
    }
}

QStringList frmTaskList::GetRowKeyValues(const QStringList& keys) const {
    QStringList values;
    for (const QString& key : keys) values << GetCurrentTaskField(key);
    return values;
}

bool frmTaskList::ToolEnabled(const QString& id) const {
    auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
    if (!control || !control->allTools()->Exists(id)) return false;
    return control->allTools()->tool(id)->Enabled();
}

// A tool that the tool bars do not have is passed over, so the rule tables may name tools missing
// from a given layout.
void frmTaskList::setToolEnabled(const QString& id, bool enabled, const QString& hint) {
    auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
    if (!control || !control->allTools()->Exists(id)) return;
    IActiveTool* tool = control->allTools()->tool(id);
    tool->setEnabled(enabled);
    // The tool's own tip, and after it why it is disabled, when there is a reason to tell.
    if (!m_toolTips.contains(id)) m_toolTips.insert(id, tool->ToolTipText());
    // The original tip is kept from the first call, because the tool's current one may already
    // carry a reason. "Approve" with the reason "Accept first" reads "Approve: Accept first", and
    // returns to plain "Approve" once the tool is enabled.
    const QString own = m_toolTips.value(id);
    const QString tip = enabled || hint.isEmpty() ? own : own.isEmpty() ? hint : own + QStringLiteral(": ") + hint;
    if (tool->ToolTipText() != tip) tool->setToolTipText(tip);
}

QString frmTaskList::ToolTip(const QString& id) const {
    auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
    if (!control || !control->allTools()->Exists(id)) return QString();
    return control->allTools()->tool(id)->ToolTipText();
}

// Finds the reason in kTaskToolHints for the current row. Without a task the reason is the same
// for each tool, and "" means that there is none to tell.
QString frmTaskList::disabledHint(const QString& tool, bool taskRow) const {
    if (!taskRow) return modTaskList::ResText(QStringLiteral("MSG_TASKLIST_HINT_NO_TASK"));
    for (const TaskToolHint& hint : kTaskToolHints) {
        if (tool != QLatin1String(hint.tool)) continue;
        if (hint.when && !taskFlag(GetCurrentTaskField(QString::fromLatin1(hint.when)))) continue;
        QVariantList args;
        if (hint.argument) args << GetCurrentTaskField(QString::fromLatin1(hint.argument));
        return modTaskList::ResText(QString::fromLatin1(hint.key), args);
    }
    return QString();
}

// Sets each tool from the current row and then the hint in the status bar. It has to run after the
// grid's row or its contents change, since nothing here is remembered from the previous row.
void frmTaskList::UpdateToolState() {
    for (const char* id : kAlwaysEnabledTools) setToolEnabled(QString::fromLatin1(id), true);
    setToolEnabled(QStringLiteral("ID_Find"), m_grid->FixedRows() < m_grid->Rows());
    const int row = m_grid->Row();
    // A row counts as a task only when it lies below the headings and has a step id. Otherwise all
    // the tools in kTaskTools are disabled.
    const bool taskRow = row >= m_grid->FixedRows() && row < m_grid->Rows() &&
                         !GetCurrentTaskField(QStringLiteral("EO_USER_TASK.STEP_ID")).isEmpty();
    QString approveHint;
    for (const TaskToolRule& rule : kTaskTools) {
        bool enabled = false;
        if (taskRow) {
            // The cases go from special to general: no column, an empty column name, the project
            // text, then a flag compared with whenFalse. ACTION_PICKUP "True" gives true against
            // false, so ID_AcceptTask is enabled. MARK_AS_READ "True" gives true against true, so
            // ID_MarkAsRead is not.
            if (!rule.column)
                enabled = true;
            else if (*rule.column == 0)
                enabled = false;
            else if (QLatin1String(rule.column) == QLatin1String("FLAGS.IS_CURRENT_PROJECT"))
                enabled = GetCurrentTaskField(QStringLiteral("FLAGS.IS_CURRENT_PROJECT")).toUpper() == QLatin1String("NO");
            else
                enabled = taskFlag(GetCurrentTaskField(QString::fromLatin1(rule.column))) != rule.whenFalse;
        }
        const QString tool = QString::fromLatin1(rule.tool);
        // The print tools are never offered here: their tip says where an order is printed.
        const bool never = rule.column != nullptr && *rule.column == 0;
        const QString hint = enabled ? QString()
                             : never ? modTaskList::ResText(QStringLiteral("MSG_TASKLIST_HINT_NO_PRINT"))
                                     : disabledHint(tool, taskRow);
        setToolEnabled(tool, enabled, hint);
        // The reason why approving is disabled doubles as the hint beside the counts. It stays
        // empty without a task, although the tool's own tip then says that none is selected.
        if (tool == QLatin1String("ID_Approve")) approveHint = taskRow ? hint : QString();
    }
    // The notice of a completed order says what it is and how it leaves the list.
    if (taskRow && approveHint.isEmpty() &&
        GetCurrentTaskField(QStringLiteral("EO_USER_TASK.TASK_TYPE")) == QLatin1String("COMPLETED_EO"))
        approveHint = modTaskList::ResText(QStringLiteral("MSG_TASKLIST_HINT_ORDER_COMPLETED"),
                                           {GetCurrentTaskField(QStringLiteral("EO_USER_TASK.EO_ID"))});
    // Set on every update, so an empty text removes the previous task's hint.
    m_hint->setText(approveHint);
    if (taskRow && m_mainForm) mainForm()->StartMarkAsReadTimer(taskFlag(GetCurrentTaskField(QStringLiteral("MARK_AS_UNREAD"))));
    if (m_mainForm) mainForm()->UpdateStatusBar();
}

void frmTaskList::ShowDone(const QString& text) {
    m_done->setText(text);
    // The tip repeats the text in full in case the label has no room for it.
    m_done->setToolTip(text);
}

// Deviation: one task reads "1 item" (the resource text "LBL_TASKLIST_ITEM"), not "1 items".
void frmTaskList::UpdateStatusBar(qint16 n, qint16 m) {
    const QString items = modTaskList::ResText(n == 1 ? QStringLiteral("LBL_TASKLIST_ITEM") : QStringLiteral("LBL_TASKLIST_ITEMS"));
    // With the English words, 3 tasks of which 1 is unread read "3 items, 1 unread". The comma is
    // a resource text too and follows the word without a blank. Zero tasks take the plural.
    const QString text = QString::number(n) + QLatin1Char(' ') + items +
                         modTaskList::ResText(QStringLiteral("LBL_TASKLIST_COMMA")) + QLatin1Char(' ') + QString::number(m) +
                         QLatin1Char(' ') + modTaskList::ResText(QStringLiteral("LBL_TASKLIST_UNREAD"));
    m_status->setText(text);
    m_status->setToolTip(text);
}

// ---- tools and tabs -------------------------------------------------------------------

void frmTaskList::onToolClick(QObject* toolObject) {
    auto* tool = qobject_cast<IActiveTool*>(toolObject);
    if (tool) tbrTaskList_ToolClick(tool->TagVariant());
}

void frmTaskList::tbrTaskList_ToolClick(const QString& tag) {
    // A tag is a list parted by semicolons, and its second field is the command. A tag without one
    // is ignored.
    const QStringList fields = tag.split(QLatin1Char(';'));
    if (fields.size() < 2) return;
    QPointer<clsMainForm> controller = mainForm();
    // The lock must be created before the command and live until the method ends, so that its
    // destructor restores the window and the pointer on every way out.
    TaskFormLock lock(this);
    if (controller) controller->DoCommand(fields.at(1));
}

void frmTaskList::onTabsEvent(const QString& text) { ctlTabs1_TabsEvent(text); }

void frmTaskList::ctlTabs1_TabsEvent(const QString& text) {
    clsXmlWrapper doc;
    QString err;
    // The event arrives as XML and its METHOD node selects the action. Text that cannot be loaded
    // and methods not listed here are ignored.
    if (!doc.loadXml(text, err) || !m_mainForm) return;
    const QString method = doc.getNodeValue(QStringLiteral("//METHOD"));
    if (method == QLatin1String("ShowCustFields")) {
        mainForm()->CustomizeWorkSpace();
    } else if (method == QLatin1String("ObjectApproved")) {
        // The task's keys, read before the refresh empties the grid.
        const QStringList values = GetRowKeyValues(taskRowKeys());
        QPointer<clsMainForm> controller = mainForm();
        // The flag is set only around this one refresh. It is cleared before the task is selected
        // again, and not touched if the refresh ended the controller.
        controller->setKeepSelection(true);
        controller->DoCommand(QStringLiteral("Refresh"));
        if (!controller) return;
        controller->setKeepSelection(false);
        // When the approved step is no longer in the list no row matches, and the call changes
        // nothing.
        SelectTaskRow(values);
    } else if (method == QLatin1String("EditWorkflow")) {
        EditWorkflow();
    } else if (method == QLatin1String("RedlineFile")) {
        ViewRedlineFile(text);
    }
}

// Only an http or https address opens, or a server path, which becomes the connected
// server's file address; nothing local is executed, and anything else is refused with a
// message (the address came from outside: a tab's event text).
void frmTaskList::ViewRedlineFile(const QString& text) {
    try {
        clsXmlWrapper doc;
        QString err;
        if (!doc.loadXml(text, err)) return;
        const zyl::XmlNode node = doc.selectSingleNode(QStringLiteral("//FILE.FILE_URL_PATH"));
        if (node.isNull()) return;
        const QString address = node.text().trimmed();
        // Strict mode makes a malformed address invalid, and a path such as "/docs/a.pdf" has no
        // scheme, so both fall through to the second test.
        QUrl url(address, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()) {
            zyl::dialogs().openDocument(url);
            return;
        }
        // The path must start with a slash and must not contain "..", and the host is needed for
        // the server's name and port. "/docs/a.pdf" with port "8080" becomes that path on the
        // connected server over http at port 8080.
        if (address.startsWith(QLatin1Char('/')) && !address.contains(QLatin1String("..")) && m_host) {
            const QString server = zyl::vbText(zyl::GetProperty(m_host.get(), QStringLiteral("ServerName")));
            const QString port = zyl::vbText(zyl::GetProperty(m_host.get(), QStringLiteral("PortNumber")));
            QUrl fileUrl;
            fileUrl.setScheme(QStringLiteral("http"));
            fileUrl.setHost(server);
            bool ok = false;
            const int p = port.toInt(&ok);
            // A port text that is no number leaves the port unset, and the default of http
            // applies.
            if (ok) fileUrl.setPort(p);
            fileUrl.setPath(address);
            if (!server.isEmpty() && fileUrl.isValid()) {
                zyl::dialogs().openDocument(fileUrl);
                return;
            }
        }
        zyl::MsgBox(modTaskList::ResText(QStringLiteral("MSG_TASKLIST_BAD_ADDRESS"), {address}), zyl::vb::Exclamation);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(taskFormError(e), QStringLiteral("frmTaskList:ViewRedlineFile"));
    }
}

// The editor closed itself: it is asked to close and let go.
void frmTaskList::objWFEditor_UnloadEditor() {
    if (!m_wfEditor) return;
    // The member is emptied before the editor is closed. A second UnloadEditor then ends at the
    // test above, the next EditWorkflow creates a new editor, and the local reference keeps this
    // one alive until CloseEditor has returned.
    const std::shared_ptr<QObject> editor = std::move(m_wfEditor);
    try {
        zyl::workflowEditor(editor.get()).CloseEditor();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(lcTaskList(), "frmTaskList:objWFEditor_UnloadEditor", QStringLiteral("the editor's close"), e);
    }
}

// The workflow editor through its interface (Initialize, OpenWorkflow, CloseEditor). Its
// initialisation takes the user type alone: the second value
// the window once handed by reference is one the editor never reads. A missing editor says
// so and the window goes on.
void frmTaskList::EditWorkflow() {
    ModGeneral::SetMousePointer(11);
    try {
        const QString eo = GetCurrentTaskField(QStringLiteral("EO_USER_TASK.EO_ID"));
        const QString route = GetCurrentTaskField(QStringLiteral("EO_USER_TASK.ROUTE_ID"));
        const QString status = GetCurrentTaskField(QStringLiteral("EO_USER_TASK.STATUS"));
        // The editor is created and connected once. While it is held, later calls only open
        // another workflow in it.
        if (!m_wfEditor) {
            m_wfEditor = modTaskList::CreateComponent(QStringLiteral("zylwfeditor.clsWFEditor"));
            // The signal is looked up first because a component may lack it. The queued connection
            // lets the editor finish sending it before the slot closes and releases the editor.
            if (m_wfEditor->metaObject()->indexOfSignal("UnloadEditor()") >= 0)
                connect(m_wfEditor.get(), SIGNAL(UnloadEditor()), this, SLOT(objWFEditor_UnloadEditor()), Qt::QueuedConnection);
            zyl::handHostAndComm(m_wfEditor.get(), m_host.get(), Comm());
            const bool ok = zyl::workflowEditor(m_wfEditor.get()).Initialize(m_host ? zyl::hostUserType(m_host.get()) : QString());
            if (!ok) {
                // The pointer is reset before the message, so the dialog does not appear under the
                // hourglass. The error path below keeps the same order.
                ModGeneral::SetMousePointer(0);
                zyl::MsgBox(QStringLiteral("unable to load zylWFEditor "));
                return;
            }
        }
        zyl::workflowEditor(m_wfEditor.get()).OpenWorkflow(QString(), eo, route, status);
        ModGeneral::SetMousePointer(0);
    } catch (const std::exception& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(taskFormError(e), QStringLiteral("frmTaskList:EditWorkflow"));
    }
}
