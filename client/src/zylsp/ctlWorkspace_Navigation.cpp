// ctlWorkspace: expanding the main pane's current row by one server request, a new child
// added under the current row, the tab click, the structure parameters (levels and effective
// date) with their dialog, the revision filter, and the selection state with the unlink
// question.

#include "ctlWorkspace.h"
#include "ObjectAs.h"
#include "IRequest.h"
#include "modReplyMessages.h"

#include "modUserText.h"

#include "cKeysValues.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "frmWorkspaceParams.h"

#include "IComm.h"
#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsUtils.h"
#include "clsXmlWrapper.h"
#include "modLog.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IPropertyPane.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNodeList.h"
#include "rowset/Recordset.h"
#include "ResourceTexts.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>

#include <algorithm>
#include <exception>

namespace zylsp {

namespace {

// The texts of a value holding a one-dimensional array (none for anything else).
QStringList navArrayTexts(const QVariant& value) {
    return zyl::IsArray(value) ? zyl::toArray(value).toStringList() : QStringList();
}

zyl::VbError navErrorOf(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e))
        return *vb;
    return zyl::VbError(zyl::err::UserError, QString::fromUtf8(e.what()));
}

}  // namespace

// ---- Refresh and expansion -------------------------------------------------------------------

void ctlWorkspace::Tab_Click() {
    ++m_nTabClicks;
    RefreshWorkSpace(PROPERTYPANE_REFRESH, rrObjectChanged, QString());
}

// The levels the next-level request asks for below a row at that outline level: the space's
// levels less the row's level plus one, at least 2 (the row and its children); 0 (no limit)
// when the space's levels are 0.
int ctlWorkspace::nextLevelDepth(int outlineLevel) {
    const qint16 stored = configuration()->getLevels();
    if (stored == 0)
        return 0;
    const int n = stored - outlineLevel + 1;
    return n > 2 ? n : 2;
}

// The tree request below one row of the main pane: its key values, the pane's date, the
// levels, the root flag (the first data row), the fields and criteria of the space. The shared
// request builder is left without criteria.
// Deviation: the link criteria are not set back to empty after the build; the builder clears
// what it held at each build (docs/PROTOCOL.md, section 4), and the empty criteria stayed in it
// for the next request built, whatever its method ("EoInitiate" carried them).
QString ctlWorkspace::nextLevelRequest(int row, int levels) {
    ctlMainPane* pane = m_mainPane;
    const QString object = SpaceObject();
    const QVariant keys = getKeysForObject(object);
    const QVariant values = pane->getValuesFromTree(keys, row);
    const QString date = pane->getEffectivityDate();
    const QVariant fields = getFieldsForRequest(QStringLiteral("MAIN"));
    clsUtils utils;
    const QString objects = utils.getObjectsXmlByKeys(object, fields, keys, values, QStringLiteral("IN_OBJECT"));
    const zyl::FlexGridModel* g = pane->TreeExplorer()->model();
    const QString isRoot = row == g->FixedRows() ? QStringLiteral("Yes") : QStringLiteral("No");
    const QString params = utils.getParamsXmlForQueryTreeRequest(m_strSpaceMode, date, levels, QStringLiteral("Yes"), isRoot);
    clsXmlWrapper xml;
    const QString criteria = QStringLiteral("<PARAMS><LINK_CRITERIA>") + xml.xmlEncode(getObjectCriteria(object)) +
                             QStringLiteral("</LINK_CRITERIA></PARAMS>");
    IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::toObject(hostValue("objRequest")));
    request->setparams(params);
    request->setparams(criteria);
    request->setobjects(objects);
    const QString method = object == QLatin1String("EO") ? QStringLiteral("SelkoQueryTreeEo") : QStringLiteral("SelkoQueryEffectiveTree");
    const QString text = request->buildrequest(method);
    return text;
}

clsCommWrapper2* ctlWorkspace::requireComm() {
    auto* comm = qobject_cast<clsCommWrapper2*>(ZYLCommWrapper());
    if (!comm)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no communication wrapper"));
    return comm;
}

