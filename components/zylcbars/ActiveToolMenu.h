#pragma once
// The menu of a menu tool (type 7): its QMenu and the collection of its entries, reached
// by name as tool.Menu.Tools. A disabled entry shows its tool tip when the mouse rests on
// it, where its owner tells why it cannot be chosen (an enabled one shows none: its caption
// says what it does).

#include <QObject>

class QMenu;

namespace zylcbars {

class ActiveToolBars;
class ActiveTools;

class ActiveToolMenu : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Tools READ toolsObject)
public:
    explicit ActiveToolMenu(ActiveToolBars* control);
    ~ActiveToolMenu() override;

    QMenu* menu() const { return m_menu; }
    ActiveTools* tools() const { return m_tools; }
    QObject* toolsObject() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* m_menu;         // owned; deleted with this object
    ActiveTools* m_tools;  // child of this object
};

}  // namespace zylcbars
