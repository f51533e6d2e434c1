// ctlWorkspace: revisions and projects. Opening objects in other workspaces, check-in and
// check-out with their undo, the selective check-out, obsolete and restore, make root, the
// change of project, and the effectivity of an object asked for a new structure workspace.
//
// Members of neighbouring areas that these commands call directly: GetSelectionState
// (ctlWorkspace_Navigation.cpp), createXmlBySelectedObject, getMethodResultValues and
// getValuesFromXml (ctlWorkspace_LinkSource.cpp), AskSpaceInitValsAndUpdateWS
// (ctlWorkspace_Navigation.cpp) of this control, IsNodeRoot of the main pane.

#include "ctlWorkspace.h"
#include "IHostServices.h"
#include "IMainProgram.h"
#include "ICommWrapper.h"
#include "ObjectAs.h"
#include "IRequest.h"

#include "cKeysValues.h"
#include "clsChangeProject.h"
#include "ctlMainPane.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsDate.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"
#include "modLog.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "rowset/Recordset.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlText.h"
#include "ResourceTexts.h"

#include <QDate>

namespace zylsp {

namespace {

// The check-in, check-out, undo and obsolete commands below go to this one component through
// callFunctionPlugin; the method name passed beside it picks the operation.
const char kVersionsProgId[] = "zylfuncversions.Iclsfuncversions";

// Shows the hourglass for the life of the object, the default pointer after.
class VersionsWaitPointer {
public:
    VersionsWaitPointer() { ModGeneral::SetMousePointer(11); }
    // Runs on early returns and while an exception unwinds as well, so the default pointer is back
    // before a catch block shows its error box.
    ~VersionsWaitPointer() { ModGeneral::SetMousePointer(0); }
    // A copy would reset the pointer when it is destroyed, while the original is still meant to
    // show the hourglass.
    VersionsWaitPointer(const VersionsWaitPointer&) = delete;
    VersionsWaitPointer& operator=(const VersionsWaitPointer&) = delete;
};

QString versionsText(const QVariant& value) { return zyl::vbText(value); }

// Turns anything that is not an array into an empty one, so callers can take toStringList() and
// value(1) without a test of their own; a missing second element then reads as an empty string.
zyl::VbArray versionsArray(const QVariant& value) {
    return zyl::IsArray(value) ? zyl::toArray(value) : zyl::VbArray::fromStrings({});
}

// A key-value array as long as the key names, holding the first two values of an outcome.
QVariant versionsKeyValues(const QVariant& keyNames, const zyl::VbArray& outcome) {
    // At least two places are needed because the first two values are written below whatever the
    // key names hold. Three key names give an array 0 to 2 whose last value stays empty; one key
    // name, or none, still gives 0 to 1.
    const int count = qMax(2, int(versionsArray(keyNames).toStringList().size()));
    zyl::VbArray values = zyl::VbArray::make1(0, count - 1);
    for (int i = 0; i < count; ++i) values.set(i, QString());
    // The outcome is read relative to its lower bound, so it may start at 0 or 1. It must hold at
    // least two elements; the callers skip shorter outcomes before they come here.
    values.set(0, versionsText(outcome.at(outcome.lbound())));
    values.set(1, versionsText(outcome.at(outcome.lbound() + 1)));
    return zyl::vbArray(values);
}

}  // namespace

// The one way by which this code opens a workspace. It raises an error when there is no Host, and
// OpenInWorkspace passes that error on to its caller because it has no catch of its own.
void ctlWorkspace::addWorkspaceToHost(const QString& document) {
    QObject* host = Host();
    if (!host)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no Host."));
    zyl::objectAs<IWorkspaceOpener>(host, QStringLiteral("the workspace's Host"))->AddWorkspace(document);
}

// ---- Opening objects in other workspaces ----------------------------------------------------

void ctlWorkspace::OpenInCollection() {
    // The full overload takes the type by reference and writes the default into it, so a variable
    // is needed here. The null keys make versionsOpenDefaults take the current row.
    QVariant type = QString();
    OpenInCollection(QVariant(), QVariant(), type);
}

namespace {
// Whether the single-object element of a row carries the object's status ("<ITEM.STATUS
// Value = ...").
bool versionsRootsCarryStatus(const QString& roots) {
    // Works in two steps: the type is read from OBJECT_TYPE, then the status element named after
    // that type is looked up, so type DOC leads to //DOC.STATUS/@Value. The presence of the
    // attribute decides, not its content: an empty status still counts. Text that does not parse,
    // or names no type, gives false.
    zyl::XmlDocument doc;
    if (!doc.loadXML(roots))
        return false;
    const zyl::XmlNode typeNode = doc.selectSingleNode(QStringLiteral("//OBJECT_TYPE/@Value"));
    if (typeNode.isNull() || typeNode.value().isEmpty())
        return false;
    return !doc.selectSingleNode(QStringLiteral("//") + typeNode.value() + QStringLiteral(".STATUS/@Value")).isNull();
}
}  // namespace

void ctlWorkspace::OpenInStructure() {
    QVariant type = QString();
    OpenInStructure(QVariant(), QVariant(), type, QString());
}

void ctlWorkspace::OpenInMOW() {
    QVariant type = QString();
    OpenInMOW(QVariant(), QVariant(), type);
}

namespace {

// The defaults of the open-in commands: the workspace's type, and the current row's keys
// when no keys are given (a value array given without keys is not used).
void versionsOpenDefaults(ctlWorkspace* ws, QVariant& keys, QVariant& values, QVariant& type) {
    // The type has to be settled first because the key names below are derived from it. It is a
    // reference, so the default also reaches the variable of the command's caller.
    if (versionsText(type).isEmpty())
        type = ws->SpaceObject();
    // The test is on the keys alone. When they are not an array, both keys and values are
    // replaced, so the two always describe the same row.
    if (!zyl::IsArray(keys)) {
        keys = ws->getKeysForObject(versionsText(type));
        values = ws->getValuesFromTree(keys);
    }
}

// Builds the layout that selections use too: item 1 holds the key names, and the value arrays
// follow from item 2. SplitSelection relies on the same order.
zyl::Collection versionsOneObject(const QVariant& keys, const QVariant& values) {
    zyl::Collection objects;
    objects.Add(keys);
    objects.Add(values);
    return objects;
}

QString versionsRootsXml(ctlWorkspace* ws, const QVariant& keys, const zyl::Collection& objects, const QString& type) {
    return ws->createXmlBySelectedObject(keys, zyl::vbCollection(objects), type);
}

}  // namespace

void ctlWorkspace::OpenInCollection(const QVariant& arrKeys, const QVariant& arrValues, QVariant& strObjectType) {
    try {
        QVariant keys = arrKeys, values = arrValues;
        versionsOpenDefaults(this, keys, values, strObjectType);
        const QString type = versionsText(strObjectType);
        zyl::Collection objects;
        // In the state "MRS" the whole selection goes into the new collection; in other states it
        // holds the one object given by the caller or taken from the current row.
        if (GetSelectionState() == QLatin1String("MRS"))
            objects = zyl::toCollection(collSelectedObjects());
        else
            objects = versionsOneObject(keys, values);
        const QString roots = versionsRootsXml(this, keys, objects, type);
        // The workspace kind is the type with a suffix, so ITEM gives ITEM_COLLECTION. Mode and
        // the three dates stay empty here; OpenInStructure is the command that fills them.
        addWorkspaceToHost(buildWorkspaceInfoXml(type + QStringLiteral("_COLLECTION"), roots, QString(), QString(),
                                                 QString(), QString()));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:OpenInCollection"));
    }
}

// With a mode the caller names the object: its key names and a value collection (item 2
// the values). The effectivity is asked with the first object's value array, not with the
// collection itself, so that "GetEffectiveDate" carries the object's keys.
void ctlWorkspace::OpenInStructure(const QVariant& arrKeys, const QVariant& arrValues, QVariant& strObjectType,
                                   const QString& strMode) {
    try {
        QVariant keys = arrKeys, values = arrValues;
        versionsOpenDefaults(this, keys, values, strObjectType);
        const QString type = versionsText(strObjectType);
        QString roots, mode;
        QVariant dateValues = values;
        if (!strMode.isEmpty()) {
            // A caller may pass a ready collection or a plain value array; the array is wrapped so
            // that the lines below can work on a collection in both cases.
            zyl::Collection objects = zyl::IsCollection(values) ? zyl::toCollection(values) : versionsOneObject(keys, values);
            roots = versionsRootsXml(this, keys, objects, type);
            mode = strMode;
            // Item 1 is the place of the key names, so the first object's values are item 2. A
            // collection with fewer items leaves the date request without values.
            dateValues = objects.Count() >= 2 ? objects.item(2) : QVariant();
        } else {
            // Without a mode the selected object itself supplies the root, and the status in that
            // XML can then decide the mode.
            roots = createXmlBySelectedObject(zyl::vbMissing(), zyl::vbMissing(), QString());
            // A row that shows no status (a multi-object tree has no status column) opens in
            // this workspace's own mode, Released when it has none, where reading the status
            // from the row ended in error 91 and opened nothing.
            if (versionsRootsCarryStatus(roots))
                mode = GetModeByXmlRoot(roots);
            else
                mode = m_strSpaceMode.isEmpty() ? QStringLiteral("Released") : m_strSpaceMode;
        }
        QString shown, from, thru;
        // The three strings start empty and stay so when no effectivity can be obtained. That does
        // not stop the command: the structure still opens, without dates.
        formatDateResult(type, mode, keys, dateValues, shown, from, thru);
        addWorkspaceToHost(buildWorkspaceInfoXml(type + QStringLiteral("_STRUCTURE"), roots, mode, shown, from, thru));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:OpenInStructure"));
    }
}

void ctlWorkspace::OpenInMOW(const QVariant& arrKeys, const QVariant& arrValues, QVariant& strObjectType) {
    try {
        QVariant keys = arrKeys, values = arrValues;
        versionsOpenDefaults(this, keys, values, strObjectType);
        // One object is passed even when several rows are selected, unlike OpenInCollection, which
        // can take the whole selection.
        const QString roots = versionsRootsXml(this, keys, versionsOneObject(keys, values), versionsText(strObjectType));
        addWorkspaceToHost(buildWorkspaceInfoXml(QStringLiteral("MULTI_OBJECT_TREE"), roots, QString(), QString(), QString(),
                                                 QString()));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:OpenInGOT"));
    }
}

void ctlWorkspace::OpenInWorkspace(const QString& xmlData) {
    // Keeps this workspace's own kind: ITEM with main type STRUCTURE gives ITEM_STRUCTURE. There
    // is no catch here, so a missing Host is reported by the caller.
    addWorkspaceToHost(buildWorkspaceInfoXml(SpaceObject() + QLatin1Char('_') + MainType(), xmlData, QString(), QString(),
                                             QString(), QString()));
}

// A workspace with unsaved changes first asks the main program's save question (the Host's
// AskSaveSpace: Yes saves, No discards, Cancel keeps everything as it is); only then is it
// marked clean, the new workspace opened and "CLOSE" raised. Marking it clean without
// asking, as described, would throw the user's changes away unasked.
void ctlWorkspace::openInWorkspaceAndUnload(const QString& xmlData) {
    try {
        if (IsDirty()) {
            // Answer 1 saves and 2 discards. Any other value, Cancel included, leaves before
            // anything has been changed.
            const qint32 answer =
                zyl::CLng(zyl::CallByName(Host(), QStringLiteral("AskSaveSpace"), {SpaceCaption()}));
            if (answer != 1 && answer != 2)
                return;
            if (answer == 1) {
                // Save is called without looking at a result; whether it worked is judged by the
                // dirty flag it leaves behind.
                Save();
                if (IsDirty())
                    return;  // not saved: nothing is opened or closed
            }
        }
        setIsDirty(false);
        // The text is handed on unchanged, so it must already be a complete workspace document;
        // OpenInWorkspace, by contrast, wraps its XML first. An error here skips the "CLOSE" event
        // below, so this workspace stays open.
        addWorkspaceToHost(xmlData);
        RaiseWorkspaceEvent(KEY(), QStringLiteral("CLOSE"));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:openInWorkspaceAndUnload"));
    }
}

// ---- Effectivity of an object ----------------------------------------------------------------

bool ctlWorkspace::GetObjEffByKeys(const QString& ObjectType, const QVariant& arrKeys, const QVariant& arrKeysValues,
                                   const QString& strMode, QString& strResultCode, QString& strXmlExistObj,
                                   QString& strErrorMsg) {
    try {
        clsUtils utils;
        // The request names the object by its keys as IN_OBJECT and asks for the same type back as
        // OUT_OBJECT. The type is encoded because it is placed inside an attribute.
        const QString objects = QStringLiteral("<OBJECTS>") +
                                utils.getObjByKeysAsXml(ObjectType, arrKeys, arrKeysValues, QStringLiteral("IN_OBJECT"), QString()) +
                                QStringLiteral("<OUT_OBJECT ID=\"") + zyl::xmlEncode(ObjectType) +
                                QStringLiteral("\"></OUT_OBJECT></OBJECTS>");
        const QString upper = strMode.trimmed().toUpper();
        // An empty mode and "Work-in-progress", in whatever case, are sent as WIP. Other modes go
        // out in upper case, so "Released" becomes RELEASED.
        const QString mode = upper.isEmpty() || upper == QLatin1String("WORK-IN-PROGRESS") ? QStringLiteral("WIP") : strMode;
        clsRequestWrapper request;
        request.setobjects(objects);
        request.setparams(QStringLiteral("<PARAMS><Mode>") + zyl::xmlEncode(mode.toUpper()) + QStringLiteral("</Mode></PARAMS>"));
        // The list also carries results back: after the call, element 1 is read as the result code
        // and element 2 as the error text.
        QVariantList args{request.buildrequest(QStringLiteral("GetEffectiveDate")), QString(), QVariant()};
        strXmlExistObj = versionsText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(ZYLCommWrapper()), args));
        strResultCode = versionsText(args.value(1)).toUpper();
        // A success code with an empty reply counts as a failure, because callers need the XML. On
        // both ways out the server's code is replaced by plain OK or ERROR, which is what
        // formatDateResult compares with.
        if (clsCommWrapper2::IsSuccessCode(strResultCode) && !strXmlExistObj.isEmpty()) {
            strResultCode = QStringLiteral("OK");
            return true;
        }
        strResultCode = QStringLiteral("ERROR");
        strErrorMsg = versionsText(args.value(2));
        return false;
    } catch (...) {
        // An error is logged without a message box and returned as false. The result code keeps
        // what it held when the error occurred, so callers should start with an empty one, as
        // formatDateResult does.
        qCWarning(zyl::lcWorkspace()) << "ctlWorkspace:GetObjEffByKeys:" << zyl::currentError().description();
        return false;
    }
}

