// The viewer pane: the hint page written once into the per-user viewer folder, what Navigate
// shows and refuses (local files of the per-user tree, the server's document files fetched with
// the session, anything else refused), the title band, printing the shown PDF, and opening it in
// the desktop's program only when it is a plain document of the per-user tree.

#include "ctlViewerPane.h"
#include "ResourcesStandIn.h"
#include "ctlWorkspace.h"

#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "modEnvironment.h"
#include "modFileTransfer.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "HostedControl.h"
#include "Variant.h"

#include "PrintedOutput.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

namespace vwtest {

// Resources whose hint text holds markup characters.
class VwRes : public zyltest::ResourcesStandIn {
    Q_OBJECT
public:
    QString text(const QString& key, const QVariant&) override {
        if (key == QLatin1String("HTML_VIEWER_TEXT"))
            return QStringLiteral("Pick a <file> & view");
        if (key == QLatin1String("LBL_VIEWER_TITLE"))
            return QStringLiteral("Viewer");
        return key.startsWith(QLatin1String("BTN_")) ? key.mid(4).toLower() : QString();
    }
};

class VwHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* objSharedRes READ objSharedRes)
public:
    QObject* objSharedRes() { return &res; }
    VwRes res;
};

// The workspace as the pane reaches it: Host, and VisibleComponent recorded.
class VwWorkspace : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host)
public:
    QObject* Host() { return &host; }
    Q_INVOKABLE void VisibleComponent(const QString& name, bool visible) {
        calls << QStringLiteral("%1=%2").arg(name).arg(visible);
    }
    VwHost host;
    QStringList calls;
};

}  // namespace vwtest

namespace {

using zylsp::ctlViewerPane;

const QString kVwPdfSource = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../tools/pdmserver/seed/files/vault/F-1/1/pump.pdf");

class ViewerPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pane = std::make_unique<ctlViewerPane>();
        m_pane->setWorkspace(&m_ws);
        m_pane->resize(600, 400);
        m_pane->Load();
        QFile::remove(ctlViewerPane::hintPagePath());
        QFile::remove(ctlViewerPane::hintPicturePath());
        m_docs = modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")) + QStringLiteral("viewertest/");
        QDir(m_docs).removeRecursively();
        QDir().mkpath(m_docs);
    }
    void TearDown() override {
        m_pane.reset();
        QDir(m_docs).removeRecursively();
    }
    // A copy of the sample PDF (or the bytes) in the per-user tree.
    QString docFile(const QString& name, const QByteArray& bytes = QByteArray()) {
        const QString path = m_docs + name;
        zyltest::writeFile(path, bytes.isNull() ? zyltest::readFile(kVwPdfSource) : bytes);
        return path;
    }
    // The message boxes shown (the desktop's opening is recorded apart).
    static QList<zyl::ScriptedDialogs::Record> boxes() {
        QList<zyl::ScriptedDialogs::Record> shown;
        for (const auto& r : zyltest::scriptedDialogs().records())
            if (r.kind == zyl::ScriptedDialogs::Kind::MsgBox)
                shown << r;
        return shown;
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    vwtest::VwWorkspace m_ws;
    std::unique_ptr<ctlViewerPane> m_pane;
    QString m_docs;
};

}  // namespace

TEST_F(ViewerPaneTest, TheHintPageIsWrittenOnceIntoThePerUserFolder) {
    m_pane->ClearViewer();
    const QString page = ctlViewerPane::hintPagePath();
    const QString picture = ctlViewerPane::hintPicturePath();
    EXPECT_TRUE(modFileTransfer::isInsidePerUserTree(page));
    EXPECT_FALSE(QFileInfo::exists(modEnvironment::GetFolderPath("RELEASE_DIR") + "empty.html"));
    ASSERT_TRUE(QFileInfo::exists(page));
    ASSERT_TRUE(QFileInfo::exists(picture));
    EXPECT_FALSE(QImage(picture).isNull());
    const QStringList lines = QString::fromUtf8(zyltest::readFile(page)).split('\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"<HTML>", "<HEAD>", "</HEAD>", "<BODY background=White>"}));
    // The resource text escaped once.
    EXPECT_EQ(lines.at(4), "<FONT FACE='MS Sans Serif' SIZE='1'>Pick a &lt;file&gt; &amp; view ( <img width=16 "
                           "height=16 src=ViewFile.bmp> ).</font>");
    EXPECT_EQ(lines.mid(5, 2), (QStringList{"</BODY>", "</HTML>"}));
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::HintPage);
    EXPECT_EQ(m_pane->titleText(), " Viewer");

    // A second clearing keeps both files; a missing picture rewrites both.
    zyltest::writeFile(page, "marked");
    m_pane->ClearViewer();
    EXPECT_EQ(zyltest::readFile(page), QByteArray("marked"));
    QFile::remove(picture);
    m_pane->ClearViewer();
    EXPECT_NE(zyltest::readFile(page), QByteArray("marked"));
    EXPECT_TRUE(QFileInfo::exists(picture));
    // Navigate("") is ClearViewer.
    m_pane->Navigate(docFile("a.pdf"));
    m_pane->Navigate("");
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::HintPage);
}

