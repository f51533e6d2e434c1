// ctlWorkspace: objects described by an object payload become root objects, and the
// workspace mode follows from the status of a root object.

#include "ctlWorkspace.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "cKeysValues.h"
#include "ctlMainPane.h"

#include "ModGeneral.h"
#include "modOleDragDrop.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlNode.h"

namespace zylsp {

namespace {

// Turns the objects of an XML payload into roots of the workspace and derives the workspace mode
// from a root's status. AddObjectToMain reads the payload, checks its type against the
// workspace's, replaces files, hard copies and markup files by their document through
// GetRelatedDoc, and adds what is not yet in the keys and values list. SetModeByXmlRoot stores the
// mode that rootsModeOf finds, while GetModeByXmlRoot only returns it. A VbError caught in these
// methods is shown to the user and does not reach the caller.
bool rootsStandsForDocument(const QString& type) {
    return type == QLatin1String("MARKUP_FILE") || type == QLatin1String("HARD_COPY") || type == QLatin1String("FILE");
}

// "Released" for a released, changing or obsolete object of the three types with a mode,
// "Work-in-progress" for any other status; "" for other types.
QString rootsModeOf(const QString& xmlData, bool& known) {
    // Tells a type without a mode from one that has it; it turns true only once the type is DOC,
    // ITEM or FOLDER.
    known = false;
    zyl::XmlDocument doc;
    // Text that does not load gives "" quietly, whereas a loaded payload lacking its type or
    // status raises an error.
    if (!doc.loadXML(xmlData))
        return QString();
    const zyl::XmlNode typeNode = doc.selectSingleNode(QStringLiteral("//OBJECT_TYPE"));
    if (typeNode.isNull())
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The payload has no OBJECT_TYPE"));
    const zyl::XmlNamedNodeMap attrs = typeNode.attributes();
    if (attrs.length() < 1)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("OBJECT_TYPE has no value"));
    // The value of the first attribute is taken whatever its name, and it names the status
    // element: type DOC leads to "//DOC.STATUS/@Value".
    const QString type = attrs.item(0).value();
    const zyl::XmlNode statusNode = doc.selectSingleNode(QStringLiteral("//") + type + QStringLiteral(".STATUS/@Value"));
    if (statusNode.isNull())
        zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                     QStringLiteral("Object variable or With block variable not set (no %1.STATUS)").arg(type));
    const QString status = statusNode.value();
    if (type != QLatin1String("DOC") && type != QLatin1String("ITEM") && type != QLatin1String("FOLDER"))
        return QString();
    known = true;
    if (status == QLatin1String("RELEASED") || status == QLatin1String("UNDER_CHANGE") || status == QLatin1String("OBSOLETE"))
        return QStringLiteral("Released");
    return QStringLiteral("Work-in-progress");
}

}  // namespace

// For callers that need no results: the locals take what the other overload writes back. The
// object type is passed empty, so that overload does not refresh the panes.
bool ctlWorkspace::AddObjectToMain(const QString& strDataAsXml) {
    QString data = strDataAsXml;
    QString object;
    QVariant keys, values;
    return AddObjectToMain(data, object, keys, values);
}

