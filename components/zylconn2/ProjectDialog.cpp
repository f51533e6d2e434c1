/*
 * Shows the projects as a list and answers the identifier of the selected row. Row i of the list
 * stands for entry i of m_projects, so the list must keep the order it was filled in. OK is
 * enabled only while a row is current.
 */
#include "ProjectDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zylconn2 {

ProjectDialog::ProjectDialog(const Texts& texts, const QList<QPair<QString, QString>>& projects, const QString& current,
                             QWidget* parent)
    : QDialog(parent), m_projects(projects) {
    setObjectName(QStringLiteral("dlgChangeProject"));
    setWindowTitle(texts.title);
    setModal(true);

    auto* prompt = new QLabel(texts.prompt, this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstProjects"));
    prompt->setBuddy(m_list);
    // A project with a blank name is shown by its identifier alone: "P100", not "P100, ".
    for (const auto& [id, name] : projects)
        m_list->addItem(name.trimmed().isEmpty() ? id : id + QStringLiteral(", ") + name);
    // Case is ignored, so a current project "p100" selects "P100". With no match the first row is
    // taken; an empty list keeps row -1.
    for (int i = 0; i < projects.size(); ++i)
        if (projects.at(i).first.compare(current, Qt::CaseInsensitive) == 0) m_list->setCurrentRow(i);
    if (m_list->currentRow() < 0 && m_list->count() > 0) m_list->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(texts.ok, QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    // Set by hand here because the row was chosen before currentRowChanged is connected.
    m_ok->setEnabled(m_list->currentRow() >= 0);
    QPushButton* cancel = buttons->addButton(texts.cancel, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_ok->setEnabled(row >= 0); });
    // Goes through the button, as click() does nothing while OK is disabled.
    connect(m_list, &QListWidget::itemActivated, this, [this] { m_ok->click(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    setMinimumWidth(320);
    m_list->setFocus();
}

// Follows the current row even after Cancel, so the dialog's result must be checked first.
QString ProjectDialog::chosen() const {
    const int row = m_list->currentRow();
    return row >= 0 && row < m_projects.size() ? m_projects.at(row).first : QString();
}

}  // namespace zylconn2
