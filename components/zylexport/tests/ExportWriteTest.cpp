// The export's file: CSV with quoted cells, XML with every value encoded by the document,
// written whole or not at all.

#include "IclsExport.h"

#include "TestSupport.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
              "OBJECT,ITEM\nITEM.ITEM_KEY,P-1100\nITEM.ITEM_NAME,\"Motor, \"\"large\"\" <&>\"\n\n"
              "ITEM.ITEM_KEY,CHILD_LINKS.FIND_NO\nP-1100,\nP-1110,10\n");

    const QString xml = dir.filePath("out.XML");
    ASSERT_TRUE(zylexport::IclsExport::write(exportSample(), xml));
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.load(xml));
    EXPECT_EQ(doc.selectSingleNode("/EXPORT/OBJECT/@TYPE").text(), "ITEM");
    EXPECT_EQ(doc.selectSingleNode("/EXPORT/OBJECT/FIELD[@NAME='ITEM.ITEM_NAME']").text(), "Motor, \"large\" <&>");
    EXPECT_EQ(doc.selectNodes("/EXPORT/STRUCTURE/ROW").length(), 2);
}

// The CSV heads its columns as the user reads them; a field without a caption keeps its name,
// and the XML file keeps the names.
TEST(ExportWrite, CsvHeadingsAreTheCaptions) {
    QTemporaryDir dir;
    zylexport::IclsExport::Export data = exportSample();
    data.structureFields.prepend("FLAGS.LEVEL");
    data.structureRows = {{"0", "P-1100", ""}, {"1", "P-1110", "10"}};
    data.captions = {{"FLAGS.LEVEL", "Level"}, {"ITEM.ITEM_KEY", "Item key"}, {"CHILD_LINKS.FIND_NO", "Find no."}};
    const QString csv = dir.filePath("out.csv");
    ASSERT_TRUE(zylexport::IclsExport::write(data, csv));
    EXPECT_EQ(zyltest::readFile(csv),
              "OBJECT,ITEM\nItem key,P-1100\nITEM.ITEM_NAME,\"Motor, \"\"large\"\" <&>\"\n\n"
              "Level,Item key,Find no.\n0,P-1100,\n1,P-1110,10\n");
    const QString xml = dir.filePath("out.xml");
    ASSERT_TRUE(zylexport::IclsExport::write(data, xml));
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.load(xml));
    EXPECT_EQ(doc.selectSingleNode("/EXPORT/STRUCTURE/ROW[2]/FIELD[@NAME='CHILD_LINKS.FIND_NO']").text(), "10");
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
