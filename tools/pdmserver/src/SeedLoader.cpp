#include "SeedLoader.h"

#include "Database.h"
#include "Schema.h"
#include "SeedReader.h"
#include "ServerLog.h"
#include "Values.h"
#include "Xml.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVersionNumber>

#include <algorithm>
#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace pdm {

namespace {

// The file offset of the piece of the data set being loaded (SeedReader): a node's offset is
// counted from its piece.
thread_local qint64 t_pieceOffset = 0;

[[noreturn]] void seedFail(const QString& seedPath, const pugi::xml_node& node, const QString& reason) {
    throw SeedError(QStringLiteral("%1 (offset %2, <%3>): %4")
                        .arg(seedPath)
                        .arg(t_pieceOffset + qlonglong(node.offset_debug()))
                        .arg(qs(node.name()), reason)
                        .toStdString());
}

QString storedValue(const FieldDef& field, const QString& text, const QDate& today, bool* ok) {
    *ok = true;
    if (field.kind != FieldKind::Date) return text;
    const auto iso = wireDateToIso(text, today);
    if (!iso) {
        *ok = false;
        return QString();
    }
    return *iso;
}

// The INSERT of one shape of row (a type with the same attributes in the same order; a link of
// one id between the same end types, with the same number of keys at each end and the same
// attributes), its SQL text and the field of each attribute, found once per shape. A
// generated data set repeats a few shapes a million times: building every row's statement text
// anew (names looked up, quoted and joined) and passing every value through a QVariant were
// most of the load. The first row of a shape is checked as every row was (the messages are the
// same); a row of a known shape differs from it only in its values, which are still checked.
// Each shape's statement is prepared once and kept for its rows; the values are bound as the
// data set's text holds them (UTF-8, never copied: the piece's text stays where it is until the
// row is in, and a statement kept for the next row of its shape is bound again before it runs;
// SQLite's own copy of every value was a tenth of the load), the dates as their stored form made
// once per distinct text, and an element's type is looked up once per element name.
struct RowShape {
    QString sql;
    QList<const FieldDef*> fields;  // per attribute that is a field (objects) or an attribute (links)
    QByteArray fromType, toType;    // links: the ends' type names as stored (UTF-8)
    std::vector<std::string> names;  // objects: the attributes' names as the data set wrote them
    std::optional<Statement> statement;
};

class SeedShapes {
public:
    SeedShapes(Database& db, const Schema& schema, const QString& seedPath, const QDate& today)
        : m_db(db), m_schema(schema), m_seedPath(seedPath), m_today(today) {}

    void loadObject(const TypeDef& type, const pugi::xml_node& node) {
        // A row mostly has the shape of the last row of its type: its names compared in place
        // rather than joined into a key and looked up.
        RowShape* last = m_lastObjectType == &type ? m_lastObjectShape : nullptr;
        if (!last || !sameNames(*last, node)) {
            m_key.assign(node.name());
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) (m_key += '\x01') += a.name();
            auto it = m_shapes.find(m_key);
            if (it == m_shapes.end()) it = m_shapes.emplace(m_key, objectShape(type, node)).first;
            last = &it->second;
            m_lastObjectType = &type;
            m_lastObjectShape = last;
        }
        RowShape& shape = *last;
        Statement& st = statement(shape);
        int index = 1;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute(), ++index)
            bindValue(st, index, *shape.fields[index - 1], a, node);
        run(st, node, m_seedPath);
    }

    void loadLink(const pugi::xml_node& node) {
        // The shape: the id, each end's type and number of parts, the names of the attributes.
        const char* id = "";
        const char* ends[2] = {"", ""};
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            switch (linkOwn(a.name())) {
            case LinkOwn::Id:
                if (!*id) id = a.value();
                break;
            case LinkOwn::From:
                if (!*ends[0]) ends[0] = a.value();
                break;
            case LinkOwn::To:
                if (!*ends[1]) ends[1] = a.value();
                break;
            case LinkOwn::None:
                break;
            }
        }
        m_key.assign("\x02");
        m_key += id;
        for (const char* end : ends) {
            const char* bar = std::strchr(end, '|');
            m_key += '\x01';
            m_key.append(end, bar ? size_t(bar - end) : std::strlen(end));
            m_key += char('0' + std::min<size_t>(9, size_t(std::count(end, end + std::strlen(end), '|'))));
        }
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) (m_key += '\x01') += a.name();
        auto it = m_shapes.find(m_key);
        if (it == m_shapes.end()) it = m_shapes.emplace(m_key, linkShape(node)).first;
        RowShape& shape = it->second;
        Statement& st = statement(shape);
        int index = 1;
        for (int side = 0; side < 2; ++side) {
            const QByteArray& type = side == 0 ? shape.fromType : shape.toType;
            st.bindUtf8(index++, type.constData(), type.size(), true);
            const char* part = std::strchr(ends[side], '|');
            while (part) {
                const char* next = std::strchr(part + 1, '|');
                const size_t length = next ? size_t(next - part - 1) : std::strlen(part + 1);
                st.bindUtf8(index++, part + 1, qsizetype(length), true);
                part = next;
            }
        }
        int attr = 0;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            if (linkOwn(a.name()) != LinkOwn::None) continue;
            bindValue(st, index++, *shape.fields[attr++], a, node);
        }
        st.run();
    }

    // The element's type (internal types included), found once per element name.
    const TypeDef* type(const char* element) {
        m_key.assign(element);
        auto it = m_types.find(m_key);
        if (it == m_types.end()) it = m_types.emplace(m_key, m_schema.type(qs(element), true)).first;
        return it->second;
    }

