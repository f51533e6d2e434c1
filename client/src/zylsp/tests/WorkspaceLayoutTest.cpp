// The workspace control's pane layout on a real splitter, shown on the offscreen platform:
// where each layout places the main pane and the viewer beside the property pane, showing and
// hiding the property pane, the viewer and the trace strip (sizes, locks, the stored
// visibility and the state tools of a real tool bar), re-arranging after a layout change, and
// a layout name that places nothing.

#include "clsSpaceXmlConfiguration.h"
#include "clsWorkspaceSplitter.h"
#include "ctlMainPane.h"
#include "ctlTracePane.h"
#include "ctlViewerPane.h"
#include "ctlWorkspace.h"

#include "ctlToolbar.h"

#include "ICommandBars.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "zylcbars.h"

#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSplitter>

namespace {

using zylsp::clsSplitterPane;
using zylsp::ctlWorkspace;

QString wlySpace(const QString& layout, bool prop, bool viewer, bool trace) {
    const auto vis = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringLiteral("<SPACE><SPACE_TYPE>STRUCTURE</SPACE_TYPE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS>"
                          "<DATASOURCE></DATASOURCE><LAYOUT>%1</LAYOUT><COMPONENTS><MAIN><LEVELS>1</LEVELS><DATE/>"
                          "<FILTER_OPTION>0</FILTER_OPTION></MAIN><PROPERTYPANEL><VISIBLE>%2</VISIBLE></PROPERTYPANEL>"
                          "<VIEWER><VISIBLE>%3</VISIBLE></VIEWER><TRACEPANEL><VISIBLE>%4</VISIBLE></TRACEPANEL>"
                          "</COMPONENTS></SPACE>")
        .arg(layout, vis(prop), vis(viewer), vis(trace));
}

// A pane's place in the control's coordinates.
QRect wlyRect(const ctlWorkspace& ws, const QWidget* pane) {
    return QRect(pane->mapTo(&ws, QPoint(0, 0)), pane->size());
}

class WorkspaceLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { registerZylCbarsComponent(); }

    // A shown control of 900 x 600 pixels with the space document and one tool bar holding
    // the three state tools; the layout applied when `apply` is set.
    std::unique_ptr<ctlWorkspace> shown(const QString& spaceXml, bool apply = true) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        EXPECT_TRUE(ws->configuration()->loadXMLString(spaceXml, QStringLiteral("ws.zylitms")));
        m_toolbar = std::make_unique<ctlToolbar>();
        auto* bars = qobject_cast<IActiveToolBars*>(m_toolbar->SSActiveToolBars());
        EXPECT_NE(bars, nullptr);
        if (bars)
            for (const char* id : {"ID_Prop_Pane", "ID_Viewer", "ID_Trace_Pane"})
                bars->allTools()->addTool(QString::fromLatin1(id), cbars::TypeStateButton);
        zyl::VbArray holders = zyl::VbArray::make1(0, 0);
        holders.set(0, zyl::vbObject(m_toolbar.get()));
        ws->setSSActiveToolBars1(QVariant::fromValue(holders));
        ws->resize(900, 600);
        ws->show();
        QApplication::processEvents();
        if (apply) {
            ws->applySpaceLayout(ws->getLayout());
            QApplication::processEvents();
        }
        return ws;
    }
    int toolState(const char* id) const {
        auto* bars = qobject_cast<IActiveToolBars*>(m_toolbar->SSActiveToolBars());
        return bars->allTools()->tool(QString::fromLatin1(id))->State();
    }
    static clsSplitterPane* pane(const ctlWorkspace& ws, const char* key) {
        return ws.splitter()->pane(QString::fromLatin1(key));
    }

    std::unique_ptr<ctlToolbar> m_toolbar;
};

}  // namespace

