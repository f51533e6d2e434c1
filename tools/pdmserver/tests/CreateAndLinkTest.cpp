// Uploads to the staging folder of the file-transfer path and "CreateObjAndLink" on the
// sample data set: a new document with its file, a new child or reference of an existing
// object, a new file of an existing document, the refusals (each leaving no record, no link
// and no vault file, the staged file still claimable) and the names that XML and URLs treat
// specially. The data set is loaded again before every test.

#include "ServerFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QSet>
#include <QUrl>

#include <thread>
#include <tuple>
#include <vector>

using namespace pdmtest;

namespace {

using CalFields = QList<QPair<QString, QString>>;

// The upload as the client's HTTP adaptor sends it: the server path URL-encoded as "path",
// the session as the query parameter "session" of the transfer path.
HttpReply calUpload(const TestServer& server, const QString& session, const QString& serverPath, const QByteArray& bytes) {
    QByteArray target = "/FileTransfer/file_transfer";
    if (!session.isNull()) target += "?session=" + QUrl::toPercentEncoding(session) + "&";
    else target += "?";
    target += "path=" + QUrl::toPercentEncoding(serverPath);
    return server.post(target, bytes, {{"Content-Type", "application/octet-stream"}});
}

HttpReply calDownload(const TestServer& server, const QString& session, const QString& serverPath) {
    return server.get("/FileTransfer/file_transfer?path=" + QUrl::toPercentEncoding(serverPath),
                      {{"X-PDM-Session", session.toUtf8()}});
}

QByteArray calElement(const QString& element, const QString& type, const CalFields& fields, bool byKeys = false) {
    QByteArray out = "<" + element.toUtf8() + " ID=\"" + type.toUtf8() + "\"" + (byKeys ? " TYPE=\"\"" : "") + ">";
    for (const auto& [name, value] : fields) out += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return out + "</" + element.toUtf8() + ">";
}

QByteArray calLink(const QString& element, const QString& id, const CalFields& attrs = {}) {
    QByteArray out = "<" + element.toUtf8() + "  ID=\"" + id.toUtf8() + "\">";
    for (const auto& [name, value] : attrs) out += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return out + " </" + element.toUtf8() + ">";
}

// A new document (key left to the server) and, when a staged name is given, its new file.
QByteArray calNewDoc(const QString& name, const QString& staged = QString(), const QString& key = QString()) {
    QByteArray out = calElement("CHILD_OBJECT", "DOC",
                                {{"DOC.DOC_KEY", key}, {"DOC.DOC_NAME", name}, {"DOC.DOC_TYPE", "DATASHEET"}});
    if (!staged.isNull())
        out += calElement("REF_OBJECT", "FILE", {{"FILE.FILE_URL_PATH", "/incoming/" + staged}}) +
               calLink("REF_LINK", "RELATED_FILES");
    return out;
}

QByteArray calParent(const QString& type, const QString& key, const QString& rev) {
    return calElement("PARENT_OBJECT", type, {{type + "." + (type == "DOC" ? "DOC_KEY" : "ITEM_KEY"), key}, {type + ".REVISION", rev}},
                      true);
}

QByteArray calObjects(const QByteArray& inner) { return "<OBJECTS>" + inner + "</OBJECTS>"; }

// The text of a field of an object reply ("<DOC><DOC.DOC_KEY>D-131</DOC.DOC_KEY>...").
QString calField(const QByteArray& reply, const char* field) { return replyText(reply, field); }

class CreateAndLink : public ServerSuite {
protected:
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    static QByteArray createAs(const QString& session, const QByteArray& objects) {
        return send(request(sessionInfo(session), "CreateObjAndLink", objects));
    }
    static QByteArray create(const QByteArray& objects) { return createAs(annaSession(), objects); }
    static QString code(const QByteArray& reply) { return replyText(reply, "ResultCode"); }
    static QString messageCode(const QByteArray& reply) { return replyText(reply, "Code"); }

