// Journey: every dialog that keeps what the user enters, each reached as the user reaches it (its
// menu, tool or tab) and listed once in the table below. In each, one field of every kind the
// dialog offers gets a new value: a text, an entry of a list, a date in the user's own form, a
// number with the user's decimal separator (a whole number where the field takes only those),
// a check box. Esc is pressed inside each field's editor once its value is in, and inside an open
// list before its entry is chosen: the dialog stays open with every value. A list's entry comes
// last and OK is clicked at once, the list's editor still open. After OK every value changed is
// where the dialog keeps it (on the server, read with a session of its own; a preference in the
// dialog shown again), in the form it travels in.
//
// A dialog the sweep cannot reach, an Esc that closed a dialog, and a value lost or changed on
// the way fail the journey, named by the dialog and the field.

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "clsDate.h"
#include "modUserText.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cstdio>

namespace journeys {

namespace {

enum class DsKind { Text, Date, Number, WholeNumber, CheckBox, List };

QString dsKindName(DsKind kind) {
    switch (kind) {
    case DsKind::Text: return QStringLiteral("text");
    case DsKind::Date: return QStringLiteral("date");
    case DsKind::Number: return QStringLiteral("number");
    case DsKind::WholeNumber: return QStringLiteral("whole number");
    case DsKind::CheckBox: return QStringLiteral("check box");
    case DsKind::List: return QStringLiteral("list");
    }
    return QString();
}

DsKind dsKindOfType(const QString& uiType) {
    switch (modUserText::KindOfType(uiType)) {
    case modUserText::ValueKind::Date: return DsKind::Date;
    case modUserText::ValueKind::Number: return DsKind::Number;
    case modUserText::ValueKind::WholeNumber: return DsKind::WholeNumber;
    case modUserText::ValueKind::Text: break;
    }
    return DsKind::Text;
}

// One value the sweep changed: the field that keeps it, the caption the user reads, what was
// entered (shown so in the dialog), and what is kept afterwards in the form it travels in.
struct DsChange {
    QString field;
    QString caption;
    DsKind kind;
    QString entered;
    QString kept;
};

// The value the sweep enters in a field of that kind whose value is `current`.
QString dsNewValue(DsKind kind, const QString& field, const QString& caption, const QString& current, int length,
                   QString* kept) {
    QString value;
    switch (kind) {
    case DsKind::Text:
        value = QStringLiteral("Swept ") + caption;
        if (length > 0) value = value.left(length);
        if (value == current) value = value.left(value.size() - 1) + QLatin1Char('x');
        *kept = value;
        break;
    case DsKind::Date: {
        // A thru date after a from date, both unlike the dates of the sample.
        const QString wire = field.contains(QLatin1String("THRU")) ? QStringLiteral("12/31/2031") : QStringLiteral("03/15/2027");
        value = clsDate().ToDisplayDate(wire);
        *kept = wire;
        break;
    }
    case DsKind::Number:
        value = QStringLiteral("2") + QLocale().decimalPoint() + QStringLiteral("5");
        *kept = QStringLiteral("2.5");
        break;
    case DsKind::WholeNumber:
        value = current == QLatin1String("7") ? QStringLiteral("8") : QStringLiteral("7");
        *kept = value;
        break;
    case DsKind::CheckBox:
    case DsKind::List: break;
    }
    return value;
}

// Where a dialog keeps its values: the values of the fields asked for, by field.
using DsRead = std::function<QMap<QString, QString>(const QStringList& fields)>;

// A dialog of a case: its object name, the values given before the sweep's (a new object's
// key, by caption), the captions or field names the sweep leaves as they are, and a table's
// column headers with the fields they keep.
struct DsDialog {
    QString name;
    QList<QPair<QString, QString>> presets;
    QStringList leave;
    QMap<QString, QString> tableFields;
};

// The rows of an attributes grid the sweep may change, one of each kind (shown, editable, a
// list's or a value typed; a picker's alone is left to its own journey).
QList<DsChange> dsGridPlan(zyl::FlexGrid* grid, const DsDialog& dialog) {
    zyl::FlexGridModel* model = grid->model();
    const auto text = [&](int row, const char* key) {
        const int col = model->ColIndex(QLatin1String(key));
        return col < 0 ? QString() : model->TextMatrix(row, col);
    };
    QList<DsChange> plan;
    QList<DsKind> taken;
    for (int i = 0; i < model->visibleRowCount(); ++i) {
        const int row = model->visibleRow(i);
        const QString name = text(row, "ATTR_NAME");
        const QString caption = text(row, "LABEL");
        if (name.isEmpty() || text(row, "EDITABLE").toUpper() != QLatin1String("TRUE")) continue;
        bool preset = false;
        for (const auto& [c, v] : dialog.presets) preset = preset || c == caption;
        if (preset || dialog.leave.contains(caption) || !text(row, "BASE_UOM").isEmpty()) continue;
        const QString reference = text(row, "CLASS_REFERENCE");
        const QString button = text(row, "UI_EDITOR_BUTTON");
        DsKind kind = dsKindOfType(text(row, "ATTR_TYPE"));
        if (!reference.isEmpty() && reference != QLatin1String("CLASS_REFERENCE") && button != QLatin1String("TOOL"))
            kind = DsKind::List;
        else if (button == QLatin1String("TOOL") && kind == DsKind::Text)
            continue;
        if (taken.contains(kind)) continue;
        taken << kind;
        DsChange change{name, caption, kind, QString(), QString()};
        change.entered = dsNewValue(kind, name, caption, text(row, "DISPLAY_VALUE"), text(row, "VALUE_LEN").toInt(), &change.kept);
        plan << change;
    }
    // The list last: its entry is chosen and OK clicked with its editor still open.
    std::stable_sort(plan.begin(), plan.end(), [](const DsChange& a, const DsChange& b) {
        return (a.kind == DsKind::List) < (b.kind == DsKind::List);
    });
    return plan;
}

// The open drop-down list of a combo box, shown as the user opens it; null when it did not show.
QWidget* dsOpenList(QComboBox* combo) {
    if (!combo->view()->isVisible()) combo->showPopup();
    waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
    return QApplication::activePopupWidget();
}

// Esc pressed in the open list of a combo box: the list closes, the rest stays as it was.
void dsEscapeList(QComboBox* combo, QDialog* dialog, const QString& what) {
    QWidget* list = dsOpenList(combo);
    ASSERT_TRUE(list) << what.toStdString() << ": the list opens";
    QWidget* focus = list->focusWidget() ? list->focusWidget() : list;
    QTest::keyClick(focus, Qt::Key_Escape);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << what.toStdString() << ": Esc closes the list";
    EXPECT_TRUE(dialog->isVisible()) << what.toStdString() << ": Esc in the list left the dialog open";
}

// An entry of the combo box other than the one it shows, chosen as the user chooses it (the
// list opened, the entry clicked): its text; "" when the list offers no other.
QString dsChooseOther(QComboBox* combo, const QStringList& avoid = {}) {
    int index = -1;
    for (int i = 0; i < combo->count() && index < 0; ++i) {
        const QString entry = combo->itemText(i);
        if (!entry.trimmed().isEmpty() && i != combo->currentIndex() && entry != combo->currentText() && !avoid.contains(entry))
            index = i;
    }
    if (index < 0) return QString();
    dsOpenList(combo);
    combo->view()->setCurrentIndex(combo->model()->index(index, 0));
    QWidget* list = QApplication::activePopupWidget();
    QTest::keyClick(list && list->focusWidget() ? list->focusWidget() : combo, Qt::Key_Return);
    settle();
    return combo->itemText(index);
}

// The sweep of an attributes grid: each value entered, then Esc in its editor; the list last,
// its entry chosen and left in its open editor. The changes made.
QList<DsChange> dsSweepGrid(QDialog* dialog, zyl::FlexGrid* grid, const DsDialog& d) {
    for (const auto& [caption, value] : d.presets) {
        EXPECT_TRUE(enterAttribute(grid, caption, value)) << d.name.toStdString() << ": " << caption.toStdString();
    }
    QList<DsChange> changes = dsGridPlan(grid, d);
    for (DsChange& change : changes) {
        const std::string what = (d.name + QStringLiteral(", ") + change.caption + QStringLiteral(" (") +
                                  dsKindName(change.kind) + QLatin1Char(')')).toStdString();
        if (change.kind != DsKind::List) {
            EXPECT_TRUE(enterAttribute(grid, change.caption, change.entered)) << what;
            QWidget* editor = openAttributeEditor(grid, change.caption, true);
            EXPECT_TRUE(editor) << what << ": its editor opens again";
            if (!editor) continue;
            if (auto* line = editor->findChild<QLineEdit*>(); line || qobject_cast<QLineEdit*>(editor))
                QTest::keyClicks(line ? line : editor, QStringLiteral("99"));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : editor, Qt::Key_Escape);
            settle();
            EXPECT_TRUE(dialog->isVisible()) << what << ": Esc in its editor left the dialog open";
            EXPECT_EQ(grid->editorWidget(), nullptr) << what << ": Esc ends the edit";
            EXPECT_EQ(attributeValues(grid, {change.caption}), change.entered) << what << ": the value entered stays";
            continue;
        }
        auto* combo = qobject_cast<QComboBox*>(openAttributeEditor(grid, change.caption, true));
        EXPECT_TRUE(combo) << what << ": a list";
        if (!combo) continue;
        dsEscapeList(combo, dialog, QString::fromStdString(what));
        EXPECT_EQ(grid->editorWidget(), combo) << what << ": Esc in the list leaves the cell's editor open";
        change.entered = dsChooseOther(combo);
        EXPECT_FALSE(change.entered.isEmpty()) << what << ": the list offers another entry";
        // Kept as the list's stored value (a user-defined type's identifier), else as chosen.
        change.kept = change.entered;
        const int row = findRow(grid, QStringLiteral("LABEL"), change.caption);
        const QString reference = grid->TextMatrix(row, grid->ColIndex(QStringLiteral("CLASS_REFERENCE")));
        if (reference == QLatin1String("ZZ_UDCDTYPE"))
            for (const auto& [stored, caption] :
                 modUserText::ListValues(grid->TextMatrix(row, grid->ColIndex(QStringLiteral("ATTR_REFERENCE")))))
                if (caption == change.entered) change.kept = stored;
    }
    return changes;
}

// The fields of a form (the dialog host's pages, the preferences): line edits, spin boxes, lists
// and check boxes named by the field or setting they keep, one of each kind.
QList<DsChange> dsSweepForm(QDialog* dialog, const DsDialog& d) {
    QList<DsChange> changes;
    QList<DsKind> taken;
    // Shown, or on a page of the dialog's tabs that the user can turn to.
    const auto shown = [&](QWidget* w) {
        for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(w)) return tabs->isVisibleTo(dialog) && w->isVisibleTo(tabs->widget(i));
        return w->isVisibleTo(dialog);
    };
    const auto want = [&](QWidget* w, DsKind kind) {
        return shown(w) && w->isEnabled() && !w->objectName().isEmpty() && !d.leave.contains(w->objectName()) &&
               !taken.contains(kind);
    };
    // A page of a tab widget is shown before its fields are worked.
    const auto reveal = [&](QWidget* w) {
        for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(w)) tabs->setCurrentIndex(i);
        settle();
    };
    for (QLineEdit* line : dialog->findChildren<QLineEdit*>()) {
        if (line->isReadOnly() || qobject_cast<QComboBox*>(line->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
            continue;
        // A field of a closed list typed into a text box takes only the list's values: no text.
        if (!modUserText::ListTypeOf(line->objectName()).isEmpty()) continue;
        const DsKind kind = dsKindOfType(modUserText::FieldType(line->objectName()));
        if (!want(line, kind)) continue;
        taken << kind;
        DsChange change{line->objectName(), line->objectName(), kind, QString(), QString()};
        change.entered = dsNewValue(kind, line->objectName(), line->objectName(), line->text(),
                                    modUserText::FieldLength(line->objectName()), &change.kept);
        reveal(line);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, change.entered);
        QTest::keyClick(line, Qt::Key_Escape);
        settle();
        const std::string what = (d.name + QStringLiteral(", ") + change.field).toStdString();
        EXPECT_TRUE(dialog->isVisible()) << what << ": Esc in the field left the dialog open";
        EXPECT_EQ(line->text(), change.entered) << what << ": the value entered stays";
        changes << change;
    }
    for (QSpinBox* spin : dialog->findChildren<QSpinBox*>()) {
        if (!want(spin, DsKind::WholeNumber)) continue;
        taken << DsKind::WholeNumber;
        reveal(spin);
        const int value = spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1;
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(value));
        QTest::keyClick(spin, Qt::Key_Escape);
        settle();
        const std::string what = (d.name + QStringLiteral(", ") + spin->objectName()).toStdString();
        EXPECT_TRUE(dialog->isVisible()) << what << ": Esc in the field left the dialog open";
        EXPECT_EQ(spin->value(), value) << what << ": the value entered stays";
        changes << DsChange{spin->objectName(), spin->objectName(), DsKind::WholeNumber, QString::number(value), QString::number(value)};
    }
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        if (!want(box, DsKind::CheckBox)) continue;
        taken << DsKind::CheckBox;
        reveal(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        settle();
        const QString state = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        changes << DsChange{box->objectName(), box->text(), DsKind::CheckBox, state, state};
    }
    for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
        if (combo->isEditable() || combo->count() < 2 || !want(combo, DsKind::List)) continue;
        taken << DsKind::List;
        reveal(combo);
        const QString what = d.name + QStringLiteral(", ") + combo->objectName();
        dsEscapeList(combo, dialog, what);
        const QString chosen = dsChooseOther(combo);
        EXPECT_FALSE(chosen.isEmpty()) << what.toStdString() << ": the list offers another entry";
        changes << DsChange{combo->objectName(), combo->objectName(), DsKind::List, chosen, chosen};
    }
    return changes;
}

