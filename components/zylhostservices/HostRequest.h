#pragma once
// The request object that the host-services component hands out as its objRequest: one
// request builder "zylrequest.IclsRequest" (through the core library's clsRequestWrapper)
// for the component's life, and the link bodies that hosts hand to their controls. It
// implements the builder's interface (IRequest.h); scripts reach it by name too (setobjects,
// setparams, buildrequest, also written BuildRequest).
//
// The builder keeps the parts it was given between requests, as every host's builder does:
// a caller sets the parts its request needs before each buildrequest.
//
// Nothing is trapped: errors of the builder and of the fragment builders reach the caller.

#include "IRequest.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class clsRequestWrapper;

namespace zylhostservices {

class HostRequest : public QObject, public IclsRequest {
    Q_OBJECT
    Q_INTERFACES(IclsRequest)
public:
    // Creates the request builder; 429 reaches the caller when it cannot be created.
    explicit HostRequest(QObject* parent = nullptr);
    ~HostRequest() override;

    Q_INVOKABLE bool setobjects(const QString& strXml) override;
    Q_INVOKABLE bool setparams(const QString& strXml) override;
    Q_INVOKABLE bool setuserparams(const QString& strXml) override;
    Q_INVOKABLE void setrequestfile(const QString& strRequestFilePath) override;
    // The complete request document of the server method from the parts held.
    Q_INVOKABLE QString buildrequest(const QString& strRequestName) override;
    Q_INVOKABLE void InitResFile(const QString& strResFilePath) override;

    // The link bodies every host hands out, written once in the core library's clsUtils (which
    // the main program's request wrapper forwards to as well): the objects fragment of a link
    // between two existing objects, with its attributes as a name/value table by rows (Link2)
    // or by columns (RefLink), and the update of one object's fields. Values are escaped once,
    // there.
    Q_INVOKABLE QString getObjectsXmlForCreateLink2(const QString& strParentObject, const QString& strChildObject,
                                                    const QVariant& arrParentKeys, const QVariant& arrParentValues,
                                                    const QVariant& arrChildKeys, const QVariant& arrChildValues,
                                                    const QString& strLink, const QVariant& arrLinkAttrs = QString());
    Q_INVOKABLE QString getObjectsXmlForCreateRefLink(const QString& strParentObject, const QString& strChildObject,
                                                      const QVariant& arrParentKeys, const QVariant& arrParentValues,
                                                      const QVariant& arrChildKeys, const QVariant& arrChildValues,
                                                      const QString& strLink, const QVariant& arrLinkAttrs = QString());
    Q_INVOKABLE QString getObjByKeysValuesAndArrayAsXml(const QString& strObject, const QVariant& arrKeys,
                                                        const QVariant& arrValues, const QVariant& arrValuesToUpdate,
                                                        const QString& strObjectKey = QStringLiteral("IN_OBJECT"));

private:
    std::unique_ptr<clsRequestWrapper> m_request;
};

}  // namespace zylhostservices
