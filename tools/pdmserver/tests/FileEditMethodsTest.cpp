// A document's files across its revisions on the sample data set: a check-out gives the new
// revision the files of the one it came from; "CompleteFileEdit" gives a file taken out for
// editing its new content as the file's next revision, for the document in work only; the
// refusals leave everything as it was; an undone check-out takes the edited revision along;
// the vault keeps only the files its records name; file keys get new revisions by edits only,
// never past their field; a file's name is never a path. The data set is loaded again before
// every test.

#include "ServerFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QUrl>

#include <functional>
#include <utility>

using namespace pdmtest;

namespace {

QByteArray feDocObjects(const QString& key, const QString& revision) {
    return "<OBJECTS>" + inObject("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {key, revision}) + "</OBJECTS>";
}

class FileEdit : public ServerSuite {
protected:
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    static QByteArray as(const QString& session, const QString& method, const QByteArray& objects,
                         const QByteArray& parameters = QByteArray()) {
        return send(request(sessionInfo(session), method, objects, parameters));
    }
    static QByteArray revisionMethod(const QString& method, const QString& key, const QString& revision) {
        return as(annaSession(), method, feDocObjects(key, revision), params({{"Major", "No"}}));
    }
    static QByteArray lock(const QString& session, const QString& action, const QString& id, const QString& revision) {
        return send("<Request>" + sessionInfo(session) + "<Method><Name>LockTree</Name><_ACTION>" + action.toUtf8() +
                    "</_ACTION><OBJECT>FILE</OBJECT><KEY>" + xmlEscape(id) + "</KEY><REVISION>" + xmlEscape(revision) +
                    "</REVISION></Method></Request>");
    }
    static void stage(const QString& session, const QString& name, const QByteArray& bytes) {
        const HttpReply r = server().post("/FileTransfer/file_transfer?session=" + QUrl::toPercentEncoding(session) +
                                              "&path=" + QUrl::toPercentEncoding("/incoming/" + name),
                                          bytes, {{"Content-Type", "application/octet-stream"}});
        ASSERT_EQ(r.status, 201) << r.body.toStdString();
    }
    static QByteArray download(const QString& session, const QString& path) {
        const HttpReply r = server().get("/FileTransfer/file_transfer?path=" + QUrl::toPercentEncoding(path),
                                         {{"X-PDM-Session", session.toUtf8()}});
        return r.status == 200 ? r.body : QByteArray("HTTP ") + QByteArray::number(r.status);
    }
    static QByteArray complete(const QString& session, const QString& id, const QString& revision, const QString& docKey,
                               const QString& docRevision, const QString& staged) {
        const QByteArray objects =
            "<OBJECTS><IN_OBJECT ID=\"FILE\" TYPE=\"\"><FILE.FILE_ID>" + xmlEscape(id) + "</FILE.FILE_ID><FILE.REVISION>" +
            xmlEscape(revision) + "</FILE.REVISION><FILE.FILE_URL_PATH>" + xmlEscape("/incoming/" + staged) +
            "</FILE.FILE_URL_PATH></IN_OBJECT>" +
            inObject("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {docKey, docRevision}, "PARENT_OBJECT") + "</OBJECTS>";
        return as(session, "CompleteFileEdit", objects);
    }
    // The files a document revision holds: "F-1 1 pump.pdf /vault/F-1/1/pump.pdf lockedby".
    static QStringList files(const QString& key, const QString& revision) {
        const QByteArray objects = "<OBJECTS>" +
                                   selectFields({"FILE.FILE_ID", "FILE.REVISION", "FILE.FILE_NAME", "FILE.FILE_URL_PATH",
                                                 "FILE.LOCKED_BY"}) +
                                   inObject("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {key, revision}) +
                                   "<LINK1 ID=\"RELATED_FILES\"></LINK1></OBJECTS>";
        QStringList out;
        for (const QStringList& row : replyRows(as(adminSession(), "SelkoQueryLinks", objects))) {
            QStringList values;
            for (const QString& cell : row) values << cell.section(QLatin1Char('='), 1);
            out << values.join(QLatin1Char(' ')).trimmed();
        }
        return out;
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
    // An edit round trip of a file through a document in work: lock, stage, complete.
    static QByteArray edit(const QString& id, const QString& revision, const QString& docKey, const QString& docRevision,
                           const QString& name, const QByteArray& content) {
        const QByteArray locked = lock(annaSession(), "LOCK", id, revision);
        if (resultOf(locked) != "OK") return locked;
        stage(annaSession(), name, content);
        return complete(annaSession(), id, revision, docKey, docRevision, name);
    }
    // Every revision of a file record: "1 pump.pdf Y anna".
    static QStringList fileRevisions(const QString& id) {
        QStringList out;
        for (const QStringList& row : adminRows("FILE", {"FILE.REVISION", "FILE.LOCK_FLAG", "FILE.LOCKED_BY"}, "FILE.FILE_ID", id)) {
            QStringList values;
            for (const QString& cell : row) values << cell.section(QLatin1Char('='), 1);
            out << values.join(QLatin1Char(' ')).trimmed();
        }
        return out;
    }
};

TEST_F(FileEdit, ACheckedOutDocumentStartsWithItsFilesAndAnEditGivesOnlyItTheNewContent) {
    const QByteArray original = download(annaSession(), "/vault/F-1/1/pump.pdf");
    ASSERT_FALSE(original.startsWith("HTTP ")) << original.toStdString();
    ASSERT_EQ(resultOf(revisionMethod("CheckOutObject", "D-100", "A")), "OK");
    EXPECT_EQ(files("D-100", "B"), (QStringList{"F-1 1 pump.pdf /vault/F-1/1/pump.pdf", "F-2 1 pump.dwg /vault/F-2/1/pump.dwg"}));

    ASSERT_EQ(resultOf(lock(annaSession(), "LOCK", "F-1", "1")), "OK");
    stage(annaSession(), "pump.pdf", "%PDF-1.4 changed");
    const QByteArray done = complete(annaSession(), "F-1", "1", "D-100", "B", "pump.pdf");
    ASSERT_EQ(resultOf(done), "OK") << done.toStdString();
    // The answer is the file's next revision ("2", or a later one when the vault holds a
    // folder of that name from an earlier run), unlocked, in a vault place of its own.
    const QString revision = replyText(done, "FILE.REVISION");
    EXPECT_GE(revision.toInt(), 2) << done.toStdString();
    EXPECT_TRUE(done.contains("<FILE.FILE_ID>F-1</FILE.FILE_ID><FILE.REVISION>" + revision.toUtf8() + "</FILE.REVISION>"))
        << done.toStdString();
    const QString path = "/vault/F-1/" + revision + "/pump.pdf";
    EXPECT_EQ(replyText(done, "FILE.FILE_URL_PATH"), path);
    EXPECT_EQ(replyText(done, "FILE.LOCK_FLAG"), "");
    // The size is the new content's; the data set's file took its vault file's size.
    EXPECT_EQ(replyText(done, "FILE.FILE_SIZE"), "16");
    EXPECT_EQ(adminRows("FILE", {"FILE.FILE_SIZE"}, "FILE.FILE_ID", "F-1").value(0),
              QStringList{"FILE.FILE_SIZE=" + QString::number(original.size())});

    EXPECT_EQ(files("D-100", "B"), (QStringList{"F-1 " + revision + " pump.pdf " + path, "F-2 1 pump.dwg /vault/F-2/1/pump.dwg"}));
    EXPECT_EQ(files("D-100", "A"), (QStringList{"F-1 1 pump.pdf /vault/F-1/1/pump.pdf", "F-2 1 pump.dwg /vault/F-2/1/pump.dwg"}));
    EXPECT_EQ(fileRevisions("F-1"), (QStringList{"1", revision})) << "the old revision is unlocked and kept for D-100 A";
    EXPECT_EQ(download(annaSession(), path), "%PDF-1.4 changed");
    EXPECT_EQ(download(annaSession(), "/vault/F-1/1/pump.pdf"), original);

    // The check-in releases the new revision with its files.
    ASSERT_EQ(resultOf(revisionMethod("CheckInObject", "D-100", "B")), "OK");
    EXPECT_EQ(files("D-100", "B").value(0), "F-1 " + revision + " pump.pdf " + path);
    // The staged copy was claimed: it completes nothing a second time.
    ASSERT_EQ(resultOf(revisionMethod("CheckOutObject", "D-100", "B")), "OK");
    ASSERT_EQ(resultOf(lock(annaSession(), "LOCK", "F-1", revision)), "OK");
    EXPECT_EQ(codeOf(complete(annaSession(), "F-1", revision, "D-100", "C", "pump.pdf")), "E-050003-FILE-NOT_STAGED");
}

TEST_F(FileEdit, AFileOnlyItsDocumentHoldsMovesOnAndTheOldRevisionGoes) {
    // D-110 A is in work and alone holds motor-curve.pdf (F-4 1).
    ASSERT_EQ(resultOf(lock(annaSession(), "LOCK", "F-4", "1")), "OK");
    stage(annaSession(), "motor-curve.pdf", "new curve");
    const QByteArray done = complete(annaSession(), "F-4", "1", "D-110", "A", "motor-curve.pdf");
    ASSERT_EQ(resultOf(done), "OK") << done.toStdString();
    const QString revision = replyText(done, "FILE.REVISION");
    EXPECT_EQ(fileRevisions("F-4"), QStringList{revision});
    const QString path = "/vault/F-4/" + revision + "/motor-curve.pdf";
    EXPECT_TRUE(files("D-110", "A").contains("F-4 " + revision + " motor-curve.pdf " + path))
        << files("D-110", "A").join(" / ").toStdString();
    EXPECT_EQ(download(annaSession(), path), "new curve");
}

TEST_F(FileEdit, RefusalsChangeNothing) {
    ASSERT_EQ(resultOf(revisionMethod("CheckOutObject", "D-100", "A")), "OK");
    stage(annaSession(), "pump.pdf", "changed");
    stage(benSession(), "pump.pdf", "ben's");
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString session, id, revision, doc, docRevision, staged;
        QString code;
    };
    const QList<Case> cases{
        {"the released revision", [] { lock(annaSession(), "LOCK", "F-1", "1"); }, annaSession(), "F-1", "1", "D-100", "A",
         "pump.pdf", "E-010062-DOC-NOT_WIP"},
        {"a file not taken out", [] { lock(annaSession(), "UNLOCK", "F-1", "1"); }, annaSession(), "F-1", "1", "D-100", "B",
         "pump.pdf", "E-050004-FILE-NOT_CHECKED_OUT"},
        {"a file another user holds", [] { lock(annaSession(), "LOCK", "F-1", "1"); }, benSession(), "F-1", "1", "D-100", "B",
         "pump.pdf", "E-050001-FILE-LOCKED"},
        {"nothing staged of that name", [] { lock(annaSession(), "LOCK", "F-1", "1"); }, annaSession(), "F-1", "1", "D-100", "B",
         "other.pdf", "E-050003-FILE-NOT_STAGED"},
        {"a file of another document", [] { lock(annaSession(), "LOCK", "F-4", "1"); }, annaSession(), "F-4", "1", "D-100", "B",
         "pump.pdf", "E-030409-LINK-NOT_FOUND"},
        {"no document named", [] {}, annaSession(), "F-1", "1", "", "", "pump.pdf", "E-000003-REQ-MISSING_PART"},
    };
    for (const Case& c : cases) {
        c.prepare();
        const QStringList before = files("D-100", "A") + files("D-100", "B") + fileRevisions("F-1") + fileRevisions("F-4");
        const QByteArray reply = c.doc.isEmpty()
                                     ? as(c.session, "CompleteFileEdit",
                                          "<OBJECTS>" + inObject("FILE", {"FILE.FILE_ID", "FILE.REVISION"}, {c.id, c.revision}) +
                                              "</OBJECTS>")
                                     : complete(c.session, c.id, c.revision, c.doc, c.docRevision, c.staged);
        EXPECT_EQ(codeOf(reply), c.code) << c.name << ": " << reply.toStdString();
        EXPECT_EQ(files("D-100", "A") + files("D-100", "B") + fileRevisions("F-1") + fileRevisions("F-4"), before) << c.name;
    }
    EXPECT_EQ(download(annaSession(), "/vault/F-1/2/pump.pdf"), "HTTP 404");
}

TEST_F(FileEdit, AnUndoneCheckOutTakesTheEditedRevisionAlong) {
    ASSERT_EQ(resultOf(revisionMethod("CheckOutObject", "D-100", "A")), "OK");
    ASSERT_EQ(resultOf(lock(annaSession(), "LOCK", "F-1", "1")), "OK");
    stage(annaSession(), "pump.pdf", "changed");
    ASSERT_EQ(resultOf(complete(annaSession(), "F-1", "1", "D-100", "B", "pump.pdf")), "OK");
    ASSERT_EQ(resultOf(revisionMethod("UndoCheckOut", "D-100", "B")), "OK");
    EXPECT_EQ(fileRevisions("F-1"), QStringList{"1"});
    EXPECT_EQ(files("D-100", "A"), (QStringList{"F-1 1 pump.pdf /vault/F-1/1/pump.pdf", "F-2 1 pump.dwg /vault/F-2/1/pump.dwg"}));
    EXPECT_EQ(fileRevisions("F-2"), QStringList{"1"}) << "a file D-100 A still holds stays";
}

// The vault keeps only files that records name: an edit through a document in work replaces
// the revision only that document held, and its file goes with its record; the revision an
// edit made goes with the revision undone or deleted through which it was made.
TEST_F(FileEdit, TheVaultKeepsOnlyTheFilesItsRecordsName) {
    const QStringList before = vaultFiles();
    ASSERT_TRUE(before.contains("F-3/1/motor.pdf"));
    // D-110 A, in work, alone holds F-3: three edits leave one revision and one file of it.
    QString revision = "1";
    for (const char* content : {"first", "second", "third"}) {
        const QByteArray done = edit("F-3", revision, "D-110", "A", "motor.pdf", content);
        ASSERT_EQ(resultOf(done), "OK") << done.toStdString();
        revision = replyText(done, "FILE.REVISION");
    }
    EXPECT_EQ(fileRevisions("F-3"), QStringList{revision});
    QStringList expected = before;
    expected.replace(expected.indexOf("F-3/1/motor.pdf"), "F-3/" + revision + "/motor.pdf");
    expected.sort();
    EXPECT_EQ(vaultFiles(), expected);
    EXPECT_EQ(download(annaSession(), "/vault/F-3/" + revision + "/motor.pdf"), "third");

    // An edit through the checked-out D-100 B, then the revision undone or deleted: the file
    // revision the edit made goes with it.
    for (const char* end : {"UndoCheckOut", "DeleteObj"}) {
        ASSERT_TRUE(server().control("reseed"));
        const QStringList start = vaultFiles();
        ASSERT_EQ(resultOf(revisionMethod("CheckOutObject", "D-100", "A")), "OK") << end;
        const QByteArray done = edit("F-1", "1", "D-100", "B", "pump.pdf", "changed");
        ASSERT_EQ(resultOf(done), "OK") << end << ": " << done.toStdString();
        ASSERT_EQ(vaultFiles().size(), start.size() + 1) << end;
        const QByteArray ended = revisionMethod(end, "D-100", "B");
        ASSERT_EQ(resultOf(ended), "OK") << end << ": " << ended.toStdString();
        EXPECT_EQ(fileRevisions("F-1"), QStringList{"1"}) << end;
        EXPECT_EQ(vaultFiles(), start) << end;
    }
}

// A file's revisions are made by edits ("CompleteFileEdit") only: "CreateObj" and
// "CreateObjAndLink" refuse a new revision of any file key that exists, whoever asks (ben of
// P100 would otherwise give P200's file a revision of his content); and no edit makes a
// revision longer than the field holds ("ZZZZ" and "9999" have no next in four characters).
TEST_F(FileEdit, FileRevisionsComeOnlyFromEditsAndFitTheirField) {
    const QStringList vault = vaultFiles();
    stage(benSession(), "mine.pdf", "ben's content");
    struct Case {
        const char* what;
        QString session;
        const char* method;
        QByteArray objects;
    };
    const auto file = [](const QString& id, const QString& revision, const QString& element) {
        return "<" + element.toUtf8() + " ID=\"FILE\"><FILE.FILE_ID>" + id.toUtf8() + "</FILE.FILE_ID><FILE.REVISION>" +
               revision.toUtf8() + "</FILE.REVISION><FILE.FILE_URL_PATH>/incoming/mine.pdf</FILE.FILE_URL_PATH></" +
               element.toUtf8() + ">";
    };
    const QByteArray toD110 = inObject("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-110", "A"}, "PARENT_OBJECT") +
                              "<LINK1  ID=\"RELATED_FILES\"> </LINK1>";
    const QList<Case> cases = {
        {"ben, CreateObj of F-1 2", benSession(), "CreateObj", "<OBJECTS>" + file("F-1", "2", "IN_OBJECT") + "</OBJECTS>"},
        {"ben, CreateObj of F-1 ZZZZ", benSession(), "CreateObj", "<OBJECTS>" + file("F-1", "ZZZZ", "IN_OBJECT") + "</OBJECTS>"},
        {"anna, CreateObj of F-4 2", annaSession(), "CreateObj", "<OBJECTS>" + file("F-4", "2", "IN_OBJECT") + "</OBJECTS>"},
        {"ben, CreateObjAndLink of F-1 9999 with his content", benSession(), "CreateObjAndLink",
         "<OBJECTS>" + file("F-1", "9999", "CHILD_OBJECT") + toD110 + "</OBJECTS>"},
    };
    for (const Case& c : cases) {
        const QByteArray reply = as(c.session, c.method, c.objects);
        EXPECT_EQ(codeOf(reply), "E-000402-TRANS-DUPLICATEDKEY") << c.what << ": " << reply.toStdString();
    }
    EXPECT_EQ(fileRevisions("F-1"), QStringList{"1"});
    EXPECT_EQ(fileRevisions("F-4"), QStringList{"1"});
    EXPECT_EQ(vaultFiles(), vault);

    // New files of D-110 at the last revisions their field holds: no edit goes past them.
    for (const QString& last : {QStringLiteral("ZZZZ"), QStringLiteral("9999")}) {
        const QString id = "F-" + last;
        stage(annaSession(), "last.pdf", "last");
        const QByteArray made = as(annaSession(), "CreateObjAndLink",
                                   "<OBJECTS><CHILD_OBJECT ID=\"FILE\"><FILE.FILE_ID>" + id.toUtf8() + "</FILE.FILE_ID><FILE.REVISION>" +
                                       last.toUtf8() + "</FILE.REVISION><FILE.FILE_URL_PATH>/incoming/last.pdf</FILE.FILE_URL_PATH>"
                                       "</CHILD_OBJECT>" + toD110 + "</OBJECTS>");
        ASSERT_EQ(resultOf(made), "OK") << made.toStdString();
        const QByteArray refused = edit(id, last, "D-110", "A", "last.pdf", "changed");
        EXPECT_EQ(codeOf(refused), "E-010108-REV-NO_NEXT") << refused.toStdString();
        EXPECT_EQ(fileRevisions(id), QStringList{last + " Y anna"}) << "the file stays as it was, taken out";
    }
    // An item revision of ten letters has no next either.
    ASSERT_EQ(resultOf(as(annaSession(), "CreateObj", "<OBJECTS>" + inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-8000", "ZZZZZZZZZZ"}) +
                                                          "</OBJECTS>")),
              "OK");
    ASSERT_EQ(resultOf(as(annaSession(), "CheckInObject",
                          "<OBJECTS>" + inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-8000", "ZZZZZZZZZZ"}) + "</OBJECTS>")),
              "OK");
    EXPECT_EQ(codeOf(as(annaSession(), "CheckOutObject",
                        "<OBJECTS>" + inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-8000", "ZZZZZZZZZZ"}) + "</OBJECTS>")),
              "E-010108-REV-NO_NEXT");
}

// A file's name is the name of its copy on a user's disk: never a path, on any path that
// writes it ("UpdateObj", "CreateObj"), as an upload's and "CreateObjAndLink"'s.
TEST_F(FileEdit, AFileNameIsNeverAPath) {
    for (const QString& name : {QStringLiteral("../../../../x"), QStringLiteral("/etc/passwd"), QStringLiteral("a/b"),
                                QStringLiteral("a\\b"), QStringLiteral(".."), QStringLiteral("c:x")}) {
        const QByteArray update = as(annaSession(), "UpdateObj",
                                     "<OBJECTS>" + inObject("FILE", {"FILE.FILE_ID", "FILE.REVISION", "FILE.FILE_NAME"}, {"F-4", "1", name}) +
                                         "</OBJECTS>");
        EXPECT_EQ(codeOf(update), "E-000006-REQ-BAD_VALUE") << name.toStdString() << ": " << update.toStdString();
        const QByteArray create = as(annaSession(), "CreateObj",
                                     "<OBJECTS>" + inObject("FILE", {"FILE.FILE_ID", "FILE.REVISION", "FILE.FILE_NAME"}, {"F-950", "1", name}) +
                                         "</OBJECTS>");
        EXPECT_EQ(codeOf(create), "E-000006-REQ-BAD_VALUE") << name.toStdString() << ": " << create.toStdString();
    }
    EXPECT_EQ(adminRows("FILE", {"FILE.FILE_NAME"}, "FILE.FILE_ID", "F-4"), QList<QStringList>{{"FILE.FILE_NAME=motor-curve.pdf"}});
    EXPECT_TRUE(adminRows("FILE", {"FILE.FILE_NAME"}, "FILE.FILE_ID", "F-950").isEmpty());
    EXPECT_EQ(resultOf(as(annaSession(), "UpdateObj",
                          "<OBJECTS>" + inObject("FILE", {"FILE.FILE_ID", "FILE.REVISION", "FILE.FILE_NAME"}, {"F-4", "1", "curve.pdf"}) +
                              "</OBJECTS>")),
              "OK")
        << "a plain name is taken";
}

}  // namespace
