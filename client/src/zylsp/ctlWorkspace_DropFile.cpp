// ctlWorkspace: a file dropped from the desktop on the main pane becomes a new document (the
// space's root or a member of it), a new file of the selected document, or a new document
// linked to the selected object, by the document-file and reference plug-ins.

#include "ctlWorkspace.h"

#include "cKeysValues.h"
#include "clsLinkDocDsetType.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"

#include "ModGeneral.h"
#include "clsDate.h"
#include "clsXmlWrapper.h"

#include "Collection.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include <QDate>
#include <QMimeData>
#include <QUrl>

namespace zylsp {

namespace {

// Each branch of DropFileOnSpace calls a creating method that takes the file name from the drag,
// switches the space to state 2 and calls a plug-in through callFunctionPlugin. The new-document
// methods pass the name as the workspace parameter DROPPED_OBJECT_VALUES and hand the keys back by
// reference, while the file-only method passes it as a call argument. They catch their own errors
// and return false, so DropFileOnSpace refreshes only on true.
const QString kDocFilePlugin = QStringLiteral("zylfuncdocfile.Iclsfuncdocfile");

// The dropped file's name: the first entry of the drag's file list (format 15).
QString droppedFileName(QObject* data) {
    // A real QMimeData is read directly; any other data object goes through the late-bound getData
    // call below. With several files only the first counts, and an empty list gives an empty name.
    if (auto* mime = qobject_cast<QMimeData*>(data)) {
        const QList<QUrl> urls = mime->urls();
        return urls.isEmpty() ? QString() : urls.first().toLocalFile();
    }
    QVariantList args{15};
    const QVariant files = zyl::CallByName(data, QStringLiteral("getData"), args);
    // value(0) yields an empty string for an empty list, where first() would need a check.
    if (files.metaType().id() == QMetaType::QStringList) return files.toStringList().value(0);
    if (zyl::IsArray(files)) {
        // The array's own lower bound is used, so it need not start at 0.
        const zyl::VbArray a = zyl::toArray(files);
        return zyl::vbText(a.at(a.lbound()));
    }
    return zyl::vbText(files);
}

// The dropped values table: row 0 the field name, row 1 the file name.
QVariant droppedValuesTable(const QString& fileName) {
    // The bounds make two rows and one column: for plan.pdf, (0,0) holds FILE.FILE_NAME and (1,0)
    // the path of plan.pdf.
    zyl::VbArray table = zyl::VbArray::make2(0, 1, 0, 0);
    table.set(0, 0, QStringLiteral("FILE.FILE_NAME"));
    table.set(1, 0, fileName);
    return zyl::vbArray(table);
}

}  // namespace

// The main pane's drop handler traps and reports what this raises.
void ctlWorkspace::DropFileOnSpace(QObject* Data) {
    bool result = false;
    qint32 refreshSet = 0;
    std::unique_ptr<clsLinkDocDsetType> choice;
    // The destructor runs DiffNode on every way out, also when an exception leaves this method. It
    // swallows errors because a destructor that throws ends the program.
    struct DiffOnExit {
        ctlMainPane* pane;
        ~DiffOnExit() {
            try {
                if (pane) zyl::CallByName(pane, QStringLiteral("DiffNode"));
            } catch (...) {
            }
        }
    } diffOnExit{m_mainPane};
    QVariant keyNames, keyValues;
    const QString spaceObject = SpaceObject();
    if (spaceObject == QLatin1String("DOC")) {
        const bool rowSelected = m_mainPane->IsRowSelected();
        if (!rowSelected) {
            result = CreateDocDataset(Data, keyNames, keyValues);
            if (result) {
                // A new document of a structure becomes its root only when the tree is empty;
                // one made beside existing rows is added to the keyed list and the root keys
                // stay as they were.
                if (m_strMainType == QLatin1String("STRUCTURE")) {
                    // The root is replaced only for an empty tree; otherwise the structure would
                    // lose the root its existing rows hang from.
                    if (m_mainPane->TreeIsEmpty()) {
                        m_strSpaceMode = QStringLiteral("Work-in-progress");
                        m_vObjectKeysRoot = getKeysForObject(spaceObject);
                        m_vObjectValuesRoot = keyValues;
                    }
                    // Adding comes after CreateDocDataset has returned, because that method tests
                    // for an empty list to recognise a structure's first document.
                    keysValuesList()->Add(keyNames, keyValues, QVariant());
                } else if (m_strMainType == QLatin1String("COLLECTION")) {
                    keysValuesList()->Add(keyNames, keyValues, QVariant());
                }
                refreshSet = ALL_REFRESH;
            } else {
                ToggleSpaceState(1);
            }
        } else {
            choice = std::make_unique<clsLinkDocDsetType>();
            choice->ShowParams();
            const QString what = choice->strTypeLinkDocDataset();
            // A choice that matches none of the three texts leaves result false, so nothing is
            // created or refreshed.
            if (what == QLatin1String("ADD_DSET_TO_CURRENT_DOC")) {
                result = CreateDatasetToDoc(Data);
                refreshSet = PROPERTYPANE_REFRESH + VIEWERPANE_REFRESH;
            } else if (what == QLatin1String("ADD_CHILD_DOC_TO_CURRENT_DOC")) {
                // The last argument is the only difference from the logical link below: true asks
                // the plug-in for a child link, false for a plain one.
                result = CreateDocDatasetAndLink(Data, keyNames, keyValues, true);
                if (result) refreshSet = ALL_REFRESH;
                ToggleSpaceState(3);
            } else if (what == QLatin1String("AddLogicalDocumentToCurrentDoc")) {
                result = CreateDocDatasetAndLink(Data, keyNames, keyValues, false);
                refreshSet = PROPERTYPANE_REFRESH + VIEWERPANE_REFRESH;
                if (!result) ToggleSpaceState(3);
            }
        }
    } else if (spaceObject == QLatin1String("ITEM") || spaceObject == QLatin1String("FORMULA") ||
               spaceObject == QLatin1String("MATERIAL") || spaceObject == QLatin1String("FOLDER")) {
        result = CreateDocDatasetAndLink(Data, keyNames, keyValues, false);
        refreshSet = PROPERTYPANE_REFRESH + VIEWERPANE_REFRESH;
        if (!result) ToggleSpaceState(3);
    }
    // refreshSet may be filled even after a failure, so result alone decides whether the refresh
    // runs.
    if (result) RefreshWorkSpace(refreshSet, rrObjectChanged, QString());
}

// Creates an unlinked document from the dropped file. keyNames and keyValues come in empty from
// DropFileOnSpace and carry the new document's keys afterwards.
bool ctlWorkspace::CreateDocDataset(QObject* Data, QVariant& keyNames, QVariant& keyValues) {
    bool result = false;
    try {
        const QString fileName = droppedFileName(Data);
        // Must be set before the plug-in call, since the file name is not among the call's
        // arguments.
        SetWorkspaceParam(QStringLiteral("DROPPED_OBJECT_VALUES"), droppedValuesTable(fileName));
        ToggleSpaceState(2);
        QVariantList args{keyNames, keyValues};
        const PluginCall call = callFunctionPlugin(kDocFilePlugin, QStringLiteral("CreateLinkFileDoc"), args, false);
        // The plug-in's results come back in the argument list, so they are copied out by
        // position: 0 the names, 1 the values.
        keyNames = args.value(0);
        keyValues = args.value(1);
        result = call.done;
        // Only the first document of a structure sets the effectivity date. For DOC it is the text
        // of //DOC.DATE_EFF_FROM in the reply; a reply that does not parse, or lacks that node or
        // its text, falls back to today in server format.
        if (result && m_strMainType == QLatin1String("STRUCTURE") && keysValuesList()->Count() == 0) {
            QString date;
            clsXmlWrapper reply;
            QString errText;
            if (reply.loadXml(zyl::vbText(call.LastResult), errText)) {
                const zyl::XmlNode node = reply.selectSingleNode(QStringLiteral("//") + SpaceObject() + QStringLiteral(".DATE_EFF_FROM"));
                if (!node.isNull()) date = node.text();
            }
            if (date.isEmpty()) date = clsDate().ToServerDate(QDate::currentDate());
            configuration()->setEffectivityDate(date);
        }
        RemoveWorkspaceParam(QStringLiteral("DROPPED_OBJECT_VALUES"));
        SetUIDefParam();
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:CreateDocDataset"));
        SetUIDefParam();
        result = false;
    }
    return result;
}

// Works like CreateDocDataset, but the plug-in also links the new document to an object, and the
// effectivity date is left alone.
bool ctlWorkspace::CreateDocDatasetAndLink(QObject* Data, QVariant& keyNames, QVariant& keyValues, bool asChild) {
    bool result = false;
    try {
        const QString fileName = droppedFileName(Data);
        SetWorkspaceParam(QStringLiteral("DROPPED_OBJECT_VALUES"), droppedValuesTable(fileName));
        ToggleSpaceState(2);
        QVariantList args{keyNames, keyValues, asChild};
        result = callFunctionPlugin(kDocFilePlugin, QStringLiteral("CreateLinkFileDocAndLinkToObject"), args, false).done;
        keyNames = args.value(0);
        keyValues = args.value(1);
        RemoveWorkspaceParam(QStringLiteral("DROPPED_OBJECT_VALUES"));
        SetUIDefParam();
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:CreateDocDataset"));
        SetUIDefParam();
        result = false;
    }
    return result;
}

bool ctlWorkspace::CreateDatasetToDoc(QObject* Data) {
    try {
        const QString fileName = droppedFileName(Data);
        ToggleSpaceState(2);
        // A flat pair, name at 0 and value at 1, unlike the two-row table the document methods
        // use.
        zyl::VbArray fields = zyl::VbArray::make1(0, 1);
        fields.set(0, QStringLiteral("FILE.FILE_NAME"));
        fields.set(1, fileName);
        return createRefLinkByType(QStringLiteral("FILE"), zyl::vbArray(fields));
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:CreateDatasetToDoc"));
        return false;
    }
}

// Adds a file without a drop: the empty fields value means no file name is handed over. State 3 is
// set whether or not the file was made.
void ctlWorkspace::CreateFile() {
    try {
        ToggleSpaceState(2);
        const bool made = createRefLinkByType(QStringLiteral("FILE"), QVariant());
        ToggleSpaceState(3);
        if (made) RefreshWorkSpace(PROPERTYPANE_REFRESH + VIEWERPANE_REFRESH, rrObjectChanged, QString());
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:CreateFile"));
    }
}

bool ctlWorkspace::createRefLinkByType(const QString& strObjectType, const QVariant& varFields) {
    return createRefLinkWithFields(strObjectType, varFields);
}

// Errors are reported here and become false, so callers cannot tell a failed call from one that
// was not done.
bool ctlWorkspace::createRefLinkWithFields(const QString& strObjectType, const QVariant& varFields) {
    bool result = false;
    try {
        // The second argument is passed as missing to keep the fields in third place.
        QVariantList args{strObjectType, zyl::vbMissing(), varFields};
        result = callFunctionPlugin(QStringLiteral("zylfuncrefs.IclsfuncRefs"), QStringLiteral("createRefLink"), args).done;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("createChildObject:createRefrence "));
        SetUIDefParam();
    }
    return result;
}

}  // namespace zylsp
