// The connection shared by two programs of one user: this test's process logs in, a second
// program (tests/peer) attaches to it; project changes, detaching, the end of the session and
// the clean-up after a program that died.

#include "ConnTestSupport.h"

#include "Variant.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QDeadlineTimer>
#include <QThread>

#include "ConnectionRecord.h"

#include <QDir>
#include <QElapsedTimer>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <unistd.h>

using conntest::ConnectionSuite;
using conntest::detailOf;

namespace {

// The second program, driven a command a line.
class Peer {
public:
    explicit Peer(const QString& appData) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("APPDATA"), appData);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(ZYLCONN2_PEER), QStringList());
        m_ready = m_process.waitForStarted(15000) && line() == QLatin1String("ready");
    }
    ~Peer() {
        if (m_process.state() == QProcess::Running) {
            m_process.write("exit\n");
            if (!m_process.waitForFinished(5000)) m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool ready() const { return m_ready; }
    qint64 pid() const { return m_process.processId(); }

    // One command and its answer.
    QString ask(const QString& command) {
        m_process.write(command.toUtf8() + '\n');
        return line();
    }
    // Ends the program as a crash would. Unless told to reap it, the process stays a zombie
    // (its parent, this test, has not collected it), as after a crash beside a busy parent.
    void kill(bool reap = true) {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        if (reap) m_process.waitForFinished(5000);
    }

private:
    QString line() {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000)) return QStringLiteral("<no answer: %1>")
                                                           .arg(QString::fromUtf8(m_process.readAllStandardError()));
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    bool m_ready = false;
};

class SharingTest : public ConnectionSuite {};

// The change-of-project dialog: the project of that identifier chosen, OK.
void chooseProjectIn(QDialog* dialog, const QString& project) {
    auto* list = dialog->findChild<QListWidget*>("lstProjects");
    ASSERT_TRUE(list);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(project + ",")) list->setCurrentRow(i);
    dialog->findChild<QPushButton*>("cmdOK")->click();
}

TEST_F(SharingTest, ASecondProgramSharesTheConnectionAndSeesTheProjectChange) {
    zylconn2::Connection main;
    main.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
    EXPECT_TRUE(main.IsLastApp());

    Peer taskList(appData());
    ASSERT_TRUE(taskList.ready());
    EXPECT_EQ(taskList.ask("connected"), "true") << "the connection of another program counts";
    EXPECT_EQ(taskList.ask("connected TL"), "false");
    EXPECT_EQ(taskList.ask("subscribe TL"), "true");
    EXPECT_EQ(taskList.ask("connected TL"), "true");
    EXPECT_FALSE(main.IsLastApp());
    EXPECT_EQ(taskList.ask("last"), "false");
    EXPECT_EQ(taskList.ask("info"), main.ConnectInfo());

    // anna moves to P200 (chosen among her projects) and back (named by its identifier, as the
    // task list names a task's project); both programs see each move.
    zyltest::whenModalShown([](QDialog* dialog) { chooseProjectIn(dialog, "P200"); });
    ASSERT_TRUE(main.ChangeProject("BP", "P100", false));
    EXPECT_TRUE(taskList.ask("details").contains("PROJECT_ID=P200;PROJECT_NAME=Valve line"));
    EXPECT_TRUE(taskList.ask("info").contains("<PROJECT_ID>P200</PROJECT_ID>"));
    EXPECT_EQ(taskList.ask("change TL Pump yes"), "false") << "no project of that name or identifier, told as the server's sentence";
    EXPECT_EQ(taskList.ask("boxes"), "No project with the name Pump.");
    EXPECT_EQ(taskList.ask("change TL P100 yes"), "true");
    EXPECT_EQ(detailOf(main.ConnectionDetails(), "PROJECT_ID"), "P100");
    EXPECT_EQ(detailOf(main.ConnectionDetails(), "PROJECT_NAME"), "Pump line");
}

TEST_F(SharingTest, ARefusedProjectChangeShowsTheServersMessageAndChangesNothing) {
    zylconn2::Connection main;
    main.login("BP", "ZYL", "6.3.0", "ben", "ben-pw", "P100");
    EXPECT_FALSE(main.ChangeProject("BP", "P200", true));
    const auto& boxes = zyltest::scriptedDialogs().records();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).text, "Ben is not a member of the project P200.") << "the server's sentence";
    EXPECT_EQ(boxes.at(0).icon(), zyl::vb::Exclamation);
    EXPECT_EQ(detailOf(main.ConnectionDetails(), "PROJECT_ID"), "P100");
    EXPECT_FALSE(main.ChangeProject("BP", "Valve line", true));
    EXPECT_EQ(detailOf(main.ConnectionDetails(), "PROJECT_ID"), "P100");
}

// Without a name the user chooses among the projects he belongs to, as the server knows them, the
// current one chosen first; Cancel changes nothing and sends nothing.
TEST_F(SharingTest, TheChangeWithoutANameOffersTheUsersProjects) {
    struct Case {
        const char* user;
        QStringList offered;
    };
    const Case cases[] = {
        {"anna", {"P100, Pump line", "P200, Valve line"}},
        {"dave", {"P100, Pump line"}},  // a viewer belongs to the project too
        {"admin", {"P100, Pump line", "P200, Valve line", "P300, Service parts"}},
    };
    for (const Case& c : cases) {
        zylconn2::Connection main;
        main.login("BP", "ZYL", "6.3.0", c.user, QString::fromLatin1(c.user) + "-pw", "P100");
        QStringList offered;
        QString chosen;
        zyltest::whenModalShown([&](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("lstProjects");
            ASSERT_TRUE(list);
            for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
            chosen = list->currentItem() ? list->currentItem()->text() : QString();
            dialog->findChild<QPushButton*>("cmdCancel")->click();
        });
        EXPECT_FALSE(main.ChangeProject("BP", "P100", false)) << c.user;
        EXPECT_EQ(offered, c.offered) << c.user;
        EXPECT_EQ(chosen, "P100, Pump line") << c.user << ": the current project first";
        EXPECT_EQ(detailOf(main.ConnectionDetails(), "PROJECT_ID"), "P100") << c.user;
        EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty()) << c.user;
        main.Disconnect("BP", true);
    }
}

