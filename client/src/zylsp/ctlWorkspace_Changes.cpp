// ctlWorkspace: changing objects and structures. Updating and showing the attributes of the
// selected objects, linking keywords to them, unlinking selected children from their parents,
// editing the structure line of the current row, updating the objects of a collection,
// balancing a formula, copying a structure and classifying an object. The work itself is
// done by the object-functions plug-in and other outside components, or by one server
// request built here; the commands refresh the workspace afterwards.

#include "ctlWorkspace.h"
#include "IHostServices.h"
#include "IObjectDefinitions.h"
#include "ObjectAs.h"
#include "IRequest.h"
#include "modUserText.h"

#include "clsCommandFrame.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"

#include "IComm.h"
#include "ModGeneral.h"
#include "clsClipboard.h"
#include "clsCommWrapper2.h"
#include "clsDate.h"
#include "clsUtils.h"
#include "modRegional.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Iclsdialog.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlNode.h"
#include "xml/XmlText.h"

#include <QDate>

namespace zylsp {

namespace {

const char* const kFuncObjs = "zylfuncobjs.Iclsfuncobjs";
const QStringList& chgLinkFields() {
    static const QStringList names{QStringLiteral("CHILD_LINKS.FIND_NO"), QStringLiteral("CHILD_LINKS.QUANTITY"),
                                   QStringLiteral("CHILD_LINKS.AS_REQUIRED"), QStringLiteral("CHILD_LINKS.DISPOSITION")};
    return names;
}

QVariant chgArray(const QVariantList& values) { return zyl::vbArray(zyl::VbArray::fromList(values)); }

QVariant chgFirst(const QVariant& array) {
    if (!zyl::IsArray(array))
        return QVariant();
    const zyl::VbArray a = zyl::toArray(array);
    return a.count() > 0 ? a.at(a.lbound()) : QVariant();
}

// A cell in the form the server reads: numbers without grouping and with ".", dates
// "MM/DD/YYYY", as the main pane gives the current row's values (a number already in the
// server's form is kept: see ctlMainPane::cellNumberToServer).
QString chgServerForm(const zyl::FlexGridModel* g, int row, int col) {
    QString text = g->TextMatrix(row, col);
    const int type = g->ColDataType(col);
    if ((type == 3 || type == 5) && zyl::IsNumeric(text))
        text = ctlMainPane::cellNumberToServer(text, type);
    else if (type == 7)
        text = clsDate().ToServerDate(text);
    return text;
}

// The link attribute table of an unlink: one row (name, value) per field.
QVariant chgAttrTable(const QList<QPair<QString, QString>>& rows) {
    zyl::VbArray table = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, 1);
    for (int i = 0; i < rows.size(); ++i) {
        table.set(i, 0, rows.at(i).first);
        table.set(i, 1, rows.at(i).second);
    }
    return zyl::vbArray(table);
}

ICommResponse* chgResponse(clsCommWrapper2* comm, std::shared_ptr<QObject>& holder) {
    holder = comm->Response();
    return qobject_cast<ICommResponse*>(holder.get());
}

// The first message of the first method response, else the reply's own first message.
QString chgFirstMessage(clsCommWrapper2* comm, bool descriptionOnly) {
    std::shared_ptr<QObject> holder;
    ICommResponse* response = chgResponse(comm, holder);
    if (!response)
        return QString();
    const zyl::Collection methods = response->MethodResponses();
    if (methods.Count() > 0) {
        if (auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1)))) {
            const zyl::Collection messages = method->Messages();
            if (messages.Count() > 0)
                if (auto* m = qobject_cast<ICommMessage*>(zyl::toObject(messages.item(1))))
                    return descriptionOnly ? m->Description() : m->Text();
        }
    }
    const zyl::Collection own = response->Messages();
    if (own.Count() > 0)
        if (auto* m = qobject_cast<ICommMessage*>(zyl::toObject(own.item(1))))
            return descriptionOnly ? m->Description() : m->Text();
    return QString();
}

}  // namespace

// ---- Shared helpers -----------------------------------------------------------------------

clsCommWrapper2* ctlWorkspace::changeComm() {
    auto* comm = qobject_cast<clsCommWrapper2*>(ZYLCommWrapper());
    if (!comm)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no communication wrapper"));
    return comm;
}

