/*
 * Asks the user for a new object's values and sends them together with its link in one request.
 * askAndCreate drives the loop: it shows the attributes dialog, passes the entered table to the
 * caller's `send`, and starts again with the same values after a refusal. createObjAndLink does
 * the sending and turns the server's answer into a CreationReply, while askLinkAttributes supplies
 * the link's part beforehand. Values travel between these steps as two-column name/value tables
 * counted from 0, with an Empty variant standing for none.
 */
#include "NewObjectSupport.h"
#include "CommResponse.h"
#include "IHostServices.h"
#include "IAttributesDialog.h"
#include "IObjectDefinitions.h"
#include "ICommWrapper.h"
#include "IRequest.h"

#include "clsCommWrapper2.h"
#include "IComm.h"
#include "clsUtils.h"
#include "modUserText.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zylfunclink {

namespace {

// The first message of a refused reply: the method's, else the envelope's.
void newObjectRefusal(QObject* comm, QString& code, QString& text) {
    // Reads the response the communication object holds from the last send, so it must run before
    // another request goes out. When there is no response or no message, `code` and `text` stay as
    // they were.
    auto* response = qobject_cast<ICommResponse*>(zyl::commResponse(comm));
    if (!response) return;
    zyl::Collection messages = response->Messages();
    const zyl::Collection methods = response->MethodResponses();
    // The method's messages replace the envelope's only when there are some; an empty method list
    // must not hide what the envelope says.
    if (methods.Count() > 0)
        if (auto* m = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))))
            if (m->Messages().Count() > 0) messages = m->Messages();
    for (int i = 1; i <= messages.Count(); ++i)
        if (auto* message = qobject_cast<ICommMessage*>(zyl::toObject(messages.item(i)))) {
            code = message->Code();
            text = message->Description();
            return;
        }
}

}  // namespace

// Normalises both accepted forms to one table counted from 0, whatever the bounds of the input. An
// array that yields no rows gives Empty, just as a value that is no array does.
QVariant presetTable(const QVariant& fields) {
    if (!zyl::IsArray(fields)) return QVariant();
    const zyl::VbArray given = zyl::toArray(fields);
    QList<QPair<QString, QString>> rows;
    // Takes the first two columns, counted from the array's own lower bound; further columns are
    // ignored.
    if (given.dimensions() == 2) {
        for (int r = given.lbound(1); r <= given.ubound(1); ++r)
            rows << qMakePair(zyl::vbText(given.at(r, given.lbound(2))), zyl::vbText(given.at(r, given.lbound(2) + 1)));
    } else {
        // Steps through the list in pairs and drops a last name without a value. With bounds 0..4
        // it takes 0/1 and 2/3, then stops at 4 because 5 is past the end.
        for (int i = given.lbound(); i + 1 <= given.ubound(); i += 2)
            rows << qMakePair(zyl::vbText(given.at(i)), zyl::vbText(given.at(i + 1)));
    }
    if (rows.isEmpty()) return QVariant();
    zyl::VbArray table = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, 1);
    for (int r = 0; r < rows.size(); ++r) {
        table.set(r, 0, rows.at(r).first);
        table.set(r, 1, rows.at(r).second);
    }
    return zyl::vbArray(table);
}

// The rows are read from the dialog object after it has closed, so `attributes` must stay alive
// until the function returns.
QVariant askNewObject(const LinkCaller& caller, const QString& type, const QVariant& presets) {
    const std::shared_ptr<QObject> attributes = zyl::CreateObject(QStringLiteral("zylAttrs.IclsAttributes"));
    IAttributesDialog& dialog = zyl::attributesDialog(attributes.get());
    // Only the values: the object is made with its link in one request afterwards.
    dialog.setSaveOnOK(false);
    // The dialog gets its presets through its buffer under "OBJECT_VALUES"; without an array no
    // buffer is set.
    if (zyl::IsArray(presets)) {
        zyl::Collection buffer;
        buffer.Add(presets, QStringLiteral("OBJECT_VALUES"));
        dialog.setBuffer(buffer);
    }
    // Marks the optional arguments as not given while keeping their places, so that the
    // communication object and the host land in the last two.
    const QVariant omitted = zyl::vbMissing();
    if (!dialog
             .ShowByObject(type, 1, QStringLiteral("UI_ENABLED_CREATE"), omitted, omitted, omitted, omitted, omitted,
                           omitted, omitted, omitted, zyl::vbObject(caller.comm()), zyl::vbObject(caller.host())))
        return QVariant();
    const QVariant rows = dialog.arrGridData();
    return zyl::IsArray(rows) ? rows : QVariant();
}

