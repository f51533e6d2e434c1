// Copies of objects under new keys (IclsfuncDuplicate.h).

#include "IclsfuncDuplicate.h"
#include "CommResponse.h"
#include "IHostServices.h"
#include "IObjectDefinitions.h"
#include "ICommWrapper.h"
#include "IRequest.h"
#include "modUserText.h"
#include "zylfuncDuplicate.h"

#include "clsCommWrapper2.h"
#include "DuplicateDialog.h"

#include "IComm.h"
#include "clsUtils.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"
#include "xml/XmlText.h"
#include "ResourceTexts.h"

#include <QApplication>

namespace zylfuncduplicate {

namespace {

// Reads from the array's lower to its upper bound, whatever its base. A lone value becomes a list
// of one and an Empty variant an empty list, which copy() refuses when it stands for the key
// names.
QStringList dupTexts(const QVariant& array) {
    if (!zyl::IsArray(array)) return zyl::IsEmpty(array) ? QStringList() : QStringList{zyl::vbText(array)};
    const zyl::VbArray a = zyl::toArray(array);
    QStringList texts;
    for (int i = a.lbound(); i <= a.ubound(); ++i) texts << zyl::vbText(a.at(i));
    return texts;
}

// The key-value arrays of a values list (a collection of arrays, or one array).
QList<QStringList> dupSources(const QVariant& values) {
    QList<QStringList> out;
    // The collection is read from index 1. A value that is neither a collection nor an array
    // leaves the list empty, and copy() then returns False before it shows the dialog.
    if (zyl::IsCollection(values)) {
        const zyl::Collection list = zyl::toCollection(values);
        for (int i = 1; i <= list.Count(); ++i) out << dupTexts(list.item(i));
    } else if (zyl::IsArray(values)) {
        // A bare array holds the key values of one object, not a list of objects: ("P-1550", "A")
        // gives one source with two values.
        out << dupTexts(values);
    }
    return out;
}

// "<ITEM.ITEM_KEY>P-1550</ITEM.ITEM_KEY>…", values encoded once.
QString dupKeysXml(const QStringList& names, const QStringList& values) {
    // The names decide what is written: a name without a value gets an empty element, and values
    // beyond the last name are left out.
    QString out;
    for (int i = 0; i < names.size(); ++i)
        out += QLatin1Char('<') + names.at(i) + QLatin1Char('>') + zyl::xmlEncode(values.value(i)) + QStringLiteral("</") +
               names.at(i) + QLatin1Char('>');
    return out;
}

bool dupAccepted(const QString& code) { return clsCommWrapper2::IsSuccessCode(code); }

// The key values of the copy in an object reply, in the order of the key names.
QStringList dupCopyKeys(const QString& reply, const QStringList& names) {
    QStringList values;
    zyl::XmlDocument doc;
    // The wrapper gives the reply the single root that parsing needs, even if it holds several
    // elements side by side.
    if (!doc.loadXML(QStringLiteral("<R>") + reply + QStringLiteral("</R>"))) return values;
    for (const QString& name : names) {
        const zyl::XmlNode node = doc.selectSingleNode(QStringLiteral("//") + name);
        // All keys or none: one missing name empties the result, and copy() then leaves this copy
        // out of the collection it returns.
        if (node.isNull()) return QStringList();
        values << node.text();
    }
    return values;
}

}  // namespace

// The methods below reach the calling object through this check, so a call made without one raises
// a VbError instead of using a null pointer.
QObject* IclsfuncDuplicate::caller() const {
    if (!m_caller)
        throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                           QStringLiteral("Object variable or With block variable not set (CallingClass)"),
                           QStringLiteral("zylfuncDuplicate.IclsfuncDuplicate"));
    return m_caller.data();
}

QVariant IclsfuncDuplicate::callerValue(const char* name) const { return zyl::GetProperty(caller(), QString::fromLatin1(name)); }

QString IclsfuncDuplicate::res(const QString& key, const QVariantList& args) const {
    return zyl::hostResText(zyl::vbObject(zyl::PluginCaller(caller()).host()), key, args);
}

