/*
 * Builds the small delegate form and passes its clicks to the controller. Browse and display call
 * straight into the controller and leave the form open. OK hands over the chosen user and then
 * accepts, and Cancel rejects. The combo box is filled from outside through AddUser, so the form
 * holds no task data of its own.
 */
#include "frmDelegate.h"

#include "clsDelegate.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// The click handlers use the controller without a test, so it must not be null and must outlive
// the form.
frmDelegate::frmDelegate(clsDelegate* controller, QWidget* parent) : QDialog(parent), m_controller(controller) {
    setObjectName(QStringLiteral("frmDelegate"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(5775 / 15, 1860 / 15);
    m_description = new QLabel(this);
    m_description->move(8, 8);
    m_users = new QComboBox(this);
    m_users->setObjectName(QStringLiteral("cmbUsers"));
    m_users->setGeometry(8, 40, 265, 21);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("cmdBrowser"));
    m_browse->setGeometry(280, 40, 22, 21);
    m_display = new QPushButton(this);
    m_display->setObjectName(QStringLiteral("cmdDisplay"));
    m_display->setGeometry(8, 88, 161, 25);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(184, 88, 89, 25);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(288, 88, 89, 25);
    for (QPushButton* b : {m_browse, m_display, m_ok, m_cancel}) b->setAutoDefault(false);
    m_cancel->setDefault(true);
    connect(m_browse, &QPushButton::clicked, this, [this] { m_controller->BrowseUsers(); });
    connect(m_display, &QPushButton::clicked, this, [this] { m_controller->DisplayAssignedTasks(m_users->currentText()); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // SetUser runs before accept(), so the controller has the name by the time the dialog
        // closes. With an empty list that name is "".
        m_controller->SetUser(m_users->currentText());
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDelegate::AddUser(const QString& name) { m_users->addItem(name); }

void frmDelegate::SelectFirstUser() {
    // With no users the index stays at -1 and the current text stays empty.
    if (m_users->count() > 0) m_users->setCurrentIndex(0);
}

void frmDelegate::ClearUsers() { m_users->clear(); }
