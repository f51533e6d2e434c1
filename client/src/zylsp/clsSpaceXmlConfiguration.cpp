/*
 * Keeps the XML document of one workspace and gives access to its settings as texts, numbers and
 * tables found by fixed XPaths. A document comes from a file, a string, a default file or the
 * caller; many accessors first call checkDocument, which loads it from the remembered path when
 * none is held. Setters change the held document, and the save methods pass its text to the store
 * under m_spaceFilePathName or a given name. Root objects travel between the ENTITY elements and a
 * cKeysValues list through setKeysValues and getKeysValues, which depend on the order of the
 * attributes.
 */
#include "clsSpaceXmlConfiguration.h"
#include "IHostServices.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"
#include "modSpaceRes.h"

#include "ModGeneral.h"
#include "clsStoreWrapper.h"
#include "modCache.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlText.h"

namespace zylsp {

namespace {

const QString kData = QStringLiteral("//SPACE/DATA");
const QString kConnection = QStringLiteral("//SPACE/CONNECTION_DETAILS");
const QString kMode = QStringLiteral("//SPACE/WORKSPACE_MODE");
const QString kLevels = QStringLiteral("//SPACE/COMPONENTS/MAIN/LEVELS");
const QString kDate = QStringLiteral("//SPACE/COMPONENTS/MAIN/DATE");
const QString kTabs = QStringLiteral("//SPACE/COMPONENTS/PROPERTYPANEL/TABS");
const QString kCbarFiles = QStringLiteral("//SPACE/COMPONENTS/MAIN/COMMANDBARS_FILES/COMMANDBAR_FILE");

// Raises error 91 with the path in its text, so a damaged space document can be told from a
// missing workspace or document, which raise the same number with other words.
[[noreturn]] void raiseAbsent(const QString& xpath) {
    throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                       QStringLiteral("Object variable or With block variable not set (the space document has no %1)")
                           .arg(xpath));
}

// A command-bar file named by the document must lie in the settings folder: a relative name
// without ".." and without a folder separator of its own.
bool isSettingsFileName(const QString& name) {
    // An empty name passes, since it means that no command-bar file is given; the callers hand it
    // on as "".
    if (name.isEmpty())
        return true;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
        return false;
    // "C:bars.xml" holds no separator and would pass the test above, yet it names a place on
    // another drive.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;  // a drive letter
    return true;
}

}  // namespace

clsSpaceXmlConfiguration::clsSpaceXmlConfiguration(QObject* parent) : QObject(parent) {}

clsSpaceXmlConfiguration::~clsSpaceXmlConfiguration() = default;

// ---- The held document ---------------------------------------------------------------------

QVariant clsSpaceXmlConfiguration::xmlOptSpaceValue() const {
    // Gives Nothing until a document is held and does not call checkDocument, so reading this
    // property never triggers a load.
    if (!m_hasDocument)
        return zyl::vbNothing();
    return QVariant::fromValue(m_doc);
}

void clsSpaceXmlConfiguration::setXmlOptSpaceValue(const QVariant& document) {
    // Nothing or Empty drops the document but keeps m_spaceFilePathName. The next accessor that
    // calls checkDocument therefore loads the file again from that path.
    if (zyl::IsNothing(document) || zyl::IsEmpty(document)) {
        m_doc = zyl::XmlDocument();
        m_hasDocument = false;
        return;
    }
    // The type is checked before anything is assigned, so a wrong value raises error 13 and the
    // document held so far stays.
    if (!document.canConvert<zyl::XmlDocument>())
        throw zyl::VbError(zyl::err::TypeMismatch, QStringLiteral("Type mismatch"));
    setXmlOptSpace(document.value<zyl::XmlDocument>());
}

// Only the document changes hands. The remembered path stays, so a later saveWorkspaceFile stores
// this document under the name set before.
void clsSpaceXmlConfiguration::setXmlOptSpace(const zyl::XmlDocument& document) {
    m_doc = document;  // the same document, not a copy
    m_hasDocument = true;
}

void clsSpaceXmlConfiguration::checkDocument() {
    if (m_hasDocument)
        return;
    m_doc = zyl::XmlDocument();
    // The flag is set before the load is tried, so a file that cannot be read is tried once and
    // not at each access. An empty document is then held: textOrEmpty answers "" from it and
    // requiredText raises 91. The failure is only logged here, while OpenXMLFile shows it to the
    // user.
    m_hasDocument = true;
    if (!m_spaceFilePathName.isEmpty() && !m_doc.load(m_spaceFilePathName))
        qCDebug(zyl::lcWorkspace) << "space document not loaded from" << m_spaceFilePathName << m_doc.parseError();
}

// The strict counterpart of checkDocument: it loads nothing and raises 91. It guards the methods
// that store, strip or compare the document, where an empty one made on the spot would pass for
// real content.
void clsSpaceXmlConfiguration::requireDocument() const {
    if (!m_hasDocument)
        throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                           QStringLiteral("Object variable or With block variable not set (no space document is loaded)"));
}

// Answers a null node when nothing matches and does not check that a document is held, so callers
// run checkDocument or requireDocument first, or test m_hasDocument themselves.
zyl::XmlNode clsSpaceXmlConfiguration::node(const QString& xpath) const {
    return m_doc.selectSingleNode(xpath);
}

zyl::XmlNode clsSpaceXmlConfiguration::requiredNode(const QString& xpath) const {
    zyl::XmlNode n = node(xpath);
    if (n.isNull())
        raiseAbsent(xpath);
    return n;
}

// For optional settings: an absent element and an empty one both give "", so a caller cannot tell
// them apart. Where absence must be noticed, requiredText raises 91 instead.
QString clsSpaceXmlConfiguration::textOrEmpty(const QString& xpath) {
    checkDocument();
    const zyl::XmlNode n = node(xpath);
    return n.isNull() ? QString() : n.text();
}

QString clsSpaceXmlConfiguration::requiredText(const QString& xpath) {
    checkDocument();
    return requiredNode(xpath).text();
}

// Changes an existing element only. It does not create a missing one but raises 91, so a document
// without the setting is left as it was.
void clsSpaceXmlConfiguration::setRequiredText(const QString& xpath, const QString& text) {
    checkDocument();
    requiredNode(xpath).setText(text);
}

// An absent element raises 91 and is not read as False, so the settings read through here must
// stand in the document.
bool clsSpaceXmlConfiguration::requiredBoolean(const QString& xpath) {
    return zyl::CBool(requiredText(xpath));
}

