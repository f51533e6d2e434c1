// The provider tab's frame: its controls, Init, Refresh, the properties, fonts, events,
// the panes and their layout commands, and the release at the end.

#include "ctlProvider.h"
#include "IHostServices.h"

#include "ctlManufacturer.h"
#include "ctlSubContractor.h"
#include "ctlSupplier.h"
#include "modProvider.h"

#include "ModGeneral.h"
#include "clsActions.h"
#include "clsCbarsWrapper2.h"
#include "clsGrid.h"
#include "clsUI_DefWrapper.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "HostedControl.h"
#include "ICommandBars.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "ResourceTexts.h"

#include <QLineEdit>
#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace zylprov {

namespace {

int cpPx(double twips) { return zyl::HostedControl::toPixels(twips); }

// Turns a pane name into the index shared by m_panes, m_paneTwips and m_paneLock. The match is
// exact, including case, and an unknown name raises an error instead of falling back to a pane.
int paneIndex(const QString& pane) {
    if (pane == QLatin1String("Pane A")) return 0;
    if (pane == QLatin1String("Pane B")) return 1;
    if (pane == QLatin1String("Pane C")) return 2;
    zyl::vbRaise(zyl::err::ToolNotFound, QStringLiteral("No pane ") + pane);
}

}  // namespace

ctlProvider::ctlProvider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlProvider"));
    // The widget is not visible yet, so Qt holds the resize event back until it is shown. By then
    // the splitter that resizeEvent uses exists.
    resize(cpPx(6000), cpPx(6000));
    try {
        m_toolBarsObject = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
        // The cast gives null when the object lacks the interface. The tab then works without a
        // tool bar, as it does when creation fails, which is why later code tests m_barsWidget
        // before using it.
        m_toolBars = qobject_cast<IActiveToolBars*>(m_toolBarsObject.get());
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:Initialize", QStringLiteral("the tool-bar control"));
    }
    if (m_toolBars) {
        m_barsWidget = m_toolBars->barsWidget();
        m_barsWidget->setParent(this);
        m_barsWidget->setObjectName(QStringLiteral("SSActiveToolBars1"));
        QObject* control = m_toolBars->controlObject();
        // The control is known only as a QObject, so the signals are connected by their text. A
        // changed signature is not caught by the compiler; Qt only warns at run time and the tool
        // then does nothing.
        connect(control, SIGNAL(ToolClick(QObject*)), this, SLOT(onToolClick(QObject*)));
        connect(control, SIGNAL(ToolDropDown(QObject*,int,int)), this, SLOT(onToolDropDown(QObject*,int,int)));
    }
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("SSSplitter1"));
    m_splitter->setChildrenCollapsible(true);
    const char* names[] = {"Pane A", "Pane B", "Pane C"};
    for (int i = 0; i < 3; ++i) {
        m_panes[i] = new QWidget(m_splitter);
        m_panes[i]->setObjectName(QString::fromLatin1(names[i]));
        auto* layout = new QVBoxLayout(m_panes[i]);
        layout->setContentsMargins(0, 0, 0, 0);
        // The panes are added in the order A, B, C, so their splitter positions equal the indexes
        // from paneIndex. setPaneLocked relies on this when it picks a handle.
        m_splitter->addWidget(m_panes[i]);
    }
    m_ctlManufacturer = new ctlManufacturer(m_panes[0]);
    m_ctlSupplier = new ctlSupplier(m_panes[1]);
    m_ctlSubContractor = new ctlSubContractor(m_panes[2]);
    m_panes[0]->layout()->addWidget(m_ctlManufacturer);
    m_panes[1]->layout()->addWidget(m_ctlSupplier);
    m_panes[2]->layout()->addWidget(m_ctlSubContractor);
}

// This body runs before QWidget deletes the children, so the three sub-controls can still be told
// to drop their owner.
ctlProvider::~ctlProvider() { releaseObjects(); }

// ---- The container ------------------------------------------------------------------

// The object that holds the tab: its parent, or the parent of the extender that holds it.
QObject* ctlProvider::container() const {
    QObject* p = parent();
    // Only one extender level is skipped. The result is null when the tab, or the extender around
    // it, has no parent; Init turns that into error 91.
    if (qobject_cast<zyl::HostedControl*>(p)) p = p->parent();
    return p;
}

