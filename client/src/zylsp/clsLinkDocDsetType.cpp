/*
 * ShowParams runs one modal round of the shared dialog: it fetches the instance, fills its
 * captions, makes this object the receiver of the answer and blocks in exec() until the user
 * closes it. The instance is unloaded afterwards, so captions and receiver are set anew on each
 * call.
 */
#include "clsLinkDocDsetType.h"

#include "frmLinkDocDsetType.h"

#include "ModGeneral.h"

#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "ResourceTexts.h"

#include <QPushButton>
#include <QRadioButton>

namespace zylsp {

namespace {

QString linkDocRes(const char* key) {
    QObject* res = ModGeneral::SharedRes();
    // Without shared resources the key itself becomes the caption, for example "BTN_OK", so the
    // dialog can still be used.
    if (!res) return QString::fromLatin1(key);
    return zyl::resText(res, QString::fromLatin1(key));
}

}  // namespace

void clsLinkDocDsetType::ShowParams() {
    try {
        frmLinkDocDsetType* form = frmLinkDocDsetType::instance();
        loadCaptionsFromResource();
        form->setReceiver(this);
        ModGeneral::SetMousePointer(0);
        form->exec();
        frmLinkDocDsetType::unload();
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsSpace:ShowParams"));
    }
}

void clsLinkDocDsetType::loadCaptionsFromResource() {
    frmLinkDocDsetType* form = frmLinkDocDsetType::instance();
    form->setWindowTitle(linkDocRes("LBL_LINK_DOC_DSET_TYPE_TITLE"));
    form->optAddDataset()->setText(linkDocRes("LBL_REG_TO_DOC"));
    form->optAddChildDoc()->setText(linkDocRes("LBL_REG_NEW_CHILD_DOC"));
    form->optDocAddReferenceDoc()->setText(linkDocRes("LBL_REG_NEW_REF_DOC"));
    form->cmdCancel()->setText(linkDocRes("BTN_CANCEL"));
    form->cmdOK()->setText(linkDocRes("BTN_OK"));
}

}  // namespace zylsp
