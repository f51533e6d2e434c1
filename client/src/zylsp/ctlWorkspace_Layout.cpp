// ctlWorkspace: the pane layout. The splitter "SSSplitter1" holds the property pane in
// "Pane A" and the trace strip "Pane B" below it; a layout named by the space document
// inserts "MainPane" and "ViewerPane" beside "Pane A":
//
//   SpaceLayout1  main pane left of a column of viewer (above) and property pane
//   SpaceLayout2  main pane above a row of viewer (left) and property pane
//   SpaceLayout3  as SpaceLayout2 with the viewer right of the property pane
//   SpaceLayout4  as SpaceLayout1 with the viewer below the property pane
//
// Sizes are twips. The property, viewer and trace panes are found among the control's
// children by name; a pane not placed on the control leaves its splitter pane empty, and its
// Load, ShowMe and MyResize are not called.

#include "ctlWorkspace.h"
#include "IHostServices.h"

#include "clsSpaceXmlConfiguration.h"
#include "clsWorkspaceSplitter.h"
#include "ctlMainPane.h"
#include "ctlTracePane.h"
#include "ctlViewerPane.h"

#include "IAuthorization.h"
#include "ICommandBars.h"
#include "ObjectAs.h"
#include "ModGeneral.h"

#include "Dispatch.h"
#include "HostedControl.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

namespace zylsp {

namespace {

constexpr qint32 kLayoutSmallPane = 40;      // a pane below this is locked in that dimension
constexpr qint32 kLayoutMinPane = 400;       // minimum size of an unlocked pane
constexpr qint32 kLayoutSplitterMargin = 120;
constexpr qint32 kLayoutPropPaneMargin = 100;

qint32 layoutTwips(int pixels) {
    return zyl::HostedControl::toTwips(pixels);
}

clsSplitterPane* layoutPane(clsWorkspaceSplitter* splitter, const QString& key) {
    clsSplitterPane* pane = splitter->pane(key);
    if (!pane)
        zyl::vbRaise(zyl::err::InvalidProcedureCall,
                     QStringLiteral("Invalid procedure call or argument (no pane %1)").arg(key));
    return pane;
}

}  // namespace

ctlViewerPane* ctlWorkspace::viewerPane() const {
    return findChild<ctlViewerPane*>(QStringLiteral("ctlViewerPane1"));
}

// Without a layout the main pane is no splitter pane: it fills the control, above the splitter.
qint16 ctlWorkspace::SplitterWidth() const { return m_splitter ? qint16(m_splitter->BarWidth()) : 0; }

void ctlWorkspace::setSplitterWidth(qint16 width) {
    if (m_splitter) m_splitter->setBarWidth(width);
}

void ctlWorkspace::placeMainPaneAlone() {
    if (!m_mainPane || m_splitter->pane(QStringLiteral("MainPane")))
        return;
    if (m_mainPane->parentWidget() != this)
        m_mainPane->setParent(this);
    m_mainPane->setGeometry(rect());
    m_mainPane->raise();
    m_mainPane->show();
}

void ctlWorkspace::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The splitter fills the control; without a layout the main pane is no splitter pane
    // and fills the control itself.
    if (m_splitter)
        m_splitter->setGeometry(rect());
    if (m_mainPane && !(m_splitter && m_splitter->pane(QStringLiteral("MainPane"))))
        m_mainPane->setGeometry(rect());
    // The first size the shown control takes after loading is the one its panes are shared in.
    if (m_bSizeShownPanes && isVisible()) {
        m_bSizeShownPanes = false;
        sizeShownPanes();
    }
    resizePanes();
}

void ctlWorkspace::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_bSizeShownPanes)
        sizeShownPanes();
}

void ctlWorkspace::applySpaceLayout(const QString& strLayout) {
    struct Sides { const char* name; int main; int viewer; };
    static constexpr Sides kSides[] = {
        {"SpaceLayout1", 2, 0}, {"SpaceLayout2", 0, 2}, {"SpaceLayout3", 0, 3}, {"SpaceLayout4", 2, 1}};
    const Sides* sides = nullptr;
    for (const Sides& s : kSides)
        if (strLayout == QLatin1String(s.name))
            sides = &s;
    if (!sides)
        return;
    const QString paneA = QStringLiteral("Pane A");
    m_splitter->Insert(QStringLiteral("MainPane"), sides->main, paneA);
    m_splitter->Insert(QStringLiteral("ViewerPane"), sides->viewer, paneA);
    m_splitter->pane(QStringLiteral("MainPane"))->attach(qobject_cast<QWidget*>(MainPane()));
    m_splitter->pane(QStringLiteral("ViewerPane"))->attach(qobject_cast<QWidget*>(viewerPane()));
    if (auto* container = qobject_cast<QWidget*>(propertyPane()))
        m_splitter->pane(paneA)->attach(container);
    m_splitter->pane(QStringLiteral("Pane B"))->attach(qobject_cast<QWidget*>(tracePane()));
}