QObject* ctlProvider::sharedRes() const {
    return zyl::hostSharedRes(m_host.data());
}

// ---- Init, Refresh -----------------------------------------------------------------

void ctlProvider::Init(const QVariant& XmlSection) {
    QObject* owner = container();
    if (!owner) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The tab has no container."));
    // The host comes first because the request object and the SupplierPartNo setting are both read
    // through it.
    m_host = zyl::PluginCaller(owner).host();
    m_comm = zyl::toObject(zyl::GetProperty(owner, QStringLiteral("Comm")));
    m_objRequest = zyl::hostRequest(m_host.data());
    setSupplierVisibility(zyl::CBool(zyl::GetProperty(m_host.data(), QStringLiteral("SupplierPartNo"))));
    setmXmlSection(XmlSection);
    // The object type must be known before the next line, which shows subcontractors only for
    // "ITEM_MNF". For "ITEM" with SupplierPartNo true, the tab has two panes: manufacturers and
    // suppliers.
    m_objectType = getBaseClass();
    setSubcontractorVisibility(m_objectType == QLatin1String("ITEM_MNF"));
    BuildToolbar();
    // This also makes the tab the owner of the sub-controls in use, so it has to come before their
    // Init calls below.
    setSubControlsVisibility();
    Setfont();
    m_ctlManufacturer->Init();
    m_ctlSubContractor->Init();
    m_ctlSupplier->Init();
}

bool ctlProvider::Refresh(const QVariant&) {
    // Nothing is loaded until both the parent's keys and its values have been set, since the lists
    // belong to that parent.
    if (zyl::IsEmpty(m_parentKeys) || zyl::IsEmpty(m_parentValues)) return false;
    RefreshManufacturers();
    RefreshSuppliers();
    // Subcontractors are loaded only while their pane is in use, whereas the supplier list is
    // loaded whether it is visible or not.
    if (m_subcontractorVisibility) RefreshSubContractor();
    return false;
}

void ctlProvider::RefreshManufacturers() { loadManufacturers(); }
void ctlProvider::RefreshSuppliers() { loadSuppliers(); }
void ctlProvider::RefreshSubContractor() { loadSubContractors(); }

// ---- Properties ----------------------------------------------------------------------

void ctlProvider::setSupplierVisibility(bool visible) {
    // The order matters: the flag is set, setSubControlsVisibility counts the panes from the
    // flags, and arrangePanes then shares out the height by that count.
    m_supplierVisibility = visible;
    setSubControlsVisibility();
    arrangePanes();
}

void ctlProvider::setSubcontractorVisibility(bool visible) {
    m_subcontractorVisibility = visible;
    setSubControlsVisibility();
    arrangePanes();
}

void ctlProvider::setdomDocument(const QVariant& document) {
    // A value that is not an XML node leaves the present document in place, unlike setmXmlSection,
    // which clears its section in that case.
    if (document.canConvert<zyl::XmlNode>()) m_domDocument = document.value<zyl::XmlNode>();
}

QObject* ctlProvider::ManufacturerGrid() const { return fgManufacturer(); }
QObject* ctlProvider::SubContractorGrid() const { return fgSubContractor(); }
QObject* ctlProvider::SupplierGrid() const { return fgSupplier(); }
zyl::FlexGrid* ctlProvider::fgManufacturer() const { return m_ctlManufacturer->myfgManufacturer(); }
zyl::FlexGrid* ctlProvider::fgSupplier() const { return m_ctlSupplier->myfgSupplier(); }
zyl::FlexGrid* ctlProvider::fgSubContractor() const { return m_ctlSubContractor->myfgSubContractor(); }
QLineEdit* ctlProvider::txtSupplier() const { return m_ctlManufacturer->mytxtSupplier(); }

QVariant ctlProvider::mXmlSection() const {
    // A null node is handed out as Nothing, so callers can test for a missing section in the usual
    // way.
    if (m_xmlSection.isNull()) return zyl::vbNothing();
    return QVariant::fromValue(m_xmlSection);
}

void ctlProvider::setmXmlSection(const QVariant& section) {
    // Passing anything other than an XML node clears the section.
    m_xmlSection = section.canConvert<zyl::XmlNode>() ? section.value<zyl::XmlNode>() : zyl::XmlNode();
}

