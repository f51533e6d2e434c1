#include "ConnectionRecord.h"

#include "modEnvironment.h"

#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zylconn2 {

namespace {

// No record, versions file or last-login file of ours is near this size; a larger file is no
// file of ours and is not read.
constexpr qint64 kMaxFileBytes = 1024 * 1024;
// Programs subscribed to one connection: far more than one user runs.
constexpr int kMaxPrograms = 256;

QString connectionsFolder() { return modEnvironment::GetFolderPath(QStringLiteral("CONNECTIONS_DIR")); }

QString valueOf(const NameValues& values, const QString& name) {
    for (const auto& [n, v] : values)
        if (n == name) return v;
    return QString();
}

void setValueOf(NameValues& values, const QString& name, const QString& value) {
    for (auto& pair : values) {
        if (pair.first == name) {
            pair.second = value;
            return;
        }
    }
    values.append({name, value});
}

// A file's text when it exists and is of a size a file of ours can have; nothing otherwise.
std::optional<QString> readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) return std::nullopt;
    if (file.size() > kMaxFileBytes) {
        qCWarning(zyl::lcComponents).noquote() << "zylconn2: the file" << path << "is larger than"
                                               << kMaxFileBytes << "bytes and is not read";
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(zyl::lcComponents).noquote() << "zylconn2: the file" << path << "cannot be read:" << file.errorString();
        return std::nullopt;
    }
    // Read at its size: a read of the largest size allowed sets aside that much first (a
    // megabyte, fresh pages of the heap, for a file of a few hundred bytes).
    return QString::fromUtf8(file.read(qMin(file.size(), kMaxFileBytes)));
}

// The document element of a file of ours, when the file holds one of that name.
zyl::XmlNode loadRoot(zyl::XmlDocument& document, const QString& path, const QString& rootName) {
    const std::optional<QString> text = readSmallFile(path);
    if (!text) return {};
    if (!document.loadXML(*text)) {
        qCWarning(zyl::lcComponents).noquote() << "zylconn2: the file" << path << "is not XML:" << document.parseError();
        return {};
    }
    zyl::XmlNode root = document.documentElement();
    if (root.isNull() || root.nodeName() != rootName) {
        qCWarning(zyl::lcComponents).noquote() << "zylconn2: the file" << path << "has no root" << rootName;
        return {};
    }
    return root;
}

NameValues childValues(const zyl::XmlNode& parent) {
    NameValues values;
    if (parent.isNull()) return values;
    for (const zyl::XmlNode& child : parent.elementChildren()) values.append({child.nodeName(), child.text()});
    return values;
}

// Fields 3 onwards of /proc/<pid>/stat (field 3, the state, at index 0); empty when the
// process does not run or the system does not tell.
QList<QByteArray> processStat(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray line = stat.read(4096);
    // The command name (field 2) is in brackets and may hold blanks and brackets itself.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return {};
    return line.mid(close + 1).simplified().split(' ');
}

// The start of a process in system ticks since boot (field 22); "" when not known.
QString processStart(qint64 pid) {
    const QList<QByteArray> fields = processStat(pid);
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}

}  // namespace

const QStringList& detailNames() {
    static const QStringList names = {"USER_NAME",       "USER_TYPE", "PROJECT_ID",         "PROJECT_NAME",
                                      "CONNECTION_NAME", "SITE",      "ZYL_SERVER_VERSION", "DB_VERSION"};
    return names;
}

QString Record::detail(const QString& name) const { return valueOf(details, name); }
QString Record::info(const QString& name) const { return valueOf(connectInfo, name); }
void Record::setDetail(const QString& name, const QString& value) { setValueOf(details, name, value); }
void Record::setInfo(const QString& name, const QString& value) { setValueOf(connectInfo, name, value); }

QString Record::connectInfoXml() const {
    QString xml = QStringLiteral("<ConnectInfo>");
    bool password = false;
    for (const auto& [name, value] : connectInfo) {
        if (name == QLatin1String("PASSWORD")) {
            // The password never leaves the login: the session stands for it.
            xml += textElement(name, QString());
            password = true;
            continue;
        }
        xml += textElement(name, value);
    }
    if (!password) xml.insert(13, QStringLiteral("<PASSWORD></PASSWORD>"));
    return xml + QStringLiteral("</ConnectInfo>");
}

