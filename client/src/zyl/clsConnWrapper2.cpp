#include "clsConnWrapper2.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

clsConnWrapper2::clsConnWrapper2(QObject* parent) : QObject(parent) {}

clsConnWrapper2::~clsConnWrapper2() = default;

QObject* clsConnWrapper2::Connection() {
    if (!m_connection) m_connection = zyl::CreateObject(connectionProgId());
    return m_connection.get();
}

// The argument list is the wrapper's own copy: what the component writes back into it stays here.
QVariant clsConnWrapper2::call(const QString& member, QVariantList args) {
    return zyl::CallByName(Connection(), member, args);
}

QString clsConnWrapper2::ConfigDetails(const QString& strName) {
    m_configDetails = zyl::GetProperty(Connection(), QStringLiteral("ConfigDetails"));
    const zyl::VbArray details = zyl::toArray(m_configDetails);
    for (int i = 0; i <= details.ubound(2); ++i)
        if (zyl::vbText(details.at(0, i)) == strName) return zyl::vbText(details.at(1, i));
    return QString();
}

bool clsConnWrapper2::Connect(const QString& strAppID, const QString& strProductCode, const QString& strClientVersion,
                              const QString& strArg4, const QString& strArg5, const QString& strArg6,
                              const QString& strArg7, bool bArg8, const QString& strArg9) {
    QObject* connection = Connection();
    zyl::SetProperty(connection, QStringLiteral("UseModeless"), true);
    zyl::SetProperty(connection, QStringLiteral("ShowPreferences"), true);
    return zyl::CBool(call(QStringLiteral("Connect"), {strAppID, strProductCode, strClientVersion, strArg4, strArg5,
                                                       strArg6, strArg7, bArg8, strArg9}));
}

bool clsConnWrapper2::ChangeProject(const QString& strAppID, const QString& strProject, bool bByName) {
    return zyl::CBool(call(QStringLiteral("ChangeProject"), {strAppID, strProject, bByName}));
}

bool clsConnWrapper2::Disconnect(const QString& strAppID, bool bFlag) {
    return zyl::CBool(call(QStringLiteral("Disconnect"), {strAppID, bFlag}));
}

bool clsConnWrapper2::SubscribeToConnection(const QString& strAppID) {
    return zyl::CBool(call(QStringLiteral("SubscribeToConnection"), {strAppID}));
}

void clsConnWrapper2::setchkForUpdates(bool bCheck) {
    zyl::SetProperty(Connection(), QStringLiteral("chkForUpdates"), bCheck);
}

QString clsConnWrapper2::lastResult() { return zyl::vbText(zyl::GetProperty(Connection(), QStringLiteral("lastResult"))); }