QString clsSpaceXmlConfiguration::documentText() const {
    requireDocument();
    return m_doc.xml();
}

// ---- Loading --------------------------------------------------------------------------------

void clsSpaceXmlConfiguration::showLoadFailure(const QString& what) {
    zyl::MsgBox(modSpaceRes::strResString(QStringLiteral("MSG_UNABLE_TO_LOAD_XML_FILE")) + what,
                zyl::vb::OKOnly | zyl::vb::Information, modSpaceRes::strResString(QStringLiteral("LBL_ZYL_TITLE")));
}

bool clsSpaceXmlConfiguration::OpenXMLFile(const QString& SpaceFilePathName) {
    m_doc = zyl::XmlDocument();
    // Path and flag are set before the load. After a failure the object therefore holds an empty
    // document under the new path; the document held before is gone, and checkDocument does not
    // try the file a second time.
    m_hasDocument = true;
    m_spaceFilePathName = SpaceFilePathName;
    const bool loaded = m_doc.load(SpaceFilePathName);
    if (!loaded)
        showLoadFailure(SpaceFilePathName);
    return loaded;
}

// The text is parsed and the path only remembered: nothing is read from or written to it here, but
// later saves use it as their name. A text that does not parse is shown whole in the message box
// and leaves an empty document.
bool clsSpaceXmlConfiguration::loadXMLString(const QString& strXml, const QString& SpaceFilePathName) {
    m_doc = zyl::XmlDocument();
    m_hasDocument = true;
    m_spaceFilePathName = SpaceFilePathName;
    const bool loaded = m_doc.loadXML(strXml);
    if (!loaded)
        showLoadFailure(strXml);
    return loaded;
}

// Loads the default document from path and writes it at once to m_spaceFilePathName, so that name
// has to be set before this call. Errors are shown here and not passed on, and the method returns
// nothing, so a caller learns of a failure only from the state of the document.
void clsSpaceXmlConfiguration::LoadDefaultXML(const QString& path) {
    try {
        m_doc = zyl::XmlDocument();
        m_hasDocument = true;
        // A failed load jumps past the save, so a default that cannot be parsed does not replace
        // the file at m_spaceFilePathName.
        if (!m_doc.load(path))
            throw zyl::VbError(zyl::err::XmlFailure, m_doc.parseError());
        m_doc.save(m_spaceFilePathName);
    } catch (const zyl::VbError& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(e, QStringLiteral("clsSpace:LoadDefaultXML"));
    } catch (const std::exception& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::VbError(zyl::err::XmlFailure, QString::fromUtf8(e.what())),
                                      QStringLiteral("clsSpace:LoadDefaultXML"));
    }
}

// ---- Single settings ------------------------------------------------------------------------

QString clsSpaceXmlConfiguration::getSpaceObject() {
    return requiredText(QStringLiteral("//SPACE/SPACE_BASE_CLASS"));
}

void clsSpaceXmlConfiguration::setSpaceObject(const QString& SpaceObject) {
    setRequiredText(QStringLiteral("//SPACE/SPACE_BASE_CLASS"), SpaceObject);
}

QString clsSpaceXmlConfiguration::getSpaceType() {
    return requiredText(QStringLiteral("//SPACE/SPACE_TYPE"));
}

qint16 clsSpaceXmlConfiguration::getLevels() {
    checkDocument();
    zyl::XmlNode levels = requiredNode(kLevels);
    const QString text = levels.text();
    // This getter can change the document: an empty LEVELS element receives "0", so a later save
    // writes the number out. An absent element raises 91 before this point.
    if (text.isEmpty()) {
        levels.setText(QStringLiteral("0"));
        return 0;
    }
    return zyl::CInt(text);  // 13 for "x", 6 beyond 16 bits: nothing is written back
}

void clsSpaceXmlConfiguration::setLevels(qint16 levels) {
    setRequiredText(kLevels, QString::number(levels));
}

QString clsSpaceXmlConfiguration::getViewType() {
    return textOrEmpty(QStringLiteral("//SPACE/VIEW_TYPE"));
}

// A document without VIEW_TYPE ignores the new value without an error, unlike setLevels or
// setLayout, which raise 91.
void clsSpaceXmlConfiguration::setViewType(const QString& strViewType) {
    checkDocument();
    zyl::XmlNode n = node(QStringLiteral("//SPACE/VIEW_TYPE"));
    if (!n.isNull())
        n.setText(strViewType);
}

QString clsSpaceXmlConfiguration::getEffectivityDateValue() {
    return textOrEmpty(kDate);
}

// The workspace the document belongs to; 91 when it has none.
ctlWorkspace* clsSpaceXmlConfiguration::requireWorkspace() const {
    auto* workspace = qobject_cast<ctlWorkspace*>(m_workspace.data());
    if (!workspace)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                     QStringLiteral("Object variable or With block variable not set (no workspace)"));
    return workspace;
}

// Asks the main pane for its current date and not the document; getEffectivityDateValue reads the
// one stored in the document. The two can differ until setEffectivityDate or setKeysValues writes
// the date.
QString clsSpaceXmlConfiguration::getEffectivityDate() { return requireWorkspace()->mainPane()->getEffectivityDate(); }

void clsSpaceXmlConfiguration::setEffectivityDate(const QString& strEffeDate) {
    checkDocument();
    zyl::XmlNode n = node(kDate);
    // The document is written first and the main pane second. Without a DATE element only the pane
    // gets the date; without a workspace the 91 comes after the document has already changed.
    if (!n.isNull())
        n.setText(strEffeDate);
    requireWorkspace()->mainPane()->setWSEffectiveDate(strEffeDate);
}

QString clsSpaceXmlConfiguration::getRevisionOption() {
    return textOrEmpty(QStringLiteral("//SPACE/COMPONENTS/MAIN/FILTER_OPTION"));
}

void clsSpaceXmlConfiguration::setRevisionOption() {
    checkDocument();
    zyl::XmlNode n = node(QStringLiteral("//SPACE/COMPONENTS/MAIN/FILTER_OPTION"));
    // Tested before the workspace is asked, so a document without FILTER_OPTION needs no workspace
    // and raises nothing.
    if (n.isNull())
        return;
    const qint32 option = requireWorkspace()->revisionOption();
    n.setText(QString::number(option));
}

