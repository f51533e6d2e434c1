// ctlAttributes: the frame (parts, container members and fallbacks, Init and the tool bar,
// Refresh, Load, the template list, tool states and clicks, CloseMe) and the row access.

#include "ctlAttributes.h"
#include "ResourceTexts.h"
#include "IHostServices.h"
#include "IAuthorization.h"
#include "ITabCommandBars.h"
#include "InterfaceOf.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "ICommandBars.h"
#include "ModGeneral.h"
#include "clsActions.h"
#include "clsAttributes.h"
#include "clsAttributesGrid.h"
#include "clsCbarsWrapper2.h"
#include "clsCommWrapper2.h"
#include "clsLogicAction.h"
#include "clsObjDefWrapper2.h"
#include "clsSharedRes.h"
#include "clsUI_DefWrapper.h"
#include "clsUIDefultsWrapper.h"
#include "clsXmlWrapper.h"
#include "modAttrsControl.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "modPaneContainer.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QSet>
#include <QLineEdit>
#include <QTime>

namespace {

constexpr int kTwipsPerPixel = 15;

QString modeCreate() { return QStringLiteral("UI_ENABLED_CREATE"); }

}  // namespace

ctlAttributes::ctlAttributes(QWidget* parent) : QWidget(parent) {
    m_fg = new zyl::FlexGrid(this);
    m_fg->setObjectName(QStringLiteral("fg"));
    m_fg->viewport()->setMouseTracking(true);  // the tool tip follows the pointer without a button
    m_lblObjDefType = new QLabel(QStringLiteral("Object Type:"), this);
    m_lblObjDefType->setObjectName(QStringLiteral("lblObjDefType"));
    m_lblObjDefType->hide();
    m_cmbObjDefType = new QComboBox(this);
    m_cmbObjDefType->setObjectName(QStringLiteral("cmbObjDefType"));
    m_cmbObjDefType->hide();
    connect(m_cmbObjDefType, &QComboBox::currentIndexChanged, this, [this](int) {
        try {
            cmbObjDefType_Click();
        } catch (...) {
            ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlAttributes:cmbObjDefType_Click"));
        }
    });
    m_txtMsg = new QLineEdit(this);
    m_txtMsg->setObjectName(QStringLiteral("txtMsg"));
    m_txtMsg->setReadOnly(true);
    m_txtMsg->setAlignment(Qt::AlignCenter);
    m_txtMsg->hide();
    connectGridEvents();
}

ctlAttributes::~ctlAttributes() {
    m_hasBuffer = false;
    m_buffer = zyl::Collection();
    m_xmlSection = zyl::XmlNode();
    CloseMe();
}

// ---- Container members and fallbacks -------------------------------------------------------

// The container's member by name; no container, no such member, or any error: null.
QObject* ctlAttributes::containerMember(const char* member) {
    return modPaneContainer::containerObject(this, member, lcAttrs(), "ctlAttributes:container");
}

QObject* ctlAttributes::Host() {
    if (!m_host) m_host = modPaneContainer::hostOrOwn(this, m_hostOwned, lcAttrs(), "ctlAttributes:Host");
    return m_host.data();
}

void ctlAttributes::setHost(QObject* host) {
    m_host = host;
    if (m_hostOwned.get() != host) m_hostOwned.reset();
}

QObject* ctlAttributes::Comm() {
    if (!m_comm) {
        m_commOwned = std::make_shared<clsCommWrapper2>();
        m_comm = m_commOwned.get();
    }
    return m_comm.data();
}

void ctlAttributes::setComm(QObject* comm) {
    m_comm = comm;
    if (m_commOwned.get() != comm) m_commOwned.reset();
}

QObject* ctlAttributes::Cbars() {
    if (m_cbars) return m_cbars.data();
    if (QObject* cbars = containerMember("Cbars")) {
        m_cbars = cbars;
        return cbars;
    }
    m_cbarsOwned = std::make_shared<clsCbarsWrapper2>();
    m_cbars = m_cbarsOwned.get();
    return m_cbars.data();
}

