// ctlWorkspace: linking dropped objects to the target row's object. CreateNewLink chooses a
// link routine by the target's and the dropped objects' types; each routine stores its
// parameters in Buffer, calls one member of a function plug-in and, for some, refreshes.
// The same routines serve the commands that link the selected source.

#include "ctlWorkspace.h"
#include "IHostServices.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "ModGeneral.h"
#include "clsPrefWrapper.h"
#include "modEnvironment.h"
#include "modOleDragDrop.h"

#include "Collection.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

namespace zylsp {

namespace {

// Links objects dropped on a row, or passed in by another command, to the workspace's current
// object. CreateNewLink reads and checks the payload, then picks one routine from the pair of
// types. The routines share Buffer: parameters go in first, the plug-in call reads them there, and
// SetUIDefParam must follow before another operation starts. LinkReference, LinkAsChild and
// linkBpToObject report their own errors and return false, while LinkReferenceWithAttrs,
// LinkItemAsChild, LinkMaterial and LinkUnlinkAlternate reset Buffer but let the error travel on
// to their caller. The returned bool is the plug-in's done flag.
const QString kRefsPlugin = QStringLiteral("zylfuncrefs.IclsfuncRefs");
const QString kStructurePlugin = QStringLiteral("zylfuncstructure.Iclsfuncstructure");
const QString kStructItemsPlugin = QStringLiteral("zylfuncstructitems.IclsfuncstructItem");
const QString kBpPlugin = QStringLiteral("zylfuncbp.Iclsfuncbp");

// Resets Buffer when it goes out of scope: the routines whose parameters must never reach
// the next plug-in, whatever way they end.
class LinkParamsReset {
public:
    // Declare the guard before the first SetWorkspaceParam, so that a failure halfway through
    // storing is covered too. It does not own the workspace.
    explicit LinkParamsReset(ctlWorkspace* ws) : m_ws(ws) {}
    // Runs after the return expression has been evaluated, so the plug-in still sees its
    // parameters. It also runs while an exception unwinds; a destructor is noexcept by default, so
    // an exception escaping from SetUIDefParam here would end the process.
    ~LinkParamsReset() { m_ws->SetUIDefParam(); }
    // A copy would reset Buffer a second time, at the end of its own and perhaps shorter scope.
    LinkParamsReset(const LinkParamsReset&) = delete;
    LinkParamsReset& operator=(const LinkParamsReset&) = delete;

private:
    ctlWorkspace* m_ws;
};

// Exact, case-sensitive match: "ITEM" is found in {"ITEM", "DOC"}, "Item" is not.
bool linkTypeIsOneOf(const QString& type, std::initializer_list<const char*> types) {
    for (const char* t : types)
        if (type == QLatin1String(t)) return true;
    return false;
}


// The parameters, one plug-in operation, the whole workspace refreshed after success; the
// parameters are reset, and an error is reported with the command's place, on every way out.
bool linkThroughPlugin(ctlWorkspace* workspace, const char* place, const QString& plugin, const QString& operation,
                       const QList<QPair<QString, QVariant>>& params) {
    bool result = false;
    try {
        for (const auto& param : params)
            workspace->SetWorkspaceParam(param.first, param.second);
        result = workspace->callFunctionPlugin(plugin, operation).done;
        // The refresh comes before the reset, so it still runs with the link's parameters in
        // Buffer.
        if (result)
            workspace->RefreshWorkSpace(ctlWorkspace::ALL_REFRESH_RESTORE, ctlWorkspace::rrObjectChanged, QString());
        workspace->SetUIDefParam();
    } catch (...) {
        // An error in the refresh lands here as well. The result is then false although the
        // plug-in has already reported success, so false does not prove that nothing was linked.
        ModGeneral::ShowCriticalError(zyl::currentError(), QString::fromLatin1(place));
        workspace->SetUIDefParam();
        result = false;
    }
    return result;
}

}  // namespace

// The link name between two types of a kind ("CHILD_LINKS", "REFERENCE_LINK").
static QString linkRoutineLinkBetween(QObject* host, const QString& parentType, const QString& childType, const QString& kind) {
    // The order of the types matters: the parent, which is the target row's type, goes first. For
    // a material on an item the call asks for ITEM, MATERIAL, "REFERENCE_LINK".
    IObjectDefinitions* definitions =
        zyl::objectAs<IObjectDefinitions>(zyl::hostObjDef(host));
    return zyl::CStr(definitions->getLinkBetween2Obj(parentType, childType, kind));
}

// Deviation: a payload that holds no object, or an object with fewer key values than the
// first object has key names, raises here (the command's trap shows it) instead of going on
// with empty or short keys: nothing is sent for a payload that cannot be read.
static void linkRoutineCheckDropped(const QVariant& keyNames, const zyl::Collection& values, const QString& type) {
    if (type.isEmpty() || values.Count() == 0 || !zyl::IsArray(keyNames))
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("The dropped data holds no object."));
    // Counted from the bounds, so the array's base does not matter: bounds 0 to 1 and bounds 1 to
    // 2 both give two names.
    const int names = zyl::toArray(keyNames).ubound() - zyl::toArray(keyNames).lbound() + 1;
    for (int i = 1; i <= values.Count(); ++i) {
        const zyl::VbArray v = zyl::toArray(values.item(i));
        // With two key names, a value array with bounds 0 to 0 counts 1 and raises, and one with
        // bounds 0 to 2 counts 3 and passes. One short object rejects the whole drop, because the
        // check runs before any link routine is called.
        if (v.ubound() - v.lbound() + 1 < names)
            zyl::vbRaise(zyl::err::UserError, QStringLiteral("A dropped object has fewer key values than key names."));
    }
}

