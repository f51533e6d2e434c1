/*
 * Lets the user pick a unit from the downloaded definition file and answers its ID. The file is
 * loaded again for each pick, so a newly downloaded one counts from the next call on.
 */
#include "clsUom.h"

#include "modEnvironment.h"
#include "xml/Xml.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

clsUom::clsUom(QObject* parent) : QObject(parent) {}

QList<QPair<QString, QString>> clsUom::units() {
    QList<QPair<QString, QString>> out;
    zyl::XmlDocument document;
    if (!document.load(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("convert_def.xml")))
        return out;
    for (const zyl::XmlNode unit : document.selectNodes(QStringLiteral("//UNITS/UNIT")))
        out.append({unit.getAttribute(QStringLiteral("ID")), unit.getAttribute(QStringLiteral("DESCRIPTION"))});
    return out;
}

QString clsUom::SelectUOM(const QString& current) {
    const QList<QPair<QString, QString>> all = units();
    if (all.isEmpty()) return current;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("frmUom"));
    dialog.setWindowTitle(QStringLiteral("Unit"));
    dialog.setModal(true);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstUnits"));
    for (const auto& [id, description] : all) {
        // The row shows "KG - Kilogram" for ID KG with description Kilogram, or the bare ID
        // without a description. The ID is kept apart under UserRole, so the answer does not
        // depend on the label.
        auto* item = new QListWidgetItem(description.isEmpty() ? id : id + QStringLiteral(" - ") + description, list);
        item->setData(Qt::UserRole, id);
        // The match is exact, case included: "kg" does not select the row of "KG".
        if (id == current) list->setCurrentItem(item);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click on a row counts as OK.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // OK without a current row has no unit to answer, so it keeps the given text as Cancel does.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return current;
    return list->currentItem()->data(Qt::UserRole).toString();
}
