// ctlSimpleLinks: Refresh, the answer, filling the grid, the selection state, the tool
// states, and the small operations the commands share (parent and row keys, the
// synchronous field query, the request envelope).
#include "ctlSimpleLinks.h"
#include "IHostServices.h"
#include "ITabCommandBars.h"
#include "IObjectDefinitions.h"
#include "ObjectAs.h"
#include "ICommWrapper.h"

#include "clsAttrsWrapper.h"
#include "clsCommWrapperAsync.h"
#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "clsGrid.h"
#include "clsRequestWrapper.h"
#include "clsResWrapper.h"
#include "clsUtils.h"
#include "modUserText.h"
#include "ResourceTexts.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "ICommandBars.h"
#include "Logging.h"
#include "rowset/Recordset.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"

#include <QLabel>

#include <functional>

namespace {

// The code and the first message of a reply. The envelope's code is the first "ResultCode"
// of the text, so a successful listing (the common case, often thousands of rows) is not
// parsed here a second time; only a failed one is, for its message.
struct SimpleLinksReplyOutcome {
    bool isReply = false;
    QString code;
    QString messageCode;
    QString description;
};

SimpleLinksReplyOutcome readReplyOutcome(const QString& reply) {
    SimpleLinksReplyOutcome outcome;
    const QLatin1String open("<ResultCode>"), close("</ResultCode>");
    const qsizetype from = reply.indexOf(open);
    const qsizetype to = from < 0 ? -1 : reply.indexOf(close, from + open.size());
    if (to < 0) return outcome;
    outcome.isReply = true;
    outcome.code = reply.mid(from + open.size(), to - from - open.size()).trimmed();
    if (clsCommWrapper2::IsSuccessCode(outcome.code))
        return outcome;
    zyl::XmlDocument doc;
    if (!doc.loadXML(reply)) return outcome;
    zyl::XmlNode message = doc.selectSingleNode(QStringLiteral("/Response/MethodResponses/MethodResponse/Messages/Message"));
    if (message.isNull()) message = doc.selectSingleNode(QStringLiteral("/Response/Messages/Message"));
    if (!message.isNull()) {
        outcome.messageCode = message.selectSingleNode(QStringLiteral("Code")).text();
        outcome.description = message.selectSingleNode(QStringLiteral("Description")).text();
    }
    return outcome;
}

}  // namespace

// ---- Refresh ---------------------------------------------------------------------------------

// While an answer is outstanding the call is remembered (not dropped) and answered True;
// the tab sends again for the parent it then has as soon as the answer came, so the grid
// always ends with the rows of the last parent asked for. Every error clears the busy flag,
// so one failed send never leaves the tab unable to refresh.
bool ctlSimpleLinks::Refresh(bool) {
    if (m_busy) {
        m_pending = true;
        return true;
    }
    try {
        zyl::tabCommandBars(Cbars()).setToolBar(m_toolBars.get());
        zyl::setMousePointer(11);
        if (m_attrs) {
            m_attrs->setObjectType(m_objectType);
            m_attrs->setGrid(m_fg.data());
        }
        if (m_objectType.isEmpty() || m_parentType.isEmpty() || !hasParentKeys()) {
            zyl::setMousePointer(0);
            return false;
        }
        const QString request = BuildTabRequest();
        if (request.isEmpty()) {
            zyl::setMousePointer(0);
            return false;
        }
        QObject* comm = Comm();
        if (comm && QLatin1String(comm->metaObject()->className()) == QLatin1String("XMLRequestPars"))
            refreshSynchronously(request);
        else
            sendAsync(request);
        zyl::setMousePointer(0);
        return false;
    } catch (...) {
        const zyl::VbError error = zyl::currentError();
        m_busy = false;
        zyl::setMousePointer(0);
        ModGeneral::ShowErrorBox(error, QStringLiteral("ctlSimpleLinks:Refresh"));
        return false;
    }
}