// Returns true only when the chosen routine reports success. The tests run from special pairs to
// general ones and their order carries meaning, so a new pair must be placed above the first
// general test that would also match it.
bool ctlWorkspace::CreateNewLink(const QString& xmlData) {
    try {
        ModGeneral::SetMousePointer(11);
        QVariant keyNames;
        zyl::Collection values;
        QString dropped;
        modOleDragDrop::GetObjectsFromXML(xmlData, keyNames, values, dropped);
        // Must stay ahead of the dispatch: the routines below take item(1) of the list without
        // testing for an empty one.
        linkRoutineCheckDropped(keyNames, values, dropped);
        const QVariant valuesList = zyl::vbCollection(values);
        const QString target = SpaceObject();
        // A lambda, so that the target's keys are fetched only in the two branches that pass them
        // on. LinkReferenceWithAttrs fetches them itself.
        auto parentKeys = [&] { return getKeysForObject(target); };
        // This branch returns in every case, so the general rules further down never apply to an
        // "EO" target.
        if (target == QLatin1String("EO")) {
            if (dropped == QLatin1String("EO"))
                return LinkAsChild(keyNames, valuesList, dropped);
            if (linkTypeIsOneOf(dropped, {"ITEM", "DOC", "FORMULA", "MATERIAL"})) {
                // linkBpToObject takes these two by non-const reference, which the const list
                // cannot bind to, so it gets local copies.
                QVariant v = valuesList;
                QString t = dropped;
                return linkBpToObject(keyNames, v, t);
            }
            // A refused pair, for example an "EO" target with some other dropped type, returns
            // false without a message and before anything is stored in Buffer.
            return false;
        }
        // Has to precede the equal-types test, which would send the pair to LinkAsChild and lose
        // the find number and quantity that getItemLinkDataFromXml takes from the payload.
        if (target == QLatin1String("ITEM") && dropped == QLatin1String("ITEM")) {
            const QVariant keys = parentKeys();
            return LinkItemAsChild(keys, getValuesFromTree(keys), keyNames, valuesList, dropped,
                                   getItemLinkDataFromXml(xmlData));
        }
        // A formula on a formula is a reference, not a child. Below the next test this line would
        // never be reached.
        if (target == QLatin1String("FORMULA") && dropped == QLatin1String("FORMULA"))
            return LinkReference(keyNames, valuesList, dropped);
        if (target == dropped)
            return LinkAsChild(keyNames, valuesList, dropped);
        // Only these two targets take a material with its unit. A material dropped on a DOC falls
        // through to LinkReference.
        if (linkTypeIsOneOf(target, {"ITEM", "FORMULA"}) && dropped == QLatin1String("MATERIAL")) {
            const QVariant keys = parentKeys();
            return LinkMaterial(keys, getValuesFromTree(keys), keyNames, valuesList, dropped,
                                getMaterialLinkDataFromXml(xmlData));
        }
        // The remaining mixed pairs, such as DOC on ITEM, where LinkReference may still choose the
        // variant with attributes.
        return LinkReference(keyNames, valuesList, dropped);
    } catch (...) {
        // Reached by errors from reading and checking the payload and from the routines that do
        // not trap their own. LinkReference and LinkAsChild have already shown theirs and return
        // false, so the user does not see one error twice.
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsSpace:CreateNewLink"));
        SetUIDefParam();
        return false;
    }
}

