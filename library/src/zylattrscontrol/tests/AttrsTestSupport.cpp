/*
 * Prepares the surroundings in which the attribute tests run and reads results back out of a grid.
 * An AttrsEnvironment swaps in the counting metadata component, remembers the preference file and
 * clears the layout cache, then undoes this when it is destroyed. Tests change the settings
 * through it before they load a grid, since the changes are written to files in the settings
 * folder. The grid helpers share one convention: data rows start at 1, and a row or column that is
 * absent gives a marker instead of an empty text.
 */
#include "AttrsTestSupport.h"

#include "Automation.h"
#include "FlexGridConstants.h"
#include "Variant.h"
#include "clsUI_DefWrapper.h"
#include "modCache.h"
#include "modEnvironment.h"
#include "zylmetadata2.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// The initialiser runs before main, so linking this source is enough to register the host. The
// test framework takes ownership of the environment, so the pointer must not be deleted.
static auto* const attrsHostEnvironment = ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

namespace attrstest {

namespace {

void removeCacheFiles() {
    QDir cache(modCache::GetCacheFolder());
    for (const QString& name : cache.entryList({QStringLiteral("*.atr")}, QDir::Files)) cache.remove(name);
}

}  // namespace

// The component's counters and answers are static and would carry over from one test to the next,
// so they are reset before it is registered. The preference file is read here, while it is still
// unchanged.
AttrsEnvironment::AttrsEnvironment() {
    AgCountingMetaData::gridRequests = 0;
    AgCountingMetaData::multiUnitsPreference.clear();
    AgCountingMetaData::categoryDocument.clear();
    AgCountingMetaData::preferences.clear();
    AgCountingMetaData::failDependencies = false;
    // The factory makes a new object per request; tests still see one count because the state is
    // static.
    zyl::registerComponent(QStringLiteral("zylmetadata2.IMetaData"), [] { return std::make_shared<AgCountingMetaData>(); });
    m_preferences = zyltest::readFile(settingsFolder() + QStringLiteral("zylpref.xml"));
    removeCacheFiles();
}

// The preference file gets its original bytes back, whereas "zyl.xml" is simply deleted.
AttrsEnvironment::~AttrsEnvironment() {
    zyl::unregisterComponent(QStringLiteral("zylmetadata2.IMetaData"));
    zyltest::writeFile(settingsFolder() + QStringLiteral("zylpref.xml"), m_preferences);
    QFile::remove(settingsFolder() + QStringLiteral("zyl.xml"));
    removeCacheFiles();
}

QString AttrsEnvironment::settingsFolder() { return modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")); }

// Both replacements start from the text saved by the constructor, not from the file on disk, so a
// second call does not build on the first. The patterns stop at the next "<" or quote and so stay
// within one element.
void AttrsEnvironment::setPreferences(bool useCache, bool grouping) {
    QString text = QString::fromUtf8(m_preferences);
    text.replace(QRegularExpression(QStringLiteral("<USE_CACHE>[^<]*</USE_CACHE>")),
                 useCache ? QStringLiteral("<USE_CACHE>1</USE_CACHE>") : QStringLiteral("<USE_CACHE>0</USE_CACHE>"));
    text.replace(QRegularExpression(QStringLiteral("<CHK_GROUPGING VALUE=\"[^\"]*\"/>")),
                 grouping ? QStringLiteral("<CHK_GROUPGING VALUE=\"1\"/>") : QStringLiteral("<CHK_GROUPGING VALUE=\"0\"/>"));
    zyltest::writeFile(settingsFolder() + QStringLiteral("zylpref.xml"), text.toUtf8());
}

// The search text must match the fixture exactly, or the fixture is written unchanged. The new
// text goes in unescaped.
void AttrsEnvironment::setMultiUnit(const QString& text) {
    QByteArray fixture = zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR) + QStringLiteral("/tests/fixtures/zyl.xml"));
    fixture.replace("<MULTI_UNIT>False</MULTI_UNIT>", ("<MULTI_UNIT>" + text + "</MULTI_UNIT>").toUtf8());
    zyltest::writeFile(settingsFolder() + QStringLiteral("zyl.xml"), fixture);
}

