/*
 * Keeps add-in commands as object references in a zyl::Collection and casts them back to their
 * class on the way out. Load fills the list from XML: it makes an empty command through Add, then
 * lets that command read its own node.
 */
#include "clsAddinMenuItems.h"

#include "clsAddinMenuItem.h"

#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

clsAddinMenuItems::clsAddinMenuItems(QObject* parent) : QObject(parent) {}

clsAddinMenuItem* clsAddinMenuItems::Add(clsAddinMenuItem* objNewMember, const QString& sKey) {
    clsAddinMenuItem* item = objNewMember ? objNewMember : new clsAddinMenuItem(this);
    // An empty key goes in as an invalid variant, so a command without one is reached by position
    // only.
    m_items.Add(zyl::vbObject(item), sKey.isEmpty() ? QVariant() : QVariant(sKey));
    return item;
}

clsAddinMenuItem* clsAddinMenuItems::Item(const QVariant& vntIndexKey) const {
    return qobject_cast<clsAddinMenuItem*>(m_items.Item(vntIndexKey).value<QObject*>());
}

void clsAddinMenuItems::Remove(const QVariant& vntIndexKey) { m_items.Remove(vntIndexKey); }

QList<clsAddinMenuItem*> clsAddinMenuItems::items() const {
    QList<clsAddinMenuItem*> out;
    for (const QVariant& v : m_items.items()) out.append(qobject_cast<clsAddinMenuItem*>(v.value<QObject*>()));
    return out;
}

void clsAddinMenuItems::Load(const QVariant& xmlnode) {
    if (xmlnode.metaType() != QMetaType::fromType<zyl::XmlNode>()) return;
    const zyl::XmlNode list = xmlnode.value<zyl::XmlNode>();
    if (list.isNull()) return;
    try {
        for (const zyl::XmlNode& child : list.childNodes()) {
            if (child.nodeType() == 8) continue;  // comments are no commands
            // The command joins the list before it reads its node. If the third of five nodes
            // throws, three commands remain, the third perhaps incomplete.
            Add()->Load(QVariant::fromValue(child));
        }
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "clsAddinMenuItems:Load", QStringLiteral("the remaining commands"));
    }
}
