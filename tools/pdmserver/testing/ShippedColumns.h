#pragma once
// The columns of the shipped workspace templates and grid layouts (data/KvoPLM/config): every
// "GRID_COLS" element's children, "TYPE.FIELD" in their order. Read by the test that every
// shipped column is defined and served, and by the benchmarks, which ask for the columns a
// user's workspace asks for instead of a copy of them.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

namespace pdmtest {

// The shipped per-user tree's configuration folder (data/KvoPLM/config of the source tree).
inline QString shippedConfigDir() { return QStringLiteral(PDMSERVER_SHIPPED_CONFIG_DIR); }

struct GridColumns {
    QString file;     // relative to the configuration folder: "templates/Item structure.zylitmst"
    QString id;       // the GRID_COLS element's ID ("MAIN", "SP_DOC")
    QStringList columns;
};

// Every GRID_COLS of one file, in document order; none when the file cannot be read.
inline std::vector<GridColumns> gridColumnsOf(const QString& relativePath) {
    std::vector<GridColumns> grids;
    QFile file(shippedConfigDir() + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly)) return grids;
    QXmlStreamReader xml(&file);
    int depthInGrid = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depthInGrid > 0) {
                if (depthInGrid == 1) grids.back().columns << xml.name().toString();
                ++depthInGrid;
            } else if (xml.name() == QLatin1String("GRID_COLS")) {
                grids.push_back({relativePath, xml.attributes().value(QLatin1String("ID")).toString(), {}});
                depthInGrid = 1;
            }
        } else if (token == QXmlStreamReader::EndElement && depthInGrid > 0) {
            --depthInGrid;
        }
    }
    return grids;
}

// The columns of one GRID_COLS of a shipped file ("templates/Item structure.zylitmst", "MAIN").
inline QStringList shippedColumns(const QString& relativePath, const QString& gridId) {
    for (const GridColumns& grid : gridColumnsOf(relativePath))
        if (grid.id == gridId) return grid.columns;
    return {};
}

// Every GRID_COLS of every shipped template and settings file.
inline std::vector<GridColumns> allShippedGridColumns() {
    std::vector<GridColumns> all;
    for (const char* folder : {"templates", "settings"}) {
        const QDir dir(shippedConfigDir() + QLatin1Char('/') + QLatin1String(folder));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            for (GridColumns& grid : gridColumnsOf(QLatin1String(folder) + QLatin1Char('/') + name)) all.push_back(std::move(grid));
    }
    return all;
}

}  // namespace pdmtest
