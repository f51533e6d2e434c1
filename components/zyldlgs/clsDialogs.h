#pragma once
// clsDialogs: the workspace-dialogs component "zyldlgs.clsDialogs": the dialogs that create, open and save
// workspaces and templates, and a progress window. The main program's zylDlgsWrapper and the
// workspace control call its members through IWorkspaceDialogs.
//
//   ShowNew             the workspace types of the add-in descriptions of type "WORKSPACE"
//                       (ADDINS_DIR, LABEL shown, or the template's name where LABEL is only
//                       the type's identifier; CLASS the type), the mode of a structure
//                       ("Work-in-progress" or "Released"), and optional root objects by the
//                       value of their type's first key, found through a "SelkoQuery" to the
//                       server (every object found becomes a root; for a structure only the
//                       revisions that open in its mode, the fitting one first). True when confirmed;
//                       xmlResult is then a workspace-info document: TYPE, WORKSPACE_MODE
//                       (empty for a collection), FILENAME (empty: from the default template)
//                       and ROOT_OBJECTS, each root as
//                       <OBJECT_TYPE Value='ITEM'><KEYS><ITEM.ITEM_KEY Value='P-1'/>...</KEYS></OBJECT_TYPE>.
//   ShowNewMultiObject  the same for a "MULTI_OBJECT_TREE", the roots' object type typed in.
//   ShowOpen            the saved workspaces of the store; TYPE taken from the file's extension,
//                       FILENAME the stored name; WorkspaceType set to the TYPE.
//   ShowSave, ShowSaveAsTemplate
//                       a name, pre-filled from WorkspaceName; a workspace's name gains the
//                       extension of WorkspaceType when it lacks it, a template's the type's
//                       template extension (the workspace's and "t"); the template dialog also asks
//                       "for all projects": <ZYL_DIALOG><WORKSPACE_NAME>..</WORKSPACE_NAME>
//                       <ALL_PROJECTS>1</ALL_PROJECTS></ZYL_DIALOG> ("0" when not for all).
//   StartAnimation .. ContinueAnimation
//                       a progress window with a title, a description and an indeterminate
//                       progress bar (an ".avi" named by the caller is not played).
// Every value placed into xmlResult is encoded once. A dialog that is cancelled answers False
// and leaves xmlResult as it was.

#include "IWorkspaceDialogs.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QDialog;
class QLabel;
class QProgressBar;

namespace zyldlgs {

class clsDialogs : public QObject, public IWorkspaceDialogs {
    Q_OBJECT
    Q_INTERFACES(IWorkspaceDialogs)
    Q_PROPERTY(QString xmlResult READ xmlResult)
    Q_PROPERTY(QString WorkspaceType READ WorkspaceType WRITE setWorkspaceType)
    Q_PROPERTY(QString WorkspaceName READ WorkspaceName WRITE setWorkspaceName)
    Q_PROPERTY(bool IsQueryOpen READ IsQueryOpen WRITE setIsQueryOpen)
public:
    explicit clsDialogs(QObject* parent = nullptr);
    ~clsDialogs() override;

    Q_INVOKABLE bool ShowNew() override;
    Q_INVOKABLE bool ShowNewMultiObject() override;
    Q_INVOKABLE bool ShowSave() override;
    Q_INVOKABLE bool ShowSaveAsTemplate() override;
    Q_INVOKABLE bool ShowOpen() override;
    Q_INVOKABLE void StartAnimation(const QString& AviPath, const QString& strTitle, const QString& strDescription) override;
    Q_INVOKABLE void StopAnimation() override;
    Q_INVOKABLE void SetAnimationDesc(const QString& strDescription) override;
    Q_INVOKABLE void HideAnimation() override;
    Q_INVOKABLE void ContinueAnimation() override;

    QString xmlResult() const override { return m_xmlResult; }
    QString WorkspaceType() const override { return m_workspaceType; }
    void setWorkspaceType(const QString& value) override { m_workspaceType = value; }
    QString WorkspaceName() const override { return m_workspaceName; }
    void setWorkspaceName(const QString& value) override { m_workspaceName = value; }
    bool IsQueryOpen() const override { return m_isQueryOpen; }
    void setIsQueryOpen(bool value) override { m_isQueryOpen = value; }
    // The progress window while it exists (for tests).
    QWidget* animationWindow() const;

    // The workspace type of a saved file's extension (any case, without the dot); "" when none.
    static QString typeOfExtension(const QString& extension);

private:
    bool showNew(bool multiObject);
    bool showSave(bool asTemplate);
    // The roots of objectType whose first key is keyValue, as ROOT_OBJECTS children; for a
    // structure opened in `mode` only the revisions that open in that mode, the fitting one
    // first. False (with the reason shown) when the query fails or finds nothing to open.
    static bool findRoots(const QString& objectType, const QString& keyValue, const QString& mode, QString& roots);

    QString m_xmlResult, m_workspaceType, m_workspaceName;
    bool m_isQueryOpen = false;
    QPointer<QDialog> m_animation;
    QPointer<QLabel> m_animationText;
    QPointer<QProgressBar> m_animationBar;
};

}  // namespace zyldlgs
