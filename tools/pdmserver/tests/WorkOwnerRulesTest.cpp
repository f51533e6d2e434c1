// The rules that keep one project's objects and a released revision from being changed by a
// side door, on the sample data set over loopback:
//   - a new revision of a key that exists is made by a check-out only, never by "CreateObj"
//     (which would give it to the creator's project while the key's master and its links
//     belong to another);
//   - a link kept on a master changes with the right on every revision of that master;
//   - a revision out of work (released, under change, obsolete) keeps its links, files,
//     hard copies and mark-ups as they are: they change through a new revision only;
//   - an affected item of a modification is added and taken out by whoever may change it;
//   - file and mark-up records are read through the documents that keep them.
// Before every test anna, working in P200, makes the item V-9000 (with a manufacturer's part
// number and a keyword) and the document D-900 with the file valve-secret.pdf; ben is a
// designer of P100 only. Every refusal leaves the data as it was.

#include "ServerFixture.h"

#include "PasswordHash.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace pdmtest;

namespace {

using WoFields = QList<QPair<QString, QString>>;

QByteArray woObjects(const QByteArray& inner) { return "<OBJECTS>" + inner + "</OBJECTS>"; }

QByteArray woElement(const QString& element, const QString& type, const WoFields& fields) {
    QByteArray out = "<" + element.toUtf8() + " ID=\"" + type.toUtf8() + "\" TYPE=\"\">";
    for (const auto& [name, value] : fields) out += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return out + "</" + element.toUtf8() + ">";
}

QByteArray woLink(const QString& id, const WoFields& attrs = {}) {
    QByteArray out = "<LINK1 ID=\"" + id.toUtf8() + "\">";
    for (const auto& [name, value] : attrs) out += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return out + "</LINK1>";
}

WoFields woItem(const QString& key, const QString& revision) { return {{"ITEM.ITEM_KEY", key}, {"ITEM.REVISION", revision}}; }
WoFields woDoc(const QString& key, const QString& revision) { return {{"DOC.DOC_KEY", key}, {"DOC.REVISION", revision}}; }

// A link between an existing parent and child, as the link changes name it.
QByteArray woLinkObjects(const QString& parentType, const WoFields& parent, const QString& childType, const WoFields& child,
                         const QString& link, const WoFields& attrs = {}) {
    return woObjects(woElement("CHILD_OBJECT", childType, child) + woElement("PARENT_OBJECT", parentType, parent) +
                     woLink(link, attrs));
}

HttpReply woUpload(const TestServer& server, const QString& session, const QString& name, const QByteArray& bytes) {
    return server.post("/FileTransfer/file_transfer?path=" + QUrl::toPercentEncoding("/incoming/" + name), bytes,
                       {{"X-PDM-Session", session.toUtf8()}});
}


// Every object of a type, as one user sees it.
QByteArray woAllOf(const QString& type, const QStringList& fields) {
    return woObjects(selectFields(fields) + "<QUERIEID_OBJECTS_LINKS><Object>" + type.toUtf8() + "</Object></QUERIEID_OBJECTS_LINKS>");
}

class WorkOwnerRules : public ServerSuite {
protected:
    void SetUp() override {
        ASSERT_TRUE(server().control("reseed"));
        const QString anna200 = sessionFor("anna", "P200");
        ASSERT_EQ(resultOf(callAs("anna", "P200", "CreateObj",
                                  woObjects(woElement("IN_OBJECT", "ITEM", {{"ITEM.ITEM_KEY", "V-9000"}, {"ITEM.ITEM_NAME", "Valve seat"}})))),
                  "OK");
        ASSERT_EQ(resultOf(callAs("anna", "P200", "CreateLinkWithoutConnection",
                                  woLinkObjects("ITEM", woItem("V-9000", "A"), "MANUFACTURERS", {{"MANUFACTURERS.FIRM_ID", "M-01"}},
                                                "ITEM_MNFS", {{"ITEM_MNFS.MPN", "SECRET-MPN-77"}}))),
                  "OK");
        ASSERT_EQ(resultOf(callAs("anna", "P200", "CreateLinkWithoutConnection",
                                  woLinkObjects("ITEM", woItem("V-9000", "A"), "KEY_GLOSS", {{"KEY_GLOSS.KEYWORD", "PUMP"}},
                                                "RELATED_KEYWORD"))),
                  "OK");
        ASSERT_EQ(woUpload(server(), anna200, "valve-secret.pdf", "valve bytes").status, 201);
        const QByteArray doc = callAs("anna", "P200", "CreateObjAndLink",
                                      woObjects(woElement("CHILD_OBJECT", "DOC", {{"DOC.DOC_KEY", "D-900"}, {"DOC.DOC_NAME", "Valve"}}) +
                                                woElement("REF_OBJECT", "FILE", {{"FILE.FILE_URL_PATH", "/incoming/valve-secret.pdf"}}) +
                                                "<REF_LINK ID=\"RELATED_FILES\"></REF_LINK>"));
        ASSERT_EQ(resultOf(doc), "OK") << doc.toStdString();
        const QByteArray files = callAs("admin", "", "SelkoQuery",
                                        woObjects(selectFields({"FILE.FILE_ID"}) +
                                                  "<QUERIEID_OBJECTS_LINKS><Object>FILE</Object></QUERIEID_OBJECTS_LINKS>" +
                                                  condition(0, "", "FILE", "FILE.FILE_NAME", "EQU", "valve-secret.pdf")));
        ASSERT_EQ(rowLines(files).size(), 1) << files.toStdString();
        m_valveFile = rowLines(files).first();
    }