TEST_F(ViewerPaneTest, WhatNavigateShowsAndRefuses) {
    // PDF, picture, text.
    m_pane->Navigate(docFile("pump.pdf"));
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::Pdf);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(m_docs + "p.png"));
    m_pane->Navigate(m_docs + "p.png");
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::Picture);
    m_pane->Navigate(QUrl::fromLocalFile(docFile("notes.txt", "plain text")).toString());
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::Text);
    EXPECT_EQ(m_pane->shownFile(), m_docs + "notes.txt");

    // Refresh(True) keeps it, Refresh(False) shows the hint page.
    m_pane->Navigate(m_docs + "pump.pdf");
    EXPECT_TRUE(m_pane->Refresh(true));
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::Pdf);
    EXPECT_FALSE(m_pane->Refresh(false));
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::HintPage);

    // Refused: outside the per-user tree, web addresses, a path leaving the tree, a server path
    // that is no document file, a type the viewer does not show, a PDF that cannot be read.
    QTemporaryDir outside;
    zyltest::writeFile(outside.path() + "/x.pdf", zyltest::readFile(kVwPdfSource));
    const QString escape = m_docs + "../../../../" + QFileInfo(outside.path()).fileName() + "/x.pdf";
    for (const QString& address : {outside.path() + "/x.pdf", QStringLiteral("http://example.com/x.pdf"),
                                   QStringLiteral("https://example.com/"), escape,
                                   QStringLiteral("/vault/../etc/passwd"), QStringLiteral("/download/zylres.xml"),
                                   docFile("run.sh", "#!/bin/sh\n"), docFile("broken.pdf", "%PDF-1.4 not really")}) {
        SCOPED_TRACE(address.toStdString());
        m_pane->Navigate(docFile("ok.pdf"));
        ASSERT_EQ(m_pane->shown(), ctlViewerPane::Shown::Pdf);
        m_pane->Navigate(address);
        EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::HintPage);
        EXPECT_NE(m_pane->titleText(), " Viewer");  // the title band says why
    }
    EXPECT_TRUE(m_pane->titleText().contains("cannot be read"));
    // Still usable after a refusal.
    m_pane->Navigate(m_docs + "ok.pdf");
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::Pdf);
    // A document that completed on "http:///" or nothing shows the hint page.
    m_pane->documentComplete("http:///");
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::HintPage);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ViewerPaneTest, AServerDocumentFileIsFetchedWithTheSession) {
    m_pane->Navigate("/vault/F-1/1/pump.pdf");
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::Pdf) << m_pane->titleText().toStdString();
    EXPECT_EQ(m_pane->shownFile(), modFileTransfer::viewFolder() + "pump.pdf");
    EXPECT_EQ(zyltest::readFile(m_pane->shownFile()), zyltest::readFile(kVwPdfSource));
    // A file the server does not have: its text in the title band, nothing left behind.
    m_pane->Navigate("/vault/F-99/1/gone.pdf");
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::HintPage);
    EXPECT_TRUE(m_pane->titleText().contains("file not found")) << m_pane->titleText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(modFileTransfer::viewFolder() + "gone.pdf"));
}

TEST_F(ViewerPaneTest, TitleButtonsAndLayout) {
    m_pane->setViewerTitle("Viewer - pump.pdf");
    EXPECT_EQ(m_pane->titleText(), " Viewer - pump.pdf");
    const auto button = [&](const char* name) { return m_pane->findChild<QToolButton*>(name); };
    EXPECT_EQ(button("cmdclose")->toolTip(), "close");
    EXPECT_EQ(button("cmdClear")->toolTip(), "clear");
    EXPECT_EQ(button("cmdPrint")->toolTip(), "print");
    EXPECT_EQ(button("cmdOpenIn")->toolTip(), "open_in");
    // The buttons' pictures come with the pane's first showing.
    m_pane->show();
    for (const char* name : {"cmdclose", "cmdClear", "cmdPrint", "cmdOpenIn"})
        EXPECT_FALSE(button(name)->icon().isNull()) << name;
    // From left to right: open in, print, clear, close; 40 twips apart; the document below the band.
    const int step = zyl::HostedControl::toPixels(260 + 40);
    EXPECT_NEAR(button("cmdclose")->x() - button("cmdClear")->x(), step, 1);
    EXPECT_NEAR(button("cmdClear")->x() - button("cmdPrint")->x(), step, 1);
    EXPECT_NEAR(button("cmdPrint")->x() - button("cmdOpenIn")->x(), step, 1);
    QWidget* document = m_pane->findChild<QWidget*>("WebBrowser1");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->y(), zyl::HostedControl::toPixels(340));
    EXPECT_EQ(document->width(), m_pane->width());
    // A very narrow pane places the buttons where the arithmetic says, left of the pane too.
    m_pane->resize(20, 200);
    m_pane->MyResize();
    EXPECT_LT(button("cmdOpenIn")->x(), 0);
    // Close hides the viewer through the workspace; Clear shows the hint page.
    button("cmdclose")->click();
    EXPECT_EQ(m_ws.calls, QStringList{"VIEWER=0"});
    m_pane->Navigate(docFile("c.pdf"));
    button("cmdClear")->click();
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::HintPage);
}

