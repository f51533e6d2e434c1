// The library host (README.md): the shared host's window with the structure of an item in a
// grid and a tree, logged in to the PDM server, and a menu that opens the libraries on them.
//
//   libhost [--server HOST:PORT] [--user NAME] [--password TEXT] [--project ID]
//           [--item KEY] [--revision REV] [--screenshot FILE-PREFIX] [--print-pages FILE-PREFIX]

#include "LibraryHost.h"
#include "PrintMenu.h"
#include "ProviderMenu.h"
#include "TabMenu.h"

#include "IclsFind.h"
#include "IclsQueryFind.h"
#include "IclsTreeFind.h"

#include "Automation.h"
#include "FlexGrid.h"  // complete: the host's grid is handed on as an object
#include "Dialogs.h"
#include "TypedProxies.h"
#include "FlexGrid.h"
#include "VbError.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

// Runs a menu command; an error reaches the person as a message, never the event loop.
void command(const QString& what, const std::function<void()>& run) {
    // Qt does not support exceptions that pass through its event loop, so everything is caught
    // here, whatever its type.
    try {
        run();
    } catch (...) {
        zyl::MsgBox(what + QStringLiteral(": ") + zyl::currentError().description(), zyl::vb::Critical,
                    QStringLiteral("Library host"));
    }
}

