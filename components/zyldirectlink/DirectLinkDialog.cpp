/*
 * Builds the search window, runs searches through the callback it was given and keeps the user's
 * choice for the caller to read after exec(). A search fills m_found and the grid in the same
 * order, so a grid row number is also an index into m_found. The selection handler records those
 * numbers in m_order, and OK turns them into the chosen rows. Each new search therefore has to
 * reset grid, m_found and m_order together.
 */
#include "DirectLinkDialog.h"

#include "modUserText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zyldirectlink {

DirectLinkDialog::DirectLinkDialog(const QStringList& types, Search search, Res resWith)
    : m_search(std::move(search)), m_res(std::move(resWith)) {
    const auto res = [this](const char* key) { return m_res(key, QString()); };
    setObjectName(QStringLiteral("frmDirectLink"));
    setModal(true);
    setWindowTitle(res("TTL_DIRECT_LINK"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    m_cboType = new QComboBox(this);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    // The user reads each type by its caption ("Document"); the list keeps the type itself
    // ("DOC") for the search. A type the resources name nowhere shows as it is.
    for (const QString& type : types) {
        // The temporary byte array lives only until this statement ends, so the callback must not
        // keep the pointer. Type "doc" asks for "LBL_DOC".
        const QString caption = m_res(("LBL_" + type.toUpper()).toLatin1().constData(), QString());
        // A text that begins with "LBL_" is taken as the key handed back for want of a resource,
        // and the type is shown instead.
        m_cboType->addItem(caption.isEmpty() || caption.startsWith(QLatin1String("LBL_")) ? type : caption, type);
    }
    m_txtKey = new QLineEdit(this);
    m_txtKey->setObjectName(QStringLiteral("txtKey"));
    m_txtName = new QLineEdit(this);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    m_cmdSearch = new QPushButton(res("BTN_DIRECT_LINK_SEARCH"), this);
    m_cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    form->addWidget(new QLabel(res("LBL_DIRECT_LINK_TYPE"), this), 0, 0);
    form->addWidget(m_cboType, 0, 1);
    form->addWidget(new QLabel(res("LBL_DIRECT_LINK_KEY"), this), 1, 0);
    form->addWidget(m_txtKey, 1, 1);
    form->addWidget(new QLabel(res("LBL_DIRECT_LINK_NAME"), this), 2, 0);
    form->addWidget(m_txtName, 2, 1);
    form->addWidget(m_cmdSearch, 2, 2);
    outer->addLayout(form);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("grdResults"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A plain click toggles a row without a modifier key. DirectLink::choose() can narrow this to
    // a single row before the window is shown.
    m_grid->setSelectionMode(QAbstractItemView::MultiSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(m_grid, 1);
    m_lblMessage = new QLabel(this);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setWordWrap(true);
    outer->addWidget(m_lblMessage);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cmdOK = new QPushButton(res("BTN_OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(res("BTN_CANCEL"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    outer->addLayout(buttons);
    resize(520, 360);

    connect(m_cmdSearch, &QPushButton::clicked, this, [this] { runSearch(); });
    connect(m_txtKey, &QLineEdit::returnPressed, this, [this] { runSearch(); });
    connect(m_txtName, &QLineEdit::returnPressed, this, [this] { runSearch(); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { takeChoice(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The rows in the order the user chose them.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                // A selected row reports one index per column, so only column 0 is counted.
                // Deselected rows leave the list first: choosing rows 4, 1, 7 and then clearing 1
                // leaves 4, 7, and choosing 1 again puts it last.
                for (const QModelIndex& i : deselected.indexes())
                    if (i.column() == 0) m_order.removeAll(i.row());
                for (const QModelIndex& i : selected.indexes())
                    if (i.column() == 0 && !m_order.contains(i.row())) m_order << i.row();
            });
}

// Everything from the previous search is dropped before the new one starts, so a refused search
// leaves an empty grid and nothing that OK could still take.
void DirectLinkDialog::runSearch() {
    m_grid->clearSelection();
    m_order.clear();
    m_found.clear();
    m_grid->setRowCount(0);
    m_lblMessage->clear();
    QStringList keyNames;
    QList<FoundRow> rows;
    QString error;
    // The type is fixed at the moment of the search. Changing the combo box afterwards does not
    // alter the type of the rows already shown.
    m_foundType = m_cboType->currentData().toString();
    if (m_foundType.isEmpty()) m_foundType = m_cboType->currentText();
    if (!m_search(m_foundType, m_txtKey->text(), m_txtName->text(), keyNames, rows, error)) {
        m_lblMessage->setText(error);
        return;
    }
    // Reached only on success; the locals keep a failed search from replacing the key names.
    m_keyNames = keyNames;
    m_found = rows;
    // One column per key and the name in the last: two keys give three columns, with the name in
    // column 2.
    m_grid->setColumnCount(int(keyNames.size()) + 1);
    // The columns are headed by the fields' captions ("Item", "Revision", "Name").
    QStringList headers;
    for (const QString& key : keyNames) headers << modUserText::FieldCaption(key);
    headers << modUserText::FieldCaption(m_foundType + QLatin1Char('.') + m_foundType + QStringLiteral("_NAME"));
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // The table takes ownership of the items, and setRowCount(0) in the next search deletes
        // them.
        for (int c = 0; c < rows.at(r).keys.size(); ++c) m_grid->setItem(r, c, new QTableWidgetItem(rows.at(r).keys.at(c)));
        m_grid->setItem(r, int(keyNames.size()), new QTableWidgetItem(rows.at(r).name));
    }
    m_grid->resizeColumnsToContents();
    // A search that finds nothing says so (an empty list alone left the user guessing
    // whether the search had run at all).
    m_lblMessage->setText(rows.isEmpty() ? m_res("MSG_SEARCH_NOTHING_FOUND", QString())
                                         : m_res("MSG_SEARCH_FOUND", QString::number(rows.size())));
}

// Copies the rows in the order they were clicked: m_order 4, 1 gives m_found 4, then 1. The window
// closes only with at least one row.
void DirectLinkDialog::takeChoice() {
    m_chosen.clear();
    for (int row : m_order)
        if (row >= 0 && row < m_found.size()) m_chosen << m_found.at(row);
    if (m_chosen.isEmpty()) {  // nothing chosen yet: the window stays open and says what OK needs
        m_lblMessage->setText(m_res("MSG_SEARCH_CHOOSE_FIRST", QString()));
        return;
    }
    // Set only here, so chosenType() stays empty until a choice is accepted.
    m_type = m_foundType;
    accept();
}

}  // namespace zyldirectlink
