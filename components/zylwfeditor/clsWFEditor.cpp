// clsWFEditor: the route of an engineering order.

#include "clsWFEditor.h"
#include "CommResponse.h"
#include "IHostServices.h"
#include "ModGeneral.h"
#include "ICommWrapper.h"
#include "IRequest.h"
#include "modUserText.h"

#include "IComm.h"
#include "IRes.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Dialogs.h"

#include "Collection.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "modWorkflowHistory.h"
#include "rowset/Recordset.h"
#include "xml/XmlText.h"
#include "ResourceTexts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace zylwfeditor {

namespace {

// Reply fields of QueryRouteSteps in the order of the first five columns of the step list. The
// constants below index both this list and the tree's columns, so a reordering must change them
// together. The step id must stay first: cell 0 is the key for the last answers and the id that
// Save sends.
const QStringList kStepColumns = {QStringLiteral("EO_ROUTE_STEP.STEP_ID"), QStringLiteral("EO_ROUTE_STEP.STEP_NAME"),
                                  QStringLiteral("EO_ROUTE_STEP.STATUS"), QStringLiteral("EO_ROUTE_STEP.USER_NAME"),
                                  QStringLiteral("EO_ROUTE_STEP.GROUP_NAME")};
constexpr int kStatusColumn = 2;
constexpr int kUserColumn = 3;
constexpr int kGroupColumn = 4;

}  // namespace

// A text of the host's shared resources, else of the resource component's own file.
QString clsWFEditor::text(const QString& key, const QStringList& values) const {
    // The host is asked on each call, so a host set later takes over at once. When no shared
    // resources are found, the resource component is made on first use and kept in m_res, which is
    // mutable because this method is const.
    if (IRes* shared = m_host ? zyl::resourcesOf(zyl::vbObject(zyl::hostSharedRes(m_host.data()))) : nullptr) {
        QVariantList args;
        for (const QString& v : values) args << v;
        return zyl::resText(*shared, key, args);
    }
    if (!m_res) m_res = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
    // Without values an invalid QVariant is passed, not an array of no elements.
    return m_res->strResString(key, values.isEmpty() ? QVariant() : zyl::vbArray(zyl::VbArray::fromStrings(values)));
}

clsWFEditor::clsWFEditor(QObject* parent) : QObject(parent) {}

// The window has no parent, so an open one must be deleted here; one already gone has left the
// QPointer null, and deleting null does nothing. m_closing is set first so that a close during the
// deletion announces no UnloadEditor.
clsWFEditor::~clsWFEditor() {
    m_closing = true;
    delete m_window.data();
}

bool clsWFEditor::Initialize(const QString& userType) {
    // Surrounding blanks and letter case do not count: " viewer" is refused like "VIEWER", and a
    // type of blanks like an empty one. OpenWorkflow raises an error unless the latest call here
    // answered true.
    m_ready = !userType.trimmed().isEmpty() && userType.trimmed().compare(QLatin1String("VIEWER"), Qt::CaseInsensitive) != 0;
    return m_ready;
}

// Returns the result code in upper case. What message holds depends on that code: for OK and
// WARNING it is the reply's XML, otherwise the refusal in the user's words, which can be empty.
// Callers must therefore test the code before they use message.
QString clsWFEditor::send(const QString& method, const QString& objects, QString& message) {
    const QVariant request = zyl::vbObject(zyl::hostRequest(m_host.data()));
    IclsRequest* builder = zyl::objectAs<IclsRequest>(zyl::toObject(request));
    builder->setobjects(objects);
    const QString text = builder->buildrequest(method);
    // The call reports its result code through the second element of this list, which is read back
    // after it. An empty code counts as a failure, because the callers accept only OK and WARNING.
    QVariantList args{text, QString(), QVariant()};
    SendRequestWith(*zyl::objectAs<IclsCommWrapper>(m_comm.data()), args);
    const QString code = zyl::vbText(args.value(1)).toUpper();
    message.clear();
    QObject* responseObject = zyl::commResponse(m_comm.data());
    if (auto* response = dynamic_cast<ICommResponse*>(responseObject)) {
        const zyl::Collection methods = response->MethodResponses();
        // The collection counts from 1. The first method's message is preferred, and the message
        // of the response as a whole is used only when that gave no text.
        if (methods.Count() >= 1)
            if (auto* first = dynamic_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))))
                if (first->MessageCount() > 0) message = modUserText::UserMessage(first->MessageText(1));
        if (message.isEmpty() && response->MessageCount() > 0) message = modUserText::UserMessage(response->MessageText(1));
        // On success the XML takes the place of any message text, since OpenWorkflow and
        // showHistory read their records from it.
        if (code == QLatin1String("OK") || code == QLatin1String("WARNING")) message = response->Xml();
    }
    return code;
}

