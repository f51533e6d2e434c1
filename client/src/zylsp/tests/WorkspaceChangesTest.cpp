// Changing objects and structures from the workspace, against the PDM server on loopback
// through a recording relay (which answers a method itself where a test scripts its reply):
// the unlink and keyword fragments, the completed link data of a structure line, keywords
// linked from the clipboard with every kind of reply, and the commands that hand their work
// to outside components (collection update, balance, structure copy, classification).

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ExpectedCriticalError.h"
#include "ModGeneral.h"
#include "clsClipboard.h"
#include "clsDate.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"

#include "HostEnvironment.h"
#include "LoopbackHttpServer.h"
#include "PdmTestServer.h"
#include "TestSupport.h"
#include "WorkspaceFixtureSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDeadlineTimer>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMetaMethod>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>

#include <tuple>

namespace {

using zylsp::ctlWorkspace;

// The owner of the polling timers of the running test: they end with the test, so none of
// them answers a dialog of a later test.
QPointer<QObject> chgTestPollOwner;

// Wraps a plain list in the array form in which the workspace takes key names and key values, so a
// test can write {"P-1000", "B"} and pass it on directly.
QVariant chgTestArr(const QVariantList& values) { return zyl::vbArray(zyl::VbArray::fromList(values)); }

// A table of two rows (names, values) by columns.
QVariant chgTestTable(const QList<QPair<QString, QString>>& columns) {
    // Row 0 holds the names and row 1 the values, with zero-based bounds: three columns give 0 to
    // 1 by 0 to 2. The upper bound is the column count minus one, so callers pass at least one
    // column.
    zyl::VbArray t = zyl::VbArray::make2(0, 1, 0, int(columns.size()) - 1);
    for (int c = 0; c < columns.size(); ++c) {
        t.set(0, c, columns.at(c).first);
        t.set(1, c, columns.at(c).second);
    }
    return zyl::vbArray(t);
}

// Reads an array by its own bounds instead of assuming that it starts at 0, because some arrays
// come back from the workspace and its components. A value that is no array gives an empty list,
// so a missing answer shows up as a failed comparison and not as an exception.
QVariantList chgTestList(const QVariant& array) {
    QVariantList list;
    if (!zyl::IsArray(array))
        return list;
    const zyl::VbArray a = zyl::toArray(array);
    for (int i = a.lbound(); i <= a.ubound(); ++i) list << a.at(i);
    return list;
}

// Turns the elements into text, so key names and values can be compared with a QStringList
// whatever type each element has.
QStringList chgTestTexts(const QVariant& array) {
    QStringList texts;
    for (const QVariant& v : chgTestList(array)) texts << zyl::vbText(v);
    return texts;
}

// The reverse of chgTestTable: pairs row 0 with row 1 column by column. The order of the columns
// is kept, so comparing two results also checks where appended columns were placed. An answer that
// is no array gives an empty list.
QList<QPair<QString, QString>> chgTestColumns(const QVariant& table) {
    QList<QPair<QString, QString>> columns;
    if (!zyl::IsArray(table))
        return columns;
    const zyl::VbArray t = zyl::toArray(table);
    for (int c = t.lbound(2); c <= t.ubound(2); ++c) columns.append({zyl::vbText(t.at(0, c)), zyl::vbText(t.at(1, c))});
    return columns;
}

// The method a request document names (the outer one of a carrier).
QString chgTestMethod(const QByteArray& body) {
    // The first match counts. In a carrier the inner request documents are escaped, so their names
    // read &lt;Name&gt; and do not match; "MultiMethodsRequest" is found, not the "CreateLink"
    // inside it. A body without a name gives an empty string.
    static const QRegularExpression name(QStringLiteral("<Name>([^<]*)</Name>"));
    return name.match(QString::fromUtf8(body)).captured(1);
}

// Builds the reply to a single method for script(). The code serves both the envelope and the
// method, so a test cannot make the two disagree with this helper; for several methods with codes
// of their own there is chgTestMultiReply.
QByteArray chgTestReply(const QString& method, const QString& code, const QString& messageCode, const QString& text) {
    // Without a message code there is no Message element, and the text is then dropped as well.
    // The three-argument form of arg fills its places in one pass, so a percent sign inside a
    // message text is not taken for another place.
    const QString messages = messageCode.isEmpty() ? QString()
                                                   : QStringLiteral("<Message><Code>%1</Code><Description>%2</Description></Message>")
                                                         .arg(messageCode, text);
    // The envelope repeats the method's messages, as the server writes them.
    return QStringLiteral("<Response><ResultCode>%2</ResultCode><Messages>%3</Messages><MethodResponses><MethodResponse>"
                          "<MethodID>1</MethodID><Name>%1</Name><ResultCode>%2</ResultCode><Messages>%3</Messages>"
                          "<DeResult></DeResult></MethodResponse></MethodResponses></Response>")
        .arg(method, code, messages)
        .toUtf8();
}

// A component of the test standing for an outside component: records how it was called.
class ChangeProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
public:
    // The records are static because the instance is made by the registered factory when a command
    // asks for its component, and the test never holds that object. They outlive the component,
    // and SetUp must therefore empty them before each test.
    static inline QStringList calls;
    // Holds the arguments of the latest call alone, while calls grows with each one. A test that
    // checks arguments reads them before the next command runs.
    static inline QVariantList lastArgs;
    // What the probe's methods return to the workspace: true stands for work done, after which
    // some commands refresh, and false for work not done.
    static inline bool answer = true;

    // A declared property, because the caller is handed over by the name "CallingClass" and not
    // through a C++ type.
    QObject* CallingClass() const { return m_caller; }
    void setCallingClass(QObject* caller) { m_caller = caller; }

    Q_INVOKABLE bool UpdateCollectionObjects() { return note("UpdateCollectionObjects", {}); }
    Q_INVOKABLE bool calcBalance() { return note("calcBalance", {}); }
    // The list comes by reference, as the component's interface has it. The probe stores a copy
    // and leaves the caller's value as it is.
    Q_INVOKABLE bool copyBom(QVariant& list) { return note("copyBom", {list}); }
    Q_INVOKABLE bool ShowClassify(QVariant& type, QVariant& keys, QVariant& values, const QVariant& a4, const QVariant& a5,
                                  const QVariant& a6) {
        return note("ShowClassify", {type, keys, values, a4, a5, a6});
    }
    Q_INVOKABLE bool associateKeyword() { return note("associateKeyword", {}); }

private:
    // Writes one entry per call, the method's name and the number of parameters in the caller's
    // buffer: with two parameters "calcBalance:2", and without a caller "calcBalance:-". The count
    // is taken during the call because the workspace may change its buffer once the component has
    // returned.
    bool note(const char* name, const QVariantList& args) {
        // The parameters the workspace held while the component ran.
        calls << QString::fromLatin1(name) + QStringLiteral(":") +
                     (m_caller ? QString::number(zyl::toCollection(zyl::GetProperty(m_caller.data(), "Buffer")).Count())
                               : QStringLiteral("-"));
        lastArgs = args;
        return answer;
    }
    // A guarded pointer: when the workspace is destroyed before the probe it turns null, and
    // note() writes "-" instead of reading a dead object.
    QPointer<QObject> m_caller;
};

// Puts a recording relay between the client and the PDM server. A request of the workspace reaches
// the relay, is recorded by method and body, and is then answered from a script or passed to the
// server. Tests compare three things: what was sent, which message boxes came up, and what the
// tree or the server holds afterwards.
class WorkspaceChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        zyltest::LibraryHost& h = zyltest::HostEnvironment::host();
        // The server is shared by the tests of the program and many of them change its data, so
        // each test starts from the sample data and TearDown restores it again.
        ASSERT_TRUE(h.server()->control(QStringLiteral("reseed")));
        // The real components from the plugin folder, whatever an earlier test of the program
        // registered in their place.
        for (const char* id : {"zylAttrs.IclsAttributes", "zylfuncobjs.Iclsfuncobjs", "zylfunckeyword.Iclsfunckeyword",
                               "zylfunccopybom.IclsfuncCopyBom", "zylClassifyAttrs.IclsAttributes", "zylitemlink.ctlitemlink",
                               "zyldialog.iclsdialog"})
            zyl::unregisterComponent(QString::fromLatin1(id));
        // The request is recorded before it is answered, so a scripted method appears in sent()
        // too although the server never sees it. The handler captures this and uses the fixture's
        // lists, which the test reads as well; both sides take the mutex.
        m_relay.setHandler([this](const zyltest::LoopbackHttpServer::Request& r) {
            const QString method = chgTestMethod(r.body);
            {
                // The lock covers the record and the lookup of a script and ends with this block,
                // before the request is passed on. Reading the record therefore does not have to
                // wait for the server's answer.
                QMutexLocker lock(&m_mutex);
                m_sent << method;
                m_bodies << r.body;
                if (m_scripted.contains(method))
                    return zyltest::LoopbackHttpServer::Reply::xml(m_scripted.value(method));
            }
            // The same path and body go to the server, and the body of its answer goes back to the
            // client unchanged.
            const pdmtest::HttpReply reply = zyltest::HostEnvironment::host().server()->post(r.path, r.body);
            return zyltest::LoopbackHttpServer::Reply::xml(reply.body);
        });
        // Points the client's connection at the relay. This has to happen before a workspace is
        // opened, or its requests would go past the record; TearDown puts the defaults back.
        h.setCommDefaults(m_relay.host(), m_relay.port());
        ModGeneral::SetSharedRes(nullptr);
        // The signed-in user for the test. The third value, "P100", comes back later as the second
        // entry of the list that the structure copy hands to its component.
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        // The host exists before the add-ins are loaded and published through modGlobals. TearDown
        // goes the other way round: it takes the add-in manager out of the globals first and
        // releases the host after that.
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
        ChangeProbe::calls.clear();
        ChangeProbe::lastArgs.clear();
        ChangeProbe::answer = true;
        // The dialog helpers make their timers children of this object. The guarded global pointer
        // lets free functions reach it without the fixture, and it turns null once the owner is
        // deleted.
        m_pollOwner = std::make_unique<QObject>();
        chgTestPollOwner = m_pollOwner.get();
    }
    // The timers go first, so none of them can fire while the rest is taken down. The probes are
    // unregistered next, since registrations belong to the whole program and would otherwise
    // answer in later tests.
    void TearDown() override {
        m_pollOwner.reset();
        for (const QString& id : m_probes) zyl::unregisterComponent(id);
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
        zyltest::HostEnvironment::host().restoreCommDefaults();
        zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed"));
    }

    // Registers the probe under a component's id and remembers the id for TearDown. Call it before
    // the command that creates the component. Each creation makes a new probe, and the static
    // records join their calls.
    void probe(const QString& progId) {
        zyl::registerComponent(progId, [] { return std::make_shared<ChangeProbe>(); });
        m_probes << progId;
    }
    // Sets the answer for a method, named as the outer request names it. It stays until it is
    // replaced or m_scripted is cleared; clearSent() does not remove it.
    void script(const QString& method, const QByteArray& reply) {
        QMutexLocker lock(&m_mutex);
        m_scripted.insert(method, reply);
    }
    // Returns a copy taken under the lock, so a caller can go through the list while the relay
    // adds to the record.
    QStringList sent() {
        QMutexLocker lock(&m_mutex);
        return m_sent;
    }
    // Searches from the end, so a method sent several times gives its latest body. Names and
    // bodies are appended together and share their index. A method that was not sent gives an
    // empty body, and the checks for contained text then fail.
    QByteArray lastBody(const QString& method) {
        QMutexLocker lock(&m_mutex);
        for (int i = m_sent.size() - 1; i >= 0; --i)
            if (m_sent.at(i) == method)
                return m_bodies.at(i);
        return QByteArray();
    }
    // Empties both lists together, because lastBody() relies on equal indexes.
    void clearSent() {
        QMutexLocker lock(&m_mutex);
        m_sent.clear();
        m_bodies.clear();
    }

    // A work-in-progress structure of the item, loaded with its tree; the tree shows the
    // line's quantity as well.
    std::unique_ptr<ctlWorkspace> opened(const QString& key = QStringLiteral("P-1000"), const QString& rev = QStringLiteral("B")) {
        // Opens a structure the way the client does: size, key, host and type first, then Load
        // with the workspace description, then loadData for the tree. P-1000 B is the default
        // root; its tree also shows lines of P-1100 A below it.
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("1"));
        ws->setHost(m_host.get());
        ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        const QString info = QStringLiteral(
                                 "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>"
                                 "<ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='%1'/>"
                                 "<ITEM.REVISION Value='%2'/></KEYS><ITEM.STATUS Value='UNDEFINED'/></ZYL_PDM_OBJECT>"
                                 "</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>")
                                 .arg(key, rev);
        EXPECT_TRUE(ws->Load(info));
        // Load has filled the configuration and loadData has yet to build the grid from it, so an
        // extra column can be added just here. The test for an existing QUANTITY element avoids
        // adding the column twice.
        zyl::XmlNode cols = ws->configuration()->xmlOptSpace().selectSingleNode(QStringLiteral("//SPACE/COMPONENTS/MAIN/GRID_COLS"));
        if (!cols.isNull() && cols.selectSingleNode(QStringLiteral("CHILD_LINKS.QUANTITY")).isNull())
            cols.appendChild(ws->configuration()->xmlOptSpace().createElement(QStringLiteral("CHILD_LINKS.QUANTITY")));
        EXPECT_TRUE(ws->loadData());
        // Opening may show boxes and does send requests. Both records are emptied, so a test
        // counts from its own first command. Buttons for dialogs are therefore planned after this
        // call.
        zyltest::scriptedDialogs().clear();
        clearSent();
        return ws;
    }
    // The grid row of the item in the tree (-1 when absent).
    static int rowOf(ctlWorkspace& ws, const QString& item) {
        // The search starts below the fixed heading rows and ends at the first match, so an item
        // that appears on several lines gives the topmost one. Row numbers are valid until the
        // next refresh; tests look them up again after a command that reloads the tree.
        const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == item)
                return r;
        return -1;
    }
    // Makes the first row given the current one and selects exactly the rows given, since some
    // commands work on the current row and others on the selection. The list must not be empty.
    static void select(ctlWorkspace& ws, const QList<int>& rows) {
        zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        g->setSelectionMode(zyl::flex::selListBox);  // several rows, as the tree selects them
        g->setRow(rows.first());
        // Changes a row only where its state differs from the wanted one, which also removes what
        // an earlier selection left behind.
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->IsSelected(r) != rows.contains(r))
                g->setIsSelected(r, rows.contains(r));
        // Compares the order too, not just the members: callers name the rows in the order in
        // which the grid reports them. A wrong selection fails here, before the command under test
        // is blamed for it.
        QList<int> selected;
        for (int i = 0; i < g->SelectedRows(); ++i) selected << g->SelectedRow(i);
        EXPECT_EQ(selected, rows);
    }
    // Fetches the expected text from the same resources the client uses, with the arguments filled
    // in. The tests thus check which message is shown and with which values, and do not depend on
    // its wording.
    QString res(const QString& key, const QVariantList& args = {}) const {
        return zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString", QVariantList{key} + args));
    }
    // A reference to the live record and no copy: after the scripted dialogs are cleared it reads
    // empty, and boxes shown later appear in it.
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    // Declared first and therefore destroyed last, so the scripted dialogs are still in place
    // while the host and the other members are taken down.
    zyltest::ScriptedDialogsScope m_dialogs;
    zyltest::LoopbackHttpServer m_relay;
    QMutex m_mutex;
    QStringList m_sent;
    QList<QByteArray> m_bodies;
    QHash<QString, QByteArray> m_scripted;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
    QStringList m_probes;
    std::unique_ptr<QObject> m_pollOwner;
};

}  // namespace

