/*
 * Lets several programs on one client share a single server session. A record on the client names
 * the session and the programs using it. A login opens a session, fetches the download files the
 * reply lists and then writes the record; the other methods read it, join or leave it, or change
 * its project, and the session is ended on the server once no live program is left. Changes to the
 * record are made under RecordLock, while server requests run outside it. A method that asks the
 * server first therefore reads the record again under the lock and compares sessions before it
 * writes.
 */
#include "Connection.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "ConnectionRecord.h"
#include "LoginDialog.h"
#include "ProjectDialog.h"
#include "zylconn2.h"

#include "IComm.h"
#include "IHttpAdaptor.h"
#include "IPreferences.h"
#include "IRes.h"

#include "modEnvironment.h"
#include "modFileTransfer.h"
#include "modLog.h"
#include "modUserText.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>

namespace zylconn2 {

namespace {

// The server path given to the HTTP adaptor for every download; the file's own path is passed
// beside it.
const QString kTransferPath = QStringLiteral("/FileTransfer/file_transfer");
// Requests that only tidy up (ending a session nobody uses) wait at most this long, so a
// server that is down delays a program's start by no more.
constexpr int kTidyUpTimeoutMs = 10000;

// A request document of one method (docs/PROTOCOL.md, section 2).
QString requestText(const QString& connectInfoXml, const QString& method, const QString& params = QString()) {
    // The connect info and the parameters go in unchanged, so both must already be well-formed
    // XML. Each request holds one method, which is why the MethodID is fixed and judge() looks
    // only at the first method response.
    return QStringLiteral("<Request>") + connectInfoXml + QStringLiteral("<Method><Name>") + method +
           QStringLiteral("</Name><MethodID>1</MethodID>") + params + QStringLiteral("</Method></Request>");
}

// The folder and the file name are joined without a separator, so the folder path has to end with
// one. The download folder in fetchDownloads() is used the same way.
QString clientConfigPath() {
    return modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml");
}

// Every element of the client configuration's root with its text, in document order.
NameValues readClientConfig() {
    // A missing or unreadable file gives an empty list and no error; send() is where a missing
    // server is reported. The file is read anew at each call, so a change made in the preferences
    // form counts from the next request on.
    NameValues values;
    zyl::XmlDocument document;
    if (!document.load(clientConfigPath())) return values;
    const zyl::XmlNode root = document.documentElement();
    if (root.isNull()) return values;
    for (const zyl::XmlNode& child : root.elementChildren()) values.append({child.nodeName(), child.text()});
    return values;
}

// Names are compared exactly, case included, and the first of several equal names wins. A name
// that is absent gives an empty text, the same as an element without content.
QString firstValue(const NameValues& values, const QString& name) {
    for (const auto& [n, v] : values)
        if (n == name) return v;
    return QString();
}

// Where requests go. A port of 0 stands for "not configured".
struct Server {
    QString name;
    int port = 0;
    QString servletPath;

    // The condition send() requires before it makes a request. The servlet path is not part of it
    // and may be empty.
    bool named() const { return !name.trimmed().isEmpty() && port > 0; }
    // How the dialog shows it.
    QString shown() const {
        if (!named()) return QStringLiteral("-");
        QString host = name.trimmed();
        if (!host.contains(QStringLiteral("://"))) host.prepend(QStringLiteral("http://"));
        return host + QLatin1Char(':') + QString::number(port) + servletPath.trimmed();
    }
};

Server configuredServer() {
    const NameValues config = readClientConfig();
    Server server;
    server.name = firstValue(config, QStringLiteral("ServerName"));
    bool ok = false;
    // Text that is not a whole number, such as "80a" or nothing at all, ends as port 0, so named()
    // is false and send() raises an error instead of trying a wrong port.
    server.port = firstValue(config, QStringLiteral("PortNumber")).trimmed().toInt(&ok);
    if (!ok) server.port = 0;
    server.servletPath = firstValue(config, QStringLiteral("ServletRelPath"));
    return server;
}

// The verdict on a reply: the method's result code (the envelope's when it has no method
// response), its first message and its DeResult.
struct Answer {
    bool ok = false;
    QString message;
    QString deResult;
    bool sessionRefused = false;
};

// A refusal by the server is returned as ok = false and raises nothing; an error is raised only
// when the object, or its first method response, lacks the expected interface. Callers therefore
// handle a refusal and a failed call separately.
Answer judge(const std::shared_ptr<QObject>& responseObject) {
    auto* response = qobject_cast<ICommResponse*>(responseObject.get());
    if (!response) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    Answer answer;
    QString code = response->ResultCode().toUpper();
    const zyl::Collection methods = response->MethodResponses();
    // The collection counts from 1. When a method response exists, its code replaces the
    // envelope's, so an envelope that reports success cannot hide a method that failed.
    if (methods.Count() >= 1) {
        auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1)));
        if (!method) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        code = method->ResultCode().toUpper();
        answer.deResult = method->Xml();
        if (method->MessageCount() >= 1) answer.message = method->MessageText(1);
    }
    // The envelope's message is used only if the method gave none, since the method's is the more
    // exact of the two.
    if (answer.message.isEmpty() && response->MessageCount() >= 1) answer.message = response->MessageText(1);
    answer.ok = clsCommWrapper2::IsSuccessCode(code);
    // Tells a session the server no longer accepts from other failures. SubscribeToConnection()
    // drops the shared record only in this case.
    answer.sessionRefused = !answer.ok && answer.message.startsWith(QStringLiteral("E-060002-AUTH-NO_SESSION"));
    // A failed answer thus always has a message, and callers can raise or show it without testing
    // for an empty text.
    if (!answer.ok && answer.message.isEmpty())
        answer.message = QStringLiteral("The server answered \"%1\" without a message.").arg(code);
    return answer;
}