void ctlAttributes::setCbars(QObject* cbars) {
    m_cbars = cbars;
    if (m_cbarsOwned.get() != cbars) m_cbarsOwned.reset();
}

QObject* ctlAttributes::Resource() {
    try {
        if (!m_resourceSet) {
            QObject* host = Host();
            if (host) {
                m_resource = zyl::hostSharedRes(host);
            } else {
                m_resourceOwned = std::make_shared<clsSharedRes>();
                m_resource = m_resourceOwned.get();
            }
            m_resourceSet = true;
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlAttributes.Resource"));
    }
    return m_resource.data();
}

void ctlAttributes::setResource(QObject* resource) {
    m_resource = resource;
    m_resourceSet = resource != nullptr;
    if (m_resourceOwned.get() != resource) m_resourceOwned.reset();
}

// The object-definition wrapper: the host's, or one of the control's own.
QObject* ctlAttributes::objDef() {
    if (m_objDef) return m_objDef.data();
    try {
        if (QObject* host = Host()) {
            m_objDef = zyl::hostObjDef(host);
        }
        if (!m_objDef) {
            m_objDefOwned = std::make_shared<clsObjDefWrapper2>();
            m_objDef = m_objDefOwned.get();
        }
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "ctlAttributes:objDef", QStringLiteral("the object definitions"));
    }
    return m_objDef.data();
}

QVariant ctlAttributes::hostMember(const char* member) {
    QObject* host = Host();
    if (!host) return QVariant();
    return zyl::GetProperty(host, QString::fromLatin1(member));
}

QString ctlAttributes::resText(const QString& key, const QVariantList& args) {
    QObject* resource = Resource();
    if (!resource) return QString();
    return zyl::resText(resource, key, args);
}

// ---- Init, tool bar, defaults --------------------------------------------------------------

void ctlAttributes::Init(const QVariant& Xmlsection) {
    try {
        Setfont();
        // 2. The container's Comm, or a wrapper of the control's own (not initialised here:
        //    it reaches the server of the process-wide defaults).
        if (QObject* comm = containerMember("Comm")) setComm(comm);
        else {
            m_commOwned = std::make_shared<clsCommWrapper2>();
            m_comm = m_commOwned.get();
        }
        // 3. The tool bar, only with a configuration node.
        const zyl::XmlNode node = Xmlsection.value<zyl::XmlNode>();
        if (!node.isNull()) {
            m_xmlSection = node;
            BuildToolbar();
        }
        // 4. The service objects.
        m_logic = std::make_unique<clsLogicAction>();
        m_logic->setControl(this);
        m_attributes = std::make_unique<clsAttributes>();
        m_attributes->setControl(this);
        m_grid = std::make_unique<clsAttributesGrid>();
        m_grid->setResource(Resource());
        m_grid->setBuffer(m_hasBuffer ? QVariant::fromValue(m_buffer) : QVariant());
        m_grid->setHost(Host());
        MyProperties();
        m_initialised = true;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlAttributes.Init"));
        ModGeneral::SetMousePointer(0);
    }
}

QString ctlAttributes::getToolBarName() {
    QString name;
    try {
        const zyl::XmlNode named = m_xmlSection.selectSingleNode(QStringLiteral("COMMANDBAR_NAME"));
        name = named.isNull() ? m_xmlSection.baseName() : named.text();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlAttributes:getToolBarName"));
    }
    return name;
}

