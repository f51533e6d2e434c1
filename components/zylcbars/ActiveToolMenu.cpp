#include "ActiveToolMenu.h"

#include "ActiveToolBars.h"
#include "ActiveTools.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>

namespace zylcbars {

ActiveToolMenu::ActiveToolMenu(ActiveToolBars* control) : m_menu(new QMenu()) {
    m_tools = new ActiveTools(control, m_menu);
    m_tools->setParent(this);
    m_menu->installEventFilter(this);
}

// A menu does not show its entries' tips; a disabled entry's tip is the only place where the
// user reads why it is disabled, so that one shows (the tip of the entry under the mouse, when
// it says more than the caption).
bool ActiveToolMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_menu || event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QAction* action = m_menu->actionAt(help->pos());
    QString caption = action ? action->text() : QString();
    caption.remove(QLatin1Char('&')).remove(QStringLiteral("..."));
    const QString tip = action && !action->isEnabled() ? action->toolTip() : QString();
    if (tip.isEmpty() || tip.trimmed() == caption.trimmed())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, m_menu, m_menu->actionGeometry(action));
    return true;
}

ActiveToolMenu::~ActiveToolMenu() {
    delete m_tools;  // the entries leave the menu before it goes
    delete m_menu;
}

QObject* ActiveToolMenu::toolsObject() const { return m_tools; }

}  // namespace zylcbars