QString ctlProvider::cacheFilePrefix() const {
    // SavePane hands this prefix to the layout store, so tabs that set no prefix of their own all
    // save under "ctlProvider".
    if (m_cacheFilePrefix.isEmpty()) return QStringLiteral("ctlProvider");
    return m_cacheFilePrefix;
}

void ctlProvider::setParams(const zyl::Collection& params) { m_params = params; }

QObject* ctlProvider::Cbars() {
    if (!m_cbars && !m_cbarsAsked) {
        // Marked before the owner is asked, so the question is put at most once. If reading the
        // property raises an error, later calls return null and do not ask again.
        m_cbarsAsked = true;
        QObject* given = zyl::toObject(zyl::GetProperty(container(), QStringLiteral("Cbars")));
        if (given) {
            m_cbars = given;
        } else {
            // An owner that answers Nothing gets a wrapper made here. m_ownCbars owns it, while
            // m_cbars only points to whichever object is in use.
            m_ownCbars = std::make_unique<clsCbarsWrapper2>();
            m_cbars = m_ownCbars.get();
        }
    }
    return m_cbars.data();
}

void ctlProvider::setCbars(QObject* cbars) {
    m_cbars = cbars;
    // Setting null also counts as an answer: Cbars() then returns null and neither asks the owner
    // nor makes a wrapper.
    m_cbarsAsked = true;
}

// Asking for the window id makes Qt create a native window for the widget if it has none yet.
qint64 ctlProvider::myHwnd() const { return qint64(const_cast<ctlProvider*>(this)->winId()); }

zyl::Collection ctlProvider::collSelectedObjects(const QVariant& Grid, const QString& strObjectType) {
    zyl::Collection result;
    try {
        const QVariant keys = modProvider::GetObjectKeys(strObjectType);
        // The first item holds the key names, and each further item holds one selected row's
        // values in the same order and with the same bounds. Two selected rows therefore give
        // three items.
        result.Add(keys);
        zyl::FlexGrid* grid = qobject_cast<zyl::FlexGrid*>(zyl::toObject(Grid));
        // An argument that is not a grid, Nothing included, selects the manufacturers' list.
        if (!grid) grid = fgManufacturer();
        // Without an array of key names there are no columns to read, so the result has just its
        // first item.
        if (!zyl::IsArray(keys)) return result;
        const zyl::VbArray names = zyl::toArray(keys);
        const zyl::FlexGridModel* g = grid->model();
        for (qint32 i = 0; i < g->SelectedRows(); ++i) {
            const qint32 row = g->SelectedRow(i);
            zyl::VbArray values = zyl::VbArray::make1(names.lbound(1), names.ubound(1));
            for (int k = names.lbound(1); k <= names.ubound(1); ++k) {
                const int col = g->ColIndex(zyl::vbText(names.at(k)));
                // A key without a column gets an empty value instead of being left out, so the
                // positions keep matching the key names.
                values.set(k, col >= 0 ? QVariant(g->TextMatrix(row, col)) : QVariant());
            }
            result.Add(zyl::vbArray(values));
        }
    } catch (...) {
        // The rows gathered before the error are still returned, so a caller may get fewer than
        // were selected.
        zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:collSelectedObjects", QStringLiteral("the rest of the rows"));
    }
    return result;
}

// ---- Fonts, events ---------------------------------------------------------------------

void ctlProvider::Setfont() {
    try {
        QObject* res = sharedRes();
        if (!res) return;
        const QString name = zyl::resText(res, QStringLiteral("FONT1"));
        const QString size =
            zyl::resText(res, QStringLiteral("FONT_SMALL_SIZE"));
        QFont font = this->font();
        // A font name equal to its own key is treated as a missing text, and the present family is
        // kept.
        if (!name.isEmpty() && name != QLatin1String("FONT1")) font.setFamily(name);
        bool ok = false;
        const double points = size.toDouble(&ok);
        // Only a number above 0 and below 100 is taken as a size: "8.25" is used, while "0", "100"
        // or plain words leave the present size.
        if (ok && points > 0 && points < 100) font.setPointSizeF(points);
        if (m_barsWidget) m_barsWidget->setFont(font);
        // Qt passes the splitter's font down to the panes and their children, except for what a
        // child has set for itself.
        m_splitter->setFont(font);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:Setfont", QStringLiteral("fonts"));
    }
}