QString ctlWorkspace::buildPasteArray(const QString& objectType, const QString& mode, const QVariant& keys,
                                      const QVariant& values, QString& resultCode) {
    // The error text and the true or false answer are dropped here. The reply may hold text even
    // when the request failed, so a caller must look at resultCode before using it.
    QString reply, error;
    GetObjEffByKeys(objectType, keys, values, mode, resultCode, reply, error);
    return reply;
}

void ctlWorkspace::formatDateResult(const QString& objectType, const QString& mode, const QVariant& keys,
                                    const QVariant& values, QString& dateShown, QString& dateFrom, QString& dateThru) {
    try {
        QString code;
        const QString reply = buildPasteArray(objectType, mode, keys, values, code);
        // Without an OK the caller's three dates stay as they were passed in; even today's date is
        // not filled in then.
        if (code != QLatin1String("OK"))
            return;
        zyl::XmlDocument doc;
        if (!doc.loadXML(reply))
            return;
        // Each element is read on its own: one the reply lacks leaves the caller's value, so a
        // missing shown date no longer skips the effectivity dates after it (and the other way
        // round). Without a shown date and a date, the shown date is today in the server form,
        // written from the date itself rather than re-read from a text in the user's format.
        auto element = [&](const char* name, QString& target) {
            const zyl::XmlNode node = doc.selectSingleNode(QStringLiteral("//DeResult/") + QLatin1String(name));
            if (node.isNull())
                return false;
            // An element that is present but empty does overwrite the target with an empty text;
            // an absent one leaves it alone.
            target = node.text();
            return true;
        };
        QString shown;
        element("DATE_DISPLAY", shown);
        // The order is DATE_DISPLAY, then DATE, then today. An empty DATE_DISPLAY is treated like
        // a missing one, so a reply with only DATE filled shows that date.
        if (shown.isEmpty())
            element("DATE", shown);
        dateShown = shown.isEmpty() ? clsDate().ToServerDate(QDate::currentDate()) : shown;
        element("DATE_EFF_FROM", dateFrom);
        element("DATE_EFF_THRU", dateThru);
    } catch (...) {
        // Dates are an addition to the opening of a structure, so a failure here is logged and
        // OpenInStructure goes on.
        qCWarning(zyl::lcWorkspace()) << "ctlWorkspace:formatDateResult:" << zyl::currentError().description();
    }
}

