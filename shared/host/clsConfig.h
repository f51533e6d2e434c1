#pragma once
// The client configuration "ClientConfig.xml" of the configuration folder, read-only: the
// server's address, the communication component, the client's version, identity and
// language, and the version texts of the downloaded definitions (format: docs/FORMATS.md,
// "Client configuration").
//
// The file is loaded once, when the object is made; a file that cannot be loaded (missing,
// not XML) is reported in a box "Unable to load file: " + path (critical icon, titled
// "ZYL - Error"), once per object, and the object is made all the same: every value is then
// "" ("0" for PortNumber). Each property asks the loaded document again ("//ClientConfig/" +
// the element name) and returns the element's text unchanged; a missing element reads "". A
// change of the file is seen by a new object only.
//
// Properties are also Q_PROPERTYs, so callers holding the object may read them by name.

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class clsXmlWrapper;

class clsConfig : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ClientVersion READ ClientVersion)
    Q_PROPERTY(QString ServletRelPath READ ServletRelPath)
    Q_PROPERTY(QString CommClassID READ CommClassID)
    Q_PROPERTY(QString ServerName READ ServerName)
    Q_PROPERTY(QString PortNumber READ PortNumber)
    Q_PROPERTY(QString ConnectionId READ ConnectionId)
    Q_PROPERTY(QString SiteId READ SiteId)
    Q_PROPERTY(QString ClientIP READ ClientIP)
    Q_PROPERTY(QString AppID READ AppID)
    Q_PROPERTY(QString ObjectDefVersion READ ObjectDefVersion)
    Q_PROPERTY(QString UDTypeVersion READ UDTypeVersion)
    Q_PROPERTY(QString DependenciesVersion READ DependenciesVersion)
    Q_PROPERTY(QString ClassificationVersion READ ClassificationVersion)
    Q_PROPERTY(QString PreferencesVersion READ PreferencesVersion)
    Q_PROPERTY(QString ConversionVersion READ ConversionVersion)
    Q_PROPERTY(QString DefaultsVersion READ DefaultsVersion)
    Q_PROPERTY(QString CopyStructureSchemeVersion READ CopyStructureSchemeVersion)
    Q_PROPERTY(QString Language READ Language)
    Q_PROPERTY(QString LanguageId READ LanguageId)
    Q_PROPERTY(QString UIDefVersion READ UIDefVersion)
    Q_PROPERTY(QString UIResourceVersion READ UIResourceVersion)
public:
    // Loads the configuration folder's "ClientConfig.xml". An error of the folder lookup or
    // of the XML layer reaches the caller.
    explicit clsConfig(QObject* parent = nullptr);
    ~clsConfig() override;

    // The file's full path.
    static QString FilePath();

    QString ClientVersion() const;               // "CLIENT_VERSION"
    QString ServletRelPath() const;              // "ServletRelPath"
    QString CommClassID() const;                 // "CommClassID"
    QString ServerName() const;                  // "ServerName"
    // "PortNumber"; "0" when it is empty or not a number, else the text unchanged.
    QString PortNumber() const;
    QString ConnectionId() const;                // "CONNECTION_ID"
    QString SiteId() const;                      // "SITE_ID"
    QString ClientIP() const;                    // "CLIENT_IP"
    QString AppID() const;                       // "APP_ID"
    QString ObjectDefVersion() const;            // "OBJ_DEF_VERSION"
    QString UDTypeVersion() const;               // "UDTP_DEF_VERSION"
    QString DependenciesVersion() const;         // "DEPENDENCIES_VERSION"
    QString ClassificationVersion() const;       // "CLASSIFICATION_DEF_VERSION"
    QString PreferencesVersion() const;          // "PREFERENCES_VERSION"
    QString ConversionVersion() const;           // "CONVERSION_TABLES_VERSION"
    QString DefaultsVersion() const;             // "DEFAULTS_VERSION"
    QString CopyStructureSchemeVersion() const;  // "COPY_STRUCTURE_SCHEME_VERSION"

    // A two-dimensional array (0 .. 1, 0 .. 16) of texts: (0, i) an element name and (1, i)
    // its value (PortNumber with its "0" rule), in this order: CLIENT_VERSION, ServletRelPath,
    // CommClassID, ServerName, PortNumber, CLIENT_IP, APP_ID, OBJ_DEF_VERSION, UDTP_DEF_VERSION,
    // DEPENDENCIES_VERSION, CLASSIFICATION_DEF_VERSION, PREFERENCES_VERSION,
    // CONVERSION_TABLES_VERSION, DEFAULTS_VERSION, UI_DEF_VERSION, UI_RESOURCE_VERSION,
    // LANGUAGE_ID. Empty (no array) when reading fails; nothing is reported.
    Q_INVOKABLE QVariant GetAllValues() const;

    QString Language() const;           // "LANGUAGE"
    QString LanguageId() const;         // "LANGUAGE_ID"
    QString UIDefVersion() const;       // "UI_DEF_VERSION"
    QString UIResourceVersion() const;  // "UI_RESOURCE_VERSION"

private:
    QString value(const QString& element) const;

    std::unique_ptr<clsXmlWrapper> m_xml;
};