void ctlProvider::RaiseExecuteEvent(const QString& strMethod, const QString& strBody) {
    // The method name and the body are joined in unescaped, so callers must pass text that is
    // already valid inside XML. An empty body leaves METHOD as the only element.
    emit ExecuteEvent(QStringLiteral("<XML><METHOD>") + strMethod + QStringLiteral("</METHOD>") + strBody +
                      QStringLiteral("</XML>"));
}

void ctlProvider::ShowCustFields() {
    zyl::setMousePointer(11);
    // Handlers connected directly run inside this call, so the pointer stays changed for as long
    // as they work.
    RaiseExecuteEvent(QStringLiteral("ShowCustFields"), QString());
    zyl::setMousePointer(0);
}

void ctlProvider::layouChanged() { RaiseExecuteEvent(QStringLiteral("LayoutChanged"), QString()); }

// Reached by name from the click handler of ctlManufacturer, so renaming it would break the relay
// without a compile error.
void ctlProvider::ManufacturerClick() { emit fgManufacturerClick(); }

void ctlProvider::CloseMe() { releaseObjects(); }

// Safe to run any number of times.
void ctlProvider::releaseObjects() {
    // The sub-controls point back to this tab. They are detached first, so a late click in the
    // manufacturers' grid finds no owner and is dropped.
    if (m_ctlManufacturer) m_ctlManufacturer->setCallingClass(nullptr);
    if (m_ctlSubContractor) m_ctlSubContractor->setCallingClass(nullptr);
    if (m_ctlSupplier) m_ctlSupplier->setCallingClass(nullptr);
    m_host = nullptr;
    m_objUIDef.reset();
    m_comm = nullptr;
    m_objRequest = nullptr;
    m_objRes = nullptr;
    m_objCurGrid = nullptr;
    m_objAttrs.reset();
}

// ---- Panes ---------------------------------------------------------------------------

void ctlProvider::setSubControlsVisibility() {
    // The count starts at 1 because the manufacturers' pane is always present; suppliers and
    // subcontractors add one each, up to 3. arrangePanes depends on this number.
    m_intPaneCount = 1;
    if (m_supplierVisibility) {
        m_ctlSupplier->setVisible(true);
        m_ctlSupplier->setCallingClass(this);
        ++m_intPaneCount;
    } else {
        m_ctlSupplier->setVisible(false);
    }
    if (m_subcontractorVisibility) {
        m_ctlSubContractor->setVisible(true);
        m_ctlSubContractor->setCallingClass(this);
        ++m_intPaneCount;
    } else {
        m_ctlSubContractor->setVisible(false);
    }
    m_ctlManufacturer->setCallingClass(this);
}

void ctlProvider::arrangePanes() {
    // setSubControlsVisibility makes the count at least 1, so 0 means that it has not run yet and
    // there is nothing to share out.
    if (m_intPaneCount == 0) return;
    const double h = zyl::HostedControl::toTwips(height());
    // Pane B may still be fixed from an earlier call, and a fixed height would keep the splitter
    // from giving it a new one.
    setPaneLocked(QStringLiteral("Pane B"), false);
    if (m_intPaneCount == 2) {
        m_paneTwips[0] = m_paneTwips[1] = m_paneTwips[2] = 0;
        m_paneTwips[0] = h / 2;
        // With a height of 6000 twips and suppliers shown, A and B get 3000 each and C gets 0.
        // With subcontractors shown instead, A and C get 3000 each and B gets 0.
        m_paneTwips[m_subcontractorVisibility ? 2 : 1] = h / 2;
    } else if (m_intPaneCount == 3) {
        m_paneTwips[0] = m_paneTwips[1] = m_paneTwips[2] = h / 3;
    }
    applyPanes();
    // A pane B of practically no height is locked, so the user cannot drag the empty pane open
    // with the bar above it.
    if (m_paneTwips[1] < 50) setPaneLocked(QStringLiteral("Pane B"), true);
}

void ctlProvider::applyPanes() {
    QList<int> sizes;
    for (double twips : m_paneTwips) sizes << cpPx(twips);
    // The heights work as proportions: when their sum differs from the room in the splitter, Qt
    // spreads the difference by their relative sizes. That is why arrangePanes can divide the
    // whole tab height without taking off the tool bar.
    m_splitter->setSizes(sizes);
}

