/*
 * Sends version operations (check-out, check-in, their undoing, obsolete and restore) for one or
 * more objects and reports the outcome of each. The public methods read the objects from the
 * caller's buffer with targets and pass them to run, which packs them into one request, sends it
 * and fills m_collObjects, m_result, m_lastResult and m_lastErrData. Check-in first exchanges
 * shown revisions for those in work, and the selective check-out first lets the user tick
 * children. The caller has to be set before any of them: targets raises an error without it.
 */
#include "clsFuncVersions.h"
#include "IHostServices.h"
#include "ICommWrapper.h"
#include "IRequest.h"
#include "modUserText.h"

#include "clsCommWrapper2.h"
#include "zylfuncversions.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"
#include "xml/XmlText.h"
#include "modEnvironment.h"
#include "clsUtils.h"
#include "Logging.h"
#include "ResourceTexts.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

void registerZylFuncVersionsComponent() {
    zyl::registerComponent(QStringLiteral("zylfuncversions.Iclsfuncversions"),
                           [] { return std::make_shared<zylfuncversions::clsFuncVersions>(); });
}

namespace zylfuncversions {

namespace {

// A value that is no array becomes an empty list, so the callers test the size and need no type
// check.
QStringList versionsTexts(const QVariant& value) {
    if (zyl::IsArray(value)) return zyl::toArray(value).toStringList();
    return {};
}

// The "<Method>...</Method>" part of a request document.
QString versionsMethodPart(const QString& request, int* begin = nullptr, int* end = nullptr) {
    // Cuts from the first opening tag to the last closing one; 9 is the length of "</Method>", so
    // end lies just behind it. In "A<Method>x</Method>B" begin is 1, end is 19 and the part has 18
    // characters. A request without the pair raises an error, and begin and end are then left
    // unset.
    const int from = request.indexOf(QLatin1String("<Method>"));
    const int to = request.lastIndexOf(QLatin1String("</Method>"));
    if (from < 0 || to < from) zyl::vbRaise(zyl::err::UserError, QStringLiteral("The request builder wrote no method."));
    if (begin) *begin = from;
    if (end) *end = to + 9;
    return request.mid(from, to + 9 - from);
}

}  // namespace

// Reads the caller's buffer anew at each call. A missing parameter gives an empty variant, while a
// missing caller raises an error.
QVariant clsFuncVersions::param(const QString& name) const {
    if (!m_caller) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The versions component has no caller."));
    const zyl::Collection params = zyl::toCollection(zyl::PluginCaller(m_caller.data()).buffer());
    return params.Exists(name) ? params.item(name) : QVariant();
}

// A caller without a host and a host without a builder end in the same error, so the result is
// never null.
QObject* clsFuncVersions::requestBuilder() const {
    QObject* host = zyl::PluginCaller(m_caller.data()).host();
    QObject* request = host ? zyl::hostRequest(host) : nullptr;
    if (!request) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The caller's host has no request builder."));
    return request;
}

QObject* clsFuncVersions::comm() const {
    QObject* comm = zyl::PluginCaller(m_caller.data()).comm();
    if (!comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The caller has no communication wrapper."));
    return comm;
}

// A resource text of the caller's shared resources ("RESOURCE_OBJ"), or of the download
// folder's "zylres.xml" when the caller handed none.
QString clsFuncVersions::resText(const QString& key, const QString& fallback, const QStringList& args) const {
    // Fills the placeholders of the fallback in order: "%1 %2" with "P1" and "A" becomes "P1 A".
    const auto filled = [&args](QString text) {
        for (const QString& a : args) text = text.arg(a);
        return text;
    };
    try {
        IRes* res = zyl::resourcesOf(param(QStringLiteral("RESOURCE_OBJ")));
        if (!res) {
            // The own resource file is loaded at the first need and kept, so later texts do not
            // read it again.
            if (!m_ownResources) {
                m_ownResources = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
                m_ownResources->LoadResFile(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"));
            }
            res = m_ownResources.get();
        }
        QVariantList values;
        for (const QString& a : args) values << a;
        const QString text = zyl::resText(*res, key, values);
        // An empty text or the key itself counts as not found, and the fallback is used.
        return text.isEmpty() || text == key ? filled(fallback) : text;
    } catch (const zyl::VbError&) {
        // A failing lookup must not hide the message it was meant for, so the error ends here and
        // the fallback is shown.
        return filled(fallback);
    }
}

// Reads the key names, the type and the objects from the caller's buffer; names and type come back
// through the arguments. Missing names or a missing type raise an error, but an empty list of
// objects is a normal answer that the callers have to handle.
QList<clsFuncVersions::Target> clsFuncVersions::targets(QStringList& keyNames, QString& objectType) const {
    keyNames = versionsTexts(param(QStringLiteral("ARR_OBJ_KEYS")));
    objectType = zyl::vbText(param(QStringLiteral("OBJECT_TYPE")));
    // Two key names are the least, because run builds the method id and the outcome entry from the
    // first two values.
    if (keyNames.size() < 2 || objectType.isEmpty())
        zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("The objects to change are not named."));
    // Key names become element names of the request: only names as the metadata writes them.
    static const QRegularExpression elementName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\-]*$"));
    // The names are written into the request without encoding, unlike the values, so an unfit name
    // has to stop here. "PART.REVISION" passes; "1X" and "A B" raise an error.
    for (const QString& k : keyNames)
        if (!elementName.match(k).hasMatch())
            zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("\"%1\" is not a key field name.").arg(k));
    QList<Target> list;
    const QVariant values = param(QStringLiteral("ARR_OBJ_VALUES"));
    // An entry with fewer than two values or an empty first value is left out without a message.
    auto add = [&](const QVariant& array) {
        const QStringList v = versionsTexts(array);
        if (v.size() >= 2 && !v.first().isEmpty()) list << Target{v};
    };
    // The parameter may be a collection of value arrays or a single value array; both end in the
    // same list.
    if (zyl::IsCollection(values)) {
        for (const QVariant& item : zyl::toCollection(values).items()) add(item);
    } else {
        add(values);
    }
    return list;
}

