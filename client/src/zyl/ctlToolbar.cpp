#include "ctlToolbar.h"

#include "ICommandBars.h"

#include "Automation.h"
#include "Logging.h"
#include "VbError.h"

#include <QEvent>
#include <QVBoxLayout>

ctlToolbar::ctlToolbar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    try {
        m_control = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "ctlToolbar:Initialize", QStringLiteral("the tool-bar control"), error);
        return;
    }
    if (auto* control = qobject_cast<IActiveToolBars*>(m_control.get())) {
        m_bars = control->barsWidget();
        if (m_bars) layout->addWidget(m_bars);
    }
    // The control's events, connected by signature so that any tool-bar control raising
    // them is relayed.
    QObject* source = m_control.get();
    connect(source, SIGNAL(ToolClick(QObject*)), this, SIGNAL(ToolClick(QObject*)));
    connect(source, SIGNAL(ToolDropDown(QObject*,int,int)), this, SLOT(relayDropDown(QObject*,int,int)));
    connect(source, SIGNAL(ComboCloseUp(QObject*)), this, SIGNAL(ComboCloseUp(QObject*)));
}

ctlToolbar::~ctlToolbar() {
    // No event of the control reaches the window being destroyed (hiding a combo tool closes
    // its list, which raises ComboCloseUp).
    if (m_control)
        disconnect(m_control.get(), nullptr, this, nullptr);
    // The bars widget belongs to the control, which may outlive this host: take it out first.
    if (m_bars) {
        m_bars->hide();
        m_bars->setParent(nullptr);
    }
}

QSize ctlToolbar::sizeHint() const { return m_bars ? m_bars->sizeHint() : QSize(0, 0); }

void ctlToolbar::relayDropDown(QObject* tool, int x, int y) { emit ToolDropDown(tool, float(x), float(y)); }

bool ctlToolbar::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) emit BarsResized();
    return handled;
}
