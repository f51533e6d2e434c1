/*
 * Builds a small form for the fields of one structure line and stores the user's changes on the
 * server. PageInit turns the buffer's table of names and values into labelled edits and remembers
 * each original value. DialogReady reads the edits back, converts them to the server's form,
 * compares them with the originals and sends one update holding only the differences. PageInit has
 * to run first, since both the field list and the buffer come from it, and CloseMe lets go of the
 * buffer and the objects used for sending.
 */
#include "ctlitemlink.h"
#include "IHostServices.h"
#include "ICommWrapper.h"
#include "IRequest.h"
#include "zylitemlink.h"

#include "clsCommWrapper2.h"
#include "ModGeneral.h"
#include "clsResWrapper.h"
#include "clsUI_DefWrapper.h"
#include "clsUtils.h"
#include "modRegional.h"
#include "modUserText.h"
#include "clsDate.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlText.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace zylitemlink {

namespace {

const char* const kFindNo = "CHILD_LINKS.FIND_NO";

// Gives the part before the first dot: "CHILD_LINKS.QUANTITY" becomes "CHILD_LINKS".
QString ilTable(const QString& name) { return name.section(QLatin1Char('.'), 0, 0); }

}  // namespace

ctlitemlink::ctlitemlink(QWidget* parent) : QWidget(parent), m_layout(new QFormLayout(this)) {
    setObjectName(QStringLiteral("ctlitemlink"));
    m_layout->setContentsMargins(4, 4, 4, 4);
}

ctlitemlink::~ctlitemlink() = default;

// A missing key gives an invalid variant, so optional entries of the buffer can be read without a
// test at each call.
QVariant ctlitemlink::bufferValue(const QString& key) const {
    return m_buffer.Exists(key) ? m_buffer.item(key) : QVariant();
}

void ctlitemlink::PageInit(const zyl::Collection& Buffer) {
    while (m_layout->rowCount() > 0) m_layout->removeRow(0);
    // Removing a form row deletes its label and edit, so the pointers kept in the field list are
    // dead from here on and are dropped before anything else can use them.
    m_fields.clear();
    m_buffer = Buffer;
    const QVariant data = bufferValue(QStringLiteral("ARR_CHILD_LINK_DATA"));
    if (!zyl::IsArray(data))
        return;
    const zyl::VbArray rows = zyl::toArray(data);
    // The first index runs over the rows of the table, names in the first and values in the
    // second; the second index runs over the fields. With fewer than two rows there are no values,
    // and the form stays empty.
    if (rows.dimensions() != 2 || rows.count(1) < 2)
        return;
    QString linkType = zyl::vbText(bufferValue(QStringLiteral("LINK_TYPE")));
    if (linkType.isEmpty())
        linkType = QStringLiteral("CHILD_LINKS");
    const QString baseObject = zyl::vbText(bufferValue(QStringLiteral("BASE_OBJECT")));
    std::unique_ptr<clsUI_DefWrapper> uiDef;
    // If the definition cannot be created, the pointer stays null and the form is still built,
    // with every field as editable text under a fallback caption.
    try {
        uiDef = std::make_unique<clsUI_DefWrapper>();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "ctlitemlink:PageInit", QStringLiteral("the UI definition"));
    }
    clsResWrapper res;
    const int first = rows.lbound(1);
    for (int k = rows.lbound(2); k <= rows.ubound(2); ++k) {
        Field f;
        f.name = zyl::vbText(rows.at(first, k));
        // The table may also carry fields of other objects; only those whose prefix matches the
        // link type get an edit.
        if (ilTable(f.name).compare(linkType, Qt::CaseInsensitive) != 0)
            continue;
        f.original = zyl::vbText(rows.at(first + 1, k));
        QString type, labelKey, updatable;
        try {
            if (uiDef) {
                // The attributes are assigned one after another, so when a lookup fails the ones
                // already read are kept and only the rest stay at their defaults.
                type = uiDef->GetUILinkAttributeValue(baseObject, linkType, f.name, QStringLiteral("UI_T"));
                labelKey = uiDef->GetUILinkAttributeValue(baseObject, linkType, f.name, QStringLiteral("UI_L"));
                updatable = uiDef->GetUILinkAttributeValue(baseObject, linkType, f.name, QStringLiteral("UI_ENABLED_UPDATE"));
                f.maxLength = uiDef->GetUILinkAttributeValue(baseObject, linkType, f.name, QStringLiteral("UI_LE")).toInt();
            }
        } catch (...) {
            zyl::logSkippedStep(zyl::lcComponents(), "ctlitemlink:PageInit", QStringLiteral("the kind of ") + f.name);
        }
        f.type = type;
        f.number = type.compare(QLatin1String("long"), Qt::CaseInsensitive) == 0 ||
                   type.compare(QLatin1String("double"), Qt::CaseInsensitive) == 0 ||
                   type.compare(QLatin1String("number"), Qt::CaseInsensitive) == 0;
        // "CHILD_LINKS.QUANTITY" gives "LBL_CHILD_LINKS_QUANTITY". The name is copied first
        // because replace() changes the string it is called on, and the field's name is still
        // needed with its dot.
        if (labelKey.isEmpty())
            labelKey = QStringLiteral("LBL_") + QString(f.name).replace(QLatin1Char('.'), QLatin1Char('_'));
        QString caption = res.strResString(labelKey);
        // A lookup that returns nothing or the key itself counts as not found, and the field name
        // is shown instead.
        if (caption.isEmpty() || caption == labelKey)
            caption = f.name;
        f.label = new QLabel(caption, this);
        // What the user sees may differ from the original value, which stays in the server's form
        // for the later comparison. A date that cannot be converted is shown as it came.
        QString shown = f.original;
        if (f.number) shown = modRegional::ServerToDisplayNumber(f.original);
        else if (modUserText::KindOfType(type) == modUserText::ValueKind::Date && !clsDate().ToDisplayDate(f.original).isEmpty())
            shown = clsDate().ToDisplayDate(f.original);
        f.edit = new QLineEdit(shown, this);
        f.edit->setObjectName(f.name);
        // A field the server computes (a line's local alternates) is shown, never edited.
        if (updatable == QLatin1String("0"))
            f.edit->setReadOnly(true);
        m_layout->addRow(f.label, f.edit);
        m_fields.append(f);
    }
}

