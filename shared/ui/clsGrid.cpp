#include "clsGrid.h"

#include "modUserText.h"
#include "clsResWrapper.h"
#include "clsUI_DefWrapper.h"
#include "clsXmlWrapper.h"
#include "modCache.h"
#include "modEnvironment.h"
#include "modRegional.h"

#include "Dispatch.h"
#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "ResourceTexts.h"

#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <optional>
#include <vector>

using zyl::FlexGrid;
using zyl::FlexGridModel;
using zyl::lcGrid;
using zyl::logSkippedStep;
using zyl::VbArray;
using zyl::XmlNode;

namespace {

const QString kFlexString = QStringLiteral("flexDTString");
const QString kFlexDate = QStringLiteral("flexDTDate");
const QString kFlexLong = QStringLiteral("flexDTLong");
const QString kFlexDouble = QStringLiteral("flexDTDouble");

constexpr int kDefaultWidth = 1000;  // also the column data that asks the fill to auto-size
constexpr int kAlignLeftCenter = 1;
constexpr quint32 kWhite = 0xFFFFFFu;

// A part of a layout file name: a "/" would lead into another folder.
QString fileNamePart(const QString& text) {
    QString part = text;
    part.replace(QLatin1Char('/'), QLatin1Char('_'));
    part.remove(QChar(u'\0'));
    return part;
}

// The first child element of the node with exactly that name; Nothing when none.
XmlNode childElement(const XmlNode& node, const QString& name) {
    const zyl::XmlNodeList children = node.childNodes();
    for (int i = 0; i < children.length(); ++i) {
        const XmlNode child = children.item(i);
        if (child.nodeType() == XmlNode::Element && child.nodeName() == name) return child;
    }
    return XmlNode();
}

// A reply's date: "M/D/YYYY" (month and day of one or two digits), optionally followed
// by a time after blanks. The day alone is kept.
bool readReplyDate(const QString& text, QDate* date) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto number = [&](int minDigits, int maxDigits, int* out) {
        int value = 0, digits = 0;
        while (i < n && digits < maxDigits && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            value = value * 10 + (text.at(i).unicode() - '0');
            ++i;
            ++digits;
        }
        *out = value;
        return digits >= minDigits;
    };
    int month = 0, day = 0, year = 0;
    if (!number(1, 2, &month) || i >= n || text.at(i) != QLatin1Char('/')) return false;
    ++i;
    if (!number(1, 2, &day) || i >= n || text.at(i) != QLatin1Char('/')) return false;
    ++i;
    if (!number(4, 4, &year)) return false;
    if (i < n && text.at(i) != QLatin1Char(' ') && text.at(i) != QLatin1Char('T')) return false;
    const QDate d(year, month, day);
    if (!d.isValid()) return false;
    *date = d;
    return true;
}

bool isColumnData1000(const QVariant& data) {
    if (!data.isValid() || zyl::IsNull(data)) return false;
    bool ok = false;
    const double value = data.toDouble(&ok);
    return ok && value == kDefaultWidth;
}

}  // namespace

clsGrid::clsGrid(QObject* parent) : QObject(parent), m_useCache(ReadUseCache()) {}

clsGrid::~clsGrid() = default;

// ---- Properties -----------------------------------------------------------------------------

QObject* clsGrid::Resource() {
    if (m_resource) return m_resource.data();
    if (!m_ownResource) m_ownResource = std::make_unique<clsResWrapper>();
    return m_ownResource.get();
}

void clsGrid::setResource(QObject* resource) { m_resource = resource; }

QString clsGrid::headerText(const QString& labelKey) {
    return zyl::resText(Resource(), labelKey);
}

// ---- The cache preference and the layout files ---------------------------------------------

bool clsGrid::ReadUseCache() {
    // A missing file, a missing node or a value that is no Boolean: the cache is off.
    try {
        clsXmlWrapper preferences;
        QString error;
        const QString path = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml");
        if (!preferences.loadFile(path, error)) return false;
        const XmlNode node = preferences.selectSingleNode(QStringLiteral("//PREFERENCES/USE_CACHE"));
        if (node.isNull()) return false;
        return zyl::CBool(QVariant(node.text()));
    } catch (...) {
        logSkippedStep(lcGrid(), "clsGrid:ReadUseCache", QStringLiteral("the preference USE_CACHE (the cache stays off)"));
        return false;
    }
}

