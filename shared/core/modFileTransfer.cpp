/*
 * Moves document files between the configured server and local folders through the HTTP adaptor,
 * and judges by name and location which files may be written or opened. download and stage take
 * the same route: check the names, read the server from the client configuration, add the login
 * session to the servlet address, then hand the transfer to the adaptor. Both report failure as an
 * empty return with a reason in `error`, and an error raised during the transfer becomes that
 * reason. The folder functions build on the keys of modEnvironment. Between calls the code keeps
 * no state of its own except a flag that limits one warning to a single appearance.
 */
#include "modFileTransfer.h"

#include "modEnvironment.h"

#include "IConnect.h"
#include "IHttpAdaptor.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace modFileTransfer {

namespace {

const char* const kTransferServlet = "/FileTransfer/file_transfer";

// The configuration is loaded anew on every call, so a changed server or port applies from the
// next lookup. A file that does not load and a node that is not there both give the empty text;
// callers cannot tell them apart.
QString configValue(const char* xpath) {
    zyl::XmlDocument config;
    if (!config.load(modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml")))
        return QString();
    const zyl::XmlNode node = config.selectSingleNode(QString::fromLatin1(xpath));
    return node.isNull() ? QString() : node.text().trimmed();
}

// The folder made when missing; "" when it cannot be made.
QString madeFolder(const QString& folder) {
    QDir().mkpath(folder);
    return folder;
}

// The resolved form of a path whose last parts may not exist yet.
QString resolvedPath(const QString& path) {
    QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    QStringList missing;
    // canonicalFilePath answers only for paths that exist, so the walk climbs to the nearest
    // existing ancestor and sets the rest aside. With only /data/temp present,
    // /data/temp/view/a.pdf leaves "view" and "a.pdf" in `missing`; prepending keeps them in path
    // order. An empty file name means the top was reached, which ends the loop.
    while (!info.exists() && !info.fileName().isEmpty()) {
        missing.prepend(info.fileName());
        info = QFileInfo(info.absolutePath());
    }
    QString base = info.canonicalFilePath();
    if (base.isEmpty())
        base = info.absoluteFilePath();
    for (const QString& part : missing)
        base += QLatin1Char('/') + part;
    return QDir::cleanPath(base);
}

}  // namespace

bool isVaultPath(const QString& serverPath) {
    if (!serverPath.startsWith(QLatin1String("/vault/")) || serverPath.contains(QLatin1Char('\\')))
        return false;
    // Skips the seven characters of "/vault/". Splitting keeps empty parts, so "/vault/",
    // "/vault/a//b" and "/vault/a/" each yield an empty segment and are refused below.
    const QStringList parts = serverPath.mid(7).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        for (const QChar c : part)
            if (c.unicode() < 0x20)
                return false;
    }
    return true;
}

// download appends such a name to a folder and editPlace makes folders of it, so a separator or
// ".." would move the result elsewhere. The backslash is refused too, although Linux allows it in
// a name.
bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20)
            return false;
    return true;
}

bool isInsidePerUserTree(const QString& path) {
    if (path.trimmed().isEmpty())
        return false;
    // This call can create the per-user root on first use. Root and target are resolved in the
    // same way, so a root reached through a symbolic link still matches.
    const QString root = resolvedPath(modEnvironment::GetAppDataRoot());
    const QString target = resolvedPath(path);
    // The added "/" keeps a sibling such as ".../KvoPLM2" from matching ".../KvoPLM". It also
    // means that the root itself does not count as inside.
    return !root.isEmpty() && target.startsWith(root + QLatin1Char('/'));
}

bool isProgramOrScriptName(const QString& name) {
    static const char* const kEndings[] = {".desktop", ".sh",   ".bash", ".csh", ".zsh", ".ksh",    ".exe", ".bat",
                                           ".cmd",     ".com",  ".msi",  ".ps1", ".vbs", ".js",     ".py",  ".pl",
                                           ".rb",      ".jar",  ".appimage", ".run", ".bin", ".deb", ".rpm", ".scr",
                                           ".lnk",     ".url",  ".so",   ".elf"};
    // Lower case makes "Setup.EXE" match ".exe". Only the end of the name counts, so
    // "notes.sh.txt" does not match.
    const QString lower = name.toLower();
    for (const char* ending : kEndings)
        if (lower.endsWith(QLatin1String(ending)))
            return true;
    return false;
}