// ---- Selection ---------------------------------------------------------------------------------

void ctlWorkspace::SplitSelection(QVariant& keyNames, zyl::Collection& values) {
    // Cleared first, so rows that the caller's collection held before cannot mix with the
    // selection, even when nothing is selected.
    values = zyl::Collection();
    const QVariant selected = collSelectedObjects();
    if (!zyl::IsCollection(selected)) {
        keyNames = QVariant();
        return;
    }
    const zyl::Collection all = zyl::toCollection(selected);
    // Collections count from 1, and item 1 is the array of key names. A selection of four items
    // therefore gives the key names and three value rows; an empty one gives a null key variant
    // and no rows.
    keyNames = all.Count() >= 1 ? all.item(1) : QVariant();
    for (int i = 2; i <= all.Count(); ++i)
        values.Add(all.item(i));
}

// ---- Check-in and check-out ----------------------------------------------------------------

void ctlWorkspace::CheckIn() { CheckInObject(); }
// The flag ends up in the workspace parameter MAJOR, as "FALSE" here and "TRUE" for CheckOutMajor.
// These menu-style commands drop the result; the object methods behind them report errors
// themselves.
void ctlWorkspace::CheckOut() { CheckOutObject(false); }
void ctlWorkspace::CheckOutMajor() { CheckOutObject(true); }
// The value returned by the object method distinguishes refusal and error, but this command has no
// use for it.
void ctlWorkspace::UndoCheckIn() { UndoCheckInObject(); }
void ctlWorkspace::UndoCheckOut() { UndoCheckOutObject(); }