QString clsGrid::GetLayoutFileName(const QString& viewId, bool withFolder) const {
    const QString name = fileNamePart(zyl::Trim(m_layoutPrefix)) + QLatin1Char('_') + fileNamePart(viewId.toLower()) +
                         QStringLiteral(".grd");
    // With its folder, the file's real place must lie in the cache folder: a layout file
    // that is a symbolic link leading out of it is refused (raises), so the layout is built
    // anew and nothing is written through the link.
    return withFolder ? modCache::CachedFilePath(name) : name;
}

bool clsGrid::FileExists(const QString& path) {
    try {
        return QFileInfo(path).isFile();
    } catch (...) {
        logSkippedStep(lcGrid(), "clsGrid:FileExists", QStringLiteral("the test for %1").arg(path));
        return false;
    }
}

QVariant clsGrid::DeleteLayoutFiles() {
    try {
        const QString folder = modCache::GetCacheFolder();
        const QString start = fileNamePart(zyl::Trim(m_layoutPrefix)) + QLatin1Char('_');
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.grd")}, QDir::Files);
        for (const QString& file : files) {
            if (file.startsWith(start) && file.endsWith(QLatin1String(".grd"))) QFile::remove(folder + file);
        }
    } catch (...) {
        logSkippedStep(lcGrid(), "clsGrid:DeleteLayoutFiles", QStringLiteral("deleting the layout files"));
    }
    return QVariant();
}

// ---- Stored numbers --------------------------------------------------------------------------

qint16 clsGrid::GetNodeNumber(const XmlNode& node, const QString& elementName, const QString& attributeName,
                              qint16 defaultValue) {
    int value = -1;
    const XmlNode element = childElement(node, elementName);
    if (!element.isNull()) {
        const XmlNode attribute = element.getAttributeNode(attributeName);
        if (!attribute.isNull()) {
            const QVariant text(attribute.value());
            if (!zyl::Trim(attribute.value()).isEmpty() && zyl::IsNumeric(text)) value = zyl::CInt(text);
        }
    }
    return value == -1 ? defaultValue : qint16(value);
}

void clsGrid::SetNodeAttribute(const XmlNode& node, const QString& elementName, const QString& attributeName,
                               qint16 value) {
    XmlNode element = childElement(node, elementName);
    if (element.isNull()) return;
    element.setAttribute(attributeName, QString::number(value));
}

// ---- Layout ------------------------------------------------------------------------------------

QString clsGrid::GetFlexDataType(const QString& typeName) {
    const QString type = typeName.toLower();
    if (type == QLatin1String("date")) return kFlexDate;
    if (type == QLatin1String("long")) return kFlexLong;
    if (type == QLatin1String("double")) return kFlexDouble;
    return kFlexString;
}

void clsGrid::SetColumnType(FlexGridModel& grid, int col, const QString& flexTypeName, const QString& format) {
    try {
        if (flexTypeName == kFlexString) {
            grid.setColDataType(col, zyl::flex::dtString);
            grid.setColFormat(col, format);
        } else if (flexTypeName == kFlexDate) {
            grid.setColDataType(col, zyl::flex::dtDate);
            grid.setColFormat(col, format);
        } else if (flexTypeName == kFlexLong) {
            grid.setColDataType(col, zyl::flex::dtLong);
            grid.setColFormat(col, QString());
        } else if (flexTypeName == kFlexDouble) {
            grid.setColDataType(col, zyl::flex::dtDouble);
            grid.setColFormat(col, QString());
        }
    } catch (...) {
        logSkippedStep(lcGrid(), "clsGrid:SetColumnType", QStringLiteral("the data type and format of column %1").arg(col));
    }
}

int clsGrid::FindInArray(const QVariant& table, const QString& propertyName) {
    const VbArray array = zyl::toArray(table);
    for (int j = array.lbound(2); j <= array.ubound(2); ++j) {
        if (zyl::vbText(array.at(0, j)).compare(propertyName, Qt::CaseInsensitive) == 0) return j;
    }
    return -1;
}

