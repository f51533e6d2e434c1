#pragma once
// One bar of the tool-bar control: a menu bar (QMenuBar) or a tool bar (QToolBar), with
// the tools placed on it.

#include "ICommandBars.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QWidget>

namespace zylcbars {

class ActiveToolBars;
class ActiveTools;

class ActiveToolBar : public QObject, public IActiveToolBar {
    Q_OBJECT
    Q_INTERFACES(IActiveToolBar)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QObject* Tools READ toolsObject)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
public:
    ActiveToolBar(ActiveToolBars* control, const QString& name, bool menuBar);
    ~ActiveToolBar() override;  // the bar's widget goes with it

    QString Name() const override { return m_name; }
    bool isMenuBar() const override { return m_menuBar; }
    IActiveTools* barTools() override;
    bool Visible() const override { return m_visible; }
    void setVisible(bool visible) override;

    QObject* toolsObject() const;
    ActiveTools* tools() const { return m_tools; }
    QWidget* widget() const { return m_widget.data(); }
    // The widget a window takes: the bar's own, or for a menu bar shown as a tool bar of
    // a window, the tool bar holding it (made on the first call).
    QWidget* outerWidget() const;
    QWidget* holderToolBar();
    // Shows the widget as Visible (and the control's Visible) say, once it has a place in
    // a window.
    void applyVisible();

private:
    ActiveToolBars* m_control;
    QString m_name;
    bool m_menuBar;
    bool m_visible = true;
    QPointer<QWidget> m_widget;  // owned until a window takes it
    QPointer<QWidget> m_holder;  // a tool bar holding a menu bar (see holderToolBar)
    ActiveTools* m_tools;        // child of this object
};

}  // namespace zylcbars
