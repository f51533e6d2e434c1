// Journeys: what happens at the start of the program beyond the login.
//
// A second start of the program, while it runs minimised, brings the running one to the front
// and ends at once, without a login of its own; a start while another program holds the
// program's bus name and brings no window forward runs on its own and says so. A server that asks for a newer client: after
// the login the program fetches the update's parameter file from the server, starts the update
// tool of its release folder with it and closes.

#include "JourneySupport.h"

#include "FrmMain.h"
#include "MainFrame.h"

#include "modEnvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

namespace journeys {

namespace {

bool writeWhole(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(data);
    return file.commit();
}

QByteArray readWhole(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

}  // namespace

TEST_F(Journey, SecondStartBringsTheRunningProgramToTheFront) {
    ASSERT_TRUE(startAsAnna());
    FrmMain* window = mainWindow();
    ASSERT_TRUE(window);

    step("The running program minimised");
    window->showMinimized();
    ASSERT_TRUE(waitFor([&] { return window->isMinimized(); }, 5000));

    step("The program started again: it ends at once and the running one comes to the front");
    QProcess second;
    second.setProgram(QStringLiteral(ZYL_BUILD_DIR "/bin/zyl"));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start();
    ASSERT_TRUE(second.waitForStarted(10000)) << second.errorString().toStdString();
    // The running program answers the second one's call on its own event loop: wait with it
    // running until the second program has ended.
    EXPECT_TRUE(waitFor([&] { return second.state() == QProcess::NotRunning; }, 30000)) << "the second start ends";
    const QByteArray output = second.readAll();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(second.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(waitFor([&] { return !window->isMinimized() && window->isVisible(); }, 5000))
        << "the main window restored";
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }, 5000)) << "the main window active";
    EXPECT_EQ(mainWindow(), window) << "the same program, not a second one";
    EXPECT_TRUE(statusPanel(QStringLiteral("keyUser")).contains(QStringLiteral("anna")))
        << "still anna's session: " << statusPanel(QStringLiteral("keyUser")).toStdString();
    step("done");
}

// Takes the activation of the name it holds and answers it with nothing, as a program that
// answers every call does.
class AnsweringNameHolder : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        ++calls;
        connection.send(message.createReply());
        return true;
    }
    int calls = 0;
};

// Another program holds "zyl.Application" and answers the activation, but is no copy of zyl and
// brings no window forward: the program started then says so and starts on its own, with its
// login dialog, instead of ending at once without a window or a word.
TEST_F(Journey, AStartWhileAnotherProgramHoldsTheNameRunsOnItsOwnAndSaysSo) {
    step("another program holds zyl.Application on anna's session bus and answers every call");
    const QString connection = QStringLiteral("answering-holder");
    AnsweringNameHolder holder;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection);
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerService(QStringLiteral("zyl.Application")));
        ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/zyl/Instance"), &holder));
    }

    step("the program started: it says why it runs on its own, and its login dialog shows");
    QProcess program;
    program.setProgram(QStringLiteral(ZYL_BUILD_DIR "/bin/zyl"));
    program.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zyl.startup.debug=true"));  // its windows as they show
    program.setProcessEnvironment(environment);
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    QByteArray output;
    const auto said = [&](const QByteArray& text) {
        output += program.readAll();
        return output.contains(text);
    };
    // The line of a window's first painting, -1 before it.
    const auto shownAt = [&](const QByteArray& window) {
        said("");
        const QList<QByteArray> lines = output.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains("zyl.startup: shown") && lines[i].contains(" " + window + " ")) return i;
        return qsizetype(-1);
    };
    const auto loginShown = [&] { return shownAt("frmLogin") >= 0; };
    // The holder answers on this process's event loop: wait with it running.
    EXPECT_TRUE(waitFor([&] { return loginShown() || program.state() == QProcess::NotRunning; }, 60000))
        << output.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << "the program ended: " << output.toStdString();
    EXPECT_TRUE(loginShown()) << "its login dialog shows: " << output.toStdString();
    EXPECT_TRUE(said("zyl: another program holds the bus name zyl.Application (zyl_journeys, process " +
                     QByteArray::number(QCoreApplication::applicationPid()) +
                     ") and brought no window of zyl forward; this copy runs on its own."))
        << output.toStdString();
    EXPECT_EQ(holder.calls, 1) << "asked once to come forward";
    // The dialog the user acts on comes first; the main window behind it is painted after it.
    EXPECT_TRUE(waitFor([&] { return shownAt("frmMain") >= 0; }, 20000)) << output.toStdString();
    EXPECT_GT(shownAt("frmMain"), shownAt("frmLogin")) << output.toStdString();
    program.kill();
    program.waitForFinished(10000);
    QDBusConnection(connection).unregisterObject(QStringLiteral("/zyl/Instance"));
    QDBusConnection::disconnectFromBus(connection);
}

// The server requires client 9.0.0 and offers the update's parameter file in its store; the
// release folder holds an update tool that writes the arguments it was started with.
class ClientUpdateJourney : public Journey {
protected:
    ClientUpdateJourney() {
        QDir(m_store.path()).mkpath(QStringLiteral("upgrade"));
        writeWhole(m_store.filePath(QStringLiteral("upgrade/cpauadmin.prm")), kParams);
        addServerArguments({QStringLiteral("--client-version"), QStringLiteral("9.0.0"), QStringLiteral("--files"), m_store.path()});
    }
    void TearDown() override {
        Journey::TearDown();
        modEnvironment::SetProgramFolderOverride(QString());
    }
    // The update tool of the release folder: a script that writes its arguments, one a line.
    void installTool() {
        const QString tool = m_release.filePath(MainFrame::updateToolName());
        const QByteArray out = argumentsFile().toUtf8();
        writeWhole(tool, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out + ".part'\nmv '" + out + ".part' '" + out + "'\n");
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString argumentsFile() const { return m_release.filePath(QStringLiteral("arguments.txt")); }

    static constexpr const char* kParams = "package=/upgrade/client-9.0.0.zip\nversion=9.0.0\n";
    QTemporaryDir m_store;
    QTemporaryDir m_release;
};

TEST_F(ClientUpdateJourney, OutOfDateClientFetchesTheUpdateAndStartsIt) {
    step("The program installed with its update tool, started against a server that requires 9.0.0");
    installTool();
    modEnvironment::SetProgramFolderOverride(m_release.path());
    const bool mainWindowStays = startProgram([](QDialog* dialog) {
        typeLogin(dialog, QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
    });

    step("The parameter file fetched, the update tool started with it, the program closed");
    EXPECT_TRUE(waitFor([&] { return QFile::exists(argumentsFile()); }, 20000)) << "the update tool was started";
    const QString local = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("cpauadmin.prm");
    EXPECT_EQ(QString::fromUtf8(readWhole(argumentsFile())), QStringLiteral("--params\n") + local + QLatin1Char('\n'));
    // (The server writes the file from the package of its store as it starts.)
    const QByteArray onServer = readWhole(m_store.filePath(QStringLiteral("upgrade/cpauadmin.prm")));
    EXPECT_TRUE(onServer.contains("PACKAGE=/upgrade/")) << onServer.toStdString();
    EXPECT_EQ(readWhole(local), onServer) << "the server's parameter file, fetched whole";
    EXPECT_FALSE(mainWindowStays) << "the program closes for the update";
    EXPECT_TRUE(waitFor([&] { return !mainWindow() || !mainWindow()->isVisible(); }, 5000)) << "no main window is left";
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QStringLiteral("\n")).toStdString();
}

}  // namespace journeys
