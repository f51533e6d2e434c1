/*
 * Lets the user find existing objects on the server and hands the chosen ones back through
 * QVariant outputs. Both entry points go through choose(), which runs the modal dialog and lends
 * it two callbacks: searchServer() for the query and the caller's resources for the texts. The
 * calling workspace supplies host, request builder and communication object, so CallingClass has
 * to be set before a window is shown. Outputs are written only after an accepted choice.
 */
#include "DirectLink.h"
#include "CommResponse.h"
#include "IHostServices.h"
#include "IObjectDefinitions.h"
#include "ICommWrapper.h"
#include "IRequest.h"
#include "modUserText.h"

#include "clsCommWrapper2.h"
#include "DirectLinkDialog.h"
#include "zyldirectlink.h"

#include "IComm.h"
#include "LinkPluginSupport.h"
#include "clsUtils.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Collection.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNodeList.h"

#include <QTableWidget>

namespace zyldirectlink {

namespace {

// typesFor() uses this list twice: to recognise a kind that is itself an object type, and as the
// types probed for a reference link. Its order is the order in which linked types are offered.
const char* const kCandidateTypes[] = {"ITEM", "DOC", "FOLDER", "FORMULA", "MATERIAL"};

QObject* objectDefinitions(QObject* host) { return zyl::hostObjDef(host); }

// The name field of a type: "ITEM.ITEM_NAME", "DOC.DOC_NAME", ...
QString nameFieldOf(const QString& type) { return type + QLatin1Char('.') + type + QStringLiteral("_NAME"); }

// Builds one query from the patterns, sends it over the caller's connection and turns the answer
// into rows. False comes with a text in error for the dialog to show; a search that matches
// nothing is a success with empty rows.
bool searchServer(const zylfunclink::LinkCaller& caller, const QString& type, const QString& keyPattern,
                  const QString& namePattern, QStringList& keyNames, QList<FoundRow>& rows, QString& error) {
    rows.clear();
    keyNames = zyl::toArray(zyl::objectAs<IObjectDefinitions>(objectDefinitions(caller.host()))->getObjectKeys(type))
                   .toStringList();
    // The key names define the query fields, the condition and the grid columns, so without them
    // no request is sent.
    if (keyNames.isEmpty()) {
        error = caller.res("MSG_DIRECT_LINK_NO_KEYS", type);
        return false;
    }
    const QString nameField = nameFieldOf(type);
    // Bounds are inclusive: one row per key and a last one for the name. With two keys the rows
    // are 0 to 2 and the name sits in row 2.
    zyl::VbArray fields = zyl::VbArray::make2(0, int(keyNames.size()), 0, 1);
    for (int i = 0; i < keyNames.size(); ++i) fields.at(i, 0) = keyNames.at(i);
    fields.at(int(keyNames.size()), 0) = nameField;
    QStringList conditionFields, conditionValues;
    // Only the first key is matched against the pattern. With both patterns blank the condition
    // becomes "*" on that key, so the query still has one; with a name pattern alone the key
    // condition is left out; with both filled in, both conditions are sent.
    if (!keyPattern.trimmed().isEmpty() || namePattern.trimmed().isEmpty()) {
        conditionFields << keyNames.first();
        conditionValues << (keyPattern.trimmed().isEmpty() ? QStringLiteral("*") : keyPattern.trimmed());
    }
    if (!namePattern.trimmed().isEmpty()) {
        conditionFields << nameField;
        conditionValues << namePattern.trimmed();
    }
    clsUtils utils;
    const QString objects = utils.getObjectsXmlForQueryByKeys(type, zyl::vbArray(fields),
                                                              zyl::vbArray(zyl::VbArray::fromStrings(conditionFields)),
                                                              zyl::vbArray(zyl::VbArray::fromStrings(conditionValues)),
                                                              QString(), false);
    IclsRequest* request = zyl::objectAs<IclsRequest>(caller.request());
    request->setobjects(objects);
    request->setparams(QStringLiteral("<PARAMS></PARAMS>"));
    const QString text = request->buildrequest(QStringLiteral("SelkoQuery"));
    // The call writes its results back into this list; the result code is read from position 1
    // below.
    QVariantList args{text, QString(), QVariant()};
    SendRequestWith(*zyl::objectAs<IclsCommWrapper>(caller.comm()), args);
    const QString code = zyl::vbText(args.value(1)).toUpper();
    auto* response = qobject_cast<ICommResponse*>(zyl::commResponse(caller.comm()));
    // Stays null when the answer is no ICommResponse or holds no method response; the code below
    // tests for that. Collections count from 1.
    ICommMethodResponse* first = nullptr;
    if (response) {
        const zyl::Collection methods = response->MethodResponses();
        if (methods.Count() >= 1) first = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1)));
    }
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        error.clear();
        // The method's own messages come before those of the whole response. The loop stops at the
        // first one that yields a sentence, and a general text stands in when none does.
        zyl::Collection messages = first ? first->Messages() : (response ? response->Messages() : zyl::Collection());
        for (int i = 1; i <= messages.Count() && error.isEmpty(); ++i)
            if (auto* m = qobject_cast<ICommMessage*>(zyl::toObject(messages.item(i))))
                error = modUserText::ServerSentence(m->Description());
        if (error.isEmpty()) error = caller.res("MSG_LINK_NOT_MADE_NO_ANSWER");
        return false;
    }
    zyl::XmlDocument doc;
    if (first && doc.loadXML(first->Xml())) {
        const zyl::XmlNodeList found = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
        for (int i = 0; i < found.length(); ++i) {
            const zyl::XmlNode row = found.item(i);
            FoundRow r;
            // Key values are appended in the order of keyNames, which the grid columns and the
            // callers' key arrays rely on.
            for (const QString& key : keyNames) r.keys << row.getAttribute(key);
            r.name = row.getAttribute(nameField);
            rows << r;
        }
    }
    return true;
}

}  // namespace

