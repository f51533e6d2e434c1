// The request builder: the request document, the fragments it keeps, merges and clears.
#include "Request.h"
#include "zylrequest.h"

#include "Automation.h"
#include "Dispatch.h"
#include "IConnect.h"
#include "Variant.h"
#include "VbError.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// The connection component of the session: the builder reads its ConnectInfo; the rest of
// the interface answers as a connection that is not there.
class FakeConnection : public QObject, public IConnect {
    Q_OBJECT
    Q_INTERFACES(IConnect)
public:
    // Static because the registered factory makes a new FakeConnection for each creation: the text
    // has to be in place before the builder creates its own instance.
    static inline QString text;
    QString ConnectInfo() override { return text; }

    // buildrequest calls nothing but ConnectInfo on the connection, so the fixed answers from here
    // on never reach a request document.
    bool Connect(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                 const QString&, bool, const QString&) override { return false; }
    bool SubscribeToConnection(const QString&) override { return false; }
    bool isConnected(const QString&) override { return false; }
    bool IsLastApp() override { return true; }
    bool Disconnect(const QString&, bool) override { return true; }
    bool ChangeProject(const QString&, const QString&, bool) override { return false; }
    QVariant ConnectionDetails() override { return {}; }
    QVariant ConfigDetails() override { return {}; }
    QString lastResult() const override { return {}; }
    bool chkForUpdates() const override { return false; }
    void setChkForUpdates(bool) override {}
    QObject* Host() const override { return nullptr; }
    void setHost(QObject*) override {}
    bool UseModeless() const override { return false; }
    void setUseModeless(bool) override {}
    bool ShowPreferences() const override { return false; }
    void setShowPreferences(bool) override {}
};

// Registers the fake connection for one test.
class ConnectionScope {
public:
    // Registers under the same name that connectInfo() looks up, so each build made while the
    // scope lives starts its ConnectInfo from this text.
    explicit ConnectionScope(const QString& connectInfo) {
        FakeConnection::text = connectInfo;
        zyl::registerComponent(zylrequest::Request::connectionProgId(),
                               [] { return std::make_shared<FakeConnection>(); });
    }
    // Without this the fake would stay registered for later tests in the same process, and those
    // that expect an empty ConnectInfo element would see its values.
    ~ConnectionScope() { zyl::unregisterComponent(zylrequest::Request::connectionProgId()); }
};

// Each call is a real build: it uses up a method number and clears the objects and parameters, so
// a test that needs the text twice has to keep the result.
std::string built(zylrequest::Request& request, const char* method) {
    return request.buildrequest(QString::fromUtf8(method)).toStdString();
}

}  // namespace

TEST(Request, WritesTheEnvelopeWithTheFragmentsAsGiven) {
    zylrequest::Request request;
    // The doubled space, the single quotes, the self-closing tag and the entities would not all
    // survive parsing and writing out again, so an exact match shows that the text was copied.
    const QString objects = QStringLiteral(
        "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>R&amp;D &lt;&quot;x&quot;&gt;</ITEM.ITEM_KEY>"
        "</IN_OBJECT><LINK1  ID=\"CHILD_LINKS\"> </LINK1><OUT_OBJECT ID='EO_USER_TASK' TYPE='OUT_OBJECTS' />"
        "</OBJECTS>");
    EXPECT_TRUE(request.setparams(QStringLiteral("<PARAMS><Mode>WIP</Mode><Date></Date></PARAMS>")));
    EXPECT_TRUE(request.setobjects(objects));
    // The objects come before PARAMS although the parameters were set first: the order is fixed by
    // buildrequest, not by the order of the calls.
    EXPECT_EQ(built(request, "SelkoQuery"),
              "<Request><ConnectInfo></ConnectInfo><Method><Name>SelkoQuery</Name><MethodID>1</MethodID>" +
                  objects.toStdString() + "<PARAMS><Mode>WIP</Mode><Date></Date></PARAMS></Method></Request>");
}