    static void stage(const QString& session, const QString& name, const QByteArray& bytes) {
        const HttpReply r = calUpload(server(), session, "/incoming/" + name, bytes);
        ASSERT_EQ(r.status, 201) << r.body.toStdString();
        ASSERT_EQ(QString::fromUtf8(r.body), "/incoming/" + name);
    }
    static QString stagedPath(const QString& session, const QString& name) {
        return server().stagingFolder(session) + "/" + name;
    }
    // Every file of the vault, relative to it, sorted.
    static QStringList vaultFiles() {
        QStringList out;
        const QString root = server().fileRoot() + "/vault";
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    // How many records of a type there are.
    static qsizetype count(const QString& type, const QString& keyField) {
        const QByteArray objects = "<OBJECTS>" + selectFields({type + "." + keyField}) +
                                   "<QUERIEID_OBJECTS_LINKS><Object>" + type.toUtf8() + "</Object></QUERIEID_OBJECTS_LINKS>" +
                                   condition(0, "", type, type + "." + keyField, "NEQ", "(none)") + "</OBJECTS>";
        return replyRows(send(request(sessionInfo(adminSession()), "SelkoQuery", objects))).size();
    }
    // The number behind the prefix of a key ("D-131": 131); -1 when it has not that form.
    static int keyNumber(const QString& key, const QString& prefix) {
        bool ok = false;
        const int n = key.startsWith(prefix) ? key.mid(prefix.size()).toInt(&ok) : -1;
        return ok ? n : -1;
    }
    // The objects linked from an object, as "KEY REVISION" or with the fields asked.
    static QStringList linked(const QString& type, const QStringList& keyNames, const QStringList& keys, const QString& link,
                              const QStringList& fields) {
        const QByteArray objects = "<OBJECTS>" + selectFields(fields) + inObject(type, keyNames, keys) + "<LINK1 ID=\"" +
                                   link.toUtf8() + "\"></LINK1></OBJECTS>";
        QStringList out;
        for (const QStringList& row : replyRows(send(request(sessionInfo(adminSession()), "SelkoQueryLinks", objects)))) {
            QStringList values;
            for (const QString& field : row) values << field.section('=', 1);
            out << values.join(QLatin1Char(' '));
        }
        out.sort();
        return out;
    }
};

}  // namespace

TEST_F(CreateAndLink, UploadStagesPlainNamesForTheSessionOnly) {
    const QString anna = annaSession();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QList<Case> staged{{"seal-sheet.pdf", "%PDF-1.4 seal"}, {"empty.txt", ""}, {"R&D <draft>.pdf", "draft"},
                             {"a..b.txt", "two dots inside a name are a name"}};
    for (const Case& c : staged) {
        SCOPED_TRACE(c.name);
        stage(anna, c.name, c.bytes);
        QFile file(stagedPath(anna, c.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
    }
    // A second upload of a name replaces the staged file.
    stage(anna, "seal-sheet.pdf", "second");
    QFile again(stagedPath(anna, "seal-sheet.pdf"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "second");

    struct Refused {
        const char* what;
        QString session;
        QString path;
        int status;
    };
    const QList<Refused> refused{
        {"a separator", anna, "/incoming/sub/x.pdf", 403},
        {"a parent segment", anna, "/incoming/../vault/F-1/1/pump.pdf", 403},
        {"the name ..", anna, "/incoming/..", 403},
        {"the name .", anna, "/incoming/.", 403},
        {"no name", anna, "/incoming/", 403},
        {"a backslash", anna, "/incoming/a\\b.pdf", 403},
        {"a colon", anna, "/incoming/c:x.pdf", 403},
        {"a control character", anna, QStringLiteral("/incoming/a\nb.pdf"), 403},
        {"a name too long", anna, "/incoming/" + QString(256, QLatin1Char('n')), 403},
        {"a public folder", anna, "/upgrade/evil.zip", 403},
        {"no session", QString(), "/incoming/x.pdf", 403},
        {"an unknown session", "0123456789abcdef0123456789abcdef", "/incoming/x.pdf", 403},
        {"a vault path", anna, "/vault/F-1/1/pump.pdf", 501},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        const HttpReply reply = calUpload(server(), r.session, r.path, "bytes");
        EXPECT_EQ(reply.status, r.status) << reply.body.toStdString();
    }
    // Nothing the refusals sent was written anywhere: the vault file is as it was, and the
    // session's staging folder holds the files staged above only.
    const HttpReply pump = calDownload(server(), anna, "/vault/F-1/1/pump.pdf");
    EXPECT_NE(pump.body, "bytes");
    QStringList names = QDir(server().stagingFolder(anna)).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, QStringList({"R&D <draft>.pdf", "a..b.txt", "empty.txt", "seal-sheet.pdf"}));
    EXPECT_FALSE(QFileInfo::exists(server().fileRoot() + "/upgrade/evil.zip"));
    // A staged file is never served.
    EXPECT_EQ(calDownload(server(), anna, "/incoming/seal-sheet.pdf").status, 404);
}

TEST_F(CreateAndLink, ANewDocumentTakesItsStagedFileIntoTheVault) {
    static const char raw[] = "%PDF-1.4\n\0\x01 seal data sheet";
    const QByteArray bytes(raw, sizeof raw - 1);
    const qsizetype docsBefore = count("DOC", "DOC_KEY");
    stage(annaSession(), "seal-sheet.pdf", bytes);
    const QByteArray reply = create(calObjects(calNewDoc("Seal data sheet", "seal-sheet.pdf")));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    // The object reply of the new document: its key assigned "D-" and the next number, every
    // field written, work in progress, by anna in P100.
    const QString key = calField(reply, "DOC.DOC_KEY");
    EXPECT_GE(keyNumber(key, "D-"), 131) << key.toStdString();  // the sample's largest is D-130
    EXPECT_EQ(count("DOC", "DOC_KEY"), docsBefore + 1);
    EXPECT_EQ(calField(reply, "DOC.REVISION"), "A");
    EXPECT_EQ(calField(reply, "DOC.DOC_NAME"), "Seal data sheet");
    EXPECT_EQ(calField(reply, "DOC.STATUS"), "UNDEFINED");
    EXPECT_EQ(calField(reply, "DOC.AUTHOR"), "anna");
    EXPECT_EQ(calField(reply, "DOC.PROJECT_ID"), "P100");
    EXPECT_TRUE(reply.contains("<DOC.DATE_EFF_FROM></DOC.DATE_EFF_FROM>")) << reply.toStdString();

    const QStringList files = linked("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {key, "A"}, "RELATED_FILES",
                                     {"FILE.FILE_ID", "FILE.REVISION", "FILE.FILE_NAME", "FILE.FILE_URL_PATH"});
    ASSERT_EQ(files.size(), 1);
    const QString fileId = files.first().section(' ', 0, 0);
    EXPECT_GE(keyNumber(fileId, "F-"), 6) << fileId.toStdString();  // the sample's largest is F-5
    EXPECT_EQ(files.first(), fileId + " 1 seal-sheet.pdf /vault/" + fileId + "/1/seal-sheet.pdf");
    // The file left staging for the vault and comes back unchanged, byte for byte.
    EXPECT_FALSE(QFileInfo::exists(stagedPath(annaSession(), "seal-sheet.pdf")));
    const HttpReply back = calDownload(server(), annaSession(), "/vault/" + fileId + "/1/seal-sheet.pdf");
    ASSERT_EQ(back.status, 200) << back.body.toStdString();
    EXPECT_EQ(back.body, bytes);
    // A claimed file is claimed once.
    const QByteArray twice = create(calObjects(calNewDoc("Again", "seal-sheet.pdf")));
    EXPECT_EQ(messageCode(twice), "E-050003-FILE-NOT_STAGED") << twice.toStdString();
}

TEST_F(CreateAndLink, NamesThatXmlAndUrlsTreatSpeciallyComeBackUnchanged) {
    const QString name = "R&D <draft> 100% \"x\".pdf";
    stage(annaSession(), name, "draft");
    const QByteArray reply = create(calObjects(calNewDoc("R&D <draft>", name)));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_EQ(calField(reply, "DOC.DOC_NAME"), "R&D <draft>");
    const QList<QStringList> rows = replyRows(send(request(
        sessionInfo(adminSession()), "SelkoQueryLinks",
        "<OBJECTS>" + selectFields({"FILE.FILE_NAME", "FILE.FILE_URL_PATH"}) +
            inObject("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {calField(reply, "DOC.DOC_KEY"), "A"}) +
            "<LINK1 ID=\"RELATED_FILES\"></LINK1></OBJECTS>")));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(0), "FILE.FILE_NAME=" + name);
    const QString path = rows.first().value(1).section('=', 1);
    EXPECT_TRUE(path.startsWith("/vault/F-") && path.endsWith("/1/" + name)) << path.toStdString();
    const HttpReply back = calDownload(server(), annaSession(), path);
    EXPECT_EQ(back.status, 200);
    EXPECT_EQ(back.body, "draft");
}

TEST_F(CreateAndLink, ANewObjectIsLinkedToAnExistingParent) {
    // A new child item on a line of the work-in-progress P-1000 B.
    QByteArray reply = create(calObjects(
        calElement("CHILD_OBJECT", "ITEM", {{"ITEM.ITEM_KEY", "P-7200"}, {"ITEM.ITEM_NAME", "Seal ring"}, {"ITEM.ITEM_CLASS", "PART"}}) +
        calParent("ITEM", "P-1000", "B") +
        calLink("LINK1", "CHILD_LINKS", {{"CHILD_LINKS.FIND_NO", "50"}, {"CHILD_LINKS.QUANTITY", "2"}})));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_EQ(calField(reply, "ITEM.ITEM_KEY"), "P-7200");
    EXPECT_EQ(calField(reply, "ITEM.REVISION"), "A");
    EXPECT_TRUE(linked("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"}, "CHILD_LINKS",
                       {"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY"})
                    .contains("P-7200 50 2"));

    // A new document with its file, referenced by the item P-1550 A: the item is the
    // PARENT_OBJECT, the "from" end of RELATED_DOC.
    stage(annaSession(), "seal-drawing.pdf", "drawing");
    reply = create(calObjects(calNewDoc("Seal drawing", "seal-drawing.pdf") + calParent("ITEM", "P-1550", "A") +
                              calLink("LINK1", "RELATED_DOC")));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    const QString doc = calField(reply, "DOC.DOC_KEY");
    EXPECT_EQ(linked("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1550", "A"}, "RELATED_DOC", {"DOC.DOC_KEY", "DOC.REVISION"}),
              QStringList({doc + " A"}));
    EXPECT_EQ(linked("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {doc, "A"}, "RELATED_FILES", {"FILE.FILE_NAME"}),
              QStringList({"seal-drawing.pdf"}));

    // A new child document of a document.
    reply = create(calObjects(calNewDoc("Seal drawing, sheet 2") + calParent("DOC", doc, "A") +
                              calLink("LINK1", "CHILD_LINKS", {{"CHILD_LINKS.FIND_NO", "10"}})));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_EQ(linked("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {doc, "A"}, "CHILD_LINKS", {"DOC.DOC_KEY"}),
              QStringList({calField(reply, "DOC.DOC_KEY")}));

    // A new reference document of a document in work (a logical link to the new master); a
    // released one keeps its links (they change through a new revision).
    reply = create(calObjects(calNewDoc("Motor notes") + calParent("DOC", "D-110", "A") + calLink("LINK1", "LOGICAL_LINKS")));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_TRUE(linked("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-110", "A"}, "LOGICAL_LINKS", {"DOC.DOC_KEY"})
                    .contains(calField(reply, "DOC.DOC_KEY")));
    reply = create(calObjects(calNewDoc("Pump drawing notes") + calParent("DOC", "D-100", "A") +
                              calLink("LINK1", "LOGICAL_LINKS")));
    EXPECT_EQ(messageCode(reply), "E-010062-DOC-NOT_WIP") << reply.toStdString();
}

TEST_F(CreateAndLink, ANewFileJoinsAnExistingDocument) {
    // D-110 A is in work (a released document gets files through a new revision).
    stage(annaSession(), "motor-rev2.pdf", "rev 2");
    const QByteArray reply = create(calObjects(
        calElement("CHILD_OBJECT", "FILE", {{"FILE.FILE_URL_PATH", "/incoming/motor-rev2.pdf"}, {"FILE.FILE_TYPE", "PDF"}}) +
        calParent("DOC", "D-110", "A") + calLink("LINK1", "RELATED_FILES")));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    const QString fileId = calField(reply, "FILE.FILE_ID");
    EXPECT_GE(keyNumber(fileId, "F-"), 6) << fileId.toStdString();
    EXPECT_EQ(calField(reply, "FILE.FILE_NAME"), "motor-rev2.pdf");
    EXPECT_EQ(calField(reply, "FILE.FILE_URL_PATH"), "/vault/" + fileId + "/1/motor-rev2.pdf");
    EXPECT_EQ(calField(reply, "FILE.FILE_SIZE"), "5") << "the size of the staged content";
    EXPECT_TRUE(linked("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-110", "A"}, "RELATED_FILES", {"FILE.FILE_ID"}).contains(fileId));
    EXPECT_EQ(calDownload(server(), annaSession(), "/vault/" + fileId + "/1/motor-rev2.pdf").body, "rev 2");
}

TEST_F(CreateAndLink, ARefusalLeavesNothingBehind) {
    const QString dave = server().login("dave", "dave-pw", "P100");  // a VIEWER in P100
    ASSERT_FALSE(dave.isEmpty());
    stage(annaSession(), "sheet.pdf", "sheet");
    stage(benSession(), "bens.pdf", "ben's");
    EXPECT_EQ(calUpload(server(), dave, "/incoming/sheet.pdf", "dave's").status, 403) << "a viewer stages nothing";
    const QStringList vaultBefore = vaultFiles();
    const qsizetype docs = count("DOC", "DOC_KEY"), files = count("FILE", "FILE_ID"), items = count("ITEM", "ITEM_KEY");
    const QStringList filesOfD110 =
        linked("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-110", "A"}, "RELATED_FILES", {"FILE.FILE_ID"});
    struct Case {
        const char* what;
        QString session;
        QByteArray objects;
        QString result;
        QString code;
    };
    const QByteArray fileOfD110 = calElement("CHILD_OBJECT", "FILE", {{"FILE.FILE_URL_PATH", "/incoming/sheet.pdf"}});
    const QList<Case> cases{
        {"a key that exists", annaSession(), calNewDoc("Taken", "sheet.pdf", "D-100"), "FAILED", "E-000402-TRANS-DUPLICATEDKEY"},
        {"a key that exists in other letters", annaSession(), calNewDoc("Taken", "sheet.pdf", "d-100"), "FAILED",
         "E-000402-TRANS-DUPLICATEDKEY"},
        {"no staged file of that name", annaSession(), calNewDoc("Lost", "nothing.pdf"), "FAILED", "E-050003-FILE-NOT_STAGED"},
        {"a file staged by another session", annaSession(), calNewDoc("Ben's", "bens.pdf"), "FAILED", "E-050003-FILE-NOT_STAGED"},
        {"a file without a staged path", annaSession(),
         calElement("CHILD_OBJECT", "DOC", {{"DOC.DOC_NAME", "x"}}) + calElement("REF_OBJECT", "FILE", {{"FILE.FILE_NAME", "x.pdf"}}) +
             calLink("REF_LINK", "RELATED_FILES"),
         "FAILED", "E-050003-FILE-NOT_STAGED"},
        {"a staged path that leaves staging", annaSession(), calNewDoc("Out", "../x/sheet.pdf"), "FAILED", "E-050003-FILE-NOT_STAGED"},
        {"a line under a released parent", annaSession(),
         calElement("CHILD_OBJECT", "ITEM", {{"ITEM.ITEM_KEY", "P-7100"}, {"ITEM.ITEM_NAME", "Under P-1200"}}) +
             calParent("ITEM", "P-1200", "A") +
             calLink("LINK1", "CHILD_LINKS", {{"CHILD_LINKS.FIND_NO", "90"}}),
         "FAILED", "E-010061-STRUCT-PARENT_NOT_WIP"},
        {"a user below DESIGNER", dave, calNewDoc("Dave's", "sheet.pdf"), "FAILED", "W-002013-WF-USER-NO-AUTH"},
        {"a parent that does not exist", annaSession(),
         calNewDoc("Orphan", "sheet.pdf") + calParent("ITEM", "P-9999", "A") + calLink("LINK1", "RELATED_DOC"), "FAILED",
         "E-030407-OBJ-NOT_FOUND"},
        {"a new file of a document that does not exist", annaSession(),
         fileOfD110 + calParent("DOC", "D-999", "A") + calLink("LINK1", "RELATED_FILES"), "FAILED", "E-030407-OBJ-NOT_FOUND"},
        {"a file name that is not plain", annaSession(),
         calElement("CHILD_OBJECT", "FILE", {{"FILE.FILE_URL_PATH", "/incoming/sheet.pdf"}, {"FILE.FILE_NAME", "../../x.pdf"}}) +
             calParent("DOC", "D-110", "A") + calLink("LINK1", "RELATED_FILES"),
         "ERROR", "E-000006-REQ-BAD_VALUE"},
        {"a parent without its link", annaSession(), calNewDoc("x", "sheet.pdf") + calParent("ITEM", "P-1550", "A"), "ERROR",
         "E-000003-REQ-MISSING_PART"},
        {"a file without its link", annaSession(),
         calElement("CHILD_OBJECT", "DOC", {{"DOC.DOC_NAME", "x"}}) +
             calElement("REF_OBJECT", "FILE", {{"FILE.FILE_URL_PATH", "/incoming/sheet.pdf"}}),
         "ERROR", "E-000003-REQ-MISSING_PART"},
        {"nothing to create", annaSession(), calParent("ITEM", "P-1550", "A") + calLink("LINK1", "RELATED_DOC"), "ERROR",
         "E-000003-REQ-MISSING_PART"},
        {"a link the two types do not have", annaSession(),
         calNewDoc("x", "sheet.pdf") + calParent("ITEM", "P-1550", "A") + calLink("LINK1", "RELATED_FILES"), "ERROR",
         "E-000012-REQ-UNKNOWN_LINK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray reply = createAs(c.session, calObjects(c.objects));
        EXPECT_EQ(code(reply), c.result) << reply.toStdString();
        EXPECT_EQ(messageCode(reply), c.code) << reply.toStdString();
        // No document, file record, link or vault file; the staged files stay claimable.
        EXPECT_EQ(count("DOC", "DOC_KEY"), docs);
        EXPECT_EQ(count("FILE", "FILE_ID"), files);
        EXPECT_EQ(count("ITEM", "ITEM_KEY"), items);
        EXPECT_EQ(linked("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-110", "A"}, "RELATED_FILES", {"FILE.FILE_ID"}), filesOfD110);
        EXPECT_EQ(vaultFiles(), vaultBefore);
        EXPECT_TRUE(QFileInfo::exists(stagedPath(annaSession(), "sheet.pdf")));
        EXPECT_TRUE(QFileInfo::exists(stagedPath(benSession(), "bens.pdf")));
    }
    // The staged file is still there to be claimed by its session.
    const QByteArray made = create(calObjects(fileOfD110 + calParent("DOC", "D-110", "A") + calLink("LINK1", "RELATED_FILES")));
    EXPECT_EQ(code(made), "OK") << made.toStdString();
}