TEST_F(WorkspaceLayoutTest, EachLayoutPlacesTheMainPaneAndTheViewerBesideThePropertyPane) {
    enum Where { Left, Right, Above, Below };
    const struct {
        const char* layout;
        Where main;    // the main pane, seen from "Pane A"
        Where viewer;  // the viewer, seen from "Pane A"
    } cases[] = {{"SpaceLayout1", Left, Above}, {"SpaceLayout2", Above, Left},
                 {"SpaceLayout3", Above, Right}, {"SpaceLayout4", Left, Below}};
    const auto placed = [](const QRect& r, const QRect& a, Where w) {
        switch (w) {
        case Left: return r.right() < a.left() && r.top() <= a.top();
        case Right: return r.left() > a.right() && r.top() == a.top();
        case Above: return r.bottom() < a.top() && r.left() <= a.left();
        case Below: return r.top() > a.bottom() && r.left() == a.left();
        }
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        auto ws = shown(wlySpace(QString::fromLatin1(c.layout), true, true, true));
        ASSERT_EQ(ws->splitter()->Count(), 4);
        const QRect a = wlyRect(*ws, pane(*ws, "Pane A"));
        const QRect b = wlyRect(*ws, pane(*ws, "Pane B"));
        EXPECT_TRUE(placed(wlyRect(*ws, pane(*ws, "MainPane")), a, c.main));
        EXPECT_TRUE(placed(wlyRect(*ws, pane(*ws, "ViewerPane")), a, c.viewer));
        // The trace strip lies below the property pane.
        EXPECT_GT(b.top(), a.bottom());
        // The main pane is the window of "MainPane" and fills it.
        EXPECT_EQ(ws->mainPane()->parentWidget(), pane(*ws, "MainPane"));
        EXPECT_EQ(ws->mainPane()->size(), pane(*ws, "MainPane")->size());
        EXPECT_EQ(pane(*ws, "MainPane")->Window(), ws->mainPane());
        // The property-pane container, the viewer and the trace pane are the windows of their
        // splitter panes.
        EXPECT_EQ(pane(*ws, "Pane A")->Window(), ws->propertyPane());
        EXPECT_EQ(pane(*ws, "Pane B")->Window(), ws->tracePane());
        EXPECT_EQ(pane(*ws, "ViewerPane")->Window(), ws->viewerPane());
    }
}

TEST_F(WorkspaceLayoutTest, HidingAndShowingPanesSizesThemAndStoresTheirVisibility) {
    // The property pane hidden in layout 1 while the viewer is hidden: the column gets no
    // width, so the main pane takes the splitter's whole width.
    {
        auto ws = shown(wlySpace("SpaceLayout1", true, false, false));
        ws->VisibleComponent("PROPERTYPANEL", false);
        QApplication::processEvents();
        // The column has no width; its two panes share its height, which one of them keeps.
        for (const char* key : {"Pane A", "ViewerPane"})
            EXPECT_EQ(pane(*ws, key)->Width(), 0) << key;
        QWidget* row = pane(*ws, "MainPane")->parentWidget();
        EXPECT_GE(pane(*ws, "MainPane")->width(), row->width() - 8);
        EXPECT_EQ(ws->getSpaceVisibilityComponent("PROPERTYPANEL"), "0");
        EXPECT_EQ(toolState("ID_Prop_Pane"), cbars::StateUnchecked);
        EXPECT_FALSE(ws->propertyVisible());
    }
    // The viewer shown in layout 2 while the property pane is hidden: half the splitter's
    // height, and the property pane no width.
    {
        auto ws = shown(wlySpace("SpaceLayout2", false, false, false));
        ws->VisibleComponent("VIEWER", true);
        QApplication::processEvents();
        const int half = ws->splitter()->height() / 2;
        EXPECT_NEAR(pane(*ws, "ViewerPane")->height(), half, 3);
        EXPECT_EQ(pane(*ws, "Pane A")->Width(), 0);
        EXPECT_GT(pane(*ws, "ViewerPane")->Width(), 0);
        EXPECT_EQ(ws->getSpaceVisibilityComponent("VIEWER"), "1");
        EXPECT_EQ(toolState("ID_Viewer"), cbars::StateChecked);
        EXPECT_TRUE(ws->viewerVisible());
    }
}