namespace {

// The plug-in call is given the selection through these parameters, not as arguments. They are
// reset after the call, so each command has to store them again, directly before
// callFunctionPlugin.
void versionsStoreParams(ctlWorkspace* ws, const QVariant& keys, const QVariant& values) {
    ws->SetWorkspaceParam(QStringLiteral("ARR_OBJ_KEYS"), keys);
    ws->SetWorkspaceParam(QStringLiteral("ARR_OBJ_VALUES"), values);
    ws->SetWorkspaceParam(QStringLiteral("OBJECT_TYPE"), ws->SpaceObject());
    QObject* host = ws->Host();
    // Without a Host the parameter is set to an empty object reference rather than left out, so no
    // earlier value can remain in it.
    ws->SetWorkspaceParam(QStringLiteral("RESOURCE_OBJ"),
                          host ? zyl::vbObject(zyl::hostSharedRes(host)) : zyl::vbObject(nullptr));
}

}  // namespace

bool ctlWorkspace::isRootRowSelected() {
    const zyl::FlexGridModel* grid = m_mainPane ? m_mainPane->TreeExplorer()->model() : nullptr;
    if (!grid)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no main pane."));
    // Fixed rows are the headings and rows count from 0, so the first row below them is the root:
    // with one fixed row, that is row 1.
    return grid->Row() == grid->FixedRows();
}

// Guards the commands that work on the selection. It shows its message and returns false only when
// there are rows and each of them is an array without a first key value.
bool ctlWorkspace::selectionHoldsSpaceObjects(const zyl::Collection& values) {
    // No rows means nothing can be judged here, so the command is let through.
    if (values.Count() == 0)
        return true;
    for (const QVariant& row : values.items()) {
        if (!zyl::IsArray(row))
            return true;
        const zyl::VbArray keys = zyl::toArray(row);
        // One row with a first key is enough. A mixed selection of the workspace's objects and
        // other rows therefore passes as a whole, including the rows without a key.
        if (keys.count() > 0 && !zyl::vbText(keys.at(keys.lbound())).isEmpty())
            return true;
    }
    // A structure lists objects of other types below its own; their rows hold no key of the
    // workspace's type. Sent on, the command went to the server with empty keys or did
    // nothing at all without a word.
    const QString object = SpaceObject();
    // The label is used for the message when the resources have one; otherwise the bare type name
    // stands in, so the text never has a gap.
    const QString label = strResString(QStringLiteral("LBL_") + object);
    const QString name = label.isEmpty() ? object : label;
    zyl::MsgBox(strResString2(QStringLiteral("MSG_ROW_NOT_OF_SPACE_OBJECT"), {name}), zyl::vb::Information,
                strResString2(QStringLiteral("TTL_ROW_NOT_OF_SPACE_OBJECT"), {name}));
    return false;
}

bool ctlWorkspace::CheckInObject() {
    bool done = false;
    try {
        VersionsWaitPointer wait;
        modLog::WriteTrace(QStringLiteral("start Check In Object"), QStringLiteral("zylsp"), QStringLiteral("ctlworkspace"),
                           QStringLiteral("CheckInObject"));
        QVariant keys;
        zyl::Collection values;
        SplitSelection(keys, values);
        // Tested before the parameters are stored, so a selection of foreign rows never reaches
        // the plug-in.
        if (!selectionHoldsSpaceObjects(values))
            return false;
        versionsStoreParams(this, keys, zyl::vbCollection(values));
        done = callFunctionPlugin(QString::fromLatin1(kVersionsProgId), QStringLiteral("CheckInObject")).done;
        if (done) {
            // No keys are passed because a check-in needs none: on the root row the action alone
            // sets the mode, and on other rows nothing follows from it.
            ChangeModeByAction(QStringLiteral("CHECK_IN"), QString(), QString(), QString());
            if (m_strMainType == QLatin1String("STRUCTURE") &&
                m_mainPane->IsNodeRoot()) {
                // A root that has just been checked in goes back to the calculated date, and the
                // date set in the main pane is cleared. This is done for the root of a structure
                // only.
                m_strEffMode = QStringLiteral("CALCULATED_DATE_MODE");
                m_mainPane->setWSEffectiveDate(QString());
                // The start values are asked again only when the workspace is built on exactly one
                // object.
                if (keysValuesList()->Count() == 1) {
                    bool changeMade = false;
                    AskSpaceInitValsAndUpdateWS(false, changeMade);
                }
            }
            // The reload comes last, after the mode and the effective date have been changed, so
            // that it works with the new settings.
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("CheckIn"));
            if (m_strMainType == QLatin1String("STRUCTURE"))
                refreshCreateDropDown();
        }
        modLog::WriteTrace(QStringLiteral("end Check In Object"), QStringLiteral("zylsp"), QStringLiteral("ctlworkspace"),
                           QStringLiteral("CheckInObject"));
        return done;
    } catch (...) {
        SetUIDefParam();
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlworkspace:CheckInObject"));
        return false;
    }
}

