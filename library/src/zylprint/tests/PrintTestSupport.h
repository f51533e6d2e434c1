#pragma once
// What the printing library's tests share: the host of the program (one shared host, started
// once; testsupport/host) with the bill of material of P-1000 B in its grid, the printing
// wrapper, the preview windows a print opened (saved as PDF through the scripted dialogs
// service and read back), files of the per-user tree put back after a test, the user's
// preferences and connection record changed for a test, and small grids.

#include "HostEnvironment.h"
#include "LibraryHost.h"
#include "PrintedOutput.h"
#include "TestSupport.h"

#include "Collection.h"
#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "ReportPreview.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace printtest {

inline zyltest::LibraryHost& host() { return zyltest::HostEnvironment::host(); }

// A folder of the host's per-user tree ("REPORTS_DIR"), ending in "/".
QString folder(const char* key);

// Puts files back as they were (their bytes, or their absence) when the scope ends.
class FilesScope {
public:
    FilesScope() = default;
    FilesScope(const FilesScope&) = delete;
    FilesScope& operator=(const FilesScope&) = delete;
    ~FilesScope();
    // Remembers the file before the test changes it; then writes or removes it.
    void keep(const QString& path);
    void write(const QString& path, const QByteArray& bytes);
    void remove(const QString& path);

private:
    struct Kept {
        QString path;
        bool existed;
        QByteArray bytes;
    };
    std::vector<Kept> m_kept;
};

// The base of the printing tests: the scripted dialogs cleared, files put back and the
// previews a test opened closed afterwards.
class PrintTest : public ::testing::Test {
protected:
    void TearDown() override;
    zyl::ScriptedDialogs& dialogs() { return zyltest::scriptedDialogs(); }
    // The message boxes recorded, as "title|text|icon".
    QStringList boxes() const;
    // Sets a preference of the user's "zylpref.xml" ("CMB_PRINT_ORIENTATION /@CAPTION").
    void setPreference(const QString& name, const QString& value);
    // Rewrites "CurrentConnection.xml" with these ConnectData pairs (name, value).
    void setConnectData(const QList<std::pair<QString, QString>>& pairs);

    FilesScope m_files;
    zyltest::ScriptedDialogsScope m_dialogScope;
};

// The preview windows open now, oldest first.
QList<zyl::ReportPreview*> previews();
// Saves a preview's pages as a PDF through its "Save as PDF" tool (the scripted dialogs
// service answers the file name) and reads it back.
zyltest::PdfPages savedPdf(zyl::ReportPreview* preview, const QString& path);
// The texts of a preview's pages, as laid out.
QList<QStringList> pageTexts(zyl::ReportPreview* preview);

// A grid with one fixed row (headings), a row of cells per entry of `rows` (all columns
// 1200 twips wide).
std::unique_ptr<zyl::FlexGrid> makeGrid(const QStringList& headings, const QList<QStringList>& rows);

// The texts of a grid's column, from the first data row.
QStringList columnTexts(const zyl::FlexGridModel& grid, const QString& key);

}  // namespace printtest
