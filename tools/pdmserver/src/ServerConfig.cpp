#include "ServerConfig.h"

#include "Values.h"

namespace pdm {

QString usageText() {
    return QStringLiteral(
        "usage: pdmserver [options]\n"
        "  --address ADDR          listen address (default 127.0.0.1)\n"
        "  --port N                port; 0 picks a free one (default 8080)\n"
        "  --db FILE               SQLite database file (default: in memory)\n"
        "  --seed FILE             load this data set at start (replaces the data)\n"
        "  --files DIR             the file store for transfers (default: a temporary folder)\n"
        "  --today MM/DD/YYYY      fix the server's day\n"
        "  --client-version V      the client version required; older clients get an upgrade\n"
        "  --max-body BYTES        largest request body taken (default 16777216)\n"
        "  --workers N             threads running requests (default: by the cores, 2 to 8)\n"
        "  --idle-timeout MS       close a connection idle, or sending one request, this long (default 60000)\n"
        "  --limit NAME=N          a request limit: depth, methods, fields, conditions, reply (bytes)\n"
        "  --test-control          accept test-control commands on /pdm/test-control\n"
        "  --verbose               log each request's method names to stderr\n"
        "  --hash-password         read a password from stdin, print its stored form, exit\n"
        "The first output line is \"pdmserver listening on ADDR:PORT\".\n");
}

std::optional<ServerConfig> parseCommandLine(const QStringList& args, QString* error) {
    ServerConfig config;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                *error = a + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == QLatin1String("--address")) {
            const auto v = value();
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
        } else if (a == QLatin1String("--files")) {
            const auto v = value();
            if (!v) return std::nullopt;
            config.fileRoot = *v;
        } else if (a == QLatin1String("--today")) {
            const auto v = value();
            if (!v) return std::nullopt;
            const auto date = parseWireDate(*v);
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
            config.maxBody = v->toLongLong(&ok);
            if (!ok || config.maxBody < 1) {
                *error = QStringLiteral("not a size: ") + *v;
                return std::nullopt;
            }
        } else if (a == QLatin1String("--workers") || a == QLatin1String("--idle-timeout")) {
            const auto v = value();
            if (!v) return std::nullopt;
            bool ok = false;
            const int n = v->toInt(&ok);
            if (!ok || n < 1 || (a == QLatin1String("--workers") && n > 64)) {
                *error = QStringLiteral("not a valid value for %1: %2").arg(a, *v);
                return std::nullopt;
            }
            (a == QLatin1String("--workers") ? config.workers : config.idleTimeoutMs) = n;
        } else if (a == QLatin1String("--limit")) {
            const auto v = value();
            if (!v) return std::nullopt;
            if (!setRequestLimit(config.limits, *v, error)) return std::nullopt;
        } else if (a == QLatin1String("--test-control")) {
            config.testControl = true;
        } else if (a == QLatin1String("--verbose")) {
            config.verbose = true;
        } else if (a == QLatin1String("--hash-password")) {
            config.hashPassword = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            config.help = true;
        } else {
            *error = QStringLiteral("unknown option: ") + a;
            return std::nullopt;
        }
    }
    return config;
}

}  // namespace pdm