bool ctlSimpleLinks::sendAsync(const QString& request) {
    if (!m_commAsync) {
        m_commAsync = std::make_unique<clsCommWrapperAsync>();
        connect(m_commAsync.get(), &clsCommWrapperAsync::RequestResult, this,
                &ctlSimpleLinks::ObjCommAsync_RequestResult);
    }
    m_busy = true;
    m_sentId = m_commAsync->NextRequestId();
    bool sent = false;
    try {
        sent = m_commAsync->SendAsyncRequest(request);
    } catch (...) {
        m_busy = false;
        throw;
    }
    if (!sent) {
        m_busy = false;
        showListingError(QStringLiteral("The request could not be sent."));
    }
    return sent;
}

void ctlSimpleLinks::refreshSynchronously(const QString& request) {
    QVariantList args{request, QString(), QVariant()};
    const QString response = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(Comm()), args));
    const QString code = zyl::vbText(args.at(1)).toUpper();
    const QVariant messages = args.at(2);
    if (clsCommWrapper2::IsSuccessCode(code)) {
        clearListingError();
        FillGrid(response);
        SetToolbarState(setSelectionState());
        return;
    }
    // Every other code is a failure, reported with the server's text (or the failed send's).
    QString errorText;
    if (zyl::IsArray(messages)) {
        const zyl::VbArray list = zyl::toArray(messages);
        errorText = QStringLiteral("ERROR = [") + zyl::vbText(list.at(0, 0)) + QStringLiteral("]") + zyl::vbText(list.at(1, 0));
    } else if (messages.userType() == QMetaType::QString && !messages.toString().isEmpty()) {
        errorText = QStringLiteral("ERROR = [") + messages.toString() + QStringLiteral("]");
    } else if (auto* comm = qobject_cast<clsCommWrapper2*>(Comm())) {
        errorText = comm->FailureDescription();
    }
    if (errorText.isEmpty()) errorText = QStringLiteral("The server answered \"") + zyl::vbText(args.at(1)) + QStringLiteral("\".");
    zyl::vbRaise(zyl::err::UserError, errorText, QStringLiteral("ctlSimpleLinks.Refresh"));
}

// The answer of the request last sent fills the grid; an answer of an earlier request
// (its id is not the one last sent: the filter changed meanwhile) is dropped, as is every
// answer after CloseMe. A refresh asked for while waiting is sent now, for the parent the
// tab has now; the answer in hand is then stale and not shown.
// A failed answer (transport error, a reply that is no XML, or a reply whose code is not
// "OK" or "WARNING") empties the grid of the old parent's rows and shows the error text
// in the tab, with the tools in "NEW_EMPTY": keeping the old rows would show another
// parent's objects as if they were this one's.
void ctlSimpleLinks::ObjCommAsync_RequestResult(qint32 nRequestID, qint32, const QString& bstrErrors,
                                                const QString& bstrResponse) {
    if (m_closed) return;
    if (!m_busy || nRequestID != m_sentId) return;
    m_busy = false;
    if (m_pending) {
        m_pending = false;
        Refresh(false);
        return;
    }
    try {
        QString failure;
        if (!bstrErrors.isEmpty()) {
            failure = bstrErrors;
        } else {
            const SimpleLinksReplyOutcome outcome = readReplyOutcome(bstrResponse);
            if (!outcome.isReply)
                failure = QStringLiteral("The server's answer could not be read.");
            else if (!clsCommWrapper2::IsSuccessCode(outcome.code))
                failure = QStringLiteral("ERROR = [") + outcome.messageCode + QStringLiteral("]") + outcome.description;
        }
        if (!failure.isEmpty()) {
            if (m_fg) {
                m_fg->setRows(m_fg->FixedRows());
                m_fg->setRow(-1);
            }
            showListingError(failure);
            SetToolbarState(QStringLiteral("NEW_EMPTY"));
            return;
        }
        // The answer came on the tab's own wrapper, past the workspace's communication object:
        // handed to it, the workspace's record of its loads (its trace) holds the rows the tab
        // listed, such as the parents a Where used tab found.
        if (auto* record = qobject_cast<ICommReplyRecord*>(m_comm.data()))
            record->recordReply(bstrResponse);
        clearListingError();
        FillGrid(bstrResponse);
        SetToolbarState(setSelectionState());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:ObjCommAsync_RequestResult"));
    }
}

