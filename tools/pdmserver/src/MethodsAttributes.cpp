// The attributes control's requests: saving an object.

#include "Methods.h"
#include "ObjectEditor.h"

namespace pdm {

namespace {

// "UpdateObj": the fields given written into the object its keys name; the object reply.
void updateObject(MethodContext& ctx) {
    const QList<Numbered> inObjects = numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"));
    if (inObjects.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request has no IN_OBJECT"));
    ObjectEditor editor(ctx);
    const ObjectInput input = editor.read(inObjects.first().node);
    editor.writeReply(editor.update(input), input.typeName);
}

}  // namespace

void addAttributeMethods(MethodTable& table) { table.insert(QStringLiteral("UpdateObj"), {&updateObject, true}); }

}  // namespace pdm
