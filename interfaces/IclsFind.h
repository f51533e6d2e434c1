#pragma once
// The find library's public class "zylFind.IclsFind": lets the user search the rows of one
// of the caller's grids in a small modal find window, marks the rows that match and counts
// them. Created by programmatic identifier; our callers use this interface, scripts call
// the members by name (Show, Caption, Count).
//
// Events (signals of the object; connect by signature): OpenFind() when Show begins, before
// the window opens, and CloseFind() when the window has closed, before Show returns.
//
// The grid is a zyl::FlexGrid or its zyl::FlexGridModel. Searching never changes the grid
// beyond the marks (the back colour of the marked rows, reset on the next search), the
// current row, the top row and, with bTree, the outline opened to each marked row.

#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QtPlugin>

class IclsFind {
public:
    virtual ~IclsFind() = default;

    // Opens the find window over the grid and returns when it has closed. bTree: open the
    // grid's outline to each marked row. strResNamePath: a resource file to take the texts
    // from (read only when the path holds a directory separator). blnOnTop: the window
    // stays on top of other windows.
    virtual void Show(QObject* fg, bool bTree, const QString& strResNamePath = QString(), bool blnOnTop = false) = 0;
    // The text the window shows after its title word ("" at start).
    virtual QString Caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    // The rows marked by the last search (0 at start); kept when the window is closed
    // without a search.
    virtual qint32 Count() const = 0;
};

#define IclsFind_iid "org.zyl.zylFind.IclsFind/1.0"
Q_DECLARE_INTERFACE(IclsFind, IclsFind_iid)

namespace zyl {

// The find window as the interface; 91 for none, 13 for an object of another kind.
inline IclsFind& findWindow(QObject* find) {
    return *objectAs<IclsFind>(find, QStringLiteral("the find window"));
}

}  // namespace zyl