void ctlSimpleLinks::showListingError(const QString& text) {
    m_status->setText(text);
    m_status->show();
    arrangeControls();
}

void ctlSimpleLinks::clearListingError() {
    if (m_status->isHidden()) return;
    m_status->clear();
    m_status->hide();
    arrangeControls();
}

QString ctlSimpleLinks::statusText() const { return m_status->isVisible() || !m_status->text().isEmpty() ? m_status->text() : QString(); }

// Deviation: the rows that were selected before the fill (known by their key values) are
// selected again after it, the first of them the current row; only when none of them is listed
// any more is there no current row (Row -1). The selection was lost after every command that
// lists the rows again (a file locked, unlocked, updated), so the next command found nothing
// chosen.
void ctlSimpleLinks::FillGrid(const QString& strXml) {
    try {
        if (!m_fg) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        const QStringList keyColumns = selectionKeyColumns();
        const QSet<QString> selectedBefore = selectedKeyTexts(keyColumns);
        const zyl::XmlNode gridCols =
            m_xmlSection.isNull() ? zyl::XmlNode() : m_xmlSection.selectSingleNode(QStringLiteral("GRID_COLS"));
        if (!m_gridLayout) {
            m_gridLayout = std::make_unique<clsGrid>();
            m_gridLayout->setResource(objSharedRes());
        }
        m_gridLayout->setLayoutPrefix(cacheFilePrefix());
        clsUI_DefWrapper* uiDef = uiDefForLayout();
        m_gridLayout->LoadGridLayout(*m_fg, gridCols, uiDef);
        m_gridLayout->FillGridFromXml(*m_fg, strXml);
        if (m_fg->Row() != -1) m_fg->setRow(-1);
        reselectRows(keyColumns, selectedBefore);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:FillGrid"));
    }
}

QStringList ctlSimpleLinks::selectionKeyColumns() const {
    QStringList columns;
    try {
        const QVariant keys = modSimpleLinks::getObjectKeys(m_objectType);
        if (!zyl::IsArray(keys)) return columns;
        const zyl::VbArray keyArray = zyl::toArray(keys);  // held: values() refers into it
        for (const QVariant& key : keyArray.values()) {
            QString name = zyl::vbText(key);
            if (!name.contains(QLatin1Char('.'))) name = m_objectType + QLatin1Char('.') + name;
            if (m_fg->ColIndex(name) < 0) return {};  // a key the grid does not show: rows cannot be told apart
            columns << name;
        }
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:FillGrid", QStringLiteral("the keys of the selected rows"));
        columns.clear();
    }
    return columns;
}

QString ctlSimpleLinks::rowKeyText(const QStringList& keyColumns, int row) const {
    QStringList values;
    for (const QString& column : keyColumns) values << m_fg->TextMatrix(row, m_fg->ColIndex(column));
    return values.join(QChar(0x1F));
}

QSet<QString> ctlSimpleLinks::selectedKeyTexts(const QStringList& keyColumns) const {
    QSet<QString> keys;
    if (keyColumns.isEmpty() || m_fg->Row() < m_fg->FixedRows()) return keys;
    for (int r = m_fg->FixedRows(); r < m_fg->Rows(); ++r)
        if (m_fg->IsSelected(r)) keys.insert(rowKeyText(keyColumns, r));
    return keys;
}

void ctlSimpleLinks::reselectRows(const QStringList& keyColumns, const QSet<QString>& keys) {
    if (keys.isEmpty()) return;
    // The grid's columns are those of the new layout: the key columns are looked up again.
    for (const QString& column : keyColumns)
        if (m_fg->ColIndex(column) < 0) return;
    int first = -1;
    for (int r = m_fg->FixedRows(); r < m_fg->Rows(); ++r) {
        if (!keys.contains(rowKeyText(keyColumns, r))) continue;
        if (first < 0) {
            first = r;
            m_fg->Select(r, 1, r, m_fg->Cols() - 1);
        } else {
            m_fg->setIsSelected(r, true);
        }
    }
}

