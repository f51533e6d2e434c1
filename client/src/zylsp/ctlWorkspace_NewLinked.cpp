// ctlWorkspace: new objects made in relation to the current row: a new related document or
// item (reference link, with or without the item-document wizard), a new child object, a
// material linked to an item or formula, and the integrity check and batch load windows.

#include "ctlWorkspace.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "cKeysValues.h"
#include "clsCommandFrame.h"
#include "ctlMainPane.h"

#include "ModGeneral.h"

#include "Automation.h"
#include "Collection.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNodeList.h"

namespace zylsp {

namespace {

// These component names are resolved at run time from plain strings, so a misspelt one still
// compiles and only shows up when the command is used. They are narrow literals, which is why each
// use wraps them in QString::fromLatin1.
const char* const kLinkedRefs = "zylfuncrefs.IclsfuncRefs";
const char* const kLinkedStructItems = "zylfuncstructitems.IclsfuncstructItem";
const char* const kLinkedStructure = "zylfuncstructure.Iclsfuncstructure";
const char* const kLinkedIntegrity = "zylirun.clsIntegrity";
const char* const kLinkedBatchLoad = "zylbatchload.iclsbatchload";

}  // namespace

// ---- Reference links to new objects -------------------------------------------------------------

void ctlWorkspace::CreateRefDocLink() {
    // The first value is the object type to create, the second the link type. The link type is
    // used only when the wizard is on; the direct route passes just the object type to the plugin.
    createRefLinkCommand(QStringLiteral("DOC"), QStringLiteral("RELATED_DOCS"), QStringLiteral("CreateRefDocLink"),
                         QStringLiteral("ctlWorkspace:CreateRefDocLink"));
}

void ctlWorkspace::CreateRefItemLink() {
    createRefLinkCommand(QStringLiteral("ITEM"), QStringLiteral("RELATED_ITEM"), QStringLiteral("CreateRefItemLink"),
                         objectName() + QStringLiteral(":CreateRefItemLink"));
}

// Shared body of the two reference link commands. It picks one of two routes, the wizard or the
// direct plugin call, and refreshes the workspace afterwards. The place argument is used only as
// the location shown with an error.
void ctlWorkspace::createRefLinkCommand(const QString& linkedObject, const QString& linkType, const QString& action,
                                        const QString& place) {
    try {
        // The frame is scoped to the try block, so on an exception it is destroyed before the
        // catch body runs; the error message therefore appears after the frame has ended.
        clsCommandFrame frame(this);
        const QString object = SpaceObject();
        // Keys and values of the current row are read before either route starts, so the wizard is
        // given the row as it stood when the command was called. The direct route does not use
        // them.
        const QVariant keys = getKeysForObject(object);
        const QVariant values = getValuesFromTree(keys);
        QString lastResult;
        const bool done = isItemDocWizardOn() ? ShowItemDocLink(object, keys, values, linkedObject, linkType)
                                              : objfuncRefs(linkedObject, lastResult);
        if (!done && MainType() == QLatin1String("MULTI_OBJECT_TREE"))
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        else
            RefreshWorkSpace(PROPERTYPANE_REFRESH_RESTORE, rrObjectChanged, action);
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), place);
    }
}

bool ctlWorkspace::isItemDocWizardOn() { return ItemDocWizardEnabled(); }

// Direct route: one call to createRefLink with the target type as its sole argument. No workspace
// parameters are set here, unlike in ShowItemDocLink, so the catch has no SetUIDefParam call
// either.
bool ctlWorkspace::objfuncRefs(const QString& strTargetObjectType, QString& strLastResult) {
    try {
        QVariantList args{strTargetObjectType};
        const PluginCall call = callFunctionPlugin(QString::fromLatin1(kLinkedRefs), QStringLiteral("createRefLink"), args, false);
        // The output argument is written only after a completed call; otherwise the caller's
        // string keeps whatever it held before.
        if (call.done)
            strLastResult = zyl::vbText(call.LastResult);
        return call.done;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:objfuncRefs"));
        return false;
    }
}

