// The provider grid sub-controls' shared behaviour.

#include "ctlProviderGrid.h"
#include "IHostServices.h"

#include "modProvider.h"

#include "ModGeneral.h"
#include "clsGrid.h"

#include "Dispatch.h"
#include "HostedControl.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/Xml.h"
#include "ResourceTexts.h"

#include <QPalette>
#include <QResizeEvent>

namespace zylprov {

namespace {
// Runs one grid inside a sub-control and carries its events to the owning control, which it
// reaches by member name. A column move is first checked and perhaps turned back; a finished move,
// resize or sort then goes to saveLayout, which reads the owner's prefix and section and tells the
// owner of the change. Mouse releases go to the owner first and then to the subclass. CallingClass
// has to be set before Init, because the fonts are read through the owner's host.
int pgPx(double twips) { return zyl::HostedControl::toPixels(twips); }
}  // namespace

ctlProviderGrid::ctlProviderGrid(const Kind& kind, const QString& gridName, QWidget* parent)
    : QWidget(parent), m_kind(kind) {
    m_grid = new zyl::FlexGrid(this);
    m_grid->setObjectName(gridName);
    connect(m_grid, &zyl::FlexGrid::BeforeMoveColumn, this, &ctlProviderGrid::beforeMoveColumn);
    connect(m_grid, &zyl::FlexGrid::AfterMoveColumn, this, [this](int, int) { saveLayout(); });
    connect(m_grid, &zyl::FlexGrid::AfterUserResize, this, [this](int, int) { saveLayout(); });
    // The sort is recorded before the layout is saved, so that the save can take it in. A failure
    // to record is logged and the rest of the layout is still saved.
    connect(m_grid, &zyl::FlexGrid::AfterSort, this, [this](int col, int order) {
        try {
            clsGrid layout;
            layout.SetColumnSort(*m_grid, col, order);
        } catch (...) {
            zyl::logSkippedStep(zyl::lcUi(), "ctlProviderGrid:AfterSort", QStringLiteral("recording the sort"));
        }
        saveLayout();
    });
    connect(m_grid, &zyl::FlexGrid::MouseMove, this, [this](int, int, double, double) { mouseMove(); });
    connect(m_grid, &zyl::FlexGrid::MouseUp, this, &ctlProviderGrid::mouseUp);
    connect(m_grid, &zyl::FlexGrid::Click, this, [this] { gridClick(); });
}

ctlProviderGrid::~ctlProviderGrid() = default;

// Calling this again empties the grid, since myGridProperties sets rows and columns to 0. Without
// a CallingClass the settings are still made, but the fonts stay as they are.
void ctlProviderGrid::Init() {
    myGridProperties();
    Setfont();
}

void ctlProviderGrid::myGridProperties() {
    try {
        zyl::FlexGridModel* g = m_grid->model();
        g->setRows(0);
        g->setCols(0);
        g->setFixedCols(0);
        g->setFixedRows(0);
        g->setExtendLastCol(true);
        g->setAllowBigSelection(false);
        if (m_kind.resizing) g->setAllowUserResizing(1);
        g->setAllowSelection(true);
        g->setExplorerBar(3);
        g->setSheetBorder(palette().color(QPalette::WindowText).rgb());
        // Deviation: the background below the rows is the list's colour in every provider grid,
        // not in the manufacturers' and suppliers' only: the subcontractors' grid of an item
        // without subcontractors stood as a grey block, which read as no grid at all.
        g->setBackColorBkg(palette().color(QPalette::Base).rgb());
        g->setSelectionMode(3);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), m_kind.errorPlace);
    }
}

QList<QWidget*> ctlProviderGrid::fontControls() const { return {m_grid}; }

QString ctlProviderGrid::resText(const QString& key) const {
    QObject* host = zyl::PluginCaller(m_callingClass.data()).host();
    return zyl::hostResText(host, key);
}

