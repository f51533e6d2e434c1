// ctlSimpleLinks: the frame (properties, held objects, Init, grid, layout, fonts, tool bar,
// event, Clear, CloseMe).
#include "ctlSimpleLinks.h"
#include "IHostServices.h"
#include "ITabCommandBars.h"
#include "IRequest.h"
#include "InterfaceOf.h"
#include "IAuthorization.h"

#include "clsAttrsWrapper.h"
#include "clsCommWrapperAsync.h"
#include "clsGridEvents.h"
#include "modPaneContainer.h"
#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "clsActions.h"
#include "clsCbarsWrapper2.h"
#include "clsClipboard.h"
#include "clsCommWrapper2.h"
#include "clsGrid.h"
#include "clsObjDefWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsResWrapper.h"
#include "clsUI_DefWrapper.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "ICommandBars.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "ResourceTexts.h"

#include <QLabel>
#include <QResizeEvent>

namespace {

const char* const kGridProgId = "VSFlexGrid.VSFlexGridN.1";

// Twips of the stored layout to pixels of the widget (15 twips a pixel at 96 dpi).
int twipsToPixels(int twips) { return twips / 15; }

}  // namespace

ctlSimpleLinks::ctlSimpleLinks(QWidget* parent) : QWidget(parent) {
    // The text of a failed listing, shown over the grid (no modal box on a selection change).
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_status->hide();
}

ctlSimpleLinks::~ctlSimpleLinks() {
    CloseMe();
    // The tool-bar control's widget is ours as a child; the control object goes with it.
    if (m_barsWidget) m_barsWidget->setParent(nullptr);
}

// ---- Properties -------------------------------------------------------------------------

zyl::Collection ctlSimpleLinks::Params() {
    if (!m_paramsSet) {
        m_params = zyl::Collection();
        m_paramsSet = true;
    }
    return m_params;
}

void ctlSimpleLinks::setParams(const zyl::Collection& params) {
    m_params = params;
    m_paramsSet = true;
}

QObject* ctlSimpleLinks::Host() {
    if (!m_host) m_host = modPaneContainer::hostOrOwn(this, m_ownHost, lcSimpleLinks(), "ctlSimpleLinks:Host");
    return m_host.data();
}

void ctlSimpleLinks::setHost(QObject* host) {
    m_ownHost.reset();
    m_host = host;
}

// Kept deliberately: a read while empty gives a stable prefix, the grid's name ("fg_", the
// tab's section and object type), so the user's cached grid layout is found again in the next
// session. The original gave the time of day ("hhmmss"), which names a new layout file every
// second: a layout saved under a time is never found again, and the files pile up. The
// prefix read is not stored.
QString ctlSimpleLinks::cacheFilePrefix() const {
    if (!m_cacheFilePrefix.isEmpty()) return m_cacheFilePrefix;
    return m_gridName.isEmpty() ? QStringLiteral("ctlSimpleLinks") : m_gridName;
}

QObject* ctlSimpleLinks::Cbars() {
    if (m_cbars) return m_cbars.data();
    QWidget* container = parentWidget();
    if (!container) zyl::vbRaise(zyl::err::ObjectRequired, QStringLiteral("Object required"));
    // Not trapped: a container without the member fails the caller.
    QObject* containerCbars = zyl::toObject(zyl::GetProperty(container, QStringLiteral("Cbars")));
    if (containerCbars) {
        m_cbars = containerCbars;
    } else {
        m_ownCbars = std::make_unique<clsCbarsWrapper2>();
        m_cbars = m_ownCbars.get();
    }
    return m_cbars.data();
}

void ctlSimpleLinks::setCbars(QObject* cbars) {
    if (cbars != m_ownCbars.get()) m_ownCbars.reset();
    m_cbars = cbars;
}

QObject* ctlSimpleLinks::Comm() {
    if (m_comm) return m_comm.data();
    m_ownComm = std::make_unique<clsCommWrapper2>();
    m_comm = m_ownComm.get();
    return m_comm.data();
}

void ctlSimpleLinks::setComm(QObject* comm) {
    if (comm != m_ownComm.get()) m_ownComm.reset();
    m_comm = comm;
}

QString ctlSimpleLinks::TreeEffDate() { return getParamValue(QStringLiteral("EffectivityDate")); }
QString ctlSimpleLinks::WorkspaceMode() { return getParamValue(QStringLiteral("SpaceMode")); }
zyl::FlexGrid* ctlSimpleLinks::grid() const { return m_fg.data(); }
qlonglong ctlSimpleLinks::myHwnd() const { return qlonglong(effectiveWinId()); }