// `table` is emptied at once, so a cancelled window or a link without attributes leaves nothing of
// the caller's earlier value. The result tells only whether to go on; whether there are values
// shows in `table`.
bool askLinkAttributes(const LinkCaller& caller, const QString& parentType, const QString& link, QVariant& table) {
    table = QVariant();
    QStringList names;
    QObject* definitions = zyl::hostObjDef(caller.host());
    if (definitions) {
        const QVariant attrs = zyl::vbCollection(zyl::objectAs<IObjectDefinitions>(definitions)->getLinkAttrs(parentType, link));
        // Each entry is itself an array whose first element is the attribute's name; entries of
        // another shape or with an empty name are passed over.
        for (const QVariant& entry : valueArrays(attrs))
            if (zyl::IsArray(entry)) {
                const zyl::VbArray a = zyl::toArray(entry);
                const QString name = zyl::vbText(a.at(a.lbound()));
                if (!name.isEmpty()) names << name;
            }
    }
    if (names.isEmpty()) return true;

    QDialog window(QApplication::activeWindow());
    window.setObjectName(QStringLiteral("frmLinkAttrs"));
    window.setWindowTitle(caller.res(QStringLiteral("TTL_NEW_OBJECT_LINK_ATTRS")));
    window.setModal(true);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(caller.res(QStringLiteral("LBL_NEW_OBJECT_LINK_ATTRS"), link), &window));
    // Row r of the grid belongs to names[r], and readValues relies on that, so the rows must keep
    // this order; sorting the grid would put values under the wrong attributes.
    auto* grid = new QTableWidget(int(names.size()), 2, &window);
    grid->setObjectName(QStringLiteral("grdLinkAttrs"));
    grid->setHorizontalHeaderLabels({caller.res(QStringLiteral("LBL_ATTR_COL_ATTRIBUTE")), caller.res(QStringLiteral("LBL_ATTR_COL_VALUE"))});
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Each attribute by its caption (its name "LINK.ATTR" kept as the item's data).
    for (int r = 0; r < names.size(); ++r) {
        auto* name = new QTableWidgetItem(modUserText::FieldCaption(names.at(r)));
        name->setData(Qt::UserRole, names.at(r));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        grid->setItem(r, 0, name);
        grid->setItem(r, 1, new QTableWidgetItem(QString()));
    }
    grid->resizeColumnsToContents();
    layout->addWidget(grid, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    // Each value by the rules of a typed value (a number, a date in the user's form, a text
    // within its length), read into the wire's form; one that breaks its rule is said in a
    // sentence naming the attribute, and the window stays with the text.
    QList<QPair<QString, QString>> given;
    // Runs at each press of OK and starts from an empty list, so rows collected before a failed
    // check are not added twice. It stops at the first bad value and selects its cell.
    const auto readValues = [&]() -> bool {
        given.clear();
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString value = grid->item(r, 1) ? grid->item(r, 1)->text().trimmed() : QString();
            const QString field = names.at(r);
            const modUserText::ValueKind kind = modUserText::KindOfType(modUserText::FieldType(field));
            // Only a text has a length limit to pass on; the other kinds get 0.
            const modUserText::TypedValue typed = modUserText::ReadTypedValue(
                grid->item(r, 0)->text(), value, kind, kind == modUserText::ValueKind::Text ? modUserText::FieldLength(field) : 0);
            if (!typed.ok()) {
                grid->setCurrentCell(r, 1);
                zyl::dialogs().msgBox(typed.problem, zyl::vb::Exclamation | zyl::vb::OKOnly, modUserText::InvalidValueTitle());
                return false;
            }
            // A blank attribute is left out of the table rather than sent as an empty value.
            if (!typed.wire.isEmpty()) given << qMakePair(field, typed.wire);
        }
        return true;
    };
    // OK goes through the check instead of straight to accept(), so the window closes only when
    // every value can be read. The lambdas hold locals by reference, which works because exec()
    // below runs inside this function.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, [&] {
        if (readValues()) window.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    // The height grows by 28 for each attribute: three give 120 + 84 = 204.
    window.resize(460, 120 + 28 * int(names.size()));
    if (window.exec() != QDialog::Accepted) return false;

    // All values left blank counts as agreement: True with an Empty table, the same answer as for
    // a link without attributes.
    if (given.isEmpty()) return true;
    zyl::VbArray out = zyl::VbArray::make2(0, int(given.size()) - 1, 0, 1);
    for (int r = 0; r < given.size(); ++r) {
        out.set(r, 0, given.at(r).first);
        out.set(r, 1, given.at(r).second);
    }
    table = zyl::vbArray(out);
    return true;
}

