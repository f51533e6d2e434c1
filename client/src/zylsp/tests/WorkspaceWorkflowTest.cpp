// The workspace control's engineering-order workflow against the PDM server on loopback (the
// shared host, anna in P100), through a relay that keeps every request and may speak for
// another user: starting an order and every refusal of the start, suspend, resume and
// complete with the reason form, the answers to a user task, the dispatch of an object to a
// new order, the workflow editor and the errors viewer, the attributes component's event.

#include "cKeysValues.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"
#include "frmReason.h"

#include "clsWFEditor.h"
#include "clswferrors.h"
#include "zylwfeditor.h"
#include "zylwferrors.h"

#include "EoEffectiveDate.h"
#include "IAttributesDialog.h"
#include "IWorkflowEditor.h"
#include "zylfuncbp.h"
#include "DirectLinkDialog.h"
#include "zyldirectlink.h"
#include "zylDatePicker.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "frmmsg.h"
#include "clsPrefWrapper.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlText.h"

#include "HostEnvironment.h"
#include "LoopbackHttpServer.h"
#include "PdmTestServer.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTableWidget>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace {

using zylsp::ctlWorkspace;

// Puts the type and the key elements in with one two-argument arg() call, so a percent sign inside
// the keys is not taken for a placeholder. Nothing is escaped here: a caller whose key holds
// markup characters has to pass it escaped already, as the test with the order id
// EO-&amp;&lt;7&gt;&quot; does.
QString wfRoot(const QString& type, const QString& keys) {
    return QStringLiteral("<ZYL_PDM_OBJECT><OBJECT_TYPE Value='%1'/><KEYS>%2</KEYS></ZYL_PDM_OBJECT>").arg(type, keys);
}
// The id goes into the attribute as given, so this suits plain ids such as EO-2; an id with markup
// characters goes through wfRoot with its key element written out in escaped form.
QString wfOrder(const QString& eo) { return wfRoot("EO", QStringLiteral("<EO.EO_ID Value='%1'/>").arg(eo)); }
// An item is identified by two values, key and revision: P-1300 B and P-1300 C are different
// objects, and the completion tests rely on that when one becomes released and the other obsolete.
QString wfItem(const QString& key, const QString& rev) {
    return wfRoot("ITEM", QStringLiteral("<ITEM.ITEM_KEY Value='%1'/><ITEM.REVISION Value='%2'/>").arg(key, rev));
}

// The roots are joined on by plain concatenation, so several root objects are passed as one
// string: wfItem(...) + wfItem(...) + wfItem(...) gives a workspace of three roots. The mode is
// fixed to work in progress for these tests.
QString wfInfo(const QString& type, const QString& roots) {
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>") + type +
           QStringLiteral("</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE><ROOT_OBJECTS>") + roots +
           QStringLiteral("</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
}

// A relay on loopback in front of the shared host's server: every request is kept and passed
// on; with a user set, the request speaks with that user's session instead of anna's.
class WfRelay {
public:
    // The handler captures this, so the relay must stay at one address while requests arrive; the
    // fixture holds it by unique_ptr. What a test sends with server->call() or server->login()
    // goes straight to the shared host and leaves no entry among the relay's requests.
    WfRelay() {
        pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
        m_server.setHandler([this, server](const zyltest::LoopbackHttpServer::Request& request) {
            QByteArray body = request.body;
            // The session is read when a request arrives, so speakAs() takes effect from the next
            // request on, also for workspaces opened before. The replacement is made on a copy of
            // the body and covers each SESSION_ID and PROJECT_ID element in it; with no session
            // set the body passes untouched.
            if (!m_session.isEmpty()) {
                static const QRegularExpression session(QStringLiteral("<SESSION_ID>[^<]*</SESSION_ID>"));
                static const QRegularExpression project(QStringLiteral("<PROJECT_ID>[^<]*</PROJECT_ID>"));
                body = QString::fromUtf8(body)
                           .replace(session, QStringLiteral("<SESSION_ID>") + m_session + QStringLiteral("</SESSION_ID>"))
                           .replace(project, QStringLiteral("<PROJECT_ID>") + m_project + QStringLiteral("</PROJECT_ID>"))
                           .toUtf8();
            }
            // The test's own answer is asked first, by the name of the first method in the body.
            // For a carrier that is MultiMethodsRequest, not the answers packed inside it. A
            // returned body ends the request here and the server does not see it, so its data stay
            // as they were; an empty one falls through to the server.
            if (m_answer) {
                static const QRegularExpression name(QStringLiteral("<Method><Name>([^<]*)</Name>"));
                const QByteArray own = m_answer(name.match(QString::fromUtf8(body)).captured(1));
                if (!own.isEmpty()) return zyltest::LoopbackHttpServer::Reply::xml(own);
            }
            return zyltest::LoopbackHttpServer::Reply::xml(server->post(request.path, body).body);
        });
        // From here the client's default connection leads to the relay. This is global state of
        // the host environment, which is why the destructor has to put the former values back.
        zyltest::HostEnvironment::host().setCommDefaults(m_server.host(), m_server.port());
    }
    // The defaults are restored in the destructor's body, which runs before the members are
    // destroyed, so they stop naming the relay's port while its server still exists.
    ~WfRelay() { zyltest::HostEnvironment::host().restoreCommDefaults(); }
    // Logs the user in at once, with the user's name plus "-pw" as password, and keeps the session
    // for the handler. An empty user clears the session, and requests then go out with the
    // client's own. The workspace itself learns nothing of the change, so a pane loaded by anna
    // can send a command as dave.
    void speakAs(const QString& user, const QString& project = QStringLiteral("P100")) {
        m_session = user.isEmpty() ? QString() : zyltest::HostEnvironment::host().server()->login(user, user + "-pw", project);
        m_project = project;
    }
    // Gives one name for each kept request, in the order they came, and an empty string for a body
    // without a method. Only the first unescaped Method element counts: a carrier with three
    // answers is one entry, because the requests inside it are escaped text.
    QStringList methods() const {
        static const QRegularExpression name(QStringLiteral("<Method><Name>([^<]*)</Name>"));
        QStringList out;
        for (const auto& r : m_server.requests()) out << name.match(QString::fromUtf8(r.body)).captured(1);
        return out;
    }
    // The requests of one method, whole.
    QStringList bodiesOf(const QString& method) const {
        // The whole Name element is compared, closing tag included, so asking for
        // StepObjectResponse does not also return requests whose method name merely starts that
        // way.
        QStringList out;
        for (const auto& r : m_server.requests()) {
            const QString body = QString::fromUtf8(r.body);
            if (body.contains(QStringLiteral("<Method><Name>") + method + QStringLiteral("</Name>"))) out << body;
        }
        return out;
    }
    // Drops the kept requests alone; a user set by speakAs() and an answer function stay in force
    // until they are changed.
    void clear() { m_server.clearRequests(); }
    // Answers of the test's own, by method name (an empty answer passes the request on).
    void answer(std::function<QByteArray(const QString& method)> answer) { m_answer = std::move(answer); }

private:
    zyltest::LoopbackHttpServer m_server;
    QString m_session, m_project;
    // Called from the handler for as long as it is set. Tests hand in lambdas that refer to their
    // own locals and loop variables, so those must live as long as requests may come;
    // answer(nullptr) hands the methods back to the server.
    std::function<QByteArray(const QString& method)> m_answer;
};

// A workflow editor of the test, recording what the workspace asks of it.
class WfFakeEditor : public QObject, public IWorkflowEditor {
    Q_OBJECT
    Q_INTERFACES(IWorkflowEditor)
    Q_PROPERTY(QObject* Host MEMBER m_host)
    Q_PROPERTY(QObject* Comm MEMBER m_comm)
public:
    // Static, because the component factory creates the editors and the test holds none of them
    // when it looks. The lists outlive a test, so SetUp clears them.
    static inline QStringList calls;
    static inline int made = 0;
    WfFakeEditor() { ++made; }
    // The call is noted before the result is decided, so a failed start is visible in the list as
    // well. "VIEWER" is the user type for which this editor cannot start; any other type succeeds.
    Q_INVOKABLE bool Initialize(const QString& userType) override {
        calls << "Initialize " + userType;
        return userType != QLatin1String("VIEWER");
    }
    // The four arguments are joined by bars, and an empty one leaves two bars side by side: an
    // empty first argument for the new order EO-2 gives "Open||EO-2|R-ECO|NEW".
    Q_INVOKABLE void OpenWorkflow(const QString& a, const QString& eo, const QString& route, const QString& status) override {
        calls << QStringList{"Open", a, eo, route, status}.join('|');
    }
    Q_INVOKABLE void CloseEditor() override { calls << "Close"; }
    // Lets a test play the editor that goes away by itself. The workspace is expected to answer
    // the signal by calling CloseEditor and dropping its reference, both of which the test checks
    // afterwards.
    void unload() { emit UnloadEditor(); }
signals:
    void UnloadEditor();

private:
    // Filled through the property Host, by name; the test reads it back the same way to see that
    // the workspace handed over its own host object.
    QObject* m_host = nullptr;
    QObject* m_comm = nullptr;
};

// The business-process plug-in as the workspace calls it: its date change is the product's.
class WfBpPlugin : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass MEMBER m_calling)
public:
    // Hands both arguments on by reference to the product's function, together with the workspace
    // that was put into CallingClass. The property therefore has to be set before this is called,
    // or the function gets a null caller.
    Q_INVOKABLE bool ChangeEOEffectiveDate(QString& EO_ID, QString& ROUTE_ID) {
        return zylfuncbp::changeEOEffectiveDate(m_calling, EO_ID, ROUTE_ID);
    }

private:
    QObject* m_calling = nullptr;
};

// An attributes component of the test: the dialog "confirmed" with the planned attributes
// (or closed without, when none are planned).
class WfFakeAttributes : public QObject, public IAttributesDialog {
    Q_OBJECT
    Q_INTERFACES(IAttributesDialog)
    Q_PROPERTY(QString Caption MEMBER m_caption)
    Q_PROPERTY(QVariant arrGridData MEMBER m_data)
    Q_PROPERTY(QObject* objData READ objData)
    Q_PROPERTY(zyl::Collection Buffer MEMBER m_buffer)
public:
    static inline QVariant planned;
    static inline QString lastCaption;
    // One entry for each ShowByObject call, its first three arguments joined by bars, for example
    // "EO|1|UI_ENABLED_CREATE". Its size tells a test how often the dialog opened.
    static inline QStringList shown;
    // The values each showing opened with ("NAME=value", the buffer's OBJECT_VALUES).
    static inline QList<QStringList> presets;
    // Runs in the middle of ShowByObject, after the opening values were noted and before the
    // result is chosen. Tests use it to look at things that matter while the dialog is open, such
    // as the hand-over file, or to fire the component's event at that moment.
    static inline std::function<void(WfFakeAttributes*)> whileShown;
    // The user confirms the planned values the first time the dialog shows; when it shows
    // again (a refusal gave the values back), the user cancels.
    bool ShowByObject(const QVariant& type, const QVariant& mode, const QVariant& flag, const QVariant&,
                      const QVariant&, const QVariant&, const QVariant&, const QVariant&, const QVariant&,
                      const QVariant&, const QVariant&, const QVariant&, const QVariant&) override {
        lastCaption = m_caption;
        shown << QStringList{zyl::vbText(type), zyl::vbText(mode), zyl::vbText(flag)}.join('|');
        QStringList values;
        // The opening values are read from the buffer and not from arrGridData. Without an
        // OBJECT_VALUES array the list stays empty but is still appended, so presets and shown
        // keep the same number of entries and their indexes match.
        if (m_buffer.Exists(QStringLiteral("OBJECT_VALUES")) && zyl::IsArray(m_buffer.item(QStringLiteral("OBJECT_VALUES")))) {
            const zyl::VbArray table = zyl::toArray(m_buffer.item(QStringLiteral("OBJECT_VALUES")));
            for (int r = table.lbound(1); r <= table.ubound(1); ++r)
                values << zyl::vbText(table.at(r, 0)) + "=" + zyl::vbText(table.at(r, 1));
        }
        presets << values;
        if (whileShown) whileShown(this);
        // The counter belongs to the instance. On the first showing it becomes 1 and the planned
        // values are returned; on a second showing by the same component it is 2, so the result is
        // empty and false. Without this a refused dispatch would be confirmed again and again with
        // the same values and not come to an end.
        m_data = ++m_shows > 1 ? QVariant() : planned;
        return m_data.isValid();
    }
    bool ShowByData(const QVariant&, const QVariant&, const QVariant&, const QVariant&, const QVariant&,
                    const QVariant&, const QVariant&, const QVariant&) override {
        return false;
    }
    // Null unless a test sets the object from whileShown; the workspace reads the outcome of the
    // component's last action through it.
    QObject* objData() const override { return m_dataObject; }
    QString Caption() const override { return m_caption; }
    void setCaption(const QString& value) override { m_caption = value; }
    zyl::Collection Buffer() const override { return m_buffer; }
    void setBuffer(const zyl::Collection& value) override { m_buffer = value; }
    bool SaveOnOK() const override { return m_saveOnOK; }
    void setSaveOnOK(bool value) override { m_saveOnOK = value; }
    QVariant arrGridData() const override { return m_data; }
    void setarrGridData(const QVariant& value) override { m_data = value; }
    zyl::Collection MethodBuffer() const override { return zyl::Collection(); }
    // Plays the dialog's choice event. The signal carries the address of the parameter, which
    // exists only during this call, so a receiver has to read it while the signal is being
    // delivered.
    void choose(int choice) { emit UserChoiceExecuted(&choice); }
    // Not owned. It points at a WfFakeData on the test's stack, which has to outlive the dispatch
    // that is running.
    QObject* m_dataObject = nullptr;
signals:
    void UserChoiceExecuted(int* choice);

private:
    QString m_caption;
    QVariant m_data;
    zyl::Collection m_buffer;
    bool m_saveOnOK = true;
    // Counts the showings of this one instance, so a new component starts again with the planned
    // values.
    int m_shows = 0;
};

// The data object the attributes component keeps: its last action's reply and the keys.
class WfFakeLastAction : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ResultCode MEMBER code)
public:
    QString code;
};
class WfFakeData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* LastActionResponse READ last)
    Q_PROPERTY(QVariant ObjectKeys MEMBER keys)
    Q_PROPERTY(QVariant ObjectValues MEMBER values)
public:
    // Hands out the address of a member, so the returned object lives exactly as long as the data
    // object and must not be deleted by a receiver.
    QObject* last() { return &action; }
    WfFakeLastAction action;
    // Two parallel lists: the name at an index in keys belongs to the value at the same index in
    // values, such as ITEM.REVISION and A at index 1.
    QVariant keys, values;
};

// A reply of one method with one message (none when the code is empty); `envelope` gives the
// message to the reply itself and no method response.
QByteArray wfReply(const QString& method, const QString& result, const QString& code, const QString& description,
                   const QString& data = QString(), const QString& deResult = QString(), bool envelope = false) {
    // Description and data go in as raw XML, so the caller writes markup in escaped form: "bad
    // &amp; value" reaches the client as "bad & value". With an empty code the Messages element is
    // left out altogether.
    const QString message = code.isEmpty() ? QString()
                                           : QStringLiteral("<Messages><Message><Code>") + code + QStringLiteral("</Code><Description>") +
                                                 description + QStringLiteral("</Description>") + data +
                                                 QStringLiteral("</Message></Messages>");
    // In this form the method name and deResult are not used. The result code stands once, on the
    // reply, and the list of method responses is present but empty.
    if (envelope)
        return (QStringLiteral("<Response><ResultCode>") + result + QStringLiteral("</ResultCode>") + message +
                QStringLiteral("<MethodResponses></MethodResponses></Response>"))
            .toUtf8();
    // The same result code is written on the reply and on the method response, so a client that
    // reads either one sees the refusal. deResult is raw as well, which lets a test pass a whole
    // rowset in it.
    return (QStringLiteral("<Response><ResultCode>") + result + QStringLiteral("</ResultCode><MethodResponses><MethodResponse>"
                                                                               "<MethodID>1</MethodID><Name>") +
            method + QStringLiteral("</Name><ResultCode>") + result + QStringLiteral("</ResultCode>") + message +
            QStringLiteral("<DeResult>") + deResult + QStringLiteral("</DeResult></MethodResponse></MethodResponses></Response>"))
        .toUtf8();
}

// The bounds are inclusive, so three values give an array from 0 to 2. The tests pass two or three
// values; an empty list would ask for the upper bound -1.
zyl::VbArray wfList(const QStringList& values) {
    zyl::VbArray a = zyl::VbArray::make1(0, int(values.size()) - 1);
    for (int i = 0; i < values.size(); ++i) a.set(i, values.at(i));
    return a;
}

