#include "ItemLinkDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zylfuncstructitems {

ItemLinkDialog::ItemLinkDialog(const QString& title, const QStringList& headers, const QList<ItemLinkRow>& rows,
                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmItemLink"));
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(int(rows.size()), 4, this);
    m_table->setObjectName(QStringLiteral("grdChildren"));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < rows.size(); ++r) {
        const ItemLinkRow& row = rows.at(r);
        const QString texts[] = {row.key, row.name, row.findNo, row.quantity};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c < 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(r, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    layout->addWidget(m_table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ItemLinkDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 120 + 28 * int(rows.size()));
}

void ItemLinkDialog::accept() {
    if (!m_commit) {
        QDialog::accept();
        return;
    }
    const QList<int> pending = m_commit(rows());
    if (pending.isEmpty()) {
        QDialog::accept();
        return;
    }
    for (int r = m_table->rowCount() - 1; r >= 0; --r)
        if (!pending.contains(r)) m_table->removeRow(r);
}

QList<ItemLinkRow> ItemLinkDialog::rows() const {
    QList<ItemLinkRow> out;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        auto text = [&](int c) { return m_table->item(r, c) ? m_table->item(r, c)->text().trimmed() : QString(); };
        out << ItemLinkRow{text(0), text(1), text(2), text(3)};
    }
    return out;
}

}  // namespace zylfuncstructitems