// Builds the window on first need and reuses it while it exists. Closing deletes it, which turns
// the QPointers to the window and its lists null, so a later OpenWorkflow builds a new one. The
// methods that use these pointers outside of a load check them for that reason.
void clsWFEditor::ensureWindow() {
    if (m_window) return;
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("frmWFEditor"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(window);
    auto* list = new QTreeWidget(window);
    list->setObjectName(QStringLiteral("lstSteps"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({text(QStringLiteral("LBL_WF_STEP_ID")), text(QStringLiteral("LBL_WF_STEP_NAME")),
                           text(QStringLiteral("LBL_WF_STEP_STATUS")), text(QStringLiteral("LBL_WF_STEP_USER")),
                           text(QStringLiteral("LBL_WF_STEP_GROUP")), text(QStringLiteral("LBL_WF_STEP_ANSWERED_BY")),
                           text(QStringLiteral("LBL_WF_HISTORY_WHEN")), text(QStringLiteral("LBL_WF_HISTORY_COMMENT"))});
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(true);
    layout->addWidget(list, 1);
    layout->addWidget(new QLabel(text(QStringLiteral("LBL_WF_HISTORY")), window));
    auto* history = new QTreeWidget(window);
    history->setObjectName(QStringLiteral("lstHistory"));
    history->setRootIsDecorated(false);
    history->setHeaderLabels({text(QStringLiteral("LBL_WF_HISTORY_WHEN")), text(QStringLiteral("LBL_WF_HISTORY_STEP")),
                              text(QStringLiteral("LBL_WF_HISTORY_ACTION")), text(QStringLiteral("LBL_WF_HISTORY_BY")),
                              text(QStringLiteral("LBL_WF_HISTORY_TO")), text(QStringLiteral("LBL_WF_HISTORY_COMMENT"))});
    history->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    history->header()->setStretchLastSection(true);
    layout->addWidget(history, 1);
    modWorkflowHistory::ShowWholeTexts(list);
    modWorkflowHistory::ShowWholeTexts(history);
    auto* save = new QPushButton(text(QStringLiteral("BTN_WF_SAVE")), window);
    // updateSaveState finds the button by this name, so the two places must change together.
    save->setObjectName(QStringLiteral("cmdSave"));
    // The signal comes for a user's edit and also for the setData calls in Save, as a change of
    // any role counts. updateSaveState only compares cells and sets the button, so these extra
    // runs alter nothing in the list.
    connect(list, &QTreeWidget::itemChanged, this, [this] { updateSaveState(); });
    // The steps the server refused are said (the button used to drop the refusals, so a
    // change that was not saved looked saved).
    connect(save, &QPushButton::clicked, this, [this] {
        // Refusals come back as a list, while errors in sending are thrown. They are caught here
        // because an exception must not leave a slot that Qt's event loop has called.
        try {
            const QStringList refusals = Save();
            if (!refusals.isEmpty())
                zyl::MsgBox(refusals.join(QLatin1Char('\n')), zyl::vb::OKOnly | zyl::vb::Exclamation,
                            text(QStringLiteral("TTL_WF_STEPS_NOT_SAVED")));
        } catch (const zyl::VbError& e) {
            ModGeneral::ShowErrorBox(e, QStringLiteral("clsWFEditor:Save"), text(QStringLiteral("TTL_WF_STEPS_NOT_SAVED")));
        }
    });
    // The window closes by its Close button and by Esc, as every window of the program does.
    auto* close = new QPushButton(text(QStringLiteral("BTN_CLOSE")), window);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, window, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The window is a plain QWidget, so this filter is how the editor learns of Esc and of the
    // window being closed.
    window->installEventFilter(this);
    window->resize(760, 440);
    m_window = window;
    m_list = list;
    m_history = history;
}

void clsWFEditor::OpenWorkflow(const QString& workflow, const QString& eoId, const QString& routeId, const QString& status) {
    Q_UNUSED(workflow);
    if (!m_ready) zyl::vbRaise(zyl::err::UserError, text(QStringLiteral("MSG_WF_EDITOR_NOT_READY")));
    ensureWindow();
    // Save builds its requests from these two ids, so they must belong to the order whose steps
    // are listed.
    m_eoId = eoId;
    m_routeId = routeId;
    // Only the exact text "NEW" allows editing; "new" or "NEW " gives a read-only list.
    m_editable = status == QLatin1String("NEW");
    m_window->setWindowTitle(text(QStringLiteral("TTL_WF_EDITOR"), {eoId, routeId}));
    m_list->clear();
    // The history is fetched before the steps because its last answers fill the last three cells
    // of each step row.
    const QHash<QString, QStringList> answered = showHistory(eoId);
    QString reply;
    const QString code = send(QStringLiteral("QueryRouteSteps"),
                              QStringLiteral("<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>") + zyl::xmlEncode(eoId) +
                                  QStringLiteral("</EO.EO_ID></IN_OBJECT></OBJECTS>"),
                              reply);
    // A refused step query goes to the caller as an error before the window is shown, unlike a
    // refused history query, which only leaves a line in the history list. The bare code stands in
    // when the server gave no message.
    if (code != QLatin1String("OK") && code != QLatin1String("WARNING"))
        zyl::vbRaise(zyl::err::UserError, reply.isEmpty() ? code : reply);
    // No recordset and one without records are treated alike: the step list stays empty and the
    // window is still shown.
    if (std::unique_ptr<zyl::Recordset> records = zyl::Recordset::open(reply); records && records->RecordCount() > 0) {
        records->MoveFirst();
        while (!records->eof()) {
            QStringList cells;
            for (const QString& column : kStepColumns) cells << zyl::vbText(records->Fields().Item(column).Value());
            // Only the status is replaced by a caption for display. User and group stay as the
            // server sent them, because Save sends those cells back.
            cells[kStatusColumn] = modWorkflowHistory::Caption(QStringLiteral("LBL_WF_STATUS_"), cells.at(kStatusColumn),
                                                               [this](const QString& key) { return text(key); });
            // A step nobody has answered gets three empty cells, so each row has 5 + 3 = 8 cells,
            // as many as the header has titles.
            cells << answered.value(cells.at(0), {QString(), QString(), QString()});
            auto* item = new QTreeWidgetItem(cells);
            // The user role keeps the value the server holds, against which hasChanges and Save
            // compare the visible text. It is set before the item joins the list, so loading fires
            // no itemChanged.
            item->setData(kUserColumn, Qt::UserRole, cells.at(kUserColumn));
            item->setData(kGroupColumn, Qt::UserRole, cells.at(kGroupColumn));
            if (m_editable) item->setFlags(item->flags() | Qt::ItemIsEditable);
            m_list->addTopLevelItem(item);
            records->MoveNext();
        }
    }
    // Set on every load, because the window may be reused: a NEW order followed by one of another
    // status must lose its editing.
    m_list->setEditTriggers(m_editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
    updateSaveState();
    m_window->show();
    m_window->raise();
}

// The history is shown as far as the server gives it: a refused query leaves the list empty
// with the refusal as its one line, and the steps are still listed.
QHash<QString, QStringList> clsWFEditor::showHistory(const QString& eoId) {
    // Maps a step id to three cells, the action with its user, the time and the comment, in the
    // order of the last three columns of the step list. OpenWorkflow appends them as they are.
    QHash<QString, QStringList> answered;
    m_history->clear();
    QString reply;
    const QString code = send(QStringLiteral("QueryEoHistory"), modWorkflowHistory::RequestObjects(eoId), reply);
    if (code != QLatin1String("OK") && code != QLatin1String("WARNING")) {
        // An item made with the tree as its parent is added to the tree and owned by it, so the
        // pointer need not be kept. The refusal stands in the third column.
        new QTreeWidgetItem(m_history, {QString(), QString(), reply.isEmpty() ? code : reply});
        return answered;
    }
    const auto caption = [this](const QString& code) {
        return modWorkflowHistory::Caption(QStringLiteral("LBL_WF_ACTION_"), code, [this](const QString& key) { return text(key); });
    };
    const QList<modWorkflowHistory::Answer> answers = modWorkflowHistory::Answers(reply);
    for (const modWorkflowHistory::Answer& a : answers) {
        // Trimming removes the separating blank when one part is missing: id "10" without a name
        // gives "10", and neither gives an empty cell.
        new QTreeWidgetItem(m_history, {modWorkflowHistory::When(a), (a.stepId + QLatin1Char(' ') + a.stepName).trimmed(), caption(a.action), a.user,
                                        a.toUser, a.comments});
    }
    const QHash<QString, modWorkflowHistory::Answer> last = modWorkflowHistory::LastAnswers(answers);
    // A caption "Approved" and a user "user1" become the cell "Approved: user1".
    for (auto it = last.cbegin(); it != last.cend(); ++it)
        answered.insert(it.key(), {caption(it->action) + QStringLiteral(": ") + it->user,
                                   modWorkflowHistory::When(*it), it->comments});
    return answered;
}

// The visible text is trimmed before it is compared. With "A1" held by the server, typing "A1 " is
// no change, "A2" is one, and typing "A1" again takes it back. Once the window is gone there is
// nothing to change and the answer is false.
bool clsWFEditor::hasChanges() const {
    for (int i = 0; m_list && i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->text(kUserColumn).trimmed() != item->data(kUserColumn, Qt::UserRole).toString() ||
            item->text(kGroupColumn).trimmed() != item->data(kGroupColumn, Qt::UserRole).toString())
            return true;
    }
    return false;
}

// Must run after anything that alters the cells, their stored values or m_editable, as the button
// keeps its last state otherwise.
void clsWFEditor::updateSaveState() {
    if (!m_window) return;
    if (auto* save = m_window->findChild<QPushButton*>(QStringLiteral("cmdSave")))
        save->setEnabled(m_editable && hasChanges());
}

// Sends one request per changed row, so some rows can be taken and others refused. A taken row's
// new values become its stored ones; a refused row keeps the old ones, still counts as changed and
// is sent again by the next Save. An error thrown by send ends the loop, and the rows taken before
// it stay marked as saved.
QStringList clsWFEditor::Save() {
    QStringList refusals;
    // A read-only or closed editor also gives an empty list, so an empty result does not prove
    // that something was sent.
    if (!m_editable || !m_list) return refusals;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        const QString user = item->text(kUserColumn).trimmed(), group = item->text(kGroupColumn).trimmed();
        if (user == item->data(kUserColumn, Qt::UserRole).toString() && group == item->data(kGroupColumn, Qt::UserRole).toString())
            continue;
        // User and group are both sent even when only one was edited. The values are encoded so
        // that an ampersand or angle bracket in a name stays text and does not break the request.
        const QString objects =
            QStringLiteral("<OBJECTS><IN_OBJECT ID='EO_ROUTE_STEP'><EO_ROUTE_STEP.EO_ID>") + zyl::xmlEncode(m_eoId) +
            QStringLiteral("</EO_ROUTE_STEP.EO_ID><EO_ROUTE_STEP.ROUTE_ID>") + zyl::xmlEncode(m_routeId) +
            QStringLiteral("</EO_ROUTE_STEP.ROUTE_ID><EO_ROUTE_STEP.STEP_ID>") + zyl::xmlEncode(item->text(0)) +
            QStringLiteral("</EO_ROUTE_STEP.STEP_ID><EO_ROUTE_STEP.USER_NAME>") + zyl::xmlEncode(user) +
            QStringLiteral("</EO_ROUTE_STEP.USER_NAME><EO_ROUTE_STEP.GROUP_NAME>") + zyl::xmlEncode(group) +
            QStringLiteral("</EO_ROUTE_STEP.GROUP_NAME></IN_OBJECT></OBJECTS>");
        QString message;
        const QString code = send(QStringLiteral("WFSetStepAttributes"), objects, message);
        if (code == QLatin1String("OK") || code == QLatin1String("WARNING")) {
            item->setData(kUserColumn, Qt::UserRole, user);
            item->setData(kGroupColumn, Qt::UserRole, group);
        } else {
            refusals << message;
        }
    }
    updateSaveState();
    return refusals;
}

// close() delivers the Close event before it returns, so the flag needs to stand only around this
// call. It is reset afterwards so that a window opened later announces its closing by the user
// again.
void clsWFEditor::CloseEditor() {
    m_closing = true;
    if (m_window) m_window->close();
    m_closing = false;
}

// Esc calls close(), whose Close event passes through here again, so Esc and the Close button both
// lead to UnloadEditor. The queued call has the editor as its context and is dropped if the editor
// is destroyed before it runs.
bool clsWFEditor::eventFilter(QObject* watched, QEvent* event) {
    // Esc closes the window (a key no list of it took, an edit in a cell ends it there first).
    if (watched == m_window.data() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_window->close();
        return true;
    }
    // Raised once the close has run its course: a listener releasing the editor at once
    // would otherwise delete the window inside its own close event.
    if (watched == m_window.data() && event->type() == QEvent::Close && !m_closing)
        QMetaObject::invokeMethod(this, [this] { emit UnloadEditor(); }, Qt::QueuedConnection);
    // The Close event is passed on, not consumed, so the window does close.
    return QObject::eventFilter(watched, event);
}

}  // namespace zylwfeditor