TEST_F(WorkspaceLayoutTest, TheTraceStripIsAFifthOfTheControlWhenShownAndLockedWhenHidden) {
    auto ws = shown(wlySpace("SpaceLayout1", true, true, false));
    clsSplitterPane* strip = pane(*ws, "Pane B");
    ws->VisibleComponent("TRACEPANEL", true);
    QApplication::processEvents();
    EXPECT_NEAR(strip->height(), ws->height() / 5, 1);
    EXPECT_FALSE(strip->LockHeight());
    EXPECT_EQ(strip->MinHeight(), 400);
    EXPECT_EQ(toolState("ID_Trace_Pane"), cbars::StateChecked);
    EXPECT_EQ(ws->getSpaceVisibilityComponent("TRACEPANEL"), "1");

    ws->VisibleComponent("TRACEPANEL", false);
    QApplication::processEvents();
    EXPECT_EQ(strip->Height(), 0);
    EXPECT_TRUE(strip->LockHeight());
    EXPECT_EQ(strip->MinHeight(), 0);
    EXPECT_EQ(toolState("ID_Trace_Pane"), cbars::StateUnchecked);
    EXPECT_EQ(ws->getSpaceVisibilityComponent("TRACEPANEL"), "0");
    // A hidden strip keeps no height when the control grows.
    ws->resize(900, 800);
    QApplication::processEvents();
    EXPECT_EQ(strip->Height(), 0);
}

// Panes under 40 twips are locked without a minimum; from 40 on they get the minimum 400.
// Sizes are whole pixels of 15 twips: 30 twips is the largest locked, 45 the smallest free.
TEST_F(WorkspaceLayoutTest, SmallPanesAreLockedAndOthersGetTheMinimum) {
    auto ws = shown(wlySpace("SpaceLayout1", true, true, true));
    const struct {
        qint32 twips;
        bool locked;
        qint32 minimum;
    } cases[] = {{0, true, 0}, {30, true, 0}, {45, false, 400}, {3000, false, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twips);
        ws->unlockPanes();
        clsSplitterPane* strip = pane(*ws, "Pane B");
        EXPECT_FALSE(strip->LockHeight());
        EXPECT_EQ(strip->MinHeight(), 0);
        strip->setHeight(c.twips);
        QApplication::processEvents();
        ASSERT_EQ(strip->Height(), c.twips);
        ws->lockSmallPanes();
        EXPECT_EQ(strip->LockHeight(), c.locked);
        EXPECT_EQ(strip->MinHeight(), c.minimum);
        // The main pane is wide and high: free in both dimensions.
        EXPECT_FALSE(pane(*ws, "MainPane")->LockWidth());
        EXPECT_EQ(pane(*ws, "MainPane")->MinWidth(), 400);
    }
}

TEST_F(WorkspaceLayoutTest, TogglingThePropertyPaneTwiceReturnsItWhereItWas) {
    for (const char* layout : {"SpaceLayout1", "SpaceLayout3"}) {
        SCOPED_TRACE(layout);
        auto ws = shown(wlySpace(QString::fromLatin1(layout), true, false, false));
        ws->VisibleComponent("PROPERTYPANEL", true);
        QApplication::processEvents();
        const QSize before = pane(*ws, "Pane A")->size();
        ASSERT_GT(before.width(), 0);
        ASSERT_GT(before.height(), 0);
        EXPECT_EQ(toolState("ID_Prop_Pane"), cbars::StateChecked);

        ws->PropPaneVisibility();
        QApplication::processEvents();
        EXPECT_EQ(ws->getSpaceVisibilityComponent("PROPERTYPANEL"), "0");
        EXPECT_EQ(toolState("ID_Prop_Pane"), cbars::StateUnchecked);
        EXPECT_EQ(pane(*ws, "Pane A")->width() * pane(*ws, "Pane A")->height(), 0);

        ws->PropPaneVisibility();
        QApplication::processEvents();
        EXPECT_EQ(ws->getSpaceVisibilityComponent("PROPERTYPANEL"), "1");
        EXPECT_EQ(toolState("ID_Prop_Pane"), cbars::StateChecked);
        EXPECT_GT(pane(*ws, "Pane A")->width(), 0);
        EXPECT_GT(pane(*ws, "Pane A")->height(), 0);
    }
    // A visibility that is no truth value goes back to the caller and changes nothing.
    auto ws = shown(wlySpace("SpaceLayout1", true, false, false).replace("<VISIBLE>1</VISIBLE>", "<VISIBLE>x</VISIBLE>"));
    EXPECT_THROW(ws->PropPaneVisibility(), zyl::VbError);
    EXPECT_EQ(ws->getSpaceVisibilityComponent("PROPERTYPANEL"), "x");
}