// A refused tree request as the user is shown it: the first message ("ERROR = [code]text"),
// else the server's description of the failure. The pointer is the default while it shows.
void ctlWorkspace::showNextLevelRefusal(clsCommWrapper2& comm, const QVariant& messages) {
    QString composed = modReplyMessages::composedFirstMessage(messages, &comm);
    if (composed.isEmpty())
        composed = comm.FailureDescription();
    const int pointer = zyl::mousePointer();
    ModGeneral::SetMousePointer(0);
    if (!composed.isEmpty()) {
        clsXmlWrapper decoder;
        zyl::MsgBox(modUserText::UserMessage(decoder.xmlDecode(composed)), zyl::vb::Exclamation,
                    strResString(QStringLiteral("LBL_ZYL_NAME")));
    }
    ModGeneral::SetMousePointer(pointer);
}

// One request for the levels below the current row, added to the tree whatever the server
// answers: BuildTree reads the reply and adds what it holds. The hourglass stays when an error
// goes to the caller (the expansion handler restores it).
void ctlWorkspace::GetNextLevel() {
    ModGeneral::SetMousePointer(11);
    ctlMainPane* pane = m_mainPane;
    const QString text = nextLevelRequest(pane->TreeExplorer()->model()->Row(), nextLevelDepth(pane->OutlineLevel()));
    clsCommWrapper2* comm = requireComm();
    QString code;
    QVariant messages;
    m_bNextLevelFailed = false;
    const QString reply = comm->SendRequest(text, code, messages);
    code = code.toUpper();
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        // A refusal is shown and the tree left as it was, rather than handing the refusal to
        // the tree builder as if it were a level.
        m_bNextLevelFailed = true;
        ModGeneral::SetMousePointer(0);
        showNextLevelRefusal(*comm, messages);
        return;
    }
    if (!nextLevelHasRows(reply)) {
        // Not even the node came back: the node is left as it was, to be opened again (a level
        // without children is a rowset holding the node alone).
        m_bNextLevelFailed = true;
        ModGeneral::SetMousePointer(0);
        return;
    }
    pane->BuildTree(m_strSpaceObject, reply, pane->OutlineLevel() + 1);
    pane->DiffNode();
    ModGeneral::SetMousePointer(0);
}

// The levels below several rows, down to the outline depth `level` (below 0: every level), in
// one round trip: one tree request per row (at least the levels the next-level request asks
// for) together in one "MultiMethodsRequest", each row's result added below it. A row whose
// result is refused keeps its dummy row; the first refusal is shown, once.
// Deviation: the link criteria are not set back to empty after the build; the builder clears
// what it held at each build (docs/PROTOCOL.md, section 4), and the empty criteria stayed in it
// for the next request built, whatever its method ("EoInitiate" carried them).
void ctlWorkspace::GetNextLevels(const QList<int>& rows, int level) {
    if (rows.isEmpty())
        return;
    ctlMainPane* pane = m_mainPane;
    zyl::FlexGridModel* g = pane->TreeExplorer()->model();
    QList<int> depths;
    QString body;
    for (const int row : rows) {
        const int outline = g->RowOutlineLevel(row);
        const int part = nextLevelDepth(outline);
        const int depth = level < 0 || part == 0 ? 0 : std::max(part, level - outline + 1);
        depths << depth;
        body += nextLevelRequest(row, depth);
    }
    clsCommWrapper2* comm = requireComm();
    QString code;
    QVariant messages;
    QStringList results;
    bool refused = false;
    if (rows.size() == 1) {
        const QString reply = comm->SendRequest(body, code, messages);
        refused = !clsCommWrapper2::IsSuccessCode(code);
        results << (!refused && nextLevelHasRows(reply) ? reply : QString());
    } else {
        IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::toObject(hostValue("objRequest")));
        request->setparams(QStringLiteral("<PARAMS><RequestBody>") + zyl::xmlEncode(body) +
                           QStringLiteral("</RequestBody></PARAMS>"));
        request->setobjects(QStringLiteral("<OBJECTS></OBJECTS>"));
        const QString carrier = request->buildrequest(QStringLiteral("MultiMethodsRequest"));
        comm->SendRequest(carrier, code, messages);
        const std::shared_ptr<QObject> holder = comm->Response();
        if (auto* response = qobject_cast<ICommResponse*>(holder.get())) {
            const zyl::Collection methods = response->MethodResponses();
            for (int i = 1; i <= methods.Count() && i <= rows.size(); ++i) {
                auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(i)));
                const bool ok = method && clsCommWrapper2::IsSuccessCode(method->ResultCode());
                const QString xml = ok ? method->Xml() : QString();
                results << (nextLevelHasRows(xml) ? xml : QString());
                if (!ok && !refused) {
                    refused = true;
                    messages = method ? QVariant(clsCommWrapper2::FailureDescription(*method)) : QVariant();
                }
            }
        }
        // A carrier refused as a whole answers no method: its own message is shown.
        refused = refused || results.size() < rows.size();
    }
    // From the last row up, so that the rows above keep their numbers while rows are added.
    const int current = g->Row();
    for (qsizetype i = std::min(results.size(), rows.size()) - 1; i >= 0; --i) {
        if (results.at(i).isEmpty())
            continue;
        g->setRow(rows.at(i));
        pane->BuildTree(m_strSpaceObject, results.at(i), depths.at(i) == 0 ? 0 : level);
    }
    if (current >= g->FixedRows() && current < g->Rows())
        g->setRow(current);
    if (refused)
        showNextLevelRefusal(*comm, messages);
}

