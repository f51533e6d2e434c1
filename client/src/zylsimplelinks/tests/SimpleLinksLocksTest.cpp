// Locking and unlocking the current row's file: end to end against the server (anna in
// P100), and the exact request and the answers a loopback server gives.
#include "ctlSimpleLinks.h"

#include "SimpleLinksTabTestSupport.h"

#include "LoopbackHttpServer.h"

#include "FlexGrid.h"

#include "Dialogs.h"
#include "Variant.h"

#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using simplelinkstest::TabFixture;
using simplelinkstest::host;

namespace {

const QStringList kLocksColumns{QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.REVISION"),
                                QStringLiteral("FILE.LOCK_FLAG"), QStringLiteral("FILE.LOCKED_BY")};

// The files of D-100 A listed, the row of the file made current; false when it is not listed.
bool locksListAndSelect(TabFixture& f, const QString& fileId) {
    if (!f.list(QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")},
                {QStringLiteral("D-100"), QStringLiteral("A")}))
        return false;
    const int row = f.column(QStringLiteral("FILE.FILE_ID")).indexOf(fileId);
    if (row < 0) return false;
    f.tab->grid()->setRow(row + f.tab->grid()->FixedRows());
    f.tab->grid()->setIsSelected(row + f.tab->grid()->FixedRows(), true);
    return true;
}

QString locksState(TabFixture& f, const QString& fileId) {
    const int row = f.column(QStringLiteral("FILE.FILE_ID")).indexOf(fileId);
    if (row < 0) return QStringLiteral("<not listed>");
    return f.column(QStringLiteral("FILE.LOCK_FLAG")).value(row) + QLatin1Char('/') +
           f.column(QStringLiteral("FILE.LOCKED_BY")).value(row);
}

}  // namespace

TEST(SimpleLinksLocks, LockAndUnlockOnTheServer) {
    zyltest::ScriptedDialogsScope dialogs;
    TabFixture f;
    f.pane.init(f.tabNode(QStringLiteral("FILE"), QStringLiteral("FILE"), kLocksColumns));
    ASSERT_TRUE(locksListAndSelect(f, QStringLiteral("F-1")));
    f.tab->LockFile();
    ASSERT_TRUE(simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }));
    EXPECT_EQ(locksState(f, QStringLiteral("F-1")), "Y/anna");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // No edit folder: that message alone, nothing sent.
    ASSERT_TRUE(locksListAndSelect(f, QStringLiteral("F-1")));
    f.testHost.setWorkDirForEdit(QString());
    f.tab->UnlockFile();
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).text,
              "No folder for files taken out for editing is set in the preferences.");
    // Checked out here and the user says No: nothing sent, the file stays checked out.
    zyltest::scriptedDialogs().clear();
    f.testHost.setWorkDirForEdit(QStringLiteral("/tmp/edit"));
    f.testHost.editedFiles().Add(QStringLiteral("F-1"));
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    f.tab->UnlockFile();
    EXPECT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(f.testHost.editedFiles().ids(), QStringList{"F-1"});
    ASSERT_TRUE(locksListAndSelect(f, QStringLiteral("F-1")));
    EXPECT_EQ(locksState(f, QStringLiteral("F-1")), "Y/anna");
    // Yes: unlocked on the server, and only then dropped from the edited files.
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    f.tab->UnlockFile();
    ASSERT_TRUE(simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }));
    EXPECT_EQ(locksState(f, QStringLiteral("F-1")), "/");
    EXPECT_TRUE(f.testHost.editedFiles().ids().isEmpty());
    f.testHost.editedFiles().clear();
}