TEST_F(CreateAndLink, AnyCreatableTypeIsMadeByTheRulesOfCreateObj) {
    struct Case {
        const char* type;
        CalFields fields;
        const char* keyField;
        const char* expectedKey;
    };
    const QList<Case> cases{
        {"ITEM", {{"ITEM.ITEM_KEY", "P-7000"}, {"ITEM.ITEM_NAME", "New part"}}, "ITEM.ITEM_KEY", "P-7000"},
        {"FORMULA", {{"FORMULA.FORMULA_ID", "FR-9"}, {"FORMULA.FORMULA_NAME", "New formula"}}, "FORMULA.FORMULA_ID", "FR-9"},
        {"MATERIAL", {{"MATERIAL.MATERIAL_ID", "MT-9"}, {"MATERIAL.MATERIAL_NAME", "New material"}}, "MATERIAL.MATERIAL_ID", "MT-9"},
        {"FOLDER", {{"FOLDER.FOLDER_ID", "FD-9"}, {"FOLDER.FOLDER_NAME", "New folder"}}, "FOLDER.FOLDER_ID", "FD-9"},
        {"EO", {{"EO.EO_ID", "EO-90"}, {"EO.EO_TYPE", "ECO"}, {"EO.DESCRIPTION", "New order"}}, "EO.EO_ID", "EO-90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QByteArray reply = create(calObjects(calElement("CHILD_OBJECT", c.type, c.fields)));
        ASSERT_EQ(code(reply), "OK") << reply.toStdString();
        EXPECT_EQ(calField(reply, c.keyField), c.expectedKey);
    }
    // Keys with other characters, and users, are refused as "CreateObj" refuses them.
    EXPECT_EQ(messageCode(create(calObjects(calElement("CHILD_OBJECT", "ITEM", {{"ITEM.ITEM_KEY", "P 1"}})))),
              "E-000018-TRANS-INVLD_IDENT_FLD_VAL");
    EXPECT_EQ(messageCode(create(calObjects(calElement("CHILD_OBJECT", "USERS", {{"USERS.USER_NAME", "eve"}})))), "E-00080001");
}

TEST_F(CreateAndLink, DocumentsMadeAtOnceGetKeysAndFilesOfTheirOwn) {
    constexpr int kMakers = 6;
    for (int i = 0; i < kMakers; ++i) stage(annaSession(), QStringLiteral("part-%1.pdf").arg(i), QByteArray::number(i));
    std::vector<std::thread> makers;
    std::vector<QByteArray> replies(kMakers);
    for (int i = 0; i < kMakers; ++i)
        makers.emplace_back([i, &replies] {
            replies[size_t(i)] = create(calObjects(calNewDoc(QStringLiteral("Part %1").arg(i), QStringLiteral("part-%1.pdf").arg(i))));
        });
    for (std::thread& t : makers) t.join();
    QSet<QString> keys;
    for (int i = 0; i < kMakers; ++i) {
        const QByteArray& reply = replies[size_t(i)];
        ASSERT_EQ(code(reply), "OK") << reply.toStdString();
        const QString key = calField(reply, "DOC.DOC_KEY");
        keys.insert(key);
        const QStringList files = linked("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {key, "A"}, "RELATED_FILES",
                                         {"FILE.FILE_NAME", "FILE.FILE_URL_PATH"});
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(files.first().section(' ', 0, 0), QStringLiteral("part-%1.pdf").arg(i));
        EXPECT_EQ(calDownload(server(), annaSession(), files.first().section(' ', 1)).body, QByteArray::number(i));
    }
    EXPECT_EQ(keys.size(), kMakers);
}

// Keys a user gives far out, or the very key the server would assign next, never stop the
// numbers the server assigns: after ben stores D-9223372036854775807 (the largest 64-bit
// number), F-, P- and EO- alike, and D-131, the next documents of dropped files, their files,
// copies with an empty key and dispatches without an order number all get numbers of their
// own, again and again.
TEST_F(CreateAndLink, AssignedNumbersNeverOverflowNorCollide) {
    const QString ben = sessionFor("ben", "P100");
    const QString far = QStringLiteral("9223372036854775807");
    for (const auto& [type, keyField, key] : {std::tuple{"DOC", "DOC.DOC_KEY", "D-" + far}, std::tuple{"DOC", "DOC.DOC_KEY", QString("D-131")},
                                             std::tuple{"ITEM", "ITEM.ITEM_KEY", "P-" + far}, std::tuple{"EO", "EO.EO_ID", "EO-" + far}}) {
        const QByteArray made = send(request(sessionInfo(ben), "CreateObj",
                                             calObjects(calElement("IN_OBJECT", type, {{keyField, key}}))));
        ASSERT_EQ(code(made), "OK") << key.toStdString() << ": " << made.toStdString();
    }
    stage(ben, "far.pdf", "far");
    const QByteArray farFile = createAs(ben, calObjects(calElement("CHILD_OBJECT", "FILE", {{"FILE.FILE_ID", "F-" + far},
                                                                                          {"FILE.FILE_URL_PATH", "/incoming/far.pdf"}}) +
                                                        calParent("DOC", "D-110", "A") + calLink("LINK1", "RELATED_FILES")));
    ASSERT_EQ(code(farFile), "OK") << farFile.toStdString();

    const auto assigned = [](const QString& key, const QString& prefix) {
        bool ok = false;
        const qint64 n = key.startsWith(prefix) ? key.mid(prefix.size()).toLongLong(&ok) : -1;
        return ok && n > 0 && n < 1000000000000000LL && key == prefix + QString::number(n);
    };
    QSet<QString> documents, files, copies, orders;
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("dropped-%1.pdf").arg(i);
        stage(ben, name, "dropped");
        const QByteArray doc = createAs(ben, calObjects(calNewDoc("Dropped", name)));
        ASSERT_EQ(code(doc), "OK") << doc.toStdString();
        const QString key = calField(doc, "DOC.DOC_KEY");
        EXPECT_TRUE(assigned(key, "D-")) << key.toStdString();
        EXPECT_NE(key, "D-131") << "the key ben stored is passed over";
        documents.insert(key);
        for (const QString& file : linked("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {key, "A"}, "RELATED_FILES", {"FILE.FILE_ID"})) {
            EXPECT_TRUE(assigned(file, "F-")) << file.toStdString();
            files.insert(file);
        }

        const QByteArray copy = send(request(sessionInfo(ben), "CopyObject",
                                             calObjects(calElement("IN_OBJECT", "ITEM", {{"ITEM.ITEM_KEY", "P-1700"}, {"ITEM.REVISION", "A"}}, true) +
                                                        calElement("OUT_OBJECT", "ITEM", {{"ITEM.ITEM_KEY", ""}}, true))));
        ASSERT_EQ(code(copy), "OK") << copy.toStdString();
        EXPECT_TRUE(assigned(calField(copy, "ITEM.ITEM_KEY"), "P-")) << copy.toStdString();
        copies.insert(calField(copy, "ITEM.ITEM_KEY"));

        const QByteArray dispatch = send(request(
            sessionInfo(ben), "CreateDispatch",
            calObjects(calElement("IN_OBJECT", "EO", {{"EO.ROUTE_ID", "R-ECO"}, {"EO.DESCRIPTION", "Dispatch"}}) +
                       calElement("IN_OBJECT2", "ITEM", {{"ITEM.ITEM_KEY", "P-1700"}, {"ITEM.REVISION", "A"}}, true))));
        ASSERT_EQ(code(dispatch), "OK") << dispatch.toStdString();
        const QString order = replyText(dispatch, "EO.EO_ID");
        EXPECT_TRUE(assigned(order, "EO-")) << dispatch.toStdString();
        orders.insert(order);
    }
    EXPECT_EQ(documents.size(), 3);
    EXPECT_EQ(files.size(), 3);
    EXPECT_EQ(copies.size(), 3);
    EXPECT_EQ(orders.size(), 3);
}

namespace {

// A server of its own: a small body limit and a staging quota of 10,000 bytes per user. (The
// sessions that end unused have a server of their own: with a short idle time here, a session
// logged in before three more logins could end before its first upload where a login's check
// is slow, under the sanitizers.)
class StagingLifetime : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = std::make_unique<TestServer>();
        ASSERT_TRUE(s_server->start(options({}))) << s_server->errorString().toStdString();
    }
    static TestServer::Options options(const QStringList& more) {
        TestServer::Options options;
        options.extraArguments = QStringList{"--max-body", "4096", "--staging-quota", "10000"} + more;
        return options;
    }
    static void TearDownTestSuite() { s_server.reset(); }

    static QString stagingFolder(const QString& session) { return s_server->stagingFolder(session); }
    static bool stage(const QString& session, const QString& name, const QByteArray& bytes) {
        return calUpload(*s_server, session, "/incoming/" + name, bytes).status == 201;
    }

    static std::unique_ptr<TestServer> s_server;
};

