#pragma once
// clsStencilBar: the main program's logic of the application bar (the control
// "zylappbar.appbar" that the main window gives it). It sets the captions of the two groups
// and fills them from the store's lists:
//   "keyWorkSpaces"  the saved workspaces: names with one of the workspace extensions (in any
//                    letter case), each with the icon number of its type
//   "keyQueries"     the saved queries: every name with a ".", icon 50
// An entry built from the name at position i of the store's list has the key name + "_" + i
// (unique even when the store lists a name twice), the caption of the name without its last
// extension and the data of the name itself. A group is rebuilt whole: emptied, then filled in
// the order of the store's list. A store answer that is no array leaves the group empty.
//
// Each member reports its own errors with the critical-error box ("clsStencilBar:" and the
// member's name) and ends; entries removed or added before the error stay.
//
// Positions are 32-bit: a store list of more than 32,767 names is listed whole (a 16-bit
// position would overflow and end the rebuild with an error).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class IBandArea;
class clsStoreWrapper;

class clsStencilBar : public QObject {
    Q_OBJECT
public:
    // The application-bar control (not owned; read through its BandArea on every use).
    explicit clsStencilBar(QObject* appBar, QObject* parent = nullptr);
    ~clsStencilBar() override;

    Q_INVOKABLE void RefreshQueryFolder();
    Q_INVOKABLE void RefreshSpacesFolder();
    Q_INVOKABLE void RefreshGroups();
    // Sets the captions of the two groups (the resource texts "LBL_WORKSPACES" and
    // "LBL_QUERIES"), which makes them.
    Q_INVOKABLE void UpdStencilGrpTitle();

    // The icon number of a saved workspace's file name by its extension; 0 for a name the
    // workspaces group does not list.
    static int spaceIcon(const QString& fileName);
    // Empties the group and fills it from a store list, as the two refreshes do.
    static void fillQueryGroup(QObject* group, const QVariant& list);
    static void fillSpacesGroup(QObject* group, const QVariant& list);

private:
    IBandArea& bandArea() const;

    QPointer<QObject> m_appBar;
    // The store of the latest refresh (RefreshSpacesFolder releases it at its end).
    std::unique_ptr<clsStoreWrapper> m_store;
};
