/*
 * Brings up everything a client library needs to run in a test: a per-user folder tree, a server,
 * a client configuration, a login and a window showing one item structure. start() runs these
 * steps in order, since each uses what the earlier ones left, and stop() takes them down. The
 * state is kept in Private, but the environment variables, the communication defaults and the
 * registered connection belong to the whole process, so two hosts must not run at the same time.
 * Steps report failure by returning false with the reason in error.
 */
#include "LibraryHost.h"

#include "FakeConnection.h"
#include "PdmTestServer.h"

#include "clsCommWrapper2.h"
#include "clsGrid.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "FlexGrid.h"
#include "IComm.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QSaveFile>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <optional>
#include <utility>
#include <vector>

namespace zyltest {

namespace {

// The structure's columns and the number of levels asked for (0: all).
const QStringList kStructureFields{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"),
                                   QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("CHILD_LINKS.FIND_NO")};

// The per-user tree of the process: made on first use, removed when the process ends.
QString processAppData() {
    // Static, so a host stopped and started again in the same process gets the same folder, with
    // the files still in it.
    static const std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    // The machine-wide copy is ALLUSERSPROFILE + "/" + the last element of APPDATA + "/KvoPLM":
    // with APPDATA ending in "share" it is the build tree's share/KvoPLM.
    return dir->isValid() ? dir->path() + QStringLiteral("/share") : QString();
}

QString libraryElement(const char* name, const QString& value) {
    const QString n = QLatin1String(name);
    return QLatin1Char('<') + n + QLatin1Char('>') + zyl::xmlEncode(value) + QLatin1String("</") + n + QLatin1Char('>');
}

// A short write counts as a failure, and without commit() an existing file at the path stays as it
// was. The error pointer must not be null.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return false;
}

// An environment variable set for the host's life, put back as it was by restore().
struct SavedVariable {
    QByteArray name;
    // Empty optional: the variable was not set at all, which restoring must tell apart from one
    // set to an empty text.
    std::optional<QByteArray> value;
};

}  // namespace

// The window owns the grid and the tree through their Qt parents; the plain pointers here only
// refer to them and must be cleared when the window goes. The server stays null when the options
// name a running one.
struct LibraryHost::Private {
    Options options;
    bool started = false;
    QString error;
    std::vector<SavedVariable> environment;
    std::unique_ptr<pdmtest::TestServer> server;
    QString host;
    quint16 port = 0;
    std::unique_ptr<QMainWindow> window;
    zyl::FlexGrid* grid = nullptr;
    QTreeWidget* tree = nullptr;

    // Saves the present value before overwriting it, so each call adds one entry, even for a name
    // set before.
    void setVariable(const char* name, const QString& value) {
        SavedVariable saved{name, std::nullopt};
        if (qEnvironmentVariableIsSet(name)) saved.value = qgetenv(name);
        environment.push_back(saved);
        qputenv(name, value.toLocal8Bit());
    }
    // Goes backwards so that the oldest value is put back last. If a variable holding x is set to
    // 1 and then to 2, the saved values are x and 1; restoring writes 1, then x.
    void restoreEnvironment() {
        for (auto it = environment.rbegin(); it != environment.rend(); ++it) {
            if (it->value) qputenv(it->name.constData(), *it->value);
            else qunsetenv(it->name.constData());
        }
        environment.clear();
    }

    // Returns false so that a step can record its reason and end in one statement.
    bool fail(const QString& why) {
        error = why;
        return false;
    }

    bool layPerUserTree();
    bool startServer();
    bool writeClientConfig();
    void setCommDefaults(const QString& serverHost, quint16 serverPort, int timeoutMs);
    bool login();
    void logout();
    void makeWindow();
    bool loadStructure(const QString& itemKey, const QString& revision);
    // Sends a request through a communication wrapper that was never initialised; the
    // DeResult of its first method, or nothing (error set) when it failed.
    std::optional<QString> send(const QString& request, const QString& what);
};

