// A column added to a shipped template or grid layout is added in one checked step: each
// server column ("TYPE.FIELD") of every shipped GRID_COLS must be defined in the object definitions the client
// downloads (objdef.xml) and served by this server (its schema), else the column would come
// back empty without a word.

#include "Schema.h"
#include "ShippedColumns.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

namespace {

// Every ATTR ID of objdef.xml: the fields of the object types and the attributes of links.
QSet<QString> definedColumns() {
    QSet<QString> defined;
    QFile file(pdmtest::shippedConfigDir() + QStringLiteral("/download/objdef.xml"));
    if (!file.open(QIODevice::ReadOnly)) return defined;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("ATTR"))
            defined.insert(xml.attributes().value(QLatin1String("ID")).toString());
    return defined;
}

// Whether a rowset of this server fills the column: a field of the type or of a history table
// (stored or computed when read), an attribute of a link (under its name or the name its attributes are read under),
// or a flag of a tree row.
bool servedColumn(const pdm::Schema& schema, const QString& column) {
    const qsizetype dot = column.indexOf(QLatin1Char('.'));
    if (dot <= 0) return false;
    const QString table = column.left(dot), field = column.mid(dot + 1);
    if (table == QLatin1String("FLAGS")) return true;
    if (const pdm::TypeDef* type = schema.type(table))
        if (type->hasField(field) || type->computed.contains(field)) return true;
    // The histories answer "ITEM_VAULT_HISTORY.ACTION" (the object's type, then the history's
    // table) from the server's own table of that history.
    for (const pdm::TypeDef& history : schema.types())
        if (history.internal && table.endsWith(QLatin1Char('_') + history.name) &&
            schema.type(table.left(table.size() - history.name.size() - 1)) && history.hasField(field))
            return true;
    for (const pdm::LinkDef& link : schema.links())
        if ((link.name == table || link.reverseName == table || link.attrTable == table) && link.attr(field)) return true;
    // The tree methods compute the local alternates of each structure line (docs/PROTOCOL.md,
    // section 6): no link stores them.
    return column == QLatin1String("CHILD_LINKS.ALTERNATES");
}

TEST(ShippedColumns, EveryColumnOfEveryTemplateAndLayoutIsDefinedAndServed) {
    const std::vector<pdmtest::GridColumns> grids = pdmtest::allShippedGridColumns();
    ASSERT_GT(grids.size(), 14u) << "the shipped templates were not read from " << pdmtest::shippedConfigDir().toStdString();
    const QSet<QString> defined = definedColumns();
    ASSERT_FALSE(defined.isEmpty());
    const pdm::Schema& schema = pdm::Schema::instance();
    int columns = 0;
    for (const pdmtest::GridColumns& grid : grids) {
        for (const QString& column : grid.columns) {
            // A column without a table ("NO" of the trace pane, the attributes grid's
            // "ATTR_NAME") is the grid's own, not a value of the server.
            if (!column.contains(QLatin1Char('.'))) continue;
            ++columns;
            const std::string where = (grid.file + QStringLiteral(" (") + grid.id + QStringLiteral("): ") + column).toStdString();
            EXPECT_TRUE(defined.contains(column)) << where << " is not in objdef.xml";
            EXPECT_TRUE(servedColumn(schema, column)) << where << " is not served by the sample server";
        }
    }
    EXPECT_GT(columns, 100);
}

// The reading itself: the structure template's main grid, in its order.
TEST(ShippedColumns, ATemplatesMainGridIsReadInOrder) {
    const QStringList main =
        pdmtest::shippedColumns(QStringLiteral("templates/Item structure.zylitmst"), QStringLiteral("MAIN"));
    ASSERT_GE(main.size(), 4);
    EXPECT_EQ(main.mid(0, 4), (QStringList{"ITEM.ITEM_KEY", "ITEM.REVISION", "CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY"}));
    EXPECT_TRUE(pdmtest::shippedColumns(QStringLiteral("templates/Item structure.zylitmst"), QStringLiteral("NONE")).isEmpty());
}

}  // namespace
