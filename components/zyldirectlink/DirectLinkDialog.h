#pragma once
// The search window of the direct-link chooser: an object type, key and name patterns, a
// search button, the rows found (several may be chosen), a line that says what the search
// found (how many rows, nothing and why, or the server's refusal) and what OK needs, OK and
// Cancel.

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zyldirectlink {

// One row found: the key values and the name.
struct FoundRow {
    QStringList keys;
    QString name;
};

class DirectLinkDialog : public QDialog {
    Q_OBJECT
public:
    // `search(type, keyPattern, namePattern, keyNames, rows, error)`: False with the error text
    // when the server refused.
    using Search = std::function<bool(const QString&, const QString&, const QString&, QStringList&, QList<FoundRow>&,
                                      QString&)>;
    // `res(key, value)`: the resource text of the key, its placeholder "%1" filled with the value.
    using Res = std::function<QString(const char*, const QString&)>;
    DirectLinkDialog(const QStringList& types, Search search, Res res);

    // After OK: the chosen type, its key names and the chosen rows in the order chosen.
    QString chosenType() const { return m_type; }
    QStringList keyNames() const { return m_keyNames; }
    QList<FoundRow> chosenRows() const { return m_chosen; }

    QComboBox* cboType() const { return m_cboType; }
    QLineEdit* txtKey() const { return m_txtKey; }
    QLineEdit* txtName() const { return m_txtName; }
    QPushButton* cmdSearch() const { return m_cmdSearch; }
    QTableWidget* grdResults() const { return m_grid; }
    QLabel* lblMessage() const { return m_lblMessage; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

private:
    void runSearch();
    void takeChoice();

    Search m_search;
    QComboBox* m_cboType = nullptr;
    QLineEdit* m_txtKey = nullptr;
    QLineEdit* m_txtName = nullptr;
    QPushButton* m_cmdSearch = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_lblMessage = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QList<FoundRow> m_found;
    QList<int> m_order;  // the rows in the order the user chose them
    QString m_type;
    QString m_foundType;
    QStringList m_keyNames;
    QList<FoundRow> m_chosen;
    Res m_res;
};

}  // namespace zyldirectlink
