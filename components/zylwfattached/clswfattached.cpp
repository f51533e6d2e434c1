/*
 * Attaches an object to the route steps of an engineering order or detaches it, either in a modal
 * dialog or, for a single step, after one question. Both ways describe order and object with
 * stepsObjects and hand that text to change; the dialog first gives the same text to steps to fill
 * its list. Requests go through send, which reports a refusal as a non-empty text. A refused
 * listing raises an error, whereas a refused change is shown to the user. The class has no fields,
 * so each call works from its arguments and the server's replies alone.
 */
#include "clswfattached.h"

#include "zylwfattached.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "modUserText.h"
#include "modWorkflowHistory.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "xml/XmlText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zylwfattached {

namespace {

const QString kTitle = QStringLiteral("Route steps");

// Lets a caller pass an array or a single value: "P-1100" becomes a list of one, so an object with
// one key needs no array. Null, Empty and a missing argument give an empty list, not a list
// holding an empty text.
QStringList textsOf(const QVariant& value) {
    if (zyl::IsArray(value)) return zyl::toArray(value).toStringList();
    if (value.isNull() || zyl::IsEmpty(value) || zyl::IsMissing(value)) return {};
    return {zyl::vbText(value)};
}

// A value can be encoded but an element name cannot, so a name that is not valid in XML raises
// instead of spoiling the request.
QString element(const QString& name, const QString& value) {
    if (!zyl::isXmlName(name))
        zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("The key \"") + name + QStringLiteral("\" is no element name."));
    return QLatin1Char('<') + name + QLatin1Char('>') + zyl::xmlEncode(value) + QStringLiteral("</") + name + QLatin1Char('>');
}

// The reply of a request, with the result code; the server's sentence when it refused.
QString send(const QString& request, QString* refusal) {
    clsCommWrapper2 comm;
    QString code;
    QVariant messages;
    const QString reply = comm.SendRequest(request, code, messages);
    // On success the refusal is left as it was, so callers pass in an empty string and test it
    // afterwards.
    if (clsCommWrapper2::IsSuccessCode(code)) return reply;
    // Callers recognise a failure by the refusal text alone, so it falls back from the server's
    // messages to the communication error and last to the bare result code.
    QString why = zyl::vbText(messages);
    if (why.isEmpty()) why = comm.LastCommError().description();
    if (why.isEmpty()) why = code;
    *refusal = why;
    return QString();
}

// "P-1100 A" for the object's key values.
QString objectText(const QStringList& values) { return values.join(QLatin1Char(' ')).trimmed(); }

// A step's state as the route's other windows show it (the resource text "LBL_WF_STATUS_" +
// the state: "WAITING" -> "Waiting"), and the object's answer at the step as its list in the
// definitions reads it ("APPROVED" -> "Approved"); each as it stands when there is no text.
QString stateText(const QString& state) {
    return modWorkflowHistory::Caption(QStringLiteral("LBL_WF_STATUS_"), state, [](const QString& key) { return ModGeneral::ResourceText(key); });
}
QString responseText(const QString& objectType, const QString& response) {
    // For the type "DOC" the list looked up is "RELATED_DOC.RESPONSE", so the same answer can read
    // differently from one object type to another.
    return modUserText::ValueCaption(QStringLiteral("RELATED_") + objectType + QStringLiteral(".RESPONSE"), response);
}

}  // namespace

clswfattached::clswfattached(QObject* parent) : QObject(parent) {}

QString clswfattached::stepsObjects(const QString& eoId, const QString& routeId, const QString& objectType, const QStringList& keyNames,
                                    const QStringList& keyValues) {
    // At least one key is needed, and the loop below reads both lists by the same index, so their
    // lengths must agree.
    if (keyNames.isEmpty() || keyNames.size() != keyValues.size())
        zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("The object's keys and values differ in number."));
    QString object;
    for (int i = 0; i < keyNames.size(); ++i) object += element(keyNames.at(i), keyValues.at(i));
    // An empty routeId still sends its EO.ROUTE_ID element, with no text in it. With the keys
    // DOC.ID and DOC.REV the second object holds two elements of those names, in the order given.
    return QStringLiteral("<OBJECTS><IN_OBJECT ID='EO'>") + element(QStringLiteral("EO.EO_ID"), eoId) +
           element(QStringLiteral("EO.ROUTE_ID"), routeId) + QStringLiteral("</IN_OBJECT><IN_OBJECT1 ID='") + zyl::xmlEncode(objectType) +
           QStringLiteral("'>") + object + QStringLiteral("</IN_OBJECT1></OBJECTS>");
}