TEST_F(ViewerPaneTest, ShowMeRaisesItsEventsTitlesAndClears) {
    QStringList raised;
    QObject::connect(m_pane.get(), &ctlViewerPane::PaneShowMe, [&] { raised << "ShowMe"; });
    QObject::connect(m_pane.get(), &ctlViewerPane::PaneLoad, [&] { raised << "Load"; });
    m_pane->Navigate(docFile("s.pdf"));
    m_pane->ShowMe();
    EXPECT_EQ(raised, (QStringList{"ShowMe", "Load"}));
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::HintPage);
    EXPECT_EQ(m_pane->titleText(), " Viewer");
}

TEST_F(ViewerPaneTest, PrintingTheShownPdf) {
    m_pane->Navigate(docFile("pump.pdf"));
    const QString out = m_docs + "printed.pdf";
    // Through the print dialog, answered with a PDF file.
    zyltest::whenModalShown([out](QDialog* dialog) {
        auto* print = qobject_cast<QPrintDialog*>(dialog);
        ASSERT_NE(print, nullptr);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(out);
        // Accepted as it stands (accept() would take the printer from the dialog's own fields).
        dialog->done(QDialog::Accepted);
    });
    m_pane->findChild<QToolButton*>("cmdPrint")->click();
    const zyltest::PdfPages pages = zyltest::readPdf(out);
    ASSERT_TRUE(pages.loaded);
    QPdfDocument source;
    ASSERT_EQ(source.load(kVwPdfSource), QPdfDocument::Error::None);
    EXPECT_EQ(pages.count(), source.pageCount());
    // A cancelled dialog prints nothing.
    QFile::remove(out);
    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    m_pane->findChild<QToolButton*>("cmdPrint")->click();
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(ViewerPaneTest, OpenInHandsTheDesktopOnlyPlainDocumentsOfThePerUserTree) {
    const QString pdf = docFile("pump.pdf");
    m_pane->Navigate(pdf);
    m_pane->cmdOpenIn_Click();
    ASSERT_EQ(zyltest::scriptedDialogs().openedDocuments().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().openedDocuments().at(0), QUrl::fromLocalFile(QFileInfo(pdf).canonicalFilePath()));
    EXPECT_TRUE(boxes().isEmpty());
    // The shown document stays shown.
    EXPECT_EQ(m_pane->shown(), ctlViewerPane::Shown::Pdf);

    // Refused with a message: an executable file, programs and scripts by their name.
    const QString exec = docFile("tool.pdf");
    QFile(exec).setPermissions(QFile(exec).permissions() | QFileDevice::ExeOwner);
    struct Case {
        QString path;
        const char* why;
    };
    const Case cases[] = {{exec, "executable"},
                          {docFile("launch.desktop", "[Desktop Entry]\n"), "program or script"},
                          {docFile("run.sh", "echo\n"), "program or script"},
                          {docFile("setup.EXE", "MZ"), "program or script"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        zyltest::scriptedDialogs().clear();
        QString why;
        EXPECT_FALSE(modFileTransfer::isOpenableDocument(c.path, &why));
        EXPECT_TRUE(why.contains(c.why)) << why.toStdString();
    }
    // The button with an executable shown (a PDF with the bit): a message, nothing opened.
    zyltest::scriptedDialogs().clear();
    m_pane->Navigate(exec);
    ASSERT_EQ(m_pane->shown(), ctlViewerPane::Shown::Pdf);
    m_pane->cmdOpenIn_Click();
    EXPECT_TRUE(zyltest::scriptedDialogs().openedDocuments().isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("executable"));
    // A file outside the per-user tree is never handed over.
    QTemporaryDir outside;
    zyltest::writeFile(outside.path() + "/x.pdf", "x");
    EXPECT_FALSE(modFileTransfer::isOpenableDocument(outside.path() + "/x.pdf"));
}

#include "ViewerPaneTest.moc"
