#pragma once
// One tab of the property-pane container: the control that shows it (created by programmatic
// identifier and held here), its configuration node and what the container's callers read of
// it by name: ComponantKey (the node's element name, "FILE"), internalName (the node's
// "INT_NAME", else its element name), IsDirty (set by the container when the parent changed
// while the tab was not shown, and by the workspace to have a tab reloaded), Caption, TabType
// (the node's "TYPE", "ATTRIBUTE" for the attributes tab), ProgId and Control.

#include "xml/XmlNode.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class clsPropertyTab : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ComponantKey READ ComponantKey)
    Q_PROPERTY(QString internalName READ internalName)
    Q_PROPERTY(bool IsDirty READ IsDirty WRITE setIsDirty)
    Q_PROPERTY(QString Caption READ Caption)
    Q_PROPERTY(QString TabType READ TabType)
    Q_PROPERTY(QString ProgId READ ProgId)
    Q_PROPERTY(QObject* Control READ Control)
public:
    clsPropertyTab(const zyl::XmlNode& node, const QString& progId, const QString& caption,
                   std::shared_ptr<QObject> control);
    ~clsPropertyTab() override;

    QString ComponantKey() const { return m_node.nodeName(); }
    QString internalName() const;
    bool IsDirty() const { return m_dirty; }
    void setIsDirty(bool dirty) { m_dirty = dirty; }
    // Whether the container has called the control's Init (a tab not shown yet waits for it).
    bool isInitialised() const { return m_initialised; }
    void setInitialised(bool initialised) { m_initialised = initialised; }
    QString Caption() const { return m_caption; }
    QString TabType() const;
    QString ProgId() const { return m_progId; }
    QObject* Control() const { return m_control.get(); }
    // This tab's reference to the control (held by the container while the control's event runs).
    std::shared_ptr<QObject> reference() const { return m_control; }
    QWidget* widget() const { return m_widget.data(); }
    zyl::XmlNode node() const { return m_node; }

    // Takes the control out of the container's widget tree and drops this tab's reference:
    // the registry's object is deleted once, by its last owner.
    void release();

private:
    zyl::XmlNode m_node;
    QString m_progId;
    QString m_caption;
    std::shared_ptr<QObject> m_control;
    QPointer<QWidget> m_widget;
    bool m_dirty = true;
    bool m_initialised = false;
};