bool isOpenableDocument(const QString& path, QString* why) {
    // Lets each check below refuse in one statement; the reason is stored only when the caller
    // passed a place for it.
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.exists())
        return refuse(QStringLiteral("no such file"));
    if (!isInsidePerUserTree(path))
        return refuse(QStringLiteral("not a file of the user's folders"));
    // From here the checks look at the file a symbolic link leads to, since that is what would be
    // opened.
    const QFileInfo target(info.canonicalFilePath());
    if (!target.isFile())
        return refuse(QStringLiteral("not a regular file"));
    if (target.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther))
        return refuse(QStringLiteral("an executable file"));
    // Both names count: a link "plan.pdf" to "run.sh" is refused by its target, and a link
    // "run.sh" to "plan.pdf" by its own name.
    if (isProgramOrScriptName(info.fileName()) || isProgramOrScriptName(target.fileName()))
        return refuse(QStringLiteral("a program or script"));
    return true;
}

QString viewFolder() {
    return madeFolder(modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")) + QStringLiteral("view/"));
}

QString viewerFolder() {
    return madeFolder(modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")) + QStringLiteral("viewer/"));
}

QString editFolderOrDefault(const QString& preferred) {
    // A set preference is returned trimmed but otherwise as it stands: it is not created here and
    // may lack the trailing "/", which editPlace adds.
    if (!preferred.trimmed().isEmpty()) return preferred.trimmed();
    const QString folder = madeFolder(modEnvironment::GetFolderPath(QStringLiteral("APP_DATA_ROOT_DIR")) + QStringLiteral("edit/"));
    static bool said = false;
    if (!said) {
        said = true;
        qCWarning(zyl::lcCore()).noquote()
            << QStringLiteral("no folder for files taken out for editing is set in the preferences; using %1").arg(folder);
    }
    return folder;
}

QString editPlace(const QString& editFolder, const QString& fileId, const QString& revision) {
    if (editFolder.trimmed().isEmpty() || !isPlainFileName(fileId) || !isPlainFileName(revision)) return QString();
    QString folder = editFolder;
    // "/work" with id "F12" and revision "B" gives "/work/F12/B/", with or without a slash at the
    // end of the edit folder.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return madeFolder(folder + fileId + QLatin1Char('/') + revision + QLatin1Char('/'));
}

QString serverName() {
    return configValue("//ServerName");
}

int serverPort() {
    // toInt gives 0 for an empty or non-numeric text.
    return configValue("//PortNumber").toInt();
}

QString sessionId() {
    try {
        const QString progId = QStringLiteral("zylconn2.IConnect");
        if (!zyl::componentAvailable(progId))
            return QString();
        const std::shared_ptr<IConnect> connection = zyl::createObjectAs<IConnect>(progId);
        const QString info = connection->ConnectInfo();
        zyl::XmlDocument doc;
        // An XML document needs a single root element; the wrapper lets a text of several sibling
        // elements load.
        if (!doc.loadXML(QStringLiteral("<R>") + info + QStringLiteral("</R>")))
            return QString();
        const zyl::XmlNode node = doc.selectSingleNode(QStringLiteral("//SESSION_ID"));
        return node.isNull() ? QString() : node.text().trimmed();
    } catch (const zyl::VbError&) {
        // A connection error counts as having no session, and the transfer then goes out without
        // the session parameter.
        return QString();
    }
}

QString download(const QString& serverPath, const QString& folder, const QString& fileName, bool writable,
                 QString& error) {
    error.clear();
    // Path and name are checked before a folder is made or the server is contacted, so a refused
    // request leaves the disk untouched.
    if (!isVaultPath(serverPath)) {
        error = QStringLiteral("\"%1\" is no document file of the server.").arg(serverPath);
        return QString();
    }
    if (!isPlainFileName(fileName)) {
        error = QStringLiteral("\"%1\" is no plain file name; the file is not fetched.").arg(fileName);
        return QString();
    }
    const QString server = serverName();
    if (server.isEmpty()) {
        error = QStringLiteral("No server is configured.");
        return QString();
    }
    QString target = folder;
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    QDir().mkpath(target);
    target += fileName;
    try {
        std::shared_ptr<IHttpAdaptor> adaptor = zyl::createObjectAs<IHttpAdaptor>(QStringLiteral("zylhttp.HTTPAdaptor"));
        QString servlet = QString::fromLatin1(kTransferServlet);
        const QString session = sessionId();
        // Percent-encoding keeps the session one query value: "a&b" is sent as "a%26b" instead of
        // starting a second parameter.
        if (!session.isEmpty())
            servlet += QStringLiteral("?session=") + QString::fromLatin1(QUrl::toPercentEncoding(session));
        // A file held read-only from an earlier fetch is replaced.
        if (QFileInfo::exists(target))
            QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
        qint32 errNo = 0;
        QString errText;
        adaptor->download(server, serverPort(), servlet, serverPath, target, writable, errNo, errText);
        if (errNo != 0) {
            error = errText.isEmpty() ? QStringLiteral("The file %1 could not be fetched.").arg(serverPath) : errText;
            return QString();
        }
    } catch (const zyl::VbError& e) {
        error = e.description();
        return QString();
    }
    // The size is also 0 for a file that does not exist, so a transfer that reports no error but
    // leaves no file ends here too.
    if (QFileInfo(target).size() <= 0) {
        QFile(target).setPermissions(QFileDevice::WriteOwner | QFileDevice::ReadOwner);
        QFile::remove(target);
        error = QStringLiteral("The file %1 is empty; it is not shown.").arg(serverPath);
        return QString();
    }
    return target;
}

QString stage(const QString& localPath, QString& error) {
    error.clear();
    const QFileInfo local(localPath);
    if (localPath.isEmpty() || !local.exists() || !local.isFile()) {
        error = QStringLiteral("The file %1 does not exist; nothing is sent.").arg(localPath);
        return QString();
    }
    const QString name = local.fileName();
    if (!isPlainFileName(name)) {
        error = QStringLiteral("\"%1\" is no plain file name; the file is not sent.").arg(name);
        return QString();
    }
    if (!local.isReadable()) {
        error = QStringLiteral("The file %1 cannot be read; nothing is sent.").arg(name);
        return QString();
    }
    const QString server = serverName();
    if (server.isEmpty()) {
        error = QStringLiteral("No server is configured.");
        return QString();
    }
    // Only the base name goes into the server path: "/work/F12/B/pump.pdf" becomes
    // "/incoming/pump.pdf". Files of the same name from different folders therefore get the same
    // staging path.
    const QString stagingPath = QStringLiteral("/incoming/") + name;
    try {
        std::shared_ptr<IHttpAdaptor> adaptor = zyl::createObjectAs<IHttpAdaptor>(QStringLiteral("zylhttp.HTTPAdaptor"));
        QString servlet = QString::fromLatin1(kTransferServlet);
        const QString session = sessionId();
        if (!session.isEmpty())
            servlet += QStringLiteral("?session=") + QString::fromLatin1(QUrl::toPercentEncoding(session));
        qint32 errNo = 0;
        QString errText;
        adaptor->upload(server, serverPort(), servlet, stagingPath, local.absoluteFilePath(), false, errNo, errText);
        if (errNo != 0) {
            error = errText.isEmpty() ? QStringLiteral("The file %1 could not be sent.").arg(name) : errText.trimmed();
            return QString();
        }
    } catch (const zyl::VbError& e) {
        error = e.description();
        return QString();
    }
    return stagingPath;
}

}  // namespace modFileTransfer
