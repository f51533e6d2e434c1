// The object functions of a workspace (Iclsfuncobjs.h).

#include "Iclsfuncobjs.h"
#include "CommResponse.h"
#include "IHostServices.h"
#include "ICommWrapper.h"
#include "IAttributesControl.h"
#include "IAttributesDialog.h"
#include "IRequest.h"
#include "modUserText.h"

#include "Collection.h"
#include "zylfuncobjs.h"

#include "clsCommWrapper2.h"
#include "IComm.h"
#include "clsUtils.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"
#include "xml/XmlText.h"
#include "ResourceTexts.h"

#include <QMetaMethod>

#include <QLocale>

#include <cmath>

namespace zylfuncobjs {

namespace {

// Registry identifier of the attributes dialog. showAttributes() and updateObjects() each create a
// dialog of their own from it for every call.
const char* const kAttributesId = "zylAttrs.IclsAttributes";

// Turns a key or value array into texts, walking the array's own bounds so that its base does not
// matter. Anything that is not an array gives an empty list, which later yields no key elements.
QStringList funcObjsTexts(const QVariant& array) {
    QStringList texts;
    if (!zyl::IsArray(array))
        return texts;
    const zyl::VbArray a = zyl::toArray(array);
    for (int i = a.lbound(); i <= a.ubound(); ++i) texts << zyl::vbText(a.at(i));
    return texts;
}

// Pairs names and values by position and escapes only the values, so each name must already be a
// valid XML element name. A missing value gives an empty element: names A, B with the single value
// 1 become <A>1</A><B></B>.
QString funcObjsKeysXml(const QStringList& names, const QStringList& values) {
    QString out;
    for (int i = 0; i < names.size(); ++i)
        out += QLatin1Char('<') + names.at(i) + QLatin1Char('>') + zyl::xmlEncode(values.value(i)) + QStringLiteral("</") +
               names.at(i) + QLatin1Char('>');
    return out;
}

}  // namespace

// Every route to the workspace passes here, so a CallingClass that was not set, or was destroyed
// since (the QPointer is then null), ends in a VbError and not in a null dereference.
QObject* Iclsfuncobjs::caller() const {
    if (!m_caller)
        throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                           QStringLiteral("Object variable or With block variable not set (CallingClass)"),
                           QStringLiteral("zylfuncobjs.Iclsfuncobjs"));
    return m_caller.data();
}

// Reads the property by name at the time of the call; nothing is cached, so a change in the
// workspace is seen by the next function.
QVariant Iclsfuncobjs::callerValue(const char* name) const { return zyl::GetProperty(caller(), QString::fromLatin1(name)); }

QString Iclsfuncobjs::objectType() const { return zyl::vbText(callerValue("SpaceObject")); }

// The host is asked for through the workspace each time, so a text can be fetched only while
// CallingClass is set.
QString Iclsfuncobjs::res(const QString& key, const QVariantList& args) const {
    return zyl::hostResText(zyl::vbObject(zyl::PluginCaller(caller()).host()), key, args);
}

QList<QPair<QString, QString>> Iclsfuncobjs::valuesToUpdate(const QVariant& arrGridData) {
    QList<QPair<QString, QString>> rows;
    if (!zyl::IsArray(arrGridData))
        return rows;
    const zyl::VbArray data = zyl::toArray(arrGridData);
    // Rows and columns are addressed as a table, so an array of another shape yields no values,
    // and updateObjects() then sends nothing.
    if (data.dimensions() != 2)
        return rows;
    for (int i = data.lbound(1); i <= data.ubound(1); ++i) {
        // Both columns are counted from the lower bound of the second dimension: with bounds 0 to
        // 1 the name is in 0 and the value in 1, with bounds 1 to 2 they are in 1 and 2.
        const QVariant value = data.at(i, data.lbound(2) + 1);
        const QString name = zyl::vbText(data.at(i, data.lbound(2)));
        if (zyl::IsEmpty(value) || name.isEmpty())
            continue;
        // The dialog hands its values escaped for XML; the request builder escapes them once.
        rows.append({name, zyl::xmlDecode(zyl::vbText(value))});
    }
    return rows;
}

