/*
 * Lays out the reject form with a user list and a details box, and keeps the details within their
 * length limit while the user types or pastes. Browse and OK are passed to the controller, while
 * Cancel rejects directly. The controller must outlive the form, since its pointer is used without
 * a test.
 */
#include "frmRejectBP.h"

#include "clsRejectBP.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

frmRejectBP::frmRejectBP(clsRejectBP* controller, QWidget* parent) : QDialog(parent), m_controller(controller) {
    setObjectName(QStringLiteral("frmRejectBP"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(5355 / 15, 3420 / 15);
    m_lblUser = new QLabel(this);
    m_lblUser->move(8, 8);
    m_users = new QComboBox(this);
    m_users->setObjectName(QStringLiteral("cmbUsers"));
    m_users->setEditable(false);
    m_users->setGeometry(8, 32, 313, 21);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("cmdBrowser"));
    m_browse->setGeometry(328, 32, 22, 21);
    m_lblDetails = new QLabel(this);
    m_lblDetails->move(8, 64);
    m_details = new QPlainTextEdit(this);
    m_details->setObjectName(QStringLiteral("txtTaskdetails"));
    m_details->setGeometry(8, 80, 345, 113);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(168, 200, 89, 25);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(264, 200, 89, 25);
    for (QPushButton* b : {m_browse, m_ok, m_cancel}) b->setAutoDefault(false);
    // The details take at most 250 characters.
    connect(m_details, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_details->toPlainText();
        if (text.size() <= 250) return;
        // setPlainText would send textChanged again and re-enter this handler, so signals are
        // blocked until it ends.
        QSignalBlocker block(m_details);
        // The cut is made at the end of the whole text: 240 characters plus a paste of 30 give
        // 270, and the last 20 are dropped wherever the paste went in.
        m_details->setPlainText(text.left(250));
        // Replacing the text puts the cursor at the start, so it is moved to the end for typing to
        // go on.
        m_details->moveCursor(QTextCursor::End);
    });
    connect(m_browse, &QPushButton::clicked, this, [this] { m_controller->BrowseUsers(); });
    // OK does not accept here, so closing the form is left to the controller.
    connect(m_ok, &QPushButton::clicked, this, [this] { m_controller->OkClicked(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}
