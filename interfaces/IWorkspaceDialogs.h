#pragma once
// The workspace dialogs "zyldlgs.clsDialogs" (components/zyldlgs/clsDialogs.h tells what each
// dialog shows and what it leaves in xmlResult), and the main program's wrapper of them
// (zylDlgsWrapper), which the Host hands out as its Dialogs: new, open and save of workspaces
// and templates, and a progress window. The main program and the workspaces call them through
// this interface; the members are Q_INVOKABLEs and Q_PROPERTYs of both as well, for scripts.

#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QtPlugin>

class IWorkspaceDialogs {
public:
    virtual ~IWorkspaceDialogs() = default;

    // Each True when the user confirmed; xmlResult then holds the answer.
    virtual bool ShowNew() = 0;
    virtual bool ShowNewMultiObject() = 0;
    virtual bool ShowSave() = 0;
    virtual bool ShowSaveAsTemplate() = 0;
    virtual bool ShowOpen() = 0;
    // The progress window.
    virtual void StartAnimation(const QString& AviPath, const QString& strTitle, const QString& strDescription) = 0;
    virtual void StopAnimation() = 0;
    virtual void SetAnimationDesc(const QString& strDescription) = 0;
    virtual void HideAnimation() = 0;
    virtual void ContinueAnimation() = 0;

    // The answer of the last confirmed dialog (a document of ours).
    virtual QString xmlResult() const = 0;
    // The type and name a save starts from; the type an open found.
    virtual QString WorkspaceType() const = 0;
    virtual void setWorkspaceType(const QString& strWorkspaceType) = 0;
    virtual QString WorkspaceName() const = 0;
    virtual void setWorkspaceName(const QString& strWorkspaceName) = 0;
    // Whether a query window is open (the open wizard then offers no query of its own).
    virtual bool IsQueryOpen() const = 0;
    virtual void setIsQueryOpen(bool blnIsQueryOpen) = 0;
};

#define IWorkspaceDialogs_iid "org.zyl.zyldlgs.IWorkspaceDialogs/1.0"
Q_DECLARE_INTERFACE(IWorkspaceDialogs, IWorkspaceDialogs_iid)

namespace zyl {

// The workspace dialogs as the interface; 91 for none, 13 for an object of another kind.
inline IWorkspaceDialogs& workspaceDialogs(QObject* dialogs) {
    return *objectAs<IWorkspaceDialogs>(dialogs, QStringLiteral("the workspace dialogs"));
}

}  // namespace zyl