private:
    // A link's own attributes, named in any letter case; the others are the link's attributes.
    enum class LinkOwn { None, Id, From, To };
    static LinkOwn linkOwn(const char* name) {
        // `upper`: capital letters only, so that a character matches it in either case.
        const auto is = [name](const char* upper) {
            const char* c = name;
            for (; *upper; ++c, ++upper)
                if ((*c & ~0x20) != *upper) return false;
            return *c == '\0';
        };
        if (is("ID")) return LinkOwn::Id;
        if (is("FROM")) return LinkOwn::From;
        if (is("TO")) return LinkOwn::To;
        return LinkOwn::None;
    }

    // Whether the row's attributes are the shape's, by name and order.
    static bool sameNames(const RowShape& shape, const pugi::xml_node& node) {
        auto name = shape.names.cbegin();
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute(), ++name)
            if (name == shape.names.cend() || std::strcmp(a.name(), name->c_str()) != 0) return false;
        return name == shape.names.cend();
    }

    // The shape's statement, prepared at its first row and ready for the next.
    Statement& statement(RowShape& shape) {
        if (!shape.statement)
            shape.statement.emplace(m_db.prepare(shape.sql));
        else
            shape.statement->reset();
        return *shape.statement;
    }

    RowShape objectShape(const TypeDef& type, const pugi::xml_node& node) const {
        RowShape shape;
        QStringList columns, marks;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const QString name = qs(a.name());
            const FieldDef* field = type.field(name);
            if (!field) seedFail(m_seedPath, node, QStringLiteral("%1 has no field %2").arg(type.name, name));
            columns << name;
            shape.fields << field;
            shape.names.emplace_back(a.name());
        }
        for (const QString& k : type.primaryKey)
            if (!columns.contains(k)) seedFail(m_seedPath, node, QStringLiteral("the key %1 is missing").arg(k));
        shape.sql = insertSql(type.name, columns);
        return shape;
    }

    RowShape linkShape(const pugi::xml_node& node) const {
        const LinkDef* link = m_schema.link(attributeNoCase(node, "ID"));
        if (!link) seedFail(m_seedPath, node, QStringLiteral("unknown link id"));
        RowShape shape;
        QStringList columns;
        for (const char* side : {"FROM", "TO"}) {
            const QStringList parts = attributeNoCase(node, side).split(QLatin1Char('|'));
            const TypeDef* type = m_schema.type(parts.value(0));
            const QStringList& allowed = QByteArray(side) == "FROM" ? link->fromTypes : link->toTypes;
            if (!type || !allowed.contains(type->name) || parts.size() < 2 || parts.size() - 1 > type->keys.size())
                seedFail(m_seedPath, node, QStringLiteral("%1 is not an end of %2").arg(qs(side), link->name));
            columns << qs(side) + QStringLiteral("_TYPE");
            (QByteArray(side) == "FROM" ? shape.fromType : shape.toType) = type->name.toUtf8();
            for (int i = 1; i < parts.size(); ++i) columns << QStringLiteral("%1_K%2").arg(qs(side)).arg(i);
        }
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const QString name = qs(a.name()).toUpper();
            if (name == QLatin1String("ID") || name == QLatin1String("FROM") || name == QLatin1String("TO")) continue;
            const FieldDef* attr = link->attr(qs(a.name()));
            if (!attr) seedFail(m_seedPath, node, QStringLiteral("%1 has no attribute %2").arg(link->name, qs(a.name())));
            columns << attr->name;
            shape.fields << attr;
        }
        shape.sql = insertSql(link->table, columns);
        return shape;
    }

    static QString insertSql(const QString& table, const QStringList& columns) {
        QStringList cols, marks;
        for (const QString& c : columns) {
            cols << quoteIdent(c);
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoteIdent(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }

    // A value as stored: a date in ISO form (each distinct text converted once), anything else
    // as written.
    void bindValue(Statement& st, int index, const FieldDef& field, const pugi::xml_attribute& a,
                   const pugi::xml_node& node) {
        if (field.kind != FieldKind::Date) {
            st.bindUtf8(index, a.value(), qsizetype(std::strlen(a.value())), true);
            return;
        }
        const QByteArray text = QByteArray::fromRawData(a.value(), qsizetype(std::strlen(a.value())));
        auto known = m_dates.constFind(text);
        if (known == m_dates.cend()) {
            bool ok = false;
            const QString value = storedValue(field, qs(a.value()), m_today, &ok);
            if (!ok) seedFail(m_seedPath, node, QStringLiteral("%1 is not a date MM/DD/YYYY").arg(field.name));
            known = m_dates.insert(QByteArray(text.constData(), text.size()), value.toUtf8());
        }
        // The stored form stays in the table until the load is done.
        st.bindUtf8(index, known.value().constData(), known.value().size(), true);
    }

    static void run(Statement& st, const pugi::xml_node& node, const QString& seedPath) {
        try {
            st.run();
        } catch (const DbError& e) {
            seedFail(seedPath, node, QString::fromUtf8(e.what()));
        }
    }

    Database& m_db;
    const Schema& m_schema;
    const QString& m_seedPath;
    const QDate m_today;
    std::string m_key;
    std::unordered_map<std::string, RowShape> m_shapes;
    std::unordered_map<std::string, const TypeDef*> m_types;  // by element name; null: not a type
    const TypeDef* m_lastObjectType = nullptr;  // the type of the last object row, and its shape
    RowShape* m_lastObjectShape = nullptr;
    QHash<QByteArray, QByteArray> m_dates;  // a date's text as written -> as stored (UTF-8)
};

void copyFiles(const QString& from, const QString& fileRoot, const QString& seedPath, const pugi::xml_node& node) {
    const QDir source(from);
    if (!source.exists()) seedFail(seedPath, node, QStringLiteral("no folder ") + from);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = fileRoot + QLatin1Char('/') + source.relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile in(path);
        QSaveFile out(target);  // written whole, then renamed over the old file
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 ||
            !out.commit())
            seedFail(seedPath, node, QStringLiteral("cannot copy ") + path);
    }
}

