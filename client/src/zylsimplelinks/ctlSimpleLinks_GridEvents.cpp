// ctlSimpleLinks: the grid's events, by name (clsGridEvents): a click or Ctrl+A moves the
// selection and the tools follow; a right click opens the header menu or the tab kind's
// menu; resizing, moving and sorting columns save the layout; a column that the UI
// definition does not mark movable is never moved.
#include "ctlSimpleLinks.h"
#include "ObjectAs.h"

#include "clsGridEvents.h"
#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "clsGrid.h"

#include "Collection.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "ICommandBars.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

void ctlSimpleLinks::fg_ObjectEvent(const QString& eventName, const QVariantList& args) {
    try {
        if (!m_fg) return;
        if (!m_gridLayout) {
            m_gridLayout = std::make_unique<clsGrid>();
            m_gridLayout->setResource(objSharedRes());
        }
        if (eventName == QLatin1String("Click")) {
            fg_Click();
        } else if (eventName == QLatin1String("MouseUp")) {
            m_clickShift = zyl::CInt(args.value(1));
            fg_MouseUp(zyl::CInt(args.value(0)), zyl::CInt(args.value(1)));
        } else if (eventName == QLatin1String("AfterUserResize") || eventName == QLatin1String("AfterMoveColumn")) {
            savePane();
        } else if (eventName == QLatin1String("AfterSort")) {
            m_gridLayout->SetColumnSort(*m_fg, zyl::CInt(args.value(0)), zyl::CInt(args.value(1)));
            savePane();
        } else if (eventName == QLatin1String("BeforeMoveColumn")) {
            columnMoveGuard(zyl::CInt(args.value(0)), zyl::CInt(args.value(1)));
        } else if (eventName == QLatin1String("KeyUp")) {
            fg_keyUp(zyl::CInt(args.value(0)), zyl::CInt(args.value(1)));
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks.fg_ObjectEvent"));
    }
}

// A click with Ctrl or Shift keeps the selection the grid made of it (a row added to the
// selection, or the rows up to the clicked one), so that several rows can be chosen with the
// mouse for the commands that take several; a plain click selects the clicked row alone.
// (Setting RowSel to Row after every click would reduce any selection to one row.)
void ctlSimpleLinks::fg_Click() {
    try {
        const int shift = m_clickShift;
        m_clickShift = 0;
        if (m_fg->Row() <= 0) return;
        if ((shift & 3) == 0) m_fg->setRowSel(m_fg->Row());
        SetToolbarState(setSelectionState());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:fg_Click"));
    }
}

void ctlSimpleLinks::fg_keyUp(int KeyCode, int Shift) {
    try {
        if ((Shift & 2) == 0 || KeyCode != 65) return;
        selectAllRows();
        SetToolbarState(setSelectionState());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:fg_keyUp"));
    }
}

void ctlSimpleLinks::selectAllRows() {
    try {
        m_fg->Select(m_fg->FixedRows(), 1, m_fg->Rows() - 1, m_fg->Cols() - 1);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:selectAllRows", QStringLiteral("selecting every row"));
    }
}

// Deviation: a right click on a data row that is not selected selects it alone (the row under
// the mouse, made the current row) before the menu opens, whatever was selected: with no row
// selected the menu came all grey (the "NEW_EMPTY" tools) until a left click, and with several
// rows selected elsewhere its commands acted on rows the user had not pointed at. A right click
// on a row of the selection keeps the selection, as the menu's commands act on it.
void ctlSimpleLinks::fg_MouseUp(int Button, int) {
    try {
        if (Button != 2) return;
        const int mouseRow = m_fg->MouseRow();
        if (mouseRow < 0) return;
        auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
        if (mouseRow == 0) {
            m_fg->setCol(m_fg->MouseCol());
            const QString key = m_fg->ColKey(m_fg->Col());
            if (control && control->allTools()->Exists(QStringLiteral("ID_Prop_Remove_Column")))
                control->allTools()->tool(QStringLiteral("ID_Prop_Remove_Column"))
                    ->setEnabled(isColumnRemovable(m_objectType, key));
            popupMenu(QStringLiteral("ID_Prop_PopUp_Grid_Header_Right_Click"));
            return;
        }
        if (!m_fg->IsSelected(mouseRow) || m_fg->SelectedRows() == 1) m_fg->Select(mouseRow, 1, mouseRow, m_fg->Cols() - 1);
        SetToolbarState(setSelectionState());
        const QString menu = getPopupMenuName();
        if (!menu.isEmpty()) popupMenu(menu);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:fg_MouseUp", QStringLiteral("the right click"));
    }
}

void ctlSimpleLinks::popupMenu(const QString& id) {
    m_lastPopupMenu = id;
    if (m_toolBars) zyl::objectAs<IActiveToolBars>(m_toolBars.get(), QStringLiteral("the tool bars"))->PopupMenu(id);
}

bool ctlSimpleLinks::getColumnUIFlag(const QString& objectType, const QString& key, const QString& flag) {
    try {
        const int dot = key.indexOf(QLatin1Char('.'));
        if (dot < 0) return false;
        const QString table = key.left(dot);
        QObject* uiDef = UI_DEF_OBJ();
        auto read = [&](const QString& object) {
            return table == object
                       ? zyl::CallByName(uiDef, QStringLiteral("GetAttributeValuesCol"), QVariantList{table, key})
                       : zyl::CallByName(uiDef, QStringLiteral("GetLinkAttributeValuesCol"), QVariantList{object, table, key});
        };
        QVariant properties = read(objectType);
        if (properties.userType() != qMetaTypeId<zyl::Collection>()) {
            const zyl::XmlNode gridCols =
                m_xmlSection.isNull() ? zyl::XmlNode() : m_xmlSection.selectSingleNode(QStringLiteral("GRID_COLS"));
            properties = read(gridCols.isNull() ? QString() : gridCols.getAttribute(QStringLiteral("BASE_OBJECT")));
        }
        if (properties.userType() != qMetaTypeId<zyl::Collection>()) return false;
        return zyl::CBool(properties.value<zyl::Collection>().item(flag));
    } catch (...) {
        return false;  // a missing attribute or flag reads as "not set"
    }
}

bool ctlSimpleLinks::isColumnRemovable(const QString& objectType, const QString& key) {
    return getColumnUIFlag(objectType, key, QStringLiteral("UI_REMOVABLE"));
}

bool ctlSimpleLinks::isColumnMovable(const QString& objectType, const QString& key) {
    return getColumnUIFlag(objectType, key, QStringLiteral("UI_MOVABLE"));
}

// The move is cancelled before it happens (the grid's before-event), rather than undone
// after it: a column that may not move, or one that may not be displaced, stays put.
void ctlSimpleLinks::columnMoveGuard(int Col, int Position) {
    const bool colMovable = isColumnMovable(m_objectType, m_fg->ColKey(Col));
    const bool positionMovable = Position >= 0 && Position < m_fg->Cols() && isColumnMovable(m_objectType, m_fg->ColKey(Position));
    if (!colMovable || !positionMovable) m_gridEvents->cancelMove();
}

// Deviation: a tab whose kind the table lacks takes the menu of the kind its tool bar names
// (the node's "COMMANDBAR_NAME"): an item's Documents tab (its node "DOC", its tool bar
// "REFERENCE") had no right-click menu at all. A "DOC_DATASET" tab keeps none.
QString ctlSimpleLinks::getPopupMenuName() const {
    const QString menu = popupMenuOfKind(m_tabKind);
    if (!menu.isEmpty() || m_tabKind == QLatin1String("DOC_DATASET") || m_xmlSection.isNull()) return menu;
    const zyl::XmlNode barName = m_xmlSection.selectSingleNode(QStringLiteral("COMMANDBAR_NAME"));
    const QString bar = barName.isNull() ? QString() : barName.text().trimmed();
    return bar.isEmpty() || bar == m_tabKind ? QString() : popupMenuOfKind(bar);
}

QString ctlSimpleLinks::popupMenuOfKind(const QString& kind) const {
    const bool underEo = m_parentType == QLatin1String("EO");
    struct Entry {
        const char* kind;
        const char* menu;
    };
    static const Entry fixed[] = {
        {"ATTACHED_ITEM", "ID_Prop_PopUp_AttacedItem"},   {"CHILD", "ID_Prop_PopUp_Child"},
        {"PARENT", "ID_Prop_PopUp_UsedBy"},               {"KEYWORD", "ID_Prop_PopUp_Keywords"},
        {"FILE", "ID_Prop_PopUp_File"},                   {"HARD_COPY", "ID_Prop_PopUp_HardCopy"},
        {"PROJECT", "ID_Prop_PopUp_Projects"},            {"FOLDER", "ID_Prop_PopUp_Folder"},
        {"CUSTOMERS", "ID_Prop_PopUp_Customers"},         {"HISTORY", "ID_Prop_PopUp_History"},
        {"ROLLUP_HISTORY", "ID_Prop_PopUp_RollupHistory"}, {"SEND_HISTORY", "ID_Prop_PopUp_SendHistory"},
        {"WHEREUSED", "ID_Prop_PopUp_WhereUsed"},         {"ITEM_AFFECTED", "ID_PopUpItems"},
        {"ATTACHED_STEP_ITEM", "ID_Prop_PopUp_AttacedItemStep"}, {"ATTACHED_FORMULA", "ID_Prop_PopUp_AttacedFormula"},
        {"ATTACHED_MATERIAL", "ID_Prop_PopUp_AttacedMaterial"},
    };
    if (kind == QLatin1String("ITEM"))
        return underEo ? QStringLiteral("ID_Prop_PopUp_Attached_Item") : QStringLiteral("ID_Prop_PopUp_Item");
    if (kind == QLatin1String("REFERENCE"))
        return m_parentType == QLatin1String("FORMULA") ? QStringLiteral("ID_Prop_PopUp_ProcessObjReference")
                                                         : QStringLiteral("ID_Prop_PopUp_Reference");
    if (kind == QLatin1String("FORMULA") || kind == QLatin1String("MATERIAL"))
        return underEo ? QStringLiteral("ID_Prop_PopUp_Attached_Item") : QStringLiteral("ID_Prop_PopUp_ProcessObjReference");
    for (const Entry& e : fixed)
        if (kind == QLatin1String(e.kind)) return QString::fromLatin1(e.menu);
    return QString();
}

QStringList ctlSimpleLinks::popupMenusOfKind() {
    QStringList menus{QStringLiteral("ID_Prop_PopUp_Grid_Header_Right_Click")};
    const QString parent = m_parentType;
    for (const char* candidate : {"EO", "FORMULA", ""}) {
        m_parentType = QString::fromLatin1(candidate);
        const QString menu = getPopupMenuName();
        if (!menu.isEmpty() && !menus.contains(menu)) menus << menu;
    }
    m_parentType = parent;
    return menus;
}
