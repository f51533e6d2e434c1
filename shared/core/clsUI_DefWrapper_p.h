#pragma once
// Inside the UI-definition reader only: the flag table and small DOM helpers its sources share.

#include "xml/Xml.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

namespace uidef {

// The twelve flags of "UI_FLAGS" in position order ("UI_MANDATORY" first).
const QStringList& flagNames();
// 1 to 12 for a flag name (exact, case counts), 0 otherwise.
int flagPosition(const QString& name);
// True when the flags text holds "1" at the position (from 1).
bool flagIsSet(const QString& flags, int position);

// The element children of a node named `name` (all element children for ""), in order.
QVector<zyl::XmlNode> childElements(const zyl::XmlNode& node, const QString& name);
QVector<zyl::XmlNode> toVector(const zyl::XmlNodeList& list);
bool hasAttribute(const zyl::XmlNode& element, const QString& name);
// True when the text can name an attribute in an XPath step ("@" + name).
bool isAttributeName(const QString& name);

// An element of the definition (OBJ, LINK_DEF, ATTR) with a copy of its attributes, taken
// when it was looked up (the index keeps them; the copies share their texts).
struct UiElement {
    zyl::XmlNode node;
    QVector<std::pair<QString, QString>> attributes;  // name, value in stored order

    static UiElement of(const zyl::XmlNode& node);
    // The attribute's value; nullptr when the element does not carry it.
    const QString* find(const QString& name) const {
        for (const auto& attribute : attributes) {
            if (attribute.first == name) return &attribute.second;
        }
        return nullptr;
    }
    bool has(const QString& name) const { return find(name) != nullptr; }
    QString value(const QString& name) const {  // "" when absent
        const QString* v = find(name);
        return v ? *v : QString();
    }
};

QVector<UiElement> elementsOf(const zyl::XmlNodeList& list);

// A key as the keyed collection compares keys (case folded).
QString foldKey(const QString& key);

// The items of an attribute's property collection, in order, with the collection's key
// rules: keys compare without regard to case, and a repeated key cannot be added.
struct PropertyItems {
    QVector<std::pair<QString, QString>> items;  // key, value
    QVector<QString> foldedKeys;
    bool duplicateKey = false;  // some key repeats: the collection cannot be built (457)

    void add(const QString& key, const QString& value) {
        const QString folded = foldKey(key);
        if (foldedKeys.contains(folded)) duplicateKey = true;
        items.append({key, value});
        foldedKeys.append(folded);
    }
    bool contains(const QString& key) const { return foldedKeys.contains(foldKey(key)); }
    QString value(const QString& key) const {  // "" when absent
        const qsizetype i = foldedKeys.indexOf(foldKey(key));
        return i < 0 ? QString() : items.at(i).second;
    }
};

}  // namespace uidef