void ctlAttributes::BuildToolbar() {
    try {
        // 1. The command-bar file of the settings folder.
        const zyl::XmlNode fileNode = m_xmlSection.selectSingleNode(QStringLiteral("COMMANDBARS_FILE"));
        if (fileNode.isNull())
            zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                         QStringLiteral("The configuration node names no command-bar file (COMMANDBARS_FILE)"));
        const QString file = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + fileNode.text();
        const QString barName = getToolBarName();
        // 3.-4. What the user may not do, and the host's valid commands.
        QObject* host = Host();
        QObject* auth = host ? zyl::hostAuth(host) : nullptr;
        if (!auth) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no authorization"));
        IAuthorization& rules = zyl::requireInterface<IAuthorization>(auth, "the authorization");
        const QVariant removeActions = rules.IAuthorization_getRemoveActionByUser(zyl::hostUserType(host));
        const QString validCommands = zyl::vbText(GetParamValue(QStringLiteral("VALID_COMMANDS")));
        // The tool-bar control, made once per control.
        if (!m_toolBars) {
            m_toolBars = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
            auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
            if (!control) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("Type mismatch"));
            m_barsWidget = control->barsWidget();
            m_barsWidget->setParent(this);
            m_barsWidget->show();
            connect(m_toolBars.get(), SIGNAL(ToolClick(QObject*)), this, SLOT(ToolClick(QObject*)));
        }
        // 5. Authorization and the project rule on the command-bar wrapper.
        QObject* cbars = Cbars();
        ITabCommandBars& bars = zyl::tabCommandBars(cbars);
        bars.setZylAuth(auth);
        bars.setNoneProject(host ? zyl::Trim(zyl::hostProjectID(host)).isEmpty() : true);
        bars.setDisableNoneProject(rules.IAuthorization_getActionsNoneProject(m_objectType));
        // 6.-7. Build, then the empty state.
        zyl::tabCommandBars(cbars).BuildToolBar(file, m_toolBars.get(), barName, zyl::vbText(removeActions), zyl::vbMissing(),
                                                validCommands, false);
        zyl::tabCommandBars(cbars).ToggleState(QStringLiteral("NEW_EMPTY"), QString(), QString(), m_objectType,
                                               QString(), QString(), QString());
        // 8. The named bar shown.
        if (auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get())) {
            if (control->hasToolBar(barName)) control->toolBar(barName)->setVisible(true);
        }
        // 9. The action table, once per control.
        if (!m_actions) {
            m_actions = std::make_unique<clsActions>();
            m_actions->setCallingClass(this);
            clsXmlWrapper xml;
            QString errText;
            xml.loadFile(file, errText);  // not checked: a file that does not load gives no rows
            m_actions->setActions(xml.getChildrenNodeValues(QStringLiteral("//ACTION_MAPPING")));
        }
        arrangeControls();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlAttributes:BuildToolbar"));
    }
}

QObject* ctlAttributes::actionTable() const { return m_actions.get(); }

void ctlAttributes::Setfont() {
    QString face;
    int size = 0;
    try {
        face = resText(QStringLiteral("FONT1"));
        size = zyl::CInt(resText(QStringLiteral("FONT_SMALL_SIZE")));
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "ctlAttributes:Setfont", QStringLiteral("the resource fonts"));
    }
    // The charset of the resources has no counterpart in Qt's fonts (text is Unicode).
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QFont font = child->font();
        if (!face.isEmpty()) font.setFamily(face);
        if (size > 0) font.setPointSize(size);
        child->setFont(font);
    }
}

void ctlAttributes::MyProperties() {
    m_objectState = Display;
    m_modeUI = modeCreate();
    m_showDefTypeList = false;
    m_supportRequests = true;
    m_supportGrouping = true;
    m_invokeRequest.clear();
    arrangeControls();
}

void ctlAttributes::setParentType(const QString& value) {
    m_parentTypeChanged = value != m_parentType;
    m_parentType = value;
}

QString ctlAttributes::cacheFilePrefix() const {
    if (!m_cacheFilePrefix.isEmpty()) return m_cacheFilePrefix;
    return QTime::currentTime().toString(QStringLiteral("hhmmss"));
}

// ---- Showing and loading -------------------------------------------------------------------