// The sweep of a table of lines (a new child's find number and quantity): the columns named by
// the case, each value entered, then Esc in the cell's editor.
QList<DsChange> dsSweepTable(QDialog* dialog, QTableWidget* table, const DsDialog& d) {
    QList<DsChange> changes;
    for (auto it = d.tableFields.cbegin(); it != d.tableFields.cend(); ++it) {
        const int col = tableColumn(table, it.key());
        const std::string what = (d.name + QStringLiteral(", ") + it.key()).toStdString();
        EXPECT_GE(col, 0) << what;
        if (col < 0 || table->rowCount() == 0) continue;
        const DsKind kind = dsKindOfType(modUserText::FieldType(it.value()));
        DsChange change{it.value(), it.key(), kind, QString(), QString()};
        change.entered = dsNewValue(kind, it.value(), it.key(), table->item(0, col)->text(), 0, &change.kept);
        EXPECT_TRUE(editTableCell(table, 0, col, change.entered)) << what;
        // Esc in the cell's editor: the typing dropped, the value entered kept, the dialog open.
        const QPoint at = table->visualItemRect(table->item(0, col)).center();
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        settle();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_TRUE(editor && table->isAncestorOf(editor)) << what << ": its editor opens again";
        if (editor) {
            QTest::keyClicks(editor, QStringLiteral("99"));
            QTest::keyClick(editor, Qt::Key_Escape);
            settle();
        }
        EXPECT_TRUE(dialog->isVisible()) << what << ": Esc in the cell left the dialog open";
        EXPECT_EQ(table->item(0, col)->text(), change.entered) << what << ": the value entered stays";
        changes << change;
    }
    return changes;
}

