/*
 * Declares a QObject whose questions and answers travel mostly as QString and QVariant, so that
 * code knowing nothing but a member's name can use it through Qt's meta-object system. Questions
 * go in through the invokable members, while seven writable properties say where the metadata
 * files lie. For the object definitions, the private definitions() hands out the shared set and
 * reads the file if nothing has been read yet. Because paths and documents belong to the process
 * and not to an instance, a path has to be set before the read it is meant to steer, and setting
 * it affects other holders too.
 */
#pragma once
// The metadata component: answers questions about the server's object types,
// user-defined types, dependencies, categories and server preferences from its
// files in the download folder (docs/FORMATS.md, section "Object definitions").
// Members are Q_INVOKABLE (and the file paths Q_PROPERTYs): callers reach them by
// name. What each member answers: interfaces/IMetaData.h.
//
// Every instance answers from the same files and the same documents read from
// them (one copy per program): a path set through one instance, and Load, are
// seen by all.

#include "IMetaData.h"
#include "IObjectDefinitions.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace zylmetadata2 {

class ObjectDefinitions;

// QObject has to stay the first base class, as moc requires, and an interface must be listed in
// Q_INTERFACES for qobject_cast to find it. Renaming an invokable member or changing its parameter
// types still compiles for callers by name, but their calls then fail at run time.
class MetaData : public QObject, public IMetaData, public IObjectDefinitions {
    Q_OBJECT
    Q_INTERFACES(IMetaData IObjectDefinitions)
    Q_PROPERTY(QString Version READ Version)
    Q_PROPERTY(QString ClassificationDefFullPath READ ClassificationDefFullPath WRITE setClassificationDefFullPath)
    Q_PROPERTY(QString DefaultsFullPath READ DefaultsFullPath WRITE setDefaultsFullPath)
    Q_PROPERTY(QString PreferencesFullPath READ PreferencesFullPath WRITE setPreferencesFullPath)
    Q_PROPERTY(QString UIDefFullPath READ UIDefFullPath WRITE setUIDefFullPath)
    Q_PROPERTY(QString DependenciesDefFullPath READ DependenciesDefFullPath WRITE setDependenciesDefFullPath)
    Q_PROPERTY(QString UDTPDefFullPath READ UDTPDefFullPath WRITE setUDTPDefFullPath)
    Q_PROPERTY(QString ObjectDefFullPath READ ObjectDefFullPath WRITE setObjectDefFullPath)
public:
    // A parent, if given, deletes this instance along with its other children. That ownership
    // covers the instance alone, since the files read and the paths set are shared by the process.
    explicit MetaData(QObject* parent = nullptr);
    ~MetaData() override;

    // Tests only: forgets the state every instance of the process shares (the files read, the
    // paths set and the server named last), as in a process that just started.
    static void ResetSharedState();

