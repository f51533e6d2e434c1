// The report's preview window: modeless and owning its report, refused while a modal window
// is open and then shown modally, "Save as PDF" through the dialogs service; and the dialogs
// service's member that opens documents with the desktop's program.
#include "ReportTestSupport.h"

#include "Dialogs.h"
#include "ReportPreview.h"

#include "PrintedOutput.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace reporttest;
using zyltest::raisedError;

namespace {

// Gives each test a folder, scripted dialogs in place of real ones, and a way to make reports
// ready to show. The windows left open are removed in TearDown, while these members still exist.
class ReportPreviewTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (zyl::ReportPreview* preview : zyl::ReportPreview::openPreviews()) preview->close();
        // Closing a window only schedules its deletion. No event loop runs here to carry it out,
        // so the deferred deletions are sent by hand; otherwise windows and their reports would
        // live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns a loaded report of five records that has not been run. The caption is what the
    // preview shows as its window title.
    std::unique_ptr<zyl::Report> makeReport(const QString& caption) {
        auto report = std::make_unique<CountingReport>(5);
        report->LoadLayout(writeLayout(m_dir, layoutText()));
        report->setCaption(caption);
        return report;
    }
    QTemporaryDir m_dir;
    zyltest::ScriptedDialogsScope m_dialogs;
};