TEST_F(WorkspaceLayoutTest, AnUnknownLayoutPlacesNothingAndShowingChangesOnlyTheStoredVisibility) {
    for (const char* layout : {"", "SpaceLayout9"}) {
        SCOPED_TRACE(layout);
        auto ws = shown(wlySpace(QString::fromLatin1(layout), false, false, false));
        EXPECT_EQ(ws->splitter()->Count(), 2);
        EXPECT_EQ(pane(*ws, "MainPane"), nullptr);
        const QSize a = pane(*ws, "Pane A")->size();
        ws->VisibleComponent("PROPERTYPANEL", true);
        ws->VisibleComponent("VIEWER", true);
        QApplication::processEvents();
        EXPECT_EQ(pane(*ws, "Pane A")->size(), a);
        EXPECT_EQ(ws->getSpaceVisibilityComponent("PROPERTYPANEL"), "1");
        EXPECT_EQ(ws->getSpaceVisibilityComponent("VIEWER"), "1");
        EXPECT_EQ(toolState("ID_Prop_Pane"), cbars::StateChecked);
        EXPECT_EQ(toolState("ID_Viewer"), cbars::StateChecked);
    }
    // Other names change nothing at all.
    auto ws = shown(wlySpace("SpaceLayout1", false, false, false));
    ws->VisibleComponent("MAIN", true);
    EXPECT_EQ(toolState("ID_Prop_Pane"), cbars::StateUnchecked);
    EXPECT_EQ(ws->getSpaceVisibilityComponent("PROPERTYPANEL"), "0");
}

TEST_F(WorkspaceLayoutTest, ShowingWithoutToolBarsStillSizesAndStores) {
    auto ws = shown(wlySpace("SpaceLayout1", false, false, false));
    ws->setSSActiveToolBars1(QVariant());
    ws->VisibleComponent("PROPERTYPANEL", true);
    QApplication::processEvents();
    EXPECT_EQ(ws->getSpaceVisibilityComponent("PROPERTYPANEL"), "1");
    EXPECT_GT(pane(*ws, "Pane A")->width(), 0);
}

TEST_F(WorkspaceLayoutTest, ArrangingAgainFollowsAChangedLayout) {
    auto ws = shown(wlySpace("SpaceLayout1", true, true, true));
    ws->configuration()->setLayout("SpaceLayout2");
    ws->arrangePanes();
    QApplication::processEvents();
    ASSERT_EQ(ws->splitter()->Count(), 4);
    const QRect a = wlyRect(*ws, pane(*ws, "Pane A"));
    EXPECT_LT(wlyRect(*ws, pane(*ws, "MainPane")).bottom(), a.top());
    EXPECT_LT(wlyRect(*ws, pane(*ws, "ViewerPane")).right(), a.left());
    EXPECT_EQ(ws->mainPane()->parentWidget(), pane(*ws, "MainPane"));

    // A layout that places nothing: the main pane fills the control alone.
    ws->configuration()->setLayout("none");
    ws->arrangePanes();
    QApplication::processEvents();
    EXPECT_EQ(ws->splitter()->Count(), 2);
    EXPECT_EQ(ws->mainPane()->parentWidget(), ws.get());
    EXPECT_EQ(ws->mainPane()->geometry(), ws->rect());
    EXPECT_TRUE(ws->mainPane()->isVisible());
}