// Gives the next multiple of 10 above the highest number used: 10, 20 and 25 give (25 / 10 + 1) *
// 10 = 30, while 30 gives 40 and an empty list 10. Text that is no number is passed over,
// fractions are cut, and gaps lower down are not filled.
QString IclsfuncDuplicate::nextFindNumber(const QStringList& used) {
    qint64 highest = 0;
    for (const QString& u : used) {
        bool ok = false;
        const double n = u.trimmed().toDouble(&ok);
        if (ok && n > highest) highest = qint64(n);
    }
    return QString::number((highest / 10 + 1) * 10);
}

// Every request sets both fragments of the host's request builder, so nothing of an earlier
// request rides along.
QString IclsfuncDuplicate::build(const QString& method, const QString& objects, const QString& params) {
    const QVariant builder = zyl::vbObject(zyl::PluginCaller(caller()).request());
    IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(zyl::toObject(builder));
    requestBuilder->setparams(params.isEmpty() ? QStringLiteral("<PARAMS></PARAMS>") : params);
    requestBuilder->setobjects(objects.isEmpty() ? QStringLiteral("<OBJECTS></OBJECTS>") : objects);
    // The result is a finished text, so copy() can build several requests in turn with the one
    // builder before it sends them together.
    return requestBuilder->buildrequest(method);
}

// Packs the requests into one carrier and returns exactly one Outcome per request in the same
// order, so that copy() can match them by index. An empty list sends nothing.
QList<IclsfuncDuplicate::Outcome> IclsfuncDuplicate::send(const QStringList& requests) {
    QList<Outcome> outcomes;
    if (requests.isEmpty()) return outcomes;
    // The joined requests are encoded as a whole and travel as text inside RequestBody, so their
    // tags do not mix with those of the carrier.
    const QString carrier = build(QStringLiteral("MultiMethodsRequest"), QString(),
                                  QStringLiteral("<PARAMS><RequestBody>") + zyl::xmlEncode(requests.join(QString())) +
                                      QStringLiteral("</RequestBody></PARAMS>"));
    const QVariant comm = zyl::vbObject(zyl::PluginCaller(caller()).comm());
    // The list is read again after the call: its third entry, unless it is an array, becomes the
    // text for a send that failed as a whole.
    QVariantList sendArgs{carrier, QString(), QVariant()};
    zyl::setMousePointer(11);
    SendRequestWith(*zyl::objectAs<IclsCommWrapper>(zyl::toObject(comm)), sendArgs);
    zyl::setMousePointer(0);
    auto* response = qobject_cast<ICommResponse*>(zyl::commResponse(comm));
    QString whole = zyl::IsArray(sendArgs.at(2)) ? QString() : zyl::vbText(sendArgs.at(2));
    if (response) {
        // Codes are put in upper case, and only the first message of each method is kept. An entry
        // that is no method response is skipped, which leaves the count short and fails the whole
        // batch below.
        const zyl::Collection methods = response->MethodResponses();
        for (int i = 1; i <= methods.Count(); ++i)
            if (auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(i))))
                outcomes.append({method->ResultCode().toUpper(), method->MessageCount() > 0 ? modUserText::UserMessage(method->MessageText(1)) : QString(),
                                 method->Xml()});
        // A message on the response as a whole replaces the text taken from the send arguments.
        if (response->MessageCount() > 0) whole = modUserText::UserMessage(response->MessageText(1));
    }
    // No method reply for each request (a blocked server, a broken session, a body the server
    // could not read): nothing counts as made.
    if (outcomes.size() != requests.size()) {
        // A single reply to several requests speaks for all of them: 3 requests answered by one
        // reply with a description give three FAILED outcomes, each with that description.
        if (outcomes.size() == 1 && !outcomes.first().description.isEmpty()) whole = outcomes.first().description;
        outcomes.clear();
        for (int i = 0; i < requests.size(); ++i) outcomes.append({QStringLiteral("FAILED"), whole, QString()});
    }
    return outcomes;
}