// Runs `action` on the next modal window of that object name once it shows (polling).
void wfOnModal(const QString& name, std::function<void(QWidget*)> action) {
    // Has to be called before the command that opens the window: a modal window keeps the command
    // from returning, and the timer fires from the event loop that runs inside it.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, action] {
        QWidget* modal = QApplication::activeModalWidget();
        // Another modal window, or none yet, just means waiting for the next tick, so a form that
        // opens first under a different name is left alone.
        if (!modal || modal->objectName() != name) return;
        // Stopped before the action runs, because the action may enter an event loop of its own or
        // ask for the next window, and a second tick would then run it twice. The timer is
        // released with deleteLater because this code runs inside its own signal.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

// The open tasks the server counts for a user (the main program's task count).
int wfTaskCount(const char* user) {
    // Logs in and asks the server directly, so counting adds nothing to the relay's requests and
    // does not depend on the user set there. The login is for project P100.
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    const QString session = server->login(user, QString::fromLatin1(user) + "-pw", "P100");
    const QByteArray reply = server->call(pdmtest::request(pdmtest::sessionInfo(session), "GetTaskCount", "<OBJECTS></OBJECTS>"));
    static const QRegularExpression count(QStringLiteral("<DeResult>(\\d+)</DeResult>"));
    const QRegularExpressionMatch m = count.match(QString::fromUtf8(reply));
    // -1 stands for a reply without a number, which a test can tell from a user who has no open
    // tasks.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The status of an object as a workspace of it shows it.
QString wfStatusOf(ctlWorkspace& ws, const QString& field) {
    // Takes the full field name, for example ITEM.STATUS. The second argument is demanded by the
    // call; what it holds afterwards is not looked at.
    QString scratch;
    return ws.mainPane()->getValueFromMainTreeByKey(field, scratch);
}

// The client preference "full refresh" for one test: the program's preferences (loaded from
// the shipped settings when it has none), set as the test asks and given back when the test
// ends, also when it stops at a failed assertion.
class WfFullRefresh {
public:
    WfFullRefresh() {
        // When the program has preferences already, they are used in place and m_own stays empty,
        // so that the destructor gives back one value and leaves the object installed.
        m_prefs = modGlobals::ClientPrefs();
        if (!m_prefs) {
            m_own = std::make_shared<clsPrefWrapper>();
            // A failed load leaves m_prefs null. The destructor then does nothing, and loaded()
            // tells the test, which has to check it before calling set().
            if (!m_own->LoadPref(modEnvironment::GetFolderPath("SETTINGS_DIR") + "zylpref.xml")) return;
            // The program gets the object as its preferences and m_prefs points into it without
            // owning it; m_own keeps it alive until the destructor has finished.
            modGlobals::SetClientPrefs(m_own);
            m_prefs = m_own.get();
        }
        // Read before the first set(), so the destructor can give back exactly the value found
        // here.
        m_saved = m_prefs->GetProperty(kWfFullRefreshKey);
    }
    ~WfFullRefresh() {
        if (!m_prefs) return;
        // The old value is written first, while m_prefs is still valid. Preferences that were
        // loaded here are then taken out of the program again, before m_own lets go of them.
        m_prefs->SetProperty(kWfFullRefreshKey, m_saved);
        if (m_own) modGlobals::SetClientPrefs(nullptr);
    }
    bool loaded() const { return m_prefs != nullptr; }
    // Requires loaded() to be true, since the pointer is used without a check. Tests call it
    // before they open the workspace that is to follow the preference.
    void set(bool on) { m_prefs->SetProperty(kWfFullRefreshKey, on ? "1" : "0"); }

private:
    static constexpr const char* kWfFullRefreshKey = "CHK_FULL_REFRESH /@VALUE";
    clsPrefWrapper* m_prefs = nullptr;
    std::shared_ptr<clsPrefWrapper> m_own;
    QString m_saved;
};

// The values the attributes dialog stand-in returns for a new order: the route and a description.
QVariant wfDispatchValues(const QString& description) {
    // Two rows by two columns, both counted from 0: the row is the attribute, column 0 its name
    // and column 1 its value. The description is put in as typed, since escaping is the business
    // of the request that carries it.
    zyl::VbArray attrs = zyl::VbArray::make2(0, 1, 0, 1);
    attrs.set(0, 0, QStringLiteral("EO.ROUTE_ID"));
    attrs.set(0, 1, QStringLiteral("R-ECO"));
    attrs.set(1, 0, QStringLiteral("EO.DESCRIPTION"));
    attrs.set(1, 1, description);
    return zyl::vbArray(attrs);
}

class WorkspaceWorkflowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The orders change their state on the server during these tests, so every test starts
        // from the sample data; if the server cannot be reseeded, the test stops here.
        ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control("reseed"));
        ModGeneral::SetSharedRes(nullptr);
        // The first two values are the user and the user type. The type is what the workspace
        // passes to the editor's Initialize, which is why one test replaces this session by one
        // with "VIEWER".
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
        // Made before a test opens its first workspace, so the requests of the load pass through
        // it too; opened() then drops them from the list.
        m_relay = std::make_unique<WfRelay>();
        WfFakeEditor::calls.clear();
        WfFakeEditor::made = 0;
        WfFakeAttributes::planned = QVariant();
        WfFakeAttributes::shown.clear();
        WfFakeAttributes::presets.clear();
        WfFakeAttributes::lastCaption.clear();
        WfFakeAttributes::whileShown = nullptr;
    }
    void TearDown() override {
        // The stand-ins a test registered are not left for the next test of the program.
        for (const char* id : {"zylwfeditor.clsWFEditor", "zylAttrs.IclsAttributes", "zylfuncbp.Iclsfuncbp",
                               "zyldirectlink.IclsDirectLink"})
            zyl::unregisterComponent(QString::fromLatin1(id));
        pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
        // A test that stops at a failed assertion may leave the server blocked or its engine off;
        // both are switched back here whether or not they were changed.
        server->control("unblock");
        server->control("engine on");
        // Orders completed here release their objects; later tests of the program expect the
        // sample data as shipped.
        server->control("reseed");
        // The workspaces are locals of the test body and are gone by the time TearDown runs, so no
        // open pane is left to use the relay. Its destructor gives the former connection defaults
        // back.
        m_relay.reset();
        // The global pointer refers to a member of this fixture and has to be cleared before the
        // fixture is destroyed.
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }

    // Sets host and space type before Load, then loads the data, and at the end empties the relay
    // and the box list, so that a test sees just what its command caused. The reverse follows too:
    // opening another workspace in the middle of a test wipes the records of the first, so they
    // have to be compared or copied beforehand. The checks are EXPECT because a function that
    // returns a value cannot use ASSERT.
    std::unique_ptr<ctlWorkspace> opened(const QString& type, const QString& roots) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("1"));
        ws->setHost(m_host.get());
        ws->setSpaceType(type);
        EXPECT_TRUE(ws->Load(wfInfo(type, roots)));
        EXPECT_TRUE(ws->loadData());
        m_relay->clear();
        zyltest::scriptedDialogs().clear();
        return ws;
    }
    std::unique_ptr<ctlWorkspace> order(const QString& eo) { return opened(QStringLiteral("EO_STRUCTURE"), wfOrder(eo)); }

    // A reference to the live list, not a snapshot. opened(), order() and
    // scriptedDialogs().clear() empty it, so a test that needs the boxes after that takes a copy
    // first.
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    // Fetches the text through the host's shared resources, the key first and the values for its
    // placeholders after it. Expectations built this way follow the resource texts, so they prove
    // which message was shown and with which arguments, not its wording.
    QString res(const QString& key, const QVariantList& values = {}) const {
        QVariantList args{key};
        args += values;
        return zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString", args));
    }
    // The general text that the workflow cannot start, and after it the server's sentence.
    QString notComplete(const QString& sentence) const { return res("MSG_WF_IS_NOT_COMPLETE") + "\n\n" + sentence; }
    // The status of an order as the refreshed tree shows it.
    static QString shownStatus(ctlWorkspace& ws) {
        // The value comes from the tree of the workspace that is passed in, so after a command it
        // shows whether that pane itself was brought up to date.
        QString scratch;
        return ws.mainPane()->getValueFromMainTreeByKey(QStringLiteral("EO.STATUS"), scratch);
    }

    // Declared first, so it is constructed before the other members and destroyed after them;
    // boxes raised while host and relay are being torn down still fall into its scope.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
    std::unique_ptr<WfRelay> m_relay;
};

}  // namespace

TEST_F(WorkspaceWorkflowTest, InitiateSendsTheOrderOnceAndRefreshesOnSuccess) {
    auto ws = order("EO-2");
    ASSERT_EQ(ws->getValueFromMainTree("EO_ID"), "EO-2");
    // Counted before the start, so the test compares differences and does not depend on how many
    // tasks the sample data hold.
    const int annaBefore = wfTaskCount("anna"), benBefore = wfTaskCount("ben");
    ASSERT_GE(annaBefore, 0);
    ws->EOInitiate();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    const QStringList sent = m_relay->bodiesOf("EoInitiate");
    ASSERT_EQ(sent.size(), 1);
    // The route is not given by the test: the command takes it from the loaded order, and the
    // request has to carry both values inside one IN_OBJECT.
    EXPECT_TRUE(sent.first().contains("<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-2</EO.EO_ID><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID>"
                                      "</IN_OBJECT></OBJECTS>"))
        << sent.first().toStdString();
    // The order's objects alone: nothing of the tree's load before it (its link criteria).
    EXPECT_FALSE(sent.first().contains("<PARAMS>")) << sent.first().toStdString();
    // Refreshed: the tree is asked again and shows the order in progress.
    EXPECT_EQ(m_relay->methods().mid(1).count("SelkoQueryTreeEo"), 1) << m_relay->methods().join(',').toStdString();
    EXPECT_EQ(shownStatus(*ws), "IN_PROGRESS");
    // The first step (anna's) is active: her task count grows; the group step waits.
    EXPECT_EQ(wfTaskCount("anna"), annaBefore + 1);
    // ben belongs to the step that follows. His count must stay as it was, since the start makes
    // the first step active and not the later one.
    EXPECT_EQ(wfTaskCount("ben"), benBefore);
}

TEST_F(WorkspaceWorkflowTest, EveryRefusalOfTheStartEndsInItsMessageAndNothingIsRefreshed) {
    struct Case {
        const char* eo;
        const char* control;
        const char* text;
        QVariantList textArgs;
        const char* title;
        QVariantList titleArgs;
        const char* project = "";  // anna works in this project; "" the host's session
        const char* sentence = "";  // the server's sentence after the text
    };
    // Each row names the order, an optional test control, and the expected text and title by
    // resource key. EO-1, for instance, is started while in progress and must show the general
    // text, an empty line and "EO-1 is in progress, not new.". EO-8 is opened as anna in P200 and
    // names ben in its message.
    const Case cases[] = {
        {"EO-1", "", "MSG_WF_IS_NOT_COMPLETE", {}, "MSG_ERR_E_0039_TITLE", {}, "", "EO-1 is in progress, not new."},
        {"EO-5", "", "MSG_WORKFLOW_INCOMPL_DEF", {"Approval"}, "TTL_WORKFLOW_INCOMPL_DEF", {}},
        {"EO-8", "", "MSG_WORKFLOW_ERROR_2", {"ben"}, "TTL_WORKFLOW_ERROR_2", {}, "P200"},
        {"EO-2", "engine off", "WF_DAEMON_IS_NOT_KNOW_NETNODE", {}, "TITLE_CANNOT_PRFORM_ACTIONS", {"Engineering order"}},
        {"EO-2", "block", "MSG_SERVER_BLOCKED", {}, "TTL_SERVER_BLOCKED", {}},
    };
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    for (const Case& c : cases) {
        // Set before the workspace is opened, so that the load and the start speak for the same
        // project. A row without a project passes an empty user, which switches the replacement
        // off again.
        m_relay->speakAs(*c.project ? QStringLiteral("anna") : QString(), QString::fromLatin1(c.project));
        auto ws = order(c.eo);
        // The engine or the server is switched off after the load, so the start is the request
        // that meets it and the pane is filled as usual.
        if (*c.control) {
            ASSERT_TRUE(server->control(c.control));
        }
        ws->EOInitiate();
        // Both are switched back before the first ASSERT of the round, whichever one was set, so a
        // failing row does not leave a blocked server behind for the checks that follow.
        server->control("unblock");
        server->control("engine on");
        ASSERT_EQ(boxes().size(), 1) << c.eo << " " << c.control;
        // A row with a sentence expects the general text followed by that sentence; a row without
        // one expects the resource text with its own arguments.
        EXPECT_EQ(boxes().at(0).text, *c.sentence ? notComplete(QString::fromUtf8(c.sentence)) : res(c.text, c.textArgs)) << c.eo;
        EXPECT_EQ(boxes().at(0).title, res(c.title, c.titleArgs)) << c.eo;
        EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Critical) << c.eo;
        EXPECT_EQ(m_relay->methods(), QStringList{"EoInitiate"}) << c.eo << ": nothing refreshed";
    }
    m_relay->speakAs(QString());
}

TEST_F(WorkspaceWorkflowTest, LockedFilesShowTheMessageFormWithTheirRows) {
    auto ws = order("EO-7");
    QString prompt, title;
    QStringList cells;
    wfOnModal(QStringLiteral("frmmsg"), [&](QWidget* w) {
        // The cast is unchecked and rests on wfOnModal having matched the object name "frmmsg".
        auto* form = static_cast<frmmsg*>(w);
        prompt = form->lblPrompt()->text();
        title = form->windowTitle();
        // A message form without a grid leaves the cell list empty, so the test fails at its check
        // of the rows and does not dereference a null pointer.
        if (zyl::FlexGrid* grid = form->fgPrompt())
            for (int r = 0; r < grid->model()->Rows(); ++r)
                for (int c = 0; c < grid->model()->Cols(); ++c) cells << grid->model()->TextMatrix(r, c);
        // The form is modal, so EOInitiate returns only after it is closed; the values are copied
        // out before the click for that reason.
        form->cmdMsgButtons(0)->click();
    });
    ws->EOInitiate();
    EXPECT_EQ(prompt, res("MSG_LOCKED_FILES_ERROR_1", {"EO-7"}));
    EXPECT_EQ(title, res("TTL_LOCKED_FILES_ERROR_1"));
    EXPECT_TRUE(cells.contains("D-110") && cells.contains("motor.pdf") && cells.contains("anna")) << cells.join(',').toStdString();
    // The start is the one request made: reading the locked files did not need a second query, and
    // the refusal refreshed nothing.
    EXPECT_EQ(m_relay->methods(), QStringList{"EoInitiate"});
}

TEST_F(WorkspaceWorkflowTest, SuspendResumeAndTheirRefusals) {
    auto ws = order("EO-1");
    // The pane was loaded as anna; dave speaks from here on, so the command is offered by the
    // client and the refusal has to come from the server.
    m_relay->speakAs("dave");
    ws->SuspendEO();
    m_relay->speakAs(QString());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("MSG_NOT_AUTH_TO_SUSSPEND_EO"));
    EXPECT_EQ(boxes().at(0).title, res("TTL_SUSSPEND_EO"));
    EXPECT_EQ(m_relay->methods(), QStringList{"EoSuspend"});
    const QString sent = m_relay->bodiesOf("EoSuspend").value(0);
    // The blanks between the elements are part of the expected text. The suspend request is put
    // together differently from the start request, which has none.
    EXPECT_TRUE(sent.contains("<EO.EO_ID>EO-1</EO.EO_ID> <EO.ROUTE_ID>R-ECO</EO.ROUTE_ID> </IN_OBJECT>")) << sent.toStdString();

    zyltest::scriptedDialogs().clear();
    m_relay->clear();
    // Taken after dave's refused attempt, which changed nothing on the server, so the difference
    // below belongs to anna's suspension alone.
    const int benBefore = wfTaskCount("ben");
    ws->SuspendEO();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(shownStatus(*ws), "SUSPENDED");
    EXPECT_EQ(wfTaskCount("ben"), benBefore - 1) << "ben's task of the suspended order is no longer counted";

    // Opening the next order clears boxes and requests, so the checks that follow refer to the
    // resume and not to the suspension before it.
    auto suspended = order("EO-4");
    suspended->ResumeEO();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(shownStatus(*suspended), "IN_PROGRESS");

    auto completed = order("EO-6");
    completed->ResumeEO();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, notComplete("EO-6 is completed."));
    EXPECT_EQ(boxes().at(0).title, res("TITLE_INIT_EO"));
    // EoResume alone in the list shows that the refused resume did not read the tree again.
    EXPECT_EQ(m_relay->methods(), QStringList{"EoResume"});
}

TEST_F(WorkspaceWorkflowTest, CompleteAsksTheReasonAndSendsItAsTyped) {
    // Switches on the client's demand for a reason, which makes CompleteEO open the reason form
    // before it sends anything.
    m_host->setMandatoryCommenct(true);
    auto ws = order("EO-1");
    QString title;
    int refusals = 0;
    wfOnModal(QStringLiteral("frmReason"), [&](QWidget* w) {
        auto* form = static_cast<zylsp::frmReason*>(w);
        title = form->windowTitle();
        // One handler plays both attempts, because the form stays open after the refusal: three
        // blanks and OK bring up the box, then the real text and OK close the form.
        form->txtReason()->setPlainText("   ");
        form->cmdOK()->click();
        // Read between the two clicks, to prove that the box came from the blanks. The later check
        // of the size finds the same single box, so the accepted text raised none.
        refusals = int(boxes().size());
        form->txtReason()->setPlainText("  design <accepted> & \"released\"");
        form->cmdOK()->click();
    });
    ws->CompleteEO();
    EXPECT_EQ(title, res("TTL_REASON_FOR_COMPLETE_BP", {"EO-1"}));
    EXPECT_EQ(refusals, 1);
    ASSERT_EQ(boxes().size(), 1) << "only the refusal of the blanks";
    EXPECT_EQ(boxes().at(0).text, res("MSG_REASON_MANDATORY"));
    const QStringList sent = m_relay->bodiesOf("EoComplete");
    ASSERT_EQ(sent.size(), 1);
    // The two leading blanks are kept and the markup characters are escaped once. What was typed
    // as <accepted> travels as &lt;accepted&gt;, and the quotes as &quot;.
    EXPECT_TRUE(sent.first().contains(
        "<PARAMS><ACTIVITY_DESCRIPTION>  design &lt;accepted&gt; &amp; &quot;released&quot;</ACTIVITY_DESCRIPTION></PARAMS>"))
        << sent.first().toStdString();
    EXPECT_EQ(shownStatus(*ws), "COMPLETED");
    // The attached work in progress is released, the revision it replaces made obsolete.
    auto released = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1300", "C"));
    EXPECT_EQ(wfStatusOf(*released, "ITEM.STATUS"), "RELEASED");
    auto replaced = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1300", "B"));
    EXPECT_EQ(wfStatusOf(*replaced, "ITEM.STATUS"), "OBSOLETE");
}

