#include "ActiveToolMenu.h"

#include "ActiveToolBars.h"
#include "ActiveTools.h"

#include <QMenu>

namespace zylcbars {

ActiveToolMenu::ActiveToolMenu(ActiveToolBars* control) : m_menu(new QMenu()) {
    m_tools = new ActiveTools(control, m_menu);
    m_tools->setParent(this);
}

ActiveToolMenu::~ActiveToolMenu() {
    delete m_tools;  // the entries leave the menu before it goes
    delete m_menu;
}

QObject* ActiveToolMenu::toolsObject() const { return m_tools; }

}  // namespace zylcbars
