// The attribute rows: UI properties into their columns, groups and their header rows,
// visibility after every build and cache load, value column sizing.

#include "clsAttributesGrid.h"

#include "modAttrsControl.h"

#include "Collection.h"
#include "FlexGridConstants.h"
#include "FlexGridModel.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "clsUI_DefWrapper.h"

#include <QSet>

#include <functional>

using zyl::FlexGridModel;

namespace {

// Returns the property as text, so the callers compare and copy strings only; UI_VISIBLE, for one,
// counts as shown for the text "1" and for nothing else.
QString uiProperty(const zyl::Collection& properties, const char* name) {
    return zyl::vbText(properties.item(QLatin1String(name)));
}

// One group of the UI definition, read from positions 0, 1 and 2 of its inner array. captionKey is
// a resource key and not the caption; insertHeaderRows has it resolved when it writes the header
// row.
struct GroupEntry {
    QString id, captionKey, order;
};

// A value that is no array gives an empty list. fillAttributeRows takes that as "no groups
// defined" and refuses it only when an attribute names a group.
QList<GroupEntry> groupEntries(const QVariant& groups) {
    QList<GroupEntry> entries;
    if (!zyl::IsArray(groups)) return entries;
    const zyl::VbArray array = zyl::toArray(groups);
    for (int i = array.lbound(); i <= array.ubound(); ++i) {
        const zyl::VbArray entry = zyl::toArray(array.at(i));
        entries.append({zyl::vbText(entry.at(0)), zyl::vbText(entry.at(1)), zyl::vbText(entry.at(2))});
    }
    return entries;
}

}  // namespace

// Expects the rows to be there with ATTR_NAME filled, and row 0 to be the title row. Runs before
// groupRows, which sorts by GROUP_ORDER and UI_ORDER, both written here. Nothing is caught: an
// error ends the fill, with the rows above the failing one already done and those below untouched.
void clsAttributesGrid::fillAttributeRows(FlexGridModel& grid, const QString& strObjectType, bool blnSupportGrouping,
                                          const QString& strLinkType) {
    clsUI_DefWrapper* uiDef = objUI_Def();
    if (!uiDef) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The UI definition cannot be read"));
    const QList<GroupEntry> groups = groupEntries(strLinkType.isEmpty()
                                                      ? uiDef->GetAttributeGroupsAsArray(strObjectType)
                                                      : uiDef->GetLinkAttrGroupsAsArray(strObjectType, strLinkType));
    const int nameCol = grid.ColIndex(QStringLiteral("ATTR_NAME"));
    auto col = [&](const char* key) { return grid.ColIndex(QLatin1String(key)); };
    // UI property on the left, grid column on the right; the two names differ for four of them, so
    // UI_LENGTH lands in VALUE_LEN. The ATTR_TYPE written through this table later decides how
    // formatOne formats the value.
    static const std::pair<const char*, const char*> copied[] = {
        {"UI_EDITOR_BUTTON", "UI_EDITOR_BUTTON"}, {"UI_EDITOR_ACTION", "UI_EDITOR_ACTION"},
        {"UI_EDITOR_COMPONENT", "UI_COMPONENT_ACTION"}, {"UI_REQUIRED", "UI_REQUIRED"},
        {"UI_LENGTH", "VALUE_LEN"}, {"UI_TYPE", "ATTR_TYPE"}, {"UI_MANDATORY", "MANDATORY"},
        {"UI_ORDER", "UI_ORDER"}};
    QSet<QString> seen;
    for (int r = 1; r < grid.Rows(); ++r) {
        const QString name = grid.TextMatrix(r, nameCol);
        // Folded as in buildNameMap, so "Item.Name" and "ITEM.NAME" count as one attribute. The
        // duplicate is only noted here and its row is filled like the others, but formatOne then
        // sets no value in a grid with such a pair.
        const QString folded = name.toUpper();
        if (seen.contains(folded)) noteProblem(QStringLiteral("duplicate attribute ") + name, QStringLiteral("twice in ") + strObjectType);
        seen.insert(folded);
        const QVariant found = strLinkType.isEmpty() ? uiDef->GetAttributeValuesCol(strObjectType, name)
                                                     : uiDef->GetLinkAttributeValuesCol(strObjectType, strLinkType, name);
        if (!zyl::IsCollection(found))
            zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                         QStringLiteral("The UI definition has no attribute ") + name + " of " + strObjectType);
        const zyl::Collection properties = zyl::toCollection(found);
        const bool shown = uiProperty(properties, "UI_VISIBLE") == QLatin1String("1");
        // Visibility is kept twice: as the row's hidden flag here, and below as text in VISIBLE,
        // which insertHeaderRows reads to decide whether a header row is shown again.
        grid.setRowHidden(r, !shown);
        const QString label = uiProperty(properties, "UI_LABEL");
        if (!label.isEmpty()) grid.setTextMatrix(r, col("LABEL"), resString(label));
        const QString group = uiProperty(properties, "UI_GROUP");
        QString captionKey, order;
        if (!group.isEmpty()) {
            // Only a definition without groups is an error. A group id that a filled list does not
            // hold leaves captionKey empty, and the row stays ungrouped.
            if (groups.isEmpty())
                zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                             QStringLiteral("The attribute ") + name + " names a group but " + strObjectType +
                                 " defines none");
            for (const GroupEntry& entry : groups) {
                if (entry.id == group) {
                    captionKey = entry.captionKey;
                    order = entry.order;
                    break;
                }
            }
        }
        // A group without a caption key is treated as no group: its three columns stay as they
        // were, and the row gets no header from it.
        if (!captionKey.isEmpty() && blnSupportGrouping) {
            grid.setTextMatrix(r, col("GROUP"), group);
            grid.setTextMatrix(r, col("GROUP_NAME"), captionKey);
            grid.setTextMatrix(r, col("GROUP_ORDER"), order);
        }
        grid.setTextMatrix(r, col("VISIBLE"), shown ? QStringLiteral("True") : QStringLiteral("False"));
        for (const auto& [propertyName, key] : copied) {
            const QString value = uiProperty(properties, propertyName);
            // An empty property does not overwrite the cell, so a value the grid already holds
            // there survives.
            if (!value.isEmpty()) grid.setTextMatrix(r, col(key), value);
        }
    }
}