// ---- Held objects -------------------------------------------------------------------------

QString ctlSimpleLinks::getParamValue(const QString& key) {
    try {
        return zyl::vbText(m_params.item(key));
    } catch (...) {
        return QString();
    }
}

QObject* ctlSimpleLinks::getParamObject(const QString& key) {
    try {
        return zyl::toObject(m_params.item(key));
    } catch (...) {
        return nullptr;
    }
}

QObject* ctlSimpleLinks::requiredHost() {
    QObject* host = Host();
    if (!host) zyl::vbRaise(zyl::err::ObjectRequired, QStringLiteral("Object required"));
    return host;
}

QVariant ctlSimpleLinks::hostValue(const QString& member) { return zyl::GetProperty(requiredHost(), member); }

QObject* ctlSimpleLinks::objRequest() {
    if (m_request) return m_request.data();
    try {
        if (QObject* host = Host()) {
            m_request = zyl::hostRequest(host);
            if (m_request) return m_request.data();
        }
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:objRequest", QStringLiteral("the host's request builder"));
    }
    return nullptr;  // the tab's own builder (m_ownRequest) is used
}

void ctlSimpleLinks::reqSetParams(const QString& xml) {
    if (QObject* builder = objRequest()) {
        zyl::objectAs<IclsRequest>(builder)->setparams(xml);
        return;
    }
    if (!m_ownRequest) m_ownRequest = std::make_unique<clsRequestWrapper>();
    m_ownRequest->setparams(xml);
}

void ctlSimpleLinks::reqSetObjects(const QString& xml) {
    if (QObject* builder = objRequest()) {
        zyl::objectAs<IclsRequest>(builder)->setobjects(xml);
        return;
    }
    if (!m_ownRequest) m_ownRequest = std::make_unique<clsRequestWrapper>();
    m_ownRequest->setobjects(xml);
}

QString ctlSimpleLinks::reqBuild(const QString& method) {
    if (QObject* builder = objRequest())
        return zyl::objectAs<IclsRequest>(builder)->buildrequest(method);
    if (!m_ownRequest) m_ownRequest = std::make_unique<clsRequestWrapper>();
    return m_ownRequest->buildrequest(method);
}

QObject* ctlSimpleLinks::objObj_Def() {
    if (m_objDef) return m_objDef.data();
    try {
        if (QObject* host = Host()) m_objDef = zyl::hostObjDef(host);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:objObj_Def", QStringLiteral("the host's object definitions"));
    }
    if (!m_objDef) {
        if (!m_ownObjDef) m_ownObjDef = std::make_unique<clsObjDefWrapper2>();
        m_objDef = m_ownObjDef.get();
    }
    return m_objDef.data();
}

QObject* ctlSimpleLinks::UI_DEF_OBJ() {
    if (QObject* fromParams = getParamObject(QStringLiteral("UI_DEF_OBJ"))) m_uiDef = fromParams;
    if (!m_uiDef) {
        if (!m_ownUiDef) m_ownUiDef = std::make_unique<clsUI_DefWrapper>();
        m_uiDef = m_ownUiDef.get();
    }
    return m_uiDef.data();
}

// The grid layout needs this library's own UI-definition class; an object of another
// library's copy (a parameter of the workspace) is asked by name for the request fields
// only, and the layout uses the tab's own wrapper over the same file.
clsUI_DefWrapper* ctlSimpleLinks::uiDefForLayout() {
    if (auto* own = qobject_cast<clsUI_DefWrapper*>(UI_DEF_OBJ())) return own;
    if (!m_ownUiDef) m_ownUiDef = std::make_unique<clsUI_DefWrapper>();
    return m_ownUiDef.get();
}

QObject* ctlSimpleLinks::objSharedRes() {
    if (m_sharedRes) return m_sharedRes.data();
    m_sharedRes = getParamObject(QStringLiteral("OBJ_RESOURCE"));
    if (m_sharedRes) return m_sharedRes.data();
    try {
        if (QObject* host = Host()) m_sharedRes = zyl::hostSharedRes(host);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:objSharedRes", QStringLiteral("the host's resources"));
    }
    if (!m_sharedRes) {
        if (!m_ownSharedRes) m_ownSharedRes = std::make_unique<clsResWrapper>();
        m_sharedRes = m_ownSharedRes.get();
    }
    return m_sharedRes.data();
}

QObject* ctlSimpleLinks::Auth() {
    if (m_auth) return m_auth.data();
    try {
        if (QObject* host = Host()) m_auth = zyl::hostAuth(host);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:Auth", QStringLiteral("the host's authorization"));
    }
    return m_auth.data();
}