// Sends one server method for all objects in a single request and sorts the answers back to them.
// True means at least one object succeeded, so a partly refused call is also true; m_lastResult
// then holds the first refusal and m_collObjects the outcome of each object.
bool clsFuncVersions::run(const QString& serverMethod, const QString& extraParams, const QList<Target>& objects,
                          const QStringList& keyNames, const QString& objectType, const QString& quiet) {
    // Cleared before the test for an empty list, so a call without objects does not leave the
    // results of an earlier one behind.
    m_collObjects = QVariant();
    m_result.clear();
    m_lastResult.clear();
    m_lastErrData = QVariant();
    if (objects.isEmpty()) return false;

    IclsRequest* builder = zyl::objectAs<IclsRequest>(requestBuilder());
    QString head, tail, methods;
    for (const Target& t : objects) {
        QString fragment = QStringLiteral("<OBJECTS><IN_OBJECT ID=\"") + zyl::xmlEncode(objectType) + QStringLiteral("\" TYPE=\"\">");
        // Key names and values are paired by place; an object with too few values gets empty
        // elements for the rest.
        for (int i = 0; i < keyNames.size(); ++i)
            fragment += QLatin1Char('<') + keyNames[i] + QLatin1Char('>') + zyl::xmlEncode(t.values.value(i)) +
                        QStringLiteral("</") + keyNames[i] + QLatin1Char('>');
        fragment += QStringLiteral("</IN_OBJECT></OBJECTS>");
        // The builder keeps objects and parameters between calls, so both are set again before
        // each buildrequest.
        builder->setobjects(fragment);
        builder->setparams(QStringLiteral("<PARAMS>") + extraParams + QStringLiteral("</PARAMS>"));
        const QString request = builder->buildrequest(serverMethod);
        int begin = 0, end = 0;
        QString method = versionsMethodPart(request, &begin, &end);
        // The builder writes a whole document for each object, but one envelope is wanted. The
        // parts around the method are taken from the first document, and from the others just the
        // method: three objects give head, three methods, tail.
        if (head.isEmpty()) {
            head = request.left(begin);
            tail = request.mid(end);
        }
        static const QRegularExpression id(QStringLiteral("<MethodID>[^<]*</MethodID>"));
        // Each method gets an id of its own made from the first two values: "P1" and "A" give
        // "P1A".
        const QString methodId = QStringLiteral("<MethodID>") + zyl::xmlEncode(t.values.value(0) + t.values.value(1)) +
                                 QStringLiteral("</MethodID>");
        // An id already written is replaced; otherwise the new one goes right behind the name, 7
        // being the length of "</Name>".
        if (method.contains(id)) method.replace(id, methodId);
        else method.insert(method.indexOf(QLatin1String("</Name>")) + 7, methodId);
        methods += method;
    }
    // Place 0 is the request; places 1 and 2 are read after the call as the result code and the
    // error text.
    QVariantList args{head + methods + tail, QString(), QVariant()};
    m_result = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(comm()), args));
    const QString envelope = zyl::vbText(args.value(1)).toUpper();

    zyl::XmlDocument doc;
    QList<zyl::XmlNode> responses;
    // An empty or unreadable reply leaves the list of responses empty, and each object then gets
    // the result of the request as a whole.
    if (!m_result.isEmpty() && doc.loadXML(m_result)) {
        const zyl::XmlNodeList list = doc.selectNodes(QStringLiteral("//MethodResponse"));
        for (int i = 0; i < list.length(); ++i) responses << list.item(i);
    }
    zyl::Collection outcomes;
    QStringList shown;
    bool anyDone = false;
    // Responses are matched to objects by place, not by method id, so the methods have to be sent
    // in the order of the objects. With three objects and two responses the third one takes the
    // branch for no answer.
    for (int i = 0; i < objects.size(); ++i) {
        const Target& t = objects[i];
        QString outcome, text;
        QVariant data = QString();
        if (i < responses.size()) {
            const zyl::XmlNode r = responses[i];
            outcome = r.selectSingleNode(QStringLiteral("ResultCode")).text().toUpper();
            const zyl::XmlNodeList messages = r.selectNodes(QStringLiteral("Messages/Message"));
            QStringList descriptions;
            for (int m = 0; m < messages.length(); ++m) {
                descriptions << messages.item(m).selectSingleNode(QStringLiteral("Description")).text();
                // Error data is taken from the first message alone, and just when its Data element
                // has child elements; otherwise data stays an empty string.
                if (m == 0) {
                    const zyl::XmlNode d = messages.item(m).selectSingleNode(QStringLiteral("Data"));
                    if (!d.isNull() && d.elementChildren().length() > 0) data = d.xml();
                }
            }
            text = descriptions.join(QLatin1Char('\n'));
        } else {
            // No answer for this object (the request failed as a whole).
            outcome = envelope.isEmpty() ? QStringLiteral("ERROR") : envelope;
            text = zyl::vbText(args.value(2));
            // A success code of the whole request proves nothing for an object without a response,
            // so it is turned into an error.
            if (clsCommWrapper2::IsSuccessCode(outcome)) outcome = QStringLiteral("ERROR");
        }
        const bool done = clsCommWrapper2::IsSuccessCode(outcome);
        anyDone = anyDone || done;
        if (!done) {
            // The first refusal decides m_lastResult and m_lastErrData; later ones appear in the
            // outcomes.
            if (m_lastResult.isEmpty()) {
                m_lastResult = text.isEmpty() ? outcome : text;
                m_lastErrData = data;
            }
            // Equal sentences are shown once, so ten objects refused for the same reason give one
            // line. A text containing the quiet code is not shown at all, yet it is still kept in
            // m_lastResult and in the outcomes.
            const QString sentence = modUserText::UserMessage(text);
            if (!text.isEmpty() && (quiet.isEmpty() || !text.contains(quiet)) && !shown.contains(sentence)) shown << sentence;
        }
        // Layout of an outcome: 0 and 1 the first two key values, 2 the result code in upper case,
        // 3 the text, 4 the error data. There is one entry per object, in the order of the
        // request.
        zyl::VbArray entry = zyl::VbArray::make1(0, 4);
        entry.set(0, t.values.value(0));
        entry.set(1, t.values.value(1));
        entry.set(2, outcome);
        entry.set(3, text);
        entry.set(4, data);
        outcomes.Add(zyl::vbArray(entry));
    }
    m_collObjects = zyl::vbCollection(outcomes);
    if (m_lastResult.isEmpty()) m_lastResult = QStringLiteral("OK");
    // One box for all refusals, shown after the results are complete.
    if (!shown.isEmpty())
        zyl::MsgBox(shown.join(QLatin1Char('\n')), zyl::vb::OKOnly | zyl::vb::Exclamation,
                    resText(QStringLiteral("TTL_VERSION_OPERATION_REFUSED"), QStringLiteral("Not done")));
    return anyDone;
}

