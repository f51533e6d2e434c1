// The client configuration: every property's element, the port rule, the values array, the
// box of a file that cannot be loaded, and that an object keeps what it loaded.

#include "clsConfig.h"

#include "HostTestSupport.h"

#include "clsXmlWrapper.h"

#include "Dispatch.h"
#include "Variant.h"

#include <gtest/gtest.h>

namespace {

using hosttest::UserTree;

// Builds a flat document: one root and the elements in list order, each value escaped by
// xmlEncode. Names go in as they stand, so they must be valid element names. The root can be
// replaced to get a file that parses but is no client configuration.
QByteArray configWith(const QList<QPair<QString, QString>>& elements, const char* root = "ClientConfig") {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + QByteArray(root) + ">\n";
    for (const auto& [name, value] : elements)
        xml += "  <" + name.toUtf8() + ">" + zyl::xmlEncode(value).toUtf8() + "</" + name.toUtf8() + ">\n";
    return xml + "</" + QByteArray(root) + ">\n";
}

class ClientConfigTest : public ::testing::Test {
protected:
    UserTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
};

// Each property reads its own element: a file whose every value names its element shows a
// property that reads another.
TEST_F(ClientConfigTest, EveryPropertyReadsItsElement) {
    // Each pair is a property name and the element it must read, for example ClientVersion from
    // CLIENT_VERSION. PortNumber is not in the table because its text has to be a number to come
    // back at all.
    const QList<QPair<const char*, const char*>> table = {
        {"ClientVersion", "CLIENT_VERSION"},
        {"ServletRelPath", "ServletRelPath"},
        {"CommClassID", "CommClassID"},
        {"ServerName", "ServerName"},
        {"ConnectionId", "CONNECTION_ID"},
        {"SiteId", "SITE_ID"},
        {"ClientIP", "CLIENT_IP"},
        {"AppID", "APP_ID"},
        {"ObjectDefVersion", "OBJ_DEF_VERSION"},
        {"UDTypeVersion", "UDTP_DEF_VERSION"},
        {"DependenciesVersion", "DEPENDENCIES_VERSION"},
        {"ClassificationVersion", "CLASSIFICATION_DEF_VERSION"},
        {"PreferencesVersion", "PREFERENCES_VERSION"},
        {"ConversionVersion", "CONVERSION_TABLES_VERSION"},
        {"DefaultsVersion", "DEFAULTS_VERSION"},
        {"CopyStructureSchemeVersion", "COPY_STRUCTURE_SCHEME_VERSION"},
        {"Language", "LANGUAGE"},
        {"LanguageId", "LANGUAGE_ID"},
        {"UIDefVersion", "UI_DEF_VERSION"},
        {"UIResourceVersion", "UI_RESOURCE_VERSION"},
    };
    QList<QPair<QString, QString>> elements;
    // SITE_ID, for example, holds " SITE_ID value ". The element name inside shows which element
    // was read, and the blank at each end shows whether the text was trimmed.
    for (const auto& [property, element] : table)
        elements.append({QString::fromLatin1(element), QStringLiteral(" %1 value ").arg(QLatin1String(element))});
    // The pattern used above would not be a number and would read as "0", so the port gets a value
    // of its own.
    elements.append({QStringLiteral("PortNumber"), QStringLiteral("8080")});
    m_tree.writeConfig(configWith(elements));

    clsConfig config;
    for (const auto& [property, element] : table) {
        // The property is fetched by its name at run time, which lets one loop serve the whole
        // table and also proves that each name can be reached that way.
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(&config, QString::fromLatin1(property))),
                  QStringLiteral(" %1 value ").arg(QLatin1String(element)))
            << property << " (texts are returned untrimmed)";
    }
    EXPECT_EQ(config.PortNumber(), "8080");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(ClientConfigTest, PortNumberIsZeroWhenEmptyOrNotANumber) {
    struct Case {
        const char* text;
        const char* port;
    };
    // Blanks around a number do not make it invalid, and they are kept: " 8443 " comes back with
    // both. One stray letter is enough to reject the text, so "80x" gives "0" and not "80".
    const Case cases[] = {{"8080", "8080"}, {"", "0"}, {"abc", "0"}, {"80x", "0"}, {" 8443 ", " 8443 "}};
    for (const Case& c : cases) {
        m_tree.writeConfig(configWith({{"PortNumber", QString::fromLatin1(c.text)}}));
        // A new object is made for each case, because one that already exists would go on
        // answering from the file it loaded first.
        EXPECT_EQ(clsConfig().PortNumber(), c.port) << "\"" << c.text << "\"";
    }
    // A file without the element must give the same "0" as an empty element.
    m_tree.writeConfig(configWith({{"ServerName", "srv"}}));
    EXPECT_EQ(clsConfig().PortNumber(), "0") << "no element";
}

TEST_F(ClientConfigTest, AFileWithAnotherRootGivesEmptyTextsWhileAnywhereReadersFindTheServer) {
    // The elements are the usual ones and only the root differs. The properties therefore depend
    // on the root's name, and even the valid port 8080 reads as "0".
    m_tree.writeConfig(configWith({{"ServerName", "srv"}, {"PortNumber", "8080"}, {"ServletRelPath", "/pdm/servlet"}},
                                  "Configuration"));
    clsConfig config;
    EXPECT_EQ(config.ServerName(), "");
    EXPECT_EQ(config.ServletRelPath(), "");
    EXPECT_EQ(config.PortNumber(), "0");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty()) << "the file loads; it only has another root";
    // The host's own reader looks anywhere in the document.
    clsXmlWrapper anywhere;
    QString error;
    // The same file is read again through a search by "//", which ignores the root. This proves
    // the values are present and that the empty texts above come from the root alone.
    ASSERT_TRUE(anywhere.loadFile(clsConfig::FilePath(), error));
    EXPECT_EQ(anywhere.getNodeValue("//ServerName"), "srv");
    EXPECT_EQ(anywhere.getNodeValue("//PortNumber"), "8080");
    EXPECT_EQ(anywhere.getNodeValue("//ServletRelPath"), "/pdm/servlet");
}

