// ctlAttributes: editing in the grid (which cell may be edited, the numeric check, the
// marking of changed rows, keys, tool tip, groups) and the template values.

#include "ctlAttributes.h"

#include "ModGeneral.h"
#include "clsAttributes.h"
#include "clsAttributesGrid.h"
#include "clsClipboard.h"
#include "clsUIDefultsWrapper.h"
#include "modAttrsControl.h"
#include "modRegional.h"

#include "Dialogs.h"
#include "FlexGrid.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

namespace {

constexpr int kKeyDelete = 46;
constexpr int kKeyC = 67;
constexpr int kKeyD = 68;
constexpr int kShiftCtrl = 2;

QString acCell(const zyl::FlexGridModel& grid, int row, const char* key) {
    const int col = grid.ColIndex(QString::fromLatin1(key));
    if (col < 0 || row < 0 || row >= grid.Rows()) return QString();
    return grid.TextMatrix(row, col);
}

}  // namespace

void ctlAttributes::connectGridEvents() {
    using zyl::FlexGrid;
    // No error leaves a handler into the event loop: each reports as the control's trap does.
    auto guarded = [](const char* place, auto&& step) {
        try {
            step();
        } catch (...) {
            ModGeneral::ShowCriticalError(zyl::currentError(), QString::fromLatin1(place));
        }
    };
    connect(m_fg, &FlexGrid::BeforeSelChange, this, [this, guarded](int, int, int newRow, int newCol, bool*) {
        guarded("ctlAttributes:fg_BeforeSelChange", [&] { fg_BeforeSelChange(newRow, newCol); });
    });
    connect(m_fg, &FlexGrid::BeforeRowColChange, this, [this, guarded](int oldRow, int, int, int, bool* cancel) {
        guarded("ctlAttributes:fg_BeforeRowColChange", [&] { fg_BeforeRowColChange(oldRow, cancel); });
    });
    connect(m_fg, &FlexGrid::EnterCell, this, [this, guarded] {
        guarded("ctlAttributes:fg_EnterCell", [&] {
            if (m_attributes) m_attributes->setMaxLength();
        });
    });
    connect(m_fg, &FlexGrid::AfterRowColChange, this, [this](int, int, int, int) {
        zyl::FlexGridModel* model = m_fg->model();
        if (model->Cols() > 1) model->AutoSize(1, model->Cols() - 1);
    });
    connect(m_fg, &FlexGrid::ValidateEdit, this, [this, guarded](int row, int col, bool* cancel) {
        guarded("ctlAttributes:fg_ValidateEdit", [&] {
            bool flag = cancel ? *cancel : false;
            fg_ValidateEdit(row, col, flag);
            if (cancel) *cancel = flag;
        });
    });
    connect(m_fg, &FlexGrid::AfterEdit, this, [this, guarded](int row, int col) {
        guarded("ctlAttributes:fg_AfterEdit", [&] { fg_AfterEdit(row, col); });
    });
    connect(m_fg, &FlexGrid::ChangeEdit, this, [this, guarded] {
        guarded("ctlAttributes:fg_ChangeEdit", [&] {
            if (m_attributes) m_attributes->setCellEditor();
        });
    });
    connect(m_fg, &FlexGrid::CellButtonClick, this, [this, guarded](int row, int col) {
        guarded("ctlAttributes:fg_CellButtonClick", [&] { fg_CellButtonClick(row, col); });
    });
    connect(m_fg, &FlexGrid::ComboDropDown, this, [this, guarded](int row, int col) {
        guarded("ctlAttributes:fg_ComboDropDown", [&] { fg_ComboDropDown(row, col); });
    });
    connect(m_fg, &FlexGrid::KeyDown, this, [this, guarded](int* keyCode, int shift) {
        guarded("ctlAttributes:fg_KeyDown", [&] { fg_KeyDown(keyCode ? *keyCode : 0, shift); });
    });
    connect(m_fg, &FlexGrid::MouseMove, this, [this, guarded](int, int, double, double) {
        guarded("ctlAttributes:fg_MouseMove", [&] { fg_MouseMove(); });
    });
    connect(m_fg, &FlexGrid::AfterCollapse, this, [this, guarded](int row, int state) {
        guarded("ctlAttributes:fg_AfterCollapse", [&] { fg_AfterCollapse(row, state); });
    });
}

