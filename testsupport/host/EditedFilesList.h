#pragma once
// The files checked out for editing on this client, as the host keeps them (its
// `EditedFiles`, IEditedFiles.h): identifiers kept under themselves as keys.

#include "IEditedFiles.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace zyltest {

// The files checked out for editing: identifiers kept under themselves as keys.
class EditedFilesList : public QObject, public IEditedFiles {
    Q_OBJECT
    Q_INTERFACES(IEditedFiles)
public:
    using QObject::QObject;
    // True when the identifier is held; never raises.
    Q_INVOKABLE bool Exists(const QString& FileID) const override { return m_ids.contains(FileID); }
    // Adds the identifier once (a second Add of a held one raises 457, as a collection does).
    Q_INVOKABLE void Add(const QString& FileID) override;
    Q_INVOKABLE void Remove(const QString& FileID) override;
    Q_INVOKABLE int Count() const { return int(m_ids.size()); }
    QStringList ids() const { return m_ids; }
    void clear() { m_ids.clear(); }

private:
    QStringList m_ids;
};

}  // namespace zyltest
