#pragma once
// The files checked out for editing on this client, as a host hands them out (its
// `EditedFiles`): the main program's list, the outside host-services component's list and
// the tests' list implement it, and the workspaces, tabs and components call them through it.
// Identifiers are kept under themselves as keys.

#include "InterfaceOf.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class IEditedFiles {
public:
    virtual ~IEditedFiles() = default;
    // True when the list holds the identifier; never fails.
    virtual bool Exists(const QString& FileID) const = 0;
    // Adds the identifier (the implementations differ on a second Add of a held one; callers
    // ask Exists first).
    virtual void Add(const QString& FileID) = 0;
    // Removes the identifier when it is there.
    virtual void Remove(const QString& FileID) = 0;
};

#define IEditedFiles_iid "org.zyl.IEditedFiles/1.0"
Q_DECLARE_INTERFACE(IEditedFiles, IEditedFiles_iid)

namespace zyl {

// The list a host handed out as its EditedFiles: no object raises 91 (as a call on it would),
// an object that is no such list 13, naming its class.
inline IEditedFiles& editedFilesOf(const QVariant& object) {
    return requireInterface<IEditedFiles>(object, "the edited files");
}

}  // namespace zyl
