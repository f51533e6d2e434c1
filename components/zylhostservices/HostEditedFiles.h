#pragma once
// The list of files checked out for editing that the host-services component hands out as
// EditedFiles: identifiers kept under themselves as keys (compared without regard to letter
// case), for the session of this host (IEditedFiles.h).

#include "Collection.h"
#include "IEditedFiles.h"

#include <QObject>
#include <QString>

namespace zylhostservices {

class HostEditedFiles : public QObject, public IEditedFiles {
    Q_OBJECT
    Q_INTERFACES(IEditedFiles)
    Q_PROPERTY(int Count READ Count)
public:
    explicit HostEditedFiles(QObject* parent = nullptr);

    // True when the list holds the identifier; never fails (an empty identifier: False).
    Q_INVOKABLE bool Exists(const QString& FileID) const override;
    // Adds the identifier unless it is there (an empty identifier is not added).
    Q_INVOKABLE void Add(const QString& FileID) override;
    // Removes the identifier when it is there.
    Q_INVOKABLE void Remove(const QString& FileID) override;
    int Count() const { return m_items.Count(); }

private:
    zyl::Collection m_items;
};

}  // namespace zylhostservices
