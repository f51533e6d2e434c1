/*
 * Gives the printing tests one running host and the means to change its files, print and look at
 * the result. The host is started before the first test and stopped after the last. A test changes
 * settings or layouts through a FilesScope, prints, and then reads the open previews either as
 * laid out or as a saved PDF. Afterwards TearDown() closes the previews, and the destruction of
 * the fixture puts the files back.
 */
#include "PrintTestSupport.h"

#include "clsPrefWrapper.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// One host for the whole program (the server starts once), its grid showing the bill of
// material of P-1000 B.
class PrintHostEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        zyltest::LibraryHost::Options options;
        options.itemKey = QStringLiteral("P-1000");
        options.revision = QStringLiteral("B");
        zyltest::LibraryHost& h = printtest::host();
        ASSERT_TRUE(h.start(options)) << h.errorString().toStdString();
    }
    void TearDown() override { printtest::host().stop(); }
};
}  // namespace

// Runs while the program's static objects are made, because an environment has to be registered
// before the tests start. Googletest owns the object and deletes it; the variable exists just to
// make the call.
static ::testing::Environment* const kPrintHostEnvironment =
    ::testing::AddGlobalTestEnvironment(new PrintHostEnvironment);

namespace printtest {

QString folder(const char* key) { return modEnvironment::GetFolderPath(QString::fromLatin1(key)); }

FilesScope::~FilesScope() {
    // Files go back in reverse order of their first change. Each is removed first and rewritten
    // only if it existed, so a file that a test created disappears.
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
        QFile::remove(it->path);
        if (it->existed) zyltest::writeFile(it->path, it->bytes);
    }
}

void FilesScope::keep(const QString& path) {
    // The first state counts: when a test sets two preferences, the second call returns here and
    // the bytes from before the first change stay recorded.
    for (const Kept& kept : m_kept)
        if (kept.path == path) return;
    m_kept.push_back({path, QFileInfo::exists(path), zyltest::readFile(path)});
}

void FilesScope::write(const QString& path, const QByteArray& bytes) {
    // Has to come before the removal, or the file would be recorded as absent and lost at the end
    // of the scope.
    keep(path);
    QFile::remove(path);
    zyltest::writeFile(path, bytes);
}

void FilesScope::remove(const QString& path) {
    keep(path);
    QFile::remove(path);
}

void PrintTest::TearDown() {
    // This runs before the fixture's members are destroyed, so the previews close while the
    // wrapper and the test's files are still there.
    for (zyl::ReportPreview* preview : zyl::ReportPreview::openPreviews()) preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList PrintTest::boxes() const {
    QStringList out;
    for (const auto& record : zyltest::scriptedDialogs().records())
        if (record.kind == zyl::ScriptedDialogs::Kind::MsgBox)
            out << QStringLiteral("%1|%2|%3").arg(record.title, record.text).arg(record.icon());
    return out;
}

void PrintTest::setPreference(const QString& name, const QString& value) {
    const QString path = folder("SETTINGS_DIR") + QStringLiteral("zylpref.xml");
    // Recorded in the fixture's scope, so the preference holds for the rest of the test and not
    // just for this call.
    m_files.keep(path);
    clsPrefWrapper preferences;
    ASSERT_TRUE(preferences.LoadPref(path));
    ASSERT_TRUE(preferences.SetProperty(name, value));
    ASSERT_TRUE(preferences.CommitPref());
}

void PrintTest::setConnectData(const QList<std::pair<QString, QString>>& pairs) {
    const QString path = host().currentConnectionPath();
    m_files.keep(path);
    clsXmlWrapper record;
    QString error;
    ASSERT_TRUE(record.loadFile(path, error)) << error.toStdString();
    zyl::XmlNode data = record.selectSingleNode(QStringLiteral("//Connection/ConnectData"));
    ASSERT_FALSE(data.isNull());
    // The old entries all go, so the record holds exactly the given pairs, in their order; an
    // empty list leaves ConnectData without children.
    for (const zyl::XmlNode& child : data.elementChildren()) data.removeChild(child);
    for (const auto& [name, value] : pairs) {
        zyl::XmlNode element = record.createElement(name);
        element.setText(value);
        data.appendChild(element);
    }
    record.saveFile(path);
}

QList<zyl::ReportPreview*> previews() { return zyl::ReportPreview::openPreviews(); }

zyltest::PdfPages savedPdf(zyl::ReportPreview* preview, const QString& path) {
    // The file name must be planned before the action is triggered, because the action asks for it
    // while it runs.
    zyltest::scriptedDialogs().planText(path);
    preview->saveAsPdfAction()->trigger();
    return zyltest::readPdf(path);
}

QList<QStringList> pageTexts(zyl::ReportPreview* preview) {
    QList<QStringList> pages;
    // A reference into the preview's report, valid while the preview lives; the returned texts are
    // copies and may outlive it.
    const zyl::ReportDocument& document = preview->report().document();
    for (int p = 0; p < document.pageCount(); ++p) pages << document.pageTexts(p);
    return pages;
}

std::unique_ptr<zyl::FlexGrid> makeGrid(const QStringList& headings, const QList<QStringList>& rows) {
    auto grid = std::make_unique<zyl::FlexGrid>();
    grid->setCols(int(headings.size()));
    // One row more than the entries, for the headings: two entries make three rows, with entry 0
    // in row 1.
    grid->setRows(int(rows.size()) + 1);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    for (int c = 0; c < headings.size(); ++c) {
        grid->setTextMatrix(0, c, headings[c]);
        grid->setColWidth(c, 1200);
    }
    // A short entry leaves its remaining cells unset, and cells beyond the headings are dropped.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < headings.size(); ++c) grid->setTextMatrix(r + 1, c, rows[r][c]);
    return grid;
}

QStringList columnTexts(const zyl::FlexGridModel& grid, const QString& key) {
    QStringList texts;
    const int col = grid.ColIndex(key);
    if (col < 0) return texts;
    // Takes the stored texts of all data rows, hidden ones included; an unknown column has already
    // returned an empty list.
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) texts << grid.TextMatrix(r, col);
    return texts;
}

}  // namespace printtest