QString ctlWorkspace::changeRequest(const QString& method, const QString& objects, const QString& params) {
    const QVariant builder = hostValue("objRequest");
    // Both fragments are set for every request, so nothing of an earlier one rides along.
    zyl::objectAs<IclsRequest>(zyl::toObject(builder))->setparams(params.isEmpty() ? QStringLiteral("<PARAMS></PARAMS>") : params);
    zyl::objectAs<IclsRequest>(zyl::toObject(builder))->setobjects(objects.isEmpty() ? QStringLiteral("<OBJECTS></OBJECTS>") : objects);
    return zyl::objectAs<IclsRequest>(zyl::toObject(builder))->buildrequest(method);
}

void ctlWorkspace::changeToolState(int state) { ToggleSpaceState(state); }

void ctlWorkspace::changeToolStateFromTree() { changeToolState(m_mainPane->TreeIsEmpty() ? 1 : 3); }

QString ctlWorkspace::unlinkObjectsXml(const QString& objectType, const QVariant& keys, const QVariant& parentValues,
                                       const QVariant& childValues, const QList<QPair<QString, QString>>& linkAttrs) {
    clsUtils utils;
    return utils.getObjectsXmlForCreateLink(objectType, objectType, keys, parentValues, keys, childValues,
                                            QStringLiteral("CHILD_LINKS"), chgAttrTable(linkAttrs));
}

QVariant ctlWorkspace::mergeChildLinkData(const QVariant& arrLinkData, const QString& replyXml) {
    // The tree's table when the reply is not XML: its values are the ones the user sees.
    zyl::XmlDocument doc;
    if (!doc.loadXML(replyXml))
        return arrLinkData;
    QStringList names, values;
    QStringList seen;  // upper-case names
    const auto add = [&](const QString& name, const QString& value) {
        if (seen.contains(name.toUpper()))
            return;
        seen << name.toUpper();
        names << name;
        values << value;
    };
    if (zyl::IsArray(arrLinkData)) {
        const zyl::VbArray table = zyl::toArray(arrLinkData);
        if (table.dimensions() == 2)
            for (int c = table.lbound(2); c <= table.ubound(2); ++c)
                add(zyl::vbText(table.at(table.lbound(1), c)), zyl::vbText(table.at(table.lbound(1) + 1, c)));
    }
    const zyl::XmlNode row = doc.selectSingleNode(QStringLiteral("//rs:data/z:row"));
    if (!row.isNull()) {
        const zyl::XmlNamedNodeMap attrs = row.attributes();
        for (int i = 0; i < attrs.length(); ++i) add(attrs.item(i).nodeName(), attrs.item(i).text());
    }
    zyl::VbArray result = zyl::VbArray::make2(0, 1, 0, int(names.size()) - 1);
    for (int c = 0; c < names.size(); ++c) {
        result.set(0, c, names.at(c));
        result.set(1, c, values.at(c));
    }
    return zyl::vbArray(result);
}

// ---- Update, display and keywords -----------------------------------------------------------

void ctlWorkspace::Update(const QVariant& arrKeys, const QVariant& arrValues, const QVariant& strObjectType) {
    Q_UNUSED(arrKeys);
    Q_UNUSED(arrValues);
    Q_UNUSED(strObjectType);
    try {
        changeToolState(2);
        PluginCall call;
        const QString state = GetSelectionState();
        if (state != QLatin1String("MRS")) {
            call = callFunctionPlugin(QString::fromLatin1(kFuncObjs), QStringLiteral("Update"), false);
        } else {
            const QVariant table = m_mainPane->getMultiSelectedObjects();
            const QVariant selection = m_mainPane->collSelectedObjects();
            QVariantList args{SpaceObject(), table, selection, QString()};
            call = callFunctionPlugin(QString::fromLatin1(kFuncObjs), QStringLiteral("UpdateMultiObjects"), args, false);
            if (call.done)
                m_mainPane->ReplaceNodeInGrid(zyl::vbText(args.at(3)));
        }
        if (call.done) {
            if (MainType() == QLatin1String("STRUCTURE") && m_mainPane->IsNodeRoot()) {
                zyl::XmlDocument reply;
                reply.loadXML(zyl::vbText(call.LastResult));
                const zyl::XmlNode node = reply.selectSingleNode(QStringLiteral("//") + SpaceObject() + QStringLiteral(".DATE_EFF_FROM"));
                const QString date = node.isNull() ? clsDate().ToServerDate(QDate::currentDate()) : node.text();
                configuration()->setEffectivityDate(date);
            }
            const bool fullRefresh = zyl::CBool(hostValue("FullRefresh"));
            if (!fullRefresh && m_bRequestNextLevel)
                RefreshWorkSpace(MAINPANE_REFRESH_RESTORE | PROPERTYPANE_REFRESH, rrObjectChanged, QStringLiteral("Update"));
            else
                RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("Update"));
            RemoveWorkspaceParam(QStringLiteral("LAST_CREATE_OBJ_RESULT"));
        }
        // The attributes component of a dispatch (objAttrs) is not held by this control: the
        // plug-in was released by the call.
        changeToolStateFromTree();
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:Update"));
        changeToolStateFromTree();
    }
}

