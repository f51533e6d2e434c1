#include "clsAttributes.h"

#include "clsAttributesGrid.h"
#include "modAttrsControl.h"

#include "Dispatch.h"
#include "FlexGrid.h"
#include "FlexGridConstants.h"
#include "FlexGridModel.h"
#include "Logging.h"
#include "ModGeneral.h"
#include "Variant.h"
#include "VbError.h"
#include "clsObjDefWrapper.h"
#include "clsXmlWrapper.h"
#include "xml/Xml.h"

#include <QStringList>

namespace {

constexpr qint64 kRed = 0xFF;
constexpr qint64 kBlack = 0;

QString text(const zyl::FlexGridModel& grid, int row, const char* key) {
    const int col = grid.ColIndex(QLatin1String(key));
    if (col < 0) zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("The grid has no column ") + QLatin1String(key));
    return grid.TextMatrix(row, col);
}

void setText(zyl::FlexGridModel& grid, int row, const char* key, const QString& value) {
    const int col = grid.ColIndex(QLatin1String(key));
    if (col < 0) zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("The grid has no column ") + QLatin1String(key));
    grid.setTextMatrix(row, col, value);
}

}  // namespace

clsAttributes::clsAttributes() = default;
clsAttributes::~clsAttributes() = default;

zyl::FlexGridModel* clsAttributes::controlGrid() const {
    if (!m_control) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The attributes have no control"));
    QObject* grid = zyl::toObject(zyl::GetProperty(m_control.data(), QStringLiteral("Grid")));
    if (auto* model = qobject_cast<zyl::FlexGridModel*>(grid)) return model;
    if (auto* view = qobject_cast<zyl::FlexGrid*>(grid)) return view->model();
    zyl::vbRaise(zyl::err::ObjectRequired, QStringLiteral("The control has no grid"));
}

bool clsAttributes::checkMandatory(zyl::FlexGridModel& grid, QString& strFields) {
    try {
        const bool multiUpdate =
            m_control && zyl::vbText(zyl::GetProperty(m_control.data(), QStringLiteral("ObjectState"))) ==
                             QString::number(ObjectStates::MultiUpd);
        const int markCol = grid.ColIndex(QStringLiteral("MANDATORY_INDICATION"));
        QStringList captions;
        int firstMissing = -1;
        for (int r = 1; r < grid.Rows(); ++r) {
            if (text(grid, r, "VISIBLE").isEmpty()) setText(grid, r, "VISIBLE", QStringLiteral("False"));
            // Every row's "VISIBLE" is read, mandatory or not: one that is no Boolean ends the
            // check.
            const bool visible = zyl::CBool(text(grid, r, "VISIBLE"));
            const bool missing = text(grid, r, "MANDATORY") == QLatin1String("1") && visible &&
                                 text(grid, r, "VALUE").isEmpty() &&
                                 !(multiUpdate && text(grid, r, "UI_UPDATED") != QLatin1String("1"));
            if (markCol < 0) zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("The grid has no mark column"));
            if (missing) {
                captions << text(grid, r, "LABEL");
                if (firstMissing < 0) {
                    firstMissing = r;
                    grid.setTopRow(r);
                }
                grid.setCell(zyl::flex::cpForeColor, r, markCol, QVariant(kRed));
            } else {
                grid.setCell(zyl::flex::cpForeColor, r, markCol, QVariant(kBlack));
            }
        }
        if (captions.isEmpty()) {
            strFields.clear();
            return true;
        }
        QString fields;
        for (const QString& caption : captions) fields += QStringLiteral("*  ") + caption + QLatin1Char('\n');
        strFields = fields;
        grid.setRow(firstMissing);
        return false;
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "clsAttributes:checkMandatory", QStringLiteral("the mandatory check (answered False)"));
        return false;
    }
}

void clsAttributes::getItemClassValues() {
    zyl::FlexGridModel& grid = *controlGrid();
    if (zyl::vbText(zyl::GetProperty(m_control.data(), QStringLiteral("ObjectType"))) != QLatin1String("ITEM")) return;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        if (text(grid, r, "ATTR_NAME") != QLatin1String("ITEM.ITEM_CLASS")) continue;
        const QString itemClass = text(grid, r, "VALUE");
        setMandatoryMarks(itemClass == QLatin1String("WBS") || itemClass == QLatin1String("WP"));
        return;
    }
}

