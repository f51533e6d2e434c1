#include "FuncRefs.h"

#include "NewObjectSupport.h"

#include "Variant.h"

namespace zylfuncrefs {

using zylfunclink::CreationReply;
using zylfunclink::LinkCaller;

// A new object of the type from the attributes dialog's values (the preset fields filled in),
// linked as a reference of the selected row's object in one "CreateObjAndLink". LastResult
// is the reply of the create made, else the server's refusal.
bool FuncRefs::createObjectRefLink(const QString& objectType, const QVariant& fields) {
    const LinkCaller caller(m_caller);
    m_lastResult.clear();
    const QString parentType = caller.spaceObject();
    const QVariant parentKeys = caller.rowKeys();
    const QVariant parentValues = caller.rowValues();
    const QString link = caller.linkBetween(parentType, objectType, QStringLiteral("REFERENCE_LINK"));
    const CreationReply outcome =
        zylfunclink::askAndCreate(caller, objectType, zylfunclink::presetTable(fields), [&](const QVariant& values) {
            const CreationReply sent =
                zylfunclink::createObjAndLink(caller, objectType, values, parentType, parentKeys, parentValues, link, QVariant());
            m_lastResult = sent.made ? sent.reply : sent.text;
            return sent;
        });
    return outcome.made;
}

// The item-document wizard: the new object's attributes, then the attributes of its link to
// the object of "ARR_PARENT_KEYS"/"ARR_PARENT_VALUES" ("BASE_OBJECT"), one "CreateObjAndLink".
// The link is the reference link the object definitions name between the two types, else the
// kind "REFERENCE_LINK", which the server resolves from either end. The workspace's
// "LINK_TYPE" is not sent: it names the property pane's tab ("RELATED_DOCS", "RELATED_ITEM"),
// not a link the server stores between these two types.
bool FuncRefs::CreateItemDocLink(QVariant& strObjectType) {
    const LinkCaller caller(m_caller);
    m_lastResult.clear();
    QString objectType = caller.text(QStringLiteral("LINKED_OBJECT"));
    if (objectType.isEmpty()) objectType = zyl::vbText(strObjectType).toUpper();
    const LinkCaller::Parent parent = caller.newObjectParent();
    const QString& parentType = parent.type;
    const QVariant& parentKeys = parent.keys;
    const QVariant& parentValues = parent.values;
    const QString link = caller.linkBetween(parentType, objectType, QStringLiteral("REFERENCE_LINK"));
    bool linkAsked = false;
    QVariant linkAttrs;
    const CreationReply outcome = zylfunclink::askAndCreate(caller, objectType, QVariant(), [&](const QVariant& values) {
        if (!linkAsked) {
            if (!zylfunclink::askLinkAttributes(caller, parentType, link, linkAttrs)) {
                CreationReply none;
                none.cancelled = true;
                return none;
            }
            linkAsked = true;
        }
        const CreationReply sent =
            zylfunclink::createObjAndLink(caller, objectType, values, parentType, parentKeys, parentValues, link, linkAttrs);
        m_lastResult = sent.made ? sent.reply : sent.text;
        return sent;
    });
    return outcome.made;
}

}  // namespace zylfuncrefs