void ctlWorkspace::Display(const QVariant& arrKeys, const QVariant& arrValues, const QVariant& strObjectType) {
    Q_UNUSED(arrKeys);
    Q_UNUSED(arrValues);
    Q_UNUSED(strObjectType);
    try {
        changeToolState(2);
        callFunctionPlugin(QString::fromLatin1(kFuncObjs), QStringLiteral("Display"), false);
        changeToolStateFromTree();
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:Display"));
        changeToolStateFromTree();
    }
}

void ctlWorkspace::associateKeyword() {
    try {
        const PluginCall call =
            callFunctionPlugin(QStringLiteral("zylfunckeyword.Iclsfunckeyword"), QStringLiteral("associateKeyword"), false);
        if (call.done)
            RefreshWorkSpace(PROPERTYPANE_REFRESH, rrObjectChanged, QStringLiteral("AssociateKeyword"));
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlworkspace:associateKeyword"));
    }
}

// A keyword selection without a keyword (no "KEYWORD" element, or an empty "ID") sends
// nothing and says that no keyword is selected: a link to an empty keyword cannot be made.
// So does a clipboard that holds no keyword selection at all, where the command ended
// without a word.
void ctlWorkspace::AssociateSelectedkeyword() {
    zyl::setMousePointer(11);
    try {
        QString payload;
        clsClipboard clipboard;
        zyl::XmlDocument doc;
        const bool loaded = clipboard.GetClipboardObjects(payload, QStringLiteral("ZYL_KEYWORD")) && doc.loadXML(payload);
        {
            const zyl::XmlNode keywordNode = loaded ? doc.selectSingleNode(QStringLiteral("//KEYWORD/@ID")) : zyl::XmlNode();
            const QString keyword = keywordNode.isNull() ? QString() : keywordNode.text();
            if (keyword.isEmpty()) {
                zyl::setMousePointer(0);
                zyl::MsgBox(strResString2(QStringLiteral("MSG_NO_KEYWORD_SELECTED")), zyl::vb::Information | zyl::vb::OKOnly);
            } else {
                const QVariant keys = getKeysForObject(SpaceObject());
                const QVariant values = m_mainPane->getValuesFromTree(keys);
                if (LinkObjectKeyword(SpaceObject(), zyl::vbText(chgFirst(keys)), zyl::vbText(chgFirst(values)), keyword))
                    RefreshWorkSpace(PROPERTYPANE_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("AssociateSelectedkeyword"));
            }
        }
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:AssociateSelectedkeyword"));
    }
    zyl::setMousePointer(0);
}

void ctlWorkspace::LinkObject(const QVariant& xmlData) { Q_UNUSED(xmlData); }

