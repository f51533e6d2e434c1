// The provider tab's module functions.

#include "modProvider.h"

#include "clsObjDefWrapper.h"
#include "clsUI_DefWrapper.h"

#include "Collection.h"
#include "Logging.h"
#include "Variant.h"

namespace zylprov::modProvider {

// Reads one flag of a column from the UI definition for IsRemovable and IsMovable, which differ
// only in the flag name they pass; a new wrapper is built per call, so calls share no state here.
bool GetUIFlagOfField(const QString& strObject, const QString& strField, const QString& strFlag) {
    try {
        const int dot = strField.indexOf(QLatin1Char('.'));
        if (dot < 0) return false;
        const QString table = strField.left(dot);
        clsUI_DefWrapper uiDef;
        // For strObject ITEM, the field ITEM_MNFS.MPN gives the table ITEM_MNFS and is looked up
        // as a link attribute, while ITEM.ITEM_KEY gives ITEM itself and is looked up as a plain
        // attribute.
        const QVariant properties = table != strObject ? uiDef.GetLinkAttributeValuesCol(strObject, table, strField)
                                                       : uiDef.GetAttributeValuesCol(table, strField);
        if (!properties.canConvert<zyl::Collection>()) return false;
        const zyl::Collection collection = properties.value<zyl::Collection>();
        if (!collection.Exists(strFlag)) return false;
        return zyl::CBool(collection.item(strFlag));
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "modProvider:GetUIFlagOfField", strField + QLatin1Char(' ') + strFlag);
        return false;
    }
}

bool IsRemovable(const QString& strObject, const QString& strField) {
    return GetUIFlagOfField(strObject, strField, QStringLiteral("UI_REMOVABLE"));
}

bool IsMovable(const QString& strObject, const QString& strField) {
    return GetUIFlagOfField(strObject, strField, QStringLiteral("UI_MOVABLE"));
}

QVariant GetObjectKeys(const QString& strObject) {
    // Nothing is caught here, unlike in GetUIFlagOfField: an error of the lookup reaches the
    // caller.
    clsObjDefWrapper objDef;
    return objDef.getObjectKeys(strObject);
}

}  // namespace zylprov::modProvider