void ctlWorkspace::arrangePanes() {
    try {
        if (clsSplitterPane* main = m_splitter->pane(QStringLiteral("MainPane"))) {
            main->detach();
            m_splitter->Remove(QStringLiteral("MainPane"));
        }
        layoutPane(m_splitter, QStringLiteral("Pane A"))->detach();
        layoutPane(m_splitter, QStringLiteral("Pane B"))->detach();
        if (clsSplitterPane* viewer = m_splitter->pane(QStringLiteral("ViewerPane"))) {
            viewer->detach();
            m_splitter->Remove(QStringLiteral("ViewerPane"));
        }
        unlockPanes();
        lockSmallPanes();
        applySpaceLayout(getLayout());
        placeMainPaneAlone();
    } catch (const zyl::VbError& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(e, QStringLiteral("Workspace:setLayout"));
    }
}

void ctlWorkspace::showPanes() {
    try {
        setEnableWorkSpace(false);
        auto* auth = qobject_cast<IAuthorization*>(zyl::hostAuth(requiredHost()));
        if (!auth)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                         QStringLiteral("Object variable or With block variable not set (no authorization)"));
        m_strDisableNoneProject = auth->IAuthorization_getActionsNoneProject(SpaceObject());
        m_mainPane->Load();
        if (ctlViewerPane* viewer = viewerPane())
            viewer->Load();
        if (propertyPane() && zyl::CBool(getSpaceVisibilityComponent(QStringLiteral("PROPERTYPANEL"))))
            LoadPropPane();
        buildWorkspaceToolBars();
        applySpaceLayout(getLayout());
        placeMainPaneAlone();
        showViewerPaneAsStored();
        // Once the control is shown at its size, a pane the document shows gets the share it
        // gets when the user shows it: a saved workspace with its property pane shown came back
        // with the pane squeezed to a strip beside the tree (see showEvent and resizeEvent).
        m_bSizeShownPanes = true;
        if (isVisible())
            sizeShownPanes();
        ShowPropPane();
        emit ShowMe();
        m_mainPane->ShowMe();
        if (ctlViewerPane* viewer = viewerPane())
            viewer->ShowMe();
        if (ctlTracePane* trace = tracePane())
            trace->ShowMe();
    } catch (const zyl::VbError& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(e, QStringLiteral("Workspace:Load"));
    }
}

void ctlWorkspace::unlockPanes() {
    try {
        for (int i = 0; i < m_splitter->Count(); ++i) {
            clsSplitterPane* pane = m_splitter->pane(i);
            pane->setLockHeight(false);
            pane->setLockWidth(false);
            pane->setMinWidth(0);
            pane->setMinHeight(0);
        }
    } catch (const zyl::VbError& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:unlockPanes"));
    }
}

// A pane narrower or lower than 40 twips is locked in that dimension; an unlocked dimension
// gets the minimum 400 (a pane of exactly 40 stays unlocked).
void ctlWorkspace::lockSmallPanes() {
    try {
        for (int i = 0; i < m_splitter->Count(); ++i) {
            clsSplitterPane* pane = m_splitter->pane(i);
            pane->setLockHeight(pane->Height() < kLayoutSmallPane);
            pane->setLockWidth(pane->Width() < kLayoutSmallPane);
            if (!pane->LockWidth())
                pane->setMinWidth(kLayoutMinPane);
            if (!pane->LockHeight())
                pane->setMinHeight(kLayoutMinPane);
        }
    } catch (const zyl::VbError& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:unlockPanes"));
    }
}