// Checks the fragment builder alone, without a workspace or a server. Attributes with an empty
// value are left out: of four attributes with AS_REQUIRED and DISPOSITION empty, the LINK1 element
// keeps FIND_NO 40 and QUANTITY 4. The texts are compared whole, including the two spaces after
// LINK1 and the one before its end.
TEST(WorkspaceChangeFragments, TheUnlinkFragmentCarriesTheGivenLinkValuesEscapedOnce) {
    const QVariant keys = chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    const struct {
        const char* child;
        QList<QPair<QString, QString>> attrs;
        const char* link;
    } cases[] = {
        {"P-1400", {{"CHILD_LINKS.FIND_NO", "40"}, {"CHILD_LINKS.QUANTITY", "4"}, {"CHILD_LINKS.AS_REQUIRED", ""}, {"CHILD_LINKS.DISPOSITION", ""}},
         "<LINK1  ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>40</CHILD_LINKS.FIND_NO><CHILD_LINKS.QUANTITY>4</CHILD_LINKS.QUANTITY> </LINK1>"},
        {"P-1400", {{"CHILD_LINKS.FIND_NO", "40"}, {"CHILD_LINKS.QUANTITY", ""}},
         "<LINK1  ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>40</CHILD_LINKS.FIND_NO> </LINK1>"},
        {"P<&1", {{"CHILD_LINKS.FIND_NO", "4<&0"}},
         "<LINK1  ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>4&lt;&amp;0</CHILD_LINKS.FIND_NO> </LINK1>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // The parent's values are passed before the child's, yet the child's element comes first
        // in the fragment. Both share one list of key names.
        const QString xml = ctlWorkspace::unlinkObjectsXml("ITEM", keys, chgTestArr({"P-1000", "B"}), chgTestArr({c.child, "A"}), c.attrs);
        // toHtmlEscaped also escapes double quotes, and the replacement takes that back, so the
        // expected text has just the markup characters escaped: "P<&1" becomes "P&lt;&amp;1". A
        // second escaping in the builder would give "&amp;lt;" and fail.
        const QString child = QString::fromLatin1(c.child).toHtmlEscaped().replace("&quot;", "\"");
        EXPECT_EQ(xml, "<OBJECTS><CHILD_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" + child +
                           "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></CHILD_OBJECT><PARENT_OBJECT ID=\"ITEM\" TYPE=\"\">"
                           "<ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY><ITEM.REVISION>B</ITEM.REVISION></PARENT_OBJECT>" +
                           QString::fromLatin1(c.link) + "</OBJECTS>");
    }
}

TEST(WorkspaceChangeFragments, TheLinkDataKeepsTheTreesColumnsAndAppendsTheServersOthers) {
    // The tree has quantity 1 while the first reply says 3 under a name in small letters. The
    // result keeps 1, so the names are compared without regard to case and the tree's value wins;
    // AS_REQUIRED, which the tree lacks, is added at the end.
    const QVariant tree = chgTestTable({{"ITEM.ITEM_KEY", "P-1200"}, {"CHILD_LINKS.FIND_NO", "20"}, {"CHILD_LINKS.QUANTITY", "1"}});
    // A recordset as the server writes it, with the rows put in at %1. Each attribute of a z:row
    // is one field of the link.
    const QString rowset =
        "<Response><DeResult><xml xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data>%1</rs:data></xml>"
        "</DeResult></Response>";
    const struct {
        const char* name;
        QString reply;
        QList<QPair<QString, QString>> expected;
    } cases[] = {
        {"extra field appended, the tree wins",
         rowset.arg("<z:row CHILD_LINKS.FIND_NO='20' child_links.quantity='3' CHILD_LINKS.AS_REQUIRED='No'/>"),
         {{"ITEM.ITEM_KEY", "P-1200"}, {"CHILD_LINKS.FIND_NO", "20"}, {"CHILD_LINKS.QUANTITY", "1"}, {"CHILD_LINKS.AS_REQUIRED", "No"}}},
        {"only the first row",
         rowset.arg("<z:row CHILD_LINKS.DISPOSITION='USE'/><z:row CHILD_LINKS.AS_REQUIRED='Yes'/>"),
         {{"ITEM.ITEM_KEY", "P-1200"}, {"CHILD_LINKS.FIND_NO", "20"}, {"CHILD_LINKS.QUANTITY", "1"}, {"CHILD_LINKS.DISPOSITION", "USE"}}},
        {"no row", rowset.arg(""), {{"ITEM.ITEM_KEY", "P-1200"}, {"CHILD_LINKS.FIND_NO", "20"}, {"CHILD_LINKS.QUANTITY", "1"}}},
        {"not XML", "the server is busy", {{"ITEM.ITEM_KEY", "P-1200"}, {"CHILD_LINKS.FIND_NO", "20"}, {"CHILD_LINKS.QUANTITY", "1"}}},
    };
    // A reply without rows and a reply that is no XML both give back the tree's three columns
    // unchanged, so a failed query costs the extra fields and not the line itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chgTestColumns(ctlWorkspace::mergeChildLinkData(tree, c.reply)), c.expected);
    }
}

TEST_F(WorkspaceChangesTest, TheStoredLinkAttributesCompleteTheLineOfTheCurrentRow) {
    auto ws = opened();
    const QVariant keys = chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    const QVariant tree = chgTestTable({{"ITEM.ITEM_KEY", "P-1200"}, {"CHILD_LINKS.FIND_NO", "20"}});
    // Asks for the link below P-1000 B whose FIND_NO is 20. The first argument is what the tree
    // knows of the line and the start of the answer; the last two name the condition.
    const QVariant data = ws->getChildLinkData(tree, keys, chgTestArr({"P-1000", "B"}), chgTestArr({"CHILD_LINKS.FIND_NO"}),
                                               chgTestArr({"20"}));
    ASSERT_EQ(sent(), QStringList{"SelkoQueryLinkWithCondition"});
    const QString body = QString::fromUtf8(lastBody("SelkoQueryLinkWithCondition"));
    EXPECT_TRUE(body.contains("<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY><ITEM.REVISION>B</ITEM.REVISION></IN_OBJECT>"))
        << body.toStdString();
    EXPECT_TRUE(body.contains("<Field>CHILD_LINKS.FIND_NO</Field>")) << body.toStdString();
    const auto columns = chgTestColumns(data);
    // The tree gave two columns, so a third proves that the server's fields were added. The two
    // known ones must stay in front in their order; the others are looked up by name, because
    // their order is up to the server.
    ASSERT_GE(columns.size(), 3);
    EXPECT_EQ(columns.at(0), (QPair<QString, QString>{"ITEM.ITEM_KEY", "P-1200"}));
    EXPECT_EQ(columns.at(1), (QPair<QString, QString>{"CHILD_LINKS.FIND_NO", "20"}));
    bool asRequired = false, quantity = false;
    for (const auto& c : columns) {
        asRequired |= c.first == "CHILD_LINKS.AS_REQUIRED" && c.second == "No";
        quantity |= c.first == "CHILD_LINKS.QUANTITY" && c.second == "1";
    }
    EXPECT_TRUE(asRequired);
    EXPECT_TRUE(quantity);
    EXPECT_TRUE(boxes().isEmpty());

    // Without a communication path the query ends in a message and an empty answer.
    const zyltest::ExpectedCriticalError noHost(QStringLiteral("ctlWorkspace:SelkoQueryLinkWithCondition"), zyl::err::ObjectVariableNotSet);
    // Without a host the query raises "object variable not set" inside the workspace. The expected
    // error is declared before this call, so the report counts as planned. The caller gets an
    // empty value and the user one box.
    ws->setHost(nullptr);
    EXPECT_TRUE(zyl::IsEmpty(ws->getChildLinkData(tree, keys, chgTestArr({"P-1000", "B"}), chgTestArr({"CHILD_LINKS.FIND_NO"}),
                                                  chgTestArr({"20"}))));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).title, "ZYL Client");
    ws->setHost(m_host.get());
}

TEST_F(WorkspaceChangesTest, AKeywordFromTheClipboardIsLinkedToTheMasterOfTheCurrentRow) {
    auto ws = opened();
    // Row 1 is the root of the structure, so a line below it has a higher number; -1 for an absent
    // item fails the check as well.
    const int row = rowOf(*ws, "P-1200");
    ASSERT_GT(row, 1);
    select(*ws, {row});
    clsClipboard clipboard;
    const QString dupTitle = res("LBL_KEYWORDS_DUPLICATE_LINK_KEYWORD_TITLE") + " SEAL";
    const struct {
        const char* name;
        QByteArray reply;
        int boxes;
        int icon;
        const char* title;  // "dup": the duplicate title; "": the critical report
        const char* textHas;
    } cases[] = {
        {"made", chgTestReply("CreateLink", "OK", "", ""), 0, 0, "", ""},
        {"warning counts as made", chgTestReply("CreateLink", "WARNING", "W-000001", "note"), 0, 0, "", ""},
        {"already linked", chgTestReply("CreateLink", "ERROR", "S-040201-LINK-EXISTS", "ITEM P-1200 is already linked"), 1,
         zyl::vb::Exclamation, "dup", "SEAL"},
        // A blocked server answers for the whole request; the report carries its text.
        {"a failure shows the server's text",
         "<Response><ResultCode>FAILED</ResultCode><Messages><Message><Code>E-060006-SERVER_IS_BLOCKED</Code><Description>"
         "E-060006-SERVER_IS_BLOCKED: blocked for backup</Description></Message></Messages></Response>",
         1, zyl::vb::Exclamation, "", "Blocked for backup."},
        {"a refused link shows the server's text", chgTestReply("CreateLink", "FAILED", "E-030407-OBJ-NOT_FOUND", "no such item"), 1,
         zyl::vb::Exclamation, "", "No such item."},
        {"an unknown code: a report without a description", chgTestReply("CreateLink", "ODD", "", ""), 1, zyl::vb::Exclamation, "", ""},
    };
    // The same command runs against six replies. Each pass replaces the script, empties both
    // records and fills the clipboard again, so no pass depends on the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::scriptedDialogs().clear();
        clearSent();
        script("CreateLink", c.reply);
        ASSERT_TRUE(clipboard.BuildClipboardXml("<SELECT_KEYWORD><KEYWORD ID=\"SEAL\"/><CATEGORY ID=\"MECH\"/></SELECT_KEYWORD>",
                                                "ZYL_KEYWORD"));
        ws->AssociateSelectedkeyword();
        ASSERT_FALSE(sent().isEmpty());
        // The link must be the first request. What follows a made link is left open, since the
        // cases differ in that.
        EXPECT_EQ(sent().at(0), "CreateLink");
        const QString body = QString::fromUtf8(lastBody("CreateLink"));
        // The keyword is the child and the item the parent. The parent is named by ITEM_KEY alone,
        // without its revision: the keyword belongs to the item and not to one revision of it.
        EXPECT_TRUE(body.contains("<OBJECTS><CHILD_OBJECT ID=\"KEY_GLOSS\" TYPE=\"\"><KEY_GLOSS.KEYWORD>SEAL</KEY_GLOSS.KEYWORD></CHILD_OBJECT>"
                                  "<PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1200</ITEM.ITEM_KEY></PARENT_OBJECT>"
                                  "<LINK1  ID=\"RELATED_KEYWORD\"> </LINK1></OBJECTS>"))
            << body.toStdString();
        // No parameter of an earlier request, the tree's load's included.
        EXPECT_FALSE(body.contains("<PARAMS>")) << body.toStdString();
        // "OK" and "WARNING" pass silently. The other four replies give exactly one box: the known
        // duplicate code its own text, the rest the critical report.
        ASSERT_EQ(boxes().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes().at(0).icon(), c.icon);
            // An empty expected text is contained in any text, so for the unknown code just the
            // number of boxes and the icon are checked.
            EXPECT_TRUE(boxes().at(0).text.contains(QString::fromLatin1(c.textHas))) << boxes().at(0).text.toStdString();
            // The word "dup" in the table marks the duplicate case, whose title and text are built
            // from resources at run time and could not stand in the table.
            if (QString::fromLatin1(c.title) == "dup") {
                EXPECT_EQ(boxes().at(0).title, dupTitle);
                EXPECT_EQ(boxes().at(0).text, res("LBL_KEYWORDS_ALREADY_ASSOCIATED_THEN_CANNOT_ASSC_KEYWORD",
                                                  {res("LBL_ITEM.ITEM_KEY"), "P-1200", "SEAL", "SEAL"}));
            }
        }
    }
    EXPECT_EQ(zyl::mousePointer(), 0);

    // No keyword payload, or a payload without a keyword: nothing is sent, and the user is
    // told that no keyword is selected.
    zyltest::scriptedDialogs().clear();
    clearSent();
    // Plain text on the clipboard carries no keyword payload, even when it looks like an item key.
    clipboard.SetClipboardText("P-1200");
    ws->AssociateSelectedkeyword();
    EXPECT_TRUE(sent().isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("MSG_NO_KEYWORD_SELECTED"));
    // A payload of the right kind that has a category but no KEYWORD element. The boxes were not
    // cleared in between, so its message is the second one.
    ASSERT_TRUE(clipboard.BuildClipboardXml("<SELECT_KEYWORD><CATEGORY ID=\"MECH\"/></SELECT_KEYWORD>", "ZYL_KEYWORD"));
    ws->AssociateSelectedkeyword();
    EXPECT_TRUE(sent().isEmpty());
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes().at(1).text, res("MSG_NO_KEYWORD_SELECTED"));
}