TEST_F(WorkspaceWorkflowTest, ClosingTheReasonFormSendsNothingAndWithoutTheDemandNoFormShows) {
    m_host->setMandatoryCommenct(true);
    auto ws = order("EO-1");
    // Closing the window without OK counts as cancelling, so the command ends before its request
    // is built.
    wfOnModal(QStringLiteral("frmReason"), [](QWidget* w) { w->close(); });
    ws->CompleteEO();
    EXPECT_TRUE(m_relay->methods().isEmpty());
    EXPECT_EQ(shownStatus(*ws), "IN_PROGRESS");

    // Server and client each hold the demand for a reason. The preference is changed on the server
    // and the flag on the host, so that a completion without a reason is neither held up here nor
    // refused there.
    ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control("pref WF_MANDATORY_COMMENTS NO"));
    m_host->setMandatoryCommenct(false);
    ws->CompleteEO();
    const QStringList sent = m_relay->bodiesOf("EoComplete");
    ASSERT_EQ(sent.size(), 1);
    // Without a reason the PARAMS element is missing altogether; an empty reason is not sent in
    // its place.
    EXPECT_FALSE(sent.first().contains("<PARAMS>")) << sent.first().toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(shownStatus(*ws), "COMPLETED");
}

TEST_F(WorkspaceWorkflowTest, TheReasonFormTakesOnlyBlanksAsEmpty) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Only spaces or nothing at all are refused. Two line breaks are accepted as a reason, and
    // accepted text is returned unchanged, so "  kept  " comes back with its blanks.
    const Case cases[] = {{"   ", false}, {"a b", true}, {"\n\n", true}, {"  kept  ", true}, {"", false}};
    auto ws = order("EO-1");
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        zylsp::frmReason form;
        form.setWorkspace(ws.get());
        form.setStrEOId("EO-1");
        // Registered anew in every round, because wfOnModal acts on one window and then ends.
        wfOnModal(QStringLiteral("frmReason"), [&](QWidget* w) {
            auto* f = static_cast<zylsp::frmReason*>(w);
            f->txtReason()->setPlainText(QString::fromUtf8(c.typed));
            f->cmdOK()->click();
            // After a refusal the form is still open. It has to be closed here, otherwise
            // ShowReason would wait for input that does not come; the close counts as cancelled,
            // with an empty reason text.
            if (f->isVisible()) f->close();
        });
        form.ShowReason();
        EXPECT_EQ(!form.Cancelled(), c.accepted) << c.typed;
        EXPECT_EQ(form.ReasonText(), c.accepted ? QString::fromUtf8(c.typed) : QString()) << c.typed;
        EXPECT_EQ(boxes().size(), c.accepted ? 0 : 1) << c.typed;
    }
}

TEST_F(WorkspaceWorkflowTest, TheWorkflowEditorIsHeldUntilItUnloadsAndReleasedWhenItCannotStart) {
    // Takes the place of the real editor under the same id; TearDown removes it again. The factory
    // makes a new object on each call, so the counter "made" tells reuse from a new editor.
    zyl::registerComponent(QStringLiteral("zylwfeditor.clsWFEditor"), [] { return std::make_shared<WfFakeEditor>(); });
    auto ws = order("EO-2");
    ws->EditWorkflow();
    // The second call must find the editor still held. One object was made and initialised once,
    // and the order was opened in it twice.
    ws->EditWorkflow();
    EXPECT_EQ(WfFakeEditor::made, 1);
    EXPECT_EQ(WfFakeEditor::calls, (QStringList{"Initialize " + ws->UserType(), "Open||EO-2|R-ECO|NEW", "Open||EO-2|R-ECO|NEW"}));
    auto* editor = qobject_cast<WfFakeEditor*>(ws->workflowEditor());
    ASSERT_NE(editor, nullptr);
    // Read through the property, as the workspace wrote it, and compared by identity: the editor
    // has to get this very host object.
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(editor, "Host")), m_host.get());
    // Stands for an editor that ends by itself. The workspace lets go of its reference and still
    // calls CloseEditor, so "Close" is the last entry.
    editor->unload();
    EXPECT_EQ(ws->workflowEditor(), nullptr);
    EXPECT_EQ(WfFakeEditor::calls.last(), "Close");
    ws->EditWorkflow();
    EXPECT_EQ(WfFakeEditor::made, 2) << "a new editor after the unload";
    // The editor made after the unload is closed by the workspace's own clean-up, with no signal
    // from the editor.
    ws->CleanUp();
    EXPECT_EQ(WfFakeEditor::calls.last(), "Close") << "closing the workspace closes the editor";
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WorkspaceWorkflowTest, AnEditorThatCannotStartIsReportedAndTriedAgain) {
    zyl::registerComponent(QStringLiteral("zylwfeditor.clsWFEditor"), [] { return std::make_shared<WfFakeEditor>(); });
    modGlobals::Session() = {"dave", "VIEWER", "P100", "Pump line", "local", "1"};
    auto ws = order("EO-2");
    if (ws->UserType() != QLatin1String("VIEWER")) GTEST_SKIP() << "the host does not give the session's user type";
    ws->EditWorkflow();
    ASSERT_EQ(boxes().size(), 1);
    // Compared literally, including the blank at the end of the text.
    EXPECT_EQ(boxes().at(0).text, "unable to load zylWFEditor ");
    EXPECT_EQ(ws->workflowEditor(), nullptr);
    // The editor that could not start was not kept, so a second command makes and initialises
    // another one. Were the first held, it would be opened without ever having started.
    ws->EditWorkflow();
    EXPECT_EQ(WfFakeEditor::made, 2);
    EXPECT_EQ(WfFakeEditor::calls.count("Initialize VIEWER"), 2);
}

TEST_F(WorkspaceWorkflowTest, DispatchCreatesTheOrderFromTheConfirmedAttributes) {
    zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"), [] { return std::make_shared<WfFakeAttributes>(); });
    // Rows 0 to 2 and columns 0 to 1: three attributes as name and value. The description carries
    // angle brackets, an ampersand and quotes to follow them through the request.
    zyl::VbArray attrs = zyl::VbArray::make2(0, 2, 0, 1);
    const QStringList names{"EO.EO_TYPE", "EO.ROUTE_ID", "EO.DESCRIPTION"};
    const QStringList values{"ECO", "R-ECO", "New <housing> & \"gasket\""};
    for (int i = 0; i < 3; ++i) {
        attrs.set(i, 0, names.at(i));
        attrs.set(i, 1, values.at(i));
    }
    WfFakeAttributes::planned = zyl::vbArray(attrs);
    QString handOver;
    // The hand-over file is read while the dialog is showing, since that is when the attributes
    // component needs it; the test does not count on the file being there after the dispatch.
    WfFakeAttributes::whileShown = [&handOver](WfFakeAttributes*) {
        handOver = QString::fromUtf8(zyltest::readFile(modEnvironment::GetFolderPath("TEMP_DIR") + "TempObjData.xml"));
    };
    auto ws = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1200", "A"));
    ws->DispatchTOBP();
    // The dispatch says in one line which order it started.
    ASSERT_EQ(boxes().size(), 1) << boxes().value(1).text.toStdString();
    EXPECT_EQ(boxes().at(0).text, res("MSG_EO_DISPATCHED", {"EO-9"}));
    // The resource text is checked literally once as well, because res() on its own would accept
    // any wording.
    EXPECT_EQ(boxes().at(0).text, "The engineering order EO-9 is started; its first step waits in the task list.");
    // The one box of a successful dispatch is an information, while the refusals in the other
    // tests are critical.
    EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Information);
    EXPECT_EQ(WfFakeAttributes::shown, QStringList{"EO|1|UI_ENABLED_CREATE"});
    EXPECT_EQ(WfFakeAttributes::lastCaption, res("LBL_DISPATACH_ITEM_TO_BP"));
    EXPECT_TRUE(handOver.contains("<ROOT><OBJECT_TYPE>ITEM</OBJECT_TYPE><OBJECT_KEY1>ITEM.ITEM_KEY</OBJECT_KEY1>"
                                  "<OBJECT_KEY2>ITEM.REVISION</OBJECT_KEY2><OBJECT_VALUE1>P-1200</OBJECT_VALUE1>"
                                  "<OBJECT_VALUE2>A</OBJECT_VALUE2><ROUTE_ID>R-ECO</ROUTE_ID><EO_TYPE>ECO</EO_TYPE></ROOT>"))
        << handOver.toStdString();
    EXPECT_EQ(m_relay->methods(), (QStringList{"QueryObjectMappings", "QueryNewEoId", "CreateDispatch"}))
        << "without full refresh nothing refreshes";
    // The dialog opened with the mapping's route and order type, the number the server
    // proposes and the user as the responsible.
    ASSERT_EQ(WfFakeAttributes::presets.size(), 1);
    // The number EO-9 is what the server proposed in answer to QueryNewEoId; route and type come
    // from the mapping, and the responsible is the user of the session.
    EXPECT_EQ(WfFakeAttributes::presets.first(),
              (QStringList{"EO.EO_ID=EO-9", "EO.ROUTE_ID=R-ECO", "EO.EO_TYPE=ECO", "EO.RESPONSIBLE=anna"}));
    const QString sent = m_relay->bodiesOf("CreateDispatch").value(0);
    EXPECT_TRUE(sent.contains("<EO.DESCRIPTION>New &lt;housing&gt; &amp; &quot;gasket&quot;</EO.DESCRIPTION>")) << sent.toStdString();
    // The dispatch asks the server to lock the object in the new order; the second dispatch below
    // depends on that lock.
    EXPECT_TRUE(sent.contains("<PARAMS><LOCK>TRUE</LOCK></PARAMS>"));
    EXPECT_EQ(ws->attributesComponent(), nullptr);

    // Dispatching again: P-1200 A is now locked in EO-9.
    zyltest::scriptedDialogs().clear();
    ws->DispatchTOBP();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("MSG_DISPATCH_IN_BP_FAILED_W_00529", {"ITEM", "P-1200", "A"}));
    EXPECT_EQ(boxes().at(0).title, res("TITLE_DISPATCH_IN_BP_FAILED", {"ITEM"}));
}

TEST_F(WorkspaceWorkflowTest, DispatchWithoutMappingOrConfirmationSendsNothing) {
    zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"), [] { return std::make_shared<WfFakeAttributes>(); });
    // The sample data associate no order type with a folder. The command ends after the mapping
    // query, before a number is asked for or a dialog opens.
    auto folder = opened(QStringLiteral("FOLDER_STRUCTURE"),
                         wfRoot("FOLDER", "<FOLDER.FOLDER_ID Value='FD-1'/><FOLDER.REVISION Value='A'/>"));
    folder->DispatchTOBP();
    ASSERT_EQ(boxes().size(), 1);
    // The message takes the label of the object type, itself a resource text, and not the bare
    // type name FOLDER.
    EXPECT_EQ(boxes().at(0).text, res("MSG_NO_TEMPLATE_ASSOC", {res("LBL_FOLDER")}));
    EXPECT_TRUE(WfFakeAttributes::shown.isEmpty());
    EXPECT_EQ(m_relay->methods(), QStringList{"QueryObjectMappings"});

    auto item = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1200", "A"));
    item->DispatchTOBP();
    EXPECT_EQ(WfFakeAttributes::shown.size(), 1);
    EXPECT_EQ(m_relay->methods(), (QStringList{"QueryObjectMappings", "QueryNewEoId"})) << "closed without confirming";
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WorkspaceWorkflowTest, TheAttributesChoiceTwoMakesTheCreatedObjectARoot) {
    zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"), [] { return std::make_shared<WfFakeAttributes>(); });
    auto ws = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1200", "A"));
    const int rootsBefore = ws->keysValuesList()->Count();
    struct Case {
        const char* code;
        int choice;
        int added;
    };
    // Two conditions have to hold together: the action of the component ended in OK, and the
    // choice is 2. "ERROR" with 2 and "OK" with 1 add nothing, and "OK" with 2 adds one root.
    const Case cases[] = {{"ERROR", 2, 0}, {"OK", 1, 0}, {"OK", 2, 1}};
    for (const Case& c : cases) {
        WfFakeData data;
        data.action.code = c.code;
        data.keys = zyl::vbArray(wfList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
        data.values = zyl::vbArray(wfList({"P-1220", "A"}));
        WfFakeAttributes::whileShown = [&data, &c](WfFakeAttributes* attrs) {
            attrs->m_dataObject = &data;
            attrs->choose(c.choice);
        };
        // Taken anew in every round, since a root added by one row stays in the workspace for the
        // next.
        const int before = ws->keysValuesList()->Count();
        m_relay->clear();
        ws->DispatchTOBP();
        // Requests are looked at after the first two, which are the mapping and the number query
        // of the dispatch itself; whatever follows them is a refresh.
        EXPECT_EQ(ws->keysValuesList()->Count() - before, c.added) << c.code << c.choice;
        // The panes are refreshed for the new root only.
        EXPECT_EQ(m_relay->methods().mid(2).isEmpty(), c.added == 0) << c.code << c.choice << m_relay->methods().join(',').toStdString();
    }
    EXPECT_EQ(ws->keysValuesList()->Count(), rootsBefore + 1);
}

TEST_F(WorkspaceWorkflowTest, StepAnswersOfTheSelectedRowsGoInOneCarrier) {
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    const QString ben = server->login("ben", "ben-pw", "P100");
    const QByteArray task = "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
                            "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID>"
                            "</IN_OBJECT></OBJECTS>";
    // ben takes the task over first, straight on the server: an answer is accepted from the user
    // who holds the task of the step.
    server->call(pdmtest::request(pdmtest::sessionInfo(ben), "StepPickUp", task));
    auto ws = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1300", "C"));
    // The task this workspace was opened from, in fixed order: order id, route, step. Without it
    // the answer would not know which step it belongs to, so it is set by name before Approve.
    ws->setProperty("m_arrAttachedValues", zyl::vbArray(wfList({"EO-1", "R-ECO", "20"})));
    m_relay->speakAs("ben");
    ws->Approve();
    m_relay->speakAs(QString());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    const QStringList methods = m_relay->methods();
    ASSERT_FALSE(methods.isEmpty());
    // The answer travels inside a carrier request, which has to be the first thing sent; the
    // refresh comes after it.
    EXPECT_EQ(methods.first(), "MultiMethodsRequest");
    const QString sent = m_relay->bodiesOf("MultiMethodsRequest").value(0);
    EXPECT_EQ(sent.count("StepObjectResponseWithoutConnection"), 1);
    // The request inside the carrier is escaped text, so the tags are looked for as &lt; and &gt;.
    EXPECT_TRUE(sent.contains("&lt;RESPONSE&gt;APPROVE&lt;/RESPONSE&gt;")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("&lt;ITEM.ITEM_KEY&gt;P-1300&lt;/ITEM.ITEM_KEY&gt;"));
    EXPECT_GT(methods.size(), 1) << "refreshed after the answer";

    // As anna, who holds no task: the server's text, and nothing refreshed.
    zyltest::scriptedDialogs().clear();
    m_relay->clear();
    // The user was set back, so this goes out as anna. ben holds the task, and the server
    // therefore refuses her.
    ws->Reject();
    ASSERT_EQ(boxes().size(), 1);
    // The shown text is a sentence: the code in front is cut off, and it begins with a capital and
    // ends with a full stop.
    EXPECT_EQ(boxes().at(0).text, "Anna holds no task of step 20 of EO-1.") << "the server's sentence, without its code";
    EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Exclamation);
    EXPECT_EQ(m_relay->methods(), QStringList{"MultiMethodsRequest"});
}


