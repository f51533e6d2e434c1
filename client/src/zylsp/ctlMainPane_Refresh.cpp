// ctlMainPane: loading the tree from the server (the structure request, its retry loop and
// the server messages the pane answers itself), the selection put back after a load, and
// the date at which the structure is shown.

#include "ctlMainPane.h"
#include "IHostServices.h"
#include "ObjectAs.h"
#include "IRequest.h"

#include "modUserText.h"

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlWorkspace.h"
#include "modReplyMessages.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsDate.h"
#include "clsGridWrapper.h"
#include "clsUtils.h"
#include "clsXmlWrapper.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IComm.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "rowset/Recordset.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "ResourceTexts.h"

#include <QDate>

#include <exception>
#include <utility>

namespace zylsp {

namespace {

zyl::VbError refreshErrorOf(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e))
        return *vb;
    return zyl::VbError(zyl::err::UserError, QString::fromUtf8(e.what()));
}


// The first message of the first method response of the parsed reply; "" when there is none.
void refreshFirstMessage(clsCommWrapper2& comm, QString& code, QString& description) {
    code.clear();
    description.clear();
    const std::shared_ptr<QObject> responseObject = comm.Response();
    auto* response = qobject_cast<ICommResponse*>(responseObject.get());
    if (!response)
        return;
    const zyl::Collection methods = response->MethodResponses();
    if (methods.Count() < 1)
        return;
    auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1)));
    if (!method)
        return;
    const zyl::Collection messages = method->Messages();
    if (messages.Count() < 1)
        return;
    auto* message = qobject_cast<ICommMessage*>(zyl::toObject(messages.item(1)));
    if (!message)
        return;
    code = message->Code();
    description = message->Description();
}