bool ctlWorkspace::ShowItemDocLink(const QString& strBaseObject, const QVariant& arrParentKeys,
                                   const QVariant& arrParentValues, const QString& strLinkedObject,
                                   const QString& strLinkType) {
    try {
        // The parent's keys and values, the base object and the link type travel as workspace
        // parameters, since the argument list carries the linked object alone. All five must
        // therefore be set before the plugin is called.
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_KEYS"), arrParentKeys);
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_VALUES"), arrParentValues);
        SetWorkspaceParam(QStringLiteral("BASE_OBJECT"), strBaseObject);
        SetWorkspaceParam(QStringLiteral("LINK_TYPE"), strLinkType);
        SetWorkspaceParam(QStringLiteral("LINKED_OBJECT"), strLinkedObject);
        QVariantList args{strLinkedObject};
        return callFunctionPlugin(QString::fromLatin1(kLinkedRefs), QStringLiteral("CreateItemDocLink"), args).done;
    } catch (...) {
        SetUIDefParam();
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:ShowItemDocLink"));
        return false;
    }
}

// ---- New children -----------------------------------------------------------------------------------

bool ctlWorkspace::CreateChildItem(const QString& strObjectType, const QVariant& arrParentKeys,
                                   const QVariant& arrParentValues, QString& strLastResult) {
    // Declared outside the try block so that the catch can return it. If the plugin call completes
    // and reading its reply then throws, the result is still true, because the child has been
    // made; an error before that point gives false.
    bool done = false;
    try {
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_KEYS"), arrParentKeys);
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_VALUES"), arrParentValues);
        SetWorkspaceParam(QStringLiteral("RDES_GROUPING"), Grouping());
        const QString object = SpaceObject();
        // Parent and child are of the same type here, so the definitions are asked for the child
        // link from the object to itself, for example ITEM to ITEM. The type comes from
        // SpaceObject(), not from strObjectType, so a caller should pass the same type in both
        // places, as CreateChild does.
        const QString linkType = zyl::CStr(zyl::objectAs<IObjectDefinitions>(zyl::toObject(hostValue("objOBJ_def")))->getLinkBetween2Obj(object, object, QStringLiteral("CHILD_LINKS")));
        SetWorkspaceParam(QStringLiteral("BASE_OBJECT"), object);
        SetWorkspaceParam(QStringLiteral("LINK_TYPE"), linkType);
        SetWorkspaceParam(QStringLiteral("LINKED_OBJECT"), object);
        QVariantList args{strObjectType};
        const PluginCall call = callFunctionPlugin(QString::fromLatin1(kLinkedStructItems), QStringLiteral("CreateChildItem"), args);
        done = call.done;
        if (done)
            strLastResult = zyl::vbText(call.LastResult);
        return done;
    } catch (...) {
        SetUIDefParam();
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:CreateChildItem"));
        return done;
    }
}

// Counterpart of CreateChildItem for objects other than items. It sets no workspace parameters:
// the type and varData go straight into the argument list, and the parent is not passed.
bool ctlWorkspace::createChildObject(const QString& strObjectType, QString& strLastResult, const QVariant& varData) {
    bool done = false;
    try {
        QVariantList args{strObjectType, varData};
        const PluginCall call = callFunctionPlugin(QString::fromLatin1(kLinkedStructure), QStringLiteral("createChildObject"), args);
        // Stored before the reply is read, so an error in the conversion below still reports a
        // completed creation to the caller.
        done = call.done;
        if (done)
            strLastResult = zyl::vbText(call.LastResult);
        return done;
    } catch (...) {
        SetUIDefParam();
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:createChildObject"));
        return done;
    }
}