// The variables must be set before the cache is reset, and the cache reset before the root is
// asked for; otherwise paths worked out from the earlier environment could still be used. The
// resource file under the root is the evidence that the tree was really laid.
bool LibraryHost::Private::layPerUserTree() {
    const QString appData = processAppData();
    if (appData.isEmpty()) return fail(QStringLiteral("no temporary folder for the per-user tree"));
    setVariable("APPDATA", appData);
    setVariable("ALLUSERSPROFILE", QStringLiteral(ZYL_HOST_BUILD_DIR));
    setVariable("ZYL_PLUGIN_PATH", LibraryHost::pluginFolder());
    modEnvironment::ResetCache();
    const QString root = modEnvironment::GetAppDataRoot();
    if (root.isEmpty() || !QFileInfo::exists(root + QStringLiteral("config/download/zylres.xml")))
        return fail(QStringLiteral("the per-user tree was not copied into %1 (is the build's share/KvoPLM there?)")
                        .arg(appData));
    return true;
}

// With a server named in the options none is started: host and port are read from the text, and
// stop() will have no server to shut down.
bool LibraryHost::Private::startServer() {
    if (!options.server.isEmpty()) {
        // The last colon divides the text, so "localhost:8080" gives host "localhost" and port
        // 8080. Without a colon, or with nothing before it, ok stays false and the text is
        // refused.
        const qsizetype colon = options.server.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const uint p = colon > 0 ? options.server.mid(colon + 1).toUInt(&ok) : 0;
        // The range is tested before the cast to 16 bits, which would turn 70000 into 4464.
        if (!ok || p == 0 || p > 65535) return fail(QStringLiteral("not a server address: %1").arg(options.server));
        host = options.server.left(colon);
        port = quint16(p);
        return true;
    }
    server = std::make_unique<pdmtest::TestServer>();
    if (!server->start()) return fail(QStringLiteral("the PDM server did not start: ") + server->errorString());
    host = server->host();
    port = server->port();
    return true;
}

// Every element a client configuration has; the four a send needs are filled in.
bool LibraryHost::Private::writeClientConfig() {
    const QStringList empty{QStringLiteral("CLIENT_VERSION"), QStringLiteral("CONNECTION_ID"), QStringLiteral("SITE_ID"),
                            QStringLiteral("CLIENT_IP"), QStringLiteral("APP_ID"), QStringLiteral("OBJ_DEF_VERSION"),
                            QStringLiteral("UDTP_DEF_VERSION"), QStringLiteral("DEPENDENCIES_VERSION"),
                            QStringLiteral("CLASSIFICATION_DEF_VERSION"), QStringLiteral("PREFERENCES_VERSION"),
                            QStringLiteral("CONVERSION_TABLES_VERSION"), QStringLiteral("DEFAULTS_VERSION"),
                            QStringLiteral("COPY_STRUCTURE_SCHEME_VERSION"), QStringLiteral("LANGUAGE"),
                            QStringLiteral("LANGUAGE_ID"), QStringLiteral("UI_DEF_VERSION"),
                            QStringLiteral("UI_RESOURCE_VERSION")};
    // Host and port come from startServer, which must have run. The component named here is the
    // same one whose defaults setCommDefaults changes.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ClientConfig>\n") +
                   QStringLiteral("  ") + libraryElement("ServerName", host) + QStringLiteral("\n  ") +
                   libraryElement("PortNumber", QString::number(port)) + QStringLiteral("\n  ") +
                   libraryElement("ServletRelPath", options.servletPath) + QStringLiteral("\n  ") +
                   libraryElement("CommClassID", clsCommWrapper2::commProgId()) + QLatin1Char('\n');
    // These elements are present but empty; the names are fixed above and need no escaping.
    for (const QString& name : empty) text += QStringLiteral("  <") + name + QStringLiteral("></") + name + QStringLiteral(">\n");
    text += QStringLiteral("</ClientConfig>\n");
    return writeWhole(modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml"),
                      text.toUtf8(), &error);
}

// The servlet path always comes from the options, so callers can redirect the host, port and
// timeout but not the path. The settings outlast the object made here: send() relies on them
// through a wrapper of its own.
void LibraryHost::Private::setCommDefaults(const QString& serverHost, quint16 serverPort, int timeoutMs) {
    const auto defaults = zyl::createObjectAs<ICommDefaults>(clsCommWrapper2::commProgId());
    defaults->SetDefaultSettings(serverHost, serverPort, options.servletPath, timeoutMs);
}