// The name of the mode a structure was asked for in, as the server takes the mode sent: the
// work-in-progress mode for "Work-in-progress", no mode or "WIP" (in any case), the released
// mode for "Released" in any case, any other text as it is.
QString askedModeName(const QString& spaceMode) {
    const QString mode = spaceMode.trimmed();
    if (mode.isEmpty() || mode.compare(QLatin1String("WIP"), Qt::CaseInsensitive) == 0 ||
        mode.compare(QLatin1String("Work-in-progress"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Work-in-progress");
    if (mode.compare(QLatin1String("Released"), Qt::CaseInsensitive) == 0) return QStringLiteral("Released");
    return mode;
}

bool refreshIsDate(const QString& text) {
    return !text.isEmpty() && text.compare(QLatin1String("FOREVER"), Qt::CaseInsensitive) != 0 &&
           clsDate().IsServerDate(text);
}

}  // namespace

void ctlMainPane::restoreNextRefreshTo(const QVariant& keys, const QVariant& values) {
    m_restoreToKeys = keys;
    m_restoreToValues = values;
}

bool ctlMainPane::Refresh(bool bRestore) {
    // The object named for this refresh is used by it alone, whatever the refresh does.
    const QVariant restoreToKeys = std::exchange(m_restoreToKeys, QVariant());
    const QVariant restoreToValues = std::exchange(m_restoreToValues, QVariant());
    ctlWorkspace* w = ws();
    if (!w)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The main pane has no workspace"));
    if (m_bAttached)
        return RefreshAttachedMP(bRestore);
    m_treeRefused = false;
    ModGeneral::LockWindowUpdates(this);
    try {
        zyl::FlexGridModel* g = m_grid->model();
        const QString object = spaceObject();
        QVariant restoreKeys, restoreValues;
        bool treeWasEmpty = false;
        if (bRestore) {
            if (g->Rows() >= 2) {
                restoreKeys = w->getKeysForObject(object);
                restoreValues = getValuesFromTree(restoreKeys);
            } else {
                treeWasEmpty = true;
            }
        }
        const QVariant fields = w->getFieldsForRequest(QStringLiteral("MAIN"));
        // The space's view type must fit; the workspace shows its own message.
        if (!w->chkViewType()) {
            ModGeneral::UnlockWindowUpdates();
            return false;
        }
        QString status;
        bool result = false;
        cKeysValues* roots = w->keysValuesList();
        if (m_strSpaceType == QLatin1String("COLLECTION") || m_strSpaceType == QLatin1String("MULTI_OBJECT_TREE")) {
            if (roots->Count() >= 1) {
                // A failed load answers False, for a multi-object tree too: the caller does not
                // go on as if the tree were shown.
                if (m_strSpaceType == QLatin1String("COLLECTION"))
                    RefreshCollection(fields, status);
                else
                    RefreshMOW(fields, status);
            } else {
                // Deviation: an empty collection is not marked changed by being shown: the
                // commands that take its members away mark it themselves, and a new or opened
                // empty one asked to be saved at exit with nothing in it to save.
                ClearMainPane();
                result = true;
            }
        } else if (m_strSpaceType == QLatin1String("STRUCTURE")) {
            if (roots->Count() < 1) {
                ModGeneral::SetMousePointer(0);
                w->ToggleSpaceState(0);
                ModGeneral::UnlockWindowUpdates();
                return true;
            }
            if (!refreshStructure(fields, status)) {
                ModGeneral::UnlockWindowUpdates();
                return false;
            }
        }
        if (status == QLatin1String("OK")) {
            if (m_strSpaceType != QLatin1String("MULTI_OBJECT_TREE")) {
                QString layout;
                RefreshMainGridByUserOptions(layout);
                status = layout;
            }
            result = false;
            if (bRestore && g->Rows() >= 2) {
                bool found = false;
                if (!treeWasEmpty) {
                    clsGridWrapper wrapper;
                    wrapper.setResource(zyl::hostSharedRes(host()));
                    if (!restoreToKeys.isNull())
                        found = wrapper.SelectObjectRowInGrid(m_grid, restoreToKeys, restoreToValues);
                    if (!found)
                        found = wrapper.SelectObjectRowInGrid(m_grid, restoreKeys, restoreValues);
                }
                if (!found) {
                    const int col = g->FixedCols() < g->Cols() ? g->FixedCols() : 0;
                    g->Select(g->FixedRows(), col);
                }
                result = true;
            }
        }
        ModGeneral::UnlockWindowUpdates();
        return result;
    } catch (const std::exception& e) {
        ModGeneral::UnlockWindowUpdates();
        const zyl::VbError error = refreshErrorOf(e);
        // Roots the current project does not show, of a workspace saved under another: the
        // workspace tells of them in one sentence (ctlWorkspace::loadData).
        if (w->missingRootsToldLater() && (error.description().contains(QLatin1String("E-030407")) ||
                                           error.description().contains(QLatin1String("W-030408")))) {
            ClearMainPane();
            return false;
        }
        ModGeneral::ShowCriticalError(error, QStringLiteral("ctlMainPane:RefreshMP"));
        return false;
    }
}

// The structure below the first root, with the server's refusals answered. False when the
// load ended the workspace (the user declined the other mode); status "OK" when the tree was
// built. A failure the pane does not answer itself is raised with the server's text.
// Deviation: the link criteria are not set back to empty after the build; the builder clears
// what it held at each build (docs/PROTOCOL.md, section 4), and the empty criteria stayed in it
// for the next request built, whatever its method ("EoInitiate" carried them).
bool ctlMainPane::refreshStructure(const QVariant& fields, QString& status) {
    ctlWorkspace* w = ws();
    QObject* h = host();
    const QString object = spaceObject();
    clsKeysValue* root = w->keysValuesList()->member(1);
    const QVariant keys = root->Keys();
    const QVariant values = root->Values();
    w->setObjectKeysRoot(keys);
    w->setObjectValuesRoot(values);
    const zyl::VbArray rootValues = zyl::toArray(values);
    const QString value0 = rootValues.ubound() >= rootValues.lbound() ? zyl::vbText(rootValues.at(rootValues.lbound())) : QString();
    const QString value1 =
        rootValues.ubound() >= rootValues.lbound() + 1 ? zyl::vbText(rootValues.at(rootValues.lbound() + 1)) : QString();

    clsUtils utils;
    clsXmlWrapper xml;
    const QString objects = utils.getObjectsXmlByKeys(object, fields, keys, values, QStringLiteral("IN_OBJECT"));
    const QString method = object == QLatin1String("EO") ? QStringLiteral("SelkoQueryTreeEo") : QStringLiteral("SelkoQueryEffectiveTree");
    IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::hostRequest(h));
    auto* comm = qobject_cast<clsCommWrapper2*>(w->ZYLCommWrapper());
    if (!comm)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no communication wrapper"));

    QString failure;
    bool retry = true;
    bool serverLost = false;
    bool spaceEmptied = false;  // the refusal emptied the space as the server asked
    while (retry) {
        retry = false;
        serverLost = false;
        spaceEmptied = false;
        failure.clear();
        status.clear();
        const QString spaceMode = w->SpaceMode();
        const QString mode = spaceMode == QLatin1String("Work-in-progress") ? QStringLiteral("WIP") : spaceMode;
        const QString date = w->effMode() == QLatin1String("FIXED_DATE_MODE")
                                 ? w->configuration()->getEffectivityDateValue()
                                 : QString();
        const qint16 levels = w->configuration()->getLevels();
        const QString params = utils.getParamsXmlForQueryTreeRequest(mode, date, levels, m_strRequestChild, QStringLiteral("Yes"));
        const QString criteria = QStringLiteral("<PARAMS><LINK_CRITERIA>") + xml.xmlEncode(w->getObjectCriteria(object)) +
                                 QStringLiteral("</LINK_CRITERIA></PARAMS>");
        request->setparams(params);
        request->setparams(criteria);
        request->setobjects(objects);
        const QString text = request->buildrequest(method);

        QString code;
        QVariant messages;
        // The reply is kept as its bytes: a tree of every level of a large structure is read
        // into the grid from them, never made into one text (twice the bytes) nor one document.
        comm->SendRequestKeepingBytes(text, code, messages);
        code = code.toUpper();
        QString messageCode, description;
        if (code == QLatin1String("FAILED") || code == QLatin1String("WARNING"))
            refreshFirstMessage(*comm, messageCode, description);
        const QString caption = w->strResString(QStringLiteral("LBL_") + object);

        if (code == QLatin1String("FAILED")) {
            if (description.contains(QLatin1String("E-010092")) || description.contains(QLatin1String("E-010091"))) {
                zyl::MsgBox(zyl::hostResText(h, QStringLiteral("MSG_EFFE_OBJ_NOT_MATCH_TO_EFFE_SPACE"), {caption, value0, value1}),
                            zyl::vb::Exclamation, zyl::hostResText(h, QStringLiteral("TITLE_IORLO_OBJ_NOT_EFFE_FOR_SPACE"), {value0}));
                w->configuration()->setEffectivityDate(QString());
                bool changed = false;
                w->AskSpaceInitValsAndUpdateWS(true, changed);
                if (changed) {
                    retry = true;
                    continue;
                }
                // Giving up: the space is emptied and the window asked to close.
                status = QStringLiteral("FAILED");
                ModGeneral::UnlockWindowUpdates();
                w->ClearMainPane();
                w->setProperty("SpaceMode", QString());
                w->setIsDirty(false);
                w->RaiseWorkspaceEvent(w->KEY(), QStringLiteral("CLOSE"));
                return false;
            }
            // Deviation: besides forgetting the root (EmpytStructureSpace), the pane empties its
            // own grid: the rows of an object the server no longer knows are not left on show.
            // The workspace's ClearMainPane is not used here: it refreshes the workspace again
            // from inside this refresh.
            if (description.contains(QLatin1String("E-010050"))) {
                w->EmpytStructureSpace();
                ClearMainPane();
                spaceEmptied = true;
            } else if (description.contains(QLatin1String("E-010095"))) {
                // Deviation: the modes are named as the server took them. A space without a mode
                // (opened from a place that names none) was asked for in work, which the server
                // takes for a request without a mode (docs/PROTOCOL.md): the question named no
                // mode at all ("Open it in the  mode instead of the  mode?").
                const QString asked = askedModeName(spaceMode);
                const QString other = asked == QLatin1String("Work-in-progress") ? QStringLiteral("Released")
                                                                                : QStringLiteral("Work-in-progress");
                const int answer = zyl::MsgBox(zyl::hostResText(h, QStringLiteral("MSG_CHANGE_STATUS"), {value0, other, asked}),
                                               zyl::vb::YesNo | zyl::vb::Exclamation,
                                               zyl::hostResText(h, QStringLiteral("TITLE_CANNOT_OPEN_SPACE_IN_MODE"), {asked}));
                if (answer == zyl::vb::Yes) {
                    w->setSpaceMode(other);
                    retry = true;
                    continue;
                }
                status = QStringLiteral("FAILED");
                w->CloseWorkspace();
                return false;
            } else if (messageCode.contains(QLatin1String("E-030407"))) {
                // (Saved under another project: loadData says why the root is not shown.)
                if (!w->missingRootsToldLater())
                    zyl::MsgBox(zyl::hostResText(h, QStringLiteral("MSG_WS_SAVED_OBJECT_NOT_FOUND"), {value0}), zyl::vb::Exclamation,
                                zyl::hostResText(h, QStringLiteral("TTL_WS_SAVED_OBJECT_NOT_FOUND"), {value0}));
                w->EmpytStructureSpace();
                ClearMainPane();
                spaceEmptied = true;
            }
            // Deviation: the first message is composed whichever shape the wrapper gives the
            // messages in (this program's wrapper gives one text); read only as an array, a
            // refused load showed the pane's own box (a root that no longer exists) but never
            // the server's words.
            failure = modReplyMessages::composedFirstMessage(messages, comm);
            // Deviation: a send that failed before any reply was read (a reply past the reply
            // limit, a time-out, a connection closed) comes back as "FAILED" with no message of
            // the server; its own description is the failure text, reported below. Without a text
            // the load ended with an empty tree and no word, as if the structure had no rows. A
            // server that cannot be reached at all is told by the program once, with the offer to
            // connect again (zyl::ServerReach): no second box here.
            if (failure.isEmpty() && !comm->Response()) {
                const zyl::VbError sendError = comm->LastCommError();
                const qint32 number = sendError.number();
                serverLost = number == zylcomm::errCannotConnect || number == zylcomm::errNameNotResolved;
                if (number == zylcomm::errInvalidReply) {
                    // Deviation: a reply that is no reply document (a NUL byte in it, cut short,
                    // noise) is said as such, in the user's words; the parser's account with its
                    // excerpt of the reply's first bytes goes to the log. The box showed that
                    // account, whose excerpt reads like the start of another request's answer.
                    zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:RefreshMP", QStringLiteral("the tree of ") + value0,
                                        sendError);
                    failure = QStringLiteral("The structure of %1 could not be read: the server's reply could not be read.")
                                  .arg(value0);
                } else if (!serverLost) {
                    failure = comm->FailureDescription();
                }
            }
            status = QStringLiteral("FAILED");
        } else if (!clsCommWrapper2::IsSuccessCode(code)) {
            // "ERROR" and any other code but the two successes: the server's text.
            if (code == QLatin1String("ERROR") && !zyl::IsArray(messages) && !zyl::vbText(messages).isEmpty())
                failure = QStringLiteral("ERROR = [") + zyl::vbText(messages) + QStringLiteral("]");
            else
                failure = comm->FailureDescription();
            status = QStringLiteral("FAILED");
        } else if (code == QLatin1String("WARNING")) {
            if (description.contains(QLatin1String("W-010004")))
                zyl::MsgBox(zyl::hostResText(h, QStringLiteral("MSG_OBJ_NEVER_EFFECTIVE"), {caption, value0, value1}),
                            zyl::vb::Exclamation,
                            zyl::hostResText(h, QStringLiteral("LBL_ZYL_NAME")) + QStringLiteral(" - ") +
                                zyl::hostResText(h, QStringLiteral("TTL_OBJ_NEVER_EFFECTIVE"), {caption}));
            // The warning's own box also when the messages are one text (see the failure above).
            const QString composed = modReplyMessages::composedFirstMessage(messages, comm);
            if (!composed.isEmpty())
                zyl::MsgBox(modUserText::UserMessage(composed), zyl::vb::OKOnly, zyl::hostResText(h, QStringLiteral("LBL_ZYL_NAME")));
            status = QStringLiteral("OK");
        } else if (code == QLatin1String("OK")) {
            status = QStringLiteral("OK");
        }
    }

    // A refusal the space answers by closing (ctlWorkspace::loadData): one the server did not ask
    // to answer by emptying the space, and not a server out of reach (told once by the program).
    m_treeRefused = status != QLatin1String("OK") && !serverLost && !spaceEmptied;
    // Deviation: a failure without any text is reported too (a sentence naming the root), not
    // passed over: a tree left empty with no word reads as a structure without rows.
    if (status != QLatin1String("OK") && failure.isEmpty() && !serverLost)
        throw zyl::VbError(zyl::err::UserError,
                           QStringLiteral("The structure of %1 could not be read: the server gave no reason.").arg(value0));
    if (status != QLatin1String("OK") && !failure.isEmpty())
        throw zyl::VbError(zyl::err::UserError, xml.xmlDecode(failure));

    // The first method's result is the tree: the grid reads the first rowset of its bytes, in
    // chunks. (The result was once made into text and loaded into a document whole: a tree of a
    // million rows took several times its reply's size.)
    if (status == QLatin1String("OK")) {
        std::unique_ptr<zyl::Recordset> rows;
        qsizetype length = 0;
        {
            const std::shared_ptr<QObject> responseObject = comm->Response();
            auto* response = qobject_cast<ICommResponse*>(responseObject.get());
            const zyl::Collection methods = response ? response->MethodResponses() : zyl::Collection();
            auto* first = methods.Count() >= 1 ? qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))) : nullptr;
            QByteArray bytes;
            qsizetype start = 0;
            if (first) {
                first->XmlBytes(bytes, start, length);
            } else if (response) {
                bytes = response->XmlBytes();
                length = bytes.size();
            }
            rows = zyl::Recordset::openInChunks(std::move(bytes), start, length);
        }
        // Nothing reads this reply afterwards (its codes and messages were judged, the trace
        // recorded it): its response goes now, so that the recordset alone holds its bytes and
        // gives them back to the system as the grid takes its rows (a tree of a million rows is
        // a reply of 340 MB beside a grid of 500 MB).
        comm->ReleaseResponse();
        ClearMainPane();
        BuildTree(object, rows.get(), length, 0, fields);
    }
    return true;
}

