// "CreateObjAndLink": a new object (CHILD_OBJECT) made by the one object creation the server
// has, optionally linked to an existing object (PARENT_OBJECT, LINK1) and given a new
// referenced object (REF_OBJECT, REF_LINK), all in the method's one transaction. A new FILE
// claims a file its session staged on the file-transfer path and moves it into the vault as
// the last step, so a refusal leaves no record, no link and no vault file behind.

#include "LinkEditor.h"
#include "KeyNumbers.h"
#include "Methods.h"
#include "ObjectEditor.h"
#include "PdmServer.h"
#include "SessionStore.h"
#include "Values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <stdexcept>

namespace pdm {

namespace {

const QString kCreateMissing = code::MissingPart;
const QLatin1String kIncoming("/incoming/");

// The first element of that name among the objects, or a null node.
pugi::xml_node coalElement(MethodContext& ctx, const char* name) {
    const QList<Numbered> found = numberedChildren(ctx.call.objects, QString::fromLatin1(name));
    return found.isEmpty() ? pugi::xml_node() : found.first().node;
}

// A staged file moved into the vault once every record is written.
struct CoalMove {
    QString staged;
    QString target;
};

class CreateAndLink {
public:
    explicit CreateAndLink(MethodContext& ctx) : m_ctx(ctx), m_editor(ctx), m_links(ctx) {}

    void run() {
        const pugi::xml_node child = coalElement(m_ctx, "CHILD_OBJECT");
        const pugi::xml_node parent = coalElement(m_ctx, "PARENT_OBJECT");
        const pugi::xml_node link = coalElement(m_ctx, "LINK");
        const pugi::xml_node ref = coalElement(m_ctx, "REF_OBJECT");
        const pugi::xml_node refLink = coalElement(m_ctx, "REF_LINK");
        if (!child) m_ctx.fail(rc::ERROR, kCreateMissing, QStringLiteral("the request has no CHILD_OBJECT to create"));
        if (bool(parent) != bool(link))
            m_ctx.fail(rc::ERROR, kCreateMissing, QStringLiteral("a PARENT_OBJECT comes with its LINK1, and a LINK1 with its PARENT_OBJECT"));
        if (bool(ref) != bool(refLink))
            m_ctx.fail(rc::ERROR, kCreateMissing, QStringLiteral("a REF_OBJECT comes with its REF_LINK, and a REF_LINK with its REF_OBJECT"));

        const ObjectInput input = m_editor.read(child);
        const ObjRow made = createOne(input);
        const ObjKey madeKey{made.type, made.keyValues()};
        m_links.madeHere(madeKey);
        if (parent) {
            const ObjKey parentKey = m_ctx.objectKey(parent);
            if (parentKey.keys.isEmpty())
                m_ctx.fail(rc::ERROR, kCreateMissing, QStringLiteral("the PARENT_OBJECT carries no key of %1").arg(parentKey.type->name));
            m_links.create(m_links.target(madeKey, parentKey, link));
        }
        if (ref) {
            const ObjRow refMade = createOne(m_editor.read(ref));
            m_links.madeHere(ObjKey{refMade.type, refMade.keyValues()});
            m_links.create(m_links.target(ObjKey{refMade.type, refMade.keyValues()}, madeKey, refLink));
        }
        moveClaimedFiles();
        m_editor.writeReply(made, input.typeName);
    }

private:
    ObjRow createOne(const ObjectInput& input) {
        const QString type = input.type->name;
        if (type != QLatin1String("FILE"))
            return m_editor.create(input, type == QLatin1String("DOC") ? QStringLiteral("D-") : QString());
        // A file record is made only with its content: the staged file it names.
        const TypeDef& fileType = *input.type;
        QString url, name;
        for (const auto& [index, value] : input.fields) {
            if (fileType.fields[index].name == QLatin1String("FILE_URL_PATH")) url = value;
            if (fileType.fields[index].name == QLatin1String("FILE_NAME")) name = value;
        }
        const QString stagedName = url.startsWith(kIncoming) ? url.mid(kIncoming.size()) : QString();
        const QString staged = m_ctx.server.fileStore().stagedFile(SessionStore::storedKey(m_ctx.auth.sessionId), stagedName);
        if (staged.isEmpty() || m_claimed.contains(staged))
            m_ctx.fail(rc::FAILED, code::FileNotStaged,
                       QStringLiteral("no file \"%1\" is staged by this session").arg(url));
        if (name.isEmpty()) name = stagedName;
        if (!FileStore::isPlainName(name))
            m_ctx.fail(rc::ERROR, code::BadValue,
                       QStringLiteral("\"%1\" is not a plain file name").arg(name));
        ObjectInput keyed = input;
        if (keyed.keys.isEmpty()) keyed.keys << QString();
        if (keyed.keys.first().trimmed().isEmpty()) keyed.keys.first() = nextFileId();
        // The size of the content is the server's, as the file's path is.
        ObjRow row = m_editor.create(keyed, QString(),
                                     {{QStringLiteral("FILE_NAME"), name},
                                      {QStringLiteral("FILE_SIZE"), QString::number(QFileInfo(staged).size())}});
        const QString relative = row.key(0) + QLatin1Char('/') + row.key(1) + QLatin1Char('/') + name;
        if (!FileStore::isPlainName(row.key(0)) || !FileStore::isPlainName(row.key(1)))
            m_ctx.fail(rc::ERROR, code::BadValue,
                       QStringLiteral("the file keys %1 %2 name no vault folder").arg(row.key(0), row.key(1)));
        const QString target = m_ctx.server.fileStore().root() + QStringLiteral("/vault/") + relative;
        if (QFileInfo::exists(target))
            m_ctx.fail(rc::FAILED, code::DuplicateKey,
                       QStringLiteral("the vault holds /vault/%1 already").arg(relative));
        const QString path = QStringLiteral("/vault/") + relative;
        Statement st = m_ctx.db.prepare(
            QStringLiteral("UPDATE \"FILE\" SET \"FILE_URL_PATH\"=? WHERE \"FILE_ID\"=? AND \"REVISION\"=?"));
        st.bindAll({path, row.key(0), row.key(1)});
        st.run();
        row.values[fileType.fieldIndex(QStringLiteral("FILE_URL_PATH"))] = path;
        m_claimed.insert(staged);
        m_moves.append({staged, target});
        return row;
    }