// The collection update and the balance store no parameter and reset none: what the workspace
// held before stays. A done command refreshes the workspace, whose tree load checks the view
// and sets "UI_DEF_OBJ" again, which puts it behind the parameters stored before it.
TEST_F(WorkspaceChangesTest, CollectionUpdateAndBalanceKeepTheParameters) {
    probe(QStringLiteral("zylfuncobjs.Iclsfuncobjs"));
    auto ws = opened();
    select(*ws, {rowOf(*ws, "P-1100")});
    // Lists the buffer in its order, counting from 1. The interface definition is an object
    // without a text of its own and is shown by its parameter name; other parameters are shown by
    // their value.
    const auto order = [&ws] {
        QStringList held;
        const zyl::Collection buffer = ws->Buffer();
        for (int i = 1; i <= buffer.Count(); ++i) {
            const QVariant item = buffer.Item(i);
            held << (zyl::toObject(item) == ws->objUI_Def() ? QStringLiteral("UI_DEF_OBJ") : zyl::vbText(item));
        }
        return held;
    };
    // The command, the probe's answer, and the order of the buffer expected afterwards.
    struct Case {
        const char* command;
        bool done;
        QStringList after;
    };
    const Case cases[] = {
        {"UpdateCollectionObjects", false, {"UI_DEF_OBJ", "kept"}},
        {"QuantitativeCalculations", false, {"UI_DEF_OBJ", "kept"}},
        {"UpdateCollectionObjects", true, {"kept", "UI_DEF_OBJ"}},
        {"QuantitativeCalculations", true, {"kept", "UI_DEF_OBJ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.done ? " done" : " not done"));
        // These two calls bring the buffer into the order "UI_DEF_OBJ", "kept" before each
        // command. If the command is not done, that order stays. If it is done, the refresh sets
        // "UI_DEF_OBJ" again and the order becomes "kept", "UI_DEF_OBJ", which shows that a
        // refresh took place.
        ws->SetUIDefParam();
        ws->SetWorkspaceParam("X_MARK", QStringLiteral("kept"));
        ChangeProbe::answer = c.done;
        ChangeProbe::calls.clear();
        if (qstrcmp(c.command, "UpdateCollectionObjects") == 0) ws->UpdateCollectionObjects();
        else ws->QuantitativeCalculations();
        // One call per command; a second one would mean that the component had been asked twice
        // for the same work.
        EXPECT_EQ(ChangeProbe::calls.size(), 1);
        EXPECT_EQ(order(), c.after);
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WorkspaceChangesTest, CommandsHandTheirWorkToTheirComponents) {
    for (const char* id : {"zylfuncobjs.Iclsfuncobjs", "zylfunccopybom.IclsfuncCopyBom", "zylClassifyAttrs.IclsAttributes",
                           "zylfunckeyword.Iclsfunckeyword"})
        probe(QString::fromLatin1(id));
    auto ws = opened();
    const int p1100 = rowOf(*ws, "P-1100");
    const int p1200 = rowOf(*ws, "P-1200");
    select(*ws, {p1100, p1200});
    ws->SetWorkspaceParam("KEEP", 1);
    // The number of parameters before the commands, in the form the probe writes. An equal number
    // in the probe's entries shows that the commands neither added nor removed one before they
    // called their component.
    const QString held = QString::number(ws->Buffer().Count());

    // Collection update and balance: no parameter stored or reset by them.
    for (bool answer : {true, false}) {
        // Both answers are tried, because a done command refreshes and one not done does not; the
        // parameters must survive either way.
        ChangeProbe::answer = answer;
        ChangeProbe::calls.clear();
        ws->UpdateCollectionObjects();
        ws->QuantitativeCalculations();
        ws->associateKeyword();
        EXPECT_EQ(ChangeProbe::calls,
                  (QStringList{"UpdateCollectionObjects:" + held, "calcBalance:" + held, "associateKeyword:" + held}));
        // The count alone would not notice one parameter replaced by another, so the one stored by
        // the test is looked up by name.
        EXPECT_TRUE(ws->Buffer().Exists("KEEP"));
    }
    EXPECT_TRUE(boxes().isEmpty());

    // The structure copy hands over the first selected object only, and refreshes nothing.
    ChangeProbe::answer = true;
    // The done commands above have reloaded the tree, so the rows are looked up and selected
    // again.
    select(*ws, {rowOf(*ws, "P-1100"), rowOf(*ws, "P-1200")});
    clearSent();
    ws->CopyStructure();
    ASSERT_EQ(ChangeProbe::lastArgs.size(), 1);
    // The single argument is a collection of five entries: the object type, the session's "P100",
    // the effectivity date of the main pane, the key names, and the values of the object.
    const zyl::Collection list = zyl::toCollection(ChangeProbe::lastArgs.at(0));
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(zyl::vbText(list.item(1)), "ITEM");
    EXPECT_EQ(zyl::vbText(list.item(2)), "P100");
    EXPECT_EQ(zyl::vbText(list.item(3)), ws->mainPane()->getEffectivityDate());
    EXPECT_EQ(chgTestTexts(list.item(4)), (QStringList{"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    // P-1100 and P-1200 are both selected; the values of the first one are handed over, so P-1200
    // plays no part in the copy.
    EXPECT_EQ(chgTestTexts(list.item(5)), (QStringList{"P-1100", "A"}));
    // The probe answered true and still nothing was sent: the copy changes another structure than
    // the one on screen, so the workspace does not reload.
    EXPECT_TRUE(sent().isEmpty());

    // The classification: six arguments, the first selected object; a save refreshes.
    select(*ws, {rowOf(*ws, "P-1100"), rowOf(*ws, "P-1200")});
    // Here a true answer means that an object was saved, and the request for the effective tree is
    // the sign of the refresh that follows.
    ws->UpdateClassifyAttrs();
    ASSERT_EQ(ChangeProbe::lastArgs.size(), 6) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    EXPECT_EQ(zyl::vbText(ChangeProbe::lastArgs.at(0)), "ITEM");
    EXPECT_EQ(chgTestTexts(ChangeProbe::lastArgs.at(2)), (QStringList{"P-1100", "A"}));
    EXPECT_EQ(ChangeProbe::lastArgs.at(3), QString());
    EXPECT_EQ(ChangeProbe::lastArgs.at(4), QString());
    EXPECT_EQ(zyl::CInt(ChangeProbe::lastArgs.at(5)), 2);
    EXPECT_TRUE(sent().contains("SelkoQueryEffectiveTree"));
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_TRUE(boxes().isEmpty());

    // A component that cannot be created is reported once, by its creation.
    for (const char* id : {"zylfunccopybom.IclsfuncCopyBom", "zylClassifyAttrs.IclsAttributes"}) {
        SCOPED_TRACE(id);
        // A factory that makes nothing stands for a component that cannot be created.
        zyl::registerComponent(QString::fromLatin1(id), [] { return std::shared_ptr<QObject>(); });
        // Both ids were given to probe() at the start, so TearDown also removes these empty
        // factories.
        zyltest::scriptedDialogs().clear();
        if (QString::fromLatin1(id).startsWith("zylfunccopybom"))
            ws->CopyStructure();
        else
            ws->UpdateClassifyAttrs();
        // One box, and it names the component. A second one would mean that the command reported
        // the missing object again after its creation had already done so.
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().at(0).text.contains(QString::fromLatin1(id))) << boxes().at(0).text.toStdString();
        EXPECT_EQ(zyl::mousePointer(), 0);
    }
}

TEST_F(WorkspaceChangesTest, UnlinkingLinesOfAWorkInProgressParent) {
    auto ws = opened();
    const int p1400 = rowOf(*ws, "P-1400");
    select(*ws, {p1400});
    // The button has to be planned before the command runs, because the question is answered from
    // the plan while the command waits. "No" must end it before anything is sent.
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    ws->UnlinkChildParent();
    EXPECT_TRUE(sent().isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, QStringLiteral("Do you want to remove the link from item P-1000 B to Item P-1400?"));

    zyltest::scriptedDialogs().clear();
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    // A single line goes out as a plain "DeleteLink", while several go together in a
    // "MultiMethodsRequest". The fragment names the line by find number 40 and carries its
    // quantity 4.
    ws->UnlinkChildParent();
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent().at(0), "DeleteLink");
    const QString body = QString::fromUtf8(lastBody("DeleteLink"));
    EXPECT_TRUE(body.contains("<LINK1  ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>40</CHILD_LINKS.FIND_NO>"
                              "<CHILD_LINKS.QUANTITY>4</CHILD_LINKS.QUANTITY> </LINK1>"))
        << body.toStdString();
    // The row is gone from the tree after the command, so the tree was loaded anew from the
    // server.
    EXPECT_EQ(rowOf(*ws, "P-1400"), -1);

    // Two lines in one carrier; both gone after one refresh.
    clearSent();
    zyltest::scriptedDialogs().clear();
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    // The previous unlink reloaded the tree, so the row numbers are read again. P-1400 is already
    // gone, and these two lines are removed together.
    select(*ws, {rowOf(*ws, "P-1300"), rowOf(*ws, "P-1200")});
    ws->UnlinkChildParent();
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent().at(0), "MultiMethodsRequest");
    // One reload for the whole selection. A reload per line would also change the row numbers
    // while the selection is still being worked through.
    EXPECT_EQ(sent().count("SelkoQueryEffectiveTree"), 1);
    EXPECT_EQ(rowOf(*ws, "P-1300"), -1);
    EXPECT_EQ(rowOf(*ws, "P-1200"), -1);
    EXPECT_EQ(boxes().size(), 1);  // the question only

    // The root among the selection: refused before the question, nothing sent.
    clearSent();
    zyltest::scriptedDialogs().clear();
    // Row 1 is the root P-1000, which has no parent in this tree. It stops the whole command, and
    // P-1100 stays linked although it could have been unlinked alone.
    select(*ws, {1, rowOf(*ws, "P-1100")});
    ws->UnlinkChildParent();
    EXPECT_TRUE(sent().isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("MSG_UNABLE_UNLINK_CURRENT_PARENT", {"P-1000"}));
    EXPECT_EQ(boxes().at(0).title, res("TTL_INVALID_ACTION"));
}

// A collection's rows hang under no parent: the two commands of the link to a parent name the
// row and send nothing, without a question first.
TEST_F(WorkspaceChangesTest, ACollectionsRowHasNoLinkToAParent) {
    // A collection of two roots. They are rows of one list with no structure between them, unlike
    // the tree that opened() gives.
    auto ws = zyltest::openWorkspace(m_host.get(), QStringLiteral("2"), QStringLiteral("ITEM_COLLECTION"), QStringLiteral("ITEM"),
                                     {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")},
                                     {{QStringLiteral("P-1000"), QStringLiteral("B")}, {QStringLiteral("P-1220"), QStringLiteral("A")}},
                                     QString());
    const int p1220 = rowOf(*ws, "P-1220");
    ASSERT_GT(p1220, 1);
    zyltest::scriptedDialogs().clear();
    clearSent();
    select(*ws, {p1220});
    // Both commands run one after the other, so the first box belongs to the unlink and the second
    // to the change of the line.
    ws->UnlinkChildParent();
    ws->UpdateLinkToParent();
    EXPECT_TRUE(sent().isEmpty()) << sent().join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes().at(0).text, QStringLiteral("There is no link to remove: item P-1220 A is not under a parent in this window."));
    EXPECT_EQ(boxes().at(1).text, QStringLiteral("There is no link to change: item P-1220 A is not under a parent in this window."));
}

TEST_F(WorkspaceChangesTest, UnlinkingUnderAReleasedParentIsRefusedWithTheServersText) {
    // P-1100 A is released on the server although the workspace is opened as work-in-progress. The
    // client therefore asks its question and sends the request, and the server refuses it.
    auto ws = opened("P-1100", "A");
    select(*ws, {rowOf(*ws, "P-1120")});
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    ws->UnlinkChildParent();
    // The whole list is compared: a refused unlink is not followed by a request for the tree.
    EXPECT_EQ(sent(), QStringList{"DeleteLink"});
    // The question is the first box and the refusal the second, so the checks read index 1.
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes().at(1).text.contains("The structure of item P-1100 A changes only in a work-in-progress revision"))
        << boxes().at(1).text.toStdString();
    EXPECT_EQ(boxes().at(1).title, res("TITLE_IORLO"));
    EXPECT_GT(rowOf(*ws, "P-1120"), 1);
}

TEST_F(WorkspaceChangesTest, EditingALineOpensTheLineDialogAndResetsTheParameters) {
    auto ws = opened();
    // The root: nothing at all.
    select(*ws, {1});
    ws->UpdateLinkToParent();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());

    // A line: the query of its stored attributes; the dialog cancelled refreshes nothing.
    select(*ws, {rowOf(*ws, "P-1200")});
    // The dialog is modal and the command does not return while it is open. What closes it must be
    // arranged before the call.
    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    ws->UpdateLinkToParent();
    EXPECT_EQ(sent().value(0), "SelkoQueryLinkWithCondition");
    EXPECT_FALSE(sent().contains("SelkoQueryEffectiveTree"));
    // Before the dialog the command stores its parameters in the workspace's buffer. Afterwards
    // "UI_DEF_OBJ" alone is left, so the next command does not find the keys of this line.
    EXPECT_EQ(ws->Buffer().Count(), 1);
    EXPECT_TRUE(ws->Buffer().Exists("UI_DEF_OBJ"));
}


namespace {

// Acts on the attributes dialog once it is shown: `act` gets the attributes control, then the
// window's button `button` is clicked; while the window stays open, `then` is clicked next.
void chgTestOnAttributes(std::function<void(QObject*)> act, const QString& button, const QString& then = QString()) {
    // The command under test blocks while its dialog is open, but the dialog's own event loop
    // still serves timers. The poll therefore starts before the command and acts from inside that
    // loop. As a child of the poll owner it ends with the test even if no dialog ever appears.
    auto* poll = new QTimer(chgTestPollOwner.data());
    poll->setInterval(5);
    // Step 0 waits for the window and works on it; step 1 means that the first button was clicked.
    // The value is shared because it has to last from one tick to the next.
    auto step = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, button, then, step] {
        // Before the window is up there is no active modal widget, and the tick ends without
        // effect; the next one tries again five milliseconds later.
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        if (*step == 0) {
            // Looks for the attributes control by the method the tests call on it, so the helper
            // needs no header of the plugin. If no widget offers that exact signature, the next
            // loop goes by the class name.
            QObject* control = nullptr;
            for (QWidget* w : window->findChildren<QWidget*>())
                if (w->metaObject()->indexOfMethod("SetAttributeProperty(QString,QString,QVariant)") >= 0 ||
                    w->metaObject()->indexOfSlot("SetAttributeProperty(QString,QString,QVariant)") >= 0)
                    control = w;
            for (QWidget* w : window->findChildren<QWidget*>())
                if (!control && QString::fromLatin1(w->metaObject()->className()).contains("ctlAttributes"))
                    control = w;
            // Without an action, or without a control, the button is clicked all the same, so the
            // dialog does not stay open for that reason.
            if (act && control)
                act(control);
            *step = 1;
            // The step is already 1 at this point. A click can open a message or another event
            // loop in which this timer fires again, and the action must not run a second time.
            if (auto* b = window->findChild<QPushButton*>(button))
                b->click();
            // With one button the work ends here. If the server may refuse and the dialog stay
            // open, the caller must name a second button, because nothing else will close it.
            if (then.isEmpty()) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        // A later tick that still finds a modal window: the first click did not close it, as after
        // a refused save. The timer stops before the second click, so that click is made once.
        poll->stop();
        poll->deleteLater();
        if (auto* b = window->findChild<QPushButton*>(then))
            b->click();
    });
    poll->start();
}

}  // namespace

TEST_F(WorkspaceChangesTest, TheObjectFunctionsUpdateAndShowTheCurrentObject) {
    auto ws = opened();
    select(*ws, {1});
    // The real component is used directly and not through a command of the workspace. The test
    // must therefore set the calling class itself, from which the component gets the current
    // object.
    const std::shared_ptr<QObject> funcs = zyl::CreateObject("zylfuncobjs.Iclsfuncobjs");
    zyl::SetProperty(funcs.get(), "CallingClass", zyl::vbObject(ws.get()));

    // The name changed and saved by the dialog; the object reply is the last result.
    chgTestOnAttributes(
        [](QObject* control) {
            // Takes the attribute's name, the property to set and its new value, the same call by
            // which the other tests in this file fill the dialog.
            zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_NAME", "VALUE", "Seal set, EPDM"});
        },
        "cmdOK");
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(funcs.get(), "Update")));
    EXPECT_TRUE(sent().contains("UpdateObj")) << sent().join(",").toStdString();
    zyl::XmlDocument reply;
    // The component keeps the server's reply to the save. Reading the name from it shows that the
    // server accepted the value, which the true answer alone would not.
    ASSERT_TRUE(reply.loadXML(zyl::vbText(zyl::GetProperty(funcs.get(), "LastResult"))));
    EXPECT_EQ(reply.selectSingleNode("//ITEM.ITEM_NAME").text(), "Seal set, EPDM");
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());

    // The display sends no update.
    clearSent();
    // An empty action: the dialog is just closed with Cancel.
    chgTestOnAttributes({}, "cmdCancel");
    zyl::CallByName(funcs.get(), "Display");
    EXPECT_FALSE(sent().contains("UpdateObj"));

    // A released object: the server's refusal is shown, the dialog stays open until cancelled.
    select(*ws, {rowOf(*ws, "P-1200")});
    clearSent();
    // The released object is refused after OK and the dialog stays, so a second button closes it.
    // Update then answers False although the request was sent.
    chgTestOnAttributes(
        [](QObject* control) { zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_NAME", "VALUE", "Other"}); },
        "cmdOK", "cmdCancel");
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(funcs.get(), "Update")));
    EXPECT_TRUE(sent().contains("UpdateObj"));
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_TRUE(boxes().last().text.endsWith("does not change.")) << "the server's sentence: " << boxes().last().text.toStdString();
}

TEST_F(WorkspaceChangesTest, SeveralObjectsUpdatedAtOnceTheReleasedOnesNamed) {
    auto ws = opened();
    const std::shared_ptr<QObject> funcs = zyl::CreateObject("zylfuncobjs.Iclsfuncobjs");
    zyl::SetProperty(funcs.get(), "CallingClass", zyl::vbObject(ws.get()));
    // The first entry holds the key names and each further one the values of an object, so three
    // entries mean two objects and two methods in the carrier.
    zyl::Collection selection;
    selection.Add(chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    selection.Add(chgTestArr({"P-1000", "B"}));
    selection.Add(chgTestArr({"P-1200", "A"}));
    chgTestOnAttributes(
        [](QObject* control) {
            // The action runs inside a timer's slot, and an exception must not pass through Qt's
            // event loop. It is turned into a test failure here, and the helper goes on to click
            // the button.
            try {
                zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_NAME", "VALUE", "Common name"});
                // The row counts as changed by the user.
                auto* grid = control->findChild<zyl::FlexGrid*>();
                ASSERT_NE(grid, nullptr);
                zyl::FlexGridModel* g = grid->model();
                for (int r = 1; r < g->Rows(); ++r)
                    if (g->TextMatrix(r, g->ColIndex("ATTR_NAME")) == "ITEM.ITEM_NAME")
                        g->setTextMatrix(r, g->ColIndex("UI_UPDATED"), "1");
            } catch (const zyl::VbError& e) {
                ADD_FAILURE() << e.description().toStdString();
            }
        },
        "cmdOK");
    // The arguments are a named list because the fourth is an output: the component writes its
    // result into it, and the last check reads it there.
    QVariantList args{"ITEM", QVariant(), zyl::vbCollection(selection), QString()};
    const bool done = zyl::CBool(zyl::CallByName(funcs.get(), "UpdateMultiObjects", args));
    ASSERT_TRUE(sent().contains("MultiMethodsRequest")) << sent().join(",").toStdString();
    // True although one of the two objects was refused: one success is enough, and the box names
    // the other.
    EXPECT_TRUE(done);
    const QString body = QString::fromUtf8(lastBody("MultiMethodsRequest"));
    EXPECT_EQ(body.count("UpdateCollectionObjectsWC"), 2);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("P-1200 A")) << boxes().at(0).text.toStdString();
    EXPECT_FALSE(boxes().at(0).text.contains("P-1000 B")) << boxes().at(0).text.toStdString();
    EXPECT_TRUE(zyl::vbText(args.at(3)).contains("Common name"));
}