// A refused reply (any code but "OK" and "WARNING") shows the server's message (the first
// message of the reply) in the report, where an empty description would tell the user nothing.
bool ctlWorkspace::LinkObjectKeyword(const QString& strObjectType, const QString& strKeyName, const QString& strKeyValue,
                                     const QString& strKeyword) {
    try {
        clsUtils utils;
        const QString objects = utils.getObjectsXmlForCreateLink(
            strObjectType, QStringLiteral("KEY_GLOSS"), chgArray({strKeyName}), chgArray({strKeyValue}),
            chgArray({QStringLiteral("KEY_GLOSS.KEYWORD")}), chgArray({strKeyword}), QStringLiteral("RELATED_KEYWORD"), QString());
        clsCommWrapper2* comm = changeComm();
        QString code;
        QVariant messages;
        comm->SendRequest(changeRequest(QStringLiteral("CreateLink"), objects), code, messages);
        code = code.toUpper();
        if (clsCommWrapper2::IsSuccessCode(code))
            return true;
        // Any other code is a refusal, reported with the server's text.
        QString errorText;
        if (code == QLatin1String("ERROR") && messages.typeId() == QMetaType::QString)
            errorText = QStringLiteral("ERROR = [") + messages.toString() + QStringLiteral("]");
        else
            errorText = chgFirstMessage(comm, false);
        if (errorText.isEmpty())
            errorText = comm->FailureDescription();
        // A refusal without a text of its own is said with its result code, never as a fault
        // of the program.
        if (errorText.isEmpty()) errorText = strResString2(QStringLiteral("MSG_SERVER_REFUSED_CODE"), {code});
        if (errorText.contains(QLatin1String("S-0402"))) {
            zyl::setMousePointer(0);
            zyl::MsgBox(strResString2(QStringLiteral("LBL_KEYWORDS_ALREADY_ASSOCIATED_THEN_CANNOT_ASSC_KEYWORD"),
                                  {strResString2(QStringLiteral("LBL_") + strKeyName), strKeyValue, strKeyword, strKeyword}),
                        zyl::vb::Exclamation | zyl::vb::OKOnly,
                        strResString2(QStringLiteral("LBL_KEYWORDS_DUPLICATE_LINK_KEYWORD_TITLE")) + QStringLiteral(" ") + strKeyword);
            return false;
        }
        throw zyl::VbError(qint32(0x800403E8), errorText, QStringLiteral("ctlWorkspace:LinkObjectKeyword"));
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:LinkObjectKeyword"));
        return false;
    }
}

// ---- Unlinking children from their parents ------------------------------------------------

// Deviation: a chosen row without a parent (a structure's root, any row of a collection) is
// refused before the question, in a sentence naming it: the command asked first and then
// refused the root, and on a collection's row it asked to remove a link that is not there and
// sent a request without a parent ("No item with the keys ,."). The root keeps the messages
// the command had for it.
void ctlWorkspace::UnlinkChildParent() {
    try {
        const zyl::FlexGridModel* g = m_mainPane->TreeExplorer()->model();
        const bool several = GetSelectionState() == QLatin1String("MRS");
        if (const int orphan = chosenRowWithoutParent(); orphan >= 0) {
            const bool root = orphan == g->FixedRows() && m_strMainType == QLatin1String("STRUCTURE");
            if (root && several) {
                const QVariant rootValues = m_mainPane->getValuesFromTree(getKeysForObject(SpaceObject()), orphan);
                zyl::MsgBox(strResString2(QStringLiteral("MSG_UNABLE_UNLINK_CURRENT_PARENT"), {chgFirst(rootValues)}),
                            zyl::vb::Critical | zyl::vb::OKOnly, strResString2(QStringLiteral("TTL_INVALID_ACTION")));
            } else if (root) {
                zyl::MsgBox(strResString2(QStringLiteral("MSG_UNABLE_UNLINK_ROOT_ITEM")), zyl::vb::Information | zyl::vb::OKOnly);
            } else {
                zyl::MsgBox(strResString2(QStringLiteral("MSG_UNABLE_UNLINK_NO_PARENT"), {rowAsText(orphan)}),
                            zyl::vb::Information | zyl::vb::OKOnly);
            }
            return;
        }
        if (!AskUnlinkQuestion())
            return;
        if (several) {
            UnlinkObjects();
            return;
        }
        const QString type = SpaceObject();
        const QVariant keys = getKeysForObject(type);
        const QVariant childValues = m_mainPane->getValuesFromTree(keys);
        const QVariant parentValues = m_mainPane->getTreeParentValues(keys);
        QList<QPair<QString, QString>> attrs;
        for (const QString& name : chgLinkFields()) {
            QString status;
            attrs.append({name, m_mainPane->getValueFromMainTreeByKey(name, status)});
        }
        clsCommWrapper2* comm = changeComm();
        QString code;
        QVariant messages;
        comm->SendRequest(changeRequest(QStringLiteral("DeleteLink"), unlinkObjectsXml(type, keys, parentValues, childValues, attrs)),
                          code, messages);
        if (clsCommWrapper2::IsSuccessCode(code)) {
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        } else if (const QString text = comm->FailureDescription(); !text.isEmpty()) {
            // Any other code is a refusal; the server's text (or the failed send's) is shown.
            zyl::MsgBox(modUserText::UserMessage(text), zyl::vb::Critical | zyl::vb::OKOnly, strResString2(QStringLiteral("TITLE_IORLO")));
        }
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:UnlinkObjects"));
    }
}

