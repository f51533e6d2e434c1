/*
 * Lets the user pick the project or projects for a space object and sends either an authorization
 * or a change of ownership for them. The option and the space object have to be set before
 * loadForm and before the buttons are used, because the title, the single or multiple choice and
 * the request method are read from them at that moment. A confirmed choice lands in m_projects
 * and, through the text box, enables OK. The owner supplies the captions and the host and also
 * builds and sends the request; it is held as a plain pointer, so it must stay alive while the
 * dialog is used.
 */
#include "frmChangeProject.h"
#include "IHostServices.h"
#include "ObjectAs.h"
#include "IRequest.h"

#include "clsChangeProject.h"

#include "ModGeneral.h"
#include "clsListDlgsWrapper.h"
#include "clsUtils.h"
#include "modEnvironment.h"

#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zylsp {

// Widgets and layouts end up owned by the dialog through Qt parenting, so nothing is deleted by
// hand; row and buttons get their parent when they are added to an outer layout. The captions stay
// empty until loadForm fills them.
frmChangeProject::frmChangeProject(clsChangeProject* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {
    fraProjects = new QGroupBox(this);
    lblProjects = new QLabel(fraProjects);
    txtProjects = new QLineEdit(fraProjects);
    txtProjects->setObjectName(QStringLiteral("txtProjects"));
    cmdProjects = new QPushButton(QStringLiteral("..."), fraProjects);
    cmdProjects->setObjectName(QStringLiteral("cmdProjects"));
    chkLinkedObj = new QCheckBox(fraProjects);
    chkLinkedObj->setObjectName(QStringLiteral("chkLinkedObj"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(lblProjects);
    row->addWidget(txtProjects, 1);
    row->addWidget(cmdProjects);
    auto* frame = new QVBoxLayout(fraProjects);
    frame->addLayout(row);
    frame->addWidget(chkLinkedObj);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraProjects);
    layout->addLayout(buttons);
    // A new line edit is already empty and emits no textChanged for it, so OK has to be disabled
    // here to match the rule connected below: OK is available only while there is text.
    cmdOK->setEnabled(false);
    txtProjects->setEnabled(false);
    connect(txtProjects, &QLineEdit::textChanged, this, [this](const QString& text) { cmdOK->setEnabled(!text.isEmpty()); });
    connect(cmdProjects, &QPushButton::clicked, this, [this] { cmdProjects_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    resize(420, 140);
}

void frmChangeProject::loadForm() {
    try {
        ModGeneral::ApplyResourceFonts(this);
        // Any option other than AUTHORIZE_TO, an empty one included, means a change of ownership.
        // cmdProjects_Click and cmdOK_Click make the same test, so the three have to agree.
        setWindowTitle(m_owner->resText(m_option == QLatin1String("AUTHORIZE_TO") ? QStringLiteral("TTL_AUTHORIZE_TO_PROJECT")
                                                                                 : QStringLiteral("TTL_CHANGE_PROJECT_OWNERSHIP")));
        chkLinkedObj->setText(m_owner->resText(QStringLiteral("LBL_LINKED_OBJECTS")));
        lblProjects->setText(m_owner->resText(QStringLiteral("LBL_PROJECT_WITH_COLON")));
        cmdOK->setText(m_owner->resText(QStringLiteral("BTN_OK")));
        cmdCancel->setText(m_owner->resText(QStringLiteral("BTN_CANCEL")));
        txtProjects->setEnabled(false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("frmChangeProject.myResource"));
    }
}

// Wraps the keys of the space object in a GetUserProjects request, hands it to the list dialog and
// reads the identifiers from the chosen rows. The output list is written only just before true is
// returned, so after a cancel, an empty choice or an exception the caller's list is untouched.
bool frmChangeProject::chooseProjects(bool several, QStringList& projects) {
    try {
        clsUtils utils;
        const QString objects = QStringLiteral("<OBJECTS>") +
                                utils.getObjByKeysAsXml(m_spaceObject, QVariant(), QVariant(), QStringLiteral("IN_OBJECT"), QString()) +
                                QStringLiteral("</OBJECTS>");
        QObject* request = zyl::hostRequest(m_owner->objHost());
        if (!request) return false;
        IclsRequest* builder = zyl::objectAs<IclsRequest>(request);
        builder->setobjects(objects);
        const QString text = builder->buildrequest(QStringLiteral("GetUserProjects"));
        const QString download = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        clsListDlgsWrapper list;
        list.Init(download + QStringLiteral("zylres.xml"), download + QStringLiteral("ui_def.xml"));
        list.setCaption(m_owner->resText(QStringLiteral("LBL_PDM_PROJECTS")));
        list.setWithChecked(several);
        if (!list.Show(text, QStringLiteral("PROJECT"), QStringLiteral("PROJECT.PROJECT_ID,PROJECT.PROJECT_NAME")))
            return false;
        const QVariant chosen = list.arrSelected();
        if (!zyl::IsArray(chosen)) return false;
        const zyl::VbArray rows = zyl::toArray(chosen);
        QStringList ids;
        // Reading starts at row 1 and takes column 0 as the identifier. An upper bound of 2 gives
        // two identifiers; one of 0 gives none, and the next check returns false.
        for (int i = 1; i <= rows.ubound(1); ++i) ids << zyl::vbText(rows.at(i, 0));
        if (ids.isEmpty()) return false;
        // Joining and splitting again breaks up a cell that itself holds several identifiers: rows
        // "A,B" and "C" become the three entries A, B and C.
        projects = ids.join(QLatin1Char(',')).split(QLatin1Char(','));
        return true;
    } catch (...) {
        return false;
    }
}

void frmChangeProject::cmdProjects_Click() {
    try {
        ModGeneral::SetMousePointer(11);
        QStringList chosen;
        if (chooseProjects(m_option == QLatin1String("AUTHORIZE_TO"), chosen)) {
            // This list is what cmdOK_Click sends; the text is only its display form, and setting
            // it fires textChanged, which enables OK.
            m_projects = chosen;
            txtProjects->setText(chosen.join(QStringLiteral(", ")));
            txtProjects->setToolTip(txtProjects->text());
        }
        ModGeneral::SetMousePointer(0);
    } catch (...) {
        // The pointer is put back before the error is shown, otherwise it would stay at 11 while
        // the message is up.
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("frmChangeProject:cmdProjects_Click"));
    }
}

// A request that cannot be built is not sent: the builder has already said why.
void frmChangeProject::cmdOK_Click() {
    const QString method = m_option == QLatin1String("AUTHORIZE_TO") ? QStringLiteral("AuthorizeToProjectWithoutConnection")
                                                                    : QStringLiteral("ChangeProjectOwnershipWithoutConnection");
    const QString request = m_owner->BuildChangeProjectRequest(method, m_projects, chkLinkedObj->isChecked());
    if (request.isEmpty()) return;
    // After a failed send the projects and the check box keep their values, so OK can be pressed
    // again without choosing anew.
    if (m_owner->SendRequestToServer(request)) {
        m_userChoice = true;
        accept();
    }
}

void frmChangeProject::cmdCancel_Click() {
    m_userChoice = false;
    reject();
}

}  // namespace zylsp
