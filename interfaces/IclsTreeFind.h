#pragma once
// The find library's public class "zylFind.IclsTreeFind": IclsFind for the nodes of a tree
// view (QTreeWidget). Matching nodes are coloured and counted; the last match is the tree's
// selected node. Nothing is scrolled or expanded. "Exact" always counts letter case.
//
// Events as IclsFind's: OpenFind() then CloseFind(). Show with an object that is no tree
// view raises 13 (type mismatch) after OpenFind: CloseFind is not raised and the window
// does not open.

#include <QObject>
#include <QString>
#include <QtPlugin>

class IclsTreeFind {
public:
    virtual ~IclsTreeFind() = default;

    // As IclsFind::Show; bTree is kept but has no effect on a tree.
    virtual void Show(QObject* Tree, bool bTree, const QString& strResNamePath = QString(), bool blnOnTop = false) = 0;
    virtual QString Caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    // The nodes marked by the last search.
    virtual qint32 Count() const = 0;
};

#define IclsTreeFind_iid "org.zyl.zylFind.IclsTreeFind/1.0"
Q_DECLARE_INTERFACE(IclsTreeFind, IclsTreeFind_iid)
