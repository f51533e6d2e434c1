// The UI-definition reader: loading, the short and long property names, the twelve flags,
// the conversions between the short and the long form, and the index behind the look-ups.
#include "clsUI_DefWrapper.h"
#include "clsUI_DefWrapper_p.h"

#include "ModGeneral.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "Logging.h"
#include "VbError.h"

#include <QHash>

#include <utility>

using zyl::XmlNode;
using zyl::XmlNodeList;

namespace uidef {

const QStringList& flagNames() {
    static const QStringList names = {
        QStringLiteral("UI_MANDATORY"),       QStringLiteral("UI_CUSTOMIZATION_VISIBLE"),
        QStringLiteral("UI_ENABLED_CREATE"),  QStringLiteral("UI_ENABLED_UPDATE"),
        QStringLiteral("UI_ENABLED_DEFAULTS"), QStringLiteral("UI_ENABLED_MULTI"),
        QStringLiteral("UI_ENABLED_UPDATE_HAS_EO"), QStringLiteral("UI_REMOVABLE"),
        QStringLiteral("UI_REQUIRED"),        QStringLiteral("UI_VIEWABLE"),
        QStringLiteral("UI_VISIBLE"),         QStringLiteral("UI_QM_VISIBLE"),
    };
    return names;
}

int flagPosition(const QString& name) {
    static const QHash<QString, int> positions = [] {
        QHash<QString, int> map;
        for (int i = 0; i < flagNames().size(); ++i) map.insert(flagNames()[i], i + 1);
        return map;
    }();
    return positions.value(name, 0);
}

bool flagIsSet(const QString& flags, int position) {
    return position >= 1 && flags.size() >= position && flags.at(position - 1) == QLatin1Char('1');
}

QVector<XmlNode> childElements(const XmlNode& node, const QString& name) {
    QVector<XmlNode> elements;
    if (node.isNull()) return elements;
    for (const XmlNode child : node.childNodes()) {
        if (child.nodeType() != XmlNode::Element) continue;
        if (name.isEmpty() || child.nodeName() == name) elements << child;
    }
    return elements;
}

QVector<XmlNode> toVector(const XmlNodeList& list) {
    QVector<XmlNode> nodes;
    nodes.reserve(list.length());
    for (const XmlNode node : list) nodes << node;
    return nodes;
}

bool hasAttribute(const XmlNode& element, const QString& name) { return !element.getAttributeNode(name).isNull(); }

bool isAttributeName(const QString& name) {
    if (name.isEmpty()) return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool start = c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
        const bool inner = start || c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-');
        if (i == 0 ? !start : !inner) return false;
    }
    return true;
}

// Case folding, then the ASCII letters in upper case: two keys give the same text exactly
// when their case foldings are equal, and an upper-case ASCII key is returned as it is.
QString foldKey(const QString& key) {
    bool ascii = true;
    bool upper = true;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        if (u >= 'a' && u <= 'z') upper = false;
    }
    if (ascii && upper) return key;
    QString folded = ascii ? key : key.toCaseFolded();
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z') c = QChar(char16_t(u - ('a' - 'A')));
    }
    return folded;
}

QVector<UiElement> elementsOf(const zyl::XmlNodeList& list) {
    QVector<UiElement> elements;
    elements.reserve(list.length());
    for (const XmlNode node : list) elements << UiElement::of(node);
    return elements;
}

UiElement UiElement::of(const XmlNode& node) {
    UiElement element;
    element.node = node;
    const zyl::XmlNamedNodeMap map = node.attributes();
    const int count = map.length();
    element.attributes.reserve(count);
    for (int i = 0; i < count; ++i) {
        const XmlNode attribute = map.item(i);
        element.attributes.append({attribute.nodeName(), attribute.nodeValue()});
    }
    return element;
}

}  // namespace uidef

using namespace uidef;

// ---- The index ---------------------------------------------------------------------
//
// Every OBJ element with its identifier, found once; the detail of an object (its
// attributes, groups and links, each element with a copy of its attributes) is taken the
// first time a question names the object. Answers keep the document order of XPath:
// the objects of one identifier in document order, and within each its ATTRS/ATTR
// (LINKS/LINK_DEF, GROUPS) children in document order. That is the document order of the
// whole selection as long as no OBJ lies inside another; a document where one does is
// answered by XPath instead.

