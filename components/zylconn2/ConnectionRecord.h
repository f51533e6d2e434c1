#pragma once
// The shared connection record "CurrentConnection.xml" of the connections folder, the files
// beside it (the versions of the downloaded files, the last login's user and project) and
// the liveness of the programs subscribed to a connection (docs/FORMATS.md, "Connection
// record").

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace zylconn2 {

using NameValues = QList<QPair<QString, QString>>;

// A program subscribed to the connection.
struct Program {
    QString appId;     // its application code ("BP" the main program)
    qint64 pid = 0;    // its process
    QString started;   // when the process started (system ticks since boot); "" when not known
};

struct Record {
    NameValues details;      // ConnectData: USER_NAME, USER_TYPE, PROJECT_ID, ... in order
    NameValues connectInfo;  // ConnectInfo: USER_NAME, PASSWORD, PROJECT_ID, CONNECTION_NAME, SITE_ID, SESSION_ID
    QList<Program> programs;

    QString detail(const QString& name) const;
    QString info(const QString& name) const;
    QString session() const { return info(QStringLiteral("SESSION_ID")); }
    void setDetail(const QString& name, const QString& value);
    void setInfo(const QString& name, const QString& value);

    // The ConnectInfo element as XML text; its PASSWORD is always empty.
    QString connectInfoXml() const;
    // The details as a two-dimensional array (0 .. 1, 0 .. n - 1).
    QVariant detailsArray() const;
    // True when a program of that code and this process is subscribed.
    bool hasProgram(const QString& appId, qint64 pid) const;
};

// The names of the details, in the order they are kept.
const QStringList& detailNames();

// The paths of the files in the connections folder.
// "<name>value</name>", the value encoded for XML text.
QString textElement(const QString& name, const QString& value);

QString recordPath();      // "CurrentConnection.xml"
QString versionsPath();    // "DownloadVersions.xml"
QString lastLoginPath();   // "LastLogin.xml"

// The record, or nothing when there is none. A file that is no record (not XML, another root,
// larger than a record can be) counts as no connection: it is logged and left for the next
// login to replace.
std::optional<Record> readRecord();
// Writes the record whole (a temporary file renamed over the old one), readable and writable
// by the user only. Raises a VbError when it cannot.
void writeRecord(const Record& record);
// Removes the record; True when there is none afterwards.
bool removeRecord();

// The record's lock: held around every change of the record, so two programs never write
// over each other's change. A lock left by a program that died is taken over.
// The record's lock: an exclusive lock of the kernel (flock) on "CurrentConnection.xml.lock",
// a file that stays. The kernel lets go of it when its holder closes the file or dies, so a
// program that crashed leaves no lock behind, and taking it writes and syncs nothing (a login
// takes it several times).
class RecordLock {
public:
    // Waits up to ten seconds for the lock; raises 0x800403E8 when it cannot be had.
    RecordLock();
    ~RecordLock();
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

private:
    int m_fd = -1;
};

// This process as a subscriber.
Program thisProgram(const QString& appId);
// True while the program's process runs (and is the process that subscribed, when its start
// is known: a process id used again by another process does not count).
bool isAlive(const Program& program);

// A downloaded file as it was fetched: its name, the server's version text, the SHA-256 (hex)
// of the content fetched ("" for a file recorded before the digests were kept), and the file's
// stamp when that digest was last found true (fileStamp; "" when not known).
struct DownloadVersion {
    QString name;
    QString version;
    QString digest;
    QString stamp;
};
// The downloaded files' versions by name; empty when the file is missing or unreadable.
QList<DownloadVersion> readVersions();
void writeVersions(const QList<DownloadVersion>& versions);
// The SHA-256 (hex) of a file's content; "" when it cannot be read.
QString fileDigest(const QString& path);
// The file's size, inode and status-change time (to the nanosecond) as one text; "" when the
// file cannot be looked at. Any write, truncation, replacement or renaming over it changes the
// status-change time, which no program can set back: an equal stamp is the same content.
QString fileStamp(const QString& path);

// The user name and project of the last login ("" each when none is kept).
QPair<QString, QString> readLastLogin();
// The key the server gave the last login ("Connect"'s LOGIN_KEY), for that user name only: ""
// for another name or when none is kept. Sent with the next login of the name, it keeps the
// guesses of others at the name from slowing it (docs/PROTOCOL.md, section 3).
QString readLastLoginKey(const QString& userName);
void writeLastLogin(const QString& userName, const QString& project, const QString& loginKey = QString());

// Writes bytes to a file whole: a temporary file beside it, made with the mode given (owner
// read and write by default), renamed over the file once complete. Raises a VbError when it
// cannot; the old file then stays.
void writeFileWhole(const QString& path, const QByteArray& bytes);

}  // namespace zylconn2