QString clsSpaceXmlConfiguration::getSpaceVisibilityComponent(const QString& ComponentName) {
    // The component name is turned to upper case because element names are case-sensitive: "Main"
    // reads "//SPACE/COMPONENTS/MAIN/VISIBLE". The answer is the element's text, "1" or "0" when
    // setSpaceVisibilityComponent wrote it, and "" for an unknown component.
    return textOrEmpty(QStringLiteral("//SPACE/COMPONENTS/") + ComponentName.toUpper() + QStringLiteral("/VISIBLE"));
}

void clsSpaceXmlConfiguration::setSpaceVisibilityComponent(const QString& ComponentName, bool& strVisFlag) {
    checkDocument();
    zyl::XmlNode n = node(QStringLiteral("//SPACE/COMPONENTS/") + ComponentName.toUpper() + QStringLiteral("/VISIBLE"));
    if (!n.isNull())
        n.setText(strVisFlag ? QStringLiteral("1") : QStringLiteral("0"));
}

QString clsSpaceXmlConfiguration::getLayout() {
    return textOrEmpty(QStringLiteral("//SPACE/LAYOUT"));
}

void clsSpaceXmlConfiguration::setLayout(const QString& layout) {
    setRequiredText(QStringLiteral("//SPACE/LAYOUT"), layout);
}

bool clsSpaceXmlConfiguration::getAllowDrag() {
    return requiredBoolean(QStringLiteral("//SPACE/ALLOW_DRAG"));
}

bool clsSpaceXmlConfiguration::getAllowDrop() {
    return requiredBoolean(QStringLiteral("//SPACE/ALLOW_DROP"));
}

qint16 clsSpaceXmlConfiguration::getSplitterWidth() {
    checkDocument();
    // Two fallbacks are kept apart: an absent element gives 1, while a text that is no 16-bit
    // number is logged and gives 0. Neither case raises to the caller.
    try {
        const zyl::XmlNode n = node(QStringLiteral("//SPACE/SPLITTER_WIDTH"));
        if (n.isNull())
            return 1;
        return zyl::CInt(n.text());
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "clsSpaceXmlConfiguration:getSplitterWidth",
                            QStringLiteral("the splitter width (0 is used)"), e);
        return 0;
    }
}

bool clsSpaceXmlConfiguration::getRequestNextLevel() {
    return requiredBoolean(QStringLiteral("//SPACE/REQUEST_NEXT_LEVEL"));
}

QString clsSpaceXmlConfiguration::getDataSource() {
    return requiredText(QStringLiteral("//SPACE/DATASOURCE"));
}

void clsSpaceXmlConfiguration::setDataSource(const QString& dataSource) {
    setRequiredText(QStringLiteral("//SPACE/DATASOURCE"), dataSource);
}

QString clsSpaceXmlConfiguration::getSaveAction() {
    return requiredText(QStringLiteral("//SPACE/SAVE_ACTION"));
}

void clsSpaceXmlConfiguration::setSaveAction(const QString& saveAction) {
    setRequiredText(QStringLiteral("//SPACE/SAVE_ACTION"), saveAction);
}

QString clsSpaceXmlConfiguration::getTitle() {
    return textOrEmpty(QStringLiteral("//SPACE/TITLE"));
}

void clsSpaceXmlConfiguration::getSize(QString& width, QString& height, QString& top, QString& left) {
    // The parameters are filled one after another. If TOP is absent, width and height already hold
    // the new texts when the 91 is raised, so a caller should not use the four values after an
    // error.
    width = requiredText(QStringLiteral("//SPACE/SIZE/WIDTH"));
    height = requiredText(QStringLiteral("//SPACE/SIZE/HEIGHT"));
    top = requiredText(QStringLiteral("//SPACE/SIZE/TOP"));
    left = requiredText(QStringLiteral("//SPACE/SIZE/LEFT"));
}

void clsSpaceXmlConfiguration::setSize(const QString& width, const QString& height, const QString& top,
                                       const QString& left) {
    setRequiredText(QStringLiteral("//SPACE/SIZE/TOP"), top);
    setRequiredText(QStringLiteral("//SPACE/SIZE/LEFT"), left);
    setRequiredText(QStringLiteral("//SPACE/SIZE/HEIGHT"), height);
    setRequiredText(QStringLiteral("//SPACE/SIZE/WIDTH"), width);
}

// ---- Tabs, grid columns, command bars, icon mapping ----------------------------------------

// The object type is compared in code, never pasted into an XPath expression (a type holding
// an apostrophe would break the expression, and a crafted one could select another node).
// A "FILE" that is absolute or leaves the settings folder is refused: the answer is "" and
// the refusal is logged, so a received space document cannot make the workspace load
// command bars from elsewhere.
QString clsSpaceXmlConfiguration::getMainPaneCbarsFile(const QString& objectType) {
    // An empty object type reads the single COMMANDBARS_FILE of the main pane; another type looks
    // through the COMMANDBAR_FILE entries. No match gives "", the same answer as a refused name,
    // though only the refusal is logged.
    checkDocument();
    QString file;
    if (objectType.isEmpty()) {
        const zyl::XmlNode n = node(QStringLiteral("//SPACE/COMPONENTS/MAIN/COMMANDBARS_FILE"));
        file = n.isNull() ? QString() : n.text();
    } else {
        const zyl::XmlNodeList list = m_doc.selectNodes(kCbarFiles);
        for (int i = 0; i < list.length(); ++i) {
            const zyl::XmlNode element = list.item(i);
            if (element.getAttributeNode(QStringLiteral("OBJECT_TYPE")).isNull())
                continue;
            // The comparison is exact, including case, and the first entry of the type ends the
            // search. If that entry has no FILE, the answer is "" and later entries of the same
            // type are not looked at.
            if (element.getAttribute(QStringLiteral("OBJECT_TYPE")) == objectType) {
                const zyl::XmlNode attr = element.getAttributeNode(QStringLiteral("FILE"));
                file = attr.isNull() ? QString() : attr.value();
                break;
            }
        }
    }
    if (!isSettingsFileName(file)) {
        qCWarning(zyl::lcWorkspace).noquote()
            << "clsSpaceXmlConfiguration:getMainPaneCbarsFile: refused the command-bar file" << file
            << "(not a file of the settings folder)";
        return QString();
    }
    return file;
}

