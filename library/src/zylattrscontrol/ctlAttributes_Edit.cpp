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
#include "modUserText.h"
#include "clsDate.h"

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

// A row whose value was refused when its edit ended (the box has said why) keeps the current
// cell without a second box for the same value; any other row is checked with its box.
void ctlAttributes::fg_BeforeRowColChange(int oldRow, bool* cancel) {
    if (oldRow == m_refusedRow && !valueProblem(*m_fg->model(), oldRow).isEmpty()) {
        if (cancel) *cancel = true;
        return;
    }
    m_refusedRow = -1;
    if (!CheckLegalFieldType(*m_fg->model(), oldRow) && cancel) *cancel = true;
}

// One check for every value the user typed, by the row's kind; its sentence names the field
// (the row's caption) and the rule:
//   - "double"/"DOUBLE_TYPE": a number by the user's separators without "$"; "long"/
//     "LONG_TYPE": such a number from -2147483648 to 2147483647 (a "long" holding decimals
//     passes, as the check has always let it: the server rounds);
//   - dates: the stored value a date in its wire form, or "FOREVER", "(**Today**)" (a text
//     the user typed that reads as no date is kept as typed, and refused here);
//   - texts changed by the user (or of a new object): at most "VALUE_LEN" characters;
//   - user-defined lists changed by the user (or of a new object): one of the list's values.
// Blank values pass. The value is never corrected or cleared: the user corrects it in the
// cell. Where the numeric check alone once showed "MSG_INVALID_FIELD_VALUE", every rule has
// its own sentence, so that the user reads what to change.
QString ctlAttributes::valueProblem(zyl::FlexGridModel& grid, int row) {
    const QString type = acCell(grid, row, "ATTR_TYPE");
    const QString shown = acCell(grid, row, "DISPLAY_VALUE");
    const QString reference = acCell(grid, row, "CLASS_REFERENCE");
    if (shown.trimmed().isEmpty()) return QString();
    const QString label = acCell(grid, row, "LABEL");
    const QString value = acCell(grid, row, "VALUE");
    const bool typed = acCell(grid, row, "UI_UPDATED") == QLatin1String("1") || m_objectState == Create;
    if (reference == QLatin1String("ZZ_UDCDTYPE")) {
        if (!typed) return QString();
        const QList<QPair<QString, QString>> list = modUserText::ListValues(acCell(grid, row, "ATTR_REFERENCE"));
        if (list.isEmpty()) return QString();
        for (const auto& entry : list)
            if (entry.first == value) return QString();
        return modUserText::NotInListSentence(label, shown);
    }
    switch (modUserText::KindOfType(type)) {
    case modUserText::ValueKind::Date:
        if (value.isEmpty() || value == QLatin1String("FOREVER") || value == QLatin1String("(**Today**)") ||
            !clsDate().ToDisplayDate(value).isEmpty())
            return QString();
        return modUserText::NotADateSentence(label, shown);
    case modUserText::ValueKind::Number:
    case modUserText::ValueKind::WholeNumber:
        // Numbers are checked for the types the grid has always checked ("double",
        // "DOUBLE_TYPE", "long", "LONG_TYPE", exactly as written).
        if (type != QLatin1String("double") && type != QLatin1String("DOUBLE_TYPE") && type != QLatin1String("long") &&
            type != QLatin1String("LONG_TYPE"))
            return QString();
        return modUserText::ReadTypedValue(label, shown, modUserText::KindOfType(type)).problem;
    case modUserText::ValueKind::Text: break;
    }
    const int limit = typed ? clsAttributes::textLimit(grid, row) : 0;
    if (limit > 0 && modUserText::CharacterCount(value) > limit) return modUserText::TooLongSentence(label, value, limit);
    return QString();
}

