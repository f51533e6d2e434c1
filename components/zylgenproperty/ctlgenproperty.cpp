#include "ctlgenproperty.h"
#include "IHostServices.h"

#include "clsPropertyTab.h"
#include "zylgenproperty.h"

#include "ModGeneral.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "ResourceTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <exception>

namespace {

const QString kAttachedItemsTab = QStringLiteral("zylsimplelinks.ctlSimpleLinks");

QString childText(const zyl::XmlNode& node, const QString& name) {
    const zyl::XmlNode child = node.selectSingleNode(name);
    return child.isNull() ? QString() : child.text().trimmed();
}

// The caught error as the critical-error report takes it.
zyl::VbError currentError() {
    try {
        throw;
    } catch (const zyl::VbError& e) {
        return e;
    } catch (const std::exception& e) {
        return zyl::VbError(zyl::err::InvalidProcedureCall, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return zyl::VbError(zyl::err::InvalidProcedureCall, QStringLiteral("Unknown error"));
    }
}

}  // namespace

void registerZylGenPropertyComponent() {
    zyl::registerComponent(QStringLiteral("zylgenproperty.ctlgenproperty"),
                           [] { return std::make_shared<ctlgenproperty>(); });
}

ctlgenproperty::ctlgenproperty(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlgenproperty"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblPaneLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setContentsMargins(4, 2, 4, 2);
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("btnClosePane"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_closeButton->setToolTip(tr("Close"));
    m_closeButton->hide();
    connect(m_closeButton, &QToolButton::clicked, this, [this] { raiseOwnEvent(QStringLiteral("ClosePane")); });
    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("tabStrip"));
    m_tabBar->setDrawBase(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    connect(m_tabBar, &QTabBar::currentChanged, this, &ctlgenproperty::tabChanged);
    resize(600, 300);
}

ctlgenproperty::~ctlgenproperty() { releaseTabs(); }

// ---- Properties -------------------------------------------------------------------------------

QVariant ctlgenproperty::TabsNode() const {
    return m_tabsNode.isNull() ? zyl::vbNothing() : QVariant::fromValue(m_tabsNode);
}

// Takes an element, or a document (its root element); anything else, Nothing included, leaves
// the container without tab definitions.
void ctlgenproperty::setTabsNode(const QVariant& node) {
    if (node.metaType() == QMetaType::fromType<zyl::XmlNode>())
        m_tabsNode = node.value<zyl::XmlNode>();
    else if (node.metaType() == QMetaType::fromType<zyl::XmlDocument>())
        m_tabsNode = node.value<zyl::XmlDocument>().documentElement();
    else
        m_tabsNode = zyl::XmlNode();
}

QString ctlgenproperty::PaneLabel() const { return m_label->text(); }

void ctlgenproperty::setPaneLabel(const QString& label) {
    m_label->setText(label);
    layoutTabs();
}

void ctlgenproperty::setPaneEnabled(bool enabled) {
    m_paneEnabled = enabled;
    for (const auto& tab : m_tabs)
        if (QWidget* w = tab->widget()) w->setEnabled(enabled);
}

QObject* ctlgenproperty::SelectedTab() const {
    const int index = currentIndex();
    return index < 0 ? nullptr : m_tabs[size_t(index)].get();
}

QString ctlgenproperty::SelectedTabType() const {
    const int index = currentIndex();
    return index < 0 ? QString() : m_tabs[size_t(index)]->TabType();
}

QVariant ctlgenproperty::VisibleTabs() const {
    QStringList keys;
    for (const auto& tab : m_tabs) keys << tab->ComponantKey();
    return zyl::vbArray(zyl::VbArray::fromStrings(keys));
}

zyl::Collection ctlgenproperty::Tabs() const {
    zyl::Collection tabs;
    for (const auto& tab : m_tabs) {
        const QString key = tab->ComponantKey();
        if (tabs.Exists(key))
            tabs.Add(zyl::vbObject(tab.get()));
        else
            tabs.Add(zyl::vbObject(tab.get()), key);
    }
    return tabs;
}

QString ctlgenproperty::UnsavedTab() const {
    for (const auto& tab : m_tabs) {
        QObject* control = tab->Control();
        if (!control || control->metaObject()->indexOfProperty("HasUnsavedChanges") < 0) continue;
        if (control->property("HasUnsavedChanges").toBool()) return tab->ComponantKey();
    }
    return QString();
}

clsPropertyTab* ctlgenproperty::tab(int index) const {
    return index >= 0 && index < tabCount() ? m_tabs[size_t(index)].get() : nullptr;
}

int ctlgenproperty::currentIndex() const { return m_tabs.empty() ? -1 : m_tabBar->currentIndex(); }

void ctlgenproperty::setCurrentIndex(int index) { m_tabBar->setCurrentIndex(index); }

// ---- Building the tabs ------------------------------------------------------------------------

void ctlgenproperty::InitPane(const QVariant& bBuildToolbar) {
    const bool buildToolbar = !bBuildToolbar.isValid() || zyl::IsMissing(bBuildToolbar) || zyl::CBool(bBuildToolbar);
    m_closeButton->setVisible(buildToolbar && m_inWorkspace);
    buildTabs();
    // The first tab is shown loaded for the parent the caller handed before InitPane (the
    // workspace sets ParentType, ParentKeys and ParentValues first for this): a pane shown after
    // the workspace was loaded would otherwise show an empty tab until the next Refresh, which
    // only a change of row brings. Without a parent object the tab stays as built.
    if (!hasParentObject()) return;
    if (clsPropertyTab* shown = tab(currentIndex())) {
        try {
            refreshTab(shown);
        } catch (...) {
            shown->setIsDirty(true);
            ModGeneral::ShowCriticalError(currentError(), QStringLiteral("ctlgenproperty:InitPane"));
        }
    }
}

bool ctlgenproperty::hasParentObject() const {
    if (m_parentType.isEmpty()) return false;
    if (zyl::IsArray(m_parentValues)) {
        const zyl::VbArray values = zyl::toArray(m_parentValues);
        for (int i = values.lbound(); i <= values.ubound(); ++i)
            if (!zyl::vbText(values.at(i)).isEmpty()) return true;
        return false;
    }
    return !zyl::vbText(m_parentValues).isEmpty();
}

void ctlgenproperty::ReloadTabs() { buildTabs(); }

void ctlgenproperty::buildTabs() {
    releaseTabs();
    if (m_tabsNode.isNull()) {
        layoutTabs();
        return;
    }
    struct Entry {
        zyl::XmlNode node;
        int order;
        int position;
    };
    std::vector<Entry> entries;
    const QList<zyl::XmlNode> children = m_tabsNode.elementChildren();
    for (int i = 0; i < children.size(); ++i) {
        const zyl::XmlNode& node = children[i];
        if (childText(node, QStringLiteral("VISIBLE")).compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            continue;
        bool numeric = false;
        const int order = childText(node, QStringLiteral("ORDER")).toInt(&numeric);
        entries.push_back({node, numeric ? order : INT_MAX, i});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });

    m_building = true;
    for (const Entry& entry : entries) {
        // The first tab is the one shown: it is initialised now, the others when first shown.
        std::unique_ptr<clsPropertyTab> tab = createTab(entry.node, m_tabs.empty());
        if (!tab) continue;
        const int index = m_tabBar->addTab(tab->Caption());
        m_tabBar->setTabEnabled(index, childText(entry.node, QStringLiteral("ENABLED"))
                                               .compare(QLatin1String("False"), Qt::CaseInsensitive) != 0);
        m_tabs.push_back(std::move(tab));
    }
    m_building = false;
    if (!m_tabs.empty()) m_tabBar->setCurrentIndex(0);
    layoutTabs();
}

// A tab that cannot be created (an identifier nobody registered, an object that is no widget)
// or whose Init fails is reported once, with the node's name in the place, and left out, so
// the pane's other tabs still work; nothing is left half-built in the container.
//
// Only the shown tab is initialised here (`initialise`); the others are created, connected and
// handed the parent, and get their Init when the user first shows them (showTab): a window
// opened with its property pane built every tab's grid and tool bar although the user sees one
// tab, most of the cost of opening a small structure. A tab whose late Init fails is reported
// the same way then, and left out of the strip.
std::unique_ptr<clsPropertyTab> ctlgenproperty::createTab(const zyl::XmlNode& node, bool initialise) {
    QString progId = childText(node, QStringLiteral("COMPONENT_ID"));
    if (progId.isEmpty()) progId = kAttachedItemsTab;
    std::unique_ptr<clsPropertyTab> tab;
    try {
        std::shared_ptr<QObject> control = zyl::CreateObject(progId);
        auto* widget = qobject_cast<QWidget*>(control.get());
        if (!widget)
            zyl::vbRaise(zyl::err::TypeMismatch,
                         QStringLiteral("The component \"%1\" is not a control").arg(progId));
        tab = std::make_unique<clsPropertyTab>(node, progId, captionOf(node), std::move(control));
        widget->setParent(this);
        widget->hide();
        widget->setEnabled(m_paneEnabled);
        // Every tab's event, whatever the tab's class (its signal is looked up by name).
        if (widget->metaObject()->indexOfSignal("ExecuteEvent(QString)") >= 0)
            connect(widget, SIGNAL(ExecuteEvent(QString)), this, SLOT(relayTabEvent(QString)));
        handParent(tab.get());
        // In a workspace a tab keeps its grid's cached layout under the workspace's caption and
        // its own name, so that the workspace's customisation (which deletes the layouts of its
        // caption) reaches the tab's columns too, and two workspaces whose tabs show different
        // columns do not share one layout file.
        if (!m_spaceCaption.isEmpty() && widget->metaObject()->indexOfProperty("cacheFilePrefix") >= 0)
            zyl::SetProperty(widget, QStringLiteral("cacheFilePrefix"), m_spaceCaption + QLatin1Char('_') + node.baseName());
        if (initialise) initialiseTab(tab.get());
        tab->setIsDirty(true);
        return tab;
    } catch (...) {
        const zyl::VbError error = currentError();
        if (tab) {
            if (QObject* control = tab->Control()) disconnect(control, nullptr, this, nullptr);
            tab->release();
        }
        reportTabFailure(node, progId, error, QStringLiteral("ctlgenproperty:InitPane"));
        return nullptr;
    }
}

void ctlgenproperty::initialiseTab(clsPropertyTab* tab) {
    tab->setInitialised(true);
    zyl::CallByName(tab->Control(), QStringLiteral("Init"), QVariantList{QVariant::fromValue(tab->node())});
}

void ctlgenproperty::reportTabFailure(const zyl::XmlNode& node, const QString& progId, const zyl::VbError& error,
                                      const QString& place) {
    ModGeneral::ShowCriticalError(
        zyl::VbError(error.number(),
                     QStringLiteral("The tab \"%1\" (%2) cannot be shown: %3").arg(node.nodeName(), progId, error.description()),
                     error.source()),
        place);
}

// The tab the strip shows, initialised: one whose late Init fails is reported and taken off the
// strip, and the tab the strip shows then is taken instead. Null without tabs.
clsPropertyTab* ctlgenproperty::showTab(const QString& place) {
    for (;;) {
        const int index = currentIndex();
        clsPropertyTab* shown = tab(index);
        if (!shown || shown->isInitialised()) return shown;
        try {
            handParent(shown);
            initialiseTab(shown);
            return shown;
        } catch (...) {
            const zyl::VbError error = currentError();
            reportTabFailure(shown->node(), shown->ProgId(), error, place);
            std::unique_ptr<clsPropertyTab> failed = std::move(m_tabs[size_t(index)]);
            m_tabs.erase(m_tabs.begin() + index);
            m_building = true;
            m_tabBar->removeTab(index);
            m_building = false;
            if (QObject* control = failed->Control()) disconnect(control, nullptr, this, nullptr);
            failed->release();
        }
    }
}

// The text of the node's "LABEL" resource key, through the host's shared resource texts when
// the host offers them, else through a resource component of the container's own; a key the
// resources do not hold shows as written, and a node without "LABEL" shows its element name.
QString ctlgenproperty::captionOf(const zyl::XmlNode& node) {
    const QString key = childText(node, QStringLiteral("LABEL"));
    if (key.isEmpty()) return node.nodeName();
    try {
        if (m_host) {
            QObject* sharedRes = zyl::hostSharedRes(m_host.data());
            if (sharedRes) {
                const QString text =
                    zyl::resText(sharedRes, key);
                if (!text.isEmpty()) return text;
            }
        }
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "ctlgenproperty:captionOf", QStringLiteral("the host's resource text"));
    }
    try {
        if (!m_ownRes) m_ownRes = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
        const QString text = m_ownRes->strResString(key, QVariant());
        if (!text.isEmpty()) return text;
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "ctlgenproperty:captionOf", QStringLiteral("the resource text"));
    }
    return key;
}