// Stores no parameters and refreshes nothing itself; an error is shown and counts as false.
bool ctlWorkspace::TopDownLoad() {
    try {
        return callFunctionPlugin(kStructItemsPlugin, QStringLiteral("TopDownLoad"), false).done;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlworkspace:TopDownLoad"));
        return false;
    }
}

// Loads the preference file on every call, so a changed setting takes effect at the next link.
bool ctlWorkspace::ItemDocWizardEnabled() {
    try {
        clsPrefWrapper prefs;
        prefs.LoadPref(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml"));
        const QString value = prefs.GetProperty(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE"));
        // IsNumeric is tested first so that CDbl only gets text it can convert. "1" and "1.0" turn
        // the wizard on; "0", "2" or a word leave it off.
        return zyl::IsNumeric(value) && zyl::CDbl(value) == 1.0;
    } catch (...) {
        // Deliberately silent: with unreadable preferences the wizard counts as off and
        // LinkReference goes on with the plain link.
        return false;
    }
}

// Links the dropped objects as references, either directly or through LinkReferenceWithAttrs, and
// traps the errors of both ways.
bool ctlWorkspace::LinkReference(const QVariant& keyNames, const QVariant& values, const QString& droppedType) {
    bool result = false;
    try {
        const QString target = SpaceObject();
        const bool itemDoc = (droppedType == QLatin1String("ITEM") && target == QLatin1String("DOC")) ||
                             (droppedType == QLatin1String("DOC") && target == QLatin1String("ITEM"));
        // The pair counts in both directions, item on document and document on item. The type test
        // comes first, so other pairs do not load the preference file.
        if (itemDoc && ItemDocWizardEnabled()) {
            QVariant keys = keyNames;
            QVariant list = values;
            result = LinkReferenceWithAttrs(keys, list, droppedType);
        } else {
            // The plain way hands over the whole list at once; no parent keys or link type are
            // stored here.
            SetWorkspaceParam(QStringLiteral("ARR_REF_KEYS"), keyNames);
            SetWorkspaceParam(QStringLiteral("ARR_REF_VALUES"), values);
            SetWorkspaceParam(QStringLiteral("REF_OBJ_TYPE"), droppedType);
            result = callFunctionPlugin(kRefsPlugin, QStringLiteral("LinkReference")).done;
        }
        // Only the property pane is refreshed, unlike the child links, which refresh the whole
        // workspace. After the attribute variant Buffer is already reset at this point; after the
        // plain one it is still filled.
        if (result)
            RefreshWorkSpace(PROPERTYPANE_REFRESH, rrObjectChanged, QStringLiteral("LinkSourceAsRef"));
        SetUIDefParam();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlworkspace:LinkReference"));
        SetUIDefParam();
        result = false;
    }
    return result;
}

// Deviation: Buffer is reset on every way out, an error included (the error still reaches
// the caller's trap), so no parameter of a failed link reaches the next plug-in.
bool ctlWorkspace::LinkReferenceWithAttrs(QVariant& arrKeys, QVariant& colValues, const QString& strObjectType) {
    LinkParamsReset reset(this);
    const QString target = SpaceObject();
    const QVariant parentKeys = getKeysForObject(target);
    const QVariant parentValues = getValuesFromTree(parentKeys);
    const QString linkType = linkRoutineLinkBetween(Host(), target, strObjectType, QStringLiteral("REFERENCE_LINK"));
    // Each entry is the array of key values of one dropped object, and the collection counts from
    // 1.
    const zyl::Collection list = zyl::toCollection(colValues);
    SetWorkspaceParam(QStringLiteral("ARR_PARENT_KEYS"), parentKeys);
    SetWorkspaceParam(QStringLiteral("ARR_PARENT_VALUES"), parentValues);
    // One object is described by single parameters, several by MULTI_BUFFERS. A count of 0 would
    // also come here and ask for item(1), so callers must pass at least one object.
    if (list.Count() < 2) {
        SetWorkspaceParam(QStringLiteral("ARR_CHILD_KEYS"), arrKeys);
        SetWorkspaceParam(QStringLiteral("ARR_CHILD_VALUES"), list.item(1));
        SetWorkspaceParam(QStringLiteral("PRM_MODE"), QStringLiteral("CREATE"));
        SetWorkspaceParam(QStringLiteral("BASE_OBJECT"), target);
        SetWorkspaceParam(QStringLiteral("LINK_TYPE"), linkType);
        SetWorkspaceParam(QStringLiteral("LINKED_OBJECT"), strObjectType);
    } else {
        // One collection of parameters per object: three dropped documents give three collections
        // of seven entries, differing only in ARR_CHILD_VALUES.
        zyl::Collection buffers;
        for (int i = 1; i <= list.Count(); ++i) {
            zyl::Collection one;
            // Add takes the value first and the name second, the reverse of SetWorkspaceParam.
            one.Add(parentKeys, QStringLiteral("ARR_PARENT_KEYS"));
            one.Add(parentValues, QStringLiteral("ARR_PARENT_VALUES"));
            one.Add(arrKeys, QStringLiteral("ARR_CHILD_KEYS"));
            one.Add(list.item(i), QStringLiteral("ARR_CHILD_VALUES"));
            one.Add(target, QStringLiteral("BASE_OBJECT"));
            one.Add(linkType, QStringLiteral("LINK_TYPE"));
            one.Add(strObjectType, QStringLiteral("LINKED_OBJECT"));
            buffers.Add(zyl::vbCollection(one));
        }
        SetWorkspaceParam(QStringLiteral("BASE_OBJECT"), target);
        SetWorkspaceParam(QStringLiteral("LINK_TYPE"), linkType);
        SetWorkspaceParam(QStringLiteral("MULTI_BUFFERS"), zyl::vbCollection(buffers));
    }
    QVariantList args{strObjectType};
    return callFunctionPlugin(kRefsPlugin, QStringLiteral("LinkReferenceWithAttrs"), args).done;
}

// Sends all dropped objects in one call, whatever their number; errors are handled in
// linkThroughPlugin, so none from the plug-in reaches the caller.
bool ctlWorkspace::LinkAsChild(const QVariant& keyNames, const QVariant& values, const QString& droppedType) {
    return linkThroughPlugin(this, "ctlworkspace:LinkAsChild", kStructurePlugin, QStringLiteral("LinkAsChild"),
                             {{QStringLiteral("ARR_CHILD_KEYS"), keyNames},
                              {QStringLiteral("ARR_CHILD_VALUES"), values},
                              {QStringLiteral("CHILD_OBJ_TYPE"), droppedType}});
}

// Uses the same parameter names as the plain way of LinkReference, but another plug-in and a full
// refresh.
bool ctlWorkspace::linkBpToObject(const QVariant& keyNames, QVariant& values, QString& droppedType) {
    return linkThroughPlugin(this, "ctlworkspace:linkBpToObject", kBpPlugin, QStringLiteral("linkBpTobject"),
                             {{QStringLiteral("ARR_REF_KEYS"), keyNames},
                              {QStringLiteral("ARR_REF_VALUES"), values},
                              {QStringLiteral("REF_OBJ_TYPE"), droppedType}});
}

// Deviation: Buffer is reset on every way out (see LinkReferenceWithAttrs).
bool ctlWorkspace::LinkItemAsChild(const QVariant& parentKeys, const QVariant& parentValues,
                                   const QVariant& childKeys, const QVariant& values, const QString& childType,
                                   const QVariant& linkData) {
    LinkParamsReset reset(this);
    const QString target = SpaceObject();
    // The target's type stands on both sides of the lookup, which fits the call from
    // CreateNewLink, where both are ITEM.
    const QString linkType = linkRoutineLinkBetween(Host(), target, target, QStringLiteral("CHILD_LINKS"));
    const zyl::Collection list = zyl::toCollection(values);
    // Runs parallel to the value list: entry i describes the same object as list entry i, so both
    // must have the same length and order.
    const zyl::Collection data = zyl::toCollection(linkData);
    if (list.Count() > 1) {
        // These collections carry neither mode nor linked type. The child type still reaches the
        // plug-in, as the call's argument below.
        zyl::Collection buffers;
        for (int i = 1; i <= list.Count(); ++i) {
            zyl::Collection one;
            one.Add(parentKeys, QStringLiteral("ARR_PARENT_KEYS"));
            one.Add(parentValues, QStringLiteral("ARR_PARENT_VALUES"));
            one.Add(childKeys, QStringLiteral("ARR_CHILD_KEYS"));
            one.Add(data.item(i), QStringLiteral("ARR_CHILD_DISPLAY"));
            one.Add(list.item(i), QStringLiteral("ARR_CHILD_VALUES"));
            one.Add(target, QStringLiteral("BASE_OBJECT"));
            one.Add(linkType, QStringLiteral("LINK_TYPE"));
            buffers.Add(zyl::vbCollection(one));
        }
        SetWorkspaceParam(QStringLiteral("MULTI_BUFFERS"), zyl::vbCollection(buffers));
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_KEYS"), parentKeys);
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_VALUES"), parentValues);
    } else {
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_KEYS"), parentKeys);
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_VALUES"), parentValues);
        SetWorkspaceParam(QStringLiteral("ARR_CHILD_KEYS"), childKeys);
        SetWorkspaceParam(QStringLiteral("ARR_CHILD_VALUES"), list.item(1));
        SetWorkspaceParam(QStringLiteral("ARR_CHILD_DISPLAY"), data.item(1));
        // The grouping is passed for a single item only.
        SetWorkspaceParam(QStringLiteral("RDES_GROUPING"), Grouping());
        SetWorkspaceParam(QStringLiteral("PRM_MODE"), QStringLiteral("CREATE"));
        SetWorkspaceParam(QStringLiteral("BASE_OBJECT"), target);
        SetWorkspaceParam(QStringLiteral("LINK_TYPE"), linkType);
        SetWorkspaceParam(QStringLiteral("LINKED_OBJECT"), childType);
    }
    QVariantList args{childType};
    return callFunctionPlugin(kStructItemsPlugin, QStringLiteral("LinkItemAsChild"), args).done;
}

// Deviation: Buffer is reset on every way out (see LinkReferenceWithAttrs).
bool ctlWorkspace::LinkMaterial(const QVariant& parentKeys, const QVariant& parentValues, const QVariant& childKeys,
                                const QVariant& values, const QString& childType, const QVariant& linkData) {
    LinkParamsReset reset(this);
    const QString target = SpaceObject();
    // The kind of link depends on the target: a material is a reference of an item but a child of
    // a formula.
    QString linkType;
    if (target == QLatin1String("ITEM"))
        linkType = linkRoutineLinkBetween(Host(), target, childType, QStringLiteral("REFERENCE_LINK"));
    else if (target == QLatin1String("FORMULA"))
        linkType = linkRoutineLinkBetween(Host(), target, childType, QStringLiteral("CHILD_LINKS"));
    const zyl::Collection list = zyl::toCollection(values);
    const zyl::Collection data = zyl::toCollection(linkData);
    // Row 1 holds the values and column 0 is the only column that getMaterialLinkDataFromXml
    // builds. For a material measured in KG the table is MATERIAL.UNIT over KG, and this returns
    // KG.
    auto unitOf = [&](int i) {
        const zyl::VbArray table = zyl::toArray(data.item(i));
        return table.at(1, 0);
    };
    if (list.Count() > 1) {
        zyl::Collection buffers;
        for (int i = 1; i <= list.Count(); ++i) {
            zyl::Collection one;
            one.Add(parentKeys, QStringLiteral("ARR_PARENT_KEYS"));
            one.Add(parentValues, QStringLiteral("ARR_PARENT_VALUES"));
            one.Add(childKeys, QStringLiteral("ARR_CHILD_KEYS"));
            one.Add(data.item(i), QStringLiteral("ARR_CHILD_DISPLAY"));
            // The unit is sent twice, inside the display table and as a parameter of its own; both
            // come from the same entry i.
            one.Add(unitOf(i), QStringLiteral("UNIT_OF_MEASURE"));
            one.Add(list.item(i), QStringLiteral("ARR_CHILD_VALUES"));
            one.Add(target, QStringLiteral("BASE_OBJECT"));
            one.Add(linkType, QStringLiteral("LINK_TYPE"));
            one.Add(childType, QStringLiteral("LINKED_OBJECT"));
            buffers.Add(zyl::vbCollection(one));
        }
        SetWorkspaceParam(QStringLiteral("MULTI_BUFFERS"), zyl::vbCollection(buffers));
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_KEYS"), parentKeys);
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_VALUES"), parentValues);
        SetWorkspaceParam(QStringLiteral("BASE_OBJECT"), target);
    } else {
        // The same facts as in the collections above, stored one by one, plus the mode.
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_KEYS"), parentKeys);
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_VALUES"), parentValues);
        SetWorkspaceParam(QStringLiteral("ARR_CHILD_KEYS"), childKeys);
        SetWorkspaceParam(QStringLiteral("ARR_CHILD_VALUES"), list.item(1));
        SetWorkspaceParam(QStringLiteral("ARR_CHILD_DISPLAY"), data.item(1));
        SetWorkspaceParam(QStringLiteral("UNIT_OF_MEASURE"), unitOf(1));
        SetWorkspaceParam(QStringLiteral("PRM_MODE"), QStringLiteral("CREATE"));
        SetWorkspaceParam(QStringLiteral("BASE_OBJECT"), target);
        SetWorkspaceParam(QStringLiteral("LINK_TYPE"), linkType);
        SetWorkspaceParam(QStringLiteral("LINKED_OBJECT"), childType);
    }
    QVariantList args{childType};
    return callFunctionPlugin(kStructItemsPlugin, QStringLiteral("LinkMaterial"), args).done;
}

// Deviation: Buffer is reset on every way out (see LinkReferenceWithAttrs).
bool ctlWorkspace::LinkUnlinkAlternate(const QVariant& parentKeys, const QVariant& parentValues,
                                       const QString& childItemKey, const QString& findNo,
                                       const QVariant& alternateItems) {
    // No link type is looked up here: the child is named by its item key and find number, and the
    // alternates are passed on as received.
    LinkParamsReset reset(this);
    SetWorkspaceParam(QStringLiteral("ARR_PARENT_KEYS"), parentKeys);
    SetWorkspaceParam(QStringLiteral("ARR_PARENT_VALUES"), parentValues);
    SetWorkspaceParam(QStringLiteral("STR_CHILD_ITEM_KEY"), childItemKey);
    SetWorkspaceParam(QStringLiteral("FIND_NO_VAL"), findNo);
    SetWorkspaceParam(QStringLiteral("STR_ALTER_ITEM_VALUE"), alternateItems);
    // The action is fixed to "LINK", so this routine requests linking only, whatever its name
    // suggests.
    SetWorkspaceParam(QStringLiteral("STR_ACTION"), QStringLiteral("LINK"));
    SetWorkspaceParam(QStringLiteral("RESOURCE_OBJ"), hostValue("objSharedRes"));
    return callFunctionPlugin(kStructItemsPlugin, QStringLiteral("LinkUnlinkAlternate")).done;
}

}  // namespace zylsp
