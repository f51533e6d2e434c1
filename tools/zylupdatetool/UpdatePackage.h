#pragma once
// The steps of the client update tool "zylupdatetool", each usable on its own (the program in
// main.cpp runs them in order; the tests drive them one by one).
//
//   readUpdateParams   the parameter file the server writes ("cpauadmin.prm"): lines
//                      "KEY=VALUE"; blank lines and lines starting with ";" or "#" are
//                      skipped. PACKAGE (a server path starting with "/"), VERSION and SHA256
//                      (64 hexadecimal digits) are required; anything else is refused.
//   sha256OfFile       the file's SHA-256 in lower-case hexadecimal, read in blocks.
//   UpdateArchive      a ZIP archive read by hand (stored and deflated members, CRC checked).
//                      Every member is checked before anything is written: an absolute name,
//                      a drive name, a backslash, a ".." segment, a link whose target leads
//                      out of the folder, an encrypted or ZIP64 member, or a damaged archive
//                      refuses the whole archive. Nothing in it is ever run.
//   installStaged      replaces the installation's files by the staged ones: each staged file
//                      is first copied beside its target under a temporary name; only when the
//                      whole set is copied are the old files moved aside and the new ones
//                      renamed into place; the old ones are deleted last. A failure on the way
//                      puts the old files back. An installation the user cannot write is left
//                      untouched (NotWritable): the tool never raises its privileges.

#include <QByteArray>
#include <QList>
#include <QString>

namespace zylupdate {

struct UpdateParams {
    QString package;  // server path of the package
    QString version;
    QString sha256;   // lower case
};

// False with the reason in *error when the text is not a complete parameter file.
bool readUpdateParams(const QByteArray& text, UpdateParams& params, QString* error);

// "" when the file cannot be read.
QString sha256OfFile(const QString& path);

struct ArchiveMember {
    QString name;          // as stored, "/" separated
    bool directory = false;
    bool link = false;     // a symbolic link; its target is the member's content
    quint16 method = 0;    // 0 stored, 8 deflated
    quint32 crc = 0;
    quint32 packedSize = 0;
    quint32 size = 0;
    quint32 localOffset = 0;
    quint32 mode = 0;      // Unix permission bits, 0 when the archive has none
};

class UpdateArchive {
public:
    // Reads the archive's directory and checks every member's name; False with the reason.
    bool open(const QString& path, QString* error);
    const QList<ArchiveMember>& members() const { return m_members; }
    // Unpacks every member under `folder` (made when missing); False with the reason. Every
    // member's content is checked (size and CRC) and every link's target resolved before the
    // first file is written.
    bool extractTo(const QString& folder, QString* error) const;

private:
    bool readMember(const ArchiveMember& member, QByteArray& content, QString* error) const;
    QByteArray m_data;
    QList<ArchiveMember> m_members;
};

enum class InstallResult { Installed, NotWritable, Failed };

// Installs the files under `staged` into `installation` (same relative paths).
InstallResult installStaged(const QString& staged, const QString& installation, QString* error);

}  // namespace zylupdate