std::unique_ptr<TestServer> StagingLifetime::s_server;

}  // namespace

TEST_F(StagingLifetime, ABodyBeyondTheLimitIsRefusedAndNothingIsStaged) {
    const QString session = s_server->login("anna", "anna-pw", "P100");
    ASSERT_FALSE(session.isEmpty());
    const HttpReply reply = calUpload(*s_server, session, "/incoming/big.bin", QByteArray(5000, 'x'));
    EXPECT_EQ(reply.status, 413);
    EXPECT_FALSE(QFileInfo::exists(stagingFolder(session) + "/big.bin"));
    // Within the limit the same upload is taken.
    EXPECT_TRUE(stage(session, "big.bin", QByteArray(4000, 'x')));
    const QByteArray made = s_server->call(request(
        sessionInfo(session), "CreateObjAndLink",
        calObjects(calElement("CHILD_OBJECT", "DOC", {{"DOC.DOC_NAME", "Big"}}) +
                   calElement("REF_OBJECT", "FILE", {{"FILE.FILE_URL_PATH", "/incoming/big.bin"}}) +
                   calLink("REF_LINK", "RELATED_FILES"))));
    EXPECT_EQ(replyText(made, "ResultCode"), "OK") << made.toStdString();
}

// Sessions that end after 1.5 s unused. Each session stages its file as soon as it is logged in
// and the logout comes before the next login: a session waits for no other's login (whose check
// may take longer than the idle time under the sanitizers).
TEST_F(StagingLifetime, StagedFilesGoWhenTheirSessionEnds) {
    TestServer server;
    ASSERT_TRUE(server.start(options({"--session-idle", "1500"}))) << server.errorString().toStdString();
    const auto loggedInWithDraft = [&](const char* user) {
        const QString session = server.login(user, QString::fromLatin1(user) + "-pw", "P100");
        EXPECT_FALSE(session.isEmpty()) << user;
        EXPECT_EQ(calUpload(server, session, "/incoming/draft.pdf", "draft").status, 201) << user;
        return session;
    };
    // A logout removes the session's staged files at once.
    const QString leaving = loggedInWithDraft("anna");
    ASSERT_TRUE(QFileInfo::exists(server.stagingFolder(leaving) + "/draft.pdf"));
    const QByteArray out = server.call(request(sessionInfo(leaving), "Disconnect"));
    ASSERT_EQ(replyText(out, "ResultCode"), "OK") << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(server.stagingFolder(leaving)));

    // A session that ends by its idle time loses them at the next sweep; a session in use
    // keeps them.
    const QString idle = loggedInWithDraft("ben");
    const QString active = loggedInWithDraft("carla");
    bool swept = false;
    for (int i = 0; i < 100 && !swept; ++i) {
        QThread::msleep(200);
        server.call(request(sessionInfo(active), "GetTaskCount"));
        swept = !QFileInfo::exists(server.stagingFolder(idle));
    }
    EXPECT_TRUE(swept);
    EXPECT_TRUE(QFileInfo::exists(server.stagingFolder(active) + "/draft.pdf"));
    // The ended sessions stage nothing any more.
    EXPECT_EQ(calUpload(server, idle, "/incoming/late.pdf", "late").status, 403);
    EXPECT_FALSE(QFileInfo::exists(server.stagingFolder(idle)));
}