// The CONNECTION element of a "Connect" or "ChangeProject" DeResult.
zyl::XmlNode connectionOf(zyl::XmlDocument& document, const QString& deResult) {
    // Text that does not parse gives a null node, which childText() turns into empty texts; in
    // login() this ends at the check for a missing session. The document belongs to the caller and
    // stays alive while the node is in use.
    if (!document.loadXML(deResult)) return {};
    return document.selectSingleNode(QStringLiteral("/DeResult/CONNECTION"));
}

// A null parent and a missing child both give an empty text, so callers need no null checks of
// their own.
QString childText(const zyl::XmlNode& parent, const QString& name) {
    const zyl::XmlNode child = parent.isNull() ? zyl::XmlNode() : parent.selectSingleNode(name);
    return child.isNull() ? QString() : child.text();
}

// A download file's name from the server must name a file of the download folder and nothing
// else: no folder, no way up, no control character (the name is kept in the versions file
// and written into the trace, neither of which may hold one).
bool isPlainFileName(const QString& name) { return name.size() <= 255 && modFileTransfer::isPlainFileName(name); }

// A text of the server as a trace line shows it: control characters named ("[U+0001]").
QString shownName(const QString& text) {
    // At most 300 UTF-16 units are shown, which bounds the trace line whatever the server sends. A
    // tab becomes "[U+0009]", and a character outside the basic plane appears as its two
    // surrogates, each named separately.
    QString shown;
    for (const QChar c : text.left(300)) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f || c.isSurrogate() || u >= 0xfffe)
            shown += QStringLiteral("[U+%1]").arg(QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0')));
        else
            shown += c;
    }
    return shown;
}

// The component's texts through the resource component ("zylres.IRes"); a text the resource
// component does not hold (or no resource component) gives the English text.
class ResourceTexts {
public:
    // Creating the resource component may fail without stopping the dialog: the pointer then stays
    // null and text() gives the English texts.
    ResourceTexts() {
        try {
            if (zyl::componentAvailable(QStringLiteral("zylres.IRes")))
                m_res = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
        } catch (...) {
            zyl::logSkippedStep(zyl::lcComponents(), "zylconn2:ResourceTexts", QStringLiteral("the resource texts"));
        }
    }
    QString text(const char* key, const QString& english) {
        if (!m_res) return english;
        try {
            const QString answer = m_res->strResString(QString::fromLatin1(key), QVariant());
            // An empty answer or the key itself counts as "not held", so the user never sees a
            // bare key in place of a label.
            if (!answer.isEmpty() && answer != QLatin1String(key)) return answer;
        } catch (...) {
            zyl::logSkippedStep(zyl::lcComponents(), "zylconn2:ResourceTexts", QString::fromLatin1(key));
        }
        return english;
    }

private:
    // Null when there is no resource component or it could not be created.
    std::shared_ptr<IRes> m_res;
};

// Reports a step that was passed over both to the logging category and to the trace; the caller
// then goes on.
void traceSkipped(const QString& what, const QString& procedure) {
    qCWarning(zyl::lcComponents).noquote() << "zylconn2:" + procedure + ":" << what;
    modLog::WriteTrace(what, QStringLiteral("zylconn2"), QStringLiteral("Connection"), procedure);
}

}  // namespace

// ---- the login ----------------------------------------------------------------------