bool clsFuncVersions::CheckOutObject() {
    QStringList keys;
    QString type;
    const QList<Target> objects = targets(keys, type);
    // Just the text "TRUE", in any case, asks for a major revision; a missing or different value
    // sends "No".
    const bool major = zyl::vbText(param(QStringLiteral("MAJOR"))).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    // A refusal with "E-010108" is left to the calling code: run shows no message for it but keeps
    // its text as the last result.
    return run(QStringLiteral("CheckOutObject"), major ? QStringLiteral("<Major>Yes</Major>") : QStringLiteral("<Major>No</Major>"),
               objects, keys, type, QStringLiteral("E-010108"));
}

// A check-in concerns the revision in work. A released structure shows the revision that was
// checked out (UNDER_CHANGE, or RELEASED while its new revision is made), not the one in work,
// so a check-in there sent the shown revision and the server refused it ("... is UNDER_CHANGE,
// not in work"). Each object whose revision is not in work is replaced by the revision in work
// made from it, when there is one; otherwise it is sent as it is and the server's refusal says
// why.
bool clsFuncVersions::CheckInObject() {
    QStringList keys;
    QString type;
    QStringList notInWork;
    // The exchange may shorten the list: an object with nothing in work is left out and its
    // sentence put in notInWork. If none remains, run sends nothing and answers false.
    const QList<Target> objects = revisionsInWork(targets(keys, type), keys, type, notInWork);
    const bool done = run(QStringLiteral("CheckInObject"), QString(), objects, keys, type);
    if (!notInWork.isEmpty()) {
        // This has to follow run, which clears m_lastResult. A refusal by the server stays; an
        // empty result or "OK" gives way to the first sentence about a revision not in work.
        if (m_lastResult.isEmpty() || m_lastResult == QLatin1String("OK")) m_lastResult = notInWork.first();
        zyl::MsgBox(notInWork.join(QLatin1Char('\n')), zyl::vb::OKOnly | zyl::vb::Exclamation,
                    resText(QStringLiteral("TTL_VERSION_OPERATION_REFUSED"), QStringLiteral("Not done")));
    }
    return done;
}