void ctlgenproperty::releaseTabs() {
    std::vector<std::unique_ptr<clsPropertyTab>> tabs;
    tabs.swap(m_tabs);
    m_building = true;
    while (m_tabBar && m_tabBar->count() > 0) m_tabBar->removeTab(m_tabBar->count() - 1);
    m_building = false;
    for (auto& tab : tabs) {
        if (QObject* control = tab->Control()) disconnect(control, nullptr, this, nullptr);
        tab->release();
    }
}

// ---- Refresh ----------------------------------------------------------------------------------

// The parent and the parameters, set by name on the tab; a tab without one of these members
// simply does not take it (the task list's tabs read only some of them).
void ctlgenproperty::handParent(clsPropertyTab* tab) {
    QObject* control = tab->Control();
    if (!control) return;
    const auto set = [&](const char* name, const QVariant& value) {
        if (control->metaObject()->indexOfProperty(name) < 0) return;
        zyl::SetProperty(control, QString::fromLatin1(name), value);
    };
    set("Params", QVariant::fromValue(m_params));
    set("ParentType", m_parentType);
    set("ParentKeys", m_parentKeys);
    set("ParentValues", m_parentValues);
}

void ctlgenproperty::refreshTab(clsPropertyTab* tab) {
    handParent(tab);
    tab->setIsDirty(false);
    zyl::CallByName(tab->Control(), QStringLiteral("Refresh"));
}

