#pragma once
// The server's file store: server paths ("/upgrade/x", "/vault/F-1/1/pump.pdf")
// resolved inside one root folder and never outside it.

#include <QByteArray>
#include <QSet>
#include <QString>

namespace pdm {

class FileStore {
public:
    explicit FileStore(const QString& root);
    QString root() const { return m_root; }

    struct Resolved {
        int status = 200;     // 200, 403 (refused) or 404 (no such file)
        QString reason;       // for 403 and 404
        QString area;         // first segment: "download", "upgrade", "vault"
        QString relative;     // the path below the area, "/"-separated, checked
        QString absolutePath; // set for files of the store (not for "download")
    };
    // Checks a server path and finds its file. "download" paths are checked but not
    // looked up here (the download files live in the database).
    Resolved resolve(const QString& serverPath) const;

    // Staged uploads: a file uploaded to "/incoming/{name}" is kept for the session that sent
    // it in "incoming/{session key}/{name}" of the store, until a request of that session claims
    // it ("CreateObjAndLink") or the session ends. Staged files are never served. The folder is
    // named by the session's stored key (SessionStore::storedKey), never by its id.

    // A name a file may have in the store: not empty, not "." or "..", no "/", "\\" or ":", no
    // control character, at most 255 bytes in UTF-8.
    static bool isPlainName(const QString& name);
    // The staged file of a session, or "" when there is none of that name.
    QString stagedFile(const QString& sessionKey, const QString& name) const;
    // Writes a staged file whole (a temporary file renamed into place, replacing one of the
    // same name). False with the reason when it cannot be written.
    bool stage(const QString& sessionKey, const QString& name, const QByteArray& bytes, QString* error) const;
    // Removes the staged files of every session that `live` does not name, and those staged
    // more than `maxAgeMs` ago (0: none for their age).
    void sweepStaging(const QSet<QString>& live, qint64 maxAgeMs = 0) const;
    // The bytes and files the sessions (their stored keys) keep staged, the file `name` of
    // the session `replacing` left out (an upload of that name replaces it).
    struct StagedUsage {
        qint64 bytes = 0;
        int files = 0;
    };
    StagedUsage stagedUsage(const QStringList& sessionKeys, const QString& replacing, const QString& name) const;
    // The absolute path of a vault file's place ("vault/F-6/A/pump.pdf"), its folders made.
    QString vaultPlace(const QString& relative) const;

private:
    QString stagingFolder(const QString& sessionKey) const;
    QString m_root;  // canonical, without a trailing "/"
};

}  // namespace pdm
