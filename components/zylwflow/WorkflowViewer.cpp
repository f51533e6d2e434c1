/*
 * Shows an order's route steps and the history of its answers in a window that cannot be edited
 * and is kept for the life of the viewer. The constructor builds the window, and ShowWorkflow
 * empties and refills both lists. The history is requested before the steps, because the last
 * answer of a step fills columns of its row. A refused request becomes a line in the list it was
 * meant for. Closing only hides the window, and an event filter turns that close into the Unload
 * signal.
 */
#include "WorkflowViewer.h"

#include "Logging.h"
#include "VbError.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsSharedRes.h"
#include "modUserText.h"
#include "modWorkflowHistory.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// When the text is missing or the lookup throws, the key and its arguments stand in, so a caption
// is not left blank: LBL_WORKFLOW_VIEWER_TITLE with "4711" gives "LBL_WORKFLOW_VIEWER_TITLE 4711".
// The exception is logged and goes no further, so the window can still be built.
QString viewerText(const QString& key, const QVariantList& args = {}) {
    try {
        clsSharedRes res;
        const QString text = res.strResString(key, args);
        if (!text.isEmpty()) return text;
    } catch (const std::exception& e) {
        zyl::logSkippedStep(zyl::lcUi(), "WorkflowViewer:viewerText", QString::fromUtf8(e.what()));
    }
    QString out = key;
    for (const QVariant& a : args) out += QLatin1Char(' ') + a.toString();
    return out;
}

}  // namespace

WorkflowViewer::WorkflowViewer() {
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("frmWorkflowViewer"));
    // A closed window is hidden, not deleted, so the lists stay valid and ShowWorkflow or
    // BringToFront can show it again.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->resize(760, 420);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(4, 4, 4, 4);
    m_steps = new QTreeWidget(m_window);
    m_steps->setObjectName(QStringLiteral("tvSteps"));
    m_steps->setRootIsDecorated(false);
    m_steps->setHeaderLabels({viewerText(QStringLiteral("LBL_WF_STEP_ID")), viewerText(QStringLiteral("LBL_WF_STEP_NAME")),
                              viewerText(QStringLiteral("LBL_WF_STEP_STATUS")), viewerText(QStringLiteral("LBL_WF_STEP_PERFORMER")),
                              viewerText(QStringLiteral("LBL_WF_STEP_ANSWERED_BY")), viewerText(QStringLiteral("LBL_WF_HISTORY_WHEN")),
                              viewerText(QStringLiteral("LBL_WF_HISTORY_COMMENT"))});
    m_steps->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_steps->header()->setStretchLastSection(true);
    layout->addWidget(m_steps, 1);
    auto* caption = new QLabel(viewerText(QStringLiteral("LBL_WF_HISTORY")), m_window);
    caption->setObjectName(QStringLiteral("lblHistory"));
    layout->addWidget(caption);
    m_history = new QTreeWidget(m_window);
    m_history->setObjectName(QStringLiteral("tvHistory"));
    m_history->setRootIsDecorated(false);
    m_history->setHeaderLabels({viewerText(QStringLiteral("LBL_WF_HISTORY_WHEN")), viewerText(QStringLiteral("LBL_WF_HISTORY_STEP")),
                                viewerText(QStringLiteral("LBL_WF_HISTORY_ACTION")), viewerText(QStringLiteral("LBL_WF_HISTORY_BY")),
                                viewerText(QStringLiteral("LBL_WF_HISTORY_TO")), viewerText(QStringLiteral("LBL_WF_HISTORY_COMMENT"))});
    m_history->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_history->header()->setStretchLastSection(true);
    layout->addWidget(m_history, 1);
    modWorkflowHistory::ShowWholeTexts(m_steps);
    modWorkflowHistory::ShowWholeTexts(m_history);
    m_window->installEventFilter(this);
}