// Every step that fails (a pane the layout did not place, a tool bar not built) is skipped
// and the next one runs. The new visibility of the named component is stored only by the
// last step, so the earlier ones read the other pane's visibility as it was.
void ctlWorkspace::VisibleComponent(const QString& ComponentName, bool ComponentVisible) {
    const auto step = [](const char* what, const std::function<void()>& body) {
        try {
            body();
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:VisibleComponent", QString::fromLatin1(what), e);
        }
    };
    step("unlocking the panes", [this] { unlockPanes(); });
    if (ComponentName == QLatin1String("VIEWER") && ComponentVisible && m_splitter)
        if (clsSplitterPane* viewerPane = m_splitter->pane(QStringLiteral("ViewerPane")))
            viewerPane->setVisible(true);
    const bool viewerShown = spaceComponentShown(QStringLiteral("VIEWER"));
    const bool propShown = spaceComponentShown(QStringLiteral("PROPERTYPANEL"));
    QString layout;
    step("reading the layout", [&] { layout = getLayout(); });
    const QString paneA = QStringLiteral("Pane A");
    const QString viewer = QStringLiteral("ViewerPane");
    const bool stacked = layout == QLatin1String("SpaceLayout1") || layout == QLatin1String("SpaceLayout4");
    const bool sideBySide = layout == QLatin1String("SpaceLayout2") || layout == QLatin1String("SpaceLayout3");
    if (stacked || sideBySide) {
        step("sizing the panes", [&] {
            const auto show = [&](const QString& pane, const QString& other, bool otherVisible) {
                if (stacked)
                    showStackedPane(pane, other, ComponentVisible, otherVisible);
                else
                    showSideBySidePane(pane, other, ComponentVisible, otherVisible);
            };
            if (ComponentName == QLatin1String("PROPERTYPANEL"))
                show(paneA, viewer, viewerShown);
            else if (ComponentName == QLatin1String("VIEWER"))
                show(viewer, paneA, propShown);
        });
    }
    if (ComponentName == QLatin1String("TRACEPANEL")) {
        step("sizing the trace strip", [&] {
            clsSplitterPane* strip = layoutPane(m_splitter, QStringLiteral("Pane B"));
            strip->setHeight(ComponentVisible ? layoutTwips(height()) / 5 : 0);
            strip->setLockHeight(!ComponentVisible);
        });
    }
    step("locking the small panes", [this] { lockSmallPanes(); });
    step("the tool state", [&] { setPaneTools(ComponentName, ComponentVisible); });
    showViewerPaneAsStored();
}

void ctlWorkspace::showViewerPaneAsStored() {
    if (!m_splitter)
        return;
    if (clsSplitterPane* viewer = m_splitter->pane(QStringLiteral("ViewerPane")))
        viewer->setVisible(spaceComponentShown(QStringLiteral("VIEWER")));
}

void ctlWorkspace::sizeShownPanes() {
    try {
        if (!m_splitter)
            return;
        // The trace strip too gets the share it gets when the user shows it: sized while the
        // control had not its size yet, a saved workspace with its trace pane shown came back
        // with the pane a few pixels high.
        if (spaceComponentShown(QStringLiteral("TRACEPANEL"))) {
            clsSplitterPane* strip = layoutPane(m_splitter, QStringLiteral("Pane B"));
            strip->setLockHeight(false);
            strip->setHeight(layoutTwips(height()) / 5);
        }
        const bool viewerShown = spaceComponentShown(QStringLiteral("VIEWER"));
        const bool propShown = spaceComponentShown(QStringLiteral("PROPERTYPANEL"));
        const QString layout = getLayout();
        const bool stacked = layout == QLatin1String("SpaceLayout1") || layout == QLatin1String("SpaceLayout4");
        const bool sideBySide = layout == QLatin1String("SpaceLayout2") || layout == QLatin1String("SpaceLayout3");
        if ((!viewerShown && !propShown) || !(stacked || sideBySide))
            return;
        const QString paneA = QStringLiteral("Pane A");
        const QString viewer = QStringLiteral("ViewerPane");
        const auto show = [&](const QString& pane, const QString& other, bool otherVisible) {
            if (stacked)
                showStackedPane(pane, other, true, otherVisible);
            else
                showSideBySidePane(pane, other, true, otherVisible);
        };
        unlockPanes();
        if (viewerShown)
            show(viewer, paneA, false);
        if (propShown)
            show(paneA, viewer, viewerShown);
        lockSmallPanes();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:sizeShownPanes", QStringLiteral("the shown panes' sizes"), e);
    }
}

// The property pane and the viewer share one column (layouts 1 and 4).
void ctlWorkspace::showStackedPane(const QString& strPane, const QString& strOtherPane, bool bVisible,
                                   bool bOtherVisible) {
    m_splitter->resize(std::max(0, width() - zyl::HostedControl::toPixels(kLayoutSplitterMargin)), m_splitter->height());
    clsSplitterPane* pane = layoutPane(m_splitter, strPane);
    clsSplitterPane* other = layoutPane(m_splitter, strOtherPane);
    const qint32 splitterWidth = layoutTwips(m_splitter->width());
    const qint32 splitterHeight = layoutTwips(m_splitter->height());
    if (bVisible && !bOtherVisible) {
        pane->setWidth(splitterWidth / 2);
        other->setHeight(0);
        return;
    }
    if (bVisible) {
        pane->setHeight(splitterHeight / 2);
        return;
    }
    pane->setHeight(0);
    if (bOtherVisible)
        return;
    pane->setWidth(0);
    other->setHeight(0);
    other->setWidth(0);
}

