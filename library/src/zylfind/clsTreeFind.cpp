/*
 * Searches the nodes of a tree widget and marks the matching ones by colour and selection. Show
 * stores the tree and opens the window; MarkFoundRows first resets the nodes, then tests them with
 * the grid finder's Condition and lets EndSearch finish. Errors are logged and not shown.
 */
#include "clsTreeFind.h"

#include "ModConstResource.h"
#include "clsFind.h"
#include "frmFind.h"

#include "clsResWrapper.h"

#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QItemSelectionModel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <vector>

namespace zylfind {

namespace {

// Lists the nodes once, so that the reset and the search walk the same nodes in the same order.
std::vector<QTreeWidgetItem*> nodesOf(QTreeWidget& tree) {
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) nodes.push_back(*it);
    return nodes;
}

void setBackColor(QTreeWidgetItem* node, const QColor& colour) {
    // A node's own column count is 0 while it holds no data; column 0 is coloured even then.
    const int columns = std::max(1, node->columnCount());
    for (int c = 0; c < columns; ++c) node->setBackground(c, colour);
}

}  // namespace

QTreeWidget* clsTreeFind::Tree() const { return m_tree; }

clsTreeFind::clsTreeFind() = default;

void clsTreeFind::Show(QTreeWidget* Tree, bool bTree, const QString& strResFilePath, bool blnOnTop) {
    try {
        if (loadResourceFile(strResFilePath))
            resources().ILoadPartsFromXmlRes(strResFilePath, zyl::vbArray(zyl::VbArray::fromStrings({QStringLiteral("ZYLFIND")})));
        m_tree = Tree;
        setIsTree(bTree);
        setOnTop(blnOnTop);
        showWindow();
    } catch (...) {
        zyl::logSkippedStep(lcFind(), "clsTreeFind:Show", QStringLiteral("showing the find window"));
    }
}

void clsTreeFind::MarkFoundRows(const QString& strFindText, const QString& strFindType, bool bCaseSensitive) {
    try {
        // Reset before the tree is checked, so a search that fails or finds no nodes does not keep
        // the previous count.
        m_count = 0;
        bool found = false;
        if (!m_tree) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        QTreeWidget& tree = *m_tree;
        const std::vector<QTreeWidgetItem*> nodes = nodesOf(tree);
        if (nodes.empty()) {
            FindForm().Unload();
            ModConstResource::ShowNotFound(resources());
            return;
        }
        QItemSelectionModel* selection = tree.selectionModel();
        const QItemSelectionModel::SelectionFlags one = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        for (QTreeWidgetItem* node : nodes) {
            node->setSelected(false);
            setBackColor(node, Qt::white);
        }
        // One condition serves all nodes, so a wildcard pattern is compiled once. A malformed one
        // raises at the first node, when the old marks are already gone.
        clsFind::Condition condition(strFindText, strFindType, bCaseSensitive, true);
        for (QTreeWidgetItem* node : nodes) {
            // Only the text of column 0 is searched, though a match is coloured across the node's
            // columns.
            if (!condition.matches(node->text(0))) continue;
            // The tree has one selected node: selecting one leaves the others unselected.
            // The current node does not move, so nothing scrolls or opens.
            selection->select(tree.indexFromItem(node), one);
            setBackColor(node, ModConstResource::markColour());
            found = true;
            ++m_count;
        }
        ModConstResource::EndSearch(FindForm(), OnTop(), found, resources());
    } catch (...) {
        zyl::logSkippedStep(lcFind(), "clsTreeFind:MarkFoundRows", QStringLiteral("the search (the window stays open)"));
    }
}

}  // namespace zylfind
