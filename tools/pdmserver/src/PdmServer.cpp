#include "PdmServer.h"

#include "PasswordHash.h"
#include "SeedLoader.h"
#include "Values.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

namespace pdm {

PdmServer::PdmServer(ServerConfig config, QObject* parent) : QObject(parent), m_config(std::move(config)) {
    m_today = m_config.today;
}

PdmServer::~PdmServer() = default;

QDate PdmServer::today() const { return m_today.isValid() ? m_today : QDate::currentDate(); }

bool PdmServer::start(QString* error) {
    try {
        QString root = m_config.fileRoot;
        if (root.isEmpty()) {
            m_tempRoot = std::make_unique<QTemporaryDir>();
            if (!m_tempRoot->isValid()) {
                *error = QStringLiteral("cannot create a temporary file store");
                return false;
            }
            root = m_tempRoot->path();
        }
        m_files = std::make_unique<FileStore>(root);
        if (m_files->root().isEmpty()) {
            *error = QStringLiteral("cannot use the file store ") + root;
            return false;
        }
        m_db = std::make_unique<Database>(m_config.dbPath);
        for (const QString& sql : Schema::instance().ddl()) m_db->exec(sql);
        m_store = std::make_unique<ObjectStore>(*m_db, Schema::instance());
        if (!m_config.seedPath.isEmpty())
            SeedLoader::load(*m_db, Schema::instance(), m_config.seedPath, m_files->root(), today());
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    HttpLimits limits;
    limits.maxBody = m_config.maxBody;
    m_http = std::make_unique<HttpServer>([this](const HttpRequest& r) { return handle(r); }, limits, this);
    if (!m_http->listen(m_config.address, m_config.port)) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(m_config.address.toString())
                     .arg(m_config.port)
                     .arg(m_http->errorString());
        return false;
    }
    return true;
}

quint16 PdmServer::port() const { return m_http ? m_http->port() : 0; }
QHostAddress PdmServer::address() const { return m_http ? m_http->address() : QHostAddress(); }

HttpResponse PdmServer::handle(const HttpRequest& request) {
    if (request.path == QLatin1String(kServletPath)) {
        if (request.method != "POST") return HttpResponse::text(405, QStringLiteral("use POST"));
        HttpResponse r;
        r.contentType = "text/xml; charset=utf-8";
        r.body = handleProtocol(request);
        return r;
    }
    if (request.path == QLatin1String(kFileTransferPath)) return fileTransfer(request);
    if (request.path == QLatin1String(kTestControlPath) && m_config.testControl) return testControl(request);
    return HttpResponse::text(404, QStringLiteral("not found: ") + request.path);
}

QByteArray PdmServer::handleProtocol(const HttpRequest& http) {
    ReplyDocument reply;
    RequestDocument request;
    QString reason;
    if (!request.parse(http.body, &reason)) {
        reply.setEnvelopeFailure(rc::ERROR, Message{QStringLiteral("E-000001-REQ-MALFORMED"), reason, {}});
        return reply.serialise();
    }
    if (m_blocked) {
        reply.setEnvelopeFailure(
            rc::FAILED, Message{QStringLiteral("E-060006-SERVER_IS_BLOCKED"), QStringLiteral("the server is blocked"), {}});
        return reply.serialise();
    }
    Message refusal;
    std::optional<AuthContext> auth;
    try {
        auth = authenticate(request, &refusal);
    } catch (const std::exception& e) {
        refusal = Message{QStringLiteral("E-000005-SRV-INTERNAL"), QString::fromUtf8(e.what()), {}};
        reply.setEnvelopeFailure(rc::ERROR, refusal);
        return reply.serialise();
    }
    if (!auth) {
        reply.setEnvelopeFailure(rc::FAILED, refusal);
        return reply.serialise();
    }
    if (m_config.verbose) {
        QStringList names;
        for (const MethodCall& m : request.methods()) names << m.name;
        QTextStream(stderr) << "request by " << auth->userName << ": " << names.join(QLatin1Char(',')) << Qt::endl;
    }
    for (const MethodCall& call : request.methods()) runMethod(call, *auth, request.connectInfo(), http, reply);
    return reply.serialise();
}

void PdmServer::runMethod(const MethodCall& call, AuthContext& auth, const ConnectInfo& ci, const HttpRequest& http,
                          ReplyDocument& reply) {
    pugi::xml_node deResult = reply.addMethodResponse(call.methodId, call.name);
    const MethodHandler handler = methodTable().value(call.name);
    if (!handler) {
        reply.finishMethodResponse(deResult, rc::ERROR,
                                   {Message{QStringLiteral("E-000002-REQ-UNKNOWN_METHOD"),
                                            QStringLiteral("the server has no method \"%1\"").arg(call.name), {}}});
        return;
    }
    MethodContext ctx(*this, *m_store, auth, ci, call, http, deResult);
    auto clearResult = [&]() {
        while (deResult.first_child()) deResult.remove_child(deResult.first_child());
    };
    try {
        Transaction tx(*m_db);
        handler(ctx);
        tx.commit();
        reply.finishMethodResponse(deResult, ctx.resultCode, ctx.messages);
    } catch (const MethodFailure& failure) {
        clearResult();
        reply.finishMethodResponse(deResult, failure.resultCode, ctx.messages + QList<Message>{failure.message});
    } catch (const BadCondition& e) {
        clearResult();
        reply.finishMethodResponse(deResult, rc::ERROR,
                                   {Message{QStringLiteral("E-000004-REQ-BAD_CONDITION"), QString::fromUtf8(e.what()), {}}});
    } catch (const std::exception& e) {
        clearResult();
        reply.finishMethodResponse(deResult, rc::ERROR,
                                   {Message{QStringLiteral("E-000005-SRV-INTERNAL"), QString::fromUtf8(e.what()), {}}});
    }
}

std::optional<AuthContext> PdmServer::loadUser(const QString& name, QString* passwordHash) {
    Statement st = m_db->prepare(QStringLiteral(
        "SELECT \"FULL_NAME\",\"USER_TYPE\",\"PASSWORD_HASH\" FROM \"USERS\" WHERE \"USER_NAME\"=?"));
    st.bind(1, name);
    if (!st.step()) return std::nullopt;
    AuthContext auth;
    auth.userName = name;
    auth.fullName = st.text(0);
    auth.userType = st.text(1);
    auth.admin = auth.userType == QLatin1String("GENERAL ADMINISTRATOR");
    if (passwordHash) *passwordHash = st.text(2);
    if (auth.admin) {
        Statement all = m_db->prepare(QStringLiteral("SELECT \"PROJECT_ID\" FROM \"PROJECT\""));
        while (all.step()) auth.memberships.insert(all.text(0), QStringLiteral("MANAGER"));
    } else {
        Statement member = m_db->prepare(
            QStringLiteral("SELECT \"PROJECT_ID\",\"AUTH_LEVEL\" FROM \"PROJECT_MEMBER\" WHERE \"USER_NAME\"=?"));
        member.bind(1, name);
        while (member.step()) auth.memberships.insert(member.text(0), member.text(1));
    }
    return auth;
}

std::optional<AuthContext> PdmServer::authenticate(const RequestDocument& request, Message* refusal) {
    const ConnectInfo& ci = request.connectInfo();
    const bool connect = request.methods().first().name == QLatin1String("Connect");
    std::optional<AuthContext> auth;
    QString sessionProject;
    if (!connect && !ci.sessionId.isEmpty()) {
        const auto it = m_sessions.constFind(ci.sessionId);
        if (it == m_sessions.constEnd()) {
            *refusal = Message{QStringLiteral("E-060002-AUTH-NO_SESSION"), QStringLiteral("the session is unknown or ended"), {}};
            return std::nullopt;
        }
        auth = loadUser(it->userName);
        if (!auth) {
            *refusal = Message{QStringLiteral("E-060002-AUTH-NO_SESSION"), QStringLiteral("the session's user no longer exists"), {}};
            return std::nullopt;
        }
        auth->sessionId = ci.sessionId;
        sessionProject = it->projectId;
    } else if (!ci.userName.isEmpty()) {
        QString hash;
        auth = loadUser(ci.userName, &hash);
        if (!auth || !verifyPassword(ci.password, hash)) {
            *refusal = Message{QStringLiteral("E-060001-AUTH-LOGIN_FAILED"), QStringLiteral("unknown user or wrong password"), {}};
            return std::nullopt;
        }
    } else {
        *refusal = Message{QStringLiteral("E-060002-AUTH-NO_SESSION"),
                           QStringLiteral("the request carries neither a session nor a user name"), {}};
        return std::nullopt;
    }
    auth->currentProject = ci.hasProjectId ? ci.projectId : sessionProject;
    if (!auth->currentProject.isEmpty() && !auth->memberships.contains(auth->currentProject)) {
        *refusal = Message{QStringLiteral("E-140004-NOT_PROJECT_MEMBER"),
                           QStringLiteral("%1 is not a member of the project %2").arg(auth->userName, auth->currentProject), {}};
        return std::nullopt;
    }
    return auth;
}

QString PdmServer::createSession(const AuthContext& auth) {
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    const QString id = QString::fromLatin1(bytes.toHex());
    m_sessions.insert(id, Session{auth.userName, auth.currentProject});
    return id;
}

bool PdmServer::endSession(const QString& sessionId) { return m_sessions.remove(sessionId) > 0; }

bool PdmServer::hasStoreFile(const QString& serverPath) const {
    return m_files && m_files->resolve(serverPath).status == 200;
}

QList<QPair<QString, QString>> PdmServer::downloadFiles() {
    QList<QPair<QString, QString>> files;
    Statement st = m_db->prepare(QStringLiteral("SELECT \"NAME\",\"VERSION\" FROM \"DOWNLOAD_FILE\" ORDER BY \"NAME\""));
    while (st.step()) files.append({st.text(0), st.text(1)});
    return files;
}

HttpResponse PdmServer::fileTransfer(const HttpRequest& request) {
    if (request.method == "POST")
        return HttpResponse::text(501, QStringLiteral("uploads are not taken by this server yet"));
    if (request.method != "GET") return HttpResponse::text(405, QStringLiteral("use GET"));
    const QString path = request.query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
    const FileStore::Resolved r = m_files->resolve(path);
    if (r.status != 200) return HttpResponse::text(r.status, r.reason);
    HttpResponse response;
    response.contentType = "application/octet-stream";
    if (r.area == QLatin1String("download")) {
        Statement st = m_db->prepare(QStringLiteral("SELECT \"CONTENT\" FROM \"DOWNLOAD_FILE\" WHERE \"NAME\"=?"));
        st.bind(1, r.relative);
        if (!st.step()) return HttpResponse::text(404, QStringLiteral("file not found: ") + path);
        response.body = st.blob(0);
        return response;
    }
    if (r.area == QLatin1String("vault")) {
        QString session = QString::fromUtf8(request.header("x-pdm-session"));
        if (session.isEmpty()) session = request.query.queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded);
        if (!m_sessions.contains(session))
            return HttpResponse::text(403, QStringLiteral("a session is needed for ") + path);
    }
    QFile file(r.absolutePath);
    if (!file.open(QIODevice::ReadOnly)) return HttpResponse::text(404, QStringLiteral("file not found: ") + path);
    response.body = file.readAll();
    return response;
}