// Gives the stored height in twips, not one measured from the pane on the screen.
double ctlProvider::paneHeight(const QString& pane) const { return m_paneTwips[paneIndex(pane)]; }

void ctlProvider::setPaneHeight(const QString& pane, double twips) {
    // With two or three panes in use, this height holds until the next arrangePanes, which a
    // resize, a show or a change of visibility brings about.
    m_paneTwips[paneIndex(pane)] = twips;
    applyPanes();
}

bool ctlProvider::paneLocked(const QString& pane) const { return m_paneLock[paneIndex(pane)]; }

// A locked pane keeps its height: fixed at it, with the splitter bar above it disabled.
void ctlProvider::setPaneLocked(const QString& pane, bool locked) {
    const int i = paneIndex(pane);
    m_paneLock[i] = locked;
    if (locked) {
        // The height is taken from m_paneTwips at this moment, so it must be set before the pane
        // is locked; a later change does not move the fixed height.
        m_panes[i]->setFixedHeight(cpPx(m_paneTwips[i]));
    } else {
        // These are Qt's default limits, and restoring both undoes setFixedHeight.
        m_panes[i]->setMinimumHeight(0);
        m_panes[i]->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // The handle at index i lies before pane i. Qt keeps the one at index 0 hidden, so Pane A has
    // no bar to disable.
    if (i > 0 && m_splitter->handle(i)) m_splitter->handle(i)->setEnabled(!locked);
}

void ctlProvider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    try {
        int top = 0;
        if (m_barsWidget) {
            // The bar gets the height it asks for, and the splitter starts right below it. 100
            // twips stay free at the bottom, and a tab too low for all this gives the splitter
            // height 0, not a negative one.
            const int barHeight = m_barsWidget->sizeHint().height();
            m_barsWidget->setGeometry(0, 0, width(), barHeight);
            top = barHeight;
        }
        m_splitter->setGeometry(0, top, width(), qMax(0, height() - top - cpPx(100)));
        arrangePanes();
    } catch (...) {
        // Qt does not support exceptions passing through its event handling, so an error in the
        // layout is logged and ends here.
        zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:Resize", QStringLiteral("placing the panes"));
    }
}

void ctlProvider::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    try {
        arrangePanes();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:Show", QStringLiteral("placing the panes"));
    }
}

// The pointer is restored on every path, also when hiding or saving failed (the original
// left the hourglass up); the error still reaches the action runner.
void ctlProvider::RemoveCol() {
    struct PointerGuard {
        ~PointerGuard() { zyl::setMousePointer(0); }
    } guard;
    auto* grid = columnGrid();
    const int col = grid->model()->Col();
    // Without a column chosen the command says so (the original ended in the box 381).
    if (col < 0 || col >= grid->model()->Cols()) {
        zyl::MsgBox(QStringLiteral("Click in the column you want to remove."), zyl::vb::Information | zyl::vb::OKOnly);
        return;
    }
    zyl::setMousePointer(11);
    // The column is hidden before SavePane runs, because the stored layout is read from the grid
    // as it then stands.
    grid->setColHidden(col, true);
    SavePane();
}

// The grid the column commands work on: the one the user last clicked, or, before any click,
// the manufacturers' list (the tab's first). The original had no grid then and ended in the
// critical-error box 91 when a column tool was used before a click into a list.
zyl::FlexGrid* ctlProvider::columnGrid() {
    // The cast gives null both when no grid has been chosen and when the remembered object is not
    // a grid.
    if (auto* grid = qobject_cast<zyl::FlexGrid*>(m_objCurGrid.data())) return grid;
    // The fallback is remembered, so RemoveCol and the SavePane it calls work on the same grid.
    m_objCurGrid = fgManufacturer();
    return fgManufacturer();
}

void ctlProvider::SavePane() {
    auto* grid = columnGrid();
    QString node;
    // Each list has its own node name in the XML section, which keeps the three column layouts
    // apart when they are saved.
    if (grid == fgManufacturer()) node = QStringLiteral("GRID_COLS");
    else if (grid == fgSupplier()) node = QStringLiteral("GRID2_COLS");
    else if (grid == fgSubContractor()) node = QStringLiteral("GRID3_COLS");
    clsGrid layout;
    layout.setLayoutPrefix(cacheFilePrefix());
    layout.SaveGridLayout(*grid, m_xmlSection, QString(), node);
}

}  // namespace zylprov
