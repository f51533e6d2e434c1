#pragma once
// What the tests of the attached-items tab share: a tab created by identifier in the pane
// host, with the test Host; configuration nodes; rowsets; waiting for the tab's answer.

#include "SimpleLinksTestSupport.h"
#include "IRequest.h"

#include "HostRequestBuilder.h"
#include "PaneHost.h"
#include "TestHost.h"

#include "Collection.h"
#include "xml/XmlNode.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class ctlSimpleLinks;

namespace simplelinkstest {

// A request builder that records the calls a tab makes on its host's shared builder and
// passes them on to the host's builder (testsupport/host/HostRequestBuilder.h).
class RecordingRequestBuilder : public QObject, public IclsRequest {
    Q_OBJECT
    Q_INTERFACES(IclsRequest)
public:
    RecordingRequestBuilder();
    Q_INVOKABLE bool setuserparams(const QString& strXml) override { return m_real.setuserparams(strXml); }
    Q_INVOKABLE bool setparams(const QString& strXml) override;
    Q_INVOKABLE bool setobjects(const QString& strXml) override;
    Q_INVOKABLE void setrequestfile(const QString& strRequestFilePath) override { m_real.setrequestfile(strRequestFilePath); }
    Q_INVOKABLE QString buildrequest(const QString& strRequestName) override;
    Q_INVOKABLE void InitResFile(const QString& strResFilePath) override { m_real.InitResFile(strResFilePath); }
    Q_INVOKABLE QString getObjByKeysValuesAndArrayAsXml(const QString& strObject, const QVariant& arrKeys,
                                                        const QVariant& arrValues, const QVariant& arrValuesToUpdate);

    QStringList params;   // every setparams, in order
    QStringList objects;  // every setobjects
    QStringList methods;  // every buildrequest
    void clear() {
        params.clear();
        objects.clear();
        methods.clear();
    }

private:
    zyltest::HostRequestBuilder m_real;
};

// One attached-items tab (the linked library's) in the pane host, with the test Host (Comm
// and Cbars left to the tab's own objects).
class TabFixture {
public:
    TabFixture();
    ~TabFixture();

    zyltest::PaneHost pane;
    zyltest::TestHost testHost;
    ctlSimpleLinks* tab = nullptr;

    // A configuration node from its text; the document lives as long as the fixture.
    zyl::XmlNode section(const QString& xml);
    // A node of kind `element` listing `baseClass`, with the columns, the tab command-bar file
    // and, when given, further children (raw XML). The columns' object is `baseObject`
    // (default `baseClass`), with `relatedObjects` naming the links whose fields they show.
    zyl::XmlNode tabNode(const QString& element, const QString& baseClass, const QStringList& columns,
                         const QString& more = QString(), const QString& baseObject = QString(),
                         const QString& relatedObjects = QString());
    // Parameters "SpaceType", "SpaceMode", "EffectivityDate" and further pairs.
    static zyl::Collection params(const QString& spaceType = QString(), const QString& spaceMode = QString(),
                                  const QStringList& more = {});
    // Sets the parent, refreshes and waits for the answer; false when it did not come.
    bool list(const QString& parentType, const QStringList& keys, const QStringList& values);
    // The texts of one column, by key, of every data row.
    QStringList column(const QString& key) const;

private:
    QList<zyl::XmlNode> m_documents;
};

// The tests reach the tab's internals, so they create the tab of the library they link under
// its identifier (a registered factory wins over the plugin); unregistering lets the
// identifier reach the plugin again.
void registerLinkedTab();
void unregisterLinkedTab();

// A persisted rowset of the rows (each a list of "NAME=value" pairs).
QString rowsetXml(const QList<QStringList>& rows);

}  // namespace simplelinkstest
