// The local alternates of a structure line: "CreateAlternateItem" and "DeleteAlternateItem"
// add or remove an item that may stand in for the line's child in that one line (the parent
// revision, the child's master and the find number name the line). They are stored as the
// link "ALTERNATE_LOCAL_ITEM" from the parent revision to the alternate's master and made
// through the one link code, so its matching, rights and duplicate refusal hold.

#include "LinkEditor.h"
#include "Methods.h"
#include "Rights.h"

namespace pdm {

namespace {

const QString kAltMissing = code::MissingPart;

struct AltLine {
    ObjKey parent;
    ObjKey child;
    QString findNo;     // stored form
    ObjKey alternate;   // master
};

// Reads the request of the client's builder (PARENT_OBJECT before CHILD_OBJECT, the find
// number in LINK1 "CHILD_LINKS", the alternate in the parameter "alternate-item-key"), and
// checks, in this order: the parent exists and the user may change it, the line exists
// ("FAILED" "E-030409-LINK-NOT_FOUND"), the parent is in work ("E-010061"), the alternate
// exists ("E-030407") and is not the line's own child ("FAILED" "E-010065-STRUCT-ALT_SELF").
AltLine readAltLine(MethodContext& ctx, LinkEditor& links) {
    auto element = [&](const char* name) {
        const QList<Numbered> found = numberedChildren(ctx.call.objects, QString::fromLatin1(name));
        if (found.isEmpty())
            ctx.fail(rc::ERROR, kAltMissing, QStringLiteral("the request has no %1").arg(QString::fromLatin1(name)));
        return found.first().node;
    };
    AltLine line;
    line.parent = ctx.objectKey(element("PARENT_OBJECT"));
    line.child = ctx.objectKey(element("CHILD_OBJECT"));
    const Schema& schema = ctx.schema;
    const TypeDef* item = schema.type(QStringLiteral("ITEM"));
    if (line.parent.type != item || !line.parent.full())
        ctx.fail(rc::ERROR, kAltMissing, QStringLiteral("the PARENT_OBJECT names no item revision"));
    if (line.child.type != item || line.child.keys.isEmpty() || line.child.keys.first().isEmpty())
        ctx.fail(rc::ERROR, kAltMissing, QStringLiteral("the CHILD_OBJECT names no item"));
    line.child.keys = line.child.keys.mid(0, 1);
    const LinkDef* childLinks = schema.link(QStringLiteral("CHILD_LINKS"));
    const int findIndex = childLinks->attrIndex(QStringLiteral("FIND_NO"));
    const pugi::xml_node link = element("LINK");
    const pugi::xml_node find = childElement(link, "CHILD_LINKS.FIND_NO");
    const QString findText = find ? elementText(find).trimmed() : QString();
    if (findText.isEmpty()) ctx.fail(rc::ERROR, kAltMissing, QStringLiteral("the line is named without its find number"));
    line.findNo = ctx.storedValue(childLinks->attrs[findIndex], findText, QStringLiteral("CHILD_LINKS.FIND_NO"));
    const QString alternate = ctx.param("alternate-item-key").trimmed();
    if (alternate.isEmpty())
        ctx.fail(rc::ERROR, kAltMissing, QStringLiteral("the request names no alternate-item-key"));
    line.alternate = ObjKey{item, {alternate}};

    const LinkTarget lineTarget{childLinks, QStringLiteral("CHILD_LINKS"), line.parent, line.child, {}};
    links.requireChangeRight(lineTarget);
    const QList<LinkRow> found = links.matching(lineTarget, {{findIndex, line.findNo}});
    if (found.isEmpty())
        ctx.fail(rc::FAILED, code::LinkNotFound,
                 QStringLiteral("ITEM %1 has no line %2 with %3")
                     .arg(line.parent.keys.join(QLatin1Char(' ')), findText, line.child.keys.first()));
    links.requireWorkInProgress(found.first());
    Rights(ctx).require(line.alternate);
    if (alternate == line.child.keys.first())
        ctx.fail(rc::FAILED, code::AlternateSelf,
                 QStringLiteral("%1 is the child of the line %2 itself and cannot be its alternate").arg(alternate, findText));
    return line;
}

LinkTarget altTarget(MethodContext& ctx, const AltLine& line) {
    const LinkDef* def = ctx.schema.link(QStringLiteral("ALTERNATE_LOCAL_ITEM"));
    LinkTarget t{def, def->name, line.parent, line.alternate, {}};
    t.attrs = {{def->attrIndex(QStringLiteral("FIND_NO")), line.findNo},
               {def->attrIndex(QStringLiteral("CHILD_ITEM")), line.child.keys.first()}};
    return t;
}

// The answer of both: the line's alternates after the change, by key, with the find number.
void writeAlternates(MethodContext& ctx, const AltLine& line) {
    const LinkDef* def = ctx.schema.link(QStringLiteral("ALTERNATE_LOCAL_ITEM"));
    QVariantList binds;
    const QString from = ObjectStore::linkEndMatch(QStringLiteral("FROM"), line.parent, binds);
    Statement st = ctx.db.prepare(QStringLiteral("SELECT l.\"TO_K1\" FROM %1 l WHERE %2 AND l.\"FIND_NO\"=? AND "
                                                 "l.\"CHILD_ITEM\"=? ORDER BY l.\"TO_K1\"")
                                      .arg(quoteIdent(def->table), from));
    binds << line.findNo << line.child.keys.first();
    st.bindAll(binds);
    RowsetWriter writer(ctx.deResult, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("CHILD_LINKS.FIND_NO")});
    const QString findNo = wireValue(def->attr(QStringLiteral("FIND_NO")), line.findNo);
    while (st.step()) writer.addRow({st.text(0), findNo});
}

void createAlternateItem(MethodContext& ctx) {
    LinkEditor links(ctx);
    const AltLine line = readAltLine(ctx, links);
    links.create(altTarget(ctx, line));
    writeAlternates(ctx, line);
}

void deleteAlternateItem(MethodContext& ctx) {
    LinkEditor links(ctx);
    const AltLine line = readAltLine(ctx, links);
    links.remove(altTarget(ctx, line));
    writeAlternates(ctx, line);
}

}  // namespace

void addAlternateMethods(MethodTable& table) {
    table.insert(QStringLiteral("CreateAlternateItem"), {&createAlternateItem, true});
    table.insert(QStringLiteral("DeleteAlternateItem"), {&deleteAlternateItem, true});
}

}  // namespace pdm