void PdmServer::reseed() {
    if (m_config.seedPath.isEmpty()) {
        SeedLoader::clear(*m_db, Schema::instance());
        return;
    }
    SeedLoader::load(*m_db, Schema::instance(), m_config.seedPath, m_files->root(), today());
}

HttpResponse PdmServer::testControl(const HttpRequest& request) {
    if (request.method != "POST") return HttpResponse::text(405, QStringLiteral("use POST"));
    const QString command = QString::fromUtf8(request.body).trimmed();
    if (command == QLatin1String("block")) {
        m_blocked = true;
    } else if (command == QLatin1String("unblock")) {
        m_blocked = false;
    } else if (command == QLatin1String("engine off")) {
        m_engineOn = false;
    } else if (command == QLatin1String("engine on")) {
        m_engineOn = true;
    } else if (command == QLatin1String("reseed")) {
        try {
            reseed();
        } catch (const std::exception& e) {
            return HttpResponse::text(500, QString::fromUtf8(e.what()));
        }
    } else if (command.startsWith(QLatin1String("today "))) {
        const auto date = parseWireDate(command.mid(6));
        if (!date) return HttpResponse::text(400, QStringLiteral("not a date MM/DD/YYYY: ") + command.mid(6));
        m_today = *date;
    } else {
        return HttpResponse::text(400, QStringLiteral("unknown command: ") + command);
    }
    return HttpResponse::text(200, QStringLiteral("OK"));
}

}  // namespace pdm