// Whether a tree reply holds a rowset to add (the node at least).
bool ctlWorkspace::nextLevelHasRows(const QString& reply) {
    return reply.contains(QLatin1String("<rs:data"));
}

// The text of the first element of each key name anywhere in the reply (a create reply holds
// the new object under "DeResult"), as the attributes of a "FIELDS" element.
QString ctlWorkspace::childFieldsFragment(const QString& strXml) {
    zyl::XmlDocument doc;
    QString attributes;
    if (doc.loadXML(strXml)) {
        const zyl::XmlNodeList results = doc.documentElement().selectNodes(QStringLiteral("//DeResult"));
        bool withChild = false;
        for (int r = 0; r < results.length() && !withChild; ++r)
            withChild = !results.item(r).elementChildren().isEmpty();
        const QVariant keys = results.length() > 0 ? m_mainPane->arrSelectedRowKeys() : QVariant();
        if (zyl::IsArray(keys)) {
            const zyl::VbArray names = zyl::toArray(keys);
            clsXmlWrapper xml;
            for (int i = names.lbound(); i <= names.ubound(); ++i) {
                const QString name = zyl::vbText(names.at(i));
                // The search covers the whole reply (the first element of that name); the name
                // is compared in code, never pasted into an XPath.
                const zyl::XmlNode hit = withChild ? firstElementNamed(doc.documentElement(), name) : zyl::XmlNode();
                const QString value = hit.isNull() ? QString() : xml.xmlEncode(hit.text());
                attributes += name + QStringLiteral(" = \"") + value + QStringLiteral("\" ");
            }
        }
    }
    return QStringLiteral("<FIELDS ") + attributes + QStringLiteral(" />");
}

zyl::XmlNode ctlWorkspace::firstElementNamed(const zyl::XmlNode& from, const QString& name) {
    if (from.isNull() || name.isEmpty())
        return zyl::XmlNode();
    if (from.nodeName() == name)
        return from;
    for (const zyl::XmlNode& child : from.elementChildren()) {
        const zyl::XmlNode hit = firstElementNamed(child, name);
        if (!hit.isNull())
            return hit;
    }
    return zyl::XmlNode();
}

void ctlWorkspace::AddChildToMain(const QString& strXml) {
    try {
        const QString fragment = childFieldsFragment(strXml);
        m_mainPane->AddChild(fragment);
        m_mainPane->DiffNode();
    } catch (const std::exception& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(navErrorOf(e), QStringLiteral("ctlWorkspace:AddChildToMain"));
    }
}

void ctlWorkspace::UnlinkChildInMain() {
    try {
        ModGeneral::SetMousePointer(11);
        m_mainPane->UnlinkChild();
        RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("UnlinkChildInMain"));
        ModGeneral::SetMousePointer(0);
    } catch (const std::exception& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(navErrorOf(e), QStringLiteral("ctlWorkspace:UnlinkChildInMain"));
    }
}

// ---- Structure parameters ----------------------------------------------------------------

bool ctlWorkspace::setParams(bool bForceDialog, bool& bChangeMade) {
    try {
        clsSpaceXmlConfiguration* space = configuration();
        if (space->getSpaceType() != QLatin1String("STRUCTURE"))
            return false;
        qint16 levels = space->getLevels();
        const bool show = bForceDialog || zyl::CBool(hostValue("PromptForStuctureParams"));
        if (!show)
            return true;
        QString date = m_mainPane->getEffectivityDate();
        ModGeneral::SetMousePointer(0);
        const bool changed = frmWorkspaceParams::ShowParams(levels, date, zyl::toObject(hostValue("objSharedRes")));
        bChangeMade = changed;
        if (!changed)
            return false;
        space->setLevels(levels);
        space->setEffectivityDate(date);
        m_strEffMode = date.isEmpty() ? QStringLiteral("CALCULATED_DATE_MODE") : QStringLiteral("FIXED_DATE_MODE");
        return true;
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(navErrorOf(e), QStringLiteral("ctlWorkspace.setParams"));
        return false;
    }
}