// Kinds are compared case-sensitively. "DOC" gives DOC alone; "parent-child" from ITEM with a link
// only to DOC gives ITEM, DOC. For "Reference" the workspace's own type is not put first, but it
// still appears if it has a link to itself.
QStringList DirectLink::typesFor(const QString& kind, const QString& spaceObject,
                                 const std::function<QString(const QString&, const QString&)>& linkOf) {
    QStringList types;
    if (kind == QLatin1String("Attch")) return {"ITEM", "DOC", "FORMULA", "MATERIAL"};
    for (const char* candidate : kCandidateTypes)
        if (kind == QLatin1String(candidate)) return {kind};
    if (kind != QLatin1String("Reference")) types << spaceObject;
    for (const char* candidate : kCandidateTypes) {
        const QString type = QString::fromLatin1(candidate);
        if (!types.contains(type) && !linkOf(spaceObject, type).isEmpty()) types << type;
    }
    return types;
}

bool DirectLink::ShowDirectLink(QVariant& kind, QVariant& keys, QVariant& values, QVariant& type) {
    QVariant extra;
    return ShowDirectLink(kind, keys, values, type, extra);
}

bool DirectLink::choose(const QStringList& types, bool single, QStringList& keyNames, QList<FoundRow>& rows,
                        QString& type) {
    const zylfunclink::LinkCaller caller(m_caller);
    // Both callbacks hold caller by reference. That works because exec() blocks inside this method
    // and the dialog, declared later, is destroyed before caller.
    DirectLinkDialog dialog(
        types,
        [&caller](const QString& t, const QString& keyPattern, const QString& namePattern, QStringList& names,
                  QList<FoundRow>& found, QString& error) {
            return searchServer(caller, t, keyPattern, namePattern, names, found, error);
        },
        [&caller](const char* key, const QString& value) {
            return value.isEmpty() ? caller.res(QString::fromLatin1(key)) : caller.res(QString::fromLatin1(key), value);
        });
    if (single) dialog.grdResults()->setSelectionMode(QAbstractItemView::SingleSelection);
    // The test for an empty choice guarantees callers at least one row, so they may use
    // rows.first() unchecked.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenRows().isEmpty()) return false;
    keyNames = dialog.keyNames();
    rows = dialog.chosenRows();
    type = dialog.chosenType();
    return true;
}

bool DirectLink::ShowDirectLink(QVariant& kind, QVariant& keys, QVariant& values, QVariant& type, QVariant& extra) {
    const zylfunclink::LinkCaller caller(m_caller);
    QObject* defs = objectDefinitions(caller.host());
    // A failing lookup or missing definitions count as no link, so that type is merely not offered
    // and the window still opens.
    const auto linkOf = [defs](const QString& from, const QString& to) {
        try {
            return defs ? zyl::vbText(zyl::objectAs<IObjectDefinitions>(defs)->getLinkBetween2Obj(from, to, QStringLiteral("REFERENCE_LINK")))
                        : QString();
        } catch (...) {
            return QString();
        }
    };
    QStringList keyNames;
    QList<FoundRow> rows;
    QString chosenType;
    if (!choose(typesFor(zyl::vbText(kind), caller.spaceObject(), linkOf), false, keyNames, rows, chosenType)) return false;
    keys = zyl::vbArray(zyl::VbArray::fromStrings(keyNames));
    zyl::Collection list;
    for (const FoundRow& row : rows) list.Add(zyl::vbArray(zyl::VbArray::fromStrings(row.keys)));
    // Even a single chosen object goes out as a list of one here, whereas ShowAddToCollection
    // hands over its bare key array.
    values = zyl::vbCollection(list);
    type = chosenType;
    extra = rows.first().name;
    return true;
}

// Several rows may be chosen at once: one chosen object gives its key values, several give a
// list of them in the order chosen (the workspace adds each).
bool DirectLink::ShowAddToCollection(QVariant& values) {
    const zylfunclink::LinkCaller caller(m_caller);
    QStringList keyNames;
    QList<FoundRow> rows;
    QString chosenType;
    if (!choose({caller.spaceObject()}, false, keyNames, rows, chosenType)) return false;
    if (rows.size() == 1) {
        values = zyl::vbArray(zyl::VbArray::fromStrings(rows.first().keys));
        return true;
    }
    zyl::Collection list;
    for (const FoundRow& row : rows) list.Add(zyl::vbArray(zyl::VbArray::fromStrings(row.keys)));
    values = zyl::vbCollection(list);
    return true;
}

}  // namespace zyldirectlink

void registerZylDirectLinkComponent() {
    zyl::registerComponent(QStringLiteral("zyldirectlink.IclsDirectLink"),
                           [] { return std::make_shared<zyldirectlink::DirectLink>(); });
}
