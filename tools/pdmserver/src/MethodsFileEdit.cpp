// "CompleteFileEdit" (this server's own method): the end of a file's edit round trip. A user
// takes a file of a document in work out for editing ("LockTree" LOCK, then the download);
// completing the edit gives the changed copy back as the file's new content and ends the
// lock. The copy was staged on the file-transfer path first ("/incoming/{name}") and is
// claimed here, as "CreateObjAndLink" claims a new file's content.
//
// The content of a file revision never changes: a completed edit makes the next revision of
// the file ("F-1" 1 -> 2, "A" -> "B") with the new content in its own vault place, and the
// document the edit went through links the new revision instead of the old one. Other
// documents that link the old revision (the released revision a check-out started from)
// keep it; a revision no document links any more is deleted with its mark-up links.

#include "Methods.h"
#include "ObjectEditor.h"
#include "PdmServer.h"
#include "Rights.h"
#include "SessionStore.h"
#include "Values.h"
#include "Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <stdexcept>

namespace pdm {

namespace {

const QLatin1String kFileEditIncoming("/incoming/");

// The revision after the newest of a file: numbers count up ("1" -> "2"), letters as the
// revisions of items do ("A" -> "B", "Z" -> "AA"); any other form gets "-2" appended. Empty
// when that does not fit the revision field of `maxLength` characters ("9999", "ZZZZ").
QString fileEditNextRevision(const QStringList& revisions, int maxLength) {
    QString newest;
    for (const QString& r : revisions)
        if (newest.isEmpty() || compareRevisions(r, newest) > 0) newest = r;
    bool number = false;
    const qint64 n = newest.toLongLong(&number);
    QString next;
    if (number && n >= 0 && n < std::numeric_limits<qint64>::max())
        next = QString::number(n + 1);
    else if (!number)
        next = nextLetterRevision(newest);
    if (next.isEmpty()) next = newest + QStringLiteral("-2");
    return maxLength > 0 && next.size() > maxLength ? QString() : next;
}

// The object element of that name, read as a full key of the type; "ERROR"
// "E-000003-REQ-MISSING_PART" when it is missing, of another type, or short of a key.
ObjKey fileEditKey(MethodContext& ctx, const char* element, const QString& type) {
    const QList<Numbered> found = numberedChildren(ctx.call.objects, QString::fromLatin1(element));
    if (found.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request has no %1").arg(QLatin1String(element)));
    const ObjKey key = ctx.objectKey(found.first().node);
    if (key.type->name != type || !key.full())
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("the %1 must name a %2 by all its keys").arg(QLatin1String(element), type));
    return key;
}

void completeFileEdit(MethodContext& ctx) {
    ObjectEditor editor(ctx);
    const ObjKey fileKey = fileEditKey(ctx, "IN_OBJECT", QStringLiteral("FILE"));
    const ObjKey docKey = fileEditKey(ctx, "PARENT_OBJECT", QStringLiteral("DOC"));
    const QList<Numbered> inObjects = numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"));
    const QString url = elementText(childElement(inObjects.first().node, "FILE.FILE_URL_PATH")).trimmed();

    const Rights rights(ctx);
    const ObjRow doc = rights.require(docKey).first();
    rights.requireWrite(doc);
    const ObjRow file = rights.require(fileKey).first();
    if (doc.value(QStringLiteral("STATUS")) != QLatin1String("UNDEFINED"))
        ctx.fail(rc::FAILED, code::DocumentNotWip,
                 QStringLiteral("the document %1 %2 is not a work-in-progress revision").arg(doc.key(0), doc.key(1)));

    // The document's link to the file: to this revision, or to the file's master.
    Statement link = ctx.db.prepare(QStringLiteral(
        "SELECT \"LINK_ID\" FROM \"L_RELATED_FILES\" WHERE \"FROM_TYPE\"='DOC' AND \"FROM_K1\"=? AND \"FROM_K2\"=? AND "
        "\"TO_TYPE\"='FILE' AND \"TO_K1\"=? AND (\"TO_K2\"=? OR \"TO_K2\"='') ORDER BY \"TO_K2\" DESC LIMIT 1"));
    link.bindAll({doc.key(0), doc.key(1), file.key(0), file.key(1)});
    if (!link.step())
        ctx.fail(rc::FAILED, code::LinkNotFound,
                 QStringLiteral("the document %1 %2 holds no file %3 %4").arg(doc.key(0), doc.key(1), file.key(0), file.key(1)));
    const qint64 linkId = link.integer(0);

    const QString holder = file.value(QStringLiteral("LOCKED_BY"));
    const bool locked = file.value(QStringLiteral("LOCK_FLAG")) == QLatin1String("Y");
    if (locked && holder.compare(ctx.auth.userName, Qt::CaseInsensitive) != 0)
        ctx.fail(rc::FAILED, code::FileLocked,
                 QStringLiteral("the file %1 is locked by %2").arg(file.key(0), holder));
    if (!locked)
        ctx.fail(rc::FAILED, code::FileNotCheckedOut,
                 QStringLiteral("the file %1 %2 was not taken out for editing").arg(file.key(0), file.key(1)));

    const QString stagedName = url.startsWith(kFileEditIncoming) ? url.mid(kFileEditIncoming.size()) : QString();
    const QString staged = ctx.server.fileStore().stagedFile(SessionStore::storedKey(ctx.auth.sessionId), stagedName);
    if (staged.isEmpty())
        ctx.fail(rc::FAILED, code::FileNotStaged,
                 QStringLiteral("no file \"%1\" is staged by this session").arg(url));

    // The new revision: every field of the old one, its own vault place, no lock.
    QStringList revisions;
    Statement known = ctx.db.prepare(QStringLiteral("SELECT \"REVISION\" FROM \"FILE\" WHERE \"FILE_ID\"=?"));
    known.bind(1, file.key(0));
    while (known.step()) revisions << known.text(0);
    // A vault folder no record names (left by a revision deleted since, or by a data set
    // loaded again over the store) is never written into: the revision after it is taken.
    const TypeDef& type = *file.type;
    const FieldDef* revisionField = type.field(QStringLiteral("REVISION"));
    const int revisionLength = revisionField ? revisionField->maxLength : 0;
    QString revision = fileEditNextRevision(revisions, revisionLength);
    const QString vaultRoot = ctx.server.fileStore().root() + QStringLiteral("/vault/");
    for (int guard = 0; guard < 1000 && !revision.isEmpty() &&
                        QFileInfo::exists(vaultRoot + file.key(0) + QLatin1Char('/') + revision);
         ++guard) {
        revisions << revision;
        revision = fileEditNextRevision(revisions, revisionLength);
    }
    if (revision.isEmpty())
        ctx.fail(rc::FAILED, code::NoNextRevision,
                 QStringLiteral("the file %1 has no next revision that fits the %2 characters of FILE.REVISION")
                     .arg(file.key(0))
                     .arg(revisionLength));
    const QString name = file.value(QStringLiteral("FILE_NAME"));
    if (!FileStore::isPlainName(file.key(0)) || !FileStore::isPlainName(revision) || !FileStore::isPlainName(name))
        ctx.fail(rc::ERROR, code::BadValue,
                 QStringLiteral("the file %1 %2 names no vault place").arg(file.key(0), name));
    const QString relative = file.key(0) + QLatin1Char('/') + revision + QLatin1Char('/') + name;
    const QString target = vaultRoot + relative;
    if (QFileInfo::exists(target))
        ctx.fail(rc::FAILED, code::DuplicateKey,
                 QStringLiteral("the vault holds /vault/%1 already").arg(relative));
    ObjRow next = file;
    auto set = [&](const char* field, const QString& value) {
        const int i = type.fieldIndex(QString::fromLatin1(field));
        if (i >= 0) next.values[i] = value;
    };
    set("REVISION", revision);
    set("FILE_URL_PATH", QStringLiteral("/vault/") + relative);
    set("FILE_SIZE", QString::number(QFileInfo(staged).size()));
    set("LOCK_FLAG", QString());
    set("LOCKED_BY", QString());
    set("LOCKED_DATE", QString());
    set("LOCKED_TIME", QString());
    editor.insertChecked(next);
    ctx.db.run(QStringLiteral("UPDATE \"L_RELATED_FILES\" SET \"TO_K2\"=? WHERE \"LINK_ID\"=?"), {revision, linkId});

    // The old revision: its lock ends; without a document left it goes.
    ctx.db.run(QStringLiteral("UPDATE \"FILE\" SET \"LOCK_FLAG\"='',\"LOCKED_BY\"='',\"LOCKED_DATE\"='',\"LOCKED_TIME\"='' "
                              "WHERE \"FILE_ID\"=? AND \"REVISION\"=?"),
               {file.key(0), file.key(1)});
    deleteUnlinkedFileRevisions(ctx, {{file.key(0), file.key(1)}});

    // Last, the staged copy moves into its vault place (back into staging when the
    // transaction does not commit).
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder) || !QFile::rename(staged, target))
        throw std::runtime_error("CompleteFileEdit: the staged file cannot be moved into the vault");
    ctx.undoOnFailure.append([staged, target] { QFile::rename(target, staged); });
    editor.writeReply(next, QStringLiteral("FILE"));
}

}  // namespace