bool ctlWorkspace::setSpaceInitVals() {
    bool changed = false;
    setParams(true, changed);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (changed) {
        m_bForceUpdateSpEffDate = true;
        RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("setSpaceInitVals"));
        m_bForceUpdateSpEffDate = false;
        // The levels and the date the user chose are the workspace's, saved with it: the window
        // is marked changed, so that closing it asks to save them (as switching the revision
        // filter does) instead of dropping them without a word.
        setIsDirty(true);
    }
    return false;
}

bool ctlWorkspace::AskSpaceInitValsAndUpdateWS(bool bForceDialog, bool& bChangeMade) {
    return setParams(bForceDialog, bChangeMade);
}

bool ctlWorkspace::AskSpaceInitValsAndUpdateWS(bool bForceDialog) {
    bool changed = false;
    return setParams(bForceDialog, changed);
}

bool ctlWorkspace::AskSpaceInitVals() {
    bool changed = false;
    return setParams(false, changed);
}

// ---- Revision filter ---------------------------------------------------------------------

// Deviation: in a collection (whose load names exactly the revisions put into it, with no filter
// of its own) the two commands change which revisions the collection names, so that they show
// what they say: All revisions puts every revision of each object it lists into it (a document
// checked out and in: A and B), Effective revisions keeps of each object the revisions in force
// today (an object none of whose revisions is in force keeps the ones it had, and is named in a
// sentence). The collection is
// read again, the filter shown and stored, and the workspace marked changed. (Before, both
// commands only said in a box that the filter changed nothing here.) Structures and
// multi-object trees switch, reload and store the filter as the design gives it.
bool ctlWorkspace::filterCollectionRevisions(qint32 option) {
    if (m_strMainType != QLatin1String("COLLECTION"))
        return false;
    cKeysValues* roots = keysValuesList();
    if (roots && roots->Count() > 0) {
        const QStringList keyNames = navArrayTexts(roots->member(1)->Keys());
        if (keyNames.size() >= 2) {
            QStringList order;                 // the objects' first keys, in the collection's order
            QHash<QString, QStringList> listed;  // the revisions the collection names, by first key
            for (int i = 1; i <= roots->Count(); ++i) {
                const QStringList values = navArrayTexts(roots->member(i)->Values());
                if (values.size() < 2)
                    continue;
                if (!listed.contains(values.at(0)))
                    order << values.at(0);
                listed[values.at(0)] << values.at(1);
            }
            QHash<QString, QList<QStringList>> revisions;  // first key -> (revision, status, from, thru)
            if (!collectionRevisions(keyNames.at(0), keyNames.at(1), order, revisions))
                return true;
            const QDate today = QDate::currentDate();
            const auto inForce = [&today](const QStringList& r) {
                const QString status = r.value(1);
                if (status != QLatin1String("RELEASED") && status != QLatin1String("UNDER_CHANGE"))
                    return false;
                const QDate from = QDate::fromString(r.value(2), QStringLiteral("MM/dd/yyyy"));
                const QDate thru = QDate::fromString(r.value(3), QStringLiteral("MM/dd/yyyy"));
                return from.isValid() && from <= today && (!thru.isValid() || today <= thru);
            };
            while (roots->Count() > 0)
                roots->Remove(1);
            const QVariant keys = zyl::vbArray(zyl::VbArray::fromStrings(keyNames.mid(0, 2)));
            QStringList noneInForce;
            for (const QString& key : std::as_const(order)) {
                QStringList chosen;
                for (const QStringList& r : revisions.value(key))
                    if (option == REV_ALL || inForce(r))
                        chosen << r.value(0);
                if (chosen.isEmpty()) {
                    chosen = listed.value(key);
                    if (option == REV_EFFECTIVE)
                        noneInForce << key;
                }
                for (const QString& revision : std::as_const(chosen))
                    roots->Add(keys, zyl::vbArray(zyl::VbArray::fromStrings({key, revision})), QString());
            }
            // Said, not hidden: the rows of such an object are not in force.
            if (!noneInForce.isEmpty())
                zyl::MsgBox(strResString2(QStringLiteral("MSG_REV_NONE_IN_FORCE"), {noneInForce.join(QStringLiteral(", "))}),
                            zyl::vb::OKOnly | zyl::vb::Information, strResString(QStringLiteral("LBL_ZYL_TITLE")));
        }
    }
    qint32 chosen = option;
    bool refresh = true;
    setRevisionFilter(chosen, refresh);
    return true;
}

