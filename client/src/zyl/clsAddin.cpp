/*
 * Reads one add-in description from XML into plain fields and a list of commands. Set the file
 * name before Load, which checks the root element first and so leaves the fields untouched when
 * the file is of another kind.
 */
#include "clsAddin.h"

#include "clsAddinMenuItems.h"

#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

clsAddin::clsAddin(QObject* parent) : QObject(parent) {}

// The pointer reads null once its list is destroyed, so the next call makes a new one.
clsAddinMenuItems* clsAddin::menuItems() {
    if (!m_menuItems) m_menuItems = new clsAddinMenuItems(this);
    return m_menuItems;
}

QObject* clsAddin::MenuItems() { return menuItems(); }

void clsAddin::setMenuItems(QObject* items) {
    auto* list = qobject_cast<clsAddinMenuItems*>(items);
    if (!list) zyl::vbRaise(zyl::err::TypeMismatch);
    m_menuItems = list;
}

QString clsAddin::ComponentID() const { return zyl::vbText(m_componentId); }

bool clsAddin::Load() {
    try {
        zyl::XmlDocument doc;
        if (!doc.loadShared(m_fileName)) return false;
        const zyl::XmlNode root = doc.documentElement();
        if (root.isNull() || root.baseName().toUpper() != QLatin1String("ZYLADDIN")) return false;
        // An element that is absent leaves its field as it was. The auto parameter lets one reader
        // fill both QString and QVariant fields.
        const auto read = [&doc](const char* name, auto& into) {
            const zyl::XmlNode node = doc.selectSingleNode(QStringLiteral("//") + QLatin1String(name));
            if (!node.isNull()) into = node.text();
        };
        read("TYPE", m_type);
        read("CLASS", m_class);
        read("LABEL", m_label);
        read("TEMPLATE", m_template);
        read("COMPONENT_ID", m_componentId);
        read("DESCRIPTION", m_description);
        read("FILE_EXTENTION", m_fileExtention);
        const zyl::XmlNode commands = doc.selectSingleNode(QStringLiteral("//COMMANDITEMS"));
        // A fresh list keeps commands from an earlier Load, or from a list set by a caller, out of
        // this one.
        if (!commands.isNull()) m_menuItems = new clsAddinMenuItems(this);
        menuItems()->Load(QVariant::fromValue(commands));
        return true;
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "clsAddin:Load", QStringLiteral("the add-in file ") + m_fileName);
        return false;
    }
}