// Every error is passed over: a sub-control without its owner (hidden, not yet handed one)
// keeps its fonts. Qt chooses the script of a font itself, so the character set is read
// and not applied.
void ctlProviderGrid::Setfont() {
    try {
        if (!m_callingClass) return;
        const QString name = resText(QStringLiteral("FONT1"));
        const QString sizeText = resText(QStringLiteral("FONT_SMALL_SIZE"));
        for (QWidget* control : fontControls()) {
            QFont font = control->font();
            // A text equal to its own key counts as no font name, so "FONT1" never becomes a
            // family.
            if (!name.isEmpty() && name != QLatin1String("FONT1")) font.setFamily(name);
            bool ok = false;
            const double size = sizeText.toDouble(&ok);
            // "8.25" is applied, while "0", "100" or a text that is no number leaves the control's
            // size alone.
            if (ok && size > 0 && size < 100) font.setPointSizeF(size);
            control->setFont(font);
        }
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlProviderGrid:Setfont", QStringLiteral("fonts"));
    }
}

// Works in twips: at 15 twips to the pixel, a height of 200 pixels is 3000 twips, less 300 makes
// 2700, so the grid is 180 pixels high and a strip stays free below it. qMax keeps a very small
// control from giving a negative size.
void ctlProviderGrid::MyResize() {
    const int w = zyl::HostedControl::toTwips(width());
    const int h = zyl::HostedControl::toTwips(height());
    m_grid->setGeometry(pgPx(10), pgPx(10), qMax(0, pgPx(w - 10)), qMax(0, pgPx(h - 300)));
}

void ctlProviderGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // MyResize is virtual, so a subclass that overrides it places its own controls here.
    MyResize();
}

void ctlProviderGrid::beforeMoveColumn(int col, int* position) {
    if (!position) return;
    // Writing the column's own index into position turns the move back: column 2 dragged to 5 ends
    // at 2 when either of the two is fixed in place.
    if (!modProvider::IsMovable(m_kind.objectType, m_grid->ColKey(col))) {
        *position = col;
        return;
    }
    // The range is tested first because ColKey needs an existing column; a target outside it is
    // left to the grid.
    if (*position >= 0 && *position < m_grid->model()->Cols() &&
        !modProvider::IsMovable(m_kind.objectType, m_grid->ColKey(*position)))
        *position = col;
}

void ctlProviderGrid::saveLayout() {
    try {
        clsGrid layout;
        layout.setLayoutPrefix(zyl::vbText(zyl::GetProperty(m_callingClass.data(), QStringLiteral("cacheFilePrefix"))));
        const QVariant section = zyl::GetProperty(m_callingClass.data(), QStringLiteral("mXmlSection"));
        if (section.canConvert<zyl::XmlNode>())
            layout.SaveGridLayout(*m_grid, section.value<zyl::XmlNode>(), QString(), m_kind.columnNode);
        // The owner is told even when its section was no XML node and nothing was saved. The name
        // must stay spelled as ctlProvider declares it.
        zyl::CallByName(m_callingClass.data(), QStringLiteral("layouChanged"));
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlProviderGrid:saveLayout", m_kind.columnNode);
    }
}

void ctlProviderGrid::mouseMove() {
    const zyl::FlexGridModel* g = m_grid->model();
    const int row = g->MouseRow();
    const int col = g->MouseCol();
    // Row 0 and places outside the cells clear the tip, so the last cell's text does not linger.
    if (col < 0 || row < 1 || row >= g->Rows() || col >= g->Cols())
        m_grid->model()->setToolTipText(QString());
    else
        m_grid->model()->setToolTipText(g->TextMatrix(row, col));
}

void ctlProviderGrid::mouseUp(int button, int shift, double x, double y) {
    if (!m_callingClass) return;
    try {
        // The owner's handlers take 16-bit button and shift values, hence the conversion.
        QVariantList args{qint16(button), qint16(shift), x, y};
        zyl::CallByName(m_callingClass.data(), m_kind.mouseUp, args);
        // Runs after the owner's handler, and not at all if that handler throws.
        afterMouseUp();
    } catch (...) {
        // A click never ends in the event loop: what failed is reported.
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlProvider:") + m_kind.mouseUp);
    }
}

}  // namespace zylprov