QString ctlSimpleLinks::resString(const QString& key) {
    return zyl::resText(objSharedRes(), key);
}

// ---- Init ------------------------------------------------------------------------------------

void ctlSimpleLinks::Init(const zyl::XmlNode& XmlSection) {
    try {
        m_closed = false;
        // 1. The container's Comm, whatever it is (a container without the member fails).
        QWidget* container = parentWidget();
        if (!container) zyl::vbRaise(zyl::err::ObjectRequired, QStringLiteral("Object required"));
        setComm(zyl::toObject(zyl::GetProperty(container, QStringLiteral("Comm"))));
        // 2. The configuration node.
        m_xmlSection = XmlSection;
        // 3. A new attributes wrapper.
        m_attrs = std::make_unique<clsAttrsWrapper>();
        // 4. The listed type; a node without "BASE_CLASS" ends Init here.
        if (XmlSection.isNull()) {
            m_objectType.clear();
        } else {
            const zyl::XmlNode baseClass = XmlSection.selectSingleNode(QStringLiteral("BASE_CLASS"));
            if (baseClass.isNull())
                zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                             QStringLiteral("Object variable or With block variable not set"));
            m_objectType = baseClass.text();
        }
        // 5. The tab kind.
        const zyl::XmlNode intName =
            XmlSection.isNull() ? zyl::XmlNode() : XmlSection.selectSingleNode(QStringLiteral("INT_NAME"));
        m_tabKind = intName.isNull() ? (XmlSection.isNull() ? QString() : XmlSection.baseName()) : intName.text();
        // 6.-10.
        createGrid();
        myGridProperties();
        BuildToolbar();
        applyStoredFilter();
        Setfont();
        arrangeControls();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:Init"));
    }
}

bool ctlSimpleLinks::controlExists(const QString& strName) const {
    if (strName.isEmpty()) return false;
    return findChild<QWidget*>(strName, Qt::FindDirectChildrenOnly) != nullptr;
}

void ctlSimpleLinks::createGrid() {
    m_gridName = QStringLiteral("fg_") + (m_xmlSection.isNull() ? QString() : m_xmlSection.baseName()) +
                 QStringLiteral("_") + m_objectType;
    auto* existing = findChild<zyl::FlexGrid*>(m_gridName, Qt::FindDirectChildrenOnly);
    zyl::FlexGrid* grid = existing;
    if (!grid) {
        grid = new zyl::FlexGrid(this);
        grid->setObjectName(m_gridName);
    }
    if (grid != m_fg.data()) {
        delete m_gridEvents;
        m_fg = grid;
        m_gridEvents = new zylsimplelinks::clsGridEvents(grid, this);
        connect(m_gridEvents, &zylsimplelinks::clsGridEvents::ObjectEvent, this, &ctlSimpleLinks::fg_ObjectEvent);
    }
    m_fg->setVisible(true);
    if (!m_fg) zyl::MsgBox(QStringLiteral("could not create component:") + QLatin1String(kGridProgId));
}

void ctlSimpleLinks::myGridProperties() {
    try {
        if (!m_fg) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        zyl::FlexGrid& fg = *m_fg;
        fg.setRows(0);
        fg.setCols(0);
        fg.setFixedCols(0);
        fg.setFixedRows(0);
        fg.setExtendLastCol(true);
        fg.setAllowBigSelection(false);
        fg.setAllowUserResizing(1);
        fg.setExplorerBar(3);
        fg.setSheetBorder(0xFFFFFFu);
        fg.setBackColorBkg(0x80000005u);
        if (m_tabKind == QLatin1String("ITEM_AFFECTED")) {
            fg.setAllowSelection(false);
            fg.setSelectionMode(1);
        } else {
            fg.setAllowSelection(true);
            fg.setSelectionMode(3);
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:myGridProperties"));
    }
}

void ctlSimpleLinks::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeControls();
}

// The tool bar on top; the grid at 10, 10 twips below it, the control's width less 40
// twips and its height less 400 twips (the bar's room). A size that would be negative is
// skipped: the grid keeps its size.
void ctlSimpleLinks::arrangeControls() {
    int top = 0;
    if (m_barsWidget) {
        const int barsHeight = m_barsWidget->sizeHint().height();
        m_barsWidget->setGeometry(0, 0, width(), barsHeight);
        top = barsHeight;
    }
    const int left = twipsToPixels(10);
    top += twipsToPixels(10);
    if (m_status && m_status->isVisible()) {
        m_status->setGeometry(left, top, qMax(0, width() - 2 * left), m_status->sizeHint().height());
        top += m_status->sizeHint().height();
    }
    if (!m_fg) return;
    const int widthPx = width() - twipsToPixels(40);
    const int heightPx = height() - top - twipsToPixels(40);
    m_fg->move(left, top);
    if (widthPx >= 0 && heightPx >= 0) m_fg->resize(widthPx, heightPx);
}

