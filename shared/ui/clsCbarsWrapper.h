#pragma once
// clsCbarsWrapper: the one class through which a window or control puts menus and tool
// bars on its tool-bar control ("ActiveToolBars.SSActiveToolBars") and keeps them in step
// with what the user may do.
//
// Building: the command-bar component "zylcbars.ICommandBars", created on first use
// (myCreateObject), reads the command-bar file and fills the control; the wrapper keeps
// the file's static-state and action-state tables. Drop-down buttons take the face and
// action of an entry of the menu they offer (field 3 of their tag).
//
// States: tools are enabled, disabled or hidden by a column of a state table ("0"
// disabled, "1" enabled, "2" hidden; a hidden tool is never shown again here), subject to
// the project restriction (NoneProject, DisableNoneProject: "[ID]" entries) and, for the
// action states, to the authorization component "zylauth.Authorization" (ZylAuth).
// That authorization only shapes the interface; the server checks every request.
//
// Failing closed: a tool whose state row cannot be read, or whose authorization cannot be
// asked (no authorization object, a failing component), is disabled; the other rows are
// applied all the same.
//
// Tool-bar controls are reached through IActiveToolBars, the command-bar component through
// ICommandBars (interfaces/ICommandBars.h); a control or component that is none raises 13. Members whose Failure handling lets errors through
// (building, the drop-down members) raise the control's errors (40002 a tool it does not
// hold) and the component's to the caller.

#include <QObject>
#include <QPointer>
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class IActiveTool;
class IActiveToolBars;
class IActiveTools;

class ICommandBars;

class clsCbarsWrapper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant StaticState READ StaticState)
    Q_PROPERTY(QVariant ActionState READ ActionState)
    Q_PROPERTY(QObject* ZylAuth READ ZylAuth WRITE setZylAuth)