// Handles two separate cases. On the root row the action changes this workspace's own mode. On a
// row below it, a check-out in a Released structure can open the object in a second,
// Work-in-progress workspace. Collections and types other than ITEM, DOC and FOLDER are left
// alone.
void ctlWorkspace::ChangeModeByAction(const QString& strAction, const QVariant& varKeys, const QVariant& varValues,
                                      const QString& strObjType) {
    const QString object = SpaceObject();
    if (m_strMainType != QLatin1String("STRUCTURE") ||
        (object != QLatin1String("ITEM") && object != QLatin1String("DOC") && object != QLatin1String("FOLDER")))
        return;
    if (isRootRowSelected()) {
        // Undo commands pass the opposite action: undoing a check-in sends CHECK_OUT, and undoing
        // a check-out sends CHECK_IN. An action other than these two keeps the mode, but the title
        // event is still raised.
        if (strAction == QLatin1String("CHECK_IN"))
            m_strSpaceMode = QStringLiteral("Released");
        else if (strAction == QLatin1String("CHECK_OUT"))
            m_strSpaceMode = QStringLiteral("Work-in-progress");
        RaiseWorkspaceEvent(QString(), QStringLiteral("UPDATE_TITLE_SPACE"));
        return;
    }
    // Below the root, a structure that is not Released needs no second workspace, and a check-in
    // never does.
    if (m_strSpaceMode != QLatin1String("Released") || strAction != QLatin1String("CHECK_OUT"))
        return;
    QObject* host = Host();
    // The Host's OpenChildInNewWS setting switches the offer on. Without a Host, or with the
    // setting off, the user is not asked.
    if (!host || !zyl::CBool(zyl::GetProperty(host, QStringLiteral("OpenChildInNewWS"))))
        return;
    QObject* res = zyl::hostSharedRes(host);
    const QString text = versionsText(
        zyl::resText(res, QStringLiteral("MSG_OPEN_CHCK_OUT_OBJ_IN_WIP_WS"), {strObjType}));
    const QString title = versionsText(
        zyl::resText(res, QStringLiteral("TTL_OPEN_CHCK_OUT_OBJ_IN_WIP_WS"), {strObjType}));
    if (zyl::MsgBox(text, zyl::vb::YesNo, title) != zyl::vb::Yes)
        return;
    zyl::Collection objects;
    // Item 1 is left empty because OpenInStructure gets the key names as a separate argument; it
    // takes the values for the effectivity request from item 2.
    objects.Add(QVariant());
    objects.Add(varValues);
    // A separate variable is needed since OpenInStructure takes the type by reference.
    QVariant type = object;
    OpenInStructure(varKeys, zyl::vbCollection(objects), type, QStringLiteral("Work-in-progress"));
}

bool ctlWorkspace::CheckOutObject(bool major) {
    bool done = false;
    try {
        VersionsWaitPointer wait;
        modLog::WriteTrace(QStringLiteral("start Check Out Object"), QStringLiteral("zylsp"), QStringLiteral("ctlworkspace"),
                           QStringLiteral("CheckOutObject"));
        // Set when at least one refused object was checked out through the manual dialog. The
        // plug-in may then have reported failure overall, yet the tree still has to be refreshed.
        bool manual = false;
        bool noManualCheckOut = false;
        QVariant keys;
        zyl::Collection values;
        SplitSelection(keys, values);
        if (!selectionHoldsSpaceObjects(values))
            return false;
        versionsStoreParams(this, keys, zyl::vbCollection(values));
        SetWorkspaceParam(QStringLiteral("MAJOR"), major ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        // The row the user is on: when its object gets a new revision, the refresh puts the user
        // on the new revision rather than back on the root.
        const QStringList currentValues = versionsArray(m_mainPane->getValuesFromTree(keys)).toStringList();
        // Stays null unless one of the outcomes belongs to the user's current row; the refresh
        // then keeps its normal target.
        QVariant currentNewValues;
        const PluginCall call = callFunctionPlugin(QString::fromLatin1(kVersionsProgId), QStringLiteral("CheckOutObject"));
        done = call.done;
        // Each outcome holds, counted from its lower bound, two key values with the revision
        // second, the result code, and for a refusal a message and one more value that the manual
        // check-out is given.
        if (call.created && zyl::IsCollection(call.collObjects)) {
            for (const QVariant& item : zyl::toCollection(call.collObjects).items()) {
                const zyl::VbArray outcome = versionsArray(item);
                // The two key values and the code must be there. Bounds 0 to 1 give a difference
                // of 1 and are skipped; 0 to 2 pass.
                if (outcome.ubound() - outcome.lbound() < 2)
                    continue;
                const QVariant oldValues = versionsKeyValues(keys, outcome);
                const QString code = versionsText(outcome.at(outcome.lbound() + 2));
                QString revision;
                // Every code but a success is a refusal ("ERROR" too: read as a check-out it
                // looked for a new revision that was never made).
                if (!clsCommWrapper2::IsSuccessCode(code)) {
                    const QString message = versionsText(outcome.at(outcome.lbound() + 3));
                    // Only a refusal whose message contains this code leads to the manual
                    // check-out. Other refusals are passed over, as are later ones once the
                    // component could not be created.
                    if (!message.contains(QLatin1String("E-010108")) || noManualCheckOut)
                        continue;
                    // A component that cannot be created is reported once, by the creation's own
                    // box (a second report of the same failure through the trap told the user
                    // nothing new); the other refused objects are then passed over.
                    const std::shared_ptr<QObject> manualCheckOut =
                        ModGeneral::CreateComponent(QStringLiteral("zylManualCheckOut.iclsManualCheckOut"));
                    if (!manualCheckOut) {
                        noManualCheckOut = true;
                        continue;
                    }
                    QVariantList args{SpaceObject(), keys, oldValues, outcome.at(outcome.lbound() + 4), major, false};
                    // When the dialog reports false, this object keeps its revision and the loop
                    // goes on with the next one.
                    if (!zyl::CBool(zyl::CallByName(manualCheckOut.get(), QStringLiteral("ShowManualCheckOut"), args)))
                        continue;
                    const QString answer =
                        versionsText(zyl::CallByName(manualCheckOut.get(), QStringLiteral("GetManualCheckOutResult"), {}));
                    // The array is given one empty place per key name before it is filled from the
                    // XML. A revision that is not found thus reads as an empty string.
                    QVariant newValues = zyl::vbArray(zyl::VbArray::fromStrings(QStringList(versionsArray(keys).toStringList().size())));
                    getValuesFromXml(answer, keys, newValues);
                    revision = versionsArray(newValues).toStringList().value(1);
                    manual = true;
                } else {
                    // The two key values joined without a separator identify this object's part of
                    // the reply: "P1" and "A" look for "P1A".
                    const QString methodId = versionsText(outcome.at(outcome.lbound())) + versionsText(outcome.at(outcome.lbound() + 1));
                    const QVariant newValues = getMethodResultValues(zyl::CStr(call.result), methodId, keys);
                    revision = versionsArray(newValues).toStringList().value(1);
                }
                // Called while oldValues still names the old revision, because that is how the
                // stored keys to be changed are found. The copy made next carries the new revision
                // for the steps after it.
                updateRevisionInKeys(keys, oldValues, revision);
                zyl::VbArray updated = zyl::toArray(oldValues);
                updated.set(updated.lbound() + 1, revision);
                // All values must agree, in the same order. A current row without values never
                // becomes the target of the refresh.
                if (!currentValues.isEmpty() && versionsArray(oldValues).toStringList() == currentValues)
                    currentNewValues = zyl::vbArray(updated);
                // Runs once for each object that was checked out, so in a Released structure a
                // selection below the root can bring up the question once per object.
                ChangeModeByAction(QStringLiteral("CHECK_OUT"), keys, zyl::vbArray(updated), SpaceObject());
            }
        }
        // Has to come before RefreshWorkSpace, since it sets the row that the next refresh returns
        // to.
        if ((done || manual) && !currentNewValues.isNull())
            m_mainPane->restoreNextRefreshTo(keys, currentNewValues);
        if (done) {
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("CheckOut"));
            // After a check-out the workspace is marked as changed, except for a structure whose
            // current node is not its root.
            if (m_strMainType != QLatin1String("STRUCTURE"))
                setIsDirty(true);
            else if (m_mainPane->IsNodeRoot())
                setIsDirty(true);
        } else if (manual) {
            // Reached when the plug-in call as a whole did not succeed but the manual dialog did
            // for some object. The new revision exists all the same, so the tree is reloaded.
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("CheckOut"));
            if (m_strMainType == QLatin1String("STRUCTURE"))
                refreshCreateDropDown();
        }
        modLog::WriteTrace(QStringLiteral("End Check Out Object"), QStringLiteral("zylsp"), QStringLiteral("ctlworkspace"),
                           QStringLiteral("CheckOutObject"));
        return done;
    } catch (...) {
        SetUIDefParam();
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlworkspace:CheckOutObject"));
        return false;
    }
}

