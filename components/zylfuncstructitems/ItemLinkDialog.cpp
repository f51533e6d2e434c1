/*
 * Shows the children to link in a four-column table and gives back what the user typed. The table
 * is the only store of the rows: the constructor fills it, and checkRows and rows read it again.
 * The OK button runs checkRows first, then accept, which hands rows() to the commit callback if
 * one is set and closes the dialog or keeps the refused rows. A commit has to be set before OK is
 * pressed, and a direct call of accept does not pass through checkRows.
 */
#include "ItemLinkDialog.h"

#include "modUserText.h"

#include "Dialogs.h"

#include <QRegularExpression>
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
    // The titles of columns 2 and 3 are read back through header() to name the column in a
    // refusal, so their order has to follow the order of the cells.
    m_table->setHorizontalHeaderLabels(headers);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < rows.size(); ++r) {
        const ItemLinkRow& row = rows.at(r);
        const QString texts[] = {row.key, row.name, row.findNo, row.quantity};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Key and name identify the child and are locked; find number and quantity stay
            // editable.
            if (c < 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(r, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    layout->addWidget(m_table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    // OK goes through checkRows rather than straight to accept, so that a mistyped cell stops the
    // commit before it has sent anything.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (checkRows()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The height grows by 28 for each row: three rows give 120 + 84 = 204.
    resize(520, 120 + 28 * int(rows.size()));
}

void ItemLinkDialog::accept() {
    if (!m_commit) {
        QDialog::accept();
        return;
    }
    // The places answered by the commit are row numbers of the table as it stands now, because
    // rows() lists the rows from top to bottom.
    const QList<int> pending = m_commit(rows());
    if (pending.isEmpty()) {
        QDialog::accept();
        return;
    }
    // Removal runs from the bottom up, since taking out a row shifts the ones below it. With four
    // rows and places 1 and 3 pending, row 2 goes, then row 0, and the two refused rows remain as
    // rows 0 and 1. The next commit counts from these new places.
    for (int r = m_table->rowCount() - 1; r >= 0; --r)
        if (!pending.contains(r)) m_table->removeRow(r);
}

QString ItemLinkDialog::cellText(int row, int col) const {
    return m_table->item(row, col) ? m_table->item(row, col)->text().trimmed() : QString();
}

// A line's find number is a whole number of digits, its quantity a number by the user's
// separators: anything else is refused here with a sentence naming the column, and the
// dialog stays open with the text in its cell (the server would refuse it after the new
// object was made, and the line would be lost).
bool ItemLinkDialog::checkRows() {
    // The whole text has to be digits: "12" passes, "1.5" and "-3" do not. An empty find number is
    // not tested and is allowed.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    for (int r = 0; r < m_table->rowCount(); ++r) {
        QString problem;
        int col = 2;
        const QString findNo = cellText(r, 2);
        if (!findNo.isEmpty() && !digits.match(findNo).hasMatch())
            problem = modUserText::NotAFindNumberSentence(header(2), findNo);
        if (problem.isEmpty()) {
            col = 3;
            // The quantity is looked at once the find number of the row has passed, so one problem
            // is reported at a time and col points at the cell it belongs to.
            problem = modUserText::ReadTypedValue(header(3), cellText(r, 3), modUserText::ValueKind::Number).problem;
        }
        if (problem.isEmpty()) continue;
        m_table->setCurrentCell(r, col);
        zyl::dialogs().msgBox(problem, zyl::vb::Exclamation | zyl::vb::OKOnly, modUserText::InvalidValueTitle());
        return false;
    }
    return true;
}

QString ItemLinkDialog::header(int col) const {
    const QTableWidgetItem* item = m_table->horizontalHeaderItem(col);
    return item ? item->text() : QString();
}

QList<ItemLinkRow> ItemLinkDialog::rows() const {
    QList<ItemLinkRow> out;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        // The quantity as the wire carries it ("1.5" for "1,5" typed with a decimal comma).
        const modUserText::TypedValue quantity =
            modUserText::ReadTypedValue(header(3), cellText(r, 3), modUserText::ValueKind::Number);
        // A quantity that cannot be read is returned as typed, so calling rows() before the check
        // has passed loses no text.
        out << ItemLinkRow{cellText(r, 0), cellText(r, 1), cellText(r, 2), quantity.ok() ? quantity.wire : cellText(r, 3)};
    }
    return out;
}

}  // namespace zylfuncstructitems