TEST_F(WorkspaceWorkflowTest, TheErrorsViewerListsTheProblemsOrSaysThereAreNone) {
    registerZylWfErrorsComponent();
    struct Case {
        const char* eo;
        QStringList lines;
    };
    // A line that starts with "=" is a resource key and is resolved below with the order's id;
    // other lines are compared as they stand. EO-5 has one problem, shown as step, name, code and
    // description.
    const Case cases[] = {
        {"EO-5", {"20|Approval|E-000042-WF-PROGRESS|Route definition incomplete for Step: Approval."}},
        {"EO-2", {"=MSG_WF_NO_ERRORS"}},
    };
    for (const Case& c : cases) {
        auto ws = order(c.eo);
        ws->DisplayErrors();
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
        QDialog* window = nullptr;
        // The viewer is not modal, so it is looked for among the top-level windows. The check for
        // visibility keeps out a window of the same name that was closed but not yet deleted.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmWorkflowErrors") && w->isVisible()) window = qobject_cast<QDialog*>(w);
        ASSERT_NE(window, nullptr) << c.eo;
        // Saves a picture just when the environment variable is set; an ordinary run writes no
        // file.
        if (qEnvironmentVariableIsSet("ZYL_WF_GRAB")) window->grab().save(QStringLiteral("/tmp/eo/errors-%1.png").arg(c.eo));
        QStringList expected = c.lines;
        for (QString& line : expected)
            if (line.startsWith('=')) line = res(line.mid(1), {c.eo});
        // The expectation "=MSG_WF_NO_ERRORS" has by now become the resource text for EO-2, so an
        // order without problems is expected to show one line and not an empty window.
        EXPECT_EQ(zylwferrors::clswferrors::shownLines(window), expected) << c.eo;
        EXPECT_EQ(window->windowTitle(), res("TTL_WF_ERRORS", {c.eo}));
        if (auto* list = window->findChild<QTreeWidget*>()) {
            EXPECT_EQ(list->headerItem()->text(3), res("LBL_WF_ERROR_DESCRIPTION"));
        }
        // Closed, and the pending events handled, before the next order opens its own viewer, so
        // that the search above cannot find the old one.
        window->close();
        QApplication::processEvents();
    }
    // Counts the query of the last order alone, because opening the workspace of the second case
    // emptied the relay's list.
    EXPECT_EQ(m_relay->methods().count("QueryWorkflowErrors"), 1);
}

// A viewer or dialog that cannot be created is reported once, by the creation's own box; the
// command ends there, without the critical-error report of the same failure.
TEST_F(WorkspaceWorkflowTest, AComponentThatCannotBeCreatedIsReportedOnce) {
    // The command is a pointer to a member function, so one loop can run both. The errors viewer
    // needs an order workspace and the dispatch an item structure, which orderSpace decides.
    const struct {
        const char* what;
        const char* progId;
        bool orderSpace;  // the command runs in an order workspace, else in an item structure
        void (ctlWorkspace::*command)();
    } cases[] = {
        {"the errors viewer", "zylwferrors.clswferrors", true, &ctlWorkspace::DisplayErrors},
        {"the attributes dialog of a dispatch", "zylAttrs.IclsAttributes", false, &ctlWorkspace::DispatchTOBP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString progId = QString::fromLatin1(c.progId);
        // A factory that returns a null object plays a component that is registered but cannot be
        // created.
        zyl::registerComponent(progId, [] { return std::shared_ptr<QObject>(); });
        auto ws = c.orderSpace ? order("EO-5") : opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1200", "A"));
        zyltest::scriptedDialogs().clear();
        (ws.get()->*c.command)();
        ASSERT_EQ(boxes().size(), 1) << boxes().value(1).text.toStdString();
        // The single box has to name the component's id, which shows that it comes from the failed
        // creation and not from a later step that used the missing object.
        EXPECT_TRUE(boxes().at(0).text.contains(progId)) << boxes().at(0).text.toStdString();
        EXPECT_EQ(ws->attributesComponent(), nullptr);
        // Removed here and not left to TearDown, whose list does not contain the id of the errors
        // viewer.
        zyl::unregisterComponent(progId);
    }
}

TEST_F(WorkspaceWorkflowTest, TheEditorChangesTheStepsOfANewOrderOnly) {
    registerZylWfEditorComponent();
    auto ws = order("EO-2");
    ws->EditWorkflow();
    auto* editor = qobject_cast<zylwfeditor::clsWFEditor*>(ws->workflowEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->stepList(), nullptr);
    // EO-2 is still NEW, and that state makes the steps editable; the order in progress further
    // down gets the same editor read-only.
    EXPECT_TRUE(editor->isEditable());
    EXPECT_EQ(editor->window()->windowTitle(), res("TTL_WF_EDITOR", {"EO-2", "R-ECO"}));
    EXPECT_EQ(editor->stepList()->headerItem()->text(3), res("LBL_WF_STEP_USER"));
    ASSERT_EQ(editor->stepList()->topLevelItemCount(), 3);
    EXPECT_EQ(editor->stepList()->topLevelItem(0)->text(3), "anna");
    // Save is offered once something changed, and greyed again once it is saved.
    auto* save = editor->window()->findChild<QPushButton*>("cmdSave");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled()) << "nothing changed yet";
    // Setting the text of column 3, the user of the step, makes the change the way an edit in the
    // list does; the button has to react to it by itself.
    editor->stepList()->topLevelItem(0)->setText(3, "carla");
    EXPECT_TRUE(save->isEnabled());
    // Save returns the refusals, so an empty result means that the server took every changed step.
    // The test calls it directly here, without the button.
    EXPECT_TRUE(editor->Save().isEmpty());
    EXPECT_FALSE(save->isEnabled()) << "saved";
    // Three steps are listed but one was changed, and one request is sent.
    EXPECT_EQ(m_relay->bodiesOf("WFSetStepAttributes").size(), 1);
    if (qEnvironmentVariableIsSet("ZYL_WF_GRAB")) editor->window()->grab().save(QStringLiteral("/tmp/eo/editor.png"));

    // An order in progress, in another workspace's editor: read-only.
    auto running = order("EO-1");
    running->EditWorkflow();
    ASSERT_NE(running->workflowEditor(), nullptr);
    auto* second = qobject_cast<zylwfeditor::clsWFEditor*>(running->workflowEditor());
    // The editable state belongs to the editor of each workspace. This one is read-only while the
    // first, for EO-2, is still open beside it.
    EXPECT_FALSE(second->isEditable());
    EXPECT_EQ(second->stepList()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(second->window()->findChild<QPushButton*>("cmdSave")->isEnabled());
    // Long comments are read whole: the last column (the comment) breaks them into lines.
    for (QTreeWidget* list : {second->stepList(), second->historyList()}) {
        EXPECT_TRUE(list->wordWrap());
        EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
    }
    // A QPointer turns null when its widget is deleted, so the check below proves that the window
    // was destroyed and not just hidden.
    const QPointer<QWidget> secondWindow = second->window();
    running->CleanUp();
    EXPECT_EQ(running->workflowEditor(), nullptr);
    EXPECT_TRUE(secondWindow.isNull()) << "the workspace's clean-up closes its editor";

    // The user closes the window by its Close button: the workspace lets the editor go.
    editor->window()->findChild<QPushButton*>("cmdClose")->click();
    // Gives the close and the release that follows from it the chance to run before the workspace
    // is asked for its editor.
    QApplication::processEvents();
    EXPECT_EQ(ws->workflowEditor(), nullptr);
    // The former editor was let go, so this makes a new one that reads the steps from the server;
    // "carla" in the first row proves that the change was stored there.
    ws->EditWorkflow();
    auto* again = qobject_cast<zylwfeditor::clsWFEditor*>(ws->workflowEditor());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->stepList()->topLevelItem(0)->text(3), "carla") << "the change was saved";
    // Esc closes it too.
    const QPointer<QWidget> againWindow = again->window();
    // The window is activated first, since the key press is meant for the active window.
    againWindow->activateWindow();
    QTest::keyClick(againWindow, Qt::Key_Escape);
    QApplication::processEvents();
    // Either outcome counts as closed: the window may be deleted already, or still exist and be
    // hidden.
    EXPECT_TRUE(againWindow.isNull() || !againWindow->isVisible()) << "Esc closes the editor";
    EXPECT_EQ(ws->workflowEditor(), nullptr);
    ws->CleanUp();
}

TEST_F(WorkspaceWorkflowTest, TheEffectiveDateChangeMovesTheAttachedObjectsAndRefreshes) {
    registerZylDatePickerComponent();
    zyl::registerComponent(QStringLiteral("zylfuncbp.Iclsfuncbp"), [] { return std::make_shared<WfBpPlugin>(); });
    // Prepares the answer to the date dialog and has to be called before the command that opens
    // it. The day is captured by value, because the lambda runs after pick() has returned.
    const auto pick = [](const QDate& day) {
        zyltest::whenModalShown([day](QDialog* dialog) {
            dialog->findChild<QCalendarWidget*>(QStringLiteral("calendar"))->setSelectedDate(day);
            dialog->accept();
        });
    };
    auto ws = order("EO-2");
    pick(QDate(2025, 10, 1));
    ws->ChangeEOEffectiveDate();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    const QString sent = m_relay->bodiesOf("ChangeEOEffectiveDate").value(0);
    // The date goes out as month/day/year: the first of October 2025 is 10/01/2025, not
    // 01/10/2025.
    EXPECT_TRUE(sent.contains("<NEW_DATE>10/01/2025</NEW_DATE>")) << sent.toStdString();
    EXPECT_GT(m_relay->methods().size(), 1) << "refreshed";
    QString scratch;
    // Read from the tree of the same workspace, so the new date is both stored and shown after the
    // refresh.
    EXPECT_EQ(ws->mainPane()->getValueFromMainTreeByKey("EO.DATE_EFF_FROM", scratch), "10/01/2025");
    // P-1220 A, attached to EO-2, moved with it (asked of the server).
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    // The question to the server is asked as admin and without the relay, so it does not mix with
    // the requests that are compared.
    const QString admin = server->login("admin", "admin-pw");
    // Builds one numbered condition. arg(n) fills %1 in both the opening and the closing tag, and
    // the three texts then fill %2 to %4. cond(1, "AND", "ITEM.REVISION", "A") thus gives
    // CONDITION1 joined by AND; the first condition has an empty relation.
    const auto cond = [](int n, const char* relation, const char* field, const char* value) {
        return QStringLiteral("<CONDITION%1 TYPE=\"SIMPLE_CONDITION\"><Relation>%2</Relation><Link></Link><Object>ITEM</Object>"
                              "<Field>%3</Field><Condition>EQU</Condition><Value>%4</Value></CONDITION%1>")
            .arg(n)
            .arg(QLatin1String(relation), QLatin1String(field), QLatin1String(value));
    };
    const QString query = QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.DATE_EFF_FROM>"
                                         "</ITEM.DATE_EFF_FROM></SELECT_FIELDS><QUERIEID_OBJECTS_LINKS><Object>ITEM</Object>"
                                         "</QUERIEID_OBJECTS_LINKS>") +
                          cond(0, "", "ITEM.ITEM_KEY", "P-1220") + cond(1, "AND", "ITEM.REVISION", "A") + QStringLiteral("</OBJECTS>");
    const QByteArray reply = server->call(pdmtest::request(pdmtest::sessionInfo(admin), "SelkoQuery", query.toUtf8()));
    EXPECT_TRUE(reply.contains("ITEM.DATE_EFF_FROM=\"10/01/2025\"")) << reply.toStdString();

    // Cancelled: nothing sent, nothing refreshed.
    m_relay->clear();
    // Rejecting the date dialog ends the command before a request is made, which the empty list
    // after it shows.
    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    ws->ChangeEOEffectiveDate();
    EXPECT_TRUE(m_relay->methods().isEmpty());

    // A completed order: the plug-in shows the server's refusal and nothing is refreshed.
    auto completed = order("EO-6");
    // The date dialog opens for the completed order as well. The client does not hold the command
    // back, and the refusal comes from the server with the code that the box shows.
    pick(QDate(2025, 11, 1));
    completed->ChangeEOEffectiveDate();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("W-002015-WF-EO-COMP")) << boxes().at(0).text.toStdString();
    // The request for the change is there, since the server had to refuse it, but no refresh
    // follows.
    EXPECT_EQ(m_relay->methods(), QStringList{"ChangeEOEffectiveDate"});
}

TEST_F(WorkspaceWorkflowTest, StartRefusalsAreReadFromTheMethodsMessageByTheirWholeCode) {
    struct Case {
        const char* result;
        const char* code;
        const char* description;
        const char* data;
        bool envelope;
        const char* text;  // key, or "=" + the text itself; "" no box
        QVariantList textArgs;
        const char* title;
    };
    // The codes are matched whole: E-0039 is no code of the table and shows its own text, though
    // E-000039-WF-PROGRESS is one. For the incomplete route the step name follows the first "for
    // Step: ", and the last character is dropped. Where the marker is missing, the text from the
    // tenth character on is taken, so "ABCDEFGHIJKLMN." gives "JKLMN".
    const Case cases[] = {
        {"FAILED", "W-009408-WRKF-RES_USER_NO_AUTH", "W-009408: x", "<Data><Replace Arg1=\"dave\" Arg2=\"P100\"/></Data>", false,
         "MSG_WORKFLOW_ERROR_1", {"dave"}, "TTL_WORKFLOW_ERROR_1"},
        {"ERROR", "E-000042-WF-PROGRESS", "ABCDEFGHIJKLMN.", "", false, "MSG_WORKFLOW_INCOMPL_DEF", {"JKLMN"}, "TTL_WORKFLOW_INCOMPL_DEF"},
        {"FAILED", "E-000042-WF-PROGRESS", "x for Step: Check &amp; sign. for Step: y.", "", false, "MSG_WORKFLOW_INCOMPL_DEF",
         {"Check & sign. for Step: y"}, "TTL_WORKFLOW_INCOMPL_DEF"},
        {"FAILED", "789", "odd", "", false, "MSG_WORKFLOW_ERROR_3", {}, "TTL_WORKFLOW_ERROR_3"},
        {"FAILED", "E-1036", "E-1036: odd &amp; rare", "", false, "=E-1036: odd & rare.", {}, "TITLE_INIT_EO"},
        {"failed", "E-0039", "E-0039: a fragment is no code of the table", "", false,
         "=E-0039: a fragment is no code of the table.", {}, "TITLE_INIT_EO"},
        // Every code but a success is a refusal, an unknown one too.
        {"PENDING", "E-000039-WF-PROGRESS", "E-000039-WF-PROGRESS: EO-2 is IN_PROGRESS", "", false, "MSG_WF_IS_NOT_COMPLETE", {},
         "MSG_ERR_E_0039_TITLE"},
        // A refusal without method responses shows the reply's own text.
        {"FAILED", "E-060001-OTHER", "x", "", true, "=X.", {}, "TITLE_INIT_EO"},
        {"FAILED", "E-060006-SERVER_IS_BLOCKED", "x", "", true, "MSG_SERVER_BLOCKED", {}, "TTL_SERVER_BLOCKED"},
    };
    // One workspace serves all rows: the made-up answers do not reach the server, so EO-2 stays
    // new and can be started again in each round.
    auto ws = order("EO-2");
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        m_relay->clear();
        // Answers the start alone; other methods get an empty body and would go on to the server,
        // so an unwanted refresh would show up in the list as a real request.
        m_relay->answer([&c](const QString& method) {
            return method == QLatin1String("EoInitiate")
                       ? wfReply(method, c.result, c.code, c.description, c.data, QString(), c.envelope)
                       : QByteArray();
        });
        ws->EOInitiate();
        EXPECT_EQ(m_relay->methods(), QStringList{"EoInitiate"}) << c.code << ": nothing refreshed";
        if (!*c.text) {
            EXPECT_TRUE(boxes().isEmpty()) << c.code << " " << c.result;
            continue;
        }
        ASSERT_EQ(boxes().size(), 1) << c.code;
        // A text beginning with "=" is the literal box text, any other a resource key. For the
        // general text the sentence is taken from the order's state: the description "EO-2 is
        // IN_PROGRESS" is shown as "EO-2 is in progress.".
        const QString text = QString::fromUtf8(c.text);
        const QString expected = text.startsWith('=') ? text.mid(1)
                                 : text == QLatin1String("MSG_WF_IS_NOT_COMPLETE") ? notComplete("EO-2 is in progress.")
                                                                                   : res(text, c.textArgs);
        EXPECT_EQ(boxes().at(0).text, expected) << c.code;
        EXPECT_EQ(boxes().at(0).title, res(c.title)) << c.code;
    }
    // The lambda refers to a loop variable that is gone by now, so it is taken out before anything
    // else can send a request.
    m_relay->answer(nullptr);
}

