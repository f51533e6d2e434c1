// The trace log: written only into a file that exists, as one TRACE record per call.
#include "modLog.h"

#include "TestSupport.h"
#include "modEnvironment.h"
#include "xml/Xml.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Drives modLog::WriteTrace against a trace file in a temporary application data tree and reads
// the result back. A test first puts the file into a starting state (missing, empty, not XML,
// another root, or an existing log), then writes records, then checks either the parsed document
// or the raw bytes. SetUp redirects the tree before it asks for the path, and it fixes the default
// locale to German so that the short date has a known form. TearDown undoes both. The last test
// needs none of this and works on an XML document in memory.
class modLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs. That is harmless, as
        // resetting an empty optional does nothing and m_savedLocale was already built from the
        // default locale.
        ASSERT_TRUE(m_dir.isValid());
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        // Must be read before setDefault, or TearDown would put German back instead of the locale
        // the process had.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Asked for only after the scope is in place, since the path lies in the redirected
        // temporary folder.
        m_path = modLog::GetTraceFilePath();
    }
    void TearDown() override {
        QLocale::setDefault(m_savedLocale);
        m_appData.reset();
    }
    // Parses the file as it is on disk now, so each call shows the latest state. It uses EXPECT
    // because the ASSERT macros return without a value, which a function returning a document
    // cannot do. After a failed load the caller therefore still goes on with the document it gets.
    zyl::XmlDocument readLog() {
        zyl::XmlDocument doc;
        EXPECT_TRUE(doc.load(m_path)) << doc.parseError().toStdString();
        return doc;
    }

    QTemporaryDir m_dir;
    // Optional so that the scope starts in SetUp, once m_dir is known to be valid, and ends in
    // TearDown rather than with the fixture.
    std::optional<zyltest::AppDataScope> m_appData;
    QLocale m_savedLocale;
    QString m_path;
};

