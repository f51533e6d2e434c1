/*
 * Asks for the key, name and type of a document made from a file. The constructor builds and fills
 * the fields and ties the buttons to accept and reject. The getters read the fields at the moment
 * of the call, so the caller can use them after exec() has returned, as long as the dialog object
 * lives.
 */
#include "NewDocFileDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zylfuncdocfile {

NewDocFileDialog::NewDocFileDialog(const QString& fileName, const QList<QPair<QString, QString>>& docTypes,
                                   const std::function<QString(const QString&)>& text, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmNewDocFile"));
    setWindowTitle(text(QStringLiteral("TTL_DOCFILE_NEW_DOC")));
    setModal(true);

    auto* file = new QLabel(fileName, this);
    file->setObjectName(QStringLiteral("txtFile"));
    // Plain text keeps a file name with < or & from being read as markup.
    file->setTextFormat(Qt::PlainText);
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("txtKey"));
    m_name = new QLineEdit(proposedName(fileName), this);
    m_name->setObjectName(QStringLiteral("txtName"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cboType"));
    m_type->setEditable(true);
    // The stored value travels as item data behind the caption; docType() relies on this. Qt
    // selects the first item added, so the window opens with that type.
    for (const auto& [value, caption] : docTypes) m_type->addItem(caption, value);

    auto* form = new QFormLayout;
    form->addRow(text(QStringLiteral("LBL_DOCFILE_FILE")), file);
    form->addRow(text(QStringLiteral("LBL_DOCFILE_KEY")), m_key);
    form->addRow(text(QStringLiteral("LBL_DOCFILE_NAME")), m_name);
    form->addRow(text(QStringLiteral("LBL_DOCFILE_TYPE")), m_type);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());
}

QString NewDocFileDialog::docKey() const { return m_key->text().trimmed(); }
QString NewDocFileDialog::docName() const { return m_name->text().trimmed(); }
QString NewDocFileDialog::docType() const {
    const QString typed = m_type->currentText().trimmed();
    // The text is searched because the current index does not follow what is typed. The match
    // ignores case: "drawing" finds the caption "Drawing" and gives DRAWING, while an unlisted
    // text is returned as typed.
    const int listed = m_type->findText(typed, Qt::MatchFixedString);
    return listed >= 0 ? m_type->itemData(listed).toString() : typed;
}

QString NewDocFileDialog::proposedName(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "plan.v2.pdf" gives "plan.v2". A name such as ".profile" has its only dot at 0 and stays
    // whole, as does a name without a dot.
    return dot > 0 ? fileName.left(dot) : fileName;
}

}  // namespace zylfuncdocfile