void clsGrid::SetGridDefaults(FlexGridModel& grid, FlexGrid* widget) {
    try {
        grid.setRows(1);
        grid.setCols(0);  // the one column starts with the column defaults
        grid.setCols(1);
        grid.Clear();
        grid.setSheetBorder(kWhite);
        grid.setFocusRect(0);
        grid.setEditable(zyl::flex::editNone);
        grid.setExtendLastCol(true);
        grid.setFixedRows(1);
        grid.setFixedCols(0);
        grid.setScrollBars(zyl::flex::scrollBoth);
        if (widget) widget->Refresh();
    } catch (...) {
        logSkippedStep(lcGrid(), "clsGrid:SetGridDefaults", QStringLiteral("the rest of the grid defaults"));
    }
}

bool clsGrid::LoadGridLayout(FlexGrid& grid, const XmlNode& columnsNode, clsUI_DefWrapper*& objUIDef) {
    return layout(*grid.model(), &grid, columnsNode, objUIDef);
}

bool clsGrid::LoadGridLayout(FlexGridModel& grid, const XmlNode& columnsNode, clsUI_DefWrapper*& objUIDef) {
    return layout(grid, nullptr, columnsNode, objUIDef);
}

bool clsGrid::layout(FlexGridModel& grid, FlexGrid* widget, const XmlNode& columnsNode, clsUI_DefWrapper*& objUIDef) {
    SetGridDefaults(grid, widget);
    QString layoutFile;
    bool fromFile = false;
    if (m_useCache) {
        try {
            layoutFile = GetLayoutFileName(columnsNode.getAttribute(QStringLiteral("ID")), true);
            if (FileExists(layoutFile)) {
                grid.LoadGrid(layoutFile, zyl::flex::fileAll);
                grid.setRows(grid.FixedRows());  // the header row only
                fromFile = true;
            }
        } catch (...) {
            // A layout file the grid cannot load is rebuilt below and replaced.
            logSkippedStep(lcGrid(), "clsGrid:LoadGridLayout", QStringLiteral("the layout file %1 (rebuilt)").arg(layoutFile));
            SetGridDefaults(grid, widget);
        }
    }
    if (!fromFile) {
        const bool laidOut = buildLayout(grid, columnsNode, objUIDef);
        // A layout without the request fields is not kept, so the next layout tries again.
        if (m_useCache && laidOut && !layoutFile.isEmpty()) {
            try {
                grid.SaveGrid(layoutFile, zyl::flex::fileAll, true);
            } catch (...) {
                logSkippedStep(lcGrid(), "clsGrid:LoadGridLayout", QStringLiteral("saving the layout file %1").arg(layoutFile));
            }
        }
    }
    objUIDef = nullptr;
    return true;
}

// Steps 3 to 7 of a layout; true when the request fields were had. Each step that fails
// is skipped (the layout goes on) and logged.
bool clsGrid::buildLayout(FlexGridModel& grid, const XmlNode& columnsNode, clsUI_DefWrapper* objUIDef) {
    constexpr const char* place = "clsGrid:LoadGridLayout";
    auto step = [place](const QString& what, auto&& work) {
        try {
            work();
        } catch (...) {
            logSkippedStep(lcGrid(), place, what);
        }
    };
    step(QStringLiteral("clearing the grid"), [&] { grid.Clear(); });
    std::unique_ptr<clsUI_DefWrapper> ownReader;
    clsUI_DefWrapper* reader = objUIDef;
    if (!reader) {
        step(QStringLiteral("creating the UI-definition reader"), [&] {
            ownReader = std::make_unique<clsUI_DefWrapper>();
            reader = ownReader.get();
        });
    }
    QVariant table;
    step(QStringLiteral("the request fields"), [&] {
        if (reader) table = reader->getRequestFields(columnsNode);
    });
    int n = 0;
    bool haveTable = false;
    step(QStringLiteral("the columns (no request-field table)"), [&] {
        n = zyl::UBound(table, 1);
        haveTable = true;
    });
    step(QStringLiteral("the row count"), [&] { grid.setRows(1); });
    step(QStringLiteral("the column count"), [&] { grid.setCols(n); });
    if (!haveTable) return false;

    int posId = -1, posLabel = -1, posVisible = -1, posType = -1;
    step(QStringLiteral("the property positions"), [&] {
        posId = FindInArray(table, QStringLiteral("ID"));
        posLabel = FindInArray(table, QStringLiteral("UI_LABEL"));
        posVisible = FindInArray(table, QStringLiteral("VISIBLE"));
        posType = FindInArray(table, QStringLiteral("UI_TYPE"));
    });
    const VbArray fields = zyl::toArray(table);
    for (int i = 1; i <= n; ++i) {
        const int c = i - 1;
        // A property that row 0 does not name cannot be read: its setting is skipped.
        auto property = [&](int position) -> const QVariant& {
            if (position < 0) zyl::vbRaise(zyl::err::SubscriptOutOfRange);
            return fields.at(i, position);
        };
        auto setting = [&](const char* name, auto&& work) {
            step(QStringLiteral("%1 of column %2").arg(QLatin1String(name)).arg(c), work);
        };
        setting("the alignment", [&] { grid.setColAlignment(c, kAlignLeftCenter); });
        setting("the key", [&] { grid.setColKey(c, zyl::vbText(property(posId))); });
        setting("the header text", [&] { grid.setTextMatrix(0, c, headerText(zyl::vbText(property(posLabel)))); });
        setting("the hidden flag", [&] { grid.setColHidden(c, !zyl::CBool(property(posVisible))); });
        setting("the width", [&] {
            const QString key = zyl::vbText(property(posId));
            const qint16 width = GetNodeNumber(columnsNode, key, QStringLiteral("WIDTH"), kDefaultWidth);
            setting("the width value", [&] { grid.setColWidth(c, width); });
            setting("the column data", [&] { grid.setColData(c, int(width)); });
        });
        setting("the sort", [&] {
            const QString key = zyl::vbText(property(posId));
            grid.setColSort(c, GetNodeNumber(columnsNode, key, QStringLiteral("SORT"), 0));
        });
        setting("the data type", [&] {
            SetColumnType(grid, c, GetFlexDataType(zyl::vbText(property(posType))), QString());
        });
    }
    return true;
}

