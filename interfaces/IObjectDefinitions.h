#pragma once
// The object definitions a host hands its components (its `objObj_Def` / `objOBJ_def`: the core
// library's clsObjDefWrapper2) and the metadata component "zylmetadata2.IMetaData" itself: the
// members that callers holding either ask of it. Each is the metadata component's member of
// the same name (IMetaData.h describes the answers); both implement this interface, and
// callers obtain the object as IObjectDefinitions (zyl::objectAs, platform/ObjectAs.h).
//
// The members are also Q_INVOKABLE on the implementing classes, for scripts.

#include "Collection.h"

#include <QString>
#include <QVariant>
#include <QtPlugin>

class IObjectDefinitions {
public:
    virtual ~IObjectDefinitions() = default;

    // The key fields of the object type ("ITEM.ITEM_KEY", ...), as an array.
    virtual QVariant getObjectKeys(const QString& strObject) = 0;
    // The identifier of the link of that kind between the two types; "" when there is none.
    virtual QVariant getLinkBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                        const QString& strLinkedType) = 0;
    // True when the object type has the attribute.
    virtual bool ObjectAttrExist(const QString& strObject, const QString& strAttribute) = 0;
    // The attributes of the link of the object type.
    virtual zyl::Collection getLinkAttrs(const QString& strObject, const QString& strLink) = 0;
    // The server preference's value ("" when unknown).
    virtual QString getPrefValueByName(const QString& strPrefName) = 0;
    // True when the link of the object type has the attribute.
    virtual bool LinkAttrExist(const QString& strObject, const QVariant& strLink, const QString& strAttribute) = 0;
};

#define IObjectDefinitions_iid "org.zyl.core.IObjectDefinitions/1.0"
Q_DECLARE_INTERFACE(IObjectDefinitions, IObjectDefinitions_iid)
