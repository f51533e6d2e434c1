// The providers of an item or material: its manufacturers, suppliers and subcontractors
// (the provider tab), the suppliers approved for one manufacturer part, and the links the
// providers-list dialog creates and changes.

#include "LinkEditor.h"
#include "Methods.h"
#include "Rights.h"

#include <algorithm>

namespace pdm {

namespace {

bool supplierBefore(const Linked& a, const Linked& b) {
    const QStringList x = a.obj.keyValues(), y = b.obj.keyValues();
    return x < y;
}

// "SelkoItemApprovedSuppliers", "SelkoMaterialApprovedSuppliers": the supplier links of the
// item (material) whose manufacturer and manufacturer part equal MANUF_ID and MANUF_CAT_NO.
// The client places the values by position: each row holds exactly the SELECT_FIELDS.
void approvedSuppliers(MethodContext& ctx) {
    const ObjKey key = ctx.requiredInObject();
    if (!ctx.call.hasParam("MANUF_ID") || !ctx.call.hasParam("MANUF_CAT_NO"))
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("the request names no manufacturer part (MANUF_ID and MANUF_CAT_NO)"));
    const QString manufacturer = ctx.param("MANUF_ID");
    const QString part = ctx.param("MANUF_CAT_NO");
    QList<Linked> rows;
    const auto use = ctx.schema.referenceLink(key.type->name, QStringLiteral("SUPPLIER"));
    // An object the user may not read lists nothing, as an unknown one.
    const bool readable = Rights(ctx).mayReadThrough(key);
    if (readable && use && use->def->attrIndex(QStringLiteral("MANUF_ID")) >= 0 &&
        use->def->attrIndex(QStringLiteral("MANUF_CAT_NO")) >= 0) {
        rows = ctx.store.follow(*use->def, use->forward, key, RevisionRule{}, false, [&](const TypeDef&) {
            return SqlExpr{QStringLiteral("l.\"MANUF_ID\"=? AND l.\"MANUF_CAT_NO\"=?"), {manufacturer, part}};
        });
    }
    std::stable_sort(rows.begin(), rows.end(), supplierBefore);
    QStringList fields = ctx.selectFields();
    if (fields.isEmpty()) fields = ctx.fieldsOrDefault(*ctx.schema.type(QStringLiteral("SUPPLIER")));
    RowsetWriter writer(ctx.deResult, fields);
    const RowValues values(writer.fields());
    for (const Linked& l : rows) writer.addRow(values.values(&l.obj, &l.link));
}

// "CreateLinkWithoutConnection" (one row of the providers-list dialog).
void createLinkWithoutConnection(MethodContext& ctx) {
    LinkEditor links(ctx);
    links.create(links.read());
}

// "UpdateLinkWithoutConnection" (one row of the providers-list dialog).
void updateLinkWithoutConnection(MethodContext& ctx) {
    LinkEditor links(ctx);
    links.update(links.read());
}

}  // namespace

void addProviderMethods(MethodTable& table) {
    // The provider tab's lists are link queries over the LINK1 it names: the master's
    // manufacturers and suppliers (first key only), a revision's subcontractors (both keys).
    table.insert(QStringLiteral("ItemManufacturers"), {&linkQuery});
    table.insert(QStringLiteral("SelkoItemSuppliersLink"), {&linkQuery});
    table.insert(QStringLiteral("SelkoItemApprovedSuppliers"), {&approvedSuppliers});
    table.insert(QStringLiteral("SelkoMaterialApprovedSuppliers"), {&approvedSuppliers});
    table.insert(QStringLiteral("CreateLinkWithoutConnection"), {&createLinkWithoutConnection, true});
    table.insert(QStringLiteral("UpdateLinkWithoutConnection"), {&updateLinkWithoutConnection, true});
}

}  // namespace pdm
