// The grid build: cache switch, layout cache, rowset, column layout, standard settings.

#include "clsAttributesGrid.h"
#include "ResourceTexts.h"
#include "IMetaData.h"
#include "ObjectAs.h"

#include "modAttrsControl.h"

#include "Automation.h"
#include "Dispatch.h"
#include "FlexGridConstants.h"
#include "FlexGridModel.h"
#include "Logging.h"
#include "VbError.h"
#include "clsObjDefWrapper.h"
#include "clsResWrapper.h"
#include "clsUI_DefWrapper.h"
#include "modCache.h"
#include "modEnvironment.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

using zyl::FlexGridModel;
using zyl::XmlDocument;
using zyl::XmlNode;

namespace {

const QString kRowsetHeader = QStringLiteral(
    "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\""
    " xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\""
    " xmlns:rs=\"urn:schemas-microsoft-com:rowset\""
    " xmlns:z=\"#RowsetSchema\">");

// A node the build cannot do without: error 91 (object variable not set) when missing.
XmlNode requiredNode(const XmlDocument& document, const QString& xpath) {
    XmlNode node = document.selectSingleNode(xpath);
    if (node.isNull()) zyl::vbRaise(91, QStringLiteral("The settings have no node ") + xpath);
    return node;
}

XmlNode firstElementChild(const XmlNode& node) {
    const QList<XmlNode> children = node.elementChildren();
    if (children.isEmpty()) zyl::vbRaise(91, QStringLiteral("The settings node ") + node.nodeName() + " is empty");
    return children.first();
}

// A required attribute of a column element (error 91 when absent, as reading it would fail).
QString requiredAttribute(const XmlNode& element, const char* name) {
    const XmlNode attribute = element.getAttributeNode(QLatin1String(name));
    if (attribute.isNull())
        zyl::vbRaise(91, QStringLiteral("The column ") + element.nodeName() + " has no " + QLatin1String(name));
    return attribute.nodeValue();
}

// A part of a cache file name: letters, digits, "_", "-" kept; every other character "_".
QString fileNamePart(const QString& part) {
    QString safe;
    safe.reserve(part.size());
    for (const QChar c : part) {
        const bool plain = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
                           c == QLatin1Char('-');
        safe += plain ? c : QLatin1Char('_');
    }
    return safe;
}

bool readsTrue(const QString& text) { return zyl::CBool(text); }

// The user's choice to see the attributes in their groups ("CHK_GROUPGING" of the preferences);
// off when the file or the choice is missing or reads as no truth value.
bool groupingChosen() {
    XmlDocument preferences;
    if (!preferences.load(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml")))
        return false;
    const XmlNode grouping = preferences.selectSingleNode(QStringLiteral("//CHK_GROUPGING/@VALUE"));
    try {
        return !grouping.isNull() && readsTrue(grouping.nodeValue());
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(lcAttrs(), "clsGrid:groupingChosen", QStringLiteral("the grouping preference"), error);
        return false;
    }
}

}  // namespace

clsAttributesGrid::clsAttributesGrid(QObject* parent) : QObject(parent), m_cacheOn(isCacheOn()) {}

clsAttributesGrid::~clsAttributesGrid() = default;

void clsAttributesGrid::setResource(QObject* resource) { m_resource = resource; }

void clsAttributesGrid::setBuffer(const QVariant& buffer) { m_buffer = buffer; }

void clsAttributesGrid::setHost(QObject* host) { m_host = host; }

QString clsAttributesGrid::resString(const QString& key) {
    if (m_resource) return zyl::resText(m_resource.data(), key);
    if (!m_ownResource) m_ownResource = std::make_unique<clsResWrapper>();
    return m_ownResource->strResString(key);
}

QVariant clsAttributesGrid::resPicture(const char* member, const QString& key) {
    if (m_resource) return zyl::CallByName(m_resource.data(), QLatin1String(member), {key});
    if (!m_ownResource) m_ownResource = std::make_unique<clsResWrapper>();
    return zyl::CallByName(m_ownResource.get(), QLatin1String(member), {key});
}

// Problems of rows (a duplicate name, a unit without description, a value that could not
// be set) go to the trace log once per build under their key, never as a box per row.
void clsAttributesGrid::noteProblem(const QString& key, const QString& detail) {
    if (m_notedProblems.contains(key)) return;
    m_notedProblems << key;
    qCWarning(lcAttrs).noquote() << "clsGrid:" << key << "-" << detail;
}

// ---- Cache switch --------------------------------------------------------------------

bool clsAttributesGrid::isCacheOn() {
    XmlDocument preferences;
    if (!preferences.loadShared(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml")))
        return false;
    const XmlNode node = preferences.selectSingleNode(QStringLiteral("//PREFERENCES/USE_CACHE"));
    if (node.isNull()) return false;
    return zyl::CBool(node.text());
}

// ---- Standard settings -------------------------------------------------------------------

namespace {

// The settings every build from a rowset, and the object grid's load from the cache, apply.
// (The grid holds every row itself and is never bound, so the virtual-data and data-mode
// settings of a bound grid have nothing to set.)
void applyStandardSettings(FlexGridModel& grid) {
    grid.setEditable(zyl::flex::editKbdMouse);
    grid.setAllowUserResizing(zyl::flex::resizeBoth);
    grid.setGridColor(clsAttributesGrid::kButtonShadow);
    grid.setBackColorBkg(clsAttributesGrid::kWindowBackground);
    grid.setScrollBars(2);
    grid.setSelectionMode(zyl::flex::selByRow);
    grid.setAllowSelection(false);
    grid.setSheetBorder(clsAttributesGrid::kWindowBackground);
}

void resetGrid(FlexGridModel& grid) {
    grid.Clear();
    grid.setRows(1);
    grid.setCols(1);
    grid.setFixedCols(0);
    grid.setFixedRows(1);
    applyStandardSettings(grid);
}

// The rows of a rowset document into the grid in one step: one column per field, keyed and
// captioned by its name, one row per record below the header row.
void takeRowset(FlexGridModel& grid, const clsAttributesGrid::RowsetTable& table) {
    grid.setDataSource(table.fields, table.records);
}

// The rowset document read in memory (no temporary file): the schema's fields in order
// and the records' texts by field.
clsAttributesGrid::RowsetTable readRowset(const QString& rowsetXml) {
    clsAttributesGrid::RowsetTable table;
    std::unique_ptr<zyl::Recordset> recordset = zyl::Recordset::open(rowsetXml);
    if (!recordset) zyl::vbRaise(3709, QStringLiteral("The attribute rowset could not be read"));
    const int fields = recordset->Fields().Count();
    for (int f = 0; f < fields; ++f) table.fields << recordset->Fields().Item(f).Name();
    while (!recordset->eof()) {
        QStringList record;
        record.reserve(fields);
        for (int f = 0; f < fields; ++f) record << zyl::vbText(recordset->Fields().Item(f).Value());
        table.records << record;
        recordset->MoveNext();
    }
    return table;
}

}  // namespace

bool clsAttributesGrid::initGridProperties(FlexGridModel& grid) {
    resetGrid(grid);
    grid.setAllowBigSelection(false);
    grid.setExplorerBar(0);
    grid.setExtendLastCol(true);
    grid.setScrollTrack(true);
    return false;
}

// ---- Cache file --------------------------------------------------------------------------

// The name carries object type, link type, state and UI mode (each made safe as a file
// name) and a version of what the layout was built from: the settings document, the UI
// definition and resources files (size and time of change) and the grouping the user chose in
// the preferences. A changed schema, column list or UI definition therefore builds a new layout
// instead of loading a stale one; so does grouping switched on or off, which a layout loaded
// from the cache otherwise ignored until the cache was emptied (the groups are made in the
// build, not in the load).
QString clsAttributesGrid::cacheFilePath(const XmlDocument& settings, const QString& strObjectType,
                                         const QString& strLinkType, int intObjectState,
                                         const QString& strModeUI) const {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(settings.documentElement().isNull() ? QByteArray() : settings.documentElement().xml().toUtf8());
    const QString download = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
    for (const char* file : {"ui_def.xml", "zylres.xml", "objdef.xml"}) {
        const QFileInfo info(download + QLatin1String(file));
        hash.addData(QByteArray::number(info.size()) + ':' +
                     QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ';');
    }
    hash.addData(groupingChosen() ? QByteArrayLiteral("grouped") : QByteArrayLiteral("flat"));
    QString name = fileNamePart(strObjectType) + QLatin1Char('_');
    if (!strLinkType.isEmpty()) name += fileNamePart(strLinkType) + QLatin1Char('_');
    name += QString::number(intObjectState) + QLatin1Char('_') + fileNamePart(strModeUI) + QStringLiteral("_v") +
            QString::fromLatin1(hash.result().toHex().left(8)) + QStringLiteral(".atr");
    return modCache::GetCacheFolder() + name;
}

// ---- Builds ------------------------------------------------------------------------------

void clsAttributesGrid::LoadObjectGrid(FlexGridModel& grid, const XmlDocument& settings, const QString& strObjectType,
                                       int intObjectState, const QString& strModeUI, bool blnSupportGrouping) {
    m_notedProblems.clear();
    QString cacheFile;
    if (m_cacheOn) {
        cacheFile = cacheFilePath(settings, strObjectType, QString(), intObjectState, strModeUI);
        if (QFileInfo(cacheFile).isFile()) {
            try {
                grid.LoadGrid(cacheFile, 0);
                applyStandardSettings(grid);
                grid.setExtendLastCol(true);
                hideAttrsByViewType(grid, strObjectType, blnSupportGrouping);
                return;
            } catch (const zyl::VbError& error) {
                // A cache file that does not load is removed and the grid built again,
                // instead of failing every later build of this type, state and mode.
                zyl::logSkippedStep(lcAttrs(), "clsGrid:LoadObjectGrid", QStringLiteral("cache file ") + cacheFile,
                                    error);
                QFile::remove(cacheFile);
            }
        }
    }
    clsObjDefWrapper metadata;
    buildFromRowset(grid, settings, QStringLiteral("ATTRSDIALOG"), metadata.GetGridMetadata(strObjectType),
                    strObjectType, QString(), intObjectState, strModeUI, blnSupportGrouping);
    if (m_cacheOn) grid.SaveGrid(cacheFile, 0, true);
    hideAttrsByViewType(grid, strObjectType, blnSupportGrouping);
}

void clsAttributesGrid::LoadLinkGrid(FlexGridModel& grid, const XmlDocument& settings, const QString& strObjectType,
                                     const QString& strLinkType, int intObjectState, const QString& strModeUI,
                                     bool blnSupportGrouping) {
    m_notedProblems.clear();
    const bool cacheOn =
        zyl::CBool(requiredNode(settings, QStringLiteral("//LINKSDIALOG/") + strObjectType + QLatin1Char('/') +
                                              strLinkType + QStringLiteral("/USE_CACHE"))
                       .text());
    QString cacheFile;
    if (cacheOn) {
        cacheFile = cacheFilePath(settings, strObjectType, strLinkType, intObjectState, strModeUI);
        if (QFileInfo(cacheFile).isFile()) {
            try {
                grid.LoadGrid(cacheFile, 0);
                grid.setExtendLastCol(true);
                return;
            } catch (const zyl::VbError& error) {
                // As for object grids: a cache file that does not load is rebuilt.
                zyl::logSkippedStep(lcAttrs(), "clsGrid:LoadLinkGrid", QStringLiteral("cache file ") + cacheFile, error);
                QFile::remove(cacheFile);
            }
        }
    }
    clsObjDefWrapper metadata;
    // The wrapper has no member for link rows; the component is asked through its interface.
    std::shared_ptr<QObject> component = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
    const QString rows = zyl::objectAs<IMetaData>(component.get(), QStringLiteral("the metadata component"))
                             ->GetGridlinkMetadata(strObjectType, strLinkType);
    buildFromRowset(grid, settings, QStringLiteral("LINKSDIALOG"), rows, strObjectType, strLinkType, intObjectState,
                    strModeUI, blnSupportGrouping);
    if (cacheOn) grid.SaveGrid(cacheFile, 0, true);
}

void clsAttributesGrid::buildFromRowset(FlexGridModel& grid, const XmlDocument& settings, const QString& section,
                                        const QString& rowsData, const QString& strObjectType,
                                        const QString& strLinkType, int intObjectState, const QString& strModeUI,
                                        bool blnSupportGrouping) {
    const XmlNode schema = firstElementChild(requiredNode(settings, QStringLiteral("//") + section + "/GRID_SCHEMA/xml"));
    const XmlNode cols = requiredNode(settings, QStringLiteral("//") + section + "/GRID_COLS");
    // The rowset document is read in memory; no temporary rowset file is written.
    const RowsetTable table = readRowset(kRowsetHeader + schema.xml() + rowsData + QStringLiteral("</xml>"));

    try {
        // A type without attributes (unknown to the metadata) is an error the caller reports
        // once, rather than a grid silently left empty.
        if (table.records.isEmpty())
            zyl::vbRaise(zyl::err::UserError, QStringLiteral("The object type ") + strObjectType +
                                                  (strLinkType.isEmpty() ? QString() : QStringLiteral(" / ") + strLinkType) +
                                                  QStringLiteral(" has no attributes to show"));
        resetGrid(grid);
        takeRowset(grid, table);
        setColumnsLayout(grid, cols);
        fillAttributeRows(grid, strObjectType, blnSupportGrouping, strLinkType);

        const int mandatory = grid.ColIndex(QStringLiteral("MANDATORY"));
        const int indication = grid.ColIndex(QStringLiteral("MANDATORY_INDICATION"));
        for (int r = 1; r < grid.Rows(); ++r)
            if (grid.TextMatrix(r, mandatory) == QLatin1String("1")) grid.setTextMatrix(r, indication, QStringLiteral("*"));

        grid.setColAlignment(grid.Cols() - 2, zyl::flex::alignCenterCenter);
        grid.setExplorerBar(0);
        grid.setColPosition(grid.ColIndex(QStringLiteral("LABEL")), 0);
        grid.setExtendLastCol(true);
        grid.setScrollTrack(true);

        if (blnSupportGrouping) {
            XmlDocument preferences;
            if (preferences.loadShared(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) +
                                 QStringLiteral("zylpref.xml"))) {
                const XmlNode grouping = preferences.selectSingleNode(QStringLiteral("//CHK_GROUPGING"));
                if (grouping.isNull()) zyl::vbRaise(91, QStringLiteral("zylpref.xml has no CHK_GROUPGING"));
                const XmlNode value = grouping.getAttributeNode(QStringLiteral("VALUE"));
                if (!value.isNull() && readsTrue(value.nodeValue())) groupRows(grid);
            }
        }
        setEditability(strObjectType, grid, intObjectState, strModeUI, blnSupportGrouping, strLinkType);
    } catch (...) {
        // A build that fails leaves an empty grid, never half a grid; the error goes on to
        // the caller, which reports it once.
        initGridProperties(grid);
        throw;
    }
}

void clsAttributesGrid::createGridFromSchema(FlexGridModel& grid, const XmlDocument& settings,
                                             const QString& strObjectType, const QString& strCategory,
                                             int intObjectState) {
    const XmlNode schemaNode = requiredNode(settings, QStringLiteral("//ATTRSDIALOG/GRID_SCHEMA"));
    const XmlNode cols = requiredNode(settings, QStringLiteral("//ATTRSDIALOG/GRID_COLS"));
    const XmlNode schema = firstElementChild(requiredNode(settings, QStringLiteral("//ATTRSDIALOG/GRID_SCHEMA/xml")));
    // The schema alone (no rows), read in memory.
    RowsetTable table = readRowset(kRowsetHeader + schema.xml() + QStringLiteral("<rs:data/></xml>"));
    Q_UNUSED(schemaNode);
    addCategoryAtrrs(strCategory, table);

    resetGrid(grid);
    takeRowset(grid, table);
    setColumnsLayout(grid, cols);

    QVariant attachPicture;  // taken when the first row with an illustration needs it
    const int mandatory = grid.ColIndex(QStringLiteral("MANDATORY"));
    const int indication = grid.ColIndex(QStringLiteral("MANDATORY_INDICATION"));
    const int illustration = grid.ColIndex(QStringLiteral("ILLUSTRATION_KEY"));
    const int picture = grid.ColIndex(QStringLiteral("PICTURE"));
    for (int r = 1; r < grid.Rows(); ++r) {
        if (grid.TextMatrix(r, mandatory) == QLatin1String("Yes"))
            grid.setTextMatrix(r, indication, QStringLiteral("*"));
        else if (!grid.TextMatrix(r, illustration).isEmpty()) {
            if (!attachPicture.isValid()) attachPicture = resPicture("ipicResBitmap", QStringLiteral("BMP_ATTACH"));
            grid.setCell(zyl::flex::cpPicture, r, picture, attachPicture);
        }
    }
    grid.setColAlignment(grid.Cols() - 2, zyl::flex::alignCenterCenter);
    grid.setExplorerBar(0);
    grid.setColPosition(grid.ColIndex(QStringLiteral("ATTR_NAME")), 0);
    grid.setExtendLastCol(true);
    grid.setScrollTrack(true);
    setValueEditability(strObjectType, grid, intObjectState);
}

// ---- Columns -----------------------------------------------------------------------------

void clsAttributesGrid::setColumnsLayout(FlexGridModel& grid, const XmlNode& colsNode) {
    const QList<XmlNode> columns = colsNode.elementChildren();
    for (int c = 0; c < grid.Cols(); ++c) {
        if (c >= columns.size()) zyl::vbRaise(91, QStringLiteral("GRID_COLS has fewer columns than the schema"));
        const XmlNode& column = columns[c];
        // The hidden flag is the "VISIBLE" text as it stands: "True" hides the column.
        grid.setColHidden(c, zyl::CBool(requiredAttribute(column, "VISIBLE")));
        grid.setColWidth(c, zyl::CLng(requiredAttribute(column, "WIDTH")));
        const int sort = zyl::CInt(requiredAttribute(column, "SORT"));
        grid.setColSort(c, sort);
        if (sort != 0) {
            grid.Select(grid.Rows() > 1 ? 1 : 0, 0);
            grid.setSort(sort);
        }
        grid.setColAlignment(c, zyl::flex::alignLeftTop);
        const QString label = requiredAttribute(column, "LABEL");
        if (!label.isEmpty()) {
            grid.setTextMatrix(0, c, resString(label));
        } else if (!column.getAttributeNode(QStringLiteral("ICON")).isNull()) {
            grid.setCell(zyl::flex::cpPicture, 0, c, resPicture("ipicResIcon", column.getAttribute(QStringLiteral("ICON"))));
            grid.setTextMatrix(0, c, QString());
        }
    }
}

bool clsAttributesGrid::setColumnsFromGridCols(FlexGridModel& grid, const XmlNode& colsNode) {
    const QList<XmlNode> columns = colsNode.elementChildren();
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setCols(int(columns.size()));
    QString iconField;
    for (const XmlNode& column : columns) {
        bool ok = false;
        const int index = requiredAttribute(column, "ORDER").toInt(&ok);
        if (!ok) zyl::vbRaise(zyl::err::TypeMismatch);
        const QString key = column.nodeName();
        grid.setColKey(index, key);
        const QString label = column.getAttribute(QStringLiteral("LABEL"));
        grid.setTextMatrix(0, index, label.isEmpty() ? key : resString(label));
        grid.setColWidth(index, zyl::CLng(requiredAttribute(column, "WIDTH")));
        grid.setColHidden(index, zyl::CBool(requiredAttribute(column, "VISIBLE")));
        const QString style = requiredAttribute(column, "VIEWSTYLE");
        if (style == QLatin1String("ICON_TEXT")) iconField = column.getAttribute(QStringLiteral("ICONFIELD"));
        zyl::VbArray data = zyl::VbArray::make1(0, 2);
        data.set(0, style);
        data.set(1, (style == QLatin1String("ICON") || style == QLatin1String("HEADER_ICON"))
                        ? QStringLiteral("RESIZE_LOCK")
                        : QString());
        data.set(2, iconField);
        grid.setColData(index, zyl::vbArray(data));
        grid.setColAlignment(index, zyl::flex::alignLeftTop);
    }
    return true;
}