// Asks the server for the find numbers of the parent's present lines over this link, which
// nextFindNumber() then continues.
QStringList IclsfuncDuplicate::usedFindNumbers(const Parent& parent, const QString& link) {
    const QString field = link + QStringLiteral(".FIND_NO");
    const QString objects = QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><") + field +
                            QStringLiteral("></") + field + QStringLiteral("></SELECT_FIELDS><IN_OBJECT ID=\"") +
                            zyl::xmlEncode(parent.type) + QStringLiteral("\" TYPE=\"\">") + dupKeysXml(parent.keys, parent.values) +
                            QStringLiteral("</IN_OBJECT><LINK1 ID=\"") + zyl::xmlEncode(link) + QStringLiteral("\"></LINK1></OBJECTS>");
    QVariantList args{build(QStringLiteral("SelkoQueryLinks"), objects), QString(), QVariant()};
    const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(zyl::PluginCaller(caller()).comm()), args));
    QStringList used;
    zyl::XmlDocument doc;
    if (!doc.loadXML(reply)) return used;
    const zyl::XmlNodeList rows = doc.selectNodes(QStringLiteral("//z:row"));
    // Each row carries the value as an attribute under the full field name, for example
    // "CHILD_LINKS.FIND_NO".
    for (int i = 0; i < rows.length(); ++i) used << rows.item(i).getAttribute(field);
    return used;
}

// The line of a copy below the parent: the copy named by its first key (a line leads to the
// child's master), the find number given and the quantity 1.
QString IclsfuncDuplicate::lineRequest(const Parent& parent, const QString& link, const QString& childType,
                                       const QString& childKey, const QString& childKeyName, const QString& findNo) {
    // The first index is 0 for a field's name and 1 for its value; the second index counts the
    // fields, here the find number and then the quantity.
    zyl::VbArray attrs = zyl::VbArray::make2(0, 1, 0, 1);
    attrs.set(0, 0, link + QStringLiteral(".FIND_NO"));
    attrs.set(1, 0, findNo);
    attrs.set(0, 1, link + QStringLiteral(".QUANTITY"));
    attrs.set(1, 1, QStringLiteral("1"));
    clsUtils utils;
    const QString objects = utils.getObjectsXmlForCreateRefLink(
        parent.type, childType, zyl::vbArray(zyl::VbArray::fromStrings(parent.keys)),
        zyl::vbArray(zyl::VbArray::fromStrings(parent.values)), zyl::vbArray(zyl::VbArray::fromStrings({childKeyName})),
        zyl::vbArray(zyl::VbArray::fromStrings({childKey})), link, zyl::vbArray(attrs));
    return build(QStringLiteral("CreateLink"), objects);
}

// Key names come from the caller by type and values from the argument, paired by position. Nothing
// is checked here; copy() refuses a parent without key names or with fewer values than names.
// Setting present is what makes copy() add lines.
IclsfuncDuplicate::Parent IclsfuncDuplicate::parentOf(const QString& type, const QVariant& parentValues) const {
    Parent parent;
    parent.present = true;
    parent.type = type;
    parent.keys = dupTexts(zyl::CallByName(caller(), QStringLiteral("getKeysForObject"), QVariantList{type}));
    parent.values = dupTexts(parentValues);
    return parent;
}

