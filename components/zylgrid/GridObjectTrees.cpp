// Multi-object trees of the grid component: object nodes from replies, and below an object
// one folder node per kind of link the current view shows in the main object window.
#include "Grid.h"

#include "Automation.h"
#include "Dispatch.h"
#include "FlexGridModel.h"
#include "IMetaData.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <QHash>

namespace zylgrid {

namespace {

const QString kFolderPicture = QStringLiteral("BMP_FOLDER");

struct Folder {
    QString linkId;      // the link's identifier in the UI definition
    QString label;       // resource key of its label
    QString objectType;  // the type of the objects it lists
    QString linkKey;     // FLAGS.LINK_KEY
};

// The first element child of `parent` with that name; a null node when there is none. The
// names come from row data, so they are compared here instead of being put into an XPath.
zyl::XmlNode childElement(const zyl::XmlNode& parent, const QString& name) {
    if (parent.isNull()) return zyl::XmlNode();
    for (const zyl::XmlNode& child : parent.childNodes())
        if (child.nodeType() == zyl::XmlNode::Element && child.nodeName() == name) return child;
    return zyl::XmlNode();
}

// The type's columns node below the space's MAIN element: MAIN/<TYPE>/GRID_COLS.
zyl::XmlNode typeColumnsOf(const QVariant& mainNode, const QString& objectType) {
    return childElement(childElement(nodeOf(mainNode), objectType.toUpper()), QStringLiteral("GRID_COLS"));
}

// The caption of an object row: the current record's first field of the object's own type,
// else its first field.
QString captionOf(const zyl::Recordset& reply, const QString& objectType) {
    const int fields = reply.Fields().Count();
    const QString prefix = objectType + QLatin1Char('.');
    for (int f = 0; f < fields; ++f)
        if (reply.Fields().Item(f).Name().startsWith(prefix, Qt::CaseInsensitive))
            return zyl::vbText(reply.Fields().Item(f).Value());
    return fields > 0 ? zyl::vbText(reply.Fields().Item(0).Value()) : QString();
}

void setText(zyl::FlexGridModel& g, int row, const QString& key, const QString& text) {
    const int col = g.ColIndex(key);
    if (col >= 0) g.setTextMatrix(row, col, text);
}

// Writes the current record's fields into the row's columns of those keys.
void writeRecord(zyl::FlexGridModel& g, int row, const zyl::Recordset& reply) {
    const int fields = reply.Fields().Count();
    for (int f = 0; f < fields; ++f) {
        const QString name = reply.Fields().Item(f).Name();
        if (!isTreeControlField(name)) setText(g, row, name, zyl::vbText(reply.Fields().Item(f).Value()));
    }
}

// The caption column is made wide enough for every caption it holds, with its row's indent
// and picture; never narrower than it is (a width the user chose stays). Left at the width of
// a column without a definition, it cut the folders' names to their first letters ("Pa...").
void fitCaptionColumn(zyl::FlexGridModel& g) {
    const int col = g.ColIndex(kNodeTextField);
    if (col < 0 || g.Rows() <= g.FixedRows()) return;
    const int before = g.ColWidth(col);
    const int mode = g.AutoSizeMode();
    g.setAutoSizeMode(zyl::flex::autoSizeColWidth);
    g.AutoSize(col);
    g.setAutoSizeMode(mode);
    if (g.ColWidth(col) < before) g.setColWidth(col, before);
}

}  // namespace

void Grid::ensureTreeColumns(zyl::FlexGridModel& g) {
    if (isEmptied(g)) {
        g.setCols(0);
        g.setFixedCols(0);
    }
    if (g.ColIndex(kNodeTextField) < 0) {
        const int col = ensureColumn(g, kNodeTextField, zyl::XmlNode(), false);
        if (g.FixedRows() > 0) g.setTextMatrix(0, col, QString());  // the tree column has no heading
    }
    const int caption = g.ColIndex(kNodeTextField);
    if (caption != 0) g.setColPosition(caption, 0);
    for (const QString& key : {kNodeTypeField, kObjectTypeField, kParentTypeField, kLinkKeyField})
        if (g.ColIndex(key) < 0) g.setColHidden(ensureColumn(g, key, zyl::XmlNode(), false), true);
}

// Inserts one object node per record of the reply at `at`, each collapsed with a dummy
// child (its folders come when it is expanded); answers the row after the last one.
static int insertObjectRows(zyl::FlexGridModel& g, zyl::Recordset& reply, const QVariant& picture,
                            const QString& objectType, int at, int level, bool hidden) {
    QList<int> nodes;
    int position = at;
    for (; !reply.eof(); reply.MoveNext()) {
        g.AddItem(QString(), position);
        g.setIsSubtotal(position, true);
        g.setRowOutlineLevel(position, level);
        writeRecord(g, position, reply);
        setText(g, position, kNodeTextField, captionOf(reply, objectType));
        setText(g, position, kNodeTypeField, kObjectNode);
        setText(g, position, kObjectTypeField, objectType);
        setRowPicture(g, position, picture);
        if (hidden) g.setRowHidden(position, true);
        nodes << position++;
        addPlaceholderRow(g, position++, level + 1, hidden);
    }
    for (const int node : nodes) g.setIsCollapsed(node, zyl::flex::outlineCollapsed);
    return position;
}

void Grid::addNodesToMOW(QObject* grid, int row, const QString& strXml, const QVariant& picture,
                         const QString& strObjectType, const QVariant& mainNode, const QString& strViewType) {
    Q_UNUSED(strViewType);
    zyl::FlexGridModel& g = gridModel(grid);
    const zyl::XmlNode typeColumns = typeColumnsOf(mainNode, strObjectType);
    const std::unique_ptr<zyl::Recordset> reply = zyl::Recordset::open(strXml);
    if (!reply) return;  // no rowset: nothing to add
    ensureTreeColumns(g);
    ensureFieldColumns(g, *reply, typeColumns, true);
    if (row < g.FixedRows() || row >= g.Rows()) {
        insertObjectRows(g, *reply, picture, strObjectType, g.Rows(), 0, false);
        fitCaptionColumn(g);
        return;
    }
    const bool hidden = g.IsCollapsed(row) == zyl::flex::outlineCollapsed || g.RowHidden(row);
    g.setIsSubtotal(row, true);
    insertObjectRows(g, *reply, picture, strObjectType, g.subtreeEnd(row), g.RowOutlineLevel(row) + 1, hidden);
    fitCaptionColumn(g);
}

void Grid::updateMOWObject(QObject* grid, const QString& strXml, const QVariant& mainNode, const QString& strObjectType) {
    zyl::FlexGridModel& g = gridModel(grid);
    const int row = g.Row();
    if (row < g.FixedRows() || row >= g.Rows()) return;  // no object row is current
    const std::unique_ptr<zyl::Recordset> reply = zyl::Recordset::open(strXml);
    if (!reply || reply->eof()) return;  // the reply holds no object
    ensureTreeColumns(g);
    ensureFieldColumns(g, *reply, typeColumnsOf(mainNode, strObjectType), true);
    writeRecord(g, row, *reply);
    setText(g, row, kNodeTextField, captionOf(*reply, strObjectType));
}

void Grid::addFoldersToMOW(QObject* grid, const QString& strObjectType, int row, const QString& strViewType) {
    Q_UNUSED(strViewType);
    zyl::FlexGridModel& g = gridModel(grid);
    if (row < g.FixedRows() || row >= g.Rows())
        zyl::vbRaise(zyl::flex::ErrInvalidRowCol, QStringLiteral("Folders need an object row, not row %1").arg(row));
    if (!m_uiDef) {
        qCWarning(zyl::lcGrid) << "zylgrid.IclsGrid:addFoldersToMOW: no UI definition, no folders for" << strObjectType;
        return;
    }

    // The links of the type that the view shows in the main object window, in order.
    zyl::XmlDocument definition;
    if (!definition.loadXML(zyl::vbText(zyl::GetProperty(m_uiDef.data(), QStringLiteral("XmlString"))))) return;
    QList<Folder> folders;
    for (const zyl::XmlNode& object : definition.selectNodes(QStringLiteral("//OBJ"))) {
        if (object.getAttribute(QStringLiteral("ID")) != strObjectType) continue;
        for (const zyl::XmlNode& link : childElement(object, QStringLiteral("LINKS")).childNodes()) {
            if (link.nodeType() != zyl::XmlNode::Element || link.nodeName() != QLatin1String("LINK_DEF")) continue;
            if (link.getAttribute(QStringLiteral("UI_MOW_VISIBLE")).trimmed() != QLatin1String("1")) continue;
            Folder folder;
            folder.linkId = link.getAttribute(QStringLiteral("ID"));
            folder.label = link.getAttribute(QStringLiteral("UI_LABEL"));
            if (folder.label.isEmpty()) folder.label = link.getAttribute(QStringLiteral("UI_L"));
            if (!folder.linkId.isEmpty()) folders << folder;
        }
        break;
    }
    if (folders.isEmpty()) return;

    // What each folder lists, from the object definitions.
    const std::shared_ptr<QObject> metadataObject = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
    auto* metadata = qobject_cast<IMetaData*>(metadataObject.get());
    if (!metadata) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The metadata component lacks IMetaData"));
    QList<Folder> shown;
    for (Folder folder : folders) {
        folder.objectType = folder.linkId == QLatin1String("PARENT_LINKS")
                                ? strObjectType
                                : metadata->getLinkObjectFromLink(strObjectType, folder.linkId);
        if (folder.objectType.isEmpty()) {
            qCInfo(zyl::lcGrid) << "zylgrid.IclsGrid:addFoldersToMOW: the object definitions give no objects for link"
                                << folder.linkId << "of" << strObjectType;
            continue;
        }
        folder.linkKey = folder.linkId;
        if (folder.linkId != QLatin1String("GLOBAL_ALTERNATIVE") &&
            zyl::vbText(metadata->getLinkBetween2Obj(strObjectType, folder.objectType, QStringLiteral("LOGICAL_LINK"))) ==
                folder.linkId)
            folder.linkKey = QStringLiteral("LOGICAL_LINK");
        shown << folder;
    }
    if (shown.isEmpty()) return;

    ensureTreeColumns(g);
    const bool hidden = g.IsCollapsed(row) == zyl::flex::outlineCollapsed || g.RowHidden(row);
    g.setIsSubtotal(row, true);
    const int level = g.RowOutlineLevel(row) + 1;
    const QVariant picture = resourcePicture(kFolderPicture);
    QList<int> nodes;
    int position = g.subtreeEnd(row);
    for (const Folder& folder : shown) {
        g.AddItem(QString(), position);
        g.setIsSubtotal(position, true);
        g.setRowOutlineLevel(position, level);
        setText(g, position, kNodeTextField, folder.label.isEmpty() ? folder.linkId : resourceText(folder.label));
        setText(g, position, kNodeTypeField, kFolderNode);
        setText(g, position, kObjectTypeField, folder.objectType);
        setText(g, position, kParentTypeField, strObjectType);
        setText(g, position, kLinkKeyField, folder.linkKey);
        setRowPicture(g, position, picture);
        if (hidden) g.setRowHidden(position, true);
        nodes << position++;
        addPlaceholderRow(g, position++, level + 1, hidden);
    }
    for (const int node : nodes) g.setIsCollapsed(node, zyl::flex::outlineCollapsed);
    fitCaptionColumn(g);
}

}  // namespace zylgrid