// Returns the objects to send, each as shown or with its revision exchanged, and adds to notInWork
// a sentence for each one left out. Every object is queried by itself inside its own try block, so
// a failure with one does not hold up the others.
QList<clsFuncVersions::Target> clsFuncVersions::revisionsInWork(const QList<Target>& objects, const QStringList& keyNames,
                                                                const QString& objectType, QStringList& notInWork) const {
    // The exchange needs exactly a key and a revision; objects with other keys are returned
    // unchanged.
    if (keyNames.size() != 2 || !keyNames.at(1).endsWith(QLatin1String(".REVISION"))) return objects;
    const QString statusField = objectType + QStringLiteral(".STATUS");
    const QString previousField = objectType + QStringLiteral(".PREV_REVISION");
    QList<Target> result;
    for (const Target& t : objects) {
        Target chosen = t;
        bool keep = true;
        try {
            // Four rows for the fields to read: key, revision, status and previous revision. The
            // names go into column 0, and column 1 stays empty.
            zyl::VbArray fields = zyl::VbArray::make2(0, 3, 0, 1);
            const QStringList names{keyNames.at(0), keyNames.at(1), statusField, previousField};
            for (int i = 0; i < names.size(); ++i) fields.at(i, 0) = names.at(i);
            clsUtils utils;
            // Asks by the first key alone, so that the rows of the other revisions come back along
            // with the one shown.
            const QString objectsXml = utils.getObjectsXmlForQueryByKeys(
                objectType, zyl::vbArray(fields), zyl::vbArray(zyl::VbArray::fromStrings({keyNames.at(0)})),
                zyl::vbArray(zyl::VbArray::fromStrings({t.values.value(0)})), QString(), false);
            IclsRequest* builder = zyl::objectAs<IclsRequest>(requestBuilder());
            builder->setobjects(objectsXml);
            builder->setparams(QStringLiteral("<PARAMS></PARAMS>"));
            QVariantList args{builder->buildrequest(QStringLiteral("SelkoQuery")),
                              QString(), QVariant()};
            const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(comm()), args));
            const QString code = zyl::vbText(args.value(1)).toUpper();
            zyl::XmlDocument doc;
            if ((code == QLatin1String("OK") || code == QLatin1String("WARNING")) && doc.loadXML(reply)) {
                const zyl::XmlNodeList rows = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
                QString shownStatus;
                // Finds the status of the shown revision among the rows. It stays empty when that
                // revision is not in the reply.
                for (int i = 0; i < rows.length(); ++i)
                    if (rows.item(i).getAttribute(keyNames.at(1)) == t.values.value(1))
                        shownStatus = rows.item(i).getAttribute(statusField);
                // "UNDEFINED" is the status the code takes for in work, so such an object is sent
                // as it is. So is one whose status was not found, because nothing is known against
                // it.
                if (!shownStatus.isEmpty() && shownStatus != QLatin1String("UNDEFINED")) {
                    keep = false;
                    for (int i = 0; i < rows.length(); ++i) {
                        const zyl::XmlNode row = rows.item(i);
                        // The revision wanted is in work and names the shown one as its
                        // predecessor. If A is shown as RELEASED and the rows hold B with status
                        // "UNDEFINED" and previous revision A, B is sent in place of A. The first
                        // such row is taken.
                        if (row.getAttribute(statusField) == QLatin1String("UNDEFINED") &&
                            row.getAttribute(previousField) == t.values.value(1)) {
                            chosen.values[1] = row.getAttribute(keyNames.at(1));
                            keep = true;
                            break;
                        }
                    }
                    // Nothing of it is in work: the user is told what to do rather than shown the
                    // server's refusal code.
                    if (!keep)
                        notInWork << resText(QStringLiteral("MSG_CHECK_IN_NOT_IN_WORK"),
                                             QStringLiteral("%1 %2 %3 is %4 and no revision of it is in work: check it out "
                                                            "and change it before you check it in."),
                                             // The type and the status by their captions, never as stored.
                                             {modUserText::TypeCaption(objectType), t.values.value(0), t.values.value(1),
                                              modUserText::ValueCaption(statusField, shownStatus).toLower()});
                }
            }
        } catch (const zyl::VbError& e) {
            // The revision is sent as shown; the server's answer says what is wrong with it.
            zyl::logSkippedStep(zyl::lcComponents(), "clsFuncVersions:CheckInObject",
                                QStringLiteral("the revision in work of ") + t.values.join(QLatin1Char(' ')), e);
        }
        // Still true after a failed query or an unreadable reply, so those objects are sent as
        // shown.
        if (keep) result << chosen;
    }
    return result;
}

