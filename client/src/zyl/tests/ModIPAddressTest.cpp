// The local address refresh of "ClientConfig.xml": the address written, a read-only file, a
// save refused for good, a file without CLIENT_IP, and files that are missing or not XML.

#include "ModIPAddress.h"

#include "ZylTestSupport.h"
#include "ExpectedCriticalError.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The number is passed straight to chown and seteuid, so no account of that name has to exist on
// the machine.
constexpr uid_t kNobody = 65534;

const QByteArray kConfig = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ClientConfig>\n"
                           "  <ServerName>127.0.0.1</ServerName>\n  <CLIENT_IP>10.9.8.7</CLIENT_IP>\n"
                           "  <LANGUAGE>en</LANGUAGE>\n</ClientConfig>\n";

// The address Qt's host lookup gives first for a name, as the program takes it.
QString expectedAddress(const QString& name = QHostInfo::localHostName()) {
    const QList<QHostAddress> addresses = QHostInfo::fromName(name).addresses();
    for (const QHostAddress& a : addresses)
        if (a.protocol() == QAbstractSocket::IPv4Protocol) return a.toString();
    return addresses.isEmpty() ? QString() : addresses.first().toString();
}

int modeOf(const QString& path) {
    // The mask drops the file type bits, so a regular file's 0100640 is reported as 0640. A failed
    // stat gives -1, which matches no mode.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Root may write any file: a test of read-only files runs its step as the user "nobody", to
// whom the test's folders are given for the while.
class RunAsNobody {
public:
    // Does nothing unless the process runs as root; an ordinary user is already bound by the file
    // modes.
    explicit RunAsNobody(const QString& tree, bool give = true) : m_active(::geteuid() == 0) {
        if (!m_active) return;
        // Must come before seteuid, because giving files to another user needs root.
        if (give) giveTree(tree, kNobody);
        // Records whether the switch worked, so the destructor goes back to root only after a real
        // change of user.
        m_active = ::seteuid(kNobody) == 0;
    }
    // Going back is possible because seteuid leaves the saved user id at 0. The tree stays with
    // its new owner until a caller gives it back with giveTree.
    ~RunAsNobody() {
        if (m_active) (void)::seteuid(0);
    }
    static void giveTree(const QString& tree, uid_t uid) {
        (void)::chown(QFile::encodeName(tree).constData(), uid, gid_t(-1));
        ::chmod(QFile::encodeName(tree).constData(), 0755);
        // The iterator yields the entries below the tree but not the tree itself, which is why
        // that gets its own chown. Leaving out dot-dot keeps the parent folder's owner unchanged.
        QDirIterator it(tree, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) (void)::chown(QFile::encodeName(it.next()).constData(), uid, gid_t(-1));
    }

private:
    bool m_active;
};

class IPAddressTest : public ::testing::Test {
protected:
    QString configFile() const { return m_tree.folder("CONFIG_DIR") + "ClientConfig.xml"; }
    QString clientIp() const {
        const QByteArray text = zyltest::readFile(configFile());
        const qsizetype start = text.indexOf("<CLIENT_IP>");
        const qsizetype end = text.indexOf("</CLIENT_IP>");
        return start < 0 || end < 0 ? QStringLiteral("<none>") : QString::fromUtf8(text.mid(start + 11, end - start - 11));
    }
    const QList<zyl::ScriptedDialogs::Record>& boxes() const { return zyltest::scriptedDialogs().records(); }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
};

TEST_F(IPAddressTest, TheFirstAddressOfTheLookupIsWrittenAndTheRestKept) {
    zyltest::writeFile(configFile(), kConfig);
    ModIPAddress::SetIPAddress();
    EXPECT_EQ(clientIp(), expectedAddress());
    // Without this, a failed lookup on the machine could match an emptied element and the test
    // would prove nothing.
    EXPECT_FALSE(expectedAddress().isEmpty());
    QByteArray expected = kConfig;
    expected.replace("10.9.8.7", expectedAddress().toUtf8());
    EXPECT_EQ(zyltest::readFile(configFile()), expected) << "the file keeps its layout";
    EXPECT_TRUE(boxes().isEmpty());
}

// A file that holds the address already is left as it is: not written again, read-only or not.
TEST_F(IPAddressTest, AFileThatHoldsTheAddressIsNotWrittenAgain) {
    QByteArray current = kConfig;
    current.replace("10.9.8.7", expectedAddress().toUtf8());
    zyltest::writeFile(configFile(), current);
    // With the write bits gone, a needless save would have to change the mode or replace the file,
    // and the checks below look for both.
    ASSERT_EQ(::chmod(QFile::encodeName(configFile()).constData(), 0440), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(configFile()).constData(), &before), 0);
    ModIPAddress::SetIPAddress();
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(configFile()).constData(), &after), 0);
    // A save that puts a new file in place of the old one gives a different inode, even when the
    // bytes are the same.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written anew";
    EXPECT_EQ(modeOf(configFile()), 0440);
    EXPECT_EQ(zyltest::readFile(configFile()), current);
    EXPECT_TRUE(boxes().isEmpty());
    ::chmod(QFile::encodeName(configFile()).constData(), 0640);
}