TEST_F(WorkspaceChangesTest, TheLinePageStoresOnlyTheChangedFieldsOfTheLine) {
    auto ws = opened();
    const std::shared_ptr<QObject> page = zyl::CreateObject("zylitemlink.ctlitemlink");
    // Builds the page's parameters anew for each case, always from the same line: find number 20,
    // quantity 1. The comm wrapper comes from the workspace, so the page's requests pass through
    // the relay as well.
    const auto buffer = [&ws, this] {
        zyl::Collection b;
        b.Add(chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"}), "ARR_PARENT_KEYS");
        b.Add(chgTestArr({"P-1000", "B"}), "ARR_PARENT_VALUES");
        b.Add(chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"}), "ARR_CHILD_KEYS");
        b.Add(chgTestArr({"P-1200", "A"}), "ARR_CHILD_VALUES");
        b.Add(chgTestTable({{"ITEM.ITEM_KEY", "P-1200"}, {"CHILD_LINKS.FIND_NO", "20"}, {"CHILD_LINKS.QUANTITY", "1"},
                            {"CHILD_LINKS.AS_REQUIRED", "No"}}),
              "ARR_CHILD_LINK_DATA");
        b.Add(zyl::vbObject(ws->ZYLCommWrapper()), "COMM_OBJ");
        b.Add(zyl::vbObject(m_host.get()), "HOST_OBJ");
        b.Add("UPDATE", "PRM_MODE");
        b.Add("ITEM", "BASE_OBJECT");
        b.Add("CHILD_LINKS", "LINK_TYPE");
        b.Add("ITEM", "LINKED_OBJECT");
        return zyl::vbCollection(b);
    };
    // The page names its input fields after the attributes. A field that is not there gives null,
    // which one of the checks below relies on.
    const auto edit = [&page](const QString& name) { return page->findChild<QLineEdit*>(name); };
    // A default-constructed QLocale is the current default, kept here to be put back after the
    // cases.
    const QLocale before;
    // In German the comma separates decimals: the typed "1,5" must travel as 1.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* name;
        QList<QPair<QString, QString>> typed;
        bool answer;
        bool sends;
        const char* link;     // the LINK1 element sent
        const char* params;   // the parameters sent
        const char* message;  // part of the box shown
    } cases[] = {
        {"nothing changed", {}, true, false, "", "", ""},
        {"a quantity in the user's form", {{"CHILD_LINKS.QUANTITY", "1,5"}}, true, true,
         "<LINK1  ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>20</CHILD_LINKS.FIND_NO><CHILD_LINKS.QUANTITY>1.5</CHILD_LINKS.QUANTITY> </LINK1>",
         "", ""},
        {"not a number", {{"CHILD_LINKS.QUANTITY", "abc"}}, false, false, "", "", "abc"},
        {"a find number taken", {{"CHILD_LINKS.FIND_NO", "10"}}, false, true,
         "<LINK1  ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>20</CHILD_LINKS.FIND_NO> </LINK1>", "<NEW_FIND_NO>10</NEW_FIND_NO>",
         "The find number 10 is already used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::scriptedDialogs().clear();
        clearSent();
        // Each case starts the page again from the same parameters, so what was typed in the case
        // before is gone. The fields are looked up anew each time and not kept across this call.
        zyl::CallByName(page.get(), "PageInit", {buffer()});
        ASSERT_NE(edit("CHILD_LINKS.QUANTITY"), nullptr);
        EXPECT_EQ(edit("ITEM.ITEM_KEY"), nullptr);  // only the line's own fields
        // The field shows 1 even after an earlier case stored 1.5 on the server: the page fills
        // itself from the parameters it was given, not from a query.
        EXPECT_EQ(edit("CHILD_LINKS.QUANTITY")->text(), "1");
        for (const auto& [field, text] : c.typed) edit(field)->setText(text);
        // DialogReady checks the input, sends what changed and answers whether the dialog may
        // close. Nothing changed gives true without a request; "abc" gives false without a
        // request; a taken find number gives false after the server's refusal.
        EXPECT_EQ(zyl::CBool(zyl::CallByName(page.get(), "DialogReady")), c.answer);
        EXPECT_EQ(sent().contains("UpdateLinkWithoutConnection"), c.sends);
        if (c.sends) {
            const QString body = QString::fromUtf8(lastBody("UpdateLinkWithoutConnection"));
            // The LINK1 element identifies the line by its old find number 20 and adds a changed
            // quantity. A new find number travels apart as the parameter NEW_FIND_NO, because the
            // server could not find the line under 10.
            EXPECT_TRUE(body.contains(QString::fromLatin1(c.link))) << body.toStdString();
            EXPECT_EQ(body.contains("<NEW_FIND_NO>"), QString::fromLatin1(c.params).size() > 0) << body.toStdString();
            EXPECT_TRUE(body.contains(QString::fromLatin1(c.params))) << body.toStdString();
        }
        if (*c.message) {
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_TRUE(boxes().at(0).text.contains(QString::fromLatin1(c.message))) << boxes().at(0).text.toStdString();
        } else {
            EXPECT_TRUE(boxes().isEmpty()) << boxes().at(0).text.toStdString();
        }
    }
    QLocale::setDefault(before);
    // The stored line: quantity 1.5 at find number 20.
    clearSent();
    // Of the cases, just the quantity was stored; the attempt at find number 10 left the line at
    // 20. The query therefore finds the line there with 1.5.
    const QVariant data = ws->getChildLinkData(chgTestTable({{"CHILD_LINKS.FIND_NO", "20"}}), chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"}),
                                               chgTestArr({"P-1000", "B"}), chgTestArr({"CHILD_LINKS.FIND_NO"}), chgTestArr({"20"}));
    bool stored = false;
    for (const auto& column : chgTestColumns(data)) stored |= column == QPair<QString, QString>{"CHILD_LINKS.QUANTITY", "1.5"};
    EXPECT_TRUE(stored);
}


TEST_F(WorkspaceChangesTest, KeywordsChosenAreLinkedToEverySelectedObjectDuplicatesNamed) {
    auto ws = opened();
    // Two objects and two chosen keywords give four links, and the scripted reply has one method
    // answer for each.
    select(*ws, {rowOf(*ws, "P-1100"), rowOf(*ws, "P-1200")});
    // The server answers the carrier: the second link (P-1100 - SEAL... as sent) exists.
    const QString carrier = "<Response><ResultCode>WARNING</ResultCode><Messages></Messages><MethodResponses>%1</MethodResponses></Response>";
    // One method answer of the scripted carrier. They all bear the same MethodID, so the id cannot
    // tell one link from another; what is left is their order.
    const auto method = [](const QString& code, const QString& message) {
        return "<MethodResponse><MethodID>1</MethodID><Name>CreateLink</Name><ResultCode>" + code + "</ResultCode><Messages>" +
               (message.isEmpty() ? QString() : "<Message><Code>S-040201-LINK-EXISTS</Code><Description>" + message + "</Description></Message>") +
               "</Messages><DeResult></DeResult></MethodResponse>";
    };
    // The fourth answer is the refused one. It belongs to the last object with the last keyword,
    // and the box must read "P-1200 - SEAL" although the scripted description speaks of P-1220:
    // the pair comes from what was sent.
    script("MultiMethodsRequest", carrier.arg(method("OK", "") + method("OK", "") + method("OK", "") +
                                              method("ERROR", "S-040201-LINK-EXISTS: ITEM P-1220 is already linked"))
                                      .toUtf8());
    QStringList offered;
    // Notes the keywords offered before choosing two of them by text. The list is captured by
    // reference, which holds because the command returns only after the dialog has closed.
    zyltest::whenModalShown([&offered](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>("lstKeywords");
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) {
            offered << list->item(i)->text();
            list->item(i)->setSelected(list->item(i)->text() == "ATEX" || list->item(i)->text() == "SEAL");
        }
        dialog->accept();
    });
    ws->associateKeyword();
    EXPECT_EQ(offered, (QStringList{"ATEX", "PUMP", "SEAL"}));
    ASSERT_TRUE(sent().contains("SelkoQuery"));
    const QString body = QString::fromUtf8(lastBody("MultiMethodsRequest"));
    // The inner requests are escaped inside the carrier, so the names to count are escaped too.
    EXPECT_EQ(body.count("&lt;Name&gt;CreateLink&lt;/Name&gt;"), 4) << body.toStdString();
    // The master of each object: its first key only.
    EXPECT_TRUE(body.contains("&lt;PARENT_OBJECT ID=&quot;ITEM&quot; TYPE=&quot;&quot;&gt;&lt;ITEM.ITEM_KEY&gt;P-1200&lt;/ITEM.ITEM_KEY&gt;&lt;/PARENT_OBJECT&gt;"))
        << body.toStdString();
    EXPECT_FALSE(body.contains("ITEM.REVISION"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("P-1200 - SEAL: " + res("MSG_KEYWORD_ALREADY_LINKED"))) << boxes().at(0).text.toStdString();

    // Cancelled: nothing linked.
    clearSent();
    zyltest::scriptedDialogs().clear();
    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    ws->associateKeyword();
    EXPECT_FALSE(sent().contains("MultiMethodsRequest"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WorkspaceChangesTest, UpdateOnTheRootSavesTheNameAndTheEffectiveDateFollowsTheReply) {
    auto ws = opened();
    select(*ws, {1});
    // A leftover from an earlier create, planted here. The command must remove it, or a later
    // reader could take it for a new result.
    ws->SetWorkspaceParam("LAST_CREATE_OBJ_RESULT", "x");
    chgTestOnAttributes(
        [](QObject* control) {
            // The date is changed together with the name, so one save tests both: the name has to
            // appear in the tree's root row and the date in the workspace's configuration.
            zyl::CallByName(control, "SetAttributeProperty", {"ITEM.DATE_EFF_FROM", "VALUE", "03/01/2025"});
            zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_NAME", "VALUE", "Seal set, EPDM"});
        },
        "cmdOK");
    ws->Update();
    EXPECT_TRUE(sent().contains("UpdateObj"));
    EXPECT_TRUE(sent().contains("SelkoQueryEffectiveTree"));
    EXPECT_FALSE(ws->Buffer().Exists("LAST_CREATE_OBJ_RESULT"));
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    EXPECT_EQ(g->TextMatrix(1, g->ColIndex("ITEM.ITEM_NAME")), "Seal set, EPDM");
    EXPECT_EQ(ws->configuration()->getEffectivityDateValue(), "03/01/2025");
    // No box is expected. Should one come up, its text is reported, which says more than a wrong
    // count.
    for (const auto& box : boxes()) ADD_FAILURE() << box.text.toStdString();

    // On a child the date stays; a released child is refused with the server's text.
    select(*ws, {rowOf(*ws, "P-1200")});
    clearSent();
    chgTestOnAttributes(
        [](QObject* control) { zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_NAME", "VALUE", "Other"}); },
        "cmdOK", "cmdCancel");
    // The save is refused, so there is no reload, and the effectivity date is still the one that
    // the root's save set.
    ws->Update();
    EXPECT_FALSE(sent().contains("SelkoQueryEffectiveTree"));
    EXPECT_EQ(ws->configuration()->getEffectivityDateValue(), "03/01/2025");
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_TRUE(boxes().last().text.endsWith("does not change.")) << "the server's sentence: " << boxes().last().text.toStdString();
}

TEST_F(WorkspaceChangesTest, TheLineOfTheCurrentRowEditedInTheLineDialog) {
    auto ws = opened();
    select(*ws, {rowOf(*ws, "P-1200")});
    QStringList fields;
    // The page is added on the dialog's first activation: wait for its fields.
    auto* poll = new QTimer(chgTestPollOwner.data());
    poll->setInterval(5);
    // Ten seconds for the page to come. Without a limit, a page that fails to load would leave the
    // modal dialog, and with it the test program, waiting.
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    // Tells the tick after the click from those before it; shared, since the slot's copy must keep
    // it from tick to tick.
    auto clicked = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, [poll, &fields, deadline, clicked] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The tick after OK. A dialog that has closed is the good case and just ends the timer.
        if (*clicked) {
            // Still open after OK: the page refused; say why and close it.
            poll->stop();
            poll->deleteLater();
            if (dialog && dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open: "
                              << (boxes().isEmpty() ? std::string() : boxes().last().text.toStdString());
                dialog->reject();
            }
            return;
        }
        auto* quantity = dialog ? dialog->findChild<QLineEdit*>("CHILD_LINKS.QUANTITY") : nullptr;
        auto* loading = dialog ? dialog->findChild<QLabel*>("lblMsg") : nullptr;
        // The fields may already exist while the dialog is still disabled or shows its loading
        // label. Such a page counts as not there yet, so the text is not typed before the page has
        // finished filling itself.
        if (quantity && (!dialog->isEnabled() || (loading && loading->isVisible())))
            quantity = nullptr;  // still loading
        if (!quantity && !deadline->hasExpired())
            return;
        // The time is up. The dialog is rejected so that the blocked command can return and the
        // test ends with a failure.
        if (!quantity) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the line page did not come";
            if (dialog)
                dialog->reject();
            return;
        }
        // Read-only fields get the mark "(shown)", so one comparison checks which fields exist,
        // their order and which of them can be edited.
        for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
            fields << e->objectName() + (e->isReadOnly() ? QStringLiteral(" (shown)") : QString());
        quantity->setText("2");
        *clicked = true;
        // The next tick should find the dialog closed. The longer pause gives OK time for its
        // request; after 5 milliseconds a slow save could be mistaken for a refusal.
        poll->setInterval(200);
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->objectName().compare("CmdOK", Qt::CaseInsensitive) == 0)
                b->click();
    });
    poll->start();
    ws->UpdateLinkToParent();
    // The line's local alternates (a column of the tree, computed by the server) are shown, not
    // edited.
    EXPECT_EQ(fields, (QStringList{"CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY", "CHILD_LINKS.ALTERNATES (shown)",
                                   "CHILD_LINKS.AS_REQUIRED", "CHILD_LINKS.DISPOSITION"}));
    // One request for the line, with its find number 20 and the changed quantity 2; the untouched
    // fields are not sent.
    EXPECT_EQ(sent().count("UpdateLinkWithoutConnection"), 1) << sent().join(",").toStdString();
    const QString body = QString::fromUtf8(lastBody("UpdateLinkWithoutConnection"));
    EXPECT_TRUE(body.contains("<LINK1  ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>20</CHILD_LINKS.FIND_NO>"
                              "<CHILD_LINKS.QUANTITY>2</CHILD_LINKS.QUANTITY> </LINK1>"))
        << body.toStdString();
    EXPECT_TRUE(sent().contains("SelkoQueryEffectiveTree"));
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    // The tree was loaded again after the save, so the row is looked up anew and shows what the
    // server now holds.
    EXPECT_EQ(g->TextMatrix(rowOf(*ws, "P-1200"), g->ColIndex("CHILD_LINKS.QUANTITY")), "2");
    EXPECT_EQ(ws->Buffer().Count(), 1);
    for (const auto& box : boxes()) ADD_FAILURE() << box.text.toStdString();
}


namespace {

// Answers the next modal dialogs in turn: the k-th one shown gets the k-th action.
void chgTestAnswerDialogs(QList<std::function<void(QDialog*)>> actions) {
    auto* poll = new QTimer(chgTestPollOwner.data());
    poll->setInterval(5);
    // Shared, because the list gets shorter from tick to tick while the slot's own captures are
    // constant.
    auto pending = std::make_shared<QList<std::function<void(QDialog*)>>>(std::move(actions));
    auto deadline = std::make_shared<QDeadlineTimer>(20000);
    QObject::connect(poll, &QTimer::timeout, [poll, pending, deadline] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // After 20 seconds the timer gives up without a failure of its own; the checks of the test
        // then show what did not happen.
        if (deadline->hasExpired()) {
            poll->stop();
            poll->deleteLater();
            return;
        }
        // A dialog stays the active one for several ticks. The mark on it makes sure that it uses
        // up one action, and that the next action waits for another dialog.
        if (!dialog || !dialog->isVisible() || dialog->property("chgTestAnswered").toBool())
            return;
        // Marked before the action runs, since the action may close the dialog or start an event
        // loop in which this timer fires again.
        dialog->setProperty("chgTestAnswered", true);
        if (pending->isEmpty()) {
            ADD_FAILURE() << "one dialog more than planned";
            dialog->reject();
            return;
        }
        // The action leaves the list before it is called, so the list already stands at the next
        // one if another dialog opens meanwhile.
        pending->takeFirst()(dialog);
        if (pending->isEmpty()) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

// Makes an action that fills in the target of a copy and accepts. Key and revision are captured by
// value, because the action runs later, when the arguments of this call are gone. If a field is
// missing, the check ends the action and the dialog is not accepted.
std::function<void(QDialog*)> chgTestTarget(const QString& key, const QString& revision) {
    return [key, revision](QDialog* dialog) {
        auto* k = dialog->findChild<QLineEdit*>("ITEM.ITEM_KEY");
        auto* r = dialog->findChild<QLineEdit*>("ITEM.REVISION");
        ASSERT_TRUE(k && r);
        k->setText(key);
        r->setText(revision);
        dialog->accept();
    };
}

}  // namespace

TEST_F(WorkspaceChangesTest, AStructureIsCopiedOntoAWorkInProgressRevision) {
    auto ws = opened();
    select(*ws, {rowOf(*ws, "P-1100"), rowOf(*ws, "P-1200")});
    // A released target is refused and asked again; then the lines go onto P-1300 C.
    chgTestAnswerDialogs({chgTestTarget("P-1200", "A"), chgTestTarget("p-1300", "C")});
    // The first selected object, P-1100, is the source. P-1200 A as target is refused by a box and
    // asked for again; the second answer, typed as "p-1300", is taken and reported as P-1300.
    ws->CopyStructure();
    ASSERT_EQ(boxes().size(), 2) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    EXPECT_EQ(boxes().at(0).text, res("MSG_COPY_STRUCTURE_TARGET_NOT_WIP", {"P-1200 A"}));
    EXPECT_EQ(boxes().at(1).text, res("MSG_COPY_STRUCTURE_REPORT", {"P-1300 C", "10 P-1110, 20 P-1120", ""}));
    EXPECT_EQ(sent().count("MultiMethodsRequest"), 1);
    // P-1100 has two lines, 10 and 20, and they travel as two methods of one carrier. The report
    // lists the same two.
    EXPECT_EQ(QString::fromUtf8(lastBody("MultiMethodsRequest")).count("CreateLinkWithoutConnection"), 2);
    EXPECT_FALSE(sent().contains("SelkoQueryEffectiveTree"));  // the workspace is not refreshed
    // The target holds the lines now.
    const QVariant line = ws->getChildLinkData(chgTestTable({{"CHILD_LINKS.FIND_NO", "20"}}), chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"}),
                                               chgTestArr({"P-1300", "C"}), chgTestArr({"CHILD_LINKS.FIND_NO"}), chgTestArr({"20"}));
    EXPECT_EQ(chgTestColumns(line).size(), 5);  // with the line's alternates, which no line stores

    // Cancelled: nothing copied.
    clearSent();
    zyltest::scriptedDialogs().clear();
    select(*ws, {rowOf(*ws, "P-1100")});
    chgTestAnswerDialogs({[](QDialog* dialog) { dialog->reject(); }});
    ws->CopyStructure();
    EXPECT_FALSE(sent().contains("MultiMethodsRequest"));
    EXPECT_TRUE(boxes().isEmpty());
}


TEST_F(WorkspaceChangesTest, TheServerLinksAKeywordOnceAndAnswersADuplicateWithItsCode) {
    auto ws = opened();
    clsClipboard clipboard;
    const struct {
        const char* item;
        const char* keyword;
        bool duplicate;
    } cases[] = {{"P-1220", "SEAL", true}, {"P-1210", "ATEX", false}, {"P-1210", "ATEX", true}};
    // The cases build on one another: the sample data already links SEAL to P-1220, the second
    // case links ATEX to P-1210, and the third repeats it and meets the link just made. The server
    // is not reseeded in between, and nothing is scripted.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.keyword);
        zyltest::scriptedDialogs().clear();
        clearSent();
        select(*ws, {rowOf(*ws, c.item)});
        ASSERT_TRUE(clipboard.BuildClipboardXml(QString("<SELECT_KEYWORD><KEYWORD ID=\"%1\"/><CATEGORY ID=\"X\"/></SELECT_KEYWORD>").arg(c.keyword),
                                                "ZYL_KEYWORD"));
        ws->AssociateSelectedkeyword();
        EXPECT_EQ(sent().value(0), "CreateLink");
        if (c.duplicate) {
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes().at(0).text, res("LBL_KEYWORDS_ALREADY_ASSOCIATED_THEN_CANNOT_ASSC_KEYWORD",
                                              {res("LBL_ITEM.ITEM_KEY"), c.item, c.keyword, c.keyword}));
            EXPECT_EQ(boxes().at(0).title, res("LBL_KEYWORDS_DUPLICATE_LINK_KEYWORD_TITLE") + " " + c.keyword);
        } else {
            EXPECT_TRUE(boxes().isEmpty()) << boxes().at(0).text.toStdString();
        }
    }
}


TEST_F(WorkspaceChangesTest, TheClassificationShowsTheObjectWithItsCategory) {
    QStringList rows;
    // Collects the attribute names from the first row below the heading and cancels. The list is
    // filled while ShowClassify is blocked in its dialog, so it is complete when the call returns.
    chgTestOnAttributes(
        [&rows](QObject* control) {
            auto* grid = control->findChild<zyl::FlexGrid*>();
            ASSERT_NE(grid, nullptr);
            const zyl::FlexGridModel* g = grid->model();
            for (int r = 1; r < g->Rows(); ++r) rows << g->TextMatrix(r, g->ColIndex("ATTR_NAME"));
        },
        "cmdCancel");
    const std::shared_ptr<QObject> classify = zyl::CreateObject("zylClassifyAttrs.IclsAttributes");
    // The six arguments in the order in which the workspace passes them. They stand in a named
    // list because the first three are taken by reference.
    QVariantList args{"ITEM", chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"}), chgTestArr({"P-2000", "A"}), QString(), QString(), 2};
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(classify.get(), "ShowClassify", args)));
    EXPECT_TRUE(rows.contains("ITEM.CATEGORY_ID")) << rows.join(",").toStdString();
    EXPECT_TRUE(rows.contains("ITEM.ITEM_NAME"));
}


