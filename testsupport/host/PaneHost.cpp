/*
 * Keeps one control in two members set and cleared together: m_tab holds the reference that keeps
 * it alive, m_tabWidget is the same object seen as a widget. createTab fills both, and the setters
 * and calls below it then reach the control through m_tab without checking it, so createTab must
 * have succeeded first.
 */
#include "PaneHost.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include <QResizeEvent>

namespace zyltest {

PaneHost::PaneHost(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaneHost"));
    resize(900, 500);
}

// QWidget's destructor deletes the children still attached, so the tab is taken out of the tree
// before that runs.
PaneHost::~PaneHost() { releaseTab(); }

void PaneHost::releaseTab() {
    if (!m_tab) return;
    // The tab is the registry's object: it leaves the widget tree before its last
    // reference goes, so it is deleted once.
    if (m_tabWidget) m_tabWidget->setParent(nullptr);
    m_tabWidget = nullptr;
    m_tab.reset();
}

// The old tab goes before the new one is created, so a failure leaves the host with no tab. An
// object that is not a widget is dropped with the local reference and never reaches m_tab.
QWidget* PaneHost::createTab(const QString& progId) {
    releaseTab();
    std::shared_ptr<QObject> tab = zyl::CreateObject(progId);
    auto* widget = qobject_cast<QWidget*>(tab.get());
    if (!widget) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("Type mismatch"));
    m_tab = std::move(tab);
    m_tabWidget = widget;
    widget->setParent(this);
    widget->setGeometry(rect());
    widget->show();
    // The concrete class is unknown here, so the signal is matched by its text at run time. Events
    // of an earlier tab stay in the list until clearEvents().
    connect(m_tab.get(), SIGNAL(ExecuteEvent(QString)), this, SLOT(recordEvent(QString)));
    return widget;
}

void PaneHost::setParentObject(const QString& parentType, const QStringList& keys, const QStringList& values) {
    zyl::SetProperty(m_tab.get(), QStringLiteral("ParentType"), parentType);
    zyl::SetProperty(m_tab.get(), QStringLiteral("ParentKeys"), zyl::vbArray(zyl::VbArray::fromStrings(keys)));
    zyl::SetProperty(m_tab.get(), QStringLiteral("ParentValues"), zyl::vbArray(zyl::VbArray::fromStrings(values)));
}

// Hands over an empty variant, which is not the same as the array without elements that
// setParentObject passes for an empty list.
void PaneHost::setParentValuesEmpty() { zyl::SetProperty(m_tab.get(), QStringLiteral("ParentValues"), QVariant()); }

void PaneHost::setParams(const zyl::Collection& params) {
    zyl::SetProperty(m_tab.get(), QStringLiteral("Params"), QVariant::fromValue(params));
}

void PaneHost::setObjectType(const QString& objectType) {
    zyl::SetProperty(m_tab.get(), QStringLiteral("ObjectType"), objectType);
}

void PaneHost::setCacheFilePrefix(const QString& prefix) {
    zyl::SetProperty(m_tab.get(), QStringLiteral("cacheFilePrefix"), prefix);
}

void PaneHost::init(const zyl::XmlNode& section) {
    zyl::CallByName(m_tab.get(), QStringLiteral("Init"), QVariantList{QVariant::fromValue(section)});
}

bool PaneHost::refresh() { return zyl::CBool(zyl::CallByName(m_tab.get(), QStringLiteral("Refresh"))); }

void PaneHost::buttonOperation(const QString& key) {
    zyl::CallByName(m_tab.get(), QStringLiteral("ButtonOperation"), QVariantList{key});
}

void PaneHost::closeMe() { zyl::CallByName(m_tab.get(), QStringLiteral("CloseMe")); }

// No layout is used, so the tab is refitted here; a resize can come before there is a tab.
void PaneHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_tabWidget) m_tabWidget->setGeometry(rect());
}

}  // namespace zyltest
