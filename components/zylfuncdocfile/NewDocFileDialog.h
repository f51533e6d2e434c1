#pragma once
// The small window of a new document made of a file: the file's name (shown), the document's
// key (proposed empty: the server assigns one), its name (proposed from the file's name
// without its ending) and its type. Captions come from the shared resources.
//   txtFile, txtKey, txtName, cboType, cmdOK, cmdCancel

#include <QDialog>
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;

namespace zylfuncdocfile {

class NewDocFileDialog : public QDialog {
    Q_OBJECT
public:
    // `text` gives the resource text of a key.
    // `docTypes`: (stored value, caption); the list shows the captions and docType() gives the
    // stored value of the one chosen (a type typed by hand as it is).
    NewDocFileDialog(const QString& fileName, const QList<QPair<QString, QString>>& docTypes,
                     const std::function<QString(const QString&)>& text, QWidget* parent = nullptr);

    QString docKey() const;
    QString docName() const;
    QString docType() const;

    // The proposed document name of a file: its name without the last ending.
    static QString proposedName(const QString& fileName);

private:
    QLineEdit* m_key = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
};

}  // namespace zylfuncdocfile