namespace {

// The object functions' own requests against the server, through the workspace's commands:
// a collection of the given roots of `object`, loaded from the server.
class WorkspaceObjectFunctionsTest : public WorkspaceChangesTest {
protected:
    // Opens a collection of any object type: the type's name gives the workspace type ("FORMULA"
    // becomes "FORMULA_COLLECTION"), and each root is written with the key names given. As in
    // opened(), the records are emptied at the end.
    std::unique_ptr<ctlWorkspace> collection(const QString& object, const QStringList& names, const QList<QStringList>& roots) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("7"));
        ws->setHost(m_host.get());
        ws->setSpaceType(object + QStringLiteral("_COLLECTION"));
        QString objects;
        for (const QStringList& root : roots) {
            objects += "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='" + object + "'/><KEYS>";
            // A root with fewer values than names gets empty ones for the rest, since value() does
            // not fail beyond the end.
            for (int i = 0; i < names.size(); ++i) objects += "<" + names.at(i) + " Value='" + root.value(i) + "'/>";
            objects += "</KEYS></ZYL_PDM_OBJECT>";
        }
        EXPECT_TRUE(ws->Load("<ZYL_WORKSPACE_INFO><TYPE>" + object + "_COLLECTION</TYPE><WORKSPACE_MODE></WORKSPACE_MODE>"
                             "<ROOT_OBJECTS>" + objects + "</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>"));
        EXPECT_TRUE(ws->loadData());
        zyltest::scriptedDialogs().clear();
        clearSent();
        return ws;
    }
    // Like rowOf(), with the key column named by the caller, because collections of other objects
    // have no ITEM.ITEM_KEY.
    static int rowIn(ctlWorkspace& ws, const QString& column, const QString& key) {
        const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        const int col = g->ColIndex(column);
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == key)
                return r;
        return -1;
    }
    // Reads the roots the workspace keeps, counted from 1. They are separate from the rows of the
    // grid, so the tests compare both: a delete or a create has to change the two alike.
    static QList<QStringList> rootValues(ctlWorkspace& ws) {
        QList<QStringList> list;
        for (int i = 1; i <= ws.keysValuesList()->Count(); ++i)
            list << chgTestTexts(ws.keysValuesList()->member(i)->Values());
        return list;
    }
};

// The two key names of an item revision, in the order in which the tests list the values.
const QStringList kObjFuncItemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};

}  // namespace

TEST_F(WorkspaceObjectFunctionsTest, DeleteRemovesWhatTheServerDeletedAndNamesTheRefusedOnce) {
    // One work-in-progress item alone: deleted on the server, gone from the roots and the rows.
    {
        auto ws = collection("ITEM", kObjFuncItemKeys, {{"P-1700", "A"}, {"P-1550", "A"}});
        select(*ws, {rowIn(*ws, "ITEM.ITEM_KEY", "P-1700")});
        // The delete asks with an OK button and not with Yes and No; this answer is the planned
        // one.
        zyltest::scriptedDialogs().planButton(zyl::vb::OK);
        ws->DeleteObject();
        // Even a single object is deleted through the carrier, unlike a single unlink, which goes
        // out directly.
        ASSERT_EQ(sent().value(0), "MultiMethodsRequest") << sent().join(",").toStdString();
        const QString body = QString::fromUtf8(lastBody("MultiMethodsRequest"));
        EXPECT_EQ(body.count("&lt;Name&gt;DeleteObj&lt;/Name&gt;"), 1) << body.toStdString();
        EXPECT_TRUE(body.contains("&lt;ITEM.ITEM_KEY&gt;P-1700&lt;/ITEM.ITEM_KEY&gt;&lt;ITEM.REVISION&gt;A&lt;/ITEM.REVISION&gt;"))
            << body.toStdString();
        ASSERT_EQ(boxes().size(), 1);  // the confirmation only
        // The deleted item must leave the roots as well. If it stayed there, the workspace would
        // go on asking for an object that no longer exists.
        EXPECT_EQ(rootValues(*ws), (QList<QStringList>{{"P-1550", "A"}}));
        EXPECT_EQ(rowIn(*ws, "ITEM.ITEM_KEY", "P-1700"), -1);
        EXPECT_GT(rowIn(*ws, "ITEM.ITEM_KEY", "P-1550"), 0);
    }
    // The server holds it no more: a collection naming it shows no row of it.
    {
        // A new workspace that still names the deleted item. It opens all the same and shows a row
        // just for the item the server still has.
        auto again = collection("ITEM", kObjFuncItemKeys, {{"P-1700", "A"}, {"P-1550", "A"}});
        EXPECT_EQ(rowIn(*again, "ITEM.ITEM_KEY", "P-1700"), -1);
        EXPECT_GT(rowIn(*again, "ITEM.ITEM_KEY", "P-1550"), 0);
    }

    // With a released item: the one deleted, the other refused with the server's code, shown
    // once, and kept in the roots and the rows.
    ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed")));
    // P-1700 was deleted above, so the reseed has to come before this collection is opened. P-1100
    // A is the released one of the pair.
    auto ws = collection("ITEM", kObjFuncItemKeys, {{"P-1700", "A"}, {"P-1100", "A"}});
    select(*ws, {rowIn(*ws, "ITEM.ITEM_KEY", "P-1700"), rowIn(*ws, "ITEM.ITEM_KEY", "P-1100")});
    zyltest::scriptedDialogs().planButton(zyl::vb::OK);
    ws->DeleteObject();
    EXPECT_EQ(sent().count("MultiMethodsRequest"), 1);
    EXPECT_EQ(QString::fromUtf8(lastBody("MultiMethodsRequest")).count("&lt;Name&gt;DeleteObj&lt;/Name&gt;"), 2);
    // The confirmation and one report. The report names P-1100 with the server's reason and must
    // not mention P-1700, which was deleted.
    ASSERT_EQ(boxes().size(), 2) << (boxes().size() > 2 ? boxes().at(2).text.toStdString() : std::string());
    EXPECT_EQ(boxes().at(1).title, res("TTL_OBJECTS_NOT_DELETED"));
    EXPECT_TRUE(boxes().at(1).text.contains("P-1100 A: ")) << boxes().at(1).text.toStdString();
    EXPECT_TRUE(boxes().at(1).text.contains("P-1100 A: Item P-1100 A is released, not in work.")) << boxes().at(1).text.toStdString();
    EXPECT_FALSE(boxes().at(1).text.contains("P-1700")) << boxes().at(1).text.toStdString();
    EXPECT_EQ(rootValues(*ws), (QList<QStringList>{{"P-1100", "A"}}));
    EXPECT_EQ(rowIn(*ws, "ITEM.ITEM_KEY", "P-1700"), -1);
    EXPECT_GT(rowIn(*ws, "ITEM.ITEM_KEY", "P-1100"), 0);
    EXPECT_EQ(zyl::mousePointer(), 0);

    // The root of a structure: deleted on the server, and the main pane emptied.
    ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed")));
    // In a structure the deleted object is the root on which the whole tree hangs. What remains is
    // an empty pane without roots, not a tree with a missing first row.
    auto structure = opened("P-1700", "A");
    select(*structure, {1});
    clearSent();
    zyltest::scriptedDialogs().clear();
    zyltest::scriptedDialogs().planButton(zyl::vb::OK);
    structure->DeleteObject();
    EXPECT_EQ(sent().value(0), "MultiMethodsRequest");
    EXPECT_TRUE(structure->mainPane()->TreeIsEmpty());
    EXPECT_EQ(structure->keysValuesList()->Count(), 0);
    EXPECT_EQ(boxes().size(), 1);  // the confirmation only
}

TEST_F(WorkspaceObjectFunctionsTest, ThePluginsDeleteNamesEveryRefusedObjectInFailedObjValues) {
    auto ws = collection("ITEM", kObjFuncItemKeys, {{"P-1700", "A"}, {"P-1100", "A"}, {"P-1600", "A"}});
    // The released objects stand first and last and the deletable one between them, so the result
    // shows that a refusal does not stop the objects after it.
    select(*ws, {rowIn(*ws, "ITEM.ITEM_KEY", "P-1100"), rowIn(*ws, "ITEM.ITEM_KEY", "P-1700"),
                 rowIn(*ws, "ITEM.ITEM_KEY", "P-1600")});
    const std::shared_ptr<QObject> funcs = zyl::CreateObject("zylfuncobjs.Iclsfuncobjs");
    zyl::SetProperty(funcs.get(), "CallingClass", zyl::vbObject(ws.get()));
    // True as soon as one object was deleted; the refused ones are read from FailedObjValues, one
    // array of key values each, in the order of the selection.
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(funcs.get(), "Delete")));
    const zyl::Collection failed = zyl::toCollection(zyl::GetProperty(funcs.get(), "FailedObjValues"));
    QList<QStringList> refused;
    for (int i = 1; i <= failed.Count(); ++i) refused << chgTestTexts(failed.item(i));
    EXPECT_EQ(refused, (QList<QStringList>{{"P-1100", "A"}, {"P-1600", "A"}}));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text.count("is released, not in work."), 2) << boxes().at(0).text.toStdString();

    // Nothing deleted at all: False, and the list of the last call is replaced.
    zyltest::scriptedDialogs().clear();
    select(*ws, {rowIn(*ws, "ITEM.ITEM_KEY", "P-1600")});
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(funcs.get(), "Delete")));
    // One entry and not three: the two refusals of the first call are gone from the list.
    EXPECT_EQ(zyl::toCollection(zyl::GetProperty(funcs.get(), "FailedObjValues")).Count(), 1);
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(WorkspaceObjectFunctionsTest, TheBalanceSetsTheLastLineAndTheWorkspaceShowsIt) {
    const QStringList keys{"FORMULA.FORMULA_ID", "FORMULA.REVISION"};
    auto ws = collection("FORMULA", keys, {{"FR-3", "A"}});
    const int fr3 = rowIn(*ws, "FORMULA.FORMULA_ID", "FR-3");
    ASSERT_GT(fr3, 0);

    // Declined: nothing is changed, nothing refreshed; the pointer is back.
    select(*ws, {fr3});
    // The question must be answered before anything changes. With "No" the reading of the part
    // list is the sole request.
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    ws->QuantitativeCalculations();
    ASSERT_EQ(boxes().size(), 1);
    // The figures belong together: the lines add up to 0.9, which leaves 0.1, and the last line,
    // MT-3, is to become 0.5.
    EXPECT_EQ(boxes().at(0).text, res("MSG_BALANCE_FORMULA", {"FR-3 A", "0.9", "0.1", "MT-3", "0.5"}));
    EXPECT_EQ(sent(), QStringList{"SelkoPartList"});
    EXPECT_EQ(zyl::mousePointer(), 0);

    // Accepted: the last line (MT-3 at 20) set to 0.5 in the line's form, then the refresh.
    for (const char* command : {"QuantitativeCalculations", "calcBalance"}) {
        SCOPED_TRACE(command);
        // The pass before has balanced the formula on the server. Without new sample data the
        // second name would find nothing to do.
        ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed")));
        clearSent();
        zyltest::scriptedDialogs().clear();
        select(*ws, {rowIn(*ws, "FORMULA.FORMULA_ID", "FR-3")});
        zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
        zyl::CallByName(ws.get(), QString::fromLatin1(command));
        // Index 0 is the reading of the part list, so the change of the line is the second
        // request.
        ASSERT_EQ(sent().value(1), "UpdateLinkWithoutConnection") << sent().join(",").toStdString();
        const QString body = QString::fromUtf8(lastBody("UpdateLinkWithoutConnection"));
        EXPECT_TRUE(body.contains("<PARENT_OBJECT ID=\"FORMULA\" TYPE=\"\"><FORMULA.FORMULA_ID>FR-3</FORMULA.FORMULA_ID>"
                                  "<FORMULA.REVISION>A</FORMULA.REVISION></PARENT_OBJECT>"))
            << body.toStdString();
        EXPECT_TRUE(body.contains("<CHILD_LINKS.FIND_NO>20</CHILD_LINKS.FIND_NO><CHILD_LINKS.QUANTITY>0.5</CHILD_LINKS.QUANTITY>"))
            << body.toStdString();
        // More than the reading and the change: what follows is the reload of the collection.
        EXPECT_GT(sent().size(), 2);  // the workspace refreshed after the change
        EXPECT_EQ(boxes().size(), 1) << boxes().last().text.toStdString();
        EXPECT_EQ(zyl::mousePointer(), 0);
        EXPECT_GT(rowIn(*ws, "FORMULA.FORMULA_ID", "FR-3"), 0);

        // The server holds the balanced lines: asked again, the formula adds up.
        clearSent();
        zyltest::scriptedDialogs().clear();
        select(*ws, {rowIn(*ws, "FORMULA.FORMULA_ID", "FR-3")});
        // The same command on the same formula. This time the sum is right, so it says so, asks
        // nothing and changes nothing.
        zyl::CallByName(ws.get(), QString::fromLatin1(command));
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().at(0).text, res("MSG_FORMULA_BALANCED", {"FR-3 A"}));
        EXPECT_EQ(sent(), QStringList{"SelkoPartList"});
    }
}

