// The route templates offered for an order: "WFQueryRoutes".

#include "Methods.h"

namespace pdm {

namespace {

// "WFQueryRoutes": the routes whose EO_TYPE is the order type of the IN_OBJECT
// ("EO.EO_TYPE"; every route when it is empty or missing), sorted by route, as a rowset of
// the selected fields in their order (the route's keys and description when none).
void queryRoutes(MethodContext& ctx) {
    const TypeDef* routeType = ctx.schema.type(QStringLiteral("ROUTE"));
    QString eoType;
    const QList<Numbered> inObjects = numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"));
    if (!inObjects.isEmpty()) eoType = elementText(childElement(inObjects.first().node, "EO.EO_TYPE")).trimmed();
    QString sql = QStringLiteral("SELECT %1 FROM \"ROUTE\" o").arg(routeType->columnList(QStringLiteral("o")));
    QVariantList binds;
    if (!eoType.isEmpty()) {
        sql += QStringLiteral(" WHERE o.\"EO_TYPE\"=?");
        binds << eoType;
    }
    sql += QStringLiteral(" ORDER BY o.\"ROUTE_ID\"");
    Statement st = ctx.db.prepare(sql);
    st.bindAll(binds);
    RowsetWriter writer(ctx.deResult, ctx.fieldsOrDefault(*routeType));
    const RowValues values(writer.fields());
    while (st.step()) {
        ObjRow row;
        row.type = routeType;
        for (int i = 0; i < routeType->fields.size(); ++i) row.values << st.text(i);
        writer.addRow(values.values(&row));
    }
}

}  // namespace

void addRouteMethods(MethodTable& table) { table.insert(QStringLiteral("WFQueryRoutes"), {&queryRoutes}); }

}  // namespace pdm