// Stores every file of the folder as a download file; `fail` reports a file that cannot be read.
template <typename Fail>
void storeDownloads(Database& db, const QDir& source, Fail fail) {
    const QFileInfoList files = source.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : files) {
        if (info.fileName().startsWith(QLatin1Char('.'))) continue;
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read ") + info.filePath());
        const QByteArray content = file.readAll();
        const QString version =
            QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex().left(12));
        Statement st = db.prepare(QStringLiteral(
            "INSERT OR REPLACE INTO \"DOWNLOAD_FILE\" (\"NAME\",\"VERSION\",\"CONTENT\") VALUES (?,?,?)"));
        st.bind(1, info.fileName()).bind(2, version).bind(3, content);
        st.run();
    }
}

void loadDownloads(Database& db, const QString& from, const QString& seedPath, const pugi::xml_node& node) {
    const QDir source(from);
    if (!source.exists()) seedFail(seedPath, node, QStringLiteral("no folder ") + from);
    storeDownloads(db, source, [&](const QString& reason) { seedFail(seedPath, node, reason); });
}

// The update's parameter file "upgrade/cpauadmin.prm" for the newest package
// "upgrade/client-{version}.zip" of the file store: its server path, version and SHA-256,
// computed now, so the file always matches the package it names. Without a package no file is
// written (and a left-over one is removed).
void writeUpgradeParameters(const QString& fileRoot, const QString& seedPath, const pugi::xml_node& node) {
    const QDir upgrade(fileRoot + QStringLiteral("/upgrade"));
    const QString target = upgrade.filePath(QStringLiteral("cpauadmin.prm"));
    static const QRegularExpression packageName(QStringLiteral("^client-(.+)\\.zip$"));
    QString newest;
    QVersionNumber newestVersion;
    for (const QString& name : upgrade.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = packageName.match(name);
        if (!match.hasMatch()) continue;
        const QVersionNumber version = QVersionNumber::fromString(match.captured(1));
        if (newest.isEmpty() || version > newestVersion) {
            newest = name;
            newestVersion = version;
        }
    }
    if (newest.isEmpty()) {
        QFile::remove(target);
        return;
    }
    QFile package(upgrade.filePath(newest));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!package.open(QIODevice::ReadOnly) || !hash.addData(&package)) seedFail(seedPath, node, QStringLiteral("cannot read ") + newest);
    const QByteArray text = "; Parameters of the client update tool, written by the server from its package.\n"
                            "PACKAGE=/upgrade/" + newest.toUtf8() + "\nVERSION=" + newestVersion.toString().toUtf8() +
                            "\nSHA256=" + hash.result().toHex() + "\n";
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) < 0 || !out.commit())
        seedFail(seedPath, node, QStringLiteral("cannot write ") + target);
}

}  // namespace

