#pragma once
// ctlgenproperty ("zylgenproperty.ctlgenproperty"): the property-pane container. It shows
// the tabs of one object (the parent) on a tab strip under the pane's label; the workspace
// control keeps it as its property pane and the task list's window as its detail tabs.
//
// Tabs. InitPane builds one tab per child of TabsNode (docs/FORMATS.md, "Property-pane
// tabs"): the control named by the child's "COMPONENT_ID" is created through the component
// registry as a direct child widget of the container (so the tab finds Host, Comm and Cbars
// by member name on its parent widget), is handed Params, ParentType, ParentKeys and
// ParentValues, connected, and then given the child node through its Init. The strip shows
// the tabs by "ORDER" with the texts of their "LABEL" resource keys; a child whose "VISIBLE"
// is "False" gets no tab; one whose "ENABLED" is "False" is shown greyed. A tab that cannot be
// created or initialised is reported once (critical-error report) and left out; the others
// work. Only the shown tab is initialised by InitPane; every other tab gets its Init (after
// the current parent and parameters) when it is first shown, and one whose Init then fails is
// reported and taken off the strip.
//
// InitPane also loads the first tab for the parent object when one was handed before it.
//
// Refresh. Refresh hands the current parent and parameters to the shown tab and reloads it;
// every other tab is marked dirty and reloads when the user shows it. RefreshTabs does the
// same after a ReloadTabs. ReloadTabs builds the tabs again from TabsNode.
//
// Events. Every tab's ExecuteEvent text is raised unchanged as the container's ExecuteEvent;
// the container's own are "<XML><METHOD>TabClick</METHOD></XML>" when the user shows another
// tab and "<XML><METHOD>ClosePane</METHOD></XML>" from the pane's close button (built by
// InitPane in a workspace, InWorkspace True, unless InitPane is given False).
//
// CloseMe calls every tab's CloseMe, releases the tabs, and drops Host, Comm, Cbars and Params.

#include "Collection.h"
#include "IHostedComponent.h"
#include "IPropertyPane.h"
#include "IRes.h"
#include "VbError.h"
#include "xml/XmlNode.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QTabBar;
class QToolButton;
class clsPropertyTab;

class ctlgenproperty : public QWidget, public IPropertyPane, public IHostedComponent {
    Q_OBJECT
    Q_INTERFACES(IPropertyPane IHostedComponent)
    Q_PROPERTY(QVariant TabsNode READ TabsNode WRITE setTabsNode)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QObject* Comm READ Comm WRITE setComm)
    Q_PROPERTY(QObject* Cbars READ Cbars WRITE setCbars)
    Q_PROPERTY(QString ParentType READ ParentType WRITE setParentType)
    Q_PROPERTY(QVariant ParentKeys READ ParentKeys WRITE setParentKeys)
    Q_PROPERTY(QVariant ParentValues READ ParentValues WRITE setParentValues)
    Q_PROPERTY(zyl::Collection Params READ Params WRITE setParams)
    Q_PROPERTY(QString SpaceCaption READ SpaceCaption WRITE setSpaceCaption)
    Q_PROPERTY(QString PaneLabel READ PaneLabel WRITE setPaneLabel)
    Q_PROPERTY(bool InWorkspace READ InWorkspace WRITE setInWorkspace)
    Q_PROPERTY(bool PaneEnabled READ PaneEnabled WRITE setPaneEnabled)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(qlonglong myHwnd READ myHwnd)
    Q_PROPERTY(QObject* SelectedTab READ SelectedTab)
    Q_PROPERTY(QString SelectedTabType READ SelectedTabType)
    Q_PROPERTY(QVariant VisibleTabs READ VisibleTabs)
    Q_PROPERTY(zyl::Collection Tabs READ Tabs)