QString ctlSimpleLinks::setSelectionState() {
    if (!m_fg) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    if (m_fg->Row() == -1) return QStringLiteral("NEW_EMPTY");
    if (m_tabKind != QLatin1String("ITEM_AFFECTED")) {
        const int selected = m_fg->SelectedRows();
        if (selected == 0) return QStringLiteral("NEW_EMPTY");
        return selected == 1 ? QStringLiteral("ROW_SELECTED") : QStringLiteral("MRS");
    }
    return m_fg->RowSel() > m_fg->FixedRows() - 1 ? QStringLiteral("ROW_SELECTED") : QStringLiteral("NEW_EMPTY");
}

// ---- Tool states -------------------------------------------------------------------------------

// The named state of the command-bar file, the tab kind's own rules, then the filter tools
// and "ID_DisplayReason". Every step that fails is skipped.
void ctlSimpleLinks::SetToolbarState(const QString& strState) {
    auto step = [](const char* what, const std::function<void()>& run) {
        try {
            run();
        } catch (const zyl::VbError& error) {
            // A tool the kind's bar does not carry only skips its step, silently.
            if (error.number() == zyl::err::ToolNotFound) return;
            zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:SetToolbarState", QString::fromLatin1(what), error);
        } catch (...) {
            zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:SetToolbarState", QString::fromLatin1(what));
        }
    };
    auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
    auto tool = [&](const QString& id) {
        if (!control) zyl::vbRaise(zyl::err::ToolNotFound, QStringLiteral("Tool not found: ") + id);
        return control->allTools()->tool(id);
    };
    QString rowStatus, parentStatus;
    QObject* cbars = nullptr;
    step("statuses", [&] {
        parentStatus = getParamValue(m_parentType + QStringLiteral(".STATUS"));
        if (m_fg) {
            const int col = m_fg->ColIndex(m_objectType + QStringLiteral(".STATUS"));
            const int row = m_fg->RowSel();
            if (col >= 0 && row >= 0 && row < m_fg->Rows()) rowStatus = m_fg->TextMatrix(row, col);
        }
    });
    step("tool bar", [&] {
        cbars = Cbars();
        zyl::tabCommandBars(cbars).setToolBar(m_toolBars.get());
    });
    auto toggle = [&](const QString& mainStatus, const QString& status) {
        step("state", [&] {
            zyl::tabCommandBars(cbars).ToggleState(strState, mainStatus, status, m_objectType,
                                                   zyl::hostUserType(requiredHost()),
                                                   zyl::hostUserName(requiredHost()), QString());
        });
    };
    auto authorizeByProject = [&](const QString& id) {
        return zyl::tabCommandBars(cbars).AuthorizeByProject(id);
    };
    const bool selected = strState == QLatin1String("ROW_SELECTED") || strState == QLatin1String("MRS");
    const QString& kind = m_tabKind;
    if (kind == QLatin1String("FILE")) {
        toggle(parentStatus, rowStatus);
        step("file tools", [&] { SetFileToolbarState(selected); });
    } else if (kind == QLatin1String("HARD_COPY")) {
        toggle(parentStatus, rowStatus);
        step("hard-copy tools", [&] { SetHardCopyToolbarState(selected); });
    } else if (kind == QLatin1String("ITEM") || kind == QLatin1String("FORMULA") || kind == QLatin1String("MATERIAL")) {
        if (m_parentType != QLatin1String("EO")) {
            step("business-process tools", [&] {
                tool(QStringLiteral("ID_Prop_Lock_Item_To_Business_Process"))->setVisible(false);
            });
            step("business-process tools", [&] {
                tool(QStringLiteral("ID_Prop_Attach_Item_To_All_Steps"))->setVisible(false);
            });
            step("file tools", [&] { SetFileToolbarState(selected); });
        } else {
            step("view in integration", [&] {
                tool(QStringLiteral("ID_Prop_View_File_In_Integration"))->setEnabled(m_fg && m_fg->Row() >= 1);
            });
        }
        toggle(parentStatus, rowStatus);
    } else if (kind == QLatin1String("FOLDER")) {
        toggle(parentStatus, rowStatus);
        step("view in integration", [&] {
            tool(QStringLiteral("ID_Prop_View_File_In_Integration"))->setEnabled(m_fg && m_fg->SelectedRows() == 1);
        });
        step("file tools", [&] { SetFileToolbarState(selected); });
    } else if (kind == QLatin1String("PROJECT")) {
        toggle(parentStatus, rowStatus);
        step("unlink from project", [&] {
            IActiveTool* unlink = tool(QStringLiteral("ID_Prop_Unlink_From_Project"));
            if (m_parentType == QLatin1String("ITEM") || m_parentType == QLatin1String("DOC") ||
                m_parentType == QLatin1String("FOLDER")) {
                unlink->setVisible(true);
                unlink->setEnabled(m_fg && m_fg->SelectedRows() > 0 &&
                                   authorizeByProject(QStringLiteral("ID_Prop_Unlink_From_Project")));
            } else {
                unlink->setVisible(false);
            }
        });
    } else if (kind == QLatin1String("ITEM_AFFECTED")) {
        toggle(getParamValue(m_parentType + QStringLiteral(".MBC_STATUS")), QString());
        step("unlink from modification", [&] {
            IActiveTool* unlink = tool(QStringLiteral("ID_UnlinkObjectFromModification"));
            const bool allowed =
                unlink->Enabled() &&
                canUnlinkAffectedObject(QStringLiteral("UNLINK_AFF_OBJ"),
                                        getParamValue(m_parentType + QStringLiteral(".AUTHOR"))) &&
                authorizeByProject(QStringLiteral("ID_UnlinkObjectFromModification"));
            unlink->setEnabled(allowed);
        });
    } else if (kind == QLatin1String("DOC_DATASET")) {
        // nothing but the filter tools and "ID_DisplayReason" below
    } else {
        toggle(parentStatus, rowStatus);
    }
    step("filter tools", [&] { setFilterDropDown(); });
    step("display reason", [&] { tool(QStringLiteral("ID_DisplayReason"))->setVisible(false); });
    if (strState != QLatin1String("IN_PROCESS")) step("reasons", [&] { explainRowTools(parentStatus); });
}