// Each row's link values are taken from that row of the tree in the server's form (numbers
// with "." and no grouping, dates "MM/DD/YYYY"), as the one-row unlink takes them, and not as
// the display texts of the selection table: a quantity shown "1,5" or "1.000" would match no
// line at the server. The columns are found by their keys in the tree itself.
void ctlWorkspace::UnlinkObjects() {
    try {
        const QString type = SpaceObject();
        const QVariant keys = getKeysForObject(type);
        const zyl::FlexGridModel* g = m_mainPane->TreeExplorer()->model();
        if (g->IsSelected(1)) {
            const QVariant rootValues = m_mainPane->getValuesFromTree(keys, 1);
            zyl::MsgBox(strResString2(QStringLiteral("MSG_UNABLE_UNLINK_CURRENT_PARENT"), {chgFirst(rootValues)}),
                        zyl::vb::Critical | zyl::vb::OKOnly, strResString2(QStringLiteral("TTL_INVALID_ACTION")));
            return;
        }
        const zyl::Collection selection = zyl::toCollection(m_mainPane->collSelectedObjects());
        QList<int> columns;
        for (const QString& name : chgLinkFields()) columns << g->ColIndex(name);
        QString body;
        for (int k = 2; k <= selection.Count(); ++k) {
            const int row = g->SelectedRow(k - 2);
            const QVariant parentValues =
                m_mainPane->getTreeParentValues(keys, row);
            QList<QPair<QString, QString>> attrs;
            for (int f = 0; f < chgLinkFields().size(); ++f)
                attrs.append({chgLinkFields().at(f), columns.at(f) >= 0 ? chgServerForm(g, row, columns.at(f)) : QString()});
            body += changeRequest(QStringLiteral("DeleteLinkWithoutConnection"),
                                  unlinkObjectsXml(type, keys, parentValues, selection.item(k), attrs));
        }
        if (body.isEmpty())
            return;
        const QString request = changeRequest(QStringLiteral("MultiMethodsRequest"), QString(),
                                              QStringLiteral("<PARAMS><RequestBody>") + zyl::xmlEncode(body) +
                                                  QStringLiteral("</RequestBody></PARAMS>"));
        clsCommWrapper2* comm = changeComm();
        QString code;
        QVariant messages;
        comm->SendRequest(request, code, messages);
        bool anyDone = false;
        int answered = 0;
        std::shared_ptr<QObject> holder;
        if (ICommResponse* response = chgResponse(comm, holder)) {
            const zyl::Collection methods = response->MethodResponses();
            for (int i = 1; i <= methods.Count(); ++i) {
                auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(i)));
                if (!method)
                    continue;
                ++answered;
                // Any code but a success is a refusal: shown, and not counted as done.
                if (!clsCommWrapper2::IsSuccessCode(method->ResultCode()))
                    zyl::MsgBox(modUserText::UserMessage(clsCommWrapper2::FailureDescription(*method)),
                                zyl::vb::Critical | zyl::vb::OKOnly,
                                strResString2(QStringLiteral("TITLE_IORLO")));
                else
                    anyDone = true;
            }
        }
        // A request refused as a whole (or a send that failed) answers no line: its text is shown.
        if (answered == 0 && !clsCommWrapper2::IsSuccessCode(code))
            if (const QString text = comm->FailureDescription(); !text.isEmpty())
                zyl::MsgBox(modUserText::UserMessage(text), zyl::vb::Critical | zyl::vb::OKOnly, strResString2(QStringLiteral("TITLE_IORLO")));
        if (anyDone)
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:UnlinkChildParent"));
    }
}

// ---- Editing a child link ---------------------------------------------------------------

