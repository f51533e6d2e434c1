#pragma once
// The server: HTTP paths, the protocol's envelope (authentication, the method loop,
// result codes), sessions, the file-transfer path, the test-control switch.
//
// Requests are taken and answered on the event loop's thread and run on a pool of
// workers, each with its own connection to the one database file (WAL: readers side by
// side; writing methods one at a time, each in its own transaction). A request of many
// methods (a carrier of thousands) runs in turns: once it has run a turn's time and other
// requests wait, it goes to the back of the queue between two of its methods, so a short
// request always finds a worker while long ones run.

#include "Database.h"
#include "FileStore.h"
#include "HttpServer.h"
#include "LoginThrottle.h"
#include "Methods.h"
#include "ObjectStore.h"
#include "ServerConfig.h"
#include "SessionStore.h"
#include "WriteLock.h"

#include <QDate>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace pdm {

inline constexpr char kServletPath[] = "/pdm/servlet";
inline constexpr char kFileTransferPath[] = "/FileTransfer/file_transfer";
inline constexpr char kTestControlPath[] = "/pdm/test-control";
inline constexpr char kServerVersion[] = "1.0";
inline constexpr char kDbVersion[] = "1";

// One connection to the database and the reader over it; used by one thread at a time.
struct Worker {
    std::unique_ptr<Database> db;
    std::unique_ptr<ObjectStore> store;
};

// A request of the servlet path on its way through its methods (PdmServer.cpp).
struct ProtocolRun;

// How long a request runs before it lets waiting requests go first (between two methods).
inline constexpr qint64 kTurnMs = 10;
// A request whose body is at most this long is short: the worker kept for short requests takes it.
inline constexpr qsizetype kShortRequestBytes = 64 * 1024;
// A password check waits for its turn at most this long (LoginThrottle.h); one that would wait
// longer is refused ("too many failed logins"). Above the default ceiling of the delays (32 s),
// below the client's time-out for a request (60 s).
inline constexpr qint64 kMaxLoginWaitMs = 45000;
// Staged uploads one user keeps at once, at most (their bytes: PdmServer::stagingQuota).
inline constexpr int kMaxStagedFiles = 256;
// A turn this long or longer makes its request, and its user's next ones, costly: the worker
// kept for short requests takes none of them.
inline constexpr qint64 kCostlyTurnMs = 50;
// A writing method that changed this many rows or more is costly for its session's next run of
// it, however quickly it held the lock (a check-out of thousands of lines on an idle processor).
inline constexpr qint64 kCostlyWriterRows = 1000;

class PdmServer : public QObject {
    Q_OBJECT
public:
    explicit PdmServer(ServerConfig config, QObject* parent = nullptr);
    ~PdmServer() override;

    // Opens the file store and the database, creates the tables, loads the data set.
    // With the database ":memory:" and `singleConnection`, the data stays in memory on
    // one connection (primary()); otherwise an in-memory database is a file in a
    // temporary folder, so that every worker reaches it.
    bool open(QString* error, bool singleConnection = false);
    // open(), then the workers, then listening.
    bool start(QString* error);
    quint16 port() const;
    QHostAddress address() const;

    // The connection of open(): start-up, and callers that run requests themselves.
    Worker& primary() { return *m_primary; }

    // Runs one request on a worker's connection and gives the reply (every method of it at
    // once, without turns: start-up, the fuzz target, callers that run requests themselves).
    HttpResponse handle(const HttpRequest& request, Worker& worker);
    QByteArray handleProtocol(const HttpRequest& request, Worker& worker);

    const ServerConfig& config() const { return m_config; }
    QDate today() const;
    bool engineOn() const { return m_engineOn; }

    // A user with the projects; the stored password hash goes to `passwordHash`.
    std::optional<AuthContext> loadUser(Database& db, const QString& name, QString* passwordHash = nullptr);
    // The password of the caller's own user checked inside a method ("ChangePassword",
    // "VerifyCredentials", a "Connect" after a session): counted per session (per name and
    // address without one) by the login throttle, never held back by the guesses of others.
    // False when the password is wrong, or when the check is refused for the session's own
    // failures: then `refusal` holds the sentence ("too many failed password checks; …"),
    // empty for a wrong password.
    bool checkPassword(Database& db, const AuthContext& caller, const QString& userName, const QString& password,
                       const HttpRequest& http, QString* refusal);
    // The key a successful login of the user gives the client ("Connect"'s LOGIN_KEY): made
    // from the stored password hash, so it holds until the password changes and nobody
    // without a login of that name can make it. Empty for a user that does not exist.
    QString loginKey(Database& db, const QString& userName);
    static QString loginKeyFor(const QString& userName, const QString& storedHash);
    // Whether two texts are equal, compared in a time that tells nothing of where they differ.
    static bool sameText(const QString& a, const QString& b);
    // Runs inside the writing transaction of "Connect"; may end the user's oldest session.
    QString createSession(Database& db, const AuthContext& auth);
    bool endSession(Database& db, const QString& sessionId);

