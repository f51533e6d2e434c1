/*
 * Shows one document at a time in a stack of three areas, for text and HTML, PDF and pictures,
 * beneath a title band with four buttons. Navigate decides whether a path may be shown and fetches
 * server files first; showLocalFile then picks the area, and a failure at either step goes to
 * refuse, which falls back to the hint page with the reason in the title. The areas are made by
 * Load, at the latest when something is first shown. What is shown and its path are set together
 * after each success, and the print and open buttons work from that pair.
 */
#include "ctlViewerPane.h"
#include "IHostServices.h"

#include "ModGeneral.h"
#include "modEnvironment.h"
#include "modFileTransfer.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "HostedControl.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "ResourceTexts.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

namespace zylsp {

namespace {

// The buttons' standard icons, made once per style and kept for the application's life: the
// style makes each from its image files, which cost as much as the rest of a viewer pane
// together, and every workspace window makes a viewer pane.
QIcon viewerButtonIcon(QStyle* style, QStyle::StandardPixmap which) {
    // Owns the icons and is also the receiver of the styles' destroyed signals, so those
    // connections end with it.
    struct Icons : QObject {
        QHash<const QStyle*, QHash<int, QIcon>> byStyle;
    };
    // The guarded pointer turns null when the application deletes the holder, so a later call
    // makes a new one instead of using a dangling pointer.
    static QPointer<Icons> icons;
    if (!icons) {
        icons = new Icons;
        icons->setParent(QCoreApplication::instance());  // goes with the application, before Qt's images
    }
    // Checked before the operator below creates the entry, so each style is connected once.
    // Dropping the entry with its style matters because a new style could be allocated at the same
    // address and would find the old icons.
    if (!icons->byStyle.contains(style)) {
        Icons* holder = icons.data();
        QObject::connect(style, &QObject::destroyed, holder, [holder, style] { holder->byStyle.remove(style); });
    }
    // The reference stays valid because nothing adds to or removes from the outer hash before the
    // return.
    QHash<int, QIcon>& made = icons->byStyle[style];
    auto it = made.constFind(int(which));
    if (it == made.constEnd()) it = made.insert(int(which), style->standardIcon(which));
    return *it;
}

// Sizes of the design, in twips.
constexpr int kViewerTitleHeight = 320;
constexpr int kViewerButtonSize = 260;
constexpr int kViewerButtonTop = 45;
constexpr int kViewerDocumentTop = 340;
constexpr int kViewerBottomMargin = 360;

int viewerPx(int twips) {
    return zyl::HostedControl::toPixels(twips);
}

int viewerTw(int pixels) {
    return zyl::HostedControl::toTwips(pixels);
}

// A document area that shows text and HTML and never reaches out: no links followed, no
// remote resources (images or style sheets from anywhere but the page's own folder, and only
// local files of the per-user tree).
class ViewerTextBrowser : public QTextBrowser {
public:
    // With links not opened, a click on one leaves the shown page where it is.
    explicit ViewerTextBrowser(QWidget* parent) : QTextBrowser(parent) {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setReadOnly(true);
    }
    // Each resource of the page passes through here, and so does the page itself when setSource
    // loads it; the hint page's folder must therefore pass the per-user test too. An empty result
    // means the resource is simply not loaded.
    QVariant loadResource(int type, const QUrl& name) override {
        if (!name.isLocalFile() && !name.isRelative())
            return QVariant();
        // The test is made on the resolved path, since a relative name with ".." in it can climb
        // out of the page's folder.
        const QUrl resolved = source().resolved(name);
        if (!resolved.isLocalFile() || !modFileTransfer::isInsidePerUserTree(resolved.toLocalFile()))
            return QVariant();
        return QTextBrowser::loadResource(type, resolved);
    }
};

// Compared with the lower-cased suffix, so entries must be lower case and without the dot.
const char* const kViewerTextSuffixes[] = {"txt", "log", "csv", "xml", "ini", "cfg", "json", "md"};
const char* const kViewerHtmlSuffixes[] = {"html", "htm"};

}  // namespace

// Builds the title band, the buttons and the PDF document, but neither the document area nor the
// icons; those wait for Load and the first show event, which keeps a pane that is never opened
// cheap.
ctlViewerPane::ctlViewerPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlViewerPane1"));
    m_lblObjectDetailsBack = new QLabel(this);
    m_lblObjectDetailsBack->setObjectName(QStringLiteral("lblObjectDetailsBack"));
    m_lblObjectDetailsBack->setAutoFillBackground(true);
    QPalette band = m_lblObjectDetailsBack->palette();
    band.setColor(QPalette::Window, band.color(QPalette::Mid));
    band.setColor(QPalette::WindowText, band.color(QPalette::HighlightedText));
    m_lblObjectDetailsBack->setPalette(band);
    m_lblObjectDetails = new QLabel(this);
    m_lblObjectDetails->setObjectName(QStringLiteral("lblObjectDetails"));
    // This label lies over the title band, so it lets mouse events through.
    m_lblObjectDetails->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Makes a button and wires its slot; the object name is also the name by which it can be
    // looked up among the pane's children.
    const auto button = [this](const char* name, void (ctlViewerPane::*slot)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->resize(viewerPx(kViewerButtonSize), viewerPx(kViewerButtonSize));
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    m_cmdOpenIn = button("cmdOpenIn", &ctlViewerPane::cmdOpenIn_Click);
    m_cmdPrint = button("cmdPrint", &ctlViewerPane::cmdPrint_Click);
    m_cmdClear = button("cmdClear", &ctlViewerPane::cmdClear_Click);
    m_cmdclose = button("cmdclose", &ctlViewerPane::cmdclose_Click);
    // The focus order is print, close, clear, open, which differs from the order on screen.
    setTabOrder(m_cmdPrint, m_cmdclose);
    setTabOrder(m_cmdclose, m_cmdClear);
    setTabOrder(m_cmdClear, m_cmdOpenIn);
    // Made here and not in Load, because Load hands it to the PDF view and it outlasts every
    // single document.
    m_pdf = new QPdfDocument(this);
}

ctlViewerPane::~ctlViewerPane() = default;

qint32 ctlViewerPane::myHwnd() const {
    return qint32(effectiveWinId());
}

// The resource text of the key; the key itself when there are no resources or they fail (every
// text of the pane is read where the pane ignores errors).
QString ctlViewerPane::res(const QString& key) const {
    try {
        // No workspace gives no host, hence an empty variant, and the key itself is returned.
        // Callers for which the key would be a bad value, such as applyFonts, have to check for
        // it.
        QObject* host = m_workspace ? zyl::PluginCaller(m_workspace.data()).host() : nullptr;
        const QVariant shared = host ? zyl::vbObject(zyl::hostSharedRes(host)) : QVariant();
        if (!zyl::toObject(shared))
            return key;
        return zyl::resText(shared, key);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlViewerPane:res", key, e);
        return key;
    }
}

// The document area ("WebBrowser1"): made once, shown, and laid out.
void ctlViewerPane::Load() {
    if (!m_browser) {
        m_browser = new QStackedWidget(this);
        m_browser->setObjectName(QStringLiteral("WebBrowser1"));
        m_text = new ViewerTextBrowser(m_browser);
        m_text->setObjectName(QStringLiteral("viewerText"));
        m_pdfView = new QPdfView(m_browser);
        m_pdfView->setObjectName(QStringLiteral("viewerPdf"));
        m_pdfView->setDocument(m_pdf);
        m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
        m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        m_pictureArea = new QScrollArea(m_browser);
        // Made without a parent because setWidget hands it to the scroll area, which then owns it.
        m_picture = new QLabel;
        m_picture->setObjectName(QStringLiteral("viewerPicture"));
        m_picture->setAlignment(Qt::AlignCenter);
        m_pictureArea->setWidget(m_picture);
        // Lets the label grow with the area, so a picture smaller than the area is centered in it.
        m_pictureArea->setWidgetResizable(true);
        m_browser->addWidget(m_text);
        m_browser->addWidget(m_pdfView);
        m_browser->addWidget(m_pictureArea);
    }
    m_browser->setVisible(true);
    // MyResize skips the document area while it does not exist, so it has to run again once the
    // area is made.
    MyResize();
}

// With bRestore the shown document stays and the result is true; otherwise the pane returns to the
// hint page and the result is false.
bool ctlViewerPane::Refresh(bool bRestore) {
    try {
        if (bRestore) {
            ModGeneral::LockWindowUpdates(this);
            ModGeneral::UnlockWindowUpdates();
            return true;
        }
        ClearViewer();
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlViewerPane:Refresh"));
    }
    return false;
}

void ctlViewerPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    MyResize();
}