// The request written by hand: the connection information as the builder writes it (no
// password with a session), the keys renamed, today's date, one level. A refused lock shows
// the server's text and does not reload; a refused unlock keeps the edited file; an unknown
// code is named.
TEST(SimpleLinksLocks, TheRequestAndTheAnswers) {
    struct Case {
        const char* name;
        QString action;  // "LOCK" or "UNLOCK"
        zyltest::LoopbackHttpServer::Reply reply;
        QString shown;  // start of the box text; "" for none
    };
    const auto replyOf = [](const QString& code, const QString& messages) {
        return zyltest::LoopbackHttpServer::Reply::xml(
            QStringLiteral("<Response><ResultCode>") + code + QStringLiteral("</ResultCode><Messages>") + messages +
            QStringLiteral("</Messages><MethodResponses><MethodResponse><MethodID></MethodID><Name>LockTree</Name><ResultCode>") +
            code + QStringLiteral("</ResultCode><Messages>") + messages +
            QStringLiteral("</Messages><DeResult></DeResult></MethodResponse></MethodResponses></Response>"));
    };
    const QString held = QStringLiteral("<Message><Code>E-050001-FILE-LOCKED</Code><Description>E-050001-FILE-LOCKED: the file F-1 "
                                        "is locked by ben</Description><Data></Data></Message>");
    const std::vector<Case> cases = {
        {"locked", "LOCK", replyOf("OK", ""), ""},
        {"held by another user", "LOCK", replyOf("FAILED", held), "The file F-1 is locked by ben."},
        {"an unlock refused", "UNLOCK", replyOf("FAILED", held), "The file F-1 is locked by ben."},
        {"an unknown code", "LOCK", replyOf("PENDING", ""), "The server answered \"PENDING\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::ScriptedDialogsScope dialogs;
        zyltest::LoopbackHttpServer server;
        server.setReply(c.reply);
        TabFixture f;
        f.pane.init(f.tabNode(QStringLiteral("FILE"), QStringLiteral("FILE"), kLocksColumns));
        f.pane.setParentObject(QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")},
                               {QStringLiteral("D-100"), QStringLiteral("A")});
        f.tab->FillGrid(simplelinkstest::rowsetXml({{"FILE.FILE_ID=F-1", "FILE.REVISION=1", "FILE.LOCK_FLAG=", "FILE.LOCKED_BY="}}));
        f.tab->grid()->setRow(1);
        f.tab->grid()->setIsSelected(1, true);
        f.testHost.setWorkDirForEdit(QStringLiteral("/tmp/edit"));
        f.testHost.editedFiles().Add(QStringLiteral("F-1"));
        zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
        host().setCommDefaults(server.host(), server.port(), 5000);
        if (c.action == QLatin1String("LOCK")) f.tab->LockFile();
        else f.tab->UnlockFile();
        host().restoreCommDefaults();
        ASSERT_GE(server.requestCount(), 1);
        const QString body = QString::fromUtf8(server.requests().at(0).body);
        EXPECT_TRUE(body.contains(QStringLiteral("<Method><Name>LockTree</Name><_ACTION>") + c.action +
                                  QStringLiteral("</_ACTION><OBJECT>DATASET</OBJECT><KEY>F-1</KEY><REVISION>1</REVISION><DATE>") +
                                  QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")) +
                                  QStringLiteral("</DATE><LEVELS>1</LEVELS></Method></Request>")))
            << body.toStdString();
        EXPECT_TRUE(body.startsWith(QStringLiteral("<Request><ConnectInfo><USER_NAME>anna</USER_NAME><PASSWORD></PASSWORD>")))
            << body.toStdString();
        const auto& records = zyltest::scriptedDialogs().records();
        QStringList boxes;
        for (const auto& r : records)
            if (!r.text.contains(QStringLiteral("checked out for editing"))) boxes << r.text;
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(f.tab->isBusy() || server.requestCount() == 2) << "the tab reloads after a lock";
        } else {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes.at(0).startsWith(c.shown)) << boxes.at(0).toStdString();
            EXPECT_FALSE(f.tab->isBusy());
            EXPECT_EQ(server.requestCount(), 1);
        }
        if (c.action == QLatin1String("UNLOCK")) {
            EXPECT_EQ(f.testHost.editedFiles().ids(), QStringList{"F-1"});
        }
        simplelinkstest::runUntil([&] { return !f.tab->isBusy(); }, 3000);
    }
}

// The lock window shows the current row's file name, lock flag, holder, date and time under
// the captions of the resources, and its Close button closes it.
TEST(SimpleLinksLocks, TheLockWindow) {
    TabFixture f;
    f.pane.init(f.tabNode(QStringLiteral("FILE"), QStringLiteral("FILE"),
                          kLocksColumns + QStringList{"FILE.FILE_NAME", "FILE.LOCKED_DATE", "FILE.LOCKED_TIME"}));
    f.tab->FillGrid(simplelinkstest::rowsetXml({{"FILE.FILE_ID=F-3", "FILE.REVISION=1", "FILE.LOCK_FLAG=Y", "FILE.LOCKED_BY=anna",
                                                 "FILE.FILE_NAME=motor.pdf", "FILE.LOCKED_DATE=02/03/2026",
                                                 "FILE.LOCKED_TIME=09:30:00"}}));
    f.tab->grid()->setRow(1);
    QStringList shown;
    bool shownModal = false;
    zyltest::whenModalShown([&](QDialog* dialog) {
        shownModal = dialog->isModal();
        shown << dialog->windowTitle();
        for (const char* name : {"lblLockInfo", "lblLock", "lblTxtLock", "lblLockedBy", "lblTxtLockedBy", "lblLockDate",
                                 "lblTxtLockDate", "lblLockTime", "lblTxtLockTime"}) {
            auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
            shown << (label ? label->text() : QStringLiteral("<no ") + QString::fromLatin1(name) + QLatin1Char('>'));
        }
        const QByteArray out = qgetenv("ZYL_SIMPLELINKS_LOCK_PICTURE");
        if (!out.isEmpty()) dialog->grab().save(QString::fromLocal8Bit(out));
        if (auto* close = dialog->findChild<QPushButton*>(QStringLiteral("cmdClose"))) close->click();
    });
    f.tab->DisplayLockInfo();
    EXPECT_TRUE(shownModal);
    // The date as the grid shows it (its display form of the date column).
    const QString date = f.tab->getValueFromGridByKey(QStringLiteral("FILE.LOCKED_DATE"));
    EXPECT_FALSE(date.isEmpty());
    EXPECT_EQ(shown, (QStringList{"Lock information", "Lock information of file motor.pdf:", "Locked:", "Y", "Locked by:", "anna",
                                  "Date:", date, "Time:", "09:30:00"}));
}
