// The help routines: which help files open and close by their extension, the help type and
// the address templates of "zylhelp.xml", the web help pages of "webhelp.xml", and what is
// handed to the desktop to open.

#include "modWinHelp32.h"

#include "frmHelp.h"
#include "HostTestSupport.h"

#include "modEnvironment.h"

#include "Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

namespace {

using modWinHelp32::HelpFileKind;

// A per-user tree with its client configuration, and an install folder of its own whose
// "help/" folder is the help folder.
class HelpModuleTest : public ::testing::Test {
protected:
    HelpModuleTest() {
        modEnvironment::SetProgramFolderOverride(m_install.path());
        QDir().mkpath(settingsDir());
        writeHelpConfig("srv", "8080", "EN");
    }
    ~HelpModuleTest() override { modEnvironment::SetProgramFolderOverride(QString()); }

    QString settingsDir() const { return modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")); }
    QString helpDir() const { return modEnvironment::GetFolderPath(QStringLiteral("HELP_DIR")); }

    void writeHelpConfig(const char* server, const char* port, const char* language) {
        m_tree.writeConfig(QByteArray("<ClientConfig><ServerName>") + server + "</ServerName><PortNumber>" + port +
                           "</PortNumber><LANGUAGE>" + language + "</LANGUAGE></ClientConfig>");
    }
    void writeHelpSettings(const QByteArray& xml) { zyltest::writeFile(settingsDir() + "zylhelp.xml", xml); }
    void writeWebHelp(const QString& prefix, const QByteArray& xml) {
        zyltest::writeFile(helpDir() + prefix + "webhelp.xml", xml);
    }

    static QList<QUrl> opened() { return zyltest::scriptedDialogs().openedDocuments(); }
    static QList<zyl::ScriptedDialogs::Record> boxes() {
        QList<zyl::ScriptedDialogs::Record> result;
        for (const auto& record : zyltest::scriptedDialogs().records())
            if (record.kind == zyl::ScriptedDialogs::Kind::MsgBox) result.append(record);
        return result;
    }

    hosttest::UserTree m_tree;
    QTemporaryDir m_install;
    zyltest::ScriptedDialogsScope m_dialogs;
};

// ShowHelpFile compares the extension in any letter case, CloseHelpFile only in small
// letters; opening hands a compiled or WinHelp file to the desktop and shows an HTML page in the
// program's help window, which closing closes.
TEST_F(HelpModuleTest, HelpFilesOpenAndCloseByTheirExtension) {
    struct Case {
        const char* path;
        const char* extension;
        HelpFileKind shown;
        HelpFileKind closed;
    };
    const Case cases[] = {
        {"/opt/help/zyl.chm", "chm", HelpFileKind::HtmlHelp, HelpFileKind::HtmlHelp},
        {"/opt/help/zyl.CHM", "CHM", HelpFileKind::HtmlHelp, HelpFileKind::None},
        {"/opt/help/zyl.Chm", "Chm", HelpFileKind::HtmlHelp, HelpFileKind::None},
        {"/opt/help/zyl.hlp", "hlp", HelpFileKind::WinHelp, HelpFileKind::WinHelp},
        {"/opt/help/zyl.HLP", "HLP", HelpFileKind::WinHelp, HelpFileKind::None},
        {"/opt/help/zyl.chmx", "chm", HelpFileKind::HtmlHelp, HelpFileKind::HtmlHelp},
        {"/opt/help/client/index.html", "htm", HelpFileKind::HtmlHelp, HelpFileKind::HtmlHelp},
        {"/opt/help/client/INDEX.HTM", "HTM", HelpFileKind::HtmlHelp, HelpFileKind::None},
        {"/opt/help.d/zyl.txt", "txt", HelpFileKind::None, HelpFileKind::None},
        {"/opt/help.d/readme", "d/r", HelpFileKind::None, HelpFileKind::None},
        {"/opt/help/zyl.", "", HelpFileKind::None, HelpFileKind::None},
        {"hlpfile", "hlp", HelpFileKind::WinHelp, HelpFileKind::WinHelp},
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(modWinHelp32::HelpFileExtension(path), c.extension) << c.path;
        EXPECT_EQ(modWinHelp32::ShowHelpFile(nullptr, path), c.shown) << c.path;
        const bool page = QString::fromUtf8(c.extension).compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0;
        if (c.shown == HelpFileKind::None || page) {
            EXPECT_TRUE(opened().isEmpty()) << c.path;
        } else {
            ASSERT_EQ(opened().size(), 1) << c.path;
            EXPECT_EQ(opened().first(), QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())) << c.path;
        }
        EXPECT_EQ(frmHelp::window() != nullptr, page) << c.path << ": an HTML page shows in the help window";
        if (page) {
            EXPECT_TRUE(frmHelp::window()->pageText().contains(QStringLiteral("is not there"))) << c.path;
        }
        zyltest::scriptedDialogs().clear();
        EXPECT_EQ(modWinHelp32::CloseHelpFile(nullptr, path), c.closed) << c.path;
        EXPECT_TRUE(opened().isEmpty()) << c.path << ": closing opens nothing";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmHelp::window() != nullptr, page && c.closed == HelpFileKind::None) << c.path << ": closed";
        frmHelp::closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(HelpModuleTest, UnescapeXmlReplacesEachReferenceOnTheResultOfTheOneBefore) {
    const QPair<const char*, const char*> cases[] = {
        {"a &amp; b", "a & b"},
        {"&lt;x&gt;", "<x>"},
        {"&apos;q&apos; &quot;d&quot;", "'q' \"d\""},
        {"&amp;lt;", "<"},           // the ampersand first, so a doubled reference ends as its character
        {"&amp;amp;", "&amp;"},      // one pass per reference
        {"&AMP; &nbsp;", "&AMP; &nbsp;"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        QString text = QString::fromUtf8(in);
        EXPECT_EQ(modWinHelp32::UnescapeXml(text), out) << in;
        EXPECT_EQ(text, out) << in << ": the argument holds the result too";
    }
}

TEST_F(HelpModuleTest, GetHelpTypeReadsTheFirstHelpElementAnywhere) {
    EXPECT_EQ(modWinHelp32::GetHelpType(), "") << "no file";
    const QPair<const char*, const char*> cases[] = {
        {"<HELP TYPE=\"XML_HELP\"/>", "XML_HELP"},
        {"<ROOT><SUB><HELP TYPE=\"WEB_HELP\"/></SUB><HELP TYPE=\"XML_HELP\"/></ROOT>", "WEB_HELP"},
        {"<ROOT><HELP/></ROOT>", ""},
        {"<ROOT><help TYPE=\"WEB_HELP\"/></ROOT>", ""},
        {"<ROOT/>", ""},
        {"<HELP TYPE=\"WEB_HELP\">", ""},  // not well-formed
    };
    for (const auto& [xml, type] : cases) {
        writeHelpSettings(xml);
        EXPECT_EQ(modWinHelp32::GetHelpType(), type) << xml;
    }
    EXPECT_TRUE(boxes().isEmpty()) << "the help type never shows a box";
}

// The address templates: placeholders filled (each occurrence, exact letter case only), the
// text unescaped after parsing, values percent-encoded inside an address.
TEST_F(HelpModuleTest, ShowHelpURLOpensTheFilledTemplate) {
    const QString user = QString::fromLatin1(QUrl::toPercentEncoding(modEnvironment::GetCurrentUserName()));
    struct Case {
        const char* element;  // the element's text as written in the file
        QString expected;     // the address handed to the desktop
    };
    const Case cases[] = {
        {"http://%SERVER%:%PORT%/help/%LANGUAGE%/index.htm?u=%USER%",
         "http://srv:8080/help/en/index.htm?u=" + user},
        {"http://%SERVER%/%SERVER%/%server%", "http://srv/srv/%25server%25"},
        // Escaped twice over: the parser gives "&amp;", the unescaping a plain "&".
        {"http://srv/help?a=1&amp;amp;b=2", "http://srv/help?a=1&b=2"},
        {"http://srv/help?a=1&amp;b=%LANGUAGE%", "http://srv/help?a=1&b=en"},
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        writeHelpSettings(QByteArray("<SETTINGS><HELP TYPE=\"XML_HELP\"><CLIENT_HELP>") + c.element +
                          "</CLIENT_HELP></HELP></SETTINGS>");
        modWinHelp32::ShowHelpURL("CLIENT_HELP");
        ASSERT_EQ(opened().size(), 1) << c.element;
        EXPECT_EQ(opened().first().toString(QUrl::FullyEncoded), c.expected) << c.element;
    }
    EXPECT_TRUE(boxes().isEmpty());
}

// A value holding address syntax stays data: the language "E N&x=1#top" does not add a query
// field or a fragment; in a path template the values are placed as they are.
TEST_F(HelpModuleTest, ShowHelpURLEncodesValuesInAddressesOnly) {
    writeHelpConfig("srv", "", "E N&amp;x=1#top");
    writeHelpSettings("<HELP><CLIENT_HELP>https://%SERVER%:%PORT%/h?l=%LANGUAGE%</CLIENT_HELP>"
                      "<TASK_LIST_HELP>/opt/help/%LANGUAGE%/index.htm</TASK_LIST_HELP></HELP>");
    modWinHelp32::ShowHelpURL("CLIENT_HELP");
    modWinHelp32::ShowHelpURL("TASK_LIST_HELP");
    ASSERT_EQ(opened().size(), 1) << "the local page shows in the program's help window";
    const QUrl address = opened().at(0);
    EXPECT_EQ(address.host(), "srv");
    EXPECT_EQ(address.port(), 0) << "an empty port reads \"0\"";
    EXPECT_EQ(address.query(QUrl::FullyDecoded), "l=e n&x=1#top");
    EXPECT_EQ(address.fragment(), "");
    ASSERT_TRUE(frmHelp::window());
    EXPECT_TRUE(frmHelp::window()->pageText().contains("/opt/help/e n&x=1#top/index.htm"))
        << frmHelp::window()->pageText().toStdString();
    frmHelp::closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(HelpModuleTest, ShowHelpURLEndsSilentlyWithoutKeyFileOrTemplate) {
    modWinHelp32::ShowHelpURL("CLIENT_HELP");  // no "zylhelp.xml"
    writeHelpSettings("<HELP><CLIENT_HELP>http://srv/</CLIENT_HELP></HELP>");
    modWinHelp32::ShowHelpURL("");
    modWinHelp32::ShowHelpURL("TASK_LIST_HELP");  // no such template
    modWinHelp32::ShowHelpURL("bad key[");        // not a path either
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());

    // A missing client configuration shows its own box; the address is opened with what is left.
    QFile::remove(m_tree.configFile());
    modWinHelp32::ShowHelpURL("CLIENT_HELP");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.startsWith("Unable to load file: "));
    ASSERT_EQ(opened().size(), 1);
    EXPECT_EQ(opened().first(), QUrl("http://srv/"));
}

// The web help: base and page from "webhelp.xml" of the help folder and the prefix.
TEST_F(HelpModuleTest, ShowWebHelpOpensBaseAndPage) {
    const QString local = "file://" + helpDir() + "client/";
    struct Case {
        const char* xml;
        const char* topic;
        QString expected;
    };
    const Case cases[] = {
        {"<WEBHELP><URL>http://web/help/</URL><MAINPAGE>main.htm</MAINPAGE><T1>t1.htm#part</T1></WEBHELP>", "",
         "http://web/help/main.htm"},
        {"<WEBHELP><URL>http://web/help/</URL><MAINPAGE>main.htm</MAINPAGE><T1>t1.htm#part</T1></WEBHELP>", "T1",
         "http://web/help/t1.htm#part"},
        {"<WEBHELP><URL>http://web/help/</URL><MAINPAGE>main.htm</MAINPAGE></WEBHELP>", "NoSuchTopic",
         "http://web/help/"},
        {"<WEBHELP><URL>http://web/help/</URL><MAINPAGE>main.htm</MAINPAGE></WEBHELP>", "not a name[",
         "http://web/help/"},
        {"<ROOT><WEBHELP><URL></URL><MAINPAGE>main.htm</MAINPAGE></WEBHELP></ROOT>", "", local + "main.htm"},
        {"<WEBHELP><MAINPAGE>main.htm</MAINPAGE><T2>part.htm#second</T2></WEBHELP>", "T2", local + "part.htm#second"},
        {"<OTHER><MAINPAGE>main.htm</MAINPAGE></OTHER>", "", local},
    };
    zyltest::writeFile(helpDir() + "client/main.htm", "<html><head><title>Main</title></head><body>The main page</body></html>");
    zyltest::writeFile(helpDir() + "client/part.htm", "<html><body><p>First</p><h2 id=\"second\">Second</h2></body></html>");
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        writeWebHelp("client/", c.xml);
        modWinHelp32::ShowWebHelp("client/", c.topic);
        const QUrl expected(c.expected);
        if (expected.isLocalFile() && expected.path().endsWith(QLatin1String(".htm"))) {
            // A page of the help folder: in the program's help window, at its place.
            EXPECT_TRUE(opened().isEmpty()) << c.xml << " / " << c.topic;
            ASSERT_TRUE(frmHelp::window()) << c.xml << " / " << c.topic;
            EXPECT_EQ(frmHelp::window()->page(), expected.toLocalFile() + (expected.hasFragment() ? "#" + expected.fragment() : ""));
            frmHelp::closeAll();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            ASSERT_EQ(opened().size(), 1) << c.xml << " / " << c.topic;
            EXPECT_EQ(opened().first(), expected) << c.xml << " / " << c.topic;
        }
        EXPECT_TRUE(boxes().isEmpty());
    }
}

// The help window follows the links of its pages to the help's other pages, hands a web or
// e-mail address to the desktop, and follows no link out of the help folder; Back and
// Contents step back through what it showed.
TEST_F(HelpModuleTest, TheHelpWindowFollowsOnlyItsOwnPages) {
    zyltest::writeFile(helpDir() + "client/index.htm",
                       "<html><head><title>Contents</title></head><body><a href=\"tasks.htm\">Tasks</a> "
                       "<a href=\"../../secret.htm\">Out</a> <a href=\"https://example.org/\">Web</a></body></html>");
    zyltest::writeFile(helpDir() + "client/tasks.htm", "<html><head><title>Tasks</title></head><body>The tasks of a day</body></html>");
    zyltest::writeFile(helpDir() + "../secret.htm", "<html><body>Not help</body></html>");
    modWinHelp32::ShowHelpFile(nullptr, helpDir() + "client/index.htm");
    frmHelp* help = frmHelp::window();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->windowTitle(), "Contents");
    help->followLink(QUrl("tasks.htm"));
    EXPECT_EQ(help->page(), helpDir() + "client/tasks.htm");
    EXPECT_TRUE(help->pageText().contains("The tasks of a day"));
    EXPECT_EQ(help->windowTitle(), "Tasks");
    help->browser()->backward();
    EXPECT_EQ(help->page(), helpDir() + "client/index.htm");
    help->followLink(QUrl("../../secret.htm"));
    EXPECT_EQ(help->page(), helpDir() + "client/index.htm") << "a file outside the help is not shown";
    EXPECT_TRUE(help->note().contains("outside the help")) << help->note().toStdString();
    help->followLink(QUrl("https://example.org/"));
    ASSERT_EQ(opened().size(), 1);
    EXPECT_EQ(opened().first(), QUrl("https://example.org/"));
    EXPECT_EQ(help->page(), helpDir() + "client/index.htm");
    EXPECT_TRUE(boxes().isEmpty());
    modWinHelp32::CloseHelpFile(nullptr, helpDir() + "client/index.htm");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmHelp::window());
}

