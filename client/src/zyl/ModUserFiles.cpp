#include "ModUserFiles.h"

#include "ModGeneral.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "Logging.h"
#include "PictureReadAhead.h"
#include "xml/Xml.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <functional>

namespace ModUserFiles {

namespace {

constexpr qint64 kConfigMaxBytes = 1 << 20;       // the shipped file is under 2 KB
constexpr int kConfigMaxDepth = 8;                // the root and its settings: 2
constexpr qint64 kDownloadMaxBytes = 16 << 20;    // the largest shipped download file is some 120 KB
constexpr int kDownloadMaxDepth = 64;

// What every installation ships, for a configuration that has no installation copy to take.
const char kDefaultClientConfig[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ClientConfig>\n  <CLIENT_VERSION></CLIENT_VERSION>\n"
    "  <ServletRelPath>/pdm/servlet</ServletRelPath>\n  <CommClassID>zylcomm2.Icomm</CommClassID>\n"
    "  <ServerName>127.0.0.1</ServerName>\n  <PortNumber>8080</PortNumber>\n  <CONNECTION_ID></CONNECTION_ID>\n"
    "  <SITE_ID></SITE_ID>\n  <CLIENT_IP></CLIENT_IP>\n  <APP_ID>ZYL</APP_ID>\n  <OBJ_DEF_VERSION></OBJ_DEF_VERSION>\n"
    "  <UDTP_DEF_VERSION></UDTP_DEF_VERSION>\n  <DEPENDENCIES_VERSION></DEPENDENCIES_VERSION>\n"
    "  <CLASSIFICATION_DEF_VERSION></CLASSIFICATION_DEF_VERSION>\n  <PREFERENCES_VERSION></PREFERENCES_VERSION>\n"
    "  <CONVERSION_TABLES_VERSION></CONVERSION_TABLES_VERSION>\n  <DEFAULTS_VERSION></DEFAULTS_VERSION>\n"
    "  <COPY_STRUCTURE_SCHEME_VERSION></COPY_STRUCTURE_SCHEME_VERSION>\n  <LANGUAGE>en</LANGUAGE>\n"
    "  <LANGUAGE_ID>1</LANGUAGE_ID>\n  <UI_DEF_VERSION></UI_DEF_VERSION>\n  <UI_RESOURCE_VERSION></UI_RESOURCE_VERSION>\n"
    "</ClientConfig>\n";

// The nesting of the elements, read from the bytes before any tree is built (a tree of a
// million nested elements is what the bound is for); "" when within the bound. Comments,
// character data and processing instructions are passed over; any other declaration ("<!")
// is a document type declaration, which these files never hold.
QString nestingReason(const QByteArray& bytes, int maxDepth) {
    int depth = 0;
    const char* const end = bytes.constData() + bytes.size();
    // The text between the tags is passed over with memchr (the start's check of the resource
    // file went through it a byte at a time, on the main thread).
    const char* p = bytes.constData();
    while (p < end && (p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p))))) {
        const QByteArrayView at(p, end - p);
        // To the byte after `mark`, searched from the tag's "<"; to the end when it is missing.
        const auto skipPast = [&](QByteArrayView mark) {
            const qsizetype found = at.indexOf(mark);
            p = found < 0 ? end : p + found + mark.size();
        };
        const char next = at.size() > 1 ? at[1] : '\0';
        if (next == '!') {
            if (at.startsWith("<!--"))
                skipPast("-->");
            else if (at.startsWith("<![CDATA["))
                skipPast("]]>");
            else
                return QStringLiteral("it declares a document type, which this file never does");
        } else if (next == '?') {
            skipPast("?>");
        } else if (next == '/') {
            --depth;
            skipPast(">");
        } else {
            // A start tag, to its ">" (which a quoted attribute value may hold).
            char quote = 0;
            const char* j = p + 1;
            for (; j < end; ++j) {
                const char c = *j;
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (j < end && j[-1] != '/' && ++depth > maxDepth)
                return QStringLiteral("it nests elements more than %1 deep").arg(maxDepth);
            p = j + (j < end ? 1 : 0);
        }
    }
    return QString();
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The installation's copy of a per-user file: the machine-wide tree and the file's path below
// the per-user root; "" when there is none.
QString installationCopy(const QString& userPath) {
    const QString machine = modEnvironment::GetMachineCopyRoot();
    const QString userRoot = modEnvironment::GetAppDataRoot();
    if (machine.isEmpty() || userRoot.isEmpty()) return QString();
    const QString relative = QDir(userRoot).relativeFilePath(userPath);
    if (relative.startsWith(QLatin1String(".."))) return QString();
    const QString copy = machine + QLatin1Char('/') + relative;
    return QFileInfo(copy).isFile() && QFileInfo(copy).canonicalFilePath() != QFileInfo(userPath).canonicalFilePath()
               ? copy
               : QString();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tellUser(const QString& sentence) {
    qCInfo(zyl::lcCore()).noquote() << "ModUserFiles:" << sentence;
    zyl::MsgBox(sentence, zyl::vb::OKOnly | zyl::vb::Exclamation, ModGeneral::AppTitle());
}

}  // namespace

namespace {

// The checks made before a file is parsed: it opens, it is at most `maxBytes` long (looked at
// before a byte is read), no document type, elements nested at most `maxDepth` deep.
QString refusalBeforeParsing(const QString& path, qint64 maxBytes, int maxDepth) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("it cannot be opened: %1").arg(file.errorString());
    if (file.size() > maxBytes) return QStringLiteral("it is %1 bytes long, more than such a file ever is").arg(file.size());
    return nestingReason(file.readAll(), maxDepth);
}

}  // namespace

// The check parses the file as its readers do, once for the process (zyl::XmlDocument::loadShared):
// the authorization, the resources and the definitions then find this version parsed.
QString UnreadableReason(const QString& path, const QString& root, qint64 maxBytes, int maxDepth) {
    if (const QString refused = refusalBeforeParsing(path, maxBytes, maxDepth); !refused.isEmpty()) return refused;
    zyl::XmlDocument document;
    if (!document.loadShared(path)) {
        QString why = document.parseError();
        why.remove(QStringLiteral(" in \"%1\"").arg(path));  // the sentence names the file already
        return QStringLiteral("it is not well-formed XML: %1").arg(why);
    }
    const zyl::XmlNode element = document.documentElement();
    if (element.isNull()) return QStringLiteral("it holds no element");
    if (!root.isEmpty() && element.nodeName() != root)
        return QStringLiteral("its root element is %1, not %2").arg(element.nodeName(), root);
    return QString();
}

// The configuration is the first file every component reads; the installation's copy in place
// of an unreadable one is what a new per-user tree starts with. (The file is otherwise never
// written but for its CLIENT_IP; this replaces only a file no reader can use.)
void CheckClientConfig() {
    try {
        const QString path = modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml");
        if (!QFileInfo::exists(path)) return;
        const QString reason = UnreadableReason(path, QStringLiteral("ClientConfig"), kConfigMaxBytes, kConfigMaxDepth);
        if (reason.isEmpty()) return;
        const QString kept = path + QStringLiteral(".unreadable");
        QFile::remove(kept);
        if (!QFile::rename(path, kept)) QFile::remove(path);
        QByteArray defaults;
        const QString copy = installationCopy(path);
        if (!copy.isEmpty() && UnreadableReason(copy, QStringLiteral("ClientConfig"), kConfigMaxBytes, kConfigMaxDepth).isEmpty())
            defaults = readAll(copy);
        if (defaults.isEmpty()) defaults = QByteArray(kDefaultClientConfig);
        if (!writeWhole(path, defaults))
            zyl::logSkippedStep(zyl::lcCore(), "ModUserFiles:CheckClientConfig", QStringLiteral("writing ") + path);
        zyl::XmlDocument settings;
        settings.loadXML(QString::fromUtf8(defaults));
        const auto setting = [&](const char* name) {
            const zyl::XmlNode node = settings.selectSingleNode(QStringLiteral("/ClientConfig/") + QLatin1String(name));
            return node.isNull() ? QString() : node.text().trimmed();
        };
        tellUser(QStringLiteral("The client configuration %1 cannot be read (%2), so the installation's settings are used "
                                "(server %3, port %4) and the unreadable file is kept as %5.")
                     .arg(path, reason, setting("ServerName"), setting("PortNumber"), kept));
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "ModUserFiles:CheckClientConfig", QStringLiteral("checking the client configuration"),
                            error);
    }
}