    static QString linked(const QString& type, const WoFields& keys, const QString& link, const QStringList& fields) {
        return rowLines(callAs("admin", "", "SelkoQueryLinks", woObjects(selectFields(fields) + woElement("IN_OBJECT", type, keys) +
                                                                        woLink(link))))
            .join(QLatin1Char(','));
    }

    // What the administrator sees of the data the cases change.
    static QStringList state() {
        QStringList out;
        for (const QString& type : {QStringLiteral("ITEM"), QStringLiteral("DOC")})
            out << type + QStringLiteral(": ") +
                       rowLines(callAs("admin", "", "SelkoQuery",
                                      woAllOf(type, {type + ".REVISION", type + ".STATUS", type + ".PROJECT_ID"})))
                           .join(QLatin1Char(','));
        out << QStringLiteral("files: ") +
                   rowLines(callAs("admin", "", "SelkoQuery", woAllOf("FILE", {"FILE.FILE_ID", "FILE.FILE_NAME"}))).join(QLatin1Char(','));
        out << QStringLiteral("mark-ups: ") +
                   rowLines(callAs("admin", "", "SelkoQuery", woAllOf("MARKUP_FILE", {"MARKUP_FILE.MARKUP_ID"}))).join(QLatin1Char(','));
        out << QStringLiteral("hard copies: ") +
                   rowLines(callAs("admin", "", "SelkoQuery", woAllOf("HARD_COPY", {"HARD_COPY.HARD_COPY_ID", "HARD_COPY.STORAGE_NAME"})))
                       .join(QLatin1Char(','));
        out << "V-9000 manufacturers: " + linked("ITEM", woItem("V-9000", "A"), "ITEM_MNFS", {"MANUFACTURERS.FIRM_ID", "ITEM_MNFS.MPN"});
        out << "V-9000 keywords: " + linked("ITEM", woItem("V-9000", "A"), "RELATED_KEYWORD", {"KEY_GLOSS.KEYWORD"});
        out << "P-2500 documents: " + linked("ITEM", woItem("P-2500", "A"), "RELATED_DOC", {"DOC.DOC_KEY"});
        out << "P-2500 manufacturers: " + linked("ITEM", woItem("P-2500", "A"), "ITEM_MNFS", {"MANUFACTURERS.FIRM_ID"});
        out << "P-1210 subcontractors: " + linked("ITEM", woItem("P-1210", "A"), "ITEM_SUB_CONTRACTOR", {"SUB_CONTRACTOR.SUB_CONTRACTOR_ID"});
        for (const char* key : {"D-100", "D-110"}) {
            out << QStringLiteral("%1 files: ").arg(key) + linked("DOC", woDoc(key, "A"), "RELATED_FILES", {"FILE.FILE_ID"});
            out << QStringLiteral("%1 logical links: ").arg(key) + linked("DOC", woDoc(key, "A"), "LOGICAL_LINKS", {"DOC.DOC_KEY"});
        }
        out << "MOD-3 affects: " + linked("MODIFICATION", {{"MODIFICATION.MODIFICATION_ID", "MOD-3"}}, "AFFECTED_ITEMS", {"ITEM.ITEM_KEY"});
        out << "EO-8 attachments: " +
                   linked("EO", {{"EO.EO_ID", "EO-8"}}, "RELATED_ITEM", {"ITEM.ITEM_KEY", "RELATED_ITEM.LOCK_TYPE"});
        return out;
    }