WorkflowViewer::~WorkflowViewer() {
    if (m_window) {
        // The filter comes off first, so that no event sent while the window is being deleted
        // reaches a viewer already in destruction.
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
}

QWidget* WorkflowViewer::window() const { return m_window; }

QTreeWidget* WorkflowViewer::steps() const { return m_steps; }

QTreeWidget* WorkflowViewer::history() const { return m_history; }

namespace {

// One request of the viewer through the communication component's defaults: the reply, or
// the reason it failed (then `failed` is set).
QString viewerQuery(const QString& method, const QString& objects, bool& failed) {
    clsRequestWrapper request;
    request.setobjects(objects);
    clsCommWrapper2 comm;
    QString status;
    QVariant messages;
    const QString response = comm.SendRequest(request.buildrequest(method), status, messages, QString());
    // The status is put in upper case first, so its letter case does not decide between success
    // and failure.
    failed = !clsCommWrapper2::IsSuccessCode(status.toUpper());
    // The bare status is given as the reason when no message text came back.
    if (failed) return messages.toString().isEmpty() ? status : messages.toString();
    return response;
}

// Hands viewerText to the caption lookup, so a key without a resource yields the key itself and
// not an empty text.
QString viewerCaption(const QString& prefix, const QString& code) {
    return modWorkflowHistory::Caption(prefix, code, [](const QString& key) { return viewerText(key); });
}

}  // namespace

void WorkflowViewer::ShowWorkflow(const QString& eoId, const QString& routeId, const QString& stepId) {
    if (!m_window) return;
    // Cleared on each showing, so that the next close emits Unload again.
    m_unloaded = false;
    m_window->setWindowTitle(viewerText(QStringLiteral("LBL_WORKFLOW_VIEWER_TITLE"), {eoId}) + QStringLiteral(" - ") + routeId);
    m_steps->clear();
    m_history->clear();
    try {
        bool failed = false;
        const QString history = viewerQuery(QStringLiteral("QueryEoHistory"), modWorkflowHistory::RequestObjects(eoId), failed);
        // A refused history counts as no answers: its reason becomes a history line, the step
        // query is still sent, and the answer columns of the steps stay empty.
        const QList<modWorkflowHistory::Answer> answers = failed ? QList<modWorkflowHistory::Answer>()
                                                                 : modWorkflowHistory::Answers(history);
        if (failed) new QTreeWidgetItem(m_history, {QString(), QString(), modUserText::UserMessage(history)});
        for (const modWorkflowHistory::Answer& a : answers) {
            // An answer without a step id leaves this cell empty even if it has a name. Trimming
            // drops the blank after an id that has no name.
            const QString step = a.stepId.isEmpty() ? QString() : a.stepId + QStringLiteral(" ") + a.stepName;
            new QTreeWidgetItem(m_history, {modWorkflowHistory::When(a), step.trimmed(),
                                            viewerCaption(QStringLiteral("LBL_WF_ACTION_"), a.action), a.user, a.toUser,
                                            a.comments});
        }
        const QHash<QString, modWorkflowHistory::Answer> last = modWorkflowHistory::LastAnswers(answers);

        const QString response = viewerQuery(QStringLiteral("QueryRouteSteps"),
                                             QStringLiteral("<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>") + zyl::xmlEncode(eoId) +
                                                 QStringLiteral("</EO.EO_ID></IN_OBJECT><OUT_OBJECT ID='EO_ROUTE_STEP'/></OBJECTS>"),
                                             failed);
        // The reason goes into the second column, so that it is not taken for a step id.
        if (failed) {
            new QTreeWidgetItem(m_steps, {QString(), modUserText::UserMessage(response)});
        } else if (const std::unique_ptr<zyl::Recordset> rs = zyl::Recordset::open(response)) {
            while (!rs->eof()) {
                const auto& f = rs->Fields();
                const auto text = [&](const char* name) { return f.Item(QString::fromLatin1(name)).Value().toString(); };
                QString performer = text("EO_ROUTE_STEP.USER_NAME");
                // A step assigned to a user shows that user; the group is shown only when no user
                // is set.
                if (performer.isEmpty()) performer = text("EO_ROUTE_STEP.GROUP_NAME");
                const QString id = text("EO_ROUTE_STEP.STEP_ID");
                // A step without an answer gets a default Answer here. Its empty action is tested
                // next, so that the cell stays empty and does not read as a lone ": ".
                const modWorkflowHistory::Answer answer = last.value(id);
                const QString answered =
                    answer.action.isEmpty() ? QString()
                                            : viewerCaption(QStringLiteral("LBL_WF_ACTION_"), answer.action) + QStringLiteral(": ") + answer.user;
                auto* item = new QTreeWidgetItem(m_steps, {id, text("EO_ROUTE_STEP.STEP_NAME"),
                                                           viewerCaption(QStringLiteral("LBL_WF_STATUS_"), text("EO_ROUTE_STEP.STATUS")),
                                                           performer, answered, modWorkflowHistory::When(answer), answer.comments});
                // Marks the step the caller asked for. The ids are compared as exact texts, so
                // "010" does not match "10", and without a match no row is selected or made bold.
                if (item->text(0) == stepId) {
                    m_steps->setCurrentItem(item);
                    QFont bold = item->font(0);
                    bold.setBold(true);
                    for (int c = 0; c < item->columnCount(); ++c) item->setFont(c, bold);
                }
                rs->MoveNext();
            }
        }
    } catch (const std::exception& e) {
        // The error is added below the step rows read so far, history lines already listed remain,
        // and the window is still shown.
        new QTreeWidgetItem(m_steps, {QString(), QString::fromUtf8(e.what())});
    }
    m_window->show();
    m_window->raise();
}

void WorkflowViewer::BringToFront() {
    if (!m_window) return;
    // showNormal restores a minimized window and also shows a closed one, with the contents last
    // loaded into it.
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

// Closes the window in the same way as the user does, so eventFilter sees it and Unload can
// follow, unlike CloseEditor of the workflow editor, which keeps its signal back.
void WorkflowViewer::CloseViewer() {
    if (m_window) m_window->close();
}

bool WorkflowViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close && !m_unloaded) {
        // Set before the signal goes out, so that a listener calling CloseViewer in response
        // causes no second Unload. The signal is emitted while the Close event is still being
        // handled.
        m_unloaded = true;
        emit Unload();
    }
    // The event is passed on, so the window goes on to close after Unload.
    return QObject::eventFilter(watched, event);
}
