// The link page against the server: its fields from the buffer's link data (the ends
// read-only, a manufacturer's part number open to a new number, dates in the user's form), and
// the link stored with one "UpdateLinkWithoutConnection" on DialogReady, or the server's
// refusal shown.

#include "LinkPage.h"
#include "zylgenlinks.h"

#include "HostEnvironment.h"
#include "PdmTestServer.h"

#include "clsCommWrapper2.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"

#include "TestSupport.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include "clsDate.h"

#include <gtest/gtest.h>

namespace {

// The page's communication wrapper, keeping the requests sent.
class LinkPageRecordingComm : public clsCommWrapper2 {
    Q_OBJECT
public:
    // Notes the request before passing it on, so one that the server refuses counts as sent too.
    // The result code and the messages come back through the reference parameters, filled by the
    // base class.
    Q_INVOKABLE QString SendRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
                                    const QVariant& strServerName = QVariant()) override {
        requests << strRequest;
        return clsCommWrapper2::SendRequest(strRequest, strResultCode, arrMessages, strServerName);
    }
    // Emptied between the steps of a test, so a size of 1 means exactly one request in that step.
    QStringList requests;
};

// Builds the link data in the shape PageInit accepts, names at index 0 and values at index 1:
// eight pairs give columns 0 to 7.
QVariant linkPagePairs(const QList<QPair<QString, QString>>& pairs) {
    zyl::VbArray array = zyl::VbArray::make2(0, 1, 0, int(pairs.size()) - 1);
    for (int k = 0; k < pairs.size(); ++k) {
        array.set(0, k, pairs[k].first);
        array.set(1, k, pairs[k].second);
    }
    return zyl::vbArray(array);
}

// Each test gets a fresh page, a host and a recording wrapper over the real one, so the requests
// are built and answered as in use and can still be read as text.
class LinkPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests store changes on the server, so each one starts from the sample data; without
        // them the rest of the setup has no point and the assertion ends it.
        ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control("reseed"));
        registerZylGenLinksComponent();
        m_object = zyl::CreateObject("zylgenlinks.ctlLinkPage");
        m_page = qobject_cast<zylgenlinks::ctlLinkPage*>(m_object.get());
        ASSERT_NE(m_page, nullptr);
        // The page holds the host through a QPointer, which does not own it, so the fixture has to
        // keep it alive.
        m_host = zyl::CreateObject("zylhostservices.clshostservices");
        m_page->setHost(m_host.get());
        m_page->setComm(&m_comm);
        m_saved = QLocale();
        // In the German form "01/01/2024" is shown as "01.01.2024". The two forms differ, so a
        // conversion left out in either direction makes a test fail.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        zyltest::scriptedDialogs().clear();
    }
    void TearDown() override {
        QLocale::setDefault(m_saved);
        // The tests change the server's links; the next test program part expects the sample.
        EXPECT_TRUE(zyltest::HostEnvironment::host().server()->control("reseed"));
    }

    // The buffer the provider tab hands the manufacturer link of P-1110 A and M-01.
    zyl::Collection manufacturerBuffer(const QString& mpn = QStringLiteral("EM-2200")) {
        zyl::Collection buffer;
        const QVariant link = linkPagePairs({{"ITEM.ITEM_KEY", "P-1110"},
                                             {"ITEM.REVISION", "A"},
                                             {"MANUFACTURERS.FIRM_ID", "M-01"},
                                             {"ITEM_MNFS.MPN", mpn},
                                             {"ITEM_MNFS.PRIORITY", "1"},
                                             {"ITEM_MNFS.DATE_EFF_FROM", "01/01/2024"},
                                             {"ITEM_MNFS.DATE_EFF_THRU", ""},
                                             {"ITEM_MNFS.COMMENTS", "Preferred source"}});
        buffer.Add(link, QStringLiteral("ARR_CHILD_LINK_DATA"));
        buffer.Add(QStringLiteral("UPDATE"), QStringLiteral("MODE_ACTION"));
        // The page reads neither this entry nor "PRM_MODE"; they are here so a test can check that
        // such entries stay out of the request.
        buffer.Add(true, QStringLiteral("PRM_WITHLOGIC"));
        buffer.Add(QStringLiteral("UPDATE"), QStringLiteral("PRM_MODE"));
        // This entry and the two after it decide how the eight rows are sorted: two keys of the
        // item, one key of the manufacturer and five attributes of the link.
        buffer.Add(QStringLiteral("ITEM"), QStringLiteral("BASE_OBJECT"));
        buffer.Add(QStringLiteral("ITEM_MNFS"), QStringLiteral("LINK_TYPE"));
        buffer.Add(QStringLiteral("MANUFACTURERS"), QStringLiteral("LINKED_OBJECT"));
        return buffer;
    }
    const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    zyltest::ScriptedDialogsScope m_dialogs;
    // Declared before m_object and so destroyed after it: the page is gone before the wrapper
    // whose address it was given.
    LinkPageRecordingComm m_comm;
    std::shared_ptr<QObject> m_object;
    std::shared_ptr<QObject> m_host;
    zylgenlinks::ctlLinkPage* m_page = nullptr;
    QLocale m_saved;
};

