/*
 * Lays out the reassign form and wires its three buttons. Browse and OK both go to the controller,
 * which is also the one to fill the user list and read the choice through the form's accessors.
 * Only Cancel closes the dialog from here.
 */
#include "frmReassignBP.h"

#include "clsreassignBP.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

// The controller is used without a test on each click, so it must outlive the form.
frmReassignBP::frmReassignBP(clsreassignBP* controller, QWidget* parent) : QDialog(parent), m_controller(controller) {
    setObjectName(QStringLiteral("frmReassignBP"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(5340 / 15, 1665 / 15);
    m_lblUser = new QLabel(this);
    m_lblUser->setObjectName(QStringLiteral("lblSelectUser"));
    m_lblUser->move(8, 8);
    m_users = new QComboBox(this);
    m_users->setObjectName(QStringLiteral("cmbUsers"));
    m_users->setGeometry(8, 32, 313, 21);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("cmdBrowser"));
    m_browse->setGeometry(328, 32, 22, 21);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(8, 64, 344, 2);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(160, 80, 89, 25);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(256, 80, 89, 25);
    // With auto-default off and no default set, Enter presses no button by itself.
    for (QPushButton* b : {m_browse, m_ok, m_cancel}) b->setAutoDefault(false);
    connect(m_browse, &QPushButton::clicked, this, [this] { m_controller->BrowseUsers(); });
    // The form does not accept on its own, so a click on OK leaves it open unless the controller
    // closes it.
    connect(m_ok, &QPushButton::clicked, this, [this] { m_controller->OkClicked(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}
