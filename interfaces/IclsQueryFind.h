#pragma once
// The find library's public class "zylFind.IclsQueryFind": finds the children of a
// structure by reference designator. The user types a designator (or a part of one); the
// server is asked which reference designations of the parent item revision match, and every
// row of the caller's grid (a bill of material) whose "CHILD_LINKS.FIND_NO" cell holds one of
// their find numbers is marked. The only query is "FindChildItemsByRefDesignators".
//
// Events as IclsFind's: OpenFind() then CloseFind(). Errors inside the search are reported
// in the critical-error box; the object raises nothing to its caller from Show.

#include <QObject>
#include <QString>
#include <QtPlugin>

class IclsQueryFind {
public:
    virtual ~IclsQueryFind() = default;

    // strObjId and strObjRevision: the parent item whose children the grid shows.
    virtual void Show(QObject* fg, const QString& strQuery, const QString& strObjId, const QString& strObjRevision,
                      bool bTree, const QString& strResNamePath = QString(), bool blnOnTop = false) = 0;
    virtual QString Caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
};

#define IclsQueryFind_iid "org.zyl.zylFind.IclsQueryFind/1.0"
Q_DECLARE_INTERFACE(IclsQueryFind, IclsQueryFind_iid)