// The changes a dialog made, swept by what it shows: an attributes grid, a table of lines, or a
// form of fields.
QList<DsChange> dsSweepDialog(QDialog* dialog, const DsDialog& d) {
    if (auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"))) return dsSweepGrid(dialog, grid, d);
    if (auto* table = dialog->findChild<QTableWidget*>(); table && !d.tableFields.isEmpty())
        return dsSweepTable(dialog, table, d);
    return dsSweepForm(dialog, d);
}

// The value of each field a form shows (the preferences shown again), by object name.
QMap<QString, QString> dsFormValues(QDialog* dialog) {
    QMap<QString, QString> values;
    for (QLineEdit* line : dialog->findChildren<QLineEdit*>())
        if (!line->objectName().isEmpty()) values[line->objectName()] = line->text();
    for (QSpinBox* spin : dialog->findChildren<QSpinBox*>()) values[spin->objectName()] = QString::number(spin->value());
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        values[box->objectName()] = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    for (QComboBox* combo : dialog->findChildren<QComboBox*>()) values[combo->objectName()] = combo->currentText();
    return values;
}

// A line of linkedLines ("child | field | field") by its child's key: its fields by name.
QMap<QString, QString> dsLine(const QStringList& lines, const QString& child, const QStringList& fields) {
    QMap<QString, QString> values;
    for (const QString& line : lines) {
        const QStringList cells = line.split(QStringLiteral(" | "));
        if (cells.value(0) != child) continue;
        for (int i = 0; i < fields.size(); ++i) values[fields.at(i)] = cells.value(i + 1);
    }
    return values;
}

// The Providers tab's grid of manufacturers; null when it does not show.
zyl::FlexGrid* dsManufacturers(const WorkspaceWindow& workspace) {
    QWidget* pane = workspace.propertyPane();
    if (!pane) return nullptr;
    for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>())
        if (grid->isVisible() && grid->ColIndex(QStringLiteral("MANUFACTURERS.FIRM_ID")) >= 0) return grid;
    return nullptr;
}

