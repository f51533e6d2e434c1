#pragma once
// clsEditedFiles: the session's list of files checked out for editing, shared by every
// workspace and property-pane tab through the Host's EditedFiles. Identifiers are keys of
// a keyed collection, compared without regard to letter case ("F-1" and "f-1" are one entry).

#include "Collection.h"
#include "IEditedFiles.h"

#include <QObject>
#include <QString>

class clsEditedFiles : public QObject, public IEditedFiles {
    Q_OBJECT
    Q_INTERFACES(IEditedFiles)
    Q_PROPERTY(zyl::Collection Items READ Items)
public:
    explicit clsEditedFiles(QObject* parent = nullptr);

    // The collection itself (each identifier stored under itself as key).
    zyl::Collection Items() const { return m_items; }
    // True when the list holds the identifier; never fails.
    Q_INVOKABLE bool Exists(const QString& FileID) const override;
    // Adds the identifier unless it is there; an error goes to the critical-error report
    // ("clsEdittedFiles:Add").
    Q_INVOKABLE void Add(const QString& FileID) override;
    // Removes the identifier when it is there; an error goes to the critical-error report
    // ("clsEdittedFiles:Remove").
    Q_INVOKABLE void Remove(const QString& FileID) override;

private:
    zyl::Collection m_items;
};
