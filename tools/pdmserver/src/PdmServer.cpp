#include "PdmServer.h"

#include "Carrier.h"
#include "Limits.h"
#include "PasswordHash.h"
#include "SeedLoader.h"
#include "ServerLog.h"
#include "Values.h"

#include <QFile>
#include <QRandomGenerator>
#include <QThread>

namespace pdm {

namespace {
const QString kInternalText = QStringLiteral("the server failed inside the method; its data is as before");
}

PdmServer::PdmServer(ServerConfig config, QObject* parent) : QObject(parent), m_config(std::move(config)) {
    if (m_config.today.isValid()) m_todayJulian = m_config.today.toJulianDay();
}

PdmServer::~PdmServer() {
    stopWorkers();
    m_http.reset();
}

QDate PdmServer::today() const {
    const qint64 julian = m_todayJulian.load();
    return julian ? QDate::fromJulianDay(julian) : QDate::currentDate();
}

bool PdmServer::open(QString* error, bool singleConnection) {
    try {
        setRequestLimits(m_config.limits);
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
        m_dbPath = m_config.dbPath;
        if (m_dbPath == QLatin1String(":memory:") && !singleConnection) {
            m_tempDb = std::make_unique<QTemporaryDir>();
            if (!m_tempDb->isValid()) {
                *error = QStringLiteral("cannot create a temporary folder for the database");
                return false;
            }
            m_dbPath = m_tempDb->filePath(QStringLiteral("pdm.sqlite"));
        }
        m_primary = openWorker();
        for (const QString& sql : Schema::instance().ddl()) m_primary->db->exec(sql);
        if (!m_config.seedPath.isEmpty())
            SeedLoader::load(*m_primary->db, Schema::instance(), m_config.seedPath, m_files->root(), today());
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

std::unique_ptr<Worker> PdmServer::openWorker() {
    auto worker = std::make_unique<Worker>();
    worker->db = std::make_unique<Database>(m_dbPath);
    worker->store = std::make_unique<ObjectStore>(*worker->db, Schema::instance());
    return worker;
}

bool PdmServer::start(QString* error) {
    if (!open(error)) return false;
    try {
        int count = m_config.workers;
        if (count < 1) count = qBound(2, QThread::idealThreadCount(), 8);
        startWorkers(count);
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    HttpLimits limits;
    limits.maxBody = m_config.maxBody;
    limits.idleTimeoutMs = m_config.idleTimeoutMs;
    m_http = std::make_unique<HttpServer>(
        [this](const HttpRequest& r, HttpServer::Responder respond) { dispatch(r, std::move(respond)); }, limits, this);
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

// ---- the pool ----------------------------------------------------------------------

void PdmServer::startWorkers(int count) {
    for (int i = 0; i < count; ++i) {
        m_workers.push_back(openWorker());
        m_waiting.push_back(std::make_unique<Waiting>());
    }
    for (int i = 0; i < count; ++i) m_threads.emplace_back([this, i] { workerLoop(i); });
}

void PdmServer::stopWorkers() {
    {
        std::lock_guard lock(m_queueMutex);
        m_stopping = true;
        for (const auto& w : m_waiting) {
            w->woken = true;
            w->wake.notify_one();
        }
    }
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
    m_workers.clear();
    m_waiting.clear();
}

void PdmServer::workerLoop(int index) {
    Worker& worker = *m_workers[size_t(index)];
    Waiting& waiting = *m_waiting[size_t(index)];
    std::unique_lock lock(m_queueMutex);
    while (!m_stopping) {
        if (m_queue.empty()) {
            m_idle.push_back(index);
            waiting.wake.wait(lock, [&] { return waiting.woken; });
            waiting.woken = false;
            continue;
        }
        std::function<void(Worker&)> job = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        try {
            job(worker);
        } catch (const std::exception& e) {
            qCWarning(lcServer) << "PdmServer:workerLoop: a job failed:" << e.what();
        } catch (...) {
            qCWarning(lcServer) << "PdmServer:workerLoop: a job failed";
        }
        lock.lock();
    }
}

void PdmServer::dispatch(const HttpRequest& request, HttpServer::Responder respond) {
    auto job = [this, request, respond = std::move(respond)](Worker& worker) {
        HttpResponse response;
        try {
            response = handle(request, worker);
        } catch (const std::exception& e) {
            qCWarning(lcServer) << "PdmServer:handle:" << request.path << e.what();
            response = HttpResponse::text(500, QStringLiteral("internal error"));
            response.close = true;
        }
        respond(std::move(response));
    };
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(std::move(job));
    if (!m_idle.empty()) {
        Waiting& w = *m_waiting[size_t(m_idle.back())];
        m_idle.pop_back();
        w.woken = true;
        w.wake.notify_one();
    }
}

// ---- requests ----------------------------------------------------------------------

HttpResponse PdmServer::handle(const HttpRequest& request, Worker& worker) {
    if (request.path == QLatin1String(kTestControlPath) && m_config.testControl) return testControl(request, worker);
    std::shared_lock data(m_dataLock);
    if (request.path == QLatin1String(kServletPath)) {
        if (request.method != "POST") return HttpResponse::text(405, QStringLiteral("use POST"));
        HttpResponse r;
        r.contentType = "text/xml; charset=utf-8";
        r.body = handleProtocol(request, worker);
        return r;
    }
    if (request.path == QLatin1String(kFileTransferPath)) return fileTransfer(request, worker);
    return HttpResponse::text(404, QStringLiteral("not found: ") + request.path);
}

QByteArray PdmServer::handleProtocol(const HttpRequest& http, Worker& worker) {
    ReplyDocument reply;
    RequestDocument request;
    QString reason;
    if (!request.parse(http.body, &reason)) {
        reply.setEnvelopeFailure(rc::ERROR, Message{request.refusalCode(), reason, {}});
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
        auth = authenticate(*worker.db, request, &refusal);
    } catch (const std::exception& e) {
        qCWarning(lcServer) << "PdmServer:authenticate:" << e.what();
        reply.setEnvelopeFailure(rc::ERROR, Message{QStringLiteral("E-000005-SRV-INTERNAL"), kInternalText, {}});
        return reply.serialise();
    }
    if (!auth) {
        reply.setEnvelopeFailure(rc::FAILED, refusal);
        return reply.serialise();
    }
    if (m_config.verbose) {
        QStringList names;
        for (const MethodCall& m : request.methods()) names << m.name;
        qCInfo(lcServer).noquote() << "request by" << auth->userName << ":" << names.join(QLatin1Char(','));
    }
    ReplyBudget budget(requestLimits().maxReplyBytes);
    const ReplyBudget::Scope scope(budget);
    // The methods a carrier holds count against the request's limit of methods.
    int methodsLeft = requestLimits().maxMethods - int(request.methods().size());
    for (const MethodCall& call : request.methods()) {
        if (methodTable().value(call.name).carrier)
            runCarrier(call, *auth, request.connectInfo(), http, worker, reply, methodsLeft);
        else
            runMethod(call, *auth, request.connectInfo(), http, worker, reply);
    }
    return reply.serialise();
}

// A carrier answers with one method response per method of its body, each run as a method
// of the request itself (its own transaction), and none of its own; a body that cannot be
// read is the carrier's one response, and none of its methods runs.
void PdmServer::runCarrier(const MethodCall& carrier, AuthContext& auth, const ConnectInfo& ci,
                           const HttpRequest& http, Worker& worker, ReplyDocument& reply, int& methodsLeft) {
    CarrierBody body;
    Message refusal;
    bool read = false;
    if (carrier.badValue.isEmpty())
        read = body.read(carrier, methodsLeft, &refusal);
    else
        refusal = Message{QString::fromLatin1(kCodeBadValue), carrier.badValue, {}};
    if (!read) {
        pugi::xml_node deResult = reply.addMethodResponse(carrier.methodId, carrier.name);
        reply.finishMethodResponse(deResult, rc::ERROR, {refusal});
        return;
    }
    methodsLeft -= int(body.methods().size());
    for (const MethodCall& inner : body.methods()) runMethod(inner, auth, ci, http, worker, reply);
}

void PdmServer::runMethod(const MethodCall& call, AuthContext& auth, const ConnectInfo& ci, const HttpRequest& http,
                          Worker& worker, ReplyDocument& reply) {
    pugi::xml_node deResult = reply.addMethodResponse(call.methodId, call.name);
    if (!call.badValue.isEmpty()) {
        reply.finishMethodResponse(deResult, rc::ERROR, {Message{QString::fromLatin1(kCodeBadValue), call.badValue, {}}});
        return;
    }
    const MethodEntry entry = methodTable().value(call.name);
    if (!entry.handler) {
        reply.finishMethodResponse(deResult, rc::ERROR,
                                   {Message{QStringLiteral("E-000002-REQ-UNKNOWN_METHOD"),
                                            QStringLiteral("the server has no method \"%1\"").arg(call.name), {}}});
        return;
    }
    MethodContext ctx(*this, *worker.store, auth, ci, call, http, deResult);
    auto clearResult = [&]() {
        while (deResult.first_child()) deResult.remove_child(deResult.first_child());
    };
    // Every failure of a method leaves its data as before: its transaction is rolled
    // back. A database or other internal message is logged here and never written into
    // the reply (it names the server's tables and inner workings).
    try {
        std::unique_lock<std::mutex> writing(m_writeLock, std::defer_lock);
        if (entry.writes) writing.lock();
        Transaction tx(*worker.db, entry.writes);
        entry.handler(ctx);
        tx.commit();
        reply.finishMethodResponse(deResult, ctx.resultCode, ctx.messages);
    } catch (const MethodFailure& failure) {
        clearResult();
        reply.finishMethodResponse(deResult, failure.resultCode, ctx.messages + QList<Message>{failure.message});
    } catch (const BadCondition& e) {
        clearResult();
        reply.finishMethodResponse(deResult, rc::ERROR,
                                   {Message{QStringLiteral("E-000004-REQ-BAD_CONDITION"), QString::fromUtf8(e.what()), {}}});
    } catch (const RequestRefused& e) {
        clearResult();
        reply.finishMethodResponse(deResult, rc::ERROR, {Message{e.code, e.text, {}}});
    } catch (const std::exception& e) {
        clearResult();
        qCWarning(lcServer).noquote() << "PdmServer:runMethod:" << call.name << e.what();
        reply.finishMethodResponse(deResult, rc::ERROR, {Message{QStringLiteral("E-000005-SRV-INTERNAL"), kInternalText, {}}});
    }
}

std::optional<AuthContext> PdmServer::loadUser(Database& db, const QString& name, QString* passwordHash) {
    Statement st = db.prepare(QStringLiteral(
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
        Statement all = db.prepare(QStringLiteral("SELECT \"PROJECT_ID\" FROM \"PROJECT\""));
        while (all.step()) auth.memberships.insert(all.text(0), QStringLiteral("MANAGER"));
    } else {
        Statement member = db.prepare(
            QStringLiteral("SELECT \"PROJECT_ID\",\"AUTH_LEVEL\" FROM \"PROJECT_MEMBER\" WHERE \"USER_NAME\"=?"));
        member.bind(1, name);
        while (member.step()) auth.memberships.insert(member.text(0), member.text(1));
    }
    return auth;
}

std::optional<AuthContext> PdmServer::authenticate(Database& db, const RequestDocument& request, Message* refusal) {
    const ConnectInfo& ci = request.connectInfo();
    const bool connect = request.methods().first().name == QLatin1String("Connect");
    std::optional<AuthContext> auth;
    QString sessionProject;
    if (!connect && !ci.sessionId.isEmpty()) {
        Statement st = db.prepare(QStringLiteral("SELECT \"USER_NAME\",\"PROJECT_ID\" FROM \"SESSION\" WHERE \"SESSION_ID\"=?"));
        st.bind(1, ci.sessionId);
        if (!st.step()) {
            *refusal = Message{QStringLiteral("E-060002-AUTH-NO_SESSION"), QStringLiteral("the session is unknown or ended"), {}};
            return std::nullopt;
        }
        const QString userName = st.text(0);
        sessionProject = st.text(1);
        auth = loadUser(db, userName);
        if (!auth) {
            *refusal = Message{QStringLiteral("E-060002-AUTH-NO_SESSION"), QStringLiteral("the session's user no longer exists"), {}};
            return std::nullopt;
        }
        auth->sessionId = ci.sessionId;
    } else if (!ci.userName.isEmpty()) {
        QString hash;
        auth = loadUser(db, ci.userName, &hash);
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

QString PdmServer::createSession(Database& db, const AuthContext& auth) {
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    const QString id = QString::fromLatin1(bytes.toHex());
    Statement st = db.prepare(
        QStringLiteral("INSERT INTO \"SESSION\" (\"SESSION_ID\",\"USER_NAME\",\"PROJECT_ID\") VALUES (?,?,?)"));
    st.bind(1, id).bind(2, auth.userName).bind(3, auth.currentProject);
    st.run();
    return id;
}

bool PdmServer::endSession(Database& db, const QString& sessionId) {
    Statement st = db.prepare(QStringLiteral("DELETE FROM \"SESSION\" WHERE \"SESSION_ID\"=?"));
    st.bind(1, sessionId);
    st.run();
    return db.changes() > 0;
}

bool PdmServer::hasStoreFile(const QString& serverPath) const {
    return m_files && m_files->resolve(serverPath).status == 200;
}

QList<QPair<QString, QString>> PdmServer::downloadFiles(Database& db) {
    QList<QPair<QString, QString>> files;
    Statement st = db.prepare(QStringLiteral("SELECT \"NAME\",\"VERSION\" FROM \"DOWNLOAD_FILE\" ORDER BY \"NAME\""));
    while (st.step()) files.append({st.text(0), st.text(1)});
    return files;
}

HttpResponse PdmServer::fileTransfer(const HttpRequest& request, Worker& worker) {
    if (request.method == "POST")
        return HttpResponse::text(501, QStringLiteral("uploads are not taken by this server yet"));
    if (request.method != "GET") return HttpResponse::text(405, QStringLiteral("use GET"));
    const QString path = request.query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
    const FileStore::Resolved r = m_files->resolve(path);
    if (r.status != 200) return HttpResponse::text(r.status, r.reason);
    HttpResponse response;
    response.contentType = "application/octet-stream";
    Database& db = *worker.db;
    if (r.area == QLatin1String("download")) {
        Statement st = db.prepare(QStringLiteral("SELECT \"CONTENT\" FROM \"DOWNLOAD_FILE\" WHERE \"NAME\"=?"));
        st.bind(1, r.relative);
        if (!st.step()) return HttpResponse::text(404, QStringLiteral("file not found: ") + path);
        response.body = st.blob(0);
        return response;
    }
    if (r.area == QLatin1String("vault")) {
        QString session = QString::fromUtf8(request.header("x-pdm-session"));
        if (session.isEmpty()) session = request.query.queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded);
        Statement st = db.prepare(QStringLiteral("SELECT 1 FROM \"SESSION\" WHERE \"SESSION_ID\"=?"));
        st.bind(1, session);
        if (session.isEmpty() || !st.step())
            return HttpResponse::text(403, QStringLiteral("a session is needed for ") + path);
    }
    QFile file(r.absolutePath);
    if (!file.open(QIODevice::ReadOnly)) return HttpResponse::text(404, QStringLiteral("file not found: ") + path);
    response.body = file.readAll();
    return response;
}

void PdmServer::reseed(Database& db) {
    if (m_config.seedPath.isEmpty()) {
        SeedLoader::clear(db, Schema::instance());
        return;
    }
    SeedLoader::load(db, Schema::instance(), m_config.seedPath, m_files->root(), today());
}

// The switches are shared by every worker (atomics); "reseed" waits until no request
// is running and holds the others back until the data set is in.
HttpResponse PdmServer::testControl(const HttpRequest& request, Worker& worker) {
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
        std::unique_lock data(m_dataLock);
        std::lock_guard writing(m_writeLock);
        try {
            reseed(*worker.db);
        } catch (const std::exception& e) {
            qCWarning(lcServer) << "PdmServer:testControl: reseed failed:" << e.what();
            return HttpResponse::text(500, QString::fromUtf8(e.what()));
        }
    } else if (command.startsWith(QLatin1String("today "))) {
        const auto date = parseWireDate(command.mid(6));
        if (!date) return HttpResponse::text(400, QStringLiteral("not a date MM/DD/YYYY: ") + command.mid(6));
        m_todayJulian = date->toJulianDay();
    } else {
        return HttpResponse::text(400, QStringLiteral("unknown command: ") + command);
    }
    return HttpResponse::text(200, QStringLiteral("OK"));
}

}  // namespace pdm