// Only the element-identifier row changes. The whole-grid editing switch is left as it is:
// switching it off for an item of another class made every row of the grid read-only,
// while the rule concerns this one row (its "EDITABLE" and colour already say so).
void clsAttributes::setMandatoryMarks(bool blnMandatory) {
    zyl::FlexGridModel& grid = *controlGrid();
    for (int r = 1; r < grid.Rows(); ++r) {
        if (text(grid, r, "ATTR_NAME") != QLatin1String("ITEM.ELEMENT_ID")) continue;
        setText(grid, r, "EDITABLE", blnMandatory ? QStringLiteral("True") : QStringLiteral("False"));
        setText(grid, r, "MANDATORY", blnMandatory ? QStringLiteral("1") : QStringLiteral("0"));
        setText(grid, r, "MANDATORY_INDICATION", blnMandatory ? QStringLiteral("*") : QString());
        const int valueCol = grid.ColIndex(QStringLiteral("DISPLAY_VALUE"));
        grid.setCell(zyl::flex::cpBackColor, r, valueCol,
                     QVariant(qint64(blnMandatory ? clsAttributesGrid::kWindowBackground : clsAttributesGrid::kButtonFace)));
        return;
    }
}

QString clsAttributes::GetAttrValueByKey(const QString& strKey) {
    try {
        zyl::FlexGridModel& grid = *controlGrid();
        for (int r = 1; r < grid.Rows(); ++r)
            if (text(grid, r, "ATTR_NAME") == strKey) return text(grid, r, "VALUE");
        return QString();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:GetAttrValueByKey"));
        return QString();
    }
}

void clsAttributes::SetUdtypeValIdByDesc(zyl::FlexGridModel& grid, int row) {
    try {
        if (text(grid, row, "CLASS_REFERENCE") != QLatin1String("ZZ_UDCDTYPE")) return;
        clsObjDefWrapper definitions;
        const QString id = definitions.getUdTypeValueByDesc(text(grid, row, "ATTR_REFERENCE"), text(grid, row, "DISPLAY_VALUE"));
        setText(grid, row, "ZZ_VALUE_ID", id);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:SetUdtypeValIdByDesc"));
    }
}

bool clsAttributes::getPrefUseCatID() {
    try {
        clsObjDefWrapper definitions;
        return definitions.getPrefValueByName(QStringLiteral("CATEGORY_ID_IN_USE")) != QLatin1String("No");
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:getPrefUseCatID"));
        return false;
    }
}

void clsAttributes::applyDefaultValues(zyl::FlexGridModel& grid, const QString& strXml) {
    clsXmlWrapper document;
    QString errText;
    document.loadXml(strXml, errText);
    const zyl::XmlNode root = document.getRootNode();
    if (root.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The defaults are not XML: ") + errText);
    const QList<zyl::XmlNode> children = root.elementChildren();
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        const QString name = text(grid, r, "ATTR_NAME");
        for (const zyl::XmlNode& child : children) {
            const zyl::XmlNode attrName = child.getAttributeNode(QStringLiteral("ATTR_NAME"));
            if (attrName.isNull())
                zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("A default names no attribute"));
            if (attrName.text() != name) continue;
            const zyl::XmlNode value = child.getAttributeNode(QStringLiteral("DEFAULT_VALUE"));
            if (value.isNull())
                zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The default of ") + name + QStringLiteral(" has no value"));
            zyl::CallByName(m_control.data(), QStringLiteral("SetAttributeProperty"),
                            QVariantList{name, QStringLiteral("VALUE"), value.text(), true});
            break;
        }
    }
}

QString clsAttributes::ReturnDefaultDataAsXml(zyl::FlexGridModel& grid) {
    try {
        QString xml = QStringLiteral("<ATTRS>");
        for (int r = 1; r < grid.Rows(); ++r) {
            const QString name = text(grid, r, "ATTR_NAME");
            if (name.isEmpty()) continue;
            // The name is encoded too: an attribute name is an identifier, but a name with a
            // quote or "<" would otherwise make the text unreadable.
            xml += QStringLiteral("<ATTR ATTR_NAME=\"") + zyl::xmlEncode(name) + QStringLiteral("\" DEFAULT_VALUE=\"") +
                   zyl::xmlEncode(text(grid, r, "VALUE")) + QStringLiteral("\" />");
        }
        return xml + QStringLiteral("</ATTRS>");
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttributes:ReturnDefaultDataAsXml"));
        return QString();
    }
}
