#pragma once
// The preferences component "zylpref.iclsPreferences": the user's client preferences
// ("zylpref.xml" in the settings folder; format in docs/FORMATS.md, "Preferences"), read
// and changed by name, the drop-down lists of the preference dialogs, and the dialogs.
//
// The members are declared in the order of the component's interface and are also
// Q_INVOKABLE (the three settings Q_PROPERTYs) on the implementing class, so callers may
// reach them by name, as the preferences wrapper does.
//
// Names of values: an element name with an optional attribute step, as the callers write
// them: "CHK_ITEM_DOC_WIZARD/@VALUE", "TXT_WORK_DIR_GET /@CAPTION" (blanks around a step
// are not part of a name), "USE_CACHE", "ZYLSP/DEFAULTS/CHILD_EXIST",
// "//CHK_APPROVE_TASK_CONFIRM/@VALUE". The first element is looked for anywhere in the
// document, the further steps below it.

#include <QObject>
#include <QString>
#include <QtPlugin>

class iclsPreferences {
public:
    virtual ~iclsPreferences() = default;

    // The position (from 0) of the entry whose caption or value is strValue in the
    // drop-down list of the control strBaseName; -1 when the list has no such entry.
    virtual qint16 GetComboBoxListIndex(const QString& strBaseName, const QString& strValue) = 0;
    // Loads a preference file; changes not committed are dropped. False when it cannot be
    // read or is not a preference file (the component then holds no preferences).
    virtual bool LoadPref(const QString& strPath) = 0;
    // Loads the client configuration ("ClientConfig.xml": server, port, servlet path) that
    // the connection page of the client-preferences dialog shows. False when it cannot be read.
    virtual bool LoadClientPref(const QString& strPath) = 0;
    // The text of the named element or attribute of the loaded preferences; "" when it is absent.
    virtual QString GetProperty(const QString& strPath) = 0;
    // Changes a value (creating the element or attribute when absent); the change is kept
    // until CommitPref writes it or DisregardPref drops it. False without loaded preferences.
    virtual bool SetProperty(const QString& strPath, const QString& strValue) = 0;
    // Empties the drop-down list of a control. False when there is no such control.
    virtual bool ClearComboBoxItems(const QString& strBaseName) = 0;
    // Adds an entry (caption shown, value kept) to the drop-down list of a control.
    // False when there is no such control.
    virtual bool AddComboBoxItem(const QString& strBaseName, const QString& strCaption, const QString& strValue) = 0;
    // Fills a combo box (a QComboBox) with the list's captions and selects the control's
    // current caption. The reference is the component's to change.
    virtual void SetComboboxItems(QObject*& objControl, const QString& strBaseName) = 0;
    // Writes the preferences (and a changed client configuration) to their files. False
    // when nothing is loaded or a file cannot be written.
    virtual bool CommitPref() = 0;
    // Drops the changes not committed (reads the files again). False when nothing is loaded.
    virtual bool DisregardPref() = 0;
    // The preferences dialog: bCommit writes the preferences when the user presses OK;
    // strPage names the page shown first ("" the first); bReadOnly shows without changes.
    // True when the user pressed OK.
    virtual bool ShowPrefForm(bool bCommit, const QString& strPage, bool bReadOnly) = 0;
    // The client-preferences dialog: the preference pages and a connection page showing
    // the client configuration at strClientConfigPath, read-only while bConnected.
    virtual bool ShowClientPrefForm(bool bCommit, const QString& strClientConfigPath, bool bConnected) = 0;
    // The connection page alone.
    virtual bool ShowConnectPrefForm(bool bCommit, const QString& strClientConfigPath, bool bConnected) = 0;
    // Lets the user choose a folder for a work-folder preference: strKind "GET_FILE" (the
    // folder files are fetched into, "TXT_WORK_DIR_GET") or "EDIT_FILE" ("TXT_WORK_DIR_EDIT");
    // strReason is the resource key of the dialog's title. Returns the chosen folder ending
    // in "/", stored as the preference (and committed), or "" when none was chosen.
    virtual QString ShowFormLocations(const QString& strKind, const QString& strReason) = 0;

    // Settings: the objects the dialogs take their texts from (called by name:
    // strResString(key)), and the host.
    virtual void setOutResource(QObject* resource) = 0;
    virtual void setClientPrefResource(QObject* resource) = 0;
    virtual void setHost(QObject* host) = 0;
};

#define iclsPreferences_iid "org.zyl.zylpref.iclsPreferences/1.0"
Q_DECLARE_INTERFACE(iclsPreferences, iclsPreferences_iid)