void deleteUnlinkedFileRevisions(MethodContext& ctx, const QList<QPair<QString, QString>>& files) {
    for (const auto& [id, revision] : files) {
        Statement other = ctx.db.prepare(QStringLiteral(
            "SELECT 1 FROM \"L_RELATED_FILES\" WHERE \"TO_TYPE\"='FILE' AND \"TO_K1\"=? AND (\"TO_K2\"='' OR \"TO_K2\"=?) LIMIT 1"));
        other.bindAll({id, revision});
        if (other.step()) continue;
        Statement path = ctx.db.prepare(QStringLiteral("SELECT \"FILE_URL_PATH\" FROM \"FILE\" WHERE \"FILE_ID\"=? AND \"REVISION\"=?"));
        path.bindAll({id, revision});
        if (path.step()) dropVaultFile(ctx, path.text(0));
        ctx.db.run(QStringLiteral("DELETE FROM \"FILE\" WHERE \"FILE_ID\"=? AND \"REVISION\"=?"), {id, revision});
        ctx.db.run(QStringLiteral("DELETE FROM \"L_RELATED_MARKUPS\" WHERE \"FROM_TYPE\"='FILE' AND \"FROM_K1\"=? AND \"FROM_K2\"=?"),
                   {id, revision});
    }
}

