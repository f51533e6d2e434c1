/*
 * Finds one object by one or two key values and saves its fields and the structure below it as CSV
 * or XML. showExport leads the way: read fills an Export from the local object definitions and the
 * server's replies, the user picks a path, withExtension settles the format and write produces the
 * file. An empty objectType is the sign that nothing was found, so read sets it only after a
 * record has matched. The Export holds the server's values unchanged; captions and readable dates
 * are applied when CSV is written, while XML keeps the raw names and values.
 */
#include "IclsExport.h"

#include "zylexport.h"

#include "clsCommWrapper2.h"
#include "clsPrefWrapper.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"
#include "modEnvironment.h"
#include "clsDate.h"
#include "modUserText.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNodeList.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

namespace zylexport {

namespace {

// Builds the two-column table handed to the query builders: the field name and the fixed text
// "TRG". Bounds are inclusive, so three names give rows 0 to 2.
QVariant exportFieldList(const QStringList& names) {
    zyl::VbArray list = zyl::VbArray::make2(0, int(names.size()) - 1, 0, 1);
    for (int i = 0; i < names.size(); ++i) {
        list.set(i, 0, names[i]);
        list.set(i, 1, QStringLiteral("TRG"));
    }
    return zyl::vbArray(list);
}

// The server's messages are dropped, so callers have just the code to tell a failed request from a
// good one.
QString exportSend(const QString& request, QString& code) {
    clsCommWrapper2 comm;
    QVariant messages;
    return comm.SendRequest(request, code, messages);
}

// Quotes a cell only when a comma, a quote or a line break would split it. Inner quotes are
// doubled before the outer pair is added, so 6" pipe, long becomes "6"" pipe, long".
QString exportCsv(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

IclsExport::IclsExport(QObject* parent) : QObject(parent) {}

// The keys do not say which type they belong to, so the types are tried in the order of the
// definitions, with one query for each type whose key count fits. The first exact match wins and
// later types are not asked.
IclsExport::Export IclsExport::read(const QString& key1, const QString& key2) {
    Export data;
    zyl::XmlDocument defs;
    // Unreadable definitions return an empty Export, which showExport reports as an object that
    // was not found.
    if (!defs.load(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("objdef.xml")))
        return data;
    // An empty second key restricts the search to types with a single key.
    const int keyCount = key2.isEmpty() ? 1 : 2;
    clsUtils utils;
    for (const zyl::XmlNode& object : defs.selectNodes(QStringLiteral("/OBJECT_DEFINITIONS/OBJECT"))) {
        // The list starts with empty slots so that each key lands at its KEY number, whatever the
        // order of the attributes.
        QStringList keys(keyCount), fields;
        int found = 0;
        for (const zyl::XmlNode& attr : object.selectNodes(QStringLiteral("ATTRS/ATTR"))) {
            const QString id = attr.getAttribute(QStringLiteral("ID"));
            // A missing or non-numeric KEY converts to 0 and so marks an ordinary attribute.
            const int key = attr.getAttribute(QStringLiteral("KEY")).toInt();
            if (key >= 1) {
                // Keys beyond keyCount are counted too; that is how a three-key type is turned
                // away when two values were given.
                ++found;
                if (key <= keyCount) keys[key - 1] = id;
            }
            // Virtual attributes are neither requested from the server nor exported.
            if (attr.getAttribute(QStringLiteral("VIRTUAL")) != QLatin1String("1")) fields << id;
        }
        // The second test catches uneven numbering: two attributes both marked KEY 1 give found =
        // 2 but leave the second slot empty.
        if (found != keyCount || keys.contains(QString())) continue;
        const QString type = object.getAttribute(QStringLiteral("ID"));
        // The fields of the line under a parent (find number, quantity, ...).
        QStringList linkFields;
        for (const zyl::XmlNode& attr : object.selectNodes(QStringLiteral("LINKS/LINK[@ID='CHILD_LINKS']/ATTRS/ATTR")))
            linkFields << attr.getAttribute(QStringLiteral("ID"));
        // Must keep the order of keys, because the query and the comparison below pair the two
        // lists by position.
        const QStringList values = keyCount == 1 ? QStringList{key1} : QStringList{key1, key2};
        clsRequestWrapper request;
        request.setobjects(utils.getObjectsXmlForQueryByKeys(type, exportFieldList(fields),
                                                             zyl::vbArray(zyl::VbArray::fromStrings(keys)),
                                                             zyl::vbArray(zyl::VbArray::fromStrings(values)), QString(), false));
        QString code;
        const QString reply = exportSend(request.buildrequest(QStringLiteral("SelkoQuery")), code);
        // A failed request is handled like an empty reply: the search moves on to the next type.
        auto records = clsCommWrapper2::IsSuccessCode(code) ? zyl::Recordset::open(reply) : nullptr;
        if (!records || records->RecordCount() == 0) continue;
        // The record of exactly these keys (a key holding a wildcard character is a pattern to
        // the server).
        bool same = false;
        // The loop stops without moving past the match, because the values are read from the
        // current record afterwards. If the second of two records matches, the cursor stays on the
        // second.
        for (records->MoveFirst(); !records->eof() && !same;) {
            same = true;
            for (int i = 0; i < keyCount && same; ++i)
                same = zyl::vbText(records->Fields().Item(keys[i]).Value()) == values[i];
            if (!same) records->MoveNext();
        }
        if (!same) continue;
        // From here on the Export counts as found, even if both structure requests below fail.
        data.objectType = type;
        data.fields = fields;
        // Added in the order of fields, since write pairs names and values by index.
        for (const QString& field : fields) data.values << zyl::vbText(records->Fields().Item(field).Value());

        // The structure below it, released first, else work in progress: its level, the
        // object's fields and the line's, in that order.
        data.structureFields << QStringLiteral("FLAGS.LEVEL") << fields << linkFields;
        // Captions, value lists and date fields are gathered here once, so write can format every
        // row without further lookups.
        data.captions = captionsOf(data.structureFields);
        data.typeCaption = modUserText::TypeCaption(type);
        for (const QString& field : std::as_const(data.structureFields)) {
            const QHash<QString, QString> list = modUserText::ListCaptions(field);
            if (!list.isEmpty()) data.valueCaptions.insert(field, list);
            if (modUserText::KindOfType(modUserText::FieldType(field)) == modUserText::ValueKind::Date) data.dateFields.insert(field);
        }
        // Work in progress is requested only when the released request fails or its reply cannot
        // be parsed. If neither succeeds, the object is exported with no structure rows.
        for (const QString& mode : {QStringLiteral("RELEASED"), QStringLiteral("WIP")}) {
            clsRequestWrapper tree;
            tree.setobjects(utils.getObjectsXmlForQueryHistory(type, exportFieldList(fields + linkFields),
                                                               zyl::vbArray(zyl::VbArray::fromStrings(keys)),
                                                               zyl::vbArray(zyl::VbArray::fromStrings(values))));
            tree.setparams(utils.getParamsXmlForQueryTreeRequest(mode, QString(), 0, QStringLiteral("No"),
                                                                 QStringLiteral("Yes")));
            QString treeCode;
            const QString treeReply = exportSend(tree.buildrequest(QStringLiteral("SelkoQueryEffectiveTree")), treeCode);
            zyl::XmlDocument doc;
            if (!clsCommWrapper2::IsSuccessCode(treeCode) || !doc.loadXML(treeReply)) continue;
            for (const zyl::XmlNode& row : doc.selectNodes(QStringLiteral("//rs:data/z:row"))) {
                QStringList rowValues;
                // Each row gets one entry per structure field in the same order, which keeps the
                // cells under their headings.
                for (const QString& field : std::as_const(data.structureFields)) rowValues << row.getAttribute(field);
                data.structureRows << rowValues;
            }
            break;
        }
        return data;
    }
    return data;
}

// The level is no field of the object definitions, so its caption is inserted first and the
// contains test then keeps it from being looked up. The same test spares repeated fields a second
// lookup.
QHash<QString, QString> IclsExport::captionsOf(const QStringList& fields) {
    QHash<QString, QString> captions;
    captions.insert(QStringLiteral("FLAGS.LEVEL"), QStringLiteral("Level"));
    for (const QString& field : fields)
        if (!captions.contains(field)) captions.insert(field, modUserText::FieldCaption(field));
    return captions;
}

// The path's suffix chooses the format: xml in any letter case gives XML, and everything else
// gives CSV. The content is completed in memory before the file is opened.
bool IclsExport::write(const Export& data, const QString& path) {
    QByteArray bytes;
    if (QFileInfo(path).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
        zyl::XmlDocument doc;
        zyl::XmlNode root = doc.appendChild(doc.createElement(QStringLiteral("EXPORT")));
        zyl::XmlNode object = root.appendChild(doc.createElement(QStringLiteral("OBJECT")));
        object.setAttribute(QStringLiteral("TYPE"), data.objectType);
        for (int i = 0; i < data.fields.size(); ++i) {
            zyl::XmlNode field = object.appendChild(doc.createElement(QStringLiteral("FIELD")));
            field.setAttribute(QStringLiteral("NAME"), data.fields[i]);
            // value(i) yields an empty text for an index past the end, so a short list gives an
            // empty field instead of an invalid access.
            field.setText(data.values.value(i));
        }
        zyl::XmlNode structure = root.appendChild(doc.createElement(QStringLiteral("STRUCTURE")));
        for (const QStringList& rowValues : data.structureRows) {
            zyl::XmlNode row = structure.appendChild(doc.createElement(QStringLiteral("ROW")));
            for (int i = 0; i < data.structureFields.size(); ++i) {
                zyl::XmlNode field = row.appendChild(doc.createElement(QStringLiteral("FIELD")));
                field.setAttribute(QStringLiteral("NAME"), data.structureFields[i]);
                field.setText(rowValues.value(i));
            }
        }
        bytes = doc.xml().toUtf8();
    } else {
        // A field without an entry among the captions is headed by its own name.
        const auto caption = [&data](const QString& field) { return data.captions.value(field, field); };
        // A date as the windows show it (the user's date form, "1 Oct 2023"), never in the
        // server's "MM/DD/YYYY", which a reader of the file took day first.
        const auto shown = [&data](const QString& field, const QString& value) {
            // A date that cannot be converted is not lost: it falls through and is written as
            // received.
            if (data.dateFields.contains(field)) {
                const QString day = clsDate().ToDisplayDate(value);
                if (!day.isEmpty()) return day;
            }
            // A field without a value list yields an empty hash here, and its lookup returns the
            // value itself; the same happens for a value the list does not contain.
            return data.valueCaptions.value(field).value(value, value);
        };
        QStringList lines;
        lines << exportCsv(QStringLiteral("Object type")) + QLatin1Char(',') +
                     exportCsv(data.typeCaption.isEmpty() ? data.objectType : data.typeCaption);
        for (int i = 0; i < data.fields.size(); ++i)
            lines << exportCsv(caption(data.fields[i])) + QLatin1Char(',') + exportCsv(shown(data.fields[i], data.values.value(i)));
        // The empty line separates the object's name and value pairs from the structure table,
        // whose heading is written even when there are no rows.
        lines << QString();
        QStringList header;
        for (const QString& f : data.structureFields) header << exportCsv(caption(f));
        lines << header.join(QLatin1Char(','));
        for (const QStringList& rowValues : data.structureRows) {
            QStringList cells;
            for (int i = 0; i < data.structureFields.size(); ++i)
                cells << exportCsv(shown(data.structureFields[i], rowValues.value(i)));
            lines << cells.join(QLatin1Char(','));
        }
        bytes = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed save
    // leaves an existing file as it was. A write error also makes commit() return false, which is
    // why the result of write() needs no test of its own.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes);
    return file.commit();
}

// Only the two known suffixes are kept. A dot inside a name is not mistaken for one: "P-1100.A"
// becomes "P-1100.A.csv", while "P-1100.XML" stays as it is.
QString IclsExport::withExtension(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("xml")) return path;
    return path + QStringLiteral(".csv");
}

// Picks the starting folder for the save window: the one from the preferences, then the documents
// folder, then the home folder. The first two must exist to be chosen.
QString IclsExport::workFolder() {
    try {
        clsPrefWrapper preferences;
        preferences.LoadPref(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml"));
        // The caller adds its own separator, so trailing slashes are removed: "/data/out//"
        // becomes "/data/out". The size test keeps the root "/" from being cut to nothing.
        QString folder = preferences.GetProperty(QStringLiteral("TXT_WORK_DIR_GET /@CAPTION")).trimmed();
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    } catch (...) {
        // Unreadable preferences must not stop an export, so any exception is logged and the
        // search goes on with the documents folder.
        zyl::logSkippedStep(zyl::lcCore(), "IclsExport:workFolder", QStringLiteral("the work folder of the preferences"));
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

// Returns true only once the file is saved. A cancelled save window returns false without a
// message; an unknown object or a failed write shows one first.
bool IclsExport::showExport(QString& strKey1, QString& strKey2, QString& strConnectInfo) {
    Q_UNUSED(strConnectInfo);  // never written or logged: the requests use the shared connection
    const Export data = read(strKey1, strKey2);
    if (data.objectType.isEmpty()) {
        zyl::MsgBox(QStringLiteral("The object %1 %2 was not found.").arg(strKey1, strKey2).trimmed(),
                    zyl::vb::OKOnly | zyl::vb::Exclamation, QStringLiteral("Export"));
        return false;
    }
    // Trimming removes the space left by an empty second key. A slash in a key would read as a
    // folder in the suggested path, so "P/1" with "A" suggests "P-1 A.csv".
    QString name = QStringList{strKey1, strKey2}.join(QLatin1Char(' ')).trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString given = zyl::dialogs().getSaveFileName(QStringLiteral("Export"),
                                                         workFolder() + QLatin1Char('/') + name + QStringLiteral(".csv"),
                                                         QStringLiteral("CSV files (*.csv);;XML files (*.xml)"));
    if (given.isEmpty()) return false;
    // The name may have been typed without a suffix, so the final path is settled before writing,
    // and the error message names that path.
    const QString path = withExtension(given);
    if (!write(data, path)) {
        zyl::MsgBox(QStringLiteral("The file %1 could not be written.").arg(path), zyl::vb::OKOnly | zyl::vb::Critical,
                    QStringLiteral("Export"));
        return false;
    }
    return true;
}

}  // namespace zylexport

void registerZylExportComponent() {
    // Nothing is created at registration; each request for the component runs the factory and gets
    // an instance of its own.
    zyl::registerComponent(zylexport::IclsExport::progId(), [] { return std::make_shared<zylexport::IclsExport>(); });
}
