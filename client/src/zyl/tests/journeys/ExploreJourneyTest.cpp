// SCRATCH: exploration, not committed.
#include "JourneySupport.h"

#include "FlexGrid.h"
#include "FrmMain.h"

#include <QAbstractButton>
#include <QDialog>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <cstdio>

namespace journeys {

// Prints a widget and its visible descendants depth first, indented two spaces per level, so a
// child of the dialog's child starts at column 4. A hidden widget ends its branch: nothing below
// it is printed, which leaves out the pages of tabs that aren't in front.
static void dumpTree(QWidget* w, int depth) {
    if (!w->isVisible()) return;
    QString extra;
    if (auto* l = qobject_cast<QLabel*>(w)) extra = " text=" + l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) extra = " text=" + b->text();
    std::printf("%s%s '%s' %dx%d%s\n", QString(depth * 2, ' ').toUtf8().constData(), w->metaObject()->className(),
                w->objectName().toUtf8().constData(), w->width(), w->height(), extra.toUtf8().constData());
    // children() also returns layouts, actions and other objects that aren't widgets; the cast
    // passes over them.
    for (QObject* c : w->children())
        if (auto* cw = qobject_cast<QWidget*>(c)) dumpTree(cw, depth + 1);
}

TEST_F(Journey, Explore) {
    ASSERT_TRUE(startAsAnna());
    allowBox("", zyl::vb::Yes);
    WorkspaceWindow a = newWorkspace("ITEM_COLLECTION", "", "P-1550");
    // Leaves the test before a.tree is dereferenced below.
    ASSERT_TRUE(a.isValid());
    QStringList keys;
    for (int c = 0; c < a.tree->Cols(); ++c) keys << a.tree->ColKey(c);
    std::printf("title %s\ncols %s\n", a.title().toUtf8().constData(), keys.join(",").toUtf8().constData());
    for (const QString& r : visibleRows(a.tree, keys)) std::printf("row: %s\n", r.toUtf8().constData());
    std::printf("ws tools: %s\n", toolCaptions(a.form, {}).join(" / ").toUtf8().constData());
    clickCell(a.tree, findRow(a.tree, "ITEM.ITEM_KEY", "P-1550"), "ITEM.ITEM_KEY");
    QString dlg;
    // Set up before the click, because a modal dialog runs while the click is still being handled.
    // dlg stays empty when no dialog appeared, and the line printed below then shows no name.
    zyltest::whenModalShown([&](QDialog* d) { dlg = d->objectName() + " " + d->windowTitle(); d->grab().save("/tmp/dlg.png"); dumpTree(d, 0); });
    click(workspaceTool(a, {"Display attributes"}), "Display attributes");
    settle(500);
    std::printf("dialog: %s\n", dlg.toUtf8().constData());
    for (const QString& bx : boxes()) std::printf("  box: %s\n", bx.toUtf8().constData());
    savePictures("-explore");
}

}  // namespace journeys