void ctlSimpleLinks::Setfont() {
    QString family;
    int size = 0;
    try {
        family = resString(QStringLiteral("FONT1"));
        size = zyl::CInt(resString(QStringLiteral("FONT_SMALL_SIZE")));
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:Setfont", QStringLiteral("resource font"));
        return;
    }
    // "FONT_CHARSET" has no counterpart in Qt's fonts.
    const QList<QWidget*> controls = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        QFont font = control->font();
        if (!family.isEmpty()) font.setFamily(family);
        if (size > 0) font.setPointSize(size);
        control->setFont(font);
    }
}

// ---- Tool bar ----------------------------------------------------------------------------------

void ctlSimpleLinks::BuildToolbar() {
    try {
        // 1.-2. The file and the bar.
        const zyl::XmlNode fileNode = m_xmlSection.isNull()
                                          ? zyl::XmlNode()
                                          : m_xmlSection.selectSingleNode(QStringLiteral("COMMANDBARS_FILE"));
        if (fileNode.isNull())
            zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                         QStringLiteral("Object variable or With block variable not set"));
        const QString file = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + fileNode.text();
        const zyl::XmlNode barNode = m_xmlSection.selectSingleNode(QStringLiteral("COMMANDBAR_NAME"));
        const QString barName = barNode.isNull() ? m_xmlSection.baseName() : barNode.text();
        // 3.-4. What the user may not do, and the workspace's valid commands.
        QObject* auth = Auth();
        if (!auth) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        IAuthorization& rules = zyl::requireInterface<IAuthorization>(auth, "the authorization");
        const QVariant removeActions = rules.IAuthorization_getRemoveActionByUser(QVariant(zyl::hostUserType(requiredHost())));
        const QString validCommands = getParamValue(QStringLiteral("VALID_COMMANDS"));
        // The tool-bar control, made once per tab.
        if (!m_toolBars) {
            m_toolBars = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
            auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
            if (!control) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("Type mismatch"));
            m_barsWidget = control->barsWidget();
            m_barsWidget->setParent(this);
            m_barsWidget->show();
            connect(m_toolBars.get(), SIGNAL(ToolClick(QObject*)), this, SLOT(ToolClick(QObject*)));
            connect(m_toolBars.get(), SIGNAL(ToolDropDown(QObject*, int, int)), this,
                    SLOT(ToolDropDown(QObject*, int, int)));
        }
        // 5. The authorization and the project rule on the command-bar object.
        QObject* cbars = Cbars();
        ITabCommandBars& bars = zyl::tabCommandBars(cbars);
        bars.setZylAuth(auth);
        bars.setNoneProject(zyl::Trim(zyl::hostProjectID(requiredHost())).isEmpty());
        bars.setDisableNoneProject(rules.IAuthorization_getActionsNoneProject(m_objectType));
        // 6.-7. Build, then the empty state. The pop-up menus the tab opens (the column
        // header's and its kind's, under any parent) are named to the build: our tool-bar
        // control holds only the menus it was asked for, and a right click must find them.
        zyl::tabCommandBars(cbars).BuildToolBar(file, m_toolBars.get(), barName, zyl::vbText(removeActions),
                                                QVariant(popupMenusOfKind().join(QLatin1Char(';'))), validCommands,
                                                false);
        zyl::tabCommandBars(cbars).ToggleState(QStringLiteral("NEW_EMPTY"), QString(), QString(), m_objectType,
                                               QString(), QString(), QString());
        // 8. Every bar shown.
        if (auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get())) {
            for (int i = 1; i <= control->toolBarCount(); ++i)
                if (!control->toolBar(i)->isMenuBar()) control->toolBar(i)->setVisible(true);
        }
        // 9. The action table.
        if (!m_actions) getActionMapping(file);
        // 10. The link wizard's tool only while the host's option is on.
        if (auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get())) {
            if (control->allTools()->Exists(QStringLiteral("ID_Prop_UpdateItemLink")))
                control->allTools()->tool(QStringLiteral("ID_Prop_UpdateItemLink"))
                    ->setVisible(zyl::CBool(hostValue(QStringLiteral("ItemDocLinkWizard"))));
        }
        arrangeControls();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:BuildToolbar"));
    }
}

