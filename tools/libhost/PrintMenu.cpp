/*
 * Offers the report wrapper's printouts from a single table of entries, used both by the
 * interactive menu and by the unattended page export. The grid reports print the host's grid, the
 * classification tree and attributes come from fixed sample tables, and the category's objects are
 * read from the grid. Menu actions show a failure in a message box, while the export writes it to
 * stderr, goes on with the next entry and returns false at the end.
 */
#include "PrintMenu.h"

#include "LibraryHost.h"

#include "clsReportWrapper.h"

#include "Dialogs.h"
#include "FlexGrid.h"
#include "ReportPreview.h"
#include "Variant.h"
#include "VbError.h"

#include <QCoreApplication>
#include <QDate>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <cstdio>
#include <functional>
#include <memory>

namespace libhost {

namespace {

// The wrapper the menu prints through, for the program's run.
clsReportWrapper& printer() {
    // Built at the first print rather than at program load, so the application object can exist by
    // then.
    static clsReportWrapper wrapper;
    return wrapper;
}

// Follows the default locale, so the printed date looks different from one machine to another.
QString today() { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat); }

// A classification tree of three levels: (level, name, identifier) per node, captions in 0.
QVariant sampleTree() {
    // Parents stand before their children and the level alone gives the nesting: Steel at level 3
    // belongs to Metals, the nearest level 2 above it.
    const QStringList rows[] = {
        {"Level", "Category", "Identifier"}, {"1", "Materials", "MAT"},      {"2", "Metals", "MAT-MET"},
        {"3", "Steel", "MAT-MET-ST"},        {"3", "Aluminium", "MAT-MET-AL"}, {"2", "Plastics", "MAT-PLA"},
        {"3", "Polyamide", "MAT-PLA-PA"},    {"1", "Purchased parts", "BUY"}, {"2", "Motors", "BUY-MOT"},
        {"2", "Bearings", "BUY-BRG"}};
    const int n = int(std::size(rows));
    // Bounds are inclusive and the field comes first, the node second, so the table is turned
    // while copying. The ten rows give nodes 0 to 9, and element (2, 3) is "MAT-MET-ST".
    zyl::VbArray nodes = zyl::VbArray::make2(0, 2, 0, n - 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 3; ++j) nodes.set(j, i, rows[i][j]);
    return zyl::vbArray(nodes);
}

// The attributes of a category: nine fields per attribute, captions in 0.
QVariant sampleAttributes() {
    // Each row needs all nine fields, blank ones included, because the copy loop reads indexes 0
    // to 8 without checking the length. "Between" fills both value fields, and "In list" packs its
    // choices into the first, parted by semicolons.
    const QStringList rows[] = {
        {"Name", "Type", "Mandatory", "Unit update", "Unit of measure", "UOM group", "Validation", "Value 1", "Value 2"},
        {"DIAMETER", "Number", "Yes", "Yes", "mm", "Length", "Between", "1", "500"},
        {"MATERIAL", "Text", "Yes", "No", "", "", "In list", "Steel;Aluminium", ""},
        {"POWER", "Number", "No", "Yes", "kW", "Power", "Greater than", "0", ""},
        {"SPEED", "Number", "No", "Yes", "rpm", "Speed", "Less than", "6000", ""},
        {"COATING", "Text", "No", "No", "", "", "", "", ""}};
    const int n = int(std::size(rows));
    // Field first, attribute second, as in sampleTree: element (7, 1) is "1" and (8, 1) is "500",
    // the limits of DIAMETER.
    zyl::VbArray attrs = zyl::VbArray::make2(0, 8, 0, n - 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 9; ++j) attrs.set(j, i, rows[i][j]);
    return zyl::vbArray(attrs);
}

// The objects of a category: the structure grid's items as a rowset.
QVariant sampleObjects(zyltest::LibraryHost& host) {
    QString rows;
    const zyl::FlexGrid* grid = host.grid();
    // Columns are looked up by key, so the rowset does not depend on their order in the grid.
    const int key = grid->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
    const int revision = grid->ColIndex(QStringLiteral("ITEM.REVISION"));
    const int name = grid->ColIndex(QStringLiteral("ITEM.ITEM_NAME"));
    // Starts below the fixed rows, which hold headings and not items.
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        // A negative index means the column is absent and gives an empty attribute. Escaping keeps
        // a quote or ampersand in an item's name from breaking the XML.
        auto text = [&](int c) { return c < 0 ? QString() : grid->TextMatrix(r, c).toHtmlEscaped(); };
        // The three texts go in with one arg() call, so a "%2" inside an item's key is not taken
        // for a place marker.
        rows += QStringLiteral("<z:row ITEM.ITEM_KEY=\"%1\" ITEM.ITEM_NAME=\"%2\" ITEM.REVISION=\"%3\" TYPE=\"ITEM\"/>")
                    .arg(text(key), text(name), text(revision));
    }
    // The root declares the rs and z prefixes that the rows use. A grid without items still gives
    // a well-formed document with an empty data element.
    return QStringLiteral("<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>") + rows +
           QStringLiteral("</rs:data></xml>");
}

