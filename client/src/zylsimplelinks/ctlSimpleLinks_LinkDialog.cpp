// ctlSimpleLinks: the link between the parent and the current row edited in the dialog
// host's "RELATED_ITEM" page; the selected rows on the clipboard as a link source or a copy;
// the find window over the grid; the attributes of the revision named in a history row.
#include "ctlSimpleLinks.h"
#include "IHostServices.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "clsAttrsWrapper.h"
#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "clsClipboard.h"
#include "clsDate.h"
#include "modRegional.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Iclsdialog.h"
#include "IclsFind.h"
#include "FlexGrid.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

namespace {

// The column data types the link data converts for the server.
constexpr int kLinkDialogDateType = 7;
constexpr int kLinkDialogDoubleType = 5;

}  // namespace

// Dates as "MM/DD/YYYY" and numbers with "." as the decimal separator and no thousands
// separators, whatever the user's settings; every other column as it is shown.
QVariant ctlSimpleLinks::linkDataOfCurrentRow() {
    // With no grid, or a grid without columns, the result is an empty QVariant, not an empty
    // array, and UpdateDocItemLink puts it in the buffer as it comes.
    if (!m_fg) return QVariant();
    const int cols = m_fg->Cols();
    if (cols == 0) return QVariant();
    // One line per grid column, with the column key at second index 0 and its value at 1: a grid
    // of three columns gives bounds 0 to 2 by 0 to 1.
    zyl::VbArray data = zyl::VbArray::make2(0, cols - 1, 0, 1);
    const int row = m_fg->Row();
    clsDate dates;
    for (int c = 0; c < cols; ++c) {
        // A current row outside the grid doesn't stop the loop: every column key is still listed,
        // each with its value taken from an empty text.
        const QString text = row >= 0 && row < m_fg->Rows() ? m_fg->TextMatrix(row, c) : QString();
        QString value = text;
        // The column's data type decides, not the look of the text. Where the user's settings
        // write a decimal comma, "1.234,5" in a double column goes out as "1234.5", while the same
        // characters in a text column stay untouched.
        if (m_fg->ColDataType(c) == kLinkDialogDateType) value = dates.ToServerDate(text);
        else if (m_fg->ColDataType(c) == kLinkDialogDoubleType) value = modRegional::DisplayToServerNumber(text);
        data.set(c, 0, m_fg->ColKey(c));
        data.set(c, 1, value);
    }
    return zyl::vbArray(data);
}

// Gathers the parent's keys, the row's keys and the link data in m_buffer, then lets
// ShowItemDocLinkDlg add the rest and open the dialog. The outcome is kept outside the try block,
// so an error on the way counts as not confirmed and the tools still leave "IN_PROCESS".
void ctlSimpleLinks::UpdateDocItemLink() {
    bool confirmed = false;
    try {
        SetToolbarState(QStringLiteral("IN_PROCESS"));
        if (!m_fg) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        QVariant keyNames, keyValues;
        getRowValues(keyNames, keyValues, m_fg->Row());
        const QVariant linkData = linkDataOfCurrentRow();
        // m_buffer is a member that UpdateItemCustmerLink fills too, so it starts afresh here;
        // otherwise entries of an earlier dialog would travel with this one.
        m_buffer = zyl::Collection();
        AddToBuffer(QStringLiteral("ARR_PARENT_KEYS"), m_parentKeys);
        AddToBuffer(QStringLiteral("ARR_PARENT_VALUES"), m_parentValues);
        AddToBuffer(QStringLiteral("ARR_CHILD_KEYS"), keyNames);
        AddToBuffer(QStringLiteral("ARR_CHILD_VALUES"), keyValues);
        AddToBuffer(QStringLiteral("ARR_CHILD_LINK_DATA"), linkData);
        AddToBuffer(QStringLiteral("COMM_OBJ"), zyl::vbObject(Comm()));
        AddToBuffer(QStringLiteral("HOST_OBJ"), zyl::vbObject(Host()));
        confirmed = ShowItemDocLinkDlg();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:UpdateDocItemLink"));
    }
    if (confirmed) {
        Refresh(false);
        return;
    }
    // Reached after a cancel or an error. It has its own try block because a failure to set the
    // tools is only logged, with no second box for the user.
    try {
        SetToolbarState(setSelectionState());
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:UpdateDocItemLink", QStringLiteral("tool states"));
    }
}

// Expects m_buffer to hold the row's data already and adds the mode and the link's description. It
// reports its own errors and then returns false, which the caller can't tell from a cancelled
// dialog.
bool ctlSimpleLinks::ShowItemDocLinkDlg() {
    try {
        AddToBuffer(QStringLiteral("PRM_MODE"), QStringLiteral("UPDATE"));
        QObject* hostDef = nullptr;
        // A host that can't give its object definitions doesn't end the command: hostDef stays
        // null and the link type comes from linkBetween below.
        try {
            if (QObject* host = Host()) hostDef = zyl::hostObjDef(host);
        } catch (...) {
            zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:ShowItemDocLinkDlg", QStringLiteral("the host's object definitions"));
        }
        const QString link =
            hostDef ? zyl::vbText(zyl::objectAs<IObjectDefinitions>(hostDef)->getLinkBetween2Obj(m_parentType, m_objectType, QStringLiteral("REFERENCE_LINK")))
                    : linkBetween(m_parentType, m_objectType, QStringLiteral("REFERENCE_LINK"));
        AddToBuffer(QStringLiteral("BASE_OBJECT"), m_parentType);
        AddToBuffer(QStringLiteral("LINK_TYPE"), link);
        AddToBuffer(QStringLiteral("LINKED_OBJECT"), m_objectType);
        // The host reference below is obtained from this object, so the shared pointer has to stay
        // in scope until Showdialog has returned.
        std::shared_ptr<QObject> dialog = zyl::CreateObject(QStringLiteral("zyldialog.iclsdialog"));
        Iclsdialog& host = zyl::dialogHost(dialog.get());
        host.setCallingClass(this);
        // The buffer is handed over only once all its entries are in, the link type included.
        host.setBuffer(m_buffer);
        return zyl::CBool(host.Showdialog(QStringLiteral("RELATED_ITEM")));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:ShowItemDocLinkDlg"));
        return false;
    }
}

