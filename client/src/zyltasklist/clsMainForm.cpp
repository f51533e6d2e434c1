/*
 * Controls the task list window from loading to unloading and turns its commands into dialogs,
 * viewers and action signals. A command name is looked up in one table; its handler does the work
 * here or raises an action code that the event router passes to the engine, whose progress codes
 * come back as calls that refill the grid and the tabs. The selected grid row supplies the ids for
 * the task commands. One settings document feeds columns, tabs and preferences, and its nodes are
 * looked up again after a save. ShowForm supplies the engine, without which much of the rest
 * returns early.
 */
#include "clsMainForm.h"
#include "ISplash.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IAttributesDialog.h"
#include "ICustomize.h"
#include "IPropertyPane.h"
#include "FlexGrid.h"
#include "IComm.h"
#include "IMainProgram.h"
#include "ICommandBars.h"
#include "IclsFind.h"
#include "Logging.h"
#include "ModGeneral.h"
#include "TaskListCodes.h"
#include "VbError.h"
#include "Variant.h"
#include "clsActions.h"
#include "clsCbarsWrapper.h"
#include "clsCommWrapper2.h"
#include "clsDelegate.h"
#include "clsEvents.h"
#include "clsForward.h"
#include "clsPreferences.h"
#include "clsRejectBP.h"
#include "clsRequestWrapper.h"
#include "clsSharedRes.h"
#include "clsTaskList.h"
#include "clsTimer.h"
#include "clsWorkflows.h"
#include "clsXmlWrapper.h"
#include "clsreassignBP.h"
#include "frmTaskList.h"
#include "frmmsg.h"
#include "modEnvironment.h"
#include "modTaskList.h"
#include "modWinHelp32.h"

#include <QApplication>
#include <QHash>
#include <QTimer>
#include <QUrl>

namespace {

// The about component, made as the task list makes its components (its message when it
// cannot be made); 13 when what answers is no about component.
std::shared_ptr<IAbout> aboutBoxes() {
    const std::shared_ptr<QObject> about = modTaskList::CreateComponent(QStringLiteral("zylsplash.IclsAboutHalvix"));
    IAbout* typed = qobject_cast<IAbout*>(about.get());
    if (!typed) zyl::vbRaise(zyl::err::TypeMismatch);
    // The returned pointer addresses the interface but shares ownership of the whole component, so
    // the component lives as long as the caller holds the result.
    return std::shared_ptr<IAbout>(about, typed);
}

// Keeps a VbError with its own number; any other exception becomes InvalidProcedureCall with its
// text, so the error boxes have one type to deal with.
zyl::VbError mainFormError(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e)) return *vb;
    return zyl::VbError(zyl::err::InvalidProcedureCall, QString::fromUtf8(e.what()));
}

// A command handler that reports its own failures in the critical-error box.
template <typename F>
void mainFormGuard(const char* place, F f) {
    try {
        f();
    } catch (const std::exception& e) {
        // The pointer is reset before the box opens, because the step that failed may have left
        // the wait pointer on.
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(mainFormError(e), QString::fromLatin1(place));
    }
}

// A command whose outside component may be missing: the failure is shown plainly and the
// window goes on.
template <typename F>
void mainFormSurvive(const char* place, F f) {
    try {
        f();
    } catch (const std::exception& e) {
        ModGeneral::SetMousePointer(0);
        zyl::logSkippedStep(lcTaskList(), place, QString::fromUtf8(e.what()));
        ModGeneral::ShowErrorBox(mainFormError(e), QLatin1String(place), modTaskList::ResText(QStringLiteral("LBL_TASLLIST_CAPTION")),
                                 zyl::vb::Exclamation);
    }
}

// The first message of the first method response of the wrapper's last reply.
ICommMessage* mainFormFirstMessage(clsCommWrapper2* comm) {
    if (!comm) return nullptr;
    const std::shared_ptr<QObject> responseObject = comm->Response();
    auto* response = qobject_cast<ICommResponse*>(responseObject.get());
    if (!response) return nullptr;
    const zyl::Collection methods = response->MethodResponses();
    if (methods.Count() < 1) return nullptr;
    // These collections count from 1, so item(1) is the first entry, and it is asked for after the
    // count has shown that there is one.
    auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1)));
    if (!method) return nullptr;
    const zyl::Collection messages = method->Messages();
    if (messages.Count() < 1) return nullptr;
    return qobject_cast<ICommMessage*>(zyl::toObject(messages.item(1)));
}

}  // namespace

// Only the window object is made here; its settings, toolbar, rows and tabs wait for ShowForm.
clsMainForm::clsMainForm(QObject* parent) : QObject(parent) { CreateForm(); }

clsMainForm::~clsMainForm() {
    if (m_workflows) m_workflows->CloseAll();
    if (m_form) {
        m_canUnload = true;
        delete Form();
    }
}

void clsMainForm::CreateForm() {
    // Does nothing when there is a window already, so ShowForm can call it again after the
    // constructor.
    if (!m_form) m_form = new frmTaskList(this);
}

clsTaskList* clsMainForm::TaskList() const { return static_cast<clsTaskList*>(m_taskList.data()); }

frmTaskList* clsMainForm::Form() const { return static_cast<frmTaskList*>(m_form.data()); }

clsEvents* clsMainForm::Events() const { return static_cast<clsEvents*>(m_events.data()); }

void clsMainForm::setEvents(clsEvents* events) { m_events = events; }

// Null without an engine; LoadSettingsNodes and SaveSettings then return without touching the
// nodes they hold.
clsXmlWrapper* clsMainForm::Settings() const { return m_taskList ? TaskList()->Settings() : nullptr; }

