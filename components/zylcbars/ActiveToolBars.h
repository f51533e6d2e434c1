#pragma once
// The tool-bar control "ActiveToolBars.SSActiveToolBars" (interfaces/ICommandBars.h): a
// window's menus, tool bars and pop-up menus as QMenuBar, QToolBar and QMenu, with every
// tool by identifier.

#include "ICommandBars.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QMainWindow;
class QMenu;
class QToolButton;
class QWidget;

namespace zylcbars {

class ActiveTool;
class ActiveToolBar;
class ActiveTools;
class ToolBarCollection;

class ActiveToolBars : public QObject, public IActiveToolBars {
    Q_OBJECT
    Q_INTERFACES(IActiveToolBars)
    Q_PROPERTY(QObject* Tools READ toolsObject)
    Q_PROPERTY(QObject* ToolBars READ toolBarsObject)
    Q_PROPERTY(bool Redraw READ Redraw WRITE setRedraw)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    // The free text every control carries (the main pane empties it when a node of a
    // multi-object tree opens or closes); nothing in the component reads it.
    Q_PROPERTY(QString Tag MEMBER m_tag)
public:
    ActiveToolBars();
    ~ActiveToolBars() override;

    IActiveTools* allTools() override;
    int toolBarCount() const override;
    IActiveToolBar* toolBar(int position) override;
    IActiveToolBar* toolBar(const QString& name) override;
    bool hasToolBar(const QString& name) const override;
    IActiveToolBar* addToolBar(const QString& name, bool menuBar) override;
    // As addToolBar, but the bar stays out of the window until placeToolBar: a build fills it
    // first, so that its tools are laid out and shown once, when it takes its place.
    ActiveToolBar* addUnplacedToolBar(const QString& name, bool menuBar);
    void placeToolBar(ActiveToolBar* bar) { placeBar(bar); }
    void removeToolBar(const QString& name) override;
    void clear() override;
    Q_INVOKABLE QObject* PopupMenu(const QVariant& tool) override;
    bool Redraw() const override { return m_redraw; }
    void setRedraw(bool redraw) override;
    bool Visible() const override { return m_visible; }
    void setVisible(bool visible) override;
    void setHostWindow(QMainWindow* window) override;
    QWidget* barsWidget() override;
    QObject* controlObject() override { return this; }

    QObject* toolsObject() const;
    QObject* toolBarsObject() const;
    ActiveTools* tools() const { return m_tools; }
    ActiveToolBar* activeToolBar(int position) const;          // from 1; 40002 outside
    ActiveToolBar* findToolBar(const QString& name) const;     // nullptr when absent
    ActiveTool* findTool(const QString& id) const;

    // From the tools: a click, the arrow of a drop-down button, a combo list closing.
    void toolClicked(ActiveTool* tool);
    // A menu of a menu tool opened: raised as the tool's click when the user opened it from a
    // bar, not while PopupMenu shows it (its caller has set the states already).
    void menuOpened(ActiveTool* tool);
    void dropDownPressed(ActiveTool* tool, QToolButton* button);
    void comboClosedUp(ActiveTool* tool);
    // A tool became (or stopped being) a menu tool: drop-down buttons naming it follow.
    void menuToolChanged(const QString& id);

signals:
    void ToolClick(QObject* tool);
    void ToolDropDown(QObject* tool, int x, int y);
    void ComboCloseUp(QObject* tool);

private:
    QString m_tag;
    void placeBar(ActiveToolBar* bar);
    void applyRedraw(ActiveToolBar* bar);

    ActiveTools* m_tools;              // child
    ToolBarCollection* m_toolBarsObject;  // child
    QList<ActiveToolBar*> m_bars;      // children, in order
    QPointer<QMainWindow> m_host;
    QPointer<QWidget> m_barsWidget;    // owned until a window takes it
    QPointer<QWidget> m_hostMenuBar;   // the bar's widget set as the window's menu bar
    bool m_redraw = true;
    bool m_visible = true;
    int m_popupsShown = 0;             // PopupMenu calls so far (drop-down fallback)
    int m_popupDepth = 0;  // PopupMenu calls under way
};

}  // namespace zylcbars
