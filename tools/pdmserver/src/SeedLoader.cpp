#include "SeedLoader.h"

#include "Database.h"
#include "Schema.h"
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

namespace pdm {

namespace {

[[noreturn]] void seedFail(const QString& seedPath, const pugi::xml_node& node, const QString& reason) {
    throw SeedError(QStringLiteral("%1 (offset %2, <%3>): %4")
                        .arg(seedPath)
                        .arg(qlonglong(node.offset_debug()))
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

void insertRow(Database& db, const QString& table, const QStringList& columns, const QVariantList& values) {
    QStringList cols, marks;
    for (const QString& c : columns) {
        cols << quoteIdent(c);
        marks << QStringLiteral("?");
    }
    Statement st = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(quoteIdent(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    st.bindAll(values);
    st.run();
}

void loadObject(Database& db, const TypeDef& type, const pugi::xml_node& node, const QString& seedPath,
                const QDate& today) {
    QStringList columns;
    QVariantList values;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const QString name = qs(a.name());
        const FieldDef* field = type.field(name);
        if (!field) seedFail(seedPath, node, QStringLiteral("%1 has no field %2").arg(type.name, name));
        bool ok = false;
        const QString value = storedValue(*field, qs(a.value()), today, &ok);
        if (!ok) seedFail(seedPath, node, QStringLiteral("%1 is not a date MM/DD/YYYY").arg(name));
        columns << name;
        values << value;
    }
    for (const QString& k : type.primaryKey)
        if (!columns.contains(k)) seedFail(seedPath, node, QStringLiteral("the key %1 is missing").arg(k));
    try {
        insertRow(db, type.name, columns, values);
    } catch (const DbError& e) {
        seedFail(seedPath, node, QString::fromUtf8(e.what()));
    }
}

void loadLink(Database& db, const Schema& schema, const pugi::xml_node& node, const QString& seedPath,
              const QDate& today) {
    const LinkDef* link = schema.link(attributeNoCase(node, "ID"));
    if (!link) seedFail(seedPath, node, QStringLiteral("unknown link id"));
    QStringList columns;
    QVariantList values;
    for (const char* side : {"FROM", "TO"}) {
        const QStringList parts = attributeNoCase(node, side).split(QLatin1Char('|'));
        const TypeDef* type = schema.type(parts.value(0));
        const QStringList& allowed = QByteArray(side) == "FROM" ? link->fromTypes : link->toTypes;
        if (!type || !allowed.contains(type->name) || parts.size() < 2 || parts.size() - 1 > type->keys.size())
            seedFail(seedPath, node, QStringLiteral("%1 is not an end of %2").arg(qs(side), link->name));
        columns << qs(side) + QStringLiteral("_TYPE");
        values << type->name;
        for (int i = 1; i < parts.size(); ++i) {
            columns << QStringLiteral("%1_K%2").arg(qs(side)).arg(i);
            values << parts[i];
        }
    }
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const QString name = qs(a.name()).toUpper();
        if (name == QLatin1String("ID") || name == QLatin1String("FROM") || name == QLatin1String("TO")) continue;
        const FieldDef* attr = link->attr(qs(a.name()));
        if (!attr) seedFail(seedPath, node, QStringLiteral("%1 has no attribute %2").arg(link->name, qs(a.name())));
        bool ok = false;
        const QString value = storedValue(*attr, qs(a.value()), today, &ok);
        if (!ok) seedFail(seedPath, node, QStringLiteral("%1 is not a date MM/DD/YYYY").arg(attr->name));
        columns << attr->name;
        values << value;
    }
    insertRow(db, link->table, columns, values);
}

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
    pugi::xml_document doc;
    QFile file(seedPath);
    if (!file.open(QIODevice::ReadOnly)) throw SeedError(("cannot read the data set " + seedPath).toStdString());
    const QByteArray bytes = file.readAll();
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.constData(), size_t(bytes.size()));
    if (!parsed)
        throw SeedError(QStringLiteral("%1: not well-formed XML (%2 at offset %3)")
                            .arg(seedPath, qs(parsed.description()))
                            .arg(qlonglong(parsed.offset))
                            .toStdString());
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "SEED") throw SeedError((seedPath + ": the root element must be SEED").toStdString());
    const QDir base = QFileInfo(seedPath).absoluteDir();

    Transaction tx(db);
    clear(db, schema);
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        const QString name = qs(node.name());
        if (name == QLatin1String("LINK")) {
            loadLink(db, schema, node, seedPath, today);
        } else if (name == QLatin1String("FILES")) {
            copyFiles(base.absoluteFilePath(attributeNoCase(node, "DIR")), fileRoot, seedPath, node);
            writeUpgradeParameters(fileRoot, seedPath, node);
        } else if (name == QLatin1String("DOWNLOADS")) {
            loadDownloads(db, base.absoluteFilePath(attributeNoCase(node, "DIR")), seedPath, node);
        } else if (const TypeDef* type = schema.type(name, true)) {
            loadObject(db, *type, node, seedPath, today);
        } else {
            seedFail(seedPath, node, QStringLiteral("unknown element"));
        }
    }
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