// The parameters are reset after an error too (the plug-in call resets them on every way
// out), so no parameter of this command reaches the next plug-in.
QVariant ctlWorkspace::UndoCheckInObject() {
    try {
        VersionsWaitPointer wait;
        QVariant keys;
        zyl::Collection values;
        SplitSelection(keys, values);
        if (!selectionHoldsSpaceObjects(values))
            return false;
        versionsStoreParams(this, keys, zyl::vbCollection(values));
        const bool done = callFunctionPlugin(QString::fromLatin1(kVersionsProgId), QStringLiteral("UndoCheckInObject")).done;
        if (done) {
            // Undoing a check-in puts the object back in work, hence CHECK_OUT. If this leads to a
            // new workspace, the empty keys make versionsOpenDefaults use the current row.
            ChangeModeByAction(QStringLiteral("CHECK_OUT"), QString(), QString(), QString());
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("UndoCheckIn"));
        }
        return done;
    } catch (...) {
        SetUIDefParam();
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlworkspace:UndoCheckInObject"));
        // An empty value marks an error, where false means that the undo was not done.
        return QVariant();
    }
}

QVariant ctlWorkspace::UndoCheckOutObject() {
    try {
        {
            // The selection is tested before the question, so the user is not asked to confirm a
            // command that cannot run on the selected rows.
            QVariant keyNames;
            zyl::Collection selection;
            SplitSelection(keyNames, selection);
            if (!selectionHoldsSpaceObjects(selection))
                return QVariant();
        }
        if (zyl::MsgBox(strResString(QStringLiteral("MSG_UNDO_CHECK_OUT_TAKE_TIME")),
                        zyl::vb::YesNo | zyl::vb::Exclamation, strResString(QStringLiteral("MSG_TITLE_ARE_YOU_SURE"))) !=
            zyl::vb::Yes)
            return QVariant();
        // Created after the question has been answered, so the hourglass does not cover the
        // message box.
        VersionsWaitPointer wait;
        QVariant keys;
        zyl::Collection values;
        SplitSelection(keys, values);
        versionsStoreParams(this, keys, zyl::vbCollection(values));
        // The plug-in method expects one text argument. Its content is not used here, because the
        // reply is taken from call.result; UndoCheckOutObjectOld reads the argument instead.
        QVariantList args{QString()};
        const PluginCall call = callFunctionPlugin(QString::fromLatin1(kVersionsProgId), QStringLiteral("UndoCheckOutObject"), args);
        if (call.created && zyl::IsCollection(call.collObjects)) {
            for (const QVariant& item : zyl::toCollection(call.collObjects).items()) {
                const zyl::VbArray outcome = versionsArray(item);
                // Too short an outcome, or a refusal, leaves the stored revision as it is. The
                // undo has no manual way like the one in CheckOutObject.
                if (outcome.ubound() - outcome.lbound() < 2 ||
                    !clsCommWrapper2::IsSuccessCode(versionsText(outcome.at(outcome.lbound() + 2))))
                    continue;
                const QString methodId = versionsText(outcome.at(outcome.lbound())) + versionsText(outcome.at(outcome.lbound() + 1));
                const QVariant newValues = getMethodResultValues(zyl::CStr(call.result), methodId, keys);
                // The reply names the revision that is valid after the undo. It replaces the
                // undone one in the stored keys, so that the refresh below does not ask for a
                // revision that is gone.
                updateRevisionInKeys(keys, versionsKeyValues(keys, outcome), versionsArray(newValues).toStringList().value(1));
            }
        }
        if (call.done) {
            ChangeModeByAction(QStringLiteral("CHECK_IN"), QString(), QString(), QString());
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("UndoCheckOut"));
        }
        return call.done;
    } catch (...) {
        SetUIDefParam();
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlworkspace:UndoCheckOutObject"));
        return QVariant();
    }
}

