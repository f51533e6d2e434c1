#include "modMultiUnit.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "Dispatch.h"
#include "Automation.h"
#include "Variant.h"
#include "VbError.h"
#include "modEnvironment.h"
#include "xml/Xml.h"

#include <QString>

namespace modMultiUnit {

namespace {
thread_local QString preferenceText;
thread_local QString multiUnitText;
}  // namespace

bool IsMultiUnitsInUse() {
    if (preferenceText.isEmpty()) {
        std::shared_ptr<QObject> metadata = zyl::CreateObject(QStringLiteral("zylMetaData2.IMetaData"));
        preferenceText = zyl::vbText(
            zyl::objectAs<IObjectDefinitions>(metadata.get())->getPrefValueByName(QStringLiteral("CATEGORY_MULTI_UNITS_IN_USE")));
    }
    // Deviation: yes in any letter case. The shipped server preferences write "YES" and "NO";
    // compared with "Yes" exactly, the preference written as shipped could never turn the mode
    // on.
    return preferenceText.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

bool IsMultiUnit() {
    if (!IsMultiUnitsInUse()) return false;
    zyl::XmlDocument settings;
    if (settings.load(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zyl.xml"))) {
        const zyl::XmlNode node = settings.selectSingleNode(QStringLiteral("//MULTI_UNIT"));
        if (node.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("zyl.xml has no MULTI_UNIT"));
        multiUnitText = node.text();
        zyl::CBool(multiUnitText);
    }
    return zyl::CBool(multiUnitText);
}

void Reset() {
    preferenceText.clear();
    multiUnitText.clear();
}

}  // namespace modMultiUnit
