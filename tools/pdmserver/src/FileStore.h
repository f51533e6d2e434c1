#pragma once
// The server's file store: server paths ("/upgrade/x", "/vault/F-1/1/pump.pdf")
// resolved inside one root folder and never outside it.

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

private:
    QString m_root;  // canonical, without a trailing "/"
};

}  // namespace pdm
