// ctlWorkspace: the property pane. The container "PropertyPane1" ("zylgenproperty.ctlgenproperty")
// shows the tabs of the main pane's current object; this control loads it with the tab
// definitions of the space document, the host, the communication wrapper, the current object and
// the workspace parameters, refreshes it when the current object changes, and runs the work its
// tabs ask for through the container's event ExecuteEvent.
//
// The main pane's selection lists (arrSelectedObjects, arrSelectedRowKeys, arrSelectedRowValues)
// are read from the main pane.

#include "ctlWorkspace.h"

#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"

#include "ModGeneral.h"
#include "modLog.h"

#include "Automation.h"
#include "Collection.h"
#include "Dispatch.h"
#include "IPropertyPane.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "ResourceTexts.h"

#include <QMetaMethod>

namespace zylsp {

namespace {

const char* const kPropPaneProgId = "zylgenproperty.ctlgenproperty";

QObject* propPaneRequired(QObject* container) {
    if (!container)
        throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                           QStringLiteral("Object variable or With block variable not set (no property pane)"));
    return container;
}

// Column `col` of a two-column array (rows in its first dimension) as a one-dimensional
// array from 0; Empty when the value is not such an array.
QVariant propPaneColumn(const QVariant& table, int col) {
    if (!zyl::IsArray(table))
        return QVariant();
    const zyl::VbArray a = zyl::toArray(table);
    if (a.dimensions() != 2 || a.isEmptyArray())
        return QVariant();
    QVariantList out;
    for (int i = a.lbound(1); i <= a.ubound(1); ++i)
        out << a.at(i, a.lbound(2) + col);
    return zyl::vbArray(zyl::VbArray::fromList(out));
}

void propPaneTrace(const char* action) {
    modLog::WriteTrace(QString::fromLatin1(action), QStringLiteral("zylsp"), QStringLiteral("ctlworkspace"),
                       QStringLiteral("RefreshPropPane"));
}

}  // namespace

void ctlWorkspace::placePropertyPane() {
    if (propertyPane() || !zyl::componentAvailable(QString::fromLatin1(kPropPaneProgId)))
        return;
    try {
        std::shared_ptr<QObject> made = zyl::CreateObject(QString::fromLatin1(kPropPaneProgId));
        auto* widget = qobject_cast<QWidget*>(made.get());
        if (!widget)
            return;
        widget->setObjectName(QStringLiteral("PropertyPane1"));
        widget->setParent(this);
        widget->hide();
        m_propertyPaneHolder = std::move(made);
        const int signal = widget->metaObject()->indexOfSignal("ExecuteEvent(QString)");
        const int slot = metaObject()->indexOfMethod("PropertyPane1_ExecuteEvent(QString)");
        if (signal >= 0 && slot >= 0)
            connect(widget, widget->metaObject()->method(signal), this, metaObject()->method(slot));
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:placePropertyPane", QStringLiteral("the property pane"), e);
    }
}

// The label is set with the parent object, which the original left to the next refresh: a pane
// shown after the user had chosen another row while it was hidden named the row of the last
// refresh above the tabs of the chosen one.
// What both loads hand the container, in this order: the space's "TABS" node, (a full load) the
// communication wrapper, the Host, the selected object (its type, key names and values), (a full
// load outside a multi-object tree) the pane's label, and the space's caption.
void ctlWorkspace::handPropPaneObject(IPropertyPane& pane, bool fullLoad) {
    const zyl::XmlNode tabs =
        configuration()->xmlOptSpace().selectSingleNode(QStringLiteral("//SPACE/COMPONENTS/PROPERTYPANEL/TABS"));
    pane.setTabsNode(tabs.isNull() ? zyl::vbObject(nullptr) : QVariant::fromValue(tabs));
    if (fullLoad)
        pane.setComm(ZYLCommWrapper());
    pane.setHost(Host());
    pane.setParentType(SpaceObject());
    pane.setParentKeys(selectedObjectKeys());
    pane.setParentValues(selectedObjectValues());
    if (fullLoad && m_strSpaceType != QLatin1String("MULTI_OBJECT_TREE"))
        pane.setPaneLabel(propPaneLabel());
    pane.setSpaceCaption(SpaceCaption());
}

void ctlWorkspace::LoadPropPane() {
    QObject* container = propPaneRequired(propertyPane());
    zyl::SetProperty(container, QStringLiteral("Visible"), true);
    IPropertyPane& pane = zyl::propertyPaneOf(container);
    handPropPaneObject(pane, true);
    const QVariant params = getWorkspaceParams();
    if (zyl::IsCollection(params))
        pane.setParams(zyl::toCollection(params));
    pane.setInWorkspace(true);
    pane.InitPane();
    emit Load();
}

void ctlWorkspace::LoadPropPaneWithoutBuildToolbar() {
    IPropertyPane& pane = zyl::propertyPaneOf(propPaneRequired(propertyPane()));
    handPropPaneObject(pane, false);
    pane.InitPane(false);
    pane.ReloadTabs();
    emit Load();
}