QString DownloadParseRefusal(const QString& path) { return refusalBeforeParsing(path, kDownloadMaxBytes, kDownloadMaxDepth); }

QStringList DownloadPictures(const QString& downloads) {
    QStringList pictures;
    for (const QString& folder : {QStringLiteral("pictures/tools"), QStringLiteral("pictures")}) {
        const QDir dir(downloads + folder);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) pictures << dir.filePath(name);
    }
    return pictures;
}

namespace {

// One file of the download folder that cannot be read, by its name below the folder, with why.
struct Unreadable {
    QString name;
    QString reason;
    bool picture = false;   // a picture, which no login fetches again
    bool replaced = false;  // by the installation's copy; otherwise removed
};

// The sentence of the files of one kind and fate; "" when there are none.
QString toldOf(const QList<Unreadable>& found, bool pictures, bool replaced, const QString& folder, const QString& whichLogin) {
    QStringList told;
    for (const Unreadable& file : found)
        if (file.picture == pictures && file.replaced == replaced) told << QStringLiteral("%1 (%2)").arg(file.name, file.reason);
    if (told.isEmpty()) return QString();
    const bool one = told.size() == 1;
    const QString it = one ? QStringLiteral("it") : QStringLiteral("them");
    QString what;
    if (pictures)
        what = replaced ? QStringLiteral("the installation's %1 used in %2 place.")
                              .arg(one ? QStringLiteral("copy is") : QStringLiteral("copies are"),
                                   one ? QStringLiteral("its") : QStringLiteral("their"))
                        : QStringLiteral("%1 removed, and the program shows no picture in %2 place.")
                              .arg(one ? QStringLiteral("it was") : QStringLiteral("they were"),
                                   one ? QStringLiteral("its") : QStringLiteral("their"));
    else
        what = replaced ? QStringLiteral("the installation's %1 used until %2 fetches %3 from the server again.")
                              .arg(one ? QStringLiteral("copy is") : QStringLiteral("copies are"), whichLogin, it)
                        : QStringLiteral("%1 removed, and %2 fetches %3 from the server again.")
                              .arg(one ? QStringLiteral("it was") : QStringLiteral("they were"), whichLogin, it);
    const QString kind = pictures ? (one ? QStringLiteral("picture") : QStringLiteral("pictures"))
                                  : (one ? QStringLiteral("downloaded file") : QStringLiteral("downloaded files"));
    return QStringLiteral("The %1 in %2 cannot be read: %3; %4").arg(kind, folder, told.join(QStringLiteral(", ")), what);
}

// The downloaded files named (name and root element) and the pictures (paths in the download
// folder) that cannot be read: each replaced by the installation's copy, or removed without one,
// and told in one box, a sentence for each kind and fate. `whichLogin` names the login that
// fetches the files again (no login fetches a picture).
void checkDownloads(const QList<std::pair<QString, QString>>& files, const QStringList& pictures, const QString& whichLogin,
                    const char* where) {
    try {
        const QString folder = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        QList<Unreadable> found;
        const auto settle = [&](const QString& path, Unreadable file, const std::function<QString(const QString&)>& refusal) {
            const QString copy = installationCopy(path);
            file.replaced = !copy.isEmpty() && refusal(copy).isEmpty() && writeWhole(path, readAll(copy));
            if (!file.replaced) QFile::remove(path);
            found << file;
        };
        for (const auto& [name, root] : files) {
            const QString path = folder + name;
            if (!QFileInfo::exists(path)) continue;
            const auto refusal = [root = root](const QString& file) {
                return UnreadableReason(file, root, kDownloadMaxBytes, kDownloadMaxDepth);
            };
            if (const QString reason = refusal(path); !reason.isEmpty()) settle(path, {name, reason, false, false}, refusal);
        }
        // A picture the read-ahead or a reader has read is not read again.
        for (const QString& path : pictures) {
            const QString reason = zyl::knownPictureRefusal(path);
            if (reason.isEmpty()) continue;
            const auto refusal = [](const QString& file) { return zyl::pictureFileRefusal(file); };
            settle(path, {QDir(folder).relativeFilePath(path), reason, true, false}, refusal);
        }
        QStringList sentences;
        for (const bool picture : {false, true})
            for (const bool replaced : {true, false})
                if (const QString told = toldOf(found, picture, replaced, folder, whichLogin); !told.isEmpty()) sentences << told;
        if (!sentences.isEmpty()) tellUser(sentences.join(QLatin1Char(' ')));
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), where, QStringLiteral("checking the downloaded files"), error);
    }
}

}  // namespace

void CheckStartDownloads() {
    checkDownloads({{QStringLiteral("pdmauth.xml"), QStringLiteral("PDM_AUTHORIZATION")},
                    {QStringLiteral("zylres.xml"), QStringLiteral("RESOURCES")}},
                   {}, QStringLiteral("the login"), "ModUserFiles:CheckStartDownloads");
}

// The pictures are checked after the login, not at the start: by then the start-up's read-ahead
// has read every one of them on its own thread, and the check reads none again; the first panel
// that shows one is filled after the login. (Checked at the start, they were decoded a second
// time on the main thread before the login dialog, some 8 ms.)
void CheckLoginDownloads() {
    checkDownloads({{QStringLiteral("prefs.xml"), QStringLiteral("SERVER_PREFERENCES")}},
                   DownloadPictures(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"))),
                   QStringLiteral("the next login"), "ModUserFiles:CheckLoginDownloads");
}

}  // namespace ModUserFiles