// Every revision of the keys the user may read, by first key, in the server's order (by
// revision): revision, status and effectivity ("MM/DD/YYYY"; "FOREVER" or "" open). False when
// the server did not answer them (said in a box; the collection is left as it was).
bool ctlWorkspace::collectionRevisions(const QString& keyField, const QString& revisionField, const QStringList& keys,
                                       QHash<QString, QList<QStringList>>& revisions) {
    const QString type = SpaceObject();
    const QStringList fieldNames{keyField, revisionField, type + QStringLiteral(".STATUS"), type + QStringLiteral(".DATE_EFF_FROM"),
                                 type + QStringLiteral(".DATE_EFF_THRU")};
    zyl::VbArray fields = zyl::VbArray::make2(0, fieldNames.size() - 1, 0, 0);
    for (int i = 0; i < fieldNames.size(); ++i)
        fields.set(i, 0, fieldNames.at(i));
    QStringList links, operators, relations;
    for (int i = 0; i < keys.size(); ++i) {
        links << QString();
        operators << QStringLiteral("EQU");
        relations << (i == 0 ? QString() : QStringLiteral("OR"));
    }
    QStringList conditionFields;
    for (int i = 0; i < keys.size(); ++i)
        conditionFields << keyField;
    const auto list = [](const QStringList& texts) { return zyl::vbArray(zyl::VbArray::fromStrings(texts)); };
    IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::toObject(hostValue("objRequest")));
    request->setobjects(clsUtils().getObjectsXmlForQueryByConditions(type, zyl::vbArray(fields), list(conditionFields), list(keys),
                                                                     list(links), list(operators), list(relations), QVariant()));
    const QString text = request->buildrequest(QStringLiteral("SelkoQuery"));
    QString code;
    QVariant messages;
    clsCommWrapper2* comm = requireComm();
    const QString reply = comm->SendRequest(text, code, messages);
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        const QString why = comm->FailureDescription();
        zyl::MsgBox(modUserText::ServerSentence(why.isEmpty() ? code : why), zyl::vb::OKOnly | zyl::vb::Exclamation,
                    strResString(QStringLiteral("LBL_ZYL_TITLE")));
        return false;
    }
    const std::unique_ptr<zyl::Recordset> rows = zyl::Recordset::open(reply);
    while (rows && !rows->eof()) {
        QStringList row;
        for (const QString& field : fieldNames)
            row << zyl::vbText(rows->Fields().Item(field).Value());
        revisions[row.value(0)].append(row.mid(1));
        rows->MoveNext();
    }
    return true;
}

void ctlWorkspace::FilterAll() {
    if (filterCollectionRevisions(REV_ALL))
        return;
    qint32 option = REV_ALL;
    bool refresh = true;
    setRevisionFilter(option, refresh);
}

void ctlWorkspace::FilterEffective() {
    if (filterCollectionRevisions(REV_EFFECTIVE))
        return;
    qint32 option = REV_EFFECTIVE;
    bool refresh = true;
    setRevisionFilter(option, refresh);
}

void ctlWorkspace::setRevisionFilter(qint32& option, bool& bRefresh, bool markDirty) {
    ModGeneral::SetMousePointer(11);
    m_strSpaceObject = configuration()->getSpaceObject();
    m_lngRevisionOption = option;
    zyl::FlexGridModel* g = m_mainPane->TreeExplorer()->model();
    g->Clear();
    g->setRow(0);
    if (bRefresh) {
        RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        QObject* container = propertyPane();
        if (!container)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable not set (property pane)"));
        IPropertyPane& pane = zyl::propertyPaneOf(container);
        pane.ReloadTabs();
        pane.RefreshTabs();
    }
    showRevisionFilterTools();
    if (markDirty)
        setIsDirty(true);
    configuration()->setRevisionOption();
    ModGeneral::SetMousePointer(0);
}