    QString m_valveFile;
};

struct WoCase {
    const char* name;
    const char* user;
    const char* project;
    const char* method;
    QByteArray objects;
    QByteArray params;
    QString code;  // of the refusal; empty: done, and the data changed
};

void woCheck(const WoCase& c, const QByteArray& reply, const QStringList& before, const QStringList& after) {
    if (c.code.isEmpty()) {
        EXPECT_EQ(replyText(reply, "ResultCode"), "OK") << c.name << ": " << reply.toStdString();
        EXPECT_NE(after, before) << c.name;
    } else {
        EXPECT_EQ(codeOf(reply), c.code) << c.name << ": " << reply.toStdString();
        EXPECT_EQ(after, before) << c.name;
    }
}

// A key that exists gets a new revision through a check-out only: "CreateObj" of another
// project's key at revision B would give ben a revision of anna's item, and through it her
// master's links. The answer is the one of a key that exists, for whoever asks.
TEST_F(WorkOwnerRules, ANewRevisionOfAKeyThatExistsIsMadeByACheckOutOnly) {
    const QString duplicate = QStringLiteral("E-000402-TRANS-DUPLICATEDKEY");
    const QList<WoCase> cases = {
        {"ben, another project's item", "ben", "P100", "CreateObj",
         woObjects(woElement("IN_OBJECT", "ITEM", woItem("V-9000", "B"))), {}, duplicate},
        {"ben, another project's document", "ben", "P100", "CreateObj",
         woObjects(woElement("IN_OBJECT", "DOC", woDoc("D-900", "B"))), {}, duplicate},
        {"ben, with a link to it", "ben", "P100", "CreateObjAndLink",
         woObjects(woElement("CHILD_OBJECT", "ITEM", woItem("V-9000", "B"))), {}, duplicate},
        {"anna, a designer of the item's project, working in another", "anna", "P100", "CreateObj",
         woObjects(woElement("IN_OBJECT", "ITEM", woItem("V-9000", "B"))), {}, duplicate},
        {"ben, an item of his own project", "ben", "P100", "CreateObj",
         woObjects(woElement("IN_OBJECT", "ITEM", woItem("P-1700", "B"))), {}, duplicate},
        {"ben, a key that does not exist, at revision B", "ben", "P100", "CreateObj",
         woObjects(woElement("IN_OBJECT", "ITEM", woItem("V-9001", "B"))), {}, {}},
    };
    for (const WoCase& c : cases) {
        const QStringList before = state();
        const QByteArray reply = callAs(c.user, c.project, c.method, c.objects, c.params);
        woCheck(c, reply, before, state());
    }
    // The refused ones left nothing in the way of anna's own revisions.
    EXPECT_EQ(resultOf(callAs("anna", "P200", "CheckInObject", woObjects(woElement("IN_OBJECT", "ITEM", woItem("V-9000", "A"))))), "OK");
    const QByteArray out = callAs("anna", "P200", "CheckOutObject", woObjects(woElement("IN_OBJECT", "ITEM", woItem("V-9000", "A"))),
                                  "<PARAMS><Major>No</Major></PARAMS>");
    EXPECT_EQ(resultOf(out), "OK") << out.toStdString();
    EXPECT_EQ(replyText(out, "ITEM.REVISION"), "B");
    EXPECT_EQ(resultOf(callAs("anna", "P200", "DeleteObj", woObjects(woElement("IN_OBJECT", "DOC", woDoc("D-900", "A"))))), "OK");
}

// Past the allowance of the request's own links: a revision out of work keeps its links, its
// files and what they keep, whichever method asks; the same changes on a revision in work are
// done, and links kept on the master (manufacturers, keywords) belong to no revision.
TEST_F(WorkOwnerRules, ARevisionOutOfWorkChangesOnlyThroughACheckOut) {
    const QString docNotWip = QStringLiteral("E-010062-DOC-NOT_WIP");
    const QString notEditable = QStringLiteral("E-000405-TRANS-NOT_EDITABLE");
    const auto newFile = [](const QString& doc) {
        return woObjects(woElement("CHILD_OBJECT", "FILE", {{"FILE.FILE_URL_PATH", "/incoming/wo-new.pdf"}}) +
                         woElement("PARENT_OBJECT", "DOC", woDoc(doc, "A")) + woLink("RELATED_FILES"));
    };
    const auto record = [](const QString& type, const WoFields& fields) { return woObjects(woElement("IN_OBJECT", type, fields)); };
    const QList<WoCase> cases = {
        {"a new file of a released document", "anna", "P100", "CreateObjAndLink", newFile("D-100"), {}, docNotWip},
        {"a file taken off a released document", "anna", "P100", "DeleteLinkWithoutConnection",
         woLinkObjects("DOC", woDoc("D-100", "A"), "FILE", {{"FILE.FILE_ID", "F-1"}, {"FILE.REVISION", "1"}}, "RELATED_FILES"), {},
         docNotWip},
        {"the same by DeleteLink", "anna", "P100", "DeleteLink",
         woLinkObjects("DOC", woDoc("D-100", "A"), "FILE", {{"FILE.FILE_ID", "F-1"}, {"FILE.REVISION", "1"}}, "RELATED_FILES"), {},
         docNotWip},
        {"a file of a released document renamed", "anna", "P100", "UpdateObj",
         record("FILE", {{"FILE.FILE_ID", "F-1"}, {"FILE.REVISION", "1"}, {"FILE.FILE_NAME", "renamed.pdf"}}), {}, docNotWip},
        {"a file of a released document deleted", "anna", "P100", "DeleteObj",
         record("FILE", {{"FILE.FILE_ID", "F-1"}, {"FILE.REVISION", "1"}}), {}, docNotWip},
        {"a mark-up of a released document's file deleted", "anna", "P100", "DeleteObj",
         record("MARKUP_FILE", {{"MARKUP_FILE.MARKUP_ID", "MK-1"}, {"MARKUP_FILE.REVISION", "1"}}), {}, docNotWip},
        {"a hard copy of a released document changed", "anna", "P100", "UpdateObj",
         record("HARD_COPY", {{"HARD_COPY.HARD_COPY_ID", "H-1"}, {"HARD_COPY.REVISION", "A"}, {"HARD_COPY.STORAGE_NAME", "Cellar"}}), {},
         docNotWip},
        {"a logical link from a released document", "anna", "P100", "CreateLinkWithoutConnection",
         woLinkObjects("DOC", woDoc("D-100", "A"), "DOC", woDoc("D-110", "A"), "LOGICAL_LINKS"), {}, docNotWip},
        {"a document linked to a released item", "anna", "P100", "CreateLinkWithoutConnection",
         woLinkObjects("ITEM", woItem("P-2500", "A"), "DOC", woDoc("D-110", "A"), "RELATED_DOC"), {}, notEditable},
        {"the same by CreateLink", "anna", "P100", "CreateLink",
         woLinkObjects("ITEM", woItem("P-2500", "A"), "DOC", woDoc("D-110", "A"), "RELATED_DOC"), {}, notEditable},
        {"a subcontractor of a released item, one of its providers", "anna", "P100", "CreateLinkWithoutConnection",
         woLinkObjects("ITEM", woItem("P-1210", "A"), "SUB_CONTRACTOR", {{"SUB_CONTRACTOR.SUB_CONTRACTOR_ID", "SC-02"}},
                       "ITEM_SUB_CONTRACTOR"),
         {}, {}},
        {"a new file of a document in work", "anna", "P100", "CreateObjAndLink", newFile("D-110"), {}, {}},
        {"a file of a document in work renamed", "anna", "P100", "UpdateObj",
         record("FILE", {{"FILE.FILE_ID", "F-4"}, {"FILE.REVISION", "1"}, {"FILE.FILE_NAME", "curve.pdf"}}), {}, {}},
        {"a manufacturer of a released item, kept on its master", "anna", "P100", "CreateLinkWithoutConnection",
         woLinkObjects("ITEM", woItem("P-2500", "A"), "MANUFACTURERS", {{"MANUFACTURERS.FIRM_ID", "M-02"}}, "ITEM_MNFS",
                       {{"ITEM_MNFS.MPN", "PF-1"}}),
         {}, {}},
    };
    for (const WoCase& c : cases) {
        SetUp();  // the data set again, and anna's objects of P200
        ASSERT_EQ(woUpload(server(), sessionFor(c.user, c.project), "wo-new.pdf", "new bytes").status, 201);
        const QStringList before = state();
        const QByteArray reply = callAs(c.user, c.project, c.method, c.objects, c.params);
        woCheck(c, reply, before, state());
    }
}

// A modification holds its affected items (they are attached to no order locked while it is
// open): adding one, or taking one out, needs the right to change the item. P-3100 A is P200's,
// shared with P100: ben reads it but may not change it.
TEST_F(WorkOwnerRules, AnAffectedItemIsAddedAndTakenOutByWhoMayChangeIt) {
    const QString noAuth = QStringLiteral("W-002013-WF-USER-NO-AUTH");
    const auto affect = [](const QString& item) {
        return woLinkObjects("MODIFICATION", {{"MODIFICATION.MODIFICATION_ID", "MOD-3"}}, "ITEM", woItem(item, "A"), "AFFECTED_ITEMS");
    };
    const QByteArray takeOut = woObjects(woElement("IN_OBJECT1", "MODIFICATION", {{"MODIFICATION.MODIFICATION_ID", "MOD-3"}}) +
                                         woElement("IN_OBJECT2", "ITEM", woItem("P-3100", "A")));
    const QByteArray attach = woObjects("<IN_OBJECT ID='EO'><EO.EO_ID>EO-8</EO.EO_ID></IN_OBJECT>" +
                                        woElement("IN_OBJECT1", "ITEM", woItem("P-3100", "A")));
    // In order: each step starts from the data the steps before left.
    const QList<WoCase> steps = {
        {"ben makes another project's item an affected one", "ben", "P100", "CreateLinkWithoutConnection", affect("P-3100"), {}, noAuth},
        {"the same by CreateLink", "ben", "P100", "CreateLink", affect("P-3100"), {}, noAuth},
        {"so anna attaches it, locked, to her order", "anna", "P200", "EoAttachObjectAllSteps", attach,
         "<PARAMS><LOCK>True</LOCK></PARAMS>", {}},
        {"ben makes an item of his project an affected one", "ben", "P100", "CreateLinkWithoutConnection", affect("P-1700"), {}, {}},
        {"anna, who may change P-3100, makes it one", "anna", "P100", "CreateLinkWithoutConnection", affect("P-3100"), {}, {}},
        {"ben takes it out", "ben", "P100", "UnlinkObjectFromTop", takeOut, {}, noAuth},
        {"ben removes the link", "ben", "P100", "DeleteLinkWithoutConnection", affect("P-3100"), {}, noAuth},
        {"anna takes it out", "anna", "P100", "UnlinkObjectFromTop", takeOut, {}, {}},
    };
    for (const WoCase& c : steps) {
        const QStringList before = state();
        const QByteArray reply = callAs(c.user, c.project, c.method, c.objects, c.params);
        woCheck(c, reply, before, state());
    }
}

// A file or mark-up record is read by whoever reads a document that keeps it (a mark-up:
// through its file), as its vault file is served; one the user may not read is answered as
// one that does not exist.
TEST_F(WorkOwnerRules, FileRecordsAreReadThroughTheDocumentsThatKeepThem) {
    struct Case {
        const char* user;
        const char* project;
        QString type;
        QStringList fields;
        QStringList rows;
    };
    const QStringList file{"FILE.FILE_ID", "FILE.FILE_NAME"};
    const QStringList markup{"MARKUP_FILE.MARKUP_ID"};
    const QStringList p100Files{"F-1 pump.pdf", "F-2 pump.dwg", "F-3 motor.pdf", "F-4 motor-curve.pdf", "F-5 motor-wiring.dwg"};
    const QList<Case> cases = {
        {"ben", "P100", "FILE", file, p100Files},
        {"anna", "P200", "FILE", file, {m_valveFile + " valve-secret.pdf"}},
        {"admin", "", "FILE", file, p100Files + QStringList{m_valveFile + " valve-secret.pdf"}},
        {"ben", "P100", "MARKUP_FILE", markup, {"MK-1"}},
        {"anna", "P200", "MARKUP_FILE", markup, {}},
    };
    for (const Case& c : cases) {
        const QByteArray reply = callAs(c.user, c.project, "SelkoQuery", woAllOf(c.type, c.fields + QStringList{c.type + ".FILE_URL_PATH"}));
        QStringList rows, expected = c.rows;
        for (const QString& line : rowLines(reply)) rows << line.section(QLatin1Char(' '), 0, c.fields.size() - 1);
        rows.sort();
        expected.sort();
        EXPECT_EQ(rows, expected) << c.user << " " << c.project << " " << c.type.toStdString() << ": " << reply.toStdString();
    }
    // Named by its keys, the file of another project is answered as a missing one.
    const auto lock = [](const QString& id) {
        return send("<Request>" + sessionInfo(sessionFor("ben")) + "<Method><Name>LockTree</Name><_ACTION>LOCK</_ACTION><KEY>" +
                    id.toUtf8() + "</KEY><REVISION>1</REVISION></Method></Request>");
    };
    QByteArray hidden = lock(m_valveFile);
    hidden.replace(m_valveFile.toUtf8(), "F-999");
    EXPECT_EQ(hidden, lock("F-999"));
    EXPECT_EQ(codeOf(hidden), "E-030407-OBJ-NOT_FOUND");
}

// Links kept on a master belong to every revision of it: one revision the user may change
// gives no right on the others'. A small data set whose item M-1 has revision A in P2 and
// revision B in P1 (as data of an earlier server may hold), ben a designer of P1 only.
TEST(WorkOwnerMasters, ALinkKeptOnTheMasterChangesWithTheRightOnEveryRevision) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray hash = pdm::hashPassword("x-pw", 100).toUtf8();
    QByteArray seed = "<SEED><PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"One\"/><PROJECT PROJECT_ID=\"P2\" PROJECT_NAME=\"Two\"/>";
    for (const char* user : {"anna", "ben"})
        seed += "<USERS USER_NAME=\"" + QByteArray(user) + "\" FULL_NAME=\"x\" USER_TYPE=\"DESIGNER\" PASSWORD_HASH=\"" + hash + "\"/>";
    seed += "<PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"ben\" AUTH_LEVEL=\"DESIGNER\"/>"
            "<PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"anna\" AUTH_LEVEL=\"DESIGNER\"/>"
            "<PROJECT_MEMBER PROJECT_ID=\"P2\" USER_NAME=\"anna\" AUTH_LEVEL=\"DESIGNER\"/>"
            "<ITEM ITEM_KEY=\"M-1\" REVISION=\"A\" ITEM_NAME=\"Valve\" STATUS=\"UNDER_CHANGE\" PROJECT_ID=\"P2\"/>"
            "<ITEM ITEM_KEY=\"M-1\" REVISION=\"B\" ITEM_NAME=\"Valve\" STATUS=\"UNDEFINED\" PROJECT_ID=\"P1\"/>"
            "<MANUFACTURERS FIRM_ID=\"M-01\" DESCRIPTION=\"Maker\"/><KEY_GLOSS KEYWORD=\"K\" DESCRIPTION=\"k\"/>"
            "<LINK ID=\"ITEM_MNFS\" FROM=\"ITEM|M-1\" TO=\"MANUFACTURERS|M-01\" MPN=\"SECRET-MPN-77\"/></SEED>";
    TestServer server;
    TestServer::Options options;
    options.seed = TestServer::writeSeed(dir.filePath("masters.xml"), seed);
    ASSERT_FALSE(options.seed.isEmpty());
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString ben = server.login("ben", "x-pw", "P1");
    const QString anna = server.login("anna", "x-pw");  // working in both her projects
    ASSERT_FALSE(ben.isEmpty());
    ASSERT_FALSE(anna.isEmpty());
    const QByteArray manufacturer =
        woLinkObjects("ITEM", woItem("M-1", "B"), "MANUFACTURERS", {{"MANUFACTURERS.FIRM_ID", "M-01"}}, "ITEM_MNFS",
                      {{"ITEM_MNFS.MPN", "SECRET-MPN-77"}, {"ITEM_MNFS.COMMENTS", "changed"}});
    const QByteArray keyword = woLinkObjects("ITEM", woItem("M-1", "B"), "KEY_GLOSS", {{"KEY_GLOSS.KEYWORD", "K"}}, "RELATED_KEYWORD");
    const auto links = [&] {
        QStringList out;
        for (const auto& [link, fields] : QList<QPair<QString, QStringList>>{
                 {"ITEM_MNFS", {"MANUFACTURERS.FIRM_ID", "ITEM_MNFS.MPN", "ITEM_MNFS.COMMENTS"}}, {"RELATED_KEYWORD", {"KEY_GLOSS.KEYWORD"}}})
            out << rowLines(server.call(request(sessionInfo(anna), "SelkoQueryLinks",
                                               woObjects(selectFields(fields) + woElement("IN_OBJECT", "ITEM", woItem("M-1", "B")) +
                                                         woLink(link)))));
        return out;
    };
    struct Case {
        const char* name;
        QString session;
        const char* method;
        QByteArray objects;
        QString code;
    };
    const QList<Case> cases = {
        {"ben changes the part number's comment through his revision", ben, "UpdateLinkWithoutConnection", manufacturer,
         "W-002013-WF-USER-NO-AUTH"},
        {"ben removes the manufacturer", ben, "DeleteLinkWithoutConnection", manufacturer, "W-002013-WF-USER-NO-AUTH"},
        {"ben adds a keyword", ben, "CreateLinkWithoutConnection", keyword, "W-002013-WF-USER-NO-AUTH"},
        {"anna, who may change both revisions, adds it", anna, "CreateLinkWithoutConnection", keyword, {}},
    };
    for (const Case& c : cases) {
        const QStringList before = links();
        const QByteArray reply = server.call(request(sessionInfo(c.session), c.method, c.objects));
        if (c.code.isEmpty()) {
            EXPECT_EQ(replyText(reply, "ResultCode"), "OK") << c.name << ": " << reply.toStdString();
            EXPECT_NE(links(), before) << c.name;
        } else {
            EXPECT_EQ(codeOf(reply), c.code) << c.name << ": " << reply.toStdString();
            EXPECT_EQ(links(), before) << c.name;
        }
    }
}

}  // namespace