TEST_F(modLogTest, TheFileIsZyltraceLogInTheTemporaryFolder) {
    EXPECT_EQ(m_path, modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")) + QStringLiteral("zyltrace.log"));
    EXPECT_TRUE(m_path.startsWith(m_dir.path()));
}

TEST_F(modLogTest, WithoutTheFileNothingIsWrittenOrCreated) {
    modLog::WriteTrace(QStringLiteral("Start Save Workspace"), QStringLiteral("zylsp"),
                       QStringLiteral("ctlworkspace.ctl"), QStringLiteral("SaveWorkSpace"));
    // The file's existence is the switch for tracing: a call without it must not turn tracing on
    // by creating it.
    EXPECT_FALSE(QFileInfo::exists(m_path));
}

TEST_F(modLogTest, AnEmptyFileBecomesALogWithOneRecordOfSixAttributesInOrder) {
    zyltest::writeFile(m_path, QByteArray());
    // The date is taken on both sides of the call, because a run over midnight may stamp the
    // record with either day.
    const QDate before = QDate::currentDate();
    modLog::WriteTrace(QStringLiteral("Start Save Workspace"), QStringLiteral("zylsp"),
                       QStringLiteral("ctlworkspace.ctl"), QStringLiteral("SaveWorkSpace"));
    const QDate after = QDate::currentDate();

    const zyl::XmlDocument doc = readLog();
    const zyl::XmlNode root = doc.documentElement();
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(root.nodeName(), QStringLiteral("ZYL_TRACE_LOG"));
    EXPECT_EQ(root.attributes().length(), 0);
    const zyl::XmlNodeList traces = root.childNodes();
    // Fatal, because the checks below read item 0.
    ASSERT_EQ(traces.length(), 1);
    const zyl::XmlNode trace = traces.item(0);
    EXPECT_EQ(trace.nodeName(), QStringLiteral("TRACE"));
    EXPECT_FALSE(trace.hasChildNodes());

    const zyl::XmlNamedNodeMap attributes = trace.attributes();
    ASSERT_EQ(attributes.length(), 6);
    const QStringList names{"DATE", "TIME", "COMPONENT", "MODULE", "SUB", "ACTION"};
    // Compares by position, not by lookup, so the order in the file is fixed as well as the set of
    // names.
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(attributes.item(i).nodeName(), names[i]) << i;

    // The user's short date (German here: day first, with dots) and time.
    const QString date = trace.getAttribute(QStringLiteral("DATE"));
    EXPECT_TRUE(date == QLocale().toString(before, QLocale::ShortFormat) ||
                date == QLocale().toString(after, QLocale::ShortFormat))
        << date.toStdString();
    // Only the form of the time is checked, not its value: text that does not parse as HH:mm:ss
    // gives an invalid QTime.
    EXPECT_TRUE(QTime::fromString(trace.getAttribute(QStringLiteral("TIME")), QStringLiteral("HH:mm:ss")).isValid())
        << trace.getAttribute(QStringLiteral("TIME")).toStdString();
    EXPECT_EQ(trace.getAttribute(QStringLiteral("COMPONENT")), QStringLiteral("zylsp"));
    EXPECT_EQ(trace.getAttribute(QStringLiteral("MODULE")), QStringLiteral("ctlworkspace.ctl"));
    EXPECT_EQ(trace.getAttribute(QStringLiteral("SUB")), QStringLiteral("SaveWorkSpace"));
    EXPECT_EQ(trace.getAttribute(QStringLiteral("ACTION")), QStringLiteral("Start Save Workspace"));
}

TEST_F(modLogTest, RecordsAreAppendedInTheOrderWritten) {
    // Starts from a root without an end tag, so the first call has no closing tag to write in
    // front of.
    zyltest::writeFile(m_path, "<ZYL_TRACE_LOG/>");
    modLog::WriteTrace(QStringLiteral("start load workspace"), QStringLiteral("zylsp"), QStringLiteral("m"), QStringLiteral("Load"));
    modLog::WriteTrace(QStringLiteral("end load workspace"), QStringLiteral("zylsp"), QStringLiteral("m"), QStringLiteral("Load"));
    const zyl::XmlNodeList traces = readLog().selectNodes(QStringLiteral("/ZYL_TRACE_LOG/TRACE"));
    ASSERT_EQ(traces.length(), 2);
    EXPECT_EQ(traces.item(0).getAttribute(QStringLiteral("ACTION")), QStringLiteral("start load workspace"));
    EXPECT_EQ(traces.item(1).getAttribute(QStringLiteral("ACTION")), QStringLiteral("end load workspace"));
}

TEST_F(modLogTest, TextThatIsNotXmlIsReplacedByANewLog) {
    // The open "<" keeps this from parsing, unlike a well-formed file with a foreign root, which
    // is left alone.
    zyltest::writeFile(m_path, "trace me <please");
    modLog::WriteTrace(QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("m"), QStringLiteral("s"));
    const zyl::XmlDocument doc = readLog();
    EXPECT_EQ(doc.documentElement().nodeName(), QStringLiteral("ZYL_TRACE_LOG"));
    EXPECT_EQ(doc.selectNodes(QStringLiteral("//TRACE")).length(), 1);
}

TEST_F(modLogTest, AFileWithAnotherRootIsLeftUnchanged) {
    const QByteArray foreign = "<?xml version=\"1.0\"?>\n<OTHER_LOG>\n  <ENTRY/>\n</OTHER_LOG>\n";
    zyltest::writeFile(m_path, foreign);
    modLog::WriteTrace(QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("m"), QStringLiteral("s"));
    // Compares bytes rather than parsed content, so even a rewrite that only changed the layout
    // would fail.
    EXPECT_EQ(zyltest::readFile(m_path), foreign);
}

TEST_F(modLogTest, ValuesAreEscapedAndReadBackUnchanged) {
    zyltest::writeFile(m_path, QByteArray());
    // Holds an ampersand, both angle brackets and both kinds of quote. The check reads the value
    // back through the parser, so it does not fix which escapes are used.
    const QString action = QStringLiteral("R&D <\"quoted\"> 'x'");
    modLog::WriteTrace(action, QStringLiteral("c"), QStringLiteral("m"), QStringLiteral("s"));
    EXPECT_EQ(readLog().selectSingleNode(QStringLiteral("//TRACE")).getAttribute(QStringLiteral("ACTION")), action);
}

TEST_F(modLogTest, ARecordIsAppendedInPlaceKeepingTheFileAsItWasBeforeTheClosingTag) {
    // Each start: the file before the first record, and whether records go in place
    // (the earlier text kept byte for byte) or the file is rewritten whole.
    struct Case {
        const char* name;
        QByteArray start;
        // Records that still count after the first call, not those visible in the start text. The
        // cut-off case shows one record but has 0 here, because text that is not well-formed is
        // replaced. After three calls it holds 3 records, while the first case holds 1 + 3 = 4.
        int recordsBefore;
        bool inPlace;
    };
    const Case cases[] = {
        {"laid out with a declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- trace -->\n<ZYL_TRACE_LOG>\n"
         "  <TRACE DATE=\"1.2.24\" TIME=\"10:00:00\" COMPONENT=\"c\" MODULE=\"m\" SUB=\"s\" ACTION=\"old\"/>\n"
         "</ZYL_TRACE_LOG>\n", 1, true},
        {"as the writer leaves it", "<ZYL_TRACE_LOG><TRACE ACTION=\"old\"/></ZYL_TRACE_LOG>\n", 1, true},
        {"an empty root", "<ZYL_TRACE_LOG></ZYL_TRACE_LOG>", 0, true},
        {"a root without end tag", "<ZYL_TRACE_LOG/>", 0, false},
        {"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ZYL_TRACE_LOG></ZYL_TRACE_LOG>", 0, false},
        {"cut off after a record", "<ZYL_TRACE_LOG><TRACE ACTION=\"old\"/>", 0, false},
    };
    for (const Case& c : cases) {
        zyltest::writeFile(m_path, c.start);
        QByteArray before = c.start;
        // Three rounds, because the first may rewrite the file and the later ones must then cope
        // with what it left.
        for (int i = 1; i <= 3; ++i) {
            modLog::WriteTrace(QStringLiteral("R&D step %1").arg(i), QStringLiteral("zylsp"), QStringLiteral("m"),
                               QStringLiteral("s"));
            const QByteArray after = zyltest::readFile(m_path);
            const zyl::XmlDocument doc = readLog();  // well-formed after every record
            const zyl::XmlNodeList traces = doc.selectNodes(QStringLiteral("/ZYL_TRACE_LOG/TRACE"));
            ASSERT_EQ(traces.length(), c.recordsBefore + i) << c.name;
            const zyl::XmlNode last = traces.item(traces.length() - 1);
            EXPECT_EQ(last.getAttribute(QStringLiteral("ACTION")), QStringLiteral("R&D step %1").arg(i)) << c.name;
            EXPECT_EQ(last.attributes().length(), 6) << c.name;
            EXPECT_EQ(last.attributes().item(0).nodeName(), QStringLiteral("DATE")) << c.name;
            // From the second record on, every case must append in place, including those whose
            // first record was allowed to rewrite the file.
            if (c.inPlace || i > 1) {
                // Splits the earlier text at its last closing tag; the new record may only appear
                // between the two halves. For the empty root the tag starts at offset 15, so the
                // first half is the start tag and the second the end tag. In the laid-out case the
                // second half also holds the final line break.
                const qsizetype closing = before.lastIndexOf("</ZYL_TRACE_LOG>");
                // Fatal, as an offset of -1 would make the two comparisons below meaningless.
                ASSERT_GE(closing, 0) << c.name;
                EXPECT_TRUE(after.startsWith(before.left(closing))) << c.name << ": " << after.constData();
                EXPECT_TRUE(after.endsWith(before.mid(closing))) << c.name << ": the end of the file changed";
            }
            // The next round is measured against the file as this one left it, not against the
            // start text.
            before = after;
        }
    }
}

TEST(modLog, SetAttributeAddsAndReplacesAndNeverRaises) {
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<A B=\"1\"/>")));
    zyl::XmlNode element = doc.documentElement();
    modLog::SetAttribute(element, QStringLiteral("C"), QStringLiteral("x"));
    modLog::SetAttribute(element, QStringLiteral("B"), QStringLiteral("2"));
    // B was set last but keeps its place with the new value, while C is added behind it.
    EXPECT_EQ(element.xml(), QStringLiteral("<A B=\"2\" C=\"x\"/>"));
    // Nothing to put it on, or a name that is no XML name: nothing happens.
    modLog::SetAttribute(zyl::XmlNode(), QStringLiteral("C"), QStringLiteral("x"));
    modLog::SetAttribute(element, QStringLiteral("not a name"), QStringLiteral("x"));
    // The same text as before the two calls, so the refused name left no partial attribute behind.
    EXPECT_EQ(element.xml(), QStringLiteral("<A B=\"2\" C=\"x\"/>"));
}

}  // namespace