std::optional<QString> LibraryHost::Private::send(const QString& request, const QString& what) {
    clsCommWrapper2 comm;  // never initialised: the process-wide defaults name the server
    QString code;
    QVariant messages;
    comm.SendRequest(request, code, messages);
    // A warning still carries a usable reply, so only other codes count as failure.
    if (code != QLatin1String("OK") && code != QLatin1String("WARNING")) {
        error = QStringLiteral("%1 failed: %2 %3 %4")
                    .arg(what, code, zyl::vbText(messages), comm.LastCommError().description());
        return std::nullopt;
    }
    // Kept in a local so that the response, and the plain pointer cast from it, stay valid until
    // the text has been read.
    const std::shared_ptr<QObject> responseObject = comm.Response();
    auto* response = qobject_cast<ICommResponse*>(responseObject.get());
    const zyl::Collection methods = response ? response->MethodResponses() : zyl::Collection();
    // The collection counts from 1. A reply of another type leaves it empty, so both cases end in
    // the same error below.
    auto* first = methods.Count() >= 1 ? qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))) : nullptr;
    if (!first) {
        error = what + QStringLiteral(": the reply has no method response");
        return std::nullopt;
    }
    return first->Xml();
}

// The order matters: the component must be registered and given a ConnectInfo without a session
// before the Connect request is built, and takeLogin then adds the session for the requests that
// follow. An empty password option stands for the user name followed by "-pw".
bool LibraryHost::Private::login() {
    FakeConnection::registerComponent();
    const QString password = options.password.isEmpty() ? options.user + QStringLiteral("-pw") : options.password;
    FakeConnection::setConnectInfo(FakeConnection::connectInfo(options.user, password, options.project));
    clsRequestWrapper request;
    request.setparams(QStringLiteral("<PARAMS><AppID>BP</AppID><ProductCode>ZYL</ProductCode>"
                                     "<ClientVersion>6.2.1</ClientVersion></PARAMS>"));
    const std::optional<QString> reply = send(request.buildrequest(QStringLiteral("Connect")), QStringLiteral("Connect"));
    // send() has already set the reason, so it is not overwritten here.
    if (!reply) return false;
    if (!FakeConnection::takeLogin(options.user, password, options.project, *reply))
        return fail(QStringLiteral("Connect gave no session: ") + *reply);
    // The record goes into the per-user tree, so layPerUserTree must have run. A record that
    // cannot be written makes the whole login fail.
    return FakeConnection::writeConnectionRecord(modEnvironment::GetFolderPath(QStringLiteral("CONNECTIONS_DIR")) +
                                                     QStringLiteral("CurrentConnection.xml"),
                                                 options.appCode, QCoreApplication::applicationPid(), &error);
}

// Sends nothing when no session was taken, as after a start that failed before the login. A
// refused request is ignored and an exception only logged, because stop() has more to undo and
// also runs from the destructor.
void LibraryHost::Private::logout() {
    if (FakeConnection::sessionId().isEmpty()) return;
    try {
        clsRequestWrapper request;
        send(request.buildrequest(QStringLiteral("Disconnect")), QStringLiteral("Disconnect"));
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "LibraryHost:stop", QStringLiteral("the logout"));
    }
}

// Needs a running QApplication, as widgets do. Grid and tree are children of the splitter, and the
// splitter of the window, so deleting the window deletes them all. Extra width is shared 3 to 2
// between grid and tree.
void LibraryHost::Private::makeWindow() {
    window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("LibraryHost"));
    window->setWindowTitle(QStringLiteral("Library host"));
    auto* splitter = new QSplitter(Qt::Horizontal, window.get());
    grid = new zyl::FlexGrid(splitter);
    grid->setObjectName(QStringLiteral("fgStructure"));
    tree = new QTreeWidget(splitter);
    tree->setObjectName(QStringLiteral("tvStructure"));
    tree->setHeaderHidden(true);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    window->setCentralWidget(splitter);
    window->resize(900, 420);
    window->show();
}