// Without any "COMMANDBAR_FILE" the table is an array without elements (rows 0 to -1), not a
// failure: the workspace looks rows up in it and finds none.
QVariant clsSpaceXmlConfiguration::getMainPaneCbarsFiles() {
    checkDocument();
    const zyl::XmlNodeList list = m_doc.selectNodes(kCbarFiles);
    const int n = list.length();
    // One row for each entry, with the object type in column 0 and the file in column 1; three
    // entries give rows 0 to 2.
    zyl::VbArray table = zyl::VbArray::make2(0, n - 1, 0, 1);
    for (int i = 0; i < n; ++i) {
        const zyl::XmlNode element = list.item(i);
        const zyl::XmlNode type = element.getAttributeNode(QStringLiteral("OBJECT_TYPE"));
        const zyl::XmlNode file = element.getAttributeNode(QStringLiteral("FILE"));
        // Stricter than the lookup of a single file, which skips an entry without a type: here a
        // missing attribute raises 91, and the message counts entries from 0.
        if (type.isNull() || file.isNull())
            raiseAbsent(QStringLiteral("OBJECT_TYPE or FILE attribute of COMMANDBAR_FILE %1").arg(i));
        table.set(i, 0, type.value());
        if (isSettingsFileName(file.value())) {
            table.set(i, 1, file.value());
        } else {
            // A refused name keeps its row with an empty file, so the object type is still found
            // in the table and the row numbers match the entries of the document.
            table.set(i, 1, QString());
            qCWarning(zyl::lcWorkspace).noquote()
                << "clsSpaceXmlConfiguration:getMainPaneCbarsFiles: refused the command-bar file" << file.value()
                << "(not a file of the settings folder)";
        }
    }
    return zyl::vbArray(table);
}

QString clsSpaceXmlConfiguration::getPropertyPaneCbarsFile() {
    return textOrEmpty(QStringLiteral("//SPACE/COMPONENTS/PROPERTYPANEL/COMMANDBARS_FILE"));
}

// Without tabs (no "TABS" or one without children) the table is an array without elements.
void clsSpaceXmlConfiguration::getSpaceTabs(QVariant& PropertyTabs) {
    checkDocument();
    const zyl::XmlNode tabs = node(kTabs);
    const QList<zyl::XmlNode> children = tabs.isNull() ? QList<zyl::XmlNode>() : tabs.elementChildren();
    const int n = int(children.size());
    // Column 0 holds the element name of the tab and columns 1 to 5 hold LABEL, VISIBLE,
    // BASE_CLASS, TYPE and ENABLED in the order of kColumns. setSpaceTabs reads by the same column
    // numbers, so a change of order has to be made in both methods.
    zyl::VbArray table = zyl::VbArray::make2(0, n - 1, 0, 5);
    static const char* const kColumns[] = {"LABEL", "VISIBLE", "BASE_CLASS", "TYPE", "ENABLED"};
    for (const zyl::XmlNode& tab : children) {
        const QString name = tab.nodeName();
        auto child = [&](const QString& element) {
            const zyl::XmlNode c = tab.selectSingleNode(element);
            if (c.isNull())
                raiseAbsent(kTabs + QLatin1Char('/') + name + QLatin1Char('/') + element);
            return c.text();
        };
        const qint16 row = zyl::CInt(child(QStringLiteral("ORDER")));
        // ORDER, not the place in the document, picks the row. With three tabs the orders 0, 1 and
        // 2 are valid and 3 raises error 9. The orders must also be distinct, since a second tab
        // with the same number overwrites the first one's row.
        if (row < 0 || row > n - 1)
            throw zyl::VbError(zyl::err::SubscriptOutOfRange,
                               QStringLiteral("Subscript out of range (ORDER %1 of the tab %2)").arg(row).arg(name));
        table.set(row, 0, name);
        for (int c = 0; c < 5; ++c)
            table.set(row, c + 1, child(QString::fromLatin1(kColumns[c])));
    }
    // Assigned only after every tab was read, so an error leaves the caller's table as it was.
    PropertyTabs = zyl::vbArray(table);
}

void clsSpaceXmlConfiguration::setSpaceTabs(const QVariant& PropertyTabs) {
    checkDocument();
    const zyl::VbArray table = zyl::toArray(PropertyTabs);
    // The table without elements that getSpaceTabs gives for a document without tabs is accepted
    // and changes nothing, even when TABS itself is absent.
    if (table.count() <= 0)
        return;
    const QList<zyl::XmlNode> children = requiredNode(kTabs).elementChildren();
    // Goes through the tab elements by position and looks up each one's row by name; the row
    // number becomes the new ORDER. A tab that stands first in the document but in row 2 of the
    // table gets ORDER 2, and the elements themselves do not move. The label in column 1 is not
    // written back.
    for (int i = 0; i <= table.ubound(); ++i) {
        // Raised when the table has more rows than the document has tabs. The tabs handled before
        // this point already hold their new values.
        if (i >= children.size())
            throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                               QStringLiteral("Object variable or With block variable not set (tab %1)").arg(i));
        const zyl::XmlNode tab = children.at(i);
        const QString name = tab.nodeName();
        int j = -1;
        for (int r = table.lbound(); r <= table.ubound(); ++r) {
            if (table.at(r, 0).metaType().id() == QMetaType::QString && table.at(r, 0).toString() == name) {
                j = r;
                break;
            }
        }
        // A tab that the table does not name keeps its settings and its ORDER.
        if (j < 0)
            continue;
        auto set = [&](const QString& element, const QString& text) {
            zyl::XmlNode c = tab.selectSingleNode(element);
            if (c.isNull())
                raiseAbsent(kTabs + QLatin1Char('/') + name + QLatin1Char('/') + element);
            c.setText(text);
        };
        set(QStringLiteral("VISIBLE"), zyl::CStr(table.at(j, 2)));
        set(QStringLiteral("BASE_CLASS"), zyl::CStr(table.at(j, 3)));
        set(QStringLiteral("TYPE"), zyl::CStr(table.at(j, 4)));
        set(QStringLiteral("ENABLED"), zyl::CStr(table.at(j, 5)));
        set(QStringLiteral("ORDER"), QString::number(j));
    }
}