namespace {

// One OBJ or LINK_DEF element: its ATTRS/ATTR elements and GROUPS elements in document order.
struct IndexScope {
    UiElement element;
    QVector<UiElement> attrs;
    QHash<QString, int> attrById;   // the first attribute of each identifier
    bool duplicateAttrIds = false;  // some identifier names more than one attribute
    QVector<XmlNode> groups;

    void read(const XmlNode& node, bool withLinks, QVector<IndexScope>* links) {
        element = UiElement::of(node);
        for (const XmlNode& child : childElements(node, {})) {
            const QString name = child.nodeName();
            if (name == QLatin1String("ATTRS")) {
                for (const XmlNode& attr : childElements(child, QStringLiteral("ATTR"))) {
                    UiElement e = UiElement::of(attr);
                    if (const QString* id = e.find(QStringLiteral("ID"))) {
                        if (attrById.contains(*id)) duplicateAttrIds = true;
                        else attrById.insert(*id, int(attrs.size()));
                    }
                    attrs << std::move(e);
                }
            } else if (name == QLatin1String("GROUPS")) {
                groups << child;
            } else if (withLinks && name == QLatin1String("LINKS")) {
                for (const XmlNode& linkDef : childElements(child, QStringLiteral("LINK_DEF"))) {
                    IndexScope link;
                    link.read(linkDef, false, nullptr);
                    *links << std::move(link);
                }
            }
        }
    }

    void attrsWithId(const QString& id, QVector<UiElement>& out) const {
        const auto it = attrById.constFind(id);
        if (it == attrById.constEnd()) return;
        if (!duplicateAttrIds) {
            out << attrs.at(*it);
            return;
        }
        for (int i = *it; i < attrs.size(); ++i) {
            const QString* other = attrs.at(i).find(QStringLiteral("ID"));
            if (other && *other == id) out << attrs.at(i);
        }
    }
};

struct IndexObject {
    XmlNode node;
    bool read = false;
    IndexScope scope;
    QVector<IndexScope> links;
    QHash<QString, QVector<int>> linksById;

    void readOnce() {
        if (read) return;
        scope.read(node, true, &links);
        for (int i = 0; i < links.size(); ++i) {
            if (const QString* id = links.at(i).element.find(QStringLiteral("ID"))) linksById[*id] << i;
        }
        read = true;
    }
};

}  // namespace

struct clsUI_DefWrapper::Index {
    QVector<IndexObject> objects;
    QHash<QString, QVector<int>> objectsById;
    QHash<QString, QVariant> filters;  // answers of the property filters

    // False when an OBJ lies inside another (the document is then answered by XPath).
    bool build(clsXmlWrapper& xml) {
        const zyl::XmlNodeList objs = xml.selectNodes(QStringLiteral("//OBJ"));
        objects.reserve(objs.length());
        for (const XmlNode obj : objs) {
            for (XmlNode up = obj.parentNode(); !up.isNull(); up = up.parentNode()) {
                if (up.nodeType() == XmlNode::Element && up.nodeName() == QLatin1String("OBJ")) return false;
            }
            const XmlNode id = obj.getAttributeNode(QStringLiteral("ID"));
            if (!id.isNull()) objectsById[id.nodeValue()] << int(objects.size());
            IndexObject entry;
            entry.node = obj;
            objects << std::move(entry);
        }
        return true;
    }

    template <class F>
    void forObjects(const QString& obj, F&& f) {
        const auto it = objectsById.constFind(obj);
        if (it == objectsById.constEnd()) return;
        for (const int i : *it) {
            IndexObject& o = objects[i];
            o.readOnce();
            f(o);
        }
    }

    template <class F>
    void forLinks(const QString& obj, const QString& link, F&& f) {
        forObjects(obj, [&](const IndexObject& o) {
            const auto it = o.linksById.constFind(link);
            if (it == o.linksById.constEnd()) return;
            for (const int i : *it) f(o.links.at(i));
        });
    }
};

// ---- Creation and the document -------------------------------------------------------