// What one user keeps staged is bounded over all his sessions; a file of the same name replaces
// its staged copy within the bound; a user who may change nothing (dave, a VIEWER) stages nothing.
TEST_F(StagingLifetime, StagedFilesAreBoundedPerUserAndOnlyForThoseWhoMayChange) {
    const QString first = s_server->login("anna", "anna-pw", "P100");
    const QString second = s_server->login("anna", "anna-pw", "P100");
    const QString ben = s_server->login("ben", "ben-pw", "P100");
    const QString dave = s_server->login("dave", "dave-pw", "P100");
    struct Case {
        const char* what;
        QString session;
        QString name;
        int bytes;
        int status;
    };
    const QList<Case> cases = {
        {"anna's first file", first, "a.bin", 4000, 201},
        {"anna's second, in another session", second, "b.bin", 4000, 201},
        {"a third would pass her 10,000 bytes", first, "c.bin", 4000, 413},
        {"the first again, in its place", first, "a.bin", 4000, 201},
        {"a small third fits", second, "c.bin", 2000, 201},
        {"ben has his own bound", ben, "a.bin", 4000, 201},
        {"dave, a viewer", dave, "a.bin", 10, 403},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.session.isEmpty()) << c.what;
        const HttpReply reply = calUpload(*s_server, c.session, "/incoming/" + c.name, QByteArray(c.bytes, 'x'));
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body.toStdString();
        EXPECT_EQ(QFileInfo::exists(stagingFolder(c.session) + "/" + c.name), c.status == 201) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(stagingFolder(dave))) << "nothing staged for the viewer";
    // A claimed file leaves room.
    const QByteArray made = s_server->call(request(
        sessionInfo(first), "CreateObjAndLink",
        calObjects(calElement("CHILD_OBJECT", "DOC", {{"DOC.DOC_NAME", "Claimed"}}) +
                   calElement("REF_OBJECT", "FILE", {{"FILE.FILE_URL_PATH", "/incoming/a.bin"}}) +
                   calLink("REF_LINK", "RELATED_FILES"))));
    ASSERT_EQ(replyText(made, "ResultCode"), "OK") << made.toStdString();
    EXPECT_EQ(calUpload(*s_server, first, "/incoming/d.bin", QByteArray(4000, 'x')).status, 201);
    // The suite's server is shared: anna's staged files go with her sessions, so that the
    // suite's other tests find her bound free, in whatever order they run.
    for (const QString& session : {first, second, ben, dave}) {
        const QByteArray out = s_server->call(request(sessionInfo(session), "Disconnect"));
        EXPECT_EQ(replyText(out, "ResultCode"), "OK") << out.toStdString();
    }
}