void SeedLoader::replaceDownloads(Database& db, const QString& folder) {
    const QDir source(folder);
    if (!source.exists()) throw SeedError(("no download folder " + folder).toStdString());
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM \"DOWNLOAD_FILE\""));
    storeDownloads(db, source, [&](const QString& reason) -> void { throw SeedError((folder + ": " + reason).toStdString()); });
    tx.commit();
}

void SeedLoader::clear(Database& db, const Schema& schema) {
    for (const QString& table : schema.tableNames()) db.exec(QStringLiteral("DELETE FROM ") + quoteIdent(table));
}

void SeedLoader::load(Database& db, const Schema& schema, const QString& seedPath, const QString& fileRoot,
                      const QDate& today) {
    QFile file(seedPath);
    if (!file.open(QIODevice::ReadOnly)) throw SeedError(("cannot read the data set " + seedPath).toStdString());
    // Read and parsed a piece at a time (SeedReader): the whole text and one document of it
    // were three times a large data set's size in memory.
    SeedReader reader(file, seedPath);
    // Two documents in turn: the memory of one is given back while the other holds its
    // pieces' nodes above it, so that each piece's nodes take the memory of the last but one
    // (with one document, every piece's memory went back to the system and was faulted in
    // anew: a fifth of a large load on a virtual machine).
    pugi::xml_document pieces[2];
    int turn = 0;
    t_pieceOffset = 0;
    const QDir base = QFileInfo(seedPath).absoluteDir();

    // The load builds every table and index at once, in one transaction, and nothing is synced
    // meanwhile (a load that fails is done again; the server's settings are back before the
    // first request). Its page cache is 64 MB: a data set's rows come in the order of their
    // keys, so a table's and an index's pages fill one after the other and each is written
    // once, while the pages a new row goes through (the B-trees' upper levels) stay in the
    // cache. A cache of 1 GB held the whole database of a million rows until the commit (some
    // 300 MB), allocated page by page: the load's peak memory and a sixth of its time.
    //
    // A database in the log's mode (WAL) is loaded in the rollback journal's mode when this
    // connection is the only one (the server's start): every page of the load went into the log
    // and was copied from it into the file afterwards, where now it is written once, and the
    // journal holds only the pages the file had before (a new file's few). A failed load still
    // rolls back. The log's mode is set again after the load; with other connections open (a
    // reload under way) the mode cannot change and the load runs in the log as before.
    struct Settings {
        Database& db;
        qint64 cacheSize = 0, synchronous = 0;
        bool wal = false;
        explicit Settings(Database& d) : db(d) {
            const auto read = [&](const char* pragma) {
                Statement st = db.prepare(QStringLiteral("PRAGMA ") + QLatin1String(pragma));
                return st.step() ? st.integer(0) : 0;
            };
            cacheSize = read("cache_size");
            synchronous = read("synchronous");
            db.exec(QStringLiteral("PRAGMA cache_size=-65536"));
            db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
            wal = journalMode() == "wal" && journalMode("DELETE") == "delete";
        }
        ~Settings() {
            try {
                if (wal && journalMode("WAL") != "wal") qCWarning(lcServer) << "SeedLoader: the database stays out of WAL mode";
                db.exec(QStringLiteral("PRAGMA synchronous=%1").arg(synchronous));
                db.exec(QStringLiteral("PRAGMA cache_size=%1").arg(cacheSize));
            } catch (const DbError& e) {
                // the connection keeps the load's settings; every request still works
                qCWarning(lcServer) << "SeedLoader: the connection keeps the load's settings:" << e.what();
            }
        }
        // The journal mode after setting it to `mode` (the present one without): SQLite answers
        // the old mode when it cannot change it.
        QByteArray journalMode(const char* mode = nullptr) {
            try {
                Statement st = db.prepare(QStringLiteral("PRAGMA journal_mode") +
                                          (mode ? QLatin1Char('=') + QLatin1String(mode) : QString()));
                return st.step() ? st.utf8(0).toByteArray().toLower() : QByteArray();
            } catch (const DbError& e) {
                qCWarning(lcServer) << "SeedLoader: the journal mode stays:" << e.what();
                return QByteArray();
            }
        }
    } settings(db);
    Transaction tx(db);
    clear(db, schema);
    // The tables' own indexes (not their keys') are made again after the rows are in: an index
    // made from its table sorts the rows once, where every row put into it kept its pages
    // changing and splitting. They are dropped in the load's transaction: a failed load gets
    // them back with the rows.
    QList<QByteArray> indexes;
    {
        const QStringList tables = schema.tableNames();
        Statement st = db.prepare(QStringLiteral("SELECT \"name\",\"tbl_name\",\"sql\" FROM \"sqlite_master\" "
                                                 "WHERE \"type\"='index' AND \"sql\" IS NOT NULL"));
        QStringList names;
        while (st.step()) {
            if (!tables.contains(st.text(1))) continue;
            names << st.text(0);
            indexes << st.utf8(2).toByteArray();
        }
        for (const QString& name : std::as_const(names)) db.exec(QStringLiteral("DROP INDEX ") + quoteIdent(name));
    }
    SeedShapes shapes(db, schema, seedPath, today);
    // The next piece is read and parsed on a thread of its own while the rows of this one go in
    // (the reader keeps a piece's text until the call after the next one): reading the data set
    // was a ninth of the load, now done beside it. A piece that cannot be read fails the load
    // when its turn comes, as before.
    bool more = reader.next(pieces[turn]);
    qint64 offset = reader.pieceOffset();
    while (more) {
        std::future<bool> following =
            std::async(std::launch::async, [&reader, &pieces, turn] { return reader.next(pieces[turn ^ 1]); });
        t_pieceOffset = offset;
        for (pugi::xml_node node = pieces[turn].first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element) continue;
            const char* element = node.name();
            if (std::strcmp(element, "LINK") == 0) {
                shapes.loadLink(node);
            } else if (std::strcmp(element, "FILES") == 0) {
                copyFiles(base.absoluteFilePath(attributeNoCase(node, "DIR")), fileRoot, seedPath, node);
                writeUpgradeParameters(fileRoot, seedPath, node);
            } else if (std::strcmp(element, "DOWNLOADS") == 0) {
                loadDownloads(db, base.absoluteFilePath(attributeNoCase(node, "DIR")), seedPath, node);
            } else if (const TypeDef* type = shapes.type(element)) {
                shapes.loadObject(*type, node);
            } else {
                seedFail(seedPath, node, QStringLiteral("unknown element"));
            }
        }
        more = following.get();
        offset = reader.pieceOffset();
        turn ^= 1;
    }
    t_pieceOffset = 0;
    for (const QByteArray& sql : std::as_const(indexes)) db.exec(QString::fromUtf8(sql));
    fillFileSizes(db, fileRoot);
    tx.commit();
}

// A file record of the data set that gives no size takes the size of its vault file.
void SeedLoader::fillFileSizes(Database& db, const QString& fileRoot) {
    QList<QPair<QString, QString>> sizes;  // {size, path}
    {
        Statement st = db.prepare(
            QStringLiteral("SELECT DISTINCT \"FILE_URL_PATH\" FROM \"FILE\" WHERE \"FILE_SIZE\"='' AND \"FILE_URL_PATH\" LIKE '/vault/%'"));
        while (st.step()) {
            const QString path = st.text(0);
            const QFileInfo info(fileRoot + path);
            if (!path.contains(QLatin1String("..")) && info.isFile()) sizes.append({QString::number(info.size()), path});
        }
    }
    for (const auto& [size, path] : sizes) {
        Statement st = db.prepare(QStringLiteral("UPDATE \"FILE\" SET \"FILE_SIZE\"=? WHERE \"FILE_URL_PATH\"=? AND \"FILE_SIZE\"=''"));
        st.bindAll({size, path});
        st.run();
    }
}

}  // namespace pdm