bool Connection::Connect(const QString& strAppID, const QString& strProductCode, const QString& strClientVersion,
                         const QString& strArg4, const QString& strArg5, const QString& strArg6,
                         const QString& strArg7, bool bArg8, const QString& strArg9) {
    Q_UNUSED(strArg4);
    Q_UNUSED(strArg5);
    Q_UNUSED(strArg6);
    Q_UNUSED(strArg7);
    Q_UNUSED(bArg8);
    Q_UNUSED(strArg9);
    // Cleared before the dialog opens, so that a cancelled login does not leave the result of an
    // earlier one.
    m_lastResult.clear();
    ResourceTexts res;
    LoginDialog::Texts texts;
    // Each text is passed as its own fallback: the struct starts with the English wording, and it
    // stays when the resource component has nothing better.
    texts.title = res.text("TTL_CONN_LOGIN", texts.title);
    texts.user = res.text("LBL_CONN_USER_NAME", texts.user);
    texts.password = res.text("LBL_CONN_PASSWORD", texts.password);
    texts.project = res.text("LBL_CONN_PROJECT", texts.project);
    texts.server = res.text("LBL_CONN_SERVER", texts.server);
    texts.ok = res.text("BTN_OK", texts.ok);
    texts.cancel = res.text("BTN_CANCEL", texts.cancel);
    texts.preferences = res.text("BTN_CONN_PREFERENCES", texts.preferences);
    texts.noUser = res.text("MSG_CONN_NO_USER_NAME", texts.noUser);
    texts.connecting = res.text("MSG_CONN_CONNECTING", texts.connecting);

    LoginDialog dialog(texts, configuredServer().shown());
    // Filling in the last user and project is only a convenience, so a failure to read them is
    // logged and the dialog opens without them.
    try {
        const QPair<QString, QString> last = readLastLogin();
        dialog.setUserName(last.first);
        dialog.setProject(last.second);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "zylconn2:Connect", QStringLiteral("the last login's user and project"));
    }
    // An empty text means the login succeeded; any other text is the reason it did not. Errors are
    // turned into text here because the callback runs inside the dialog's event loop, through
    // which Qt does not support exceptions. The captures by reference hold because exec() returns
    // before this function does.
    dialog.setAttempt([&](const QString& user, const QString& password, const QString& project) -> QString {
        try {
            login(strAppID, strProductCode, strClientVersion, user, password, project);
            return QString();
        } catch (...) {
            // The server's sentence, without its message code (the code is logged).
            const zyl::VbError error = zyl::currentError();
            // An error without a description still needs words, since an empty text would be taken
            // as success.
            if (error.description().isEmpty()) return QStringLiteral("The login failed.");
            if (!modUserText::ServerCode(error.description()).isEmpty())
                qCInfo(zyl::lcComponents()).noquote() << QStringLiteral("login refused: ") + error.description();
            return modUserText::ServerSentence(error.description());
        }
    });
    // The preferences callback is set only when this connection is meant to offer the preferences.
    if (m_showPreferences) {
        dialog.setPreferences([]() -> QString {
            try {
                auto preferences = zyl::createObjectAs<iclsPreferences>(QStringLiteral("zylpref.iclsPreferences"));
                preferences->ShowConnectPrefForm(true, clientConfigPath(), false);
            } catch (...) {
                ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("Connection:Preferences"), QString(),
                                         zyl::vb::Exclamation);
            }
            // Read again after the form closes, also after an error, so the dialog shows the
            // server the next attempt will use.
            return configuredServer().shown();
        });
    }
    // The login itself has already run inside the attempt callback; only the dialog's outcome is
    // left to report.
    return dialog.exec() == QDialog::Accepted;
}

