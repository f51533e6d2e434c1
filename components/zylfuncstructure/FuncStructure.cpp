/*
 * Makes objects children of the row selected in the caller, either objects that exist already or a
 * new one. Both methods take the parent's type, keys and values from the caller and look up the
 * link between the two types. LinkAsChild then builds a list for the inherited send, while
 * createChildObject asks for attributes and creates object and link in one step.
 */
#include "FuncStructure.h"

#include "zylfuncstructure.h"

#include "NewObjectSupport.h"

#include "Automation.h"
#include "Variant.h"

namespace zylfuncstructure {

bool FuncStructure::LinkAsChild() {
    const zylfunclink::LinkCaller caller(m_caller);
    const QString parentType = caller.spaceObject();
    const QVariant parentKeys = caller.rowKeys();
    const QVariant parentValues = caller.rowValues();
    const QString childType = caller.text(QStringLiteral("CHILD_OBJ_TYPE"));
    const QString link = caller.linkBetween(parentType, childType, QStringLiteral("CHILD_LINKS"));
    QList<zylfunclink::LinkToMake> links;
    // One link is made per value array, with the same key names for all of them; two arrays give
    // two links to the same parent. The label is taken from the child's own values.
    for (const QVariant& values : zylfunclink::valueArrays(caller.param(QStringLiteral("ARR_CHILD_VALUES"))))
        links << zylfunclink::LinkToMake{parentType, parentKeys, parentValues, childType,
                                         caller.param(QStringLiteral("ARR_CHILD_KEYS")), values, link, {}, {},
                                         zylfunclink::labelOf(values)};
    return send(caller, links);
}

bool FuncStructure::createChildObject(QVariant& strObjectType, QVariant& varData) {
    const zylfunclink::LinkCaller caller(m_caller);
    m_lastResult.clear();
    const QString parentType = caller.spaceObject();
    const QVariant parentKeys = caller.rowKeys();
    const QVariant parentValues = caller.rowValues();
    QString childType = zyl::vbText(strObjectType).toUpper();
    // Without a type the new child gets the parent's own type; this comes before the link lookup,
    // which needs both types.
    if (childType.isEmpty()) childType = parentType;
    const QString link = caller.linkBetween(parentType, childType, QStringLiteral("CHILD_LINKS"));
    const zylfunclink::CreationReply outcome = zylfunclink::askAndCreate(
        caller, childType, zylfunclink::presetTable(varData), [&](const QVariant& values) {
            const zylfunclink::CreationReply sent = zylfunclink::createObjAndLink(caller, childType, values, parentType,
                                                                                  parentKeys, parentValues, link, QVariant());
            // The callback may run after a refusal too, so m_lastResult holds the outcome of the
            // latest try: the reply when made, otherwise the text.
            m_lastResult = sent.made ? sent.reply : sent.text;
            return sent;
        });
    return outcome.made;
}

}  // namespace zylfuncstructure

// The factory makes a new FuncStructure for each creation.
void registerZylFuncStructureComponent() {
    zyl::registerComponent(QStringLiteral("zylfuncstructure.Iclsfuncstructure"),
                           [] { return std::make_shared<zylfuncstructure::FuncStructure>(); });
}
