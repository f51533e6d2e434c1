#pragma once
// The library host's "Print" menu: the printing library ("zylprint.IclsPrint", through the
// printing wrapper clsReportWrapper) on the host's structure grid (its contents, its
// structure, its picture) and on a sample classification tree and category (its attributes
// and its objects), each in a preview window from which a person prints on paper or saves a
// PDF; the tree and the category also saved as workbooks in the work folder.

#include <QString>

class QMenuBar;

namespace zyltest {
class LibraryHost;
}

namespace libhost {

void addPrintMenu(zyltest::LibraryHost& host, QMenuBar* menuBar);

// Prints every report of the menu and saves the pages of each preview as PNG files
// (PREFIX-<report>-<page>.png), as a PDF file (PREFIX-<report>.pdf) and the preview window
// itself (PREFIX-<report>-preview.png), closing the previews;
// false with a message on standard error when one fails.
bool savePrintedPages(zyltest::LibraryHost& host, const QString& prefix);

}  // namespace libhost