TEST_F(SharingTest, TheLastProgramToDisconnectEndsTheSession) {
    zylconn2::Connection main;
    main.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
    const QString session = sessionOf(main);
    Peer taskList(appData());
    ASSERT_TRUE(taskList.ready());
    ASSERT_EQ(taskList.ask("subscribe TL"), "true");

    EXPECT_TRUE(main.Disconnect("BP", false));
    EXPECT_FALSE(main.isConnected("BP"));
    EXPECT_TRUE(main.isConnected("")) << "the task list still holds the connection";
    EXPECT_EQ(taskList.ask("last"), "true");
    EXPECT_TRUE(callWithSession(session, "GetTaskCount").startsWith("<Response><ResultCode>OK</ResultCode>"));

    EXPECT_EQ(taskList.ask("disconnect TL"), "true");
    EXPECT_FALSE(QFileInfo::exists(recordPath()));
    EXPECT_FALSE(main.isConnected(""));
    const QByteArray refused = callWithSession(session, "GetTaskCount");
    EXPECT_TRUE(refused.contains("<Code>E-060002-AUTH-NO_SESSION</Code>")) << refused.toStdString();
}

TEST_F(SharingTest, AKilledSubscriberIsCleanedUp) {
    zylconn2::Connection main;
    main.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
    Peer taskList(appData());
    ASSERT_TRUE(taskList.ready());
    ASSERT_EQ(taskList.ask("subscribe TL"), "true");
    ASSERT_FALSE(main.IsLastApp());
    taskList.kill(false);
    // The kill takes effect at once or a moment later; a process that ended counts as gone
    // even before anybody collected it.
    QDeadlineTimer deadline(5000);
    while (!main.IsLastApp() && !deadline.hasExpired()) QThread::msleep(10);
    EXPECT_TRUE(main.IsLastApp());
    EXPECT_FALSE(zyltest::readFile(recordPath()).contains("<APP_ID>TL</APP_ID>")) << "the dead program is dropped";
    EXPECT_TRUE(main.isConnected("BP"));
}

// After a crash of every program the record names no live program: the next look ends the
// session with the server and removes the record.
TEST_F(SharingTest, ARecordWhoseProgramsAreAllGoneIsEndedAtTheNextLook) {
    zylconn2::Connection main;
    main.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
    const QString session = sessionOf(main);
    qint64 deadPid = 0;
    {
        Peer gone(appData());
        ASSERT_TRUE(gone.ready());
        ASSERT_EQ(gone.ask("subscribe TL"), "true");
        deadPid = gone.pid();
        gone.kill();
    }
    // This process leaves the record without telling anyone, as a crash would.
    QByteArray record = zyltest::readFile(recordPath());
    const QByteArray mine = "<APP_ID>BP</APP_ID><PROCESS_ID>" + QByteArray::number(qint64(::getpid())) + "</PROCESS_ID>";
    ASSERT_TRUE(record.contains(mine));
    record.replace(mine, "<APP_ID>BP</APP_ID><PROCESS_ID>" + QByteArray::number(deadPid) + "</PROCESS_ID>");
    zyltest::writeFile(recordPath(), record);

    zylconn2::Connection next;
    EXPECT_FALSE(next.isConnected(""));
    EXPECT_FALSE(QFileInfo::exists(recordPath()));
    EXPECT_TRUE(callWithSession(session, "GetTaskCount").contains("<Code>E-060002-AUTH-NO_SESSION</Code>"));
}

TEST_F(SharingTest, ASessionTheServerRefusesIsDroppedWhenAProgramAttaches) {
    zylconn2::Connection main;
    main.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
    const QString session = sessionOf(main);
    // The session ends on the server behind the programs' back.
    ASSERT_TRUE(server().call(pdmtest::request(pdmtest::sessionInfo(session), "Disconnect")).contains("<ResultCode>OK"));
    Peer taskList(appData());
    ASSERT_TRUE(taskList.ready());
    EXPECT_EQ(taskList.ask("subscribe TL"), "false");
    EXPECT_FALSE(QFileInfo::exists(recordPath()));
    EXPECT_EQ(taskList.ask("connected"), "false");
}

}  // namespace

// The record's lock is the kernel's: a second taker waits while another holder has it, gets it
// as soon as the holder lets go, and leaves nothing behind that a later taker must clear.
TEST_F(SharingTest, TheRecordLockWaitsForItsHolderAndLeavesNoStaleLock) {
    QDir().mkpath(folder("CONNECTIONS_DIR"));
    const QByteArray lockPath = QFile::encodeName(recordPath() + QStringLiteral(".lock"));
    const int holder = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    QElapsedTimer waited;
    waited.start();
    auto taker = std::async(std::launch::async, [] {
        zylconn2::RecordLock lock;
        return true;
    });
    EXPECT_EQ(taker.wait_for(std::chrono::milliseconds(150)), std::future_status::timeout) << "taken while held";
    ::close(holder);  // the holder lets go (as when its program dies)
    ASSERT_EQ(taker.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(taker.get());
    EXPECT_LT(waited.elapsed(), 5000);

    // Released with its taker: another holder gets it at once.
    const int again = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(again, 0);
    EXPECT_EQ(::flock(again, LOCK_EX | LOCK_NB), 0);
    ::close(again);
}
