/*
 * Each identifier is stored as its own key, and the checks before each change keep empty, repeated
 * and unknown identifiers away from the collection's Add and Remove.
 */
#include "HostEditedFiles.h"

namespace zylhostservices {

HostEditedFiles::HostEditedFiles(QObject* parent) : QObject(parent) {}

bool HostEditedFiles::Exists(const QString& FileID) const { return !FileID.isEmpty() && m_items.Exists(FileID); }

void HostEditedFiles::Add(const QString& FileID) {
    if (FileID.isEmpty() || m_items.Exists(FileID)) return;
    m_items.Add(FileID, FileID);
}

void HostEditedFiles::Remove(const QString& FileID) {
    if (Exists(FileID)) m_items.Remove(FileID);
}

}  // namespace zylhostservices