clsWorkflows* clsMainForm::Workflows() {
    // Made on first use. CloseForm drops the object, and the next call makes a new one.
    if (!m_workflows) m_workflows = std::make_unique<clsWorkflows>();
    return m_workflows.get();
}

// ---- lifecycle -----------------------------------------------------------------------

void clsMainForm::ShowForm(bool show, clsTaskList* engine) {
    // Set before anything else, because the settings and the tasks loaded below are reached
    // through the engine.
    m_taskList = engine;
    CreateForm();
    if (!show) {
        CloseTaskList();
    } else if (!m_formLoaded) {
        // The order of these steps matters. The settings come first, since FillGrid takes its
        // columns from the fields node and InitTabs reads the tabs from the same document.
        // InitTabs follows FillGrid because it takes its parent keys and values from the grid.
        LoadSettingsNodes();
        Form()->Form_Load();
        CreateToolBar();
        FillGrid();
        InitTabs();
        // FillGrid raises the selection action, which runs code outside this class, so the window
        // is tested again before it is used.
        if (m_form) Form()->UpdateToolState();
        if (m_form) Form()->show();
        m_isVisible = true;
        m_formLoaded = true;
    }
    m_customizeTitle = modTaskList::ResText(QStringLiteral("LBL_TASK_CUSTOMIZE_TITLE"));
    // Lets waiting events, such as the first painting of the window, run before the pointer goes
    // back to 0.
    QCoreApplication::processEvents();
    ModGeneral::SetMousePointer(0);
}

void clsMainForm::HideForm() {
    if (m_form) Form()->hide();
    m_isVisible = false;
    if (m_workflows) m_workflows->CloseAll();
}

// The window only hides while the controller lives (its close is refused and hides it).
void clsMainForm::CloseTaskList() {
    modWinHelp32::CloseHelpFile(Form(), modEnvironment::GetFolderPath(QStringLiteral("HELP_DIR")) + QStringLiteral("ZYLHelp.HLP"));
    if (m_form) Form()->close();
}

void clsMainForm::CloseForm() {
    // Marks this as the real unload before the close below, which would otherwise just hide the
    // window.
    m_canUnload = true;
    if (m_form) {
        if (QObject* tabs = Form()->tabsObject()) {
            try {
                // The tabs are told to close while their container still exists. A failure is
                // logged and does not keep the window from being deleted.
                zyl::propertyPaneOf(tabs).CloseMe();
            } catch (const zyl::VbError& e) {
                zyl::logSkippedStep(lcTaskList(), "clsMainForm:CloseForm", QStringLiteral("the tabs' close"), e);
            }
        }
        Form()->close();
        delete Form();
    }
    // The two nodes belong to this document, so all three are let go together.
    m_settingsRoot = zyl::XmlDocument();
    m_fieldsNode = zyl::XmlNode();
    m_preferenceNode = zyl::XmlNode();
    m_taskList = nullptr;
    m_events = nullptr;
    if (m_workflows) m_workflows->CloseAll();
    m_workflows.reset();
}

void clsMainForm::LoadSettingsNodes() {
    clsXmlWrapper* settings = Settings();
    if (!settings) return;
    m_settingsRoot = settings->DOMDocument();
    // Both nodes are looked up in the document just taken over; nodes kept from an earlier
    // document would not show what is changed in this one.
    m_fieldsNode = m_settingsRoot.selectSingleNode(QStringLiteral("//TASK_LIST/FIELDS"));
    m_preferenceNode = m_settingsRoot.selectSingleNode(QStringLiteral("//TASK_LIST/PREFERENCE"));
}

// The file is written whole (the wrapper writes a temporary file and renames it).
void clsMainForm::SaveSettings() {
    clsXmlWrapper* settings = Settings();
    if (!settings) return;
    // Handed back before the save, because the customizing dialogs may have replaced
    // m_settingsRoot with a document the engine's settings do not hold yet.
    settings->setDOMDocument(m_settingsRoot);
    TaskList()->SaveSettings();
    // Brings the fields and preference nodes into line with the document now in use; a caller that
    // refills the grid afterwards depends on this.
    LoadSettingsNodes();
}

void clsMainForm::CreateToolBar() {
    mainFormGuard("clsMainForm:CreateToolBar", [&] {
        if (!m_form || !Form()->tbrTaskList()) return;
        clsCbarsWrapper bars;
        bars.BuildCommandBars(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("mnuTaskList.xml"),
                              Form()->tbrTaskList(), QString(), false, QString(), true);
        // A command of the file that DoCommand does not take is logged and shown disabled now,
        // rather than doing nothing when clicked.
        clsActions::MarkMissingCommands(qobject_cast<IActiveToolBars*>(Form()->tbrTaskList()),
                                        QStringLiteral("mnuTaskList.xml"), &clsMainForm::TakesCommand);
    });
}

// ---- commands --------------------------------------------------------------------------

