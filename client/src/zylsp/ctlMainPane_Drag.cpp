// ctlMainPane: drag, drop and the object clipboard. Rows leave the tree as the object
// payload (a link source, a copy, or a drag); dropped objects are linked to the row under
// the pointer or added to the space, dropped files go to the workspace.
//
// A drag carries its payload in its own data (the clipboard holds the same text): the drop
// reads it from there, so a drag of anything else never links what the clipboard holds.

#include "ctlMainPane.h"

#include "clsSpaceXmlConfiguration.h"
#include "ctlWorkspace.h"

#include "ICommandBars.h"
#include "ModGeneral.h"
#include "clsClipboard.h"
#include "clsXmlWrapper.h"
#include "modOleDragDrop.h"

#include "Clipboard.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexDataObject.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridConstants.h"
#include "grid/FlexGridModel.h"

namespace zylsp {

namespace {

// Turns tree rows into an object payload for the clipboard or a drag, and turns what is dropped on
// the tree into links, new objects or workspace files. The grid's drag events carry the flow: the
// start fills the drag's data, each move of the pointer selects a target row and asks the
// workspace whether it accepts the data, the drop hands the payload to DropObject, and the
// completion puts the tree and its properties in order. The grid's current row is the state these
// steps share, so the row selected while dragging is the one DropObject later finds. The workspace
// does the linking and adding itself.
bool dropIsPartnerType(const QString& type) {
    return type == QLatin1String("CUSTOMER") || type == QLatin1String("MANUFACTURERS") ||
           type == QLatin1String("SUPPLIER") || type == QLatin1String("SUB_CONTRACTOR");
}

// The cast gives null for a missing workspace and for an object of another class alike. Both raise
// here, so callers use the result without a check of their own.
ctlWorkspace* dragWorkspaceOf(QObject* workspace) {
    auto* ws = qobject_cast<ctlWorkspace*>(workspace);
    if (!ws) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The main pane has no workspace"));
    return ws;
}

}  // namespace

// The handlers answer through the int pointers of the signals, so they must run before the grid's
// emit returns; Qt's default connection does this for objects of one thread. Call this once per
// grid, since a second call would connect the slots again and run each handler twice per event.
void ctlMainPane::connectDragEvents() {
    m_grid->setOLEDropMode(1);
    connect(m_grid, &zyl::FlexGrid::OLEStartDrag, this, &ctlMainPane::TreeExplorer_OLEStartDrag);
    connect(m_grid, &zyl::FlexGrid::OLEDragOver, this, &ctlMainPane::TreeExplorer_OLEDragOver);
    connect(m_grid, &zyl::FlexGrid::OLEDragDrop, this, &ctlMainPane::TreeExplorer_OLEDragDrop);
    connect(m_grid, &zyl::FlexGrid::OLECompleteDrag, this, &ctlMainPane::TreeExplorer_OLECompleteDrag);
}

// ---- The clipboard ------------------------------------------------------------------------

void ctlMainPane::SelectSourceFromMain(const QVariant& CopyInd) {
    try {
        // An argument that is absent, as an invalid variant or as the missing marker, asks for a
        // link source and not a copy. Both tests stand before CBool so that it is not given an
        // absent value.
        const bool copy = CopyInd.isValid() && !zyl::IsMissing(CopyInd) && zyl::CBool(CopyInd);
        clsClipboard().putGridOnClipboard(m_grid, spaceObject(), copy);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlMainPane:SelectSourceFromMain"));
    }
}

// Deviation: the drag's data object, when given, carries the payload too (the readers of a
// drop take it from there); without one only the clipboard is written.
void ctlMainPane::CopyToClipboard(QObject* Data) {
    try {
        // The false marks the payload as a link source, as SelectSourceFromMain does without its
        // argument. A Data object of another class casts to null and counts as no drag data.
        clsClipboard().putGridOnClipboard(m_grid, spaceObject(), false, qobject_cast<zyl::FlexDataObject*>(Data));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlMainPane:CopyToClipboard"));
    }
}

// Builds the payload text of the current row by hand: the source and object type, then the type's
// keys, then the columns of the grid. A key K whose cell holds 5 becomes <K Value = "5" /> under
// KEYS. An error is reported here and gives a null string, so callers must be ready for an empty
// result.
QString ctlMainPane::createXmlBySelObjFromMain() {
    try {
        const zyl::FlexGridModel* g = m_grid->model();
        if (isEmptyTree())
            zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("The tree has no current row"));
        const int row = g->Row();
        // Header rows and a current row of -1 are refused as well. With one fixed row and five
        // rows in all, rows 1 to 4 pass.
        if (row < g->FixedRows() || row >= g->Rows())
            zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("The tree has no current row"));
        const QString type = spaceObject();
        const zyl::VbArray keys = zyl::toArray(ws()->getKeysForObject(type));
        clsXmlWrapper xml;
        const QChar q = QLatin1Char('"');
        auto cell = [&](const QString& colKey) {
            const int col = g->ColIndex(colKey);
            // A key without a column stops the whole payload: an object with an incomplete key
            // could not be identified by its reader.
            if (col < 0) zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("No column ") + colKey);
            return g->TextMatrix(row, col);
        };
        QString text = QStringLiteral("<ZYL_PDM_OBJECT><SOURCE Value = ") + q + QStringLiteral("ZylSpace") + q +
                       QStringLiteral(" /> <OBJECT_TYPE Value = ") + q + type + q + QStringLiteral(" /> <KEYS>");
        // The bounds come from the array, as its first index need not be 0.
        for (int k = keys.lbound(); k <= keys.ubound(); ++k) {
            const QString name = zyl::vbText(keys.at(k));
            text += QStringLiteral("<") + name + QStringLiteral(" Value = ") + q + xml.xmlEncode(cell(name)) + q +
                    QStringLiteral(" />");
        }
        text += QStringLiteral("</KEYS><FIELDS>");
        // The loop starts at column 0 and skips nothing, so a key that is also a column appears
        // under FIELDS as well as under KEYS.
        for (int c = 0; c < g->Cols(); ++c) {
            const QString colKey = g->ColKey(c);
            text += QStringLiteral("<") + colKey + QStringLiteral(" Value = ") + q +
                    xml.xmlEncode(g->TextMatrix(row, c)) + q + QStringLiteral(" />");
        }
        text += QStringLiteral("</FIELDS></ZYL_PDM_OBJECT>");
        return text;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlMainPane:createXmlBySelObjFromMain"));
        return QString();
    }
}

