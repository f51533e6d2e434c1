#include "ModIPAddress.h"

#include "ModGeneral.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <memory>

namespace ModIPAddress {

namespace {
const QString kPlace = QStringLiteral("MainFrame:SetIPAddress");

// Whether the user the program runs as (its effective user) may write the file.
bool isWritableFile(const QString& path) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// The addresses of a host name, in the resolver's order, each once. The system's resolver is
// asked directly, as Qt's host lookup asks it (an address written out is taken as it is; a name
// in its ASCII form, any family, only the families the machine has an address of): the main
// program does not load Qt Network and the libraries it brings (nine shared objects) for this
// one look-up at its start. On failure the list is empty and reason says why.
QStringList lookUp(const QString& hostName, QString& reason) {
    QStringList addresses;
    if (hostName.isEmpty()) {
        reason = QStringLiteral("No host name given");
        return addresses;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // An address written out is its own answer (whatever families the machine has addresses of).
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    int result = ::getaddrinfo(hostName.toLatin1().constData(), nullptr, &hints, &found);
    if (result != 0) {
        const QByteArray name = QUrl::toAce(hostName);
        if (name.isEmpty()) {
            reason = QStringLiteral("Invalid hostname");
            return addresses;
        }
        hints.ai_flags = AI_ADDRCONFIG;
        result = ::getaddrinfo(name.constData(), nullptr, &hints, &found);
        if (result == EAI_BADFLAGS) {
            hints.ai_flags = 0;
            result = ::getaddrinfo(name.constData(), nullptr, &hints, &found);
        }
    }
    if (result != 0) {
        reason = result == EAI_NONAME || result == EAI_FAIL
#ifdef EAI_NODATA
                         || result == EAI_NODATA
#endif
                     ? QStringLiteral("Host not found")
                     : QString::fromLocal8Bit(::gai_strerror(result));
        return addresses;
    }
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> owned(found, ::freeaddrinfo);
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* where = nullptr;
        if (entry->ai_family == AF_INET)
            where = &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
        else if (entry->ai_family == AF_INET6)
            where = &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr;
        if (!where || !::inet_ntop(entry->ai_family, where, text, sizeof text)) continue;
        const QString address = QString::fromLatin1(text);
        if (!addresses.contains(address)) addresses.append(address);
    }
    if (addresses.isEmpty()) reason = QStringLiteral("Host not found");
    return addresses;
}

bool isIPv4(const QString& address) { return !address.contains(QLatin1Char(':')); }

QString localHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return QString();
    return QString::fromLocal8Bit(name);
}
}  // namespace

QString GetLocalIPAddress() { return GetLocalIPAddress(localHostName()); }

QString GetLocalIPAddress(const QString& hostName) {
    QString reason;
    const QStringList addresses = lookUp(hostName.trimmed(), reason);
    if (addresses.isEmpty()) {
        if (reason.isEmpty()) reason = QStringLiteral("the host name \"%1\" has no address").arg(hostName);
        zyl::MsgBox(QStringLiteral("Windows Sockets are not responding. ") +
                        QStringLiteral("Unable to successfully get Host Name.") + QStringLiteral("\r\n") + reason,
                    zyl::vb::OKOnly);
        return QString();
    }
    // The lookup of old gave IPv4 addresses only; its first one is taken where there is one.
    for (const QString& address : addresses)
        if (isIPv4(address)) return address;
    return addresses.first();
}

// The save is tried at most twice: once, and once more after the read-only bit was cleared.
// When access is refused although the file is not read-only, a second try cannot succeed,
// and the step ends with the critical-error box at once.
// A file that already holds the address is not saved again: the save would write the same
// file, and a file written whole is synced to the disk, which cost 5 to 20 ms of every start on
// a busy machine. (So a read-only file that already holds the address stays read-only.)
void SetIPAddress() {
    try {
        const QString path = modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml");
        zyl::XmlDocument document;
        if (!document.load(path)) return;
        zyl::XmlNode address = document.selectSingleNode(QStringLiteral("//ClientConfig/CLIENT_IP"));
        if (address.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        const QString local = GetLocalIPAddress();
        if (address.text() == local) return;
        address.setText(local);
        // A file written whole is a new file renamed over the old one, which a folder the user
        // may write lets through even when the file itself is read-only; a read-only file is
        // refused here as the save of old refused it, so RemoveReadOnly decides.
        const auto save = [&] {
            if (!isWritableFile(path))
                zyl::vbRaise(zyl::err::PermissionDenied, QStringLiteral("The file %1 is read-only.").arg(path));
            document.save(path);
        };
        try {
            save();
        } catch (const zyl::VbError&) {
            if (!QFileInfo::exists(path) || isWritableFile(path)) throw;
            if (!ModGeneral::RemoveReadOnly(path)) return;  // it showed its box
            save();
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), kPlace);
    }
}

}  // namespace ModIPAddress

namespace ModGeneral {

bool RemoveReadOnly(const QString& strPath) {
    try {
        const QByteArray name = QFile::encodeName(strPath);
        struct stat st {};
        if (::stat(name.constData(), &st) != 0)
            zyl::vbRaise(zyl::err::FileNotFound, QStringLiteral("The file %1 cannot be found.").arg(strPath));
        // A file another user (an administrator) made read-only is theirs to change.
        if (st.st_uid != ::geteuid())
            zyl::vbRaise(zyl::err::PermissionDenied,
                         QStringLiteral("The file %1 is read-only and belongs to another user; it is left as it is.")
                             .arg(strPath));
        if (::chmod(name.constData(), (st.st_mode & 07777) | S_IWUSR) != 0)
            zyl::vbRaise(zyl::err::PermissionDenied, QStringLiteral("The file %1 cannot be made writable.").arg(strPath));
        return true;
    } catch (...) {
        ShowCriticalError(zyl::currentError(), QStringLiteral("MainFrame:SetIPAddress"));
    }
    return false;
}

}  // namespace ModGeneral