void ctlViewerPane::showEvent(QShowEvent* event) {
    // Done ahead of the base class, so the buttons already have their icons when the pane first
    // appears.
    giveButtonIcons();
    QWidget::showEvent(event);
}

// Runs its body once per pane. The icons themselves come from the shared store, so further panes
// of the same style do not make them again.
void ctlViewerPane::giveButtonIcons() {
    if (m_buttonIconsGiven)
        return;
    m_buttonIconsGiven = true;
    m_cmdOpenIn->setIcon(viewerButtonIcon(style(), QStyle::SP_DirOpenIcon));
    m_cmdPrint->setIcon(viewerButtonIcon(style(), QStyle::SP_FileDialogDetailedView));
    m_cmdClear->setIcon(viewerButtonIcon(style(), QStyle::SP_DialogResetButton));
    m_cmdclose->setIcon(viewerButtonIcon(style(), QStyle::SP_TitleBarCloseButton));
}

// The layout of the design, in twips; a very narrow pane may place buttons at negative
// positions, which is left so.
void ctlViewerPane::MyResize() {
    // Positions are computed in twips and converted one by one at the end, so rounding errors do
    // not add up from button to button.
    const int paneWidth = viewerTw(width());
    m_lblObjectDetails->setGeometry(viewerPx(20), viewerPx(50), viewerPx(paneWidth), viewerPx(kViewerButtonSize));
    m_lblObjectDetailsBack->setGeometry(0, 0, width(), viewerPx(kViewerTitleHeight));
    const int buttonWidth = kViewerButtonSize;
    // Worked from right to left. A pane 6000 twips wide puts close at 20 + 6000 - 50 - 260 = 5710,
    // clear at 5410, print at 5110 and open at 4810, which leaves 40 twips between buttons.
    const int closeLeft = 20 + paneWidth - 50 - buttonWidth;
    const int clearLeft = closeLeft - 40 - buttonWidth;
    const int printLeft = clearLeft - 40 - buttonWidth;
    const int openLeft = printLeft - 40 - buttonWidth;
    const auto place = [](QToolButton* b, int left) {
        b->setGeometry(viewerPx(left), viewerPx(kViewerButtonTop), viewerPx(kViewerButtonSize), viewerPx(kViewerButtonSize));
        // Keeps the button above the title labels, which span the same strip.
        b->raise();
    };
    place(m_cmdclose, closeLeft);
    place(m_cmdClear, clearLeft);
    place(m_cmdPrint, printLeft);
    place(m_cmdOpenIn, openLeft);
    // The area starts at 340 twips and is 360 shorter than the pane, so about 20 twips stay free
    // below it. A very low pane gives height 0.
    if (m_browser)
        m_browser->setGeometry(0, viewerPx(kViewerDocumentTop), width(),
                               std::max(0, height() - viewerPx(kViewerBottomMargin)));
}