    // Whether a server path names an existing file of the file store.
    bool hasStoreFile(const QString& serverPath) const;
    const FileStore& fileStore() const { return *m_files; }
    // Removes the staged uploads of every session that has ended, and those unclaimed longer
    // than a staged file is kept (docs/PROTOCOL.md, 9.1).
    void sweepStaging(Database& db);
    // The bytes of staged uploads one user keeps at once.
    qint64 stagingQuota() const;
    // The download files: name -> version, in name order.
    QList<QPair<QString, QString>> downloadFiles(Database& db);
    // A server preference: the value a test set ("pref NAME VALUE"), else PREF_VALUE of the
    // first "Record" of that PREF_NAME in the served "prefs.xml"; "" when neither has it.
    QString serverPreference(Database& db, const QString& name);

    // Connections for the helper threads of one large read (a tree of every level): up to
    // `count`, each in a read transaction that sees the data as `own` does. Their reads and
    // `own`'s are started together while the write lock is held, so no commit falls between
    // them; hence `own` must not have read anything in its transaction yet. None when it has,
    // when the lock is not free at once (the read then runs alone) or the database is in memory.
    std::vector<std::unique_ptr<Worker>> takeReaders(Database& own, int count);
    // Ends the readers' transactions and keeps them for the next large read.
    void returnReaders(std::vector<std::unique_ptr<Worker>> readers);

    // A reading method that has run a turn lets the requests waiting for a worker go first:
    // this worker's thread runs them, for up to a turn, on a second connection of its own
    // (the read keeps its transaction, hence its snapshot, on the first), and the read goes
    // on. Called through readCheckpoint() (ReadTurns.h) between two rows of a read. The
    // requests taken so are those of sessions whose requests ran short turns, then those of
    // unknown cost; never costly ones.
    void yieldToWaiting();
    // What a request is known to cost, by the session it names: one whose last request ran
    // only short turns (Short), one of which nothing is known (a new session, a login:
    // Unknown), and one whose request ran a long turn, or whose body is large (Costly). The
    // worker kept for short requests takes Short ones first, then Unknown ones; never Costly
    // ones.
    enum class Cost { Short, Unknown, Costly };
    // What a job's cost is read from when a worker looks for one (sessions become costly while
    // their jobs wait): the session it runs in, and whether it is costly whatever its session.
    struct JobCost {
        QString session;
        bool costly = false;
    };
    void markSessionCostly(const QString& session) { recordSessionCost(session, true); }

private:
    // A password check that must wait for its turn (LoginThrottle.h): with `park`, its wait goes
    // there (the caller parks the request and runs it again later) when it is at most
    // `waitLeftMs`; else it is refused. A wrong password's answer is held (`answerAfterMs`).
    struct Park {
        qint64 waitLeftMs = 0;  // in: how long the request may still wait
        qint64 ms = 0;          // out: park it this long (at most; a check that ends wakes it)
        QString name, address;  // out: the throttle's name and address it waits on
        qint64 answerAfterMs = 0;  // out: a failed check: answer it this long from now
    };
    // Authenticates the request; on refusal fills the envelope message and returns nothing.
    std::optional<AuthContext> authenticate(Database& db, const RequestDocument& request, const HttpRequest& http,
                                            Message* refusal, Park* park = nullptr);
    // The user of a live session, in the session's project (empty: all of the user's).
    std::optional<AuthContext> sessionUser(Database& db, const QString& sessionId, Message* refusal);
    // The user and password of the request, checked at the pace the login throttle allows.
    std::optional<AuthContext> passwordUser(Database& db, const ConnectInfo& ci, const HttpRequest& http,
                                            Message* refusal, Park* park = nullptr);
    // `writing`: the write lock, already taken by the caller for a writing method.
    void runMethod(const MethodCall& call, AuthContext& auth, const ConnectInfo& ci, const HttpRequest& http,
                   Worker& worker, ReplyDocument& reply, std::unique_lock<WriteLock>* writing = nullptr);
    // A writing method's own checks before it waits for the write lock (MethodEntry::check), in
    // a reading transaction: true when they refused it (its response is written then), so that
    // a refused request neither waits for the writers under way nor holds up those after it.
    bool refusedBeforeWriting(const MethodCall& call, AuthContext& auth, const ConnectInfo& ci, const HttpRequest& http,
                              Worker& worker, ReplyDocument& reply);
    // The envelope of a servlet request: read, authenticated; answered at once when refused.
    // With `park`, a password check the login throttle holds back fills it instead (the run
    // is neither answered nor authenticated then).
    std::shared_ptr<ProtocolRun> startProtocol(const HttpRequest& http, Worker& worker, Park* park = nullptr);
    // Runs the request's next methods (a carrier's inner methods one by one) until it is
    // answered (true), or, with `turnMs` >= 0, until it has run that long (`usedMs` of it
    // before the call) and another job waits (false: it goes on from there in a later turn,
    // on any worker). A turn ends between two methods, or while a costly writer waits for the write lock.
    bool runTurn(ProtocolRun& run, Worker& worker, qint64 turnMs, qint64 usedMs = 0);
    // The copy of the log a commit of the run claimed (WriteLock.h), made on the worker's
    // connection once the run's turn is over, and ended for the writers waiting on it.
    void copyClaimedLog(ProtocolRun& run, Worker& worker);
    HttpResponse fileTransfer(const HttpRequest& request, Worker& worker);
    HttpResponse upload(const HttpRequest& request, Worker& worker, const QString& path);
    HttpResponse testControl(const HttpRequest& request, Worker& worker);
    void reseed(Database& db);