// Raises an error on failure and returns normally on success. The order matters: the new session
// is opened, the downloads are fetched, the record is replaced under the lock, and only then is
// the former session ended. A login that fails before the record is written leaves the former
// connection in use.
void Connection::login(const QString& strAppID, const QString& strProductCode, const QString& strClientVersion,
                       const QString& userName, const QString& password, const QString& project) {
    m_lastResult.clear();
    const NameValues config = readClientConfig();
    QString connectInfo = QStringLiteral("<ConnectInfo>") + textElement(QStringLiteral("USER_NAME"), userName) +
                          textElement(QStringLiteral("PASSWORD"), password);
    // An empty project is left out of the request altogether, not sent as an empty element.
    if (!project.isEmpty()) connectInfo += textElement(QStringLiteral("PROJECT_ID"), project);
    // The key of this client's last login of that name: guesses of others at the name never
    // hold this login back (docs/PROTOCOL.md, section 3). A file that cannot be read gives none.
    QString loginKey;
    try {
        loginKey = readLastLoginKey(userName);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "zylconn2:login", QStringLiteral("the key of the last login"));
    }
    if (!loginKey.isEmpty()) connectInfo += textElement(QStringLiteral("LOGIN_KEY"), loginKey);
    // The request's CONNECTION_NAME is filled from the configuration's CONNECTION_ID; the two
    // names differ on purpose of neither side reading the other's.
    connectInfo += textElement(QStringLiteral("CONNECTION_NAME"), firstValue(config, QStringLiteral("CONNECTION_ID"))) +
                   textElement(QStringLiteral("SITE_ID"), firstValue(config, QStringLiteral("SITE_ID"))) +
                   QStringLiteral("</ConnectInfo>");
    const QString params = QStringLiteral("<PARAMS>") + textElement(QStringLiteral("AppID"), strAppID) +
                           textElement(QStringLiteral("ProductCode"), strProductCode) +
                           textElement(QStringLiteral("ClientVersion"), strClientVersion) + QStringLiteral("</PARAMS>");
    const Answer answer = judge(send(requestText(connectInfo, QStringLiteral("Connect"), params), m_timeoutMs));
    if (!answer.ok) zyl::vbRaise(zyl::err::UserError, answer.message);

    zyl::XmlDocument reply;
    const zyl::XmlNode connection = connectionOf(reply, answer.deResult);
    Record record;
    // Copies the children that detailNames() lists. One that the reply lacks is kept as an empty
    // text, so every listed detail is set.
    for (const QString& name : detailNames()) record.setDetail(name, childText(connection, name));
    record.setInfo(QStringLiteral("USER_NAME"), record.detail(QStringLiteral("USER_NAME")));
    // The typed password is not put into the record's connect info; the SESSION_ID set below
    // identifies the connection afterwards.
    record.setInfo(QStringLiteral("PASSWORD"), QString());
    record.setInfo(QStringLiteral("PROJECT_ID"), record.detail(QStringLiteral("PROJECT_ID")));
    record.setInfo(QStringLiteral("CONNECTION_NAME"), record.detail(QStringLiteral("CONNECTION_NAME")));
    // The reply calls this value SITE, while the connect info calls it SITE_ID.
    record.setInfo(QStringLiteral("SITE_ID"), record.detail(QStringLiteral("SITE")));
    record.setInfo(QStringLiteral("SESSION_ID"), childText(connection, QStringLiteral("SESSION_ID")));
    // Checked before the block that ends the session on failure: without an identifier there is
    // nothing to end, and a record without a session would be useless to other programs.
    if (record.session().isEmpty())
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("The server's answer to the login holds no session."));
    // Case and surrounding blanks do not matter, so " yes " counts as well; a missing element
    // means no.
    const bool installUpdates =
        childText(connection, QStringLiteral("INSTALL_UPDATES")).trimmed().compare(QStringLiteral("Yes"),
                                                                                   Qt::CaseInsensitive) == 0;

    QString replaced;
    try {
        // Done before the lock is taken, so a slow transfer does not hold up other programs that
        // need the record. An error raised here ends the new session like any other in this block.
        fetchDownloads(answer.deResult);
        RecordLock lock;
        // Programs still sharing a connection made before go on with this one.
        if (const std::optional<Record> old = readRecord()) {
            // The old session is ended later only if it differs from the new one. If the server
            // gave the same session again, ending it would cut off the connection just made.
            if (old->session() != record.session()) replaced = old->connectInfoXml();
            // Dead programs and all entries of this process are left out; this process is added
            // once below. If the old record lists live process 10, dead process 11 and this
            // process 12, the new one lists 10 and 12.
            for (const Program& p : old->programs)
                if (isAlive(p) && p.pid != qint64(::getpid())) record.programs.append(p);
        }
        record.programs.append(thisProgram(strAppID));
        writeRecord(record);
    } catch (...) {
        // The session the server opened is not left open without a record that names it.
        endSession(record.connectInfoXml());
        // The error that is passed on is the one that stopped the login, because endSession() logs
        // its own failures and does not raise them. The lock was released when the try block was
        // left, so that request did not run under it.
        throw;
    }
    // Comes after the new record is written, so programs that read the record find the new session
    // before the old one ends.
    if (!replaced.isEmpty()) endSession(replaced);
    try {
        // The login already stands at this point, so a failure to store the name, project and key
        // costs only the convenience at the next login.
        writeLastLogin(userName, project, childText(connection, QStringLiteral("LOGIN_KEY")));
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "zylconn2:login", QStringLiteral("keeping the user and project"));
    }
    // The caller is told of updates only when it asked for the check and the server's reply says
    // to install them.
    if (m_chkForUpdates && installUpdates) m_lastResult = QStringLiteral("INSTALL_UPDATES");
}