// Builds the objects fragment from the table, sends it and judges the answer by the result code
// the send leaves in slot 1 of `args`. The reply text is kept for a refusal too.
CreationReply createObjAndLink(const LinkCaller& caller, const QString& type, const QVariant& values,
                               const QString& parentType, const QVariant& parentKeys, const QVariant& parentValues,
                               const QString& link, const QVariant& linkAttrs, const QString& params) {
    CreationReply outcome;
    const QString objects =
        clsUtils().getObjectsXmlForCreateObjAndLinkByArray(values, parentType, type, parentKeys, parentValues, link, linkAttrs);
    IclsRequest* builder = zyl::objectAs<IclsRequest>(caller.request());
    builder->setobjects(objects);
    builder->setparams(params);
    const QString request =
        builder->buildrequest(QStringLiteral("CreateObjAndLink"));
    QVariantList args{request, QString(), QVariant()};
    outcome.reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(caller.comm()), args));
    const QString code = zyl::vbText(args.value(1)).toUpper();
    outcome.made = clsCommWrapper2::IsSuccessCode(code);
    if (!outcome.made) {
        newObjectRefusal(caller.comm(), outcome.code, outcome.text);
        if (outcome.text.isEmpty()) outcome.text = caller.res(QStringLiteral("MSG_NEW_OBJECT_NOT_MADE_NO_ANSWER"));
    }
    return outcome;
}

// Ends in one of three ways: the user cancels the dialog, `send` reports success, or `send` itself
// reports a cancel. The last lets a `send` that asks something more end the loop without a refusal
// box.
CreationReply askAndCreate(const LinkCaller& caller, const QString& type, const QVariant& presets,
                           const std::function<CreationReply(const QVariant&)>& send) {
    QVariant shown = presets;
    // Bounded: each round waits for the user, who ends it with Cancel.
    for (;;) {
        const QVariant values = askNewObject(caller, type, shown);
        if (!zyl::IsArray(values)) {
            CreationReply none;
            none.cancelled = true;
            return none;
        }
        CreationReply outcome = send(values);
        if (outcome.made || outcome.cancelled) return outcome;
        // Refused: the server's text, then the dialog again with what the user entered. The
        // dialog that only returns its values has closed before the request is sent, so it
        // cannot stay open with the server's text itself.
        zyl::MsgBox(outcome.text, zyl::vb::Exclamation, caller.res(QStringLiteral("TTL_NEW_OBJECT_NOT_MADE")));
        // The dialog returns the same kind of table it takes as presets, so the entered values can
        // go straight back in.
        shown = values;
    }
}

}  // namespace zylfunclink