// Takes a node or a whole document, whose root element then serves as the list. Any other value
// changes nothing, not even the hiding step, whereas a null node still hides the tabs that can be
// hidden.
void clsSpaceXmlConfiguration::setVisibleTabs(const QVariant& list) {
    if (list.canConvert<zyl::XmlNode>())
        setVisibleTabs(list.value<zyl::XmlNode>());
    else if (list.canConvert<zyl::XmlDocument>())
        setVisibleTabs(zyl::XmlNode(list.value<zyl::XmlDocument>().documentElement()));
}

// A tab whose "SYSTEM" cannot be read is left alone (treated as a system tab).
void clsSpaceXmlConfiguration::setVisibleTabs(const zyl::XmlNode& list) {
    // Unlike most accessors this one loads nothing: without a held document it returns at once.
    // Otherwise it makes two passes over the tabs, first hiding each one that is no system tab,
    // then showing those the list names. For tabs A and B, both with SYSTEM "False", and a list
    // naming B, both become "False" and then B becomes "True".
    if (!m_hasDocument)
        return;
    QList<zyl::XmlNode> tabs;
    try {
        const zyl::XmlNode tabsNode = node(kTabs);
        if (tabsNode.isNull())
            return;
        tabs = tabsNode.elementChildren();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "clsSpaceXmlConfiguration:setVisibleTabs", QStringLiteral("the tabs"), e);
        return;
    }
    auto isHideable = [](const zyl::XmlNode& tab) {
        const zyl::XmlNode system = tab.selectSingleNode(QStringLiteral("SYSTEM"));
        return !system.isNull() && system.text().toUpper() == QLatin1String("FALSE");
    };
    auto setVisible = [](const zyl::XmlNode& tab, const QString& text) {
        zyl::XmlNode visible = tab.selectSingleNode(QStringLiteral("VISIBLE"));
        if (!visible.isNull())
            visible.setText(text);
    };
    for (const zyl::XmlNode& tab : std::as_const(tabs)) {
        // Each tab has its own try, so one that cannot be read is logged and the others are still
        // handled.
        try {
            if (isHideable(tab))
                setVisible(tab, QStringLiteral("False"));
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "clsSpaceXmlConfiguration:setVisibleTabs",
                                QStringLiteral("hiding a tab"), e);
        }
    }
    // Checked after the hiding pass, so without a list the hideable tabs stay hidden.
    if (list.isNull())
        return;
    QList<zyl::XmlNode> names;
    try {
        names = list.elementChildren();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "clsSpaceXmlConfiguration:setVisibleTabs", QStringLiteral("the list"), e);
        return;
    }
    for (const zyl::XmlNode& entry : std::as_const(names)) {
        const QString name = entry.nodeName();
        for (const zyl::XmlNode& tab : std::as_const(tabs)) {
            try {
                // isHideable is asked again, so a system tab named in the list keeps the
                // visibility it had. The first hideable tab of that name ends the inner loop.
                if (tab.nodeName() == name && isHideable(tab)) {
                    setVisible(tab, QStringLiteral("True"));
                    break;
                }
            } catch (const zyl::VbError& e) {
                zyl::logSkippedStep(zyl::lcWorkspace(), "clsSpaceXmlConfiguration:setVisibleTabs",
                                    QStringLiteral("showing the tab ") + name, e);
            }
        }
    }
}

void clsSpaceXmlConfiguration::setAttributeValue(zyl::XmlNode element, const QString& name, qint16 value) {
    element.setAttribute(name, QString::number(value));
}

// An element whose name is no column key of the grid is kept unchanged: the grid does not show
// it, so it has no width or sort to give, and removing it would lose the settings of a column
// (or of the grid component's own "_" elements) that the user never touched.
void clsSpaceXmlConfiguration::writeGridLayout(QObject* grid, const QString& xpath) {
    checkDocument();
    // With one row or none the stored layout stays as it is, and the column elements are not even
    // looked up.
    const qint32 rows = zyl::CLng(zyl::GetProperty(grid, QStringLiteral("Rows")));
    if (rows <= 1)
        return;
    zyl::XmlNode cols = requiredNode(xpath);
    const QList<zyl::XmlNode> elements = cols.elementChildren();  // as they stand before any change
    for (zyl::XmlNode element : elements) {
        const QString key = element.nodeName();
        int col = -1;
        bool remove = false;
        // Decides what becomes of the element: a negative index keeps it, a hidden column removes
        // it, and an error while asking the grid removes it too. A visible column goes on to have
        // its width and sort written.
        try {
            col = zyl::CLng(zyl::CallByName(grid, QStringLiteral("ColIndex"), QVariantList{key}));
            if (col < 0)
                continue;  // no column of the grid (as "_" elements of the grid component): kept as it is
            remove = zyl::CBool(zyl::CallByName(grid, QStringLiteral("ColHidden"), QVariantList{col}));
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "clsSpaceXmlConfiguration:setSpaceMainGrid",
                                QStringLiteral("the column ") + key + QStringLiteral(" (its element is removed)"), e);
            remove = true;
        }
        try {
            // Once removed, the element must not reach the steps below. If the removal itself
            // fails, the element stays unchanged and the loop goes on with the next one.
            if (remove) {
                cols.removeChild(element);
                continue;
            }
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "clsSpaceXmlConfiguration:setSpaceMainGrid",
                                QStringLiteral("removing the column ") + key, e);
            continue;
        }
        // Width and sort are written in separate tries, so one that fails leaves its old attribute
        // and does not stop the other. A width of 40000, for example, does not fit the 16 bits of
        // CInt: it is logged, WIDTH stays and SORT is still written.
        try {
            setAttributeValue(element, QStringLiteral("WIDTH"),
                              zyl::CInt(zyl::CallByName(grid, QStringLiteral("ColWidth"), QVariantList{col})));
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "clsSpaceXmlConfiguration:setSpaceMainGrid",
                                QStringLiteral("the width of ") + key, e);
        }
        try {
            setAttributeValue(element, QStringLiteral("SORT"),
                              zyl::CInt(zyl::CallByName(grid, QStringLiteral("ColSort"), QVariantList{col})));
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "clsSpaceXmlConfiguration:setSpaceMainGrid",
                                QStringLiteral("the sort of ") + key, e);
        }
    }
}

void clsSpaceXmlConfiguration::setSpaceMainGrid(QObject* objMainGrid) {
    writeGridLayout(objMainGrid, QStringLiteral("//SPACE/COMPONENTS/MAIN/GRID_COLS"));
}

void clsSpaceXmlConfiguration::setSpaceTraceGrid(QObject* grid) {
    writeGridLayout(grid, QStringLiteral("//SPACE/COMPONENTS/TRACEPANEL/GRID_COLS"));
}

