/*
 * Shows the objects to copy beside an empty cell for each new key and hands the typed keys back by
 * row position. The caller runs the dialog and reads newKeys() after acceptance, pairing entry i
 * with source i.
 */
#include "DuplicateDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zylfuncduplicate {

DuplicateDialog::DuplicateDialog(const QString& title, const QStringList& headers, const QStringList& sources,
                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmDuplicate"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(int(sources.size()), 2, this);
    m_table->setObjectName(QStringLiteral("grdCopies"));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setVisible(false);
    for (int i = 0; i < sources.size(); ++i) {
        auto* source = new QTableWidgetItem(sources.at(i));
        // Only the second column takes input; the first just labels the row.
        source->setFlags(source->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(i, 0, source);
        m_table->setItem(i, 1, new QTableWidgetItem(QString()));
    }
    m_table->resizeColumnToContents(0);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("cmdOK"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    // The height grows by 30 per row up to 600: 3 sources give 210, 16 or more give 600.
    resize(460, qMin(600, 120 + 30 * int(sources.size())));
}

QStringList DuplicateDialog::newKeys() const {
    QStringList keys;
    // A missing cell counts as an empty key, so the list keeps one entry per row.
    for (int i = 0; i < m_table->rowCount(); ++i) keys << (m_table->item(i, 1) ? m_table->item(i, 1)->text().trimmed() : QString());
    return keys;
}

}  // namespace zylfuncduplicate
