// ctlWorkspace: new objects and collections. Creating an object through the object-functions
// component, duplicating and pasting copies through the duplicate component, deleting the
// selected objects, the balance of a formula, and the commands that add objects to or remove
// them from the root list of a collection. The contents of a workspace are its root list: the
// commands change that list and refresh the panes, which rebuild the tree from it.

#include "ctlWorkspace.h"
#include "IHostServices.h"

#include "frmClipboard.h"

#include "cKeysValues.h"
#include "clsCommandFrame.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"

#include "ModGeneral.h"
#include "clsClipboard.h"
#include "clsXmlWrapper.h"
#include "modLog.h"
#include "modOleDragDrop.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlNode.h"

#include <algorithm>
#include <functional>

#include <QDate>
#include <QMetaMethod>
#include <QMetaObject>

namespace zylsp {

namespace {

const char* const kNewObjFuncObjs = "zylfuncobjs.Iclsfuncobjs";
const char* const kNewObjDuplicate = "zylfuncDuplicate.IclsfuncDuplicate";
const char* const kNewObjDirectLink = "zyldirectlink.IclsDirectLink";

QString newObjToday() { return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")); }

// The text of the first element `path` selects in an XML text; empty when the text is not
// XML or holds no such element.
QString newObjElementText(const QString& xml, const QString& path, bool* found = nullptr) {
    if (found) *found = false;
    clsXmlWrapper doc;
    QString errText;
    if (!doc.loadXml(xml, errText)) return QString();
    const zyl::XmlNode node = doc.selectSingleNode(path);
    if (node.isNull()) return QString();
    if (found) *found = true;
    return node.text();
}

// The clipboard's objects: type, key names and one key-value array per object. False when
// the clipboard holds no object payload; `copy` tells whether it was put there by a copy.
struct NewObjClipboard {
    bool present = false;
    bool copy = false;
    QString payload;
    QString type;
    QVariant keyNames;
    zyl::Collection values;
};

NewObjClipboard newObjReadClipboard() {
    NewObjClipboard board;
    clsClipboard clipboard;
    QString format;
    if (!clipboard.GetClipboardFormat(format)) return board;
    clipboard.GetClipboardObjects(board.payload, format);
    QString type, status;
    board.copy = clipboard.ParseFormatName(QString(), format, type, status);
    modOleDragDrop::GetObjectsFromXML(board.payload, board.keyNames, board.values, board.type);
    board.present = true;
    return board;
}

// Two key-value arrays are the same object when every key of the type has the same text.
bool newObjSameValues(const zyl::VbArray& a, const zyl::VbArray& b, int keyCount) {
    if (a.count() < keyCount || b.count() < keyCount) return false;
    for (int i = 0; i < keyCount; ++i)
        if (zyl::vbText(a.at(a.lbound() + i)) != zyl::vbText(b.at(b.lbound() + i))) return false;
    return true;
}

}  // namespace

// ---- Create, balance, duplicate ------------------------------------------------------------

void ctlWorkspace::Create() {
    modLog::WriteTrace(QStringLiteral("Start Show Create Object Dialog"), QStringLiteral("zylsp"),
                       QStringLiteral("ctlworkspace"), QStringLiteral("Create"));
    try {
        bool created = false;
        {
            clsCommandFrame frame(this);
            const PluginCall call = callFunctionPlugin(QString::fromLatin1(kNewObjFuncObjs), QStringLiteral("Create"), false);
            created = call.done;
            if (created) {
                const QString lastResult = zyl::vbText(call.LastResult);
                SetWorkspaceParam(QStringLiteral("LAST_CREATE_OBJ_RESULT"), lastResult);
                const QString mainType = MainType();
                const QString object = SpaceObject();
                if (mainType == QLatin1String("MULTI_OBJECT_TREE") || mainType == QLatin1String("STRUCTURE")) {
                    // Deviation: in a structure the new object becomes the one root the window
                    // shows (the roots it had are let go, as Make root lets them go). A
                    // structure shows the tree of its first root only, so the new object added
                    // behind that root was shown nowhere, and the property pane was left half
                    // on it ("Item Item" over the old root's values) with the tools greyed. A
                    // multi-object tree shows every root: there the new one is added.
                    const bool structure = mainType == QLatin1String("STRUCTURE");
                    const bool newRoot = keysValuesList()->Count() == 0 || structure;
                    if (structure && keysValuesList()->Count() > 0) {
                        m_KeysValuesRef.clear();
                        m_KeysValues = std::make_unique<cKeysValues>();
                        ClearMainPane();
                        setSpaceObject(object);
                    }
                    if (newRoot) {
                        bool found = false;
                        const QString date =
                            newObjElementText(lastResult, QStringLiteral("//") + object + QStringLiteral(".DATE_EFF_FROM"), &found);
                        configuration()->setEffectivityDate(found ? date : newObjToday());
                    }
                    m_vObjectKeysRoot = call.ObjectKeys;
                    m_vObjectValuesRoot = call.ObjectValues;
                    keysValuesList()->Add(call.ObjectKeys, call.ObjectValues, QString());
                    // Deviation: the mode turns to work in progress only when the new object is
                    // the root the tree shows; the structure of a released root kept in a
                    // multi-object tree would otherwise be asked for in the wrong mode.
                    if (newRoot && object != QLatin1String("EO"))
                        m_strSpaceMode = QStringLiteral("Work-in-progress");
                } else if (mainType == QLatin1String("COLLECTION")) {
                    // Deviation: the date is written in the server form "MM/DD/YYYY" always; the
                    // user's date separator would make a date the server and the loader reject.
                    configuration()->setEffectivityDate(newObjToday());
                    keysValuesList()->Add(call.ObjectKeys, call.ObjectValues, QString());
                }
                setIsDirty(true);
                RefreshWorkSpace(ALL_REFRESH, rrObjectChanged, QString());
                // The new object's row is the chosen one, the property pane showing it (the
                // refresh left no row chosen, and the pane on no object).
                if (zyl::IsArray(call.ObjectValues) && zyl::toArray(call.ObjectValues).count() > 0)
                    m_mainPane->SelectRow(zyl::vbText(zyl::toArray(call.ObjectValues).at(zyl::toArray(call.ObjectValues).lbound())));
                RemoveWorkspaceParam(QStringLiteral("LAST_CREATE_OBJ_RESULT"));
            }
        }
        // The frame has set the tools from the tree; a structure also recomputes its create
        // drop-down for the new selection.
        if (!mainPane()->TreeIsEmpty() && MainType() == QLatin1String("STRUCTURE"))
            refreshCreateDropDown();
        if (created && SpaceObject() == QLatin1String("EO")) {
            zyl::FlexGridModel* grid = mainPane()->TreeExplorer()->model();
            if (MainType() == QLatin1String("COLLECTION") && grid->Row() <= 0 && grid->Rows() > grid->FixedRows())
                grid->setRow(grid->Rows() - 1);
            if (zyl::MsgBox(strResString(QStringLiteral("MSG_OPEN_WF_EDITOR")), zyl::vb::YesNo,
                            strResString(QStringLiteral("TITLE_OPEN_WF_EDITOR"))) == zyl::vb::Yes) {
                EditWorkflow();
            }
        }
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:Create"));
    }
    modLog::WriteTrace(QStringLiteral("End Show Create Object Dialog"), QStringLiteral("zylsp"),
                       QStringLiteral("ctlworkspace"), QStringLiteral("Create"));
}

void ctlWorkspace::calcBalance() {
    try {
        clsCommandFrame frame(this);
        if (callFunctionPlugin(QString::fromLatin1(kNewObjFuncObjs), QStringLiteral("calcBalance")).done)
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:calcBalance"));
    }
}

void ctlWorkspace::Duplicate() {
    try {
        clsCommandFrame frame(this);
        const QVariant keys = getKeysForObject(SpaceObject());
        QVariant copies;
        if (duplicateObject(copies)) {
            const zyl::Collection list = zyl::IsCollection(copies) ? zyl::toCollection(copies) : zyl::Collection();
            for (int i = 1; i <= list.Count(); ++i)
                keysValuesList()->Add(keys, list.item(i), QString());
            setIsDirty(true);
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        }
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:Duplicate"));
    }
}

// ---- Paste -------------------------------------------------------------------------------------

void ctlWorkspace::Paste() {
    try {
        clsCommandFrame frame(this);
        const NewObjClipboard board = newObjReadClipboard();
        if (!board.present || !board.copy || board.type != SpaceObject())
            return;
        const QString object = SpaceObject();
        const QString mainType = MainType();
        const QVariant values = zyl::vbCollection(board.values);
        bool pasted = false;
        if (mainType == QLatin1String("COLLECTION")) {
            QVariant copies;
            if (createObjectCopy(object, board.keyNames, values, copies)) {
                const zyl::Collection list = zyl::IsCollection(copies) ? zyl::toCollection(copies) : zyl::Collection();
                for (int i = 1; i <= list.Count(); ++i)
                    keysValuesList()->Add(board.keyNames, list.item(i), QString());
                setIsDirty(true);
                pasted = true;
            }
        } else if (mainType == QLatin1String("STRUCTURE")) {
            if (mainPane()->TreeIsEmpty()) {
                QVariant copies;
                if (createObjectCopy(object, board.keyNames, values, copies)) {
                    const zyl::Collection list = zyl::IsCollection(copies) ? zyl::toCollection(copies) : zyl::Collection();
                    QString resultCode;
                    const QString reply = buildPasteArray(object, m_strSpaceMode, board.keyNames, copies, resultCode);
                    bool found = false;
                    const QString date = newObjElementText(reply, QStringLiteral("//DATE_EFF_FROM"), &found);
                    configuration()->setEffectivityDate(found ? date : newObjToday());
                    if (list.Count() > 0)
                        keysValuesList()->Add(board.keyNames, list.item(1), QString());
                    m_strSpaceMode = QStringLiteral("Work-in-progress");
                    setIsDirty(true);
                    pasted = true;
                }
            } else if (mainPane()->IsRowSelected()) {
                QVariant parentKeys, parentLabels, parentValues;
                mainPane()->GetKeysLabelsValuesForTree(object, parentKeys, parentLabels, parentValues);
                QVariant copies;
                const bool done = object == QLatin1String("ITEM")
                                      ? CopyItemObjectAsChild(board.keyNames, values, copies, parentValues)
                                      : CopyObjectAsChild(object, board.keyNames, values, copies, parentValues);
                if (done) {
                    GetNextLevel();
                    pasted = true;
                }
            }
        }
        // A multi-object tree takes no paste: nothing there says where the copies would go.
        if (pasted)
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("Paste"));
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:Paste"));
    }
}

// Deviation: besides setting the edit tools' states, "Show clipboard" shows the clipboard's
// window (frmClipboard): what the clipboard holds and what the Edit and Link menus do with it.
// Setting the states alone showed nothing, so the user could not tell what Copy or Select as
// source had put there.
void ctlWorkspace::ToggleClipboard() {
    if (mainRowSelectedForTools())
        toggleEditState(QStringLiteral("ID_mnuEdit"), selectionStateForTools());
    else
        toggleEditState(QStringLiteral("ID_mnuEdit"), QStringLiteral("NEW_EMPTY"));
    frmClipboard::showWindow(this);
}

// Deviation: besides forgetting the roots, the tree's rows go and the tools follow the empty
// tree. Chosen from the empty tree's menu ("Empty the workspace") the command forgot the roots
// but left every row on show and every row's tool enabled, so it seemed to do nothing, and a
// save then wrote an empty workspace under the rows the user still saw. (The main pane empties
// its grid itself after a root the server no longer knows; doing it twice is harmless.) The
// property pane follows the empty tree too: it kept the last object's tabs on show, greyed,
// for an object the workspace no longer held.
void ctlWorkspace::EmpytStructureSpace() {
    m_vObjectKeysRoot = QVariant();
    m_vObjectValuesRoot = QVariant();
    m_strSpaceMode.clear();
    setIsDirty(false);
    m_KeysValuesRef.clear();
    m_KeysValues.reset();
    m_mainPane->ClearMainPane();
    // (The pane alone, not RefreshWorkSpace: the main pane calls this from inside its own
    // refresh.)
    if (propertyPane()) {
        RefreshPropPane(false, rrObjectChanged);
        EnabledPropertyPane(true);
    }
    changeToolStateFromTree();
}

// ---- The copy routines ------------------------------------------------------------------------

bool ctlWorkspace::newObjCopyCall(const QString& operation, QVariantList& args, int copiesIndex, QVariant& copies,
                                  bool resetBuffer) {
    copies = QVariant();
    const PluginCall call = callFunctionPlugin(QString::fromLatin1(kNewObjDuplicate), operation, args, resetBuffer);
    if (!call.created) return false;
    copies = args.value(copiesIndex);
    return call.done;
}

bool ctlWorkspace::createObjectCopy(const QString& objectType, const QVariant& keyNames, const QVariant& keyValues,
                                    QVariant& copies) {
    try {
        QVariantList args{objectType, keyNames, keyValues, QVariant()};
        return newObjCopyCall(QStringLiteral("CopyObject"), args, 3, copies, true);
    } catch (...) {
        SetUIDefParam();
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:createObjectCopy"));
        return false;
    }
}

bool ctlWorkspace::CopyObjectAsChild(const QString& objectType, const QVariant& keyNames, const QVariant& keyValues,
                                     QVariant& copies, const QVariant& parentValues) {
    try {
        QVariantList args{objectType, keyNames, keyValues, QVariant(), parentValues};
        return newObjCopyCall(QStringLiteral("CopyObjectAsChild"), args, 3, copies, false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:CopyObjectAsChild"));
        return false;
    }
}

bool ctlWorkspace::CopyItemObjectAsChild(const QVariant& keyNames, const QVariant& keyValues, QVariant& copies,
                                         const QVariant& parentValues) {
    try {
        SetWorkspaceParam(QStringLiteral("RDES_GROUPING"), Grouping());
        QVariantList args{keyNames, keyValues, QVariant(), parentValues};
        return newObjCopyCall(QStringLiteral("copyItemObjectAsChild"), args, 2, copies, true);
    } catch (...) {
        SetUIDefParam();
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:CopyItemObjectAsChild"));
        return false;
    }
}

bool ctlWorkspace::duplicateObject(QVariant& copies) {
    try {
        QVariantList args{QVariant()};
        return newObjCopyCall(QStringLiteral("duplicateObject"), args, 0, copies, false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:duplicateObject"));
        return false;
    }
}

// ---- Attached workspaces ------------------------------------------------------------------------

QString ctlWorkspace::getTaskName(const QString& strXml) {
    return newObjElementText(strXml, QStringLiteral("//TASK_NAME"));
}

bool ctlWorkspace::readAttachedObject(const QString& strXml) {
    QString objectType;
    return modOleDragDrop::GetObjectFromXML(strXml, m_arrAttachedKeys, m_arrAttachedValues, objectType);
}

// ---- Deleting ------------------------------------------------------------------------------------

void ctlWorkspace::DeleteObject() {
    try {
        clsCommandFrame frame(this);
        const QString object = SpaceObject();
        const QVariant keys = getKeysForObject(object);
        const QVariant selected = collSelectedObjects();
        const zyl::Collection selection = zyl::IsCollection(selected) ? zyl::toCollection(selected) : zyl::Collection();
        {
            QVariant keyNames;
            zyl::Collection rowValues;
            SplitSelection(keyNames, rowValues);
            if (!selectionHoldsSpaceObjects(rowValues))
                return;
        }
        const int rows = qMax(0, selection.Count() - 1);
        QString list;
        for (int i = 2; i <= selection.Count(); ++i) {
            const zyl::VbArray values = zyl::toArray(selection.item(i));
            list += zyl::vbText(values.count() > 0 ? values.at(values.lbound()) : QVariant()) + QLatin1Char('\n');
        }
        static const struct {
            const char* type;
            const char* one;
            const char* many;
        } labels[] = {{"ITEM", "LBL_ITEM", "LBL_ITEMS"},          {"DOC", "LBL_DOC", "LBL_DOCS"},
                      {"FOLDER", "LBL_FOLDER", "LBL_FOLDERS"},    {"EO", "LBL_EO", "LBL_EOS"},
                      {"FORMULA", "LBL_FORMULA", "LBL_FORMULAS"}, {"MATERIAL", "LBL_MATERIAL", "LBL_MATERIALS"},
                      {"MODIFICATION", "LBL_MODIFICATION", "LBL_MODIFICATIONS"}};
        QString label;
        for (const auto& l : labels)
            if (object == QLatin1String(l.type))
                label = strResString(QString::fromLatin1(rows == 1 ? l.one : l.many));
        QString message, title;
        if (rows == 1) {
            list.chop(1);
            message = strResString2(object == QLatin1String("EO") ? QStringLiteral("MSG_CONFIRM_DELETE")
                                                                   : QStringLiteral("MSG_CONFIRM_DELETE_ALL_REV_DELETED"),
                                    {label, list});
            title = strResString2(QStringLiteral("MSG_CONFIRM_DELETE_TITLE"), {label, list});
        } else {
            message = strResString2(QStringLiteral("MSG_CONFIRM_MULTIPLE_DELETE"),
                                    {QLatin1Char(' ') + QString::number(rows), label});
            title = strResString(QStringLiteral("TTL_CONFIRM_MULTIPLE_DELETE"));
        }
        if (zyl::MsgBox(message, zyl::vb::OKCancel | zyl::vb::Exclamation, title) == zyl::vb::Cancel)
            return;
        const PluginCall call = callFunctionPlugin(QString::fromLatin1(kNewObjFuncObjs), QStringLiteral("Delete"));
        if (!call.done)
            return;
        // Deviation: a row is matched by every key of the type (not by the first key alone),
        // and so are the root members pruned: deleting P-1300 C leaves P-1300 B in the list,
        // and a refused revision is never taken for a deleted one of the same object.
        const int keyCount = zyl::IsArray(keys) ? zyl::toArray(keys).count() : 1;
        const zyl::Collection failed =
            zyl::IsCollection(call.FailedObjValues) ? zyl::toCollection(call.FailedObjValues) : zyl::Collection();
        cKeysValues* roots = keysValuesList();
        for (int i = 2; i <= selection.Count(); ++i) {
            const zyl::VbArray row = zyl::toArray(selection.item(i));
            bool refused = false;
            for (int f = 1; f <= failed.Count() && !refused; ++f)
                refused = zyl::IsArray(failed.item(f)) && newObjSameValues(zyl::toArray(failed.item(f)), row, keyCount);
            if (refused)
                continue;
            for (int position = roots->GetMemberIndexByKeys(keys, selection.item(i)); position > 0;
                 position = roots->GetMemberIndexByKeys(keys, selection.item(i)))
                roots->Remove(position);
        }
        if (MainType() == QLatin1String("STRUCTURE"))
            ClearMainPane();
        else
            RefreshWorkSpace(ALL_REFRESH, rrObjectChanged, QString());
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:DeleteObject"));
    }
}

// ---- Collections ---------------------------------------------------------------------------------

void ctlWorkspace::AddSourceToCollection() {
    try {
        clsCommandFrame frame(this);
        bool present = false;
        if (addSourcesToRoots(present))
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        if (present && m_bNewSpace)
            setIsDirty(true);
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:AddSourceToCollection"));
    }
}

bool ctlWorkspace::addSourcesToRoots(bool& present) {
    const NewObjClipboard board = newObjReadClipboard();
    present = board.present;
    if (!board.present)
        return false;
    bool added = false;
    for (int i = 1; i <= board.values.Count(); ++i) {
        if (!IsObjectInSpace(board.keyNames, board.values.item(i))) {
            keysValuesList()->Add(board.keyNames, board.values.item(i), QString());
            added = true;
        }
    }
    return added;
}

void ctlWorkspace::AddExistingToCollection() {
    try {
        clsCommandFrame frame(this);
        const std::shared_ptr<QObject> dialog = ModGeneral::CreateComponent(QString::fromLatin1(kNewObjDirectLink));
        if (!dialog)
            return;
        zyl::handCallingClass(dialog.get(), this);
        ModGeneral::SetMousePointer(0);
        QVariantList args{QVariant()};
        if (!zyl::CBool(zyl::CallByName(dialog.get(), QStringLiteral("ShowAddToCollection"), args)))
            return;
        const QVariant chosen = args.value(0);
        ModGeneral::SetMousePointer(11);
        const QVariant keys = getKeysForObject(SpaceObject());
        // Deviation: the chooser may answer several objects at once (a list of key-value
        // arrays), each added as one object is; objects listed already are passed over, and
        // one refresh follows. One object at a time made the user open the chooser for every
        // row of a search.
        QList<QVariant> objects;
        if (zyl::IsCollection(chosen)) {
            const zyl::Collection list = zyl::toCollection(chosen);
            for (int i = 1; i <= list.Count(); ++i)
                objects << list.item(i);
        } else {
            objects << chosen;
        }
        bool added = false;
        for (const QVariant& values : std::as_const(objects)) {
            if (IsObjectInSpace(keys, values))
                continue;
            keysValuesList()->Add(keys, values, QString());
            added = true;
        }
        if (added)
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        if (m_bNewSpace)
            setIsDirty(true);
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:AddExistingToCollection"));
    }
}

// Deviation: the clipboard's objects (a partner excepted) are not pasted as links to a row
// whose revision is not in work: the command says why and links nothing, where it asked for
// find number and quantity first and the server refused the link after.
void ctlWorkspace::AddSourceAsParent() {
    try {
        clsCommandFrame frame(this);
        const NewObjClipboard board = newObjReadClipboard();
        if (!board.present)
            return;
        if (!mainPane()->TreeIsEmpty() && partnerToolFor(board.type).isEmpty()) {
            if (const QString frozen = rowTakesNoNewLinks(); !frozen.isEmpty()) {
                zyl::MsgBox(strResString2(QStringLiteral("MSG_LINK_NOT_MADE"), {frozen}), zyl::vb::Exclamation | zyl::vb::OKOnly);
                return;
            }
        }
        mainPane()->DropObject(board.payload);
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:AddSourceAsParent"));
    }
}

void ctlWorkspace::RemoveFromCollection() {
    QVariant selected;
    try {
        selected = collSelectedObjects();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:RemoveFromCollection", QStringLiteral("the selection"));
    }
    RemoveFromImportCollection(selected);
}

// Errors are skipped statement by statement: whatever could be removed is, and the panes are
// refreshed and the workspace marked dirty in any case.
void ctlWorkspace::RemoveFromImportCollection(QVariant& collObjects) {
    removeFromRoots(collObjects);
    try {
        RefreshWorkSpace(ALL_REFRESH, rrObjectChanged, QString());
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:RemoveFromImportCollection", QStringLiteral("the refresh"));
    }
    setIsDirty(true);
}

// Every object is looked up first, while the root list's index holds, and the members found
// are then removed from the last position to the first (a removal renumbers only the members
// behind it). Removing each member right after its lookup made the list rebuild its index for
// every further lookup: 1,000 rows of 5,000 took seconds. The same members go; an object named
// twice is removed once (the roots hold each object once).
void ctlWorkspace::removeFromRoots(const QVariant& collObjects) {
    if (!zyl::IsCollection(collObjects))
        return;
    const zyl::Collection objects = zyl::toCollection(collObjects);
    if (objects.Count() == 0)
        return;
    cKeysValues* roots = nullptr;
    QVariant keys;
    try {
        keys = objects.item(1);
        roots = keysValuesList();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:RemoveFromImportCollection", QStringLiteral("the roots"));
        return;
    }
    QList<qint32> positions;
    for (int i = 2; i <= objects.Count(); ++i) {
        try {
            const qint32 position = roots->GetMemberIndexByKeys(keys, objects.item(i));
            if (position > 0)
                positions << position;
        } catch (...) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:RemoveFromImportCollection", QStringLiteral("a lookup"));
        }
    }
    std::sort(positions.begin(), positions.end(), std::greater<qint32>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const qint32 position : std::as_const(positions)) {
        try {
            roots->Remove(position);
        } catch (...) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:RemoveFromImportCollection", QStringLiteral("a removal"));
        }
    }
}

}  // namespace zylsp