TEST_F(IPAddressTest, AFailedLookupShowsItsMessageOnceAndGivesNothing) {
    EXPECT_EQ(ModIPAddress::GetLocalIPAddress(""), "");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.startsWith(
        "Windows Sockets are not responding. Unable to successfully get Host Name.\r\n"));
    // The fixed text is 75 characters with its line end, so a size above 76 needs at least two
    // characters of reason after it.
    EXPECT_GT(boxes().at(0).text.size(), 76) << "the resolver's reason follows";
    EXPECT_EQ(boxes().at(0).icon(), 0);
}

// The program asks the system's resolver itself; it must pick what Qt's host lookup picks, and
// fail where it fails. (Names only the machine itself answers for: no query leaves it.)
TEST_F(IPAddressTest, TheLookupPicksWhatQtsHostLookupPicks) {
    for (const QString& name : {QHostInfo::localHostName(), QStringLiteral("localhost"), QStringLiteral("127.0.0.1"),
                                QStringLiteral("::1"), QStringLiteral(" localhost "), QStringLiteral("  ")}) {
        zyltest::scriptedDialogs().clear();
        // The name is trimmed for Qt but passed untrimmed to the program, which therefore has to
        // ignore the blanks itself. The last name trims to nothing and stands for a failing
        // lookup.
        const QString expected = expectedAddress(name.trimmed());
        EXPECT_EQ(ModIPAddress::GetLocalIPAddress(name), expected) << qPrintable(name);
        EXPECT_EQ(boxes().size(), expected.isEmpty() ? 1 : 0) << qPrintable(name);
    }
}

TEST_F(IPAddressTest, MissingOrBrokenFilesAreLeftAloneSilently) {
    // No file has been written yet, so this call must neither create one nor show a box.
    ModIPAddress::SetIPAddress();
    EXPECT_FALSE(QFileInfo::exists(configFile()));
    // Both elements are left unclosed, so this is not well-formed XML although it contains the
    // tag.
    zyltest::writeFile(configFile(), "<ClientConfig><CLIENT_IP>");
    ModIPAddress::SetIPAddress();
    EXPECT_EQ(zyltest::readFile(configFile()), "<ClientConfig><CLIENT_IP>");
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(IPAddressTest, AFileWithoutClientIpGivesTheCriticalErrorBox) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("MainFrame:SetIPAddress"));
    const QByteArray without = "<ClientConfig><ServerName>x</ServerName></ClientConfig>";
    zyltest::writeFile(configFile(), without);
    ModIPAddress::SetIPAddress();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).details.contains("MainFrame:SetIPAddress")) << boxes().at(0).details.toStdString();
    EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Critical);
    EXPECT_EQ(zyltest::readFile(configFile()), without);
}

TEST_F(IPAddressTest, AReadOnlyFileOfTheUserIsMadeWritableAndWrittenOnce) {
    zyltest::writeFile(configFile(), kConfig);
    ASSERT_EQ(::chmod(QFile::encodeName(configFile()).constData(), 0440), 0);
    {
        // The inner block ends the switch of user before the checks run.
        RunAsNobody user(m_tree.root());
        ModIPAddress::SetIPAddress();
    }
    // 0440 plus the owner's write bit 0200 gives 0640; group and others keep what they had.
    EXPECT_EQ(modeOf(configFile()), 0640) << "only the owner's write bit changes";
    EXPECT_EQ(clientIp(), expectedAddress());
    EXPECT_TRUE(boxes().isEmpty());
    RunAsNobody::giveTree(m_tree.root(), ::geteuid());
}

// The save is refused again after the file was made writable (its folder takes no new file):
// one box, no further attempt.
TEST_F(IPAddressTest, ASaveRefusedAgainEndsTheStepWithOneBox) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("MainFrame:SetIPAddress"));
    zyltest::writeFile(configFile(), kConfig);
    const QString folder = m_tree.folder("CONFIG_DIR");
    ASSERT_EQ(::chmod(QFile::encodeName(configFile()).constData(), 0444), 0);
    {
        RunAsNobody user(m_tree.root());
        // Done after the switch, when "nobody" owns the folder and is bound by its mode; root
        // could still create files in a 0555 folder.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        ModIPAddress::SetIPAddress();
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).details.contains("MainFrame:SetIPAddress")) << boxes().at(0).details.toStdString();
    EXPECT_EQ(clientIp(), "10.9.8.7");
    RunAsNobody::giveTree(m_tree.root(), ::geteuid());
}

// A file another user (an administrator) made read-only is not changed.
TEST_F(IPAddressTest, AReadOnlyFileOfAnotherUserIsLeftAsItIs) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("MainFrame:SetIPAddress"));
    // An ordinary user can neither give files away nor create one that belongs to root.
    if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user (run as root)";
    zyltest::writeFile(configFile(), kConfig);
    RunAsNobody::giveTree(m_tree.root(), kNobody);
    // The folder stays with "nobody", who could replace a file in it, so the file's owner is what
    // must stop the save.
    ASSERT_EQ(::chown(QFile::encodeName(configFile()).constData(), 0, gid_t(-1)), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(configFile()).constData(), 0444), 0);
    {
        // Passing false keeps the constructor from giving the file to "nobody" again, which would
        // undo the chown above.
        RunAsNobody user(m_tree.root(), false);
        ModIPAddress::SetIPAddress();
    }
    EXPECT_EQ(modeOf(configFile()), 0444);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).details.contains("MainFrame:SetIPAddress"));
    EXPECT_TRUE(boxes().at(0).details.contains("belongs to another user"));
    EXPECT_EQ(clientIp(), "10.9.8.7");
    RunAsNobody::giveTree(m_tree.root(), 0);
}

}  // namespace
