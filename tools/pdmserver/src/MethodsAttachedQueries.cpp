// The attached-items tab's own list queries: the objects attached to one route step, and
// the objects a modification affects.

#include "Methods.h"
#include "Rights.h"

namespace pdm {

namespace {

const QStringList kStepAttachmentLinks{QStringLiteral("RELATED_ITEM"), QStringLiteral("RELATED_DOC"),
                                       QStringLiteral("RELATED_FORMULA"), QStringLiteral("RELATED_MATERIAL")};

QString firstLinkId(const MethodContext& ctx) {
    const QList<Numbered> links = numberedChildren(ctx.call.objects, QStringLiteral("LINK"));
    return links.isEmpty() ? QString() : attributeNoCase(links.first().node, "ID").trimmed();
}

// Attachments keep the revision they were attached with.
RevisionRule exactRevisions() {
    RevisionRule rule;
    rule.all = true;
    return rule;
}

// "QueryStepRelatedObjects": the objects of the link's type attached to the step given by
// its three keys (EO_ROUTE_STEP), sorted by key. Unlike the task query, a step without
// attachments of its own lists nothing (it does not fall back to the order's).
void queryStepRelatedObjects(MethodContext& ctx) {
    const ObjKey step = ctx.requiredInObject();
    if (step.type->name != QLatin1String("EO_ROUTE_STEP") || !step.full())
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("the IN_OBJECT must be an EO_ROUTE_STEP with EO_ID, ROUTE_ID and STEP_ID"));
    const LinkDef* link = ctx.schema.link(firstLinkId(ctx));
    if (!link || !kStepAttachmentLinks.contains(link->name))
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("LINK1 must name an attachment link (RELATED_ITEM, RELATED_DOC, ...)"));
    // A step of an order the user may not read lists nothing, as an unknown one; of the
    // attachments only those the user may read.
    const Rights rights(ctx);
    QList<Linked> rows;
    if (rights.mayReadThrough(step))
        rows = ctx.store.follow(*link, true, step, exactRevisions(), false, rights.readable());
    sortLinkedByKey(rows);
    writeLinkedRows(ctx, rows, ctx.selectFields());
}

// "TopAffectedObjects": the objects the modification affects (link AFFECTED_ITEMS), of the
// OUT_OBJECT's type when one is named, sorted by key. SELECT_FIELDS may stand after the
// objects and may ask for the link's attributes.
void topAffectedObjects(MethodContext& ctx) {
    const ObjKey modification = ctx.requiredInObject();
    if (modification.type->name != QLatin1String("MODIFICATION"))
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("the IN_OBJECT must be a MODIFICATION"));
    QString outType;
    const QList<Numbered> outObjects = numberedChildren(ctx.call.objects, QStringLiteral("OUT_OBJECT"));
    if (!outObjects.isEmpty()) outType = ctx.schema.canonicalType(attributeNoCase(outObjects.first().node, "ID").trimmed());
    QList<Linked> rows = ctx.store.follow(*ctx.schema.link(QStringLiteral("AFFECTED_ITEMS")), true, modification,
                                          exactRevisions(), false, Rights(ctx).readable());
    if (!outType.isEmpty()) {
        QList<Linked> ofType;
        for (Linked& l : rows)
            if (l.obj.type->name == outType) ofType.append(std::move(l));
        rows = std::move(ofType);
    }
    sortLinkedByKey(rows);
    writeLinkedRows(ctx, rows, ctx.selectFields());
}

}  // namespace

void addAttachedItemQueries(MethodTable& table) {
    table.insert(QStringLiteral("QueryStepRelatedObjects"), {&queryStepRelatedObjects});
    table.insert(QStringLiteral("TopAffectedObjects"), {&topAffectedObjects});
}

}  // namespace pdm
