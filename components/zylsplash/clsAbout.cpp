/*
 * Composes the texts of two information boxes and hands them to the message box service. The text
 * functions are static and hold no state, so the configuration and the disclaimer are read again
 * at every call. A file that cannot be read changes the text but does not keep the box from
 * opening.
 */
#include "clsAbout.h"

#include "ModGeneral.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "Logging.h"
#include "VbError.h"

#include <QFile>
#include <QSysInfo>

namespace {
// Counts bytes before decoding, so a disclaimer with multi-byte characters is cut after fewer than
// 65536 characters.
constexpr qint64 kMaxDisclaimer = 64 * 1024;
}

clsAbout::clsAbout(QObject* parent) : QObject(parent) {}

QString clsAbout::aboutText(const QString& strDisclaimerFile) {
    QString text = ModGeneral::AppTitle() + QStringLiteral("\r\nVersion ") + clientVersion();
    QFile file(strDisclaimerFile);
    if (!strDisclaimerFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QString disclaimer = QString::fromUtf8(file.read(kMaxDisclaimer)).trimmed();
        // Tested after trimming, so a file of blanks adds no empty lines below the version.
        if (!disclaimer.isEmpty()) text += QStringLiteral("\r\n\r\n") + disclaimer;
    }
    return text;
}

QString clsAbout::techText() {
    QString text = ModGeneral::AppTitle() + QStringLiteral("\r\nClient version ") + clientVersion();
    clsXmlWrapper config;
    QString errText;
    // The folder and the file name are joined as they stand, so the folder path has to end in a
    // separator.
    if (config.loadFile(modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml"), errText)) {
        text += QStringLiteral("\r\nServer: ") + config.getNodeValue(QStringLiteral("//ServerName")) + QLatin1Char(':') +
                config.getNodeValue(QStringLiteral("//PortNumber"));
        text += QStringLiteral("\r\nServlet: ") + config.getNodeValue(QStringLiteral("//ServletRelPath"));
        text += QStringLiteral("\r\nConnection: ") + config.getNodeValue(QStringLiteral("//CONNECTION_ID")) +
                QStringLiteral(", site ") + config.getNodeValue(QStringLiteral("//SITE_ID"));
        text += QStringLiteral("\r\nDefinitions: objects ") + config.getNodeValue(QStringLiteral("//OBJ_DEF_VERSION")) +
                QStringLiteral(", interface ") + config.getNodeValue(QStringLiteral("//UI_DEF_VERSION"));
    } else {
        zyl::logSkippedStep(zyl::lcCore(), "clsAbout:ShowTech", QStringLiteral("the server of the client configuration: ") + errText);
        text += QStringLiteral("\r\nServer: (no client configuration)");
    }
    // qVersion() answers the version of the Qt library loaded at run time, which can differ from
    // the one compiled against.
    text += QStringLiteral("\r\nQt ") + QString::fromLatin1(qVersion()) + QStringLiteral(", ") + QSysInfo::prettyProductName();
    return text;
}

void clsAbout::ShowAbout(const QString& strDisclaimerFile) {
    zyl::MsgBox(aboutText(strDisclaimerFile), zyl::vb::Information, QStringLiteral("About ") + ModGeneral::AppTitle());
}

void clsAbout::ShowTech() {
    zyl::MsgBox(techText(), zyl::vb::Information, QStringLiteral("Technical Support"));
}