// ---- Dropping -------------------------------------------------------------------------------

void ctlMainPane::DropObject(const QString& xmlData) {
    try {
        ModGeneral::SetMousePointer(11);
        ctlWorkspace* w = dragWorkspaceOf(m_workspace.data());
        QVariant keys, values;
        QString type;
        modOleDragDrop::GetObjectFromXML(xmlData, keys, values, type);
        zyl::FlexGridModel* g = m_grid->model();
        const QString mainType = w->MainType();
        // The dropped object's type is tested before the space's main type: a CUSTOMER dropped on
        // a STRUCTURE becomes a partner link and does not reach CreateNewLink. With a main type
        // other than STRUCTURE or COLLECTION, partner types are the sole drops that have an
        // effect.
        if (dropIsPartnerType(type)) {
            w->CreateNewBusinessPartnerLink(type);
        } else if (mainType == QLatin1String("STRUCTURE")) {
            if (isEmptyTree()) w->configuration()->setEffectivityDate(QString());
            // The object becomes the first one of the structure when the tree holds a single row
            // and no row from 1 on is current. In a filled structure, say four rows with row 0
            // current, the drop goes to CreateNewLink instead.
            if (g->Row() < 1 && g->Rows() == 1) {
                const bool added = w->AddObjectToMain(xmlData);
                w->SetModeByXmlRoot(xmlData);
                m_bRetval = added;
                w->RefreshWorkSpace();
            } else {
                const bool linked = w->CreateNewLink(xmlData);
                m_bRetval = linked;
                if (linked) {
                    // The target row is remembered because loading its next level can move the
                    // current row. It is put back after each load, so that the second load,
                    // DiffNode and Tab_Click work on the row that received the link.
                    const int row = g->Row();
                    w->GetNextLevel();
                    g->setRow(row);
                    // The host's FullRefresh setting chooses between reading the level once more
                    // and refreshing just the main and property panes.
                    if (zyl::CBool(zyl::GetProperty(host(), QStringLiteral("FullRefresh"))))
                        w->GetNextLevel();
                    else
                        w->RefreshWorkSpace(ctlWorkspace::MAINPANE_REFRESH | ctlWorkspace::PROPERTYPANE_REFRESH);
                    g->setRow(row);
                    DiffNode();
                    w->Tab_Click();
                } else {
                    // Without a link the tree has nothing new to load, so only the node state and
                    // the parent values of the property pane are brought up to date.
                    DiffNode();
                    w->ParentValuesForPropPane();
                }
            }
        } else if (mainType == QLatin1String("COLLECTION")) {
            // Here the lack of a current data row is enough to add the object, whatever the number
            // of rows. A drop beside the rows of a filled collection therefore adds to it, where a
            // structure would try to link.
            if (g->Row() < 1) {
                // The space becomes dirty only if the object was really added; the refresh follows
                // in both cases.
                if (w->AddObjectToMain(xmlData)) w->setIsDirty(true);
                w->RefreshWorkSpace();
            } else {
                const bool linked = w->CreateNewLink(xmlData);
                m_bRetval = linked;
                DiffNode();
                if (linked)
                    w->Tab_Click();
                else
                    w->ParentValuesForPropPane();
            }
        }
        ModGeneral::SetMousePointer(0);
    } catch (...) {
        // The pointer is put back before the error is reported, so the hourglass does not stay on
        // after a failure.
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlMainPane:DropObject"));
    }
}

