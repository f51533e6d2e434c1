// "CreateLink": one link between two objects, made through the one link code that
// "CreateLinkWithoutConnection" uses (structure lines, references, order attachments), so
// both obey the same rules. The reply is the link as an object row: the linked object's keys
// and the link's attributes as stored.

#include "LinkEditor.h"
#include "Methods.h"
#include "Reply.h"

namespace pdm {

namespace {

void createLink(MethodContext& ctx) {
    LinkEditor links(ctx);
    const LinkTarget made = links.create(links.read());
    QStringList fields;
    QStringList values;
    for (int i = 0; i < made.to.keys.size() && i < made.to.type->keys.size(); ++i) {
        fields << made.to.type->name + QLatin1Char('.') + made.to.type->keys.at(i);
        values << made.to.keys.at(i);
    }
    for (const auto& [index, value] : made.attrs) {
        if (value.isEmpty()) continue;
        fields << made.def->name + QLatin1Char('.') + made.def->attrs[index].name;
        values << wireValue(&made.def->attrs[index], value);
    }
    RowsetWriter writer(ctx.deResult, fields);
    writer.addRow(values);
}

}  // namespace

void addLinkCreateMethods(MethodTable& table) {
    table.insert(QStringLiteral("CreateLink"), {&createLink, true});
}

}  // namespace pdm
