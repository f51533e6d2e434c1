// The classification of one object (ClassifyAttributes.h).

#include "ClassifyAttributes.h"
#include "zylClassifyAttrs.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

namespace zylclassifyattrs {

bool ClassifyAttributes::ShowClassify(QVariant& strObjectType, QVariant& arrKeys, QVariant& arrValues, const QVariant& v4,
                                      const QVariant& v5, const QVariant& intMode) {
    Q_UNUSED(v4);
    Q_UNUSED(v5);
    const int mode = zyl::IsEmpty(intMode) || zyl::CInt(intMode) != 3 ? 2 : 3;
    const std::shared_ptr<QObject> dialog = zyl::CreateObject(QStringLiteral("zylAttrs.IclsAttributes"));
    if (!m_caption.isEmpty())
        zyl::SetProperty(dialog.get(), QStringLiteral("Caption"), m_caption);
    QVariantList args{zyl::vbText(strObjectType), mode, QStringLiteral("UI_ENABLED_UPDATE"), arrKeys, arrValues};
    return zyl::CBool(zyl::CallByName(dialog.get(), QStringLiteral("ShowByObject"), args));
}

}  // namespace zylclassifyattrs

void registerZylClassifyAttrsComponent() {
    zyl::registerComponent(QStringLiteral("zylClassifyAttrs.IclsAttributes"),
                           [] { return std::make_shared<zylclassifyattrs::ClassifyAttributes>(); });
}