// Run with each title change, so fonts follow the resources once a workspace is there to supply
// them.
void ctlViewerPane::applyFonts() {
    try {
        QFont font = this->font();
        // res gives back the key when it finds no text, and "FONT1" must not be taken for a font
        // family. The size needs no such test, because its key does not parse as a number.
        const QString name = res(QStringLiteral("FONT1"));
        if (!name.isEmpty() && name != QLatin1String("FONT1"))
            font.setFamily(name);
        bool ok = false;
        const double size = res(QStringLiteral("FONT_SMALL_SIZE")).toDouble(&ok);
        if (ok && size > 0)
            font.setPointSizeF(size);
        for (QWidget* w : {static_cast<QWidget*>(m_lblObjectDetailsBack), static_cast<QWidget*>(m_lblObjectDetails)})
            w->setFont(font);
        // Only the label that carries the title is bold, so it is set again after both got the
        // plain font.
        QFont bold = font;
        bold.setBold(true);
        m_lblObjectDetailsBack->setFont(bold);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlViewerPane:setViewerTitle", QStringLiteral("the fonts"), e);
    }
}

void ctlViewerPane::setViewerTitle(const QString& strViewerTitle) {
    applyFonts();
    // The leading blank keeps the text off the left edge; titleText returns it as well.
    m_lblObjectDetailsBack->setText(QLatin1Char(' ') + strViewerTitle);
    try {
        m_cmdclose->setToolTip(res(QStringLiteral("BTN_CLOSE")));
        m_cmdClear->setToolTip(res(QStringLiteral("BTN_CLEAR")));
        m_cmdPrint->setToolTip(res(QStringLiteral("BTN_PRINT")));
        m_cmdOpenIn->setToolTip(res(QStringLiteral("BTN_OPEN_IN")));
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlViewerPane:setViewerTitle", QStringLiteral("the tool tips"), e);
    }
}