TEST(Request, BuildingClearsTheFragmentsAndNumbersTheMethods) {
    zylrequest::Request request;
    request.setobjects(QStringLiteral("<OBJECTS><A></A></OBJECTS>"));
    request.setparams(QStringLiteral("<PARAMS><ACTIVITY_DESCRIPTION>late</ACTIVITY_DESCRIPTION></PARAMS>"));
    // The result is dropped on purpose. This build takes number 1 and uses up both fragments,
    // which leaves the next one with number 2 and nothing between MethodID and the end of Method.
    built(request, "EoComplete");
    EXPECT_EQ(built(request, "EoComplete"),
              "<Request><ConnectInfo></ConnectInfo><Method><Name>EoComplete</Name><MethodID>2</MethodID>"
              "</Method></Request>")
        << "a fragment not set since the last build is left out";
    EXPECT_EQ(built(request, "GetTaskCount").find("<MethodID>3</MethodID>") != std::string::npos, true);

    // The counter is a member that starts at 0 and is raised before it is written, so a new
    // builder begins at 1 whatever the first one has reached.
    zylrequest::Request other;
    EXPECT_NE(built(other, "GetTaskCount").find("<MethodID>1</MethodID>"), std::string::npos)
        << "each builder numbers its own requests";
}

TEST(Request, ParametersMergeByNameAndALaterValueWins) {
    zylrequest::Request request;
    EXPECT_TRUE(request.setparams(QStringLiteral(
        "<PARAMS><Mode>WIP</Mode><Date>03/05/2024</Date><Levels>1</Levels><CheckLastLevel>Yes</CheckLastLevel>"
        "<IsRoot>No</IsRoot></PARAMS>")));
    // The doubly escaped text must come out as it went in. Decoding it once on the way would turn
    // &amp;lt; into &lt; and change the value the server reads.
    EXPECT_TRUE(request.setparams(QStringLiteral("<PARAMS><LINK_CRITERIA>a &amp;lt; b</LINK_CRITERIA></PARAMS>")));
    // Levels is the third held child and is replaced there, 1 becoming 5, so the order of the
    // others stays. The comment and the line breaks around it are not child elements and are
    // dropped.
    EXPECT_TRUE(request.setparams(QStringLiteral("<PARAMS>\n  <!-- again -->\n  <Levels>5</Levels>\n</PARAMS>")));
    // An empty root, in either spelling, is accepted and merges nothing. It does not clear the
    // held parameters; only a build does that.
    EXPECT_TRUE(request.setparams(QStringLiteral("<PARAMS></PARAMS>")));
    EXPECT_TRUE(request.setparams(QStringLiteral("<PARAMS/>")));
    EXPECT_EQ(built(request, "SelkoQueryEffectiveTree"),
              "<Request><ConnectInfo></ConnectInfo><Method><Name>SelkoQueryEffectiveTree</Name><MethodID>1</MethodID>"
              "<PARAMS><Mode>WIP</Mode><Date>03/05/2024</Date><Levels>5</Levels><CheckLastLevel>Yes</CheckLastLevel>"
              "<IsRoot>No</IsRoot><LINK_CRITERIA>a &amp;lt; b</LINK_CRITERIA></PARAMS></Method></Request>");

    // The criteria set back to empty right after a build go into the next request.
    request.setparams(QStringLiteral("<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>"));
    // An element with empty text still counts as a child, so PARAMS is written. Leaving it out
    // would not tell the server that the criteria are now empty.
    EXPECT_NE(built(request, "SelkoQuery").find("<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>"), std::string::npos);
}

TEST(Request, TheObjectsFragmentIsReplaced) {
    zylrequest::Request request;
    request.setobjects(QStringLiteral("<OBJECTS><OLD></OLD></OBJECTS>"));
    // Unlike parameters, objects are not merged: the new fragment takes the place of the whole old
    // one. The blanks around it are trimmed before it is stored, so it follows MethodID directly.
    request.setobjects(QStringLiteral("  <OBJECTS><NEW></NEW></OBJECTS>  "));
    EXPECT_NE(built(request, "SelkoQuery").find("</MethodID><OBJECTS><NEW></NEW></OBJECTS></Method>"),
              std::string::npos);
    // The build above has already cleared the objects, so a fragment is set again to give the
    // empty text something to remove.
    request.setobjects(QStringLiteral("<OBJECTS><A></A></OBJECTS>"));
    EXPECT_TRUE(request.setobjects(QString()));
    EXPECT_EQ(built(request, "SelkoQuery").find("OBJECTS"), std::string::npos) << "an empty text clears the objects";
}