// The attributes dialog for the workspace's type; with the current row's keys and values
// when `withRow`. The dialog's control keeps the server's reply and the object's keys.
bool Iclsfuncobjs::showAttributes(int mode, const QString& flag, bool withRow) {
    // The type is read once, so the keys, the order number check and the dialog all work with the
    // same one.
    const QString type = objectType();
    const std::shared_ptr<QObject> dialog = zyl::CreateObject(QString::fromLatin1(kAttributesId));
    QVariant keys = zyl::vbMissing(), values = zyl::vbMissing();
    if (withRow) {
        // The values are fetched for exactly these keys, so the two arrays belong together and
        // must be passed on as a pair. Without a row both stay "missing" arguments.
        keys = zyl::CallByName(caller(), QStringLiteral("getKeysForObject"), QVariantList{type});
        values = zyl::CallByName(caller(), QStringLiteral("getValuesFromTree"), QVariantList{keys});
    }
    // A new order opens with the number the server proposes for it (the workspace asks).
    if (mode == 1 && type == QLatin1String("EO") && caller() && caller()->metaObject()->indexOfMethod("proposedOrderId()") >= 0 &&
        caller()->metaObject()->method(caller()->metaObject()->indexOfMethod("proposedOrderId()")).access() == QMetaMethod::Public) {
        // Reached only for a workspace with a public proposedOrderId() without arguments;
        // indexOfMethod matches the full signature and answers -1 when there is none. Other
        // workspaces open the dialog with no preset.
        const QString proposed = zyl::vbText(zyl::CallByName(caller(), QStringLiteral("proposedOrderId")));
        if (!proposed.isEmpty()) {
            // One row of two columns, the attribute name and its value. It has to be in the
            // dialog's buffer before ShowByObject runs, since that call opens the dialog.
            zyl::VbArray presets = zyl::VbArray::make2(0, 0, 0, 1);
            presets.set(0, 0, QStringLiteral("EO.EO_ID"));
            presets.set(0, 1, proposed);
            zyl::Collection buffer;
            buffer.Add(zyl::vbArray(presets), QStringLiteral("OBJECT_VALUES"));
            zyl::attributesDialog(dialog.get()).setBuffer(buffer);
        }
    }
    const QVariant omitted = zyl::vbMissing();
    const bool done = zyl::attributesDialog(dialog.get())
                          .ShowByObject(type, mode, flag, keys, values, omitted, omitted, omitted, omitted, omitted,
                                        omitted, zyl::vbObject(zyl::PluginCaller(caller()).comm()), zyl::vbObject(zyl::PluginCaller(caller()).host()));
    // This runs whatever the dialog answered. Without a control the results of the previous call
    // stay in LastResult, ObjectKeys and ObjectValues, so the returned flag must be checked first.
    if (QObject* control = zyl::attributesDialog(dialog.get()).objData()) {
        // The control's response goes with the dialog: its reply text is kept.
        IAttributesControl& attributes = zyl::attributesControl(control);
        const QVariant response = attributes.LastActionResponse();
        // A response object is reduced to its strResult text; a plain value, or an object
        // reference that is null, is stored as it came.
        m_lastResult = zyl::IsObject(response) && zyl::toObject(response)
                           ? QVariant(zyl::vbText(zyl::GetProperty(response, QStringLiteral("strResult"))))
                           : response;
        m_objectKeys = attributes.ObjectKeys();
        m_objectValues = attributes.ObjectValues();
    }
    return done;
}

bool Iclsfuncobjs::Create() { return showAttributes(1, QStringLiteral("UI_ENABLED_CREATE"), false); }

