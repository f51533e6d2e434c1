// pdmserver: the loopback PDM server. See tools/pdmserver/README.md.

#include "PasswordHash.h"
#include "PdmServer.h"
#include "ServerConfig.h"
#include "StructureSeed.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// SIGTERM and SIGINT end the event loop through a socket pair, so the server stops
// cleanly (the temporary file store is removed, the database closed).
int g_signalFds[2] = {-1, -1};
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalFds[0], &byte, 1);
}
}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // The memory of a large reply is taken again by the next one: the pieces of a reply (16 MB
    // each, ReplyBudget) come from the heap instead of a mapping of their own, and up to 64 MB
    // freed at the heap's top stay there. Each mapping given back had to be faulted in and
    // zeroed anew by the next large reply (a tenth of the server's time for the tree of every
    // level of 100,000 rows).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const auto config = pdm::parseCommandLine(app.arguments().mid(1), &error);
    if (!config) {
        err << "pdmserver: " << error << "\n" << pdm::usageText();
        return 2;
    }
    if (config->help) {
        out << pdm::usageText();
        return 0;
    }
    if (config->hashPassword) {
        QTextStream in(stdin);
        const QString password = in.readLine();
        out << pdm::hashPassword(password) << "\n";
        return 0;
    }
    if (config->generateStructure > 0) {
        // The sample's convention: each user's password is "{user}-pw".
        QList<pdm::StructureSeedUser> users;
        for (const char* name : {"anna", "ben"})
            users.append({name, pdm::hashPassword(QString::fromLatin1(name) + QStringLiteral("-pw")).toUtf8()});
        const QByteArray seed = pdm::StructureSeed::generate({config->generateStructure}, users);
        out.flush();
        return std::fwrite(seed.constData(), 1, size_t(seed.size()), stdout) == size_t(seed.size()) ? 0 : 1;
    }
    for (const QString& warning : pdm::startupWarnings(*config)) err << "pdmserver: warning: " << warning << Qt::endl;
    pdm::PdmServer server(*config);
    if (!server.start(&error)) {
        err << "pdmserver: " << error << "\n";
        return 1;
    }
    out << "pdmserver listening on " << server.address().toString() << ":" << server.port() << Qt::endl;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) == 0) {
        auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }
    if (config->endWithStdin) {
        // Whatever arrives is read and dropped; the end of the input (or an error reading it)
        // ends the server as SIGTERM does.
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &app, [input] {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n > 0 || (n < 0 && errno == EINTR)) return;
            input->setEnabled(false);
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