// Each file of the reply's DOWNLOADS whose version differs from the one held, that is missing
// from the download folder, or whose content is no longer what was fetched (its digest differs:
// a file cut short, overwritten, or the installation's copy the start put in place of an
// unreadable one) is fetched into the download folder. A file that cannot be fetched is logged
// and fetched again at the next login; the login goes on.
void Connection::fetchDownloads(const QString& deResultXml) {
    zyl::XmlDocument reply;
    if (!reply.loadXML(deResultXml)) return;
    const zyl::XmlNode downloads = reply.selectSingleNode(QStringLiteral("/DeResult/DOWNLOADS"));
    if (downloads.isNull()) return;
    const Server server = configuredServer();
    const QString folder = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
    // The index maps a file name to its place in the list. Places stay valid through the loop
    // because entries are overwritten or appended, never removed or moved.
    QList<DownloadVersion> versions = readVersions();
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < versions.size(); ++i) index.insert(versions.at(i).name, i);
    // Created at the first file that really has to be fetched and then reused; a login with
    // nothing to fetch creates none.
    std::shared_ptr<IHttpAdaptor> adaptor;
    bool changed = false;
    for (const zyl::XmlNode& file : downloads.elementChildren()) {
        if (file.nodeName() != QLatin1String("FILE")) continue;
        const QString name = file.getAttribute(QStringLiteral("NAME"));
        const QString version = file.getAttribute(QStringLiteral("VERSION"));
        QString path = file.getAttribute(QStringLiteral("PATH"));
        // A name or version the versions file cannot keep is skipped, never the login.
        if (!isPlainFileName(name) || zyl::forbiddenXmlCharacter(version) >= 0) {
            traceSkipped(QStringLiteral("skipped the download file \"%1\": not a plain file name, or a version text that "
                                        "cannot be kept")
                             .arg(shownName(name)),
                         QStringLiteral("Connect"));
            continue;
        }
        // Without a PATH, a file named "a.xml" is asked for as "/download/a.xml".
        if (path.isEmpty()) path = QStringLiteral("/download/") + name;
        const QString target = folder + name;
        // Stays valid down to the update below, since the index is changed only in the branch
        // where nothing was found.
        const auto held = index.constFind(name);
        // A different version, a missing file or an unknown name skips the digest checks and goes
        // straight to the download.
        if (held != index.constEnd() && versions.at(*held).version == version && QFileInfo(target).isFile()) {
            DownloadVersion& kept = versions[*held];
            // An entry kept without a digest has nothing to compare with, so the equal version and
            // the file's presence are enough.
            if (kept.digest.isEmpty()) continue;
            // The digest is taken again only when the file changed since it was last found
            // true (its stamp differs): hashing every file at every login was half the login's
            // work on the client.
            const QString stamp = fileStamp(target);
            // An empty stamp proves nothing, so it leads to the digest comparison even if the
            // stored stamp is empty too.
            if (!stamp.isEmpty() && stamp == kept.stamp) continue;
            // Same content under a new stamp, as after copying the file onto itself: only the
            // stamp is renewed, and the next login can stop at the stamp again. With a different
            // digest the code falls through to the download.
            if (kept.digest == fileDigest(target)) {
                if (kept.stamp != stamp) {
                    kept.stamp = stamp;
                    changed = true;
                }
                continue;
            }
        }
        if (!adaptor) adaptor = zyl::createObjectAs<IHttpAdaptor>(QStringLiteral("zylhttp.HTTPAdaptor"));
        qint32 errNo = 0;
        QString errText;
        adaptor->download(server.name, server.port, kTransferPath, path, target, true, errNo, errText);
        // The adaptor reports a failed transfer through the error number. The versions entry is
        // left as it was, so this version is not recorded as held.
        if (errNo != 0) {
            traceSkipped(QStringLiteral("the download file \"%1\" was not fetched: %2").arg(name, shownName(errText)),
                         QStringLiteral("Connect"));
            continue;
        }
        // The stamp before the digest: a change made while the file is read shows at the next
        // login as a changed stamp.
        const QString stamp = fileStamp(target);
        const QString digest = fileDigest(target);
        if (held != index.constEnd()) {
            versions[*held].version = version;
            versions[*held].digest = digest;
            versions[*held].stamp = stamp;
        } else {
            // The new entry's place is the size before appending: with three entries, places 0 to
            // 2, it is 3. A second FILE element of the same name later in the reply then finds
            // this entry and adds no duplicate.
            index.insert(name, versions.size());
            versions.append({name, version, digest, stamp});
        }
        changed = true;
    }
    // Written once after the loop, and only if an entry changed, so a login that finds all files
    // current does not touch the versions file.
    if (changed) writeVersions(versions);
}

