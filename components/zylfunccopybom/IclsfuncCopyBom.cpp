// Copying a structure onto another item (IclsfuncCopyBom.h).

#include "IclsfuncCopyBom.h"
#include "CommResponse.h"
#include "IHostServices.h"
#include "ICommWrapper.h"
#include "IRequest.h"
#include "modUserText.h"
#include "zylfunccopybom.h"

#include "clsCommWrapper2.h"
#include "IComm.h"
#include "clsUtils.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"
#include "xml/XmlText.h"
#include "ResourceTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zylfunccopybom {

namespace {

// The order matters: copyBom uses the index as the row of its attribute array, whose bounds are
// fixed at four rows, and takes row 0, the find number, for the report.
const char* const kLineFields[] = {"CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY", "CHILD_LINKS.AS_REQUIRED",
                                   "CHILD_LINKS.DISPOSITION"};

// Turns an array with any lower bound into a list counted from 0. A value that is not an array
// gives an empty list rather than an error.
QStringList cbTexts(const QVariant& array) {
    QStringList texts;
    if (!zyl::IsArray(array))
        return texts;
    const zyl::VbArray a = zyl::toArray(array);
    for (int i = a.lbound(); i <= a.ubound(); ++i) texts << zyl::vbText(a.at(i));
    return texts;
}

// Writes one element per key name, paired with the values by index. A missing value gives an empty
// element. Only the values are encoded; the names serve as element names and must already be valid
// ones.
QString cbKeys(const QStringList& names, const QStringList& values) {
    QString out;
    for (int i = 0; i < names.size(); ++i)
        out += QLatin1Char('<') + names.at(i) + QLatin1Char('>') + zyl::xmlEncode(values.value(i)) + QStringLiteral("</") +
               names.at(i) + QLatin1Char('>');
    return out;
}

QVariant cbArray(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

}  // namespace

QVariant IclsfuncCopyBom::callerValue(const char* name) const {
    if (!m_caller)
        throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                           QStringLiteral("Object variable or With block variable not set (CallingClass)"),
                           QStringLiteral("zylfunccopybom.IclsfuncCopyBom"));
    return zyl::GetProperty(m_caller.data(), QString::fromLatin1(name));
}

QString IclsfuncCopyBom::res(const QString& key, const QVariantList& args) const {
    return zyl::hostResText(zyl::vbObject(zyl::PluginCaller(m_caller.data()).host()), key, args);
}

// Sets both fragments on every call, with empty elements where none is given, so that nothing set
// for an earlier request can slip into this one.
QString IclsfuncCopyBom::buildRequest(const QString& method, const QString& objects, const QString& params) {
    const QVariant builder = zyl::vbObject(zyl::PluginCaller(m_caller.data()).request());
    IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::toObject(builder));
    request->setparams(params.isEmpty() ? QStringLiteral("<PARAMS></PARAMS>") : params);
    request->setobjects(objects.isEmpty() ? QStringLiteral("<OBJECTS></OBJECTS>") : objects);
    return request->buildrequest(method);
}

// The wrapper writes the result code and message back into elements 1 and 2 of the list, so they
// are read only after the call. The code is raised to upper case for the comparisons that follow.
QString IclsfuncCopyBom::send(const QString& request, QString& code, QString& message) {
    QVariantList args{request, QString(), QVariant()};
    const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(zyl::PluginCaller(m_caller.data()).comm()), args));
    code = zyl::vbText(args.at(1)).toUpper();
    message = zyl::vbText(args.at(2));
    return reply;
}