    // The dependency questions take the attribute and the dependency type together, because one
    // attribute may have dependencies of several types, such as REF_LIST and SET_VALUE.
    Q_INVOKABLE bool DepTypeExists(const QString& strAttr, const QString& strDepType) override;
    Q_INVOKABLE QVariant GetDependParams(const QString& strAttr, const QString& strDepType) override;
    // Names and values come as two separate arrays inside QVariants, so a caller has to build both
    // in the same order for a name and its value to belong together.
    Q_INVOKABLE QVariant GetDependListByCondition(const QString& strAttr, const QString& strDepType,
                                                  const QVariant& arrParamsNames,
                                                  const QVariant& arrParamsValues) override;
    // Not invokable: by name it is reached as the Version property, which has no WRITE and so
    // cannot be set. It is also not const, unlike the path getters, so a const MetaData can report
    // its paths but not its version.
    QString Version() override;
    Q_INVOKABLE void Load() override;
    Q_INVOKABLE QVariant getPreferencesAsArray() override;
    Q_INVOKABLE QVariant getObjectKeys(const QString& strObject) override;
    Q_INVOKABLE QVariant getUdTListByDependentAttr(const QString& strRefAttr, const QVariant& arrAttrs,
                                                   const QVariant& arrValues) override;
    Q_INVOKABLE QString getUdTypeDesc(const QString& strAttr) override;
    Q_INVOKABLE QString getUdTypeValueByDesc(const QString& strAttributeName, const QString& strDescription) override;
    // Returns void, so any answer has to travel through the last three parameters, which are
    // non-const references. A caller by name must pass them as QString& arguments and call
    // directly, not queued, with variables that live until the call returns.
    Q_INVOKABLE void getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                             const QString& strPSType, QString& strLinkedTable,
                                             QString& strLinkedType1, QString& strLinkedType2) override;
    Q_INVOKABLE QVariant getLinkBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                            const QString& strLinkedType) override;
    // Despite its prefix, strObject is a QVariant, and strRetval is a second channel beside the
    // returned string. It needs a real QString variable, as a literal or temporary cannot bind to
    // it.
    Q_INVOKABLE QString GetDataOfAttributes(const QVariant& strObject, QString& strRetval) override;
    Q_INVOKABLE QVariant getCategories() override;
    Q_INVOKABLE QVariant getDataAsArray(const QString& XpathPdmMetaData) override;
    Q_INVOKABLE QString GetGridMetadata(const QString& strObject) override;
    Q_INVOKABLE QString GetGridlinkMetadata(const QString& strObject, const QString& strLinkType) override;
    Q_INVOKABLE bool IsPdmObject(const QString& strObject) override;
    Q_INVOKABLE QVariant getUdtypeList(const QString& strAttribute) override;
    Q_INVOKABLE QVariant getLinkedObjects() override;
    Q_INVOKABLE QVariant getObjectLinks(const QString& strObject) override;
    Q_INVOKABLE QVariant getObjects() override;
    Q_INVOKABLE QVariant getObjectAttr(const QString& strObject) override;
    Q_INVOKABLE QVariant getObjectFields(const QString& strObject) override;
    Q_INVOKABLE QVariant getObjectFieldsIncludeVirtual(const QString& strObject) override;
    Q_INVOKABLE bool ObjectAttrExist(const QString& strObject, const QString& strAttribute) override;
    Q_INVOKABLE QVariant getAttrProperties(const QString& strObject) override;
    Q_INVOKABLE QVariant getAttrDependencies(const QString& strObject, const QString& strAttr) override;
    Q_INVOKABLE QString getLinkReferentLabel(const QString& strObject, const QString& strLink,
                                             const QString& strReferent) override;
    // Hands back a zyl::Collection instead of a QVariant. moc records the type name as it is
    // spelled here, so a caller by name has to use the same qualified name for the return
    // argument.
    Q_INVOKABLE zyl::Collection getReferentAttrs(const QString& strReferentObject) override;
    Q_INVOKABLE QVariant getObjectAttrProperties(const QString& strObject, const QString& strAttr) override;
    Q_INVOKABLE QVariant getLinkObjectAttrProperties(const QString& strObject, const QString& strLink,
                                                     const QString& strAttr) override;
    Q_INVOKABLE QString getLinkLabel(const QString& strObject, const QString& strLink) override;
    Q_INVOKABLE zyl::Collection getLinkAttrs(const QString& strObject, const QString& strLink) override;
    Q_INVOKABLE QString getLinkObjectFromLink(const QString& strObject, const QString& strLink) override;
    Q_INVOKABLE QVariant getObjectLinkKeys(const QString& strObject, const QString& strLink,
                                           const QString& strLinkObject) override;
    Q_INVOKABLE bool ifExist() override;
    Q_INVOKABLE bool ifPrefExist() override;
    Q_INVOKABLE bool ifUi_DefExist() override;
    Q_INVOKABLE bool ifDefualtsExist() override;
    Q_INVOKABLE QString getObjDefFromServer(const QString& strConnectionString) override;
    Q_INVOKABLE QString getPrefFromServer() override;
    Q_INVOKABLE bool LoadMetaData(const QString& strPathPdmMetaData) override;
    Q_INVOKABLE QString GetLinkObjectFromTable(const QString& strParentObject, const QString& strLinkTable,
                                               const QString& strLinkingType) override;
    Q_INVOKABLE QVariant getObjectFieldsFromTable(const QString& strObject, const QString& strAttribute) override;
    Q_INVOKABLE QString GetLinkTitle(const QString& strTable, const QString& strLinkTable) override;
    // bSelkoTable is a non-const reference beside the returned string, so the caller must supply a
    // bool variable of its own.
    Q_INVOKABLE QString GetSelkoField(const QString& strTable, const QString& strField, bool& bSelkoTable) override;
    Q_INVOKABLE QString GetSelkoObject(const QString& strTable) override;
    Q_INVOKABLE bool getPrefByNameAndValue(const QString& strPrefName, const QString& strPrefValue) override;
    Q_INVOKABLE QString getPrefValueByName(const QString& strPrefName) override;
    // strLink is a QVariant here, whereas the other link questions take the link as a QString. A
    // caller by name has to pass the argument with that type.
    Q_INVOKABLE bool LinkAttrExist(const QString& strObject, const QVariant& strLink,
                                   const QString& strAttribute) override;
    // The category is taken by non-const reference, so a literal or temporary does not compile as
    // an argument. The spelling of the name is part of what callers look up at run time.
    Q_INVOKABLE QString getCategoryAtrrs(QString& strCategory) override;
    Q_INVOKABLE QString getCategoryAttr(const QString& strCategory, const QVariant& vAttr,
                                        const QString& strProperty) override;
    Q_INVOKABLE QString getObjectAttrType(const QString& strObject, const QString& strAttribute) override;

    // The setters are not invokable. By name they are reached through setProperty, which returns
    // false for a misspelled property name and stores the value as a dynamic property, leaving the
    // real path unchanged.
    void setClassificationDefFullPath(const QString& strPath) override;
    void setDefaultsFullPath(const QString& strPath) override;
    void setPreferencesFullPath(const QString& strPath) override;
    void setUIDefFullPath(const QString& strPath) override;
    void setDependenciesDefFullPath(const QString& strPath) override;
    void setUDTPDefFullPath(const QString& strPath) override;
    void setObjectDefFullPath(const QString& strPath) override;
    QString ClassificationDefFullPath() const;
    QString DefaultsFullPath() const;
    QString PreferencesFullPath() const;
    QString UIDefFullPath() const;
    QString DependenciesDefFullPath() const;
    QString UDTPDefFullPath() const;
    QString ObjectDefFullPath() const;

    // The file Load reads by default: "objdef.xml" in the download folder.
    static QString defaultPath();

    // How long getObjDefFromServer and getPrefFromServer wait for the server (ms).
    static constexpr int kServerTimeoutMs = 30000;

private:
    // The definitions shared by all instances; read from their file when nothing
    // has been read yet.
    std::shared_ptr<const ObjectDefinitions> definitions();
};

}  // namespace zylmetadata2