TEST(Request, AFragmentThatIsNotXmlIsRefused) {
    zylrequest::Request request;
    request.setobjects(QStringLiteral("<OBJECTS><A></A></OBJECTS>"));
    // KEY is never closed, so the parser refuses the text. setobjects clears the held fragment
    // before it answers False, which is why no OBJECTS element appears in the request below.
    EXPECT_FALSE(request.setobjects(QStringLiteral("<OBJECTS><KEY>x</OBJECTS>")));
    request.setparams(QStringLiteral("<PARAMS><Mode>WIP</Mode></PARAMS>"));
    // childElements fails before mergeByName runs, so a refused fragment adds none of its children
    // and Mode stays as it was set.
    EXPECT_FALSE(request.setparams(QStringLiteral("<PARAMS><Date>x</PARAMS>")));
    EXPECT_FALSE(request.setparams(QStringLiteral("just text")));
    EXPECT_EQ(built(request, "SelkoQuery"),
              "<Request><ConnectInfo></ConnectInfo><Method><Name>SelkoQuery</Name><MethodID>1</MethodID>"
              "<PARAMS><Mode>WIP</Mode></PARAMS></Method></Request>")
        << "refused objects drop the earlier ones too; refused parameters leave the held ones";
}

// A fragment holding a character XML 1.0 does not allow, as it is or as a reference (which
// the parser takes), is refused like one that is not XML: no server reads such a request.
// A method name holding one is refused with an error naming it.
TEST(Request, FragmentsAndNamesWithCharactersXmlDoesNotAllowAreRefused) {
    zylrequest::Request request;
    ASSERT_TRUE(request.setparams(QStringLiteral("<PARAMS><Mode>WIP</Mode></PARAMS>")));
    // The cases are a decimal reference, a hexadecimal one inside an attribute, the raw character,
    // and U+FFFF, which lies outside the control range but is not allowed either.
    const QString refused[] = {
        QStringLiteral("<PARAMS><Mode>&#1;</Mode></PARAMS>"),
        QStringLiteral("<PARAMS><Mode a=\"&#x1F;\"/></PARAMS>"),
        QStringLiteral("<PARAMS><Mode>\u0001</Mode></PARAMS>"),
        QStringLiteral("<PARAMS><Mode>&#xFFFF;</Mode></PARAMS>"),
    };
    for (const QString& fragment : refused) {
        EXPECT_FALSE(request.setparams(fragment)) << fragment.toStdString();
        // The fragment is wrapped one level deeper here and in the next call, so the forbidden
        // character is not in a direct child of the root: the whole text is searched, not just its
        // first level.
        EXPECT_FALSE(request.setuserparams(QStringLiteral("<ConnectInfo>") + fragment + QStringLiteral("</ConnectInfo>")));
        EXPECT_FALSE(request.setobjects(QStringLiteral("<OBJECTS>") + fragment + QStringLiteral("</OBJECTS>")));
    }
    // Tab, line feed and carriage return are the control characters that XML 1.0 allows. They are
    // accepted and stay written as references.
    EXPECT_TRUE(request.setparams(QStringLiteral("<PARAMS><Tab>&#9;&#10;&#13;</Tab></PARAMS>")));
    EXPECT_EQ(built(request, "SelkoQuery"),
              "<Request><ConnectInfo></ConnectInfo><Method><Name>SelkoQuery</Name><MethodID>1</MethodID>"
              "<PARAMS><Mode>WIP</Mode><Tab>&#9;&#10;&#13;</Tab></PARAMS></Method></Request>");
    try {
        // xmlEncode raises while the opening part of the document is put together, before the
        // method number is raised and the fragments are cleared, so a refused name uses up
        // neither.
        request.buildrequest(QStringLiteral("Selko\u0001Query"));
        ADD_FAILURE() << "built";
    } catch (const zyl::VbError& e) {
        // The message shows the character as [U+0001], since the raw one would be invisible to
        // whoever reads the error.
        EXPECT_TRUE(e.description().contains(QStringLiteral("\"Selko[U+0001]Query\""))) << e.description().toStdString();
    }
}