// The caption is compared in code with the element names (not pasted into an XPath).
QVariant clsSpaceXmlConfiguration::MapFieldIcon(const QString& TabCaption) {
    checkDocument();
    zyl::XmlNode element;
    // The whole document is searched for elements of this name and the first one is used; without
    // one the answer is Empty.
    const zyl::XmlNodeList all = m_doc.getElementsByTagName(TabCaption);
    if (all.length() > 0)
        element = all.item(0);
    if (element.isNull())
        return QVariant();
    const zyl::XmlNodeList children = element.childNodes();
    const int n = children.length();
    // Two rows and n + 1 columns. Column 0 takes the MAP_FROM and MAP_TO values, columns 1 to n
    // the children, with the child's name in row 0 and its ICON in row 1. Two children thus give
    // columns 0 to 2.
    zyl::VbArray table = zyl::VbArray::make2(0, 1, 0, n);
    const zyl::XmlNamedNodeMap attrs = element.attributes();
    for (int j = 0; j < attrs.length(); ++j) {
        const zyl::XmlNode a = attrs.item(j);
        if (a.nodeName() == QLatin1String("MAP_FROM") || a.nodeName() == QLatin1String("MAP_TO")) {
            // The row in column 0 is the attribute's position in the element, not its name: as
            // first and second attribute, MAP_FROM lands in row 0 and MAP_TO in row 1. Other
            // attributes ahead of them can push one past row 1, which raises error 9.
            if (j > 1)
                throw zyl::VbError(zyl::err::SubscriptOutOfRange,
                                   QStringLiteral("Subscript out of range (%1 of %2)").arg(a.nodeName(), TabCaption));
            table.set(j, 0, a.value());
        }
    }
    for (int i = 0; i < n; ++i) {
        const zyl::XmlNode child = children.item(i);
        // A child that is no element, such as a comment, turns the whole answer into Empty, as it
        // has neither a field name nor an icon for its column.
        if (child.nodeType() != zyl::XmlNode::Element)
            return QVariant();
        table.set(0, i + 1, child.nodeName());
        table.set(1, i + 1, child.getAttribute(QStringLiteral("ICON")));
    }
    return zyl::vbArray(table);
}

// ---- Root objects and connection ------------------------------------------------------------

// The inputs are checked and the new entities built before the document is touched: a list
// that is no key and value list, an order-type array shorter than the root list, a key name
// that is no XML name, a value holding a character XML 1.0 forbids, a document without
// "SPACE" or "LEVELS" all fail with the document exactly as it was (the entities are made
// aside and only then put in place of the old ones).
void clsSpaceXmlConfiguration::setKeysValues(QObject* KeysValues, const QVariant& levels,
                                             const QVariant& effectiveDate, const QString& userName,
                                             const QString& databaseId, const QString& projectId,
                                             const QString& workspaceMode, QVariant& eoTypes) {
    checkDocument();
    if (!KeysValues)
        throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                           QStringLiteral("Object variable or With block variable not set (KeysValues)"));
    auto* list = qobject_cast<cKeysValues*>(KeysValues);
    if (!list)
        throw zyl::VbError(zyl::err::TypeMismatch, QStringLiteral("Type mismatch (KeysValues is no key and value list)"));
    // Both nodes are fetched before anything is changed, because a missing one raises 91 and must
    // do so while the document is still untouched.
    zyl::XmlNode space = requiredNode(QStringLiteral("/SPACE"));
    zyl::XmlNode levelsNode = requiredNode(kLevels);
    const int count = list->Count();
    const bool hasEoTypes = zyl::IsArray(eoTypes);
    zyl::VbArray eo;
    if (hasEoTypes) {
        eo = zyl::toArray(eoTypes);
        // Three root objects need the indexes 0 to 2 in the order-type array. A longer array is
        // accepted and its surplus ignored; with no root objects the bounds do not matter.
        if (count > 0 && (eo.lbound() > 0 || eo.ubound() < count - 1))
            throw zyl::VbError(zyl::err::SubscriptOutOfRange,
                               QStringLiteral("Subscript out of range (%1 order types for %2 root objects)")
                                   .arg(eo.count()).arg(count));
    }
    const QString levelsText = zyl::CStr(levels);
    const QString dateText = zyl::CStr(effectiveDate);
    for (const QString& text : {levelsText, dateText, userName, databaseId, projectId, workspaceMode})
        zyl::xmlEncode(text);  // refuses a character XML 1.0 forbids, naming it

    // The new entities, made aside.
    QList<zyl::XmlNode> entities;
    entities.reserve(count);
    // List members are counted from 1 and order types from 0, hence position - 1 where the type is
    // read.
    for (int position = 1; position <= count; ++position) {
        const clsKeysValue* member = list->member(position);
        zyl::XmlNode entity = m_doc.createElement(QStringLiteral("ENTITY"));
        const int upper = member->KeysCount();
        // KeysCount gives an upper bound, so -1 means a member without key names. It still becomes
        // an ENTITY, just without key attributes, so the number of entities equals the number of
        // members.
        if (upper >= 0) {
            const zyl::VbArray names = zyl::toArray(member->Keys());
            for (int j = 0; j <= upper; ++j) {
                // Names are read from the array's own lower bound, while GetValue takes an index
                // from 0.
                const QString name = zyl::CStr(names.at(names.lbound() + j));
                if (name.isEmpty())
                    continue;
                const QString value = zyl::CStr(member->GetValue(j));
                zyl::xmlEncode(value);  // refuses a character XML 1.0 forbids (the encoded text is not used)
                entity.setAttribute(name, value);  // the DOM escapes the value once when it writes it
            }
        }
        // Written after the keys because getKeysValues takes an entity's first attributes as the
        // key values; ahead of them, the type would be read as a key.
        if (hasEoTypes) {
            const QString type = zyl::CStr(eo.at(position - 1));
            zyl::xmlEncode(type);
            entity.setAttribute(QStringLiteral("EO_TYPE"), type);
        }
        entities.append(entity);
    }

    // Everything is known: the document changes.
    zyl::XmlNode data = node(kData);
    if (data.isNull()) {
        data = space.appendChild(m_doc.createElement(QStringLiteral("DATA")));
    } else {
        const zyl::XmlNodeList old = data.childNodes();
        // Removal runs from the last child to the first, so the indexes still to come stay valid
        // even if the list shrinks with each removal. The DATA element itself stays and takes the
        // new entities.
        for (int i = old.length() - 1; i >= 0; --i)
            data.removeChild(old.item(i));
    }
    zyl::XmlNode date = node(kDate);
    // A document without DATE simply does not keep the date; DATA, CONNECTION_DETAILS and
    // WORKSPACE_MODE are created when they are missing.
    if (!date.isNull())
        date.setText(dateText);
    levelsNode.setText(levelsText);
    for (const zyl::XmlNode& entity : std::as_const(entities))
        data.appendChild(entity);

    zyl::XmlNode connection = node(kConnection);
    if (connection.isNull())
        connection = space.appendChild(m_doc.createElement(QStringLiteral("CONNECTION_DETAILS")));
    connection.setAttribute(QStringLiteral("USER_NAME"), userName);
    connection.setAttribute(QStringLiteral("PROJECT_ID"), projectId);
    connection.setAttribute(QStringLiteral("DATABASEID"), databaseId);

    zyl::XmlNode mode = node(kMode);
    if (mode.isNull()) {
        mode = m_doc.createElement(QStringLiteral("WORKSPACE_MODE"));
        mode.setText(workspaceMode);
        space.appendChild(mode);
    } else if (mode.text() != workspaceMode) {
        mode.setText(workspaceMode);
    }
}