namespace {

// Inserts a group header row above each run of one group (rows are sorted already).
// `reshow`: a header row is shown again when a row of its group is visible.
void insertHeaderRows(clsAttributesGrid& owner, FlexGridModel& grid, bool reshow,
                      const std::function<QString(const QString&)>& caption) {
    Q_UNUSED(owner);
    const int groupCol = grid.ColIndex(QStringLiteral("GROUP"));
    const int groupNameCol = grid.ColIndex(QStringLiteral("GROUP_NAME"));
    const int labelCol = grid.ColIndex(QStringLiteral("LABEL"));
    const int valueCol = grid.ColIndex(QStringLiteral("VALUE"));
    const int visibleCol = grid.ColIndex(QStringLiteral("VISIBLE"));
    // Starting with the empty text means that leading rows without a group get no header row.
    QString previous;
    int header = 0;
    // Rows() is read again on each pass because AddItem lengthens the grid. With the groups A, A,
    // B in rows 1 to 3, headers go in at 1 and 4, and the attributes end up in rows 2, 3 and 5.
    for (int i = 1; i < grid.Rows(); ++i) {
        const QString group = grid.TextMatrix(i, groupCol);
        if (group != previous) {
            previous = group;
            grid.AddItem(QString(), i);
            // The insert has pushed the group's first row down to i + 1, so the caption key is
            // read there. The next pass visits that row again, now as a member of the group, and
            // so its visibility is counted too.
            QString text = caption(grid.TextMatrix(i + 1, groupNameCol));
            if (text.isEmpty()) text = previous;
            grid.setTextMatrix(i, labelCol, text);
            grid.setCell(zyl::flex::cpBackColor, i, valueCol, QVariant(qint64(clsAttributesGrid::kButtonFace)));
            grid.setCell(zyl::flex::cpFontBold, i, labelCol, true);
            // This cell data, not the cell's text, is what isHeaderRow tests; hideAttrsByViewType
            // knows a header by the subtotal flag set below. Both marks are needed.
            grid.setCell(zyl::flex::cpData, i, groupCol, QStringLiteral("GROUP"));
            grid.setRowData(i, QStringLiteral("GROUP"));
            grid.setIsSubtotal(i, true);
            grid.setRowOutlineLevel(i, 0);
            header = i;
        } else if (reshow && zyl::CBool(grid.TextMatrix(i, visibleCol))) {
            grid.setRowHidden(header, false);
        }
    }
}

}  // namespace

// Sorts by group order, then by UI order, and only then inserts the headers. The order matters,
// since a header goes above each run of equal groups: A, B, A left unsorted would get three
// headers.
void clsAttributesGrid::groupRows(FlexGridModel& grid) {
    grid.setOutlineBar(zyl::flex::outlineBarCompleteLeaf);
    const int groupOrder = grid.ColIndex(QStringLiteral("GROUP_ORDER"));
    const int uiOrder = grid.ColIndex(QStringLiteral("UI_ORDER"));
    grid.setColSort(groupOrder, zyl::flex::sortNumericAscending);
    grid.setColSort(uiOrder, zyl::flex::sortNumericAscending);
    // Without a UI_ORDER column or a data row there is nothing to sort by; the headers then follow
    // the order the rows already have.
    if (uiOrder >= 0 && grid.Rows() > 1) {
        grid.Select(1, groupOrder, 1, uiOrder);
        grid.setSort(zyl::flex::sortUseColSort);
    }
    insertHeaderRows(*this, grid, true, [this](const QString& key) { return key.isEmpty() ? QString() : resString(key); });
}

