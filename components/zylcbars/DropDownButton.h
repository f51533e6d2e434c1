#pragma once
// The button of a drop-down tool on a tool bar: its face runs the tool's action (a click),
// its arrow asks the control to offer the menu (ToolDropDown).

#include <QPointer>
#include <QToolButton>

namespace zylcbars {

class ActiveTool;

class DropDownButton : public QToolButton {
    Q_OBJECT
public:
    DropDownButton(ActiveTool* tool, QWidget* parent);
    ActiveTool* tool() const { return m_tool.data(); }
    // Presses the arrow, as a mouse press on it does.
    void pressArrow();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<ActiveTool> m_tool;
};

}  // namespace zylcbars
