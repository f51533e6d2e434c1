// The main menu's help commands: the help file that "zyl.xml" names, the help type of
// "zylhelp.xml" choosing the address or the web help, the boxes they show, their dispatch by
// name from the menu, and the help files the program ships.

#include "MainFrame.h"
#include "ZylTestSupport.h"
#include "modGlobals.h"

#include "clsSharedRes.h"
#include "frmHelp.h"
#include "zylres.h"

#include "Dialogs.h"
#include "ExpectedCriticalError.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// The source tree's data folder (the test program's source folder is the main program's).
QString helpDataDir() { return QDir(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data")).canonicalPath() + u'/'; }

// A per-user tree with the shipped resource texts, and an install folder of its own whose
// "help/" is the help folder.
class HelpCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylResComponent();
        modEnvironment::SetProgramFolderOverride(m_install.path());
        QDir().mkpath(m_tree.folder("SETTINGS_DIR"));
        zyltest::writeFile(m_tree.folder("DOWNLOAD_DIR") + "zylres.xml",
                           zyltest::readFile(helpDataDir() + "KvoPLM/config/download/zylres.xml"));
        auto res = std::make_shared<clsSharedRes>();
        res->LoadResFile(m_tree.folder("DOWNLOAD_DIR") + "zylres.xml");
        modGlobals::SetSharedRes(res);
        zyltest::writeFile(m_tree.folder("CONFIG_DIR") + "ClientConfig.xml",
                           "<ClientConfig><ServerName>srv</ServerName><PortNumber>8080</PortNumber>"
                           "<LANGUAGE>EN</LANGUAGE></ClientConfig>");
    }
    void TearDown() override {
        closeHelp();
        modGlobals::SetSharedRes(nullptr);
        modEnvironment::SetProgramFolderOverride(QString());
    }
    static void closeHelp() {
        frmHelp::closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The page the program's help window shows; "" when no help window is open.
    static QString helpPage() { return frmHelp::window() ? frmHelp::window()->page() : QString(); }

    QString helpDir() const { return m_tree.folder("HELP_DIR"); }
    void writeMainSettings(const QByteArray& helpFileElement) {
        zyltest::writeFile(MainFrame::settingsFilePath(), "<ZYL><FORM_STATE>0</FORM_STATE>" + helpFileElement + "</ZYL>");
    }
    static QList<QUrl> opened() { return zyltest::scriptedDialogs().openedDocuments(); }
    static QList<zyl::ScriptedDialogs::Record> boxes() {
        QList<zyl::ScriptedDialogs::Record> result;
        for (const auto& record : zyltest::scriptedDialogs().records())
            if (record.kind == zyl::ScriptedDialogs::Kind::MsgBox) result.append(record);
        return result;
    }

    zyltests::ProgramTree m_tree;
    QTemporaryDir m_install;
    zyltest::ScriptedDialogsScope m_dialogs;
};

// The help file: opened when it is a file of the help folder (a compiled one by the desktop,
// an HTML page in the program's help window), else the information box with the name; closing
// never opens anything and never tells anything, and closes the help window.
TEST_F(HelpCommandsTest, LaunchHelpFileOpensTheNamedFileOrTellsItIsMissing) {
    zyltest::writeFile(helpDir() + "zyl.chm", "compiled help");
    zyltest::writeFile(helpDir() + "client/index.htm", "<html/>");
    QDir().mkpath(helpDir() + "folder.chm");
    struct Case {
        const char* name;
        bool opens;
    };
    const Case cases[] = {
        {"zyl.chm", true}, {"client/index.htm", true}, {"missing.chm", false}, {"folder.chm", false}, {"", false},
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        writeMainSettings(QByteArray("<HELP_FILE>") + c.name + "</HELP_FILE>");
        MainFrame frame;
        frame.LoadSettings();
        frame.LaunchHelpFile();
        const bool page = QByteArray(c.name).endsWith(".htm");
        if (c.opens && page) {
            EXPECT_TRUE(boxes().isEmpty()) << c.name;
            EXPECT_TRUE(opened().isEmpty()) << c.name;
            EXPECT_EQ(helpPage(), helpDir() + c.name) << c.name;
        } else if (c.opens) {
            EXPECT_TRUE(boxes().isEmpty()) << c.name;
            EXPECT_EQ(opened(), QList<QUrl>{QUrl::fromLocalFile(helpDir() + c.name)}) << c.name;
        } else {
            EXPECT_TRUE(opened().isEmpty()) << c.name;
            ASSERT_EQ(boxes().size(), 1) << c.name;
            EXPECT_EQ(boxes().first().text, QStringLiteral("Cannot find the help file ") + c.name);
            EXPECT_EQ(boxes().first().icon(), zyl::vb::Information);
            EXPECT_EQ(boxes().first().buttons(), zyl::vb::OKOnly);
        }
        zyltest::scriptedDialogs().clear();
        frame.CloseHelpFile();
        EXPECT_TRUE(opened().isEmpty()) << c.name;
        EXPECT_TRUE(boxes().isEmpty()) << c.name << ": closing does not test that the file exists";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(helpPage().isEmpty()) << c.name << ": the help window is closed";
    }
}

// Without the settings document, or with one that names no help file, both commands end in
// their own critical-error box.
TEST_F(HelpCommandsTest, HelpFileCommandsReportAMissingSettingsEntry) {
    zyltest::ExpectedCriticalError reported1(QStringLiteral("MainFrame:CloseHelpFile"));
    zyltest::ExpectedCriticalError reported2(QStringLiteral("MainFrame:LaunchHelpFile"));
    for (bool loaded : {false, true}) {
        writeMainSettings("");
        MainFrame frame;
        if (loaded) frame.LoadSettings();
        for (const char* command : {"LaunchHelpFile", "CloseHelpFile"}) {
            zyltest::scriptedDialogs().clear();
            if (QByteArray(command) == "LaunchHelpFile") frame.LaunchHelpFile();
            else frame.CloseHelpFile();
            ASSERT_EQ(boxes().size(), 1) << command << (loaded ? " (no element)" : " (no document)");
            EXPECT_TRUE(boxes().first().details.contains(QStringLiteral(".MainFrame:") + command)) << boxes().first().details.toStdString();
            EXPECT_EQ(boxes().first().icon(), zyl::vb::Critical);
            EXPECT_TRUE(opened().isEmpty());
        }
    }
}

// The help type chooses: the main program acts on "XML_HELP" and "WEB_HELP" only.
TEST_F(HelpCommandsTest, LaunchWebHelpFollowsTheHelpType) {
    zyltest::writeFile(helpDir() + "client/webhelp.xml",
                       "<WEBHELP><URL>http://web/help/</URL><MAINPAGE>main.htm</MAINPAGE>"
                       "<CONNECT>connect.htm</CONNECT></WEBHELP>");
    struct Case {
        const char* type;
        const char* topic;
        const char* expected;  // "" opens nothing
    };
    const Case cases[] = {
        {"XML_HELP", "", "http://srv:8080/client?lang=en"},
        {"WEB_HELP", "", "http://web/help/main.htm"},
        {"WEB_HELP", "CONNECT", "http://web/help/connect.htm"},
        {"WEB_HELP", "MISSING", "http://web/help/"},
        {"HELP_XML", "", ""},  // the task list's value
        {"web_help", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + "zylhelp.xml",
                           QByteArray("<HELP TYPE=\"") + c.type +
                               "\"><CLIENT_HELP>http://%SERVER%:%PORT%/client?lang=%LANGUAGE%</CLIENT_HELP>"
                               "<TASK_LIST_HELP>http://%SERVER%/tasks</TASK_LIST_HELP></HELP>");
        MainFrame frame;
        frame.LaunchWebHelp(c.topic);
        if (*c.expected)
            EXPECT_EQ(opened(), QList<QUrl>{QUrl(c.expected)}) << c.type << " " << c.topic;
        else
            EXPECT_TRUE(opened().isEmpty()) << c.type;
        EXPECT_TRUE(boxes().isEmpty()) << c.type;
    }
    // Without "zylhelp.xml" nothing opens and nothing is told.
    zyltest::scriptedDialogs().clear();
    QFile::remove(m_tree.folder("SETTINGS_DIR") + "zylhelp.xml");
    MainFrame().LaunchWebHelp();
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

// The menu reaches the help commands by name, without arguments; none answers with the box
// of a command the controller lacks.
TEST_F(HelpCommandsTest, TheMenuDispatchesTheHelpCommands) {
    writeMainSettings("<HELP_FILE>zyl.chm</HELP_FILE>");
    zyltest::writeFile(helpDir() + "zyl.chm", "compiled help");
    zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + "zylhelp.xml",
                       "<HELP TYPE=\"XML_HELP\"><CLIENT_HELP>http://%SERVER%/</CLIENT_HELP></HELP>");
    MainFrame frame;
    frame.LoadSettings();
    for (const char* command : {"LaunchHelpFile", "CloseHelpFile", "LaunchWebHelp", "launchwebhelp"})
        EXPECT_TRUE(frame.CmdManagerClick(QString::fromLatin1(command))) << command;
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(opened(), (QList<QUrl>{QUrl::fromLocalFile(helpDir() + "zyl.chm"), QUrl("http://srv/"),
                                     QUrl("http://srv/")}));
}

// The shipped files: "zyl.xml" names a help page that the help folder holds, "zylhelp.xml"
// chooses the web help, every page "webhelp.xml" names lies beside it, and each opens in the
// program's help window; every link of the shipped pages leads to a page (and a place in it)
// that the help holds.
TEST_F(HelpCommandsTest, TheShippedHelpOpensPagesThatExist) {
    modEnvironment::SetProgramFolderOverride(helpDataDir());
    ASSERT_TRUE(QFileInfo(helpDir()).isDir()) << helpDir().toStdString();
    for (const char* name : {"zyl.xml", "zylhelp.xml"})
        zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + name,
                           zyltest::readFile(helpDataDir() + "KvoPLM/config/settings/" + name));
    MainFrame frame;
    frame.LoadSettings();
    frame.LaunchHelpFile();
    QStringList pages{helpPage()};
    frame.LaunchWebHelp();
    pages << helpPage();
    for (const char* topic : {"CONNECT", "WORKSPACES", "TASKLIST", "FIRSTDAY", "WEEK", "CLIPBOARD"}) {
        frame.LaunchWebHelp(QString::fromLatin1(topic));
        pages << helpPage();
        EXPECT_NE(pages.last(), pages.first()) << topic << ": a topic has a page of its own";
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_TRUE(opened().isEmpty()) << "nothing is handed to the desktop";
    for (const QString& page : pages) EXPECT_TRUE(QFileInfo(page).isFile()) << page.toStdString();

    // The links between the pages.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    static const QRegularExpression id(QStringLiteral("id=\"([^\"]+)\""));
    int links = 0;
    QDirIterator files(helpDir() + "client", {QStringLiteral("*.htm")}, QDir::Files);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString text = QString::fromUtf8(zyltest::readFile(file));
        for (auto m = href.globalMatch(text); m.hasNext();) {
            const QUrl link(m.next().captured(1));
            if (!link.scheme().isEmpty()) continue;  // a web address, for the desktop
            ++links;
            const QString target = link.path().isEmpty() ? file : QFileInfo(file).absolutePath() + u'/' + link.path();
            ASSERT_TRUE(QFileInfo(target).isFile()) << file.toStdString() << " links to " << link.toString().toStdString();
            if (link.hasFragment()) {
                QStringList ids;
                for (auto i = id.globalMatch(QString::fromUtf8(zyltest::readFile(target))); i.hasNext();) ids << i.next().captured(1);
                EXPECT_TRUE(ids.contains(link.fragment())) << file.toStdString() << " links to " << link.toString().toStdString();
            }
        }
    }
    EXPECT_GT(links, 40) << "the pages lead to one another";
    EXPECT_TRUE(QFileInfo(helpDir() + "txtDisclaimer.txt").isFile()) << "the about box shows it";
}

}  // namespace
