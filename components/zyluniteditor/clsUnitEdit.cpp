/*
 * Builds a form of three text fields, runs it modally and copies the fields back when it is
 * accepted. The texts go back as typed: nothing checks that the value is a number or that the
 * units exist.
 */
#include "clsUnitEdit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

clsUnitEdit::clsUnitEdit(QObject* parent) : QObject(parent) {}

bool clsUnitEdit::ShowComplexUnit(QString& value, const QString& caption, QString& unit1, QString& unit2) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("frmUnitEdit"));
    dialog.setWindowTitle(caption);
    dialog.setModal(true);
    auto* layout = new QFormLayout(&dialog);
    // Adds one labelled row; the object name is what the tests find the field by.
    auto field = [&](const char* name, const QString& label, const QString& text) {
        auto* edit = new QLineEdit(text, &dialog);
        edit->setObjectName(QLatin1String(name));
        layout->addRow(label, edit);
        return edit;
    };
    QLineEdit* valueEdit = field("txtValue", QStringLiteral("Value"), value);
    QLineEdit* unit1Edit = field("txtUnit1", QStringLiteral("Unit"), unit1);
    QLineEdit* unit2Edit = field("txtUnit2", QStringLiteral("per"), unit2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    // Leaves before the first assignment, so a cancelled form changes none of the three arguments.
    // The dialog lives until the method returns, so its fields can still be read below.
    if (dialog.exec() != QDialog::Accepted) return false;
    value = valueEdit->text();
    unit1 = unit1Edit->text();
    unit2 = unit2Edit->text();
    return true;
}