public:
    explicit ctlgenproperty(QWidget* parent = nullptr);
    ~ctlgenproperty() override;

    QVariant TabsNode() const;
    void setTabsNode(const QVariant& node) override;
    QObject* Host() const { return m_host.data(); }
    void setHost(QObject* host) override { m_host = host; }
    QObject* Comm() const { return m_comm.data(); }
    void setComm(QObject* comm) override { m_comm = comm; }
    // Nothing unless set: each tab then builds command bars of its own.
    QObject* Cbars() const { return m_cbars.data(); }
    void setCbars(QObject* cbars) { m_cbars = cbars; }
    QString ParentType() const override { return m_parentType; }
    void setParentType(const QString& type) override { m_parentType = type; }
    QVariant ParentKeys() const override { return m_parentKeys; }
    void setParentKeys(const QVariant& keys) override { m_parentKeys = keys; }
    QVariant ParentValues() const override { return m_parentValues; }
    void setParentValues(const QVariant& values) override { m_parentValues = values; }
    // The last collection set (a new empty one before any).
    zyl::Collection Params() const override { return m_params; }
    void setParams(const zyl::Collection& params) override { m_params = params; }
    QString SpaceCaption() const { return m_spaceCaption; }
    void setSpaceCaption(const QString& caption) override { m_spaceCaption = caption; }
    QString PaneLabel() const;
    void setPaneLabel(const QString& label) override;
    bool InWorkspace() const { return m_inWorkspace; }
    void setInWorkspace(bool inWorkspace) override { m_inWorkspace = inWorkspace; }
    bool PaneEnabled() const { return m_paneEnabled; }
    void setPaneEnabled(bool enabled) override;
    qlonglong myHwnd() const { return qlonglong(effectiveWinId()); }
    // The shown tab (a clsPropertyTab), Nothing without tabs.
    QObject* SelectedTab() const;
    QString SelectedTabType() const;
    // The ComponantKey of each tab on the strip, in strip order (an array from 0; an array
    // without elements when there is none).
    QVariant VisibleTabs() const;
    // The tabs (clsPropertyTab objects) in strip order, keyed by ComponantKey.
    zyl::Collection Tabs() const;

    // The ComponantKey of the first tab, in strip order, whose control reports edits not saved
    // yet (its "HasUnsavedChanges" is True); "" when there is none. A host asks it before it
    // shows another object; controls without the member count as saved.
    Q_INVOKABLE QString UnsavedTab() const override;

    Q_INVOKABLE void InitPane(const QVariant& bBuildToolbar = QVariant()) override;
    Q_INVOKABLE void ReloadTabs() override;
    Q_INVOKABLE void Refresh() override;
    Q_INVOKABLE void RefreshTabs() override;
    Q_INVOKABLE void CloseMe() override;
    Q_INVOKABLE void PrintAttributes() override;
    Q_INVOKABLE void saveLayout();
    // Twips, as the workspace's splitter pane gives them.
    Q_INVOKABLE void Move(const QVariant& left, const QVariant& top = QVariant(), const QVariant& width = QVariant(),
                          const QVariant& height = QVariant());

    // The tab objects, for the program's own code and tests.
    int tabCount() const { return int(m_tabs.size()); }
    clsPropertyTab* tab(int index) const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QTabBar* tabBar() const { return m_tabBar; }

signals:
    void ExecuteEvent(const QString& xml);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void relayTabEvent(const QString& xml);
    void tabChanged(int index);

private:
    void buildTabs();
    // A parent object was handed (a type and at least one value).
    bool hasParentObject() const;
    void releaseTabs();
    std::unique_ptr<clsPropertyTab> createTab(const zyl::XmlNode& node, bool initialise);
    void initialiseTab(clsPropertyTab* tab);
    clsPropertyTab* showTab(const QString& place);
    void reportTabFailure(const zyl::XmlNode& node, const QString& progId, const zyl::VbError& error, const QString& place);
    QString captionOf(const zyl::XmlNode& node);
    void handParent(clsPropertyTab* tab);
    void refreshTab(clsPropertyTab* tab);
    void layoutTabs();
    QRect tabArea() const;
    void raiseOwnEvent(const QString& method);

    zyl::XmlNode m_tabsNode;
    QPointer<QObject> m_host;
    QPointer<QObject> m_comm;
    QPointer<QObject> m_cbars;
    QString m_parentType;
    QVariant m_parentKeys;
    QVariant m_parentValues;
    zyl::Collection m_params;
    QString m_spaceCaption;
    bool m_inWorkspace = false;
    bool m_paneEnabled = true;
    bool m_building = false;
    std::vector<std::unique_ptr<clsPropertyTab>> m_tabs;
    std::shared_ptr<IRes> m_ownRes;
    QLabel* m_label = nullptr;
    QToolButton* m_closeButton = nullptr;
    QTabBar* m_tabBar = nullptr;
};
