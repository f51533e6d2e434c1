#pragma once
// The dialog of the item-structure component: one row per child to link with its key, its
// name (or unit), and the find number and quantity of its line, which the user may change.
// Modal; "frmItemLink" with the table "grdChildren" and the buttons "cmdOK" and "cmdCancel".

#include <QDialog>
#include <QStringList>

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

private:
    // Each line's find number and quantity; the first refused is said and its cell chosen.
    bool checkRows();
    QString cellText(int row, int col) const;
    QString header(int col) const;
    QTableWidget* m_table = nullptr;
};

}  // namespace zylfuncstructitems