// The commands of the task list: the command keys of its command-bar file and the names its
// own code sends (compared exactly).
const QHash<QString, clsMainForm::CommandHandler>& clsMainForm::commandTable() {
    // Built on the first call and shared by all controllers: a handler gets its controller as an
    // argument, so the table holds no pointer to one. The toolbar check and DoCommand read this
    // same table, so an entry added here is both accepted and run.
    static const QHash<QString, CommandHandler> table = {
        {QStringLiteral("CloseTaskList"), [](clsMainForm& f) { f.CloseTaskList(); }},
        {QStringLiteral("MarkAsReadTask"), [](clsMainForm& f) { f.raiseAction(EnumMartAsRead); }},
        {QStringLiteral("MarkAsUnreadTask"), [](clsMainForm& f) { f.raiseAction(EnumMarkAsUnRead); }},
        {QStringLiteral("ApproveTask"), [](clsMainForm& f) { f.raiseAction(EnumApproveTask); }},
        {QStringLiteral("RejectTask"), [](clsMainForm& f) { f.RejectTaskDialog(); }},
        {QStringLiteral("ReassignTask"), [](clsMainForm& f) { f.ReassignTaskDialog(); }},
        {QStringLiteral("DelegateTask"), [](clsMainForm& f) { f.DelegateTaskDialog(); }},
        {QStringLiteral("AcceptTask"), [](clsMainForm& f) { f.raiseAction(EnumAcceptTask); }},
        {QStringLiteral("ReturnTask"), [](clsMainForm& f) { f.raiseAction(EnumReturnTask); }},
        {QStringLiteral("EditWorkflow"), [](clsMainForm& f) {
             if (f.m_form) f.Form()->EditWorkflow();
         }},
        {QStringLiteral("CancelEOTask"), [](clsMainForm& f) {
             // The action is raised after a Yes to the question; any other answer ends the command
             // here.
             if (f.ConfirmCancelEO()) f.raiseAction(EnumCancelEO);
         }},
        {QStringLiteral("ForwardEOTask"), [](clsMainForm& f) { f.ForwardEODialog(); }},
        {QStringLiteral("Refresh"), [](clsMainForm& f) { f.raiseAction(EnumRefresh); }},
        {QStringLiteral("LaunchWebHelp"), [](clsMainForm& f) { f.LaunchWebHelp(QString()); }},
        {QStringLiteral("Customize"), [](clsMainForm& f) { f.Customize(); }},
        {QStringLiteral("ShowCustomizeProp"), [](clsMainForm& f) { f.CustomizeWorkSpace(); }},
        {QStringLiteral("Preferences"), [](clsMainForm& f) { f.ShowPreferences(); }},
        {QStringLiteral("About"), [](clsMainForm& f) { f.ShowAbout(); }},
        {QStringLiteral("ShowTechnicalSupport"), [](clsMainForm& f) { f.ShowTechnicalSupport(); }},
        {QStringLiteral("TovoOnTheWeb"), [](clsMainForm& f) { f.TovoOnTheWeb(); }},
        {QStringLiteral("ID_Print"), [](clsMainForm&) {}},
        {QStringLiteral("ID_PrientPreview"), [](clsMainForm&) {}},
        {QStringLiteral("ViewWorkflow"), [](clsMainForm& f) { f.ViewWorkflow(); }},
        {QStringLiteral("Find"), [](clsMainForm& f) { f.showFind(); }},
        {QStringLiteral("SelectionChanged"), [](clsMainForm& f) { f.raiseAction(EnumSelectionChanged); }},
        {QStringLiteral("ChangeProject"), [](clsMainForm& f) { f.raiseAction(EnumChangeProject); }},
        {QStringLiteral("ChangeToOtherProject"), [](clsMainForm& f) { f.raiseAction(EnumChangeToOtherProject); }},
        {QStringLiteral("OpenInStructure"), [](clsMainForm& f) { f.openAttachedWorkSpace(QStringLiteral("EO_STRUCTURE")); }},
        {QStringLiteral("OpenInCollection"), [](clsMainForm& f) { f.openAttachedWorkSpace(QStringLiteral("EO_COLLECTION")); }},
        {QStringLiteral("DisplayBP"), [](clsMainForm& f) { f.DisplayBP(); }},
        {QStringLiteral("FormUnloaded"), [](clsMainForm& f) { f.raiseAction(EnumFormUnloaded); }},
        {QStringLiteral("RedoCurrentStep"), [](clsMainForm& f) { f.RedoCurrentStep(); }},
        {QStringLiteral("SkipCurrentStep"), [](clsMainForm& f) { f.SkipCurrentStep(); }},
        {QStringLiteral("DisplayErrors"), [](clsMainForm& f) { f.DisplayErrors(); }},
    };
    return table;
}

bool clsMainForm::TakesCommand(const QString& command) { return commandTable().contains(command); }

void clsMainForm::DoCommand(const QString& command) {
    const auto it = commandTable().constFind(command);
    // A name that is not in the table is passed over without a message, which is why CreateToolBar
    // marks such commands beforehand.
    if (it != commandTable().constEnd()) it.value()(*this);
}

void clsMainForm::FillGrid() {
    if (!m_form || !m_taskList) return;
    // The columns come from the node that LoadSettingsNodes found, so the settings must be loaded
    // before the first fill.
    Form()->InitGrid(m_fieldsNode);
    clsTasksCollection& tasks = TaskList()->Tasks();
    const qint32 count = tasks.Count();
    // Tasks are numbered from 1, so with three tasks the loop reads items 1, 2 and 3.
    for (qint32 i = 1; i <= count; ++i) Form()->AddGridRow(zyl::vbArray(tasks.Item(int(i))->GetRowData()), -1);
    // Unless the selection is to be kept, the first task is chosen and the choice is announced, so
    // that the engine's current task follows the grid. An empty list announces nothing and leaves
    // m_currentRow as it was.
    if (!m_keepSelection && count > 0) {
        Form()->SelectRow(1);
        m_currentRow = 1;
        DoCommand(QStringLiteral("SelectionChanged"));
    }
    // Tested again because the selection action above runs code outside this class.
    if (m_form) AutoSizeRows(Form()->fgTasks());
}

void clsMainForm::RefreshGrid() {
    FillGrid();
    if (m_form) Form()->UpdateToolState();
}

