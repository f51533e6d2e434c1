#pragma once
// The preferences component "zylpref.iclsPreferences" (interfaces/IPreferences.h) over the
// preference file ("zylpref.xml") and the client configuration ("ClientConfig.xml"); the
// file formats are in docs/FORMATS.md, "Preferences".

#include "IPreferences.h"

#include "xml/Xml.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace zylpref {

// A name of a value split into its steps: the element names, and the attribute ("" for
// the element's text). Raises 5 for a name that is no such path.
struct ValuePath {
    QStringList elements;
    QString attribute;
};
ValuePath parseValuePath(const QString& path);

// The first element of that name in the document (the root included), Nothing when none.
zyl::XmlNode findElement(const zyl::XmlDocument& document, const QString& name);

class Preferences : public QObject, public iclsPreferences {
    Q_OBJECT
    Q_INTERFACES(iclsPreferences)
    Q_PROPERTY(QObject* OutResource READ OutResource WRITE setOutResource)
    Q_PROPERTY(QObject* ClientPrefResource READ ClientPrefResource WRITE setClientPrefResource)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
public:
    Preferences() = default;

    Q_INVOKABLE qint16 GetComboBoxListIndex(const QString& strBaseName, const QString& strValue) override;
    Q_INVOKABLE bool LoadPref(const QString& strPath) override;
    Q_INVOKABLE bool LoadClientPref(const QString& strPath) override;
    Q_INVOKABLE QString GetProperty(const QString& strPath) override;
    Q_INVOKABLE bool SetProperty(const QString& strPath, const QString& strValue) override;
    Q_INVOKABLE bool ClearComboBoxItems(const QString& strBaseName) override;
    Q_INVOKABLE bool AddComboBoxItem(const QString& strBaseName, const QString& strCaption,
                                     const QString& strValue) override;
    Q_INVOKABLE void SetComboboxItems(QObject*& objControl, const QString& strBaseName) override;
    Q_INVOKABLE bool CommitPref() override;
    Q_INVOKABLE bool DisregardPref() override;
    Q_INVOKABLE bool ShowPrefForm(bool bCommit, const QString& strPage, bool bReadOnly) override;
    Q_INVOKABLE bool ShowClientPrefForm(bool bCommit, const QString& strClientConfigPath, bool bConnected) override;
    Q_INVOKABLE bool ShowConnectPrefForm(bool bCommit, const QString& strClientConfigPath, bool bConnected) override;
    Q_INVOKABLE QString ShowFormLocations(const QString& strKind, const QString& strReason) override;

    QObject* OutResource() const { return m_outResource; }
    void setOutResource(QObject* resource) override { m_outResource = resource; }
    QObject* ClientPrefResource() const { return m_clientPrefResource; }
    void setClientPrefResource(QObject* resource) override { m_clientPrefResource = resource; }
    QObject* Host() const { return m_host; }
    void setHost(QObject* host) override { m_host = host; }

    const zyl::XmlDocument& prefDocument() const { return m_pref; }
    QString clientValue(const QString& name) const;
    void setClientValue(const QString& name, const QString& value);
    // A text of the dialogs: the resource text of key (the client-preferences resource
    // first for the client dialogs), or `fallback` when no resource object answers it.
    QString text(const QString& key, const QString& fallback, bool client) const;

private:
    bool showForm(bool bCommit, const QString& strPage, bool bReadOnly, bool withPreferences, bool withConnection,
                  bool connected);

    zyl::XmlDocument m_pref;
    QString m_prefPath;
    bool m_prefLoaded = false;
    zyl::XmlDocument m_client;
    QString m_clientPath;
    bool m_clientLoaded = false;
    bool m_clientChanged = false;
    QPointer<QObject> m_outResource;
    QPointer<QObject> m_clientPrefResource;
    QPointer<QObject> m_host;
};

}  // namespace zylpref
