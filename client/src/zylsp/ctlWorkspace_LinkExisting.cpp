// ctlWorkspace: linking objects the user chooses in the direct-link chooser (children,
// attachments, references) and making the objects of the object clipboard alternates of the
// selected row, local to its bill-of-material line or global.

#include "ctlWorkspace.h"
#include "IHostServices.h"

#include "ctlMainPane.h"

#include "ModGeneral.h"
#include "clsClipboard.h"
#include "modOleDragDrop.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "ResourceTexts.h"
#include "Variant.h"
#include "VbError.h"

namespace zylsp {

namespace {

const QString kDirectLinkId = QStringLiteral("zyldirectlink.IclsDirectLink");

// What the chooser handed back.
struct ChosenObjects {
    bool created = false;  // the chooser component was made
    bool chosen = false;   // ShowDirectLink answered True
    QVariant keyNames;
    QVariant values;  // a collection of key-value arrays, the first chosen first
    QString type;
    QString extra;  // the first chosen item's name
};

// Shows the chooser for a link kind; `withExtra` passes the fifth argument (the item name).
ChosenObjects chooseObjects(ctlWorkspace* ws, const QString& kind, bool withExtra) {
    ChosenObjects chosen;
    const std::shared_ptr<QObject> chooser = ModGeneral::CreateComponent(kDirectLinkId);
    if (!chooser) return chosen;
    chosen.created = true;
    zyl::handCallingClass(chooser.get(), ws);
    ModGeneral::SetMousePointer(0);
    QVariantList args{kind, QVariant(), QVariant(), QString()};
    if (withExtra) args << QString();
    chosen.chosen = zyl::CBool(zyl::CallByName(chooser.get(), QStringLiteral("ShowDirectLink"), args));
    chosen.keyNames = args.value(1);
    chosen.values = args.value(2);
    chosen.type = zyl::vbText(args.value(3));
    if (withExtra) chosen.extra = zyl::vbText(args.value(4));
    return chosen;
}

// The clipboard's source for the alternate commands: nothing without a payload or with the
// copy mark; `formatType` is the type read from the format name.
struct AlternateSource {
    bool present = false;
    QString formatType;
    QVariant keyNames;
    zyl::Collection values;
};

AlternateSource readAlternateSource() {
    AlternateSource source;
    clsClipboard clipboard;
    QString format;
    if (!clipboard.GetClipboardFormat(format)) return source;
    QString payload;
    clipboard.GetClipboardObjects(payload, format);
    if (payload.isEmpty()) return source;
    QString status;
    if (clipboard.ParseFormatName(QString(), format, source.formatType, status)) return source;
    QString type;
    modOleDragDrop::GetObjectsFromXML(payload, source.keyNames, source.values, type);
    source.present = true;
    return source;
}

QString firstValueOf(const QVariant& values) {
    const zyl::VbArray a = zyl::toArray(values);
    return zyl::vbText(a.at(a.lbound()));
}

zyl::VbArray oneText(const QString& text) {
    zyl::VbArray a = zyl::VbArray::make1(0, 0);
    a.set(0, text);
    return a;
}

}  // namespace

// ---- Linking chosen objects ------------------------------------------------------------------

void ctlWorkspace::LinkExistingChild() { LinkExistingObject(QStringLiteral("parent-child")); }
void ctlWorkspace::LinkExistingAttch() { LinkExistingObject(QStringLiteral("Attch")); }

// When the chooser cannot be created the command ends after the creation's message, instead
// of going on with no chosen objects into the error report.
void ctlWorkspace::LinkExistingObject(const QString& strLinkType) {
    try {
        ModGeneral::SetMousePointer(11);
        const ChosenObjects chosen = chooseObjects(this, strLinkType, true);
        if (!chosen.created || !chosen.chosen) {
            ModGeneral::SetMousePointer(0);
            return;
        }
        const zyl::Collection values = zyl::toCollection(chosen.values);
        const zyl::VbArray first = zyl::toArray(values.item(1));
        const QString spaceObject = SpaceObject();
        QVariant targetKeys, targetLabels, targetValues;
        m_mainPane->GetKeysLabelsValuesForTree(spaceObject, targetKeys, targetLabels, targetValues);
        if (!zyl::IsArray(targetValues)) {
            ModGeneral::SetMousePointer(0);
            return;
        }
        // The self-link check of the selected source: the first chosen object against the
        // target, by as many key values as both have (two, one in order workspaces).
        const zyl::VbArray target = zyl::toArray(targetValues);
        auto value = [](const zyl::VbArray& a, int i) { return zyl::vbText(a.at(a.lbound() + i)); };
        const int count = std::min({first.ubound() - first.lbound() + 1, target.ubound() - target.lbound() + 1,
                                    spaceObject == QLatin1String("EO") ? 1 : 2});
        if (chosen.type == spaceObject && count > 0) {
            bool same = true;
            for (int i = 0; i < count && same; ++i) same = value(first, i) == value(target, i);
            if (same) {
                ModGeneral::SetMousePointer(0);
                QObject* res = zyl::toObject(hostValue("objSharedRes"));
                QVariantList textArgs;
                if (spaceObject != QLatin1String("EO") && count == 2)
                    textArgs = {QStringLiteral("MSG_LINK_SELF5"), value(first, 0), value(first, 1), value(target, 0),
                                value(target, 1)};
                else
                    textArgs = {QStringLiteral("MSG_LINK_SELF"), value(first, 0), value(target, 0)};
                QVariantList titleArgs{QStringLiteral("MSG_IORLO_LINK_SELF")};
                const QString text = zyl::resText(res, textArgs.takeFirst().toString(), textArgs);
                const QString title = zyl::resText(res, titleArgs.takeFirst().toString(), titleArgs);
                zyl::MsgBox(text, zyl::vb::Exclamation | zyl::vb::OKOnly, title);
                return;
            }
        }

        bool result = false;
        QString actionId;
        QString sourceType = chosen.type;
        if (strLinkType == QLatin1String("Attch")) {
            actionId = QStringLiteral("LinkExistingAttch");
            QVariant list = chosen.values;
            result = linkBpToObject(chosen.keyNames, list, sourceType);
        } else {
            actionId = QStringLiteral("LinkExistingChild");
            if (sourceType != spaceObject) {
                result = LinkReference(chosen.keyNames, chosen.values, sourceType);
            } else if (sourceType != QLatin1String("ITEM")) {
                result = LinkAsChild(chosen.keyNames, chosen.values, sourceType);
            } else {
                // One link-data table per chosen item, in the order chosen: the first named by
                // the chooser's extra text, the others without a name (the chooser hands back
                // one name only). The table of the first item alone left the plug-in's buffer
                // of a second item without one (error 9), and nothing was linked.
                zyl::Collection tables;
                for (int i = 1; i <= values.Count(); ++i)
                    tables.Add(zyl::toCollection(getItemLinkDataFromValues(values.item(i), i == 1 ? chosen.extra : QString()))
                                   .item(1));
                const QVariant linkData = zyl::vbCollection(tables);
                const QVariant parentKeys = getKeysForObject(spaceObject);
                const QVariant parentValues = getValuesFromTree(targetKeys);
                result = LinkItemAsChild(parentKeys, parentValues, chosen.keyNames, chosen.values, sourceType, linkData);
            }
        }
        if (m_strMainType == QLatin1String("STRUCTURE") && strLinkType == QLatin1String("parent-child") && result) {
            GetNextLevel();
            m_mainPane->SelectRow(value(first, 0));
        }
        if (result) RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, actionId);
        ModGeneral::SetMousePointer(0);
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:LinkExistingObject"));
    }
}

