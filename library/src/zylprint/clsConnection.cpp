/*
 * Reads two XML documents through two separate readers: m_config for the client configuration,
 * loaded on construction, and m_connection for the connection record, loaded again for each
 * request. The property getters look up one element each in m_config by way of config.
 * GetConnectData and GetConnectInfoXml begin with loadConnection and answer with an empty value
 * when a step fails. CloseConfigs drops both readers; after it the getters give empty texts, and
 * PortNumber "0", until the configuration is loaded again.
 */
#include "clsConnection.h"

#include "clsCryptWrapper.h"
#include "modGeneral.h"

#include "modEnvironment.h"

#include "Dialogs.h"
#include "Logging.h"
#include "Variant.h"
#include "xml/Xml.h"

namespace zylprint {

namespace {

// An error from the folder lookup is not caught here, so loadConnection is called inside the try
// blocks of its users.
QString connectionFile() {
    return modEnvironment::GetFolderPath(QStringLiteral("CONNECTIONS_DIR")) + QStringLiteral("CurrentConnection.xml");
}

}  // namespace

clsConnection::clsConnection() { OpenConfigs(); }

clsConnection::~clsConnection() { CloseConfigs(); }

// The connection reader is made but left unfilled; loadConnection fills it on demand.
void clsConnection::OpenConfigs() {
    m_connection = std::make_unique<clsXmlWrapper>();
    m_config = std::make_unique<clsXmlWrapper>();
    LoadClientConfig();
}

void clsConnection::CloseConfigs() {
    m_connection.reset();
    m_config.reset();
}

bool clsConnection::LoadClientConfig() {
    // After CloseConfigs there is no reader, so one is made again and this method can be called on
    // its own.
    if (!m_config) m_config = std::make_unique<clsXmlWrapper>();
    QString path;
    try {
        path = modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml");
    } catch (...) {
        // Without a folder the bare file name is tried, which means the current directory. A
        // message about a failed load then shows that short name.
        zyl::logSkippedStep(lcPrint(), "clsConnection:LoadClientConfig", QStringLiteral("the configuration folder"));
        path = QStringLiteral("ClientConfig.xml");
    }
    QString error;
    if (m_config->loadFile(path, error)) return true;
    zyl::MsgBox(QStringLiteral("Unable to load file: ") + path, zyl::vb::Critical, QStringLiteral("ZYL - Error"));
    return false;
}

bool clsConnection::loadConnection() {
    if (!m_connection) m_connection = std::make_unique<clsXmlWrapper>();
    QString error;
    // The error text is dropped: the callers only need to know whether the record was loaded.
    return m_connection->loadFile(connectionFile(), error);
}

QVariant clsConnection::GetConnectData() {
    try {
        if (!loadConnection()) return QVariant();
        const QVariant pairs = m_connection->getChildrenNodeValuePairs(QStringLiteral("//Connection/ConnectData"));
        // Callers can rely on getting either an array or Empty, whatever else the lookup gives.
        return zyl::IsArray(pairs) ? pairs : QVariant();
    } catch (...) {
        zyl::logSkippedStep(lcPrint(), "clsConnection:GetConnectData", QStringLiteral("the connection details"));
        return QVariant();
    }
}

QString clsConnection::DecryptNodeText(const QString& text) {
    // After CloseConfigs a temporary reader does the unescaping, as no record has to be loaded for
    // it.
    const QString unescaped = m_connection ? m_connection->xmlDecode(text) : clsXmlWrapper().xmlDecode(text);
    clsCryptWrapper crypt;
    return crypt.DecryptString(unescaped);
}

QString clsConnection::GetConnectInfoXml() {
    try {
        if (!loadConnection()) return QString();
        // Cuts the element out as text and loads it in place of the full record, so that the
        // answer holds this element alone. m_connection is changed by this, which is why each
        // request has to load the file again.
        const QString info = m_connection->getElementXml(m_connection->getXml(), QStringLiteral("ConnectInfo"));
        QString error;
        if (info.isEmpty() || !m_connection->loadXml(info, error)) return QString();
        zyl::XmlNode password = m_connection->selectSingleNode(QStringLiteral("ConnectInfo//PASSWORD"));
        if (password.isNull()) return QString();
        // Written into the loaded document, so getXml below returns the element with the
        // deciphered text in it.
        password.setText(DecryptNodeText(password.text()));
        return m_connection->getXml();
    } catch (...) {
        // Never the password or the record in the log: only that the step failed.
        zyl::logSkippedStep(lcPrint(), "clsConnection:GetConnectInfoXml", QStringLiteral("the connection information"));
        return QString();
    }
}

// Example: config("APP_ID") looks up "//ClientConfig/APP_ID".
QString clsConnection::config(const char* element) const {
    if (!m_config) return QString();
    return m_config->getNodeValue(QStringLiteral("//ClientConfig/") + QLatin1String(element));
}

QString clsConnection::ClientVersion() const { return config("CLIENT_VERSION"); }
QString clsConnection::ServletRelPath() const { return config("ServletRelPath"); }
QString clsConnection::CommClassID() const { return config("CommClassID"); }
QString clsConnection::ServerName() const { return config("ServerName"); }
QString clsConnection::ClientIP() const { return config("CLIENT_IP"); }
QString clsConnection::AppID() const { return config("APP_ID"); }
QString clsConnection::ObjectDefVersion() const { return config("OBJ_DEF_VERSION"); }
QString clsConnection::UDTypeVersion() const { return config("UDTP_DEF_VERSION"); }
QString clsConnection::DependenciesVersion() const { return config("DEPENDENCIES_VERSION"); }
QString clsConnection::ClassificationVersion() const { return config("CLASSIFICATION_DEF_VERSION"); }
QString clsConnection::PreferencesVersion() const { return config("PREFERENCES_VERSION"); }
QString clsConnection::ConversionVersion() const { return config("CONVERSION_TABLES_VERSION"); }

QString clsConnection::PortNumber() const {
    const QString port = config("PortNumber");
    // "8080" comes back as it stands; an empty text and "abc" both become "0".
    if (port.isEmpty() || !zyl::IsNumeric(port)) return QStringLiteral("0");
    return port;
}

QVariant clsConnection::ReadClientConfig() {
    try {
        const std::pair<const char*, QString> entries[] = {
            {"CLIENT_VERSION", ClientVersion()},       {"ServletRelPath", ServletRelPath()},
            {"CommClassID", CommClassID()},             {"ServerName", ServerName()},
            {"PortNumber", PortNumber()},               {"CLIENT_IP", ClientIP()},
            {"APP_ID", AppID()},                        {"OBJ_DEF_VERSION", ObjectDefVersion()},
            {"UDTP_DEF_VERSION", UDTypeVersion()},      {"DEPENDENCIES_VERSION", DependenciesVersion()},
            {"CLASSIFICATION_DEF_VERSION", ClassificationVersion()}, {"PREFERENCES_VERSION", PreferencesVersion()}};
        // The first index is 0 for the name and 1 for the value, the second is the entry. Entry 4
        // gives "PortNumber" and, without a configured port, "0". The bound 11 and the loop's 12
        // must both follow when an entry is added above.
        zyl::VbArray pairs = zyl::VbArray::make2(0, 1, 0, 11);
        for (int i = 0; i < 12; ++i) {
            pairs.set(0, i, QString::fromLatin1(entries[i].first));
            pairs.set(1, i, entries[i].second);
        }
        return zyl::vbArray(pairs);
    } catch (...) {
        zyl::logSkippedStep(lcPrint(), "clsConnection:ReadClientConfig", QStringLiteral("the configuration"));
        return QVariant();
    }
}

}  // namespace zylprint
