#include "ActiveToolBar.h"

#include "ActiveToolBars.h"
#include "ActiveTools.h"

#include <QMenuBar>
#include <QToolBar>

namespace zylcbars {

ActiveToolBar::ActiveToolBar(ActiveToolBars* control, const QString& name, bool menuBar)
    : QObject(control), m_control(control), m_name(name), m_menuBar(menuBar) {
    if (menuBar) {
        m_widget = new QMenuBar();
    } else {
        auto* toolBar = new QToolBar(name);
        // The tools' pictures are 16 by 16 pixels, as in menus: the style's larger tool-bar
        // size would only add empty space around them and make the bars wider.
        toolBar->setIconSize(QSize(16, 16));
        m_widget = toolBar;
    }
    m_widget->setObjectName(name);
    m_tools = new ActiveTools(control, m_widget);
    m_tools->setParent(this);
}

ActiveToolBar::~ActiveToolBar() {
    delete m_tools;  // the instances leave the bar before it goes
    delete m_holder.data();
    delete m_widget.data();
}

IActiveTools* ActiveToolBar::barTools() { return m_tools; }

QObject* ActiveToolBar::toolsObject() const { return m_tools; }

QWidget* ActiveToolBar::outerWidget() const { return m_holder ? m_holder.data() : m_widget.data(); }

QWidget* ActiveToolBar::holderToolBar() {
    if (!m_holder) {
        auto* holder = new QToolBar(m_name);
        holder->setObjectName(m_name);
        holder->addWidget(m_widget);
        m_holder = holder;
    }
    return m_holder;
}

void ActiveToolBar::setVisible(bool visible) {
    m_visible = visible;
    applyVisible();
}

void ActiveToolBar::applyVisible() {
    // A bar without a window stays hidden: shown alone it would be a window of its own.
    QWidget* outer = outerWidget();
    if (outer && outer->parentWidget()) outer->setVisible(m_visible && m_control->Visible());
}

}  // namespace zylcbars