// A tree without the find-number column cannot name the line: the command says so and ends.
// When the stored attributes cannot be asked for (getChildLinkData answers Empty after its
// message), the dialog is not opened with an empty table.
// A row without a parent other than the structure's root (a collection's row) is refused in a
// sentence naming it (its tool is disabled there, with the reason in its tip); the root ends
// the command without a word, as it did.
void ctlWorkspace::UpdateLinkToParent() {
    const zyl::FlexGridModel* g = m_mainPane->TreeExplorer()->model();
    if (g->Row() < 2 && m_strMainType == QLatin1String("STRUCTURE"))
        return;
    try {
        if (const int orphan = chosenRowWithoutParent(); orphan >= 0) {
            zyl::MsgBox(strResString2(QStringLiteral("MSG_UNABLE_UPDATE_LINK_NO_PARENT"), {rowAsText(orphan)}),
                        zyl::vb::Information | zyl::vb::OKOnly);
            return;
        }
        const QString type = SpaceObject();
        const QVariant keys = getKeysForObject(type);
        const QVariant childValues = m_mainPane->getValuesFromTree(keys);
        const QVariant parentValues = m_mainPane->getTreeParentValues(keys);
        const int findCol = g->ColIndex(QStringLiteral("CHILD_LINKS.FIND_NO"));
        if (findCol < 0) {
            zyl::MsgBox(strResString2(QStringLiteral("MSG_ITEM_LINK_NO_FIND_NO_COLUMN"), {QStringLiteral("CHILD_LINKS.FIND_NO")}),
                        zyl::vb::Exclamation | zyl::vb::OKOnly);
        } else {
            zyl::VbArray table = zyl::VbArray::make2(0, 1, 0, g->Cols() - 1);
            for (int c = 0; c < g->Cols(); ++c) {
                QString status;
                table.set(0, c, g->ColKey(c));
                table.set(1, c, m_mainPane->getValueFromMainTreeByKey(g->ColKey(c), status));
            }
            const QString findNo = g->TextMatrix(g->Row(), findCol);
            const QVariant linkData = getChildLinkData(zyl::vbArray(table), keys, parentValues,
                                                       chgArray({QStringLiteral("CHILD_LINKS.FIND_NO")}), chgArray({findNo}));
            if (zyl::IsArray(linkData)) {
                SetWorkspaceParam(QStringLiteral("ARR_PARENT_KEYS"), keys);
                SetWorkspaceParam(QStringLiteral("ARR_PARENT_VALUES"), parentValues);
                SetWorkspaceParam(QStringLiteral("ARR_CHILD_KEYS"), keys);
                SetWorkspaceParam(QStringLiteral("ARR_CHILD_VALUES"), childValues);
                SetWorkspaceParam(QStringLiteral("ARR_CHILD_LINK_DATA"), linkData);
                SetWorkspaceParam(QStringLiteral("COMM_OBJ"), zyl::vbObject(ZYLCommWrapper()));
                SetWorkspaceParam(QStringLiteral("HOST_OBJ"), zyl::vbObject(Host()));
                if (ShowItemLinkDlg())
                    RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("UpdateLinkToParent"));
            }
        }
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:UpdateLinkToParent"));
    }
    SetUIDefParam();
}

// The link attributes asked for are those of the workspace's object type ("DOC" in a
// document structure), not always those of "ITEM".
QVariant ctlWorkspace::getChildLinkData(const QVariant& arrLinkData, const QVariant& arrParentKeys,
                                        const QVariant& arrParentValues, const QVariant& arrCondFields,
                                        const QVariant& arrCondValues) {
    QString reply;
    try {
        const QString type = SpaceObject();
        const zyl::Collection attrs =
            zyl::objectAs<IObjectDefinitions>(zyl::toObject(hostValue("objOBJ_def")))->getLinkAttrs(type, QStringLiteral("CHILD_LINKS"));
        zyl::VbArray fields = zyl::VbArray::make2(0, attrs.Count() - 1, 0, 1);
        for (int i = 1; i <= attrs.Count(); ++i) {
            fields.set(i - 1, 0, chgFirst(attrs.item(i)));
            fields.set(i - 1, 1, QString());
        }
        clsUtils utils;
        const QString objects = zyl::vbText(utils.getObjectsXmlForRequestWithCondition(
            type, zyl::vbArray(fields), arrParentKeys, arrParentValues, QStringLiteral("CHILD_LINKS"), arrCondFields, arrCondValues));
        QString code;
        QVariant messages;
        reply = changeComm()->SendRequest(changeRequest(QStringLiteral("SelkoQueryLinkWithCondition"), objects), code, messages);
    } catch (...) {
        const zyl::VbError error = zyl::currentError();
        zyl::setMousePointer(0);
        ModGeneral::ShowErrorBox(error, QStringLiteral("ctlWorkspace:SelkoQueryLinkWithCondition"));
        return QVariant();
    }
    return mergeChildLinkData(arrLinkData, reply);
}