// ---- Fill ----------------------------------------------------------------------------------------

bool clsGrid::FillGridFromXml(FlexGrid& grid, const QString& rowsetXml) { return fill(*grid.model(), rowsetXml); }

bool clsGrid::FillGridFromXml(FlexGridModel& grid, const QString& rowsetXml) { return fill(grid, rowsetXml); }

// A reply with more fields than the grid has columns abandons the fill (False, the grid as
// it was): each field position stands for the grid column of that position, and a field
// without its column means the reply is not the one the grid was laid out for.
bool clsGrid::fill(FlexGridModel& grid, const QString& rowsetXml) {
    constexpr const char* place = "clsGrid:FillGridFromXml";
    auto emptied = [&grid, place] {
        try {
            grid.setRows(0);
            grid.setCols(0);
        } catch (...) {
            logSkippedStep(lcGrid(), place, QStringLiteral("emptying the grid"));
        }
        return false;
    };
    if (rowsetXml.isEmpty()) return emptied();
    std::unique_ptr<zyl::Recordset> records;
    try {
        records = clsXmlWrapper().getRecordset(rowsetXml);
    } catch (...) {
        logSkippedStep(lcGrid(), place, QStringLiteral("reading the reply (the grid is emptied)"));
    }
    if (!records || records->RecordCount() == 0) return emptied();

    try {
        const int fieldCount = records->Fields().Count();
        if (fieldCount > grid.Cols()) {
            zyl::vbRaise(zyl::flex::ErrInvalidRowCol,
                         QStringLiteral("The reply has %1 fields and the grid only %2 columns")
                             .arg(fieldCount)
                             .arg(grid.Cols()));
        }
        // Each grid column takes the reply's field named by its key.
        enum class Kind { Text, Day, Number };
        struct Column {
            std::optional<zyl::Recordset::Field> field;
            Kind kind = Kind::Text;
        };
        const int cols = grid.Cols();
        const int count = records->RecordCount();
        std::vector<Column> columns(static_cast<size_t>(cols));
        for (int j = 0; j < cols; ++j) {
            Column& column = columns[size_t(j)];
            try {
                column.field = records->Fields().Item(grid.ColKey(j));
            } catch (const zyl::VbError& error) {
                if (error.number() != zyl::err::RecordsetItemNotFound) throw;
            }
            const int type = grid.ColDataType(j);
            if (type == zyl::flex::dtDate && grid.ColFormat(j) != QLatin1String("Short time")) column.kind = Kind::Day;
            else if (type == zyl::flex::dtDouble || type == zyl::flex::dtLong) column.kind = Kind::Number;
        }

        VbArray table = VbArray::make2(0, cols - 1, 0, count - 1);
        for (int r = 0; r < count; ++r) {
            for (int j = 0; j < cols; ++j) {
                const Column& column = columns[size_t(j)];
                QVariant value;
                if (!column.field || !GetRecordsetField(*column.field, &value)) continue;
                QString text = value.toString();
                switch (column.kind) {
                case Kind::Day: {
                    QDate day;
                    if (readReplyDate(text, &day)) {
                        table.set(j, r, day);
                        continue;
                    }
                    break;
                }
                case Kind::Number: {
                    // A text whose display form is a number is shown in that form.
                    QString display = modRegional::ServerToDisplayNumber(text);
                    if (modRegional::IsNumberText(display, false)) text = std::move(display);
                    break;
                }
                case Kind::Text: break;
                }
                table.set(j, r, text);
            }
            records->MoveNext();
        }
        records.reset();  // the reply's document is not needed while the grid takes the table
        grid.LoadArray(table);
        // The cells keep the stored values (the tabs read them back as keys); a column of a
        // list's values shows each value's caption, as the tree does.
        for (int c = 0; c < grid.Cols(); ++c) {
            if (grid.hasColCaptions(c)) continue;
            const QHash<QString, QString> captions = modUserText::ListCaptions(grid.ColKey(c));
            if (!captions.isEmpty()) grid.setColCaptions(c, captions);
        }

        grid.setAutoSizeMode(zyl::flex::autoSizeColWidth);
        for (int c = 0; c < grid.Cols(); ++c) {
            if (isColumnData1000(grid.ColData(c))) grid.AutoSize(c);
        }
        SortByColumns(grid);
        return true;
    } catch (...) {
        logSkippedStep(lcGrid(), place, QStringLiteral("the fill (the grid keeps what it showed)"));
        return false;
    }
}