// With --screenshot: the window, the find window over it with a text typed, and the window
// after that search, saved as PNG files.
void takeScreenshots(zyltest::LibraryHost& host, const QString& prefix) {
    // Taken before the find window is opened, so it shows the structure without marks from a
    // search.
    host.window()->grab().save(prefix + QStringLiteral("-window.png"));
    auto* poll = new QTimer(host.window());
    // The find window is modal and its Show call does not return until it closes, so it has to be
    // driven from a timer, which keeps ticking inside the modal loop.
    QObject::connect(poll, &QTimer::timeout, [poll, prefix, &host] {
        // Until the window is up there is no active modal dialog, and the tick simply waits for
        // the next one.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Stopped before events are sent, so that a tick arriving while the search runs cannot
        // start these steps again.
        poll->stop();
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
        auto* find = dialog->findChild<QPushButton*>(QStringLiteral("cmdFind"));
        if (text && find) {
            text->setText(QStringLiteral("P-111"));
            // setText produces no key events, so the release of the last character of P-111 is
            // sent by hand, as typing it would.
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            QCoreApplication::sendEvent(text, &release);
        }
        // Grabbed before the click, so the picture shows the text typed and the search not yet
        // run.
        dialog->grab().save(prefix + QStringLiteral("-find.png"));
        // click() runs the connected handlers before it returns, so the search has been started by
        // the next line.
        if (find) find->click();
        // A window still open after the search is dismissed, because its Show call would otherwise
        // never return and the program could not quit.
        if (dialog->isVisible()) dialog->reject();
        // The short delay lets the modal call unwind and the main window repaint before the last
        // picture. Quitting ends the exec() call in main, and the host captured by reference lives
        // until after that.
        QTimer::singleShot(50, qApp, [&host, prefix] {
            host.window()->grab().save(prefix + QStringLiteral("-found.png"));
            QCoreApplication::quit();
        });
    });
    poll->start(20);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("libhost"));
    // Done ahead of the createObjectAs calls in the menu commands below.
    zyl::registerTypedProxies();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tries the client's libraries against the PDM server."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("A running server (default: start one)."),
                                    QStringLiteral("host:port"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("The user (default anna)."), QStringLiteral("name"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("The password (default: the sample's)."),
                                      QStringLiteral("text"));
    const QCommandLineOption project(QStringLiteral("project"), QStringLiteral("The project (default P100)."),
                                     QStringLiteral("id"));
    const QCommandLineOption item(QStringLiteral("item"), QStringLiteral("The item whose structure is shown (default P-1100)."),
                                  QStringLiteral("key"));
    const QCommandLineOption revision(QStringLiteral("revision"), QStringLiteral("Its revision (default A)."),
                                      QStringLiteral("rev"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the window and the find window as PNG files, then quit."),
                                        QStringLiteral("file-prefix"));
    const QCommandLineOption printPages(QStringLiteral("print-pages"),
                                        QStringLiteral("Print every report of the Print menu, save its pages as PNG and PDF files, then quit."),
                                        QStringLiteral("file-prefix"));
    const QCommandLineOption tabPicture(QStringLiteral("tab-picture"),
                                        QStringLiteral("Open the attached files of D-100 A in a tab, save its picture as a PNG file, then quit."),
                                        QStringLiteral("file-prefix"));
    const QCommandLineOption providerPicture(QStringLiteral("provider-picture"),
                                             QStringLiteral("Open the provider tab of the item, save its picture as a PNG file, then quit."),
                                             QStringLiteral("file-prefix"));
    parser.addOptions({server, user, password, project, item, revision, screenshot, printPages, tabPicture,
                       providerPicture});
    // Ends the process itself for --help and for an unknown option, so in those cases no host is
    // started.
    parser.process(app);

    // Only options given on the command line are copied; the others keep the defaults of the
    // Options type, which also show up in the title and the status bar.
    zyltest::LibraryHost::Options options;
    if (parser.isSet(server)) options.server = parser.value(server);
    if (parser.isSet(user)) options.user = parser.value(user);
    if (parser.isSet(password)) options.password = parser.value(password);
    if (parser.isSet(project)) options.project = parser.value(project);
    if (parser.isSet(item)) options.itemKey = parser.value(item);
    if (parser.isSet(revision)) options.revision = parser.value(revision);

    // Declared after the QApplication, so its window is destroyed while the application object
    // still exists.
    zyltest::LibraryHost host;
    if (!host.start(options)) {
        std::fprintf(stderr, "libhost: %s\n", qPrintable(host.errorString()));
        return 1;
    }
    QMainWindow* window = host.window();
    window->setWindowTitle(QStringLiteral("Library host: %1 %2").arg(options.itemKey, options.revision));
    // One call fills the three texts and a second one the port as a number: user anna in project
    // P100 gives "anna in P100 on", then host and port.
    window->statusBar()->showMessage(QStringLiteral("%1 in %2 on %3:%4")
                                         .arg(options.user, options.project, host.serverHost())
                                         .arg(host.serverPort()));

    QMenu* find = window->menuBar()->addMenu(QStringLiteral("&Find"));
    // The action is kept in a variable because it gets the shortcut below and is triggered by
    // --screenshot at the end. The handlers hold the host by reference, which works because it
    // lives on main's stack until after exec() returns.
    QAction* findRows = find->addAction(QStringLiteral("In the &grid..."), [&host] {
        command(QStringLiteral("Find in the grid"), [&host] {
            // A new finder is created for each command and released when the command ends, so no
            // caption or count carries over.
            const auto finder = zyl::createObjectAs<IclsFind>(QStringLiteral("zylFind.IclsFind"));
            finder->setCaption(QStringLiteral("Items"));
            finder->Show(host.grid(), true);
            // Count is read after Show has returned, when the person is done with the find window.
            host.window()->statusBar()->showMessage(QStringLiteral("%1 rows marked").arg(finder->Count()));
        });
    });
    findRows->setShortcut(QKeySequence::Find);
    find->addAction(QStringLiteral("In the &tree..."), [&host] {
        command(QStringLiteral("Find in the tree"), [&host] {
            const auto finder = zyl::createObjectAs<IclsTreeFind>(QStringLiteral("zylFind.IclsTreeFind"));
            finder->setCaption(QStringLiteral("Nodes"));
            finder->Show(host.tree(), false);
            host.window()->statusBar()->showMessage(QStringLiteral("%1 nodes marked").arg(finder->Count()));
        });
    });
    find->addAction(QStringLiteral("By &reference designator..."), [&host] {
        command(QStringLiteral("Find by reference designator"), [&host] {
            const auto finder = zyl::createObjectAs<IclsQueryFind>(QStringLiteral("zylFind.IclsQueryFind"));
            finder->setCaption(QStringLiteral("Reference designators"));
            // Unlike the two searches above, this one is given the name of a query and the host's
            // item and revision along with the grid, and no count is reported.
            finder->Show(host.grid(), QStringLiteral("FindChildItemsByRefDesignators"), host.options().itemKey,
                         host.options().revision, true);
        });
    });
    find->addSeparator();
    find->addAction(QStringLiteral("Re&load the structure"), [&host] {
        // Not run through command(), since loadStructure reports failure by its result and leaves
        // the text in errorString().
        if (!host.loadStructure()) zyl::MsgBox(host.errorString(), zyl::vb::Critical, QStringLiteral("Library host"));
    });
    // Quitting leaves exec(), so the host.stop() after it still runs.
    find->addAction(QStringLiteral("&Quit"), QKeySequence::Quit, qApp, &QCoreApplication::quit);

    libhost::addPrintMenu(host, window->menuBar());
    libhost::addTabMenu(host, window->menuBar());
    libhost::addProviderMenu(host, window->menuBar());
    // The three picture and print modes finish before exec() and turn their result into the exit
    // code. The first one set wins: with --provider-picture and --tab-picture together, only the
    // provider tab is saved.
    if (parser.isSet(providerPicture)) {
        const bool saved = libhost::saveProviderPicture(host, parser.value(providerPicture));
        // Each way out after a successful start stops the host first.
        host.stop();
        return saved ? 0 : 1;
    }
    if (parser.isSet(tabPicture)) {
        const bool saved = libhost::saveTabPicture(host, parser.value(tabPicture));
        host.stop();
        return saved ? 0 : 1;
    }
    if (parser.isSet(printPages)) {
        const bool printed = libhost::savePrintedPages(host, parser.value(printPages));
        host.stop();
        return printed ? 0 : 1;
    }

    if (parser.isSet(screenshot)) {
        takeScreenshots(host, parser.value(screenshot));
        // Queued and not called directly, so that the modal find window opens from within exec(),
        // when the poll timer of takeScreenshots is already running.
        QTimer::singleShot(0, findRows, &QAction::trigger);
    }
    const int rc = app.exec();
    host.stop();
    return rc;
}