QList<clswfattached::Step> clswfattached::steps(const QString& objects) {
    clsRequestWrapper request;
    request.setobjects(objects);
    QString refusal;
    const QString reply = send(request.buildrequest(QStringLiteral("EoObjectSteps")), &refusal);
    // Raised before Show builds its dialog, so a refused listing opens no window.
    if (!refusal.isEmpty()) zyl::vbRaise(zyl::err::UserError, refusal);
    QList<Step> found;
    auto records = zyl::Recordset::open(reply);
    // A reply without records is an empty route, not an error.
    if (!records || records->RecordCount() == 0) return found;
    // Reads from the record the loop stands on, so the same call gives the next step's value after
    // MoveNext.
    const auto field = [&](const char* name) { return zyl::vbText(records->Fields().Item(QString::fromLatin1(name)).Value()); };
    for (records->MoveFirst(); !records->eof(); records->MoveNext()) {
        Step step;
        step.id = field("EO_ROUTE_STEP.STEP_ID");
        step.name = field("EO_ROUTE_STEP.STEP_NAME");
        step.performer = field("EO_ROUTE_STEP.USER_NAME");
        // A step without a user shows its group as the performer.
        if (step.performer.isEmpty()) step.performer = field("EO_ROUTE_STEP.GROUP_NAME");
        step.status = field("EO_ROUTE_STEP.STATUS");
        step.attached = field("ATTACHED") == QLatin1String("Yes");
        step.lockType = field("LOCK_TYPE");
        step.response = field("RESPONSE");
        found << step;
    }
    return found;
}

QString clswfattached::change(const QString& method, const QString& objects, const QStringList& stepIds) {
    clsRequestWrapper request;
    request.setobjects(objects);
    // The ids travel as one text: steps "10" and "20" are sent as "10;20".
    request.setparams(QStringLiteral("<PARAMS><STEPS>") + zyl::xmlEncode(stepIds.join(QLatin1Char(';'))) + QStringLiteral("</STEPS></PARAMS>"));
    QString refusal;
    // The reply's content is not needed; an empty refusal means that the change was made.
    send(request.buildrequest(method), &refusal);
    return refusal;
}

void clswfattached::Show(const QVariant& objectType, const QVariant& keyNames, const QVariant& keyValues, const QVariant& eoId,
                         const QVariant& routeId, const QVariant& mode) {
    const QString type = zyl::vbText(objectType);
    const QStringList values = textsOf(keyValues);
    const QString order = zyl::vbText(eoId);
    const int how = zyl::CLng(mode);
    const QString objects = stepsObjects(order, zyl::vbText(routeId), type, textsOf(keyNames), values);
    const QList<Step> route = steps(objects);
    // Empty key values at either end leave no stray blank: "P-1100" with an empty second key reads
    // "P-1100".
    const QString object = objectText(values);

    zyl::setMousePointer(0);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmWfAttached"));
    const QString action = how == 0 ? QStringLiteral("Attach to steps") : how == 1 ? QStringLiteral("Detach from steps") : QStringLiteral("Steps");
    dialog.setWindowTitle(QStringLiteral("%1: %2 in %3").arg(action, object, order));
    auto* layout = new QVBoxLayout(&dialog);
    auto* what = new QLabel(&dialog);
    what->setObjectName(QStringLiteral("lblWhat"));
    what->setWordWrap(true);
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("lstSteps"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Step"), QStringLiteral("Name"), QStringLiteral("Performer"), QStringLiteral("Status"),
                           QStringLiteral("Attached"), QStringLiteral("Lock"), QStringLiteral("Response")});
    int choices = 0;
    for (const Step& step : route) {
        // Column 0 must keep the plain step id, because the ids sent with a change are read back
        // from it.
        auto* item = new QTreeWidgetItem(list, {step.id, step.name, step.performer, stateText(step.status),
                                                step.attached ? QStringLiteral("Yes") : QStringLiteral("No"), step.lockType,
                                                responseText(type, step.response)});
        // With step 10 attached and step 20 not, mode 0 offers only 20 and mode 1 only 10; mode 2
        // offers neither.
        const bool choosable = (how == 0 && !step.attached) || (how == 1 && step.attached);
        if (choosable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Setting a state is what makes the check box appear; rows that never get one show
            // none.
            item->setCheckState(0, Qt::Unchecked);
            ++choices;
        } else if (how != 2) {
            // Steps that cannot be chosen are greyed out when attaching or detaching, while in
            // mode 2 the rows stay readable as normal.
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
    }
    list->header()->resizeSections(QHeaderView::ResizeToContents);
    if (how == 0)
        what->setText(choices > 0 ? QStringLiteral("Check the steps of %1 to attach %2 to.").arg(order, object)
                                  : QStringLiteral("%1 is attached to every step of %2.").arg(object, order));
    else if (how == 1)
        what->setText(choices > 0 ? QStringLiteral("Check the steps of %1 to detach %2 from.").arg(order, object)
                                  : QStringLiteral("%1 is attached to no step of %2.").arg(object, order));
    else
        what->setText(QStringLiteral("The steps of %1 and whether %2 is attached to them.").arg(order, object));
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* doIt = nullptr;
    if (how == 2) {
        QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
        close->setObjectName(QStringLiteral("cmdClose"));
    } else {
        // The box's accepted signal is deliberately left unconnected: the button's own click
        // handler closes the dialog, and only after the server agreed. Connecting accepted to the
        // dialog would close it on a refusal as well.
        doIt = buttons->addButton(how == 0 ? QStringLiteral("Attach") : QStringLiteral("Detach"), QDialogButtonBox::AcceptRole);
        doIt->setObjectName(QStringLiteral("cmdOK"));
        doIt->setEnabled(false);
        QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
    }
    const auto checked = [list] {
        QStringList ids;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState(0) == Qt::Checked) ids << item->text(0);
        }
        return ids;
    };
    if (doIt) {
        // Connected after the rows are filled, so filling them does not trigger it. The checks are
        // counted anew at each change, so clearing the last one disables the button again.
        QObject::connect(list, &QTreeWidget::itemChanged, &dialog, [doIt, checked] { doIt->setEnabled(!checked().isEmpty()); });
        // Capturing locals by reference works because exec below runs within this call, so they
        // outlive every click. After a refusal the checks stay as they were and the user can try
        // again.
        QObject::connect(doIt, &QPushButton::clicked, &dialog, [&, how] {
            const QString refusal = change(how == 0 ? QStringLiteral("EoAttachObjectToSteps") : QStringLiteral("EoDetachObjectFromSteps"),
                                           objects, checked());
            if (refusal.isEmpty()) {
                dialog.accept();
                return;
            }
            zyl::MsgBox(refusal, zyl::vb::Exclamation | zyl::vb::OKOnly, kTitle);
        });
    }
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(what);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(640, 300);
    dialog.exec();
}

