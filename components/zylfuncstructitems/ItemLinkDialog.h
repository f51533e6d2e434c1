#pragma once
// The dialog of the item-structure component: one row per child to link with its key, its
// name (or unit), and the find number and quantity of its line, which the user may change.
// Modal; "frmItemLink" with the table "grdChildren" and the buttons "cmdOK" and "cmdCancel".

#include <QDialog>
#include <QStringList>

#include <functional>

class QTableWidget;

namespace zylfuncstructitems {

struct ItemLinkRow {
    QString key;
    QString name;
    QString findNo;
    QString quantity;
};

class ItemLinkDialog : public QDialog {
    Q_OBJECT
public:
    ItemLinkDialog(const QString& title, const QStringList& headers, const QList<ItemLinkRow>& rows,
                   QWidget* parent = nullptr);
    // The rows as the user left them (the quantities in the wire's form). OK closes the
    // dialog only when every find number is a whole number and every quantity a number.
    QList<ItemLinkRow> rows() const;
    // What OK does before the dialog closes: `commit` takes the rows shown and answers the
    // places of those still to be made (refused); the dialog then keeps those rows, as the
    // user left them, and stays open, or closes when none is left.
    using Commit = std::function<QList<int>(const QList<ItemLinkRow>&)>;
    void setCommit(Commit commit) { m_commit = std::move(commit); }

    // OK: the commit first (see setCommit).
    void accept() override;

private:
    // Each line's find number and quantity; the first refused is said and its cell chosen.
    bool checkRows();
    QString cellText(int row, int col) const;
    QString header(int col) const;
    QTableWidget* m_table = nullptr;
    Commit m_commit;
};

}  // namespace zylfuncstructitems
