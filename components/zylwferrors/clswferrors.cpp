// clswferrors: the workflow errors of an engineering order.

#include "clswferrors.h"

#include "IComm.h"
#include "IRequest.h"
#include "IRes.h"

#include "Automation.h"
#include "Collection.h"
#include "Logging.h"
#include "modUserText.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "xml/XmlText.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zylwferrors {

namespace {

// Reply fields in the order of the four list columns. ShowMe reaches the description by its index
// 3, so it must keep that place.
const QStringList kErrorColumns = {QStringLiteral("EO_ROUTE_STEP.STEP_ID"), QStringLiteral("EO_ROUTE_STEP.STEP_NAME"),
                                   QStringLiteral("ERRORS.CODE"), QStringLiteral("ERRORS.DESCRIPTION")};

// A text of the resource component, by key.
QString wfErrorsText(const QString& key, const QVariant& values = QVariant()) {
    return zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"))->strResString(key, values);
}

}  // namespace

clswferrors::clswferrors(QObject* parent) : QObject(parent) {}
clswferrors::~clswferrors() = default;

// Works in two stages: the query leaves either rows or a failure text, and then a window is built
// from whichever there is. A VbError in the query is thus shown in the window and does not reach
// the caller. Each call opens a window of its own, and m_window follows only the latest.
void clswferrors::ShowMe(QString& EO_ID) {
    QList<QStringList> rows;
    QString failure;
    try {
        auto request = zyl::createObjectAs<IclsRequest>(QStringLiteral("zylrequest.IclsRequest"));
        request->setobjects(QStringLiteral("<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>") + zyl::xmlEncode(EO_ID) +
                            QStringLiteral("</EO.EO_ID></IN_OBJECT></OBJECTS>"));
        const QString text = request->buildrequest(QStringLiteral("QueryWorkflowErrors"));
        auto comm = zyl::createObjectAs<Icomm>(QStringLiteral("zylcomm2.Icomm"));
        comm->SendRequest(text);
        // This shared pointer keeps the response alive while the plain pointer taken from it below
        // is in use.
        const std::shared_ptr<QObject> responseObject = comm->Response();
        auto* response = dynamic_cast<ICommResponse*>(responseObject.get());
        // The catch at the end of this block takes this error and makes its text the window's
        // message.
        if (!response)
            zyl::vbRaise(zyl::err::UserError, wfErrorsText(QStringLiteral("MSG_WF_NO_REPLY")));
        const QString code = response->ResultCode().toUpper();
        if (code != QLatin1String("OK") && code != QLatin1String("WARNING")) {
            // The failure text goes from general to specific: the bare code, the response's first
            // message, then the first method's message. Each one found replaces the one before.
            failure = response->MessageCount() > 0 ? response->MessageText(1) : code;
            const zyl::Collection methods = response->MethodResponses();
            if (methods.Count() >= 1)
                if (auto* method = dynamic_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))))
                    if (method->MessageCount() > 0) failure = method->MessageText(1);
        } else if (std::unique_ptr<zyl::Recordset> records = zyl::Recordset::open(response->Xml())) {
            if (records->RecordCount() > 0) {
                records->MoveFirst();
                while (!records->eof()) {
                    QStringList row;
                    for (const QString& column : kErrorColumns) {
                        // A missing column costs only its own cell. The empty text put in its
                        // place keeps the row at four cells, which the access to row[3] below
                        // relies on.
                        try {
                            row << zyl::vbText(records->Fields().Item(column).Value());
                        } catch (const zyl::VbError&) {
                            row << QString();  // the reply lacks that column
                        }
                    }
                    // The description as the sentence the user reads: its code stands in a
                    // column of its own already.
                    row[3] = modUserText::ServerSentence(row[3]);
                    rows << row;
                    records->MoveNext();
                }
            }
        }
    } catch (const zyl::VbError& e) {
        // A failure text takes precedence over rows, so rows read before the error are not shown.
        failure = e.description();
    }

    auto* window = new QDialog;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("frmWorkflowErrors"));
    window->setWindowTitle(wfErrorsText(QStringLiteral("TTL_WF_ERRORS"), EO_ID));
    auto* layout = new QVBoxLayout(window);
    int width = 640;
    // One label serves both for a failure and for an order without errors. The window holds either
    // this label or the list, which shownLines tells apart by their object names.
    if (!failure.isEmpty() || rows.isEmpty()) {
        auto* label = new QLabel(failure.isEmpty() ? wfErrorsText(QStringLiteral("MSG_WF_NO_ERRORS"), EO_ID) : failure, window);
        label->setObjectName(QStringLiteral("lblNoErrors"));
        label->setWordWrap(true);
        layout->addWidget(label);
    } else {
        auto* list = new QTreeWidget(window);
        list->setObjectName(QStringLiteral("lstErrors"));
        list->setRootIsDecorated(false);
        list->setHeaderLabels({wfErrorsText(QStringLiteral("LBL_WF_STEP_ID")), wfErrorsText(QStringLiteral("LBL_WF_ERROR_STEP_NAME")),
                               wfErrorsText(QStringLiteral("LBL_WF_ERROR_CODE")),
                               wfErrorsText(QStringLiteral("LBL_WF_ERROR_DESCRIPTION"))});
        for (const QStringList& row : rows) {
            auto* item = new QTreeWidgetItem(row);
            item->setToolTip(3, row.value(3));
            list->addTopLevelItem(item);
        }
        // The window as wide as its rows need (within reason), so that a description's sentence
        // is read whole.
        int wide = 0;
        // The widths are measured after the rows are in, as the columns are fitted to their
        // contents.
        for (int c = 0; c < list->columnCount(); ++c) {
            list->resizeColumnToContents(c);
            wide += list->columnWidth(c);
        }
        // Columns of 500 in total give 560, which is raised to 640; 800 give 860; 1200 give 1260,
        // which is cut to 1100.
        width = qBound(640, wide + 60, 1100);
        list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        layout->addWidget(list);
    }
    auto* close = new QPushButton(wfErrorsText(QStringLiteral("BTN_CLOSE")), window);
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);
    window->resize(width, 260);
    window->show();
    m_window = window;
}

// Finds the label and the list by the object names set in ShowMe, so a renamed widget would yield
// no lines. The label gives its text as one line; the list gives one line per row with the cells
// joined by a bar, such as "10|Check|E1|Text". A null window, as after closing, gives an empty
// list.
QStringList clswferrors::shownLines(QDialog* window) {
    QStringList lines;
    if (!window) return lines;
    if (auto* label = window->findChild<QLabel*>(QStringLiteral("lblNoErrors"))) lines << label->text();
    if (auto* list = window->findChild<QTreeWidget*>(QStringLiteral("lstErrors")))
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
            lines << cells.join(QLatin1Char('|'));
        }
    return lines;
}

}  // namespace zylwferrors
