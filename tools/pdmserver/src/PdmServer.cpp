#include "PdmServer.h"

#include "ReadTurns.h"

#include "FileRights.h"
#include "Carrier.h"
#include "DatabaseFile.h"
#include "Limits.h"
#include "PasswordHash.h"
#include "SeedLoader.h"
#include "ServerLog.h"
#include "Values.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <future>
#include <limits>

#include <sqlite3.h>

namespace pdm {

namespace {
const QString kInternalText = QStringLiteral("the server failed inside the method; its data is as before");

struct MethodAnswer {
    QString resultCode;
    Message message;
    bool afterWarnings = false;  // a refusal of the method's own: the warnings it gave come first
};

// The answer of a method that ended by the exception under way (called inside a catch block):
// a refusal's code and message; a database or other internal message is logged here and never
// written into the reply (it names the server's tables and inner workings).
MethodAnswer failureAnswer(const QString& method) {
    try {
        throw;
    } catch (const MethodFailure& failure) {
        return {failure.resultCode, failure.message, true};
    } catch (const BadCondition& e) {
        return {rc::ERROR, Message{code::BadCondition, QString::fromUtf8(e.what()), {}}};
    } catch (const RequestRefused& e) {
        return {rc::ERROR, Message{e.code, e.text, {}}};
    } catch (const std::exception& e) {
        qCWarning(lcServer).noquote() << "PdmServer:runMethod:" << method << e.what();
    } catch (...) {
        qCWarning(lcServer).noquote() << "PdmServer:runMethod:" << method << "an exception of no known type";
    }
    return {rc::ERROR, Message{code::ServerInternal, kInternalText, {}}};
}

// The pool thread's second connection, for the requests it runs while a read of its own waits
// (PdmServer::yieldToWaiting); made when first needed. Null outside the pool's threads.
thread_local std::unique_ptr<Worker>* t_spare = nullptr;
// The read under way on this thread, while it may let waiting requests go first.
struct ReadTurn {
    PdmServer* server = nullptr;
    QString session;      // the session the read runs in
    QElapsedTimer clock;  // since the turn began
    QElapsedTimer total;  // since the read began
    bool markedCostly = false;
};
thread_local ReadTurn* t_readTurn = nullptr;
// Requests run inside a read's turn do not let others go first in their turn.
thread_local int t_inlineDepth = 0;
// The data lock is held shared by this thread (a request run inside a read takes it no
// second time: a shared mutex may not be locked twice by one thread).
thread_local int t_dataDepth = 0;

class SharedData {
public:
    explicit SharedData(std::shared_mutex& lock) : m_lock(t_dataDepth == 0 ? &lock : nullptr) {
        if (m_lock) m_lock->lock_shared();
        ++t_dataDepth;
    }
    ~SharedData() {
        --t_dataDepth;
        if (m_lock) m_lock->unlock_shared();
    }
    SharedData(const SharedData&) = delete;
    SharedData& operator=(const SharedData&) = delete;

private:
    std::shared_mutex* m_lock;
};

// Marks a reading method on a pool thread as one that may let waiting requests go first.
class ReadTurnScope {
public:
    ReadTurnScope(PdmServer* server, bool reading, const QString& session) {
        if (!reading || !t_spare || t_inlineDepth > 0 || t_readTurn) return;
        m_turn.server = server;
        m_turn.session = session;
        m_turn.clock.start();
        m_turn.total.start();
        t_readTurn = &m_turn;
        m_active = true;
    }
    ~ReadTurnScope() {
        if (m_active) t_readTurn = nullptr;
    }
    ReadTurnScope(const ReadTurnScope&) = delete;
    ReadTurnScope& operator=(const ReadTurnScope&) = delete;

private:
    ReadTurn m_turn;
    bool m_active = false;
};
}  // namespace

void readCheckpoint() {
    ReadTurn* turn = t_readTurn;
    if (!turn || turn->clock.elapsed() < kTurnMs) return;
    // A read this long makes its session's requests waiting meanwhile costly ones.
    if (!turn->markedCostly && turn->total.elapsed() >= kCostlyTurnMs) {
        turn->markedCostly = true;
        turn->server->markSessionCostly(turn->session);
    }
    turn->server->yieldToWaiting();
    turn->clock.restart();
}

// The workers of a configuration: as given, else by the machine's cores (2 to 8).
static int workerCount(const ServerConfig& config) {
    return config.workers > 0 ? config.workers : qBound(2, QThread::idealThreadCount(), 8);
}

PdmServer::PdmServer(ServerConfig config, QObject* parent) : QObject(parent), m_config(std::move(config)) {
    if (m_config.today.isValid()) m_todayJulian = m_config.today.toJulianDay();
    SessionSettings sessions;
    sessions.idleMs = m_config.sessionIdleMs;
    sessions.perUser = m_config.sessionsPerUser;
    m_sessions = std::make_unique<SessionStore>(sessions, m_writeLock);
    LoginThrottle::Settings throttle;
    throttle.userFailures = m_config.loginFreeFailures;
    throttle.addressFailures = int(qMin<qint64>(4LL * m_config.loginFreeFailures, std::numeric_limits<int>::max()));
    throttle.firstDelayMs = m_config.loginDelayMs;
    throttle.maxDelayMs = 32LL * m_config.loginDelayMs;
    // Half the workers: a flood of guesses at one name, or from one address, leaves the other
    // half to everybody else.
    throttle.checksAtOnce = qMax(1, workerCount(m_config) / 2);
    m_loginThrottle = std::make_unique<LoginThrottle>(throttle);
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
        // A file given with --db: this server's own, or one a data set is loaded into, and
        // one it can write (DatabaseFile.h).
        if (m_dbPath == m_config.dbPath && m_dbPath != QLatin1String(":memory:") &&
            !checkDatabaseFile(m_dbPath, !m_config.seedPath.isEmpty(), error))
            return false;
        m_primary = openWorker();
        if (!markDatabaseFile(*m_primary->db, m_dbPath, error)) return false;
        for (const QString& sql : Schema::instance().ddl()) m_primary->db->exec(sql);
        for (const QString& sql : Schema::instance().missingColumns(*m_primary->db)) m_primary->db->exec(sql);
        SessionStore::upgradeTable(*m_primary->db);
        // The stand-in hash an unknown user's password is checked against (a refusal as slow as
        // a known user's) is made beside the data set's load, a tenth of a second of the start.
        std::future<QString> dummyHash =
            std::async(std::launch::async, [] { return hashPassword(QStringLiteral("no such user")); });
        if (!m_config.seedPath.isEmpty())
            SeedLoader::load(*m_primary->db, Schema::instance(), m_config.seedPath, m_files->root(), today());
        m_dummyHash = dummyHash.get();
        if (!m_config.downloadsPath.isEmpty()) SeedLoader::replaceDownloads(*m_primary->db, m_config.downloadsPath);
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

std::vector<std::unique_ptr<Worker>> PdmServer::takeReaders(Database& own, int count) {
    std::vector<std::unique_ptr<Worker>> readers;
    if (count <= 0 || m_dbPath == QLatin1String(":memory:") || sqlite3_txn_state(own.handle(), nullptr) != SQLITE_TXN_NONE)
        return readers;
    {
        const std::lock_guard lock(m_readersMutex);
        while (int(readers.size()) < count && !m_idleReaders.empty()) {
            readers.push_back(std::move(m_idleReaders.back()));
            m_idleReaders.pop_back();
        }
    }
    try {
        while (int(readers.size()) < count) readers.push_back(openWorker());
    } catch (const std::exception& e) {
        qCWarning(lcServer) << "PdmServer:takeReaders: no further connection:" << e.what();
    }
    std::unique_lock<WriteLock> writing(m_writeLock, std::try_to_lock);
    bool started = writing.owns_lock() && !readers.empty();
    // A read transaction takes its snapshot at its first read, not at its BEGIN.
    const auto startRead = [](Database& db) {
        if (!db.inTransaction()) db.begin();
        Statement st = db.prepare("SELECT 1 FROM sqlite_schema LIMIT 1");
        st.step();
        return sqlite3_txn_state(db.handle(), nullptr) == SQLITE_TXN_READ;
    };
    try {
        if (started) started = startRead(own);
        for (const auto& r : readers)
            if (started) started = startRead(*r->db);
    } catch (const std::exception& e) {
        qCWarning(lcServer) << "PdmServer:takeReaders:" << e.what();
        started = false;
    }
    if (writing.owns_lock()) writing.unlock();
    if (!started) {
        returnReaders(std::move(readers));
        return {};
    }
    return readers;
}

void PdmServer::returnReaders(std::vector<std::unique_ptr<Worker>> readers) {
    for (const auto& r : readers)
        if (r->db->inTransaction()) r->db->rollback();
    const std::lock_guard lock(m_readersMutex);
    for (auto& r : readers) m_idleReaders.push_back(std::move(r));
}

bool PdmServer::start(QString* error) {
    if (!open(error)) return false;
    try {
        const int count = workerCount(m_config);
        m_perUser = m_config.requestsPerUser > 0 ? m_config.requestsPerUser : qMax(1, count / 2);
        startWorkers(count);
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    // Connections are capped below the descriptors the process may open, leaving room
    // for the database files of every worker and the files being transferred; a client
    // that opens connections without end meets the cap, not a failing accept.
    const qint64 descriptors = raiseDescriptorLimit();
    HttpLimits limits;
    limits.maxBody = m_config.maxBody;
    limits.idleTimeoutMs = m_config.idleTimeoutMs;
    limits.maxConnections = m_config.maxConnections > 0
                                ? m_config.maxConnections
                                : int(std::clamp<qint64>(descriptors - 64 - 4 * qint64(m_workers.size()), 16, 4096));
    m_http = std::make_unique<HttpServer>(
        [this](const HttpRequest& r, HttpServer::Responder respond) { dispatch(r, std::move(respond)); }, limits, this);
    if (!m_http->listen(m_config.address, m_config.port)) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(m_config.address.toString())
                     .arg(m_config.port)
                     .arg(m_http->errorString());
        return false;
    }
    // Staged uploads of sessions that ended by their idle time, and those staged longer than
    // a staged file is kept, are swept now and then (a logout sweeps its own at once); the
    // sweep runs on a worker like a request.
    m_sweepTimer = new QTimer(this);
    m_sweepTimer->setInterval(int(qBound(qint64(250), qMin(m_config.sessionIdleMs, m_config.stagedForMs) / 2, qint64(60000))));
    connect(m_sweepTimer, &QTimer::timeout, this, [this] {
        dispatchJob([this](Worker& worker) {
            const SharedData data(m_dataLock);
            sweepStaging(*worker.db);
        }, JobCost{});
    });
    m_sweepTimer->start();
    return true;
}

quint16 PdmServer::port() const { return m_http ? m_http->port() : 0; }
QHostAddress PdmServer::address() const { return m_http ? m_http->address() : QHostAddress(); }

// ---- the pool ----------------------------------------------------------------------

void PdmServer::startWorkers(int count) {
    // `count` workers for every job, and one more for short requests only.
    for (int i = 0; i <= count; ++i) {
        m_workers.push_back(openWorker());
        m_waiting.push_back(std::make_unique<Waiting>());
    }
    m_shortWorker = count;
    for (int i = 0; i <= count; ++i) m_threads.emplace_back([this, i] { workerLoop(i); });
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
    const bool shortOnly = index == m_shortWorker;
    std::unique_ptr<Worker> spare;
    t_spare = &spare;
    std::unique_lock lock(m_queueMutex);
    while (!m_stopping) {
        auto next = shortOnly ? firstNotCostly() : m_queue.begin();
        if (next == m_queue.end()) {
            if (shortOnly)
                m_shortWorkerIdle = true;
            else
                m_idle.push_back(index);
            waiting.wake.wait(lock, [&] { return waiting.woken; });
            waiting.woken = false;
            continue;
        }
        std::function<void(Worker&)> job = std::move(next->run);
        m_queue.erase(next);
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

// Whether a request is under way: counted from its start to its answer, across its turns.
struct PdmServer::Entry {
    bool wanting = false;  // a reseed counted among those waiting
    PdmServer::JobCost cost;  // its body's size, and the session it names
    qint64 parkedSince = 0;   // when its password check first waited for its turn (0: never)
};

// The session a request names, read from its text without parsing it (a short body only):
// the text of its first SESSION_ID element. It only ranks the request in the queue; the
// request is authenticated as every request is, once it runs.
QString PdmServer::peekSession(const QByteArray& body) {
    static const QByteArray open("<SESSION_ID>"), close("</SESSION_ID>");
    const qsizetype at = body.indexOf(open);
    if (at < 0) return QString();
    const qsizetype from = at + open.size();
    const qsizetype end = body.indexOf(close, from);
    if (end < 0 || end - from > 256) return QString();
    return QString::fromUtf8(body.mid(from, end - from)).trimmed();
}

PdmServer::Cost PdmServer::sessionCost(const QString& session) {
    if (session.isEmpty()) return Cost::Unknown;
    const std::lock_guard lock(m_admitMutex);
    const auto it = m_sessionCostly.find(session);
    if (it == m_sessionCostly.end()) return Cost::Unknown;
    return it->second ? Cost::Costly : Cost::Short;
}

void PdmServer::recordSessionCost(const QString& session, bool costly) {
    if (session.isEmpty()) return;
    const std::lock_guard lock(m_admitMutex);
    // Bounded: beyond it every session starts again as one of unknown cost.
    if (m_sessionCostly.size() >= 20000 && !m_sessionCostly.count(session)) m_sessionCostly.clear();
    m_sessionCostly[session] = costly;
}

bool PdmServer::writerCostly(const QString& session, const QString& method) {
    if (session.isEmpty()) return false;
    const std::lock_guard lock(m_admitMutex);
    const auto it = m_writerCostly.find({session, method});
    return it != m_writerCostly.end() && it->second;
}

// Ranked by the rows it changed as well as by its time: ranked by time alone, a check-out of
// 9,990 lines that held the lock under 50 ms (half of them, beside four check-out loops) made its
// session's next one a short writer, which then went before a small write that came after it and
// made that wait for two check-outs.
void PdmServer::recordWriterCost(const QString& session, const QString& method, qint64 heldMs, qint64 rowsChanged) {
    if (session.isEmpty()) return;
    const std::lock_guard lock(m_admitMutex);
    // Bounded as the sessions' costs are.
    if (m_writerCostly.size() >= 20000 && !m_writerCostly.count({session, method})) m_writerCostly.clear();
    m_writerCostly[{session, method}] = heldMs >= kCostlyTurnMs || rowsChanged >= kCostlyWriterRows;
}

// ---- requests ----------------------------------------------------------------------

struct ProtocolRun {
    HttpRequest http;
    RequestDocument request;
    ReplyDocument reply;
    std::optional<AuthContext> auth;
    ReplyBudget budget{requestLimits().maxReplyBytes};
    int methodsLeft = 0;  // of the request's limit, the carriers' inner methods counted
    int next = 0;         // the request's next method
    std::unique_ptr<CarrierBody> carrier;  // the body of the carrier under way
    int nextInner = 0;                      // its next inner method
    bool answered = false;
    QList<QByteArray> answer;  // the reply's pieces (ReplyDocument::serialiseParts)
    // Admission by cost: the user it counts for (once admitted), and its longest turn.
    QString admittedUser;
    qint64 longestTurnMs = 0;
    // The time the turn under way waited for the write lock: the other writers' cost, not its
    // own. Counted in, a small write queued behind a large one ranked its session costly, so
    // its next write gave way to every large one and waited longer still.
    qint64 lockWaitMs = 0;
    // A commit of this run made the log long and claimed its copy (WriteLock.h): made once the
    // turn is over (PdmServer::copyClaimedLog).
    bool logCopyClaimed = false;
};

void PdmServer::dispatch(const HttpRequest& request, HttpServer::Responder respond) {
    auto entry = std::make_shared<Entry>();
    entry->cost.costly = request.body.size() > kShortRequestBytes;
    if (!entry->cost.costly) entry->cost.session = peekSession(request.body);
    dispatchJob([this, request, respond = std::move(respond), entry](Worker& worker) {
        startRequest(request, respond, entry, worker);
    }, entry->cost);
}

bool PdmServer::tryEnter(bool exclusive, Entry& entry) {
    std::lock_guard gate(m_gateMutex);
    if (exclusive) {
        if (m_exclusiveRunning || m_runsUnderWay > 0) {
            if (!entry.wanting) ++m_exclusiveWanted;
            entry.wanting = true;
            return false;
        }
        if (entry.wanting) --m_exclusiveWanted;
        entry.wanting = false;
        m_exclusiveRunning = true;
        return true;
    }
    if (m_exclusiveRunning || m_exclusiveWanted > 0) return false;
    ++m_runsUnderWay;
    return true;
}

void PdmServer::leave(bool exclusive) {
    std::lock_guard gate(m_gateMutex);
    if (exclusive)
        m_exclusiveRunning = false;
    else
        --m_runsUnderWay;
}

bool PdmServer::othersWaiting() {
    std::lock_guard lock(m_queueMutex);
    return !m_queue.empty();
}

void PdmServer::startRequest(const HttpRequest& request, const HttpServer::Responder& respond,
                             const std::shared_ptr<Entry>& entry, Worker& worker) {
    const bool exclusive = m_config.testControl && request.path == QLatin1String(kTestControlPath) &&
                           request.body.trimmed() == "reseed";
    if (!tryEnter(exclusive, *entry)) {
        // Only while a reseed waits or runs (test control): back to the queue, after a pause
        // that keeps this worker from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        dispatchJob([this, request, respond, entry](Worker& w) { startRequest(request, respond, entry, w); },
                    entry->cost);
        return;
    }
    if (request.path == QLatin1String(kServletPath) && request.method == "POST") {
        ++m_servletRequests;
        QElapsedTimer started;  // reading the request counts in its first turn
        started.start();
        std::shared_ptr<ProtocolRun> run;
        Park park;
        park.waitLeftMs = kMaxLoginWaitMs - (entry->parkedSince ? monotonicMs() - entry->parkedSince : 0);
        try {
            const SharedData data(m_dataLock);
            run = startProtocol(request, worker, &park);
        } catch (const std::exception& e) {
            qCWarning(lcServer) << "PdmServer:startProtocol:" << e.what();
            leave(false);
            HttpResponse response = HttpResponse::text(500, QStringLiteral("internal error"));
            response.close = true;
            respond(std::move(response));
            return;
        }
        if (park.ms > 0) {
            // The password check waits for its turn, on no worker.
            leave(false);
            if (!entry->parkedSince) entry->parkedSince = monotonicMs();
            parkLogin(request, respond, entry, park);
            return;
        }
        if (park.answerAfterMs > 0 && run->answered) {
            // A wrong password past the allowances: its refusal is given once its delay is over.
            leave(false);
            HttpResponse response;
            response.contentType = "text/xml; charset=utf-8";
            response.moreBody = std::move(run->answer);
            answerLater(respond, std::move(response), park.answerAfterMs);
            return;
        }
        if (!admit(run, respond, worker, entry->cost)) return;
        continueRun(run, respond, worker, started.elapsed(), entry->cost);
        return;
    }
    HttpResponse response;
    try {
        response = handle(request, worker);
    } catch (const std::exception& e) {
        qCWarning(lcServer) << "PdmServer:handle:" << request.path << e.what();
        response = HttpResponse::text(500, QStringLiteral("internal error"));
        response.close = true;
    }
    leave(exclusive);
    respond(std::move(response));
}

void PdmServer::dispatchJob(std::function<void(Worker&)> job, const JobCost& cost) {
    const bool shortJob = costOf(cost) != Cost::Costly;
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(Job{std::move(job), cost});
    if (!m_idle.empty()) {
        Waiting& w = *m_waiting[size_t(m_idle.back())];
        m_idle.pop_back();
        w.woken = true;
        w.wake.notify_one();
    } else if (shortJob && m_shortWorkerIdle) {
        Waiting& w = *m_waiting[size_t(m_shortWorker)];
        m_shortWorkerIdle = false;
        w.woken = true;
        w.wake.notify_one();
    }
}

HttpResponse PdmServer::handle(const HttpRequest& request, Worker& worker) {
    if (request.path == QLatin1String(kTestControlPath) && m_config.testControl) return testControl(request, worker);
    const SharedData data(m_dataLock);
    if (request.path == QLatin1String(kServletPath)) {
        if (request.method != "POST") return HttpResponse::text(405, QStringLiteral("use POST"));
        HttpResponse r;
        r.contentType = "text/xml; charset=utf-8";
        const std::shared_ptr<ProtocolRun> run = startProtocol(request, worker);
        runTurn(*run, worker, -1);
        copyClaimedLog(*run, worker);
        r.moreBody = std::move(run->answer);
        return r;
    }
    if (request.path == QLatin1String(kFileTransferPath)) return fileTransfer(request, worker);
    return HttpResponse::text(404, QStringLiteral("not found: ") + request.path);
}

std::shared_ptr<ProtocolRun> PdmServer::startProtocol(const HttpRequest& http, Worker& worker, Park* park) {
    auto run = std::make_shared<ProtocolRun>();
    run->http = http;
    auto refuse = [&](const QString& resultCode, const Message& message) {
        run->reply.setEnvelopeFailure(resultCode, message);
        run->answer = run->reply.serialiseParts();
        run->answered = true;
        return run;
    };
    QString reason;
    if (!run->request.parse(http.body, &reason)) return refuse(rc::ERROR, Message{run->request.refusalCode(), reason, {}});
    if (m_blocked)
        return refuse(rc::FAILED, Message{code::ServerBlocked, QStringLiteral("the server is blocked"), {}});
    Message refusal;
    try {
        run->auth = authenticate(*worker.db, run->request, http, &refusal, park);
    } catch (const std::exception& e) {
        qCWarning(lcServer) << "PdmServer:authenticate:" << e.what();
        return refuse(rc::ERROR, Message{code::ServerInternal, kInternalText, {}});
    }
    if (park && park->ms > 0) return run;  // parked by the caller, answered later
    if (!run->auth) return refuse(rc::FAILED, refusal);
    if (m_config.verbose) {
        QStringList names;
        for (const MethodCall& m : run->request.methods()) names << m.name;
        qCInfo(lcServer).noquote() << "request by" << run->auth->userName << ":" << names.join(QLatin1Char(','));
    }
    // The methods a carrier holds count against the request's limit of methods.
    run->methodsLeft = requestLimits().maxMethods - int(run->request.methods().size());
    return run;
}

// A carrier answers with one method response per method of its body, each run as a method
// of the request itself (its own transaction), and none of its own; a body that cannot be
// read is the carrier's one response, and none of its methods runs.
bool PdmServer::runTurn(ProtocolRun& run, Worker& worker, qint64 turnMs, qint64 usedMs) {
    if (run.answered) return true;
    const ReplyBudget::Scope scope(run.budget);
    QElapsedTimer turn;
    turn.start();
    auto over = [&] { return turnMs >= 0 && usedMs + turn.elapsed() >= turnMs && othersWaiting(); };
    const QList<MethodCall>& methods = run.request.methods();
    const ConnectInfo& ci = run.request.connectInfo();
    while (run.next < methods.size()) {
        if (over()) return false;
        const MethodCall& call = methods.at(run.next);
        const bool carrier = methodTable().value(call.name).carrier;
        const MethodCall* method = !carrier ? &call : run.carrier ? &run.carrier->methods().at(run.nextInner) : nullptr;
        std::unique_lock<WriteLock> writing(m_writeLock, std::defer_lock);
        bool refused = false;  // by the method's own checks, before it waited for the lock
        if (method && method->badValue.isEmpty() && methodTable().value(method->name).writes &&
            !(refused = refusedBeforeWriting(*method, *run.auth, ci, run.http, worker, run.reply))) {
            // While the writers ahead hold the lock, a costly request whose turn is over lets the
            // requests waiting for a worker go first: its method has not started. A costly
            // request's writer gives way to those of short ones (WriteLock.h). A short writer keeps
            // its place in line: it waits for the transaction under way and the short writers
            // before it, no longer (sent to the back of the queue, it lost its place to the writers
            // of large check-outs, and a small write beside them waited for several).
            const bool costly = run.longestTurnMs >= kCostlyTurnMs || run.http.body.size() > kShortRequestBytes ||
                                (run.auth && !run.auth->passwordChecked &&
                                 (sessionCost(run.auth->sessionId) == Cost::Costly ||
                                  writerCostly(run.auth->sessionId, method->name)));
            // A copy of the log this run claimed is made before it waits again: costly writers,
            // this one too, wait for the copy.
            copyClaimedLog(run, worker);
            QElapsedTimer waited;
            waited.start();
            const auto countWait = qScopeGuard([&] { run.lockWaitMs += waited.elapsed(); });
            std::optional<WriteLock::ShortWaiter> waiting;
            if (!costly) waiting.emplace(m_writeLock);
            while (!m_writeLock.tryLockFor(2, costly, waiting ? &*waiting : nullptr))
                if (costly && over()) return false;
            writing = std::unique_lock<WriteLock>(m_writeLock, std::adopt_lock);
        }
        // The lock is given up as soon as the method is done; a commit that made the log long
        // claims its copy (WriteLock.h), made once the request is answered (copyClaimedLog):
        // copied here, it held up the answer of a small write whose commit happened to pass the
        // log's size (hundreds of milliseconds beside large check-outs on a busy machine).
        const auto unlock = qScopeGuard([&] {
            if (!writing.owns_lock()) return;
            writing.release();
            if (m_writeLock.unlockClaimingCheckpoint(worker.db->checkpointDue())) run.logCopyClaimed = true;
        });
        if (!carrier) {
            if (!refused) runMethod(call, *run.auth, ci, run.http, worker, run.reply, &writing);
            ++run.next;
        } else if (!run.carrier) {
            auto body = std::make_unique<CarrierBody>();
            Message refusal;
            bool read = false;
            if (call.badValue.isEmpty())
                read = body->read(call, run.methodsLeft, &refusal);
            else
                refusal = Message{QString::fromLatin1(kCodeBadValue), call.badValue, {}};
            if (read) {
                run.methodsLeft -= int(body->methods().size());
                run.carrier = std::move(body);
                run.nextInner = 0;
            } else {
                pugi::xml_node deResult = run.reply.addMethodResponse(call.methodId, call.name);
                run.reply.finishMethodResponse(deResult, rc::ERROR, {refusal});
                ++run.next;
            }
        } else {
            if (!refused) runMethod(*method, *run.auth, ci, run.http, worker, run.reply, &writing);
            if (++run.nextInner >= run.carrier->methods().size()) {
                run.carrier.reset();
                ++run.next;
            }
        }
    }
    run.answer = run.reply.serialiseParts();
    run.answered = true;
    return true;
}

void PdmServer::continueRun(const std::shared_ptr<ProtocolRun>& run, const HttpServer::Responder& respond,
                            Worker& worker, qint64 usedMs, JobCost cost) {
    // The log copied back, when claimed, once the turn is over and its request answered or
    // queued again.
    const auto copyLog = qScopeGuard([&] { copyClaimedLog(*run, worker); });
    HttpResponse response;
    try {
        const SharedData data(m_dataLock);
        QElapsedTimer turn;
        turn.start();
        run->lockWaitMs = 0;
        const bool done = runTurn(*run, worker, kTurnMs, usedMs);
        run->longestTurnMs = qMax(run->longestTurnMs, usedMs + turn.elapsed() - run->lockWaitMs);
        if (!done) {
            // Its later turns rank as short ones while its turns so far were.
            if (run->longestTurnMs >= kCostlyTurnMs) cost.costly = true;
            dispatchJob([this, run, respond, cost](Worker& w) { continueRun(run, respond, w, 0, cost); }, cost);
            return;
        }
        response.contentType = "text/xml; charset=utf-8";
        response.moreBody = std::move(run->answer);
    } catch (const std::exception& e) {
        qCWarning(lcServer) << "PdmServer:continueRun:" << e.what();
        response = HttpResponse::text(500, QStringLiteral("internal error"));
        response.close = true;
    }
    finishRun(*run);
    leave(false);
    respond(std::move(response));
}

bool PdmServer::admit(const std::shared_ptr<ProtocolRun>& run, const HttpServer::Responder& respond, Worker& worker,
                      JobCost cost) {
    if (run->answered || !run->auth) return true;  // refused at the envelope: answered at once
    const QString user = run->auth->userName;
    // Ranked by the session it really runs in (the text read at its coming was only a guess).
    cost.session = run->auth->passwordChecked ? QString() : run->auth->sessionId;
    {
        const std::lock_guard lock(m_admitMutex);
        int& running = m_userRuns[user];
        if (running >= m_perUser) {
            // It waits on no worker; finishRun of one of the user's requests starts it.
            m_parked[user].push_back(Parked{run, respond, cost});
            return false;
        }
        ++running;
        run->admittedUser = user;
    }
    const bool onReserve = m_shortWorker >= 0 && &worker == m_workers[size_t(m_shortWorker)].get();
    if (onReserve && costOf(cost) == Cost::Costly) {
        dispatchJob([this, run, respond, cost](Worker& w) { continueRun(run, respond, w, 0, cost); }, cost);
        return false;
    }
    return true;
}

void PdmServer::finishRun(ProtocolRun& run) {
    // The cost of a request through a session (a password check is costly by design and
    // says nothing of what the session asks).
    if (run.auth && !run.auth->passwordChecked) recordSessionCost(run.auth->sessionId, run.longestTurnMs >= kCostlyTurnMs);
    if (run.admittedUser.isEmpty()) return;
    Parked next;
    {
        const std::lock_guard lock(m_admitMutex);
        auto parked = m_parked.find(run.admittedUser);
        if (parked == m_parked.end() || parked->second.empty()) {
            auto running = m_userRuns.find(run.admittedUser);
            if (running != m_userRuns.end() && --running->second <= 0) m_userRuns.erase(running);
            if (parked != m_parked.end()) m_parked.erase(parked);
            return;
        }
        // Its place goes to the user's next request, which counts from now.
        next = std::move(parked->second.front());
        parked->second.pop_front();
        if (parked->second.empty()) m_parked.erase(parked);
        next.run->admittedUser = run.admittedUser;
    }
    dispatchJob([this, next](Worker& w) { continueRun(next.run, next.respond, w, 0, next.cost); }, next.cost);
}

std::deque<PdmServer::Job>::iterator PdmServer::firstNotCostly() {
    // Requests of sessions whose turns were short first, then those of unknown cost.
    auto next = std::find_if(m_queue.begin(), m_queue.end(), [this](const Job& j) { return costOf(j.cost) == Cost::Short; });
    if (next == m_queue.end())
        next = std::find_if(m_queue.begin(), m_queue.end(), [this](const Job& j) { return costOf(j.cost) == Cost::Unknown; });
    return next;
}

void PdmServer::yieldToWaiting() {
    if (!t_spare || t_inlineDepth > 0) return;
    if (!*t_spare) {
        try {
            *t_spare = openWorker();
        } catch (const std::exception& e) {
            qCWarning(lcServer) << "PdmServer:yieldToWaiting: no second connection:" << e.what();
            return;
        }
    }
    ++t_inlineDepth;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kTurnMs) {
        std::function<void(Worker&)> job;
        {
            const std::lock_guard lock(m_queueMutex);
            if (m_stopping) break;
            // Costly requests wait for a worker of their own.
            const auto next = firstNotCostly();
            if (next == m_queue.end()) break;
            job = std::move(next->run);
            m_queue.erase(next);
        }
        try {
            job(**t_spare);
        } catch (const std::exception& e) {
            qCWarning(lcServer) << "PdmServer:yieldToWaiting: a job failed:" << e.what();
        } catch (...) {
            qCWarning(lcServer) << "PdmServer:yieldToWaiting: a job failed";
        }
    }
    --t_inlineDepth;
}

void PdmServer::copyClaimedLog(ProtocolRun& run, Worker& worker) {
    if (!run.logCopyClaimed) return;
    run.logCopyClaimed = false;
    const auto end = qScopeGuard([this] { m_writeLock.endCheckpoint(); });
    worker.db->checkpoint();
}

QByteArray PdmServer::handleProtocol(const HttpRequest& http, Worker& worker) {
    const std::shared_ptr<ProtocolRun> run = startProtocol(http, worker);
    runTurn(*run, worker, -1);
    copyClaimedLog(*run, worker);
    return joined(run->answer);
}

void PdmServer::runMethod(const MethodCall& call, AuthContext& auth, const ConnectInfo& ci, const HttpRequest& http,
                          Worker& worker, ReplyDocument& reply, std::unique_lock<WriteLock>* held) {
    pugi::xml_node deResult = reply.addMethodResponse(call.methodId, call.name);
    if (!call.badValue.isEmpty()) {
        reply.finishMethodResponse(deResult, rc::ERROR, {Message{QString::fromLatin1(kCodeBadValue), call.badValue, {}}});
        return;
    }
    const MethodEntry entry = methodTable().value(call.name);
    if (!entry.handler) {
        reply.finishMethodResponse(deResult, rc::ERROR,
                                   {Message{code::UnknownMethod,
                                            QStringLiteral("the server has no method \"%1\"").arg(call.name), {}}});
        return;
    }
    MethodContext ctx(*this, *worker.store, auth, ci, call, http, deResult);
    auto clearResult = [&]() {
        while (deResult.first_child()) deResult.remove_child(deResult.first_child());
        for (auto undo = ctx.undoOnFailure.crbegin(); undo != ctx.undoOnFailure.crend(); ++undo) (*undo)();
        ctx.undoOnFailure.clear();
    };
    // Every failure of a method leaves its data as before: its transaction is rolled
    // back. A database or other internal message is logged here and never written into
    // the reply (it names the server's tables and inner workings).
    try {
        std::unique_lock<WriteLock> writing(m_writeLock, std::defer_lock);
        if (entry.writes && !(held && held->owns_lock())) writing.lock();
        QElapsedTimer lockHeld;
        lockHeld.start();
        Transaction tx(*worker.db, entry.writes);
        const qint64 changesBefore = entry.writes ? sqlite3_total_changes64(worker.db->handle()) : 0;
        {
            // A read that runs long lets the requests waiting meanwhile go first (ReadTurns.h).
            const ReadTurnScope turn(this, !entry.writes, auth.passwordChecked ? QString() : auth.sessionId);
            entry.handler(ctx);
        }
        tx.commit();
        const qint64 rowsChanged = entry.writes ? sqlite3_total_changes64(worker.db->handle()) - changesBefore : 0;
        if (entry.writes && !auth.passwordChecked) recordWriterCost(auth.sessionId, call.name, lockHeld.elapsed(), rowsChanged);
        if (rowsChanged != 0) ++m_dataChanges;
        for (const auto& done : std::as_const(ctx.afterCommit)) {
            try {
                done();
            } catch (const std::exception& e) {
                qCWarning(lcServer).noquote() << "PdmServer:runMethod: after the commit of" << call.name << e.what();
            }
        }
        reply.finishMethodResponse(deResult, ctx.resultCode, ctx.messages);
    } catch (...) {
        clearResult();
        const MethodAnswer failed = failureAnswer(call.name);
        reply.finishMethodResponse(deResult, failed.resultCode,
                                   (failed.afterWarnings ? ctx.messages : QList<Message>()) + QList<Message>{failed.message});
    }
}

bool PdmServer::refusedBeforeWriting(const MethodCall& call, AuthContext& auth, const ConnectInfo& ci, const HttpRequest& http,
                                     Worker& worker, ReplyDocument& reply) {
    const MethodEntry entry = methodTable().value(call.name);
    if (!entry.check) return false;
    pugi::xml_document scratch;
    MethodContext ctx(*this, *worker.store, auth, ci, call, http, scratch.append_child("DeResult"));
    MethodAnswer failed;
    try {
        const Transaction tx(*worker.db);
        entry.check(ctx);
        return false;
    } catch (...) {
        failed = failureAnswer(call.name);
    }
    if (failed.message.code == code::ServerInternal.str()) return false;  // the method itself answers
    pugi::xml_node deResult = reply.addMethodResponse(call.methodId, call.name);
    reply.finishMethodResponse(deResult, failed.resultCode,
                               (failed.afterWarnings ? ctx.messages : QList<Message>()) + QList<Message>{failed.message});
    return true;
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

std::optional<AuthContext> PdmServer::authenticate(Database& db, const RequestDocument& request, const HttpRequest& http,
                                                   Message* refusal, Park* park) {
    const ConnectInfo& ci = request.connectInfo();
    const bool connect = request.methods().first().name == QLatin1String("Connect");
    std::optional<AuthContext> auth;
    if (!connect && !ci.sessionId.isEmpty()) {
        auth = sessionUser(db, ci.sessionId, refusal);
    } else if (!ci.userName.isEmpty()) {
        auth = passwordUser(db, ci, http, refusal, park);
        if (auth) auth->passwordChecked = true;
    } else {
        *refusal = Message{code::NoSession,
                           QStringLiteral("the request carries neither a session nor a user name"), {}};
    }
    if (!auth) return std::nullopt;
    if (ci.hasProjectId) auth->currentProject = ci.projectId;
    if (!auth->currentProject.isEmpty() && !auth->memberships.contains(auth->currentProject)) {
        *refusal = Message{code::NotProjectMember,
                           QStringLiteral("%1 is not a member of the project %2").arg(auth->userName, auth->currentProject), {}};
        return std::nullopt;
    }
    return auth;
}

std::optional<AuthContext> PdmServer::sessionUser(Database& db, const QString& sessionId, Message* refusal) {
    const std::optional<Session> session = m_sessions->find(db, sessionId);
    if (!session) {
        *refusal = Message{code::NoSession, QStringLiteral("the session is unknown or ended"), {}};
        return std::nullopt;
    }
    std::optional<AuthContext> auth = loadUser(db, session->userName);
    if (!auth) {
        *refusal = Message{code::NoSession, QStringLiteral("the session's user no longer exists"), {}};
        return std::nullopt;
    }
    auth->sessionId = sessionId;
    auth->currentProject = session->projectId;
    return auth;
}

// Every password check costs the same whether the user exists or not (an unknown name
// is checked against a dummy hash), and runs on a worker, never on the event loop.
// Failures are counted per user name and client address (LoginThrottle.h). A right password
// is answered as soon as it is checked; a wrong one past the allowances is answered late
// (`park->answerAfterMs`), so that guessers wait and the owner does not. A check waits for
// its turn (parked) only while others of its name or address are hashed past their
// allowances, and is refused only when it would wait longer than a request may. A login with
// the key of an earlier login of that name is counted apart, and waits only for its own.
std::optional<AuthContext> PdmServer::passwordUser(Database& db, const ConnectInfo& ci, const HttpRequest& http,
                                                   Message* refusal, Park* park) {
    if (http.clientGone()) {
        // Nobody waits for the answer (a guesser that gives up on a late answer and guesses
        // again on a new connection): no check is made, and none counted.
        *refusal = Message{code::LoginFailed, QStringLiteral("the client has gone"), {}};
        return std::nullopt;
    }
    QString hash;
    std::optional<AuthContext> auth = loadUser(db, ci.userName, &hash);
    const bool keyed = auth && !ci.loginKey.isEmpty() && sameText(ci.loginKey, loginKeyFor(ci.userName, hash));
    const QString name = keyed ? QStringLiteral("\x01") + ci.userName : ci.userName;
    const QString address = keyed ? QString() : http.peerAddress.toString();
    // The check counts from here, before the hash: checks sent at once share the turns.
    const LoginThrottle::Wait wait = m_loginThrottle->begin(name, address, monotonicMs());
    if (!wait.none()) {
        if (park && park->waitLeftMs > 0) {
            park->ms = std::min(wait.ms, park->waitLeftMs);
            park->name = name;
            park->address = address;
            return std::nullopt;
        }
        *refusal = Message{code::LoginFailed,
                           QStringLiteral("too many failed logins; try again in %1 s").arg((std::max<qint64>(wait.ms, 1000) + 999) / 1000), {}};
        return std::nullopt;
    }
    bool matches = false;
    try {
        matches = verifyPassword(ci.password, auth ? hash : m_dummyHash);
    } catch (...) {
        m_loginThrottle->cancelled(name, address);
        wakeLogins(name, address);
        throw;
    }
    if (!auth || !matches) {
        const qint64 hold = m_loginThrottle->failed(name, address, monotonicMs());
        if (park) park->answerAfterMs = hold;
        wakeLogins(name, address);
        *refusal = Message{code::LoginFailed, QStringLiteral("unknown user or wrong password"), {}};
        return std::nullopt;
    }
    m_loginThrottle->succeeded(name, address);
    wakeLogins(name, address);
    return auth;
}

bool PdmServer::checkPassword(Database& db, const AuthContext& caller, const QString& userName, const QString& password,
                              const HttpRequest& http, QString* refusal) {
    refusal->clear();
    if (caller.sessionId.isEmpty()) {
        // No session: a check as a login makes it, without waiting.
        ConnectInfo ci;
        ci.userName = userName;
        ci.password = password;
        Message message;
        if (passwordUser(db, ci, http, &message)) return true;
        if (message.text.startsWith(QLatin1String("too many"))) *refusal = message.text;
        return false;
    }
    // Counted per session: only the session's holder makes these checks, and the guesses of
    // others never refuse them.
    const QString name = QStringLiteral("\x02") + SessionStore::storedKey(caller.sessionId);
    if (const qint64 blocked = m_loginThrottle->blockedMs(name, monotonicMs()); blocked > 0) {
        *refusal = QStringLiteral("too many failed password checks; try again in %1 s").arg((blocked + 999) / 1000);
        return false;
    }
    QString hash;
    const std::optional<AuthContext> user = loadUser(db, userName, &hash);
    if (!verifyPassword(password, user ? hash : m_dummyHash)) {
        m_loginThrottle->failed(name, QString(), monotonicMs());
        return false;
    }
    m_loginThrottle->succeeded(name, QString());
    return true;
}

QString PdmServer::loginKeyFor(const QString& userName, const QString& storedHash) {
    if (storedHash.isEmpty()) return QString();
    QCryptographicHash sha(QCryptographicHash::Sha256);
    sha.addData(QByteArrayLiteral("pdmserver login key\n"));
    sha.addData(userName.toUtf8() + '\n');
    sha.addData(storedHash.toUtf8());
    return QString::fromLatin1(sha.result().toHex());
}

QString PdmServer::loginKey(Database& db, const QString& userName) {
    QString hash;
    return loadUser(db, userName, &hash) ? loginKeyFor(userName, hash) : QString();
}

bool PdmServer::sameText(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    if (x.size() != y.size()) return false;
    unsigned char differ = 0;
    for (qsizetype i = 0; i < x.size(); ++i) differ |= static_cast<unsigned char>(x[i] ^ y[i]);
    return differ == 0;
}

void PdmServer::parkLogin(const HttpRequest& request, const HttpServer::Responder& respond,
                          const std::shared_ptr<Entry>& entry, const Park& park) {
    quint64 id = 0;
    {
        const std::lock_guard lock(m_parkMutex);
        id = ++m_nextParkId;
        m_parkedLogins.push_back(ParkedLogin{id, request, respond, entry, park.name, park.address});
    }
    // Its time is kept by the event loop's thread.
    const qint64 ms = park.ms;
    QMetaObject::invokeMethod(
        this, [this, id, ms] { QTimer::singleShot(std::chrono::milliseconds(ms), this, [this, id] { wakeLogin(id); }); },
        Qt::QueuedConnection);
}

void PdmServer::answerLater(const HttpServer::Responder& respond, HttpResponse response, qint64 ms) {
    // Its time is kept by the event loop's thread.
    QMetaObject::invokeMethod(
        this,
        [this, respond, response = std::move(response), ms]() mutable {
            QTimer::singleShot(std::chrono::milliseconds(ms), this,
                               [respond, response = std::move(response)]() mutable { respond(std::move(response)); });
        },
        Qt::QueuedConnection);
}

void PdmServer::wakeLogins(const QString& name, const QString& address) {
    std::vector<ParkedLogin> woken;
    {
        const std::lock_guard lock(m_parkMutex);
        for (auto it = m_parkedLogins.begin(); it != m_parkedLogins.end();) {
            if (it->name == name || (!address.isEmpty() && it->address == address)) {
                woken.push_back(std::move(*it));
                it = m_parkedLogins.erase(it);
            } else {
                ++it;
            }
        }
    }
    resumeLogins(std::move(woken));
}

void PdmServer::wakeLogin(quint64 id) {
    std::vector<ParkedLogin> woken;
    {
        const std::lock_guard lock(m_parkMutex);
        const auto it = std::find_if(m_parkedLogins.begin(), m_parkedLogins.end(), [id](const ParkedLogin& p) { return p.id == id; });
        if (it == m_parkedLogins.end()) return;  // woken already by a check that ended
        woken.push_back(std::move(*it));
        m_parkedLogins.erase(it);
    }
    resumeLogins(std::move(woken));
}

// In the order they came: the first to ask again takes the turn, the others park again.
void PdmServer::resumeLogins(std::vector<ParkedLogin> woken) {
    for (ParkedLogin& p : woken)
        dispatchJob([this, request = std::move(p.request), respond = std::move(p.respond), entry = p.entry](Worker& w) {
            startRequest(request, respond, entry, w);
        }, p.entry->cost);
}

QString PdmServer::createSession(Database& db, const AuthContext& auth) {
    const QString id = m_sessions->create(db, auth.userName, auth.currentProject);
    sweepStaging(db);  // creating a session ends the expired ones and those beyond the cap
    return id;
}

bool PdmServer::endSession(Database& db, const QString& sessionId) {
    const bool ended = m_sessions->end(db, sessionId);
    if (ended) sweepStaging(db);
    return ended;
}

void PdmServer::sweepStaging(Database& db) {
    if (!m_files) return;
    std::lock_guard staging(m_stagingLock);
    m_files->sweepStaging(m_sessions->liveIds(db), m_config.stagedForMs);
}

qint64 PdmServer::stagingQuota() const {
    if (m_config.stagingQuota > 0) return m_config.stagingQuota;
    return m_config.maxBody > std::numeric_limits<qint64>::max() / 4 ? m_config.maxBody : 4 * m_config.maxBody;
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

QString PdmServer::serverPreference(Database& db, const QString& name) {
    {
        std::lock_guard lock(m_prefMutex);
        const auto it = m_prefOverrides.constFind(name);
        if (it != m_prefOverrides.constEnd()) return *it;
    }
    Statement st = db.prepare(QStringLiteral("SELECT \"CONTENT\" FROM \"DOWNLOAD_FILE\" WHERE \"NAME\"='prefs.xml'"));
    if (!st.step()) return QString();
    const QByteArray content = st.blob(0);
    pugi::xml_document doc;
    if (!doc.load_buffer(content.constData(), size_t(content.size()))) return QString();
    for (const pugi::xpath_node& record : doc.select_nodes("//Record"))
        if (QString::fromUtf8(record.node().attribute("PREF_NAME").value()) == name)
            return QString::fromUtf8(record.node().attribute("PREF_VALUE").value());
    return QString();
}

// An upload is staged for the session that sends it, under a plain file name, until a
// "CreateObjAndLink" of that session claims it into the vault or the session ends; the
// vault itself is never written by an upload (docs/PROTOCOL.md, section 9.1).
HttpResponse PdmServer::upload(const HttpRequest& request, Worker& worker, const QString& path) {
    static const QLatin1String incoming("/incoming/");
    if (path.startsWith(QLatin1String("/vault/")))
        return HttpResponse::text(501, QStringLiteral("files are not written into the vault by an upload: upload to "
                                                      "/incoming/{file name} and claim the file with CreateObjAndLink"));
    if (!path.startsWith(incoming))
        return HttpResponse::text(403, QStringLiteral("path refused: uploads go to /incoming/{file name}"));
    const QString name = path.mid(incoming.size());
    if (!FileStore::isPlainName(name))
        return HttpResponse::text(403, QStringLiteral("path refused: \"%1\" is not a plain file name").arg(name));
    QString session = QString::fromUtf8(request.header("x-pdm-session"));
    if (session.isEmpty()) session = request.query.queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded);
    Message refusal;
    const std::optional<AuthContext> auth = sessionUser(*worker.db, session, &refusal);
    if (!auth) return HttpResponse::text(403, QStringLiteral("a session is needed for ") + path);
    // A staged file is only ever claimed by a method that creates or changes: a user who may
    // change nothing (a VIEWER in every project of his) stages nothing.
    const auto levels = auth->memberships.values();
    if (!auth->admin && !levels.contains(QStringLiteral("DESIGNER")) && !levels.contains(QStringLiteral("MANAGER")))
        return HttpResponse::text(403, QStringLiteral("%1 may change nothing, and stages no files").arg(auth->userName));
    QString error;
    bool staged = false;
    {
        std::lock_guard staging(m_stagingLock);
        // What one user keeps staged over all his sessions is bounded (docs/PROTOCOL.md, 9.1).
        const QString key = SessionStore::storedKey(session);
        const FileStore::StagedUsage used = m_files->stagedUsage(m_sessions->userKeys(*worker.db, auth->userName), key, name);
        const qint64 quota = stagingQuota();
        if (used.bytes + request.body.size() > quota || used.files + 1 > kMaxStagedFiles)
            return HttpResponse::text(
                413, QStringLiteral("the files %1 has staged and not yet claimed hold %2 bytes in %3 files; %4 bytes in %5 files "
                                    "at most are kept: the file is not staged")
                         .arg(auth->userName)
                         .arg(used.bytes)
                         .arg(used.files)
                         .arg(quota)
                         .arg(kMaxStagedFiles));
        staged = m_files->stage(key, name, request.body, &error);
    }
    if (!staged) {
        qCWarning(lcServer) << "PdmServer:upload: cannot stage" << name << error;
        return HttpResponse::text(500, QStringLiteral("the file could not be stored"));
    }
    HttpResponse response = HttpResponse::text(201, incoming + name);
    return response;
}

HttpResponse PdmServer::fileTransfer(const HttpRequest& request, Worker& worker) {
    const QString path = request.query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
    if (request.method == "POST") return upload(request, worker, path);
    if (request.method != "GET") return HttpResponse::text(405, QStringLiteral("use GET or POST"));
    const FileStore::Resolved r = m_files->resolve(path);
    if (r.status == 403) return HttpResponse::text(r.status, r.reason);
    Database& db = *worker.db;
    // A vault file is served to a user who may see an object owning it, by the rule of
    // the queries (the session's project, or all of the user's projects when it has
    // none). The session is checked before the file is looked for, and a file the user
    // may not see is answered as one that does not exist: neither a client without a
    // session nor a user of another project learns which files are there.
    if (r.area == QLatin1String("vault")) {
        QString session = QString::fromUtf8(request.header("x-pdm-session"));
        if (session.isEmpty()) session = request.query.queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded);
        Message refusal;
        const std::optional<AuthContext> auth = sessionUser(db, session, &refusal);
        if (!auth) return HttpResponse::text(403, QStringLiteral("a session is needed for ") + path);
        const bool member = auth->currentProject.isEmpty() || auth->memberships.contains(auth->currentProject);
        if (r.status == 200 && !(member && mayDownload(*worker.store, auth->viewer(), QStringLiteral("/vault/") + r.relative)))
            return HttpResponse::text(404, QStringLiteral("file not found: ") + path);
    }
    if (r.status != 200) return HttpResponse::text(r.status, r.reason);
    HttpResponse response;
    response.contentType = "application/octet-stream";
    if (r.area == QLatin1String("download")) {
        Statement st = db.prepare(QStringLiteral("SELECT \"CONTENT\" FROM \"DOWNLOAD_FILE\" WHERE \"NAME\"=?"));
        st.bind(1, r.relative);
        if (!st.step()) return HttpResponse::text(404, QStringLiteral("file not found: ") + path);
        response.body = st.blob(0);
        return response;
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
    } else if (command == QLatin1String("requests")) {
        // The number of protocol requests served since the start, for a test that watches
        // whether a command of the client asked the server anything.
        return HttpResponse::text(200, QString::number(m_servletRequests.load()));
    } else if (command == QLatin1String("changes")) {
        // The number of methods whose data changes were committed since the start, for a test
        // that watches whether a command of the client changed what the server holds.
        return HttpResponse::text(200, QString::number(m_dataChanges.load()));
    } else if (command == QLatin1String("reseed")) {
        std::unique_lock data(m_dataLock);
        std::lock_guard writing(m_writeLock);
        try {
            reseed(*worker.db);
            std::lock_guard prefs(m_prefMutex);
            m_prefOverrides.clear();
        } catch (const std::exception& e) {
            qCWarning(lcServer) << "PdmServer:testControl: reseed failed:" << e.what();
            return HttpResponse::text(500, QString::fromUtf8(e.what()));
        }
    } else if (command.startsWith(QLatin1String("pref "))) {
        const QStringList words = command.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 2) return HttpResponse::text(400, QStringLiteral("use: pref NAME VALUE"));
        std::lock_guard prefs(m_prefMutex);
        m_prefOverrides.insert(words.at(0), words.at(1));
    } else if (command.startsWith(QLatin1String("member "))) {
        // A user's level in a project, as the administrator would set it for a test's story
        // ("NONE" takes the membership away).
        const QStringList words = command.mid(7).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        static const QStringList levels{QStringLiteral("VIEWER"), QStringLiteral("DESIGNER"), QStringLiteral("MANAGER"),
                                        QStringLiteral("NONE")};
        if (words.size() != 3 || !levels.contains(words.at(2)))
            return HttpResponse::text(400, QStringLiteral("use: member USER PROJECT VIEWER|DESIGNER|MANAGER|NONE"));
        std::shared_lock data(m_dataLock);
        std::lock_guard writing(m_writeLock);
        try {
            Statement remove = worker.db->prepare(
                QStringLiteral("DELETE FROM \"PROJECT_MEMBER\" WHERE \"USER_NAME\"=? AND \"PROJECT_ID\"=?"));
            remove.bind(1, words.at(0)).bind(2, words.at(1));
            remove.run();
            if (words.at(2) != QLatin1String("NONE")) {
                Statement add = worker.db->prepare(QStringLiteral(
                    "INSERT INTO \"PROJECT_MEMBER\" (\"PROJECT_ID\",\"USER_NAME\",\"AUTH_LEVEL\") VALUES (?,?,?)"));
                add.bind(1, words.at(1)).bind(2, words.at(0)).bind(3, words.at(2));
                add.run();
            }
        } catch (const std::exception& e) {
            qCWarning(lcServer) << "PdmServer:testControl: member failed:" << e.what();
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
