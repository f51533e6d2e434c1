#pragma once
// The request builder a host hands its components as `objRequest`: the request builder
// "zylrequest.IclsRequest" (setobjects, setparams, buildrequest), created by identifier,
// plus the host's objects fragment of one object with values to write:
//   getObjByKeysValuesAndArrayAsXml(type, keys, values, valuesToUpdate[, objectKey])
//     "<OBJECTS><IN_OBJECT ID=\"type\" TYPE=\"\">" + one element per key name holding its
//     value + one element per row of the two-dimensional valuesToUpdate (column 0 the name,
//     column 1 the value) + "</IN_OBJECT></OBJECTS>"; a row whose name already stands among
//     the elements written is skipped. Every value is escaped once; names are written as
//     they stand when they are XML names and refused otherwise (the fragment builders'
//     rules, shared/core/clsUtils.h). objectKey is accepted and not used.
// It implements the builder's interface (IRequest.h), as every host's builder does; every
// member is also Q_INVOKABLE for scripts that reach the builder by name.

#include "IRequest.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace zyltest {

class HostRequestBuilder : public QObject, public IclsRequest {
    Q_OBJECT
    Q_INTERFACES(IclsRequest)
public:
    explicit HostRequestBuilder(QObject* parent = nullptr);
    ~HostRequestBuilder() override;

    Q_INVOKABLE bool setuserparams(const QString& strXml) override;
    Q_INVOKABLE bool setparams(const QString& strXml) override;
    Q_INVOKABLE bool setobjects(const QString& strXml) override;
    Q_INVOKABLE void setrequestfile(const QString& strRequestFilePath) override;
    Q_INVOKABLE QString buildrequest(const QString& strRequestName) override;
    Q_INVOKABLE void InitResFile(const QString& strResFilePath) override;
    Q_INVOKABLE QString getObjByKeysValuesAndArrayAsXml(const QString& strObject, const QVariant& arrKeys,
                                                        const QVariant& arrValues, const QVariant& arrValuesToUpdate,
                                                        const QVariant& strObjectKey = QVariant());

private:
    std::shared_ptr<IclsRequest> m_request;
};

}  // namespace zyltest