// ---- the shared connection ----------------------------------------------------------

std::optional<Record> Connection::lookAtRecord() {
    // Gives the record with dead programs removed, or nothing if there is no record or no program
    // in it is alive. Besides looking, it may rewrite or remove the record and send a request that
    // ends the session.
    QString ended;
    std::optional<Record> record;
    {
        RecordLock lock;
        record = readRecord();
        if (!record) return std::nullopt;
        QList<Program> live;
        for (const Program& p : record->programs)
            if (isAlive(p)) live.append(p);
        // Every listed program has gone without disconnecting. The connect info is copied out
        // first, because it is needed to end the session after the record is removed.
        if (live.isEmpty()) {
            ended = record->connectInfoXml();
            if (!removeRecord()) traceSkipped(QStringLiteral("the record of a connection nobody uses stays"),
                                              QStringLiteral("isConnected"));
            // The caller sees no connection even if the record could not be removed, since its
            // session is about to be ended.
            record.reset();
        } else if (live.size() != record->programs.size()) {
            // Written back only when someone was dropped: three listed and two alive gives a
            // rewrite, three alive gives none.
            record->programs = live;
            writeRecord(*record);
        }
    }
    // The server request runs after the lock is given back: no program waits for it.
    if (!ended.isEmpty()) endSession(ended);
    return record;
}

// Failures are logged and not raised, because callers have either finished their own work or are
// already handling another error. Connect info without a session element is skipped, as it names
// nothing to end.
void Connection::endSession(const QString& connectInfoXml) {
    if (connectInfoXml.isEmpty() || !connectInfoXml.contains(QStringLiteral("<SESSION_ID>"))) return;
    try {
        // The shorter of the two limits applies: a general timeout of 60000 ms is cut to 10000,
        // one of 5000 ms stays.
        const Answer answer = judge(send(requestText(connectInfoXml, QStringLiteral("Disconnect")),
                                         qMin(m_timeoutMs, kTidyUpTimeoutMs)));
        if (!answer.ok) traceSkipped(QStringLiteral("the server did not end the session: ") + answer.message,
                                     QStringLiteral("Disconnect"));
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "zylconn2:Disconnect", QStringLiteral("ending the session"));
    }
}

// The one way to the server for the method requests. It raises an error if no server is
// configured; the reply comes back unjudged, for judge() to read.
std::shared_ptr<QObject> Connection::send(const QString& request, int timeoutMs) {
    const Server server = configuredServer();
    if (!server.named())
        zyl::vbRaise(zyl::err::UserError,
                     QStringLiteral("The client configuration %1 names no server (ServerName and PortNumber).")
                         .arg(clientConfigPath()));
    auto comm = zyl::createObjectAs<Icomm>(QStringLiteral("zylcomm2.Icomm"));
    // Each request uses a new instance, so the timeout set here holds for this request alone and
    // does not alter the process-wide settings. Address and timeout must be set before the request
    // is sent.
    comm->Init(server.name, server.port, server.servletPath);
    comm->setTimeout(timeoutMs);
    comm->SendRequest(request);
    return comm->Response();
}

// Answers two questions. With an empty identifier: is there a connection with a live program,
// which tidies the record and may contact the server. With an identifier: is this process listed
// under it, which only reads the record.
bool Connection::isConnected(const QString& strAppID) {
    if (strAppID.isEmpty()) return lookAtRecord().has_value();
    const std::optional<Record> record = readRecord();
    // The process number is compared as well, so a second copy of the same program is not taken
    // for this one.
    return record && record->hasProgram(strAppID, qint64(::getpid()));
}

// True when no other process uses the connection, which includes there being none. Entries of this
// process under other identifiers do not count against it, and dead programs have been removed by
// lookAtRecord().
bool Connection::IsLastApp() {
    const std::optional<Record> record = lookAtRecord();
    if (!record) return true;
    for (const Program& p : record->programs)
        if (p.pid != qint64(::getpid())) return false;
    return true;
}

