// zylupdatetool: installs a newer client from the user's own PDM server.
//
//   zylupdatetool [--params FILE] [--install DIR] [--staging DIR] [--config FILE]
//
// --params   the update's parameter file (docs/FORMATS.md, "Update parameter file"); without
//            it the tool fetches "/upgrade/cpauadmin.prm" from the configured server.
// --install  the installation to replace (default: the folder of this program).
// --staging  where the package is downloaded and unpacked (default: the per-user temporary
//            folder's "zylupdate/").
// --config   the client configuration naming the server (default: the per-user
//            "ClientConfig.xml").
//
// The package comes only from the server of the client configuration, is checked against the
// parameter file's SHA-256, unpacked into the staging folder with every member checked, and
// installed without raising privileges. Nothing from the package is ever run.
// Exit codes: 0 installed; 1 a download or file failed; 2 the parameters, hash or archive
// were refused; 3 the installation is not writable (an administrator must install it).

#include "UpdatePackage.h"

#include "modEnvironment.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

void say(const QString& text) { std::fprintf(stdout, "%s\n", qPrintable(text)); std::fflush(stdout); }
int refuse(int code, const QString& text) {
    std::fprintf(stderr, "zylupdatetool: %s\n", qPrintable(text));
    return code;
}

struct ConfiguredServer {
    QString name;  // may carry its scheme
    QString port;
};

bool readServer(const QString& path, ConfiguredServer& server) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("ServerName")) server.name = xml.readElementText().trimmed();
        else if (xml.name() == QLatin1String("PortNumber")) server.port = xml.readElementText().trimmed();
    }
    return !xml.hasError() && !server.name.isEmpty();
}

// The file-transfer address of a server path on the configured server.
QUrl transferUrl(const ConfiguredServer& server, const QString& serverPath) {
    QString base = server.name;
    if (!base.contains(QStringLiteral("://"))) base = QStringLiteral("http://") + base;
    QUrl url(base);
    bool ok = false;
    const int port = server.port.toInt(&ok);
    if (ok && port > 0) url.setPort(port);
    url.setPath(QStringLiteral("/FileTransfer/file_transfer"));
    url.setQuery(QStringLiteral("path=") + QString::fromLatin1(QUrl::toPercentEncoding(serverPath)));
    return url;
}

bool download(QNetworkAccessManager& network, const QUrl& url, const QString& target, QString* error) {
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return (*error = QStringLiteral("cannot write ") + target, false);
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] { out.write(reply->readAll()); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    out.write(reply->readAll());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status == 200;
    if (!ok) *error = QStringLiteral("download of %1 failed: %2").arg(url.toString(), reply->errorString());
    reply->deleteLater();
    if (!ok) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) return (*error = QStringLiteral("cannot write ") + target, false);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zylupdatetool"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Installs a newer client from the configured PDM server."));
    parser.addHelpOption();
    const QCommandLineOption paramsOption(QStringLiteral("params"), QStringLiteral("The update's parameter file."), QStringLiteral("file"));
    const QCommandLineOption installOption(QStringLiteral("install"), QStringLiteral("The installation to replace."), QStringLiteral("dir"));
    const QCommandLineOption stagingOption(QStringLiteral("staging"), QStringLiteral("The staging folder."), QStringLiteral("dir"));
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("The client configuration."), QStringLiteral("file"));
    parser.addOptions({paramsOption, installOption, stagingOption, configOption});
    parser.process(app);

    const QString installation = parser.isSet(installOption) ? parser.value(installOption) : QCoreApplication::applicationDirPath();
    const QString staging = QDir::cleanPath(parser.isSet(stagingOption)
                                                ? parser.value(stagingOption)
                                                : modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")) + QStringLiteral("zylupdate"));
    const QString configFile = parser.isSet(configOption)
                                   ? parser.value(configOption)
                                   : modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml");
    if (!QDir().mkpath(staging)) return refuse(1, QStringLiteral("cannot make the staging folder ") + staging);
    ConfiguredServer server;
    if (!readServer(configFile, server)) return refuse(1, QStringLiteral("no server in ") + configFile);
    const QUrl probe = transferUrl(server, QStringLiteral("/"));
    if (probe.scheme() == QLatin1String("http") && probe.host() != QLatin1String("127.0.0.1") &&
        probe.host() != QLatin1String("localhost") && probe.host() != QLatin1String("::1"))
        say(QStringLiteral("Warning: %1 is reached over plain http; use an https:// server name.").arg(probe.host()));

    QNetworkAccessManager network;
    QString error;
    QString paramsFile = parser.value(paramsOption);
    if (paramsFile.isEmpty()) {
        paramsFile = QDir(staging).filePath(QStringLiteral("cpauadmin.prm"));
        if (!download(network, transferUrl(server, QStringLiteral("/upgrade/cpauadmin.prm")), paramsFile, &error)) return refuse(1, error);
    }
    QFile paramsText(paramsFile);
    if (!paramsText.open(QIODevice::ReadOnly)) return refuse(1, QStringLiteral("cannot read ") + paramsFile);
    zylupdate::UpdateParams params;
    if (!zylupdate::readUpdateParams(paramsText.readAll(), params, &error)) return refuse(2, error);

    const QString package = QDir(staging).filePath(QStringLiteral("package.zip"));
    say(QStringLiteral("Downloading version %1 from %2").arg(params.version, probe.host()));
    if (!download(network, transferUrl(server, params.package), package, &error)) return refuse(1, error);
    const QString actual = zylupdate::sha256OfFile(package);
    if (actual != params.sha256) {
        QFile::remove(package);
        return refuse(2, QStringLiteral("the package's SHA-256 %1 differs from the expected %2; it was deleted").arg(actual, params.sha256));
    }
    const QString files = QDir(staging).filePath(QStringLiteral("files"));
    QDir(files).removeRecursively();
    zylupdate::UpdateArchive archive;
    if (!archive.open(package, &error) || !archive.extractTo(files, &error)) {
        QDir(files).removeRecursively();
        return refuse(2, QStringLiteral("the package is refused: ") + error);
    }
    switch (zylupdate::installStaged(files, installation, &error)) {
    case zylupdate::InstallResult::Installed:
        QDir(files).removeRecursively();
        say(QStringLiteral("Version %1 is installed in %2.").arg(params.version, installation));
        return 0;
    case zylupdate::InstallResult::NotWritable:
        return refuse(3, QStringLiteral("%1. An administrator must install version %2; the verified package lies at %3.")
                             .arg(error, params.version, package));
    case zylupdate::InstallResult::Failed:
        break;
    }
    return refuse(1, error);
}