QString ctlViewerPane::titleText() const {
    return m_lblObjectDetailsBack->text();
}

// The file name is appended directly, so the folder has to end with a separator.
QString ctlViewerPane::hintPagePath() {
    return modFileTransfer::viewerFolder() + QStringLiteral("empty.html");
}

QString ctlViewerPane::hintPicturePath() {
    return modFileTransfer::viewerFolder() + QStringLiteral("ViewFile.bmp");
}

// The hint page and its picture go to the per-user viewer folder (the program's folder is
// not writable); the resource text is escaped once into the page. Every failing step is
// skipped without a message.
void ctlViewerPane::writeHintPage() {
    // A picture that is absent or unreadable is skipped and the page is still written.
    const QImage picture(modEnvironment::GetFolderPath(QStringLiteral("RELEASE_DIR")) + QStringLiteral("images/viewfile.bmp"));
    if (!picture.isNull()) {
        // A QSaveFile replaces the target only on commit, so a failed write leaves an earlier
        // picture as it was.
        QSaveFile out(hintPicturePath());
        if (out.open(QIODevice::WriteOnly) && picture.save(&out, "BMP"))
            out.commit();
    }
    QString text;
    try {
        text = res(QStringLiteral("HTML_VIEWER_TEXT"));
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlViewerPane:ClearViewer", QStringLiteral("the hint text"), e);
    }
    // The page names the picture by its bare file name, so it must lie beside the page under the
    // name hintPicturePath uses. Escaping makes characters such as "&" in the resource text appear
    // as text instead of acting as markup.
    const QStringList lines{QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"), QStringLiteral("</HEAD>"),
                            QStringLiteral("<BODY background=White>"),
                            QStringLiteral("<FONT FACE='MS Sans Serif' SIZE='1'>") + text.toHtmlEscaped() +
                                QStringLiteral(" ( <img width=16 height=16 src=ViewFile.bmp> ).</font>"),
                            QStringLiteral("</BODY>"), QStringLiteral("</HTML>")};
    QSaveFile page(hintPagePath());
    if (!page.open(QIODevice::WriteOnly))
        return;
    page.write((lines.join(QStringLiteral("\n")) + QLatin1Char('\n')).toUtf8());
    page.commit();
}

// Switches to the hint page without writing it or touching the title; ClearViewer and refuse each
// add their own title afterwards.
void ctlViewerPane::showHintPage() {
    if (!m_browser)
        Load();
    // Lets go of the previous PDF, which would otherwise stay loaded behind the hint page.
    m_pdf->close();
    m_text->setSource(QUrl::fromLocalFile(hintPagePath()));
    m_browser->setCurrentWidget(m_text);
    // The hint page counts as a shown document, so printing and opening act on it as well.
    m_shown = Shown::HintPage;
    m_shownFile = hintPagePath();
}

// The viewer holds no lock on a shown file, so showing the hint page is all that clearing
// needs (no waiting for the document to be let go).
void ctlViewerPane::ClearViewer() {
    // Existing files are reused, and the resource text goes into the page only when one of the two
    // is absent. As long as either cannot be written, each clearing tries again.
    if (!QFileInfo::exists(hintPagePath()) || !QFileInfo::exists(hintPicturePath()))
        writeHintPage();
    showHintPage();
    setViewerTitle(res(QStringLiteral("LBL_VIEWER_TITLE")));
}

void ctlViewerPane::refuse(const QString& why) {
    // showHintPage is used and not ClearViewer, which would put the standard title where the
    // reason belongs. The reason is set last and is also logged.
    showHintPage();
    m_lblObjectDetailsBack->setText(QLatin1Char(' ') + why);
    qCWarning(zyl::lcWorkspace()) << "ctlViewerPane: not shown:" << why;
}

