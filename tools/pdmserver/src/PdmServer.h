#pragma once
// The server: HTTP paths, the protocol's envelope (authentication, the method loop,
// result codes), sessions, the file-transfer path, the test-control switch.

#include "Database.h"
#include "FileStore.h"
#include "HttpServer.h"
#include "Methods.h"
#include "ObjectStore.h"
#include "ServerConfig.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace pdm {

inline constexpr char kServletPath[] = "/pdm/servlet";
inline constexpr char kFileTransferPath[] = "/FileTransfer/file_transfer";
inline constexpr char kTestControlPath[] = "/pdm/test-control";
inline constexpr char kServerVersion[] = "1.0";
inline constexpr char kDbVersion[] = "1";

class PdmServer : public QObject {
    Q_OBJECT
public:
    explicit PdmServer(ServerConfig config, QObject* parent = nullptr);
    ~PdmServer() override;

    // Opens the database, creates the tables, loads the data set, listens.
    bool start(QString* error);
    quint16 port() const;
    QHostAddress address() const;

    HttpResponse handle(const HttpRequest& request);
    QByteArray handleProtocol(const HttpRequest& request);

    const ServerConfig& config() const { return m_config; }
    QDate today() const;
    bool engineOn() const { return m_engineOn; }
    Database& db() { return *m_db; }
    ObjectStore& store() { return *m_store; }

    // A user with the projects; the stored password hash goes to `passwordHash`.
    std::optional<AuthContext> loadUser(const QString& name, QString* passwordHash = nullptr);
    QString createSession(const AuthContext& auth);
    bool endSession(const QString& sessionId);

    // Whether a server path names an existing file of the file store.
    bool hasStoreFile(const QString& serverPath) const;
    // The download files: name -> version, in name order.
    QList<QPair<QString, QString>> downloadFiles();

private:
    struct Session {
        QString userName;
        QString projectId;
    };
    // Authenticates the request; on refusal fills the envelope message and returns nothing.
    std::optional<AuthContext> authenticate(const RequestDocument& request, Message* refusal);
    void runMethod(const MethodCall& call, AuthContext& auth, const ConnectInfo& ci, const HttpRequest& http,
                   ReplyDocument& reply);
    HttpResponse fileTransfer(const HttpRequest& request);
    HttpResponse testControl(const HttpRequest& request);
    void reseed();

    ServerConfig m_config;
    std::unique_ptr<QTemporaryDir> m_tempRoot;
    std::unique_ptr<FileStore> m_files;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<ObjectStore> m_store;
    std::unique_ptr<HttpServer> m_http;
    QHash<QString, Session> m_sessions;
    bool m_blocked = false;
    bool m_engineOn = true;
    QDate m_today;
};

}  // namespace pdm
