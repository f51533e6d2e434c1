#pragma once
// zylDlgsWrapper: the main program's wrapper of the workspace-dialogs component
// "zyldlgs.clsDialogs" (new, open and save of workspaces and templates, and a progress window).
// The Host hands one out as its Dialogs. Every member forwards to the component's member of
// the same name, through IWorkspaceDialogs; nothing is trapped, and a component that cannot be
// created fails the wrapper's creation.

#include "IWorkspaceDialogs.h"

#include <QObject>
#include <QString>

#include <memory>

class zylDlgsWrapper : public QObject, public IWorkspaceDialogs {
    Q_OBJECT
    Q_INTERFACES(IWorkspaceDialogs)
    Q_PROPERTY(QString xmlResult READ xmlResult)
    Q_PROPERTY(QString WorkspaceType READ WorkspaceType WRITE setWorkspaceType)
    Q_PROPERTY(QString WorkspaceName READ WorkspaceName WRITE setWorkspaceName)
    Q_PROPERTY(bool IsQueryOpen READ IsQueryOpen WRITE setIsQueryOpen)
public:
    explicit zylDlgsWrapper(QObject* parent = nullptr);
    ~zylDlgsWrapper() override;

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

    QString xmlResult() const override;
    QString WorkspaceType() const override;
    void setWorkspaceType(const QString& strWorkspaceType) override;
    QString WorkspaceName() const override;
    void setWorkspaceName(const QString& strWorkspaceName) override;
    bool IsQueryOpen() const override;
    void setIsQueryOpen(bool blnIsQueryOpen) override;

private:
    // The component; 91 when it could not be made.
    IWorkspaceDialogs& dialogs() const;
    std::shared_ptr<QObject> m_dialogs;
};