QVariant Record::detailsArray() const {
    zyl::VbArray array = zyl::VbArray::make2(0, 1, 0, int(details.size()) - 1);
    for (int i = 0; i < details.size(); ++i) {
        array.set(0, i, details.at(i).first);
        array.set(1, i, details.at(i).second);
    }
    return zyl::vbArray(array);
}

bool Record::hasProgram(const QString& appId, qint64 pid) const {
    for (const Program& p : programs)
        if (p.appId == appId && p.pid == pid) return true;
    return false;
}

QString recordPath() { return connectionsFolder() + QStringLiteral("CurrentConnection.xml"); }
QString versionsPath() { return connectionsFolder() + QStringLiteral("DownloadVersions.xml"); }
QString lastLoginPath() { return connectionsFolder() + QStringLiteral("LastLogin.xml"); }

std::optional<Record> readRecord() {
    zyl::XmlDocument document;
    const zyl::XmlNode root = loadRoot(document, recordPath(), QStringLiteral("Connection"));
    if (root.isNull()) return std::nullopt;
    Record record;
    record.details = childValues(root.selectSingleNode(QStringLiteral("ConnectData")));
    record.connectInfo = childValues(root.selectSingleNode(QStringLiteral("ConnectInfo")));
    const zyl::XmlNode programs = root.selectSingleNode(QStringLiteral("Programs"));
    if (!programs.isNull()) {
        for (const zyl::XmlNode& p : programs.elementChildren()) {
            if (p.nodeName() != QLatin1String("Program") || record.programs.size() >= kMaxPrograms) continue;
            Program program;
            program.appId = p.selectSingleNode(QStringLiteral("APP_ID")).isNull()
                                ? QString()
                                : p.selectSingleNode(QStringLiteral("APP_ID")).text();
            const zyl::XmlNode pid = p.selectSingleNode(QStringLiteral("PROCESS_ID"));
            bool ok = false;
            program.pid = pid.isNull() ? 0 : pid.text().trimmed().toLongLong(&ok);
            if (!ok || program.pid <= 0) continue;
            const zyl::XmlNode started = p.selectSingleNode(QStringLiteral("PROCESS_START"));
            if (!started.isNull()) program.started = started.text().trimmed();
            record.programs.append(program);
        }
    }
    return record;
}

void writeRecord(const Record& record) {
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Connection>\n  <ConnectData>");
    for (const QString& name : detailNames()) xml += textElement(name, record.detail(name));
    xml += QStringLiteral("</ConnectData>\n  ") + record.connectInfoXml() + QStringLiteral("\n  <Programs>");
    for (const Program& p : record.programs) {
        xml += QStringLiteral("\n    <Program>") + textElement(QStringLiteral("APP_ID"), p.appId) +
               textElement(QStringLiteral("PROCESS_ID"), QString::number(p.pid));
        if (!p.started.isEmpty()) xml += textElement(QStringLiteral("PROCESS_START"), p.started);
        xml += QStringLiteral("</Program>");
    }
    xml += QStringLiteral("\n  </Programs>\n</Connection>\n");
    writeFileWhole(recordPath(), xml.toUtf8());
}

bool removeRecord() {
    const QString path = recordPath();
    return !QFileInfo::exists(path) || QFile::remove(path);
}

RecordLock::RecordLock() {
    QDir().mkpath(connectionsFolder());
    const QByteArray path = QFile::encodeName(recordPath() + QStringLiteral(".lock"));
    // A program holds the lock only while it reads and writes the record (never across a
    // server request): ten seconds is a program that hangs.
    QElapsedTimer waited;
    waited.start();
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd >= 0) {
        do {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return;
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            ::usleep(2000);
        } while (waited.elapsed() < 10000);
        ::close(m_fd);
        m_fd = -1;
    }
    zyl::vbRaise(zyl::err::UserError, QStringLiteral("The connection record %1 is locked by another program.").arg(recordPath()));
}

RecordLock::~RecordLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing lets go of the lock
}

Program thisProgram(const QString& appId) {
    Program p;
    p.appId = appId;
    p.pid = qint64(::getpid());
    p.started = processStart(p.pid);
    return p;
}