TEST_F(ClientConfigTest, AnObjectKeepsWhatItLoadedAndANewOneSeesTheChange) {
    m_tree.writeConfig(configWith({{"ServerName", "first"}}));
    // No property is read before the file changes. Since "first" is still the answer afterwards,
    // the file must be loaded when the object is made and not at the first read.
    clsConfig before;
    m_tree.writeConfig(configWith({{"ServerName", "second"}}));
    EXPECT_EQ(before.ServerName(), "first");
    EXPECT_EQ(clsConfig().ServerName(), "second");
}

TEST_F(ClientConfigTest, GetAllValuesGivesTheSeventeenNamesInOrder) {
    // The position in this list is the expected second index in the array, so the order matters
    // here as much as the names.
    const QStringList names = {"CLIENT_VERSION",       "ServletRelPath",
                               "CommClassID",          "ServerName",
                               "PortNumber",           "CLIENT_IP",
                               "APP_ID",               "OBJ_DEF_VERSION",
                               "UDTP_DEF_VERSION",     "DEPENDENCIES_VERSION",
                               "CLASSIFICATION_DEF_VERSION", "PREFERENCES_VERSION",
                               "CONVERSION_TABLES_VERSION",  "DEFAULTS_VERSION",
                               "UI_DEF_VERSION",       "UI_RESOURCE_VERSION",
                               "LANGUAGE_ID"};
    // Without any of the elements: empty values, "0" for the port.
    m_tree.writeConfig(configWith({{"LANGUAGE", "en"}}));
    // The array has two dimensions: the first index chooses name (0) or value (1), the second the
    // entry. With bounds 0 to 16 that makes seventeen entries, and at(1, 4) is the port's value.
    QVariant all = clsConfig().GetAllValues();
    ASSERT_TRUE(zyl::IsArray(all));
    zyl::VbArray array = zyl::toArray(all);
    ASSERT_EQ(array.dimensions(), 2);
    EXPECT_EQ(array.lbound(1), 0);
    EXPECT_EQ(array.ubound(1), 1);
    EXPECT_EQ(array.lbound(2), 0);
    // This one stops the test on failure, because the loops below index up to 16.
    ASSERT_EQ(array.ubound(2), 16);
    for (int i = 0; i <= 16; ++i) {
        EXPECT_EQ(array.at(0, i).toString(), names.at(i)) << i;
        EXPECT_EQ(array.at(1, i).toString(), names.at(i) == "PortNumber" ? "0" : "") << names.at(i).toStdString();
    }

    // With every element: each value beside its name; the four left out are not in it.
    QList<QPair<QString, QString>> elements;
    // Each element holds its own name in small letters, CLIENT_IP for example "client_ip", so a
    // value placed beside the wrong name is noticed.
    for (const QString& name : names) elements.append({name, name.toLower()});
    // These elements are in the file as well. If one of them took a place among the seventeen, its
    // text "left out" would fail the comparison below.
    for (const char* other : {"CONNECTION_ID", "SITE_ID", "COPY_STRUCTURE_SCHEME_VERSION", "LANGUAGE"})
        elements.append({QString::fromLatin1(other), QStringLiteral("left out")});
    // Entry 4 is PortNumber. The loop gave it "portnumber", which would be read as "0", so it is
    // replaced by a number.
    elements[4].second = QStringLiteral("9090");
    m_tree.writeConfig(configWith(elements));
    array = zyl::toArray(clsConfig().GetAllValues());
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(array.at(1, i).toString(), i == 4 ? QStringLiteral("9090") : names.at(i).toLower()) << i;
}

TEST_F(ClientConfigTest, AFileThatCannotBeLoadedIsReportedOncePerObject) {
    // The empty content stands for a missing file. The other one exists, but ServerName is never
    // closed, so it cannot be parsed. Both must lead to the same box.
    for (const QByteArray& content : {QByteArray(), QByteArray("<ClientConfig><ServerName>srv</ClientConfig>")}) {
        // The boxes of the round before are dropped, so that the count below starts at zero for
        // each content.
        zyltest::scriptedDialogs().clear();
        if (content.isEmpty()) {
            QFile::remove(m_tree.configFile());
        } else {
            m_tree.writeConfig(content);
        }
        clsConfig config;
        // Three reads follow the failed load, and still only one box is expected: the object
        // neither tries the file again nor reports it again. The reads fall back to the same
        // defaults as for missing elements, and the array is still built.
        EXPECT_EQ(config.ServerName(), "");
        EXPECT_EQ(config.PortNumber(), "0");
        EXPECT_FALSE(zyl::IsEmpty(config.GetAllValues()));
        // A reference to the live list, not a copy: the box of the second object is seen through
        // it further down.
        const auto& records = zyltest::scriptedDialogs().records();
        ASSERT_EQ(records.size(), 1) << (content.isEmpty() ? "missing file" : "not XML");
        EXPECT_EQ(records.at(0).text, "Unable to load file: " + m_tree.configFile());
        EXPECT_EQ(records.at(0).title, "ZYL - Error");
        EXPECT_EQ(records.at(0).icon(), zyl::vb::Critical);
        EXPECT_EQ(records.at(0).buttons(), zyl::vb::OKOnly);
        // Nothing is read from this object; making it is enough to show the box.
        clsConfig second;
        EXPECT_EQ(records.size(), 2) << "every new object shows it again";
    }
}

}  // namespace