bool ctlWorkspace::ShowItemLinkDlg() {
    try {
        const QString type = SpaceObject();
        SetWorkspaceParam(QStringLiteral("PRM_MODE"), QStringLiteral("UPDATE"));
        const QVariant linkType = zyl::objectAs<IObjectDefinitions>(zyl::toObject(hostValue("objOBJ_def")))->getLinkBetween2Obj(type, type, QStringLiteral("CHILD_LINKS"));
        SetWorkspaceParam(QStringLiteral("BASE_OBJECT"), type);
        SetWorkspaceParam(QStringLiteral("LINK_TYPE"), linkType);
        SetWorkspaceParam(QStringLiteral("LINKED_OBJECT"), type);
        const std::shared_ptr<QObject> dialog = ModGeneral::CreateComponent(QStringLiteral("zyldialog.iclsdialog"));
        if (!dialog)
            return false;
        Iclsdialog& host = zyl::dialogHost(dialog.get());
        host.setBuffer(m_buffer);
        return zyl::CBool(host.Showdialog(QStringLiteral("ITEM_LINK")));
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:ShowItemLinkDlg"));
        return false;
    }
}

// ---- Collection, calculation, structure copy and classification ---------------------------

// The collection update and the balance store no workspace parameter and reset none. When the
// component reports the work done, the refresh reloads the tree, whose view check
// (chkViewType) sets "UI_DEF_OBJ" again; a set removes a name and adds it at the end, so the
// parameters held before the command are kept, with "UI_DEF_OBJ" now behind them ([X, UI_DEF_OBJ]
// where they were [UI_DEF_OBJ, X]). Components read the parameters by name; the order is left
// as the set makes it rather than having the set keep a name's place for this one case.
void ctlWorkspace::UpdateCollectionObjects() {
    try {
        const PluginCall call =
            callFunctionPlugin(QString::fromLatin1(kFuncObjs), QStringLiteral("UpdateCollectionObjects"), false);
        if (call.done)
            RefreshWorkSpace(ALL_REFRESH, rrObjectChanged, QString());
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:UpdateCollectionObjects"));
    }
}

void ctlWorkspace::QuantitativeCalculations() {
    try {
        changeToolState(2);
        const PluginCall call = callFunctionPlugin(QString::fromLatin1(kFuncObjs), QStringLiteral("calcBalance"), false);
        if (call.done)
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        changeToolState(3);
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:QuantitativeCalculations"));
        changeToolState(3);
    }
}

// Runs in the command frame: an error is reported once (a component that could not be created
// has been reported by its creation), and the frame puts the pointer and the tools back on
// every way out.
void ctlWorkspace::CopyStructure() {
    clsCommandFrame frame(this);
    try {
        copyBom();
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:CopyStructure"));
    }
}

void ctlWorkspace::copyBom() {
    const QString date = m_mainPane->getEffectivityDate();
    const zyl::Collection selection = zyl::toCollection(m_mainPane->collSelectedObjects());
    zyl::Collection list;
    list.Add(SpaceObject());
    list.Add(ProjectID());
    list.Add(date);
    list.Add(selection.item(1));
    list.Add(selection.item(2));
    const std::shared_ptr<QObject> component = ModGeneral::CreateComponent(QStringLiteral("zylfunccopybom.IclsfuncCopyBom"));
    if (!component)
        return;
    zyl::handCallingClass(component.get(), this);
    QVariantList args{zyl::vbCollection(list)};
    zyl::CallByName(component.get(), QStringLiteral("copyBom"), args);
}

// Runs in the command frame as CopyStructure does.
void ctlWorkspace::UpdateClassifyAttrs() {
    clsCommandFrame frame(this);
    try {
        const std::shared_ptr<QObject> component = ModGeneral::CreateComponent(QStringLiteral("zylClassifyAttrs.IclsAttributes"));
        if (component) {
            const zyl::Collection selection = zyl::toCollection(m_mainPane->collSelectedObjects());
            QVariantList args{SpaceObject(), selection.item(1), selection.item(2), QString(), QString(), 2};
            if (zyl::CBool(zyl::CallByName(component.get(), QStringLiteral("ShowClassify"), args)))
                RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("UpdateClassifyAttrs"));
        }
    } catch (...) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:UpdateClassifyAttrs"));
    }
}

}  // namespace zylsp
