/*
 * Forwards connection calls to a component that is created late. The calls pass through the
 * private connection(), which takes the object from Connection() and views it as IConnect, so no
 * method needs a set-up call first.
 */
#include "clsConnWrapper2.h"

#include "Automation.h"
#include "IConnect.h"
#include "ObjectAs.h"
#include "Variant.h"

clsConnWrapper2::clsConnWrapper2(QObject* parent) : QObject(parent) {}

clsConnWrapper2::~clsConnWrapper2() = default;

QObject* clsConnWrapper2::Connection() {
    // The wrapper keeps the shared pointer and hands out a plain one, so callers must not delete
    // the result. When creation throws, nothing is stored and the next call tries again.
    if (!m_connection) m_connection = zyl::CreateObject(connectionProgId());
    return m_connection.get();
}

IConnect& clsConnWrapper2::connection() {
    return *zyl::objectAs<IConnect>(Connection(), QStringLiteral("the connection component"));
}

QString clsConnWrapper2::ConfigDetails(const QString& strName) {
    // Read anew on each call, so the look-up does not answer from an earlier array.
    m_configDetails = connection().ConfigDetails();
    const zyl::VbArray details = zyl::toArray(m_configDetails);
    // The first dimension selects name (0) or value (1), the second the entry. The upper bound is
    // inclusive: with 2, entries 0, 1 and 2 are compared.
    for (int i = 0; i <= details.ubound(2); ++i)
        if (zyl::vbText(details.at(0, i)) == strName) return zyl::vbText(details.at(1, i));
    return QString();
}

QVariant clsConnWrapper2::ConnectionDetails() { return connection().ConnectionDetails(); }

bool clsConnWrapper2::Connect(const QString& strAppID, const QString& strProductCode, const QString& strClientVersion,
                              const QString& strArg4, const QString& strArg5, const QString& strArg6,
                              const QString& strArg7, bool bArg8, const QString& strArg9) {
    IConnect& component = connection();
    // Both switches are set before Connect so that they already hold while the component connects.
    component.setUseModeless(true);
    component.setShowPreferences(true);
    return component.Connect(strAppID, strProductCode, strClientVersion, strArg4, strArg5, strArg6, strArg7, bArg8,
                             strArg9);
}

bool clsConnWrapper2::ChangeProject(const QString& strAppID, const QString& strProject, bool bByName) {
    return connection().ChangeProject(strAppID, strProject, bByName);
}

bool clsConnWrapper2::Disconnect(const QString& strAppID, bool bFlag) { return connection().Disconnect(strAppID, bFlag); }

bool clsConnWrapper2::SubscribeToConnection(const QString& strAppID) {
    return connection().SubscribeToConnection(strAppID);
}

void clsConnWrapper2::setchkForUpdates(bool bCheck) { connection().setChkForUpdates(bCheck); }

QString clsConnWrapper2::lastResult() { return connection().lastResult(); }