    // The pool: jobs run in arrival order on the first free worker; a long request runs in
    // turns, each a job of its own at the back of the queue, and a long read lets Short and
    // Unknown jobs go first between its rows (yieldToWaiting). One worker beyond the others is
    // kept for short requests (a body of at most kShortRequestBytes, of a session whose last
    // request ran short turns, and their later turns while they stay short): it takes the
    // first Short job of the queue and nothing else, so such a request finds a worker even
    // while every other worker runs a costly one.
    void dispatch(const HttpRequest& request, HttpServer::Responder respond);
    void dispatchJob(std::function<void(Worker&)> job, const JobCost& cost);
    struct Entry;
    void startRequest(const HttpRequest& request, const HttpServer::Responder& respond,
                      const std::shared_ptr<Entry>& entry, Worker& worker);
    void continueRun(const std::shared_ptr<ProtocolRun>& run, const HttpServer::Responder& respond, Worker& worker,
                     qint64 usedMs, JobCost cost);
    // Admission by cost: a user has at most m_perUser requests under way; a further one waits
    // (parked, on no worker) until one of them is answered. On the worker kept for short
    // requests, a Costly request (by the session it runs in) goes back to the queue for the
    // other workers. False when the run does not go on here.
    bool admit(const std::shared_ptr<ProtocolRun>& run, const HttpServer::Responder& respond, Worker& worker, JobCost cost);
    // The run is answered: its session's cost is kept, and its user's next parked request goes on.
    void finishRun(ProtocolRun& run);
    static QString peekSession(const QByteArray& body);
    Cost sessionCost(const QString& session);
    Cost costOf(const JobCost& cost) { return cost.costly ? Cost::Costly : sessionCost(cost.session); }
    void recordSessionCost(const QString& session, bool costly);
    // Whether the session's last run of this writing method held the write lock long: its next
    // one is a costly writer (WriteLock.h), whatever the session ran in between. (Ranked by the
    // session's last request alone, a quick undo made the next large check-out a short writer,
    // which a small write then waited for.)
    bool writerCostly(const QString& session, const QString& method);
    void recordWriterCost(const QString& session, const QString& method, qint64 heldMs, qint64 rowsChanged);
    bool othersWaiting();
    // Requests under way, and "reseed", which runs alone: a request that comes while a
    // reseed waits (or runs), and a reseed that comes while requests are under way, goes
    // back to the queue and tries again, so no worker ever blocks on another's turn.
    bool tryEnter(bool exclusive, Entry& entry);
    void leave(bool exclusive);
    void startWorkers(int count);
    void stopWorkers();
    void workerLoop(int index);
    std::unique_ptr<Worker> openWorker();

    ServerConfig m_config;
    QString m_dbPath;  // the file every worker opens
    std::unique_ptr<QTemporaryDir> m_tempRoot;
    std::unique_ptr<QTemporaryDir> m_tempDb;
    std::unique_ptr<FileStore> m_files;
    std::unique_ptr<Worker> m_primary;
    std::unique_ptr<HttpServer> m_http;

