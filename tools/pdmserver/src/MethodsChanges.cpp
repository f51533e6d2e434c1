// Changes of the workspace and tree: the multi-method carrier that the unlink, update and
// object-response commands send, and the removal of links between objects.

#include "LinkEditor.h"
#include "Methods.h"

namespace pdm {

namespace {

// "DeleteLinkWithoutConnection": removes the links that match the two ends and every
// attribute sent with a value (a carrier holds one per selected row).
void deleteLinkWithoutConnection(MethodContext& ctx) {
    LinkEditor links(ctx);
    links.remove(links.read());
}

}  // namespace

void addChangeMethods(MethodTable& table) {
    table.insert(QStringLiteral("MultiMethodsRequest"), {nullptr, false, true});
    table.insert(QStringLiteral("DeleteLinkWithoutConnection"), {&deleteLinkWithoutConnection, true});
}

}  // namespace pdm