// Unlike Create(), this hands over the current row, so the workspace must offer getKeysForObject
// and getValuesFromTree.
bool Iclsfuncobjs::Update() { return showAttributes(2, QStringLiteral("UI_ENABLED_UPDATE"), true); }

// Passes the same flag as Update(); only mode 3 tells the two apart. The dialog's answer is
// dropped, but LastResult and the object keys are still refreshed from its control.
void Iclsfuncobjs::Display() { showAttributes(3, QStringLiteral("UI_ENABLED_UPDATE"), true); }

// Sets both the parameters and the objects on every call, with empty elements where none are
// given, so nothing set on the workspace's builder for an earlier request gets into this one.
QString Iclsfuncobjs::buildRequest(const QString& method, const QString& objects, const QString& params) {
    const QVariant builder = zyl::vbObject(zyl::PluginCaller(caller()).request());
    IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::toObject(builder));
    request->setparams(params.isEmpty() ? QStringLiteral("<PARAMS></PARAMS>") : params);
    request->setobjects(objects.isEmpty() ? QStringLiteral("<OBJECTS></OBJECTS>") : objects);
    return request->buildrequest(method);
}

// Packs whole request documents into one carrier and returns outcomes in the order of the
// requests. Delete() and updateObjects() rely on that order: they find the object of outcome i at
// selection item i + 2.
QList<Iclsfuncobjs::MethodOutcome> Iclsfuncobjs::sendCarrier(const QStringList& requests) {
    QList<MethodOutcome> outcomes;
    // The joined requests are escaped because they travel as the text of RequestBody; unescaped,
    // they would become child elements of the carrier itself.
    const QString carrier = buildRequest(QStringLiteral("MultiMethodsRequest"), QString(),
                                         QStringLiteral("<PARAMS><RequestBody>") + zyl::xmlEncode(requests.join(QString())) +
                                             QStringLiteral("</RequestBody></PARAMS>"));
    const QVariant comm = zyl::vbObject(zyl::PluginCaller(caller()).comm());
    // The sender writes into this list: position 1 receives the result code and position 2 the
    // message text. Here the code is not needed, since each method reply carries its own.
    QVariantList sendArgs{carrier, QString(), QVariant()};
    SendRequestWith(*zyl::objectAs<IclsCommWrapper>(zyl::toObject(comm)), sendArgs);
    auto* response = qobject_cast<ICommResponse*>(zyl::commResponse(comm));
    if (!response) {
        // No reply document at all: every object counts as refused, with the sender's text.
        const QString text = zyl::vbText(sendArgs.at(2));
        // One outcome is added per request, so the caller can still name every object; with three
        // requests the same text appears three times.
        for (int i = 0; i < requests.size(); ++i) outcomes.append({QStringLiteral("FAILED"), text, QString()});
        return outcomes;
    }
    const zyl::Collection methods = response->MethodResponses();
    // The collection counts from 1, while the outcome list built here counts from 0.
    for (int i = 1; i <= methods.Count(); ++i) {
        auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(i)));
        if (!method)
            continue;
        // The code is upper-cased before it is stored, and only the first message is kept. A
        // method without messages gets an empty description.
        outcomes.append({method->ResultCode().toUpper(), method->MessageCount() > 0 ? modUserText::UserMessage(method->MessageText(1)) : QString(),
                         method->Xml()});
    }
    // A blocked server answers for the whole request, with no method reply.
    if (methods.Count() == 0) {
        const QString text = response->MessageCount() > 0 ? modUserText::UserMessage(response->MessageText(1)) : QString();
        // As with a missing reply, the single refusal is repeated for every request, so no object
        // passes silently as neither updated nor refused.
        for (int i = 0; i < requests.size(); ++i) outcomes.append({QStringLiteral("FAILED"), text, QString()});
    }
    return outcomes;
}