TEST_F(WorkspaceWorkflowTest, RefusalsOfSuspendCompleteAndDispatchShowTheServersText) {
    // Declares the critical-error report of this place as expected for the test. It comes about
    // further down, where the mapping row has one attribute.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlWorkspace.CheckTemplateAssociation"));
    auto ws = order("EO-1");
    // Clears the list at its end, so each call checks the command just before it. An ASSERT that
    // fails in here leaves the lambda, not the test.
    const auto expectOneBox = [](const QString& contains, const char* what) {
        ASSERT_EQ(boxes().size(), 1) << what;
        // The server's sentence stands in the text, the place of a report in the details.
        const QString shown = boxes().at(0).text + QLatin1Char('\n') + boxes().at(0).details;
        EXPECT_TRUE(shown.contains(contains)) << what << ": " << shown.toStdString();
        zyltest::scriptedDialogs().clear();
    };
    // Suspend refused without method responses: the reply's own message, the blocked server by its text.
    m_relay->answer([](const QString& m) {
        // The description carries its code in front, escaped markup and no full stop; the box is
        // expected to show it decoded as "The service is <down>.".
        return m == "EoSuspend" ? wfReply(m, "FAILED", "E-060099-ODD", "E-060099-ODD: the service is &lt;down&gt;", {}, {}, true)
                                : QByteArray();
    });
    ws->SuspendEO();
    expectOneBox("The service is <down>.", "suspend, reply's own message (its code left out)");
    m_relay->answer([](const QString& m) {
        return m == "EoSuspend" ? wfReply(m, "FAILED", "E-060006-SERVER_IS_BLOCKED", "blocked", {}, {}, true) : QByteArray();
    });
    ws->SuspendEO();
    expectOneBox(res("MSG_SERVER_BLOCKED"), "suspend, blocked");
    // Complete refused: the description alone.
    m_relay->answer([](const QString& m) {
        return m == "EoComplete" ? wfReply(m, "FAILED", "E-000043-WF-COMMENT_REQUIRED", "E-000043: a reason &amp; more") : QByteArray();
    });
    // Without the demand no reason form opens, so CompleteEO goes straight to its request and to
    // the prepared refusal.
    m_host->setMandatoryCommenct(false);
    ws->CompleteEO();
    expectOneBox("A reason & more.", "complete");
    m_relay->answer(nullptr);
    // The refusals came from the test and not from the server, so the order has to be shown as it
    // was loaded.
    EXPECT_EQ(shownStatus(*ws), "IN_PROGRESS");

    // Dispatch: a mapping row of one attribute ends in the report of the check, nothing is dispatched.
    zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"), [] { return std::make_shared<WfFakeAttributes>(); });
    auto item = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1200", "A"));
    m_relay->answer([](const QString& m) {
        // The row gives a route but no order type. The check of the association needs both and
        // ends in its error report before the dialog is shown.
        return m == "QueryObjectMappings"
                   ? wfReply(m, "OK", QString(), QString(), QString(),
                             "<xml xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data>"
                             "<z:row ROUTE.ROUTE_ID='R-ECO'/></rs:data></xml>")
                   : QByteArray();
    });
    item->DispatchTOBP();
    expectOneBox("ctlWorkspace.CheckTemplateAssociation", "one attribute");
    EXPECT_TRUE(WfFakeAttributes::shown.isEmpty());
    // "CreateDispatch" answered "ERROR": the server's text, nothing refreshed.
    zyl::VbArray attrs = zyl::VbArray::make2(0, 0, 0, 1);
    attrs.set(0, 0, QStringLiteral("EO.ROUTE_ID"));
    attrs.set(0, 1, QStringLiteral("R-ECO"));
    // Planned only now: the dispatch before it must fail at the mapping, while this one has to get
    // as far as CreateDispatch.
    WfFakeAttributes::planned = zyl::vbArray(attrs);
    m_relay->answer([](const QString& m) {
        return m == "CreateDispatch" ? wfReply(m, "ERROR", "E-000013-REQ-UNKNOWN_FIELD", "E-000013: no field &lt;X&gt;") : QByteArray();
    });
    m_relay->clear();
    item->DispatchTOBP();
    expectOneBox("No field <X>.", "dispatch ERROR");
    // The list ends with the refused request. The dialog that opens again does not ask for the
    // mappings or for a new number a second time.
    EXPECT_EQ(m_relay->methods(), (QStringList{"QueryObjectMappings", "QueryNewEoId", "CreateDispatch"}));
    // The refusal gave the user's values back: the dialog showed again with them.
    ASSERT_EQ(WfFakeAttributes::presets.size(), 2);
    // The second showing starts from the values the user confirmed, here the route alone, and no
    // longer from the four values proposed at the first showing.
    EXPECT_EQ(WfFakeAttributes::presets.last(), QStringList{"EO.ROUTE_ID=R-ECO"});
    m_relay->answer(nullptr);
}

// The mappings asked for before a dispatch: any code but "OK" and "WARNING" is the server's
// refusal, reported with its text, never the answer that no business process is associated.
TEST_F(WorkspaceWorkflowTest, AMappingQueryNotAnsweredOkIsReportedWithTheServersText) {
    zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"), [] { return std::make_shared<WfFakeAttributes>(); });
    auto item = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1200", "A"));
    const struct {
        const char* what;
        const char* result;
        bool envelope;  // the message in the reply itself, no method response
    } cases[] = {
        {"ERROR of the method", "ERROR", false},
        {"ERROR of the whole reply", "ERROR", true},
        {"an unknown code", "PENDING", false},
        {"failed in lower case", "failed", false},
    };
    // Each code here must be taken as a refusal: a known one on the method, the same on the whole
    // reply, an unknown word, and a known word in lower case. All four rows expect the same
    // outcome.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zyltest::scriptedDialogs().clear();
        m_relay->clear();
        m_relay->answer([&c](const QString& m) {
            return m == "QueryObjectMappings" ? wfReply(m, c.result, "E-000050-DB", "E-000050: DB down", {}, {}, c.envelope)
                                              : QByteArray();
        });
        item->DispatchTOBP();
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().at(0).text.contains("DB down")) << boxes().at(0).text.toStdString();
        // A failed query has no mappings either, so it could be mistaken for an object without a
        // business process; this check keeps the two apart.
        EXPECT_NE(boxes().at(0).text, res("MSG_NO_TEMPLATE_ASSOC", {res("LBL_ITEM")}));
        EXPECT_TRUE(WfFakeAttributes::shown.isEmpty());
        // The command stops at the first request; neither a number nor the dialog is asked for.
        EXPECT_EQ(m_relay->methods(), QStringList{"QueryObjectMappings"});
    }
    m_relay->answer(nullptr);
}

TEST_F(WorkspaceWorkflowTest, AnInnerErrorCountsAsRefusedAndAnswersOfEveryRowAreSent) {
    auto ws = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1300", "C"));
    ws->setProperty("m_arrAttachedValues", zyl::vbArray(wfList({"EO-1", "R-ECO", "20"})));
    m_relay->answer([](const QString& m) {
        // The reply to the carrier names the inner method, as the server's answer does, and
        // carries the error on that method's response.
        return m == "MultiMethodsRequest" ? wfReply("StepObjectResponseWithoutConnection", "ERROR", "E-000006-REQ-BAD_VALUE",
                                                    "E-000006: bad &amp; value")
                                          : QByteArray();
    });
    ws->EOStepObjResponse("ITEM", "APPROVE");
    ASSERT_EQ(boxes().size(), 1);
    // Decoded and turned into a sentence: "E-000006: bad &amp; value" loses its code, gains a
    // capital and a full stop and reads "Bad & value.".
    EXPECT_EQ(boxes().at(0).text, "Bad & value.");
    EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Exclamation);
    EXPECT_EQ(m_relay->methods(), QStringList{"MultiMethodsRequest"}) << "nothing refreshed";
    m_relay->answer(nullptr);
}

TEST_F(WorkspaceWorkflowTest, TheAnswersOfOneItemOrDocumentShowTheirRefusals) {
    struct Case {
        bool document;
        QByteArray reply;
        const char* text;   // key, or "=" + the text itself; "" no box
        const char* title;  // key; "" the application's title
        bool refreshed;
    };
    // "OK" and "WARNING" refresh and show nothing; anything else is a refusal, also a word the
    // client does not know. A known code gives its resource text, here the locked file of a
    // document, and any other the server's own text.
    const Case cases[] = {
        {false, wfReply("StepObjectResponse", "OK", {}, {}), "", "", true},
        // The server's texts as sentences, without their codes.
        {false, wfReply("StepObjectResponse", "ERROR", "E-1", "E-1: a &amp; b", {}, {}, true), "=E-1: a & b.",
         "LBL_ZYL_TITLE", false},
        {false, wfReply("StepObjectResponse", "FAILED", "W-002013-WF-USER-NO-AUTH", "W-002013: taken back &lt;meanwhile&gt;"),
         "=Taken back <meanwhile>.", "LBL_ZYL_TITLE", false},
        // A code the client does not know is a refusal too, with the server's text.
        {false, wfReply("StepObjectResponse", "NOT_A_CODE", "E-1", "x"), "=X.", "LBL_ZYL_TITLE", false},
        {true, wfReply("StepObjectResponse", "FAILED", "E-00CNT-1207", "locked"), "MSG_LOCKED_FILE_ATTACHED_TO_DOC",
         "TTL_LOCKED_FILE_ATTACHED_TO_DOC", false},
        {true, wfReply("StepObjectResponse", "FAILED", "W-002013-WF-USER-NO-AUTH", "W-002013: not yours"), "=Not yours.", "",
         false},
        {true, wfReply("StepObjectResponse", "WARNING", "W-1", "w"), "", "", true},
    };
    auto ws = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1300", "C"));
    ws->setProperty("m_arrAttachedValues", zyl::vbArray(wfList({"EO-1", "R-ECO", "20"})));
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        m_relay->clear();
        // Copied into the lambda by value, so the answer does not depend on the loop variable.
        const QByteArray reply = c.reply;
        m_relay->answer([reply](const QString& m) { return m == "StepObjectResponse" ? reply : QByteArray(); });
        if (c.document)
            ws->EOStepDocResponse("REJECT");
        else
            ws->EOStepItemResponse("APPROVE");
        const QString sent = m_relay->bodiesOf("StepObjectResponse").value(0);
        // The same selected row is sent in both cases. EOStepDocResponse names its values as a
        // document's and EOStepItemResponse as an item's, so P-1300 appears under DOC.DOC_KEY
        // although the pane shows an item.
        EXPECT_TRUE(sent.contains(c.document ? "<IN_OBJECT1 ID='DOC'><DOC.DOC_KEY>P-1300</DOC.DOC_KEY><DOC.REVISION>C</DOC.REVISION>"
                                             : "<IN_OBJECT1 ID='ITEM'><ITEM.ITEM_KEY>P-1300</ITEM.ITEM_KEY><ITEM.REVISION>C</ITEM.REVISION>"))
            << sent.toStdString();
        EXPECT_TRUE(sent.contains("<EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID>"));
        // The answer itself is one request; more than one in the list means that the panes were
        // read again.
        EXPECT_EQ(m_relay->methods().size() > 1, c.refreshed) << c.reply.toStdString();
        if (!*c.text) {
            EXPECT_TRUE(boxes().isEmpty()) << c.reply.toStdString() << boxes().value(0).text.toStdString();
            continue;
        }
        ASSERT_EQ(boxes().size(), 1) << c.reply.toStdString();
        const QString text = QString::fromUtf8(c.text);
        if (text.startsWith('='))
            EXPECT_TRUE(boxes().at(0).text.contains(text.mid(1))) << boxes().at(0).text.toStdString();
        else
            EXPECT_EQ(boxes().at(0).text, res(text));
        // An empty title in a row means the application's title, which is not compared here.
        if (*c.title) {
            EXPECT_EQ(boxes().at(0).title, res(c.title));
        }
    }
    m_relay->answer(nullptr);
}

// A request plug-in of the test: what it saw of the workspace parameters, and its answer.
class WfAttachPlugin : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass MEMBER m_calling)
public:
    // Filled during the call, because the workspace clears the parameter afterwards and it could
    // no longer be read when the command has returned.
    static inline QStringList seen;
    // Whether the plug-in reports an attachment: true makes the workspace refresh, false leaves
    // the panes as they are.
    static inline bool answer = true;
    Q_INVOKABLE bool createAttachObject() {
        seen << zyl::vbText(zyl::CallByName(m_calling, "GetWorkspaceParam", {QStringLiteral("REF_OBJ_TYPE")}));
        return answer;
    }

private:
    QObject* m_calling = nullptr;
};

TEST_F(WorkspaceWorkflowTest, AttachRequestsHandTheTypeToThePluginAndResetTheParameters) {
    zyl::registerComponent(QStringLiteral("zylfuncbp.Iclsfuncbp"), [] { return std::make_shared<WfAttachPlugin>(); });
    WfAttachPlugin::seen.clear();
    auto ws = order("EO-2");
    struct Case {
        void (ctlWorkspace::*command)();
        const char* type;
        bool answer;
    };
    // Four commands differ in the type they hand over. The document row answers false, so one
    // command in the loop goes through the way without a refresh.
    const Case cases[] = {{&ctlWorkspace::EOAttachItemRequest, "ITEM", true},
                          {&ctlWorkspace::EOAttachDocRequest, "DOC", false},
                          {&ctlWorkspace::EOAttachFormulaRequest, "FORMULA", true},
                          {&ctlWorkspace::EOAttachMaterialRequest, "MATERIAL", true}};
    for (const Case& c : cases) {
        m_relay->clear();
        WfAttachPlugin::answer = c.answer;
        (ws.get()->*c.command)();
        // The plug-in gets no argument; it asks the calling workspace for REF_OBJ_TYPE, so the
        // parameter has to be set before the call.
        EXPECT_EQ(WfAttachPlugin::seen.last(), c.type);
        EXPECT_EQ(m_relay->methods().isEmpty(), !c.answer) << c.type << ": refreshed only when attached";
        EXPECT_TRUE(zyl::vbText(ws->GetWorkspaceParam("REF_OBJ_TYPE")).isEmpty()) << c.type;
        // The command lends this parameter to the plug-in as well; afterwards it must hold the
        // workspace's own definitions again, or later actions of the pane would work with those of
        // the attached type.
        EXPECT_EQ(zyl::toObject(ws->GetWorkspaceParam("UI_DEF_OBJ")), ws->objUI_Def()) << c.type;
    }
    EXPECT_TRUE(boxes().isEmpty());
    // Static and not reset by SetUp, so the default is put back for a test that runs later.
    WfAttachPlugin::answer = true;
}