TEST_F(HelpModuleTest, ShowWebHelpTellsWhenTheFileDoesNotLoad) {
    for (const char* content : {static_cast<const char*>(nullptr), "<WEBHELP><URL>"}) {
        zyltest::scriptedDialogs().clear();
        const QString path = helpDir() + "client/webhelp.xml";
        QFile::remove(path);
        if (content) writeWebHelp("client/", content);
        modWinHelp32::ShowWebHelp("client/", "");
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().first().text, "Unable to load: " + path + " file.");
        EXPECT_EQ(boxes().first().title, "ZYL - Error");
        EXPECT_EQ(boxes().first().icon(), zyl::vb::Critical);
        EXPECT_TRUE(opened().isEmpty());
    }
}

}  // namespace

namespace {

// A desktop without a program for the help (no browser, no viewer) opens nothing and says
// nothing itself: each way to the help then tells the user what could not be opened.
TEST_F(HelpModuleTest, HelpTheDesktopCannotOpenIsNamedInABox) {
    writeWebHelp("client/", "<WEBHELP><URL>https://help.example/</URL><MAINPAGE>index.htm</MAINPAGE></WEBHELP>");
    writeHelpSettings("<HELP TYPE=\"XML_HELP\"><CLIENT_HELP>http://%SERVER%:%PORT%/help</CLIENT_HELP></HELP>");
    zyltest::writeFile(helpDir() + "client/index.htm", "<html></html>");
    const struct {
        const char* way;
        std::function<void()> open;
        QString target;
    } ways[] = {
        {"compiled help file", [&] { modWinHelp32::ShowHelpFile(nullptr, helpDir() + "zyl.chm"); }, helpDir() + "zyl.chm"},
        {"web help", [] { modWinHelp32::ShowWebHelp("client/", ""); }, "https://help.example/index.htm"},
        {"address help", [] { modWinHelp32::ShowHelpURL("CLIENT_HELP"); }, "http://srv:8080/help"},
    };
    for (const auto& way : ways) {
        for (const bool desktopOpens : {true, false}) {
            zyltest::scriptedDialogs().clear();
            zyltest::scriptedDialogs().setOpenDocumentResult(desktopOpens);
            way.open();
            EXPECT_EQ(opened().size(), 1) << way.way;
            if (desktopOpens) {
                EXPECT_TRUE(boxes().isEmpty()) << way.way;
                continue;
            }
            ASSERT_EQ(boxes().size(), 1) << way.way;
            EXPECT_EQ(boxes().first().text,
                      "The help cannot be shown: the desktop has no program that opens " + way.target + ".")
                << way.way;
            EXPECT_EQ(boxes().first().icon(), zyl::vb::Information) << way.way;
        }
    }
    zyltest::scriptedDialogs().setOpenDocumentResult(true);
}

}  // namespace