// ---- Clipboard ------------------------------------------------------------------------------------

void ctlSimpleLinks::putSelectionOnClipboard(bool CopyInd) {
    // Errors are caught here, which lets SelectSource, Copy and CopyObject put the mouse pointer
    // back without a try block of their own.
    try {
        if (!m_fg) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        // Created at first use and then kept in the member for later calls.
        if (!m_clipboard) m_clipboard = std::make_unique<clsClipboard>();
        m_clipboard->putGridOnClipboard(m_fg.data(), m_objectType, CopyInd);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:SelSource"));
    }
}

void ctlSimpleLinks::SelectSource() {
    zyl::setMousePointer(11);
    putSelectionOnClipboard(false);
    zyl::setMousePointer(0);
}

void ctlSimpleLinks::Copy() {
    zyl::setMousePointer(11);
    putSelectionOnClipboard(true);
    zyl::setMousePointer(0);
}

void ctlSimpleLinks::CopyObject() {
    zyl::setMousePointer(11);
    putSelectionOnClipboard(true);
    zyl::setMousePointer(0);
}

// ---- Find -----------------------------------------------------------------------------------------------

void ctlSimpleLinks::FindFiles() { ShowFind(); }
void ctlSimpleLinks::FindHardCopy() { ShowFind(); }

// The tools follow the selection again when the find window has closed, on every path (they
// would stay "IN_PROCESS" until the user clicked another row).
void ctlSimpleLinks::ShowFind() {
    try {
        zyl::setMousePointer(11);
        SetToolbarState(QStringLiteral("IN_PROCESS"));
        // A tab without a section or without a "LABEL" node still gets its find window; the
        // caption is then looked up with an empty name.
        const zyl::XmlNode label = m_xmlSection.isNull() ? zyl::XmlNode() : m_xmlSection.selectSingleNode(QStringLiteral("LABEL"));
        std::shared_ptr<QObject> find = zyl::CreateObject(QStringLiteral("zylFind.IclsFind"));
        IclsFind& finder = zyl::findWindow(find.get());
        finder.setCaption(resText(label.isNull() ? QString() : label.text()));
        // The pointer goes back to normal before the window opens, as the user works in it until
        // Show returns.
        zyl::setMousePointer(0);
        finder.Show(m_fg.data(), false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:ShowFind"));
    }
    try {
        SetToolbarState(setSelectionState());
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:ShowFind", QStringLiteral("tool states"));
    }
}

// ---- The revisions of a history row ------------------------------------------------------------------

void ctlSimpleLinks::displayRevision(const QString& field, const char* place) {
    try {
        zyl::setMousePointer(11);
        SetToolbarState(QStringLiteral("IN_PROCESS"));
        QVariant keyNames;
        objectKeysOf(m_objectType, &keyNames);
        const zyl::VbArray names = zyl::IsArray(keyNames) ? zyl::toArray(keyNames) : zyl::VbArray();
        const QString firstKey = names.count() > 0 ? zyl::vbText(names.at(names.lbound())) : QString();
        // For the object type "ITEM" and the field "REVISION_FROM" the cell read is
        // "ITEM_VAULT_HISTORY.REVISION_FROM". On the header row, or without a grid, the revision
        // stays empty.
        const QString revision =
            m_fg && m_fg->Row() > 0 ? currentCell(m_objectType + QStringLiteral("_VAULT_HISTORY.") + field) : QString();
        // The order matters: the object's first key value, taken from the tab's parameters and not
        // from the row, then the revision named in the row.
        const QVariant values = zyl::vbArray(zyl::VbArray::fromStrings({getParamValue(firstKey), revision}));
        if (!m_attrs) m_attrs = std::make_unique<clsAttrsWrapper>();
        // The wrapper is reused between calls, so it is initialised and given the current
        // parameters each time before it displays anything.
        m_attrs->Init();
        m_attrs->setBuffer(QVariant::fromValue(Params()));
        m_attrs->Display2History(m_objectType, keyNames, values);
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QString::fromLatin1(place));
    }
    // Runs after success and failure alike, so the tools don't stay "IN_PROCESS".
    try {
        SetToolbarState(setSelectionState());
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), place, QStringLiteral("tool states"));
    }
}

// The second argument names the command in the error report and the log, since both commands share
// displayRevision.
void ctlSimpleLinks::DisplayRevFrom() { displayRevision(QStringLiteral("REVISION_FROM"), "ctlSimpleLinks:DisplayRevFrom"); }
void ctlSimpleLinks::DisplayRevTo() { displayRevision(QStringLiteral("REVISION_TO"), "ctlSimpleLinks:DisplayRevTo"); }
