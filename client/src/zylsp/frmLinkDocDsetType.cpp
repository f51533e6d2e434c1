/*
 * Builds a modal choice of three radio buttons and hands the answer to a receiver object as a
 * text. A caller gets the shared dialog from instance(), sets the receiver before showing it and
 * calls unload() when done. OK goes through onOK(), which maps the checked button to its text;
 * every refusal goes through reject(), which writes an empty one. The receiver is held weakly, so
 * if it is destroyed while the dialog is open the answer is dropped.
 */
#include "frmLinkDocDsetType.h"

#include "clsLinkDocDsetType.h"

#include "ModGeneral.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zylsp {

namespace {

// The QPointer turns null by itself when the form is deleted by any route, so instance() and
// unload() can't act on a dangling pointer.
QPointer<frmLinkDocDsetType>& linkDocShared() {
    static QPointer<frmLinkDocDsetType> form;
    return form;
}

}  // namespace

frmLinkDocDsetType::frmLinkDocDsetType(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLinkDocDsetType"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    m_optAddDataset = new QRadioButton(this);
    m_optAddDataset->setObjectName(QStringLiteral("optAddDataset"));
    m_optAddChildDoc = new QRadioButton(this);
    m_optAddChildDoc->setObjectName(QStringLiteral("optAddChildDoc"));
    m_optDocAddReferenceDoc = new QRadioButton(this);
    m_optDocAddReferenceDoc->setObjectName(QStringLiteral("optDocAddReferenceDoc"));
    for (QRadioButton* option : {m_optAddDataset, m_optAddChildDoc, m_optDocAddReferenceDoc}) {
        group->addButton(option);
        outer->addWidget(option);
    }
    m_optAddDataset->setChecked(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cmdOK = new QPushButton(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    outer->addLayout(buttons);
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { onOK(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { onCancel(); });
    ModGeneral::ApplyResourceFonts(this);
}

frmLinkDocDsetType* frmLinkDocDsetType::instance() {
    if (!linkDocShared()) linkDocShared() = new frmLinkDocDsetType;
    return linkDocShared();
}

void frmLinkDocDsetType::unload() {
    if (linkDocShared()) delete linkDocShared().data();
}

void frmLinkDocDsetType::onOK() {
    if (m_receiver) {
        // Emptied first, so if none of the three options is checked the receiver holds an empty
        // text and not the value of an earlier call.
        m_receiver->setStrTypeLinkDocDataset(QString());
        if (m_optAddDataset->isChecked())
            m_receiver->setStrTypeLinkDocDataset(QStringLiteral("ADD_DSET_TO_CURRENT_DOC"));
        else if (m_optAddChildDoc->isChecked())
            m_receiver->setStrTypeLinkDocDataset(QStringLiteral("ADD_CHILD_DOC_TO_CURRENT_DOC"));
        else if (m_optDocAddReferenceDoc->isChecked())
            m_receiver->setStrTypeLinkDocDataset(QStringLiteral("AddLogicalDocumentToCurrentDoc"));
    }
    accept();
}

// Writes nothing itself: the virtual reject() below clears the receiver's text, so the button
// shares one path with Escape.
void frmLinkDocDsetType::onCancel() { reject(); }

// Closing the window from its title bar counts as Cancel (it writes the empty text) instead of
// leaving the property as it was, so an object used again never repeats an earlier choice.
void frmLinkDocDsetType::reject() {
    if (m_receiver) m_receiver->setStrTypeLinkDocDataset(QString());
    QDialog::reject();
}

}  // namespace zylsp
