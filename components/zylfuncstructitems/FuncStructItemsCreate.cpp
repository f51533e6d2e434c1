// The new lines of the item-structure component: a new child item with its line, and
// materials chosen in the direct-link chooser.

#include "FuncStructItems.h"
#include "IHostServices.h"

#include "ItemLinkDialog.h"
#include "NewObjectSupport.h"

#include "Automation.h"
#include "Collection.h"
#include "Dispatch.h"
#include "Variant.h"

namespace zylfuncstructitems {

using zylfunclink::CreationReply;
using zylfunclink::LinkCaller;

namespace {

// Finds a value by its exact, case-sensitive name in a two-column table: the name in the first
// column, the value in the next. Columns are counted from the table's own lower bound, so tables
// based at 0 or at 1 both work. The first matching row wins; a value that is no array, or a name
// not found, gives an empty string.
QString newChildValue(const QVariant& table, const QString& name) {
    if (!zyl::IsArray(table)) return QString();
    const zyl::VbArray rows = zyl::toArray(table);
    for (int r = rows.lbound(1); r <= rows.ubound(1); ++r)
        if (zyl::vbText(rows.at(r, rows.lbound(2))) == name) return zyl::vbText(rows.at(r, rows.lbound(2) + 1));
    return QString();
}

}  // namespace

// The caller's "LINKED_OBJECT" goes before the type passed in, which is used, in upper case, just
// when that parameter is empty. The creation itself runs inside the callback given to
// askAndCreate: it asks for the line, then sends object and link together. True means the object
// was made.
bool FuncStructItems::CreateChildItem(QVariant& strObjectType) {
    const LinkCaller caller(m_caller);
    m_lastResult.clear();
    QString childType = caller.text(QStringLiteral("LINKED_OBJECT"));
    if (childType.isEmpty()) childType = zyl::vbText(strObjectType).toUpper();
    const LinkCaller::Parent parent = caller.newObjectParent();
    const QString& parentType = parent.type;
    const QVariant& parentKeys = parent.keys;
    const QVariant& parentValues = parent.values;
    QString link = caller.text(QStringLiteral("LINK_TYPE"));
    // A link type named by the caller is taken as it is; otherwise it is looked up from the two
    // object types, so childType has to be settled before this line.
    if (link.isEmpty()) link = caller.linkBetween(parentType, childType, QStringLiteral("CHILD_LINKS"));
    const QString grouping = zyl::CBool(caller.param(QStringLiteral("RDES_GROUPING"))) ? QStringLiteral("True")
                                                                                         : QStringLiteral("False");
    const QString params = QStringLiteral("<PARAMS><RDES_GROUPING>") + grouping + QStringLiteral("</RDES_GROUPING></PARAMS>");

    // These three live outside the callback and are captured by reference. If the callback runs
    // again, the find numbers are not read a second time and the find number and quantity the user
    // last typed are offered again instead of the defaults.
    QStringList used;
    bool usedRead = false;
    ItemLinkRow line;
    const CreationReply outcome = zylfunclink::askAndCreate(caller, childType, QVariant(), [&](const QVariant& values) {
        if (!usedRead) {
            used = usedFindNumbers(caller, parentType, parentKeys, parentValues, link);
            usedRead = true;
            line.findNo = nextFindNumber(used);
            line.quantity = QStringLiteral("1");
        }
        // Key and name are read afresh on each run because the attributes may have been changed in
        // between. For a child type "PART" the names looked up are "PART.PART_KEY" and
        // "PART.PART_NAME".
        line.key = newChildValue(values, childType + QLatin1Char('.') + childType + QStringLiteral("_KEY"));
        line.name = newChildValue(values, childType + QLatin1Char('.') + childType + QStringLiteral("_NAME"));
        QList<ItemLinkRow> rows{line};
        const QStringList headers{caller.res(QStringLiteral("LBL_ITEM_KEY")), caller.res(QStringLiteral("LBL_ITEM_NAME")),
                                  caller.res(QStringLiteral("LBL_FIND_NO")), caller.res(QStringLiteral("LBL_QUANTITY"))};
        // Cancelling the line dialog answers with a cancelled reply before anything is sent, so
        // neither object nor link is made and m_lastResult stays empty or keeps the text of an
        // earlier try.
        if (!askLines(caller, QStringLiteral("TTL_LINK_ITEMS_AS_CHILDREN"), headers, rows)) {
            CreationReply none;
            none.cancelled = true;
            return none;
        }
        // Taken back before sending, so that the user's entries outlast a refusal by the server.
        line = rows.first();
        QList<QPair<QString, QString>> attrs;
        if (!line.findNo.isEmpty()) attrs << qMakePair(link + QStringLiteral(".FIND_NO"), line.findNo);
        if (!line.quantity.isEmpty()) attrs << qMakePair(link + QStringLiteral(".QUANTITY"), line.quantity);
        QVariant linkAttrs;
        if (!attrs.isEmpty()) {
            // One row per filled field, name in column 0 and value in column 1. Find number 10 and
            // quantity 2 give rows 0 and 1; a quantity alone gives the single row 0. With both
            // fields empty no table is built, since its upper bound would be -1, and linkAttrs
            // stays an empty variant.
            zyl::VbArray table = zyl::VbArray::make2(0, int(attrs.size()) - 1, 0, 1);
            for (int i = 0; i < attrs.size(); ++i) {
                table.set(i, 0, attrs.at(i).first);
                table.set(i, 1, attrs.at(i).second);
            }
            linkAttrs = zyl::vbArray(table);
        }
        const CreationReply sent = zylfunclink::createObjAndLink(caller, childType, values, parentType, parentKeys,
                                                                 parentValues, link, linkAttrs, params);
        m_lastResult = sent.made ? sent.reply : sent.text;
        return sent;
    });
    return outcome.made;
}

bool FuncStructItems::CreateItemMaterialLink() { return chooseAndLinkMaterials(); }
bool FuncStructItems::CreateFormulaMaterialLink() { return chooseAndLinkMaterials(); }

// Shared by the item and the formula entry points. The chooser is created by name, shown, and its
// choice turned into one child per value array for linkMaterials, whose answer is the result.
bool FuncStructItems::chooseAndLinkMaterials() {
    const LinkCaller caller(m_caller);
    m_lastResult.clear();
    QString childType = caller.text(QStringLiteral("LINKED_OBJECT"));
    if (childType.isEmpty()) childType = QStringLiteral("MATERIAL");
    const std::shared_ptr<QObject> chooser = zyl::CreateObject(QStringLiteral("zyldirectlink.IclsDirectLink"));
    // The chooser gets the calling class before it is shown.
    zyl::handCallingClass(chooser.get(), caller.caller());
    // Places 1 and 2 start empty and are read after the call as the key names and the chosen
    // values, so the same list has to be used for the call and for the reading.
    QVariantList args{childType, QVariant(), QVariant(), QString()};
    if (!zyl::CBool(zyl::CallByName(chooser.get(), QStringLiteral("ShowDirectLink"), args))) return false;
    QList<StructItemChild> children;
    const QString link = caller.text(QStringLiteral("LINK_TYPE"));
    // The chosen materials share the key names in place 1 and differ in their values: three value
    // arrays give three children with the same type and link.
    for (const QVariant& values : zylfunclink::valueArrays(args.value(2)))
        children << StructItemChild{args.value(1), values, QVariant(), QString(), childType, link};
    return linkMaterials(caller, children);
}

}  // namespace zylfuncstructitems
