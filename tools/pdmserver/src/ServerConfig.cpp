/*
 * Turns the argument list into a ServerConfig in one pass from left to right, starting from the
 * defaults in the struct, and gives up at the first bad argument with a reason in *error. Options
 * that take a value fetch it through one local lambda, which also moves the loop past it. The rule
 * that joins two options, the listen address and --allow-remote, is checked after the loop, so
 * their order on the line does not matter. The usage text and the start warnings are returned as
 * text and nothing is printed here.
 */
#include "ServerConfig.h"

#include "Values.h"

namespace pdm {

// Defaults and bounds stand here as literals, so a change in ServerConfig or in the checks of
// parseCommandLine has to be repeated here: 16777216 is maxBody's 16 * 1024 * 1024, and 28800000
// is sessionIdleMs's 8 * 60 * 60 * 1000.
QString usageText() {
    return QStringLiteral(
        "usage: pdmserver [options]\n"
        "  --address ADDR          listen address (default 127.0.0.1); not loopback only with --allow-remote\n"
        "  --allow-remote          accept a listen address that is not loopback (passwords travel in clear)\n"
        "  --port N                port; 0 picks a free one (default 8080)\n"
        "  --db FILE               SQLite database file (default: in memory)\n"
        "  --seed FILE             load this data set at start (replaces the data)\n"
        "  --downloads DIR         serve this folder's files as the download files (the data stays)\n"
        "  --files DIR             the file store for transfers (default: a temporary folder)\n"
        "  --today MM/DD/YYYY      fix the server's day\n"
        "  --client-version V      the client version required; older clients get an upgrade\n"
        "  --max-body BYTES        largest request body taken (default 16777216)\n"
        "  --staging-quota BYTES   staged uploads one user keeps at once (default: four times --max-body)\n"
        "  --staged-for MS         a staged upload unclaimed this long is removed (default 3600000, an hour)\n"
        "  --workers N             threads running requests (default: by the cores, 2 to 8),\n"
        "                          and one more kept for short requests\n"
        "  --idle-timeout MS       close a connection idle, or sending one request, this long (default 60000)\n"
        "  --max-connections N     open connections at most (default: by the descriptor limit, at most 4096)\n"
        "  --session-idle MS       a session unused this long has ended (default 28800000, 8 hours)\n"
        "  --sessions-per-user N   sessions of one user at most; a new one ends the oldest (default 16)\n"
        "  --login-failures N      failed logins per user name answered at once (default 5; four times as\n"
        "                          many per client address); later wrong passwords are answered late\n"
        "  --login-delay MS        the first late answer's delay, doubled each time, up to 32 times (default 1000)\n"
        "  --requests-per-user N   requests of one user under way at once; more wait (default: half the workers)\n"
        "  --limit NAME=N          a request limit: depth, methods, fields, conditions, reply (bytes), steps,\n"
        "                          pattern (bytes)\n"
        "  --test-control          accept test-control commands on /pdm/test-control\n"
        "  --verbose               log each request's method names to stderr\n"
        "  --hash-password         read a password from stdin, print its stored form, exit\n"
        "  --end-with-stdin        end when standard input closes (the starting program ended)\n"
        "  --generate-structure N  print a data set with an item structure of N rows (the users anna and\n"
        "                          ben, passwords \"{user}-pw\"; README, \"Data sets\"), exit\n"
        "The first output line is \"pdmserver listening on ADDR:PORT\".\n");
}

// `error` is written without a null test, so the caller must pass a valid pointer. Option names
// must match exactly: "--port=80" is an unknown option, "--port 80" is right. When an option that
// sets one field is repeated, the last value wins.
std::optional<ServerConfig> parseCommandLine(const QStringList& args, QString* error) {
    ServerConfig config;
    for (int i = 0; i < args.size(); ++i) {
        // Bound to the list's element, not to the index: after value() has moved i on, `a` is
        // still the option's name, which the messages and the shared branches below rely on.
        const QString& a = args[i];
        // Captures i by reference, so a value taken is skipped by the loop and not read as an
        // option. The next argument is taken whatever it looks like: "--db --verbose" names a
        // database file "--verbose".
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                *error = a + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == QLatin1String("--address")) {
            const auto v = value();
            // value() has already written the reason, so the branches only have to return.
            if (!v) return std::nullopt;
            if (!config.address.setAddress(*v)) {
                *error = QStringLiteral("not an address: ") + *v;
                return std::nullopt;
            }
        } else if (a == QLatin1String("--port")) {
            const auto v = value();
            if (!v) return std::nullopt;
            bool ok = false;
            const uint port = v->toUInt(&ok);
            // `ok` has to be tested because a failed conversion gives 0, which is a valid port
            // here. The range is tested before the narrowing below: 65536 cast to quint16 would
            // become 0 and pick a free port.
            if (!ok || port > 65535) {
                *error = QStringLiteral("not a port: ") + *v;
                return std::nullopt;
            }
            config.port = quint16(port);
        } else if (a == QLatin1String("--db")) {
            const auto v = value();
            if (!v) return std::nullopt;
            config.dbPath = *v;
        } else if (a == QLatin1String("--seed")) {
            const auto v = value();
            if (!v) return std::nullopt;
            config.seedPath = *v;
        } else if (a == QLatin1String("--downloads")) {
            const auto v = value();
            if (!v) return std::nullopt;
            config.downloadsPath = *v;
        } else if (a == QLatin1String("--files")) {
            const auto v = value();
            if (!v) return std::nullopt;
            config.fileRoot = *v;
        } else if (a == QLatin1String("--today")) {
            const auto v = value();
            if (!v) return std::nullopt;
            const auto date = parseWireDate(*v);
            // A bad date must stop the start: an invalid QDate in config.today stands for the
            // system's day.
            if (!date) {
                *error = QStringLiteral("not a date MM/DD/YYYY: ") + *v;
                return std::nullopt;
            }
            config.today = *date;
        } else if (a == QLatin1String("--client-version")) {
            const auto v = value();
            if (!v) return std::nullopt;
            config.requiredClientVersion = *v;
        } else if (a == QLatin1String("--max-body")) {
            const auto v = value();
            if (!v) return std::nullopt;
            bool ok = false;
            // The field is set before it is checked, but a bad value goes no further, since the
            // return drops the whole config.
            config.maxBody = v->toLongLong(&ok);
            if (!ok || config.maxBody < 1) {
                *error = QStringLiteral("not a size: ") + *v;
                return std::nullopt;
            }
        } else if (a == QLatin1String("--workers") || a == QLatin1String("--idle-timeout") ||
                   a == QLatin1String("--max-connections") || a == QLatin1String("--sessions-per-user") ||
                   a == QLatin1String("--login-failures") || a == QLatin1String("--login-delay") ||
                   a == QLatin1String("--requests-per-user")) {
            const auto v = value();
            if (!v) return std::nullopt;
            bool ok = false;
            // These fields are ints, and a number beyond the int range fails the conversion. Zero
            // is refused below, so the 0 that means "work it out" for workers, maxConnections and
            // requestsPerUser can only come from leaving the option out.
            const int n = v->toInt(&ok);
            // Two of the options have an upper bound too: 64 threads, and an hour for the first
            // login delay. Doubled up to 32 times, that hour is 115200000 ms, which still fits an
            // int.
            if (!ok || n < 1 || (a == QLatin1String("--workers") && n > 64) || (a == QLatin1String("--login-delay") && n > 3600000)) {
                *error = QStringLiteral("not a valid value for %1: %2").arg(a, *v);
                return std::nullopt;
            }
            // The last else stands for --login-delay. An option added to the shared condition
            // above needs its own line here, or its value would land in loginDelayMs.
            if (a == QLatin1String("--workers")) config.workers = n;
            else if (a == QLatin1String("--idle-timeout")) config.idleTimeoutMs = n;
            else if (a == QLatin1String("--max-connections")) config.maxConnections = n;
            else if (a == QLatin1String("--sessions-per-user")) config.sessionsPerUser = n;
            else if (a == QLatin1String("--login-failures")) config.loginFreeFailures = n;
            else if (a == QLatin1String("--requests-per-user")) config.requestsPerUser = n;
            else config.loginDelayMs = n;
        } else if (a == QLatin1String("--staging-quota") || a == QLatin1String("--staged-for")) {
            const auto v = value();
            if (!v) return std::nullopt;
            bool ok = false;
            // Read as 64 bits because sizes and times may pass the int range: 4294967296 (4 GiB)
            // is a valid quota. As 0 is refused, a stagingQuota of 0, four times the largest body,
            // is only ever the default.
            const qint64 n = v->toLongLong(&ok);
            if (!ok || n < 1) {
                *error = QStringLiteral("not a valid value for %1: %2").arg(a, *v);
                return std::nullopt;
            }
            if (a == QLatin1String("--staging-quota")) config.stagingQuota = n;
            else config.stagedForMs = n;
        } else if (a == QLatin1String("--session-idle")) {
            const auto v = value();
            if (!v) return std::nullopt;
            bool ok = false;
            config.sessionIdleMs = v->toLongLong(&ok);
            // With an expiry of 0, SessionStore::find would end a session one millisecond after
            // its last use.
            if (!ok || config.sessionIdleMs < 1) {
                *error = QStringLiteral("not a valid value for %1: %2").arg(a, *v);
                return std::nullopt;
            }
        } else if (a == QLatin1String("--allow-remote")) {
            config.allowRemote = true;
        } else if (a == QLatin1String("--limit")) {
            const auto v = value();
            if (!v) return std::nullopt;
            // Changes the limits in place and writes its own reason on failure. --limit may be
            // given several times, each with its own NAME=N.
            if (!setRequestLimit(config.limits, *v, error)) return std::nullopt;
        } else if (a == QLatin1String("--test-control")) {
            config.testControl = true;
        } else if (a == QLatin1String("--verbose")) {
            config.verbose = true;
        } else if (a == QLatin1String("--hash-password")) {
            // Only a flag: parsing goes on, so a mistake later on the line is still reported.
            config.hashPassword = true;
        } else if (a == QLatin1String("--end-with-stdin")) {
            config.endWithStdin = true;
        } else if (a == QLatin1String("--generate-structure")) {
            const auto v = value();
            if (!v) return std::nullopt;
            bool ok = false;
            config.generateStructure = v->toInt(&ok);
            // The upper bound matters for memory: StructureSeed::generate reserves 360 bytes a
            // row, some 3.6 GB for 10,000,000 rows.
            if (!ok || config.generateStructure < 1 || config.generateStructure > 10000000) {
                *error = QStringLiteral("not a number of rows (1 to 10,000,000): ") + *v;
                return std::nullopt;
            }
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Does not end the loop either: "--help --nonsense" gives the error for the unknown
            // option, not a config with help set.
            config.help = true;
        } else {
            *error = QStringLiteral("unknown option: ") + a;
            // A stray word without dashes ends here too, as there are no positional arguments.
            return std::nullopt;
        }
    }
    // Passwords and data travel in clear over plain HTTP: an address other machines can
    // reach is taken only when asked for in so many words.
    if (!config.address.isLoopback() && !config.allowRemote) {
        *error = QStringLiteral("refusing to listen on %1, which is not a loopback address: passwords and data would "
                                "travel in clear over the network; give --allow-remote if that is wanted")
                     .arg(config.address.toString());
        return std::nullopt;
    }
    return config;
}

// Gives an empty list when there is nothing to tell. For a config from parseCommandLine, an
// address that is not loopback implies allowRemote, so this warns about a choice already
// permitted.
QStringList startupWarnings(const ServerConfig& config) {
    QStringList warnings;
    // Judged by the address alone: --allow-remote with a loopback address gives no warning.
    if (!config.address.isLoopback())
        warnings << QStringLiteral("listening on %1, which is not a loopback address: passwords and data travel in "
                                   "clear over plain HTTP to anyone who can reach it")
                        .arg(config.address.toString());
    return warnings;
}

}  // namespace pdm
