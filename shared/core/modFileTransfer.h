#pragma once
// modFileTransfer: fetching a document's file from the configured server's file-transfer path
// (docs/PROTOCOL.md, section 9.1) into a per-user folder, and the checks that keep outside
// names and addresses from deciding where the program writes or what the desktop opens. The
// viewer pane, the file component and the integration tool kit share them.
//
// The server is the one "ClientConfig.xml" of the configuration folder names (as the
// communication component's); the session is the connection component's ("zylconn2.IConnect",
// SESSION_ID of its ConnectInfo). Files go through the HTTP adaptor "zylhttp.HTTPAdaptor".

#include <QString>

namespace modFileTransfer {

// A server path of document files: "/vault/" followed by plain segments (no "..", ".",
// empty segment or backslash).
bool isVaultPath(const QString& serverPath);

// A file name without folder: not empty, no "/" or "\", not "." or "..", no character below
// a space.
bool isPlainFileName(const QString& name);

// True when the path names a place inside the per-user tree (APPDATA root), after resolving
// "..", "." and symbolic links of the existing part.
bool isInsidePerUserTree(const QString& path);

// The file names the desktop must not be handed: programs and scripts by their ending.
bool isProgramOrScriptName(const QString& name);

// A file the desktop may open: a regular file inside the per-user tree, without the
// executable bit and not of a program or script type. When it is not, why (a text for a
// message).
bool isOpenableDocument(const QString& path, QString* why = nullptr);

// The per-user folders: where viewed files are fetched to ("…/temp/view/") and where the
// viewer keeps its hint page ("…/temp/viewer/"); made when missing. Each ends in "/".
QString viewFolder();
QString viewerFolder();

// The folder for files taken out for editing: the user's preference `preferred` (the
// client preference "TXT_WORK_DIR_EDIT", as the Host's WorkDirForEdit reads it) when it is
// set, otherwise the per-user "edit/" folder (made when missing); the first time the
// default stands in for an unset preference the log says so (a warning of "zyl.core"), once per process.
// A user who never chose a folder can still take files out, give them back and unlock them.
QString editFolderOrDefault(const QString& preferred);

// Where a file taken out for editing keeps its copy: "{edit folder}/{FILE_ID}/{REVISION}/",
// made when missing, so that two files of one name (two documents each holding "pump.pdf")
// never share a copy, and the copy of one revision is never taken for another's. "" when the
// file's id or revision is not a plain name (nothing is written then).
QString editPlace(const QString& editFolder, const QString& fileId, const QString& revision);

// The configured server ("host" or "http(s)://host") and port; "" / 0 when none is configured.
QString serverName();
int serverPort();
// The session of the current login; "" without one.
QString sessionId();

// Fetches the server file into the folder under the plain name. A path that is not a vault
// path, a name that is not plain, a refusal of the server (its text), or an empty file gives
// "" and the reason in `error`; nothing is written outside the folder and no partial or empty
// file stays. On success the local path. The file is writable by its owner when `writable`.
QString download(const QString& serverPath, const QString& folder, const QString& fileName, bool writable,
                 QString& error);

// Sends the local file to the server's staging folder, "/incoming/" + the file's own name
// (the base name of the local path), with the session of the current login; a request that
// makes the file's record then claims it there. Only a regular file that exists is sent, and
// only its bytes. On success the staging path; else "" and the reason in `error` (the
// server's own text when it refused the file, a file over its size limit among them).
QString stage(const QString& localPath, QString& error);

}  // namespace modFileTransfer