TEST_F(ReportPreviewTest, AModelessPreviewIsCaptionedAsTheReportSaysAndOwnsItUntilClosed) {
    std::unique_ptr<zyl::Report> report = makeReport(QStringLiteral("Items of P-1000"));
    // The unique_ptr is emptied when the window takes the report, so the report's life is followed
    // through a QPointer, which turns null when the object is destroyed.
    QPointer<zyl::Report> watched = report.get();
    zyl::ReportPreview* preview = zyl::ReportPreview::showReport(report, false);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(report, nullptr);  // the window has it now
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(preview->windowTitle(), "Items of P-1000");
    EXPECT_EQ(preview->objectName(), zyl::ReportPreview::objectNameOfPreview());
    // Nobody has called Run(); showing the report does it.
    EXPECT_TRUE(watched->hasRun());
    EXPECT_EQ(zyl::ReportPreview::openPreviews(), QList<zyl::ReportPreview*>{preview});
    preview->close();
    // The report goes with the window, and the window goes only when its deferred deletion is
    // delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

// exec() blocks, so everything that should happen while the modal window is open is planned
// beforehand as a callback.
TEST_F(ReportPreviewTest, WhileAModalWindowIsOpenAModelessPreviewIsRefusedAndAModalOneReturnsWhenClosed) {
    QDialog modal;
    modal.setObjectName(QStringLiteral("someModalWindow"));
    std::unique_ptr<zyl::Report> report = makeReport(QStringLiteral("Modal preview"));
    // Starts with number 0, so the checks after exec() fail if the callback never ran.
    zyl::VbError refused(0, QString());
    QString modalTitle;
    bool returned = false;
    zyltest::whenModalShown([&](QDialog*) {
        refused = raisedError([&] { zyl::ReportPreview::showReport(report, false); });
        if (!report) return;  // refused must leave the report with the caller
        // The modal preview blocks as well, so its own callback has to be in place before it is
        // shown.
        zyltest::whenModalShown([&](QDialog* preview) { modalTitle = preview->windowTitle(); });
        // The window is already gone when a modal call returns, so there is no pointer to hand
        // back.
        EXPECT_EQ(zyl::ReportPreview::showReport(report, true), nullptr);
        // Reached only when the modal call has come back, which is what the check after exec()
        // asks for.
        returned = true;
    });
    modal.exec();
    EXPECT_EQ(refused.number(), zyl::rpt::ErrModelessWhileModal);
    EXPECT_EQ(refused.description(), "Can't show non-modal form when modal form is displayed");
    EXPECT_EQ(modalTitle, "Modal preview");
    EXPECT_TRUE(returned);
    // The modal call took the report over too, unlike the refused one.
    EXPECT_EQ(report, nullptr);
    EXPECT_TRUE(zyl::ReportPreview::openPreviews().isEmpty());
}

// The same action is tried with a usable name, with a cancel and with a name that cannot be
// written. The number of recorded dialogs tells the outcomes apart.
TEST_F(ReportPreviewTest, SaveAsPdfWritesTheFileTheDialogsServiceNames) {
    std::unique_ptr<zyl::Report> report = makeReport(QStringLiteral("Saved"));
    zyl::ReportPreview* preview = zyl::ReportPreview::showReport(report, false);
    zyl::ScriptedDialogs& dialogs = zyltest::scriptedDialogs();

    // A name without a suffix gets ".pdf".
    dialogs.planText(m_dir.filePath(QStringLiteral("saved")));
    // Triggered through the action, as a user would; the later attempts call saveAsPdf() directly
    // for its result.
    preview->saveAsPdfAction()->trigger();
    const zyltest::PdfPages pdf = zyltest::readPdf(m_dir.filePath(QStringLiteral("saved.pdf")));
    ASSERT_TRUE(pdf.loaded);
    EXPECT_TRUE(pdf.texts.first().contains("Row 5 B 5"));
    // The save dialog alone: success brings no message of its own.
    ASSERT_EQ(dialogs.records().size(), 1);
    EXPECT_EQ(dialogs.records()[0].kind, zyl::ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs.records()[0].title, "Save as PDF");

    // Cancelled: nothing written, no message.
    dialogs.clear();
    dialogs.planCancel();
    // False stands for a cancel as well as for a failure; a failure also shows a message, a cancel
    // does not.
    EXPECT_FALSE(preview->saveAsPdf());
    EXPECT_EQ(dialogs.records().size(), 1);

    // A file that cannot be written is told.
    dialogs.clear();
    dialogs.planText(m_dir.filePath(QStringLiteral("missing/x.pdf")));
    EXPECT_FALSE(preview->saveAsPdf());
    // First the save dialog, then the message about the failure, which is read at index 1 below.
    ASSERT_EQ(dialogs.records().size(), 2);
    EXPECT_EQ(dialogs.records()[1].title, "Save as PDF");
    EXPECT_EQ(dialogs.records()[1].icon(), zyl::vb::Critical);
    EXPECT_TRUE(dialogs.records()[1].text.contains("missing"));
}

struct Opened {
    QString given;
    QString url;
};

// The scripted dialogs record what would be opened, so no desktop program is started.
TEST(DialogsOpenDocumentTest, PathsBecomeFileAddressesAndAddressesStayAsTheyAre) {
    zyltest::ScriptedDialogsScope scope;
    zyl::ScriptedDialogs& dialogs = zyltest::scriptedDialogs();
    // In a path the "#" has to be escaped as %23, since in an address it would begin a fragment
    // and cut off the file's name. Texts that already carry a scheme are passed on unchanged,
    // mailto: included.
    const QList<Opened> cases = {
        {"/home/anna/work/Materials_u42.xlsx", "file:///home/anna/work/Materials_u42.xlsx"},
        {"/tmp/a b#c.pdf", "file:///tmp/a b%23c.pdf"},
        {"https://example.org/help/index.html", "https://example.org/help/index.html"},
        {"mailto:anna@example.org", "mailto:anna@example.org"},
        {"file:///tmp/x.txt", "file:///tmp/x.txt"},
    };
    for (const Opened& c : cases) {
        // Clears the records of the case before, so that exactly one document is expected each
        // time.
        dialogs.clear();
        EXPECT_TRUE(zyl::dialogs().openDocument(c.given));
        ASSERT_EQ(dialogs.openedDocuments().size(), 1) << c.given.toStdString();
        EXPECT_EQ(dialogs.openedDocuments()[0].toString(), c.url) << c.given.toStdString();
        EXPECT_EQ(dialogs.records()[0].kind, zyl::ScriptedDialogs::Kind::OpenDocument);
    }
    // A relative path is taken from the current folder.
    dialogs.clear();
    zyl::dialogs().openDocument(QStringLiteral("report.xlsx"));
    EXPECT_EQ(dialogs.openedDocuments()[0], QUrl::fromLocalFile(QDir::current().absoluteFilePath("report.xlsx")));
    // The desktop's refusal is the caller's answer; clear() puts the answer back.
    dialogs.setOpenDocumentResult(false);
    // An address can also be passed as a QUrl, with no text to interpret.
    EXPECT_FALSE(zyl::dialogs().openDocument(QUrl(QStringLiteral("https://example.org"))));
    dialogs.clear();
    EXPECT_TRUE(zyl::dialogs().openDocument(QUrl(QStringLiteral("https://example.org"))));
}

}  // namespace