// Deviation: the tools of a tab's row were enabled by the state tables and the user's rights
// alone, so some were offered where the server refuses them or where they find nothing to act
// on, and a disabled one said nothing: on a revision that is not in work (released, under
// change, obsolete) "Add existing...", "Unlink" and the link commands asked and then showed the
// server's refusal, and "Update file attributes", "Edit file" and "Unlink and delete file" did the same for
// a document's files (the server changes the links and records of a revision in work only);
// on a history entry without an order "Open engineering order" answered with a box, and one
// without a revision before it (the creation) opened nothing. Each is disabled there now, its
// tip saying why, as the workspace's own tools do. A file tool the rules leave disabled for the
// file's lock or edit says so too (locked by whom, not locked, not taken out for editing).
void ctlSimpleLinks::explainRowTools(const QString& parentStatus) {
    auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
    if (!control) return;
    static const QStringList frozen{QStringLiteral("RELEASED"), QStringLiteral("UNDER_CHANGE"), QStringLiteral("OBSOLETE")};
    QHash<QString, QString> reasons;
    const bool chosen = m_fg && m_fg->Row() >= m_fg->FixedRows() && m_fg->Row() < m_fg->Rows();
    const QString& kind = m_tabKind;
    if (frozen.contains(parentStatus)) {
        QVariant keyNames, keyValues;
        getParentKeysAndValues(keyNames, keyValues);
        const QStringList values = zyl::IsArray(keyValues) ? zyl::toArray(keyValues).toStringList() : QStringList();
        const QString parent = modUserText::ObjectText(m_parentType, values);
        QString status = modUserText::ValueCaption(m_parentType + QStringLiteral(".STATUS"), parentStatus);
        if (status.isEmpty()) status = parentStatus;
        status[0] = status.at(0).toLower();
        const auto sentence = [&](const char* key) {
            return zyl::resText(objSharedRes(), QString::fromLatin1(key), {parent, status});
        };
        if (kind == QLatin1String("FILE") || kind == QLatin1String("HARD_COPY")) {
            for (const char* id : {"ID_Prop_Update_File", "ID_Prop_Edit_File", "ID_Prop_Delete_File", "ID_Prop_Update_HardCopy",
                                   "ID_Prop_Delete_HardCopy"})
                reasons.insert(QString::fromLatin1(id), sentence("MSG_FILE_TOOL_NOT_IN_WORK"));
        } else if (kind == QLatin1String("DOC") || kind == QLatin1String("REFERENCE") || kind == QLatin1String("CHILD")) {
            // The tabs whose links start at the object the pane shows (its documents, its
            // children); a where-used or an items tab lists links that start at the rows.
            for (const char* id : {"ID_Prop_Add_Existing_Ref", "ID_Prop_Link_Child", "ID_Create_Drp"})
                reasons.insert(QString::fromLatin1(id), sentence("MSG_LINK_TOOL_NOT_IN_WORK"));
            for (const char* id : {"ID_Prop_Unlink_Reference", "ID_Prop_Unlink_Parent_Child", "ID_Prop_UpdateItemLink"})
                reasons.insert(QString::fromLatin1(id), sentence("MSG_UNLINK_TOOL_NOT_IN_WORK"));
        }
    }
    if (kind == QLatin1String("HISTORY") && chosen) {
        const QString history = m_objectType + QStringLiteral("_VAULT_HISTORY.");
        const auto empty = [&](const char* field) { return zyl::Trim(currentCell(history + QString::fromLatin1(field))).isEmpty(); };
        // Only a column the grid shows tells; a hidden one reads empty and says nothing.
        const auto shown = [&](const char* field) { return m_fg->ColIndex(history + QString::fromLatin1(field)) >= 0; };
        if (shown("EO_ID") && empty("EO_ID"))
            reasons.insert(QStringLiteral("ID_Prop_Open_EO"), resString(QStringLiteral("MSG_HISTORY_TOOL_NO_ORDER")));
        if (shown("REVISION_FROM") && empty("REVISION_FROM"))
            for (const char* id : {"ID_Prop_Open_Rev_From", "ID_Prop_Display_Rev_From"})
                reasons.insert(QString::fromLatin1(id), resString(QStringLiteral("MSG_HISTORY_TOOL_NO_REVISION_FROM")));
        if (shown("REVISION_TO") && empty("REVISION_TO"))
            for (const char* id : {"ID_Prop_Open_Rev_To", "ID_Prop_Display_Rev_To"})
                reasons.insert(QString::fromLatin1(id), resString(QStringLiteral("MSG_HISTORY_TOOL_NO_REVISION_TO")));
    }
    // Why a file tool the rules above left disabled is so (said only when it is disabled).
    QHash<QString, QString> explained;
    if (kind == QLatin1String("FILE") && chosen && m_fg->SelectedRows() <= 1 && m_fg->ColIndex(QStringLiteral("FILE.LOCKED_BY")) >= 0) {
        const QString fileId = currentCell(QStringLiteral("FILE.FILE_ID"));
        const QString holder = currentCell(QStringLiteral("FILE.LOCKED_BY"));
        const QString file = modUserText::ObjectText(QStringLiteral("FILE"), {fileId});
        const QString user = zyl::hostUserName(requiredHost());
        const QString locked = zyl::resText(objSharedRes(), QStringLiteral("MSG_FILE_TOOL_LOCKED"), {file, holder});
        if (!holder.isEmpty()) {
            explained.insert(QStringLiteral("ID_Prop_Lock_File"), locked);
            if (holder != user) {
                explained.insert(QStringLiteral("ID_Prop_Edit_File"), locked);
                explained.insert(QStringLiteral("ID_Prop_UnLock_File"),
                                 zyl::resText(objSharedRes(), QStringLiteral("MSG_FILE_TOOL_LOCKED_BY_OTHER"), {file, holder}));
            }
        } else {
            explained.insert(QStringLiteral("ID_Prop_UnLock_File"), zyl::resText(objSharedRes(), QStringLiteral("MSG_FILE_TOOL_NOT_LOCKED"), {file}));
        }
        if (!isEditedFile(fileId))
            explained.insert(QStringLiteral("ID_Prop_Edit_File_Complete"),
                             zyl::resText(objSharedRes(), QStringLiteral("MSG_FILE_TOOL_NOT_EDITED"), {file}));
    }
    for (auto it = explained.cbegin(); it != explained.cend(); ++it) {
        if (reasons.contains(it.key()) || !control->allTools()->Exists(it.key())) continue;
        if (!control->allTools()->tool(it.key())->Enabled()) reasons.insert(it.key(), it.value());
    }
    // Every tool that had a reason before, and every one that has one now.
    QSet<QString> ids(reasons.keyBegin(), reasons.keyEnd());
    for (auto it = m_ownTips.cbegin(); it != m_ownTips.cend(); ++it) ids.insert(it.key());
    for (const QString& id : ids) {
        if (!control->allTools()->Exists(id)) continue;
        try {
            IActiveTool* tool = control->allTools()->tool(id);
            if (!m_ownTips.contains(id)) m_ownTips.insert(id, tool->ToolTipText());
            const QString own = m_ownTips.value(id);
            const QString reason = reasons.value(id);
            if (!reason.isEmpty()) tool->setEnabled(false);
            const QString tip = reason.isEmpty() || tool->Enabled() ? own : own + QStringLiteral(": ") + reason;
            if (tool->ToolTipText() != tip) tool->setToolTipText(tip);
            if (reason.isEmpty()) m_ownTips.remove(id);
        } catch (const zyl::VbError& error) {
            zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:explainRowTools", id, error);
        }
    }
}

