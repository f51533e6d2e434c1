#pragma once
// The tree finder behind IclsTreeFind: the grid finder's search on the nodes of a tree view
// (QTreeWidget). Every node is first made white and unselected; then each node whose text
// matches is coloured (the palette's button colour, the system colour 0x8000000F), selected
// and counted. A tree has one selected node, so the last match (in node order) is the
// selected one. Nothing is scrolled or expanded: a node under a collapsed parent is marked
// and counted and stays hidden. "Exact" is always case-sensitive here, whatever the case box
// says: the tree finder's own rule, kept although the grid finder's "Exact" follows the
// box (no program of the system creates the tree finder). Node order is the tree's order
// from the top (each node before its children), and node numbers are 32-bit.
// Errors end Show and MarkFoundRows silently, as in the grid finder.

#include "FinderBase.h"

#include <QPointer>
#include <QString>
#include <QTreeWidget>  // complete: the inline Tree() converts the QPointer

namespace zylfind {

class clsTreeFind : public FinderBase {
    Q_OBJECT
    Q_PROPERTY(qint32 Count READ Count)
public:
    clsTreeFind();

    // As the grid finder's; a resource file named by the path is read with its part "ZYLFIND".
    void Show(QTreeWidget* Tree, bool bTree, const QString& strResFilePath, bool blnOnTop);
    Q_INVOKABLE void MarkFoundRows(const QString& strFindText, const QString& strFindType, bool bCaseSensitive);

    qint32 Count() const { return m_count; }
    QTreeWidget* Tree() const;  // out of line: QPointer needs the complete type

private:
    QPointer<QTreeWidget> m_tree;
    qint32 m_count = 0;
};

}  // namespace zylfind
