#pragma once
// clsCbarsWrapper2: the command-bar wrapper of the property-pane tabs (attached items,
// attributes, providers). It builds one tool bar of a command-bar file on the tab's
// tool-bar control through "zylcbars.ICommandBars", keeps the file's static-state and
// action-state tables, and switches the tools by a named state ("NEW_EMPTY",
// "ROW_SELECTED", "MRS", "IN_PROCESS"), by the user's authorization, by the current
// project and by the enabled entries of drop-down menus.
//
// The building, the project rule and the drop-down rule are clsCbarsWrapper's own code
// (one piece of code for both wrappers); this class adds the tabs' member set and their
// ToggleState, whose authorization question differs from the windows' one.
//
// Tabs take it as ITabCommandBars (they live in plug-ins of their own); the members stay
// Q_INVOKABLE for scripts.
//
// The authorization only shapes the tools; the server refuses what a user may not do.

#include "ITabCommandBars.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class clsCbarsWrapper;

class clsCbarsWrapper2 : public QObject, public ITabCommandBars {
    Q_OBJECT
    Q_INTERFACES(ITabCommandBars)
    Q_PROPERTY(QVariant StaticState READ StaticState)
    Q_PROPERTY(QVariant ActionState READ ActionState)
    Q_PROPERTY(QVariant ActionMapping READ ActionMapping)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(bool Redraw READ Redraw WRITE setRedraw)
    Q_PROPERTY(QObject* Tools READ Tools)
    Q_PROPERTY(QObject* ZylAuth READ ZylAuth WRITE setZylAuth)
    Q_PROPERTY(QObject* ToolBar READ ToolBar WRITE setToolBar)
    Q_PROPERTY(bool NoneProject READ NoneProject WRITE setNoneProject)
    Q_PROPERTY(QString DisableNoneProject READ DisableNoneProject WRITE setDisableNoneProject)
public:
    explicit clsCbarsWrapper2(QObject* parent = nullptr);
    ~clsCbarsWrapper2() override;

    // The text before the first NUL character (the whole text without one).
    Q_INVOKABLE QString StripBufferString(const QString& strInput) const;

    // Holds the tool bar, then the component's BuildToolBar with the seven arguments (an
    // omitted text is "", the omitted flag False, omitted pop-ups stay omitted), then
    // copies the component's ActionState and StaticState. Errors reach the caller.
    Q_INVOKABLE void BuildToolBar(const QString& strCommandBarsFilePath, QObject* ActiveToolBars,
                                  const QString& strToolbarName, const QString& strRemoveActions = QString(),
                                  const QVariant& arrPopUps = QVariant(), const QString& strValidCommands = QString(),
                                  bool bolSaveToolbar = false) override;
    // As BuildToolBar with the component's BuildCommandBars and the first four arguments.
    Q_INVOKABLE void BuildCommandBars(const QString& strFile, QObject* ActiveToolBars, const QString& strMenu,
                                      bool bFlag, const QString& strUnused = QString());
    Q_INVOKABLE void BuildCommandBarsDefault(const QString& strFile, QObject* ActiveToolBars, const QString& strMenu);

    // Every drop-down tool of the held tool bar stands for the first enabled entry of its
    // menu; with none enabled it is disabled and shows the first entry with a picture. The
    // tag is written back with four fields. Errors (no tool bar, an unknown menu) reach the caller.
    Q_INVOKABLE void replaceDropDownButtonOperation() override;

    // Applies a named state to every tool of the held tool bar: the static-state column
    // (2 hides; another whole number enables when not 0 and the project rule allows), then
    // the action-state column ("0" disables, "1" enables when the project rule and the
    // authorization both allow, "2" hides; rows whose tool the bar lacks are skipped), then
    // the drop-down rule; redrawing is off meanwhile. Before any build nothing changes.
    // UserName is accepted and not used.
    Q_INVOKABLE void ToggleState(const QString& strStateName, const QString& MainStatus, const QString& strStatus,
                                 const QString& ObjectType, const QString& UserType, const QString& UserName,
                                 const QString& SpaceMode) override;

    Q_INVOKABLE void PopupMenu(const QString& strToolID);
    // False only while no project is current, the action is not empty, and the list of
    // tools disabled without a project holds "[" + action + "]" (case matters).
    Q_INVOKABLE bool AuthorizeByProject(const QString& strAction) const override;

    QVariant StaticState();
    QVariant ActionState();
    QVariant ActionMapping();

    bool Visible() const;
    void setVisible(bool blnVisible);
    bool Redraw() const;
    void setRedraw(bool blnRedraw);
    QObject* Tools() const;

    // A tool's Visible, Enabled and State; a tool the bar lacks reads False (0) and
    // ignores a write.
    Q_INVOKABLE bool ToolVisible(const QString& strToolID) const;
    Q_INVOKABLE void setToolVisible(const QString& strToolID, bool blnToolVisible);
    Q_INVOKABLE bool ToolEnabled(const QString& strToolID) const;
    Q_INVOKABLE void setToolEnabled(const QString& strToolID, bool blnToolEnabled);
    Q_INVOKABLE qint16 ToolState(const QString& strToolID) const;
    Q_INVOKABLE void setToolState(const QString& strToolID, qint16 intToolState);

    QObject* ZylAuth() const override { return m_auth.data(); }
    void setZylAuth(QObject* objZylAuth) override { m_auth = objZylAuth; }
    QObject* ToolBar() const { return m_toolBar.data(); }
    void setToolBar(QObject* objToolBar) override { m_toolBar = objToolBar; }
    bool NoneProject() const;
    void setNoneProject(bool bolNoneProject) override;
    QString DisableNoneProject() const;
    void setDisableNoneProject(const QString& strDisableNoneProject) override;

    Q_INVOKABLE QObject* CommandItem();
    Q_INVOKABLE void Init(const QString& strResFile);

private:
    bool authorize(const QVariantList& arguments);

    std::unique_ptr<clsCbarsWrapper> m_base;  // the component, the tables, the project rule
    QPointer<QObject> m_toolBar;
    QPointer<QObject> m_auth;
};
