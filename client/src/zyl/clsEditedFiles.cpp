/*
 * Tracks file identifiers in a keyed collection, with Add and Remove both asking Exists first.
 */
#include "clsEditedFiles.h"

#include "ModGeneral.h"
#include "VbError.h"

clsEditedFiles::clsEditedFiles(QObject* parent) : QObject(parent) {}

bool clsEditedFiles::Exists(const QString& FileID) const {
    try {
        return m_items.Exists(FileID);
    } catch (...) {
        return false;  // a look-up that fails answers "not there"
    }
}

void clsEditedFiles::Add(const QString& FileID) {
    try {
        // With "F-1" present, adding "f-1" changes nothing. A failed look-up also counts as
        // absent, so the insertion is still tried; in Remove it skips the removal.
        if (!Exists(FileID)) m_items.Add(FileID, FileID);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsEdittedFiles:Add"));
    }
}

void clsEditedFiles::Remove(const QString& FileID) {
    try {
        if (Exists(FileID)) m_items.Remove(FileID);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsEdittedFiles:Remove"));
    }
}
