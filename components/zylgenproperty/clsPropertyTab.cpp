/*
 * Shares ownership of a tab's control, watches it as a widget through a guarded pointer, and reads
 * name and type from the XML node on each call.
 */
#include "clsPropertyTab.h"

clsPropertyTab::clsPropertyTab(const zyl::XmlNode& node, const QString& progId, const QString& caption,
                               std::shared_ptr<QObject> control)
    : m_node(node), m_progId(progId), m_caption(caption), m_control(std::move(control)),
      m_widget(qobject_cast<QWidget*>(m_control.get())) {}

clsPropertyTab::~clsPropertyTab() { release(); }

QString clsPropertyTab::internalName() const {
    // A present but empty INT_NAME gives an empty name; only a missing one falls back.
    const zyl::XmlNode intName = m_node.selectSingleNode(QStringLiteral("INT_NAME"));
    return intName.isNull() ? m_node.nodeName() : intName.text();
}

QString clsPropertyTab::TabType() const {
    const zyl::XmlNode type = m_node.selectSingleNode(QStringLiteral("TYPE"));
    return type.isNull() ? QString() : type.text();
}

void clsPropertyTab::release() {
    // Already null when the destructor follows an explicit release.
    if (m_widget) {
        m_widget->hide();
        m_widget->setParent(nullptr);
    }
    m_widget = nullptr;
    m_control.reset();
}