// The dialog is ready for the user: its OK button can be pressed (a page the dialog host loads
// after it shows keeps the buttons grey until then).
bool dsReady(QDialog* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible() && plainCaption(button->text()) == QLatin1String("OK")) return button->isEnabled();
    return false;
}

// A case of the table: the dialogs in the order they show, how the user reaches the first (the
// workspace and row it needs, made ready first), and where each field is kept (by the prefix
// of its name).
struct DsCase {
    QString name;
    QList<DsDialog> dialogs;
    std::function<bool()> prepare;  // the workspace opened, the row chosen
    std::function<bool()> reach;    // the menu, tool or tab clicked
    QList<QPair<QString, DsRead>> keptBy;
};

}  // namespace

TEST_F(Journey, EveryDialogKeepsEachKindOfValueThroughEscAndOk) {
    ASSERT_TRUE(startAsAnna());
    const QString key = QStringLiteral("ITEM.ITEM_KEY");
    WorkspaceWindow workspace;
    // A workspace of that type on the root, the row of the key chosen.
    const auto openOn = [&](const QString& type, const QString& mode, const QString& root, const QString& column,
                            const QString& row) {
        workspace = newWorkspace(type, mode, root);
        if (!workspace.isValid()) return false;
        const int r = findRow(workspace.tree, column, row);
        if (r < 0) return false;
        clickCell(workspace.tree, r, column);
        return true;
    };
    const auto tool = [&](const QStringList& path) {
        return click(workspaceTool(workspace, path), path.join(QStringLiteral(" > ")));
    };
    const auto object = [&](const QString& type, const QList<QPair<QString, QString>>& keys) -> DsRead {
        return [this, type, keys](const QStringList& fields) {
            return serverLook().query(type, fields, keys).value(0);
        };
    };
    const auto line = [&](const QString& parentType, const QList<QPair<QString, QString>>& parent, const QString& link,
                          const QString& childField, const QString& child) -> DsRead {
        return [this, parentType, parent, link, childField, child](const QStringList& fields) {
            return dsLine(linkedLines(server(), parentType, parent, link, QStringList{childField} + fields), child, fields);
        };
    };
    // The preferences as the dialog shows them again.
    const auto preferencesShown = [&](const QStringList&) {
        QMap<QString, QString> shown;
        onDialog(QStringLiteral("frmPreferences"), [&](QDialog* dialog) {
            shown = dsFormValues(dialog);
            pressButton(dialog, QStringLiteral("Cancel"));
        });
        click(mainTool({QStringLiteral("Tools"), QStringLiteral("Preferences...")}), QStringLiteral("Tools > Preferences..."));
        return shown;
    };
    const QList<QPair<QString, QString>> p1550{{key, QStringLiteral("P-1550")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}};
    const QList<QPair<QString, QString>> p1000b{{key, QStringLiteral("P-1000")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("B")}};
    const QList<QPair<QString, QString>> p1110{{key, QStringLiteral("P-1110")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}};

    const QList<DsCase> cases{
        {QStringLiteral("Update attributes of an item in work"),
         {{QStringLiteral("frmAttributes"), {}, {}, {}}},
         [&] { return openOn(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1550"), key, QStringLiteral("P-1550")); },
         [&] { return tool({QStringLiteral("Update attributes")}); },
         {{QStringLiteral("ITEM."), object(QStringLiteral("ITEM"), p1550)}}},
        {QStringLiteral("Update attributes of a document in work"),
         {{QStringLiteral("frmAttributes"), {}, {}, {}}},
         [&] {
             return openOn(QStringLiteral("Document collection"), QString(), QStringLiteral("D-110"), QStringLiteral("DOC.DOC_KEY"),
                           QStringLiteral("D-110"));
         },
         [&] { return tool({QStringLiteral("Update attributes")}); },
         {{QStringLiteral("DOC."), object(QStringLiteral("DOC"), {{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("D-110")},
                                                                  {QStringLiteral("DOC.REVISION"), QStringLiteral("A")}})}}},
        {QStringLiteral("New > New, an item"),
         {{QStringLiteral("frmAttributes"), {{QStringLiteral("Item"), QStringLiteral("P-1591")}}, {}, {}}},
         [&] { return openOn(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1550"), key, QStringLiteral("P-1550")); },
         [&] { return tool({QStringLiteral("New"), QStringLiteral("New")}); },
         {{QStringLiteral("ITEM."), object(QStringLiteral("ITEM"), {{key, QStringLiteral("P-1591")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}})}}},
        // A material's density is a number typed with the user's decimal separator; its unit, metres,
        // asks for no gravity unit: the gravity units' lists, which follow the unit, offer none to
        // choose from and are left alone.
        {QStringLiteral("New > New, a material"),
         {{QStringLiteral("frmAttributes"), {{QStringLiteral("Material"), QStringLiteral("MT-21")}, {QStringLiteral("Unit"), QStringLiteral("M")}},
           {QStringLiteral("Mass gravity unit"), QStringLiteral("Volume gravity unit")}, {}}},
         [&] {
             return openOn(QStringLiteral("Material collection"), QString(), QStringLiteral("MT-1"), QStringLiteral("MATERIAL.MATERIAL_ID"),
                           QStringLiteral("MT-1"));
         },
         [&] { return tool({QStringLiteral("New"), QStringLiteral("New")}); },
         {{QStringLiteral("MATERIAL."),
           object(QStringLiteral("MATERIAL"), {{QStringLiteral("MATERIAL.MATERIAL_ID"), QStringLiteral("MT-21")}})}}},
        {QStringLiteral("Update attributes of an engineering order"),
         {{QStringLiteral("frmAttributes"), {}, {}, {}}},
         [&] {
             return openOn(QStringLiteral("Engineering order collection"), QString(), QStringLiteral("EO-2"), QStringLiteral("EO.EO_ID"),
                           QStringLiteral("EO-2"));
         },
         [&] { return tool({QStringLiteral("Update attributes")}); },
         {{QStringLiteral("EO."), object(QStringLiteral("EO"), {{QStringLiteral("EO.EO_ID"), QStringLiteral("EO-2")}})}}},
        {QStringLiteral("Tools > Update the selected objects..."),
         {{QStringLiteral("frmAttributes"), {}, {}, {}}},
         [&] { return openOn(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1700"), key, QStringLiteral("P-1700")); },
         [&] { return tool({QStringLiteral("Tools"), QStringLiteral("Update the selected objects...")}); },
         {{QStringLiteral("ITEM."), object(QStringLiteral("ITEM"), {{key, QStringLiteral("P-1700")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}})}}},
        {QStringLiteral("New > New child, the new item and its line"),
         {{QStringLiteral("frmAttributes"), {{QStringLiteral("Item"), QStringLiteral("P-1590")}}, {}, {}},
          {QStringLiteral("frmItemLink"), {}, {}, {{QStringLiteral("Find number"), QStringLiteral("CHILD_LINKS.FIND_NO")},
                                                  {QStringLiteral("Quantity"), QStringLiteral("CHILD_LINKS.QUANTITY")}}}},
         [&] { return openOn(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1550"), key, QStringLiteral("P-1550")); },
         [&] { return tool({QStringLiteral("New"), QStringLiteral("New child")}); },
         {{QStringLiteral("ITEM."), object(QStringLiteral("ITEM"), {{key, QStringLiteral("P-1590")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}})},
          {QStringLiteral("CHILD_LINKS."), line(QStringLiteral("ITEM"), p1550, QStringLiteral("CHILD_LINKS"), key, QStringLiteral("P-1590"))}}},
        {QStringLiteral("Update the link to the parent"),
         {{QStringLiteral("frmDialog"), {}, {}, {}}},
         [&] { return openOn(QStringLiteral("Item structure"), QString(), QStringLiteral("P-1000"), key, QStringLiteral("P-1100")); },
         [&] { return tool({QStringLiteral("Update the link to the parent")}); },
         {{QStringLiteral("CHILD_LINKS."), line(QStringLiteral("ITEM"), p1000b, QStringLiteral("CHILD_LINKS"), key, QStringLiteral("P-1100"))}}},
        {QStringLiteral("Providers > Update manufacturer links"),
         {{QStringLiteral("frmDialog"), {}, {}, {}}},
         [&] {
             if (!openOn(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"), key, QStringLiteral("P-1110")) ||
                 !showPaneTab(workspace, QStringLiteral("Providers")))
                 return false;
             zyl::FlexGrid* manufacturers = nullptr;
             waitFor([&] { return (manufacturers = dsManufacturers(workspace)) && manufacturers->Rows() > manufacturers->FixedRows(); }, 5000);
             settle(1000);  // the tab reads its rows once more after it shows
             const int m01 = manufacturers ? findRow(manufacturers, QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("M-01")) : -1;
             if (m01 < 0) return false;
             clickCell(manufacturers, m01, QStringLiteral("MANUFACTURERS.FIRM_ID"));
             return true;
         },
         [&] {
             zyl::FlexGrid* manufacturers = dsManufacturers(workspace);
             if (!manufacturers) return false;
             const int m01 = findRow(manufacturers, QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("M-01"));
             return chooseFromContextMenu(manufacturers->viewport(),
                                          manufacturers->cellRect(m01, manufacturers->ColIndex(QStringLiteral("MANUFACTURERS.FIRM_ID"))).center(),
                                          QStringLiteral("Update manufacturer links"));
         },
         {{QStringLiteral("ITEM_MNFS."),
           line(QStringLiteral("ITEM"), p1110, QStringLiteral("ITEM_MNFS"), QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("M-01"))}}},
        {QStringLiteral("Tools > Contact Information..."),
         {{QStringLiteral("frmAttributes"), {}, {}, {}}},
         [&] { return true; },
         [&] { return click(mainTool({QStringLiteral("Tools"), QStringLiteral("Contact Information...")}), QStringLiteral("Tools > Contact Information...")); },
         {{QStringLiteral("USERS."), object(QStringLiteral("USERS"), {{QStringLiteral("USERS.USER_NAME"), QStringLiteral("anna")}})}}},
        {QStringLiteral("Tools > Preferences..."),
         // The connection's fields are left: a changed server would end the journey's session.
         {{QStringLiteral("frmPreferences"), {}, {QStringLiteral("ServerName"), QStringLiteral("PortNumber"), QStringLiteral("ServletRelPath")}, {}}},
         [&] {
             // Esc in a text box of the preferences is the dialog's: with a change it asks, and
             // No keeps the dialog and the change.
             allowBox(QStringLiteral("Do you want to discard your changes to the preferences?"), zyl::vb::No);
             return true;
         },
         [&] { return click(mainTool({QStringLiteral("Tools"), QStringLiteral("Preferences...")}), QStringLiteral("Tools > Preferences...")); },
         {{QString(), preferencesShown}}},
    };

    for (const DsCase& c : cases) {
        step(c.name);
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(c.prepare()) << c.name.toStdString() << ": its workspace and row";
        QList<DsChange> changes;
        QList<bool> reached(c.dialogs.size(), false);
        // Each dialog swept, then OK: the next dialog of the case is announced before OK opens it.
        std::function<void(int)> announce = [&](int i) {
            onDialog(c.dialogs.at(i).name, [&, i](QDialog* dialog) {
                reached[i] = true;
                // A dialog that loads its page after it shows is worked once the page is there.
                EXPECT_TRUE(waitFor([&] { return dsReady(dialog); }, 10000)) << c.name.toStdString() << ": the dialog is ready";
                settle(200);
                changes += dsSweepDialog(dialog, c.dialogs.at(i));
                savePictures(QStringLiteral("-") + QString::number(&c - cases.data()) + QLatin1Char('-') + QString::number(i));
                if (i + 1 < c.dialogs.size()) announce(i + 1);
                pressButton(dialog, QStringLiteral("OK"));
                EXPECT_FALSE(dialog->isVisible()) << c.name.toStdString() << ": OK saves and closes (" << boxes().join(" / ").toStdString()
                                                  << ")";
                if (dialog->isVisible()) pressButton(dialog, QStringLiteral("Cancel"));
            });
        };
        announce(0);
        ASSERT_TRUE(c.reach()) << c.name.toStdString() << ": the dialog cannot be reached";
        for (int i = 0; i < c.dialogs.size(); ++i)
            EXPECT_TRUE(reached.at(i)) << c.name.toStdString() << ": the dialog " << c.dialogs.at(i).name.toStdString() << " did not show";
        QStringList kinds;
        for (const DsChange& change : changes) kinds << dsKindName(change.kind);
        std::printf("%s: %s\n", c.name.toUtf8().constData(), kinds.join(QStringLiteral(", ")).toUtf8().constData());
        EXPECT_FALSE(changes.isEmpty()) << c.name.toStdString() << ": no field to change";
        // Every value where the dialog keeps it, in its wire form.
        for (const auto& [prefix, read] : c.keptBy) {
            QStringList fields;
            for (const DsChange& change : changes)
                if (change.field.startsWith(prefix)) fields << change.field;
            if (fields.isEmpty()) continue;
            const QMap<QString, QString> kept = read(fields);
            for (const DsChange& change : changes) {
                if (!change.field.startsWith(prefix)) continue;
                EXPECT_EQ(kept.value(change.field), change.kept)
                    << c.name.toStdString() << ", " << change.caption.toStdString() << " (" << dsKindName(change.kind).toStdString()
                    << ") entered as \"" << change.entered.toStdString() << "\"";
            }
        }
    }
}

}  // namespace journeys