// The workspace control's Host through its class; any other object set as the document's
// workspace (a host or plug-in reading a space document through this class) is asked for its
// "Host" by name, as the document reaches its workspace's host. Only the control was asked
// once, so the roots of such a document came back as a type mismatch instead of their keys.
QObject* clsSpaceXmlConfiguration::workspaceHost() const {
    if (!m_workspace)
        return nullptr;
    if (auto* workspace = qobject_cast<ctlWorkspace*>(m_workspace.data()))
        return workspace->Host();
    try {
        return zyl::PluginCaller(m_workspace.data()).host();
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "clsSpaceXmlConfiguration:workspaceHost",
                            QStringLiteral("the host of the workspace"), e);
        return nullptr;
    }
}

// Answers Empty when there is no host or the definitions raise a VbError, which is only logged.
// getKeysValues turns that answer into error 13 naming the object type.
QVariant clsSpaceXmlConfiguration::getObjectKeys(const QString& objectType) {
    try {
        QObject* host = workspaceHost();
        if (!host)
            return QVariant();
        const QVariant objDef = zyl::vbObject(zyl::hostObjDef(host));
        return zyl::objectAs<IObjectDefinitions>(zyl::toObject(objDef))->getObjectKeys(objectType);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "clsSpaceXmlConfiguration:getObjectKeys",
                            QStringLiteral("the key names of ") + objectType, e);
        return QVariant();
    }
}

// The different-connection flag: the document's "PROJECT_ID" and "DATABASEID" are compared
// with the workspace host's ProjectID and DBConnoonection (as checkSpaceConnection compares
// them); a difference sets the flag, which is never cleared here. Entities are read and
// checked before any is added, so a failing entity adds nothing.
void clsSpaceXmlConfiguration::getKeysValues(QVariant& arrKeys, QObject* KeysValues, bool& bDifferentConnection) {
    try {
        requireDocument();
        const zyl::XmlNode data = node(kData);
        if (data.isNull())
            return;
        const QList<zyl::XmlNode> entities = data.elementChildren();
        // Without DATA or without entities the method ends here: arrKeys, the list and the flag
        // stay as the caller passed them, and the connection is not compared.
        if (entities.isEmpty())
            return;
        auto* list = qobject_cast<cKeysValues*>(KeysValues);
        if (!list)
            throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                               QStringLiteral("Object variable or With block variable not set (KeysValues)"));
        const QString spaceObject = getSpaceObject();
        const QVariant keys = getObjectKeys(spaceObject);
        if (!zyl::IsArray(keys))
            throw zyl::VbError(zyl::err::TypeMismatch,
                               QStringLiteral("the key fields of the object type \"%1\" are not known").arg(spaceObject));
        const zyl::VbArray keyArray = zyl::toArray(keys);
        const int upper = keyArray.ubound();
        QList<QVariant> rows;
        rows.reserve(entities.size());
        for (const zyl::XmlNode& entity : entities) {
            const zyl::XmlNamedNodeMap attrs = entity.attributes();
            // Values are taken by position, the first attribute for the first key and so on. With
            // two keys an entity of three attributes is accepted and its third, such as EO_TYPE,
            // ignored; an entity with one attribute raises 91.
            if (attrs.length() < upper + 1)
                throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                                   QStringLiteral("Object variable or With block variable not set "
                                                  "(an ENTITY has %1 attributes for %2 keys)")
                                       .arg(attrs.length()).arg(upper + 1));
            zyl::VbArray values = zyl::VbArray::make1(0, upper);
            for (int j = 0; j <= upper; ++j)
                values.set(j, attrs.item(j).value());
            rows.append(zyl::vbArray(values));
        }
        arrKeys = keys;
        // The roots are added to what the list already holds; it is not emptied first.
        for (const QVariant& values : std::as_const(rows))
            list->Add(keys, values, QString());

        const zyl::XmlNode connection = node(kConnection);
        QObject* host = workspaceHost();
        // Without CONNECTION_DETAILS or without a host there is nothing to compare, and the flag
        // keeps its value.
        if (!connection.isNull() && host) {
            const QString project = ModGeneral::GetAttributeValue(connection, QStringLiteral("PROJECT_ID"));
            const QString database = ModGeneral::GetAttributeValue(connection, QStringLiteral("DATABASEID"));
            if (project != zyl::hostProjectID(host) ||
                database != zyl::CStr(zyl::GetProperty(host, QStringLiteral("DBConnoonection"))))
                bDifferentConnection = true;
        }
    } catch (const zyl::VbError& e) {
        // The error goes on with its number and source unchanged and only the description gains
        // the prefix, so callers can still tell a 13 from a 91.
        throw zyl::VbError(e.number(), QStringLiteral("Err in clsSpaceXmlConfiguration.getKeysValues : ") + e.description(),
                           e.source());
    }
}