void ctlSimpleLinks::getActionMapping(const QString& strFile) {
    m_actions = std::make_unique<clsActions>();
    m_actions->setCallingClass(this);
    QVariantList tables;
    QString errText;
    if (!clsXmlWrapper::fileTables(strFile, {QStringLiteral("//ACTION_MAPPING")}, tables, errText))
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:getActionMapping", QStringLiteral("action table: ") + errText);
    m_actions->setActions(tables.value(0));
}

void ctlSimpleLinks::ToolClick(QObject* tool) {
    try {
        const QString tag = zyl::objectAs<IActiveTool>(tool)->TagVariant();
        ButtonOperation(tag.section(QLatin1Char(';'), 1, 1));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:ToolClick"));
    }
}

void ctlSimpleLinks::ToolDropDown(QObject* tool, int, int) {
    try {
        const QStringList fields = zyl::objectAs<IActiveTool>(tool)->TagVariant().split(QLatin1Char(';'));
        if (fields.size() < 4 || !m_toolBars) return;
        zyl::objectAs<IActiveToolBars>(m_toolBars.get(), QStringLiteral("the tool bars"))->PopupMenu(fields.at(3));
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:ToolDropDown", QStringLiteral("drop-down menu"));
    }
}

void ctlSimpleLinks::ButtonOperation(const QString& ButtonKey) {
    const bool ran = m_actions && m_actions->ExecuteAction(ButtonKey);
    if (!ran) RaiseHostMethod(ButtonKey, QString());
}

void ctlSimpleLinks::Display() {
    SetToolbarState(QStringLiteral("IN_PROCESS"));
    try {
        if (!m_attrs) m_attrs = std::make_unique<clsAttrsWrapper>();
        m_attrs->Init();
        m_attrs->setBuffer(QVariant::fromValue(Params()));
        m_attrs->Display(Comm(), Host());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:Display"));
    }
    SetToolbarState(setSelectionState());
}

void ctlSimpleLinks::Update() {
    SetToolbarState(QStringLiteral("IN_PROCESS"));
    bool changed = false;
    try {
        if (!m_attrs) m_attrs = std::make_unique<clsAttrsWrapper>();
        m_attrs->Init();
        m_attrs->setBuffer(QVariant::fromValue(Params()));
        changed = m_attrs->Update(Comm(), Host(), collSelectedObjects());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:Update"));
    }
    if (changed) {
        Refresh(false);
        RaiseHostMethod(QStringLiteral("SimpleLinkUpdate"), QString());
    } else {
        SetToolbarState(setSelectionState());
    }
}

// ---- Event, buffer, Clear, CloseMe ----------------------------------------------------------------

void ctlSimpleLinks::RaiseHostMethod(const QString& strMethod, const QString& strBody) {
    emit ExecuteEvent(QStringLiteral("<XML><METHOD>") + strMethod + QStringLiteral("</METHOD>") + strBody +
                      QStringLiteral("</XML>"));
}

void ctlSimpleLinks::AddToBuffer(const QString& key, const QVariant& value) {
    try {
        if (m_buffer.Exists(key)) m_buffer.Remove(key);
        m_buffer.Add(value, key);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:AddToBuffer", key);
    }
}

void ctlSimpleLinks::Clear() {
    m_parentValues = QString();
    Refresh(false);
}

// Releases what the tab holds, in the order of its release. The grid stays among the
// control's children, the asynchronous wrapper and the grid-layout object stay with the
// control; an answer that arrives after CloseMe is dropped (the tab is closed: filling a
// grid that nobody shows, and raising events to a container that let it go, helps nobody).
void ctlSimpleLinks::CloseMe() {
    m_fg = nullptr;
    m_comm = nullptr;
    m_ownComm.reset();
    m_host = nullptr;
    m_ownHost.reset();
    m_xmlSection = zyl::XmlNode();
    m_cbars = nullptr;
    m_ownCbars.reset();
    m_buffer = zyl::Collection();
    m_request = nullptr;
    m_ownRequest.reset();
    m_objDef = nullptr;
    m_ownObjDef.reset();
    m_uiDef = nullptr;
    m_ownUiDef.reset();
    m_sharedRes = nullptr;
    m_ownSharedRes.reset();
    m_auth = nullptr;
    m_actions.reset();
    m_attrs.reset();
    m_params = zyl::Collection();
    m_paramsSet = false;
    m_closed = true;
    m_busy = false;
    m_pending = false;
}