// Only the shown value of an editable row may be edited; its editor is prepared once per row.
void ctlAttributes::fg_BeforeSelChange(int newRowSel, int newColSel) {
    zyl::FlexGridModel& grid = *m_fg->model();
    const bool editable = acCell(grid, newRowSel, "EDITABLE").toUpper() == QLatin1String("TRUE") &&
                          newColSel == grid.ColIndex(QStringLiteral("DISPLAY_VALUE"));
    if (!editable) {
        grid.setEditable(0);
        return;
    }
    grid.setEditable(2);
    if (newRowSel != m_lastPreparedRow) {
        m_lastPreparedRow = newRowSel;
        if (m_attributes) m_attributes->setCellButton(newRowSel, newColSel);
    }
}

void ctlAttributes::fg_BeforeRowColChange(int oldRow, bool* cancel) {
    if (!CheckLegalFieldType(*m_fg->model(), oldRow) && cancel) *cancel = true;
}

// "double": a number by the user's separators without "$"; "long": such a number between
// -2147483648 and 2147483647. A "long" holding decimals passes, as the check has always let
// it (the server rounds). Blank values and the user-defined value lists are not checked.
bool ctlAttributes::CheckLegalFieldType(zyl::FlexGridModel& grid, int row) {
    bool legal = true;
    try {
        const QString type = acCell(grid, row, "ATTR_TYPE");
        const QString value = acCell(grid, row, "DISPLAY_VALUE");
        const QString reference = acCell(grid, row, "CLASS_REFERENCE");
        if (value.trimmed().isEmpty() || reference == QLatin1String("ZZ_UDCDTYPE")) return true;
        if (type == QLatin1String("double") || type == QLatin1String("DOUBLE_TYPE")) {
            legal = modRegional::IsNumberText(value, false) && !value.contains(QLatin1Char('$'));
        } else if (type == QLatin1String("long") || type == QLatin1String("LONG_TYPE")) {
            legal = modRegional::IsNumberText(value, false);
            if (legal) {
                const double number = zyl::CDbl(modRegional::DisplayToServerNumber(value));
                legal = number >= -2147483648.0 && number <= 2147483647.0;
            }
        }
        if (!legal) {
            zyl::dialogs().msgBox(resText(QStringLiteral("MSG_INVALID_FIELD_VALUE"),
                                          QVariantList{acCell(grid, row, "LABEL")}),
                                  zyl::vb::Exclamation | zyl::vb::OKOnly, resText(QStringLiteral("TTL_INVALID_VALUE")));
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlAttributes:CheckLegalFieldType"));
        return true;
    }
    return legal;
}

bool ctlAttributes::ValidateFields() {
    zyl::FlexGridModel& grid = *m_fg->model();
    for (int r = 1; r < grid.Rows(); ++r)
        if (!CheckLegalFieldType(grid, r)) return false;
    return true;
}

bool ctlAttributes::CheckMandatory(QString& strFields) {
    if (!m_attributes) return false;
    return m_attributes->checkMandatory(*m_fg->model(), strFields);
}

void ctlAttributes::markRowUpdated(int row, int col) {
    zyl::FlexGridModel& grid = *m_fg->model();
    const int updated = grid.ColIndex(QStringLiteral("UI_UPDATED"));
    if (updated < 0 || row < 0 || row >= grid.Rows() || col < 0 || col >= grid.Cols()) return;
    if (grid.EditText() != grid.TextMatrix(row, col)) grid.setTextMatrix(row, updated, QStringLiteral("1"));
}

void ctlAttributes::fg_ValidateEdit(int Row, int col, bool& Cancel) {
    Q_UNUSED(Cancel);
    markRowUpdated(Row, col);
}

void ctlAttributes::fg_AfterEdit(int Row, int Col) {
    Q_UNUSED(Col);
    const zyl::FlexGridModel& grid = *m_fg->model();
    SetAttributeProperty(acCell(grid, Row, "ATTR_NAME"), QStringLiteral("VALUE"), acCell(grid, Row, "DISPLAY_VALUE"),
                         false);
}

void ctlAttributes::fg_CellButtonClick(int Row, int Col) {
    if (m_attributes) m_attributes->runEditorAction();
    markRowUpdated(Row, Col);
}

// A date chosen through the drop-down picker marks the row changed (the picker writes the
// value without going through the editor, so the row was never marked and a multi-object
// update left the chosen date out).
void ctlAttributes::fg_ComboDropDown(int Row, int Col) {
    Q_UNUSED(Col);
    if (!m_attributes) return;
    zyl::FlexGridModel& grid = *m_fg->model();
    const QString before = acCell(grid, Row, "VALUE");
    m_attributes->showDatePickerForCell();
    const int updated = grid.ColIndex(QStringLiteral("UI_UPDATED"));
    if (updated >= 0 && Row >= 0 && Row < grid.Rows() && acCell(grid, Row, "VALUE") != before)
        grid.setTextMatrix(Row, updated, QStringLiteral("1"));
}

void ctlAttributes::fg_KeyDown(int keyCode, int shift) {
    zyl::FlexGridModel& grid = *m_fg->model();
    const int row = grid.Row();
    const bool ctrl = (shift & kShiftCtrl) != 0;
    if (keyCode == kKeyC && ctrl) {
        clsClipboard().SetClipboardText(acCell(grid, row, "DISPLAY_VALUE"));
        return;
    }
    if (m_objectState != Create && m_objectState != Update) return;
    if (row < 1 || row >= grid.Rows()) return;
    const int valueCol = grid.ColIndex(QStringLiteral("VALUE"));
    const int shownCol = grid.ColIndex(QStringLiteral("DISPLAY_VALUE"));
    if (valueCol < 0 || shownCol < 0) return;
    if (keyCode == kKeyDelete && grid.Editable() != 0) {
        grid.setTextMatrix(row, shownCol, QString());
        grid.setTextMatrix(row, valueCol, QString());
    } else if (keyCode == kKeyD && ctrl &&
               (m_modeUI == QLatin1String("UI_ENABLED_DEFAULTS") || m_modeUI == QLatin1String("UI_ENABLED_CREATE"))) {
        clsUIDefultsWrapper defaults;
        const QString value = defaults.GetAttrDefaultValue(m_objectType, acCell(grid, row, "ATTR_NAME"), QString());
        grid.setTextMatrix(row, valueCol, value);
        grid.setTextMatrix(row, shownCol, value);
    }
}

void ctlAttributes::fg_MouseMove() {
    zyl::FlexGridModel& grid = *m_fg->model();
    const int row = grid.MouseRow();
    const int col = grid.MouseCol();
    if (col < 0 || row < 1 || row >= grid.Rows() || col >= grid.Cols()) grid.setToolTipText(QString());
    else grid.setToolTipText(grid.TextMatrix(row, col));
}

void ctlAttributes::fg_AfterCollapse(int Row, int State) {
    if (State != 0) return;
    zyl::FlexGridModel& grid = *m_fg->model();
    for (int r = Row + 1; r < grid.Rows(); ++r) {
        if (grid.IsSubtotal(r)) break;
        grid.setRowHidden(r, acCell(grid, r, "VISIBLE") == QLatin1String("False"));
    }
}

void ctlAttributes::setTemplateValues(const QString& value) {
    m_templateValues = value;
    if (m_attributes) m_attributes->applyDefaultValues(*m_fg->model(), value);
}

QString ctlAttributes::DefaultData() {
    if (!m_attributes) return QString();
    return m_attributes->ReturnDefaultDataAsXml(*m_fg->model());
}
