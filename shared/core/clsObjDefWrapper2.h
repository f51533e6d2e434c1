#pragma once
// clsObjDefWrapper2: the client's way to the metadata component
// "zylmetadata2.IMetaData" (object types, fields, keys, links, user-defined
// types, dependencies, categories, grid metadata, server preferences). The host
// services hand one instance to hosted components as their object-definition
// service. It implements IObjectDefinitions (the members that callers holding a host's object
// definitions call through that interface); other deliverables call the rest by member name,
// so the members are Q_INVOKABLE and their order below is the class's interface.
//
// The wrapper adds no logic: each member calls the component's member of the same
// name with the same arguments in the same order and converts the answer (Boolean
// and text members by VB's conversions, keyed-collection members checked to be a
// collection, variants as they come). Arguments are handed to the component as
// copies, so nothing the component writes into them reaches the caller, except the
// parameters taken by non-const reference (strLinkedTable, strLinkedType1,
// strLinkedType2, strRetval), which are the caller's own and receive what the
// component writes.
//
// The component is created with the wrapper (error 429 reaches the creator, and no
// wrapper exists) and released with it; each wrapper has its own instance. No member
// traps errors: the component's errors, a member it lacks (438), and a failed
// conversion reach the caller unchanged.

#include "Collection.h"
#include "IObjectDefinitions.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class clsObjDefWrapper2 : public QObject, public IObjectDefinitions {
    Q_OBJECT
    Q_INTERFACES(IObjectDefinitions)
    Q_PROPERTY(QString Version READ Version)
public:
    explicit clsObjDefWrapper2(QObject* parent = nullptr);
    ~clsObjDefWrapper2() override;

    Q_INVOKABLE bool DepTypeExists(const QString& strAttr, const QString& strDepType);
    Q_INVOKABLE QVariant GetDependParams(const QString& strAttr, const QString& strDepType);
    Q_INVOKABLE QVariant GetDependListByCondition(const QString& strAttr, const QString& strDepType,
                                                  const QVariant& arrParamsNames, const QVariant& arrParamsValues);
    QString Version();
    Q_INVOKABLE void Load();
    Q_INVOKABLE QVariant getPreferencesAsArray();
    Q_INVOKABLE QVariant getObjectKeys(const QString& strObject) override;
    Q_INVOKABLE QVariant getUdTListByDependentAttr(const QString& strRefAttr, const QString& arrAttrs,
                                                   const QString& arrValues);
    Q_INVOKABLE QString getUdTypeDesc(const QString& strAttr);
    Q_INVOKABLE QString getUdTypeValueByDesc(const QString& strAttributeName, const QString& strDescription);
    // Always passes six arguments: the optional ones left out are passed as "".
    Q_INVOKABLE void getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                             const QString& strPSType, QString& strLinkedTable,
                                             QString& strLinkedType1, QString& strLinkedType2);
    Q_INVOKABLE void getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                             const QString& strPSType, QString& strLinkedTable,
                                             QString& strLinkedType1);
    Q_INVOKABLE void getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                             const QString& strPSType, QString& strLinkedTable);
    Q_INVOKABLE QVariant getLinkBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                            const QString& strLinkedType) override;
    Q_INVOKABLE QString GetDataOfAttributes(const QVariant& strObject, QString& strRetval);
    Q_INVOKABLE QVariant getCategories();
    Q_INVOKABLE QVariant getDataAsArray(const QString& XpathPdmMetaData);
    Q_INVOKABLE QString GetGridMetadata(const QString& strObject);
    Q_INVOKABLE bool IsPdmObject(const QString& strObject);
    Q_INVOKABLE QVariant getUdtypeList(const QString& strAttribute);
    Q_INVOKABLE QVariant getLinkedObjects();
    Q_INVOKABLE QVariant getObjectLinks(const QString& strObject);
    Q_INVOKABLE QVariant getObjects();
    Q_INVOKABLE QVariant getObjectAttr(const QString& strObject);
    Q_INVOKABLE QVariant getObjectFields(const QString& strObject);
    Q_INVOKABLE QVariant getObjectFieldsIncludeVirtual(const QString& strObject);
    Q_INVOKABLE bool ObjectAttrExist(const QString& strObject, const QString& strAttribute) override;
    Q_INVOKABLE QVariant getAttrProperties(const QString& strObject);
    Q_INVOKABLE QVariant getAttrDependencies(const QString& strObject, const QString& strAttr);
    Q_INVOKABLE QString getLinkReferentLabel(const QString& strObject, const QString& strLink,
                                             const QString& strReferent);
    Q_INVOKABLE zyl::Collection getReferentAttrs(const QString& strReferentObject);
    Q_INVOKABLE QVariant getObjectAttrProperties(const QString& strObject, const QString& strAttr);
    Q_INVOKABLE QVariant getLinkObjectAttrProperties(const QString& strObject, const QString& strLink,
                                                     const QString& strAttr);
    Q_INVOKABLE QString getLinkLabel(const QString& strObject, const QString& strLink);
    Q_INVOKABLE zyl::Collection getLinkAttrs(const QString& strObject, const QString& strLink) override;
    Q_INVOKABLE QString getLinkObjectFromLink(const QString& strObject, const QString& strLink);
    Q_INVOKABLE QVariant getObjectLinkKeys(const QString& strObject, const QString& strLink,
                                           const QString& strLinkObject);
    Q_INVOKABLE bool ifExist();
    Q_INVOKABLE bool ifPrefExist();
    Q_INVOKABLE bool ifUi_DefExist();
    Q_INVOKABLE bool ifDefualtsExist();
    Q_INVOKABLE QString getObjDefFromServer(const QString& strConnectionString);
    Q_INVOKABLE QString getPrefFromServer();
    Q_INVOKABLE bool LoadMetaData(const QString& strPathPdmMetaData);
    // Retired: object default values come from the defaults reader
    // (clsUIDefultsWrapper). Answers Empty without asking the component.
    Q_INVOKABLE QVariant GetObjectDefaultValues(const QString& strObject);
    Q_INVOKABLE QString GetLinkObjectFromTable(const QString& strParentObject, const QString& strLinkTable,
                                               const QString& strLinkingType);
    Q_INVOKABLE QVariant getObjectFieldsFromTable(const QString& strObject, const QString& strAttribute);
    Q_INVOKABLE QString GetLinkTitle(const QString& strTable, const QString& strLinkTable);
    // bSelkoTable reaches the component by reference as a Boolean (False when left out).
    Q_INVOKABLE QString GetSelkoField(const QString& strTable, const QString& strField, bool bSelkoTable = false);
    Q_INVOKABLE QString GetSelkoObject(const QString& strTable);
    Q_INVOKABLE bool getPrefByNameAndValue(const QString& strPrefName, const QString& strPrefValue);
    Q_INVOKABLE QString getPrefValueByName(const QString& strPrefName) override;
    Q_INVOKABLE bool LinkAttrExist(const QString& strObject, const QVariant& strLink, const QString& strAttribute) override;

    // Internal to the deliverable (not reachable by name).
    QString getCategoryAtrrs(const QString& strCategory);
    QString getCategoryAttr(const QString& strCategory, const QVariant& vAttr, const QString& strProperty);
    QString getObjectAttrType(const QString& strObject, const QString& strAttribute);

private:
    // Calls the component's member by name; by-reference parameters of the
    // component write into `args`.
    QVariant call(const char* member, QVariantList& args);
    QVariant call(const char* member, QVariantList&& args) { return call(member, args); }
    static zyl::Collection collection(const QVariant& answer);

    std::shared_ptr<QObject> m_component;
};
