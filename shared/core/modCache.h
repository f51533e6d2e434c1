#pragma once
// Documents a component keeps between runs in the per-user cache folder ("CACHE_DIR"):
// the workspace control's workspace and space documents, and the grid layout files.
// A cached document is named by its file name relative to the cache folder; a name may
// hold one sub-folder ("spaces/Items.xml"), which is created when the document is saved
// and read back by the same name.
//
// Names are compared exactly (case counts). A name that would lead out of the cache
// folder is refused: it loads nothing, saves nothing and deletes nothing. That is an
// absolute path, a ".." element, or a name whose real place (symbolic links inside the
// cache folder resolved, on loading and saving the file's own link too) lies outside the
// real cache folder.
//
// Errors: loading fails to the empty text, as for a missing file; a cached file that
// does not parse (cut short, changed by hand) is said in the log ("zyl.core") and
// treated as absent. Saving fails to False, the log saying why (a read-only cached file
// is made writable once and then replaced); a save is checked: what would be written
// must read back as XML, or nothing is written and the old file stays. Deleting reports
// its error in a message box titled with the deliverable's title and returns False;
// GetCacheFolder and CreateFolderOfPath raise to the caller.

#include <QString>

namespace modCache {

// The cache folder, ending in "/", created when missing.
QString GetCacheFolder();

// The text of a cached document (the parsed document's serialisation); the empty text
// when there is no such file, it is not XML (logged), it leads out of the cache folder
// (logged), or anything fails.
QString LoadCachedXml(const QString& fileName);

// The path of a file of the cache folder by its name (for files the cache does not write
// itself, such as the grid layout files), when the name stays inside the cache folder as
// described above; raises 52 "Bad file name" otherwise.
QString CachedFilePath(const QString& fileName);

// Stores a document in the cache (creating the folder of the name when missing). False,
// with nothing written, when the text is not XML; False on any other failure.
bool SaveCachedXml(const QString& xmlText, const QString& fileName);

// Removes a cached file; True also when there was none. On an error: a message box with
// the error's description, and False.
bool DeleteCachedFile(const QString& fileName);

// Makes a read-only file writable; True when it was read-only and now is not, False
// otherwise and on any error.
bool ClearReadOnly(const QString& path);

// Creates the folder part of a file path (one level) when it is not a folder yet. A
// missing parent folder raises 76 "Path not found".
void CreateFolderOfPath(const QString& path);

// The file part of a path (after its last "/"; a path ending in "/" gives its last folder
// with that "/"), cut at the first NUL.
QString GetFileNameOfPath(const QString& path);

// The text up to its first NUL character, or the whole text when it has none.
QString TrimAtNull(const QString& text);

}  // namespace modCache
