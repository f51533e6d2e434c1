/*
 * Starts one server host for the whole test program and gives the tests ways to watch or alter
 * what passes between an engine and that server. A request goes from the engine to the relay,
 * which records it and answers with a planned reply or forwards it to the host's server. The XML
 * builders supply task elements and whole replies for such plans. Settings and communication
 * defaults are shared by all tests, so the scope objects put them back in their destructors, while
 * reseed restores the server's data.
 */
#include "TaskListTestSupport.h"

#include "PdmTestServer.h"
#include "TestSupport.h"
#include "clsTaskList.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>

namespace tasklisttest {

namespace {

// The test framework calls SetUp before the first test and TearDown after the last, so the tests
// share one running server and one login.
class TaskListHostEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        zyltest::LibraryHost::Options options;
        options.user = QStringLiteral("ben");
        ASSERT_TRUE(host().start(options)) << host().errorString().toStdString();
    }
    void TearDown() override { host().stop(); }
};

// Registered during static initialisation, before the tests are run. The framework takes ownership
// of the environment, so nothing here deletes it; the variable exists only to trigger the call.
[[maybe_unused]] auto* const taskListHostEnvironment = ::testing::AddGlobalTestEnvironment(new TaskListHostEnvironment);

// Takes the name from the first Method element whose Name follows directly, with no blank between
// the tags. A body without that pattern gives an empty string.
QString methodOf(const QByteArray& body) {
    static const QRegularExpression name(QStringLiteral("<Method><Name>([^<]*)</Name>"));
    return name.match(QString::fromUtf8(body)).captured(1);
}

}  // namespace

zyltest::LibraryHost& host() {
    // Built on first use, so the order in which static objects of different sources are
    // initialised does not matter.
    static zyltest::LibraryHost h;
    return h;
}

ProgressLog::ProgressLog(clsTaskList* engine) {
    // With this log as the context object, the connection ends when either the log or the engine
    // goes.
    connect(engine, &clsTaskList::PrograssEvent, this, [this](qint32 code) { codes << code; });
    connect(engine, &clsTaskList::MessageEvent, this, [this](const QString& text) { messages << text; });
}

RequestRelay::RequestRelay() {
    pdmtest::TestServer* server = host().server();
    m_server.setHandler([this, server](const zyltest::LoopbackHttpServer::Request& request) {
        const QString method = methodOf(request.body);
        {
            // The lock covers only the search of the plans and is released before the request is
            // forwarded, so planReply need not wait for the server.
            QMutexLocker lock(&m_mutex);
            for (int i = 0; i < m_planned.size(); ++i)
                if (m_planned[i].first == method)
                    return zyltest::LoopbackHttpServer::Reply::xml(m_planned.takeAt(i).second);
        }
        const pdmtest::HttpReply reply = server->post(request.path, request.body);
        return zyltest::LoopbackHttpServer::Reply::xml(reply.body);
    });
    // Done last, so the handler is in place before an engine can be directed to the relay.
    host().setCommDefaults(m_server.host(), m_server.port());
}

// The defaults go back in the destructor body, while m_server still exists; members are destroyed
// only afterwards.
RequestRelay::~RequestRelay() { host().restoreCommDefaults(); }

// Keeps one entry per request, empty where no name is found, so an index found here also fits
// bodies() and fragment().
QStringList RequestRelay::methods() const {
    QStringList out;
    for (const auto& r : m_server.requests()) out << methodOf(r.body);
    return out;
}

QList<QByteArray> RequestRelay::bodies() const {
    QList<QByteArray> out;
    for (const auto& r : m_server.requests()) out << r.body;
    return out;
}

// Finds the first plain opening tag, without attributes, and the closing tag after it, and returns
// both tags with their content. For "<A>x</A>" start is 0, end is 4 and the closing tag has 4
// bytes, giving 8. A bad index or a missing tag gives an empty array.
QByteArray RequestRelay::fragment(int i, const char* element) const {
    const QList<QByteArray> all = bodies();
    if (i < 0 || i >= all.size()) return QByteArray();
    const QByteArray body = all.at(i);
    const QByteArray open = QByteArray("<") + element + ">";
    const QByteArray close = QByteArray("</") + element + ">";
    const int start = body.indexOf(open);
    const int end = body.indexOf(close, start);
    if (start < 0 || end < 0) return QByteArray();
    return body.mid(start, end + close.size() - start);
}

// Only the recorded requests go, so indexes start at 0 again; planned replies stay in force.
void RequestRelay::clear() { m_server.clearRequests(); }

void RequestRelay::planReply(const QString& method, const QByteArray& reply) {
    QMutexLocker lock(&m_mutex);
    m_planned.append({method, reply});
}

// m_saved is declared before m_path and would be initialised first, so it is filled in the body,
// once the path is known.
SettingsFileScope::SettingsFileScope() : m_path(clsTaskList::SettingsPath()) { m_saved = zyltest::readFile(m_path); }

SettingsFileScope::~SettingsFileScope() { zyltest::writeFile(m_path, m_saved); }

void SettingsFileScope::write(const QByteArray& text) { zyltest::writeFile(m_path, text); }

void SettingsFileScope::remove() { QFile::remove(m_path); }