// Queries the structure, fills the grid from the reply and then builds the tree from the grid, so
// the two show the same rows. It can be called again while the host runs to undo changes a test
// made to them. Exceptions end as false with a reason.
bool LibraryHost::Private::loadStructure(const QString& itemKey, const QString& revision) {
    if (!grid || !tree) return fail(QStringLiteral("the host is not started"));
    try {
        clsUtils utils;
        const QStringList keys{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")};
        // Four fields give rows 0 to 3 and columns 0 to 1; only column 0, the field name, is
        // filled.
        zyl::VbArray fields = zyl::VbArray::make2(0, int(kStructureFields.size()) - 1, 0, 1);
        for (int i = 0; i < kStructureFields.size(); ++i) fields.set(i, 0, kStructureFields[i]);
        // A released item opens in the released mode, a working one in the work-in-progress mode.
        std::optional<QString> reply;
        // The second mode is tried only when the first request fails. When both are refused, the
        // reason kept is that of the second.
        for (const QString& mode : {QStringLiteral("RELEASED"), QStringLiteral("WIP")}) {
            clsRequestWrapper request;
            request.setobjects(utils.getObjectsXmlForQueryHistory(
                QStringLiteral("ITEM"), zyl::vbArray(fields), zyl::vbArray(zyl::VbArray::fromStrings(keys)),
                zyl::vbArray(zyl::VbArray::fromStrings({itemKey, revision}))));
            request.setparams(
                utils.getParamsXmlForQueryTreeRequest(mode, QString(), 0, QStringLiteral("No"), QStringLiteral("Yes")));
            reply = send(request.buildrequest(QStringLiteral("SelkoQueryEffectiveTree")),
                         QStringLiteral("SelkoQueryEffectiveTree"));
            if (reply) break;
        }
        if (!reply) return false;

        // The grid: the columns laid out by the grid layout, a hidden column for each further
        // field of the reply (the tree's flags), the rows filled by key, then the outline.
        QString columns =
            QStringLiteral("<GRID_COLS ID=\"LIBHOST_STRUCTURE\" BASE_OBJECT=\"ITEM\" RELATED_OBJECTS=\"CHILD_LINKS\">");
        // "ITEM.ITEM_NAME" ends in NAME and gets the width 3000; the other three fields get 1500.
        for (const QString& field : kStructureFields)
            columns += QLatin1Char('<') + field +
                       (field.endsWith(QLatin1String("NAME")) ? QStringLiteral(" WIDTH=\"3000\"/>")
                                                              : QStringLiteral(" WIDTH=\"1500\"/>"));
        columns += QStringLiteral("</GRID_COLS>");
        zyl::XmlDocument columnsDocument;
        columnsDocument.loadXML(columns);
        clsGrid layout;
        clsUI_DefWrapper* uiDef = nullptr;
        layout.LoadGridLayout(*grid, columnsDocument.documentElement(), uiDef);
        const std::unique_ptr<zyl::Recordset> records = zyl::Recordset::open(*reply);
        if (!records) return fail(QStringLiteral("the structure reply holds no rowset: ") + *reply);
        // These columns must exist before the rows are filled: FLAGS.LEVEL is read back from the
        // grid further down, and without a column of its own every row would get level 0.
        for (int i = 0; i < records->Fields().Count(); ++i) {
            const QString name = records->Fields().Item(i).Name();
            if (grid->ColIndex(name) >= 0) continue;
            const int col = grid->Cols();
            // The old count is the index of the new last column: with 4 columns, the count becomes
            // 5 and the new one is column 4.
            grid->setCols(col + 1);
            grid->setColKey(col, name);
            grid->setTextMatrix(0, col, name);
            grid->setColHidden(col, true);
        }
        if (!layout.FillGridFromXml(*grid, *reply))
            return fail(QStringLiteral("the grid layout did not take the structure reply: ") + *reply);
        const int levelCol = grid->ColIndex(QStringLiteral("FLAGS.LEVEL"));
        // Starts below the fixed header rows. A missing level column, or text that is not a
        // number, gives level 0.
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            grid->setIsSubtotal(r, true);
            grid->setRowOutlineLevel(r, levelCol >= 0 ? grid->TextMatrix(r, levelCol).toInt() : 0);
        }
        grid->setOutlineCol(0);
        grid->setOutlineBar(zyl::flex::outlineBarCompleteLeaf);
        grid->setTopRow(grid->FixedRows());

        // The tree: one node per row, under the nearest row above it of a lower level.
        tree->clear();
        // The path of nodes from the top down to the last row added. Cutting it to the row's level
        // leaves the parent at its end: for levels 0, 1, 2, 1 the fourth row cuts three entries to
        // one and goes under the first. This relies on levels that start at 0 and rise by at most
        // one from row to row.
        std::vector<QTreeWidgetItem*> parents;
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            const int level = grid->RowOutlineLevel(r);
            const QString text = grid->TextMatrix(r, 0) + QLatin1Char(' ') + grid->TextMatrix(r, 1) +
                                 QLatin1Char(' ') + grid->TextMatrix(r, 2);
            while (int(parents.size()) > level) parents.pop_back();
            // The tree or the parent node owns the new item; the path only borrows it.
            auto* item = parents.empty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents.back());
            item->setText(0, text);
            parents.push_back(item);
        }
        tree->expandAll();
        return true;
    } catch (...) {
        return fail(QStringLiteral("the structure of %1 %2 was not loaded: %3")
                        .arg(itemKey, revision, zyl::currentError().description()));
    }
}

