#pragma once
// Shared by the fragment builder tests: Variant lists and tables, the expected
// error check, and the metadata component registered over small definitions.

#include "zylmetadata2.h"

#include "Automation.h"
#include "Collection.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace clsutilstest {

// Texts the builders' tests share: a value holding every character XML escapes, its encoded
// form, and the descriptions of the errors the builders raise.
inline const QString kNasty = QStringLiteral("R&D <\"x\"> 'q'");
inline const QString kNastyEncoded = QStringLiteral("R&amp;D &lt;&quot;x&quot;&gt; &apos;q&apos;");
inline const QString kSubscript = QStringLiteral("Subscript out of range");
inline const QString kMismatch = QStringLiteral("Type mismatch");
inline const QString kNoKey = QStringLiteral("Invalid procedure call or argument");

// A collection of keyed values, in the order given.
inline zyl::Collection collection(std::initializer_list<std::pair<const char*, QVariant>> items) {
    zyl::Collection c;
    for (const auto& [key, value] : items) c.Add(value, QString::fromLatin1(key));
    return c;
}

// A list from index `lower` (0 unless given).
inline QVariant list(std::initializer_list<QVariant> entries, int lower = 0) {
    return zyl::vbArray(zyl::VbArray::fromList(QVariantList(entries), lower));
}

// A two-dimensional table from rows of equal length, rows and columns from 0.
inline QVariant table(std::initializer_list<std::initializer_list<QVariant>> rows) {
    const int columns = rows.size() ? int(rows.begin()->size()) : 0;
    zyl::VbArray a = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, columns - 1);
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (const QVariant& v : row) a.at(r, c++) = v;
        ++r;
    }
    return zyl::vbArray(a);
}

// A field table: one row per field, column 0 the name, column 1 a role mark.
inline QVariant fieldTable(const QStringList& fields) {
    zyl::VbArray a = zyl::VbArray::make2(0, int(fields.size()) - 1, 0, 1);
    for (int i = 0; i < fields.size(); ++i) {
        a.at(i, 0) = fields[i];
        a.at(i, 1) = QStringLiteral("TRG");
    }
    return zyl::vbArray(a);
}

// Runs `call`, expecting a VbError with this number and description.
inline void expectError(const std::function<void()>& call, qint32 number, const QString& description) {
    try {
        call();
        ADD_FAILURE() << "no error; expected: " << description.toStdString();
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), number) << e.description().toStdString();
        EXPECT_EQ(e.description(), description);
    }
}

// The metadata component registered over definitions of ITEM with one virtual field.
class MetaDataFixture : public ::testing::Test {
protected:
    static constexpr const char* kDefinitions = R"(<OBJECT_DEFINITIONS VERSION="1">
  <OBJECT ID="ITEM">
    <ATTRS>
      <ATTR ID="ITEM.ITEM_KEY" TYPE="STRING" KEY="1"/>
      <ATTR ID="ITEM.REVISION" TYPE="STRING" KEY="2"/>
      <ATTR ID="ITEM.STATUS" TYPE="STRING"/>
      <ATTR ID="ITEM.HAS_CHILDREN" TYPE="STRING" VIRTUAL="1"/>
    </ATTRS>
  </OBJECT>
</OBJECT_DEFINITIONS>)";

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("objdef.xml"));
        zyltest::writeFile(path, kDefinitions);
        registerZylMetadata2Component();
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        ASSERT_TRUE(zyl::CallByName(meta.get(), QStringLiteral("LoadMetaData"), {path}).toBool());
    }
    void TearDown() override { registerZylMetadata2Component(); }

    // Takes the component away, as on a machine where it is not installed.
    static void removeMetaDataComponent() { zyl::unregisterComponent(QStringLiteral("zylmetadata2.IMetaData")); }

    QTemporaryDir m_dir;
};

}  // namespace clsutilstest