TEST_F(WorkspaceWorkflowTest, AnEmptyMainPaneAnswersNothingAndReportsNothing) {
    // The item is not among the sample data. The load still succeeds, as opened() checks, but the
    // pane has no row an answer could be given for.
    auto ws = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-9999", "Z"));
    ws->setProperty("m_arrAttachedValues", zyl::vbArray(wfList({"EO-1", "R-ECO", "20"})));
    zyltest::scriptedDialogs().clear();
    m_relay->clear();
    ws->Approve();
    // The general form of the command is tried as well, with a type that does not match the pane,
    // and has to end just as quietly.
    ws->EOStepObjResponse("DOC", "REJECT");
    EXPECT_TRUE(m_relay->methods().isEmpty());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

TEST_F(WorkspaceWorkflowTest, ADispatchRefreshesEveryPaneWithTheFullRefreshPreference) {
    zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"), [] { return std::make_shared<WfFakeAttributes>(); });
    WfFakeAttributes::planned = wfDispatchValues(QStringLiteral("refreshed"));
    {
        // Lives in a block of its own. The workspace, declared later, closes first, and then the
        // preference goes back to its old value, before the records of relay and dialogs are
        // compared.
        WfFullRefresh fullRefresh;
        ASSERT_TRUE(fullRefresh.loaded());
        // Set before the workspace is opened and dispatched, since the dispatch decides by it
        // whether to refresh.
        fullRefresh.set(true);
        auto ws = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1220", "A"));
        ws->DispatchTOBP();
    }
    ASSERT_EQ(boxes().size(), 1) << boxes().value(1).text.toStdString();
    EXPECT_EQ(boxes().at(0).text, res("MSG_EO_DISPATCHED", {"EO-9"})) << "the one box: the order started";
    const QStringList methods = m_relay->methods();
    ASSERT_GE(methods.size(), 3) << methods.join(',').toStdString();
    // The first three requests are the dispatch; what follows them is the refresh, which has to
    // include the query of the item's tree.
    EXPECT_EQ(methods.mid(0, 3), (QStringList{"QueryObjectMappings", "QueryNewEoId", "CreateDispatch"}));
    EXPECT_TRUE(methods.mid(3).contains("SelkoQueryEffectiveTree")) << methods.join(',').toStdString();
}

// The real business-process plug-in and chooser: the object the user finds and chooses is
// attached to the order, once; the object another order holds locked, a second attachment of
// the same object and a closed chooser attach nothing and refresh nothing.
TEST_F(WorkspaceWorkflowTest, AttachRequestsLinkTheChosenObjectToTheOrderOnTheServer) {
    zyl::unregisterComponent(QStringLiteral("zyldirectlink.IclsDirectLink"));
    registerZylDirectLinkComponent();
    registerZylFuncBpComponent();
    struct Case {
        void (ctlWorkspace::*command)();
        const char* type;
        const char* key;       // searched and chosen; "" closes the chooser
        const char* revision;  // the row chosen among the found ones
        const char* link;      // the link sent; "" none
        const char* refusal;   // the shown text holds it; "" no box
    };
    // The order of the rows matters. The second attaches P-1550 A again and is refused because the
    // first already did. P-1300 C is held by EO-1, and the row with an empty key closes the
    // chooser.
    const Case cases[] = {
        {&ctlWorkspace::EOAttachItemRequest, "ITEM", "P-1550", "A", "RELATED_ITEM", ""},
        {&ctlWorkspace::EOAttachItemRequest, "ITEM", "P-1550", "A", "RELATED_ITEM",
         "Engineering order EO-2 is already linked to item P-1550 A"},
        {&ctlWorkspace::EOAttachItemRequest, "ITEM", "P-1300", "C", "RELATED_ITEM",
         "Item P-1300 C is locked in the engineering order EO-1."},
        {&ctlWorkspace::EOAttachItemRequest, "ITEM", "", "", "", ""},
        {&ctlWorkspace::EOAttachMaterialRequest, "MATERIAL", "MT-2", "A", "RELATED_MATERIAL", ""},
    };
    auto ws = order("EO-2");
    for (const Case& c : cases) {
        const QString what = QStringLiteral("%1 %2 %3").arg(c.type, c.key, c.refusal);
        zyltest::scriptedDialogs().clear();
        m_relay->clear();
        QStringList offered;
        // The chooser is modal, so this is prepared before the command runs; it notes the offered
        // types first, since the row that cancels returns early.
        zyltest::whenModalShown([&c, &offered](QDialog* dialog) {
            auto* form = qobject_cast<zyldirectlink::DirectLinkDialog*>(dialog);
            ASSERT_NE(form, nullptr);
            for (int i = 0; i < form->cboType()->count(); ++i) offered << form->cboType()->itemData(i).toString();
            if (!*c.key) {
                form->cmdCancel()->click();
                return;
            }
            form->txtKey()->setText(QString::fromLatin1(c.key));
            form->cmdSearch()->click();
            // The search goes by key and may find several revisions, as with P-1300, so the row is
            // chosen by key and revision together.
            for (int r = 0; r < form->grdResults()->rowCount(); ++r)
                if (form->grdResults()->item(r, 0)->text() == QLatin1String(c.key) &&
                    form->grdResults()->item(r, 1)->text() == QLatin1String(c.revision))
                    form->grdResults()->selectRow(r);
            form->cmdOK()->click();
        });
        (ws.get()->*c.command)();
        EXPECT_EQ(offered, QStringList{c.type}) << what.toStdString() << ": the chooser offers the asked type alone";
        const QStringList methods = m_relay->methods();
        const QStringList links = m_relay->bodiesOf("CreateLink");
        if (!*c.link) {
            EXPECT_TRUE(links.isEmpty()) << what.toStdString();
            // A cancelled chooser may have sent requests of its own, so the test does not demand
            // an empty list; it rules out the two tree queries that a refresh would bring.
            EXPECT_FALSE(methods.contains("SelkoQueryTreeEo") || methods.contains("SelkoQueryEffectiveTree")) << what.toStdString();
            EXPECT_TRUE(boxes().isEmpty()) << what.toStdString();
            continue;
        }
        ASSERT_EQ(links.size(), 1) << what.toStdString() << methods.join(',').toStdString();
        EXPECT_TRUE(links.at(0).contains(QLatin1String(c.link))) << links.at(0).toStdString();
        EXPECT_TRUE(links.at(0).contains("EO-2")) << links.at(0).toStdString();
        EXPECT_TRUE(links.at(0).contains(QLatin1String(c.key))) << links.at(0).toStdString();
        // What came after the link is the refresh. The list was cleared at the start of the round
        // and holds one CreateLink, so its first position is the right one.
        const QStringList afterLink = methods.mid(methods.indexOf("CreateLink") + 1);
        if (*c.refusal) {
            ASSERT_EQ(boxes().size(), 1) << what.toStdString();
            EXPECT_TRUE(boxes().at(0).text.contains(QLatin1String(c.refusal))) << boxes().at(0).text.toStdString();
            EXPECT_TRUE(afterLink.isEmpty()) << what.toStdString() << ": nothing refreshed after a refusal";
        } else {
            EXPECT_TRUE(boxes().isEmpty()) << what.toStdString() << boxes().value(0).text.toStdString();
            EXPECT_FALSE(afterLink.isEmpty()) << what.toStdString() << ": refreshed after the attachment";
        }
        // The type lent to the plug-in is cleared after each way out: attached, refused or
        // cancelled.
        EXPECT_TRUE(zyl::vbText(ws->GetWorkspaceParam("REF_OBJ_TYPE")).isEmpty()) << what.toStdString();
    }
}


namespace {

// The attributes control in the attributes dialog's window.
QObject* wfAttributesControl(QWidget* window) {
    // Finds the control by a part of its class name, as the test does not include its header, and
    // returns the first match. The result is null when the window has none, which callers check
    // before using it.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (QString::fromLatin1(w->metaObject()->className()).contains("ctlAttributes"))
            return w;
    return nullptr;
}

// Every text of a workspace's main pane, one line per row, cells joined by "|".
QStringList wfTreeLines(ctlWorkspace& ws) {
    // Starts at row 0, so the heading rows of the grid are included. Tests use the text to search
    // for a key and to explain a failed check.
    QStringList lines;
    zyl::FlexGrid* grid = ws.mainPane()->TreeExplorer();
    for (int r = 0; r < grid->model()->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->model()->Cols(); ++c) cells << grid->TextMatrix(r, c);
        lines << cells.join('|');
    }
    return lines;
}

}  // namespace

// The dispatch with the real attributes dialog, worked as a user works it: the new order's
// values typed in (the dialog refuses OK while a mandatory value is missing, and sends
// nothing itself), one "CreateDispatch" of them; the order exists in progress with the
// object attached and locked; a refusal leaves no order behind.
TEST_F(WorkspaceWorkflowTest, DispatchThroughTheAttributesDialogCreatesTheOrderInOneRequest) {
    zyl::unregisterComponent(QStringLiteral("zylAttrs.IclsAttributes"));
    WfFullRefresh fullRefresh;
    // Without preferences set() would use a null pointer, so the test stops here if they could not
    // be loaded.
    ASSERT_TRUE(fullRefresh.loaded());
    struct Case {
        const char* key;
        const char* revision;
        const char* eoId;         // typed into the dialog; "" closes it without confirming
        bool fullRefresh;
        const char* refusal;      // the message key shown; "" none
    };
    // The rows build on each other. The numbers are proposed by the server and go on with each
    // order created: EO-9, then EO-10. The closed dialog creates none, so the last row is proposed
    // EO-11, which is refused since P-1300 C is locked in EO-1.
    const Case cases[] = {
        {"P-1200", "A", "EO-9", false, ""},
        {"P-1220", "A", "EO-10", true, ""},
        {"P-1100", "A", "", true, ""},
        {"P-1300", "C", "EO-11", true, "MSG_DISPATCH_IN_BP_FAILED_W_00529"},
    };
    const QString description = QStringLiteral("Housing <rev> & \"gasket\"");
    for (const Case& c : cases) {
        const std::string what = std::string(c.key) + " " + c.eoId;
        fullRefresh.set(c.fullRefresh);
        auto ws = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem(c.key, c.revision));
        QString title, mandatoryBox, proposed, route;
        bool stayedOpen = false;
        QStringList sentWhileOpen;
        QStringList givenAgain;  // the values the dialog shows when it opens again after a refusal
        wfOnModal(QStringLiteral("frmAttributes"), [&, this](QWidget* window) {
            title = window->windowTitle();
            QObject* control = wfAttributesControl(window);
            ASSERT_NE(control, nullptr);
            // The row without a number just presses Cancel and leaves the other captured values
            // empty; the checks after the dispatch skip them for that row.
            if (!*c.eoId) {
                window->findChild<QPushButton*>("cmdCancel")->click();
                return;
            }
            // The dialog opens with the proposed number and the mapping's route.
            proposed = zyl::vbText(zyl::CallByName(control, "GetAttributeProperty", {"EO.EO_ID", "VALUE"}));
            route = zyl::vbText(zyl::CallByName(control, "GetAttributeProperty", {"EO.ROUTE_ID", "VALUE"}));
            // OK with the number cleared: the mandatory values are asked for, the window stays.
            zyl::CallByName(control, "SetAttributeProperty", {"EO.EO_ID", "VALUE", QString()});
            zyl::CallByName(control, "SetAttributeProperty", {"EO.DESCRIPTION", "VALUE", description});
            // First OK, with the number cleared: the dialog shows its box for the mandatory
            // values, which becomes the first of the two boxes counted later.
            window->findChild<QPushButton*>("cmdOK")->click();
            mandatoryBox = boxes().isEmpty() ? QString() : boxes().last().text;
            stayedOpen = window->isVisible();
            // Taken while the dialog is still open, to show that neither its opening nor the
            // refused OK sent anything beyond the mapping and the number query.
            sentWhileOpen = m_relay->methods();
            zyl::CallByName(control, "SetAttributeProperty", {"EO.EO_ID", "VALUE", QString::fromLatin1(c.eoId)});
            // A refused dispatch opens the dialog again with the values given; the user
            // cancels it here.
            if (*c.refusal)
                wfOnModal(QStringLiteral("frmAttributes"), [&](QWidget* again) {
                    // Runs in the second dialog of a refused dispatch. It was registered before
                    // the OK below, because that OK leads to the request, the refusal and the new
                    // dialog, without returning to the test in between.
                    QObject* values = wfAttributesControl(again);
                    for (const char* field : {"EO.EO_ID", "EO.DESCRIPTION"})
                        givenAgain << zyl::vbText(zyl::CallByName(values, "GetAttributeProperty", {field, "VALUE"}));
                    again->findChild<QPushButton*>("cmdCancel")->click();
                });
            // Second OK, now with every mandatory value given. Should the window still stay open,
            // the next line cancels it, so that the dispatch returns and the test fails at a check
            // instead of hanging.
            window->findChild<QPushButton*>("cmdOK")->click();
            if (window->isVisible()) window->findChild<QPushButton*>("cmdCancel")->click();
        });
        ws->DispatchTOBP();
        EXPECT_EQ(title, res("LBL_DISPATACH_ITEM_TO_BP")) << what;
        EXPECT_EQ(ws->attributesComponent(), nullptr) << what;
        const QStringList methods = m_relay->methods();
        if (!*c.eoId) {
            EXPECT_EQ(methods, (QStringList{"QueryObjectMappings", "QueryNewEoId"})) << what << ": closed without confirming";
            EXPECT_TRUE(boxes().isEmpty()) << what;
            continue;
        }
        EXPECT_EQ(proposed, QString::fromLatin1(c.eoId)) << what << ": the next free number proposed";
        EXPECT_EQ(route, "R-ECO") << what;
        EXPECT_TRUE(mandatoryBox.contains(res("MSG_MANDATORY_FIELDS_1"))) << what << mandatoryBox.toStdString();
        EXPECT_TRUE(stayedOpen) << what;
        EXPECT_EQ(sentWhileOpen, (QStringList{"QueryObjectMappings", "QueryNewEoId"})) << what << ": the dialog sends nothing itself";
        ASSERT_GE(methods.size(), 3) << what;
        EXPECT_EQ(methods.mid(0, 3), (QStringList{"QueryObjectMappings", "QueryNewEoId", "CreateDispatch"})) << what;
        EXPECT_EQ(methods.count("CreateDispatch"), 1) << what;
        // The dialog could create the object itself, which would send CreateObj; here it must only
        // collect the values, or the order would be made twice.
        EXPECT_FALSE(methods.contains("CreateObj")) << what;
        const QString sent = m_relay->bodiesOf("CreateDispatch").value(0);
        EXPECT_TRUE(sent.contains(QStringLiteral("<EO.EO_ID>%1</EO.EO_ID>").arg(c.eoId))) << sent.toStdString();
        EXPECT_TRUE(sent.contains("<EO.DESCRIPTION>Housing &lt;rev&gt; &amp; &quot;gasket&quot;</EO.DESCRIPTION>"))
            << sent.toStdString();
        EXPECT_TRUE(sent.contains(QStringLiteral("<IN_OBJECT2 ID='ITEM'><ITEM.ITEM_KEY>%1</ITEM.ITEM_KEY>"
                                                 "<ITEM.REVISION>%2</ITEM.REVISION></IN_OBJECT2>")
                                      .arg(c.key, c.revision)))
            << sent.toStdString();
        EXPECT_TRUE(sent.contains("<PARAMS><LOCK>TRUE</LOCK></PARAMS>"));
        // Taken from the copy of the list made above, because opening the new order further down
        // empties the relay.
        const QStringList afterDispatch = methods.mid(3);
        // A copy and not a reference, since order() in the next line clears the box list.
        const QList<zyl::ScriptedDialogs::Record> shown = boxes();
        auto created = order(QString::fromLatin1(c.eoId));
        const QStringList tree = wfTreeLines(*created);
        if (*c.refusal) {
            // The first box is the dialog's own about the mandatory values, the second the refusal
            // by the server.
            ASSERT_EQ(shown.size(), 2) << what;
            EXPECT_EQ(shown.at(1).text, res(c.refusal, {"ITEM", c.key, c.revision})) << what;
            EXPECT_EQ(givenAgain, (QStringList{QString::fromLatin1(c.eoId), description})) << what << ": the values given stay";
            EXPECT_TRUE(afterDispatch.isEmpty()) << what << ": nothing refreshed after a refusal";
            // Opening the refused number gives a tree that does not mention it, so the server kept
            // no order from the attempt.
            EXPECT_FALSE(tree.join('\n').contains(QLatin1String(c.eoId))) << what << ": no order half made\n"
                                                                           << tree.join('\n').toStdString();
            continue;
        }
        // The dialog's own box and the line that confirms the order started.
        ASSERT_EQ(shown.size(), 2) << what << shown.last().text.toStdString();
        EXPECT_EQ(shown.at(1).text, res("MSG_EO_DISPATCHED", {QString::fromLatin1(c.eoId)})) << what;
        // With the preference off the three requests of the dispatch are all there is; with it on
        // a refresh has to follow.
        EXPECT_EQ(afterDispatch.isEmpty(), !c.fullRefresh) << what << methods.join(',').toStdString();
        EXPECT_EQ(shownStatus(*created), "IN_PROGRESS") << what << tree.join('\n').toStdString();
        EXPECT_TRUE(tree.join('\n').contains(QLatin1String(c.key))) << what << ": the object attached\n"
                                                                    << tree.join('\n').toStdString();
    }

    // P-1200 A is locked in EO-9 now: attaching it to another order is refused.
    zyltest::scriptedDialogs().clear();
    registerZylFuncBpComponent();
    auto other = order("EO-2");
    // The test sets by hand what is otherwise known once an object has been chosen: key names, key
    // values and type. The plug-in reads them from the calling workspace, so they go in before the
    // call.
    other->SetWorkspaceParam("ARR_REF_KEYS", zyl::vbArray(wfList({"ITEM.ITEM_KEY", "ITEM.REVISION"})));
    other->SetWorkspaceParam("ARR_REF_VALUES", zyl::vbArray(wfList({"P-1200", "A"})));
    other->SetWorkspaceParam("REF_OBJ_TYPE", QStringLiteral("ITEM"));
    const std::shared_ptr<QObject> bp = zyl::CreateObject("zylfuncbp.Iclsfuncbp");
    // The plug-in has no other way to the parameters, so its caller must be set before
    // linkBpTobject runs.
    zyl::SetProperty(bp.get(), "CallingClass", zyl::vbObject(other.get()));
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(bp.get(), "linkBpTobject")));
    ASSERT_EQ(boxes().size(), 1);
    // The refusal names the order that holds the lock, EO-9 from the first row, and not EO-2, to
    // which the item was to be attached.
    EXPECT_TRUE(boxes().at(0).text.contains("EO-9")) << boxes().at(0).text.toStdString();
}

// The two other ways into the editor: the property pane's event, and "Yes" to the question
// after a new order was created (through the real object plug-in and attributes dialog).
TEST_F(WorkspaceWorkflowTest, ThePropertyPaneAndANewOrderOpenTheEditor) {
    zyl::registerComponent(QStringLiteral("zylwfeditor.clsWFEditor"), [] { return std::make_shared<WfFakeEditor>(); });
    zyl::unregisterComponent(QStringLiteral("zylAttrs.IclsAttributes"));
    zyl::unregisterComponent(QStringLiteral("zylfuncobjs.Iclsfuncobjs"));
    auto ws = order("EO-2");
    // The pane sends its wish as an event text with the name of the method; the workspace has to
    // turn it into the same command as its own menu does.
    ws->PropertyPane1_ExecuteEvent(QStringLiteral("<EVENT><METHOD>EditWorkflow</METHOD></EVENT>"));
    // Entry 0 is Initialize and entry 1 the opened order. value() gives an empty string when
    // nothing was opened, so the check fails without reading past the end.
    EXPECT_EQ(WfFakeEditor::calls.value(1), "Open||EO-2|R-ECO|NEW") << WfFakeEditor::calls.join(',').toStdString();
    ws->CleanUp();

    // Emptied so that the second half can look at entry 1 again, without the Close of the first
    // editor in between.
    WfFakeEditor::calls.clear();
    auto collection = opened(QStringLiteral("EO_COLLECTION"), wfOrder("EO-1"));
    // Prepared before Create, which opens the dialog and waits in it. The four values typed here
    // are those the new order needs, and the route is the one the editor is opened with.
    wfOnModal(QStringLiteral("frmAttributes"), [](QWidget* window) {
        QObject* control = wfAttributesControl(window);
        ASSERT_NE(control, nullptr);
        zyl::CallByName(control, "SetAttributeProperty", {"EO.EO_ID", "VALUE", "EO-21"});
        zyl::CallByName(control, "SetAttributeProperty", {"EO.DESCRIPTION", "VALUE", "Pump seal review"});
        zyl::CallByName(control, "SetAttributeProperty", {"EO.ROUTE_ID", "VALUE", "R-ECO"});
        zyl::CallByName(control, "SetAttributeProperty", {"EO.RESPONSIBLE", "VALUE", "anna"});
        window->findChild<QPushButton*>("cmdOK")->click();
        // A dialog that refused OK would keep Create from returning; cancelling it lets the test
        // go on to the checks and fail there.
        if (window->isVisible()) window->findChild<QPushButton*>("cmdCancel")->click();
    });
    // The answer is planned ahead, because the question comes up inside Create and is not left to
    // the test to click.
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    collection->Create();
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_EQ(boxes().last().text, res("MSG_OPEN_WF_EDITOR")) << boxes().first().text.toStdString();
    // The number and the route typed into the dialog arrive at the editor, with the state NEW of
    // an order that was created but not started.
    EXPECT_EQ(WfFakeEditor::calls.value(1), "Open||EO-21|R-ECO|NEW") << WfFakeEditor::calls.join(',').toStdString();
    collection->CleanUp();
}

