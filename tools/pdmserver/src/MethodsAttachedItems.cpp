// The attached-items tab's own changes: the general carrier (the hard copies, and the
// providers-list dialog) and the update of several selected objects at once.

#include "Methods.h"
#include "ObjectEditor.h"

namespace pdm {

namespace {

// "UpdateCollectionObjectsWC": one selected object updated as "UpdateObj" updates it, then
// the category method the attributes component left (CATEGORY_METHOD) run with the same
// objects, in the same transaction. Its MethodID ("ID=P-1000, REV=B") is echoed as sent.
void updateCollectionObjects(MethodContext& ctx) {
    const QList<Numbered> inObjects = numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"));
    if (inObjects.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request has no IN_OBJECT"));
    const QString category = elementText(childElement(ctx.call.node, "CATEGORY_METHOD")).trimmed();
    MethodEntry categoryEntry;
    if (!category.isEmpty()) {
        categoryEntry = methodTable().value(category);
        // A carrier or this method itself would nest without end; it is answered as a
        // method the server does not run here.
        if (!categoryEntry.handler || category == ctx.call.name)
            ctx.fail(rc::ERROR, code::UnknownMethod,
                     QStringLiteral("the server has no category method \"%1\"").arg(category));
    }
    ObjectEditor editor(ctx);
    const ObjectInput input = editor.read(inObjects.first().node);
    editor.writeReply(editor.update(input), input.typeName);
    if (!categoryEntry.handler) return;

    // The category method's own reply is not part of this one (the callers read only the
    // result code); its messages and warnings are.
    MethodCall call = ctx.call;
    call.name = category;
    pugi::xml_document scratch;
    MethodContext inner(ctx.server, ctx.store, ctx.auth, ctx.connectInfo, call, ctx.http,
                        scratch.append_child("DeResult"));
    categoryEntry.handler(inner);
    ctx.messages += inner.messages;
    if (inner.resultCode != rc::OK && ctx.resultCode == rc::OK) ctx.resultCode = inner.resultCode;
}

}  // namespace

void addAttachedItemMethods(MethodTable& table) {
    table.insert(QStringLiteral("GeneralRequest"), {nullptr, false, true});
    table.insert(QStringLiteral("UpdateCollectionObjectsWC"), {&updateCollectionObjects, true});
}

}  // namespace pdm
