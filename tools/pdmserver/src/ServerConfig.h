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
    // After the data set (if any): the folder whose files replace the download files, so a
    // database kept from an earlier run serves the current ones.
    QString downloadsPath;
    QString fileRoot;               // the file store; a temporary folder when not given
    QDate today;                    // fixed day; the system's when invalid
    QString requiredClientVersion;  // clients below it are offered an upgrade
    bool testControl = false;
    qint64 maxBody = 16 * 1024 * 1024;
    // Bytes of staged uploads one user's sessions keep at once (--staging-quota); 0: four
    // times the largest body. A staged file unclaimed this long is removed (--staged-for).
    qint64 stagingQuota = 0;
    qint64 stagedForMs = 60LL * 60 * 1000;
    bool verbose = false;
    int workers = 0;               // threads running requests; 0: by the machine's cores (2 to 8)
    int idleTimeoutMs = 60000;     // see HttpLimits::idleTimeoutMs
    int maxConnections = 0;        // open connections at most; 0: by the descriptor limit (at most 4096)
    // Another address than loopback is refused unless this is set (--allow-remote):
    // passwords and data travel in clear over plain HTTP.
    bool allowRemote = false;
    qint64 sessionIdleMs = 8LL * 60 * 60 * 1000;  // a session unused this long has ended
    int sessionsPerUser = 16;                      // a user's further session ends the oldest
    // Failed password checks taken at full speed per user name (and four times as many
    // per client address) before each further one must wait: first this delay, doubled
    // with each failure, up to 32 times it.
    int loginFreeFailures = 5;
    int loginDelayMs = 1000;
    // Requests of one user under way at once (--requests-per-user); the user's further
    // requests wait for one of them to be answered. 0: half the workers, at least one.
    int requestsPerUser = 0;
    RequestLimits limits;
    bool hashPassword = false;  // --hash-password: print the stored form of a password read from stdin
    // --end-with-stdin: the server ends when its standard input reaches its end, which happens
    // when the program that started it with a pipe there ends, however it ends (a test killed
    // by a crash or a sanitizer report leaves no server behind).
    bool endWithStdin = false;
    int generateStructure = 0;  // --generate-structure N: print a data set with a structure of N rows
    bool help = false;
};

// Parses the arguments (without the program name); nothing and a reason on a bad line.
std::optional<ServerConfig> parseCommandLine(const QStringList& args, QString* error);
QString usageText();
// What the operator must be told at start (a listening address that is not loopback).
QStringList startupWarnings(const ServerConfig& config);

}  // namespace pdm
