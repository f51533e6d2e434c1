#include "zylDlgsWrapper.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

zylDlgsWrapper::zylDlgsWrapper(QObject* parent)
    : QObject(parent), m_dialogs(zyl::CreateObject(QStringLiteral("zyldlgs.clsDialogs"))) {}

zylDlgsWrapper::~zylDlgsWrapper() = default;

bool zylDlgsWrapper::showing(const char* member) {
    return zyl::CBool(zyl::CallByName(m_dialogs.get(), QString::fromLatin1(member)));
}

bool zylDlgsWrapper::ShowNew() { return showing("ShowNew"); }
bool zylDlgsWrapper::ShowNewMultiObject() { return showing("ShowNewMultiObject"); }
bool zylDlgsWrapper::ShowSave() { return showing("ShowSave"); }
bool zylDlgsWrapper::ShowSaveAsTemplate() { return showing("ShowSaveAsTemplate"); }
bool zylDlgsWrapper::ShowOpen() { return showing("ShowOpen"); }

void zylDlgsWrapper::StartAnimation(const QString& AviPath, const QString& strTitle, const QString& strDescription) {
    zyl::CallByName(m_dialogs.get(), QStringLiteral("StartAnimation"), QVariantList{AviPath, strTitle, strDescription});
}
void zylDlgsWrapper::StopAnimation() { zyl::CallByName(m_dialogs.get(), QStringLiteral("StopAnimation")); }
void zylDlgsWrapper::SetAnimationDesc(const QString& strDescription) {
    zyl::CallByName(m_dialogs.get(), QStringLiteral("SetAnimationDesc"), QVariantList{strDescription});
}
void zylDlgsWrapper::HideAnimation() { zyl::CallByName(m_dialogs.get(), QStringLiteral("HideAnimation")); }
void zylDlgsWrapper::ContinueAnimation() { zyl::CallByName(m_dialogs.get(), QStringLiteral("ContinueAnimation")); }

QString zylDlgsWrapper::xmlResult() const {
    return zyl::vbText(zyl::GetProperty(m_dialogs.get(), QStringLiteral("xmlResult")));
}
QString zylDlgsWrapper::WorkspaceType() const {
    return zyl::vbText(zyl::GetProperty(m_dialogs.get(), QStringLiteral("WorkspaceType")));
}
void zylDlgsWrapper::setWorkspaceType(const QString& strWorkspaceType) {
    zyl::SetProperty(m_dialogs.get(), QStringLiteral("WorkspaceType"), strWorkspaceType);
}
QString zylDlgsWrapper::WorkspaceName() const {
    return zyl::vbText(zyl::GetProperty(m_dialogs.get(), QStringLiteral("WorkspaceName")));
}
void zylDlgsWrapper::setWorkspaceName(const QString& strWorkspaceName) {
    zyl::SetProperty(m_dialogs.get(), QStringLiteral("WorkspaceName"), strWorkspaceName);
}
bool zylDlgsWrapper::IsQueryOpen() const {
    return zyl::CBool(zyl::GetProperty(m_dialogs.get(), QStringLiteral("IsQueryOpen")));
}
void zylDlgsWrapper::setIsQueryOpen(bool blnIsQueryOpen) {
    zyl::SetProperty(m_dialogs.get(), QStringLiteral("IsQueryOpen"), blnIsQueryOpen);
}