// Errors, including a missing workspace, pass to the caller; TreeExplorer_OLEDragDrop catches them
// for a file drop.
void ctlMainPane::DropFileOnSpace(QObject* Data) { dragWorkspaceOf(m_workspace.data())->DropFileOnSpace(Data); }

// The workspace decides (ctlWorkspace::DisableUnlinkIfRoot): every row without a parent, not
// the first row alone.
void ctlMainPane::DisableUnlinkIfRoot() { dragWorkspaceOf(m_workspace.data())->DisableUnlinkIfRoot(); }

// ---- The grid's drag-and-drop events --------------------------------------------------------

// The tool states follow the row under the pointer; a failure there is no reason to refuse
// a drop, so it is logged and skipped.
void ctlMainPane::dragToggleSpaceState(int state) {
    try {
        dragWorkspaceOf(m_workspace.data())->ToggleSpaceState(state);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:TreeExplorer_OLEDragOver", QStringLiteral("the tool states"));
    }
}

void ctlMainPane::TreeExplorer_OLEStartDrag(zyl::FlexDataObject* Data, int* AllowedEffects) {
    try {
        ctlWorkspace* w = dragWorkspaceOf(m_workspace.data());
        // Either permission lets the drag go on: with AllowDrag false and AllowDrop true it still
        // starts. It is refused when both are false, and the drag-over applies the same test.
        if (!w->AllowDrag() && !w->AllowDrop()) {
            if (AllowedEffects) *AllowedEffects = zyl::flex::dropEffectNone;
            return;
        }
        // TreeExplorer_MouseMove makes the pressed row current before it calls OLEDrag, so the
        // payload describes the pressed row and not the one the pointer has reached. With no data
        // row current the drag's data is left as it came.
        if (m_grid->model()->Row() > 0) CopyToClipboard(Data);
    } catch (...) {
        if (AllowedEffects) *AllowedEffects = zyl::flex::dropEffectNone;
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlMainPane:TreeExplorer_OLEStartDrag"));
    }
}