void ctlAttributes::Refresh() {
    m_objectType = m_parentType;
    m_objectKeys = m_parentKeys;
    m_objectValues = m_parentValues;
    if (m_objectType.isEmpty() || !m_objectValues.isValid() || !m_objectKeys.isValid()) {
        Clear();
        // No object: the tools take the empty state, where they kept the last object's and
        // offered to refresh or print attributes that are not there (the print failed with
        // error 13).
        SetToolbarState(QStringLiteral("NEW_EMPTY"));
        return;
    }
    if (!m_attributes) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The control is not initialised"));
    if (m_parentTypeChanged || !m_gridLoaded) {
        m_attributes->LoadAttributesGrid();
        m_gridLoaded = true;
    }
    // Another object is shown: its own values become the unedited rows, so an update
    // compares with what this object holds and not with an object shown earlier.
    m_arrOrigGridData = QVariant();
    DisplayObject();
    hideUnchosenRows();
    SetToolbarState(QStringLiteral("ROW_SELECTED"));
    m_txtMsg->hide();
    m_parentTypeChanged = false;
}

// A property tab whose node lists rows (GRID_ROWS, written by Customize fields) shows, of the
// attributes the user may choose among (UI_CUSTOMIZATION_VISIBLE), exactly those listed; the
// others keep the UI definition's visibility. Without such a list every attribute shows as the
// UI definition says, so Customize fields on this tab had nothing to change.
void ctlAttributes::hideUnchosenRows() {
    zyl::XmlNode rows;
    if (!m_xmlSection.isNull())
        for (const zyl::XmlNode& child : m_xmlSection.elementChildren())
            if (child.nodeName() == QLatin1String("GRID_ROWS")) rows = child;
    if (rows.isNull() || !m_grid) return;
    // The list is of one object type (a multi-object tree's pane shows several).
    const QString base = rows.getAttribute(QStringLiteral("BASE_OBJECT"));
    if (!base.isEmpty() && base.compare(m_objectType, Qt::CaseInsensitive) != 0) return;
    QSet<QString> chosen;
    for (const zyl::XmlNode& child : rows.elementChildren()) chosen.insert(child.nodeName());
    clsUI_DefWrapper* uiDef = m_grid->objUI_Def();
    if (!uiDef) return;
    const QVariant offered = uiDef->getObjectAttrsFilteredByUIAttr(m_objectType, QStringLiteral("UI_CUSTOMIZATION_VISIBLE"));
    if (!zyl::IsArray(offered)) return;
    const QStringList choosable = zyl::toArray(offered).toStringList();
    zyl::FlexGridModel* g = m_fg->model();
    const int nameCol = g->ColIndex(QStringLiteral("ATTR_NAME"));
    const int visibleCol = g->ColIndex(QStringLiteral("VISIBLE"));
    if (nameCol < 0) return;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const QString name = g->TextMatrix(r, nameCol);
        if (name.isEmpty() || !choosable.contains(name)) continue;
        const bool shown = chosen.contains(name);
        g->setRowHidden(r, !shown);
        if (visibleCol >= 0) g->setTextMatrix(r, visibleCol, shown ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // A group's header row shows while a row of its group shows.
    if (!m_supportGrouping) return;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        if (!g->IsSubtotal(r) || !g->TextMatrix(r, nameCol).isEmpty()) continue;
        bool anyShown = false;
        for (int k = r + 1; k < g->Rows() && !g->TextMatrix(k, nameCol).isEmpty(); ++k)
            anyShown = anyShown || !g->RowHidden(k);
        g->setRowHidden(r, !anyShown);
    }
}

// The emptied grid has no columns left, so it counts as not built: the next Refresh builds it
// again even for the same type (showing an object in a grid without columns failed).
void ctlAttributes::Clear() {
    zyl::FlexGridModel* model = m_fg->model();
    model->Clear();
    model->setRows(0);
    model->setCols(0);
    m_gridLoaded = false;
}

void ctlAttributes::ClearBuffer() {
    m_buffer = zyl::Collection();
    m_hasBuffer = false;
}