LibraryHost::LibraryHost() : d(std::make_unique<Private>()) {}

// Undoes a start that was never stopped, so the environment is put back even when a test ends
// early.
LibraryHost::~LibraryHost() { stop(); }

bool LibraryHost::start() { return start(Options()); }

// Starting again first stops the running host. After a false return the parts already made are
// still there, and isStarted() answers true until stop() is called.
bool LibraryHost::start(const Options& options) {
    if (d->started) stop();
    d->options = options;
    d->error.clear();
    // Set before the first step so that stop() also cleans up after a start that failed halfway.
    d->started = true;
    try {
        // The configuration comes last because it needs the folder from the first step and the
        // address from the second.
        if (!d->layPerUserTree() || !d->startServer() || !d->writeClientConfig()) return false;
        d->setCommDefaults(d->host, d->port, d->options.timeoutMs);
        if (!d->login()) return false;
        d->makeWindow();
        return d->loadStructure(d->options.itemKey, d->options.revision);
    } catch (...) {
        return d->fail(QStringLiteral("the host did not start: ") + zyl::currentError().description());
    }
}

// The logout has to come first among the connection steps: it still needs the session, the
// registered component, the communication defaults and the server. The environment is restored
// near the end, and the cache reset after it, so that later path lookups use the restored values.
// A second call does nothing.
void LibraryHost::stop() {
    if (!d->started) return;
    d->started = false;
    d->window.reset();
    d->grid = nullptr;
    d->tree = nullptr;
    d->logout();
    FakeConnection::clear();
    FakeConnection::unregisterComponent();
    try {
        d->setCommDefaults(QString(), 0, 60000);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "LibraryHost:stop", QStringLiteral("clearing the communication defaults"));
    }
    d->server.reset();
    d->restoreEnvironment();
    modEnvironment::ResetCache();
}

bool LibraryHost::isStarted() const { return d->started; }
QString LibraryHost::errorString() const { return d->error; }
const LibraryHost::Options& LibraryHost::options() const { return d->options; }

QString LibraryHost::appData() const { return processAppData(); }
// Answers for the environment of the moment, so the paths lie in the host's tree only between
// start() and stop(). Callers append a file name directly, relying on a separator at the end.
QString LibraryHost::folder(const QString& key) { return modEnvironment::GetFolderPath(key); }
QString LibraryHost::clientConfigPath() const { return folder(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml"); }
QString LibraryHost::currentConnectionPath() const {
    return folder(QStringLiteral("CONNECTIONS_DIR")) + QStringLiteral("CurrentConnection.xml");
}
// Both macros must be string literals, since they are joined with the slash when compiled.
QString LibraryHost::pluginFolder() { return QStringLiteral(ZYL_HOST_BUILD_DIR "/" ZYL_HOST_PLUGIN_SUBDIR); }

// Null before a start, after stop() and when the options named a running server; the host and port
// below are filled in either case.
pdmtest::TestServer* LibraryHost::server() const { return d->server.get(); }
QString LibraryHost::serverHost() const { return d->host; }
quint16 LibraryHost::serverPort() const { return d->port; }

// A timeout of zero or less stands for the one in the options. Only the process-wide defaults
// change; the client configuration file and serverHost() keep the host's own address, which
// restoreCommDefaults() goes back to.
void LibraryHost::setCommDefaults(const QString& host, quint16 port, int timeoutMs) {
    d->setCommDefaults(host, port, timeoutMs > 0 ? timeoutMs : d->options.timeoutMs);
}
void LibraryHost::restoreCommDefaults() { d->setCommDefaults(d->host, d->port, d->options.timeoutMs); }

bool LibraryHost::loadStructure(const QString& itemKey, const QString& revision) {
    return d->loadStructure(itemKey, revision);
}
bool LibraryHost::loadStructure() { return d->loadStructure(d->options.itemKey, d->options.revision); }

// These three are null until the window is made and again after stop(). The host owns them, so
// callers must not delete them or keep them across a restart.
QMainWindow* LibraryHost::window() const { return d->window.get(); }
zyl::FlexGrid* LibraryHost::grid() const { return d->grid; }
QTreeWidget* LibraryHost::tree() const { return d->tree; }

}  // namespace zyltest
