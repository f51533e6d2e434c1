// ctlWorkspace: the key field names of an object type, the field lists of requests, the
// cleaning of the main grid's columns against the object definitions, and the revision kept
// for a root object.

#include "ctlWorkspace.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"

#include "ModGeneral.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"

namespace zylsp {

QString ctlWorkspace::SpaceObject() {
    if (m_strSpaceType == QLatin1String("MULTI_OBJECT_TREE")) {
        // The object type of the current row; the main pane answers once it is placed.
        try {
            const QObject* pane = findChild<QObject*>(QStringLiteral("ctlMainPane1"));
            if (pane) {
                QVariantList args{QStringLiteral("FLAGS.OBJECT_TYPE"), QString()};
                const QString type = zyl::CStr(
                    zyl::CallByName(const_cast<QObject*>(pane), QStringLiteral("getValueFromMainTreeByKey"), args));
                if (!type.isEmpty())
                    m_strSpaceObject = type;
            }
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:SpaceObject", QStringLiteral("the current row's type"), e);
        }
    }
    return m_strSpaceObject;
}

void ctlWorkspace::setSpaceObject(const QString& spaceObject) {
    m_strSpaceObject = spaceObject;
    configuration()->setSpaceObject(spaceObject);
}

QVariant ctlWorkspace::getKeysForObject(const QString& strObjectType) {
    try {
        const QVariant objDef = hostValue("objOBJ_def");
        return zyl::objectAs<IObjectDefinitions>(zyl::toObject(objDef))->getObjectKeys(strObjectType);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:getKeysForObject", strObjectType, e);
        return QVariant();
    }
}

QVariant ctlWorkspace::getFieldsForRequest(const QString& strTabName) {
    try {
        QString xpath;
        if (strTabName == QLatin1String("MAIN"))
            xpath = QStringLiteral("//SPACE/COMPONENTS/MAIN/GRID_COLS");
        else if (strTabName == QLatin1String("ATTRIBUTE"))
            xpath = QStringLiteral("//SPACE/COMPONENTS/PROPERTYPANEL/TABS/ATTRIBUTE/GRID_ROWS");
        else if (strTabName == QLatin1String("GRID_DATASET"))
            xpath = QStringLiteral("//SPACE/COMPONENTS/PROPERTYPANEL/TABS/DOC_DATASET/GRID2_COLS");
        else
            xpath = QStringLiteral("//SPACE/COMPONENTS/PROPERTYPANEL/TABS/") + strTabName + QStringLiteral("/GRID_COLS");
        const zyl::XmlNode node = configuration()->xmlOptSpace().selectSingleNode(xpath);
        QObject* uiDef = objUI_Def();
        if (!uiDef)
            throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                               QStringLiteral("Object variable or With block variable not set (objUI_Def)"));
        return zyl::CallByName(uiDef, QStringLiteral("getFieldsForRequest"), QVariantList{QVariant::fromValue(node)});
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:getFieldsForRequest"));
        return QVariant();
    }
}

QVariant ctlWorkspace::getFieldsForRequestSendToERP(const QVariant& table) {
    try {
        const zyl::VbArray given = zyl::toArray(table);
        zyl::VbArray result = zyl::VbArray::make2(0, given.ubound(1), 0, 1);
        for (int i = 0; i <= given.ubound(1); ++i) {
            result.set(i, 0, given.at(i, given.lbound(2)));
            result.set(i, 1, QStringLiteral("TRG"));
        }
        return zyl::vbArray(result);
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:getFieldsForRequestSendToERP"));
        return QVariant();
    }
}

void ctlWorkspace::updateRevisionInKeys(const QVariant& keys, const QVariant& values, const QString& revision) {
    cKeysValues* roots = keysValuesList();
    const qint32 index = roots->GetMemberIndexByKeys(keys, values);
    if (index == -1)
        return;
    roots->member(index)->SetValueByKey(SpaceObject() + QStringLiteral(".REVISION"), revision);
}

// A column name without "." is tested with the object part of the column before it.
// A column of another object type that the grid lists (its "OBJECTS" attribute, such as the
// documents of a folder structure or the items and documents of an order) is tested as an
// attribute of that object, not as an attribute of a link of the workspace's object: tested as
// a link attribute it never exists, and the child rows of those types lost every column that
// tells what they are (they showed only their find number).
void ctlWorkspace::removeDeletedAttrs() {
    try {
        zyl::XmlNode cols = configuration()->xmlOptSpace().selectSingleNode(QStringLiteral("//MAIN/GRID_COLS"));
        if (cols.isNull())
            return;
        const QVariant objDef = hostValue("objOBJ_def");
        const QString spaceObject = SpaceObject();
        const QStringList listedObjects = cols.getAttribute(QStringLiteral("OBJECTS")).split(QLatin1Char(','));
        QString objectPart;
        for (zyl::XmlNode column : cols.elementChildren()) {
            const QString name = column.baseName();
            const QStringList parts = name.split(QLatin1Char('.'));
            if (parts.size() >= 2)
                objectPart = parts.first();
            bool stays;
            if (objectPart == spaceObject || listedObjects.contains(objectPart))
                stays = zyl::CBool(zyl::objectAs<IObjectDefinitions>(zyl::toObject(objDef))->ObjectAttrExist(objectPart, name));
            else
                stays = zyl::CBool(zyl::objectAs<IObjectDefinitions>(zyl::toObject(objDef))->LinkAttrExist(spaceObject, objectPart, name));
            if (!stays)
                cols.removeChild(column);
        }
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:removeDeletedAttrs"));
    }
}

}  // namespace zylsp