bool ctlAttributes::Load(const QString& strObjectType, int enmObjectState, const QVariant& arrObjectKeys,
                         const QVariant& arrObjectValues, const QString& strModeUI, bool blnSupportGrouping,
                         bool blnSupportRequests, bool blnShowDefTypeList) {
    Q_UNUSED(arrObjectKeys);
    try {
        if (!m_initialised) Init();
        m_txtMsg->setText(resText(QStringLiteral("LBL_LOADING")));
        QCoreApplication::processEvents();
        m_txtMsg->show();
        m_txtMsg->raise();
        // The key names always come from the object definitions, whatever was passed.
        QObject* definitions = objDef();
        if (!definitions) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("No object definitions"));
        const QVariant keyNames =
            zyl::objectAs<IObjectDefinitions>(definitions)->getObjectKeys(strObjectType);
        m_objectType = strObjectType;
        m_objectKeys = keyNames;
        m_objectValues = arrObjectValues;
        // A new object is set up: its unedited rows are the next ones written.
        m_arrOrigGridData = QVariant();
        m_invokeRequest.clear();
        if (m_hasBuffer && m_buffer.Exists(QStringLiteral("STEPS_METHOD")))
            m_buffer.Remove(QStringLiteral("STEPS_METHOD"));
        m_objectState = enmObjectState;
        m_modeUI = strModeUI;
        m_showDefTypeList = blnShowDefTypeList;
        m_supportRequests = blnSupportRequests;
        m_supportGrouping = blnSupportGrouping;
        if (!m_attributes) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The control was closed"));
        if (blnShowDefTypeList) {
            m_lblObjDefType->setText(resText(QStringLiteral("LBL_OBJECT_DEF_TYPE"),
                                             QVariantList{resText(QStringLiteral("LBL_") + m_objectType)}));
            fillTemplateList();
        }
        m_attributes->LoadAttributesGrid();
        m_gridLoaded = true;
        if (enmObjectState == Create) m_grid->autoSizeValueColumn(*m_fg->model());
        m_txtMsg->hide();
        arrangeControls();
        return true;
    } catch (...) {
        const zyl::VbError error = zyl::currentError();
        m_txtMsg->hide();
        ModGeneral::ShowCriticalError(error, QStringLiteral("ctlAttributes.Load"));
        return false;
    }
}

// A type without templates gives an empty list and Load goes on: the list simply offers
// nothing (failing the whole Load there left a creation dialog without its grid).
void ctlAttributes::fillTemplateList() {
    clsUIDefultsWrapper defaults;
    const QVariant ids = defaults.GetObjectDefTypeList(m_objectType);
    if (zyl::IsArray(ids)) {
        const zyl::VbArray list = zyl::toArray(ids);
        QSignalBlocker blocker(m_cmbObjDefType);
        for (int i = list.lbound(1); i <= list.ubound(1); ++i) m_cmbObjDefType->addItem(zyl::vbText(list.at(i)));
    }
    if (m_cmbObjDefType->count() > 0) {
        // Selecting the first entry runs the template choice, also when it was selected.
        if (m_cmbObjDefType->currentIndex() == 0) cmbObjDefType_Click();
        else m_cmbObjDefType->setCurrentIndex(0);
    }
    arrangeControls();
}

void ctlAttributes::cmbObjDefType_Click() {
    if (m_cmbObjDefType->currentIndex() < 0) return;
    setValuesFromArray(m_objectType, m_cmbObjDefType->currentText());
}

// ---- Tool states and clicks ----------------------------------------------------------------