clsUI_DefWrapper::clsUI_DefWrapper(QObject* parent) : QObject(parent) {
    const QString path = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("ui_def.xml");
    if (!loadDefinition(path)) {
        zyl::vbRaise(zyl::err::UserError, QStringLiteral(" Can not load file :") + path,
                     QStringLiteral("clsUI_DefWrapper"));
    }
}

clsUI_DefWrapper::~clsUI_DefWrapper() = default;

bool clsUI_DefWrapper::loadDefinition(const QString& path) {
    QString errText;
    const bool loaded = xml().loadFileShared(path, errText);
    m_sharedPath = loaded ? path : QString();
    xml().DOMDocument().setProperty(QStringLiteral("SelectionLanguage"), QStringLiteral("XPath"));
    m_documentHandedOut = false;
    documentChanged();
    return loaded;
}

void clsUI_DefWrapper::reportError(const QString& member) {
    try {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsUI_DefWrapper:") + member);
    } catch (...) {
        // The report itself failed; the member still returns its empty result.
        zyl::logSkippedStep(zyl::lcCore(), "clsUI_DefWrapper:reportError", QStringLiteral("report of ") + member);
    }
}

clsXmlWrapper& clsUI_DefWrapper::xml() {
    if (!m_xml) {
        m_xml = std::make_shared<clsXmlWrapper>();
        m_documentHandedOut = false;
        m_sharedPath.clear();
        documentChanged();
    }
    return *m_xml;
}

// The reader's own document is the file parsed again: the version the process shares, unless
// the file was replaced since (a new download), when the reader takes the new one, as a new
// reader would. A file that no longer reads (removed, or replaced by one that does not parse)
// leaves the reader a copy of the version it shared, so that none of its definitions is lost.
clsXmlWrapper& clsUI_DefWrapper::writableXml() {
    clsXmlWrapper& wrapper = xml();
    if (!m_sharedPath.isEmpty()) {
        const QString path = std::exchange(m_sharedPath, QString());
        const zyl::XmlDocument shared = wrapper.DOMDocument();
        QString errText;
        if (!wrapper.loadFile(path, errText)) {
            zyl::logSkippedStep(zyl::lcCore(), "clsUI_DefWrapper:writableXml",
                                QStringLiteral("reading ") + path + QStringLiteral(" again (the version read before is kept): ") + errText);
            QString copyError;
            if (!wrapper.loadXml(shared.xml(), copyError))
                zyl::logSkippedStep(zyl::lcCore(), "clsUI_DefWrapper:writableXml", QStringLiteral("copying the version read before: ") + copyError);
        }
        documentChanged();  // the index holds nodes of the shared document
    }
    return wrapper;
}

void clsUI_DefWrapper::documentChanged() {
    m_index.reset();
    m_indexValid = false;
    m_parsedText.clear();
}

clsUI_DefWrapper::Index* clsUI_DefWrapper::index() {
    if (m_documentHandedOut || m_wrapperHandedOut) return nullptr;
    if (!m_indexValid) {
        auto built = std::make_unique<Index>();
        if (built->build(xml())) m_index = std::move(built);
        else m_index.reset();
        m_indexValid = true;
    }
    return m_index.get();
}

QString clsUI_DefWrapper::XmlString() const { return m_xml ? m_xml->getXml() : QString(); }

// The text the document was parsed from, set again while nothing could have changed the
// document since (no node and no wrapper handed out, no attribute added): the document stays as
// it is, with its index. A workspace sets its view's definition when it builds its bars and
// again when its tree first loads; the second parse of the 118 KB text gave the same document.
void clsUI_DefWrapper::setXmlString(const QString& text) {
    if (!m_parsedText.isNull() && !m_documentHandedOut && !m_wrapperHandedOut && text == m_parsedText) return;
    QString errText;
    const bool parsed = xml().loadXml(text, errText);
    m_sharedPath.clear();
    m_documentHandedOut = false;
    documentChanged();
    if (parsed) m_parsedText = text;
}

bool clsUI_DefWrapper::LoadFromFile(const QString& path) {
    if (zyl::Trim(path).isEmpty()) return false;
    return loadDefinition(path);
}

