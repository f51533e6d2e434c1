#pragma once
// The dialog of the duplicate plug-in: one row per object to copy with the object and the key
// of its copy, proposed empty (the server then assigns one). Modal; "frmDuplicate" with the
// table "grdCopies" and the buttons "cmdOK" and "cmdCancel".

#include <QDialog>
#include <QStringList>

class QTableWidget;

namespace zylfuncduplicate {

class DuplicateDialog : public QDialog {
    Q_OBJECT
public:
    DuplicateDialog(const QString& title, const QStringList& headers, const QStringList& sources, QWidget* parent = nullptr);
    // The new keys as the user left them, trimmed, in the order of the sources.
    QStringList newKeys() const;

private:
    QTableWidget* m_table = nullptr;
};

}  // namespace zylfuncduplicate