// A staged file nobody claims goes after the time staged files are kept, though its session
// goes on; a claim after that finds nothing staged.
TEST(StagingAge, AnUnclaimedFileGoesAfterItsTime) {
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--staged-for", "1000"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString session = server.login("anna", "anna-pw", "P100");
    ASSERT_EQ(calUpload(server, session, "/incoming/late.pdf", "late").status, 201);
    const QString staged = server.stagingFolder(session) + "/late.pdf";
    ASSERT_TRUE(QFileInfo::exists(staged));
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        QThread::msleep(100);
        gone = !QFileInfo::exists(staged);
    }
    EXPECT_TRUE(gone);
    const QByteArray claim = server.call(request(
        sessionInfo(session), "CreateObjAndLink",
        calObjects(calElement("CHILD_OBJECT", "DOC", {{"DOC.DOC_NAME", "Late"}}) +
                   calElement("REF_OBJECT", "FILE", {{"FILE.FILE_URL_PATH", "/incoming/late.pdf"}}) +
                   calLink("REF_LINK", "RELATED_FILES"))));
    EXPECT_EQ(replyText(claim, "Code"), "E-050003-FILE-NOT_STAGED") << claim.toStdString();
    EXPECT_TRUE(replyText(server.call(request(sessionInfo(session), "GetTaskCount")), "ResultCode") == "OK")
        << "the session goes on";
}