clsXmlWrapper* clsUI_DefWrapper::XmlWrapper() {
    clsXmlWrapper* wrapper = &writableXml();
    m_wrapperHandedOut = true;
    return wrapper;
}

void clsUI_DefWrapper::setXmlWrapper(std::shared_ptr<clsXmlWrapper> wrapper) {
    m_xml = std::move(wrapper);
    m_wrapperHandedOut = m_xml != nullptr;  // the caller keeps a reference to it
    m_sharedPath.clear();
    m_documentHandedOut = false;
    documentChanged();
}

XmlNode clsUI_DefWrapper::selectNode(const QString& xpath) {
    m_documentHandedOut = true;
    return writableXml().selectSingleNode(xpath);
}

QString clsUI_DefWrapper::getNodeText(const QString& xpath) { return xml().getNodeValue(xpath); }

QVariant clsUI_DefWrapper::getNodeValuePairs(const QString& xpath) { return xml().getChildrenNodeValues(xpath); }

// ---- Names and flags ------------------------------------------------------------------

namespace {

struct NamePair {
    const char* longName;
    const char* shortName;
};

constexpr NamePair kNames[] = {
    {"UI_TYPE", "UI_T"},           {"UI_GROUP", "UI_G"},
    {"UI_LABEL", "UI_L"},          {"UI_LENGTH", "UI_LE"},
    {"UI_EDITOR_ACTION", "UI_E_A"}, {"UI_EDITOR_COMPONENT", "UI_E_C"},
    {"UI_EDITOR_BUTTON", "UI_E_B"}, {"UI_QM_EDITOR_ACTION", "UI_Q_E_A"},
    {"UI_ORDER", "UI_O"},
};

const QHash<QString, QString>& longToShort() {
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const NamePair& pair : kNames) m.insert(QLatin1String(pair.longName), QLatin1String(pair.shortName));
        return m;
    }();
    return map;
}

const QHash<QString, QString>& shortToLong() {
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const NamePair& pair : kNames) m.insert(QLatin1String(pair.shortName), QLatin1String(pair.longName));
        return m;
    }();
    return map;
}

}  // namespace

QString clsUI_DefWrapper::shortPropertyName(const QString& name) { return longToShort().value(name, name); }

// Of a flag name, the predicate that selects the elements whose flag is set.
QString clsUI_DefWrapper::getShortName(const QString& name) {
    const int position = flagPosition(name);
    if (position > 0) {
        return QStringLiteral("substring (@UI_FLAGS,") + QString::number(position) + QStringLiteral(",1)='1'");
    }
    return shortPropertyName(name);
}

QString clsUI_DefWrapper::getLongName(const QString& name) { return shortToLong().value(name, name); }

int clsUI_DefWrapper::getFlagPosition(const QString& name) { return flagPosition(name); }

bool clsUI_DefWrapper::isFlag(const QString& name) { return flagPosition(name) > 0; }

QString clsUI_DefWrapper::getFlagAttrValue(const QString& flags, const QString& flagName) {
    const int position = flagPosition(flagName);
    if (position == 0) return QStringLiteral("0");
    if (flags.size() < position) return QString();
    return flags.mid(position - 1, 1);
}

zyl::Collection clsUI_DefWrapper::getFlagsCollection() {
    zyl::Collection flags;
    for (const QString& name : flagNames()) flags.Add(name);
    return flags;
}

// Each flag's character under the flag's name. A flag the items already hold (an element
// that carries the flag as an attribute of its own, as the long form does) keeps that item.
void clsUI_DefWrapper::addFlagsToCol(PropertyItems& items, const QString& flags) {
    for (const QString& name : flagNames()) {
        if (items.contains(name)) continue;
        items.add(name, getFlagAttrValue(flags, name));
    }
}

QString clsUI_DefWrapper::getNodeAttrValue(const XmlNode& element, const QString& name) {
    try {
        const XmlNode attribute = element.getAttributeNode(name);
        if (attribute.isNull()) return QString();
        const QString value = attribute.nodeValue();
        if (zyl::Trim(value).isEmpty()) return QStringLiteral("0");
        return value;
    } catch (...) {
        return QStringLiteral("0");
    }
}