// Shared by both multi-updates. The selection must hold the key names as item 1 and one value
// array per object from item 2 on. The dialog only collects the values; the requests are built and
// sent here.
bool Iclsfuncobjs::updateObjects(const QString& type, const zyl::Collection& selection, QVariant& strXml) {
    const std::shared_ptr<QObject> dialog = zyl::CreateObject(QString::fromLatin1(kAttributesId));
    const QVariant omitted = zyl::vbMissing();
    if (!zyl::attributesDialog(dialog.get())
             .ShowByData(type, 4, QStringLiteral("UI_ENABLED_MULTI"), omitted, omitted, omitted,
                         zyl::vbObject(zyl::PluginCaller(caller()).comm()), zyl::vbObject(zyl::PluginCaller(caller()).host())))
        return false;
    const QList<QPair<QString, QString>> values = valuesToUpdate(zyl::attributesDialog(dialog.get()).arrGridData());
    // A count below 2 means key names without any object. On this way out strXml and LastResult
    // keep their old contents. The check also protects the table below, whose upper bound would be
    // -1 without values.
    if (values.isEmpty() || selection.Count() < 2)
        return false;
    // One row per attribute, name in column 0 and value in column 1: three attributes give rows 0
    // to 2. The same table goes with every selected object.
    zyl::VbArray valueTable = zyl::VbArray::make2(0, int(values.size()) - 1, 0, 1);
    for (int i = 0; i < values.size(); ++i) {
        valueTable.set(i, 0, values.at(i).first);
        valueTable.set(i, 1, values.at(i).second);
    }
    const QVariant builder = zyl::vbObject(zyl::PluginCaller(caller()).request());
    const QVariant keyNames = selection.item(1);
    // The category method the dialog left for the type ("" for a type without one) goes with
    // every object, as the attributes tab sends it.
    QString stepsMethod;
    try {
        stepsMethod = zyl::vbText(zyl::CallByName(dialog.get(), QStringLiteral("MethodBuffer"), QVariantList{QStringLiteral("STEPS_METHOD")}));
    } catch (const zyl::VbError&) {
        stepsMethod.clear();  // no entry: no category method
    }
    clsUtils utils;
    QStringList requests;
    // Starts at 2 because item 1 holds the key names, so request 0 belongs to item 2, request 1 to
    // item 3, and so on.
    for (int i = 2; i <= selection.Count(); ++i) {
        const QString objects = zyl::vbText(zyl::CallByName(builder, QStringLiteral("getObjByKeysValuesAndArrayAsXml"),
                                                            QVariantList{type, keyNames, selection.item(i), zyl::vbArray(valueTable)}));
        requests << utils.getCategoryMethodRequest(buildRequest(QStringLiteral("UpdateCollectionObjectsWC"), objects), stepsMethod,
                                                   selection.item(i));
    }
    zyl::setMousePointer(11);
    const QList<MethodOutcome> outcomes = sendCarrier(requests);
    // The pointer is set back before the results are read, so the box naming the refused objects
    // opens with the normal pointer.
    zyl::setMousePointer(0);
    QStringList refused;
    QString replies;
    bool updated = false;
    for (int i = 0; i < outcomes.size(); ++i) {
        const MethodOutcome& o = outcomes.at(i);
        if (!clsCommWrapper2::IsSuccessCode(o.code)) {
            // Outcomes count from 0 and objects from item 2: outcome 0 is item 2, outcome 3 is
            // item 5. The object is named by its key values joined with spaces, followed by the
            // server's text.
            refused << funcObjsTexts(selection.item(i + 2)).join(QLatin1Char(' ')) + QStringLiteral(": ") + o.description;
        } else {
            updated = true;
            replies += o.xml;
        }
    }
    // Written even when every object was refused; the root element is then empty. The method
    // replies need this common root because several elements in a row are not a well-formed
    // document.
    strXml = QStringLiteral("<RESULTS>") + replies + QStringLiteral("</RESULTS>");
    m_lastResult = strXml;
    if (!refused.isEmpty())
        zyl::MsgBox(res(QStringLiteral("MSG_OBJECTS_NOT_UPDATED"), {refused.join(QLatin1Char('\n'))}),
                    zyl::vb::Exclamation | zyl::vb::OKOnly, res(QStringLiteral("TTL_OBJECTS_NOT_UPDATED")));
    // True with a single success, even if others were refused; those have been shown in the box.
    return updated;
}

