// "LockTree" through the client's request path, as the attached-items tab writes it by hand:
// locking and unlocking a file, refused for a file another user holds.

#include "ClientFixture.h"

#include "clsUtils.h"

using namespace e2e;

namespace {

class ClientFileLocks : public ClientSuite {};

TEST_F(ClientFileLocks, LockAndUnlockAFile) {
    asUser("anna");
    const auto lockTreeRequest = [](const QString& user, const QString& action, const QString& key,
                                    const QString& revision) {
        return QStringLiteral("<Request>") + sessionOf(user) + QStringLiteral("<Method><Name>LockTree</Name><_ACTION>") +
               action + QStringLiteral("</_ACTION><OBJECT>DATASET</OBJECT><KEY>") + key +
               QStringLiteral("</KEY><REVISION>") + revision +
               QStringLiteral("</REVISION><DATE>02/03/2026</DATE><LEVELS>1</LEVELS></Method></Request>");
    };
    // The lock fields of the file's row, "LOCK_FLAG/LOCKED_BY".
    const auto lockHolder = [](const QString& key) {
        clsUtils utils;
        const ClientReply reply = call(
            QStringLiteral("SelkoQuery"),
            utils.getObjectsXmlForQueryByKeys("FILE", fieldTable({"FILE.LOCK_FLAG", "FILE.LOCKED_BY"}),
                                              list({"FILE.FILE_ID", "FILE.REVISION"}), list({key, "1"}), "", false));
        if (reply.rows.isEmpty()) return QStringLiteral("<no row> ") + reply.xml;
        QString flag, by;
        for (const QString& pair : reply.rows.first()) {
            if (pair.startsWith(QLatin1String("FILE.LOCK_FLAG="))) flag = pair.mid(15);
            if (pair.startsWith(QLatin1String("FILE.LOCKED_BY="))) by = pair.mid(15);
        }
        return flag + QLatin1Char('/') + by;
    };
    // F-2 is free: anna locks it, ben may not lock it too nor unlock it, anna unlocks it.
    EXPECT_EQ(send(lockTreeRequest("anna", "LOCK", "F-2", "1")).resultCode, "OK");
    EXPECT_EQ(lockHolder("F-2"), "Y/anna");
    const ClientReply taken = send(lockTreeRequest("ben", "LOCK", "F-2", "1"));
    EXPECT_EQ(taken.resultCode, "FAILED");
    EXPECT_TRUE(taken.xml.contains("E-050001-FILE-LOCKED")) << taken.xml.toStdString();
    EXPECT_TRUE(taken.xml.contains("anna")) << taken.xml.toStdString();
    const ClientReply notOwner = send(lockTreeRequest("ben", "UNLOCK", "F-2", "1"));
    EXPECT_EQ(notOwner.resultCode, "FAILED");
    EXPECT_TRUE(notOwner.xml.contains("E-050002-FILE-NOT_LOCK_OWNER")) << notOwner.xml.toStdString();
    EXPECT_EQ(send(lockTreeRequest("anna", "UNLOCK", "F-2", "1")).resultCode, "OK");
    EXPECT_EQ(lockHolder("F-2"), "/");
    // A general administrator unlocks another user's file; an unknown file is not found.
    EXPECT_EQ(send(lockTreeRequest("anna", "LOCK", "F-2", "1")).resultCode, "OK");
    EXPECT_EQ(send(lockTreeRequest("admin", "UNLOCK", "F-2", "1")).resultCode, "OK");
    EXPECT_NE(send(lockTreeRequest("anna", "LOCK", "F-404", "1")).resultCode, "OK");
    EXPECT_EQ(send(lockTreeRequest("anna", "STEAL", "F-2", "1")).resultCode, "ERROR");
}

}  // namespace
