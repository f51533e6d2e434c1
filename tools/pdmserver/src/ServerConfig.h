#pragma once
// The command line of the server.

#include "Limits.h"

#include <QDate>
#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>

namespace pdm {

struct ServerConfig {
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 8080;
    QString dbPath = QStringLiteral(":memory:");
    QString seedPath;               // loaded at start when given (the data is replaced)
    QString fileRoot;               // the file store; a temporary folder when not given
    QDate today;                    // fixed day; the system's when invalid
    QString requiredClientVersion;  // clients below it are offered an upgrade
    bool testControl = false;
    qint64 maxBody = 16 * 1024 * 1024;
    bool verbose = false;
    int workers = 0;               // threads running requests; 0: by the machine's cores (2 to 8)
    int idleTimeoutMs = 60000;     // see HttpLimits::idleTimeoutMs
    RequestLimits limits;
    bool hashPassword = false;  // --hash-password: print the stored form of a password read from stdin
    bool help = false;
};

// Parses the arguments (without the program name); nothing and a reason on a bad line.
std::optional<ServerConfig> parseCommandLine(const QStringList& args, QString* error);
QString usageText();

}  // namespace pdm
