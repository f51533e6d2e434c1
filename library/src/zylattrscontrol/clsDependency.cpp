/*
 * Answers two questions about an attribute that depends on others: which values its list may
 * offer, and which attributes change along with it. Both take the same path: check that the
 * dependency exists, get the names of its condition attributes, read their present values from the
 * owner, and ask the definitions for the rows matching them. The owner must therefore be set
 * before an attribute with a dependency is asked about. Errors are shown in a box and end in an
 * empty answer.
 */
#include "clsDependency.h"

#include "clsAttributes.h"

#include "ModGeneral.h"
#include "Variant.h"
#include "VbError.h"
#include "clsObjDefWrapper.h"
#include "xml/Xml.h"

namespace {

const QString kRefList = QStringLiteral("REF_LIST");
const QString kSetValue = QStringLiteral("SET_VALUE");

// The persisted-rowset text of the two fields, one record per row of the dependency's list.
QString dependentRowset(const zyl::VbArray& list) {
    QString out = QStringLiteral(
        "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
        "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\">"
        "<s:ElementType name=\"row\" content=\"eltOnly\">"
        "<s:AttributeType name=\"SOURCE_SHORT_DESCR\" rs:number=\"1\"><s:datatype dt:type=\"string\"/></s:AttributeType>"
        "<s:AttributeType name=\"VALUE_ID\" rs:number=\"2\"><s:datatype dt:type=\"string\"/></s:AttributeType>"
        "</s:ElementType></s:Schema><rs:data>");
    // Column 2 of the list becomes the description and column 1 the identifier. Both are encoded,
    // since a quote mark or "<" in a text would break the XML. A list without rows still gives a
    // valid, empty rowset.
    for (int i = list.lbound(1); i <= list.ubound(1); ++i)
        out += QStringLiteral("<z:row SOURCE_SHORT_DESCR=\"") + zyl::xmlEncode(zyl::vbText(list.at(i, 2))) +
               QStringLiteral("\" VALUE_ID=\"") + zyl::xmlEncode(zyl::vbText(list.at(i, 1))) + QStringLiteral("\"/>");
    return out + QStringLiteral("</rs:data></xml>");
}

}  // namespace

clsDependency::clsDependency() : m_definitions(std::make_unique<clsObjDefWrapper>()) {}
clsDependency::~clsDependency() = default;

QVariant clsDependency::SetValue(const QString& strAttr) {
    try {
        // Tested before the owner, so an attribute without this dependency gets its Empty even
        // when no owner is set.
        if (!m_definitions->DepTypeExists(strAttr, kSetValue)) return QVariant();
        if (!m_owner) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The dependency has no owner"));
        const QVariant names = m_definitions->GetDependParams(strAttr, kSetValue);
        const QVariant values = m_owner->GetAttrsValues(names);
        const QVariant result = m_definitions->GetDependListByCondition(strAttr, kSetValue, names, values);
        return zyl::IsArray(result) ? result : QVariant();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsDependency:SetValue"));
        return QVariant();
    }
}

QString clsDependency::GetRefListWithDepends(const QString& strAttr, QString& strStatus) {
    try {
        if (!m_definitions->DepTypeExists(strAttr, kRefList)) {
            strStatus = QStringLiteral("NO_DEPEND");
            return QString();
        }
        if (!m_owner) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The dependency has no owner"));
        const QVariant names = m_definitions->GetDependParams(strAttr, kRefList);
        const QVariant values = m_owner->GetAttrsValues(names);
        if (!values.isValid()) return QString();
        const QVariant list = m_definitions->GetDependListByCondition(strAttr, kRefList, names, values);
        strStatus = QStringLiteral("OK");
        if (!zyl::IsArray(list)) return QString();
        return dependentRowset(zyl::toArray(list));
    } catch (...) {
        // Set before the box is shown, and needed because "OK" may already stand there when
        // building the rowset fails.
        strStatus = QStringLiteral("FAILED");
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsDependency:GetRefListWithDepends"));
        return QString();
    }
}