// Neither argument changes what the refresh does; the result is False in every case.
bool ctlWorkspace::RefreshPropPane(const QVariant& bRestore, const QVariant& RefreshReason) {
    Q_UNUSED(bRestore);
    Q_UNUSED(RefreshReason);
    QObject* container = propertyPane();
    if (!container)
        return false;
    try {
        IPropertyPane& pane = zyl::propertyPaneOf(container);
        propPaneTrace("Start Refresh PropertyPane");
        if (m_strSpaceType != QLatin1String("MULTI_OBJECT_TREE")) {
            zyl::propertyPaneOf(container).setPaneLabel(propPaneLabel());
            zyl::propertyPaneOf(container).setParentType(SpaceObject());
            zyl::propertyPaneOf(container).setParentKeys(selectedObjectKeys());
            zyl::propertyPaneOf(container).setParentValues(selectedObjectValues());
            const bool changed =
                viewTypeChanged(QVariant::fromValue(zyl::propertyPaneOf(container).Params()), m_objViewType.data());
            const QVariant params = getWorkspaceParams();
            if (zyl::IsCollection(params))
                zyl::propertyPaneOf(container).setParams(zyl::toCollection(params));
            if (changed)
                pane.ReloadTabs();
            pane.Refresh();
        } else {
            if (getValueFromMainTree(QStringLiteral("FLAGS.NODE_TYPE")) != QLatin1String("FOLDER_NODE")) {
                zyl::propertyPaneOf(container).setParentType(getValueFromMainTree(QStringLiteral("FLAGS.OBJECT_TYPE")));
                const QString type = zyl::propertyPaneOf(container).ParentType();
                zyl::propertyPaneOf(container).setParentKeys(getKeysForObject(type));
                zyl::propertyPaneOf(container).setParentValues(getValuesFromTree(zyl::propertyPaneOf(container).ParentKeys()));
            } else {
                zyl::propertyPaneOf(container).setParentType(QString());
                zyl::propertyPaneOf(container).setParentKeys(QString());
                zyl::propertyPaneOf(container).setParentValues(QString());
            }
            const QVariant params = getWorkspaceParams();
            if (zyl::IsCollection(params))
                zyl::propertyPaneOf(container).setParams(zyl::toCollection(params));
            pane.Refresh();
        }
        ModGeneral::UnlockWindowUpdates();
        propPaneTrace("End Refresh PropertyPane");
    } catch (const zyl::VbError& e) {
        ModGeneral::UnlockWindowUpdates();
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:RefreshPropPane"));
    }
    return false;
}

void ctlWorkspace::ParentValuesForPropPane() {
    QObject* container = propPaneRequired(propertyPane());
    zyl::propertyPaneOf(container).setParentKeys(selectedObjectKeys());
    zyl::propertyPaneOf(container).setParentValues(selectedObjectValues());
}

void ctlWorkspace::EnabledPropertyPane(bool bMode) {
    zyl::propertyPaneOf(propPaneRequired(propertyPane())).setPaneEnabled(bMode);
}

void ctlWorkspace::PrintAttributesTab() {
    if (GetSelectionState() == QLatin1String("MRS"))
        return;
    zyl::propertyPaneOf(propPaneRequired(propertyPane())).PrintAttributes();
}

void ctlWorkspace::ChangeProject(const QString& strProjectName) {
    zyl::CallByName(Host(), QStringLiteral("ChangeProject"), QVariantList{strProjectName});
}

// The collection is built afresh on every call. A grid column whose key is already in the
// collection (a second column of one key, or a column named like one of the fixed items,
// compared without regard to case) is left out and written to the trace file: so a template
// with such a column still hands the tabs their parameters, instead of failing the whole
// collection and leaving the container without any.
QVariant ctlWorkspace::getWorkspaceParams() {
    try {
        zyl::Collection params;
        params.Add(m_strSpaceMode, QStringLiteral("SpaceMode"));
        params.Add(m_mainPane->getEffectivityDate(), QStringLiteral("EffectivityDate"));
        params.Add(configuration()->getSpaceType(), QStringLiteral("SpaceType"));
        params.Add(GetWorkspaceParam(QStringLiteral("LAST_CREATE_OBJ_RESULT")), QStringLiteral("LAST_CREATE_OBJ_RESULT"));
        params.Add(zyl::vbObject(m_objViewType.data()), QStringLiteral("VIEW_TYPE_OBJ"));
        params.Add(zyl::vbObject(objUI_Def()), QStringLiteral("UI_DEF_OBJ"));
        const QVariant keys = m_mainPane->arrSelectedRowKeys();
        const QVariant values = m_mainPane->arrSelectedRowValues();
        if (zyl::IsArray(keys) && zyl::IsArray(values)) {
            const zyl::VbArray k = zyl::toArray(keys);
            const zyl::VbArray v = zyl::toArray(values);
            for (int i = k.lbound(); i <= k.ubound(); ++i) {
                const QString key = zyl::CStr(k.at(i));
                if (key.isEmpty())
                    continue;
                if (params.Exists(key)) {
                    modLog::WriteTrace(QStringLiteral("Column %1 is in the parameters already; left out").arg(key),
                                       QStringLiteral("zylsp"), QStringLiteral("ctlworkspace"),
                                       QStringLiteral("getWorkspaceParams"));
                    continue;
                }
                const int j = v.lbound() + (i - k.lbound());
                params.Add(j <= v.ubound() ? v.at(j) : QVariant(QString()), key);
            }
        }
        params.Add(getValidCommand(QStringLiteral("PROPERTYPANEL")), QStringLiteral("VALID_COMMANDS"));
        return zyl::vbCollection(params);
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:getWorkspaceParams"));
        return QVariant();
    }
}