using Print = std::function<void(zyltest::LibraryHost&, bool save)>;

// One printout. The name goes into file names and is also compared in addPrintMenu to leave out
// the grid reports, so a renamed entry must be changed there too.
struct Entry {
    const char* name;   // file names of --print-pages
    const char* label;  // menu
    Print print;
};

// The list is static and never changed after it is built, so menu actions can hold references to
// its entries for the program's run. Its order is the order in the menu and in the export.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {"contents", "Grid &contents...",
         [](zyltest::LibraryHost& host, bool) {
             printer().printGridContents(host.grid(), QStringLiteral("Structure contents"),
                                         QStringLiteral("Structure of %1 %2").arg(host.options().itemKey, host.options().revision),
                                         QStringLiteral("Items"), QStringLiteral("Printed %1").arg(today()),
                                         QStringLiteral("End of the structure"), false, 0, false);
         }},
        {"structure", "Grid &structure...",
         [](zyltest::LibraryHost& host, bool) {
             printer().printGridStructure(host.grid(), QStringLiteral("Structure"),
                                          QStringLiteral("Structure of %1 %2").arg(host.options().itemKey, host.options().revision),
                                          QStringLiteral("Bill of material"), QStringLiteral("Printed %1").arg(today()),
                                          QStringLiteral("End of the structure"), false, 0, false);
         }},
        {"picture", "Grid &picture...",
         [](zyltest::LibraryHost& host, bool) {
             printer().printGrid(host.grid(), QStringLiteral("Grid picture"),
                                 QStringLiteral("Structure of %1 %2").arg(host.options().itemKey, host.options().revision),
                                 QStringLiteral("As shown"), QStringLiteral("Printed %1").arg(today()), QString(), false,
                                 0, false);
         }},
        {"tree", "Classification &tree...",
         [](zyltest::LibraryHost& host, bool save) {
             printer().printsaveClassificationTree(sampleTree(), QStringLiteral("Classification tree"),
                                                   QStringLiteral("Originator:"), host.options().user,
                                                   QStringLiteral("Date:"), today(), QStringLiteral("Materials"), save);
         }},
        {"attributes", "Category &attributes...",
         [](zyltest::LibraryHost& host, bool save) {
             printer().printsaveCategoryAttrs(sampleAttributes(), QStringLiteral("Category attributes"),
                                              QStringLiteral("Originator:"), host.options().user,
                                              QStringLiteral("Date:"), today(), QStringLiteral("Category Motors"),
                                              QStringLiteral("Name:"), QStringLiteral("Motors"), QStringLiteral("ID:"),
                                              QStringLiteral("BUY-MOT"), QStringLiteral("Attributes"), save);
         }},
        {"objects", "Category &objects...",
         [](zyltest::LibraryHost& host, bool save) {
             // Read from the grid at each print, so the report follows the structure loaded at
             // that moment; the category's name and identifier are fixed texts.
             QVariant objects = sampleObjects(host);
             printer().printsaveCategoryObjs(objects, QStringLiteral("Item"), QStringLiteral("Description"),
                                             QStringLiteral("Revision"), QStringLiteral("Type"),
                                             QStringLiteral("Category objects"), QStringLiteral("Originator:"),
                                             host.options().user, QStringLiteral("Date:"), today(),
                                             QStringLiteral("Category Pumps"), QStringLiteral("Name:"),
                                             QStringLiteral("Pumps"), QStringLiteral("ID:"), QStringLiteral("BUY-PMP"),
                                             QStringLiteral("Objects"), save);
         }},
    };
    return list;
}