// The property pane and the viewer share one row (layouts 2 and 3).
void ctlWorkspace::showSideBySidePane(const QString& strPane, const QString& strOtherPane, bool bVisible,
                                      bool bOtherVisible) {
    m_splitter->resize(std::max(0, width() - zyl::HostedControl::toPixels(kLayoutSplitterMargin)), m_splitter->height());
    clsSplitterPane* pane = layoutPane(m_splitter, strPane);
    clsSplitterPane* other = layoutPane(m_splitter, strOtherPane);
    const qint32 splitterWidth = layoutTwips(m_splitter->width());
    const qint32 splitterHeight = layoutTwips(m_splitter->height());
    if (bVisible && !bOtherVisible) {
        pane->setHeight(splitterHeight / 2);
        other->setWidth(0);
        return;
    }
    if (bVisible) {
        pane->setWidth(splitterWidth / 2);
        return;
    }
    pane->setWidth(0);
    if (bOtherVisible)
        return;
    pane->setHeight(0);
    other->setHeight(0);
    other->setWidth(0);
}

void ctlWorkspace::setPaneTools(const QString& ComponentName, bool bVisible) {
    static const struct { const char* component; const char* tool; } kTools[] = {
        {"PROPERTYPANEL", "ID_Prop_Pane"}, {"VIEWER", "ID_Viewer"}, {"TRACEPANEL", "ID_Trace_Pane"}};
    for (const auto& t : kTools) {
        if (ComponentName != QLatin1String(t.component))
            continue;
        bool visible = bVisible;
        configuration()->setSpaceVisibilityComponent(ComponentName, visible);
        if (ComponentName == QLatin1String("PROPERTYPANEL"))
            m_bPropertyVisible = bVisible;
        else if (ComponentName == QLatin1String("VIEWER"))
            m_bViewerVisible = bVisible;
        setToolStateById(zyl::toObject(SSActiveToolBars1()), QString::fromLatin1(t.tool), bVisible ? 3 : 1);
    }
}

// A tool-bar control with the typed interface finds the tool by its identifier at once;
// going through its tools by name (ModGeneral::SetToolStateByKey, three late-bound calls a
// tool) took a few per cent of a window's opening for the three pane tools. Another control
// is still gone through by name.
void ctlWorkspace::setToolStateById(QObject* toolBars, const QString& id, int state) {
    if (auto* bars = zyl::objectAsOrNull<IActiveToolBars>(toolBars)) {
        IActiveTools* tools = bars->allTools();
        if (tools->Exists(id))
            tools->tool(id)->setState(state);
        return;
    }
    ModGeneral::SetToolStateByKey(toolBars, id, state);
}

// Without the container (its component not registered) only the stored visibility, the pane
// sizes and the tool state change.
void ctlWorkspace::PropPaneVisibility() {
    VisibleComponent(QStringLiteral("PROPERTYPANEL"),
                     !zyl::CBool(getSpaceVisibilityComponent(QStringLiteral("PROPERTYPANEL"))));
    if (zyl::CBool(getSpaceVisibilityComponent(QStringLiteral("PROPERTYPANEL")))) {
        if (propertyPane())
            LoadPropPane();
    } else {
        releasePropertyPaneTabs();
    }
}

void ctlWorkspace::ViewerPaneVisibility() {
    VisibleComponent(QStringLiteral("VIEWER"), !zyl::CBool(getSpaceVisibilityComponent(QStringLiteral("VIEWER"))));
}

// The trace pane's tool, as the other two panes' tools: the pane shown or hidden; shown, it
// is filled with the trace of the workspace's loads at once (it fills itself only at a refresh,
// so it came up empty).
void ctlWorkspace::TracePaneVisibility() {
    const bool show = !zyl::CBool(getSpaceVisibilityComponent(QStringLiteral("TRACEPANEL")));
    VisibleComponent(QStringLiteral("TRACEPANEL"), show);
    if (show)
        if (ctlTracePane* trace = tracePane())
            trace->Refresh(false);
}

// Every step that fails is skipped.
void ctlWorkspace::resizePanes() {
    if (!m_splitter)
        return;
    try {
        if (ctlViewerPane* viewer = viewerPane())
            viewer->MyResize();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:resizePanes", QStringLiteral("the viewer pane"), e);
    }
    if (auto* container = qobject_cast<QWidget*>(propertyPane())) {
        if (clsSplitterPane* paneA = m_splitter->pane(QStringLiteral("Pane A"))) {
            const int margin = zyl::HostedControl::toPixels(kLayoutPropPaneMargin);
            container->setGeometry(0, 0, paneA->width(), std::max(0, paneA->height() - margin));
        }
    }
    try {
        if (ctlTracePane* trace = tracePane())
            trace->MyResize();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:resizePanes", QStringLiteral("the trace pane"), e);
    }
    try {
        m_mainPane->MyResize();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:resizePanes", QStringLiteral("the main pane"), e);
    }
}

void ctlWorkspace::saveMainPaneLayout() {
    m_mainPane->SaveMainPane();
}

void ctlWorkspace::raiseChangeTitle() {
    emit ChangeTitle();
}

}  // namespace zylsp
