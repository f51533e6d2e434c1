/*
 * Attaches objects to the engineering order of the caller's selected row. The two operations
 * differ in where the objects come from: linkBpTobject reads them from the caller's parameters,
 * createAttachObject lets the user pick them in a chooser. Both turn them into link descriptions
 * through bpAttachments and return what the inherited send reports. The calling workspace must be
 * set first, because the type, the order's keys and the parameters are read from it.
 */
#include "FuncBp.h"
#include "IHostServices.h"

#include "zylfuncbp.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

namespace zylfuncbp {

namespace {

// The attachments of objects of one type to the order of the caller's selected row, unlocked.
QList<zylfunclink::LinkToMake> bpAttachments(const zylfunclink::LinkCaller& caller, const QString& type,
                                             const QVariant& keyNames, const QVariant& valueLists) {
    const QString orderType = caller.spaceObject();
    const QVariant orderKeys = caller.rowKeys();
    const QVariant orderValues = caller.rowValues();
    // The type decides both names: for DOCUMENT the link is RELATED_DOCUMENT and its attribute
    // RELATED_DOCUMENT.LOCK_TYPE.
    const QString link = QStringLiteral("RELATED_") + type;
    QList<zylfunclink::LinkToMake> links;
    // Each value array gives one link with the same order and key names; an empty list gives no
    // links.
    for (const QVariant& values : zylfunclink::valueArrays(valueLists))
        links << zylfunclink::LinkToMake{orderType, orderKeys, orderValues, type, keyNames,
                                         values, link, {link + QStringLiteral(".LOCK_TYPE")}, {QStringLiteral("Unlocked")},
                                         zylfunclink::labelOf(values)};
    return links;
}

}  // namespace

bool FuncBp::linkBpTobject() {
    const zylfunclink::LinkCaller caller(m_caller);
    const QString type = caller.text(QStringLiteral("REF_OBJ_TYPE"));
    return send(caller, bpAttachments(caller, type, caller.param(QStringLiteral("ARR_REF_KEYS")),
                                      caller.param(QStringLiteral("ARR_REF_VALUES"))));
}

bool FuncBp::createAttachObject() {
    const zylfunclink::LinkCaller caller(m_caller);
    const QString type = caller.text(QStringLiteral("REF_OBJ_TYPE"));
    // The type restricts the chooser and completes the link name, so without it no dialog is
    // opened.
    if (type.isEmpty())
        return false;
    const std::shared_ptr<QObject> chooser = zyl::CreateObject(QStringLiteral("zyldirectlink.IclsDirectLink"));
    zyl::handCallingClass(chooser.get(), m_caller);
    // The kind names the type: the chooser offers that type alone.
    QVariantList args{type, QVariant(), QVariant(), QString()};
    if (!zyl::CBool(zyl::CallByName(chooser.get(), QStringLiteral("ShowDirectLink"), args)))
        return false;
    // The chooser fills the last three elements: key names, value arrays and type. If it leaves
    // the type empty, the requested one is used.
    const QString chosenType = zyl::vbText(args.value(3)).isEmpty() ? type : zyl::vbText(args.value(3));
    return send(caller, bpAttachments(caller, chosenType, args.value(1), args.value(2)));
}

}  // namespace zylfuncbp

void registerZylFuncBpComponent() {
    zyl::registerComponent(QStringLiteral("zylfuncbp.Iclsfuncbp"), [] { return std::make_shared<zylfuncbp::FuncBp>(); });
}