// Joins a connection another program made, without a login dialog. The record is read, the session
// is confirmed with the server, and the record is read again under the lock before this program is
// added. False means the caller is not attached.
bool Connection::SubscribeToConnection(const QString& strAppID) {
    const std::optional<Record> record = lookAtRecord();
    if (!record || record->session().isEmpty()) return false;
    // The session is confirmed with a request that changes nothing on the server.
    Answer answer;
    // No answer is not a refusal: the server may be unreachable for a moment, so the record stays
    // for the programs that share it.
    try {
        answer = judge(send(requestText(record->connectInfoXml(), QStringLiteral("GetTaskCount")), m_timeoutMs));
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "zylconn2:SubscribeToConnection",
                            QStringLiteral("attaching: the server did not confirm the session"));
        return false;
    }
    RecordLock lock;
    std::optional<Record> current = readRecord();
    // While the server was asked, another program may have ended or replaced the connection. The
    // answer applies only to the session it was asked about, so it must not add to, or remove, a
    // different one.
    if (!current || current->session() != record->session()) return false;
    if (!answer.ok) {
        // Only a refused session makes the record worthless to everyone; after another kind of
        // failure it is kept.
        if (answer.sessionRefused) {
            traceSkipped(QStringLiteral("the server refused the shared session; the connection is dropped"),
                         QStringLiteral("SubscribeToConnection"));
            removeRecord();
        }
        return false;
    }
    // Subscribing twice under the same identifier leaves a single entry.
    if (!current->hasProgram(strAppID, qint64(::getpid()))) {
        current->programs.append(thisProgram(strAppID));
        writeRecord(*current);
    }
    return true;
}

// Takes this program off the connection and ends the session if it was the last, or if bEndSession
// asks for it, in which case the other programs lose the connection too. Having no record counts
// as already disconnected.
bool Connection::Disconnect(const QString& strAppID, bool bEndSession) {
    QString ended;
    {
        RecordLock lock;
        std::optional<Record> record = readRecord();
        if (!record) return true;
        QList<Program> left;
        // Both identifier and process must match for an entry to go. If process 10 disconnects A
        // from the live entries A/10, B/10 and A/11, then B/10 and A/11 stay and the session goes
        // on.
        for (const Program& p : record->programs)
            if (isAlive(p) && !(p.appId == strAppID && p.pid == qint64(::getpid()))) left.append(p);
        if (bEndSession || left.isEmpty()) {
            ended = record->connectInfoXml();
            if (!removeRecord()) traceSkipped(QStringLiteral("the record of the ended connection stays"),
                                              QStringLiteral("Disconnect"));
        } else {
            record->programs = left;
            writeRecord(*record);
        }
    }
    // The lock was released with the block above, so a slow server does not hold up other
    // programs.
    if (!ended.isEmpty()) endSession(ended);
    return true;
}

// The projects the user belongs to, as the server lists them: (identifier, name).
QList<QPair<QString, QString>> Connection::userProjects(const QString& connectInfoXml) {
    // The fields named here come back as attributes of the same names on each row, which the loop
    // below relies on; change both together.
    const QString objects = QStringLiteral("<OBJECTS><IN_OBJECT ID='PROJECT'/></OBJECTS><SELECT_FIELDS>PROJECT.PROJECT_ID,"
                                           "PROJECT.PROJECT_NAME</SELECT_FIELDS><PARAMS><LEVEL>VIEWER</LEVEL></PARAMS>");
    const Answer answer = judge(send(requestText(connectInfoXml, QStringLiteral("GetUserProjects"), objects), m_timeoutMs));
    if (!answer.ok) zyl::vbRaise(zyl::err::UserError, modUserText::ServerSentence(answer.message));
    QList<QPair<QString, QString>> projects;
    zyl::XmlDocument rows;
    // A successful answer whose content does not parse gives an empty list, which ChangeProject()
    // reports as belonging to no project.
    if (!rows.loadXML(answer.deResult)) return projects;
    for (const zyl::XmlNode& row : rows.selectNodes(QStringLiteral("//z:row")))
        projects.append({row.getAttribute(QStringLiteral("PROJECT.PROJECT_ID")), row.getAttribute(QStringLiteral("PROJECT.PROJECT_NAME"))});
    return projects;
}