bool clsGrid::GetRecordsetField(const zyl::Recordset& records, const QString& fieldName) {
    try {
        return GetRecordsetField(records.Fields().Item(fieldName), nullptr);
    } catch (...) {
        return false;
    }
}

bool clsGrid::GetRecordsetField(const zyl::Recordset::Field& field, QVariant* value) {
    try {
        QVariant read = field.Value();
        if (zyl::IsNull(read)) return false;
        if (value) *value = std::move(read);
        return true;
    } catch (...) {
        return false;
    }
}

void clsGrid::SortByColumns(FlexGridModel& grid) {
    for (int c = 0; c < grid.Cols(); ++c) {
        if (grid.ColSort(c) == 0) continue;
        grid.Select(0, c);
        grid.setSort(zyl::flex::sortUseColSort);
    }
}

// ---- Save ------------------------------------------------------------------------------------------

bool clsGrid::SaveGridLayout(FlexGrid& grid, const XmlNode& startNode, const QString& filePath, const QString& xpath) {
    return SaveGridLayout(*grid.model(), startNode, filePath, xpath);
}

namespace {

// The children of a columns node and the stored numbers on them, taken before a save
// changes the node, so that a save that fails can put the node back as it was. The
// children are the very nodes (a removed node stays alive and keeps its handle), the
// formatting blanks between them included.
class ColumnsNodeSnapshot {
public:
    explicit ColumnsNodeSnapshot(const XmlNode& node) : m_node(node) {
        const zyl::XmlNodeList children = allChildren(node);
        for (int i = 0; i < children.length(); ++i) {
            Child child{children.item(i), {}};
            if (child.node.nodeType() == XmlNode::Element) {
                for (const QString& name : kNumbers) {
                    const XmlNode attribute = child.node.getAttributeNode(name);
                    child.numbers << (attribute.isNull() ? std::optional<QString>() : attribute.value());
                }
            }
            m_children.push_back(std::move(child));
        }
    }

