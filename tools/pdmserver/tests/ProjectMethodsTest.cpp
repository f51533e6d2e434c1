// The change of a session's current project ("ChangeProject").

#include "ServerFixture.h"

using namespace pdmtest;

namespace {

// Moves a logged-in session between projects with ChangeProject and compares each reply whole. A
// test logs in through the fixture's server, sends the change with changeTo and builds the
// expected answer with connection. It then counts rows with valveOrderRows, because the reply
// alone would not show in which project the session's later requests run.
class ChangeProjectTest : public ServerSuite {
protected:
    // ByName decides how the server reads Project: "No" takes it as an identifier such as P200,
    // "Yes" as a name such as Valve line.
    static QByteArray changeTo(const QString& session, const QString& project, const char* byName) {
        return send(request(sessionInfo(session), "ChangeProject", QByteArray(),
                            params({{"Project", project}, {"ByName", QString::fromLatin1(byName)}})));
    }
    // The rows a query of the valve change EO-8 (of P200 alone) gives to the session: the
    // session's project decides what it sees.
    static int valveOrderRows(const QString& session) {
        const QByteArray objects = selectFields({"EO.EO_ID"}) +
                                   "<QUERIEID_OBJECTS_LINKS><Object>EO</Object></QUERIEID_OBJECTS_LINKS>" +
                                   condition(0, "", "EO", "EO.EO_ID", "EQU", "EO-8");
        // sessionInfo gets no project here, so the count rests on the project the server keeps
        // with the session: 0 in P100, 1 in P200.
        return int(replyRows(send(request(sessionInfo(session), "SelkoQuery", "<OBJECTS>" + objects + "</OBJECTS>")))
                       .size());
    }
    // The replies are compared as text, so the order of the elements matters. Unlike the answer to
    // Connect, this one has no LOGIN_KEY and no DOWNLOADS, and INSTALL_UPDATES is No.
    static QByteArray connection(const QString& session, const QString& user, const QString& type,
                                 const QString& project, const QString& name) {
        return "<DeResult><CONNECTION><SESSION_ID>" + session.toUtf8() + "</SESSION_ID><USER_NAME>" + user.toUtf8() +
               "</USER_NAME><USER_TYPE>" + type.toUtf8() + "</USER_TYPE><PROJECT_ID>" + project.toUtf8() +
               "</PROJECT_ID><PROJECT_NAME>" + name.toUtf8() +
               "</PROJECT_NAME><CONNECTION_NAME>local</CONNECTION_NAME><SITE>1</SITE><ZYL_SERVER_VERSION>1.0"
               "</ZYL_SERVER_VERSION><DB_VERSION>1</DB_VERSION><INSTALL_UPDATES>No</INSTALL_UPDATES></CONNECTION>"
               "</DeResult>";
    }
};

TEST_F(ChangeProjectTest, AMemberMovesToTheProjectAndBackAndTheSessionKeepsIt) {
    const QString session = server().login("anna", "anna-pw", "P100");
    ASSERT_FALSE(session.isEmpty());
    // The zero before the change shows that the row found later comes from the new project.
    EXPECT_EQ(valveOrderRows(session), 0);

    EXPECT_EQ(changeTo(session, "P200", "No"),
              okReply("ChangeProject", connection(session, "anna", "MANAGER", "P200", "Valve line")));
    EXPECT_EQ(valveOrderRows(session), 1) << "the session's later requests run in the new project";

    // The way back goes by name; the reply still gives both the identifier and the name.
    EXPECT_EQ(changeTo(session, "Pump line", "Yes"),
              okReply("ChangeProject", connection(session, "anna", "MANAGER", "P100", "Pump line")));
    EXPECT_EQ(valveOrderRows(session), 0);
}

TEST_F(ChangeProjectTest, RefusalsLeaveTheSessionInItsProject) {
    const QString ben = server().login("ben", "ben-pw", "P100");
    const QString anna = server().login("anna", "anna-pw", "P100");
    ASSERT_FALSE(ben.isEmpty());
    struct Case {
        const char* what;
        QString session;
        QString project;
        const char* byName;
        QByteArray resultCode;
        QString code;
        QString text;
    };
    // For ben the refusal names P200 even when he sent Valve line: the name is resolved to its
    // identifier before membership is checked.
    const QList<Case> cases = {
        {"not a member", ben, "P200", "No", "FAILED", "E-140004-NOT_PROJECT_MEMBER",
         "ben is not a member of the project P200"},
        {"not a member, by name", ben, "Valve line", "Yes", "FAILED", "E-140004-NOT_PROJECT_MEMBER",
         "ben is not a member of the project P200"},
        {"unknown identifier", anna, "P999", "No", "FAILED", "E-030407-OBJ-NOT_FOUND", "no PROJECT with the keys P999"},
        {"a name given as identifier", anna, "Valve line", "No", "FAILED", "E-030407-OBJ-NOT_FOUND",
         "no PROJECT with the keys Valve line"},
        {"unknown name", anna, "Nowhere", "Yes", "FAILED", "E-030407-OBJ-NOT_FOUND", "no PROJECT with the name Nowhere"},
        {"no project", anna, "", "No", "ERROR", "E-000003-REQ-MISSING_PART", "the request names no Project"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(changeTo(c.session, c.project, c.byName),
                  methodReply("ChangeProject", QString::fromLatin1(c.resultCode), message(c.code, c.text),
                              "<DeResult></DeResult>"))
            << c.what;
    }
    // By now anna's session has been through four refused changes, two with values that exist
    // nowhere.
    EXPECT_EQ(valveOrderRows(anna), 0) << "a refused change keeps the project";
}

}  // namespace