bool Iclsfuncobjs::UpdateMultiObjects(const QVariant& strObjectType, const QVariant& arrTable, const QVariant& colSelected,
                                      QVariant& strXml) {
    // The table is accepted for the callers' sake but has no effect: the values come from the
    // dialog alone.
    Q_UNUSED(arrTable);
    return updateObjects(zyl::vbText(strObjectType), zyl::toCollection(colSelected), strXml);
}

// Builds from the root objects a selection of the same form as collSelectedObjects, so that
// updateObjects() can treat both alike.
bool Iclsfuncobjs::UpdateCollectionObjects() {
    const QString type = objectType();
    const QVariant keys = zyl::CallByName(caller(), QStringLiteral("getKeysForObject"), QVariantList{type});
    const QStringList keyNames = funcObjsTexts(keys);
    QObject* roots = zyl::toObject(callerValue("KeysValues"));
    zyl::Collection selection;
    selection.Add(keys);
    // Without root objects the count is 0 and the selection holds the key names only, which
    // updateObjects() answers with False.
    const int count = roots ? zyl::CInt(zyl::GetProperty(roots, QStringLiteral("Count"))) : 0;
    for (int i = 1; i <= count; ++i) {
        const QVariant member = zyl::CallByName(roots, QStringLiteral("Item"), QVariantList{i});
        QVariantList values;
        for (const QString& name : keyNames)
            values << zyl::CallByName(member, QStringLiteral("GetValueByKey"), QVariantList{name});
        // The values are in the order of the key names in item 1. That order is what ties a value
        // to its name later, since the arrays carry no names.
        selection.Add(zyl::vbArray(zyl::VbArray::fromList(values)));
    }
    QVariant xml;
    return updateObjects(type, selection, xml);
}

// Sends one request per selected object without asking the user first; a caller that wants a
// confirmation has to get it before the call.
bool Iclsfuncobjs::Delete() {
    // Cleared before any check, so FailedObjValues never shows refusals of an earlier deletion,
    // not even when nothing is selected now.
    m_failed = zyl::Collection();
    const QString type = objectType();
    const zyl::Collection selection = zyl::toCollection(callerValue("collSelectedObjects"));
    // Item 1 is the key names, so at least two items are needed for one object to exist.
    if (selection.Count() < 2)
        return false;
    const QStringList keyNames = funcObjsTexts(selection.item(1));
    QStringList requests;
    for (int i = 2; i <= selection.Count(); ++i)
        requests << buildRequest(QStringLiteral("DeleteObj"),
                                 QStringLiteral("<OBJECTS><IN_OBJECT ID=\"") + zyl::xmlEncode(type) + QStringLiteral("\" TYPE=\"\">") +
                                     funcObjsKeysXml(keyNames, funcObjsTexts(selection.item(i))) +
                                     QStringLiteral("</IN_OBJECT></OBJECTS>"));
    zyl::setMousePointer(11);
    const QList<MethodOutcome> outcomes = sendCarrier(requests);
    zyl::setMousePointer(0);
    QStringList refused;
    bool deleted = false;
    for (int i = 0; i < outcomes.size(); ++i) {
        const MethodOutcome& o = outcomes.at(i);
        if (!clsCommWrapper2::IsSuccessCode(o.code)) {
            // Keeps the original value array, not its text, so the workspace can match the refused
            // objects to its own rows. As in updateObjects(), outcome 0 is item 2.
            m_failed.Add(selection.item(i + 2));
            refused << funcObjsTexts(selection.item(i + 2)).join(QLatin1Char(' ')) + QStringLiteral(": ") + o.description;
        } else {
            deleted = true;
        }
    }
    if (!refused.isEmpty())
        zyl::MsgBox(res(QStringLiteral("MSG_OBJECTS_NOT_DELETED"), {refused.join(QLatin1Char('\n'))}),
                    zyl::vb::Exclamation | zyl::vb::OKOnly, res(QStringLiteral("TTL_OBJECTS_NOT_DELETED")));
    return deleted;
}

