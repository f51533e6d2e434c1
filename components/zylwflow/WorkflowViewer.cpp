#include "WorkflowViewer.h"

#include "Logging.h"
#include "VbError.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsSharedRes.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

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
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->resize(560, 300);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(4, 4, 4, 4);
    m_steps = new QTreeWidget(m_window);
    m_steps->setObjectName(QStringLiteral("tvSteps"));
    m_steps->setRootIsDecorated(false);
    m_steps->setHeaderLabels({QStringLiteral("Step"), QStringLiteral("Name"), QStringLiteral("State"), QStringLiteral("Performer")});
    m_steps->header()->setStretchLastSection(true);
    layout->addWidget(m_steps);
    m_window->installEventFilter(this);
}

WorkflowViewer::~WorkflowViewer() {
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
}

QWidget* WorkflowViewer::window() const { return m_window; }

QTreeWidget* WorkflowViewer::steps() const { return m_steps; }

void WorkflowViewer::ShowWorkflow(const QString& eoId, const QString& routeId, const QString& stepId) {
    if (!m_window) return;
    m_unloaded = false;
    m_window->setWindowTitle(viewerText(QStringLiteral("LBL_WORKFLOW_VIEWER_TITLE"), {eoId}) + QStringLiteral(" - ") + routeId);
    m_steps->clear();
    try {
        clsRequestWrapper request;
        request.setobjects(QStringLiteral("<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>") + zyl::xmlEncode(eoId) +
                           QStringLiteral("</EO.EO_ID></IN_OBJECT><OUT_OBJECT ID='EO_ROUTE_STEP'/></OBJECTS>"));
        clsCommWrapper2 comm;
        QString status;
        QVariant messages;
        const QString response = comm.SendRequest(request.buildrequest(QStringLiteral("QueryRouteSteps")), status, messages, QString());
        const QString upper = status.toUpper();
        if (!clsCommWrapper2::IsSuccessCode(upper)) {
            new QTreeWidgetItem(m_steps, {QString(), messages.toString().isEmpty() ? status : messages.toString()});
        } else if (const std::unique_ptr<zyl::Recordset> rs = zyl::Recordset::open(response)) {
            while (!rs->eof()) {
                const auto& f = rs->Fields();
                const auto text = [&](const char* name) { return f.Item(QString::fromLatin1(name)).Value().toString(); };
                QString performer = text("EO_ROUTE_STEP.USER_NAME");
                if (performer.isEmpty()) performer = text("EO_ROUTE_STEP.GROUP_NAME");
                auto* item = new QTreeWidgetItem(m_steps, {text("EO_ROUTE_STEP.STEP_ID"), text("EO_ROUTE_STEP.STEP_NAME"),
                                                           text("EO_ROUTE_STEP.STATUS"), performer});
                if (item->text(0) == stepId) {
                    m_steps->setCurrentItem(item);
                    QFont bold = item->font(0);
                    bold.setBold(true);
                    for (int c = 0; c < 4; ++c) item->setFont(c, bold);
                }
                rs->MoveNext();
            }
        }
    } catch (const std::exception& e) {
        new QTreeWidgetItem(m_steps, {QString(), QString::fromUtf8(e.what())});
    }
    m_window->show();
    m_window->raise();
}

void WorkflowViewer::BringToFront() {
    if (!m_window) return;
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void WorkflowViewer::CloseViewer() {
    if (m_window) m_window->close();
}

bool WorkflowViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close && !m_unloaded) {
        m_unloaded = true;
        emit Unload();
    }
    return QObject::eventFilter(watched, event);
}