// A process that ended but was not yet reaped by its parent (a zombie) is gone too.
bool isAlive(const Program& program) {
    if (program.pid <= 0) return false;
    if (::kill(pid_t(program.pid), 0) != 0 && errno != EPERM) return false;
    const QList<QByteArray> fields = processStat(program.pid);
    if (!fields.isEmpty() && (fields.at(0) == "Z" || fields.at(0) == "X")) return false;
    if (program.started.isEmpty() || fields.size() <= 19) return true;
    return QString::fromLatin1(fields.at(19)) == program.started;
}

QList<DownloadVersion> readVersions() {
    QList<DownloadVersion> versions;
    zyl::XmlDocument document;
    const zyl::XmlNode root = loadRoot(document, versionsPath(), QStringLiteral("DOWNLOAD_VERSIONS"));
    if (root.isNull()) return versions;
    for (const zyl::XmlNode& file : root.elementChildren())
        if (file.nodeName() == QLatin1String("FILE"))
            versions.append({file.getAttribute(QStringLiteral("NAME")), file.getAttribute(QStringLiteral("VERSION")),
                             file.getAttribute(QStringLiteral("SHA256")), file.getAttribute(QStringLiteral("STAMP"))});
    return versions;
}

void writeVersions(const QList<DownloadVersion>& versions) {
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DOWNLOAD_VERSIONS>\n");
    for (const DownloadVersion& v : versions)
        xml += QStringLiteral("  <FILE NAME=\"%1\" VERSION=\"%2\" SHA256=\"%3\" STAMP=\"%4\"/>\n")
                   .arg(zyl::xmlEncode(v.name), zyl::xmlEncode(v.version), zyl::xmlEncode(v.digest), zyl::xmlEncode(v.stamp));
    writeFileWhole(versionsPath(), (xml + QStringLiteral("</DOWNLOAD_VERSIONS>\n")).toUtf8());
}

QString fileStamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
    return QStringLiteral("%1:%2:%3.%4")
        .arg(qint64(st.st_size))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_ctim.tv_sec))
        .arg(qint64(st.st_ctim.tv_nsec), 9, 10, QLatin1Char('0'));
}

QString fileDigest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QPair<QString, QString> readLastLogin() {
    zyl::XmlDocument document;
    const zyl::XmlNode root = loadRoot(document, lastLoginPath(), QStringLiteral("LAST_LOGIN"));
    if (root.isNull()) return {};
    const NameValues values = childValues(root);
    return {valueOf(values, QStringLiteral("USER_NAME")), valueOf(values, QStringLiteral("PROJECT_ID"))};
}

QString readLastLoginKey(const QString& userName) {
    zyl::XmlDocument document;
    const zyl::XmlNode root = loadRoot(document, lastLoginPath(), QStringLiteral("LAST_LOGIN"));
    if (root.isNull()) return QString();
    const NameValues values = childValues(root);
    return valueOf(values, QStringLiteral("USER_NAME")) == userName ? valueOf(values, QStringLiteral("LOGIN_KEY")) : QString();
}

// The file is written with mode 0600 (writeFileWhole): the login key is the user's alone.
void writeLastLogin(const QString& userName, const QString& project, const QString& loginKey) {
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LAST_LOGIN>") +
                  textElement(QStringLiteral("USER_NAME"), userName) + textElement(QStringLiteral("PROJECT_ID"), project);
    if (!loginKey.isEmpty()) xml += textElement(QStringLiteral("LOGIN_KEY"), loginKey);
    xml += QStringLiteral("</LAST_LOGIN>\n");
    writeFileWhole(lastLoginPath(), xml.toUtf8());
}

// The temporary file is made with mode 0600 and keeps it through the rename, so the record
// (which holds a session) is never readable by others, not even for a moment.
void writeFileWhole(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    QTemporaryFile part(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const auto fail = [&](const QString& reason) {
        zyl::vbRaise(zyl::err::PermissionDenied, QStringLiteral("The file %1 cannot be written: %2").arg(path, reason));
    };
    if (!part.open()) fail(part.errorString());
    if (!part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) fail(part.errorString());
    if (part.write(bytes) != bytes.size() || !part.flush() || ::fsync(part.handle()) != 0) fail(part.errorString());
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    part.setAutoRemove(false);
}

QString textElement(const QString& name, const QString& value) {
    return QLatin1Char('<') + name + QLatin1Char('>') + zyl::xmlEncode(value) + QStringLiteral("</") + name +
           QLatin1Char('>');
}

}  // namespace zylconn2