namespace {

// What the classification dialog shows: each row's attribute name, label and whether it can be
// edited; and the category line above the grid.
struct ClassifyShown {
    // The list keeps the order of the rows, which one test needs to see the category's rows at the
    // end; the two tables give label and editability by name.
    QStringList names;
    QHash<QString, QString> labels, editable;
    QString category;
};

// Makes an action for chgTestOnAttributes that reads the grid into shown and, if a name is given,
// changes the object's name after the reading. shown is captured by reference and must live until
// the dialog has closed.
std::function<void(QObject*)> chgTestReadClassify(ClassifyShown& shown, const QString& newName = QString()) {
    return [&shown, newName](QObject* control) {
        auto* grid = control->findChild<zyl::FlexGrid*>();
        ASSERT_NE(grid, nullptr);
        const zyl::FlexGridModel* g = grid->model();
        for (int r = 1; r < g->Rows(); ++r) {
            const QString name = g->TextMatrix(r, g->ColIndex("ATTR_NAME"));
            shown.names << name;
            shown.labels.insert(name, g->TextMatrix(r, g->ColIndex("LABEL")));
            shown.editable.insert(name, g->TextMatrix(r, g->ColIndex("EDITABLE")));
        }
        // The category line lies outside the attributes control, so it is looked up from the
        // window. If there is no such label, the text stays empty and the comparison in the test
        // fails.
        QWidget* window = qobject_cast<QWidget*>(control)->window();
        if (auto* label = window->findChild<QLabel*>("lblCategory"))
            shown.category = label->text();
        // A picture of the dialog for the eye, taken when the variable names a file and the
        // category shown is FASTENER. No check depends on it.
        if (qEnvironmentVariableIsSet("ZYL_CLASSIFY_SCREENSHOT") && shown.category.contains("FASTENER"))
            window->grab().save(qEnvironmentVariable("ZYL_CLASSIFY_SCREENSHOT"));
        if (!newName.isEmpty())
            zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_NAME", "VALUE", newName});
    };
}

}  // namespace