QString ctlMainPane::getEffectivityDate() {
    try {
        if (m_bAttached)
            return QString();
        if (!m_WSEffectiveDate.isEmpty())
            return m_WSEffectiveDate;
        const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        ctlWorkspace* w = ws();
        if (!w)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The main pane has no workspace"));
        if (w->keysValuesList()->Count() < 1) {
            w->configuration()->setEffectivityDate(today);
            return today;
        }
        QString date = today;
        QString from, thru;
        if (isEmptyTree()) {
            const QVariant dates = rootEffectivity(today);
            if (!zyl::IsArray(dates))
                return today;
            const zyl::VbArray pair = zyl::toArray(dates);
            from = zyl::vbText(pair.at(pair.lbound()));
            thru = zyl::vbText(pair.at(pair.lbound() + 1));
        } else {
            // The root's dates where the tree shows them: a type without effectivity (a
            // modification) or a tree without the columns has none to read, and asking for them
            // wrote "No column MODIFICATION.DATE_EFF_FROM" to the log at every load.
            QString scratch;
            const QString fromField = spaceObject() + QStringLiteral(".DATE_EFF_FROM");
            const QString thruField = spaceObject() + QStringLiteral(".DATE_EFF_THRU");
            if (hasTreeField(fromField)) from = getRootValueFromMainTreeByKey(fromField, scratch);
            if (hasTreeField(thruField)) thru = getRootValueFromMainTreeByKey(thruField, scratch);
        }
        clsDate dates;
        if (refreshIsDate(from) && dates.CompareDates(from, date))
            date = from;
        if (refreshIsDate(thru) && dates.CompareDates(date, thru))
            date = from;
        return date;
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(refreshErrorOf(e), QStringLiteral("ctlMainPane.getEffectivityDate"));
        return QString();
    }
}

