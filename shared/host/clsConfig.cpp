/*
 * Reads the client's configuration file once into an XML document and answers every property from
 * that document by element name. The getters go through value(), which builds the path below the
 * root element; PortNumber adds a fallback for text that is no number. GetAllValues pairs the
 * names listed at the top with the results of the getters, so the two lists must keep the same
 * order.
 */
#include "clsConfig.h"

#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "Logging.h"
#include "Variant.h"

#include <iterator>

namespace {

// The 17 names of GetAllValues, in its order.
const char* const kAllValueNames[] = {
    "CLIENT_VERSION",       "ServletRelPath",             "CommClassID",         "ServerName",
    "PortNumber",           "CLIENT_IP",                  "APP_ID",              "OBJ_DEF_VERSION",
    "UDTP_DEF_VERSION",     "DEPENDENCIES_VERSION",       "CLASSIFICATION_DEF_VERSION",
    "PREFERENCES_VERSION",  "CONVERSION_TABLES_VERSION",  "DEFAULTS_VERSION",    "UI_DEF_VERSION",
    "UI_RESOURCE_VERSION",  "LANGUAGE_ID",
};

}  // namespace

clsConfig::clsConfig(QObject* parent) : QObject(parent), m_xml(std::make_unique<clsXmlWrapper>()) {
    const QString path = FilePath();
    QString error;
    // A failed load is shown to the user but not raised, so construction goes on with a document
    // that has no values to give.
    if (!m_xml->loadFile(path, error))
        zyl::MsgBox(QStringLiteral("Unable to load file: ") + path, zyl::vb::OKOnly | zyl::vb::Critical,
                    QStringLiteral("ZYL - Error"));
}

// Defined here because the header merely declares clsXmlWrapper, and unique_ptr needs the complete
// type to delete it.
clsConfig::~clsConfig() = default;

QString clsConfig::FilePath() {
    // The file name is appended without a separator, so the folder path has to end with one.
    return modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml");
}

QString clsConfig::value(const QString& element) const {
    return m_xml->getNodeValue(QStringLiteral("//ClientConfig/") + element);
}

QString clsConfig::ClientVersion() const { return value(QStringLiteral("CLIENT_VERSION")); }
QString clsConfig::ServletRelPath() const { return value(QStringLiteral("ServletRelPath")); }
QString clsConfig::CommClassID() const { return value(QStringLiteral("CommClassID")); }
QString clsConfig::ServerName() const { return value(QStringLiteral("ServerName")); }

QString clsConfig::PortNumber() const {
    const QString text = value(QStringLiteral("PortNumber"));
    // "8080" is returned as it stands, while "" and "abc" both give "0", so a caller that converts
    // the text gets a number.
    if (text.isEmpty() || !zyl::IsNumeric(text)) return QStringLiteral("0");
    return text;
}

QString clsConfig::ConnectionId() const { return value(QStringLiteral("CONNECTION_ID")); }
QString clsConfig::SiteId() const { return value(QStringLiteral("SITE_ID")); }
QString clsConfig::ClientIP() const { return value(QStringLiteral("CLIENT_IP")); }
QString clsConfig::AppID() const { return value(QStringLiteral("APP_ID")); }
QString clsConfig::ObjectDefVersion() const { return value(QStringLiteral("OBJ_DEF_VERSION")); }
QString clsConfig::UDTypeVersion() const { return value(QStringLiteral("UDTP_DEF_VERSION")); }
QString clsConfig::DependenciesVersion() const { return value(QStringLiteral("DEPENDENCIES_VERSION")); }
QString clsConfig::ClassificationVersion() const { return value(QStringLiteral("CLASSIFICATION_DEF_VERSION")); }
QString clsConfig::PreferencesVersion() const { return value(QStringLiteral("PREFERENCES_VERSION")); }
QString clsConfig::ConversionVersion() const { return value(QStringLiteral("CONVERSION_TABLES_VERSION")); }
QString clsConfig::DefaultsVersion() const { return value(QStringLiteral("DEFAULTS_VERSION")); }
QString clsConfig::CopyStructureSchemeVersion() const { return value(QStringLiteral("COPY_STRUCTURE_SCHEME_VERSION")); }
QString clsConfig::Language() const { return value(QStringLiteral("LANGUAGE")); }
QString clsConfig::LanguageId() const { return value(QStringLiteral("LANGUAGE_ID")); }
QString clsConfig::UIDefVersion() const { return value(QStringLiteral("UI_DEF_VERSION")); }
QString clsConfig::UIResourceVersion() const { return value(QStringLiteral("UI_RESOURCE_VERSION")); }

QVariant clsConfig::GetAllValues() const {
    try {
        constexpr int count = int(std::size(kAllValueNames));
        // Bounds are inclusive: 17 names give columns 0 to 16, with row 0 for names and row 1 for
        // values.
        zyl::VbArray values = zyl::VbArray::make2(0, 1, 0, count - 1);
        for (int i = 0; i < count; ++i) values.set(0, i, QString::fromLatin1(kAllValueNames[i]));
        // Position i must belong to kAllValueNames[i]; the compiler checks no pairing, and a
        // getter left out would shift the later values and leave the last text empty. The getters
        // are called instead of value() so that an empty port appears here as "0" too.
        const QString texts[count] = {
            ClientVersion(),       ServletRelPath(),     CommClassID(),       ServerName(),
            PortNumber(),          ClientIP(),           AppID(),             ObjectDefVersion(),
            UDTypeVersion(),       DependenciesVersion(), ClassificationVersion(), PreferencesVersion(),
            ConversionVersion(),   DefaultsVersion(),    UIDefVersion(),      UIResourceVersion(),
            LanguageId(),
        };
        for (int i = 0; i < count; ++i) values.set(1, i, texts[i]);
        return zyl::vbArray(values);
    } catch (...) {
        // The array is local to the try block, so a failure halfway leaves a log entry and an
        // empty QVariant, not a partly filled array.
        zyl::logSkippedStep(zyl::lcCore(), "clsConfig:GetAllValues", QStringLiteral("the configuration's values"));
    }
    return QVariant();
}
