/*
 * Puts a QObject in front of the workspace-dialogs component, which is created by name once, in
 * the constructor, and then held until the wrapper goes. Each member asks dialogs() for the
 * component's interface and passes its arguments and result through unchanged. The wrapper stores
 * no dialog state of its own: the type, name, query flag and result XML all live in the component,
 * so a value set here is one the component itself holds.
 */
#include "zylDlgsWrapper.h"

#include "Automation.h"

zylDlgsWrapper::zylDlgsWrapper(QObject* parent)
    : QObject(parent), m_dialogs(zyl::CreateObject(QStringLiteral("zyldlgs.clsDialogs"))) {}

zylDlgsWrapper::~zylDlgsWrapper() = default;

// The interface is taken from the held object at each call and not kept, so m_dialogs is the one
// thing that must stay alive for the reference to be valid.
IWorkspaceDialogs& zylDlgsWrapper::dialogs() const { return zyl::workspaceDialogs(m_dialogs.get()); }

bool zylDlgsWrapper::ShowNew() { return dialogs().ShowNew(); }
bool zylDlgsWrapper::ShowNewMultiObject() { return dialogs().ShowNewMultiObject(); }
bool zylDlgsWrapper::ShowSave() { return dialogs().ShowSave(); }
bool zylDlgsWrapper::ShowSaveAsTemplate() { return dialogs().ShowSaveAsTemplate(); }
bool zylDlgsWrapper::ShowOpen() { return dialogs().ShowOpen(); }

void zylDlgsWrapper::StartAnimation(const QString& AviPath, const QString& strTitle, const QString& strDescription) {
    dialogs().StartAnimation(AviPath, strTitle, strDescription);
}
void zylDlgsWrapper::StopAnimation() { dialogs().StopAnimation(); }
void zylDlgsWrapper::SetAnimationDesc(const QString& strDescription) { dialogs().SetAnimationDesc(strDescription); }
void zylDlgsWrapper::HideAnimation() { dialogs().HideAnimation(); }
void zylDlgsWrapper::ContinueAnimation() { dialogs().ContinueAnimation(); }

QString zylDlgsWrapper::xmlResult() const { return dialogs().xmlResult(); }
QString zylDlgsWrapper::WorkspaceType() const { return dialogs().WorkspaceType(); }
void zylDlgsWrapper::setWorkspaceType(const QString& strWorkspaceType) { dialogs().setWorkspaceType(strWorkspaceType); }
QString zylDlgsWrapper::WorkspaceName() const { return dialogs().WorkspaceName(); }
void zylDlgsWrapper::setWorkspaceName(const QString& strWorkspaceName) { dialogs().setWorkspaceName(strWorkspaceName); }
bool zylDlgsWrapper::IsQueryOpen() const { return dialogs().IsQueryOpen(); }
void zylDlgsWrapper::setIsQueryOpen(bool blnIsQueryOpen) { dialogs().setIsQueryOpen(blnIsQueryOpen); }
