#pragma once
// The printing library's reader of the client configuration ("ClientConfig.xml" in the
// configuration folder) and of the connection record ("CurrentConnection.xml" in the
// connections folder; docs/FORMATS.md). Creating it loads the configuration, and tells the
// user when that fails: "Unable to load file: " + the path, with the critical icon, titled
// "ZYL - Error" (once per reader, so once per grid report). The printing library itself
// uses GetConnectData only.
//
// GetConnectInfoXml deciphers the password of the record with the cipher component
// "zylcrypt.IclsEncrypt" (clsCryptWrapper). The system ships no cipher component and the
// record holds no password (the session stands for it), so it answers "".

#include "clsXmlWrapper.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace zylprint {

class clsConnection {
public:
    clsConnection();   // OpenConfigs
    ~clsConnection();  // CloseConfigs

    // The "ConnectInfo" element of the record with its password deciphered; "" when the
    // record cannot be read or any step fails (a missing cipher component among them).
    QString GetConnectInfoXml();
    // The children of "//Connection/ConnectData" as name/value pairs (0 .. 1, 0 .. n - 1),
    // Empty when the record or the element is missing or anything fails.
    QVariant GetConnectData();
    int GetEmptyValue() { return 0; }
    // The text unescaped, then deciphered (raises when the cipher component is missing).
    QString DecryptNodeText(const QString& text);
    // Loads the configuration; tells the user when it cannot (see above).
    bool LoadClientConfig();
    // Twelve name/value pairs (0 .. 1, 0 .. 11): CLIENT_VERSION ... PREFERENCES_VERSION with
    // the values of the properties below; Empty on any error.
    QVariant ReadClientConfig();
    void OpenConfigs();
    void CloseConfigs();

    // The texts of "//ClientConfig/" + the element's name; "" when missing. Setting one is
    // accepted and ignored.
    QString ClientVersion() const;
    QString ServletRelPath() const;
    QString CommClassID() const;
    QString ServerName() const;
    // "0" unless the text is a number.
    QString PortNumber() const;
    QString ClientIP() const;
    QString AppID() const;
    QString ObjectDefVersion() const;
    QString UDTypeVersion() const;
    QString DependenciesVersion() const;
    QString ClassificationVersion() const;
    QString PreferencesVersion() const;
    QString ConversionVersion() const;
    void setClientVersion(const QString&) {}
    void setServletRelPath(const QString&) {}
    void setCommClassID(const QString&) {}
    void setServerName(const QString&) {}
    void setPortNumber(const QString&) {}
    void setClientIP(const QString&) {}
    void setAppID(const QString&) {}
    void setObjectDefVersion(const QString&) {}
    void setUDTypeVersion(const QString&) {}
    void setDependenciesVersion(const QString&) {}
    void setClassificationVersion(const QString&) {}
    void setPreferencesVersion(const QString&) {}
    void setConversionVersion(const QString&) {}

private:
    QString config(const char* element) const;
    bool loadConnection();

    std::unique_ptr<clsXmlWrapper> m_connection;
    std::unique_ptr<clsXmlWrapper> m_config;
};

}  // namespace zylprint