// Creates the child by one of two plugins, then updates the workspace according to its main type:
// a collection may gain a row, a multi object tree is read again in full, and in the remaining
// case the child is first added to the main pane.
void ctlWorkspace::CreateChild() {
    try {
        clsCommandFrame frame(this);
        const QString object = SpaceObject();
        const QVariant keys = getKeysForObject(object);
        const QVariant values = getValuesFromTree(keys);
        QString reply;
        // Only items take the route that needs the parent's keys and values. With "ITEM" the reply
        // comes from CreateChildItem; with "DOC", say, it comes from createChildObject.
        const bool done = object == QLatin1String("ITEM") ? CreateChildItem(object, keys, values, reply)
                                                          : createChildObject(object, reply);
        // Leaving here skips the dirty flag and each of the refreshes, so a creation that was not
        // completed changes nothing on screen. The frame still ends normally on this return.
        if (!done)
            return;
        // The collection is marked dirty before it is known whether the child can be added, so the
        // flag is set even when the list itself stays the same.
        if (MainType() == QLatin1String("COLLECTION")) {
            setIsDirty(true);
            // The new child joins the collection it was made from (as an object made with New
            // does), so the user sees it in the list; the system left the list as it was and
            // showed the child only in the property pane's tabs. The current row stays the parent.
            if (addChildToCollection(reply, keys))
                RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("CreateChild"));
            else
                RefreshWorkSpace(PROPERTYPANE_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("CreateChild"));
        } else if (MainType() == QLatin1String("MULTI_OBJECT_TREE")) {
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        } else {
            // Deviation: the main pane is read again too (as after linking a child): the reply
            // describes the new object alone, so its line showed an empty find number and
            // quantity until the user refreshed.
            AddChildToMain(reply);
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("CreateChild"));
        }
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:CreateChild"));
    }
}

// The child's key values from the creation's reply (the first element of each key name below
// "DeResult"), added to the root objects unless the collection lists the child already. False
// when the reply names no child with all its keys, or the child is there already.
bool ctlWorkspace::addChildToCollection(const QString& reply, const QVariant& keys) {
    // Without an array of key names there is nothing to look up in the reply, so the child cannot
    // be identified and the list is left alone.
    if (!zyl::IsArray(keys))
        return false;
    zyl::XmlDocument doc;
    if (!doc.loadXML(reply))
        return false;
    const zyl::XmlNodeList results = doc.documentElement().selectNodes(QStringLiteral("//DeResult"));
    const zyl::VbArray names = zyl::toArray(keys);
    // The values take the same bounds as the names, so that position i in one belongs to position
    // i in the other. With names at 1 to 2, the values also run from 1 to 2.
    zyl::VbArray values = zyl::VbArray::make1(names.lbound(), names.ubound());
    for (int i = names.lbound(); i <= names.ubound(); ++i) {
        const QString name = zyl::vbText(names.at(i));
        zyl::XmlNode hit;
        // Each key is searched on its own through the results in document order, stopping at the
        // first hit. If the first DeResult lacks the second key but the next one has it, the value
        // comes from the next one.
        for (int r = 0; r < results.length() && hit.isNull(); ++r)
            hit = firstElementNamed(results.item(r), name);
        // One missing or empty key rejects the whole child, as a row with partial keys could not
        // be told apart from others. An empty element counts as the hit, so later results are not
        // tried after it.
        if (hit.isNull() || hit.text().isEmpty())
            return false;
        values.set(i, hit.text());
    }
    const QVariant child = zyl::vbArray(values);
    // Nothing has been added up to this point, so each false return leaves the list exactly as it
    // was. The caller relies on that when it refreshes the property pane alone.
    if (IsObjectInSpace(keys, child))
        return false;
    keysValuesList()->Add(keys, child, QString());
    return true;
}

// ---- Materials -------------------------------------------------------------------------------------

void ctlWorkspace::CreateItemMaterialLink() { createMaterialLink(false); }
void ctlWorkspace::CreateFormulaMaterialLink() { createMaterialLink(true); }