bool clsFuncVersions::UndoCheckInObject() {
    QStringList keys;
    QString type;
    const QList<Target> objects = targets(keys, type);
    return run(QStringLiteral("UndoCheckIn"), QString(), objects, keys, type);
}

// Works like the other operations but also hands the server's whole reply to the caller. The reply
// is set on failure too, and is empty when there was no object to send.
bool clsFuncVersions::UndoCheckOutObject(QVariant& reply) {
    QStringList keys;
    QString type;
    const QList<Target> objects = targets(keys, type);
    const bool done = run(QStringLiteral("UndoCheckOut"), QString(), objects, keys, type);
    reply = m_result;
    return done;
}

// Differs from its neighbours in the server method alone; messages and results come from run.
bool clsFuncVersions::MakeItemObsolete() {
    QStringList keys;
    QString type;
    const QList<Target> objects = targets(keys, type);
    return run(QStringLiteral("MakeObsolete"), QString(), objects, keys, type);
}

bool clsFuncVersions::RestoreItemObsolete() {
    QStringList keys;
    QString type;
    const QList<Target> objects = targets(keys, type);
    return run(QStringLiteral("RestoreObsolete"), QString(), objects, keys, type);
}

bool clsFuncVersions::SelectiveCheckOut() { return selective(false); }
bool clsFuncVersions::SelectiveCheckOutMajor() { return selective(true); }

