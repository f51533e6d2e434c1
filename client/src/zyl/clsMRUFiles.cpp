#include "clsMRUFiles.h"

#include "MainFrame.h"
#include "modGlobals.h"

#include "clsSharedRes.h"
#include "clsXmlWrapper.h"

#include "xml/Xml.h"

#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <algorithm>

namespace {

// The file name of an entry: its "NAME" attribute, else the element's own name.
QString entryName(const zyl::XmlNode& entry) {
    const QString name = entry.getAttribute(QStringLiteral("NAME"));
    return name.isEmpty() ? entry.baseName() : name;
}

}  // namespace

clsMRUFiles::clsMRUFiles(QObject* parent) : QObject(parent) {}

bool clsMRUFiles::Add(const QString& strFileName) {
    if (strFileName.trimmed().isEmpty()) return false;
    return rewrite(strFileName, strFileName);
}

bool clsMRUFiles::Remove(const QString& strFileName) {
    if (strFileName.trimmed().isEmpty()) return false;
    return rewrite(QString(), strFileName);
}

bool clsMRUFiles::rewrite(const QString& first, const QString& dropped) {
    const QString strFileName = first.isEmpty() ? dropped : first;
    try {
        clsXmlWrapper settings;
        QString errText;
        if (!settings.loadFile(MainFrame::settingsFilePath(), errText)) return false;
        const zyl::XmlNode maxFiles = settings.selectSingleNode(QStringLiteral("//ZYL/MRU/MAXFILES"));
        zyl::XmlNode files = settings.selectSingleNode(QStringLiteral("//ZYL/MRU/FILES"));
        if (maxFiles.isNull() || files.isNull() || !zyl::IsNumeric(maxFiles.text())) return false;
        const double count = zyl::CDbl(maxFiles.text());
        const int slotCount = count < 1 ? 0 : count > kMostSlots ? kMostSlots : zyl::CInt(count);
        QStringList names;
        if (!first.isEmpty()) names << first;
        const zyl::XmlNodeList children = files.childNodes();
        QList<zyl::XmlNode> old;
        for (int i = 0; i < children.length(); ++i) {
            const zyl::XmlNode child = children.item(i);
            old << child;
            if (child.nodeType() != 1) continue;
            const QString name = entryName(child);
            if (name.compare(dropped, Qt::CaseInsensitive) != 0) names << name;
        }
        for (zyl::XmlNode& child : old) files.removeChild(child);
        for (int i = 0; i < names.size() && i < slotCount; ++i) {
            zyl::XmlNode entry = settings.createElement(QStringLiteral("FILE"));
            entry.setAttribute(QStringLiteral("NAME"), names.at(i));
            files.appendChild(entry);
        }
        settings.saveFile(MainFrame::settingsFilePath());
        Load();
        return true;
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), first.isEmpty() ? "clsMRUFiles:Remove" : "clsMRUFiles:Add", strFileName, error);
        return false;
    }
}

void clsMRUFiles::setMaxFiles(int count) {
    count = std::clamp(count, 0, kMostSlots);
    while (m_files.size() > count) m_files.removeLast();
    while (m_files.size() < count) m_files.append(QString());
}

QString clsMRUFiles::fileName(int iIndex) const {
    if (iIndex < 1 || iIndex > m_files.size())
        throw zyl::VbError(zyl::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return m_files.at(iIndex - 1);
}

// Entries are the element children of "FILES": blank text between them is no entry. A
// "MAXFILES" below 1 gives no slots (True when "FILES" is empty), and one above kMostSlots is
// refused, so a settings file cannot make the list grow without bound.
bool clsMRUFiles::Load() {
    try {
        for (QString& name : m_files) name.clear();
        clsXmlWrapper settings;
        QString errText;
        if (!settings.loadFile(MainFrame::settingsFilePath(), errText)) return false;

        const zyl::XmlNode maxFiles = settings.selectSingleNode(QStringLiteral("//ZYL/MRU/MAXFILES"));
        if (maxFiles.isNull() || !zyl::IsNumeric(maxFiles.text())) return false;
        const double count = zyl::CDbl(maxFiles.text());
        if (count > kMostSlots) return false;
        setMaxFiles(count < 1 ? 0 : zyl::CInt(count));

        const zyl::XmlNode files = settings.selectSingleNode(QStringLiteral("//ZYL/MRU/FILES"));
        if (files.isNull()) return false;
        m_namesRead = 0;
        const zyl::XmlNodeList children = files.childNodes();
        for (int i = 0; i < children.length(); ++i) {
            const zyl::XmlNode child = children.item(i);
            if (child.nodeType() != 1) continue;
            if (m_namesRead >= m_files.size()) return false;  // more entries than slots
            m_files[m_namesRead++] = entryName(child);
        }
        Refresh();
        return true;
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "clsMRUFiles:Load", QStringLiteral("the recent files"), error);
        return false;
    }
}

void clsMRUFiles::Refresh() {
    for (int i = 1; i <= m_files.size(); ++i)
        emit MenuItemChanged(QStringLiteral("Recent") + QString::number(i), m_files.at(i - 1), MenuCaption(i), false);
}

// A name without "." keeps the whole name as its base (the original's rule cut one character
// more than such a name has and stopped the list there). The type stands after the name and
// one blank in parentheses, "&1 Pump (Item Structure)": the original glued a dash to the name
// ("&1 Pump- (Item Structure)"), which read as part of the name.
QString clsMRUFiles::MenuCaption(int iIndex) const {
    const QString name = fileName(iIndex);
    if (name.isEmpty()) return QString();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toUpper();

    static const struct {
        const char* extension;
        const char* typeLabel;
        const char* kindLabel;
    } kLabels[] = {
        {"ZYLITMC", "LBL_ITEM", "LBL_COL"}, {"ZYLITMS", "LBL_ITEM", "LBL_STRU"}, {"ZYLDOCC", "LBL_DOC", "LBL_COL"},
        {"ZYLDOCS", "LBL_DOC", "LBL_STRU"}, {"ZYLEOC", "LBL_EO", "LBL_COL"},    {"ZYLEOS", "LBL_EO", "LBL_STRU"},
    };
    QString caption = QLatin1Char('&') + QString::number(iIndex) + QLatin1Char(' ') + base;
    for (const auto& entry : kLabels) {
        if (extension != QLatin1String(entry.extension)) continue;
        clsSharedRes* res = modGlobals::SharedRes();
        if (!res)
            throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        caption += QStringLiteral(" (") + res->strResString(QString::fromLatin1(entry.typeLabel)) + QLatin1Char(' ') +
                   res->strResString(QString::fromLatin1(entry.kindLabel)) + QLatin1Char(')');
        break;
    }
    return caption;
}
