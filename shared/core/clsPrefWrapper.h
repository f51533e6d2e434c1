#pragma once
// clsPrefWrapper: a component's access to the user's client preferences, through the
// preferences component "zylpref.iclsPreferences" (interfaces/IPreferences.h).
//
// The wrapper holds one instance of the component, created with the wrapper (an error
// creating it, 429 among others, reaches whoever creates the wrapper) and released with
// it (13 when the object registered under the identifier is no iclsPreferences). Each
// member calls the component's member of the same name through iclsPreferences, so a
// misspelt member is a compile error, with copies of the arguments (nothing the component
// does to them reaches the caller). Nothing is checked or trapped: an error of the
// component reaches the caller unchanged.
//
// Callers load the preference file first ("zylpref.xml" of the settings folder) and then
// read values by name: "CHK_ITEM_DOC_WIZARD/@VALUE", "TXT_WORK_DIR_GET /@CAPTION".

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class iclsPreferences;

class clsPrefWrapper {
public:
    static QString progId() { return QStringLiteral("zylpref.iclsPreferences"); }

    clsPrefWrapper();

    qint16 GetComboBoxListIndex(const QString& strBaseName, const QString& strValue);
    bool LoadPref(const QString& strPath);
    bool LoadClientPref(const QString& strPath);
    QString GetProperty(const QString& strPath);
    bool SetProperty(const QString& strPath, const QString& strValue);
    bool ClearComboBoxItems(const QString& strBaseName);
    bool AddComboBoxItem(const QString& strFirst, const QString& strSecond, const QString& strThird);
    // The component gets a copy of the caller's reference to the control.
    void SetComboboxItems(QObject* objControl, const QString& strBaseName);
    bool CommitPref();
    bool DisregardPref();
    bool ShowPrefForm(bool bFirst, const QString& strText, bool bSecond);
    bool ShowClientPrefForm(bool bFirst, const QString& strPath, bool bSecond);
    bool ShowConnectPrefForm(bool bFirst, const QString& strText, bool bSecond);
    QString ShowFormLocations(const QString& strFirst, const QString& strSecond);

    // Settings, made before the dialogs are shown.
    void setOutResource(QObject* resource);
    void setClientPrefResource(QObject* resource);
    void setHost(QObject* host);

    // The component (for callers that hand it on).
    QObject* component() const { return m_component.get(); }

private:
    std::shared_ptr<QObject> m_component;
    iclsPreferences* m_preferences;  // the same object through its interface
};