    void restore() {
        const zyl::XmlNodeList now = allChildren(m_node);
        for (int i = 0; i < now.length(); ++i) m_node.removeChild(now.item(i));
        for (Child& child : m_children) {
            m_node.appendChild(child.node);
            for (int k = 0; k < child.numbers.size(); ++k) {
                if (child.numbers[k]) child.node.setAttribute(kNumbers[k], *child.numbers[k]);
                else child.node.removeAttribute(kNumbers[k]);
            }
        }
    }

private:
    static zyl::XmlNodeList allChildren(const XmlNode& node) { return node.selectNodes(QStringLiteral("node()")); }
    inline static const QStringList kNumbers{QStringLiteral("WIDTH"), QStringLiteral("SORT")};
    struct Child {
        XmlNode node;
        QList<std::optional<QString>> numbers;  // WIDTH, SORT of an element; absent: nullopt
    };
    XmlNode m_node;
    std::vector<Child> m_children;
};

}  // namespace

// Two changes from the plain write-back, both so that False means "nothing changed":
//  - a save that fails (a number out of range, a column key that is no element name, a
//    configuration file that cannot be written) puts the columns node back as it was and
//    keeps the layout file; the new layout would otherwise live on in memory and be
//    written by the next save of the document although the caller was told it failed;
//  - the file path is used with its surrounding blanks removed, the same text that is
//    tested for being empty (a padded path named no file and made every save fail).
bool clsGrid::SaveGridLayout(FlexGridModel& grid, const XmlNode& startNode, const QString& filePath,
                             const QString& xpath) {
    constexpr const char* place = "clsGrid:SaveGridLayout";
    XmlNode columnsNode;
    try {
        if (grid.Rows() <= 1) return false;
        columnsNode = startNode.selectSingleNode(xpath);
        if (columnsNode.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    } catch (...) {
        logSkippedStep(lcGrid(), place, QStringLiteral("the save: no columns node at %1").arg(xpath));
        return false;
    }
    std::optional<ColumnsNodeSnapshot> before;
    try {
        before.emplace(columnsNode);
        zyl::XmlDocument document = columnsNode.ownerDocument();

        const zyl::XmlNodeList children = columnsNode.childNodes();
        for (int i = 0; i < children.length(); ++i) {
            const XmlNode child = children.item(i);
            if (!child.baseName().startsWith(QLatin1Char('_'))) columnsNode.removeChild(child);
        }
        for (int c = 0; c < grid.Cols(); ++c) {
            if (grid.ColHidden(c)) continue;
            const QString key = grid.ColKey(c);
            const XmlNode element = document.createNode(XmlNode::Element, key, QString());
            if (!key.startsWith(QLatin1Char('_'))) columnsNode.appendChild(element);
        }
        for (int c = 0; c < grid.Cols(); ++c) {
            const QString key = grid.ColKey(c);
            SetNodeAttribute(columnsNode, key, QStringLiteral("WIDTH"), zyl::CInt(grid.ColWidth(c)));
            SetNodeAttribute(columnsNode, key, QStringLiteral("SORT"), zyl::CInt(grid.ColSort(c)));
        }
        const QString path = zyl::Trim(filePath);
        if (!path.isEmpty()) document.save(path);
    } catch (...) {
        logSkippedStep(lcGrid(), place, QStringLiteral("the save (the columns node and the layout file are kept)"));
        try {
            if (before) before->restore();
        } catch (...) {
            logSkippedStep(lcGrid(), place, QStringLiteral("putting the columns node back"));
        }
        return false;
    }
    // The layout is saved: a layout file that cannot be dropped is reported by the cache
    // itself, and the next layout of the view reads the old file until it is deleted.
    try {
        modCache::DeleteCachedFile(GetLayoutFileName(columnsNode.getAttribute(QStringLiteral("ID")), false));
    } catch (...) {
        logSkippedStep(lcGrid(), place, QStringLiteral("dropping the layout file"));
    }
    return true;
}

void clsGrid::SetColumnSort(FlexGrid& grid, int col, int sort) { SetColumnSort(*grid.model(), col, sort); }

void clsGrid::SetColumnSort(FlexGridModel& grid, int col, int sort) {
    grid.setColSort(col, sort);
    for (int c = 0; c < grid.Cols(); ++c) {
        if (c != col) grid.setColSort(c, 0);
    }
}

// ---- Documents ---------------------------------------------------------------------------------------

void clsGrid::ShellDoc(const QString& path) {
    try {
        const QFileInfo file(path);
        // Only documents: no programs, scripts or desktop entries.
        if (!file.isFile() || file.isExecutable() ||
            file.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
            return;
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    } catch (...) {
        logSkippedStep(lcGrid(), "clsGrid:ShellDoc", QStringLiteral("opening %1").arg(path));
    }
}
