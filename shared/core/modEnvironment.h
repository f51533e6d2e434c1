#pragma once
// Where every kind of per-user file lives.
//
// Callers name a folder by key ("SETTINGS_DIR", "DOWNLOAD_DIR", "TEMP_DIR" ...) and get back
// an absolute path ending in "/", to which they append a file name. All per-user files live
// under one per-user root, "KvoPLM" in the user's application-data folder ("APPDATA" when set,
// else the XDG data home). On first use the root is created by copying the machine-wide tree
// the installation lays down ("ALLUSERSPROFILE" + the data folder's last element + "KvoPLM"
// when set, else share/KvoPLM of the installation); without a machine-wide tree an empty root
// with the standard sub-folders is created. The resolved root is cached for the rest of the run,
// once per deliverable (this code is compiled into each deliverable with hidden symbols).

#include <QString>

namespace modEnvironment {

// The folder for a key, ending in "/". Keys are compared exactly. Raises zyl::err::UserError
// "could not find application data folder:" + the path resolved so far when a folder under the
// per-user root is asked for and the root cannot be resolved, and for an unknown key (never
// "/", to which a caller would append a file name).
QString GetFolderPath(const QString& key);

// The per-user root with a trailing "/", created when missing; the empty text when it could
// not be created (after telling the user "Unable to create user profile copy"; the next call
// tries again).
QString GetAppDataRoot();

// The last element of a path wrapped in "/" ("/share/" for "/home/u/.local/share");
// "/Application Data/" when the path has no last element.
QString GetAppDataFolderName(const QString& path);

// The folder's own absolute path (no trailing "/") when it exists, else the empty text.
QString FolderExists(const QString& path);

// Copies the source folder with all its contents (sub-folders, hidden files) to the target,
// overwriting files that exist. True on success, False on any failure.
bool CopyFolder(const QString& source, const QString& target);

// The folder of the running program, with and without a trailing "/".
QString GetProgramFolder();
QString GetReleaseFolder();

// A shell folder by its Windows identifier, from what QStandardPaths offers: 26 (the user's
// application data) is the XDG data home. The empty text for an identifier without a counterpart.
QString GetSpecialFolderPath(int folderId);

// The folder holding the machine-wide "KvoPLM" tree when "ALLUSERSPROFILE" is not set: the first
// of <program>/../share, the install's data folder and the XDG data folders that holds one, else
// the install's data folder. (The derivation from the user's own path by user name is Windows-only.)
QString GetAllUsersFolder();

// The login name of the user the program runs as.
QString GetCurrentUserName();

// The machine-wide "KvoPLM" tree the per-user root is made from (no trailing "/"), or the
// empty text when the installation lays none down. The same per-user file's installation copy
// is this tree and the file's path below the per-user root.
QString GetMachineCopyRoot();

// Test-only: forgets the cached per-user root, as a new run would.
void ResetCache();

// Test-only: takes `folder` as the program's folder (and so as the base of "RELEASE_DIR",
// "HELP_DIR" and "APP_PATH") instead of the running program's; the empty text returns to the
// program's own. Lets a test lay down files of the install (the help folder) in a temporary
// folder rather than beside the test program, which other test programs share.
void SetProgramFolderOverride(const QString& folder);

}  // namespace modEnvironment