// The general administrator's user type is "GENERAL ADMINISTRATOR", as the authorization
// component reports it (a misspelt comparison would refuse the general administrator).
bool ctlSimpleLinks::canUnlinkAffectedObject(const QString& strAction, const QString& strAuthor) {
    if (strAction != QLatin1String("UNLINK_AFF_OBJ")) return true;
    const QString userType = zyl::hostUserType(requiredHost());
    return userType == QLatin1String("PROJECT ADMINISTRATOR") || userType == QLatin1String("GENERAL ADMINISTRATOR") ||
           zyl::hostUserName(requiredHost()) == strAuthor;
}

// ---- Parent and row keys -------------------------------------------------------------------

bool ctlSimpleLinks::hasParentKeys() {
    try {
        if (m_parentType == QLatin1String("FILE")) return true;
        QVariant keyNames, keyValues;
        getParentKeysAndValues(keyNames, keyValues);
        if (!zyl::IsArray(keyValues)) return false;
        const zyl::VbArray values = zyl::toArray(keyValues);
        return values.count() > 0 && !zyl::vbText(values.at(values.lbound())).isEmpty();
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:hasParentKeys", QStringLiteral("parent keys"));
        return false;
    }
}

void ctlSimpleLinks::getParentKeysAndValues(QVariant& keyNames, QVariant& keyValues) {
    try {
        keyNames = zyl::objectAs<IObjectDefinitions>(objObj_Def())->getObjectKeys(m_parentType);
        if (zyl::IsArray(keyNames)) {
            const zyl::VbArray names = zyl::toArray(keyNames);
            zyl::VbArray values = zyl::VbArray::make1(0, names.ubound());
            for (int i = 0; i <= names.ubound(); ++i) values.set(i, parentValue(zyl::vbText(names.at(i))));
            keyValues = zyl::vbArray(values);
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:getParentKeysAndValues"));
    }
}

QString ctlSimpleLinks::parentValue(const QString& keyName) const {
    if (!zyl::IsArray(m_parentValues) || !zyl::IsArray(m_parentKeys)) return QString();
    const zyl::VbArray keys = zyl::toArray(m_parentKeys);
    const zyl::VbArray values = zyl::toArray(m_parentValues);
    for (int i = 0; i <= keys.ubound(); ++i) {
        if (zyl::vbText(keys.at(i)) == keyName) return zyl::vbText(values.at(i));
    }
    return QString();
}

void ctlSimpleLinks::getRowValues(QVariant& keyNames, QVariant& keyValues, int row) {
    keyNames = modSimpleLinks::getObjectKeys(m_objectType);
    const zyl::VbArray names = zyl::toArray(keyNames);
    zyl::VbArray values = zyl::VbArray::make1(0, names.ubound());
    for (int i = 0; i <= names.ubound(); ++i)
        values.set(i, m_fg->TextMatrix(row, m_fg->ColIndex(zyl::vbText(names.at(i)))));
    keyValues = zyl::vbArray(values);
}

QString ctlSimpleLinks::getRequestObjectByKeys(const QString& objectType, const QVariant& fields,
                                               const QVariant& keyNames, const QVariant& keyValues) {
    try {
        clsUtils utils;
        const QString objects =
            utils.getObjectsXmlForQueryByKeys(objectType, fields, keyNames, keyValues, QString(), false);
        reqSetObjects(objects);
        return reqBuild(QStringLiteral("SelkoQuery"));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:getRequestObjectByKeys"));
        return QString();
    }
}

QVariant ctlSimpleLinks::sendQueryAll(const QString& objectType, const QVariant& fieldNames, const QVariant& keyNames,
                                      const QVariant& keyValues) {
    try {
        const QString request = getRequestObjectByKeys(objectType, QStringLiteral("ALL"), keyNames, keyValues);
        QVariantList args{request, QString(), QVariant()};
        const QString response = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(Comm()), args));
        const std::unique_ptr<zyl::Recordset> rs = zyl::Recordset::open(response);
        if (!rs || rs->eof() || !zyl::IsArray(fieldNames)) return QVariant();
        const zyl::VbArray names = zyl::toArray(fieldNames);
        zyl::VbArray result = zyl::VbArray::make1(0, names.ubound());
        for (int i = 0; i <= names.ubound(); ++i) {
            const QString name = zyl::vbText(names.at(i));
            for (int f = 0; f < rs->Fields().Count(); ++f) {
                if (rs->Fields().Item(f).Name() == name) {
                    result.set(i, rs->Fields().Item(f).Value());
                    break;
                }
            }
        }
        return zyl::vbArray(result);
    } catch (...) {
        // Deviation: the procedure's fixed text of the failure stands in the box's details; the box
        // says in a sentence what failed and why.
        const zyl::VbError error = zyl::currentError();
        ModGeneral::ShowErrorBox(error, QStringLiteral("ctlSimpleLinks:sendQueryAll"), QString(), zyl::vb::OKOnly,
                                 QStringLiteral("Error ") + QString::number(error.number()) +
                                     QStringLiteral(" in procedure sendQueryAll of the User Control ctlSimpleLinks : ") +
                                     error.description());
        return QVariant();
    }
}

void ctlSimpleLinks::wrapRequest(QString& body) {
    body = QStringLiteral("<Request>") + getConnectInfo() + body + QStringLiteral("</Request>");
}

// The connection information as the request builder writes it into every request (a fresh
// builder, so nothing of the host's shared one is touched): with a session, the password is
// empty. (The connection component's own text put into a hand-built request would carry
// whatever it holds; the builder's rule keeps the password off the wire once a session exists.)
QString ctlSimpleLinks::getConnectInfo() {
    try {
        clsRequestWrapper builder;
        const QString built = builder.buildrequest(QStringLiteral("LockTree"));
        const qsizetype from = built.indexOf(QLatin1String("<ConnectInfo>"));
        const qsizetype to = built.indexOf(QLatin1String("</ConnectInfo>"));
        if (from < 0 || to < from) return QString();
        return built.mid(from, to + qsizetype(qstrlen("</ConnectInfo>")) - from);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:getConnectInfo", QStringLiteral("connection information"));
        return QString();
    }
}