// Runs the same plug-in method for one object named by the caller instead of the selection. It
// changes neither mode nor stored revision and does not refresh; UndoCheckOutOld does that with
// the reply.
bool ctlWorkspace::UndoCheckOutObjectOld(const QString& objectType, const QVariant& keyNames, const QVariant& keyValues,
                                         QString& lastResult, QString& reply) {
    try {
        SetWorkspaceParam(QStringLiteral("ARR_OBJ_KEYS"), keyNames);
        SetWorkspaceParam(QStringLiteral("ARR_OBJ_VALUES"), keyValues);
        SetWorkspaceParam(QStringLiteral("OBJECT_TYPE"), objectType);
        QObject* host = Host();
        SetWorkspaceParam(QStringLiteral("RESOURCE_OBJ"),
                          host ? zyl::vbObject(zyl::hostSharedRes(host)) : zyl::vbObject(nullptr));
        QVariantList args{reply};
        const PluginCall call = callFunctionPlugin(QString::fromLatin1(kVersionsProgId), QStringLiteral("UndoCheckOutObject"), args);
        // The plug-in writes its answer into the argument list, so it is copied back to the caller
        // even when the undo failed.
        reply = versionsText(args.value(0));
        // Cleared for each call, since UndoCheckOutOld reads it afterwards and an earlier refusal
        // must not suppress a new message.
        m_bLastUndoRefusalShown = false;
        if (!call.done) {
            lastResult = versionsText(call.LastResult);
            // The versions component shows the server's refusals itself; what it answered
            // without a refusal text (nothing sent, no answer) has not been shown.
            if (zyl::IsCollection(call.collObjects))
                for (const QVariant& item : zyl::toCollection(call.collObjects).items()) {
                    const zyl::VbArray outcome = versionsArray(item);
                    // The refusal text is the fourth element, so a difference of at least 3
                    // between the bounds is required before it is read. One outcome with a text is
                    // enough to set the flag.
                    if (outcome.ubound() - outcome.lbound() >= 3 && !versionsText(outcome.at(outcome.lbound() + 3)).isEmpty())
                        m_bLastUndoRefusalShown = true;
                }
        }
        return call.done;
    } catch (...) {
        SetUIDefParam();
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlworkspace:UndoCheckOutObjectOld"));
        return false;
    }
}

void ctlWorkspace::UndoCheckInOld() {
    try {
        VersionsWaitPointer wait;
        // CBool turns the empty value returned after an error into false, so the steps below
        // follow a successful undo only.
        if (zyl::CBool(UndoCheckInObject())) {
            ChangeModeByAction(QStringLiteral("CHECK_OUT"), QString(), QString(), SpaceObject());
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        }
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:UndoCheckInOld"));
    }
}

// A failure of the plug-in is shown with its LastResult, so the user learns why nothing
// changed instead of seeing nothing happen; a refusal of the server that the versions
// component has already shown is not shown twice.
void ctlWorkspace::UndoCheckOutOld() {
    try {
        if (zyl::MsgBox(strResString(QStringLiteral("MSG_UNDO_CHECK_OUT_TAKE_TIME")),
                        zyl::vb::YesNo | zyl::vb::Exclamation, strResString(QStringLiteral("MSG_TITLE_ARE_YOU_SURE"))) !=
            zyl::vb::Yes)
            return;
        VersionsWaitPointer wait;
        // Works on the current row alone and ignores a wider selection, unlike UndoCheckOutObject.
        const QVariant keys = getKeysForObject(SpaceObject());
        const QVariant values = getValuesFromTree(keys);
        QString lastResult, reply;
        if (UndoCheckOutObjectOld(SpaceObject(), keys, values, lastResult, reply)) {
            // The array is sized to the key names first, then filled from the reply; the revision
            // is its second value.
            QVariant newValues =
                zyl::vbArray(zyl::VbArray::fromStrings(QStringList(versionsArray(keys).toStringList().size())));
            getValuesFromXml(reply, keys, newValues);
            // The stored keys are changed before the mode and the refresh, so the reload already
            // asks for the revision that is left after the undo.
            updateRevisionInKeys(keys, values, versionsArray(newValues).toStringList().value(1));
            ChangeModeByAction(QStringLiteral("CHECK_IN"), QString(), QString(), QString());
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        } else if (!lastResult.isEmpty() && !m_bLastUndoRefusalShown) {
            zyl::MsgBox(lastResult, zyl::vb::OKOnly | zyl::vb::Exclamation, strResString(QStringLiteral("MSG_TITLE_ARE_YOU_SURE")));
        }
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:UndoCheckOutOld"));
    }
}

// ---- Selective check-out ---------------------------------------------------------------------

QString ctlWorkspace::getNextRevision(const QString& firstKeyName, const QString& revisionField,
                                      const QString& firstKeyValue, const QString& currentRevision) {
    // Finds the successor of a revision by asking the server for the object whose previous
    // revision is the current one. With "A" as current revision, the record whose PREV_REVISION is
    // "A" is found, and its REVISION, for example "B", is returned.
    QObject* request = zyl::toObject(hostValue("objRequest"));
    if (!request)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no request builder."));
    const zyl::VbArray keys = zyl::VbArray::fromStrings({firstKeyName, revisionField});
    const zyl::VbArray values = zyl::VbArray::fromStrings({firstKeyValue, currentRevision});
    const QString fragment = versionsText(zyl::CallByName(request, QStringLiteral("getObjectsXmlForQueryByKeys"),
                                                          {SpaceObject(), QStringLiteral("ALL"), zyl::vbArray(keys),
                                                           zyl::vbArray(values)}));
    // The same builder is used by name above and through its interface here. The object fragment
    // must be set before buildrequest puts the request together.
    IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(request);
    requestBuilder->setobjects(fragment);
    QVariantList args{versionsText(requestBuilder->buildrequest(QStringLiteral("SelkoQuery"))),
                      QString(), QVariant()};
    const QString reply = versionsText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(ZYLCommWrapper()), args));
    // An empty string says that no revision could be read: the code was no success, or, below,
    // there was no record. Errors are not caught here; selectiveCheckOut handles them.
    if (!clsCommWrapper2::IsSuccessCode(versionsText(args.value(1))))
        return QString();
    const std::unique_ptr<zyl::Recordset> rows = zyl::Recordset::open(reply);
    if (!rows || rows->eof())
        return QString();
    // Only the first record is read.
    return versionsText(rows->Fields().Item(SpaceObject() + QStringLiteral(".REVISION")).Value());
}

// When the new revision cannot be read (a warning, no record, an error), the root member
// and the values keep the old revision instead of an empty one, and the user is told; the
// mode change and the refresh still run, and the check-out stays done.
void ctlWorkspace::SelectiveCheckOut() { selectiveCheckOut(false); }
void ctlWorkspace::SelectiveCheckOutMajor() { selectiveCheckOut(true); }