TEST_F(WorkspaceObjectFunctionsTest, TheClassificationShowsTheCategorysAttributesAndSavesTheObject) {
    // P-2000 A (released, FASTENER): the category's rows from the shipped categories, labelled
    // and read-only, below the object's own; Cancel answers False.
    ClassifyShown shown;
    chgTestOnAttributes(chgTestReadClassify(shown), "cmdCancel");
    const std::shared_ptr<QObject> classify = zyl::CreateObject("zylClassifyAttrs.IclsAttributes");
    QVariantList args{"ITEM", chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"}), chgTestArr({"P-2000", "A"}), QString(), QString(), 2};
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(classify.get(), "ShowClassify", args)));
    EXPECT_TRUE(shown.names.contains("ITEM.ITEM_NAME")) << shown.names.join(",").toStdString();
    const QStringList category{"FASTENER.THREAD", "FASTENER.LENGTH_MM", "FASTENER.PRIORITY"};
    // Guards the next line: three category rows and at least one of the object's own, so that
    // taking the last three makes sense.
    ASSERT_GE(shown.names.size(), 4);
    EXPECT_EQ(shown.names.mid(shown.names.size() - 3), category);
    EXPECT_EQ(shown.labels.value("FASTENER.THREAD"), res("LBL_FASTENER_THREAD"));
    EXPECT_EQ(shown.labels.value("FASTENER.LENGTH_MM"), res("LBL_FASTENER_LENGTH_MM"));
    // The grid holds the flag as text, hence the comparison with "False".
    for (const QString& name : category) EXPECT_EQ(shown.editable.value(name), "False") << name.toStdString();
    EXPECT_EQ(shown.category, res("LBL_CLASSIFY_CATEGORY", {"FASTENER"}));
    EXPECT_FALSE(sent().contains("UpdateObj"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();

    // An object without a category: no rows of one, and the line says so.
    ClassifyShown plain;
    chgTestOnAttributes(chgTestReadClassify(plain), "cmdCancel");
    args = {"ITEM", chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"}), chgTestArr({"P-1550", "A"}), QString(), QString(), 2};
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(classify.get(), "ShowClassify", args)));
    EXPECT_FALSE(plain.names.isEmpty());
    for (const QString& name : plain.names) EXPECT_FALSE(name.startsWith("FASTENER.")) << name.toStdString();
    EXPECT_EQ(plain.category, res("LBL_CLASSIFY_NO_CATEGORY"));

    // Through the workspace on P-2010 A (work in progress, FASTENER): the name changed is saved
    // with one "UpdateObj" that carries no category row, and the workspace refreshes.
    auto ws = collection("ITEM", kObjFuncItemKeys, {{"P-2010", "A"}, {"P-2000", "A"}});
    // Two objects are selected, and the first, P-2010, is the one shown and saved. The request
    // must therefore name P-2010.
    select(*ws, {rowIn(*ws, "ITEM.ITEM_KEY", "P-2010"), rowIn(*ws, "ITEM.ITEM_KEY", "P-2000")});
    ClassifyShown saved;
    chgTestOnAttributes(chgTestReadClassify(saved, "Hex bolt M10, zinc"), "cmdOK");
    ws->UpdateClassifyAttrs();
    EXPECT_TRUE(saved.names.contains("FASTENER.THREAD"));
    ASSERT_EQ(sent().count("UpdateObj"), 1) << sent().join(",").toStdString();
    const QString body = QString::fromUtf8(lastBody("UpdateObj"));
    EXPECT_TRUE(body.contains("<ITEM.ITEM_KEY>P-2010</ITEM.ITEM_KEY>")) << body.toStdString();
    EXPECT_TRUE(body.contains("<ITEM.ITEM_NAME>Hex bolt M10, zinc</ITEM.ITEM_NAME>")) << body.toStdString();
    // The category's rows are for display. If they went out with the object's attributes, the
    // request would carry fields that do not belong to the item.
    EXPECT_FALSE(body.contains("FASTENER")) << body.toStdString();
    // The place of the save in the record: any request after it belongs to the refresh.
    const int update = int(sent().indexOf("UpdateObj"));
    EXPECT_GT(sent().size(), update + 1);  // the refresh after the save
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int nameCol = g->ColIndex("ITEM.ITEM_NAME");
    // Whether the collection shows a name column depends on its configuration, so the row is
    // checked just where the column exists.
    if (nameCol >= 0) {
        EXPECT_EQ(g->TextMatrix(rowIn(*ws, "ITEM.ITEM_KEY", "P-2010"), nameCol), "Hex bolt M10, zinc");
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(zyl::mousePointer(), 0);

    // The released P-2000 A: the server's refusal shown, the dialog kept open until cancelled,
    // nothing refreshed.
    clearSent();
    select(*ws, {rowIn(*ws, "ITEM.ITEM_KEY", "P-2000")});
    ClassifyShown refused;
    chgTestOnAttributes(chgTestReadClassify(refused, "Other"), "cmdOK", "cmdCancel");
    ws->UpdateClassifyAttrs();
    EXPECT_EQ(sent().count("UpdateObj"), 1);
    // The refused save is the last request, so no refresh came after it.
    EXPECT_EQ(sent().last(), "UpdateObj") << sent().join(",").toStdString();
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_TRUE(boxes().last().text.endsWith("does not change.")) << "the server's sentence: " << boxes().last().text.toStdString();
}


namespace {

// What another user does on the server meanwhile: one request of the administrator.
QByteArray chgTestAsAdmin(const QString& method, const QString& objects, const QString& params = QString()) {
    // Goes straight to the server with a session of its own. The relay does not see it, so sent()
    // stays free of it and a scripted reply does not touch it. The raw reply is returned, and
    // callers check it for "OK" before they go on.
    const auto* server = zyltest::HostEnvironment::host().server();
    const QString session = server->login(QStringLiteral("admin"), QStringLiteral("admin-pw"));
    return server->call(pdmtest::request(pdmtest::sessionInfo(session), method, objects.toUtf8(), params.toUtf8()));
}

// The line of `child` below P-1000 B at `findNo`, with the given link values.
QString chgTestLine(const QString& child, const QList<QPair<QString, QString>>& link) {
    // Uses the builder of the unlink, since the server takes child, parent and link values in the
    // same form when a line is changed. The parent is P-1000 B throughout and the child's revision
    // A.
    return ctlWorkspace::unlinkObjectsXml("ITEM", chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"}), chgTestArr({"P-1000", "B"}),
                                          chgTestArr({child, "A"}), link);
}

}  // namespace

TEST_F(WorkspaceChangesTest, SeveralLinesAreUnlinkedWithTheirStoredValuesUnderTheGermanLocale) {
    // The lines 30 and 40 hold a fraction and a thousand: shown "1,5" and "1.000" in German.
    for (const auto& [child, findNo, quantity] :
         {std::tuple{"P-1300", "30", "1.5"}, std::tuple{"P-1400", "40", "1000"}}) {
        // The quantities are stored before the workspace opens, so its tree loads them. Each
        // change names the line by child and find number and gives the new quantity.
        const QByteArray set = chgTestAsAdmin("UpdateLinkWithoutConnection",
                                              chgTestLine(child, {{"CHILD_LINKS.FIND_NO", findNo}, {"CHILD_LINKS.QUANTITY", quantity}}));
        ASSERT_TRUE(set.contains("<ResultCode>OK</ResultCode>")) << set.constData();
    }
    const QLocale before;
    // Set before the workspace opens, so the tree itself is built with German number forms.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto ws = opened();
    select(*ws, {rowOf(*ws, "P-1300"), rowOf(*ws, "P-1400")});
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    ws->UnlinkChildParent();
    // Put back before the first check, because a failed ASSERT leaves the test at once and the
    // default locale applies to the whole program.
    QLocale::setDefault(before);
    ASSERT_EQ(sent().value(0), "MultiMethodsRequest") << sent().join(",").toStdString();
    const QString body = QString::fromUtf8(lastBody("MultiMethodsRequest"));
    EXPECT_EQ(body.count("DeleteLinkWithoutConnection"), 2) << body.toStdString();
    // The request must carry the stored value and not the shown one. "1,5" would not match the
    // stored quantity, and the shown "1.000" read with a decimal point would mean 1 instead of
    // 1000.
    EXPECT_TRUE(body.contains("&lt;CHILD_LINKS.QUANTITY&gt;1.5&lt;/CHILD_LINKS.QUANTITY&gt;")) << body.toStdString();
    EXPECT_TRUE(body.contains("&lt;CHILD_LINKS.QUANTITY&gt;1000&lt;/CHILD_LINKS.QUANTITY&gt;")) << body.toStdString();
    EXPECT_EQ(sent().count("SelkoQueryEffectiveTree"), 1);
    EXPECT_EQ(rowOf(*ws, "P-1300"), -1);
    EXPECT_EQ(rowOf(*ws, "P-1400"), -1);
    ASSERT_EQ(boxes().size(), 1);  // the question only

    // One line alone: the same stored value in the "DeleteLink" of the current row.
    ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed")));
    const QByteArray set = chgTestAsAdmin("UpdateLinkWithoutConnection",
                                          chgTestLine("P-1300", {{"CHILD_LINKS.FIND_NO", "30"}, {"CHILD_LINKS.QUANTITY", "1.5"}}));
    ASSERT_TRUE(set.contains("<ResultCode>OK</ResultCode>")) << set.constData();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto one = opened();
    // A single row takes the other path, "DeleteLink" instead of the carrier, and that path needs
    // the same care with numbers.
    select(*one, {rowOf(*one, "P-1300")});
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    one->UnlinkChildParent();
    QLocale::setDefault(before);
    const QString single = QString::fromUtf8(lastBody("DeleteLink"));
    EXPECT_TRUE(single.contains("<CHILD_LINKS.QUANTITY>1.5</CHILD_LINKS.QUANTITY>")) << single.toStdString();
    EXPECT_EQ(rowOf(*one, "P-1300"), -1);
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(WorkspaceChangesTest, UnlinkingRefusedLinesNamesEachAndShowsWhatTheServerHolds) {
    // One row: the root cannot be unlinked; a line another user removed meanwhile is refused
    // with the server's text and nothing is refreshed.
    {
        auto ws = opened();
        select(*ws, {1});
        ws->UnlinkChildParent();
        // The root alone is refused without a question, as in a selection of several rows, but
        // with a message of its own.
        EXPECT_TRUE(sent().isEmpty());
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().at(0).text, res("MSG_UNABLE_UNLINK_ROOT_ITEM"));

        select(*ws, {rowOf(*ws, "P-1400")});
        // Removed after the tree was loaded, so the workspace still shows the line and sends a
        // request for something that is gone.
        const QByteArray removed = chgTestAsAdmin("DeleteLinkWithoutConnection", chgTestLine("P-1400", {{"CHILD_LINKS.FIND_NO", "40"}}));
        ASSERT_TRUE(removed.contains("<ResultCode>OK</ResultCode>")) << removed.constData();
        zyltest::scriptedDialogs().clear();
        zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
        ws->UnlinkChildParent();
        // The refusal changes nothing on the server's side, and the workspace does not reload: the
        // list holds the single request.
        EXPECT_EQ(sent(), QStringList{"DeleteLink"});
        ASSERT_EQ(boxes().size(), 2);
        EXPECT_TRUE(boxes().at(1).text.startsWith("No CHILD_LINKS link from item P-1000 B to item P-1400 A")) << boxes().at(1).text.toStdString();
        EXPECT_EQ(boxes().at(1).title, res("TITLE_IORLO"));
    }

    // Several rows, a line removed meanwhile among them: the other one is removed, the refused
    // one named in one box, and one refresh shows neither.
    ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed")));
    {
        auto ws = opened();
        select(*ws, {rowOf(*ws, "P-1300"), rowOf(*ws, "P-1400")});
        // The row numbers come from the tree as loaded, and the selection is made first; the
        // removal on the server does not disturb it.
        const QByteArray removed = chgTestAsAdmin("DeleteLinkWithoutConnection", chgTestLine("P-1400", {{"CHILD_LINKS.FIND_NO", "40"}}));
        ASSERT_TRUE(removed.contains("<ResultCode>OK</ResultCode>")) << removed.constData();
        zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
        ws->UnlinkChildParent();
        EXPECT_EQ(sent().value(0), "MultiMethodsRequest");
        ASSERT_EQ(boxes().size(), 2) << boxes().last().text.toStdString();
        EXPECT_TRUE(boxes().at(1).text.startsWith("No CHILD_LINKS link from item P-1000 B to item P-1400 A")) << boxes().at(1).text.toStdString();
        EXPECT_EQ(boxes().at(1).title, res("TITLE_IORLO"));
        // One line did go, so the tree is loaded again. That also clears away P-1400, whose unlink
        // was refused because it had gone before.
        EXPECT_EQ(sent().count("SelkoQueryEffectiveTree"), 1);
        EXPECT_EQ(rowOf(*ws, "P-1300"), -1);
        EXPECT_EQ(rowOf(*ws, "P-1400"), -1);
        EXPECT_GT(rowOf(*ws, "P-1200"), 1);
    }

    // A line of the work-in-progress parent and one of the released P-1100 A below it: one
    // box for the refused one, one refresh, the released parent's line kept.
    ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed")));
    {
        auto ws = opened();
        // The tree shows two levels: P-1120 hangs under P-1100 A, which is released, while P-1300
        // hangs under the root. The two selected lines have different parents, and each is judged
        // by its own.
        const int p1120 = rowOf(*ws, "P-1120");
        ASSERT_GT(p1120, 1) << "the tree shows the lines of P-1100 A";
        select(*ws, {rowOf(*ws, "P-1300"), p1120});
        zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
        ws->UnlinkChildParent();
        ASSERT_EQ(boxes().size(), 2);
        EXPECT_TRUE(boxes().at(1).text.contains("changes only in a work-in-progress revision")) << boxes().at(1).text.toStdString();
        EXPECT_EQ(sent().count("SelkoQueryEffectiveTree"), 1);
        EXPECT_EQ(rowOf(*ws, "P-1300"), -1);
        // The refused line is still there after the reload, because the server kept it.
        EXPECT_GT(rowOf(*ws, "P-1120"), 1);
    }
}

namespace {

// A reply of several methods, each with its code and, when given, one message.
QByteArray chgTestMultiReply(const QString& envelope, const QList<QPair<QString, QString>>& methods) {
    // Takes one pair of code and text for each method. The ids count from 1 in the order of the
    // pairs, and an empty text leaves out the message. The envelope has its own code and no
    // messages, so a test can give it "OK" while a method inside has failed.
    QString body;
    for (int i = 0; i < methods.size(); ++i) {
        const QString messages = methods.at(i).second.isEmpty()
                                     ? QString()
                                     : QStringLiteral("<Message><Code>E-1</Code><Description>%1</Description></Message>")
                                           .arg(methods.at(i).second);
        body += QStringLiteral("<MethodResponse><MethodID>%1</MethodID><Name>DeleteLinkWithoutConnection</Name>"
                               "<ResultCode>%2</ResultCode><Messages>%3</Messages><DeResult></DeResult></MethodResponse>")
                    .arg(i + 1)
                    .arg(methods.at(i).first, messages);
    }
    return QStringLiteral("<Response><ResultCode>%1</ResultCode><Messages></Messages><MethodResponses>%2</MethodResponses>"
                          "</Response>")
        .arg(envelope, body)
        .toUtf8();
}

}  // namespace

// Every code but "OK" and "WARNING" refuses an unlink: the server's text is shown and the
// refused line is not reported as unlinked; the tree is refreshed only when a line went.
TEST_F(WorkspaceChangesTest, AnUnlinkAnsweredWithAnyCodeButASuccessIsARefusal) {
    // One scripted reply with what must follow: the texts shown after the question, and whether
    // the tree is loaded again.
    struct Case {
        const char* what;
        bool several;
        QByteArray reply;
        QStringList shown;  // the boxes after the question: the server's texts as sentences
        bool refreshed;
    };
    // In the first case the envelope says "OK", yet the second method says "ERROR". The box shows
    // "Broken." and the other two lines count as unlinked, so the tree reloads. In the second no
    // line went: three texts in the order of the methods and no reload. An unknown code such as
    // "PENDING" is treated like a failure.
    const Case cases[] = {
        {"one of three lines answered \"ERROR\"", true,
         chgTestMultiReply("OK", {{"OK", ""}, {"ERROR", "broken"}, {"OK", ""}}), {"Broken."}, true},
        {"every line refused, one with an unknown code", true,
         chgTestMultiReply("FAILED", {{"ERROR", "locked"}, {"PENDING", "queued"}, {"FAILED", "gone"}}),
         {"Locked.", "Queued.", "Gone."}, false},
        {"one line answered \"ERROR\"", false, chgTestReply("DeleteLink", "ERROR", "E-2", "DB down"), {"DB down."}, false},
        {"one line answered an unknown code", false, chgTestReply("DeleteLink", "PENDING", "E-3", "not yet"), {"Not yet."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ws = opened();
        if (c.several)
            select(*ws, {rowOf(*ws, "P-1200"), rowOf(*ws, "P-1300"), rowOf(*ws, "P-1400")});
        else
            select(*ws, {rowOf(*ws, "P-1300")});
        // Scripted after opening, under the name the request will have: the carrier for several
        // lines, "DeleteLink" for one. The request for the tree is not scripted and still reaches
        // the server.
        script(c.several ? QStringLiteral("MultiMethodsRequest") : QStringLiteral("DeleteLink"), c.reply);
        zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
        ws->UnlinkChildParent();
        QStringList shown;
        // Starts at 1, because box 0 is the question.
        for (int i = 1; i < boxes().size(); ++i) {
            shown << boxes().at(i).text;
            EXPECT_EQ(boxes().at(i).title, res("TITLE_IORLO"));
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(sent().count("SelkoQueryEffectiveTree"), c.refreshed ? 1 : 0) << sent().join(",").toStdString();
        {
            // The next pass opens a new workspace and must not meet the old script. The block of
            // its own frees the mutex at once, since the relay needs it for the next request.
            QMutexLocker lock(&m_mutex);
            m_scripted.clear();
        }
    }
}

namespace {

// The parameters the line page gets for the line of `child` at `findNo` below P-1000 B.
QVariant chgTestLineBuffer(ctlWorkspace& ws, QObject* host, const QString& child, const QString& findNo) {
    // The names are those under which the page looks for its parameters in PageInit. The line
    // starts with quantity 1, so typing 2 is a change and leads to a request.
    zyl::Collection b;
    b.Add(chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"}), "ARR_PARENT_KEYS");
    b.Add(chgTestArr({"P-1000", "B"}), "ARR_PARENT_VALUES");
    b.Add(chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"}), "ARR_CHILD_KEYS");
    b.Add(chgTestArr({child, "A"}), "ARR_CHILD_VALUES");
    b.Add(chgTestTable({{"CHILD_LINKS.FIND_NO", findNo}, {"CHILD_LINKS.QUANTITY", "1"}}), "ARR_CHILD_LINK_DATA");
    b.Add(zyl::vbObject(ws.ZYLCommWrapper()), "COMM_OBJ");
    b.Add(zyl::vbObject(host), "HOST_OBJ");
    b.Add("UPDATE", "PRM_MODE");
    b.Add("ITEM", "BASE_OBJECT");
    b.Add("CHILD_LINKS", "LINK_TYPE");
    b.Add("ITEM", "LINKED_OBJECT");
    return zyl::vbCollection(b);
}

}  // namespace

TEST_F(WorkspaceChangesTest, TheLinePageSendsWhatTheServerCanFindAndShowsItsRefusal) {
    auto ws = opened();
    const std::shared_ptr<QObject> page = zyl::CreateObject("zylitemlink.ctlitemlink");
    // Types a new quantity and asks the page to finish. A missing field gives false just like a
    // refusal, so the tests also look at the request that was sent.
    const auto changeQuantity = [&page] {
        auto* quantity = page->findChild<QLineEdit*>("CHILD_LINKS.QUANTITY");
        if (!quantity)
            return false;
        quantity->setText("2");
        return zyl::CBool(zyl::CallByName(page.get(), "DialogReady"));
    };

    // A key holding markup characters travels escaped once (the find number is a number:
    // markup in it is refused by the page before anything is sent).
    zyl::CallByName(page.get(), "PageInit", {chgTestLineBuffer(*ws, m_host.get(), "P<&1", "20")});
    // No such item exists, so the server refuses and the page stays. What matters here is the
    // request: the key must arrive as it was, escaped for XML one time.
    EXPECT_FALSE(changeQuantity());
    const QString body = QString::fromUtf8(lastBody("UpdateLinkWithoutConnection"));
    EXPECT_TRUE(body.contains("<ITEM.ITEM_KEY>P&lt;&amp;1</ITEM.ITEM_KEY>")) << body.toStdString();
    // "&amp;amp;" or "&amp;lt;" would be the marks of a second escaping, after which the server
    // would look for another key.
    EXPECT_FALSE(body.contains("&amp;amp;") || body.contains("&amp;lt;")) << body.toStdString();

    // The line removed by another user meanwhile: the server's text, the page stays.
    const QByteArray removed = chgTestAsAdmin("DeleteLinkWithoutConnection", chgTestLine("P-1200", {{"CHILD_LINKS.FIND_NO", "20"}}));
    ASSERT_TRUE(removed.contains("<ResultCode>OK</ResultCode>")) << removed.constData();
    zyltest::scriptedDialogs().clear();
    clearSent();
    // The parameters are built by the test and still describe the line, as those of a tree loaded
    // before the removal would.
    zyl::CallByName(page.get(), "PageInit", {chgTestLineBuffer(*ws, m_host.get(), "P-1200", "20")});
    EXPECT_FALSE(changeQuantity());
    EXPECT_EQ(sent().count("UpdateLinkWithoutConnection"), 1);
    ASSERT_EQ(boxes().size(), 1);
    // The server's sentence; its code ("E-030409") stays for the log.
    EXPECT_TRUE(boxes().at(0).text.startsWith("No CHILD_LINKS link from item P-1000 B")) << boxes().at(0).text.toStdString();
}

TEST_F(WorkspaceChangesTest, ATreeWithoutTheFindNumberCannotNameTheLine) {
    auto ws = opened();
    // The tree's find-number column named otherwise: a tree without it.
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int findCol = g->ColIndex("CHILD_LINKS.FIND_NO");
    ASSERT_GE(findCol, 0);
    // Renames the key of the column and keeps the column itself, so the grid has the same shape
    // and a search for the find number comes back without a result.
    g->setColKey(findCol, "CHILD_LINKS.OTHER");
    clearSent();
    zyltest::scriptedDialogs().clear();
    select(*ws, {rowOf(*ws, "P-1200")});
    ws->UpdateLinkToParent();
    // Without a find number there is no way to say which line is meant, so the command stops
    // before its first query. The box names the missing attribute, and the buffer is left with its
    // one lasting parameter.
    EXPECT_TRUE(sent().isEmpty()) << sent().join(",").toStdString();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("CHILD_LINKS.FIND_NO")) << boxes().at(0).text.toStdString();
    EXPECT_EQ(ws->Buffer().Count(), 1);
}


namespace {

// The name the server holds for an item revision.
QString chgTestNameOnServer(const QString& key, const QString& revision) {
    // Asks as the administrator and past the relay, so the answer is what the server stores and
    // not what the workspace shows, and the record of the test stays as it is. The key goes into
    // the XML unescaped: pass plain item keys.
    const QByteArray reply = chgTestAsAdmin(
        "SelkoQuery",
        "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><ITEM.REVISION></ITEM.REVISION>"
        "<ITEM.ITEM_NAME></ITEM.ITEM_NAME></SELECT_FIELDS><QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>"
        "<CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link></Link><Object>ITEM</Object><Field>ITEM.ITEM_KEY</Field>"
        "<Condition>EQU</Condition><Value>" + key + "</Value></CONDITION0></OBJECTS>");
    zyl::XmlDocument doc;
    if (!doc.loadXML(QString::fromUtf8(reply)))
        return QString();
    // The condition names the key alone, so the reply may have rows of several revisions; the
    // wanted one is picked here. An unreadable reply or an absent revision gives an empty name,
    // which no test expects.
    for (const zyl::XmlNode& row : doc.selectNodes("//rs:data/z:row"))
        if (row.attributes().getNamedItem("ITEM.REVISION").text() == revision)
            return row.attributes().getNamedItem("ITEM.ITEM_NAME").text();
    return QString();
}

}  // namespace

TEST_F(WorkspaceObjectFunctionsTest, SeveralSelectedRowsUpdatedThroughTheGridTheReleasedOneNamed) {
    auto ws = collection("ITEM", kObjFuncItemKeys, {{"P-1550", "A"}, {"P-1600", "A"}, {"P-1700", "A"}});
    select(*ws, {rowIn(*ws, "ITEM.ITEM_KEY", "P-1550"), rowIn(*ws, "ITEM.ITEM_KEY", "P-1600"), rowIn(*ws, "ITEM.ITEM_KEY", "P-1700")});
    chgTestOnAttributes(
        [](QObject* control) {
            zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_NAME", "VALUE", "Seal set, EPDM"});
            auto* grid = control->findChild<zyl::FlexGrid*>();
            ASSERT_NE(grid, nullptr);
            zyl::FlexGridModel* g = grid->model();
            for (int r = 1; r < g->Rows(); ++r)
                if (g->TextMatrix(r, g->ColIndex("ATTR_NAME")) == "ITEM.ITEM_NAME")
                    g->setTextMatrix(r, g->ColIndex("UI_UPDATED"), "1");
        },
        "cmdOK");
    ws->Update();
    // Three objects travel as three methods of one request. The released P-1600 among them does
    // not hold up the other two.
    ASSERT_EQ(sent().count("MultiMethodsRequest"), 1) << sent().join(",").toStdString();
    EXPECT_EQ(QString::fromUtf8(lastBody("MultiMethodsRequest")).count("UpdateCollectionObjectsWC"), 3);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("P-1600 A")) << boxes().at(0).text.toStdString();
    EXPECT_FALSE(boxes().at(0).text.contains("P-1550")) << boxes().at(0).text.toStdString();
    // The server holds the two changed, the released one as it was.
    EXPECT_EQ(chgTestNameOnServer("P-1550", "A"), "Seal set, EPDM");
    EXPECT_EQ(chgTestNameOnServer("P-1700", "A"), "Seal set, EPDM");
    // "Drain plug" is the name from the sample data, so the refused object is untouched.
    EXPECT_EQ(chgTestNameOnServer("P-1600", "A"), "Drain plug");
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int nameCol = g->ColIndex("ITEM.ITEM_NAME");
    if (nameCol >= 0) {
        EXPECT_EQ(g->TextMatrix(rowIn(*ws, "ITEM.ITEM_KEY", "P-1550"), nameCol), "Seal set, EPDM");
        EXPECT_EQ(g->TextMatrix(rowIn(*ws, "ITEM.ITEM_KEY", "P-1600"), nameCol), "Drain plug");
    }
    EXPECT_EQ(zyl::mousePointer(), 0);
}


TEST_F(WorkspaceChangesTest, TheLineOfADocumentStructureIsAskedForAsADocumentsLine) {
    auto ws = std::make_unique<ctlWorkspace>();
    ws->resize(800, 500);
    ws->setKEY(QStringLiteral("1"));
    ws->setHost(m_host.get());
    ws->setSpaceType(QStringLiteral("DOC_STRUCTURE"));
    // opened() builds item structures, so this test opens its document structure by hand, in the
    // same order of calls.
    ASSERT_TRUE(ws->Load("<ZYL_WORKSPACE_INFO><TYPE>DOC_STRUCTURE</TYPE><WORKSPACE_MODE>Released</WORKSPACE_MODE><ROOT_OBJECTS>"
                         "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='DOC'/><KEYS><DOC.DOC_KEY Value='D-100'/><DOC.REVISION Value='A'/></KEYS>"
                         "</ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>"));
    ASSERT_TRUE(ws->loadData());
    clearSent();
    zyltest::scriptedDialogs().clear();
    // The key names given are those of a document, and the object type in the query has to follow
    // from the workspace.
    const QVariant data = ws->getChildLinkData(chgTestTable({{"DOC.DOC_KEY", "D-120"}, {"CHILD_LINKS.FIND_NO", "10"}}),
                                               chgTestArr({"DOC.DOC_KEY", "DOC.REVISION"}), chgTestArr({"D-100", "A"}),
                                               chgTestArr({"CHILD_LINKS.FIND_NO"}), chgTestArr({"10"}));
    ASSERT_EQ(sent(), QStringList{"SelkoQueryLinkWithCondition"});
    const QString body = QString::fromUtf8(lastBody("SelkoQueryLinkWithCondition"));
    EXPECT_TRUE(body.contains("<IN_OBJECT ID=\"DOC\" TYPE=\"\"><DOC.DOC_KEY>D-100</DOC.DOC_KEY>")) << body.toStdString();
    // No trace of an item anywhere in the request. A type taken as "ITEM" by default would make
    // the server look for the parent among the items.
    EXPECT_FALSE(body.contains("ITEM")) << body.toStdString();
    bool quantity = false;
    for (const auto& column : chgTestColumns(data)) quantity |= column == QPair<QString, QString>{"CHILD_LINKS.QUANTITY", "1"};
    EXPECT_TRUE(quantity);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}


TEST_F(WorkspaceObjectFunctionsTest, AKeywordChosenIsLinkedOnTheServer) {
    auto ws = collection("ITEM", kObjFuncItemKeys, {{"P-1550", "A"}});
    select(*ws, {rowIn(*ws, "ITEM.ITEM_KEY", "P-1550")});
    zyltest::whenModalShown([](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>("lstKeywords");
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(list->item(i)->text() == "ATEX");
        dialog->accept();
    });
    ws->associateKeyword();
    // Nothing is scripted here: the link is really made, and the second half of the test depends
    // on that.
    ASSERT_TRUE(sent().contains("MultiMethodsRequest")) << sent().join(",").toStdString();
    ASSERT_EQ(boxes().size(), 1);
    // A successful link is reported too, as object and keyword, so one box is expected and has to
    // be cleared before the next step.
    EXPECT_TRUE(boxes().at(0).text.contains("P-1550 - ATEX")) << "the keyword linked is said: " << boxes().at(0).text.toStdString();
    zyltest::scriptedDialogs().clear();
    EXPECT_EQ(zyl::mousePointer(), 0);

    // The server holds the link: the same keyword again is a duplicate.
    clearSent();
    clsClipboard clipboard;
    ASSERT_TRUE(clipboard.BuildClipboardXml("<SELECT_KEYWORD><KEYWORD ID=\"ATEX\"/><CATEGORY ID=\"X\"/></SELECT_KEYWORD>", "ZYL_KEYWORD"));
    // The other way to link, from the clipboard, run against the same object. That it meets a
    // duplicate proves that the first way stored the link on the server.
    ws->AssociateSelectedkeyword();
    EXPECT_EQ(sent().value(0), "CreateLink");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("LBL_KEYWORDS_ALREADY_ASSOCIATED_THEN_CANNOT_ASSC_KEYWORD",
                                      {res("LBL_ITEM.ITEM_KEY"), "P-1550", "ATEX", "ATEX"}));
}


TEST_F(WorkspaceObjectFunctionsTest, TheCollectionUpdateChangesEveryRootOnTheServer) {
    auto ws = collection("ITEM", kObjFuncItemKeys, {{"P-1550", "A"}, {"P-1700", "A"}});
    select(*ws, {rowIn(*ws, "ITEM.ITEM_KEY", "P-1550")});  // one selected: all roots are updated
    chgTestOnAttributes(
        [](QObject* control) {
            // The ampersand has to survive two levels of escaping, once in the inner request and
            // once in the carrier, and is read back below as a plain character.
            zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_NAME", "VALUE", "Kit & set"});
            auto* grid = control->findChild<zyl::FlexGrid*>();
            ASSERT_NE(grid, nullptr);
            zyl::FlexGridModel* g = grid->model();
            for (int r = 1; r < g->Rows(); ++r)
                if (g->TextMatrix(r, g->ColIndex("ATTR_NAME")) == "ITEM.ITEM_NAME")
                    g->setTextMatrix(r, g->ColIndex("UI_UPDATED"), "1");
        },
        "cmdOK");
    ws->UpdateCollectionObjects();
    ASSERT_EQ(sent().count("MultiMethodsRequest"), 1) << sent().join(",").toStdString();
    // Two methods for two roots, although one row is selected: this command works on the
    // collection and not on the selection.
    EXPECT_EQ(QString::fromUtf8(lastBody("MultiMethodsRequest")).count("UpdateCollectionObjectsWC"), 2);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(chgTestNameOnServer("P-1550", "A"), "Kit & set");
    EXPECT_EQ(chgTestNameOnServer("P-1700", "A"), "Kit & set");
    EXPECT_GT(sent().size(), sent().indexOf("MultiMethodsRequest") + 1);  // the refresh
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int nameCol = g->ColIndex("ITEM.ITEM_NAME");
    if (nameCol >= 0) {
        EXPECT_EQ(g->TextMatrix(rowIn(*ws, "ITEM.ITEM_KEY", "P-1700"), nameCol), "Kit & set");
    }
}


TEST_F(WorkspaceChangesTest, DisplayShowsTheCurrentObjectReadOnly) {
    auto ws = opened();
    select(*ws, {rowOf(*ws, "P-1200")});
    // Starts as true, so the check fails if the dialog never appears and the action never runs.
    bool hasOk = true;
    QStringList editable;
    QString name;
    chgTestOnAttributes(
        [&](QObject* control) {
            QWidget* window = qobject_cast<QWidget*>(control)->window();
            hasOk = window->findChild<QPushButton*>("cmdOK") != nullptr;
            auto* grid = control->findChild<zyl::FlexGrid*>();
            ASSERT_NE(grid, nullptr);
            const zyl::FlexGridModel* g = grid->model();
            for (int r = 1; r < g->Rows(); ++r) {
                // Collects the attributes that could be edited; in the display the list must stay
                // empty.
                if (g->TextMatrix(r, g->ColIndex("EDITABLE")) == "True")
                    editable << g->TextMatrix(r, g->ColIndex("ATTR_NAME"));
                if (g->TextMatrix(r, g->ColIndex("ATTR_NAME")) == "ITEM.ITEM_KEY")
                    name = g->TextMatrix(r, g->ColIndex("VALUE"));
            }
        },
        "cmdCancel");
    ws->Display();
    EXPECT_FALSE(hasOk);
    EXPECT_TRUE(editable.isEmpty()) << editable.join(",").toStdString();
    // The key read from the dialog shows that it displayed the current object, and also that the
    // action ran at all, without which the empty list above would mean nothing.
    EXPECT_EQ(name, "P-1200");
    EXPECT_FALSE(sent().contains("UpdateObj"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(zyl::mousePointer(), 0);
}


TEST_F(WorkspaceObjectFunctionsTest, AnObjectChangedMeanwhileIsSavedOverWithTheDialogsValues) {
    auto ws = collection("ITEM", kObjFuncItemKeys, {{"P-1550", "A"}});
    select(*ws, {rowIn(*ws, "ITEM.ITEM_KEY", "P-1550")});
    // Another user renames it after this user's dialog has read it.
    chgTestOnAttributes(
        [](QObject* control) {
            // The action runs after the dialog has loaded its values and before OK is clicked,
            // which is just the moment at which another user's change goes unnoticed.
            const QByteArray other = chgTestAsAdmin(
                "UpdateObj", "<OBJECTS><IN_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1550</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"
                             "<ITEM.ITEM_NAME>Renamed by admin</ITEM.ITEM_NAME></IN_OBJECT></OBJECTS>");
            EXPECT_TRUE(other.contains("<ResultCode>OK</ResultCode>")) << other.constData();
            zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_NAME", "VALUE", "Seal set, EPDM"});
        },
        "cmdOK");
    ws->Update();
    // One save and no question about the other change: the last one to save wins, and the
    // administrator's name is replaced.
    EXPECT_EQ(sent().count("UpdateObj"), 1) << sent().join(",").toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(chgTestNameOnServer("P-1550", "A"), "Seal set, EPDM");
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int nameCol = g->ColIndex("ITEM.ITEM_NAME");
    if (nameCol >= 0) {
        EXPECT_EQ(g->TextMatrix(rowIn(*ws, "ITEM.ITEM_KEY", "P-1550"), nameCol), "Seal set, EPDM");
    }
}

// Create through the real attributes dialog against the server: the new item with a name full
// of XML's own characters is made with one "CreateObj", joins the roots and reads back unchanged;
// a key the server already holds is refused in the open dialog and nothing is added.
TEST_F(WorkspaceObjectFunctionsTest, CreateMakesTheObjectOnTheServerAndRefusalsAddNothing) {
    // Holds the five characters that XML reserves, so a missing or doubled escaping on the way
    // there or back would change the text.
    const QString name = QStringLiteral("Seal & gasket <DN50> \"x\" 'y'");
    auto ws = collection("ITEM", kObjFuncItemKeys, {{"P-1220", "A"}});
    // Cleared first, so the later check shows that it was the create that marked the workspace as
    // changed.
    ws->setIsDirty(false);
    chgTestOnAttributes(
        [name](QObject* control) {
            zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_KEY", "VALUE", "P-1800"});
            zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_NAME", "VALUE", name});
        },
        "cmdOK");
    ws->Create();
    EXPECT_EQ(sent().count("CreateObj"), 1) << sent().join(",").toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    // The new object is added behind the root that was there. Its revision A was not typed by the
    // test.
    EXPECT_EQ(rootValues(*ws), (QList<QStringList>{{"P-1220", "A"}, {"P-1800", "A"}}));
    EXPECT_GT(rowIn(*ws, "ITEM.ITEM_KEY", "P-1800"), 0);
    EXPECT_TRUE(ws->IsDirty());
    // The result of the create is handed over through the buffer and taken out again, so a later
    // command does not find it.
    EXPECT_FALSE(ws->Buffer().Exists("LAST_CREATE_OBJ_RESULT"));
    EXPECT_EQ(zyl::mousePointer(), 0);
    {
        // Read back from the server by a new collection: the name exactly as typed.
        auto again = collection("ITEM", kObjFuncItemKeys, {{"P-1800", "A"}});
        const zyl::FlexGridModel* g = again->mainPane()->TreeExplorer()->model();
        const int row = rowIn(*again, "ITEM.ITEM_KEY", "P-1800");
        ASSERT_GT(row, 0);
        const int nameCol = g->ColIndex("ITEM.ITEM_NAME");
        ASSERT_GE(nameCol, 0);
        EXPECT_EQ(g->TextMatrix(row, nameCol), name);
    }

    // The key exists: the server's text is shown while the dialog stays open; cancelled,
    // nothing is added and nothing is refreshed.
    clearSent();
    zyltest::scriptedDialogs().clear();
    // Cleared again, this time to see that a refused create leaves it cleared.
    ws->setIsDirty(false);
    chgTestOnAttributes(
        [](QObject* control) {
            zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_KEY", "VALUE", "P-1000"});
            zyl::CallByName(control, "SetAttributeProperty", {"ITEM.ITEM_NAME", "VALUE", "Twice"});
        },
        "cmdOK", "cmdCancel");
    ws->Create();
    // The whole list is compared: one attempt and no reload after the refusal.
    EXPECT_EQ(sent(), QStringList{"CreateObj"});
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("MSG_ERR_ALREADY_EXIST_CONTENT", {"ITEM"}));  // the dialog's text for E-000402
    EXPECT_EQ(rootValues(*ws), (QList<QStringList>{{"P-1220", "A"}, {"P-1800", "A"}}));
    EXPECT_FALSE(ws->IsDirty());
    EXPECT_EQ(ws->Buffer().Count(), 1);
    EXPECT_EQ(zyl::mousePointer(), 0);
}

// The effectivity of an object asked with "GetEffectiveDate" of the server (its day fixed), and
// the three date texts read from the reply; scripted replies for the answers the sample data
// does not give.
TEST_F(WorkspaceChangesTest, TheObjectsEffectivityAndItsDateTexts) {
    auto ws = opened();
    // Sets the server's day, because the date shown for the object follows it. With the real date
    // the expected texts would go out of date.
    ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control(QStringLiteral("today 08/01/2025")));
    // The server's day goes back to today however the test ends.
    struct DayBack {
        // Runs when the test is left, also through a failed ASSERT, and so before TearDown.
        ~DayBack() {
            zyltest::HostEnvironment::host().server()->control("today " + QDate::currentDate().toString("MM/dd/yyyy"));
        }
    } dayBack;
    const QVariant keys = chgTestArr({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    const QVariant values = chgTestArr({"P-1300", "B"});

    struct ModeCase {
        const char* mode;
        const char* sent;
    };
    // The workspace's mode is translated for the server: "Released" is sent as RELEASED, while
    // "Work-in-progress" and an empty mode are both sent as WIP.
    for (const ModeCase& c : {ModeCase{"Released", "RELEASED"}, ModeCase{"Work-in-progress", "WIP"}, ModeCase{"", "WIP"}}) {
        SCOPED_TRACE(c.mode);
        clearSent();
        QString code, reply, error;
        // The last three arguments are outputs: the code, the reply and the error text. The return
        // value says whether the reply can be used.
        EXPECT_TRUE(ws->GetObjEffByKeys("ITEM", keys, values, QString::fromLatin1(c.mode), code, reply, error));
        EXPECT_EQ(code, "OK");
        EXPECT_TRUE(reply.contains("07/01/2025")) << reply.toStdString();
        EXPECT_EQ(sent(), QStringList{"GetEffectiveDate"});
        const QString body = QString::fromUtf8(lastBody("GetEffectiveDate"));
        EXPECT_TRUE(body.contains("<Mode>" + QString::fromLatin1(c.sent) + "</Mode>")) << body.toStdString();
        EXPECT_TRUE(body.contains("<ITEM.ITEM_KEY>P-1300</ITEM.ITEM_KEY>")) << body.toStdString();
    }

    // The three texts from the server's own reply.
    QString shown = "x", from = "x", thru = "x";
    // The three texts go in as "x" and must all be replaced: the day fixed on the server, the
    // start of the effectivity, and "FOREVER" for one without an end.
    ws->formatDateResult("ITEM", "Released", keys, values, shown, from, thru);
    EXPECT_EQ(shown, "08/01/2025");
    EXPECT_EQ(from, "07/01/2025");
    EXPECT_EQ(thru, "FOREVER");

    // Replies the server is scripted to give.
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    // Builds a reply whose DeResult the test writes itself, which chgTestReply does not allow.
    // Code and messages stand in the envelope and in the method alike.
    const auto reply = [](const char* code, const QByteArray& messages, const QByteArray& deResult) {
        return "<Response><ResultCode>" + QByteArray(code) + "</ResultCode><Messages>" + messages +
               "</Messages><MethodResponses><MethodResponse><MethodID>1</MethodID><Name>GetEffectiveDate</Name><ResultCode>" +
               QByteArray(code) + "</ResultCode><Messages>" + messages + "</Messages>" + deResult +
               "</MethodResponse></MethodResponses></Response>";
    };
    const QByteArray warning = "<Message><Code>W-030408</Code><Description>W-030408: a note</Description><Data></Data></Message>";
    // The answer and code expected from GetObjEffByKeys, then the three texts after
    // formatDateResult. The error text has a default, so cases without one can leave it out.
    struct ReplyCase {
        const char* name;
        QByteArray reply;
        bool ok;
        QString code, shown, from, thru;
        QString error = QString();
    };
    const QList<ReplyCase> cases = {
        {"a warning counts as OK",
         reply("WARNING", warning,
               "<DeResult><DATE_DISPLAY>09/01/2025</DATE_DISPLAY><DATE>09/01/2025</DATE><DATE_EFF_FROM>09/01/2025</DATE_EFF_FROM>"
               "<DATE_EFF_THRU>12/31/2025</DATE_EFF_THRU></DeResult>"),
         true, "OK", "09/01/2025", "09/01/2025", "12/31/2025"},
        {"no shown date and no date: today",
         reply("OK", "", "<DeResult><DATE_EFF_FROM>07/01/2025</DATE_EFF_FROM><DATE_EFF_THRU>FOREVER</DATE_EFF_THRU></DeResult>"),
         true, "OK", today, "07/01/2025", "FOREVER"},
        {"an empty shown date: the date",
         reply("OK", "", "<DeResult><DATE_DISPLAY></DATE_DISPLAY><DATE>10/01/2025</DATE><DATE_EFF_FROM>07/01/2025</DATE_EFF_FROM>"
                         "<DATE_EFF_THRU>FOREVER</DATE_EFF_THRU></DeResult>"),
         true, "OK", "10/01/2025", "07/01/2025", "FOREVER"},
        {"no through date: the caller's kept",
         reply("OK", "", "<DeResult><DATE_DISPLAY>08/01/2025</DATE_DISPLAY><DATE_EFF_FROM>07/01/2025</DATE_EFF_FROM></DeResult>"),
         true, "OK", "08/01/2025", "07/01/2025", "caller"},
        {"no from date: the caller's kept, the through date read",
         reply("OK", "", "<DeResult><DATE_DISPLAY>08/01/2025</DATE_DISPLAY><DATE_EFF_THRU>FOREVER</DATE_EFF_THRU></DeResult>"),
         true, "OK", "08/01/2025", "caller", "FOREVER"},
        {"refused: nothing changed",
         reply("FAILED", "<Message><Code>E-030407</Code><Description>E-030407: no such object</Description><Data></Data></Message>", ""),
         false, "ERROR", "caller", "caller", "caller", "E-030407: no such object"},

    };
    // Both functions ask the server on their own, so the script has to answer twice; it stays in
    // place until the next case replaces it.
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        script("GetEffectiveDate", c.reply);
        QString code, text, error;
        EXPECT_EQ(ws->GetObjEffByKeys("ITEM", keys, values, "Released", code, text, error), c.ok);
        EXPECT_EQ(code, c.code);
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        }
        // "caller" marks a text that the function left alone. With DATE_DISPLAY empty and DATE
        // 10/01/2025 the first becomes 10/01/2025; with no DATE_EFF_FROM the second is still
        // "caller"; after a refusal all three are.
        QString s = "caller", f = "caller", t = "caller";
        ws->formatDateResult("ITEM", "Released", keys, values, s, f, t);
        EXPECT_EQ(s, c.shown);
        EXPECT_EQ(f, c.from);
        EXPECT_EQ(t, c.thru);
    }
    // Neither function shows a box, not even for the refused reply: the error goes back to the
    // caller as text.
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

#include "WorkspaceChangesTest.moc"