TEST_F(LinkPageTest, FieldsShowTheLinkWithItsEndsReadOnlyAndDatesInTheUsersForm) {
    zyl::CallByName(m_page, "PageInit", QVariantList{QVariant::fromValue(manufacturerBuffer())});
    EXPECT_EQ(m_page->fieldNames(),
              QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION", "MANUFACTURERS.FIRM_ID", "ITEM_MNFS.MPN", "ITEM_MNFS.PRIORITY",
                           "ITEM_MNFS.DATE_EFF_FROM", "ITEM_MNFS.DATE_EFF_THRU", "ITEM_MNFS.COMMENTS"}));
    // The keys of both ends are locked and the link's own attributes are open, among them the part
    // number, although it identifies the link.
    const struct {
        const char* name;
        bool readOnly;
        const char* shown;
    } fields[] = {{"ITEM.ITEM_KEY", true, "P-1110"},          {"MANUFACTURERS.FIRM_ID", true, "M-01"},
                  {"ITEM_MNFS.MPN", false, "EM-2200"},        {"ITEM_MNFS.PRIORITY", false, "1"},
                  {"ITEM_MNFS.DATE_EFF_FROM", false, "01.01.2024"}, {"ITEM_MNFS.DATE_EFF_THRU", false, ""},
                  {"ITEM_MNFS.COMMENTS", false, "Preferred source"}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        QLineEdit* edit = m_page->field(QString::fromLatin1(f.name));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->isReadOnly(), f.readOnly);
        EXPECT_EQ(edit->text(), f.shown);
    }
    // A buffer without link data gives no fields.
    zyl::Collection empty;
    // The page still has eight fields from the first call, so this also checks that a new PageInit
    // removes the old ones.
    m_page->PageInit(empty);
    EXPECT_TRUE(m_page->fieldNames().isEmpty());
}

