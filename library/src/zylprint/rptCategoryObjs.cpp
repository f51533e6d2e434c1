/*
 * Binds a category's rowset to a report and fits its columns to the page. setRecordset turns the
 * given value into a recordset that the report holds, and must run before the report starts,
 * because ReportStart takes the field names from it. ReportStart then places the headings from the
 * right edge leftwards and copies their positions to the fields.
 */
#include "rptCategoryObjs.h"

#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <cmath>

namespace zylprint {

namespace {

constexpr int kColumnGap = 50;

// A null node or an unsupported type gives a null pointer, which setRecordset turns into a type
// mismatch error.
std::unique_ptr<zyl::Recordset> rowsetOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<zyl::XmlDocument>())
        return zyl::Recordset::open(value.value<zyl::XmlDocument>());
    if (value.metaType() == QMetaType::fromType<zyl::XmlNode>()) {
        const zyl::XmlNode node = value.value<zyl::XmlNode>();
        return node.isNull() ? nullptr : zyl::Recordset::open(node.xml());
    }
    if (value.metaType() == QMetaType::fromType<QString>()) return zyl::Recordset::open(value.toString());
    return nullptr;
}

}  // namespace

rptCategoryObjs::rptCategoryObjs(QObject* parent) : zyl::Report(parent) {}

void rptCategoryObjs::setRecordset(const QVariant& rowset) {
    std::unique_ptr<zyl::Recordset> records = rowsetOf(rowset);
    if (!records)
        zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The objects to print are no recordset"),
                     QStringLiteral("rptCategoryObjs"));
    zyl::Report::setRecordset(std::move(records));
}

void rptCategoryObjs::ReportStart() {
    setPrintWidth(pageContentWidth());
    const int w = PrintWidth();
    const zyl::Recordset* records = recordset();
    if (!records)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The report has no recordset"),
                     QStringLiteral("rptCategoryObjs"));
    const char* fields[] = {"fldObjectID", "fldObjectDescription", "fldObjectRevision", "fldObjectType"};
    // Binding by position lets the rowset's column names vary; only their order counts.
    for (int i = 0; i < 4; ++i)
        Controls(QLatin1String(fields[i])).setDataField(records->Fields().Item(i).Name());

    zyl::ReportControl& logo = Controls(QStringLiteral("imgLogo"));
    logo.setLeft(w - logo.Width());
    Controls(QStringLiteral("lblCategoryCaption")).setWidth(w);
    Controls(QStringLiteral("lblObjectsCaption")).setWidth(w);
    for (const char* line : {"Line1", "Line2"}) {
        zyl::ReportControl& l = Controls(QLatin1String(line));
        // Moves whichever end is further right, so a line drawn from right to left also ends at w.
        if (l.X2() >= l.X1()) l.setX2(w);
        else l.setX1(w);
    }
    zyl::ReportControl& type = Controls(QStringLiteral("lblObjectType"));
    zyl::ReportControl& revision = Controls(QStringLiteral("lblObjectRevision"));
    zyl::ReportControl& description = Controls(QStringLiteral("lblObjectDescription"));
    // Works from right to left, as each column needs the left edge of the one after it. With w
    // 10000, type width 1000, revision width 800 and description left 2000, type starts at 9000,
    // revision at 8150, and description is 6100 wide.
    type.setLeft(w - type.Width());
    revision.setLeft(type.Left() - revision.Width() - kColumnGap);
    description.setWidth(revision.Left() - kColumnGap - description.Left());
    const std::pair<const char*, zyl::ReportControl*> columns[] = {
        {"fldObjectType", &type}, {"fldObjectRevision", &revision}, {"fldObjectDescription", &description}};
    for (const auto& [name, heading] : columns) {
        zyl::ReportControl& field = Controls(QLatin1String(name));
        field.setLeft(heading->Left());
        field.setWidth(heading->Width());
    }
}

}  // namespace zylprint