void ctlWorkspace::selectiveCheckOut(bool major) {
    try {
        VersionsWaitPointer wait;
        const QVariant keys = getKeysForObject(SpaceObject());
        // Not constant because the revision in it is replaced after the check-out. Like the keys,
        // it comes from the current row, not from the selection.
        QVariant values = getValuesFromTree(keys);
        SetWorkspaceParam(QStringLiteral("ARR_OBJ_KEYS"), keys);
        SetWorkspaceParam(QStringLiteral("ARR_OBJ_VALUES"), values);
        SetWorkspaceParam(QStringLiteral("OBJECT_TYPE"), SpaceObject());
        // Only the success flag is taken from this call, which is why the new revision has to be
        // queried separately below.
        const bool done = callFunctionPlugin(QString::fromLatin1(kVersionsProgId),
                                             major ? QStringLiteral("SelectiveCheckOutMajor") : QStringLiteral("SelectiveCheckOut"))
                              .done;
        if (done) {
            const QStringList names = versionsArray(keys).toStringList();
            zyl::VbArray array = zyl::toArray(values);
            const QString oldRevision = versionsText(array.at(array.lbound() + 1));
            QString revision;
            // Has its own catch because the objects are already checked out at this point. An
            // error in the query must not skip the mode change and the refresh that follow.
            try {
                revision = getNextRevision(names.value(0), SpaceObject() + QStringLiteral(".PREV_REVISION"),
                                           versionsText(array.at(array.lbound())), oldRevision);
            } catch (...) {
                qCWarning(zyl::lcWorkspace()) << "ctlWorkspace:getNextRevision:" << zyl::currentError().description();
            }
            if (revision.isEmpty()) {
                zyl::MsgBox(strResString(QStringLiteral("MSG_NEW_REVISION_NOT_READ")), zyl::vb::OKOnly | zyl::vb::Exclamation);
                revision = oldRevision;
            }
            // The values must still hold the old revision here, so this call comes before the new
            // one is written into the array.
            updateRevisionInKeys(keys, values, revision);
            array.set(array.lbound() + 1, revision);
            values = zyl::vbArray(array);
            ChangeModeByAction(QStringLiteral("CHECK_OUT"), keys, values, SpaceObject());
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged,
                             major ? QStringLiteral("SelectivecheckOutMajor") : QStringLiteral("SelectivecheckOut"));
        }
    } catch (...) {
        SetUIDefParam();
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:SelectiveCheckOutMajor"));
    }
}

// ---- Obsolete, make root, projects ------------------------------------------------------------

void ctlWorkspace::MakeObsolete() { changeObsolete(true); }
void ctlWorkspace::RestoreObsolete() { changeObsolete(false); }

// Neither mode nor revision is touched by these two commands, so there are no outcomes to work
// through: after success a refresh is enough.
void ctlWorkspace::changeObsolete(bool makeObsolete) {
    try {
        VersionsWaitPointer wait;
        QVariant keys;
        zyl::Collection values;
        SplitSelection(keys, values);
        if (!selectionHoldsSpaceObjects(values))
            return;
        versionsStoreParams(this, keys, zyl::vbCollection(values));
        // The flag selects the plug-in method here, and below also the reason given to the refresh
        // and the name in the error report.
        const bool done = callFunctionPlugin(QString::fromLatin1(kVersionsProgId),
                                             makeObsolete ? QStringLiteral("MakeItemObsolete") : QStringLiteral("RestoreItemObsolete"))
                              .done;
        if (done)
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged,
                             makeObsolete ? QStringLiteral("MakeObsolete") : QStringLiteral("RestoreObsolete"));
    } catch (...) {
        SetUIDefParam();
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), makeObsolete ? QStringLiteral("ctlworkspace:MakeObsolete")
                                                                        : QStringLiteral("ctlWorkspace:RestoreObsolete"));
    }
}

void ctlWorkspace::MakeRoot() {
    try {
        VersionsWaitPointer wait;
        // Keys, values and type are read first, because the tree they come from is emptied below.
        const QVariant keys = getKeysForObject(SpaceObject());
        const QVariant values = getValuesFromTree(keys);
        const QString object = SpaceObject();
        // Copies of the state that has to survive the reload; they are written back once the
        // refresh has run.
        const QVariant keysRoot = m_vObjectKeysRoot, valuesRoot = m_vObjectValuesRoot;
        const bool dirty = IsDirty();
        const QString mode = m_strSpaceMode;
        m_KeysValuesRef.clear();
        // A fresh list drops the former roots, so the object added below becomes the only one the
        // tree is built from.
        m_KeysValues = std::make_unique<cKeysValues>();
        ClearMainPane();
        setSpaceObject(object);
        // Must come before the refresh, which loads the tree from this list.
        keysValuesList()->Add(keys, values, QString());
        RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        // Emptying and reloading the tree touches none of these: the workspace stays built on
        // the same root keys, in the same mode, as clean or dirty as it was.
        m_vObjectKeysRoot = keysRoot;
        m_vObjectValuesRoot = valuesRoot;
        m_strSpaceMode = mode;
        // The flag is set only when the reload has changed it.
        if (IsDirty() != dirty)
            setIsDirty(dirty);
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlworkspace:MakeRoot"));
    }
}

// Both commands share one procedure and differ in the option text alone.
void ctlWorkspace::AuthorizeTo() { runChangeProject(QStringLiteral("AUTHORIZE_TO")); }
void ctlWorkspace::ChangeProjectOwnership() { runChangeProject(QStringLiteral("CHANGE_OWNERSHIP")); }

// An error is reported with the critical-error report instead of being swallowed; nothing
// is refreshed then.
void ctlWorkspace::runChangeProject(const QString& option) {
    try {
        const QVariant selected = collSelectedObjects();
        // Without a selection an empty collection stands in, so the keys are passed as a null
        // variant and the values as an empty collection.
        const zyl::Collection all = zyl::IsCollection(selected) ? zyl::toCollection(selected) : zyl::Collection();
        clsChangeProject change;
        change.setObjHost(Host());
        change.setObjComm(ZYLCommWrapper());
        change.setStrSpaceObject(SpaceObject());
        change.setArrObjKeys(all.Count() >= 1 ? all.item(1) : QVariant());
        // The whole selection is passed, with the key names still in item 1. The versions commands
        // differ: their values come from SplitSelection without that item.
        change.setArrObjValues(zyl::vbCollection(all));
        change.setStrOption(option);
        // True is taken as the sign that something was changed; otherwise the tree is left as it
        // is.
        if (change.ChangeProjectOwnership())
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:runChangeProject"));
    }
}

}  // namespace zylsp
