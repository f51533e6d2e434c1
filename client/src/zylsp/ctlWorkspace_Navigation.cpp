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
#include "ResourceTexts.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <exception>

namespace zylsp {

namespace {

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

// Deviation: in a collection the two commands leave the filter as it is and say why in one
// sentence, instead of reloading the same rows and marking the workspace changed for nothing: a
// collection's load names exactly the revisions put into it (another revision is added by Tools >
// Check revisions...). Structures and multi-object trees switch, reload and store the filter.
bool ctlWorkspace::revisionFilterApplies() {
    if (m_strMainType != QLatin1String("COLLECTION"))
        return true;
    zyl::MsgBox(strResString(QStringLiteral("MSG_REV_FILTER_IN_COLLECTION")), zyl::vb::Information | zyl::vb::OKOnly,
                strResString(QStringLiteral("LBL_ZYL_NAME")));
    return false;
}

void ctlWorkspace::FilterAll() {
    if (!revisionFilterApplies())
        return;
    qint32 option = REV_ALL;
    bool refresh = true;
    setRevisionFilter(option, refresh);
}

void ctlWorkspace::FilterEffective() {
    if (!revisionFilterApplies())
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
            question = zyl::resText(res, QStringLiteral("MSG_UNLINK_SELECTED_OBJECT"), {label, v.at(v.lbound())});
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
