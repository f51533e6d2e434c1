#include "clsListDlgsWrapper.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

clsListDlgsWrapper::clsListDlgsWrapper() : m_component(zyl::CreateObject(progId())) {}

bool clsListDlgsWrapper::Show(const QString& strRequest, const QString& strObjectType, const QString& strFields) {
    return Show(strRequest, strObjectType, strFields, zyl::vbMissing());
}

bool clsListDlgsWrapper::Show(const QString& strRequest, const QString& strObjectType, const QString& strFields,
                              const QVariant& vFourth) {
    QVariantList args{strRequest, strObjectType, strFields, vFourth};
    return zyl::CBool(zyl::CallByName(m_component.get(), QStringLiteral("Show"), args));
}

void clsListDlgsWrapper::Init(const QString& strResourceFile, const QString& strUIDefinitionFile) {
    QVariantList args{strResourceFile, strUIDefinitionFile};
    zyl::CallByName(m_component.get(), QStringLiteral("Init"), args);
}

QVariant clsListDlgsWrapper::arrSelected() const { return zyl::GetProperty(m_component.get(), QStringLiteral("arrSelected")); }

void clsListDlgsWrapper::setWithChecked(bool withChecked) {
    zyl::SetProperty(m_component.get(), QStringLiteral("WithChecked"), withChecked);
}

void clsListDlgsWrapper::setCaption(const QString& caption) {
    zyl::SetProperty(m_component.get(), QStringLiteral("Caption"), caption);
}