bool clswfattached::EoDetachObjFromSingleStep(const QVariant& objectType, const QVariant& keyNames, const QVariant& selectedObjects,
                                              const QVariant& parentKeys, const QVariant& parentValues) {
    Q_UNUSED(keyNames);
    const QString type = zyl::vbText(objectType);
    const QStringList names = textsOf(parentKeys);
    const QStringList values = textsOf(parentValues);
    // Finds a parent value by the end of its key, so "EO_ROUTE_STEP.STEP_ID" answers to ".STEP_ID"
    // whatever the table. The first match wins; a key without a value, or no match, gives an empty
    // text.
    const auto parentValue = [&](const char* suffix) {
        for (int i = 0; i < names.size(); ++i)
            if (names.at(i).endsWith(QLatin1String(suffix))) return values.value(i);
        return QString();
    };
    const QString order = parentValue(".EO_ID");
    const QString route = parentValue(".ROUTE_ID");
    const QString step = parentValue(".STEP_ID");
    // The route may be empty, but without an order and a step there is nothing to detach from.
    if (order.isEmpty() || step.isEmpty())
        zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("The tab's parent names no step of an order."));
    if (!zyl::IsCollection(selectedObjects)) return false;
    const zyl::Collection selected = zyl::toCollection(selectedObjects);
    // Item 1 holds the key names, so a count below 2 means that no object is selected. A count of
    // 4 gives three rows and the question "Detach the 3 objects chosen".
    if (selected.Count() < 2) return false;
    const QStringList objectKeys = textsOf(selected.item(1));
    QList<QStringList> rows;
    for (int i = 2; i <= selected.Count(); ++i) rows << textsOf(selected.item(i));
    const QString question = rows.size() == 1
                                 ? QStringLiteral("Detach %1 from the step %2 of %3?").arg(objectText(rows.first()), step, order)
                                 : QStringLiteral("Detach the %1 objects chosen from the step %2 of %3?").arg(rows.size()).arg(step, order);
    zyl::setMousePointer(0);
    // The second button, No, is the default, so pressing Enter by habit detaches nothing.
    if (zyl::MsgBox(question, zyl::vb::Question | zyl::vb::YesNo | zyl::vb::DefaultButton2, kTitle) != zyl::vb::Yes) return false;
    bool detached = false;
    // Each object is a request of its own, and a refusal does not stop the rest. If the second of
    // three is refused, its message is shown, the first and third are detached and the answer is
    // True.
    for (const QStringList& row : rows) {
        const QString refusal = change(QStringLiteral("EoDetachObjectFromSteps"), stepsObjects(order, route, type, objectKeys, row), {step});
        if (refusal.isEmpty())
            detached = true;
        else
            zyl::MsgBox(refusal, zyl::vb::Exclamation | zyl::vb::OKOnly, kTitle);
    }
    return detached;
}

// There is nothing to close: the dialog is a local of Show and is gone when that returns.
void clswfattached::CloseMe() {}

}  // namespace zylwfattached

// The factory makes a new object at each call.
void registerZylWfAttachedComponent() {
    zyl::registerComponent(zylwfattached::clswfattached::progId(), [] { return std::make_shared<zylwfattached::clswfattached>(); });
}