// "SelkoQuery" of every field of the root (item 1 of the roots), sent with the workspace's
// communication wrapper. A refused query shows nothing; a warning shows its first message.
QVariant ctlMainPane::rootEffectivity(const QString& today) {
    ctlWorkspace* w = ws();
    QObject* h = host();
    const QString object = spaceObject();
    clsKeysValue* root = w->keysValuesList()->member(1);
    QObject* request = zyl::hostRequest(h);
    const QString objects = zyl::vbText(zyl::CallByName(request, QStringLiteral("getObjectsXmlForQueryByKeys"),
                                                        {object, QStringLiteral("ALL"), root->Keys(), root->Values()}));
    IclsRequest* builder = zyl::objectAs<IclsRequest>(request);
    builder->setobjects(objects);
    const QString text = builder->buildrequest(QStringLiteral("SelkoQuery"));
    auto* comm = qobject_cast<clsCommWrapper2*>(w->ZYLCommWrapper());
    if (!comm)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no communication wrapper"));
    QString code;
    QVariant messages;
    const QString reply = comm->SendRequest(text, code, messages);
    code = code.toUpper();
    if (!clsCommWrapper2::IsSuccessCode(code))
        return QVariant();
    if (code == QLatin1String("WARNING")) {
        const QString composed = modReplyMessages::composedFirstMessage(messages, comm);
        if (!composed.isEmpty())
            zyl::MsgBox(modUserText::UserMessage(composed), zyl::vb::OKOnly, zyl::hostResText(h, QStringLiteral("LBL_ZYL_NAME")));
    }
    const std::unique_ptr<zyl::Recordset> records = zyl::Recordset::open(reply);
    if (!records || records->RecordCount() < 1)
        return QVariant();
    records->MoveFirst();
    zyl::VbArray dates = zyl::VbArray::make1(0, 1);
    const QStringList names{object + QStringLiteral(".DATE_EFF_FROM"), object + QStringLiteral(".DATE_EFF_THRU")};
    for (int i = 0; i < 2; ++i) {
        QString value;
        try {
            value = zyl::vbText(records->Fields().Item(names.at(i)).Value());
        } catch (const zyl::VbError&) {
            // a field the record lacks stays empty
        }
        dates.set(i, value.isEmpty() ? today : value);
    }
    return zyl::vbArray(dates);
}

}  // namespace zylsp
