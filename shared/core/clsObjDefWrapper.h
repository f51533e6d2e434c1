#pragma once
// clsObjDefWrapper: the attributes control's (and the provider tab's) way to the
// metadata component "zylmetadata2.IMetaData". A thin class: the component is created
// with the wrapper and released with it, and each member calls the component's member
// of the same name with the same arguments in the same order, converting the answer
// (Boolean and text by VB's conversions, a keyed collection checked to be one, variants
// as they come). It is a separate class from clsObjDefWrapper2, with its own set and
// order of members (the order below is the class's interface).
//
// Arguments reach the component as copies, except those taken by non-const reference
// (strLinkedTable, strLinkedType1, strLinkedType2, strRetval), which receive what the
// component writes. No member traps errors: a component that cannot be created (429), a
// member it lacks (438) or an answer of the wrong kind reaches the caller.
//
// The misspelt names getCategoryAtrrs and ifDefualtsExist are the component's own.

#include "Collection.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class clsObjDefWrapper : public QObject {
    Q_OBJECT
public:
    explicit clsObjDefWrapper(QObject* parent = nullptr);
    ~clsObjDefWrapper() override;

    // Public members.
    Q_INVOKABLE QVariant getObjectFields(const QString& strObject);
    Q_INVOKABLE QVariant getObjectFieldsIncludeVirtual(const QString& strObject);
    Q_INVOKABLE zyl::Collection getLinkAttrs(const QString& strObject, const QString& strLink);

    // Members internal to the deliverable.
    bool DepTypeExists(const QString& strAttr, const QString& strDepType);
    QVariant GetDependParams(const QString& strAttr, const QString& strDepType);
    QVariant GetDependListByCondition(const QString& strAttr, const QString& strDepType,
                                      const QVariant& arrParamsNames, const QVariant& arrParamsValues);
    QString Version();
    void Load();
    QVariant getPreferencesAsArray();
    QVariant getObjectKeys(const QString& strObject);
    QVariant getUdTListByDependentAttr(const QString& strRefAttr, const QString& arrAttrs, const QString& arrValues);
    QString getUdTypeDesc(const QString& strAttr);
    QString getUdTypeValueByDesc(const QString& strAttributeName, const QString& strDescription);
    // The optional by-reference arguments left out are passed as "" and their answers dropped.
    void getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject, const QString& strPSType,
                                 QString& strLinkedTable, QString& strLinkedType1, QString& strLinkedType2);
    void getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject, const QString& strPSType,
                                 QString& strLinkedTable, QString& strLinkedType1);
    void getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject, const QString& strPSType,
                                 QString& strLinkedTable);
    QString getLinkObjectFromLink(const QString& strObject, const QString& strLink);
    QVariant getLinkBetween2Obj(const QString& strObject, const QString& strLinkedobject, const QString& strLinkedType);
    QString GetDataOfAttributes(const QVariant& strObject, QString& strRetval);
    QVariant getCategories();
    QVariant getDataAsArray(const QString& XpathPdmMetaData);
    QString GetGridMetadata(const QString& strObject);
    bool IsPdmObject(const QString& strObject);
    QVariant getUdtypeList(const QString& strAttribute);
    QVariant getLinkedObjects();
    QVariant getObjectLinks(const QString& strObject);
    QVariant getObjects();
    QVariant getObjectAttr(const QString& strObject);
    bool ObjectAttrExist(const QString& strObject, const QString& strAttribute);
    QVariant getAttrProperties(const QString& strObject);
    QVariant getAttrDependencies(const QString& strObject, const QString& strAttr);
    bool ifExist();
    QString getObjectAttrType(const QString& strObject, const QString& strAttribute);
    bool ifPrefExist();
    bool ifUi_DefExist();
    bool ifDefualtsExist();
    QString getObjDefFromServer(const QString& strConnectionString);
    QString getPrefFromServer();
    bool LoadMetaData(const QString& strPathPdmMetaData);
    // Not forwarded: tells the caller (through the dialogs service, OK button, no icon,
    // no title of its own) that the defaults reader answers this now, and returns Empty.
    QVariant GetObjectDefaultValues(const QString& strObject);
    QString GetLinkObjectFromTable(const QString& strParentObject, const QString& strLinkTable,
                                   const QString& strLinkingType);
    QVariant getObjectFieldsFromTable(const QString& strObject, const QString& strAttribute);
    QString GetLinkTitle(const QString& strTable, const QString& strLinkTable);
    QString GetSelkoField(const QString& strTable, const QString& strField, bool bSelkoTable = false);
    QString GetSelkoObject(const QString& strTable);
    QString getPrefValueByName(const QString& strPrefName);
    QString getCategoryAtrrs(const QString& strCategory);
    // Write-only: the paths of the component's metadata files.
    void setClassificationDefFullPath(const QString& strPath);
    void setDefaultsFullPath(const QString& strPath);
    void setPreferencesFullPath(const QString& strPath);
    void setUIDefFullPath(const QString& strPath);
    void setDependenciesDefFullPath(const QString& strPath);
    void setUDTPDefFullPath(const QString& strPath);
    void setObjectDefFullPath(const QString& strPath);

private:
    QVariant call(const char* member, QVariantList& args);
    QVariant call(const char* member, QVariantList&& args) { return call(member, args); }
    void setPath(const char* property, const QString& strPath);

    std::shared_ptr<QObject> m_component;
};