bool ctlAttributes::CheckLegalFieldType(zyl::FlexGridModel& grid, int row) {
    bool legal = true;
    try {
        const QString problem = valueProblem(grid, row);
        if (!problem.isEmpty()) {
            legal = false;
            zyl::dialogs().msgBox(problem, zyl::vb::Exclamation | zyl::vb::OKOnly, modUserText::InvalidValueTitle());
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlAttributes:CheckLegalFieldType"));
        return true;
    }
    return legal;
}

// The value in a cell editor still open counts as the cell's: a list entry chosen and OK
// clicked straight away (the editor ends only when the focus has moved) was left out of the
// save while the values committed before it were sent. Every reading of the values for a
// save ends the edit first, as leaving the cell would.
void ctlAttributes::finishCellEdit() {
    if (m_fg) m_fg->FinishEditing();
}

bool ctlAttributes::ValidateFields() {
    finishCellEdit();
    zyl::FlexGridModel& grid = *m_fg->model();
    for (int r = 1; r < grid.Rows(); ++r)
        if (!CheckLegalFieldType(grid, r)) return false;
    return true;
}

bool ctlAttributes::CheckMandatory(QString& strFields) {
    if (!m_attributes) return false;
    finishCellEdit();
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

// A date the user typed is read in the user's own form (the short date format of the user's
// settings), as the grid shows it, and stored in its wire form: the typed text taken as a
// wire date read "01/03/2027" as January 3 for a user who reads it as March 1, and a text
// that was no date vanished from the cell. A text that reads as no date stays in the cell as
// typed, for the row's check to refuse with a sentence.
void ctlAttributes::fg_AfterEdit(int Row, int Col) {
    Q_UNUSED(Col);
    const zyl::FlexGridModel& grid = *m_fg->model();
    QString value = acCell(grid, Row, "DISPLAY_VALUE");
    if (modUserText::KindOfType(acCell(grid, Row, "ATTR_TYPE")) == modUserText::ValueKind::Date) {
        const modUserText::TypedValue date =
            modUserText::ReadTypedValue(acCell(grid, Row, "LABEL"), value, modUserText::ValueKind::Date);
        if (date.ok()) value = date.wire;
    }
    SetAttributeProperty(acCell(grid, Row, "ATTR_NAME"), QStringLiteral("VALUE"), value, false);
    // Deviation: the values that depend on this one are set again as the edit ends, from the
    // value the cell now holds. While the user types, the cell still holds its old value, so the
    // dependency read the value before the change (litres typed as a material's unit left the
    // volume gravity unit as the old unit had it).
    if (m_attributes) m_attributes->SetAffectedAttrsValuesByDepend(*m_fg->model(), acCell(grid, Row, "ATTR_NAME"));
    // The value is checked as the edit ends (Enter or Tab): a value that breaks its rule is
    // said at once, not only when the cell is left or the values are saved.
    m_refusedRow = CheckLegalFieldType(*m_fg->model(), Row) ? -1 : Row;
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

// Delete and Ctrl+D mark the row changed when they change its value (they were left unmarked:
// the dialog then let Esc throw such a change away without asking, and a multi-object update
// left the cleared or default value out).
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
    const QString before = grid.TextMatrix(row, valueCol);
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
    const int updated = grid.ColIndex(QStringLiteral("UI_UPDATED"));
    if (updated >= 0 && grid.TextMatrix(row, valueCol) != before) grid.setTextMatrix(row, updated, QStringLiteral("1"));
}

// The tip of a row the server keeps on a released revision says why it is read-only, after
// the cell's text.
void ctlAttributes::fg_MouseMove() {
    zyl::FlexGridModel& grid = *m_fg->model();
    const int row = grid.MouseRow();
    const int col = grid.MouseCol();
    if (col < 0 || row < 1 || row >= grid.Rows() || col >= grid.Cols()) {
        grid.setToolTipText(QString());
        return;
    }
    const QString text = grid.TextMatrix(row, col);
    const QString reason = m_keptReasons.value(acCell(grid, row, "ATTR_NAME"));
    if (reason.isEmpty()) grid.setToolTipText(text);
    else grid.setToolTipText(text.isEmpty() ? reason : text + QLatin1Char('\n') + reason);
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