// The texts go in unescaped, so they must be valid inside an attribute; both units are fixed at 0.
QByteArray SettingsFileScope::withIntervals(const QString& refresh, const QString& markRead, const QString& wordWrap) {
    return "<TASK_LIST><FIELDS/><PREFERENCE><REFRESH_LIST_EVERY Interval=\"" + refresh.toUtf8() +
           "\" TimeUnit=\"0\"/><MARK_AS_READ_AFTER Interval=\"" + markRead.toUtf8() +
           "\" TimeUnit=\"0\"/><WORDWRAP Active=\"" + wordWrap.toUtf8() +
           "\"/></PREFERENCE><DATASOURCE>ds</DATASOURCE><AREA_PERCENT>40</AREA_PERCENT></TASK_LIST>";
}

QByteArray taskElement(const QList<QPair<QString, QString>>& changes, const QString& missing) {
    QList<QPair<QString, QString>> attrs = {
        {"EO_USER_TASK.STEP_ID", "20"}, {"EO_USER_TASK.EO_ID", "EO-1"}, {"EO_USER_TASK.ROUTE_ID", "R-ECO"},
        {"FLAGS.ACTION_APPROVE_STEP", "1"}, {"FLAGS.ACTION_REJECT_STEP", "1"},
        {"FLAGS.ACTION_REASSIGN_CURRENT_STEP", "0"}, {"FLAGS.ACTION_DELEGATE", "1"}, {"FLAGS.ACTION_PICKUP", "0"},
        {"FLAGS.ACTION_PUTBACK", "1"}, {"FLAGS.ACTION_CANCEL_REJECTED_EO", "0"},
        {"FLAGS.ACTION_RESUME_REJECTED_EO", "0"}, {"EO_USER_TASK.DESCRIPTION", "Change impeller material"},
        {"EO_USER_TASK.PROJECT_ID", "P100"}, {"EO_USER_TASK.STATUS", "IN_PROGRESS"}, {"EO_USER_TASK.EO_TYPE", "ECO"},
        {"EO_USER_TASK.ARRIVAL_DATE", "06/10/2025"}, {"EO_USER_TASK.IMPACT_ANALYSIS", ""},
        {"EO_USER_TASK.REJECT_TO", ""}, {"EO_USER_TASK.ARRIVAL_TIME", "08:00:00"},
        {"EO_USER_TASK.RESPONSIBLE", "anna"}, {"EO_USER_TASK.REMARKS", ""}, {"EO_USER_TASK.AUTHOR", "anna"},
        {"EO_USER_TASK.REJECT_BY", ""}, {"EO_USER_TASK.CREATE_DATE", "06/02/2025"},
        {"EO_USER_TASK.GROUP_NAME", "REVIEWERS"}, {"EO_USER_TASK.REASON_FOR_CHANGE", ""},
        {"EO_USER_TASK.ACTIVITY_DESCR", ""}, {"EO_USER_TASK.GRP_ACTIVITY_FLAG", "Yes"},
        {"EO_USER_TASK.JUST_ARRIVED_FLAG", "*"}, {"FLAGS.USER_PIC", "BMP_GROUP"}, {"FLAGS.ATTACHMENT_PIC", "BMP_ATTACH"},
        {"FLAGS.IS_CURRENT_PROJECT", "Yes"}, {"FLAGS.TASK_PIC", "X"}, {"FLAGS.PROJECT_NAME", "Pump line"},
        {"FLAGS.RESPONSIBLE_NAME", "Anna Berg"}, {"FLAGS.AUTHOR_NAME", "Anna Berg"}, {"EO_USER_TASK.REJECT_EO", "No"},
        {"FLAGS.ACTION_REDO_CURRENT_STEP", "0"}, {"EO_USER_TASK.TASK_TYPE", "GROUP"},
        {"EO_USER_TASK.PRIORITY", "NORMAL"}, {"FLAGS.ATTACHED_OBJS", "DOC,ITEM"}};
    // Names must match exactly. An unknown name changes nothing, and of two changes to one name
    // the later wins.
    for (const auto& [name, value] : changes)
        for (auto& a : attrs)
            if (a.first == name) a.second = value;
    QByteArray out = "<TASK";
    // An empty `missing` equals no attribute name, so all are written. Values are escaped, which
    // lets tests pass quotes or angle brackets.
    for (const auto& [name, value] : attrs)
        if (name != missing) out += " " + name.toUtf8() + "=\"" + pdmtest::xmlEscape(value) + "\"";
    return out + "/>";
}

// The result code and messages appear twice, for the whole response and for the method. Nothing is
// escaped, so deResult and messages must be well-formed XML.
QByteArray replyWith(const QString& method, const QByteArray& deResult, const QString& resultCode,
                     const QByteArray& messages) {
    return "<Response><ResultCode>" + resultCode.toUtf8() + "</ResultCode><Messages>" + messages +
           "</Messages><MethodResponses><MethodResponse><MethodID>1</MethodID><Name>" + method.toUtf8() +
           "</Name><ResultCode>" + resultCode.toUtf8() + "</ResultCode><Messages>" + messages + "</Messages><DeResult>" +
           deResult + "</DeResult></MethodResponse></MethodResponses></Response>";
}

// A failure here is fatal: called from a fixture's SetUp, it keeps the test body from running.
void reseed() { ASSERT_TRUE(host().server()->control(QStringLiteral("reseed"))); }

}  // namespace tasklisttest
