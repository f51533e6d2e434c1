#pragma once
// Who may download a vault file: the user who may see an object owning it, by the same
// rule as the queries (ObjectStore::visible with the user's viewer). A file is named by
// the records whose FILE_URL_PATH is its server path (a document file, a markup); its
// owners are the objects linked to such a record (a document through RELATED_FILES,
// every revision of a master end), and a record owned by another file record (a
// markup of a file) is owned in turn by that record's owners. An administrator may
// download every file a record names; nobody a file no record names.

#include "ObjectStore.h"

#include <QString>

namespace pdm {

bool mayDownload(ObjectStore& store, const Viewer& viewer, const QString& serverPath);

}  // namespace pdm