QStringList AttrsEnvironment::cacheFiles() {
    return QDir(modCache::GetCacheFolder()).entryList({QStringLiteral("*.atr")}, QDir::Files, QDir::Name);
}

zyl::XmlDocument attrsSettings() {
    zyl::XmlDocument document;
    document.load(AttrsEnvironment::settingsFolder() + QStringLiteral("zylAttrsControl.xml"));
    return document;
}

// Edits are applied in order to a copy of the sample's XML. An XPath that finds nothing fails the
// test but does not stop the remaining edits.
std::shared_ptr<clsUI_DefWrapper> uiDefWith(const QList<UiDefEdit>& edits) {
    auto uiDef = std::make_shared<clsUI_DefWrapper>();
    zyl::XmlDocument document;
    document.loadXML(uiDef->XmlString());
    for (const UiDefEdit& edit : edits) {
        zyl::XmlNode node = document.selectSingleNode(edit.xpath);
        if (node.isNull()) {
            ADD_FAILURE() << "no node " << edit.xpath.toStdString();
            continue;
        }
        node.setAttribute(edit.attribute, edit.value);
    }
    uiDef->setXmlString(document.xml());
    return uiDef;
}

// Positions count from 1, so position 4 of "0000" with the value '1' changes index 3 and gives
// "0001". The caller's text stays as it was.
QString flagsWith(const QString& flags, int position, QChar value) {
    QString changed = flags;
    changed[position - 1] = value;
    return changed;
}

// The entry is made from the plain pointer, so the caller should keep the shared pointer for as
// long as the buffer is used.
QVariant bufferWith(const std::shared_ptr<clsUI_DefWrapper>& uiDef) {
    zyl::Collection buffer;
    buffer.Add(zyl::vbObject(uiDef.get()), QStringLiteral("UI_DEF_OBJ"));
    return QVariant::fromValue(buffer);
}

// With duplicate names the first row in grid order is returned.
int rowOf(const zyl::FlexGridModel& grid, const QString& attrName) {
    const int col = grid.ColIndex(QStringLiteral("ATTR_NAME"));
    for (int r = 1; r < grid.Rows(); ++r)
        if (grid.TextMatrix(r, col) == attrName) return r;
    return -1;
}

// "(none)" keeps an absent row or column apart from a cell that is there but empty. The overload
// by name relies on this, because rowOf passes it -1 for an unknown name.
QString cell(const zyl::FlexGridModel& grid, int row, const QString& key) {
    const int col = grid.ColIndex(key);
    if (row < 0 || col < 0) return QStringLiteral("(none)");
    return grid.TextMatrix(row, col);
}

QString cell(const zyl::FlexGridModel& grid, const QString& attrName, const QString& key) {
    return cell(grid, rowOf(grid, attrName), key);
}

// The list starts with row 1, so the text of row r is at index r - 1.
QStringList columnTexts(const zyl::FlexGridModel& grid, const QString& key) {
    QStringList texts;
    const int col = grid.ColIndex(key);
    for (int r = 1; r < grid.Rows(); ++r) texts << grid.TextMatrix(r, col);
    return texts;
}

qint64 valueColour(const zyl::FlexGridModel& grid, int row, const QString& key) {
    return grid.Cell(zyl::flex::cpBackColor, row, grid.ColIndex(key)).toLongLong();
}

// A value that is not an array gives one marker line, so a comparison fails with a readable text.
QStringList nameValueRows(const QVariant& table) {
    QStringList rows;
    if (!zyl::IsArray(table)) return {QStringLiteral("(no array)")};
    const zyl::VbArray array = zyl::toArray(table);
    for (int i = array.lbound(1); i <= array.ubound(1); ++i)
        rows << zyl::vbText(array.at(i, 0)) + QLatin1Char('=') + zyl::vbText(array.at(i, 1));
    return rows;
}

}  // namespace attrstest