void ctlgenproperty::Refresh() {
    for (const auto& tab : m_tabs) tab->setIsDirty(true);
    if (clsPropertyTab* shown = showTab(QStringLiteral("ctlgenproperty:Refresh"))) refreshTab(shown);
}

void ctlgenproperty::RefreshTabs() { Refresh(); }

void ctlgenproperty::tabChanged(int) {
    if (m_building) return;
    clsPropertyTab* shown = showTab(QStringLiteral("ctlgenproperty:TabClick"));
    layoutTabs();
    if (!shown) return;
    // A user's click: no caller to take an error, so it is reported here.
    try {
        if (shown->IsDirty()) refreshTab(shown);
    } catch (...) {
        ModGeneral::ShowCriticalError(currentError(), QStringLiteral("ctlgenproperty:TabClick"));
    }
    raiseOwnEvent(QStringLiteral("TabClick"));
}

// ---- Events, printing, closing ---------------------------------------------------------------

// The tab is held while its event is relayed: the workspace may close the pane (or the whole
// workspace) on it, which releases the tabs while the tab's own code is still raising the event.
void ctlgenproperty::relayTabEvent(const QString& xml) {
    std::shared_ptr<QObject> raising;
    for (const auto& tab : m_tabs)
        if (tab->Control() && tab->Control() == sender()) raising = tab->reference();
    const zyl::ComponentGuard keepTab(std::move(raising));
    emit ExecuteEvent(xml);
}