// ben answers for a document of his task whose file anna has locked: the server refuses
// with "E-00CNT-1207", the message of the locked file is shown, and nothing is refreshed.
TEST_F(WorkspaceWorkflowTest, TheAnswerForADocumentWithALockedFileIsRefused) {
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    const QByteArray anna = pdmtest::sessionInfo(server->login("anna", "anna-pw", "P100"));
    const QByteArray ben = pdmtest::sessionInfo(server->login("ben", "ben-pw", "P100"));
    const QByteArray task = "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
                            "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID>"
                            "</IN_OBJECT></OBJECTS>";
    // The three steps on the server build the situation: ben holds the task, the document is
    // attached to the steps of EO-1, and its file is locked by anna. Each is asserted, since the
    // expected refusal would otherwise have another cause or not come at all.
    ASSERT_TRUE(server->call(pdmtest::request(ben, "StepPickUp", task)).contains("<ResultCode>OK"));
    const QByteArray attach = "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-1</EO.EO_ID></IN_OBJECT><IN_OBJECT1 ID='DOC'>"
                              "<DOC.DOC_KEY>D-100</DOC.DOC_KEY><DOC.REVISION>A</DOC.REVISION></IN_OBJECT1></OBJECTS>";
    const QByteArray attached = server->call(pdmtest::request(anna, "EoAttachObjectAllSteps", attach));
    ASSERT_TRUE(attached.contains("<ResultCode>OK")) << attached.toStdString();
    // The lock is taken in anna's session, so it is somebody else's lock from the point of view of
    // ben, who answers.
    const QByteArray locked =
        server->call(pdmtest::request(anna, "LockTree", "<_ACTION>LOCK</_ACTION><KEY>F-1</KEY><REVISION>1</REVISION>"));
    ASSERT_TRUE(locked.contains("<ResultCode>OK")) << locked.toStdString();

    auto ws = opened(QStringLiteral("DOC_STRUCTURE"),
                     wfRoot("DOC", "<DOC.DOC_KEY Value='D-100'/><DOC.REVISION Value='A'/>"));
    // The document belongs to step 20 of the task ben picked up; the answer is refused for the
    // locked file and not for a missing task.
    ws->setProperty("m_arrAttachedValues", zyl::vbArray(wfList({"EO-1", "R-ECO", "20"})));
    m_relay->speakAs("ben");
    ws->EOStepDocResponse("REJECT");
    m_relay->speakAs(QString());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("MSG_LOCKED_FILE_ATTACHED_TO_DOC"));
    EXPECT_EQ(boxes().at(0).title, res("TTL_LOCKED_FILE_ATTACHED_TO_DOC"));
    EXPECT_EQ(m_relay->methods(), QStringList{"StepObjectResponse"}) << "nothing refreshed";
}

// The order started by someone else while its editor is open: saving a changed step is
// refused by the server, and the editor's Save says so instead of looking saved.
TEST_F(WorkspaceWorkflowTest, TheEditorShowsTheStepsTheServerRefusedToSave) {
    registerZylWfEditorComponent();
    auto ws = order("EO-2");
    ws->EditWorkflow();
    auto* editor = qobject_cast<zylwfeditor::clsWFEditor*>(ws->workflowEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isEditable());
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    // Sent past the client, while the editor still shows the order as new and editable. The client
    // cannot know of the start, so the server has to catch the change.
    const QByteArray started = server->call(pdmtest::request(
        pdmtest::sessionInfo(server->login("anna", "anna-pw", "P100")), "EoInitiate",
        "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-2</EO.EO_ID><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID></IN_OBJECT></OBJECTS>",
        "<PARAMS></PARAMS>"));
    ASSERT_TRUE(started.contains("<ResultCode>OK")) << started.toStdString();
    editor->stepList()->topLevelItem(0)->setText(3, "carla");
    // Here the button is pressed instead of calling Save(), since the message is shown to the user
    // and not returned.
    editor->window()->findChild<QPushButton*>("cmdSave")->click();
    ASSERT_EQ(boxes().size(), 1);
    // Step 10 is the first of the route and became active with the start, which is why its user
    // can no longer be changed.
    EXPECT_EQ(boxes().at(0).text, "The step 10 of EO-2 is active.") << "the server's sentence, without its code";
    EXPECT_EQ(boxes().at(0).title, res("TTL_WF_STEPS_NOT_SAVED"));
    ws->CleanUp();
}

// ben answers for three selected items of his task, one of which is not attached to the
// step: one carrier of three answers, one message (the refused one), one refresh.
TEST_F(WorkspaceWorkflowTest, AnswersOfThreeRowsWithOneRefusedShowOneMessageAndRefreshOnce) {
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    const QByteArray anna = pdmtest::sessionInfo(server->login("anna", "anna-pw", "P100"));
    const QByteArray ben = pdmtest::sessionInfo(server->login("ben", "ben-pw", "P100"));
    ASSERT_TRUE(server
                    ->call(pdmtest::request(ben, "StepPickUp",
                                            "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
                                            "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20"
                                            "</EO_USER_TASK.STEP_ID></IN_OBJECT></OBJECTS>"))
                    .contains("<ResultCode>OK"));
    // P-1300 C belongs to the step in the sample data and P-1550 A is attached here; P-2000 A is
    // left out on purpose and becomes the refused one.
    const QByteArray attached = server->call(pdmtest::request(
        anna, "EoAttachObjectAllSteps",
        "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-1</EO.EO_ID></IN_OBJECT><IN_OBJECT1 ID='ITEM'><ITEM.ITEM_KEY>P-1550"
        "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT1></OBJECTS>"));
    ASSERT_TRUE(attached.contains("<ResultCode>OK")) << attached.toStdString();

    auto ws = opened(QStringLiteral("ITEM_COLLECTION"), wfItem("P-1300", "C") + wfItem("P-1550", "A") + wfItem("P-2000", "A"));
    ws->setProperty("m_arrAttachedValues", zyl::vbArray(wfList({"EO-1", "R-ECO", "20"})));
    zyl::FlexGridModel* grid = ws->mainPane()->TreeExplorer()->model();
    // The three roots have to appear as three data rows below the heading, otherwise the counts
    // checked further down would mean nothing.
    ASSERT_EQ(grid->Rows() - grid->FixedRows(), 3) << wfTreeLines(*ws).join('\n').toStdString();
    // In this mode several rows can be selected at once, row by row, as a user does in a list.
    grid->setSelectionMode(zyl::flex::selListBox);
    grid->setRow(grid->FixedRows());
    // Starts after the heading rows, so that just the three objects are selected.
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) grid->setIsSelected(r, true);
    m_relay->clear();
    m_relay->speakAs("ben");
    ws->Approve();
    m_relay->speakAs(QString());
    const QStringList methods = m_relay->methods();
    ASSERT_FALSE(methods.isEmpty());
    EXPECT_EQ(methods.first(), "MultiMethodsRequest");
    EXPECT_EQ(methods.count("MultiMethodsRequest"), 1);
    // The name is searched in the escaped body of the one carrier, where it stands once for each
    // answer.
    EXPECT_EQ(m_relay->bodiesOf("MultiMethodsRequest").value(0).count("StepObjectResponseWithoutConnection"), 3);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("P-2000")) << boxes().at(0).text.toStdString();
    // Two of the three answers were taken, so unlike a plain refusal this one is followed by a
    // refresh.
    EXPECT_GT(methods.size(), 1) << "refreshed once the others were answered";
    // The step's attachments record the answers of the two attached items.
    const QByteArray stepItems = server->call(pdmtest::request(
        pdmtest::sessionInfo(server->login("admin", "admin-pw")), "QueryStepRelatedObjects",
        "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><RELATED_ITEM.RESPONSE>"
        "</RELATED_ITEM.RESPONSE></SELECT_FIELDS><IN_OBJECT ID=\"EO_ROUTE_STEP\" TYPE=\"\"><EO_ROUTE_STEP.EO_ID>EO-1"
        "</EO_ROUTE_STEP.EO_ID><EO_ROUTE_STEP.ROUTE_ID>R-ECO</EO_ROUTE_STEP.ROUTE_ID><EO_ROUTE_STEP.STEP_ID>20"
        "</EO_ROUTE_STEP.STEP_ID></IN_OBJECT><LINK1 ID=\"RELATED_ITEM\"></LINK1></OBJECTS>"));
    // P-1300 and P-1550 are recorded as approved on the server: the refusal of the third did not
    // undo the other two.
    EXPECT_EQ(stepItems.count("RELATED_ITEM.RESPONSE=\"APPROVED\""), 2) << stepItems.toStdString();
}

namespace {

// The order commands of another user, straight to the server (not through the relay).
QByteArray wfOthersOrderCommand(const char* method, const char* eo, const QByteArray& params = "<PARAMS></PARAMS>") {
    // Works in admin's own session and past the relay, so the client notices nothing. The id is
    // put in without escaping and the route is fixed to R-ECO, which the orders used with it have.
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    const QByteArray admin = pdmtest::sessionInfo(server->login("admin", "admin-pw"));
    return server->call(pdmtest::request(admin, method,
                                         QByteArray("<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>") + eo +
                                             "</EO.EO_ID><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID></IN_OBJECT></OBJECTS>",
                                         params));
}

// A workspace that notes every tool state it is put into.
class WfToolStateWorkspace : public ctlWorkspace {
    Q_OBJECT
public:
    QList<int> states;
    Q_INVOKABLE void ToggleSpaceState(const QVariant& mystate = zyl::vbMissing()) {
        // A call without an argument is noted as 0, which keeps it apart from the states that are
        // passed; the value then goes on unchanged to the real method.
        states << ((zyl::IsMissing(mystate) || !mystate.isValid()) ? 0 : zyl::CInt(mystate));
        ctlWorkspace::ToggleSpaceState(mystate);
    }
};

}  // namespace

// Another user changed the order meanwhile: started it (the start answers "E-000039", the
// pane shows it started once refreshed), completed it (resume and the change of the date
// answer "W-002015"), or completed it a moment before (the second completion is refused by
// the server and releases nothing again). A refusal refreshes nothing.
TEST_F(WorkspaceWorkflowTest, OrdersChangedMeanwhileByAnotherUserAreRefusedByTheServer) {
    registerZylDatePickerComponent();
    zyl::registerComponent(QStringLiteral("zylfuncbp.Iclsfuncbp"), [] { return std::make_shared<WfBpPlugin>(); });

    auto fresh = order("EO-2");
    // Makes sure the pane shows the old state before the order is started from elsewhere.
    ASSERT_EQ(shownStatus(*fresh), "NEW");
    ASSERT_TRUE(wfOthersOrderCommand("EoInitiate", "EO-2").contains("<ResultCode>OK"));
    // The pane still takes the order for new and sends the start; it does not ask for the current
    // state first, so the refusal has to come from the server.
    fresh->EOInitiate();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, notComplete("EO-2 is in progress, not new."));
    EXPECT_EQ(boxes().at(0).title, res("MSG_ERR_E_0039_TITLE"));
    EXPECT_EQ(m_relay->methods(), QStringList{"EoInitiate"});
    // The refused pane was not refreshed, so the new state is looked up in a workspace opened
    // afresh. Opening it also clears the boxes and requests checked above.
    EXPECT_EQ(shownStatus(*order("EO-2")), "IN_PROGRESS") << "the refreshed pane shows the order started";

    auto suspended = order("EO-4");
    ASSERT_TRUE(wfOthersOrderCommand("EoComplete", "EO-4",
                                     "<PARAMS><ACTIVITY_DESCRIPTION>done elsewhere</ACTIVITY_DESCRIPTION></PARAMS>")
                    .contains("<ResultCode>OK"));
    // Loaded as suspended but completed since by admin. The general text is followed by the
    // sentence for that state.
    suspended->ResumeEO();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, notComplete("EO-4 is completed."));
    EXPECT_EQ(boxes().at(0).title, res("TITLE_INIT_EO"));
    EXPECT_EQ(m_relay->methods(), QStringList{"EoResume"});
    // The same workspace is used on, without order() in between, so the box and the request of the
    // resume have to be cleared by hand.
    zyltest::scriptedDialogs().clear();
    m_relay->clear();
    zyltest::whenModalShown([](QDialog* dialog) {
        dialog->findChild<QCalendarWidget*>(QStringLiteral("calendar"))->setSelectedDate(QDate(2025, 12, 1));
        dialog->accept();
    });
    suspended->ChangeEOEffectiveDate();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("W-002015-WF-EO-COMP")) << boxes().at(0).text.toStdString();
    EXPECT_EQ(m_relay->methods(), QStringList{"ChangeEOEffectiveDate"});

    // Two users complete EO-1 one after the other from their open workspaces.
    ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control("pref WF_MANDATORY_COMMENTS NO"));
    // Client and server are both told not to ask for a reason, so the two completions need no form
    // and differ only in which came first.
    m_host->setMandatoryCommenct(false);
    // Both workspaces are opened before either completes, so the second still shows the order in
    // progress when it sends its own completion.
    auto first = order("EO-1");
    auto second = order("EO-1");
    m_relay->speakAs("admin", QStringLiteral("P100"));
    first->CompleteEO();
    m_relay->speakAs(QString());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(shownStatus(*first), "COMPLETED");
    // Removes the first completion and its refresh, so that the list below holds what the second
    // workspace sent.
    m_relay->clear();
    second->CompleteEO();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("EO-1 is completed.")) << boxes().at(0).text.toStdString();
    EXPECT_EQ(m_relay->methods(), QStringList{"EoComplete"}) << "nothing refreshed";
    auto released = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1300", "C"));
    // The states are those the first completion left; the refused second one did not touch the
    // item or the revision it replaced.
    EXPECT_EQ(wfStatusOf(*released, "ITEM.STATUS"), "RELEASED");
    auto replaced = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1300", "B"));
    EXPECT_EQ(wfStatusOf(*replaced, "ITEM.STATUS"), "OBSOLETE");
}

// An order type (and a route) with markup characters from the mapping: the hand-over file
// holds them escaped once, in UTF-8, and reads back as the server sent them.
TEST_F(WorkspaceWorkflowTest, TheHandOverFileKeepsTheMappingsValuesAsSent) {
    zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"), [] { return std::make_shared<WfFakeAttributes>(); });
    // Kept as bytes and not as a string, because the encoding of the file is checked as well.
    QByteArray handOver;
    WfFakeAttributes::whileShown = [&handOver](WfFakeAttributes*) {
        handOver = zyltest::readFile(modEnvironment::GetFolderPath("TEMP_DIR") + "TempObjData.xml");
    };
    m_relay->answer([](const QString& m) {
        // The attribute values are escaped once, as in any XML: 'R-&amp;1' stands for the route
        // R-&1. The order type has all kinds of markup characters and a letter outside ASCII.
        return m == "QueryObjectMappings"
                   ? wfReply(m, "OK", QString(), QString(), QString(),
                             QStringLiteral("<xml xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data>"
                                            "<z:row ROUTE.ROUTE_ID='R-&amp;1' ROUTE.EO_TYPE='E&amp;C &lt;x&gt; &quot;q&quot; \u00e9'/>"
                                            "</rs:data></xml>"))
                   : QByteArray();
    });
    auto ws = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1200", "A"));
    ws->DispatchTOBP();
    m_relay->answer(nullptr);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(WfFakeAttributes::shown.size(), 1);
    EXPECT_EQ(m_relay->methods(), (QStringList{"QueryObjectMappings", "QueryNewEoId"})) << "closed without confirming";
    // The accented letter has to be in the file as the two bytes C3 A9; in a single-byte encoding
    // it would be one byte.
    EXPECT_TRUE(handOver.contains("\xc3\xa9")) << "UTF-8";
    // Text that was escaped already and is escaped once more turns &amp; into &amp;amp;, which is
    // the trace looked for here.
    EXPECT_FALSE(handOver.contains("&amp;amp;")) << handOver.toStdString();
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(QString::fromUtf8(handOver))) << handOver.toStdString();
    // Reading the file back with the XML parser has to give the plain values again, so both
    // directions are covered: nothing lost in writing and nothing left escaped.
    EXPECT_EQ(doc.selectSingleNode(QStringLiteral("/ROOT/EO_TYPE")).text(), QString::fromUtf8("E&C <x> \"q\" \xc3\xa9"));
    EXPECT_EQ(doc.selectSingleNode(QStringLiteral("/ROOT/ROUTE_ID")).text(), "R-&1");
}