    // A new file's id: "F-" and the next number behind it (KeyNumbers.h) among the file
    // records and the folders of the vault, so that a vault folder no record names (left by
    // a data set loaded again over the store) is never written into.
    QString nextFileId() {
        KeyNumbers numbers(QStringLiteral("F-"));
        Statement st = m_ctx.db.prepare(QStringLiteral("SELECT \"FILE_ID\" FROM \"FILE\" WHERE lower(substr(\"FILE_ID\", 1, 2))='f-'"));
        while (st.step()) numbers.take(st.text(0));
        const QDir vault(m_ctx.server.fileStore().root() + QStringLiteral("/vault"));
        for (const QString& folder : vault.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) numbers.take(folder);
        return numbers.next();
    }

    // The last step: each claimed file renamed into its vault place (one step of the file
    // system: the store holds both). Undone, back into staging, when the transaction fails.
    void moveClaimedFiles() {
        const QString vaultRoot = m_ctx.server.fileStore().root() + QStringLiteral("/vault");
        for (const CoalMove& move : m_moves) {
            const QString folder = QFileInfo(move.target).absolutePath();
            const bool madeFolder = !QFileInfo::exists(folder);
            if (!QDir().mkpath(folder) || !QFile::rename(move.staged, move.target))
                throw std::runtime_error("CreateObjAndLink: a staged file cannot be moved into the vault");
            m_ctx.undoOnFailure.append([move, folder, madeFolder, vaultRoot] {
                QFile::rename(move.target, move.staged);
                if (!madeFolder) return;
                // The folders made for the file ({FILE_ID}/{REVISION}) go with it when empty.
                QDir dir(folder);
                while (dir.absolutePath() != vaultRoot && dir.isEmpty()) {
                    const QString name = dir.dirName();
                    if (!dir.cdUp() || !dir.rmdir(name)) break;
                }
            });
        }
    }

    MethodContext& m_ctx;
    ObjectEditor m_editor;
    LinkEditor m_links;
    QSet<QString> m_claimed;
    QList<CoalMove> m_moves;
};

void createObjAndLink(MethodContext& ctx) { CreateAndLink(ctx).run(); }

}  // namespace

void addCreateAndLinkMethods(MethodTable& table) {
    table.insert(QStringLiteral("CreateObjAndLink"), {&createObjAndLink, true});
}

}  // namespace pdm