// The flag selects three things: the plugin member to call, the kind of link looked up, and the
// refresh that follows. The member name is built outside the try block because the catch also uses
// it for the error location.
void ctlWorkspace::createMaterialLink(bool formula) {
    const QString member = formula ? QStringLiteral("CreateFormulaMaterialLink") : QStringLiteral("CreateItemMaterialLink");
    try {
        clsCommandFrame frame(this);
        const QString object = SpaceObject();
        const QVariant keys = getKeysForObject(object);
        const QVariant values = getValuesFromTree(keys);
        // A formula holds its material as a child link, an item as a reference link. The lookup
        // comes before the first SetWorkspaceParam, so if it throws, none of the five parameters
        // below has been written.
        const QString linkType = zyl::CStr(zyl::objectAs<IObjectDefinitions>(zyl::toObject(hostValue("objOBJ_def")))->getLinkBetween2Obj(object, QStringLiteral("MATERIAL"), formula ? QStringLiteral("CHILD_LINKS") : QStringLiteral("REFERENCE_LINK")));
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_KEYS"), keys);
        SetWorkspaceParam(QStringLiteral("ARR_PARENT_VALUES"), values);
        SetWorkspaceParam(QStringLiteral("BASE_OBJECT"), object);
        SetWorkspaceParam(QStringLiteral("LINK_TYPE"), linkType);
        SetWorkspaceParam(QStringLiteral("LINKED_OBJECT"), QStringLiteral("MATERIAL"));
        // The call takes no arguments; parent, link type and linked object reach the plugin
        // through the parameters set above. When it is not completed, neither the dirty flag nor
        // the panes are touched.
        if (!callFunctionPlugin(QString::fromLatin1(kLinkedStructItems), member).done)
            return;
        if (MainType() == QLatin1String("COLLECTION")) {
            // Only a collection is marked dirty and it refreshes the property pane alone, since
            // the material is linked to the current row and adds no row to the list. Other main
            // types are read again in full.
            setIsDirty(true);
            if (formula)
                RefreshPropPane(true, rrObjectChanged);
            else
                RefreshWorkSpace(PROPERTYPANE_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("CreateMaterialLink"));
        } else {
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged,
                             formula ? QString() : QStringLiteral("CreateMaterialLink"));
        }
    } catch (...) {
        SetUIDefParam();
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:") + member);
    }
}

// ---- Integrity check and batch load ------------------------------------------------------------------

// Deviation: the command runs in a command frame, so the tools are recomputed and the pointer
// restored also when the window cannot be created or fails (they would stay "IN_PROCESS").
void ctlWorkspace::Integrity_Check() {
    try {
        clsCommandFrame frame(this);
        const QString object = SpaceObject();
        const QVariant keys = getKeysForObject(object);
        const QVariant values = getValuesFromTree(keys);
        const std::shared_ptr<QObject> dialog = zyl::CreateObject(QString::fromLatin1(kLinkedIntegrity));
        // The window gets the object type, keys and values of the current row as properties, and
        // these must be in place before Show is called.
        zyl::SetProperty(dialog.get(), QStringLiteral("ObjectType"), object);
        zyl::SetProperty(dialog.get(), QStringLiteral("Keys"), keys);
        zyl::SetProperty(dialog.get(), QStringLiteral("Values"), values);
        // The pointer is reset before the window opens, because the frame ends only after Show has
        // returned and would leave the pointer unchanged until then.
        ModGeneral::SetMousePointer(0);
        zyl::CallByName(dialog.get(), QStringLiteral("Show"));
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:Integrity_Check"));
    }
}

void ctlWorkspace::CreateMultiObjects() {
    try {
        clsCommandFrame frame(this);
        const std::shared_ptr<QObject> dialog = ModGeneral::CreateComponent(QString::fromLatin1(kLinkedBatchLoad));
        // No component means no window and no change: the command ends quietly, without a refresh.
        if (!dialog)
            return;
        ModGeneral::SetMousePointer(0);
        // The results are read from the dialog right after this call, so they are whatever it
        // holds when ShowMe returns. The shared pointer keeps the dialog alive until they have
        // been copied into the list.
        zyl::CallByName(dialog.get(), QStringLiteral("ShowMe"), QVariantList{SpaceObject()});
        const QVariant keys = zyl::GetProperty(dialog.get(), QStringLiteral("arrKeys"));
        const QVariant loaded = zyl::GetProperty(dialog.get(), QStringLiteral("colValues"));
        // A result that is not a collection is replaced by an empty one, so the loop does not run,
        // added stays false and no refresh follows.
        const zyl::Collection values = zyl::IsCollection(loaded) ? zyl::toCollection(loaded) : zyl::Collection();
        bool added = false;
        // Collections count from 1, so the last index is Count() itself. Rows already in the
        // workspace are skipped: of three loaded rows with one already present, two are added.
        for (int i = 1; i <= values.Count(); ++i) {
            if (!IsObjectInSpace(keys, values.item(i))) {
                keysValuesList()->Add(keys, values.item(i), QString());
                added = true;
            }
        }
        // One refresh after the loop covers all the added rows, and none is made when each loaded
        // row was there already.
        if (added) {
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
            if (m_bNewSpace)
                setIsDirty(true);
        }
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:CreateMultiObjects"));
    }
}

}  // namespace zylsp