void ctlAttributes::SetToolbarState(const QString& strStateName) {
    try {
        QString status;
        QString objectType;
        if (m_parentType == QLatin1String("EO_ROUTE_USER_STEP")) {
            status = zyl::vbText(GetParamValue(QStringLiteral("EO.STATUS")));
            objectType = QStringLiteral("EO");
        } else {
            try {
                const QVariant data = arrGridData();
                if (zyl::IsArray(data)) {
                    const zyl::VbArray table = zyl::toArray(data);
                    const QString name = m_parentType + QStringLiteral(".STATUS");
                    for (int r = table.lbound(1); r <= table.ubound(1); ++r) {
                        if (zyl::vbText(table.at(r, 0)) == name) {
                            status = zyl::vbText(table.at(r, 1));
                            break;
                        }
                    }
                }
            } catch (...) {
                // The tools then follow the state without a status.
                zyl::logSkippedStep(lcAttrs(), "ctlAttributes:SetToolbarState",
                                    QStringLiteral("the object's status in the grid data"));
                status.clear();
            }
            objectType = m_parentType;
        }
        if (!m_toolBars) return;  // no tool bar was built: nothing to switch
        QObject* cbars = Cbars();
        zyl::tabCommandBars(cbars).setToolBar(m_toolBars.get());
        zyl::tabCommandBars(cbars).ToggleState(strStateName, status, status, objectType,
                                               zyl::vbText(hostMember("UserType")), zyl::vbText(hostMember("UserName")),
                                               QString());
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "ctlAttributes:SetToolbarState", strStateName);
    }
}

// The action is the second ";" field of the tool's identifier. Our command-bar files keep a
// tool's action in its tag (field 1) and give tools plain identifiers, so an identifier
// without a second field takes the tag's action; a tool with neither does nothing.
void ctlAttributes::ToolClick(QObject* tool) {
    try {
        auto* activeTool = qobject_cast<IActiveTool*>(tool);
        QString action;
        const QStringList idFields = (activeTool ? activeTool->ID() : zyl::vbText(zyl::GetProperty(tool, QStringLiteral("ID"))))
                                         .split(QLatin1Char(';'));
        if (idFields.size() > 1) action = idFields.at(1);
        else if (activeTool) action = activeTool->TagVariant().section(QLatin1Char(';'), 1, 1);
        if (action.isEmpty()) return;
        const bool ran = m_actions && m_actions->ExecuteAction(action);
        if (!ran) RaiseExecuteEvent(action);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlAttributes:ToolClick"));
    }
}

void ctlAttributes::RaiseExecuteEvent(const QString& strMethod, const QString& strBody) {
    emit ExecuteEvent(QStringLiteral("<XML><METHOD>") + strMethod + QStringLiteral("</METHOD>") + strBody +
                      QStringLiteral("</XML>"));
}

void ctlAttributes::CloseMe() {
    m_attributes.reset();
    m_grid.reset();
    m_lastActionResponse = QVariant();
    m_logic.reset();
    m_actions.reset();
    m_params = zyl::Collection();
    m_hasParams = false;
    m_resource = nullptr;
    m_resourceOwned.reset();
    m_resourceSet = false;
    m_xmlSection = zyl::XmlNode();
    m_host = nullptr;
    m_hostOwned.reset();
    m_comm = nullptr;
    m_commOwned.reset();
    m_cbars = nullptr;
    m_cbarsOwned.reset();
    m_buffer = zyl::Collection();
    m_hasBuffer = false;
}

// ---- Rows, parameters, buffer --------------------------------------------------------------

void ctlAttributes::SetAttributeProperty(const QString& strAttributeName, const QString& strAttributeProperty,
                                         const QString& strAttributeValue, bool blnFromSystem) {
    if (!m_grid) return;
    m_grid->formatDisplayValues(*m_fg->model(), strAttributeName, strAttributeProperty, strAttributeValue,
                                blnFromSystem);
}

QString ctlAttributes::GetAttributeProperty(const QString& strAttributeName, const QString& strAttributeProperty) {
    zyl::FlexGridModel& grid = *m_fg->model();
    const int nameCol = grid.ColIndex(QStringLiteral("ATTR_NAME"));
    const int col = grid.ColIndex(strAttributeProperty);
    if (nameCol < 0 || col < 0)
        zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("The grid has no column ") + strAttributeProperty);
    for (int r = 0; r < grid.Rows(); ++r)
        if (grid.TextMatrix(r, nameCol) == strAttributeName) return grid.TextMatrix(r, col);
    return QString();
}