void ctlgenproperty::raiseOwnEvent(const QString& method) {
    emit ExecuteEvent(QStringLiteral("<XML><METHOD>") + method + QStringLiteral("</METHOD></XML>"));
}

// The attributes tab (its TYPE "ATTRIBUTE") prints its grid as a report preview; with another
// tab shown nothing is printed.
void ctlgenproperty::PrintAttributes() {
    clsPropertyTab* shown = tab(currentIndex());
    if (!shown || shown->TabType().compare(QLatin1String("ATTRIBUTE"), Qt::CaseInsensitive) != 0) return;
    zyl::CallByName(shown->Control(), QStringLiteral("printGrid"));
}

// The tabs write their layouts into their own nodes, which are the nodes of TabsNode (the
// space document's): the caller saves that document. Nothing is held here to be written.
void ctlgenproperty::saveLayout() {}

void ctlgenproperty::CloseMe() {
    for (const auto& tab : m_tabs) {
        try {
            if (QObject* control = tab->Control()) zyl::CallByName(control, QStringLiteral("CloseMe"));
        } catch (...) {
            zyl::logSkippedStep(zyl::lcComponents(), "ctlgenproperty:CloseMe",
                                QStringLiteral("the CloseMe of the tab ") + tab->ComponantKey());
        }
    }
    releaseTabs();
    m_host = nullptr;
    m_comm = nullptr;
    m_cbars = nullptr;
    m_params = zyl::Collection();
    m_ownRes.reset();
    layoutTabs();
}

// ---- Geometry ---------------------------------------------------------------------------------

void ctlgenproperty::Move(const QVariant& left, const QVariant& top, const QVariant& width, const QVariant& height) {
    const auto pixels = [](const QVariant& twips, int current) {
        return !twips.isValid() || zyl::IsMissing(twips) ? current : int(zyl::CDbl(twips) / 15.0);
    };
    setGeometry(pixels(left, x()), pixels(top, y()), std::max(0, pixels(width, this->width())),
                std::max(0, pixels(height, this->height())));
}

void ctlgenproperty::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTabs();
}

QRect ctlgenproperty::tabArea() const {
    const int top = m_tabBar->geometry().bottom() + 1;
    return QRect(0, top, width(), std::max(0, height() - top));
}

void ctlgenproperty::layoutTabs() {
    int top = 0;
    const int buttonSize = m_closeButton->isVisibleTo(this) ? m_closeButton->sizeHint().height() : 0;
    const bool labelShown = !m_label->text().isEmpty() || buttonSize > 0;
    m_label->setVisible(labelShown);
    if (labelShown) {
        const int labelHeight = std::max(m_label->sizeHint().height(), buttonSize);
        m_label->setGeometry(0, 0, width() - buttonSize, labelHeight);
        if (buttonSize > 0) m_closeButton->setGeometry(width() - buttonSize, 0, buttonSize, labelHeight);
        top = labelHeight;
    }
    m_tabBar->setGeometry(0, top, width(), m_tabBar->sizeHint().height());
    const QRect area = tabArea();
    const int shown = currentIndex();
    for (int i = 0; i < tabCount(); ++i) {
        QWidget* w = m_tabs[size_t(i)]->widget();
        if (!w) continue;
        if (i == shown) {
            w->setGeometry(area);
            w->show();
        } else {
            w->hide();
        }
    }
}