bool clsSpaceXmlConfiguration::checkSpaceConnection(const QString& userName, const QString& databaseId,
                                                    const QString& projectId) {
    Q_UNUSED(userName);  // the user name is not compared
    requireDocument();
    const zyl::XmlNode connection = node(kConnection);
    // A document that records no connection fits any. The saved-under fields then keep the values
    // of an earlier check.
    if (connection.isNull())
        return true;
    const QString project = ModGeneral::GetAttributeValue(connection, QStringLiteral("PROJECT_ID"));
    const QString database = ModGeneral::GetAttributeValue(connection, QStringLiteral("DATABASEID"));
    // Recorded before the verdict, so both fields are set whether the answer is True or False.
    // Only the database decides that answer; another project alone still gives True, while
    // getKeysValues raises its flag for either difference.
    m_savedUnderProject = project;
    m_savedUnderOtherProject = projectId != project;
    // Another project than the one it was saved under: the server shows the objects the current
    // project sees (see the header).
    if (databaseId == database) return true;
    const QString lf = QStringLiteral("\n");
    auto res = [](const char* key) { return modSpaceRes::strResString(QString::fromLatin1(key)); };
    const QString text = res("MSG_SPACE_DIFF_CURRENT_PROJECT") + lf + lf + res("MSG_SPACE_CREATOR") + lf +
                         res("LBL_PROJECT_ID") + QStringLiteral(":") + project + lf + res("LBL_CONNECTION_STRING") +
                         QStringLiteral(":") + database + lf + res("MSG_CURR_CONN") + lf + res("LBL_PROJECT_ID") +
                         QStringLiteral(":") + projectId + lf + res("LBL_CONNECTION_STRING") + QStringLiteral(":") +
                         databaseId + lf + lf + res("MSG_CHANGE_CONNECTION");
    zyl::MsgBox(text, zyl::vb::OKOnly | zyl::vb::Information, res("LBL_ZYL_TITLE"));
    return false;
}

void clsSpaceXmlConfiguration::removeDataAndConnection() {
    requireDocument();
    // Each node is removed through its parent, and one that is absent is skipped, so a second call
    // changes nothing.
    for (const QString& xpath : {kData, kConnection}) {
        const zyl::XmlNode n = node(xpath);
        if (!n.isNull())
            n.parentNode().removeChild(n);
    }
}

void clsSpaceXmlConfiguration::clearDate() {
    requireDocument();
    zyl::XmlNode date = node(kDate);
    // The text is emptied but the element stays, because setEffectivityDate and setKeysValues
    // write only into an existing DATE; once removed, a later date would have no place in the
    // document.
    if (!date.isNull())
        date.setText(QString());
}

// ---- Storing --------------------------------------------------------------------------------

// A store that fails (answers False or raises) is reported to the caller as 0x800403E8 naming
// the file, and no cache copy is written: the save commands keep the workspace dirty on it,
// where a silent end would let the user close a workspace that was never stored.
void clsSpaceXmlConfiguration::saveWorkspaceFile() {
    // Taken outside the try, so a missing document raises its own 91 and is not reported as a
    // failed store.
    const QString text = documentText();
    bool stored = false;
    QString why;
    try {
        clsStoreWrapper store;
        stored = store.IPutWorkSpaceFile(m_spaceFilePathName, text);
    } catch (const zyl::VbError& e) {
        why = e.description();
    }
    // Joins the two ways of failing: an answer of False has no reason to show, an exception adds
    // its description after a colon.
    if (!stored)
        throw zyl::VbError(zyl::err::UserError,
                           QStringLiteral("The workspace file \"%1\" could not be stored%2")
                               .arg(m_spaceFilePathName, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    // Reached only after the store has accepted the file. A cache copy that cannot be written is
    // logged and does not turn the save into a failure.
    if (!modCache::SaveCachedXml(text, m_spaceFilePathName))
        qCWarning(zyl::lcWorkspace).noquote() << "clsSpaceXmlConfiguration:saveWorkspaceFile: no cache copy of"
                                              << m_spaceFilePathName;
}

void clsSpaceXmlConfiguration::saveWorkspaceFileAs(const QString& name) {
    const QString text = documentText();
    ModGeneral::SetMousePointer(11);
    try {
        // From here on the document goes by the new name, so a later saveWorkspaceFile stores
        // under it and no longer under the old one.
        m_spaceFilePathName = name;
        clsStoreWrapper store;
        store.IPutWorkSpaceFile(name, text);
    } catch (...) {
        // The pointer must return to 0 on the failing way too; the error then goes on to the
        // caller unchanged.
        ModGeneral::SetMousePointer(0);
        throw;
    }
    ModGeneral::SetMousePointer(0);
}

// Reported as saveWorkspaceFile reports a failed store.
void clsSpaceXmlConfiguration::saveModificationFile() {
    // Works like saveWorkspaceFile but through the store's modification files, and it writes no
    // cache copy.
    const QString text = documentText();
    bool stored = false;
    QString why;
    try {
        clsStoreWrapper store;
        stored = store.IPutModificationFile(m_spaceFilePathName, text);
    } catch (const zyl::VbError& e) {
        why = e.description();
    }
    if (!stored)
        throw zyl::VbError(zyl::err::UserError,
                           QStringLiteral("The modification file \"%1\" could not be stored%2")
                               .arg(m_spaceFilePathName, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
}

// The template is a copy stripped of the root objects, the connection and the date; the
// held document keeps them, so the open workspace can still be saved as itself after it
// was saved as a template.
void clsSpaceXmlConfiguration::saveTemplateFile(const QString& name, bool allProjects) {
    requireDocument();
    zyl::XmlDocument copy;
    // Writing the document out and parsing it again gives a second, independent document, so the
    // removals below do not reach the held one.
    if (!copy.loadXML(m_doc.xml()))
        throw zyl::VbError(zyl::err::XmlFailure, copy.parseError());
    for (const QString& xpath : {kData, kConnection}) {
        const zyl::XmlNode n = copy.selectSingleNode(xpath);
        if (!n.isNull())
            n.parentNode().removeChild(n);
    }
    zyl::XmlNode date = copy.selectSingleNode(kDate);
    // DATE is emptied and not removed, so a workspace made from the template still has the element
    // that setKeysValues fills.
    if (!date.isNull())
        date.setText(QString());
    // The cached copy under this name goes first, so an older template is not found in the cache
    // once the new one is stored.
    modCache::DeleteCachedFile(name);
    clsStoreWrapper store;
    store.IPutTemplateFile(name, copy.xml(), allProjects);
}

}  // namespace zylsp