// Does the work behind the four entry points below: asks for the new keys, sends the copies and
// their lines, then gathers keys, replies and refusals. It returns True when at least one copy was
// made, even if other copies or lines were refused.
bool IclsfuncDuplicate::copy(const QString& type, const QVariant& keyNames, const QVariant& values, const Parent& parent,
                             QVariant& copies) {
    // Both results are reset before any check, so refused arguments or a cancelled dialog leave an
    // empty collection and no result of an earlier call.
    copies = zyl::vbCollection(zyl::Collection());
    m_lastResult = QVariant();
    const QStringList names = dupTexts(keyNames);
    const QList<QStringList> sources = dupSources(values);
    if (names.isEmpty() || sources.isEmpty()) return false;
    if (parent.present && (parent.keys.isEmpty() || parent.values.size() < parent.keys.size())) return false;

    QStringList labels;
    for (const QStringList& s : sources) labels << s.join(QLatin1Char(' '));
    QStringList newKeys;
    {
        // The block ends the dialog's life before any request goes out. Cancelling returns from
        // here with nothing sent.
        DuplicateDialog dialog(res(QStringLiteral("TTL_DUPLICATE_OBJECTS")),
                               {res(QStringLiteral("LBL_DUPLICATE_SOURCE")), res(QStringLiteral("LBL_DUPLICATE_NEW_KEY"))},
                               labels, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted) return false;
        newKeys = dialog.newKeys();
    }

    QString link;
    QStringList findNos;
    if (parent.present) {
        try {
            const QVariant objDef = zyl::vbObject(zyl::PluginCaller(caller()).objDef());
            link = zyl::vbText(zyl::objectAs<IObjectDefinitions>(zyl::toObject(objDef))->getLinkBetween2Obj(parent.type, type, QStringLiteral("CHILD_LINKS")));
        } catch (const zyl::VbError& e) {
            // The object definitions name none: the structure link itself.
            zyl::logSkippedStep(zyl::lcComponents(), "IclsfuncDuplicate:copy", QStringLiteral("the defined child link"), e);
            link.clear();
        }
        // Covers a lookup that failed and one that answered with an empty name.
        if (link.isEmpty()) link = QStringLiteral("CHILD_LINKS");
        QStringList used = usedFindNumbers(parent, link);
        for (int i = 0; i < sources.size(); ++i) {
            // Each number given joins the used ones, so the copies of one run get different
            // numbers: with 10 and 20 in use, three copies get 30, 40 and 50. A number is set
            // aside for each source, even if its copy is refused later.
            findNos << nextFindNumber(used);
            used << findNos.last();
        }
    }

    // First request: each copy, and its line where the copy's key is known already. A key left
    // to the server is known only from the reply: those lines follow in a second request (in
    // one carrier too, each method is its own transaction, so nothing is less whole for it).
    // A refused line leaves its copy made as a free object; the refusal is shown with the
    // others and the refresh shows the server's truth.
    QStringList requests;
    // Grows in step with requests, because outcomes come back by request and not by source. Below
    // a parent, two sources of which only the first has a typed key give (0, false), (0, true),
    // (1, false).
    QList<QPair<int, bool>> meaning;  // source index, is a line
    for (int i = 0; i < sources.size(); ++i) {
        // IN_OBJECT names the source by all its keys. OUT_OBJECT carries only the first key name
        // with the typed key, which is empty when the server is to assign one.
        const QString objects = QStringLiteral("<OBJECTS><IN_OBJECT ID=\"") + zyl::xmlEncode(type) + QStringLiteral("\" TYPE=\"\">") +
                                dupKeysXml(names, sources.at(i)) + QStringLiteral("</IN_OBJECT><OUT_OBJECT ID=\"") +
                                zyl::xmlEncode(type) + QStringLiteral("\" TYPE=\"\">") +
                                dupKeysXml(names.mid(0, 1), {newKeys.value(i)}) + QStringLiteral("</OUT_OBJECT></OBJECTS>");
        requests << build(QStringLiteral("CopyObject"), objects);
        meaning.append({i, false});
        // The line directly follows its copy, so the loop over the outcomes has filled made[i] by
        // the time it reads the line's outcome.
        if (parent.present && !newKeys.value(i).isEmpty()) {
            requests << lineRequest(parent, link, type, newKeys.value(i), names.first(), findNos.at(i));
            meaning.append({i, true});
        }
    }
    const QList<Outcome> outcomes = send(requests);

    QList<QStringList> made;  // per source: the copy's keys, empty when not made
    for (int i = 0; i < sources.size(); ++i) made << QStringList();
    QStringList refused;
    QString replies;
    QList<int> linesToSend;
    for (int r = 0; r < outcomes.size(); ++r) {
        const int i = meaning.at(r).first;
        const Outcome& o = outcomes.at(r);
        if (!meaning.at(r).second) {
            if (dupAccepted(o.code)) {
                made[i] = dupCopyKeys(o.xml, names);
                replies += o.xml;
                // A typed key already had its line in the first request; sending it here too would
                // ask for a second line.
                if (parent.present && newKeys.value(i).isEmpty() && !made.at(i).isEmpty()) linesToSend << i;
            } else {
                refused << labels.at(i) + QStringLiteral(": ") + o.description;
            }
        } else if (!dupAccepted(o.code) && !made.at(i).isEmpty()) {
            // The line's refusal is listed under the keys of the copy, which exists. If the copy
            // itself was refused, that refusal is already listed and the line adds nothing.
            refused << made.at(i).join(QLatin1Char(' ')) + QStringLiteral(": ") + o.description;
        }
    }
    if (!linesToSend.isEmpty()) {
        QStringList lines;
        // The find numbers set aside earlier are used, not new ones: if the first source took 30
        // in the first request, the second still gets its 40 here.
        for (int i : linesToSend) lines << lineRequest(parent, link, type, made.at(i).first(), names.first(), findNos.at(i));
        const QList<Outcome> lineOutcomes = send(lines);
        // Outcome k belongs to line k, and linesToSend.at(k) leads back to the source whose copy
        // is named in the message.
        for (int k = 0; k < lineOutcomes.size(); ++k)
            if (!dupAccepted(lineOutcomes.at(k).code))
                refused << made.at(linesToSend.at(k)).join(QLatin1Char(' ')) + QStringLiteral(": ") + lineOutcomes.at(k).description;
    }

    // Only sources with copy keys are added, so the collection can be shorter than the sources,
    // and its positions need not match theirs.
    zyl::Collection result;
    for (const QStringList& keys : made)
        if (!keys.isEmpty()) result.Add(zyl::vbArray(zyl::VbArray::fromStrings(keys)));
    copies = zyl::vbCollection(result);
    // Holds the replies of accepted copies only; the replies to lines are not part of it.
    m_lastResult = QStringLiteral("<RESULTS>") + replies + QStringLiteral("</RESULTS>");
    // Refused copies and lines from both requests are shown in one message, one per row.
    if (!refused.isEmpty())
        zyl::MsgBox(res(QStringLiteral("MSG_OBJECTS_NOT_COPIED"), {refused.join(QLatin1Char('\n'))}),
                    zyl::vb::Exclamation | zyl::vb::OKOnly, res(QStringLiteral("TTL_OBJECTS_NOT_COPIED")));
    return result.Count() > 0;
}