// Every way out of a dispatch puts the tools back into the selection's state: created,
// closed without confirming, refused by the server, answered "ERROR". Without a mapping the
// tools were never put into the in-process state.
TEST_F(WorkspaceWorkflowTest, EveryWayOutOfADispatchPutsTheToolsBack) {
    zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"), [] { return std::make_shared<WfFakeAttributes>(); });
    const QVariant attrs = wfDispatchValues(QStringLiteral("tools"));
    struct Case {
        const char* what;
        const char* key;
        const char* revision;
        bool confirmed;
        QByteArray dispatchReply;  // the test's own answer; empty: the server's
        QByteArray mappingReply;
        bool box;
        QList<int> states;
    };
    // State 2 when the dispatch begins and 3 when it ends. The pair is expected once, also where a
    // refusal opens the dialog a second time.
    const QList<int> inAndOut{2, 3};
    // Five ways through the command. The closed dialog is the one without a box; success has one
    // as well. Without a mapping the command ends before the tools are changed, so its list of
    // states is empty.
    const Case cases[] = {
        {"created", "P-1220", "A", true, {}, {}, true, inAndOut},  // the box: the order started
        {"closed", "P-1200", "A", false, {}, {}, false, inAndOut},
        {"locked elsewhere", "P-1300", "C", true, {}, {}, true, inAndOut},
        {"error", "P-1100", "A", true, wfReply("CreateDispatch", "ERROR", "E-000013-REQ-UNKNOWN_FIELD", "E-000013: no field"), {},
         true, inAndOut},
        {"no mapping", "P-1100", "A", true, {}, wfReply("QueryObjectMappings", "OK", QString(), QString(), QString(), "null"), true,
         {}},
    };
    for (const Case& c : cases) {
        // Assigned in each round, since the closed row needs no planned values and the rows after
        // it need them again.
        WfFakeAttributes::planned = c.confirmed ? attrs : QVariant();
        // Built by hand with the same steps as opened(), because that helper creates a plain
        // ctlWorkspace, which does not note its states.
        WfToolStateWorkspace ws;
        ws.resize(800, 500);
        ws.setKEY(QStringLiteral("1"));
        ws.setHost(m_host.get());
        ws.setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        ASSERT_TRUE(ws.Load(wfInfo(QStringLiteral("ITEM_STRUCTURE"), wfItem(c.key, c.revision))));
        ASSERT_TRUE(ws.loadData());
        zyltest::scriptedDialogs().clear();
        // Loading changes the tools too, so the list is emptied before the dispatch.
        ws.states.clear();
        const QByteArray dispatch = c.dispatchReply, mapping = c.mappingReply;
        m_relay->answer([dispatch, mapping](const QString& m) {
            // An empty reply is passed on to the server, so a row without an answer of its own
            // tests the real one.
            return m == "CreateDispatch" ? dispatch : m == "QueryObjectMappings" ? mapping : QByteArray();
        });
        ws.DispatchTOBP();
        m_relay->answer(nullptr);
        EXPECT_EQ(boxes().size(), c.box ? 1 : 0) << c.what << boxes().value(0).text.toStdString();
        EXPECT_EQ(ws.states, c.states) << c.what;
        EXPECT_EQ(ws.attributesComponent(), nullptr) << c.what;
    }
}

// No parameters of one order command reach the next: after a completion with a reason,
// starting, suspending, resuming and a completion without a reason send none of it.
TEST_F(WorkspaceWorkflowTest, EveryOrderCommandSendsOnlyItsOwnParameters) {
    m_host->setMandatoryCommenct(true);
    auto ws = order("EO-2");
    // All order commands are refused by the test, so EO-2 does not change and one workspace can
    // send them one after the other, whatever its state would allow.
    m_relay->answer([](const QString& m) {
        if (m == "EoComplete") return wfReply(m, "FAILED", "E-000043-WF-COMMENT_REQUIRED", "E-000043: refused here");
        if (m.startsWith("Eo")) return wfReply(m, "FAILED", "E-060099-ODD", "E-060099: refused here");
        return QByteArray();
    });
    wfOnModal(QStringLiteral("frmReason"), [](QWidget* w) {
        auto* form = static_cast<zylsp::frmReason*>(w);
        form->txtReason()->setPlainText("a reason <kept>");
        form->cmdOK()->click();
    });
    ws->CompleteEO();
    ASSERT_EQ(m_relay->bodiesOf("EoComplete").size(), 1);
    ASSERT_TRUE(m_relay->bodiesOf("EoComplete").at(0).contains("<ACTIVITY_DESCRIPTION>a reason &lt;kept&gt;</ACTIVITY_DESCRIPTION>"));
    // From here no reason is asked for, so one that still turned up in a request could come only
    // from the first completion.
    m_host->setMandatoryCommenct(false);
    ws->EOInitiate();
    ws->SuspendEO();
    ws->ResumeEO();
    ws->CompleteEO();
    m_relay->answer(nullptr);
    for (const char* method : {"EoInitiate", "EoSuspend", "EoResume", "EoComplete"}) {
        const QStringList bodies = m_relay->bodiesOf(QString::fromLatin1(method));
        ASSERT_FALSE(bodies.isEmpty()) << method;
        // The last body is taken because EoComplete was sent twice: the first rightly carries the
        // reason, the second must not.
        EXPECT_FALSE(bodies.last().contains("ACTIVITY_DESCRIPTION")) << method << bodies.last().toStdString();
        EXPECT_TRUE(bodies.last().contains("<EO.EO_ID>EO-2</EO.EO_ID>")) << method << bodies.last().toStdString();
    }
}

// The answers for formulas and materials name their keys by the object definitions; the
// task's values are escaped once inside each answer, and the answers once more as the
// carrier's body.
TEST_F(WorkspaceWorkflowTest, StepAnswersNameTheKeysOfFormulasAndMaterials) {
    struct Case {
        const char* space;
        const char* type;
        const char* keyField;
        const char* key;
    };
    // The name of the key field differs from type to type, FORMULA_ID here and MATERIAL_ID there,
    // while the revision is called the same; the client has to take the names from its
    // definitions.
    const Case cases[] = {
        {"FORMULA_COLLECTION", "FORMULA", "FORMULA.FORMULA_ID", "FR-2"},
        {"MATERIAL_COLLECTION", "MATERIAL", "MATERIAL.MATERIAL_ID", "MT-1"},
    };
    for (const Case& c : cases) {
        const QString keyField = QString::fromLatin1(c.keyField);
        auto ws = opened(QString::fromLatin1(c.space),
                         wfRoot(c.type, QStringLiteral("<%1 Value='%2'/><%3.REVISION Value='A'/>")
                                            .arg(keyField, QLatin1String(c.key), QLatin1String(c.type))));
        // Order and route hold markup characters on purpose. No such order exists on the server,
        // which is why the carrier is answered by the test.
        ws->setProperty("m_arrAttachedValues", zyl::vbArray(wfList({"EO-&1", "R-<ECO>", "20"})));
        m_relay->answer([](const QString& m) {
            return m == "MultiMethodsRequest" ? wfReply("StepObjectResponseWithoutConnection", "OK", QString(), QString())
                                              : QByteArray();
        });
        ws->Approve();
        m_relay->answer(nullptr);
        EXPECT_TRUE(boxes().isEmpty()) << c.type << boxes().value(0).text.toStdString();
        const QStringList sent = m_relay->bodiesOf("MultiMethodsRequest");
        ASSERT_EQ(sent.size(), 1) << c.type << m_relay->methods().join(',').toStdString();
        // The dot has to match line breaks as well, since the body inside the carrier may span
        // lines.
        static const QRegularExpression carried(QStringLiteral("<RequestBody>(.*)</RequestBody>"),
                                                QRegularExpression::DotMatchesEverythingOption);
        // Undoes the escaping of the carrier and leaves that of the answer. EO-&1 is written as
        // EO-&amp;1 in the answer and as EO-&amp;amp;1 in the carrier, so after one decoding
        // EO-&amp;1 has to be found.
        const QString inner = zyl::xmlDecode(carried.match(sent.first()).captured(1));
        EXPECT_TRUE(inner.contains(QStringLiteral("<IN_OBJECT1 ID='%1'><%2>%3</%2><%1.REVISION>A</%1.REVISION></IN_OBJECT1>")
                                       .arg(QLatin1String(c.type), keyField, QLatin1String(c.key))))
            << inner.toStdString();
        EXPECT_TRUE(inner.contains("<EO_USER_TASK.EO_ID>EO-&amp;1</EO_USER_TASK.EO_ID>"
                                   "<EO_USER_TASK.ROUTE_ID>R-&lt;ECO&gt;</EO_USER_TASK.ROUTE_ID>"))
            << inner.toStdString();
        EXPECT_TRUE(inner.contains("<RESPONSE>APPROVE</RESPONSE>")) << inner.toStdString();
        EXPECT_GT(m_relay->methods().size(), 1) << c.type << ": refreshed after the answer";
    }
}

// An order whose id holds markup characters (made by a dispatch, which takes the id as
// given) is suspended and resumed like any other: the id travels escaped once and the
// refreshed pane shows each new status.
TEST_F(WorkspaceWorkflowTest, AnOrderIdWithMarkupCharactersIsSuspendedAndResumedLikeAnyOther) {
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    const QByteArray anna = pdmtest::sessionInfo(server->login("anna", "anna-pw", "P100"));
    // Created directly on the server, so that the checks below concern the handling of an existing
    // id and not the dispatch of the client.
    const QByteArray created = server->call(pdmtest::request(
        anna, "CreateDispatch",
        "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-&amp;&lt;7&gt;\"</EO.EO_ID><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID>"
        "<EO.DESCRIPTION>Markup &amp; more</EO.DESCRIPTION></IN_OBJECT><IN_OBJECT2 ID='ITEM'><ITEM.ITEM_KEY>P-1220"
        "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT2></OBJECTS>",
        "<PARAMS><LOCK>TRUE</LOCK></PARAMS>"));
    ASSERT_TRUE(created.contains("<ResultCode>OK")) << created.toStdString();
    auto ws = opened(QStringLiteral("EO_STRUCTURE"), wfRoot("EO", QStringLiteral("<EO.EO_ID Value='EO-&amp;&lt;7&gt;&quot;'/>")));
    // The pane holds the id in plain form; the request builders get this value and have to escape
    // it themselves.
    ASSERT_EQ(ws->getValueFromMainTree("EO_ID"), "EO-&<7>\"");
    ASSERT_EQ(shownStatus(*ws), "IN_PROGRESS");
    ws->SuspendEO();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(shownStatus(*ws), "SUSPENDED");
    ws->ResumeEO();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(shownStatus(*ws), "IN_PROGRESS");
    for (const char* method : {"EoSuspend", "EoResume"}) {
        // Opening the workspace cleared the list, so the first body of each method is the one
        // command sent above. The id has to be escaped once, its quote included.
        const QString sent = m_relay->bodiesOf(QString::fromLatin1(method)).value(0);
        EXPECT_TRUE(sent.contains("<EO.EO_ID>EO-&amp;&lt;7&gt;&quot;</EO.EO_ID>")) << method << sent.toStdString();
    }
}

// The refusals of a dispatch by the table of codes, the blocked server by the reply's own
// message; nothing is refreshed after any of them, also with the full refresh preference.
TEST_F(WorkspaceWorkflowTest, DispatchRefusalsShowTheirMessagesAndRefreshNothing) {
    zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"), [] { return std::make_shared<WfFakeAttributes>(); });
    WfFakeAttributes::planned = wfDispatchValues(QStringLiteral("refused"));
    WfFullRefresh fullRefresh;
    ASSERT_TRUE(fullRefresh.loaded());
    fullRefresh.set(true);
    // Checks the preference through the host, which is what the workspace asks; otherwise the
    // missing refresh would prove nothing.
    ASSERT_TRUE(m_host->FullRefresh());
    struct Case {
        const char* control;  // test control before the dispatch; "" none
        QByteArray reply;     // the test's own answer to "CreateDispatch"; empty: the server's
        const char* text;
        QVariantList textArgs;
        const char* title;
        QVariantList titleArgs;
    };
    // The type's name goes into text and title for the first row and into the title for the
    // second. The blocked server is answered on the reply itself, without a method response.
    const Case cases[] = {
        {"", wfReply("CreateDispatch", "FAILED", "W-002018-WF-OBJ_NO-AUTH", "W-002018: not yours"), "MSG_CANNOT_PRFORM_ACTIONS",
         {"Item"}, "TITLE_CANNOT_PRFORM_ACTIONS", {"Item"}},
        {"engine off", {}, "WF_DAEMON_IS_NOT_KNOW_NETNODE", {}, "TITLE_CANNOT_PRFORM_ACTIONS", {"Item"}},
        {"", wfReply("CreateDispatch", "FAILED", "E-060006-SERVER_IS_BLOCKED", "blocked", {}, {}, true), "MSG_SERVER_BLOCKED", {},
         "TTL_SERVER_BLOCKED", {}},
    };
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    for (const Case& c : cases) {
        // P-1100 A is used in every round, because no dispatch here succeeds and the item is not
        // locked by one.
        auto ws = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1100", "A"));
        // The engine is switched off after the load, so the dispatch is what meets it.
        if (*c.control) {
            ASSERT_TRUE(server->control(c.control));
        }
        const QByteArray reply = c.reply;
        m_relay->answer([reply](const QString& m) { return m == "CreateDispatch" ? reply : QByteArray(); });
        ws->DispatchTOBP();
        m_relay->answer(nullptr);
        server->control("engine on");
        ASSERT_EQ(boxes().size(), 1) << c.text;
        EXPECT_EQ(boxes().at(0).text, res(c.text, c.textArgs));
        EXPECT_EQ(boxes().at(0).title, res(c.title, c.titleArgs));
        EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Critical) << c.text;
        EXPECT_EQ(m_relay->methods(), (QStringList{"QueryObjectMappings", "QueryNewEoId", "CreateDispatch"}))
            << c.text << ": nothing refreshed";
    }
}

// ben picked up his task and put it back to the group from elsewhere meanwhile: his answer
// from the open workspace is refused with the server's text, recorded nowhere, and nothing
// is refreshed.
TEST_F(WorkspaceWorkflowTest, AnAnswerForATaskPutBackMeanwhileIsRefused) {
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    const QByteArray ben = pdmtest::sessionInfo(server->login("ben", "ben-pw", "P100"));
    const QByteArray task = "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
                            "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID>"
                            "</IN_OBJECT></OBJECTS>";
    ASSERT_TRUE(server->call(pdmtest::request(ben, "StepPickUp", task)).contains("<ResultCode>OK"));
    auto ws = opened(QStringLiteral("ITEM_STRUCTURE"), wfItem("P-1300", "C"));
    ws->setProperty("m_arrAttachedValues", zyl::vbArray(wfList({"EO-1", "R-ECO", "20"})));
    // Put back after the workspace was opened with the task, so the client still offers the answer
    // and the server has to refuse it.
    const QByteArray putBack = server->call(pdmtest::request(ben, "StepPutBack", task));
    ASSERT_TRUE(putBack.contains("<ResultCode>OK")) << putBack.toStdString();
    m_relay->speakAs("ben");
    ws->Approve();
    m_relay->speakAs(QString());
    ASSERT_EQ(boxes().size(), 1);
    // The same refusal as for a user who had not picked the task up; having held it before makes
    // no difference.
    EXPECT_EQ(boxes().at(0).text, "Ben holds no task of step 20 of EO-1.") << "the server's sentence, without its code";
    EXPECT_EQ(m_relay->methods(), QStringList{"MultiMethodsRequest"}) << "nothing refreshed";
    const QByteArray stepItems = server->call(pdmtest::request(
        pdmtest::sessionInfo(server->login("admin", "admin-pw")), "QueryStepRelatedObjects",
        "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><RELATED_ITEM.RESPONSE>"
        "</RELATED_ITEM.RESPONSE></SELECT_FIELDS><IN_OBJECT ID=\"EO_ROUTE_STEP\" TYPE=\"\"><EO_ROUTE_STEP.EO_ID>EO-1"
        "</EO_ROUTE_STEP.EO_ID><EO_ROUTE_STEP.ROUTE_ID>R-ECO</EO_ROUTE_STEP.ROUTE_ID><EO_ROUTE_STEP.STEP_ID>20"
        "</EO_ROUTE_STEP.STEP_ID></IN_OBJECT><LINK1 ID=\"RELATED_ITEM\"></LINK1></OBJECTS>"));
    // Asserted first, because a reply without the item would also lack an approval and the next
    // check would pass for the wrong reason.
    ASSERT_TRUE(stepItems.contains("P-1300")) << stepItems.toStdString();
    EXPECT_FALSE(stepItems.contains("RELATED_ITEM.RESPONSE=\"APPROVED\"")) << stepItems.toStdString();
}

// Rows shown but none of them selected: no answer is sent and nothing is shown.
TEST_F(WorkspaceWorkflowTest, NoSelectedRowSendsNoAnswer) {
    auto ws = opened(QStringLiteral("ITEM_COLLECTION"), wfItem("P-1300", "C") + wfItem("P-1550", "A"));
    ws->setProperty("m_arrAttachedValues", zyl::vbArray(wfList({"EO-1", "R-ECO", "20"})));
    zyl::FlexGridModel* grid = ws->mainPane()->TreeExplorer()->model();
    // Two rows are really there, so an answer that is not sent is due to the missing selection and
    // not to an empty pane.
    ASSERT_EQ(grid->Rows() - grid->FixedRows(), 2);
    grid->setSelectionMode(zyl::flex::selListBox);
    // Cleared row by row, so the test does not depend on whether loading leaves a row selected.
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) grid->setIsSelected(r, false);
    m_relay->clear();
    ws->Approve();
    // Both ways to an answer are tried, the command of the selected rows and the general one with
    // type and answer, and neither may fall back on the current row.
    ws->EOStepObjResponse("ITEM", "REJECT");
    EXPECT_TRUE(m_relay->methods().isEmpty()) << m_relay->methods().join(',').toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

#include "WorkspaceWorkflowTest.moc"