// The structure below the current object (every level, in force today) from the tree query;
// the user ticks the children to check out with it.
bool clsFuncVersions::selective(bool major) {
    QStringList keys;
    QString type;
    const QList<Target> objects = targets(keys, type);
    if (objects.isEmpty()) return false;
    // The first object is the root of the tree; further ones in the caller's list are not used
    // here.
    const Target root = objects.first();

    IclsRequest* builder = zyl::objectAs<IclsRequest>(requestBuilder());
    // The fields to return are named by empty elements: the keys, the name and the status. The
    // list below reads these same fields from each row, so a new column has to be added here and
    // in headings.
    QString fragment = QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">");
    for (const QString& k : keys) fragment += QLatin1Char('<') + k + QStringLiteral("></") + k + QLatin1Char('>');
    // The name field repeats the type: "PART" gives "PART.PART_NAME".
    const QString nameField = type + QStringLiteral(".") + type + QStringLiteral("_NAME");
    const QString statusField = type + QStringLiteral(".STATUS");
    fragment += QLatin1Char('<') + nameField + QStringLiteral("></") + nameField + QLatin1Char('>');
    fragment += QLatin1Char('<') + statusField + QStringLiteral("></") + statusField + QLatin1Char('>');
    fragment += QStringLiteral("</SELECT_FIELDS><IN_OBJECT ID=\"") + zyl::xmlEncode(type) + QStringLiteral("\" TYPE=\"\">");
    for (int i = 0; i < keys.size(); ++i)
        fragment += QLatin1Char('<') + keys[i] + QLatin1Char('>') + zyl::xmlEncode(root.values.value(i)) + QStringLiteral("</") +
                    keys[i] + QLatin1Char('>');
    fragment += QStringLiteral("</IN_OBJECT></OBJECTS>");
    builder->setobjects(fragment);
    builder->setparams(QStringLiteral("<PARAMS><Mode>RELEASED</Mode><Levels>0</Levels><IsRoot>No</IsRoot></PARAMS>"));
    const QString request = builder->buildrequest(QStringLiteral("SelkoQueryEffectiveTree"));
    QVariantList args{request, QString(), QVariant()};
    const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(comm()), args));
    const QString code = zyl::vbText(args.value(1)).toUpper();
    // A refused query ends here with a message, before a dialog is built. This path does not set
    // m_lastResult.
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        const QString why = zyl::vbText(args.value(2));
        zyl::MsgBox(why.isEmpty() ? code : modUserText::UserMessage(why), zyl::vb::OKOnly | zyl::vb::Critical);
        return false;
    }

    // The dialog belongs to the caller's window when the caller is a widget; otherwise it has no
    // parent.
    QDialog dialog(qobject_cast<QWidget*>(m_caller.data()) ? qobject_cast<QWidget*>(m_caller.data())->window() : nullptr);
    dialog.setWindowTitle(resText(major ? QStringLiteral("TTL_SELECTIVE_CHECK_OUT_MAJOR") : QStringLiteral("TTL_SELECTIVE_CHECK_OUT"),
                                  QStringLiteral("Selective check-out")));
    dialog.setWindowModality(Qt::WindowModal);
    auto* label = new QLabel(root.values.join(QLatin1Char(' ')), &dialog);
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("lstStructure"));
    // The keys come first, so columns 0 to keys.size() - 1 hold the key values. Reading the ticked
    // rows below relies on this order.
    QStringList headings = keys;
    headings << nameField << statusField;
    // Column titles: the labels the UI definitions give the fields, else the field names.
    QStringList titles;
    zyl::XmlDocument uiDef;
    // When the definitions cannot be loaded the titles stay the field names and the dialog works
    // as before.
    const bool haveUiDef = uiDef.loadShared(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("ui_def.xml"));
    for (const QString& h : headings) {
        QString title = h;
        if (haveUiDef) {
            const zyl::XmlNode attr = uiDef.selectSingleNode(QStringLiteral("//ATTR[@ID=") + zyl::xpathLiteral(h) + QLatin1Char(']'));
            const QString label = attr.isNull() ? QString() : attr.getAttribute(QStringLiteral("UI_L"));
            // The label is looked up as a resource key and also serves as the fallback, so a label
            // without a resource text is shown as it stands.
            if (!label.isEmpty()) title = resText(label, label);
        }
        titles << title;
    }
    list->setHeaderLabels(titles);
    list->setRootIsDecorated(false);
    // A child can occur in several places of the tree; the set keeps it to one line, so it cannot
    // be ticked and sent twice.
    QSet<QString> seen;
    // If the reply gives no rowset the list stays empty, and OK then checks out the root alone.
    if (const std::unique_ptr<zyl::Recordset> rows = zyl::Recordset::open(reply)) {
        while (!rows->eof()) {
            QStringList values;
            for (const QString& h : headings) values << zyl::vbText(rows->Fields().Item(h).Value());
            const QString id = values.mid(0, keys.size()).join(QLatin1Char('|'));
            // Left out are rows without a first key value, the root itself, which is sent anyway,
            // and keys already listed. With the keys "P1" and "A" the id compared is "P1|A".
            if (!values.value(0).isEmpty() && values.mid(0, keys.size()) != root.values.mid(0, keys.size()) && !seen.contains(id)) {
                seen.insert(id);
                auto* item = new QTreeWidgetItem(list, values);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                // Setting a state is what makes the check box appear; nothing is ticked at the
                // start.
                item->setCheckState(0, Qt::Unchecked);
            }
            rows->MoveNext();
        }
    }
    list->header()->resizeSections(QHeaderView::ResizeToContents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(resText(QStringLiteral("BTN_OK"), QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(resText(QStringLiteral("BTN_CANCEL"), QStringLiteral("Cancel")));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(600, 400);
    // On cancel run is not reached, so nothing is sent and the results of an earlier operation
    // stay as they were.
    if (dialog.exec() != QDialog::Accepted) return false;

    // The root goes first and needs no tick; its outcome is therefore the first entry of
    // m_collObjects.
    QList<Target> chosen{root};
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked) continue;
        QStringList values;
        // The key values are read back from the leading columns, giving a target of the same form
        // as those from targets.
        for (int k = 0; k < keys.size(); ++k) values << item->text(k);
        chosen << Target{values};
    }
    // The root and the ticked children travel in one request. Unlike in CheckOutObject no quiet
    // code is passed here.
    return run(QStringLiteral("CheckOutObject"), major ? QStringLiteral("<Major>Yes</Major>") : QStringLiteral("<Major>No</Major>"),
               chosen, keys, type);
}

}  // namespace zylfuncversions