bool ctlWorkspace::AddObjectToMain(QString& strDataAsXml, QString& mstrObject, QVariant& ObjectKeys,
                                   QVariant& ObjectValues) {
    try {
        // Must be read before mstrObject is overwritten with the payload's type; it decides about
        // the refresh at the end.
        const bool typePassed = !mstrObject.isEmpty();
        zyl::Collection objects;
        QString objectType;
        modOleDragDrop::GetObjectsFromXML(strDataAsXml, ObjectKeys, objects, objectType);
        mstrObject = objectType;
        // A generic workspace takes on the type of the payload, which has to happen before the
        // comparison below.
        if (SpaceObject() == QLatin1String("GENERIC_OBJECT"))
            setSpaceObject(objectType);
        // Files, hard copies and markup files may differ from the workspace's type, since the loop
        // replaces them by their document.
        if (SpaceObject() != objectType && !rootsStandsForDocument(objectType)) {
            zyl::MsgBox(strResString(QStringLiteral("MSG_MOWS_DIFF_TEMPLATE")), zyl::vb::OKOnly | zyl::vb::Critical,
                        strResString(QStringLiteral("MSG_MOWS_TITLE")));
            return false;
        }
        bool added = false;
        cKeysValues* list = keysValuesList();
        for (const QVariant& objectValues : objects.items()) {
            ObjectValues = objectValues;
            if (rootsStandsForDocument(objectType)) {
                // The object stands for the document it belongs to.
                QString status;
                const QVariant document = GetRelatedDoc(objectType, objectValues, status);
                // The mode follows the document's status: UNDEFINED gives "Work-in-progress",
                // RELEASED gives "Released". When GetRelatedDoc found nothing, status is still
                // empty and the mode is cleared.
                if (m_strSpaceType == QLatin1String("DOC_STRUCTURE")) {
                    if (status == QLatin1String("UNDEFINED"))
                        m_strSpaceMode = QStringLiteral("Work-in-progress");
                    else if (status == QLatin1String("RELEASED") || status == QLatin1String("UNDER_CHANGE"))
                        m_strSpaceMode = QStringLiteral("Released");
                    else
                        m_strSpaceMode.clear();
                    // The start values are asked for only while the main pane has no effectivity
                    // date; if AskSpaceInitVals returns false, the whole call ends.
                    if (m_mainPane->getEffectivityDate().isEmpty() &&
                        !AskSpaceInitVals())
                        return false;
                }
                if (!zyl::IsArray(document)) {
                    const zyl::VbArray file = zyl::toArray(objectValues);
                    // The bounds are checked because the message needs two values: a file with the
                    // single value "A" gives "A" and "".
                    const int first = file.lbound();
                    const QString value0 = file.ubound() >= first ? zyl::vbText(file.at(first)) : QString();
                    const QString value1 = file.ubound() >= first + 1 ? zyl::vbText(file.at(first + 1)) : QString();
                    // "MSG_FILE_RELATED_DOC_NOT_FOUND", "MSG_HARD_COPY_…" or "MSG_MARKUP_FILE_…"
                    const QString message = QStringLiteral("MSG_") + objectType + QStringLiteral("_RELATED_DOC_NOT_FOUND");
                    zyl::MsgBox(strResString2(message, {value0, value1}), zyl::vb::OKOnly | zyl::vb::Critical,
                                strResString2(QStringLiteral("TTL_FAILED_OPEN_OBJECT_IN_WORKSPACE"),
                                            {strResString(QStringLiteral("LBL_") + objectType)}));
                    return false;
                }
                // From here on the document's keys and values replace those of the file, so the
                // duplicate test and the list see the document. Both must change together, as they
                // are matched as a pair.
                ObjectValues = document;
                ObjectKeys =
                    zyl::objectAs<IObjectDefinitions>(zyl::toObject(hostValue("objOBJ_def")))->getObjectKeys(QStringLiteral("DOC"));
            }
            const zyl::VbArray array = zyl::toArray(ObjectValues);
            // The bounds are compared first so that an empty array is not indexed; it counts as
            // having no key value.
            const bool firstEmpty = array.ubound() < array.lbound() || zyl::vbText(array.at(array.lbound())).isEmpty();
            // An object already in the workspace or without a first key value is passed over
            // without a message, and the loop goes on.
            if (!IsObjectInSpace(ObjectKeys, ObjectValues) && !firstEmpty) {
                list->Add(ObjectKeys, ObjectValues, QString());
                added = true;
            }
        }
        // One refresh after the loop serves all added roots; it is left out when the caller passed
        // no type or nothing was added.
        if (typePassed && added)
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        // With several objects in the payload, the last one handled becomes the structure's root,
        // even if it was in the list before.
        if (m_strMainType == QLatin1String("STRUCTURE")) {
            m_vObjectKeysRoot = ObjectKeys;
            m_vObjectValuesRoot = ObjectValues;
        }
        // setIsDirty still keeps an attached workspace clean.
        if (m_bNewSpace)
            setIsDirty(true);
        // True means that the payload was handled, not that a root was added: a payload holding
        // only known objects also ends here.
        return true;
    } catch (const zyl::VbError& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:AddObjectToMain"));
        return false;
    }
}

void ctlWorkspace::SetModeByXmlRoot(const QString& xmlData) {
    try {
        bool known = false;
        const QString mode = rootsModeOf(xmlData, known);
        // Other types, and text that does not load, leave the present mode and title alone.
        if (!known)
            return;
        m_strSpaceMode = mode;
        RaiseWorkspaceEvent(QString(), QStringLiteral("UPDATE_TITLE_SPACE"));
    } catch (const zyl::VbError& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:SetModeByXmlRoot"));
    }
}

// Changes nothing in the workspace. An empty result can mean a type without a mode, text that does
// not load, or an error already shown.
QString ctlWorkspace::GetModeByXmlRoot(const QString& xmlData) {
    try {
        bool known = false;
        return rootsModeOf(xmlData, known);
    } catch (const zyl::VbError& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:GetModeByXmlRoot"));
        return QString();
    }
}

}  // namespace zylsp