// When the chooser cannot be created the command ends after the creation's message instead
// of calling the reference routine with nothing chosen.
void ctlWorkspace::LinkExistingRef() {
    try {
        ModGeneral::SetMousePointer(11);
        const ChosenObjects chosen = chooseObjects(this, QStringLiteral("Reference"), false);
        if (!chosen.created || !chosen.chosen) {
            ModGeneral::SetMousePointer(0);
            return;
        }
        ModGeneral::SetMousePointer(11);
        LinkReference(chosen.keyNames, chosen.values, chosen.type);
        ModGeneral::SetMousePointer(0);
    } catch (...) {
        // Any error ends the command without a message.
        ModGeneral::SetMousePointer(0);
    }
}

// ---- Alternates ------------------------------------------------------------------------------

void ctlWorkspace::LinkSourceAsLocalAlter() {
    try {
        ModGeneral::SetMousePointer(11);
        zyl::Collection alternates;
        const AlternateSource source = readAlternateSource();
        if (!source.present) {
            ModGeneral::SetMousePointer(0);
            return;
        }
        const QString parentKey = m_mainPane->getParentValueFromTree(QStringLiteral("ITEM.ITEM_KEY"));
        if (parentKey.isEmpty()) {
            ModGeneral::SetMousePointer(0);
            QObject* res = zyl::toObject(hostValue("objSharedRes"));
            zyl::MsgBox(zyl::resText(res, QStringLiteral("MSG_UNABLE_LINK_TO_ROOT_ITEM")), zyl::vb::OKOnly);
            return;
        }
        const QString parentRev = m_mainPane->getParentValueFromTree(QStringLiteral("ITEM.REVISION"));
        QString scratch;
        const QString childKey = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("ITEM.ITEM_KEY"), scratch);
        const QString findNo = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("CHILD_LINKS.FIND_NO"), scratch);
        for (int i = 1; i <= source.values.Count(); ++i) alternates.Add(firstValueOf(source.values.item(i)));

        zyl::VbArray parentKeys = zyl::VbArray::make1(0, 1);
        parentKeys.set(0, QStringLiteral("ITEM.ITEM_KEY"));
        parentKeys.set(1, QStringLiteral("ITEM.REVISION"));
        zyl::VbArray parentValues = zyl::VbArray::make1(0, 1);
        parentValues.set(0, parentKey);
        parentValues.set(1, parentRev);
        const bool result = LinkUnlinkAlternate(zyl::vbArray(parentKeys), zyl::vbArray(parentValues), childKey, findNo,
                                                zyl::vbCollection(alternates));
        // Deviation: the main pane is refreshed (and its row kept) with the property pane, not
        // the property pane alone: the tree's line shows its local alternates (the column
        // "CHILD_LINKS.ALTERNATES" of the shipped item structure), and without the refresh the
        // alternate just made stood nowhere in the window.
        if (result)
            RefreshWorkSpace(MAINPANE_REFRESH_RESTORE | PROPERTYPANE_REFRESH, rrObjectChanged,
                             QStringLiteral("LinkSourceAsLocalAlter"));
        ModGeneral::SetMousePointer(0);
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("docdsetControl:LinkSourceAsLocalAlter"));
    }
}