// Works in stages: ask and check the target, fetch the source's lines, build one link request per
// line, send them together, report. Nothing is written on the server before the combined request,
// so each earlier return leaves the target unchanged. Positions in the list count from 1; the
// second one is not read.
bool IclsfuncCopyBom::copyBom(QVariant& list) {
    const zyl::Collection items = zyl::toCollection(list);
    const QString type = zyl::vbText(items.item(1));
    const QString date = zyl::vbText(items.item(3));
    const QStringList keyNames = cbTexts(items.item(4));
    const QStringList keyValues = cbTexts(items.item(5));
    QString code, message;

    // The target: asked until it names a work-in-progress revision, or cancelled.
    QStringList target;
    // Each round builds a new dialog, so after a rejected target the user starts again with empty
    // fields.
    for (;;) {
        QStringList labels;
        for (const QString& name : keyNames) labels << res(QStringLiteral("LBL_") + QString(name).replace(QLatin1Char('.'), QLatin1Char('_')));
        frmCopyBomTarget dialog(keyNames, labels, res(QStringLiteral("TTL_COPY_STRUCTURE"), {keyValues.join(QLatin1Char(' '))}));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        target = dialog.values();
        QString objects = QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><") + type +
                          QStringLiteral(".STATUS></") + type + QStringLiteral(".STATUS></SELECT_FIELDS><QUERIEID_OBJECTS_LINKS><Object>") +
                          zyl::xmlEncode(type) + QStringLiteral("</Object></QUERIEID_OBJECTS_LINKS>");
        // The conditions must all hold: the first has an empty relation and each later one is
        // joined with AND. With two keys, CONDITION0 stands alone and CONDITION1 adds the second
        // key.
        for (int i = 0; i < keyNames.size(); ++i)
            objects += QStringLiteral("<CONDITION%1 TYPE=\"SIMPLE_CONDITION\"><Relation>%2</Relation><Link></Link><Object>")
                           .arg(i)
                           .arg(i == 0 ? QString() : QStringLiteral("AND")) +
                       zyl::xmlEncode(type) + QStringLiteral("</Object><Field>") + zyl::xmlEncode(keyNames.at(i)) +
                       QStringLiteral("</Field><Condition>EQU</Condition><Value>") + zyl::xmlEncode(target.value(i)) +
                       QStringLiteral("</Value></CONDITION%1>").arg(i);
        objects += QStringLiteral("</OBJECTS>");
        const QString reply = send(buildRequest(QStringLiteral("SelkoQuery"), objects), code, message);
        zyl::XmlDocument doc;
        // A reply that cannot be parsed and a key that finds nothing both give a null row, and so
        // lead to the same message and another round.
        const zyl::XmlNode row = doc.loadXML(reply) ? doc.selectSingleNode(QStringLiteral("//rs:data/z:row")) : zyl::XmlNode();
        const QString status = row.isNull() ? QString() : row.selectSingleNode(QStringLiteral("@") + type + QStringLiteral(".STATUS")).text();
        // The last test keeps the structure from being copied onto its own source; the key values
        // are compared as exact texts.
        if (!row.isNull() && status == QLatin1String("UNDEFINED") && target != keyValues)
            break;
        zyl::MsgBox(res(QStringLiteral("MSG_COPY_STRUCTURE_TARGET_NOT_WIP"), {target.join(QLatin1Char(' '))}),
                    zyl::vb::Exclamation | zyl::vb::OKOnly, res(QStringLiteral("TTL_COPY_STRUCTURE"), {keyValues.join(QLatin1Char(' '))}));
    }

    // The source's lines at the date.
    QString fields;
    for (const char* f : kLineFields) fields += QStringLiteral("<%1></%1>").arg(QLatin1String(f));
    // Besides the line fields, the first key name is selected, because the loop below identifies
    // each child by it.
    const QString source = QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">") + fields + QLatin1Char('<') +
                           keyNames.value(0) + QStringLiteral("></") + keyNames.value(0) + QStringLiteral("></SELECT_FIELDS><IN_OBJECT ID=\"") +
                           zyl::xmlEncode(type) + QStringLiteral("\" TYPE=\"\">") + cbKeys(keyNames, keyValues) +
                           QStringLiteral("</IN_OBJECT><LINK1 ID=\"CHILD_LINKS\"></LINK1></OBJECTS>");
    QString params = QStringLiteral("<PARAMS><Mode>WIP</Mode>");
    // Without a date the element is left out altogether instead of being sent empty.
    if (!date.isEmpty())
        params += QStringLiteral("<Date>") + zyl::xmlEncode(date) + QStringLiteral("</Date>");
    params += QStringLiteral("</PARAMS>");
    const QString lines = send(buildRequest(QStringLiteral("SelkoPartList"), source, params), code, message);
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        zyl::MsgBox(message, zyl::vb::Exclamation | zyl::vb::OKOnly);
        return false;
    }
    zyl::XmlDocument doc;
    if (!doc.loadXML(lines))
        return false;
    const zyl::XmlNodeList rows = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
    clsUtils utils;
    QStringList requests, names;
    for (int i = 0; i < rows.length(); ++i) {
        const zyl::XmlNode row = rows.item(i);
        // Only the first key of the child is taken, so the new link names the child's master and
        // not a particular revision.
        const QString child = row.selectSingleNode(QStringLiteral("@") + keyNames.value(0)).text();
        // Four rows of two columns: column 0 holds the attribute name and column 1 its value. A
        // line with quantity 2 has CHILD_LINKS.QUANTITY and 2 in row 1.
        zyl::VbArray attrs = zyl::VbArray::make2(0, 3, 0, 1);
        for (int f = 0; f < 4; ++f) {
            attrs.set(f, 0, QString::fromLatin1(kLineFields[f]));
            // A row may lack an attribute that has no value; it is then passed on as an empty
            // text, so each link carries all four names.
            const zyl::XmlNode value = row.selectSingleNode(QStringLiteral("@") + QString::fromLatin1(kLineFields[f]));
            attrs.set(f, 1, value.isNull() ? QString() : value.text());
        }
        // Parent and child have the same object type. The parent is given with all its keys, the
        // child with its first key alone.
        const QString objects = utils.getObjectsXmlForCreateLink(type, type, cbArray(keyNames), cbArray(target),
                                                                 cbArray({keyNames.value(0)}), cbArray({child}),
                                                                 QStringLiteral("CHILD_LINKS"), zyl::vbArray(attrs));
        // Only the request text is made here. Requests and names grow together, so that an answer
        // can be matched to its line by position; the name is the find number and the child, such
        // as "10 BOLT".
        requests << buildRequest(QStringLiteral("CreateLinkWithoutConnection"), objects);
        names << zyl::vbText(attrs.at(0, 1)) + QLatin1Char(' ') + child;
    }
    // With no lines there is nothing to batch, so the user is told and no combined request goes
    // out.
    if (requests.isEmpty()) {
        zyl::MsgBox(res(QStringLiteral("MSG_COPY_STRUCTURE_NO_LINES"), {keyValues.join(QLatin1Char(' '))}),
                    zyl::vb::Information | zyl::vb::OKOnly);
        return false;
    }
    zyl::setMousePointer(11);
    // The single requests are XML themselves. They are joined and encoded as a whole so that they
    // travel as the text of RequestBody and do not become elements of the outer request.
    send(buildRequest(QStringLiteral("MultiMethodsRequest"), QString(),
                      QStringLiteral("<PARAMS><RequestBody>") + zyl::xmlEncode(requests.join(QString())) +
                          QStringLiteral("</RequestBody></PARAMS>")),
         code, message);
    // The pointer is set back before the report opens, since that box waits for the user.
    zyl::setMousePointer(0);
    // The outcome is judged line by line from the method responses, not from the code of the whole
    // reply, because some lines can succeed while others are refused.
    auto* response = qobject_cast<ICommResponse*>(zyl::commResponse(zyl::vbObject(zyl::PluginCaller(m_caller.data()).comm())));
    const zyl::Collection methods = response ? response->MethodResponses() : zyl::Collection();
    QStringList copied, refused;
    for (int i = 1; i <= methods.Count(); ++i) {
        auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(i)));
        // An entry of another kind is passed over, and its line then appears in neither list.
        if (!method)
            continue;
        const QString result = method->ResultCode().toUpper();
        // Responses count from 1 and names from 0: response 3 belongs to names.value(2). This
        // relies on the answers coming in the order of the requests.
        if (clsCommWrapper2::IsSuccessCode(result))
            copied << names.value(i - 1);
        else
            refused << names.value(i - 1) + QStringLiteral(": ") + (method->MessageCount() > 0 ? modUserText::UserMessage(method->MessageText(1)) : QString());
    }
    // Without any method response the whole request failed, so the reply's message becomes the one
    // refusal and the result is False.
    if (methods.Count() == 0)
        refused << message;
    // A single refusal is enough to change the icon from information to exclamation, even if the
    // other lines were copied.
    zyl::MsgBox(res(QStringLiteral("MSG_COPY_STRUCTURE_REPORT"),
                    {target.join(QLatin1Char(' ')), copied.join(QStringLiteral(", ")), refused.join(QLatin1Char('\n'))}),
                (refused.isEmpty() ? zyl::vb::Information : zyl::vb::Exclamation) | zyl::vb::OKOnly,
                res(QStringLiteral("TTL_COPY_STRUCTURE"), {keyValues.join(QLatin1Char(' '))}));
    return !copied.isEmpty();
}

// Adds one field per key name in the given order. The callers pair values() with the key names by
// index, so this order must be kept. A missing label leaves the field with an empty one. The
// fields belong to the dialog and go with it, so values() must be read while it exists.
frmCopyBomTarget::frmCopyBomTarget(const QStringList& keyNames, const QStringList& labels, const QString& title) {
    setObjectName(QStringLiteral("frmCopyBomTarget"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    for (int i = 0; i < keyNames.size(); ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(keyNames.at(i));
        form->addRow(labels.value(i), edit);
        m_fields << edit;
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QStringList frmCopyBomTarget::values() const {
    QStringList values;
    // Entries are trimmed and raised to upper case before they are queried and compared: " ab12 "
    // becomes "AB12". An empty field stays in the list as an empty text, which keeps the positions
    // aligned.
    for (QLineEdit* edit : m_fields) values << edit->text().trimmed().toUpper();
    return values;
}

}  // namespace zylfunccopybom

void registerZylFuncCopyBomComponent() {
    zyl::registerComponent(QStringLiteral("zylfunccopybom.IclsfuncCopyBom"),
                           [] { return std::make_shared<zylfunccopybom::IclsfuncCopyBom>(); });
}
