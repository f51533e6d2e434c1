#pragma once
// The pane host: the standalone container in which a property-pane tab (the attached-items
// tab, the attributes control, the provider tab) is tried and tested before the
// property-pane container exists. It holds one tab control created by identifier, as its
// child widget, and follows the hosted-pane contract: it offers Comm, Host and Cbars by
// member name (each can be set, or left without an object to test a tab's fallback), hands
// the tab its parent's identity and its parameters, calls Init, Refresh, ButtonOperation
// and CloseMe by name, and records every ExecuteEvent text the tab raises.

#include "xml/XmlNode.h"

#include "Collection.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace zyltest {

class PaneHost : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Comm READ Comm WRITE setComm)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QObject* Cbars READ Cbars WRITE setCbars)
public:
    explicit PaneHost(QWidget* parent = nullptr);
    ~PaneHost() override;

    QObject* Comm() const { return m_comm.data(); }
    void setComm(QObject* comm) { m_comm = comm; }
    QObject* Host() const { return m_host.data(); }
    void setHost(QObject* host) { m_host = host; }
    QObject* Cbars() const { return m_cbars.data(); }
    void setCbars(QObject* cbars) { m_cbars = cbars; }

    // Creates the tab by identifier and holds it as the host's one child (a tab held before
    // is closed and released). Raises the registry's error when it cannot be created.
    QWidget* createTab(const QString& progId);
    QWidget* tab() const { return m_tabWidget; }
    QObject* tabObject() const { return m_tab.get(); }

    // The parent's identity and the tab's parameters, set by name on the tab.
    void setParentObject(const QString& parentType, const QStringList& keys, const QStringList& values);
    void setParentValuesEmpty();
    void setParams(const zyl::Collection& params);
    void setObjectType(const QString& objectType);
    void setCacheFilePrefix(const QString& prefix);

    // The tab's members, called by name.
    void init(const zyl::XmlNode& section);
    bool refresh();
    void buttonOperation(const QString& key);
    void closeMe();

    // Every ExecuteEvent text, in order.
    QStringList events() const { return m_events; }
    void clearEvents() { m_events.clear(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void recordEvent(const QString& xml) { m_events << xml; }

private:
    void releaseTab();

    QPointer<QObject> m_comm;
    QPointer<QObject> m_host;
    QPointer<QObject> m_cbars;
    std::shared_ptr<QObject> m_tab;
    QWidget* m_tabWidget = nullptr;
    QStringList m_events;
};

}  // namespace zyltest