void clsMainForm::RefreshCurrentRow(qint16 row) {
    if (!m_form || !m_taskList) return;
    const QString taskKey = CurrentTaskKey();
    // A row can still be shown after its task has left the engine's list; it is then left as it
    // is, and no lookup is made with a key that is not there.
    if (!TaskList()->Tasks().ItemExist(taskKey)) return;
    Form()->AddGridRow(zyl::vbArray(TaskList()->Tasks().Item(taskKey)->GetRowData()), row);
}

void clsMainForm::RefreshCurrentTask() {
    RefreshCurrentRow(m_currentRow);
    if (m_form) Form()->UpdateToolState();
}

void clsMainForm::UpdateStatusBar() {
    if (!m_form || !m_taskList) return;
    const qint32 n = TaskList()->Tasks().Count();
    const qint32 m = TaskList()->Tasks().CountNewTasks();
    // The counts go out as 16-bit numbers, so they are capped first: 40000 tasks are passed as
    // 32767 instead of wrapping to -25536.
    Form()->UpdateStatusBar(qint16(qMin(n, 32767)), qint16(qMin(m, 32767)));
}

void clsMainForm::AutoSizeRows(QObject* grid) {
    auto* g = qobject_cast<zyl::FlexGrid*>(grid);
    // Row heights are fitted only with word wrap on. A grid without columns is left out, since the
    // last column below would come out as -1.
    if (!g || !m_taskList || !TaskList()->WordWrap() || g->Cols() == 0) return;
    g->setAutoSizeMode(zyl::flex::autoSizeRowHeight);
    g->AutoSize(0, g->Cols() - 1, false, 0);
    // The mode is left on column widths, whatever it was before, so a later AutoSize sizes columns
    // unless it sets the mode itself.
    g->setAutoSizeMode(zyl::flex::autoSizeColWidth);
}

void clsMainForm::StartMarkAsReadTimer(bool unread) {
    if (!unread || !m_taskList) return;
    // The mark left by an earlier task is cleared before the timer starts; otherwise leaving this
    // row at once would already count it as read. With an interval of 0 the timer is not started.
    TaskList()->setMarkReadElapsed(false);
    if (clsTimer* timer = TaskList()->MarkReadTimer())
        if (timer->Interval() > 0) timer->setEnabled(true);
}

void clsMainForm::CheckMarkAsRead(qint32 oldRow, qint32 newRow) {
    // Goes on when the row really changes and the timer has run out. Staying on row 3, or leaving
    // it before the time is up, marks nothing.
    if (oldRow == newRow || !m_taskList || !TaskList()->MarkReadElapsed()) return;
    // The old row is still the selected row: it is the task that was shown long enough.
    DoCommand(QStringLiteral("MarkAsReadTask"));
    // The command above goes out to the engine and may lead back into this controller, so the
    // engine is tested again.
    if (!m_taskList) return;
    TaskList()->setMarkReadElapsed(false);
    if (clsTimer* timer = TaskList()->MarkReadTimer()) timer->setEnabled(false);
}

QString clsMainForm::CurrentTaskField(const QString& key) const { return m_form ? Form()->GetCurrentTaskField(key) : QString(); }

QString clsMainForm::CurrentTaskKey() const {
    // The key is built by the collection's own function from step, order and route, in that order,
    // so it can be compared with the keys that ItemExist and Item look up.
    return clsTasksCollection::taskKey(CurrentTaskField(QStringLiteral("EO_USER_TASK.STEP_ID")),
                                       CurrentTaskField(QStringLiteral("EO_USER_TASK.EO_ID")),
                                       CurrentTaskField(QStringLiteral("EO_USER_TASK.ROUTE_ID")));
}

QString clsMainForm::SendTaskRequest(const QString& request, QString& status, QVariant& messages) {
    // Without an engine the reply is empty, and status and messages keep what the caller put in
    // them.
    if (!m_taskList) return QString();
    return TaskList()->SendTaskRequest(request, status, messages);
}

void clsMainForm::GetListDefinition(QStringList& fields, QString& label, const QString& path, const QString& listName) {
    try {
        clsXmlWrapper doc;
        QString err;
        // A file that cannot be loaded or a list that is not in it leaves both results untouched.
        // A caller that passes an empty label can tell from it that there is no definition, as
        // BrowseStepsList does.
        if (!doc.loadFile(path, err)) return;
        const zyl::XmlNode list = doc.selectSingleNode(QStringLiteral("//") + listName);
        if (list.isNull()) return;
        const zyl::XmlNode labelNode = list.getAttributeNode(QStringLiteral("LABEL"));
        // A list without a LABEL ends in the catch below: it is logged, and the caller's label and
        // fields stay as they were.
        if (labelNode.isNull()) throw zyl::VbError(zyl::err::InvalidUseOfNull, QStringLiteral("Invalid use of Null: LABEL"));
        label = labelNode.value();
        // The names are gathered aside and assigned at the end, so an error part of the way leaves
        // the caller's fields unchanged.
        QStringList names;
        for (const zyl::XmlNode& child : list.childNodes()) names << child.baseName();
        fields = names;
    } catch (const std::exception& e) {
        zyl::logSkippedStep(lcTaskList(), "clsMainForm:GetListDefinition", QString::fromUtf8(e.what()));
    }
}

// Any value other than 0 becomes 11, so callers can bring up just these two pointers.
void clsMainForm::SetMousePointer(int value) { ModGeneral::SetMousePointer(value == 0 ? 0 : 11); }