void clsUI_DefWrapper::addAttrToNode(const XmlNode& element, const QString& name, const QString& value) {
    try {
        XmlNode attribute = element.ownerDocument().createAttribute(name);
        attribute.setValue(value);
        element.attributes().setNamedItem(attribute);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "clsUI_DefWrapper:addAttrToNode", QStringLiteral("attribute ") + name);
    }
    documentChanged();
}

// Renames the element's properties to their short (or long) names; new attributes go after
// the existing ones. Only the nine property names change: a flag name is never renamed.
void clsUI_DefWrapper::renameAttributes(XmlNode& element, bool toLong) {
    const zyl::XmlNamedNodeMap attributes = element.attributes();
    QStringList names;
    for (int i = 0; i < attributes.length(); ++i) names << attributes.item(i).nodeName();
    for (const QString& name : names) {
        const QString renamed = toLong ? getLongName(name) : shortPropertyName(name);
        if (renamed == name) continue;
        const QString value = element.getAttribute(name);
        if (toLong) {
            XmlNode attribute = xml().createAttribute(renamed);
            attribute.setValue(value);
            element.attributes().setNamedItem(attribute);
            element.removeAttribute(name);
        } else {
            element.removeAttribute(name);
            addAttrToNode(element, renamed, value);
        }
    }
}

bool clsUI_DefWrapper::ToShortFormat() {
    zyl::setMousePointer(11);
    bool done = true;
    try {
        if (writableXml().selectSingleNode(QStringLiteral("//ATTR/@UI_FLAGS")).isNull()) {
            for (XmlNode attr : xml().selectNodes(QStringLiteral("//ATTR"))) {
                // One character per flag, so the flags keep their positions: a missing or
                // blank flag counts as not set.
                QString flags;
                for (const QString& name : flagNames()) {
                    const QString value = zyl::Trim(getNodeAttrValue(attr, name));
                    flags += value.isEmpty() ? QStringLiteral("0") : value.left(1);
                }
                for (const QString& name : flagNames()) {
                    if (hasAttribute(attr, name)) attr.removeAttribute(name);
                }
                addAttrToNode(attr, QStringLiteral("UI_FLAGS"), flags);
                renameAttributes(attr, false);
            }
            for (XmlNode group : xml().selectNodes(QStringLiteral("//GROUP"))) renameAttributes(group, false);
        }
    } catch (...) {
        done = false;
    }
    documentChanged();
    zyl::setMousePointer(0);
    return done;
}

bool clsUI_DefWrapper::ToLongFormat() {
    zyl::setMousePointer(11);
    bool done = true;
    try {
        if (!writableXml().selectSingleNode(QStringLiteral("//ATTR/@UI_FLAGS")).isNull()) {
            for (XmlNode attr : xml().selectNodes(QStringLiteral("//ATTR"))) {
                renameAttributes(attr, true);
                const XmlNode flagsNode = attr.getAttributeNode(QStringLiteral("UI_FLAGS"));
                if (!flagsNode.isNull()) {
                    const QString flags = flagsNode.nodeValue();
                    for (const QString& name : flagNames()) addAttrToNode(attr, name, getFlagAttrValue(flags, name));
                    attr.removeAttribute(QStringLiteral("UI_FLAGS"));
                }
            }
            for (XmlNode group : xml().selectNodes(QStringLiteral("//GROUP"))) renameAttributes(group, true);
        }
    } catch (...) {
        done = false;
    }
    documentChanged();
    zyl::setMousePointer(0);
    return done;
}

// ---- Look-ups ---------------------------------------------------------------------------

namespace {

QString idStep(const QString& id) { return QStringLiteral("[@ID=") + zyl::xpathLiteral(id) + QStringLiteral("]"); }

QString objPath(const QString& obj) { return QStringLiteral("//OBJ") + idStep(obj); }

QString linkPath(const QString& obj, const QString& link) {
    return objPath(obj) + QStringLiteral("/LINKS/LINK_DEF") + idStep(link);
}

}  // namespace

clsUI_DefWrapper::Elements clsUI_DefWrapper::objNodes(const QString& obj) {
    Elements found;
    if (Index* ix = index()) {
        ix->forObjects(obj, [&](const IndexObject& o) { found << o.scope.element; });
        return found;
    }
    return elementsOf(xml().selectNodes(objPath(obj)));
}

