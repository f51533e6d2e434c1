/*
 * Keeps identifiers in insertion order without duplicates: adding a held one raises, removing an
 * absent one changes nothing.
 */
#include "EditedFilesList.h"

#include "VbError.h"

namespace zyltest {

void EditedFilesList::Add(const QString& FileID) {
    if (m_ids.contains(FileID)) zyl::vbRaise(zyl::err::DuplicateKey, QStringLiteral("This key is already associated with an element of this collection"));
    m_ids << FileID;
}

void EditedFilesList::Remove(const QString& FileID) { m_ids.removeAll(FileID); }

}  // namespace zyltest