// Without a name (bByName False: the program's Change Project command, strProject the current
// project) the user chooses among the projects he belongs to; Cancel changes nothing. With a name
// the project is the one named (its name, or its identifier: the task list names a task's project
// by its identifier).
bool Connection::ChangeProject(const QString& strAppID, const QString& strProject, bool bByName) {
    Q_UNUSED(strAppID);
    ResourceTexts res;
    const QString title = res.text("LBL_IORLO_CHANGE_PROJECT", QStringLiteral("Change project"));
    // Taken without the lock, since the dialog and the request may last long. Its session is
    // compared with the current record before anything is written.
    const std::optional<Record> record = readRecord();
    if (!record || record->session().isEmpty()) {
        zyl::MsgBox(res.text("MSG_CONN_NOT_CONNECTED", QStringLiteral("There is no connection to the server.")),
                    zyl::vb::OKOnly | zyl::vb::Exclamation, title);
        return false;
    }
    QString project = strProject;
    if (!bByName) {
        QList<QPair<QString, QString>> projects;
        try {
            projects = userProjects(record->connectInfoXml());
        } catch (...) {
            ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("Connection:ChangeProject"), title, zyl::vb::Exclamation);
            return false;
        }
        if (projects.isEmpty()) {
            zyl::MsgBox(res.text("MSG_CONN_NO_PROJECTS", QStringLiteral("You belong to no project on this server.")),
                        zyl::vb::OKOnly | zyl::vb::Exclamation, title);
            return false;
        }
        ProjectDialog::Texts texts;
        texts.title = title;
        texts.prompt = res.text("LBL_CONN_PROJECTS_OF_USER", texts.prompt);
        texts.ok = res.text("BTN_OK", texts.ok);
        texts.cancel = res.text("BTN_CANCEL", texts.cancel);
        ProjectDialog dialog(texts, projects, strProject, QApplication::activeWindow());
        // Accepting the dialog with nothing chosen is treated like Cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty()) return false;
        project = dialog.chosen();
    }
    // ByName tells the server how the project was picked: "No" for a choice from the dialog, "Yes"
    // for a project the caller named.
    const QString params = QStringLiteral("<PARAMS>") + textElement(QStringLiteral("Project"), project) +
                           textElement(QStringLiteral("ByName"), bByName ? QStringLiteral("Yes") : QStringLiteral("No")) +
                           QStringLiteral("</PARAMS>");
    Answer answer;
    try {
        answer = judge(send(requestText(record->connectInfoXml(), QStringLiteral("ChangeProject"), params), m_timeoutMs));
    } catch (...) {
        ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("Connection:ChangeProject"), title, zyl::vb::Exclamation);
        return false;
    }
    if (!answer.ok) {
        zyl::MsgBox(modUserText::UserMessage(answer.message), zyl::vb::OKOnly | zyl::vb::Exclamation, title);
        return false;
    }
    zyl::XmlDocument reply;
    const zyl::XmlNode connection = connectionOf(reply, answer.deResult);
    // The identifier is taken from the reply and not from the request, because the caller may have
    // given a name.
    const QString projectId = childText(connection, QStringLiteral("PROJECT_ID"));
    const QString projectName = childText(connection, QStringLiteral("PROJECT_NAME"));
    // Taken only now that the user and the server have answered; from here to the write no other
    // program may change the record.
    RecordLock lock;
    std::optional<Record> current = readRecord();
    // Another login replaced the connection meanwhile: its project is not this one's to change.
    if (!current || current->session() != record->session()) return false;
    // The identifier is held both in the details and in the connect info, as login() sets it, and
    // the two must stay equal. The name is kept in the details only.
    current->setDetail(QStringLiteral("PROJECT_ID"), projectId);
    current->setDetail(QStringLiteral("PROJECT_NAME"), projectName);
    current->setInfo(QStringLiteral("PROJECT_ID"), projectId);
    writeRecord(*current);
    return true;
}

// An empty variant means there is no connection. The record is read as it stands, without checking
// which programs are alive.
QVariant Connection::ConnectionDetails() {
    const std::optional<Record> record = readRecord();
    return record ? record->detailsArray() : QVariant();
}

QVariant Connection::ConfigDetails() {
    const NameValues config = readClientConfig();
    // Row 0 holds the element names and row 1 their texts, with one column per element in document
    // order. Three elements give columns 0 to 2; with none, the upper bound is -1 and the loop
    // does not run.
    zyl::VbArray array = zyl::VbArray::make2(0, 1, 0, int(config.size()) - 1);
    for (int i = 0; i < config.size(); ++i) {
        array.set(0, i, config.at(i).first);
        array.set(1, i, config.at(i).second);
    }
    return zyl::vbArray(array);
}

// Empty without a connection. Otherwise this is the connect info of the shared session, the same
// text the requests here are built from.
QString Connection::ConnectInfo() {
    const std::optional<Record> record = readRecord();
    return record ? record->connectInfoXml() : QString();
}

}  // namespace zylconn2

// Every creation gives a separate Connection. Instances still see the same connection, because
// what they share is in the record and not in the object.
void registerZylConn2Component() {
    zyl::registerComponent(zylconn2::Connection::progId(), [] { return std::make_shared<zylconn2::Connection>(); });
}
