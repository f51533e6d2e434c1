#include "clsGrid.h"

#include "clsResWrapper.h"
#include "clsUI_DefWrapper.h"
#include "clsXmlWrapper.h"
#include "modCache.h"
#include "modEnvironment.h"
#include "modRegional.h"

#include "Dispatch.h"
#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"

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
    QObject* resource = Resource();
    if (auto* wrapper = qobject_cast<clsResWrapper*>(resource)) return wrapper->strResString(labelKey);
    return zyl::vbText(zyl::CallByName(resource, QStringLiteral("strResString"), QVariantList{labelKey}));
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
        return false;
    }
}

QString clsGrid::GetLayoutFileName(const QString& viewId, bool withFolder) const {
    const QString name = fileNamePart(zyl::Trim(m_layoutPrefix)) + QLatin1Char('_') + fileNamePart(viewId.toLower()) +
                         QStringLiteral(".grd");
    return withFolder ? modCache::GetCacheFolder() + name : name;
}

bool clsGrid::FileExists(const QString& path) {
    try {
        return QFileInfo(path).isFile();
    } catch (...) {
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
            }
        }
    }
    objUIDef = nullptr;
    return true;
}

// Steps 3 to 7 of a layout; true when the request fields were had.
bool clsGrid::buildLayout(FlexGridModel& grid, const XmlNode& columnsNode, clsUI_DefWrapper* objUIDef) {
    try {
        grid.Clear();
    } catch (...) {
    }
    std::unique_ptr<clsUI_DefWrapper> ownReader;
    clsUI_DefWrapper* reader = objUIDef;
    if (!reader) {
        try {
            ownReader = std::make_unique<clsUI_DefWrapper>();
            reader = ownReader.get();
        } catch (...) {
        }
    }
    QVariant table;
    try {
        if (reader) table = reader->getRequestFields(columnsNode);
    } catch (...) {
    }
    int n = 0;
    bool haveTable = false;
    try {
        n = zyl::UBound(table, 1);
        haveTable = true;
    } catch (...) {
    }
    try {
        grid.setRows(1);
    } catch (...) {
    }
    try {
        grid.setCols(n);
    } catch (...) {
    }
    if (!haveTable) return false;

    int posId = -1, posLabel = -1, posVisible = -1, posType = -1;
    try {
        posId = FindInArray(table, QStringLiteral("ID"));
        posLabel = FindInArray(table, QStringLiteral("UI_LABEL"));
        posVisible = FindInArray(table, QStringLiteral("VISIBLE"));
        posType = FindInArray(table, QStringLiteral("UI_TYPE"));
    } catch (...) {
    }
    const VbArray fields = zyl::toArray(table);
    for (int i = 1; i <= n; ++i) {
        const int c = i - 1;
        // A property that row 0 does not name cannot be read: its setting is skipped.
        auto property = [&](int position) -> const QVariant& {
            if (position < 0) zyl::vbRaise(zyl::err::SubscriptOutOfRange);
            return fields.at(i, position);
        };
        try {
            grid.setColAlignment(c, kAlignLeftCenter);
        } catch (...) {
        }
        try {
            grid.setColKey(c, zyl::vbText(property(posId)));
        } catch (...) {
        }
        try {
            grid.setTextMatrix(0, c, headerText(zyl::vbText(property(posLabel))));
        } catch (...) {
        }
        try {
            grid.setColHidden(c, !zyl::CBool(property(posVisible)));
        } catch (...) {
        }
        try {
            const QString key = zyl::vbText(property(posId));
            const qint16 width = GetNodeNumber(columnsNode, key, QStringLiteral("WIDTH"), kDefaultWidth);
            try {
                grid.setColWidth(c, width);
            } catch (...) {
            }
            try {
                grid.setColData(c, int(width));
            } catch (...) {
            }
        } catch (...) {
        }
        try {
            const QString key = zyl::vbText(property(posId));
            grid.setColSort(c, GetNodeNumber(columnsNode, key, QStringLiteral("SORT"), 0));
        } catch (...) {
        }
        try {
            SetColumnType(grid, c, GetFlexDataType(zyl::vbText(property(posType))), QString());
        } catch (...) {
        }
    }
    return true;
}

// ---- Fill ----------------------------------------------------------------------------------------

bool clsGrid::FillGridFromXml(FlexGrid& grid, const QString& rowsetXml) { return fill(*grid.model(), rowsetXml); }

bool clsGrid::FillGridFromXml(FlexGridModel& grid, const QString& rowsetXml) { return fill(grid, rowsetXml); }

bool clsGrid::fill(FlexGridModel& grid, const QString& rowsetXml) {
    auto emptied = [&grid] {
        try {
            grid.setRows(0);
            grid.setCols(0);
        } catch (...) {
        }
        return false;
    };
    if (rowsetXml.isEmpty()) return emptied();
    std::unique_ptr<zyl::Recordset> records;
    try {
        records = clsXmlWrapper().getRecordset(rowsetXml);
    } catch (...) {
    }
    if (!records || records->RecordCount() == 0) return emptied();

    try {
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
                if (!column.field) continue;
                const QVariant value = column.field->Value();
                if (zyl::IsNull(value)) continue;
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

        grid.setAutoSizeMode(zyl::flex::autoSizeColWidth);
        for (int c = 0; c < grid.Cols(); ++c) {
            if (isColumnData1000(grid.ColData(c))) grid.AutoSize(c);
        }
        SortByColumns(grid);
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

bool clsGrid::SaveGridLayout(FlexGridModel& grid, const XmlNode& startNode, const QString& filePath,
                             const QString& xpath) {
    try {
        if (grid.Rows() <= 1) return false;
        XmlNode columnsNode = startNode.selectSingleNode(xpath);
        if (columnsNode.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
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
        if (!zyl::Trim(filePath).isEmpty()) document.save(filePath);
        modCache::DeleteCachedFile(GetLayoutFileName(columnsNode.getAttribute(QStringLiteral("ID")), false));
        return true;
    } catch (...) {
        return false;
    }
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
    }
}