// Shows an existing file and returns true, or returns false with the reason in why. PDF is
// recognised by suffix, then pictures by content, then HTML and text by suffix. A failure may
// leave the previous area in front with its PDF closed, so the caller has to show something else,
// as Navigate does through refuse.
bool ctlViewerPane::showLocalFile(const QString& path, QString& why) {
    if (!m_browser)
        Load();
    const QFileInfo info(path);
    if (!info.isFile()) {
        why = QStringLiteral("The file %1 does not exist.").arg(path);
        return false;
    }
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("pdf")) {
        m_pdf->close();
        // A document that loads but has no pages is treated as unreadable too.
        if (m_pdf->load(path) != QPdfDocument::Error::None || m_pdf->pageCount() <= 0) {
            m_pdf->close();
            why = QStringLiteral("The PDF file %1 cannot be read.").arg(info.fileName());
            return false;
        }
        m_browser->setCurrentWidget(m_pdfView);
        m_shown = Shown::Pdf;
        m_shownFile = path;
        return true;
    }
    // From here on the file is no PDF, so one shown earlier is released.
    m_pdf->close();
    // The format is read from the file's content, so a picture with a wrong or missing suffix is
    // still shown, and one named "notes.txt" is treated as a picture, not as text.
    if (!QImageReader::imageFormat(path).isEmpty()) {
        const QImage image(path);
        if (image.isNull()) {
            why = QStringLiteral("The picture %1 cannot be read.").arg(info.fileName());
            return false;
        }
        m_picture->setPixmap(QPixmap::fromImage(image));
        m_browser->setCurrentWidget(m_pictureArea);
        m_shown = Shown::Picture;
        m_shownFile = path;
        return true;
    }
    bool html = false, text = false;
    // The suffix was lower-cased above, so "HTM" and "htm" are treated alike.
    for (const char* s : kViewerHtmlSuffixes)
        html = html || suffix == QLatin1String(s);
    for (const char* s : kViewerTextSuffixes)
        text = text || suffix == QLatin1String(s);
    if (html || text) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            why = QStringLiteral("The file %1 cannot be read.").arg(info.fileName());
            return false;
        }
        // At most 16 MiB, or 16,777,216 bytes, are read, which bounds the memory a huge log can
        // take; a longer file is shown up to that point. The bytes are taken as UTF-8.
        const QString content = QString::fromUtf8(file.read(16 * 1024 * 1024));
        m_text->clear();
        if (html) {
            // The page's own pictures are found beside it (see ViewerTextBrowser).
            m_text->document()->setMetaInformation(QTextDocument::DocumentUrl, QUrl::fromLocalFile(path).toString());
            m_text->setHtml(content);
        } else {
            m_text->setPlainText(content);
        }
        // The area is brought to the front and the state recorded only after the content is in
        // place, so m_shown never names a file that failed to load.
        m_browser->setCurrentWidget(m_text);
        m_shown = Shown::Text;
        m_shownFile = path;
        return true;
    }
    why = QStringLiteral("The viewer cannot show files of the type of %1.").arg(info.fileName());
    return false;
}

// Only a local file inside the per-user tree, or a document file of the configured server
// ("/vault/…", fetched first into the per-user view folder), is shown: an address from a
// reply or a tab's event must not make the pane open another place or run anything.
void ctlViewerPane::Navigate(const QString& strPathUNC) {
    // An empty address is a request to clear, not an error.
    if (strPathUNC.isEmpty()) {
        ClearViewer();
        return;
    }
    QString why;
    QString local;
    if (strPathUNC.startsWith(QLatin1String("/vault/"))) {
        QString error;
        // The last part of the path becomes the local name: "/vault/a/b/plan.pdf" is stored as
        // "plan.pdf".
        const QString name = strPathUNC.section(QLatin1Char('/'), -1);
        local = modFileTransfer::download(strPathUNC, modFileTransfer::viewFolder(), name, false, error);
        if (local.isEmpty()) {
            refuse(error);
            return;
        }
    } else {
        const QUrl url(strPathUNC);
        // Both file URLs and plain paths are accepted; a plain path goes on unchanged.
        local = url.isLocalFile() ? url.toLocalFile() : strPathUNC;
        // A drive letter such as "C:" parses as a scheme of one letter, hence the length test: "c"
        // passes as a path, while "https" with five letters is refused.
        if (!url.isLocalFile() && !url.scheme().isEmpty() && url.scheme().size() > 1) {
            refuse(QStringLiteral("The address %1 is not shown.").arg(strPathUNC));
            return;
        }
        // Plain paths and file URLs meet the same test here, before the file is looked at.
        if (!modFileTransfer::isInsidePerUserTree(local)) {
            refuse(QStringLiteral("%1 is not a file of the user's folders; it is not shown.").arg(strPathUNC));
            return;
        }
    }
    if (!showLocalFile(local, why))
        refuse(why);
}