// Stops every exception here, since one must not leave a slot and pass through Qt's event loop.
void run(const QString& what, const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        // currentError() reads the exception being handled, so it has to be called inside the
        // catch block.
        const zyl::VbError error = zyl::currentError();
        zyl::MsgBox(QStringLiteral("%1: %2 (%3)").arg(what, error.description()).arg(error.number()), zyl::vb::Critical,
                    QStringLiteral("Library host"));
    }
}

}  // namespace

// The actions capture the host by reference, so it must outlive the menu. The label is captured by
// value because it is local to the loop.
void addPrintMenu(zyltest::LibraryHost& host, QMenuBar* menuBar) {
    QMenu* menu = menuBar->addMenu(QStringLiteral("&Print"));
    for (const Entry& entry : entries()) {
        const QString label = QString::fromUtf8(entry.label);
        menu->addAction(label, [&host, &entry, label] { run(label, [&] { entry.print(host, false); }); });
    }
    menu->addSeparator();
    for (const Entry& entry : entries()) {
        // The grid reports ignore the save flag, so they get no workbook action.
        if (QByteArray(entry.name) == "contents" || QByteArray(entry.name) == "structure" ||
            QByteArray(entry.name) == "picture")
            continue;
        // Strips the shortcut mark and the dots: "Classification &tree..." becomes "Classification
        // tree", and the action reads "Save classification tree as a workbook".
        const QString label = QString::fromUtf8(entry.label).remove(QLatin1Char('&')).remove(QStringLiteral("..."));
        menu->addAction(QStringLiteral("Save %1 as a workbook").arg(label.toLower()), [&host, &entry, label] {
            run(label, [&] { entry.print(host, true); });
            host.window()->statusBar()->showMessage(QStringLiteral("%1 saved in the work folder").arg(label));
        });
    }
}

// Each entry has its own try block, so one failed report does not keep the others from being
// written.
bool savePrintedPages(zyltest::LibraryHost& host, const QString& prefix) {
    bool ok = true;
    for (const Entry& entry : entries()) {
        try {
            entry.print(host, false);
            const QList<zyl::ReportPreview*> previews = zyl::ReportPreview::openPreviews();
            // Thrown inside the try block, so a print that opens nothing is reported like one that
            // raised an error.
            if (previews.isEmpty()) throw zyl::VbError(5, QStringLiteral("no preview opened"));
            zyl::Report& report = previews.last()->report();
            const QString base = prefix + QLatin1Char('-') + QString::fromUtf8(entry.name);
            // Pages count from 0 but file names from 1: with prefix "out", a contents report of
            // two pages gives out-contents-1.png and out-contents-2.png.
            for (int page = 0; page < report.pageCount(); ++page)
                report.pageImage(page, 72).save(base + QStringLiteral("-%1.png").arg(page + 1));
            report.exportPdf(base + QStringLiteral(".pdf"));
            // Lets pending show and paint events run, so that the picture taken next has the
            // preview's window drawn.
            QCoreApplication::processEvents();
            previews.last()->grab().save(base + QStringLiteral("-preview.png"));
            // Closes all previews, so that the next entry's emptiness check and last() do not meet
            // these.
            for (zyl::ReportPreview* preview : previews) preview->close();
        } catch (...) {
            std::fprintf(stderr, "libhost: %s: %s\n", entry.name, qPrintable(zyl::currentError().description()));
            ok = false;
        }
    }
    return ok;
}

}  // namespace libhost