// The variant for grids ordered by the group id itself, compared as text, so "10" comes before
// "2". Header rows are inserted but not shown again for visible members, as reshow is false.
void clsAttributesGrid::groupRowsByGroup(FlexGridModel& grid) {
    grid.setOutlineBar(zyl::flex::outlineBarCompleteLeaf);
    grid.setColSort(grid.ColIndex(QStringLiteral("GROUP")), zyl::flex::sortStringAscending);
    if (grid.Rows() > 1) {
        // Columns 1 to 3 are selected by position and not by key, so moving columns of such a grid
        // changes what is sorted.
        grid.Select(1, 1, 1, 3);
        grid.setSort(zyl::flex::sortUseColSort);
    }
    insertHeaderRows(*this, grid, false, [this](const QString& key) { return key.isEmpty() ? QString() : resString(key); });
}

// Applies the UI definition's visibility again to rows that are already built; with grouping, the
// header rows must be in place. Errors are shown in a box and not passed on, and the rows changed
// up to then stay changed.
void clsAttributesGrid::hideAttrsByViewType(FlexGridModel& grid, const QString& strObjectType, bool blnSupportGrouping) {
    try {
        clsUI_DefWrapper* uiDef = objUI_Def();
        if (!uiDef) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The UI definition cannot be read"));
        const QVariant visible = uiDef->getObjectAttrsFilteredByUIAttr(strObjectType, QStringLiteral("UI_VISIBLE"));
        QSet<QString> shownNames;
        // Without an array no name counts as found, so the loop below hides each attribute row.
        const bool isList = zyl::IsArray(visible);
        if (isList)
            for (const QString& name : zyl::toArray(visible).toStringList()) shownNames.insert(name);
        const int nameCol = grid.ColIndex(QStringLiteral("ATTR_NAME"));
        const int visibleCol = grid.ColIndex(QStringLiteral("VISIBLE"));
        for (int r = 1; r < grid.Rows(); ++r) {
            // Header rows have no attribute name and would be hidden as not found; their turn
            // comes in the second walk, once the visibility of their members is settled.
            if (blnSupportGrouping && grid.IsSubtotal(r)) continue;
            const bool found = isList && shownNames.contains(grid.TextMatrix(r, nameCol));
            grid.setRowHidden(r, !found);
            grid.setTextMatrix(r, visibleCol, found ? QStringLiteral("True") : QStringLiteral("False"));
        }
        if (!blnSupportGrouping) return;

        // Groups without a shown row lose their header row. The walk runs to the grid's
        // last row, so a last group whose only row is hidden loses its header too.
        const int groupNameCol = grid.ColIndex(QStringLiteral("GROUP_NAME"));
        const int rows = grid.Rows();
        int row = 1;
        while (row < rows) {
            while (row < rows && grid.TextMatrix(row, nameCol).isEmpty()) ++row;
            if (row >= rows) break;
            const QString group = grid.TextMatrix(row, groupNameCol);
            int r = row;
            bool anyShown = false;
            // A run ends at another group name or at a row without attribute name, which is the
            // next header. With headers in rows 1 and 4 and attributes in 2, 3 and 5, the first
            // run is 2 to 3 and decides row 1; the second is row 5 and decides row 4.
            while (r < rows && grid.TextMatrix(r, groupNameCol) == group && !grid.TextMatrix(r, nameCol).isEmpty()) {
                if (!grid.RowHidden(r)) anyShown = true;
                ++r;
            }
            // Touches the row above only if it is a header: the title row 0 and the neighbours of
            // ungrouped rows are left alone.
            if (row - 1 >= 1 && grid.IsSubtotal(row - 1)) grid.setRowHidden(row - 1, !anyShown);
            // The row that starts a run meets the run's own condition, so r is past it and the
            // walk moves on.
            row = r;
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsGrid.hideAttrsByViewType"));
    }
}

void clsAttributesGrid::autoSizeValueColumn(FlexGridModel& grid) {
    // Free selection is needed to select one column alone; the mode goes back to whole rows at the
    // end.
    grid.setSelectionMode(zyl::flex::selFree);
    const int valueCol = grid.ColIndex(QStringLiteral("DISPLAY_VALUE"));
    if (grid.Rows() > 1) grid.Select(1, valueCol, grid.Rows() - 1, valueCol);
    grid.setAutoSizeMode(1);
    // Drops the column selection before selection by row returns, so the data rows do not stay
    // selected.
    grid.Select(0, 0);
    grid.setSelectionMode(zyl::flex::selByRow);
}
