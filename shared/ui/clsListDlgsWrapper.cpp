/*
 * Passes list-dialog requests on to one component object that the constructor creates, so
 * m_component is assigned before a method can run. The methods keep no state of their own: what
 * Init and the setters receive goes straight to the component, and Show and arrSelected hand back
 * its answers.
 */
#include "clsListDlgsWrapper.h"

#include "IListForm.h"

#include "Automation.h"
#include "Variant.h"

clsListDlgsWrapper::clsListDlgsWrapper() : m_component(zyl::createObjectAs<clsListForm>(progId())) {}

bool clsListDlgsWrapper::Show(const QString& strRequest, const QString& strObjectType, const QString& strFields) {
    // Goes through the overload below, so both forms reach the component at one place.
    return Show(strRequest, strObjectType, strFields, zyl::vbMissing());
}

bool clsListDlgsWrapper::Show(const QString& strRequest, const QString& strObjectType, const QString& strFields,
                              const QVariant& vFourth) {
    return m_component->Show(strRequest, strObjectType, strFields, vFourth);
}

void clsListDlgsWrapper::Init(const QString& strResourceFile, const QString& strUIDefinitionFile) {
    m_component->Init(strResourceFile, strUIDefinitionFile);
}

QVariant clsListDlgsWrapper::arrSelected() const { return m_component->arrSelected(); }

void clsListDlgsWrapper::setWithChecked(bool withChecked) { m_component->setWithChecked(withChecked); }

void clsListDlgsWrapper::setCaption(const QString& caption) { m_component->setCaption(caption); }