// Works on the first selected object only, however many are selected. Reading and writing are two
// separate requests, and the user's answer lies between them.
bool Iclsfuncobjs::calcBalance() {
    const QString type = objectType();
    const zyl::Collection selection = zyl::toCollection(callerValue("collSelectedObjects"));
    if (selection.Count() < 2)
        return false;
    const QStringList keyNames = funcObjsTexts(selection.item(1));
    const QStringList keyValues = funcObjsTexts(selection.item(2));
    // SELECT_FIELDS names the four columns of the reply. Three of them are read back below by
    // these same names, so a change here must be made there as well.
    const QString objects = QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><CHILD_LINKS.FIND_NO></CHILD_LINKS.FIND_NO>"
                                           "<CHILD_LINKS.QUANTITY></CHILD_LINKS.QUANTITY><MATERIAL.MATERIAL_ID></MATERIAL.MATERIAL_ID>"
                                           "<MATERIAL.REVISION></MATERIAL.REVISION></SELECT_FIELDS><IN_OBJECT ID=\"") +
                            zyl::xmlEncode(type) + QStringLiteral("\" TYPE=\"\">") + funcObjsKeysXml(keyNames, keyValues) +
                            QStringLiteral("</IN_OBJECT><LINK1 ID=\"CHILD_LINKS\"></LINK1></OBJECTS>");
    const QVariant comm = zyl::vbObject(zyl::PluginCaller(caller()).comm());
    QVariantList args{buildRequest(QStringLiteral("SelkoPartList"), objects, QStringLiteral("<PARAMS><Mode>WIP</Mode></PARAMS>")),
                      QString(), QVariant()};
    const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(zyl::toObject(comm)), args));
    // Positions 1 and 2 of the argument list are filled by the send call, so they can be read only
    // after it has returned.
    const QString code = zyl::vbText(args.at(1)).toUpper();
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        zyl::MsgBox(zyl::vbText(args.at(2)), zyl::vb::Critical | zyl::vb::OKOnly, res(QStringLiteral("TTL_BALANCE_FORMULA")));
        return false;
    }
    zyl::XmlDocument doc;
    if (!doc.loadXML(reply))
        return false;
    const zyl::XmlNodeList rows = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
    double sum = 0;
    QString lastFindNo, lastQuantity, lastMaterial;
    for (int i = 0; i < rows.length(); ++i) {
        const zyl::XmlNode row = rows.item(i);
        const QString quantity = row.selectSingleNode(QStringLiteral("@CHILD_LINKS.QUANTITY")).text();
        sum += quantity.toDouble();
        // Overwritten on each pass, so after the loop these three describe the last row of the
        // reply, the line that will take up the difference.
        lastFindNo = row.selectSingleNode(QStringLiteral("@CHILD_LINKS.FIND_NO")).text();
        lastQuantity = quantity;
        lastMaterial = row.selectSingleNode(QStringLiteral("@MATERIAL.MATERIAL_ID")).text();
    }
    const QString name = keyValues.join(QLatin1Char(' '));
    // Decimal fractions are not exact in binary, so a sum within 1e-9 of 1 counts as balanced. A
    // reply without rows takes the same way out, which also guarantees a last line for the code
    // below.
    if (rows.length() == 0 || std::fabs(sum - 1.0) < 1e-9) {
        zyl::MsgBox(res(QStringLiteral("MSG_FORMULA_BALANCED"), {name}), zyl::vb::Information | zyl::vb::OKOnly,
                    res(QStringLiteral("TTL_BALANCE_FORMULA")));
        return false;
    }
    // The last line takes the whole difference. Quantities 0.5, 0.3 and 0.1 add up to 0.9, so the
    // last one becomes 0.1 + 0.1 = 0.2; with 0.5, 0.4 and 0.3 it becomes 0.3 - 0.2 = 0.1.
    const double balanced = lastQuantity.toDouble() + (1.0 - sum);
    const QLocale c = QLocale::c();
    const QString difference = c.toString(1.0 - sum, 'g', 12);
    // Twelve significant digits drop the binary rounding tail, and the C locale writes a decimal
    // point. This text is both shown to the user and sent to the server, so it must not follow the
    // user's locale.
    const QString newQuantity = c.toString(balanced, 'g', 12);
    // Quantities 0.9, 0.5 and 0.1 add up to 1.5, and the last line would need 0.1 - 0.5 = -0.4.
    // Lowering that one line cannot balance the formula, so nothing is sent.
    if (balanced <= 0) {
        zyl::MsgBox(res(QStringLiteral("MSG_FORMULA_CANNOT_BALANCE"), {name, c.toString(sum, 'g', 12)}),
                    zyl::vb::Exclamation | zyl::vb::OKOnly, res(QStringLiteral("TTL_BALANCE_FORMULA")));
        return false;
    }
    if (zyl::MsgBox(res(QStringLiteral("MSG_BALANCE_FORMULA"), {name, c.toString(sum, 'g', 12), difference, lastMaterial, newQuantity}),
                    zyl::vb::Question | zyl::vb::YesNo, res(QStringLiteral("TTL_BALANCE_FORMULA"))) != zyl::vb::Yes)
        return false;
    // The line: the formula revision, the material's master, the old find number.
    const QString line = QStringLiteral("<OBJECTS><CHILD_OBJECT ID=\"MATERIAL\" TYPE=\"\"><MATERIAL.MATERIAL_ID>") +
                         zyl::xmlEncode(lastMaterial) + QStringLiteral("</MATERIAL.MATERIAL_ID></CHILD_OBJECT><PARENT_OBJECT ID=\"") +
                         zyl::xmlEncode(type) + QStringLiteral("\" TYPE=\"\">") + funcObjsKeysXml(keyNames, keyValues) +
                         QStringLiteral("</PARENT_OBJECT><LINK1  ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>") + zyl::xmlEncode(lastFindNo) +
                         QStringLiteral("</CHILD_LINKS.FIND_NO><CHILD_LINKS.QUANTITY>") + zyl::xmlEncode(newQuantity) +
                         QStringLiteral("</CHILD_LINKS.QUANTITY> </LINK1></OBJECTS>");
    // A fresh argument list, so that the code and text read afterwards belong to this request and
    // not to the part list.
    QVariantList update{buildRequest(QStringLiteral("UpdateLinkWithoutConnection"), line), QString(), QVariant()};
    // The reply is kept before the code is checked, so LastResult holds the answer to a refused
    // change too.
    m_lastResult = SendRequestWith(*zyl::objectAs<IclsCommWrapper>(zyl::toObject(comm)), update);
    const QString updateCode = zyl::vbText(update.at(1)).toUpper();
    if (clsCommWrapper2::IsSuccessCode(updateCode))
        return true;
    zyl::MsgBox(zyl::vbText(update.at(2)), zyl::vb::Critical | zyl::vb::OKOnly, res(QStringLiteral("TTL_BALANCE_FORMULA")));
    return false;
}

}  // namespace zylfuncobjs

// A new instance has no CallingClass; whoever creates one must set it before calling a function,
// or caller() throws.
void registerZylFuncObjsComponent() {
    zyl::registerComponent(QStringLiteral("zylfuncobjs.Iclsfuncobjs"),
                           [] { return std::make_shared<zylfuncobjs::Iclsfuncobjs>(); });
}
