#include "ModIPAddress.h"

#include "ModGeneral.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ModIPAddress {

namespace {
const QString kPlace = QStringLiteral("MainFrame:SetIPAddress");

// Whether the user the program runs as (its effective user) may write the file.
bool isWritableFile(const QString& path) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}
}

QString GetLocalIPAddress() { return GetLocalIPAddress(QHostInfo::localHostName()); }

QString GetLocalIPAddress(const QString& hostName) {
    const QHostInfo info = QHostInfo::fromName(hostName.trimmed());
    const QList<QHostAddress> addresses = info.addresses();
    if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
        QString reason = info.errorString();
        if (reason.isEmpty()) reason = QStringLiteral("the host name \"%1\" has no address").arg(hostName);
        zyl::MsgBox(QStringLiteral("Windows Sockets are not responding. ") +
                        QStringLiteral("Unable to successfully get Host Name.") + QStringLiteral("\r\n") + reason,
                    zyl::vb::OKOnly);
        return QString();
    }
    // The lookup of old gave IPv4 addresses only; its first one is taken where there is one.
    for (const QHostAddress& address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol) return address.toString();
    return addresses.first().toString();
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