// The revision tools of the tool bar in use show the filter; errors of the tool bar are
// skipped (logged): the filter is set either way.
void ctlWorkspace::showRevisionFilterTools() {
    try {
        showRevisionFilterState(zyl::toObject(SSActiveToolBars1()));
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:showRevisionFilterState", QStringLiteral("the revision tools"), e);
    }
}

void ctlWorkspace::readRevisionOption(qint32& option, bool& found) {
    const QString text = configuration()->getRevisionOption().trimmed();
    if (text.isEmpty()) {
        option = REV_ALL;
        found = false;
        return;
    }
    option = zyl::CInt(text);
    found = true;
}

// Applies the stored filter while the tool bars are built. The user changed nothing, so the
// workspace is not marked changed (the document already holds this filter); a stored text
// that is no number applies every revision and is traced instead of stopping the opening.
void ctlWorkspace::applyStoredFilter() {
    qint32 option = REV_ALL;
    bool found = false;
    try {
        readRevisionOption(option, found);
    } catch (const zyl::VbError& e) {
        modLog::WriteTrace(QStringLiteral("FILTER_OPTION is no number: ") + e.description(), QStringLiteral("zylsp"),
                           QStringLiteral("ctlworkspace"), QStringLiteral("applyStoredFilter"));
        option = REV_ALL;
        found = false;
    }
    m_lngRevisionOption = option;
    if (!found)
        return;
    bool refresh = false;
    setRevisionFilter(m_lngRevisionOption, refresh, false);
    showRevisionFilterTools();
}

// ---- Selection state -----------------------------------------------------------------------

QString ctlWorkspace::GetSelectionState() {
    const zyl::FlexGridModel* g = m_mainPane->TreeExplorer()->model();
    if (g->Row() <= 0)
        return QStringLiteral("NEW_EMPTY");
    const int selected = g->SelectedRows();
    if (selected == 0)
        return QStringLiteral("NEW_EMPTY");
    return selected == 1 ? QStringLiteral("ROW_SELECTED") : QStringLiteral("MRS");
}

// A count of selected objects as a 32-bit number: a collection may hold more than 32,767.
qint32 ctlWorkspace::getSelectedCount() {
    if (m_strMainType == QLatin1String("STRUCTURE")) {
        const QVariant list = m_mainPane->collSelectedObjects();
        return zyl::CLng(zyl::GetProperty(list, QStringLiteral("Count"))) - 1;
    }
    if (m_strMainType == QLatin1String("COLLECTION"))
        return m_mainPane->TreeExplorer()->model()->SelectedRows();
    return 0;
}

bool ctlWorkspace::AskUnlinkQuestion() {
    try {
        QObject* res = zyl::toObject(hostValue("objSharedRes"));
        QString question;
        if (GetSelectionState() != QLatin1String("MRS")) {
            const QVariant keys = getKeysForObject(m_strSpaceObject);
            const QVariant values = getValuesFromTree(keys);
            const zyl::VbArray v = zyl::toArray(values);
            const QString label = zyl::resText(res, QStringLiteral("LBL_") + m_strSpaceObject);
            // The parent is named too: the question asked to remove "the link to Item
            // P-1400" without saying from which of the rows it hangs under.
            const QVariant parent = m_mainPane->getTreeParentValues(keys);
            const QStringList parentValues = zyl::IsArray(parent) ? zyl::toArray(parent).toStringList() : QStringList();
            question = parentValues.join(QString()).isEmpty()
                           ? zyl::resText(res, QStringLiteral("MSG_UNLINK_SELECTED_OBJECT"), {label, v.at(v.lbound())})
                           : zyl::resText(res, QStringLiteral("MSG_UNLINK_FROM_PARENT"),
                                          {label, v.at(v.lbound()), modUserText::ObjectText(m_strSpaceObject, parentValues)});
        } else {
            question = zyl::resText(res, QStringLiteral("MSG_UNLINK_SELECTED_OBJECTS"), {QString::number(getSelectedCount())});
        }
        const QString title = zyl::resText(res, QStringLiteral("MSG_TITLE_ARE_YOU_SURE"));
        return zyl::MsgBox(question, zyl::vb::YesNo | zyl::vb::Question, title) == zyl::vb::Yes;
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(navErrorOf(e), QStringLiteral("ctlWorkspace:AskUnlinkQuestion"));
        return false;
    }
}

}  // namespace zylsp