// Fragments nested 200,000 levels deep are taken, cut and written without recursion.
TEST(Request, FragmentsNested200000LevelsDeepAreReadWithoutRecursion) {
    // 200,000 start tags of 3 characters and as many end tags of 4 make 1,400,000 characters.
    // elementEnd follows the nesting with a counter in a loop, so the depth costs no stack.
    const QString deep = QStringLiteral("<a>").repeated(200000) + QStringLiteral("</a>").repeated(200000);
    zylrequest::Request request;
    EXPECT_TRUE(request.setparams(QStringLiteral("<PARAMS><DEEP>") + deep + QStringLiteral("</DEEP></PARAMS>")));
    EXPECT_TRUE(request.setobjects(QStringLiteral("<OBJECTS>") + deep + QStringLiteral("</OBJECTS>")));
    EXPECT_TRUE(request.setuserparams(QStringLiteral("<ConnectInfo><SITE>") + deep + QStringLiteral("</SITE></ConnectInfo>")));
    // Each of the three fragments brings 200,000 start tags, 600,000 in all. The wrapper elements
    // have other names and do not add to the count.
    EXPECT_EQ(request.buildrequest(QStringLiteral("SelkoQuery")).count(QStringLiteral("<a>")), 3 * 200000);
}

TEST(Request, MethodNamesAndMarkers) {
    zylrequest::Request request;
    request.setobjects(QStringLiteral("<OBJECTS><IN_OBJECT ID=\"ITEM\"></IN_OBJECT></OBJECTS>"));
    // For this one method name the number and the category are written as markers to be filled in
    // later. The counter is raised all the same, so the next build of this builder gets number 2.
    EXPECT_EQ(built(request, "UpdateCollectionObjectsWC"),
              "<Request><ConnectInfo></ConnectInfo><Method><Name>UpdateCollectionObjectsWC</Name>"
              "<MethodID>%METHOD_ID%</MethodID><CATEGORY_METHOD>%CATEGORY_METHOD%</CATEGORY_METHOD>"
              "<OBJECTS><IN_OBJECT ID=\"ITEM\"></IN_OBJECT></OBJECTS></Method></Request>");
    EXPECT_NE(built(request, "A<B&C").find("<Name>A&lt;B&amp;C</Name>"), std::string::npos)
        << "the method name is a value: escaped once";
}