clsUI_DefWrapper::Elements clsUI_DefWrapper::linkNodes(const QString& obj, const QString& link) {
    Elements found;
    if (Index* ix = index()) {
        ix->forLinks(obj, link, [&](const IndexScope& l) { found << l.element; });
        return found;
    }
    return elementsOf(xml().selectNodes(linkPath(obj, link)));
}

clsUI_DefWrapper::Elements clsUI_DefWrapper::allLinkNodes(const QString& obj) {
    Elements found;
    if (Index* ix = index()) {
        ix->forObjects(obj, [&](const IndexObject& o) {
            for (const IndexScope& l : o.links) found << l.element;
        });
        return found;
    }
    return elementsOf(xml().selectNodes(objPath(obj) + QStringLiteral("/LINKS/LINK_DEF")));
}

clsUI_DefWrapper::Elements clsUI_DefWrapper::objAttrNodes(const QString& obj, const QString& attr) {
    Elements found;
    if (Index* ix = index()) {
        ix->forObjects(obj, [&](const IndexObject& o) { o.scope.attrsWithId(attr, found); });
        return found;
    }
    return elementsOf(xml().selectNodes(objPath(obj) + QStringLiteral("/ATTRS/ATTR") + idStep(attr)));
}

clsUI_DefWrapper::Elements clsUI_DefWrapper::linkAttrNodes(const QString& obj, const QString& link, const QString& attr) {
    Elements found;
    if (Index* ix = index()) {
        ix->forLinks(obj, link, [&](const IndexScope& l) { l.attrsWithId(attr, found); });
        return found;
    }
    return elementsOf(xml().selectNodes(linkPath(obj, link) + QStringLiteral("/ATTRS/ATTR") + idStep(attr)));
}

clsUI_DefWrapper::Elements clsUI_DefWrapper::allObjAttrNodes(const QString& obj) {
    Elements found;
    if (Index* ix = index()) {
        ix->forObjects(obj, [&](const IndexObject& o) { found += o.scope.attrs; });
        return found;
    }
    return elementsOf(xml().selectNodes(objPath(obj) + QStringLiteral("/ATTRS/ATTR")));
}

clsUI_DefWrapper::Elements clsUI_DefWrapper::allLinkAttrNodes(const QString& obj, const QString& link) {
    Elements found;
    if (Index* ix = index()) {
        ix->forLinks(obj, link, [&](const IndexScope& l) { found += l.attrs; });
        return found;
    }
    return elementsOf(xml().selectNodes(linkPath(obj, link) + QStringLiteral("/ATTRS/ATTR")));
}

QVector<XmlNode> clsUI_DefWrapper::objGroupsNodes(const QString& obj) {
    QVector<XmlNode> found;
    if (Index* ix = index()) {
        ix->forObjects(obj, [&](const IndexObject& o) { found += o.scope.groups; });
        return found;
    }
    return toVector(xml().selectNodes(objPath(obj) + QStringLiteral("/GROUPS")));
}

QVector<XmlNode> clsUI_DefWrapper::linkGroupsNodes(const QString& obj, const QString& link) {
    QVector<XmlNode> found;
    if (Index* ix = index()) {
        ix->forLinks(obj, link, [&](const IndexScope& l) { found += l.groups; });
        return found;
    }
    return toVector(xml().selectNodes(linkPath(obj, link) + QStringLiteral("/GROUPS")));
}

QString clsUI_DefWrapper::firstAttributeValue(const Elements& elements, const QString& attribute) {
    for (const UiElement& element : elements) {
        if (const QString* value = element.find(attribute)) return *value;
    }
    return QString();
}

// A property filter's answer is kept with the index until the document changes; the
// caller gets its own copy of the list.
QVariant clsUI_DefWrapper::cachedFilter(const QString& key, const std::function<QVariant()>& compute) {
    Index* ix = index();
    if (!ix) return compute();
    const auto it = ix->filters.constFind(key);
    if (it != ix->filters.constEnd()) return *it;
    const QVariant answer = compute();
    ix->filters.insert(key, answer);
    return answer;
}
