/*
 * Turns the calling workspace's parameters into reference links and hands them to the base's send,
 * which makes the requests and keeps the refusals. Each link method first wraps the caller in a
 * LinkCaller, reads the parent and the children through it and fills a list of LinkToMake. The
 * parent comes from the selected row or from the parameters, depending on the method. Making a new
 * object is only routed here, by its type.
 */
#include "FuncRefs.h"

#include "zylfuncrefs.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Variant.h"

namespace zylfuncrefs {

using zylfunclink::LinkCaller;
using zylfunclink::LinkToMake;

bool FuncRefs::LinkReference() {
    const LinkCaller caller(m_caller);
    const QString parentType = caller.spaceObject();
    const QVariant parentKeys = caller.rowKeys();
    const QVariant parentValues = caller.rowValues();
    const QString childType = caller.text(QStringLiteral("REF_OBJ_TYPE"));
    const QString link = caller.linkBetween(parentType, childType, QStringLiteral("REFERENCE_LINK"));
    QList<LinkToMake> links;
    // Each value array becomes one link; parent, child keys and link type are shared by all. When
    // "ARR_REF_VALUES" is neither a collection nor an array, the list stays empty and nothing is
    // sent.
    for (const QVariant& values : zylfunclink::valueArrays(caller.param(QStringLiteral("ARR_REF_VALUES"))))
        links << LinkToMake{parentType, parentKeys, parentValues, childType, caller.param(QStringLiteral("ARR_REF_KEYS")),
                            values, link, {}, {}, zylfunclink::labelOf(values)};
    return send(caller, links);
}

bool FuncRefs::LinkReferenceWithAttrs(QVariant& strObjectType) {
    const LinkCaller caller(m_caller);
    const QString parentType = caller.spaceObject();
    const QVariant parentKeys = caller.param(QStringLiteral("ARR_PARENT_KEYS"));
    const QVariant parentValues = caller.param(QStringLiteral("ARR_PARENT_VALUES"));
    QList<LinkToMake> links;
    auto add = [&](const zyl::Collection& from, const QString& fallbackLink) {
        const QVariant values = from.Exists(QStringLiteral("ARR_CHILD_VALUES")) ? from.item(QStringLiteral("ARR_CHILD_VALUES")) : QVariant();
        const QString type = from.Exists(QStringLiteral("LINKED_OBJECT")) ? zyl::vbText(from.item(QStringLiteral("LINKED_OBJECT")))
                                                                          : zyl::vbText(strObjectType);
        // A buffer's own "LINK_TYPE" wins over the fallback even when it is blank: with "" in the
        // buffer and a filled top-level type, the link is looked up between the two types, and the
        // top-level one is not used.
        QString link = from.Exists(QStringLiteral("LINK_TYPE")) ? zyl::vbText(from.item(QStringLiteral("LINK_TYPE"))) : fallbackLink;
        if (link.isEmpty()) link = caller.linkBetween(parentType, type, QStringLiteral("REFERENCE_LINK"));
        links << LinkToMake{parentType, parentKeys, parentValues, type, from.item(QStringLiteral("ARR_CHILD_KEYS")), values,
                            link, {}, {}, zylfunclink::labelOf(values)};
    };
    const QString topLink = caller.text(QStringLiteral("LINK_TYPE"));
    if (caller.has(QStringLiteral("MULTI_BUFFERS"))) {
        const zyl::Collection buffers = zyl::toCollection(caller.param(QStringLiteral("MULTI_BUFFERS")));
        for (int i = 1; i <= buffers.Count(); ++i) add(zyl::toCollection(buffers.item(i)), topLink);
    } else {
        // The single child is packed under the same names as a buffer, so both forms go through
        // add. "LINKED_OBJECT" is left out, so its type comes from strObjectType.
        zyl::Collection one;
        one.Add(caller.param(QStringLiteral("ARR_CHILD_KEYS")), QStringLiteral("ARR_CHILD_KEYS"));
        one.Add(caller.param(QStringLiteral("ARR_CHILD_VALUES")), QStringLiteral("ARR_CHILD_VALUES"));
        one.Add(topLink, QStringLiteral("LINK_TYPE"));
        add(one, topLink);
    }
    QStringList labels;
    for (const LinkToMake& l : links) labels << l.label;
    const QString question = caller.res(QStringLiteral("MSG_LINK_REFERENCE_CONFIRM"), labels.join(QStringLiteral(", ")),
                                        zylfunclink::labelOf(parentValues));
    // Any answer other than OK leaves before send, so no link is requested.
    if (zyl::MsgBox(question, zyl::vb::OKCancel | zyl::vb::Question, caller.res(QStringLiteral("TTL_LINK_REFERENCE"))) !=
        zyl::vb::OK)
        return false;
    return send(caller, links);
}

bool FuncRefs::createRefLink(QVariant& strObjectType, const QVariant&, const QVariant& varFields) {
    // Upper-cased once, so "file" takes the file route too, and the object route gets the type in
    // upper case.
    const QString type = zyl::vbText(strObjectType).toUpper();
    if (type == QLatin1String("FILE")) return createFileRefLink(varFields);
    return createObjectRefLink(type, varFields);
}

}  // namespace zylfuncrefs

void registerZylFuncRefsComponent() {
    zyl::registerComponent(QStringLiteral("zylfuncrefs.IclsfuncRefs"), [] { return std::make_shared<zylfuncrefs::FuncRefs>(); });
}
