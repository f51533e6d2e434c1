/*
 * Keeps one help window and holds its pages to one root folder. showPage makes or reuses the
 * window and calls open, which settles the root before it sets the browser's source, since
 * loadResource refuses whatever lies outside that root. Clicks do not navigate by themselves: they
 * reach followLink, which shows a page, hands the address to the desktop or leaves a note. A
 * change of source comes back through sourceShown, which sets the title.
 */
#include "frmHelp.h"

#include "Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Becomes null by itself when the window is deleted, whether by closing or along with its parent,
// so a null test is enough to know that a new one is needed.
QPointer<frmHelp> g_help;

// The clean absolute path of a local file (no "." or ".." left), "" for any other address.
QString localPath(const QUrl& url) {
    // An address without a scheme passes as a path; a relative one is then taken from the working
    // directory.
    if (!url.isLocalFile() && !url.scheme().isEmpty()) return QString();
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

bool HelpBrowser::inside(const QUrl& url) const {
    const QString path = localPath(url);
    // The prefix test relies on the cleaned path and on the "/" that ends the root: with "/help/",
    // both "/help2/a.htm" and "/help/../a.htm" (cleaned to "/a.htm") fail. An empty root lets
    // nothing in.
    return !m_root.isEmpty() && !path.isEmpty() && path.startsWith(m_root);
}

// Nothing outside the help folder is read: a page cannot show a file of the machine or load
// anything from the network.
QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // Names in a page are mostly relative, so they are resolved against the current page before
    // the folder test. The page given to setSource is loaded through here too.
    const QUrl resolved = source().resolved(name);
    if (!inside(resolved)) return QVariant();
    return QTextBrowser::loadResource(type, resolved);
}

frmHelp::frmHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmHelp"));
    // Closing deletes the window, so the next showPage starts with an empty root and a new
    // history.
    setAttribute(Qt::WA_DeleteOnClose);
    // The help never keeps the program running once its main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    const auto button = [&](const QString& name, const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(b);
        return b;
    };
    m_back = button(QStringLiteral("cmdBack"), QStringLiteral("Back"), QStyle::SP_ArrowBack);
    m_forward = button(QStringLiteral("cmdForward"), QStringLiteral("Forward"), QStyle::SP_ArrowForward);
    m_contents = button(QStringLiteral("cmdContents"), QStringLiteral("Contents"), QStyle::SP_DirHomeIcon);
    bar->addStretch(1);
    layout->addLayout(bar);
    m_browser = new HelpBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    // With both settings off a click only emits anchorClicked, which leaves every decision to
    // followLink.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    layout->addWidget(m_browser, 1);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblNote"));
    m_note->setWordWrap(true);
    m_note->hide();
    layout->addWidget(m_note);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_contents, &QToolButton::clicked, m_browser, &QTextBrowser::home);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &frmHelp::followLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &frmHelp::sourceShown);
    // The browser signals only changes of its history, so the buttons have to start disabled.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    // Alt+Left and Alt+Right step back and forward, as in a browser; Escape closes the help.
    connect(new QShortcut(QKeySequence(QKeySequence::Back), this), &QShortcut::activated, m_browser, &QTextBrowser::backward);
    connect(new QShortcut(QKeySequence(QKeySequence::Forward), this), &QShortcut::activated, m_browser, &QTextBrowser::forward);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    resize(760, 560);
}

frmHelp* frmHelp::showPage(QWidget* owner, const QString& path) {
    if (!g_help) {
        // As a child of the top-level window the help is deleted with it; without an owner or an
        // active window it has no parent.
        QWidget* parent = owner ? owner->window() : QApplication::activeWindow();
        g_help = new frmHelp(parent);
    }
    g_help->open(path);
    g_help->show();
    g_help->raise();
    g_help->activateWindow();
    return g_help;
}

void frmHelp::closeAll() {
    if (g_help) g_help->close();
}

frmHelp* frmHelp::window() { return g_help; }

void frmHelp::open(const QString& path) {
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The first page sets the root: "/h/client/index.htm" gives "/h/client/", with the "/" that
    // inside() needs.
    if (m_browser->root().isEmpty()) m_browser->setRoot(QFileInfo(file).absolutePath() + QLatin1Char('/'));
    // A page of another help folder (the task list's help after the client's) becomes the help
    // the window keeps to.
    if (!file.startsWith(m_browser->root())) {
        m_browser->clearHistory();
        m_browser->setRoot(QFileInfo(file).absolutePath() + QLatin1Char('/'));
    }
    showNote(QString());
    if (!QFileInfo(file).isFile()) {
        // The path is escaped because it goes into HTML, where "&" or "<" in a folder name would
        // be read as markup. setHtml does not emit sourceChanged, so the title is set by hand
        // below.
        m_browser->setHtml(QStringLiteral("<h1>Help</h1><p>The help page %1 is not there: the help files were not "
                                          "installed with the program.</p>")
                               .arg(file.toHtmlEscaped()));
        setWindowTitle(QStringLiteral("Help"));
        return;
    }
    m_browser->setSource(QUrl::fromLocalFile(file));
}

void frmHelp::followLink(const QUrl& link) {
    // On "/h/a.htm" the link "b.htm" becomes "/h/b.htm", while "#part" alone keeps the page and
    // adds the place.
    const QUrl target = m_browser->source().resolved(link);
    showNote(QString());
    // The test of the link's own scheme keeps a relative link in this branch even when the browser
    // has no source to resolve it against.
    if (link.scheme().isEmpty() || target.isLocalFile()) {
        const QString path = localPath(target);
        if (!m_browser->inside(target)) {
            showNote(QStringLiteral("The link leads outside the help (%1): it is not followed.").arg(link.toString()));
            return;
        }
        // Tested before setSource so that a dead link leaves the current page standing, with the
        // note below it.
        if (!QFileInfo(path).isFile()) {
            showNote(QStringLiteral("The help page %1 is not there.").arg(QFileInfo(path).fileName()));
            return;
        }
        m_browser->setSource(target);
        return;
    }
    const QString scheme = target.scheme().toLower();
    // Only these three schemes reach the desktop; any other, such as "ftp", ends in the last note.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        if (!zyl::dialogs().openDocument(target))
            showNote(QStringLiteral("The desktop has no program that opens %1.").arg(target.toString()));
        return;
    }
    showNote(QStringLiteral("The link %1 is not followed.").arg(link.toString()));
}

void frmHelp::showNote(const QString& text) {
    m_note->setText(text);
    // An empty text hides the label, so clearing the note also gives its space back to the page.
    m_note->setVisible(!text.isEmpty());
}

void frmHelp::sourceShown() {
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
}

QString frmHelp::page() const {
    const QUrl source = m_browser->source();
    if (source.isEmpty()) return QString();
    QString path = source.toLocalFile();
    // toLocalFile leaves the fragment out, so it is added again: "/h/a.htm#part".
    if (source.hasFragment()) path += QLatin1Char('#') + source.fragment();
    return path;
}

QString frmHelp::pageText() const { return m_browser->toPlainText(); }

// isHidden tells whether the label itself was hidden; isVisible would also be false while the
// window is not shown, and the note would be lost.
QString frmHelp::note() const { return m_note->isHidden() ? QString() : m_note->text(); }
