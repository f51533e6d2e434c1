#pragma once
// zylDlgsWrapper: the main program's wrapper of the workspace-dialogs component
// "zyldlgs.clsDialogs" (new, open and save of workspaces and templates, and a progress window).
// The Host hands one out as its Dialogs. Every member forwards by name to the component's
// member of the same name; nothing is trapped, and a component that cannot be created fails
// the wrapper's creation.

#include <QObject>
#include <QString>

#include <memory>

class zylDlgsWrapper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString xmlResult READ xmlResult)
    Q_PROPERTY(QString WorkspaceType READ WorkspaceType WRITE setWorkspaceType)
    Q_PROPERTY(QString WorkspaceName READ WorkspaceName WRITE setWorkspaceName)
    Q_PROPERTY(bool IsQueryOpen READ IsQueryOpen WRITE setIsQueryOpen)
public:
    explicit zylDlgsWrapper(QObject* parent = nullptr);
    ~zylDlgsWrapper() override;

    Q_INVOKABLE bool ShowNew();
    Q_INVOKABLE bool ShowNewMultiObject();
    Q_INVOKABLE bool ShowSave();
    Q_INVOKABLE bool ShowSaveAsTemplate();
    Q_INVOKABLE bool ShowOpen();
    Q_INVOKABLE void StartAnimation(const QString& AviPath, const QString& strTitle, const QString& strDescription);
    Q_INVOKABLE void StopAnimation();
    Q_INVOKABLE void SetAnimationDesc(const QString& strDescription);
    Q_INVOKABLE void HideAnimation();
    Q_INVOKABLE void ContinueAnimation();

    QString xmlResult() const;
    QString WorkspaceType() const;
    void setWorkspaceType(const QString& strWorkspaceType);
    QString WorkspaceName() const;
    void setWorkspaceName(const QString& strWorkspaceName);
    bool IsQueryOpen() const;
    void setIsQueryOpen(bool blnIsQueryOpen);

private:
    bool showing(const char* member);
    std::shared_ptr<QObject> m_dialogs;
};
