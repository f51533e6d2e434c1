/*
 * Gives typed access to a preferences component: the constructor creates the object and finds its
 * iclsPreferences interface, and the other members call straight through that interface pointer.
 * m_component keeps the object alive and m_preferences merely points into it, so the second is
 * valid only as long as the first holds the object.
 */
#include "clsPrefWrapper.h"

#include "IPreferences.h"

#include "Automation.h"
#include "VbError.h"

// The cast reads m_component, so that member must stay declared before m_preferences in the class;
// members are initialised in order of declaration.
clsPrefWrapper::clsPrefWrapper()
    : m_component(zyl::CreateObject(progId())), m_preferences(qobject_cast<iclsPreferences*>(m_component.get())) {
    // qobject_cast yields null for an object without the interface. Raising here is what lets
    // every other member use m_preferences without a null test.
    if (!m_preferences) zyl::vbRaise(zyl::err::TypeMismatch);
}

qint16 clsPrefWrapper::GetComboBoxListIndex(const QString& strBaseName, const QString& strValue) {
    return m_preferences->GetComboBoxListIndex(strBaseName, strValue);
}

bool clsPrefWrapper::LoadPref(const QString& strPath) { return m_preferences->LoadPref(strPath); }

bool clsPrefWrapper::LoadClientPref(const QString& strPath) { return m_preferences->LoadClientPref(strPath); }

QString clsPrefWrapper::GetProperty(const QString& strPath) { return m_preferences->GetProperty(strPath); }

bool clsPrefWrapper::SetProperty(const QString& strPath, const QString& strValue) {
    return m_preferences->SetProperty(strPath, strValue);
}

bool clsPrefWrapper::ClearComboBoxItems(const QString& strBaseName) {
    return m_preferences->ClearComboBoxItems(strBaseName);
}

bool clsPrefWrapper::AddComboBoxItem(const QString& strFirst, const QString& strSecond, const QString& strThird) {
    return m_preferences->AddComboBoxItem(strFirst, strSecond, strThird);
}

void clsPrefWrapper::SetComboboxItems(QObject* objControl, const QString& strBaseName) {
    // The component may change the reference it gets: it changes the wrapper's copy.
    QObject* control = objControl;
    m_preferences->SetComboboxItems(control, strBaseName);
}

// The bool is the component's own answer and is not turned into an error, so a caller has to look
// at it.
bool clsPrefWrapper::CommitPref() { return m_preferences->CommitPref(); }

bool clsPrefWrapper::DisregardPref() { return m_preferences->DisregardPref(); }

bool clsPrefWrapper::ShowPrefForm(bool bFirst, const QString& strText, bool bSecond) {
    return m_preferences->ShowPrefForm(bFirst, strText, bSecond);
}

bool clsPrefWrapper::ShowClientPrefForm(bool bFirst, const QString& strPath, bool bSecond) {
    return m_preferences->ShowClientPrefForm(bFirst, strPath, bSecond);
}

bool clsPrefWrapper::ShowConnectPrefForm(bool bFirst, const QString& strText, bool bSecond) {
    return m_preferences->ShowConnectPrefForm(bFirst, strText, bSecond);
}

QString clsPrefWrapper::ShowFormLocations(const QString& strFirst, const QString& strSecond) {
    return m_preferences->ShowFormLocations(strFirst, strSecond);
}

// Only passed on, as in the two setters below: the wrapper keeps no pointer to the object and does
// not manage its lifetime.
void clsPrefWrapper::setOutResource(QObject* resource) { m_preferences->setOutResource(resource); }

void clsPrefWrapper::setClientPrefResource(QObject* resource) { m_preferences->setClientPrefResource(resource); }

void clsPrefWrapper::setHost(QObject* host) { m_preferences->setHost(host); }
