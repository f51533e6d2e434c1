#pragma once
// The one small real host in which the client's libraries and controls are tried and
// tested against the PDM server, before the programs that will host them exist. The tests
// use it (zyl_libhost) and so does the program tools/libhost, with the same code.
//
// start() lays down, in this order:
//  1. the per-user tree: "APPDATA" names a temporary folder, and the core library's
//     modEnvironment copies the machine-wide tree of the build (build/share/KvoPLM) into it.
//     The folder is made once per process and kept until the process ends: components and
//     libraries loaded as plugins keep the per-user root they resolved first, as a
//     program's do;
//  2. components and libraries come from the build's plugin folder ("ZYL_PLUGIN_PATH") and
//     are created by programmatic identifier only: the host links no library's code. The
//     only component registered in the process is the connection stand-in
//     (testsupport/FakeConnection.h, "zylconn2.IConnect");
//  3. the PDM server (tools/pdmserver) started on a free port with the sample data, or the
//     server at Options::server;
//  4. "ClientConfig.xml" in CONFIG_DIR naming that server (docs/FORMATS.md), and the
//     communication component's process-wide defaults set from it, as a program does at
//     start-up: a communication wrapper that is never initialised reaches the server;
//  5. a login of the user through "Connect" with the client's own request path (the
//     request builder with the stand-in's ConnectInfo, sent by a communication wrapper);
//     the stand-in then holds the session and its details, and "CurrentConnection.xml" in
//     CONNECTIONS_DIR records them (mode 0600, no password);
//  6. a main window (shown; offscreen in tests) with the structure of an item from
//     "SelkoQueryEffectiveTree": a grid laid out by clsGrid with the columns ITEM.ITEM_KEY,
//     ITEM.REVISION, ITEM.ITEM_NAME and CHILD_LINKS.FIND_NO as an outline (every row a node
//     at its level, all expanded), and a tree view (QTreeWidget) of the same structure.
// stop() (and the destructor) logs out, stops the server, closes the window, removes the
// stand-in and puts the environment back; the per-user tree stays for the process.
//
// Later libraries and controls add what they need to this class; no second host is built.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class QMainWindow;
class QTreeWidget;

namespace pdmtest {
class TestServer;
}
namespace zyl {
class FlexGrid;
}

namespace zyltest {

class LibraryHost {
public:
    struct Options {
        QString user = QStringLiteral("anna");
        QString password;  // "" : the sample's password of the user (user + "-pw")
        QString project = QStringLiteral("P100");
        QString server;    // "host:port" of a running server; "" starts one with the sample data
        QString servletPath = QStringLiteral("/pdm/servlet");
        int timeoutMs = 30000;                     // a send of a never-initialised wrapper
        QString itemKey = QStringLiteral("P-1100");  // the structure in the grid and the tree
        QString revision = QStringLiteral("A");
        QString appCode = QStringLiteral("BP");    // the program recorded with the connection
    };

    LibraryHost();
    ~LibraryHost();
    LibraryHost(const LibraryHost&) = delete;
    LibraryHost& operator=(const LibraryHost&) = delete;

    // False with the reason in errorString() when a step failed (what was laid down stays
    // until stop()).
    bool start();
    bool start(const Options& options);
    void stop();
    bool isStarted() const;
    QString errorString() const;
    const Options& options() const;

    // The per-user tree: APPDATA, and a folder by its key ("CONFIG_DIR", ending in "/").
    QString appData() const;
    static QString folder(const QString& key);
    QString clientConfigPath() const;       // CONFIG_DIR + "ClientConfig.xml"
    QString currentConnectionPath() const;  // CONNECTIONS_DIR + "CurrentConnection.xml"
    // The plugin folder of the build.
    static QString pluginFolder();

    // The server: the one started (null when Options::server named another), its address.
    pdmtest::TestServer* server() const;
    QString serverHost() const;
    quint16 serverPort() const;

    // Points the communication component's process-wide defaults at another server (a
    // recording loopback server of a test), or back at the host's server with no argument.
    // Components created from then on send there.
    void setCommDefaults(const QString& host, quint16 port, int timeoutMs = 0);
    void restoreCommDefaults();

    // Lays the grid and the tree out again from the server (an item of the sample data),
    // undoing what a test did to them. False with errorString() when it failed.
    bool loadStructure(const QString& itemKey, const QString& revision);
    bool loadStructure();  // the item of the options

    QMainWindow* window() const;
    zyl::FlexGrid* grid() const;
    QTreeWidget* tree() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zyltest
