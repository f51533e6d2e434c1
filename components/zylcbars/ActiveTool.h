#pragma once
// One tool of the tool-bar control (interfaces/ICommandBars.h). A tool is one QAction
// shared by all its instances; a drop-down button on a tool bar is shown by a button of
// its own per instance (the arrow raises ToolDropDown), a combo tool by its combo box,
// a menu tool carries its QMenu.

#include "ICommandBars.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

#include <QAction>
class QMenu;
class QWidget;

namespace zylcbars {

// Raises the tool-bar control's "Invalid property value" error naming what was refused.
[[noreturn]] void raiseInvalidToolValue(const QString& what);

class ActiveComboBox;
class ActiveToolBars;
class ActiveToolMenu;
class ActiveTools;

class ActiveTool : public QObject, public IActiveTool {
    Q_OBJECT
    Q_INTERFACES(IActiveTool)
    Q_PROPERTY(QString ID READ ID)
    Q_PROPERTY(int Type READ Type WRITE setType)
    Q_PROPERTY(QString TagVariant READ TagVariant WRITE setTagVariant)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(int State READ State WRITE setState)
    Q_PROPERTY(QString Name READ Name WRITE setName)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE setToolTipText)
    Q_PROPERTY(QVariant Picture READ Picture WRITE setPicture)
    Q_PROPERTY(QString GroupName READ GroupName WRITE setGroupName)
    Q_PROPERTY(QObject* Menu READ menuObject)
    Q_PROPERTY(QObject* ComboBox READ comboObject)
public:
    // type: one of cbars::Type* (40006 otherwise); comboStyle: a combo tool's STYLE from the
    // start (0 or 1, 40006 otherwise).
    ActiveTool(ActiveToolBars* control, const QString& id, int type, int comboStyle = 0);
    ~ActiveTool() override;

    QString ID() const override { return m_id; }
    int Type() const override { return m_type; }
    void setType(int type) override;
    QString TagVariant() const override { return m_tag; }
    void setTagVariant(const QString& tag) override;
    bool Enabled() const override;
    void setEnabled(bool enabled) override;
    bool CommandMissing() const override { return m_commandMissing; }
    void setCommandMissing(bool missing) override;
    bool Visible() const override { return m_visible; }
    void setVisible(bool visible) override;
    int State() const override;
    void setState(int state) override;
    QString Name() const override { return m_name; }
    void setName(const QString& name) override;
    QString ToolTipText() const override { return m_toolTip; }
    void setToolTipText(const QString& text) override;
    QVariant Picture() const override;
    void setPicture(const QVariant& picture) override;
    bool hasPicture() const override { return !m_picture.isNull(); }
    QString GroupName() const override { return m_group; }
    void setGroupName(const QString& group) override { m_group = group; }
    IActiveTools* menuTools() override;
    Q_INVOKABLE void ChangeAll(int property, const QVariant& value) override;
    QObject* toolObject() override { return this; }

    // 40006 for a tool that holds no menu / is no combo.
    QObject* menuObject();
    QObject* comboObject();

    ActiveToolBars* control() const { return m_control; }
    QAction* action() const { return m_action; }
    QMenu* menu() const;                 // type 7: its menu; else nullptr
    ActiveTools* menuCollection() const; // type 7: its entries; else nullptr
    // A drop-down button: the menu of the tool named in field 3 of its tag (nullptr when
    // none is named or that tool holds no menu).
    QMenu* offeredMenu() const;
    QString tagField(int index) const;

    // The action to show in a container: the tool's own action, or for a drop-down button
    // on a tool bar an action of its own holding the button.
    QAction* makeInstance(QWidget* container);
    // After the instance was put into the container (a menu tool on a tool bar opens its
    // menu at a press).
    void instanceInserted(QWidget* container, QAction* instance);
    void releaseInstance(QAction* instance);
    void addPlacement(ActiveTools* collection);
    void removePlacement(ActiveTools* collection);
    QList<ActiveTools*> placements() const;
    // The buttons of the drop-down instances follow the menu that field 3 names.
    void refreshOfferedMenu();
    // On a tool bar, the caption stands beside the picture (the file's SHOW_TEXT): for tools
    // whose picture alone would not be clear. Takes effect where the tool is placed next.
    void setTextBesidePicture(bool beside) { m_textBeside = beside; }
    bool textBesidePicture() const { return m_textBeside; }
    // The keys that run the tool (the file's SHORTCUT). They act in the window that shows the
    // tool: in a workspace window of the main window's area only while the focus is inside
    // that workspace window, so that each workspace's Ctrl+F finds in its own tree. Keys that
    // the owner of the bars answers itself (`windowWide` false: the file's SHORTCUT_OWNER) are
    // only shown beside the caption: they act where the owner takes them (a workspace's main
    // tree its Ctrl+C), and elsewhere in the window they stay the focused field's own (a cell
    // of the attributes tab copies its value).
    void setShortcut(const QKeySequence& keys, bool windowWide = true);

private:
    void createAction(int comboStyle);
    void applyKind();

    ActiveToolBars* m_control;
    QString m_id;
    int m_type;
    QString m_tag;
    QString m_name;
    QString m_toolTip;
    QString m_group;
    QPixmap m_picture;
    bool m_visible = true;
    bool m_textBeside = false;
    bool m_enabled = true;  // kept here: Qt reports a hidden action as disabled
    bool m_commandMissing = false;
    QAction* m_action = nullptr;  // owned (child of this tool)
    ActiveComboBox* m_combo = nullptr;           // type 3 (child of this tool)
    std::unique_ptr<ActiveToolMenu> m_menu;      // type 7
    QList<QPointer<QAction>> m_instances;        // per-instance actions of drop-down buttons
    QList<QPointer<ActiveTools>> m_placements;   // bars and menus showing this tool
};

}  // namespace zylcbars