// The bar width reaches every splitter, those a later layout makes included; the workspace's
// window is the one whose id myHwnd gives.
TEST_F(WorkspaceLayoutTest, TheSplitterWidthIsTheWidthOfEveryBar) {
    auto ws = shown(wlySpace(QStringLiteral("SpaceLayout2"), true, true, true), false);
    EXPECT_EQ(ws->SplitterWidth(), 4);
    zyl::SetProperty(ws.get(), QStringLiteral("SplitterWidth"), 7);
    ws->applySpaceLayout(ws->getLayout());
    QApplication::processEvents();
    const QList<QSplitter*> bars = ws->splitter()->findChildren<QSplitter*>();
    EXPECT_GE(bars.size(), 2);
    for (const QSplitter* splitter : bars) EXPECT_EQ(splitter->handleWidth(), 7);
    EXPECT_EQ(ws->SplitterWidth(), 7);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(ws.get(), QStringLiteral("SpaceForm"))), ws->window());
    EXPECT_EQ(ws->myHwnd(), qint32(ws->window()->winId()));
}

TEST_F(WorkspaceLayoutTest, TheSplitterRefusesUnknownPanesAndSides) {
    zylsp::clsWorkspaceSplitter splitter;
    const struct {
        const char* key;
        int side;
        const char* beside;
    } cases[] = {{"X", 4, "Pane A"}, {"X", -1, "Pane A"}, {"X", 0, "Nowhere"}, {"pane b", 0, "Pane A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        try {
            splitter.Insert(QString::fromLatin1(c.key), c.side, QString::fromLatin1(c.beside));
            ADD_FAILURE() << "no error";
        } catch (const zyl::VbError& e) {
            EXPECT_EQ(e.number(), zyl::err::InvalidProcedureCall);
        }
    }
    EXPECT_EQ(splitter.Count(), 2);
    EXPECT_THROW(splitter.Remove("MainPane"), zyl::VbError);
    // Removing an inserted pane gives its place back and keeps the attached window alive.
    QWidget holder;
    splitter.setParent(&holder);
    auto* window = new QWidget(&holder);
    splitter.Insert("MainPane", 2, "Pane A")->attach(window);
    EXPECT_EQ(window->parentWidget(), splitter.pane("mainpane"));
    splitter.Remove("MainPane");
    EXPECT_EQ(splitter.Count(), 2);
    EXPECT_EQ(window->parentWidget(), &holder);
    EXPECT_EQ(splitter.pane("Pane A")->parentWidget(), splitter.pane("Pane B")->parentWidget());
    splitter.setParent(nullptr);
}

TEST_F(WorkspaceLayoutTest, TheViewerToggleFollowsTheStoredVisibility) {
    auto ws = shown(wlySpace("SpaceLayout4", true, false, false));
    ws->ViewerPaneVisibility();
    QApplication::processEvents();
    EXPECT_EQ(ws->getSpaceVisibilityComponent("VIEWER"), "1");
    EXPECT_EQ(toolState("ID_Viewer"), cbars::StateChecked);
    // Both shown in one column: the viewer gets half the splitter's height.
    EXPECT_NEAR(pane(*ws, "ViewerPane")->height(), ws->splitter()->height() / 2, 3);
    EXPECT_GT(pane(*ws, "Pane A")->height(), 0);
    ws->ViewerPaneVisibility();
    QApplication::processEvents();
    EXPECT_EQ(ws->getSpaceVisibilityComponent("VIEWER"), "0");
    EXPECT_EQ(toolState("ID_Viewer"), cbars::StateUnchecked);
    EXPECT_EQ(pane(*ws, "ViewerPane")->Height(), 0);
    // The property pane keeps its place.
    EXPECT_GT(pane(*ws, "Pane A")->width(), 0);
    EXPECT_GT(pane(*ws, "Pane A")->height(), 0);
}

TEST_F(WorkspaceLayoutTest, TheGridSettingsOfThePanes) {
    ctlWorkspace ws;
    for (const bool sorted : {false, true}) {
        zyl::FlexGrid grid;
        ws.SetGridProperty(&grid, sorted);
        EXPECT_EQ(grid.model()->ExplorerBar(), sorted ? 7 : 2);
    }
}
