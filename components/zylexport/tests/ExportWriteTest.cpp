// The export's file: CSV with quoted cells, XML with every value encoded by the document,
// written whole or not at all.

#include "IclsExport.h"

#include "TestSupport.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

zylexport::IclsExport::Export exportSample() {
    zylexport::IclsExport::Export data;
    data.objectType = "ITEM";
    data.fields = {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"};
    data.values = {"P-1100", "Motor, \"large\" <&>"};
    data.structureFields = {"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO"};
    data.structureRows = {{"P-1100", ""}, {"P-1110", "10"}};
    return data;
}

}  // namespace

TEST(ExportWrite, CsvAndXmlFiles) {
    QTemporaryDir dir;
    const QString csv = dir.filePath("out.csv");
    ASSERT_TRUE(zylexport::IclsExport::write(exportSample(), csv));
    EXPECT_EQ(zyltest::readFile(csv),
              "Object type,ITEM\nITEM.ITEM_KEY,P-1100\nITEM.ITEM_NAME,\"Motor, \"\"large\"\" <&>\"\n\n"
              "ITEM.ITEM_KEY,CHILD_LINKS.FIND_NO\nP-1100,\nP-1110,10\n");

    const QString xml = dir.filePath("out.XML");
    ASSERT_TRUE(zylexport::IclsExport::write(exportSample(), xml));
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.load(xml));
    EXPECT_EQ(doc.selectSingleNode("/EXPORT/OBJECT/@TYPE").text(), "ITEM");
    EXPECT_EQ(doc.selectSingleNode("/EXPORT/OBJECT/FIELD[@NAME='ITEM.ITEM_NAME']").text(), "Motor, \"large\" <&>");
    EXPECT_EQ(doc.selectNodes("/EXPORT/STRUCTURE/ROW").length(), 2);
}

// The CSV shows what the windows show: columns headed by their captions, the type by its
// caption and a list's values by theirs (a field without a caption keeps its name, a value
// without one stays as stored); the XML file keeps the names and the stored values.
TEST(ExportWrite, CsvHeadingsAndListValuesAreTheCaptions) {
    QTemporaryDir dir;
    zylexport::IclsExport::Export data = exportSample();
    data.fields << "ITEM.STATUS";
    data.values << "RELEASED";
    data.structureFields = {"FLAGS.LEVEL", "ITEM.ITEM_KEY", "ITEM.STATUS", "CHILD_LINKS.FIND_NO"};
    data.structureRows = {{"0", "P-1100", "RELEASED", ""}, {"1", "P-1110", "NEW_STATE", "10"}};
    data.captions = {{"FLAGS.LEVEL", "Level"}, {"ITEM.ITEM_KEY", "Item key"}, {"ITEM.STATUS", "Status"},
                     {"CHILD_LINKS.FIND_NO", "Find no."}};
    data.typeCaption = "Item";
    data.valueCaptions = {{"ITEM.STATUS", {{"RELEASED", "Released"}, {"UNDEFINED", "In work"}}}};
    const QString csv = dir.filePath("out.csv");
    ASSERT_TRUE(zylexport::IclsExport::write(data, csv));
    EXPECT_EQ(zyltest::readFile(csv),
              "Object type,Item\nItem key,P-1100\nITEM.ITEM_NAME,\"Motor, \"\"large\"\" <&>\"\nStatus,Released\n\n"
              "Level,Item key,Status,Find no.\n0,P-1100,Released,\n1,P-1110,NEW_STATE,10\n");
    const QString xml = dir.filePath("out.xml");
    ASSERT_TRUE(zylexport::IclsExport::write(data, xml));
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.load(xml));
    EXPECT_EQ(doc.selectSingleNode("/EXPORT/STRUCTURE/ROW[2]/FIELD[@NAME='CHILD_LINKS.FIND_NO']").text(), "10");
    EXPECT_EQ(doc.selectSingleNode("/EXPORT/STRUCTURE/ROW[1]/FIELD[@NAME='ITEM.STATUS']").text(), "RELEASED");
}

// A date in the CSV as the grids show it (the user's date form), in the XML as stored; a value of
// a date field that is no date (an empty one, "FOREVER") stays as it is.
TEST(ExportWrite, CsvDatesAreInTheUsersForm) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QTemporaryDir dir;
    zylexport::IclsExport::Export data = exportSample();
    data.fields = {"ITEM.ITEM_KEY", "ITEM.CREATE_DATE", "ITEM.DATE_EFF_THRU"};
    data.values = {"P-1100", "10/01/2023", "FOREVER"};
    data.structureFields = {"ITEM.ITEM_KEY", "ITEM.CREATE_DATE"};
    data.structureRows = {{"P-1100", "10/01/2023"}, {"P-1110", ""}};
    data.dateFields = {"ITEM.CREATE_DATE", "ITEM.DATE_EFF_THRU"};
    const QString csv = dir.filePath("out.csv");
    ASSERT_TRUE(zylexport::IclsExport::write(data, csv));
    QLocale::setDefault(before);
    EXPECT_EQ(zyltest::readFile(csv),
              "Object type,ITEM\nITEM.ITEM_KEY,P-1100\nITEM.CREATE_DATE,01/10/2023\nITEM.DATE_EFF_THRU,FOREVER\n\n"
              "ITEM.ITEM_KEY,ITEM.CREATE_DATE\nP-1100,01/10/2023\nP-1110,\n");
    const QString xml = dir.filePath("out.xml");
    ASSERT_TRUE(zylexport::IclsExport::write(data, xml));
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.load(xml));
    EXPECT_EQ(doc.selectSingleNode("/EXPORT/OBJECT/FIELD[@NAME='ITEM.CREATE_DATE']").text(), "10/01/2023");
}

TEST(ExportWrite, ANameWithoutTheFilesExtensionGetsIt) {
    const struct {
        const char* given;
        const char* path;
    } cases[] = {
        {"/home/anna/pump", "/home/anna/pump.csv"},
        {"/home/anna/pump.CSV", "/home/anna/pump.CSV"},
        {"/home/anna/pump.xml", "/home/anna/pump.xml"},
        {"/home/anna/P-1000 B.v2", "/home/anna/P-1000 B.v2.csv"},
    };
    for (const auto& c : cases) EXPECT_EQ(zylexport::IclsExport::withExtension(c.given), QString::fromUtf8(c.path)) << c.given;
}

TEST(ExportWrite, AFileThatCannotBeWrittenLeavesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/folder/out.csv");
    EXPECT_FALSE(zylexport::IclsExport::write(exportSample(), path));
    EXPECT_FALSE(QFile::exists(path));
    // Only the finished file is ever in the folder.
    const QString kept = dir.filePath("kept.csv");
    zyltest::writeFile(kept, "old");
    ASSERT_TRUE(zylexport::IclsExport::write(exportSample(), kept));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.csv"});
}