void dropVaultFile(MethodContext& ctx, const QString& urlPath) {
    const QLatin1String vault("/vault/");
    if (!urlPath.startsWith(vault)) return;
    const QString root = ctx.server.fileStore().root();
    const QString path = urlPath;
    ctx.afterCommit.append([&db = ctx.db, root, path] {
        // Still named by a record (another file or mark-up revision of the same place): kept.
        for (const char* table : {"FILE", "MARKUP_FILE"}) {
            Statement named = db.prepare(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"FILE_URL_PATH\"=? LIMIT 1").arg(QLatin1String(table)));
            named.bind(1, path);
            if (named.step()) return;
        }
        const FileStore store(root);
        const FileStore::Resolved r = store.resolve(path);
        if (r.status != 200 || r.area != QLatin1String("vault")) return;
        QFile::remove(r.absolutePath);
        // Its revision's folder, then its file's, when nothing is left in them.
        const QString vaultRoot = store.root() + QStringLiteral("/vault");
        QDir folder = QFileInfo(r.absolutePath).absoluteDir();
        for (int up = 0; up < 2 && folder.absolutePath() != vaultRoot && folder.absolutePath().startsWith(vaultRoot + QLatin1Char('/'));
             ++up) {
            const QString name = folder.dirName();
            if (!folder.cdUp() || !folder.rmdir(name)) break;
        }
    });
}

QList<QPair<QString, QString>> linkedFileRevisions(MethodContext& ctx, const ObjRow& revision) {
    QList<QPair<QString, QString>> files;
    if (revision.type->keys.size() < 2) return files;
    Statement linked = ctx.db.prepare(QStringLiteral(
        "SELECT \"TO_K1\",\"TO_K2\" FROM \"L_RELATED_FILES\" WHERE \"FROM_TYPE\"=? AND \"FROM_K1\"=? AND \"FROM_K2\"=? "
        "AND \"TO_TYPE\"='FILE' AND \"TO_K2\"<>''"));
    linked.bindAll({revision.type->name, revision.key(0), revision.key(1)});
    while (linked.step()) files.append({linked.text(0), linked.text(1)});
    return files;
}

void addFileEditMethods(MethodTable& table) {
    table.insert(QStringLiteral("CompleteFileEdit"), {&completeFileEdit, true});
}

}  // namespace pdm