// Returns true when nothing changed or the server took the update. On every other path the user
// gets a message and the result is false. Checking stops at the first bad field, which gets the
// focus, and nothing has been sent by then.
bool ctlitemlink::DialogReady() {
    m_lastRequest.clear();
    try {
        // The values in the server's form; a number the user's settings cannot read is refused.
        QString oldFindNo, newFindNo;
        QList<QPair<QString, QString>> changed;
        for (const Field& f : m_fields) {
            QString value = f.edit->text().trimmed();
            // An empty number skips both the check and the conversion and stays empty.
            if (f.number && !value.isEmpty()) {
                if (!modRegional::IsNumberText(value, false)) {
                    clsResWrapper res;
                    zyl::MsgBox(res.strResString(QStringLiteral("MSG_ITEM_LINK_NOT_A_NUMBER"), {f.label->text(), value}),
                                zyl::vb::Exclamation | zyl::vb::OKOnly);
                    f.edit->setFocus();
                    return false;
                }
                value = modRegional::DisplayToServerNumber(value);
            } else if (!f.number) {
                // Texts and dates by the same rules as every typed value: a text within its
                // length, a date read in the user's form and sent in the wire's.
                const modUserText::TypedValue typed = modUserText::ReadTypedValue(
                    f.label->text(), value, modUserText::KindOfType(f.type), f.maxLength);
                if (!typed.ok()) {
                    zyl::MsgBox(typed.problem, zyl::vb::Exclamation | zyl::vb::OKOnly, modUserText::InvalidValueTitle());
                    f.edit->setFocus();
                    return false;
                }
                if (modUserText::KindOfType(f.type) == modUserText::ValueKind::Date) value = typed.wire;
            }
            // The find number is kept apart from the other changes because its old value tells the
            // server which line is meant, while a new one travels in the parameters.
            if (f.name.compare(QLatin1String(kFindNo), Qt::CaseInsensitive) == 0) {
                oldFindNo = f.original;
                if (value != f.original)
                    newFindNo = value;
            } else if (value != f.original) {
                changed.append({f.name, value});
            }
        }
        // No request is built in this case, so the last request stays empty as well.
        if (newFindNo.isEmpty() && changed.isEmpty())
            return true;
        const QString type = zyl::vbText(bufferValue(QStringLiteral("BASE_OBJECT")));
        // An object passed in the buffer goes before the one held by the control.
        QObject* host = zyl::toObject(bufferValue(QStringLiteral("HOST_OBJ")));
        if (!host)
            host = m_host.data();
        QObject* comm = zyl::toObject(bufferValue(QStringLiteral("COMM_OBJ")));
        if (!comm)
            comm = m_comm.data();
        QObject* request = host ? zyl::hostRequest(host) : nullptr;
        // Raised inside the try block, so a missing object ends in the handler below, as an error
        // window and a false result.
        if (!request)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The page has no request builder."));
        if (!comm)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The page has no communication wrapper."));
        // The old find number is always the first row. Changing find number 10 to 20 and quantity
        // 2 to 3 gives the rows FIND_NO = 10 and QUANTITY = 3, with 20 in NEW_FIND_NO.
        QList<QPair<QString, QString>> attrs{{QString::fromLatin1(kFindNo), oldFindNo}};
        attrs += changed;
        zyl::VbArray table = zyl::VbArray::make2(0, int(attrs.size()) - 1, 0, 1);
        for (int i = 0; i < attrs.size(); ++i) {
            table.set(i, 0, attrs.at(i).first);
            table.set(i, 1, attrs.at(i).second);
        }
        clsUtils utils;
        const QString objects = utils.getObjectsXmlForCreateLink(
            type, type, bufferValue(QStringLiteral("ARR_PARENT_KEYS")), bufferValue(QStringLiteral("ARR_PARENT_VALUES")),
            bufferValue(QStringLiteral("ARR_CHILD_KEYS")), bufferValue(QStringLiteral("ARR_CHILD_VALUES")),
            QStringLiteral("CHILD_LINKS"), zyl::vbArray(table));
        IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(request);
        requestBuilder->setparams(newFindNo.isEmpty() ? QStringLiteral("<PARAMS></PARAMS>")
                                             : QStringLiteral("<PARAMS><NEW_FIND_NO>") + zyl::xmlEncode(newFindNo) +
                                                   QStringLiteral("</NEW_FIND_NO></PARAMS>"));
        requestBuilder->setobjects(objects);
        m_lastRequest = requestBuilder->buildrequest(QStringLiteral("UpdateLinkWithoutConnection"));
        // The second and third entries are places for the answer: the code and the message are
        // read from them after the call.
        QVariantList args{m_lastRequest, QString(), QVariant()};
        SendRequestWith(*zyl::objectAs<IclsCommWrapper>(comm), args);
        const QString code = zyl::vbText(args.value(1)).toUpper();
        if (clsCommWrapper2::IsSuccessCode(code))
            return true;
        // The server's sentence (its code goes to the log).
        QString message = zyl::vbText(args.value(2));
        // Logged before the next step, which replaces the text with the sentence meant for the
        // user.
        if (!modUserText::ServerCode(message).isEmpty())
            qCInfo(zyl::lcComponents()).noquote() << QStringLiteral("ctlitemlink:DialogReady: refused: ") + message;
        message = modUserText::ServerSentence(message);
        if (message.isEmpty())
            message = QStringLiteral("The server did not store the line.");
        zyl::MsgBox(message, zyl::vb::Exclamation | zyl::vb::OKOnly);
        return false;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlitemlink:DialogReady"));
        return false;
    }
}

void ctlitemlink::CloseMe() {
    // The buffer can hold the host and communication objects too, so clearing the two members
    // alone would not let go of them.
    m_host = nullptr;
    m_comm = nullptr;
    m_buffer = zyl::Collection();
}

QStringList ctlitemlink::fieldNames() const {
    QStringList names;
    for (const Field& f : m_fields) names << f.name;
    return names;
}

// Finds an edit by its field name in any letter case and gives null when the form has no such
// field. The pointer is valid until the next PageInit.
QLineEdit* ctlitemlink::field(const QString& name) const {
    for (const Field& f : m_fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.edit;
    return nullptr;
}

}  // namespace zylitemlink

void registerZylItemLinkComponent() {
    zyl::registerComponent(QStringLiteral("zylitemlink.ctlitemlink"), [] { return std::make_shared<zylitemlink::ctlitemlink>(); });
}
