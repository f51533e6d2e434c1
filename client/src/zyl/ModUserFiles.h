#pragma once
// The per-user files the program reads at its start, before anything else reads them: the
// client configuration ("ClientConfig.xml") and the downloaded files the start itself reads
// (the authorization rules "pdmauth.xml" and the resources "zylres.xml"); and after a login, the
// downloaded files read at once (the server preferences "prefs.xml") and the pictures of the
// download folder (the status bar's, filled then, the window list's, the tools').
//
// A file that cannot be read as it must be (not XML, cut short, noise, another root element,
// or hostile: larger than such a file ever is, elements nested deeper than such a file ever
// nests them, a document type declaration, which could declare entities that expand without
// end) is named to the user in one sentence, and the program goes on with the installation's
// copy of it (the machine-wide tree the per-user tree was made from):
//   - the client configuration: the unreadable file is kept beside as
//     "ClientConfig.xml.unreadable" and the installation's copy takes its place (without one,
//     the settings every installation ships: the server 127.0.0.1, port 8080, "/pdm/servlet");
//   - a downloaded file: the installation's copy takes its place until the login fetches the
//     server's again (the connection component fetches every file whose content is not what it
//     fetched); without an installation copy the file is removed, and the login fetches it;
//   - a picture (noise, cut short, longer or larger than any picture of the program): the
//     installation's copy takes its place for good (no login fetches pictures); without one it
//     is removed, and its panel or tool shows none.
// So no reader meets the bad file, and none shows a critical-error box for it. A file that is
// missing is left to its readers, as before.

#include <QString>
#include <QStringList>

namespace ModUserFiles {

// Why the file cannot be taken, "" when it can: read whole when at most `maxBytes` long, no
// document type declaration, elements nested at most `maxDepth` deep, the root element `root`
// (any when empty).
QString UnreadableReason(const QString& path, const QString& root, qint64 maxBytes, int maxDepth);

// Why the downloaded file may not even be parsed, "" when it may: the checks CheckStartDownloads
// makes before it parses a downloaded file (its size, its nesting, no document type). The
// start-up's read-ahead asks it before it parses a file on its own thread, so a file the main
// thread refuses is never parsed there either (a resource file of 300 MB took 1.4 GB to parse).
QString DownloadParseRefusal(const QString& path);
// The pictures of the download folder ("pictures/tools" and "pictures"), as paths.
QStringList DownloadPictures(const QString& downloads);

// The checks of the start; each shows its one box when it replaced a file.
void CheckClientConfig();
void CheckStartDownloads();
// The check after a login, of the downloaded files it fetched that the program then reads at
// once (the server preferences "prefs.xml", which the host services read as they are made):
// a file the server handed out that cannot be read is told and replaced as at the start, and
// the next login fetches it again. Without it the login ended half made: connected, but with no
// host services for the workspaces. And of the pictures of the download folder, before the
// status bar shows them: each picture is read once in the process (the start-up's read-ahead
// read them already), and one that cannot be read is told and replaced in the same box; the
// status bar showed a critical-error box for it at every login.
void CheckLoginDownloads();

}  // namespace ModUserFiles
