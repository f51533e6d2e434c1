#include "TestHost.h"

#include "FakeConnection.h"

#include "clsObjDefWrapper2.h"
#include "HostRequestBuilder.h"
#include "clsSharedRes.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

namespace zyltest {

TestHost::TestHost(QObject* parent) : QObject(parent) {}
// Defined here because the header only forward-declares the two wrapper classes, and unique_ptr
// needs their full types to delete them.
TestHost::~TestHost() = default;

QString TestHost::UserName() const { return FakeConnection::detail(QStringLiteral("USER_NAME")); }
QString TestHost::UserType() const { return FakeConnection::detail(QStringLiteral("USER_TYPE")); }
QString TestHost::ProjectID() const { return FakeConnection::detail(QStringLiteral("PROJECT_ID")); }
QString TestHost::ProjectName() const { return FakeConnection::detail(QStringLiteral("PROJECT_NAME")); }

QObject* TestHost::Auth() {
    if (!m_auth) {
        m_auth = zyl::CreateObject(QStringLiteral("zylauth.Authorization"));
        QVariantList args{modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("pdmauth.xml"),
                          QString(), QString()};
        zyl::CallByName(m_auth.get(), QStringLiteral("Init"), args);
    }
    return m_auth.get();
}

// A builder set by a test wins. It is held by a QPointer, so when it is deleted or set to null the
// host falls back to its own.
QObject* TestHost::objRequest() {
    if (m_request) return m_request.data();
    if (!m_ownRequest) m_ownRequest = std::make_unique<HostRequestBuilder>();
    return m_ownRequest.get();
}

QObject* TestHost::objObj_Def() {
    if (!m_objDef) m_objDef = std::make_unique<clsObjDefWrapper2>();
    return m_objDef.get();
}

QObject* TestHost::objSharedRes() {
    if (!m_res) m_res = std::make_unique<clsSharedRes>();
    return m_res.get();
}

void TestHost::AddWorkspace(const QString& strWorkspaceInfo) {
    m_calls << QStringLiteral("AddWorkspace|") + strWorkspaceInfo;
}

// Both separators are written even when an argument is left out; "P200" and "X" give
// "ChangeProject|P200|X".
void TestHost::ChangeProject(const QVariant& a1, const QVariant& a2) {
    m_calls << QStringLiteral("ChangeProject|") + zyl::vbText(a1) + QStringLiteral("|") + zyl::vbText(a2);
}

void TestHost::enableZYL(const QVariant& a1) { m_calls << QStringLiteral("enableZYL|") + zyl::vbText(a1); }

}  // namespace zyltest