// A text with the locked-files marker and a data part goes to the message form; any other
// text, also one with the marker but without "@@@", is shown in the plain box (so no engine
// message is ever lost).
void clsMainForm::ShowTaskMessage(const QString& text) {
    ModGeneral::SetMousePointer(0);
    const int at = text.indexOf(QLatin1String("@@@"));
    if (text.contains(QLatin1String("1111111")) && at >= 0) {
        frmmsg& form = frmmsg::instance();
        form.setResource(modTaskList::SharedRes());
        // mid(at + 3) steps over the first "@@@", and section keeps what stands before the next
        // one: "x@@@a.txt@@@y" gives "a.txt", and so does "x@@@a.txt" with no second marker.
        form.MsgBox(modTaskList::ResText(QStringLiteral("MSG_LOCKED_FILES_ERROR_4")), text.mid(at + 3).section(QLatin1String("@@@"), 0, 0), 0,
                    modTaskList::ResText(QStringLiteral("TTL_LOCKED_FILES_ERROR_4")));
        return;
    }
    zyl::MsgBox(text, zyl::vb::Critical, modTaskList::ResText(QStringLiteral("LBL_TASLLIST_CAPTION")));
}

// ---- tabs --------------------------------------------------------------------------------

void clsMainForm::InitTabs() {
    mainFormGuard("clsMainForm:InitTabs", [&] {
        if (!m_form) return;
        const zyl::XmlNode tabs = m_settingsRoot.selectSingleNode(QStringLiteral("//TABS"));
        if (tabs.isNull()) {
            zyl::MsgBox(QStringLiteral("can not find TABS node in file ") +
                        modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylTaskList.xml"));
            return;
        }
        QObject* container = Form()->tabsObject();
        if (!container) return;
        const QStringList keys = Form()->GetColumnKeys();
        const QStringList values = Form()->GetRowValues();
        // The pane gets its tabs node, parent and parameters first; InitPane is called once they
        // are all in place, and the refresh follows it.
        zyl::propertyPaneOf(container).setTabsNode(QVariant::fromValue(tabs));
        zyl::propertyPaneOf(container).setParentType(QStringLiteral("EO_USER_TASK"));
        // As arrays, the form the tabs read their parent's keys in (a list of texts reached
        // them as no array at all, and every tab stayed empty).
        zyl::propertyPaneOf(container).setParentKeys(zyl::vbArray(zyl::VbArray::fromStrings(keys)));
        zyl::propertyPaneOf(container).setParentValues(zyl::vbArray(zyl::VbArray::fromStrings(values)));
        zyl::Collection params;
        if (clsSharedRes* res = modTaskList::SharedRes()) params.Add(zyl::vbObject(res), QStringLiteral("OBJ_RESOURCE"));
        // Each column's value is added under its column key. An empty key is skipped, and so is
        // one already present, so the first of two equal keys wins. If there are fewer values than
        // keys, the rest are added as empty texts.
        for (int i = 0; i < keys.size(); ++i)
            if (!keys[i].isEmpty() && !params.Exists(keys[i])) params.Add(values.value(i), keys[i]);
        zyl::propertyPaneOf(container).setParams(params);
        IPropertyPane& pane = zyl::propertyPaneOf(container);
        pane.InitPane(false);
        pane.Refresh();
    });
}

void clsMainForm::refreshTabs() {
    mainFormGuard("clsMainForm:refreshTabs", [&] {
        if (!m_form || !m_taskList) return;
        QObject* container = Form()->tabsObject();
        // Without a TABS node there is nothing to refresh. InitTabs reports the missing node, so
        // this path, which runs far more often, stays silent.
        if (!container || m_settingsRoot.selectSingleNode(QStringLiteral("//TABS")).isNull()) return;
        // With no task left, an empty text takes the place of the key and value arrays, which
        // leaves the tabs without a parent.
        const bool none = TaskList()->Tasks().Count() == 0;
        zyl::propertyPaneOf(container).setParentKeys(none ? QVariant(QString()) : zyl::vbArray(zyl::VbArray::fromStrings(Form()->GetColumnKeys())));
        zyl::propertyPaneOf(container).setParentValues(none ? QVariant(QString()) : zyl::vbArray(zyl::VbArray::fromStrings(Form()->GetRowValues())));
        // A tab without a parent keeps the rows it shows (it has nothing to ask for): once the
        // last task is answered the tabs are built again, empty, instead of listing the objects
        // of a task that is no longer in the list.
        if (none)
            zyl::propertyPaneOf(container).ReloadTabs();
        else
            zyl::propertyPaneOf(container).Refresh();
        QCoreApplication::processEvents();
    });
}

// ---- dialogs -------------------------------------------------------------------------------

void clsMainForm::captureTask() {
    // The ids are copied out of the selected row, so a refresh or a row change while the dialog is
    // open does not alter them. The router uses the fourth one for a reassignment.
    m_captured = CapturedTask{CurrentTaskField(QStringLiteral("EO_USER_TASK.STEP_ID")),
                              CurrentTaskField(QStringLiteral("EO_USER_TASK.EO_ID")),
                              CurrentTaskField(QStringLiteral("EO_USER_TASK.ROUTE_ID")),
                              CurrentTaskField(QStringLiteral("EO_USER_TASK.REJECT_EO"))};
}

template <typename Dialog>
void clsMainForm::runDialog(const QStringList& keys, qint32 code) {
    // The values an earlier dialog left in the parameter bag are emptied first, so a dialog that
    // sets nothing cannot hand on an old choice.
    for (const QString& key : keys) RaiseUpdateAddin(key, QString());
    captureTask();
    // Kept outside the try block because the dialog object ends with that block: it is gone before
    // the action is raised, and this flag is what remains of it.
    bool accepted = false;
    try {
        Dialog dialog(this);
        dialog.Show();
        accepted = dialog.OK();
    } catch (const std::exception& e) {
        // The captured task is dropped here too; left set, it would draw a later dialog action to
        // the old task.
        m_captured = CapturedTask();
        ModGeneral::SetMousePointer(0);
        zyl::logSkippedStep(lcTaskList(), "clsMainForm:runDialog", QString::fromUtf8(e.what()));
        return;
    }
    // The action is raised while the captured task is still set, because the router reads it when
    // it handles the code. Clearing it first would send the action to whatever task is current by
    // then.
    if (accepted) raiseAction(code);
    m_captured = CapturedTask();
}

void clsMainForm::DelegateTaskDialog() { runDialog<clsDelegate>({QStringLiteral("CONST_USER_NAME")}, EnumDelegateTask); }

void clsMainForm::ForwardEODialog() { runDialog<clsForward>({QStringLiteral("CONST_STEP_NAME")}, EnumForwardEO); }

void clsMainForm::RejectTaskDialog() {
    runDialog<clsRejectBP>({QStringLiteral("CONST_STEP_NAME"), QStringLiteral("CONST_ACCESS"), QStringLiteral("CONST_TASK_DETAILS")},
                           EnumRejectTask);
}

void clsMainForm::ReassignTaskDialog() { runDialog<clsreassignBP>({QStringLiteral("CONST_STEP_NAME")}, EnumReassignTask); }

void clsMainForm::ShowPreferences() {
    mainFormSurvive("clsMainForm:ShowPreferences", [&] {
        clsPreferences prefs;
        prefs.setPreferenceNode(m_preferenceNode);
        prefs.Show(Form());
        if (prefs.OK()) {
            // The order counts: the dialog's values are stored, the document is saved, and then
            // the action has the engine fetch its preferences again.
            prefs.SavePreferences();
            SaveSettings();
            raiseAction(EnumRefreshPreferences);
        }
    });
    // Reached after a failure as well, since mainFormSurvive catches the exception and shows it.
    QCoreApplication::processEvents();
    ModGeneral::SetMousePointer(0);
}

bool clsMainForm::ConfirmCancelEO() {
    return zyl::MsgBox(modTaskList::ResText(QStringLiteral("LBL_TASKLIST_SURE_TO_CANCEL_EO")),
                       zyl::vb::YesNo | zyl::vb::Question,
                       modTaskList::ResText(QStringLiteral("LBL_TASKLIST_CANCEL_EO"))) == zyl::vb::Yes;
}

bool clsMainForm::ConfirmPickUp() {
    // A task whose pick-up flag is anything but "1", an empty text included, needs no question,
    // and the caller may go on.
    if (CurrentTaskField(QStringLiteral("FLAGS.ACTION_PICKUP")) != QLatin1String("1")) return true;
    if (zyl::MsgBox(modTaskList::ResText(QStringLiteral("MSG_TASKLIST_ACCEPT")), zyl::vb::YesNo | zyl::vb::Question,
                    modTaskList::ResText(QStringLiteral("LBL_TASKLIST_ACCEPT_TASK"))) != zyl::vb::Yes)
        return false;
    // The acceptance is raised before the caller continues. True means that the caller may go on,
    // not that the server took the acceptance, because the signal brings back no result.
    raiseAction(EnumAcceptTask);
    return true;
}

// ---- workspaces, viewers and outside components ---------------------------------------

QString clsMainForm::BuildWorkspaceInfo(const QString& type, const QString& objects) {
    // The type is encoded here, but objects is inserted as it stands because it is XML already.
    // Whoever builds it must encode the values inside, as openWorkspaceNow does with the order id.
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>") + zyl::xmlEncode(type) + QStringLiteral("</TYPE><ROOT_OBJECTS>") + objects +
           QStringLiteral("</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
}

void clsMainForm::openAttachedWorkSpace(const QString& type) {
    mainFormGuard("clsMainForm:openAttachedWorkSpace", [&] {
        // The order is read before the pick-up, whose refresh may move the selection.
        const QString eoId = CurrentTaskField(QStringLiteral("EO_USER_TASK.EO_ID"));
        if (!ConfirmPickUp()) return;
        const std::shared_ptr<QObject> app = modTaskList::CreateComponent(QStringLiteral("zyl.Application"));
        if (zyl::objectAs<IMainApplication>(app.get(), QStringLiteral("the main program"))->IsBusy())
            // A text for the user, shown as it is (the program's own number for such texts).
            throw zyl::VbError(zyl::err::UserError, modTaskList::ResText(QStringLiteral("MSG_CLOSE_MODAL_FORM")) +
                                                        QLatin1Char(' ') + modTaskList::ResText(QStringLiteral("LBL_ZYL_TITLE")));
        QPointer<clsMainForm> self = this;
        // The opening runs from the event loop one second later, after this handler has returned.
        // The type and order id are copied into the lambda, so a row change in between does not
        // matter, and with this controller as the timer's context nothing runs once it has been
        // destroyed.
        QTimer::singleShot(1000, this, [self, type, eoId] {
            if (self) self->openWorkspaceNow(type, eoId);
        });
    });
}

void clsMainForm::openWorkspaceNow(const QString& type, const QString& eoId) {
    // A guard of its own is needed because this runs from the timer, when the guard of
    // openAttachedWorkSpace has long ended. The place is the same, so the user sees both halves
    // reported as one command.
    mainFormGuard("clsMainForm:openAttachedWorkSpace", [&] {
        // For order 4711 this describes one root object of type EO whose EO.EO_ID has the value
        // 4711; BuildWorkspaceInfo then wraps it together with the workspace type.
        const QString objects = QStringLiteral("<OBJECT_TYPE Value ='EO'><KEYS><EO.EO_ID Value ='") + zyl::xmlEncode(eoId) +
                                QStringLiteral("'/></KEYS></OBJECT_TYPE>");
        const std::shared_ptr<QObject> app = modTaskList::CreateComponent(QStringLiteral("zyl.Application"));
        QObject* manager = zyl::objectAs<IMainApplication>(app.get(), QStringLiteral("the main program"))->WorkspacesMgr();
        zyl::objectAs<IWorkspaceOpener>(manager, QStringLiteral("the main program's workspace manager"))
            ->AddWorkspace(BuildWorkspaceInfo(type, objects));
    });
}

// The order's attributes in the attributes dialog component, read-only (mode 3).
void clsMainForm::DisplayBP() {
    mainFormGuard("clsMainForm:DisplayBP", [&] {
        const std::shared_ptr<QObject> dialog = modTaskList::CreateComponent(QStringLiteral("zylAttrs.IclsAttributes"));
        // Two parallel arrays with the single index 0: the name at an index belongs to the value
        // at the same index, so a further key would need both arrays made longer.
        zyl::VbArray names = zyl::VbArray::make1(0, 0), values = zyl::VbArray::make1(0, 0);
        names.set(0, QStringLiteral("EO.EO_ID"));
        values.set(0, CurrentTaskField(QStringLiteral("EO_USER_TASK.EO_ID")));
        zyl::attributesDialog(dialog.get())
            .ShowByObject(QStringLiteral("EO"), qint16(3), QStringLiteral("UI_ENABLED_CREATE"), zyl::vbArray(names),
                          zyl::vbArray(values), true, 0, 0, 0, 0, 0, zyl::vbObject(nullptr), zyl::vbObject(nullptr));
    });
}

void clsMainForm::DisplayErrors() {
    mainFormSurvive("clsMainForm:DisplayErrors", [&] {
        const std::shared_ptr<QObject> viewer = modTaskList::CreateComponent(QStringLiteral("zylwferrors.clswferrors"));
        // The viewer is called by method name at run time with the order id as its one argument,
        // so the compiler checks neither the name nor the argument list.
        QVariantList args{CurrentTaskField(QStringLiteral("EO_USER_TASK.EO_ID"))};
        zyl::CallByName(viewer.get(), QStringLiteral("ShowMe"), args);
    });
}

void clsMainForm::ViewWorkflow() {
    mainFormGuard("clsMainForm:ViewWorkflow", [&] {
        // The arguments go in as route, order and step, which is not the step, order, route
        // sequence of CurrentTaskKey.
        Workflows()->ShowWorkflow(CurrentTaskField(QStringLiteral("EO_USER_TASK.ROUTE_ID")),
                                  CurrentTaskField(QStringLiteral("EO_USER_TASK.EO_ID")),
                                  CurrentTaskField(QStringLiteral("EO_USER_TASK.STEP_ID")));
    });
}

void clsMainForm::ChangeCurrentStep(const QString& method, bool refreshOnSoftFailure) {
    // Used for the error box alone: "StepSkip" is reported as the skip command and any other
    // method as the redo command.
    const QString place = method == QLatin1String("StepSkip") ? QStringLiteral("clsMainForm:SkipCurrentStep")
                                                              : QStringLiteral("clsMainForm:RedoCurrentStep");
    ModGeneral::SetMousePointer(11);
    try {
        const QString eo = CurrentTaskField(QStringLiteral("EO_USER_TASK.EO_ID"));
        const QString route = CurrentTaskField(QStringLiteral("EO_USER_TASK.ROUTE_ID"));
        const QString step = CurrentTaskField(QStringLiteral("EO_USER_TASK.STEP_ID"));
        const QString objects = QStringLiteral("<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>") + zyl::xmlEncode(eo) +
                                QStringLiteral("</EO_USER_TASK.EO_ID> <EO_USER_TASK.ROUTE_ID>") + zyl::xmlEncode(route) +
                                QStringLiteral("</EO_USER_TASK.ROUTE_ID> <EO_USER_TASK.STEP_ID>") + zyl::xmlEncode(step) +
                                QStringLiteral("</EO_USER_TASK.STEP_ID> </IN_OBJECT></OBJECTS>");
        clsRequestWrapper request;
        request.setobjects(objects);
        const QString text = request.buildrequest(method);
        clsCommWrapper2* comm = m_taskList ? TaskList()->ZYLCommWrapper() : nullptr;
        // A missing engine or wrapper is raised as an error, so the catch below shows it instead
        // of the command ending without a word.
        if (!comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        QString status;
        QVariant messages;
        comm->SendRequest(text, status, messages, QString());
        if (clsCommWrapper2::IsSuccessCode(status)) {
            // The list is asked for again (the engine's refresh, action 109): a skipped step's
            // tasks are gone and a redone step's are new. Refilling the grid from the tasks
            // already listed went on showing what the server no longer has, and the program's
            // task count did not follow.
            ModGeneral::SetMousePointer(0);
            raiseAction(EnumRefresh);
        } else {
            QString failure;
            QString code;
            if (ICommMessage* message = mainFormFirstMessage(comm)) {
                failure = message->Description();
                code = message->Code();
            }
            // Soft failures are those without a description, those whose description contains
            // E-0039 in any case, and those whose code begins with E-000039. They are shown in a
            // plain box; any other failure is thrown and ends in the critical-error box below.
            if (failure.isEmpty() || failure.contains(QLatin1String("E-0039"), Qt::CaseInsensitive) ||
                code.startsWith(QLatin1String("E-000039"), Qt::CaseInsensitive)) {
                ModGeneral::SetMousePointer(0);
                // The messages returned with the reply come first; the description is shown when
                // they are empty.
                zyl::MsgBox(zyl::vbText(messages).isEmpty() ? failure : zyl::vbText(messages));
                // This refills the grid from the tasks the engine already holds and sends no new
                // list request, unlike the refresh after a success.
                if (refreshOnSoftFailure) RefreshGrid();
            } else {
                // The description is decoded so that XML escapes in it appear as plain characters
                // in the box.
                throw zyl::VbError(zyl::err::UserError, clsXmlWrapper().xmlDecode(failure));
            }
        }
    } catch (const std::exception& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(mainFormError(e), place);
    }
    ModGeneral::SetMousePointer(0);
}

void clsMainForm::Customize() {
    mainFormSurvive("clsMainForm:Customize", [&] {
        const std::shared_ptr<QObject> customizer = modTaskList::CreateComponent(QStringLiteral("zylcust.IclsCustomizeTL"));
        ICustomizeColumns& columns = zyl::customizeColumns(customizer.get());
        columns.setXmlDomDoc(QVariant::fromValue(m_settingsRoot));
        columns.Show(QStringLiteral("//TASK_LIST/FIELDS"), m_customizeTitle);
        if (columns.ChangeMade()) {
            const QVariant doc = columns.XmlDomDoc();
            // The component may hand back another document object. It is taken over only if the
            // variant really holds an XmlDocument; otherwise m_settingsRoot stays and is the one
            // that gets saved.
            if (doc.metaType() == QMetaType::fromType<zyl::XmlDocument>()) m_settingsRoot = doc.value<zyl::XmlDocument>();
            // The save comes before the refill because it also looks up the fields node again, and
            // RefreshGrid sets the columns from that node.
            SaveSettings();
            RefreshGrid();
        }
    });
}

void clsMainForm::CustomizeWorkSpace() {
    mainFormGuard("clsMainForm:CustomizeWorkSpace", [&] {
        const std::shared_ptr<QObject> customizer = modTaskList::CreateComponent(QStringLiteral("zylCust.CustomizeWS"));
        ICustomizeWorkspace& dialog = zyl::customizeWorkspace(customizer.get());
        // The dialog receives the settings twice, as text here and as the document itself in the
        // next call.
        dialog.setCurrentXmlDom(m_settingsRoot.xml());
        dialog.setXmlDomDoc(QVariant::fromValue(m_settingsRoot));
        dialog.Show(QStringLiteral("CUST_TAB_GENERAL"));
        if (!dialog.ChangeMade()) {
            dialog.CloseMe();
        } else {
            const QVariant doc = dialog.XmlDomDoc();
            if (doc.metaType() == QMetaType::fromType<zyl::XmlDocument>()) m_settingsRoot = doc.value<zyl::XmlDocument>();
            SaveSettings();
            RefreshGrid();
            // The tabs are built last: they read their node from the document that SaveSettings
            // has just set again, and their parent values from the refilled grid.
            InitTabs();
        }
    });
    ModGeneral::SetMousePointer(0);
}

// The help the settings choose: the address help of "TASK_LIST_HELP", or the web help page
// under "client/"; any other help type opens nothing.
void clsMainForm::LaunchWebHelp(const QString& page) {
    // The page matters to the web help alone; the LaunchWebHelp command passes an empty one.
    const QString type = modWinHelp32::GetHelpType();
    if (type == QLatin1String("HELP_XML"))
        modWinHelp32::ShowHelpURL(QStringLiteral("TASK_LIST_HELP"));
    else if (type == QLatin1String("WEB_HELP"))
        modWinHelp32::ShowWebHelp(QStringLiteral("client/"), page);
}

void clsMainForm::ShowAbout() {
    mainFormSurvive("clsMainForm:ShowAbout", [&] {
        // The temporary pointer keeps the about component alive until ShowAbout has returned, and
        // then lets it go.
        aboutBoxes()->ShowAbout(modEnvironment::GetFolderPath(QStringLiteral("HELP_DIR")) + QStringLiteral("txtDisclaimer.txt"));
    });
}

void clsMainForm::ShowTechnicalSupport() {
    mainFormSurvive("clsMainForm:ShowTechnicalSupport", [&] {
        aboutBoxes()->ShowTech();
    });
}

// Only an http or https address from the resources opens; anything else is refused.
void clsMainForm::TovoOnTheWeb() {
    mainFormGuard("clsMainForm:TovoOnTheWeb", [&] {
        const QString mode = modTaskList::ResText(QStringLiteral("SPLASH_MODE"));
        // The resource key is put together from another resource: if SPLASH_MODE gives "A", the
        // address is read from TCH_LBL_SITE1_A. Blanks around it are cut off, as strict parsing
        // would not accept them.
        const QString address = modTaskList::ResText(QStringLiteral("TCH_LBL_SITE1_") + mode).trimmed();
        const QUrl url(address, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // Strict parsing still accepts a relative text such as "start/page", which has neither
        // scheme nor host, so both are tested as well.
        if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            throw zyl::VbError(zyl::err::UserError, modTaskList::ResText(QStringLiteral("MSG_TASKLIST_BAD_ADDRESS"), {address}));
        // A desktop without a program for web addresses opens nothing: the user is told so.
        if (!zyl::dialogs().openDocument(url))
            throw zyl::VbError(zyl::err::UserError, modTaskList::ResText(QStringLiteral("MSG_NO_PROGRAM_FOR_ADDRESS"), {address}));
    });
}

void clsMainForm::showFind() {
    mainFormGuard("clsMainForm:showFind", [&] {
        const std::shared_ptr<QObject> object = modTaskList::CreateComponent(QStringLiteral("zylFind.IclsFind"));
        auto* find = qobject_cast<IclsFind*>(object.get());
        // A component that can be made but does not offer IclsFind is reported as a type mismatch
        // through the guard, instead of being called through a null pointer.
        if (!find) zyl::vbRaise(zyl::err::TypeMismatch);
        if (m_form) find->Show(Form()->fgTasks(), false);
    });
}