void ctlAttributes::setValuesFromArray(const QString& strObjectType, const QString& strTemplateID) {
    clsUIDefultsWrapper defaults;
    const QVariant rows = defaults.GetObjectDefaultValues(strObjectType, strTemplateID);
    if (!zyl::IsArray(rows)) return;
    const zyl::VbArray table = zyl::toArray(rows);
    for (int i = table.lbound(1); i <= table.ubound(1); ++i)
        SetAttributeProperty(zyl::vbText(table.at(i, 0)), QStringLiteral("VALUE"), zyl::vbText(table.at(i, 1)), false);
}

QVariant ctlAttributes::GetParamValue(const QString& strKey) {
    try {
        if (m_hasParams && m_params.Exists(strKey)) return m_params.item(strKey);
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "ctlAttributes:GetParamValue", strKey);
    }
    return QVariant();
}

void ctlAttributes::AddToBuffer(const QString& strKey, const QVariant& varValues) {
    try {
        if (!m_hasBuffer) setBuffer(zyl::Collection());
        if (m_buffer.Exists(strKey)) m_buffer.Remove(strKey);
        m_buffer.Add(varValues, strKey);
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "ctlAttributes:AddToBuffer", strKey);
    }
}

QVariant ctlAttributes::GetValuesFromBuffer(const QString& strBufferKey) {
    try {
        if (m_hasBuffer && m_buffer.Exists(strBufferKey)) return m_buffer.item(strBufferKey);
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "ctlAttributes:GetValuesFromBuffer", strBufferKey);
    }
    return QVariant();
}

QObject* ctlAttributes::Grid() const { return m_fg; }
QObject* ctlAttributes::AttributesGrid() const { return m_grid.get(); }

// ---- Layout and the open-file dialog -------------------------------------------------------

void ctlAttributes::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeControls();
}

void ctlAttributes::arrangeControls() {
    // The tool bar, when there is one, takes the top; the parts are placed below it.
    const int top = (m_barsWidget && m_barsWidget->isVisibleTo(this)) ? m_barsWidget->sizeHint().height() : 0;
    if (m_barsWidget) m_barsWidget->setGeometry(0, 0, width(), top);
    const int w = width();
    const int h = height() - top;
    int gridTop = 0;
    int gridHeight = h;
    if (m_showDefTypeList) {
        m_cmbObjDefType->show();
        m_lblObjDefType->show();
        const int labelHeight = m_lblObjDefType->sizeHint().height();
        m_lblObjDefType->setGeometry(0, top, w, labelHeight);
        const int listTop = labelHeight + 60 / kTwipsPerPixel;
        m_cmbObjDefType->setGeometry(0, top + listTop, w, m_cmbObjDefType->sizeHint().height());
        gridTop = listTop + m_cmbObjDefType->height() + 120 / kTwipsPerPixel;
        gridHeight = h - gridTop;
    } else {
        m_cmbObjDefType->hide();
        m_lblObjDefType->hide();
        if (m_pageKey == QLatin1String("ATTRIBUTES_WITH_DEFAULT") || m_pageKey == QLatin1String("DOC_SECTION") ||
            m_pageKey == QLatin1String("FILE_SECTION"))
            gridHeight = h - 700 / kTwipsPerPixel;
    }
    if (gridHeight > 0) m_fg->setGeometry(0, top + gridTop, w, gridHeight);
    else m_fg->setGeometry(0, top + gridTop, w, m_fg->height());
    m_txtMsg->setGeometry(m_fg->geometry());
}

QString ctlAttributes::getGridText() {
    return zyl::dialogs().getOpenFileName(QString(), QString(), QString());
}