public:
    explicit clsCbarsWrapper(QObject* parent = nullptr);
    ~clsCbarsWrapper() override;

    // ---- Tables and building --------------------------------------------------------
    // The table copied at the last BuildCommandBars; when the wrapper holds none, the
    // component's current one (not stored).
    QVariant StaticState();
    QVariant ActionState();
    // The action mapping the component holds (of the file it built or read last).
    QVariant ActionMapping();
    // The authorization object; reading it creates "zylauth.Authorization" when the
    // wrapper holds none (again on every read while creation fails; nullptr then).
    QObject* ZylAuth();
    void setZylAuth(QObject* auth);
    void setZylAuth(const std::shared_ptr<QObject>& auth);
    // Creates the authorization component, holds it as ZylAuth and starts it with
    // "pdmauth.xml" of the download folder; a status other than "OK" is shown in a box
    // with an OK button. A failure to create or start it is reported (critical-error
    // report, place "clsCbarsWrapper:InitAuthorization").
    Q_INVOKABLE void InitAuthorization();

    void BuildCommandBars(const QString& strFile, QObject* ToolBars, const QString& strBarSet, bool bFlag1,
                          const QVariant& validCommands, bool bFlag2);
    void BuildToolBar(const QString& strFile, QObject* ToolBars, const QString& strToolBarName,
                      const QVariant& removeActions);
    // BuildCommandBars with the first flag True, no valid-commands list and the second
    // flag True.
    void BuildCommandBarsDefault(const QString& strFile, QObject* ToolBars, const QString& strBarSet);
    // Forwarded only to a component the wrapper holds already (91 otherwise).
    void GetActionStatesAndMapping(const QString& strFile);
    QObject* CommandItem();
    void Init(const QString& strResFile);

    // ---- Drop-down buttons (type 2) -------------------------------------------------
    // Every drop-down button: disabled, then standing for the first enabled entry of its
    // menu (field 1, picture, caption on all instances, tool tip; enabled again), or, with
    // no enabled entry and while it has no picture, for the disabled entries one after the
    // other until one gives it a picture. The tag is written back as four fields.
    void replaceDropDownButtonOperation(QObject* ToolBars);
    // One tool: with its first enabled entry, field 1, the four-field tag, the entry's
    // picture (when it has one) and caption; tool tip and enabled state stay. No enabled
    // entry: the button is disabled and keeps face and tag. Not a drop-down button, or no
    // menu named: nothing.
    void replaceDropDownButtonOperationOfTool(QObject* ToolBars, const QString& strToolId);
    // One tool: with its first enabled entry, field 1 and the four-field tag only.
    void refreshDropDownButton(QObject* ToolBars, const QString& strToolId);

    // ---- Tools of bars and menus (zyl::Collection keyed by identifier, or Nothing) ----
    // The tools of the named bars (";"-separated) and the entries of their drop-down
    // buttons' menus; Nothing on an error (such as a menu tool the control lacks).
    QVariant GetToolIdsOfToolBars(QObject* ToolBars, const QString& strToolBarNames);
    // One tool, its menu's entries, and for a drop-down button its menu tool; for a
    // drop-down button strToolId afterwards names the menu tool. Nothing on an error.
    QVariant GetToolIdsOfTool(QObject* ToolBars, QString& strToolId);

    // ---- States -----------------------------------------------------------------------
    // Rows from 1 (only those in colTools, a zyl::Collection, when it is one; Nothing or
    // Empty: every row): "2" hides the tool; any other whole number enables it when it is
    // not 0 and AuthorizeByProject(tool identifier) is True, else disables it. A tool the
    // control does not hold is skipped; a row that cannot be read disables its tool, the
    // walk goes on, and one box "Error" follows the walk. strState is not used.
    void ApplyToolStates(QObject* ToolBars, const QVariant& vStates, const QString& strState, int iColumn,
                         const QVariant& colTools);
    // Rows from 1 (with colTools: only those it holds and whose tool the control holds):
    // EnableDisableActionStateButton with the row's value (iStateColumn) and action
    // (iAuthColumn; "LINK_TO_CHILD" for "ID_Create_Drp" in the state "ROW_SELECTED").
    // Bad rows as in ApplyToolStates.
    void ToggleState(QObject* ToolBars, const QVariant& vActionStates, const QString& strState,
                     const QString& strMainStatus, const QString& strParentStatus, const QString& strObsoleteStatus,
                     const QString& strItemClass, const QString& strLinkParentStatus, const QString& strObjectType,
                     const QString& strUserType, const QString& strSpaceMode, int iStateColumn, int iAuthColumn,
                     const QVariant& colTools, bool bTPProject);
    // "0" disables the tool; any value but "1" leaves it; "1" enables it when the project
    // restriction and the authorization component both allow it ("SEND2ERP", "SEND2PCF",
    // "SEND2TP" asked with nine arguments, "SEND2TP" disabled without asking when
    // bTPProject is False; every other action with ten). A tool the control does not hold
    // is skipped. Any other error disables the tool and shows the critical-error box
    // titled "ZYL -" + the application's title.
    void EnableDisableActionStateButton(QObject* ToolBars, const QString& strState, const QString& strUserType,
                                        const QString& strObjectType, const QString& strMainStatus,
                                        const QString& strParentStatus, const QString& strObsoleteStatus,
                                        const QString& strItemClass, const QString& strLinkParentStatus,
                                        const QString& strSpaceMode, const QString& strToolId,
                                        const QString& strValue, const QString& strActionName, bool bTPProject);
    // False only when NoneProject is set, the command is not empty, DisableNoneProject is
    // not empty and holds "[" + command + "]" (case matters).
    bool AuthorizeByProject(const QString& strCommand) const;
    // Enables the tool when `allowed` and AuthorizeByProject(strToolId) are both True. A tool
    // greyed for want of a current project says so in its tip (its own tip, then the sentence
    // modUserText::NoProjectSentence), and has its own tip back once it is not. (Added: a tool
    // greyed by the project alone gave the user no reason at all.)
    void setToolEnabledByProject(IActiveTool* tool, const QString& strToolId, bool allowed);

    // A new instance of the component, or nullptr after the box "Error in:
    // clsCbarsWrapper.myCreateObject" ... "Unable to Create Component: (strClassName=...)".
    std::shared_ptr<QObject> myCreateObject(const QString& strClassName);

    void setNoneProject(bool noneProject) { m_noneProject = noneProject; }
    bool NoneProject() const { return m_noneProject; }
    void setDisableNoneProject(const QString& commands) { m_disableNoneProject = commands; }
    QString DisableNoneProject() const { return m_disableNoneProject; }

private:
    // The tabs' wrapper builds and states its tool bars with this class's code.
    friend class clsCbarsWrapper2;

    QObject* component();  // created on first use; 91 when it cannot be created
    ICommandBars* commandBars();  // component() through its interface; 13 when it is none
    static IActiveToolBars* controlOf(QObject* toolBars);
    bool authorize(const QVariantList& arguments);

    std::shared_ptr<QObject> m_component;
    QVariant m_staticState;
    QVariant m_actionState;
    bool m_noneProject = false;
    QString m_disableNoneProject;
    QHash<QString, QString> m_ownTips;  // the own tips of the tools greyed for want of a project
    QPointer<QObject> m_auth;
    std::shared_ptr<QObject> m_authHeld;  // the authorization object when the wrapper made or shares it
};
