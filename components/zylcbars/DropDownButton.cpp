/*
 * Divides a left press on a drop-down tool's button: on the arrow it goes to the control,
 * elsewhere to Qt's own handling, which leads to the tool's action.
 */
#include "DropDownButton.h"

#include "ActiveTool.h"
#include "ActiveToolBars.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace zylcbars {

DropDownButton::DropDownButton(ActiveTool* tool, QWidget* parent) : QToolButton(parent), m_tool(tool) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setPopupMode(QToolButton::MenuButtonPopup);
    setDefaultAction(tool->action());
}

void DropDownButton::pressArrow() {
    // The guarded pointer is null once the tool is deleted, and the arrow then does nothing.
    if (m_tool) m_tool->control()->dropDownPressed(m_tool, this);
}

void DropDownButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && popupMode() == QToolButton::MenuButtonPopup) {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
        if (arrow.isValid() && arrow.contains(event->position().toPoint())) {
            event->accept();
            pressArrow();
            // Returning here keeps QToolButton from opening its menu by itself.
            return;
        }
    }
    QToolButton::mousePressEvent(event);
}

}  // namespace zylcbars