TEST(Request, ConnectInfoComesFromTheConnectionAndTheUserParameters) {
    {
        ConnectionScope connection(QStringLiteral(
            "<ConnectInfo><USER_NAME>anna</USER_NAME><PASSWORD>s3cret</PASSWORD><PROJECT_ID>P100</PROJECT_ID>"
            "</ConnectInfo>"));
        zylrequest::Request request;
        EXPECT_NE(built(request, "Connect").find("<Request><ConnectInfo><USER_NAME>anna</USER_NAME><PASSWORD>s3cret"
                                                 "</PASSWORD><PROJECT_ID>P100</PROJECT_ID></ConnectInfo><Method>"),
                  std::string::npos);
        // The root's name is not checked, only its children are taken, so USER_PARAMS works as
        // well as ConnectInfo. PROJECT_ID changes from P100 to P200 in its place, and SITE_ID is
        // new and goes to the end.
        EXPECT_TRUE(request.setuserparams(QStringLiteral("<USER_PARAMS><PROJECT_ID>P200</PROJECT_ID>"
                                                         "<SITE_ID>1</SITE_ID></USER_PARAMS>")));
        EXPECT_NE(built(request, "SelkoQuery").find("<ConnectInfo><USER_NAME>anna</USER_NAME><PASSWORD>s3cret"
                                                    "</PASSWORD><PROJECT_ID>P200</PROJECT_ID><SITE_ID>1</SITE_ID>"
                                                    "</ConnectInfo>"),
                  std::string::npos)
            << "user parameters replace the connection's values of the same name and stay for later requests";
        // The text is refused before any merge, so the user parameters held so far stay.
        EXPECT_FALSE(request.setuserparams(QStringLiteral("<broken")));
    }
    {
        // The earlier scope has ended and unregistered its fake, so this text is the only one the
        // builder can read.
        ConnectionScope connection(QStringLiteral(
            "<ConnectInfo><USER_NAME>anna</USER_NAME><PASSWORD>s3cret</PASSWORD><SESSION_ID>9f3c</SESSION_ID>"
            "</ConnectInfo>"));
        zylrequest::Request request;
        const std::string text = built(request, "SelkoQuery");
        // A SESSION_ID with text in it makes connectInfo() replace PASSWORD by an empty element.
        // The element keeps its place between the other two and is not removed.
        EXPECT_NE(text.find("<ConnectInfo><USER_NAME>anna</USER_NAME><PASSWORD></PASSWORD>"
                            "<SESSION_ID>9f3c</SESSION_ID></ConnectInfo>"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("s3cret"), std::string::npos) << "a request of a session carries no password";
    }
    {
        // Text that is neither blank nor XML raises an error instead of being left out, so no
        // request goes out without its connection values. Blank text would count as no values.
        ConnectionScope connection(QStringLiteral("not xml"));
        zylrequest::Request request;
        EXPECT_THROW(request.buildrequest(QStringLiteral("SelkoQuery")), zyl::VbError);
    }
}

TEST(Request, ChildElementsAreCutOutOfTheTextUnchanged) {
    QList<zylrequest::Child> children;
    // The text holds what could mislead a plain search for angle brackets: > and /> inside quoted
    // attributes, an A within an A, a tag inside CDATA, and a declaration, comment and instruction
    // that are not elements.
    ASSERT_TRUE(zylrequest::childElements(
        QStringLiteral("<?xml version=\"1.0\"?><!-- c --><P a='>'><A x=\"/>\"><A>nested</A></A>text<B/>"
                       "<![CDATA[<C>]]><C  ID='1' ></C ><?pi x?></P>"),
        &children));
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children[0].name, "A");
    // The inner A raises the depth to 2 and its end tag lowers it to 1, so the cut ends at the
    // second </A>. The quoted /> does not make the outer tag self-closing.
    EXPECT_EQ(children[0].text, "<A x=\"/>\"><A>nested</A></A>");
    EXPECT_EQ(children[1].text, "<B/>");
    // The third child is the real C element: the <C> inside CDATA is skipped with its section. The
    // name ends at the first blank, while the text keeps the blanks within both tags.
    EXPECT_EQ(children[2].name, "C");
    EXPECT_EQ(children[2].text, "<C  ID='1' ></C >");
    // A text that does not parse is refused before the list is cleared, so the children found
    // earlier are still in it; callers must go by the answer, not by the list.
    EXPECT_FALSE(zylrequest::childElements(QStringLiteral("<P><A></P>"), &children));
    EXPECT_FALSE(zylrequest::childElements(QString(), &children));
}

TEST(Request, IsRegisteredAndReachableByName) {
    registerZylRequestComponent();
    // The name is spelled in other letter case than it was registered with, as the registry is
    // expected to find it either way.
    const std::shared_ptr<QObject> builder = zyl::CreateObject(QStringLiteral("ZYLREQUEST.iclsrequest"));
    ASSERT_NE(qobject_cast<IclsRequest*>(builder.get()), nullptr);
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(builder.get(), QStringLiteral("setobjects"),
                                           {QStringLiteral("<OBJECTS></OBJECTS>")})));
    // The method is found by name in any letter case too: BuildRequest reaches buildrequest. This
    // works through the meta-object, so the member has to stay Q_INVOKABLE.
    const QString text = zyl::vbText(zyl::CallByName(builder.get(), QStringLiteral("BuildRequest"),
                                                      {QStringLiteral("GetTaskCount")}));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<Request>")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</Request>")));
    zyl::CallByName(builder.get(), QStringLiteral("setrequestfile"), {QStringLiteral("/x/request.xml")});
    zyl::CallByName(builder.get(), QStringLiteral("InitResFile"), {QStringLiteral("/x/zylres.xml")});
    // requestFile and resFile are not invokable and cannot be called by name, so the test casts to
    // the class itself. The pointer is borrowed and valid as long as builder holds the object.
    auto* request = qobject_cast<zylrequest::Request*>(builder.get());
    EXPECT_EQ(request->requestFile(), "/x/request.xml");
    EXPECT_EQ(request->resFile(), "/x/zylres.xml");
}

#include "RequestTest.moc"