QVariant ctlWorkspace::LinkSourceAsGlobalAlter() {
    try {
        ModGeneral::SetMousePointer(11);
        const AlternateSource source = readAlternateSource();
        QString keyField, linkType;
        if (source.formatType == QLatin1String("ITEM")) {
            keyField = QStringLiteral("ITEM.ITEM_KEY");
            linkType = QStringLiteral("GLOBAL_ALTERNATIVE");
        } else if (source.formatType == QLatin1String("MATERIAL")) {
            keyField = QStringLiteral("MATERIAL.MATERIAL_ID");
            linkType = QStringLiteral("ALTERNATIVE_MATERIAL");
        }
        if (!source.present || keyField.isEmpty()) {
            ModGeneral::SetMousePointer(0);
            return QVariant();
        }
        const QString spaceObject = SpaceObject();
        auto keyValue = [&] {
            QString scratch;
            return m_mainPane->getValueFromMainTreeByKey(keyField, scratch);
        };
        const QVariant keys = zyl::vbArray(oneText(keyField));
        if (source.values.Count() < 2) {
            SetWorkspaceParam(QStringLiteral("ARR_PARENT_KEYS"), keys);
            SetWorkspaceParam(QStringLiteral("ARR_PARENT_VALUES"), zyl::vbArray(oneText(keyValue())));
            SetWorkspaceParam(QStringLiteral("ARR_CHILD_KEYS"), keys);
            SetWorkspaceParam(QStringLiteral("ARR_CHILD_VALUES"), source.values.Count() ? source.values.item(1) : QVariant());
            SetWorkspaceParam(QStringLiteral("PRM_MODE"), QStringLiteral("CREATE"));
            SetWorkspaceParam(QStringLiteral("BASE_OBJECT"), spaceObject);
            SetWorkspaceParam(QStringLiteral("LINK_TYPE"), linkType);
            SetWorkspaceParam(QStringLiteral("LINKED_OBJECT"), spaceObject);
        } else {
            zyl::Collection buffers;
            for (int i = 1; i <= source.values.Count(); ++i) {
                zyl::Collection buffer;
                buffer.Add(keys, QStringLiteral("ARR_PARENT_KEYS"));
                buffer.Add(zyl::vbArray(oneText(keyValue())), QStringLiteral("ARR_PARENT_VALUES"));
                buffer.Add(keys, QStringLiteral("ARR_CHILD_KEYS"));
                buffer.Add(source.values.item(i), QStringLiteral("ARR_CHILD_VALUES"));
                buffer.Add(QStringLiteral("CREATE"), QStringLiteral("PRM_MODE"));
                buffer.Add(spaceObject, QStringLiteral("BASE_OBJECT"));
                buffer.Add(linkType, QStringLiteral("LINK_TYPE"));
                buffer.Add(spaceObject, QStringLiteral("LINKED_OBJECT"));
                buffer.Add(true, QStringLiteral("PRM_MULTI_BUFFERS"));
                buffers.Add(zyl::vbCollection(buffer));
            }
            SetWorkspaceParam(QStringLiteral("MULTI_BUFFERS"), zyl::vbCollection(buffers));
        }
        // Only an item or a material workspace has a member to call; the parameters are reset
        // whichever way the command ends (the plug-in call resets them after its call).
        bool result = false;
        if (spaceObject == QLatin1String("ITEM"))
            result = callFunctionPlugin(QStringLiteral("zylfuncstructitems.IclsfuncstructItem"), QStringLiteral("LinkItemAsGAI")).done;
        else if (spaceObject == QLatin1String("MATERIAL"))
            result = callFunctionPlugin(QStringLiteral("zylfuncstructitems.IclsfuncstructItem"), QStringLiteral("LinkGAMaterial")).done;
        if (result) RefreshWorkSpace(PROPERTYPANE_REFRESH, rrObjectChanged, QStringLiteral("LinkSourceAsGlobalAlter"));
        SetUIDefParam();
        ModGeneral::SetMousePointer(0);
    } catch (...) {
        SetUIDefParam();
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkSpace:LinkSourceAsGlobalAlter"));
    }
    return QVariant();
}

}  // namespace zylsp