    // Idle workers wait in a stack and the last one to fall idle takes the next job: a
    // client's requests keep meeting the same warm connection (its page and statement
    // caches) instead of going round every worker in turn.
    struct Waiting {
        std::condition_variable wake;
        bool woken = false;
    };
    struct Job {
        std::function<void(Worker&)> run;
        JobCost cost;
    };
    std::mutex m_queueMutex;
    std::deque<Job> m_queue;
    // The first queued job that is not Costly: a Short one, else an Unknown one (under m_queueMutex).
    std::deque<Job>::iterator firstNotCostly();
    std::vector<int> m_idle;  // indexes of waiting workers, the short requests' one aside; the last is woken first
    int m_shortWorker = -1;   // index of the worker kept for short requests
    bool m_shortWorkerIdle = false;
    std::vector<std::unique_ptr<Waiting>> m_waiting;
    bool m_stopping = false;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<std::thread> m_threads;

    // Held shared by every turn of a request, exclusively by "reseed": no request sees half
    // a data set. Between the turns of a request the gate below keeps "reseed" out.
    std::shared_mutex m_dataLock;
    std::mutex m_gateMutex;
    int m_runsUnderWay = 0;
    int m_exclusiveWanted = 0;  // reseeds waiting for the requests under way
    bool m_exclusiveRunning = false;
    // One writing transaction at a time in this process; the writers queue here rather
    // than in SQLite's busy wait, those of short requests first (WriteLock.h). Timed: a
    // request whose turn is over gives up waiting for it and goes to the back of the queue
    // instead (runTurn).
    WriteLock m_writeLock;

    // The connections of large reads' helper threads between two such reads (takeReaders).
    std::mutex m_readersMutex;
    std::vector<std::unique_ptr<Worker>> m_idleReaders;

    // Staging a file and sweeping the staged files of ended sessions, one at a time: a sweep
    // never removes the folder of a session that stages its first file meanwhile.
    std::mutex m_stagingLock;
    QTimer* m_sweepTimer = nullptr;

    // Admission by cost (admit, finishRun).
    struct Parked {
        std::shared_ptr<ProtocolRun> run;
        HttpServer::Responder respond;
        JobCost cost;
    };
    int m_perUser = 1;
    std::mutex m_admitMutex;
    std::map<QString, int> m_userRuns;               // user -> requests under way
    std::map<QString, std::deque<Parked>> m_parked;  // user -> requests waiting for their turn
    std::map<QString, bool> m_sessionCostly;         // session -> its last request ran a long turn
    std::map<std::pair<QString, QString>, bool> m_writerCostly;  // (session, method) -> held the lock long, or wrote much

    std::unique_ptr<SessionStore> m_sessions;
    std::unique_ptr<LoginThrottle> m_loginThrottle;
    // Requests whose password check waits for its turn (LoginThrottle.h): parked on no
    // worker, run again when their time has come or when a check they wait for has ended.
    struct ParkedLogin {
        quint64 id = 0;
        HttpRequest request;
        HttpServer::Responder respond;
        std::shared_ptr<Entry> entry;
        QString name, address;
    };
    void parkLogin(const HttpRequest& request, const HttpServer::Responder& respond, const std::shared_ptr<Entry>& entry,
                   const Park& park);
    // Gives the answer of a failed password check once its delay is over (LoginThrottle.h),
    // holding no worker meanwhile.
    void answerLater(const HttpServer::Responder& respond, HttpResponse response, qint64 ms);
    // Runs again the parked requests waiting on that throttle name or address, or the one of that id.
    void wakeLogins(const QString& name, const QString& address);
    void wakeLogin(quint64 id);
    void resumeLogins(std::vector<ParkedLogin> woken);
    std::mutex m_parkMutex;
    std::vector<ParkedLogin> m_parkedLogins;
    quint64 m_nextParkId = 0;
    // Checked in place of the stored hash when the user name is unknown, so that an
    // unknown name costs as much as a wrong password and timing tells no names.
    QString m_dummyHash;

    std::atomic<bool> m_blocked{false};
    std::atomic<bool> m_engineOn{true};
    std::atomic<qint64> m_servletRequests{0};  // requests to the servlet path since the start (test control)
    std::atomic<qint64> m_dataChanges{0};      // methods whose committed transaction changed rows (test control)
    std::atomic<qint64> m_todayJulian{0};  // 0: the system's day
    std::mutex m_prefMutex;
    QHash<QString, QString> m_prefOverrides;  // set by the test control, dropped by "reseed"
};

}  // namespace pdm
