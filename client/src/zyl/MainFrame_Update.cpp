// The client update: when the connection reports that this client is out of date, the
// controller asks the server where the upgrade lies, fetches the update's parameter file and
// starts the update tool of the release folder, then lets the program close.
//
// The update tool "zylupdatetool" is a program of ours (tools/zylupdatetool): it downloads the
// package only from the server of "ClientConfig.xml", checks its SHA-256, unpacks it into a
// staging folder and installs it without ever raising its privileges. No run-as tool and no
// credential file take part: the parameter file carries the package's server path, version
// and hash, never a login.

#include "MainFrame.h"
#include "ObjectAs.h"
#include "IRequest.h"

#include "FrmMain.h"
#include "clsHTTPWrapper2.h"
#include "clsHostServices.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsConfig.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "IComm.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// The host of a configured server name without its scheme ("https://pdm.example.com" ->
// "pdm.example.com"), for comparing it with the host a reply names.
QString updateHostOf(const QString& serverName) {
    const qsizetype schemeEnd = serverName.indexOf(QStringLiteral("://"));
    return (schemeEnd >= 0 ? serverName.mid(schemeEnd + 3) : serverName).trimmed();
}

}  // namespace

// Each of the four elements reads as "" when the reply lacks it: a reply with the upgrade alone
// starts the update tool without a parameter file, and a parameter file offered without an
// upgrade is still fetched (nothing is started then).
// Deviations, for safety: the client version is encoded in the fragment (the original put it
// in unescaped); a reply that names another server or port than the configured one is refused
// with a message and nothing is downloaded (the file transfer would otherwise fetch from
// wherever a reply points); the parameter file is fetched from the configured server (scheme
// included), never from a name of the reply.
void MainFrame::updatesFileExist(QString& strParamsFile, bool& ok) {
    ok = false;
    try {
        const clsConfig config;
        const QString params = QStringLiteral("<PARAMS><ClientVersion>") + zyl::xmlEncode(config.ClientVersion()) +
                               QStringLiteral("</ClientVersion></PARAMS>");
        if (!m_host) {
            m_host = std::make_shared<clsHostServices>();
            m_host->InitRequest();
        }
        IclsRequest* request = zyl::objectAs<IclsRequest>(m_host->objRequest());
        request->setparams(params);
        const QString document = request->buildrequest(QStringLiteral("GetClientUpgrade"));

        clsCommWrapper2 comm;
        if (!comm.SendRequest2(document)) return;
        const std::shared_ptr<QObject> responseObject = comm.Response();
        auto* response = qobject_cast<ICommResponse*>(responseObject.get());
        if (!response) return;
        if (!clsCommWrapper2::IsSuccessCode(response->ResultCode())) return;
        auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(response->MethodResponses().item(1)));
        if (!method) return;

        clsXmlWrapper xml;
        QString errText;
        if (!xml.loadXml(method->Xml(), errText)) return;
        QString values[4];
        const char* const names[4] = {"UpgradeFilePath", "Server", "Port", "AdminFilePath"};
        for (int i = 0; i < 4; ++i) {
            const zyl::XmlNode node = xml.selectSingleNode(QStringLiteral("//") + QLatin1String(names[i]));
            if (!node.isNull()) values[i] = node.text();
        }
        const QString& upgradeFile = values[0];
        const QString& server = values[1];
        const QString& port = values[2];

        const QString configuredHost = updateHostOf(config.ServerName());
        const QString configuredPort = config.PortNumber();
        const bool namesServer = !server.trimmed().isEmpty() || !port.trimmed().isEmpty();
        if (namesServer && (server.trimmed().compare(configuredHost, Qt::CaseInsensitive) != 0 ||
                            zyl::CLng(port.trimmed().isEmpty() ? QStringLiteral("0") : port.trimmed()) != zyl::CLng(configuredPort))) {
            zyl::MsgBox(modGlobals::SharedRes()
                            ? clsWorkspaceMgr::resText(QStringLiteral("MSG_UPDATE_OTHER_SERVER"),
                                                       {server + QLatin1Char(':') + port, configuredHost + QLatin1Char(':') + configuredPort})
                            : QStringLiteral("The update names another server (%1:%2); it is not downloaded.").arg(server, port),
                        zyl::vb::OKOnly | zyl::vb::Exclamation);
            return;
        }

        strParamsFile = values[3];
        if (!strParamsFile.isEmpty()) {
            bool downloaded = false;
            getAdminParamsFile(config.ServerName(), configuredPort, strParamsFile, downloaded);
            if (!downloaded) {
                zyl::MsgBox(QStringLiteral("Failed to download file :") + strParamsFile, zyl::vb::OKOnly);
                return;
            }
        }
        ok = !upgradeFile.trimmed().isEmpty();
    } catch (...) {
        ok = false;
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("MainFrame.updatesFileExist"));
    }
}

void MainFrame::getAdminParamsFile(const QString& strServer, const QString& strPort, QString& strFile, bool& ok) {
    ok = false;
    try {
        const QString local = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("cpauadmin.prm");
        if (QFile::exists(local) && !QFile::remove(local))
            throw zyl::VbError(zyl::err::PermissionDenied, QStringLiteral("Permission denied: ") + local);
        clsHTTPWrapper2 http;
        http.Init();
        http.DownloadFile(strServer, qint32(zyl::CLng(strPort)), strFile, local, true);
        strFile = local;
        ok = QFile::exists(local);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("MainFrame.getAdminParamsFile"));
    }
}

// The original started one of two outside programs: the update tool without arguments, or a
// run-as tool with an encrypted credential file that installed with raised privileges. Here
// there is one tool of ours, started without a shell: with "--params" and the downloaded
// parameter file when there is one, else without arguments (it then fetches the parameter
// file itself from the configured server). A tool that exists but does not start reports
// False with the critical box (the original reported True and the program closed with no
// update running).
void MainFrame::getLatestClientVersion(bool& ok) {
    ok = false;
    try {
        QString paramsFile;
        bool available = false;
        updatesFileExist(paramsFile, available);
        if (!available) return;
        const QString releaseFolder = modEnvironment::GetFolderPath(QStringLiteral("RELEASE_DIR"));
        const QString tool = releaseFolder + updateToolName();
        if (!QFile::exists(tool)) {
            zyl::MsgBox(clsWorkspaceMgr::resText(QStringLiteral("MSG_CAN_NOT_FIND_FILE"), {tool}), zyl::vb::OKOnly);
            return;
        }
        QStringList arguments;
        if (!paramsFile.trimmed().isEmpty()) arguments << QStringLiteral("--params") << paramsFile;
        if (!QProcess::startDetached(tool, arguments, modEnvironment::GetProgramFolder()))
            throw zyl::VbError(zyl::err::FileNotFound, QStringLiteral("The update tool %1 could not be started").arg(tool));
        ok = true;
    } catch (...) {
        ok = false;
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("MainFrame.getLatestClientVersion"));
    }
}