bool IclsfuncDuplicate::CopyObject(QVariant& strObjectType, QVariant& arrKeys, QVariant& colValues, QVariant& colCopies) {
    return copy(zyl::vbText(strObjectType), arrKeys, colValues, Parent(), colCopies);
}

bool IclsfuncDuplicate::CopyObjectAsChild(QVariant& strObjectType, QVariant& arrKeys, QVariant& colValues,
                                          QVariant& colCopies, QVariant& arrParentValues) {
    const QString type = zyl::vbText(strObjectType);
    const QString parentType = zyl::vbText(callerValue("SpaceObject"));
    // The parent's type is the caller's SpaceObject. When that is empty, the parent is taken to be
    // of the same type as the copies.
    return copy(type, arrKeys, colValues, parentOf(parentType.isEmpty() ? type : parentType, arrParentValues), colCopies);
}

// The grouping of reference designators ("RDES_GROUPING" in the caller's Buffer) merges a child
// into a line that holds it already; a copy is a new object that no line holds, so each copy
// gets its own line whatever the grouping says.
bool IclsfuncDuplicate::copyItemObjectAsChild(QVariant& arrKeys, QVariant& colValues, QVariant& colCopies,
                                              QVariant& arrParentValues) {
    // One type serves for the copies and their parent; SpaceObject is not consulted here.
    const QString type = QStringLiteral("ITEM");
    return copy(type, arrKeys, colValues, parentOf(type, arrParentValues), colCopies);
}

bool IclsfuncDuplicate::duplicateObject(QVariant& colCopies) {
    // Set here as well as in copy(), because the checks below can return before copy() is reached.
    colCopies = zyl::vbCollection(zyl::Collection());
    const QString type = zyl::vbText(callerValue("SpaceObject"));
    const QVariant selected = callerValue("collSelectedObjects");
    if (!zyl::IsCollection(selected)) return false;
    const zyl::Collection selection = zyl::toCollection(selected);
    // Item 1 of the selection holds the key names and each later item the key values of one
    // object, so fewer than two items means there is nothing to copy. A count of 4 gives three
    // sources, items 2 to 4.
    if (selection.Count() < 2) return false;
    zyl::Collection values;
    for (int i = 2; i <= selection.Count(); ++i) values.Add(selection.item(i));
    return copy(type, selection.item(1), zyl::vbCollection(values), Parent(), colCopies);
}

}  // namespace zylfuncduplicate

// The factory makes a new instance on each call, so one user's last result does not show up in
// another's.
void registerZylFuncDuplicateComponent() {
    zyl::registerComponent(QStringLiteral("zylfuncDuplicate.IclsfuncDuplicate"),
                           [] { return std::make_shared<zylfuncduplicate::IclsfuncDuplicate>(); });
}