TEST_F(LinkPageTest, ReadyStoresTheLinkOnceOrShowsTheRefusal) {
    m_page->PageInit(manufacturerBuffer());
    m_page->field("ITEM_MNFS.PRIORITY")->setText("5");
    // Typed in the user's form; the request below must carry it as "12/31/2030".
    m_page->field("ITEM_MNFS.DATE_EFF_THRU")->setText("31.12.2030");
    m_page->field("ITEM_MNFS.COMMENTS")->setText("A & <B>");
    EXPECT_TRUE(m_page->DialogReady());
    ASSERT_EQ(m_comm.requests.size(), 1);
    const QString request = m_comm.requests.first();
    EXPECT_TRUE(request.contains("<Name>UpdateLinkWithoutConnection</Name>"));
    // The attributes follow the order of the rows in the buffer. The start date was not edited,
    // yet it makes the round trip from "01/01/2024" to "01.01.2024" and back. The text is compared
    // literally, so the two blanks after LINK1 matter.
    EXPECT_TRUE(request.contains("<LINK1  ID=\"ITEM_MNFS\"><ITEM_MNFS.MPN>EM-2200</ITEM_MNFS.MPN>"
                                 "<ITEM_MNFS.PRIORITY>5</ITEM_MNFS.PRIORITY>"
                                 "<ITEM_MNFS.DATE_EFF_FROM>01/01/2024</ITEM_MNFS.DATE_EFF_FROM>"
                                 "<ITEM_MNFS.DATE_EFF_THRU>12/31/2030</ITEM_MNFS.DATE_EFF_THRU>"
                                 "<ITEM_MNFS.COMMENTS>A &amp; &lt;B&gt;</ITEM_MNFS.COMMENTS>"))
        << request.toStdString();
    EXPECT_FALSE(request.contains("PRM_WITHLOGIC")) << "the page's own parameters stay out of the request";
    EXPECT_FALSE(request.contains("NEW_MPN")) << "the part number kept";
    EXPECT_TRUE(boxes().isEmpty());

    // A new part number: the link named by the old one, the new one a parameter of its own;
    // an empty one is refused with a sentence before anything is sent.
    m_comm.requests.clear();
    // Builds the fields anew from the buffer, which drops the edits of the first step and makes
    // "EM-2200" the original number again.
    m_page->PageInit(manufacturerBuffer());
    // Blanks are trimmed to an empty value. It differs from "EM-2200", so it counts as a
    // renumbering, and one without a number is refused.
    m_page->field("ITEM_MNFS.MPN")->setText("  ");
    EXPECT_FALSE(m_page->DialogReady());
    EXPECT_TRUE(m_comm.requests.isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.contains("needs a value")) << boxes().first().text.toStdString();
    zyltest::scriptedDialogs().clear();
    // The page kept its original number through the refusal, so the new one can be typed without
    // another PageInit. The angle brackets check that the parameter is encoded.
    m_page->field("ITEM_MNFS.MPN")->setText("EM-23<00>");
    EXPECT_TRUE(m_page->DialogReady());
    ASSERT_EQ(m_comm.requests.size(), 1);
    EXPECT_TRUE(m_comm.requests.first().contains("<ITEM_MNFS.MPN>EM-2200</ITEM_MNFS.MPN>")) << m_comm.requests.first().toStdString();
    EXPECT_TRUE(m_comm.requests.first().contains("<PARAMS><NEW_MPN>EM-23&lt;00&gt;</NEW_MPN></PARAMS>"))
        << m_comm.requests.first().toStdString();
    EXPECT_TRUE(boxes().isEmpty());

    // A link the server does not find: its message, False, the edits kept.
    m_comm.requests.clear();
    // The number is not edited here, so "NO-SUCH" itself names the link and the request is well
    // formed; only the server can turn it down.
    m_page->PageInit(manufacturerBuffer(QStringLiteral("NO-SUCH")));
    m_page->field("ITEM_MNFS.PRIORITY")->setText("9");
    EXPECT_FALSE(m_page->DialogReady());
    // One request went out, which shows that the refusal came from the server and not from a check
    // of the page.
    EXPECT_EQ(m_comm.requests.size(), 1);
    ASSERT_EQ(boxes().size(), 1);
    // The server's sentence; its code stays for the log.
    EXPECT_FALSE(boxes().first().text.contains("E-030409")) << boxes().first().text.toStdString();
    EXPECT_TRUE(boxes().first().text.endsWith(QLatin1Char('.'))) << boxes().first().text.toStdString();
    EXPECT_EQ(m_page->field("ITEM_MNFS.PRIORITY")->text(), "9");

    // A date the page cannot read: refused before anything is sent.
    zyltest::scriptedDialogs().clear();
    m_comm.requests.clear();
    // The page is not initialised again, so it still shows the link the server refused. That does
    // not matter, as the date stops DialogReady before it sends.
    m_page->field("ITEM_MNFS.DATE_EFF_THRU")->setText("soon");
    EXPECT_FALSE(m_page->DialogReady());
    EXPECT_TRUE(m_comm.requests.isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    // The example in the sentence is today's date in the user's form, so the expected text is
    // computed. endsWith leaves out the field's label at the start.
    EXPECT_TRUE(boxes().first().text.endsWith(": \"soon\" is not a date. Type a date such as " +
                                              clsDate().ToDisplayDate(QDate::currentDate()) + "."))
        << "a sentence naming the field and the rule: " << boxes().first().text.toStdString();
    EXPECT_EQ(m_page->field("ITEM_MNFS.DATE_EFF_THRU")->text(), "soon") << "the text stays";
    // A comment past its length (255 characters) is refused whole, never cut.
    zyltest::scriptedDialogs().clear();
    // DialogReady stops at the first bad value, and this field comes before the comments. Its date
    // must be valid again, or the length would not be reached.
    m_page->field("ITEM_MNFS.DATE_EFF_THRU")->setText(clsDate().ToDisplayDate(QStringLiteral("12/31/2030")));
    // One character more than the limit, which the page takes from the UI definition.
    m_page->field("ITEM_MNFS.COMMENTS")->setText(QString(256, QLatin1Char('c')));
    EXPECT_FALSE(m_page->DialogReady());
    EXPECT_TRUE(m_comm.requests.isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.endsWith(" holds at most 255 characters; the text typed has 256.")) << boxes().first().text.toStdString();

    // Without "MODE_ACTION" "UPDATE" nothing is stored.
    zyl::Collection buffer = manufacturerBuffer();
    // "PRM_MODE" still says "UPDATE", so this also shows that "MODE_ACTION" alone decides whether
    // the link is stored.
    buffer.Remove(QStringLiteral("MODE_ACTION"));
    m_page->PageInit(buffer);
    EXPECT_TRUE(m_page->DialogReady());
    // The list was last emptied before the bad date, so this covers the two refusals above as
    // well.
    EXPECT_TRUE(m_comm.requests.isEmpty());
}

}  // namespace

#include "LinkPageTest.moc"