void ctlMainPane::TreeExplorer_OLEDragOver(zyl::FlexDataObject* Data, int* Effect, int Button, int Shift, double X,
                                           double Y, int State) {
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    Q_UNUSED(State);
    try {
        ctlWorkspace* w = dragWorkspaceOf(m_workspace.data());
        if (!w->AllowDrag() && !w->AllowDrop()) {
            if (Effect) *Effect = zyl::flex::dropEffectNone;
            return;
        }
        if (!Data || !Data->mimeData()) return;
        zyl::FlexGridModel* g = m_grid->model();
        const int row = g->MouseRow();
        const int col = g->MouseCol();
        // A row counts as the target only while the pointer is in column 0; elsewhere the drop is
        // meant for the space as a whole.
        if (col == 0 && row > 0) {
            g->Select(row, 1, row, g->Cols() - 1);
            // The event repeats while the pointer stays on one row. Comparing with the last row
            // keeps the tool states from being set again at each move.
            if (g->Row() != m_lngLastDragOverRow) {
                dragToggleSpaceState(3);
                m_lngLastDragOverRow = g->Row();
            }
        } else {
            m_lngLastDragOverRow = g->Row();
            // Making row 0 current tells DropObject that no data row is the target, which is what
            // its tests for a row below 1 look at.
            if (g->Cols() > 0) g->Select(0, 0);
            if (g->Rows() > 1) dragToggleSpaceState(2);
        }
        // The workspace judges the same target: the pointer at row 4, column 0 passes 4, at row 4,
        // column 2 it passes 0. Acceptance leaves the effect as the grid proposed it; a refusal
        // sets it to none.
        if (!w->DroppedDataIsValid(Data, m_grid, col == 0 ? row : 0) && Effect) *Effect = zyl::flex::dropEffectNone;
    } catch (...) {
        // The check runs on every move of the pointer: it reports nothing and refuses.
        if (Effect) *Effect = zyl::flex::dropEffectNone;
    }
}

void ctlMainPane::TreeExplorer_OLEDragDrop(zyl::FlexDataObject* Data, int* Effect, int Button, int Shift, double X,
                                           double Y) {
    Q_UNUSED(Effect);
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    try {
        ModGeneral::SetMousePointer(11);
        const QMimeData* mime = Data ? Data->mimeData() : nullptr;
        quint16 format = 0;
        // Files are looked for first, and a drop without data matches neither branch and changes
        // nothing.
        if (mime && modOleDragDrop::GetDraggedFormat(mime, format) && format == quint16(zyl::cf::FileList)) {
            DropFileOnSpace(Data);
        } else if (mime && zyl::Clipboard::hasFormat(mime, zyl::Clipboard::registerFormat(QStringLiteral("ZYL_CLIPBOARD")))) {
            // Only the payload the drag itself carries is dropped.
            clsClipboard clipboard;
            QString formatName;
            if (clipboard.GetClipboardFormat(formatName, mime)) {
                QString xmlData;
                clipboard.GetClipboardObjects(xmlData, formatName, mime);
                DropObject(xmlData);
                // The drop may have moved the current row. Keeping it here makes
                // TreeExplorer_OLECompleteDrag return to the row the drop ended on instead of the
                // one first pressed.
                m_lngPressedRowCopy = m_grid->model()->Row();
            }
        }
        ModGeneral::SetMousePointer(0);
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlMainPane:TreeExplorer_OLEDragDrop"));
    }
}

void ctlMainPane::TreeExplorer_OLECompleteDrag(int Effect) {
    Q_UNUSED(Effect);
    try {
        // The stored row may no longer exist after the tree was reloaded: row 6 is ignored when
        // four rows are left, and the current row then stays. The value -1 means no row is stored.
        if (m_lngPressedRowCopy != -1 && m_lngPressedRowCopy < m_grid->model()->Rows())
            m_grid->model()->setRow(m_lngPressedRowCopy);
        // Dragging over the tree changed the tool states and the current row without refreshing
        // the properties, so both are brought back in line with the row now current.
        dragToggleSpaceState(3);
        RefreshProperty();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlMainPane:TreeExplorer_OLECompleteDrag"));
    }
}

}  // namespace zylsp
