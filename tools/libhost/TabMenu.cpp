/*
 * Turns a handful of text fields into a small configuration document and opens the attached-items
 * control on it in a pane window. The menu action asks for the fields one prompt at a time, while
 * the picture command fills them with a fixed document and its file columns; both pass the request
 * to the same opening routine. That routine parses the node, attaches the test Host, creates and
 * initialises the control, names the parent, and only then shows and refreshes the pane. A single
 * static pointer owns the open tab, so opening another one destroys the one before.
 */
#include "TabMenu.h"

#include "LibraryHost.h"
#include "PaneHost.h"
#include "TestHost.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>
#include <memory>

namespace libhost {

namespace {

// The initial values are what the prompts offer first. Keys and values are lists separated by
// semicolons and belong together by position: ITEM.ITEM_KEY with P-1000, ITEM.REVISION with B.
struct TabRequest {
    QString parentType = QStringLiteral("ITEM");
    QString keys = QStringLiteral("ITEM.ITEM_KEY;ITEM.REVISION");
    QString values = QStringLiteral("P-1000;B");
    QString kind = QStringLiteral("ITEM");
    QString objectType = QStringLiteral("DOC");
    QString columns = QStringLiteral("DOC.DOC_KEY;DOC.REVISION;DOC.DOC_NAME;DOC.STATUS");
};

// One open tab: its pane window, the Host it asks, and the configuration document it holds.
struct OpenTab {
    // Declared before the pane and therefore destroyed after it, because the pane is given its
    // address.
    zyltest::TestHost testHost;
    zyltest::PaneHost pane;
    zyl::XmlDocument node;
};

std::unique_ptr<OpenTab> g_openTab;

OpenTab* openTab(const TabRequest& r) {
    // Built in a local pointer: when a later step raises, the half-made tab is destroyed and the
    // tab already open stays as it was.
    auto tab = std::make_unique<OpenTab>();
    // The kind becomes the name of the root element and part of the grid's ID: FILE gives
    // LIBHOST_FILE. The texts go in unescaped, so a kind or column that is no valid XML name makes
    // the load below fail.
    QString xml = QLatin1Char('<') + r.kind + QStringLiteral("><BASE_CLASS>") + r.objectType +
                  QStringLiteral("</BASE_CLASS><COMMANDBARS_FILE>mnuSimpleLinks.xml</COMMANDBARS_FILE>") +
                  QStringLiteral("<GRID_COLS ID=\"LIBHOST_") + r.kind + QStringLiteral("\" BASE_OBJECT=\"") + r.objectType +
                  QStringLiteral("\">");
    // Each column becomes an empty element named after it. Empty parts are dropped, so
    // "DOC.DOC_KEY;;DOC.STATUS" gives two columns.
    for (const QString& column : r.columns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        xml += QLatin1Char('<') + column.trimmed() + QStringLiteral(" WIDTH=\"1800\"/>");
    xml += QStringLiteral("</GRID_COLS></") + r.kind + QLatin1Char('>');
    if (!tab->node.loadXML(xml)) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("not a tab node: ") + xml);
    tab->pane.setHost(&tab->testHost);
    tab->pane.setWindowTitle(QStringLiteral("Attached items: %1 of %2 %3").arg(r.objectType, r.parentType, r.values));
    tab->pane.createTab(QStringLiteral("zylsimplelinks.ctlSimpleLinks"));
    zyl::Collection params;
    // The value comes first and the name it is filed under second.
    params.Add(QStringLiteral("WIP"), QStringLiteral("SpaceMode"));
    params.Add(QString(), QStringLiteral("EffectivityDate"));
    params.Add(QStringLiteral("STRUCTURE"), QStringLiteral("SpaceType"));
    tab->pane.setParams(params);
    tab->pane.init(tab->node.documentElement());
    // Unlike the columns, empty parts are kept here, so that a blank value does not shift the
    // later ones to the wrong key. "D-100;A" gives D-100 for the first key name and A for the
    // second.
    tab->pane.setParentObject(r.parentType, r.keys.split(QLatin1Char(';')), r.values.split(QLatin1Char(';')));
    tab->pane.show();
    tab->pane.refresh();
    // The previous tab is destroyed here, after the new one has been shown and refreshed.
    g_openTab = std::move(tab);
    // The pointer is borrowed and good until the next tab is opened or g_openTab is reset.
    return g_openTab.get();
}

}  // namespace

void addTabMenu(zyltest::LibraryHost&, QMenuBar* menuBar) {
    QMenu* tabs = menuBar->addMenu(QStringLiteral("&Tabs"));
    tabs->addAction(QStringLiteral("&Attached items..."), [] {
        TabRequest r;
        // Offers the current value and overwrites it only when the person answers. False means
        // cancelled, and each caller below then leaves before a tab is opened.
        const auto ask = [](const QString& prompt, QString* value) {
            const std::optional<QString> answer =
                zyl::dialogs().inputBox(prompt, QStringLiteral("Attached items"), *value);
            if (!answer) return false;
            *value = *answer;
            return true;
        };
        if (!ask(QStringLiteral("Parent object type"), &r.parentType)) return;
        if (!ask(QStringLiteral("Parent key names, separated by \";\""), &r.keys)) return;
        if (!ask(QStringLiteral("Parent key values, separated by \";\""), &r.values)) return;
        if (!ask(QStringLiteral("Tab kind (FILE, HARD_COPY, KEYWORD, CHILD, WHEREUSED, ...)"), &r.kind)) return;
        if (!ask(QStringLiteral("Listed object type"), &r.objectType)) return;
        if (!ask(QStringLiteral("Columns, separated by \";\""), &r.columns)) return;
        try {
            openTab(r);
        } catch (const zyl::VbError& error) {
            zyl::MsgBox(error.description(), zyl::vb::Critical, QStringLiteral("Library host"));
        }
    });
}

// Works on document D-100 revision A whatever item the host shows, which is why the host parameter
// has no name.
bool saveTabPicture(zyltest::LibraryHost&, const QString& prefix) {
    TabRequest r;
    r.parentType = QStringLiteral("DOC");
    r.keys = QStringLiteral("DOC.DOC_KEY;DOC.REVISION");
    r.values = QStringLiteral("D-100;A");
    r.kind = QStringLiteral("FILE");
    r.objectType = QStringLiteral("FILE");
    r.columns = QStringLiteral("FILE.FILE_ID;FILE.REVISION;FILE.FILE_NAME;FILE.FILE_TYPE;FILE.LOCKED_BY");
    try {
        OpenTab* tab = openTab(r);
        tab->pane.resize(900, 320);
        // The answer comes while the event loop runs (the tab never blocks).
        QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString path = prefix + QStringLiteral("-tab.png");
        if (!tab->pane.grab().save(path)) {
            std::fprintf(stderr, "libhost: could not save %s\n", qPrintable(path));
            return false;
        }
        // Left in the static pointer, the pane would be destroyed only after main had returned and
        // the QApplication was gone.
        g_openTab.reset();
        return true;
    } catch (const zyl::VbError& error) {
        std::fprintf(stderr, "libhost: %s\n", qPrintable(error.description()));
        return false;
    }
}

}  // namespace libhost