// The signals go out first, so listeners can react before the title and the hint page are set. No
// earlier Load is needed, because clearing makes the document area if it is absent.
void ctlViewerPane::ShowMe() {
    emit PaneShowMe();
    emit PaneLoad();
    setViewerTitle(res(QStringLiteral("LBL_VIEWER_TITLE")));
    ClearViewer();
}

// An empty address, or one with neither host nor path, stands for no document and brings back the
// hint page; other addresses change nothing.
void ctlViewerPane::documentComplete(const QString& url) {
    if (url.isEmpty() || url == QLatin1String("http:///"))
        ClearViewer();
}

void ctlViewerPane::cmdclose_Click() {
    try {
        // The workspace is called by name and does the hiding; without a workspace the button does
        // nothing.
        if (m_workspace)
            zyl::CallByName(m_workspace.data(), QStringLiteral("VisibleComponent"),
                            QVariantList{QStringLiteral("VIEWER"), false});
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlViewerPane:cmdclose_Click", QStringLiteral("hiding the viewer"), e);
    }
}

void ctlViewerPane::cmdClear_Click() {
    ClearViewer();
}

// Prints from the loaded content, not from the file, choosing by m_shown. A printer that cannot be
// started ends the job without output.
void ctlViewerPane::printDocument(QPrinter& printer) {
    switch (m_shown) {
    case Shown::Pdf: {
        QPainter painter;
        if (!painter.begin(&printer))
            return;
        for (int page = 0; page < m_pdf->pageCount(); ++page) {
            // Beginning to paint already opens the first sheet, so a new one is asked for from the
            // second page on only.
            if (page > 0)
                printer.newPage();
            const QRect area = painter.viewport();
            QSizeF size = m_pdf->pagePointSize(page);
            // The page size in points is scaled to the printer's pixels with its proportions kept.
            // A page of 595 by 842 on an area of 4000 by 6000 is limited by its width and rendered
            // at 4000 by 5661.
            size.scale(area.size(), Qt::KeepAspectRatio);
            const QImage image = m_pdf->render(page, size.toSize());
            painter.drawImage(QPoint(0, 0), image);
        }
        painter.end();
        break;
    }
    case Shown::Picture: {
        QPainter painter;
        if (!painter.begin(&printer))
            return;
        QPixmap pixmap = m_picture->pixmap();
        // Small pictures are enlarged as well, until they fill the width or the height of the
        // sheet.
        const QSize size = pixmap.size().scaled(painter.viewport().size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(QPoint(0, 0), size), pixmap);
        painter.end();
        break;
    }
    // Both live in the text area, whose document divides itself into pages.
    case Shown::Text:
    case Shown::HintPage:
        m_text->document()->print(&printer);
        break;
    case Shown::Nothing:
        break;
    }
}

// Printing goes through the print dialog; any failure is logged, nothing is shown.
void ctlViewerPane::cmdPrint_Click() {
    try {
        // High resolution sets the pixel size of the print area, and with it the size at which PDF
        // pages are rendered.
        QPrinter printer(QPrinter::HighResolution);
        // Names the print job after the shown file, without its folder.
        printer.setDocName(QFileInfo(m_shownFile).fileName());
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        printDocument(printer);
    } catch (const std::exception& e) {
        qCWarning(zyl::lcWorkspace()) << "ctlViewerPane: printing failed:" << e.what();
    }
}

// Hands the shown document to the desktop's program with the normal show state, but only a
// regular local file of the per-user tree that is no program or script and has no executable
// bit; anything else is refused with a message. The viewer holds no lock on the file, so it
// need not be cleared and waited for first.
void ctlViewerPane::cmdOpenIn_Click() {
    try {
        // Whatever is shown now, which is the hint page after a clearing or a refusal.
        const QString path = m_shownFile;
        QString why;
        if (!modFileTransfer::isOpenableDocument(path, &why)) {
            zyl::MsgBox(QStringLiteral("%1 is not opened: %2.").arg(QFileInfo(path).fileName(), why),
                        zyl::vb::Exclamation, res(QStringLiteral("BTN_OPEN_IN")));
            return;
        }
        // The canonical path has symbolic links and ".." resolved, so the desktop gets the file's
        // real location.
        zyl::dialogs().openDocument(QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()));
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlViewerPane:cmdOpenIn_Click", QStringLiteral("opening"), e);
    }
}

}  // namespace zylsp