QVariant ctlWorkspace::selectedObjectKeys() {
    try {
        return propPaneColumn(m_mainPane->arrSelectedObjects(), 0);
    } catch (const zyl::VbError&) {
        return QVariant();
    }
}

QVariant ctlWorkspace::selectedObjectValues() {
    try {
        return propPaneColumn(m_mainPane->arrSelectedObjects(), 1);
    } catch (const zyl::VbError&) {
        return QVariant();
    }
}

QString ctlWorkspace::propPaneLabel() {
    try {
        const QVariant values = selectedObjectValues();
        QString keyText;
        if (zyl::IsArray(values)) {
            const zyl::VbArray v = zyl::toArray(values);
            if (!v.isEmptyArray())
                keyText = zyl::CStr(v.at(v.lbound())) + QLatin1Char(' ');
        }
        const QString typeLabel = strResString(QStringLiteral("LBL_") + SpaceObject().toUpper());
        const QVariant shared = hostValue("objSharedRes");
        return zyl::resText(shared, QStringLiteral("LBL_PROPERTY_PANE_LABEL"), {typeLabel, keyText});
    } catch (const zyl::VbError&) {
        return QString();
    }
}

bool ctlWorkspace::viewTypeChanged(const QVariant& colParams, QObject* objViewType) {
    try {
        if (!objViewType || !zyl::IsCollection(colParams))
            return false;
        const zyl::Collection params = zyl::toCollection(colParams);
        const QVariant held = params.item(QStringLiteral("VIEW_TYPE_OBJ"));
        QObject* heldObject = zyl::toObject(held);
        if (!heldObject)
            return false;
        return zyl::CStr(zyl::GetProperty(objViewType, QStringLiteral("ViewID"))) !=
               zyl::CStr(zyl::GetProperty(heldObject, QStringLiteral("ViewID")));
    } catch (const zyl::VbError&) {
        return false;
    }
}

// The container's event. Method names are compared exactly; a text that is not XML, or has no
// METHOD, does nothing. The event arrives through a signal, so no error leaves this member when
// the container raised it: the slot reports it (see the connection in placePropertyPane).
void ctlWorkspace::PropertyPane1_ExecuteEvent(const QString& strXml) {
    try {
        zyl::XmlDocument doc;
        if (!doc.loadXML(strXml))
            return;
        const zyl::XmlNode node = doc.selectSingleNode(QStringLiteral("//METHOD"));
        const QString method = node.isNull() ? QString() : node.text();
        QString text = strXml;
        if (method == QLatin1String("UpdateChildInPartList") || method == QLatin1String("SimpleLinkUpdate")) {
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        } else if (method == QLatin1String("RefreshPropertyPane")) {
            RefreshWorkSpace(PROPERTYPANE_REFRESH, rrObjectChanged, QString());
        } else if (method == QLatin1String("ShowCustFields")) {
            ShowCustFields();
        } else if (method == QLatin1String("ClosePane")) {
            VisibleComponent(QStringLiteral("PROPERTYPANEL"), false);
            try {
                releasePropertyPaneTabs();
            } catch (const zyl::VbError& e) {
                zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:PropertyPane1_ExecuteEvent",
                                    QStringLiteral("closing the property pane"), e);
            }
        } else if (method == QLatin1String("TabClick")) {
            setPrintAttributesTool();
        } else if (method == QLatin1String("ShowLinksViewFileDlg")) {
            ShowLinksViewFileDlg(text);
        } else if (method == QLatin1String("ShowLinksEditFileDlg")) {
            ShowLinksEditFileDlg(text);
        } else if (method == QLatin1String("ViewFile")) {
            showFileInViewer(text);
        } else if (method == QLatin1String("RedlineFile")) {
            showRedlineFileInViewer(text);
        } else if (method == QLatin1String("LayoutChanged")) {
            ctlMainPane1_LayoutChanged();
        } else if (method == QLatin1String("UpdateObject")) {
            Update(zyl::vbMissing(), zyl::vbMissing(), QString());
        } else if (method == QLatin1String("EditWorkflow")) {
            EditWorkflow();
        } else if (method == QLatin1String("LinkExistingRef")) {
            // A tab's "Add existing...": an existing object linked to the row the tab shows.
            LinkExistingRef();
        }
    } catch (const zyl::VbError& e) {
        // An event handler lets no error into the event loop.
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:PropertyPane1_ExecuteEvent"));
    }
}

// The host's preference is read at every event, so a change of it counts at once.
void ctlWorkspace::ctlMainPane1_LayoutChanged() {
    if (zyl::CBool(hostValue("SaveLayout")))
        setIsDirty(true);
}

}  // namespace zylsp
