/*
 * Answers questions about object types, their fields and links, value lists, dependencies,
 * categories and preferences from a set of XML files. The parsed files sit in one program-wide
 * Shared state, so a path set or a file loaded through one instance counts for the others too. A
 * file is parsed when first needed and kept until something drops or replaces it; object
 * definitions come through definitions(), the other kinds through held(). The helpers at the top
 * turn what was found into arrays, collections or XML text. Two methods renew a file from the
 * server, and getObjDefFromServer must have succeeded before getPrefFromServer can work.
 */
#include "MetaData.h"

#include "HttpClient.h"
#include "MetaDataFiles.h"
#include "ObjectDefinitions.h"
#include "zylmetadata2.h"

#include "Automation.h"
#include "Variant.h"
#include "modEnvironment.h"
#include "xml/Xml.h"
#include "xml/XmlText.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

namespace zylmetadata2 {

namespace {

// The component's files, in the order of their path properties.
enum File { Classification, Defaults, PreferencesFile, UiDef, DependenciesFile, UdTypesFile, ObjectDef, FileCount };

// Indexed by File, so the names must stay in the order of that enum. They serve both as local file
// names and as the names asked for on the server.
const char* const kDefaultNames[FileCount] = {"classification.xml", "defaults.xml",  "prefs.xml", "ui_def.xml",
                                              "dependencies.xml",   "udtypes.xml", "objdef.xml"};

// What every instance answers from (one copy per program).
struct Shared {
    QString paths[FileCount];  // "" = the default file in the download folder
    // A null pointer here and in the next four fields means "not read yet". The objects are const
    // and are replaced whole, never changed in place.
    std::shared_ptr<const ObjectDefinitions> definitions;
    std::shared_ptr<const Preferences> preferences;
    std::shared_ptr<const UdTypes> udTypes;
    std::shared_ptr<const Dependencies> dependencies;
    std::shared_ptr<const Categories> categories;
    // Empty until a fetch of the definitions has succeeded; getPrefFromServer takes its server
    // from here.
    QString server;  // the server getObjDefFromServer named last
};

Shared& shared() {
    static Shared state;
    return state;
}

// The path in force for a file. The folder and the name are joined without a separator, so the
// folder path has to end with one.
QString pathOf(File file) {
    const QString& set = shared().paths[file];
    if (!set.isEmpty()) return set;
    return modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QLatin1String(kDefaultNames[file]);
}

// Drops what was read from a file, so the next question reads it again.
void forget(File file) {
    Shared& s = shared();
    switch (file) {
    case Classification: s.categories.reset(); break;
    case PreferencesFile: s.preferences.reset(); break;
    case DependenciesFile: s.dependencies.reset(); break;
    case UdTypesFile: s.udTypes.reset(); break;
    case ObjectDef: s.definitions.reset(); break;
    // Defaults and UiDef have only a path; nothing parsed is held for them.
    default: break;
    }
}

// The parsed data must go together with the old path, or answers would still come from the
// previous file. An empty path brings back the default file. Nothing is read here, so a wrong path
// shows only at the next question.
void setPath(File file, const QString& path) {
    shared().paths[file] = path;
    forget(file);
}

// Reads the file into its slot on first use and answers from the slot afterwards. If the read
// raises, the slot stays null and the next call tries again. The reference is good only while the
// slot keeps this object: setPath, Load or ResetSharedState can end it, so callers use it at once
// and do not store it.
template <class T>
const T& held(std::shared_ptr<const T>& slot, File file) {
    if (!slot) slot = T::read(pathOf(file));
    return *slot;
}

const Preferences& preferences() { return held(shared().preferences, PreferencesFile); }
const UdTypes& udTypes() { return held(shared().udTypes, UdTypesFile); }
const Dependencies& dependencies() { return held(shared().dependencies, DependenciesFile); }
const Categories& categories() { return held(shared().categories, Classification); }

// Makes an array even from an empty list, whereas table() gives Empty when there is nothing to
// show.
QVariant list(const QStringList& entries) { return zyl::vbArray(zyl::VbArray::fromStrings(entries, 0)); }

// A table from rows of texts (rows and columns from 0); Empty without rows.
QVariant table(const QVector<QStringList>& rows, int columns) {
    if (rows.isEmpty()) return QVariant();
    // Bounds are inclusive: 3 rows of 2 columns make an array of 0 to 2 by 0 to 1.
    zyl::VbArray a = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, columns - 1);
    // value(c) gives an empty text where a row is shorter than the table, so short rows need no
    // padding.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns; ++c) a.at(r, c) = rows[r].value(c);
    return zyl::vbArray(a);
}

// The nine attribute properties, in the order of the interface.
QStringList properties(const FieldDefinition& field) {
    // Callers find the properties by position, and getAttrProperties counts on exactly nine. A key
    // position of 0 means the field is no key and becomes an empty text, as does a field that is
    // not virtual.
    return {field.id,
            field.type,
            field.length,
            field.label,
            field.keyPosition ? QString::number(field.keyPosition) : QString(),
            field.isVirtual ? QStringLiteral("1") : QString(),
            field.classReference,
            field.attrReference,
            field.baseUom};
}

// Each item is the nine-entry array of one field, added under the field's id as its key.
zyl::Collection propertiesCollection(const QVector<FieldDefinition>& fields) {
    zyl::Collection out;
    for (const FieldDefinition& field : fields) out.Add(list(properties(field)), field.id);
    return out;
}

// The entries of a list argument, or of a text holding them separated by ";".
QStringList entries(const QVariant& value) {
    // The array's own bounds are used, so arrays that start at 0 and at 1 both work.
    if (zyl::IsArray(value)) {
        const zyl::VbArray a = zyl::toArray(value);
        QStringList out;
        for (int i = a.lbound(); i <= a.ubound(); ++i) out << zyl::vbText(a.at(i));
        return out;
    }
    // An empty text means no entries, while splitting it would give one empty entry. Empty parts
    // inside a text are kept: "A;;B" gives three entries, so names and values still pair up by
    // position.
    const QString text = zyl::vbText(value);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(';'));
}

// The results of the dependency's cases whose every condition holds.
QVector<DependencyResult> evaluate(const Dependency& dependency, const QStringList& names, const QStringList& values) {
    // Names and values belong together by position. A name that was not passed fails its
    // condition, while a name without a value counts as having an empty one. With names "A;B" and
    // the value "1", the conditions A = "1" and B = "" hold and B = "2" fails. A case without
    // conditions always holds, and when several cases hold their results are joined in the order
    // of the cases.
    QVector<DependencyResult> results;
    for (const DependencyCase& c : dependency.cases) {
        bool holds = true;
        for (const auto& [name, expected] : c.when) {
            const qsizetype at = names.indexOf(name);
            if (at < 0 || values.value(at) != expected) {
                holds = false;
                break;
            }
        }
        if (holds) results += c.results;
    }
    return results;
}

// The rowset data section of attributes for the attributes grid.
QString gridRows(const QVector<FieldDefinition>& fields) {
    // VALUE is left empty in each row, since definitions carry no values. Without fields the
    // result is still a well-formed, empty data section.
    QString out = QStringLiteral("<rs:data>");
    for (const FieldDefinition& field : fields) {
        out += QLatin1String("<z:row ATTR_NAME=\"") + zyl::xmlEncode(field.id) + QLatin1String("\" LABEL=\"") +
               zyl::xmlEncode(field.label) + QLatin1String("\" VALUE=\"\" BASE_UOM=\"") + zyl::xmlEncode(field.baseUom) +
               QLatin1String("\" CLASS_REFERENCE=\"") + zyl::xmlEncode(field.classReference) +
               QLatin1String("\" ATTR_REFERENCE=\"") + zyl::xmlEncode(field.attrReference) +
               QLatin1String("\"></z:row>");
    }
    out += QLatin1String("</rs:data>");
    return out;
}

// A persisted rowset of texts with the given fields.
QString rowset(const QStringList& fields, const QVector<QStringList>& rows) {
    // Field names go into the text as they are, both as schema entries and as attribute names, so
    // they must be valid XML names; only the row values are encoded.
    QString out = QStringLiteral(
        "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
        "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\">"
        "<s:ElementType name=\"row\" content=\"eltOnly\">");
    // rs:number counts from 1, hence i + 1. The cells of a row follow the same order, and a
    // missing cell becomes an empty attribute.
    for (int i = 0; i < fields.size(); ++i) {
        out += QLatin1String("<s:AttributeType name=\"") + fields[i] + QLatin1String("\" rs:number=\"") +
               QString::number(i + 1) + QLatin1String("\"><s:datatype dt:type=\"string\"></s:datatype></s:AttributeType>");
    }
    out += QLatin1String("</s:ElementType></s:Schema><rs:data>");
    for (const QStringList& row : rows) {
        out += QLatin1String("<z:row");
        for (int i = 0; i < fields.size(); ++i)
            out += QLatin1Char(' ') + fields[i] + QLatin1String("=\"") + zyl::xmlEncode(row.value(i)) + QLatin1Char('"');
        out += QLatin1String("></z:row>");
    }
    out += QLatin1String("</rs:data></xml>");
    return out;
}

// The first link of `kind` from the object to the linked type.
const LinkDefinition* linkOfKind(const ObjectDefinition* object, const QString& linkedObject, const QString& kind) {
    // Accepting null lets callers pass the result of a lookup straight in. The returned pointer
    // points into the object's links and lives only as long as the definitions that own it; the
    // same holds for the two lookups by table below.
    if (!object) return nullptr;
    for (const LinkDefinition& link : object->links)
        if (link.kind == kind && link.object == linkedObject) return &link;
    return nullptr;
}

// The first object in document order wins if several share a table.
const ObjectDefinition* objectByTable(const ObjectDefinitions& defs, const QString& table) {
    for (const ObjectDefinition& object : defs.objects())
        if (object.table == table) return &object;
    return nullptr;
}

const LinkDefinition* linkByTable(const ObjectDefinition* object, const QString& table) {
    if (!object) return nullptr;
    for (const LinkDefinition& link : object->links)
        if (link.table == table) return &link;
    return nullptr;
}

// The file of `url`'s server path "/download/{name}", fetched and stored whole.
QByteArray fetchDownloadFile(const QString& server, const char* name) {
    // One trailing slash is removed so that the joined path has no double slash: a server path
    // "/app/" becomes "/app/FileTransfer/file_transfer". A query already on the server's address
    // is replaced by the one built here.
    QUrl url(server.endsWith(QLatin1Char('/')) ? server.chopped(1) : server);
    url.setPath(url.path() + QStringLiteral("/FileTransfer/file_transfer"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("path"), QStringLiteral("/download/") + QLatin1String(name));
    url.setQuery(query);
    zyl::HttpClient http;
    return http.get(zyl::HttpTarget::fromUrl(url), MetaData::kServerTimeoutMs);
}

// QSaveFile writes to a temporary file and puts it in place only on commit, so a failed or short
// write leaves the old file untouched.
void store(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("Unable to write ") + path + QStringLiteral(": ") + file.errorString());
}

}  // namespace

MetaData::MetaData(QObject* parent) : QObject(parent) {}

MetaData::~MetaData() = default;

// Ignores a path set with setObjectDefFullPath; ObjectDefFullPath gives the path in force.
QString MetaData::defaultPath() {
    return modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QLatin1String(kDefaultNames[ObjectDef]);
}

// Callers get their own shared_ptr and keep it in a local while they use pointers to objects,
// links or fields. That keeps those pointers valid even if the shared definitions are replaced
// meanwhile. The first call goes through Load, which also drops the other parsed files.
std::shared_ptr<const ObjectDefinitions> MetaData::definitions() {
    if (!shared().definitions) Load();
    return shared().definitions;
}

// ---- Dependencies ----------------------------------------------------------

bool MetaData::DepTypeExists(const QString& strAttr, const QString& strDepType) {
    return dependencies().find(strAttr, strDepType) != nullptr;
}

// An unknown attribute or dependency type gives an empty list, so the result does not tell it from
// a dependency without parameters; DepTypeExists does.
QVariant MetaData::GetDependParams(const QString& strAttr, const QString& strDepType) {
    const Dependency* dependency = dependencies().find(strAttr, strDepType);
    return list(dependency ? dependency->params : QStringList());
}

// Both arguments may be arrays or texts separated by ";", paired by position. Rows hold the
// attribute, the value id and the value. The result is Empty when there is no such dependency and
// also when no case of it holds.
QVariant MetaData::GetDependListByCondition(const QString& strAttr, const QString& strDepType,
                                            const QVariant& arrParamsNames, const QVariant& arrParamsValues) {
    const Dependency* dependency = dependencies().find(strAttr, strDepType);
    if (!dependency) return QVariant();
    QVector<QStringList> rows;
    for (const DependencyResult& r : evaluate(*dependency, entries(arrParamsNames), entries(arrParamsValues)))
        rows.append({r.attr, r.valueId, r.value});
    return table(rows, 3);
}

// ---- Definitions -----------------------------------------------------------

QString MetaData::Version() { return definitions()->version(); }

// The definitions are read before anything is dropped, so a read that raises leaves all held data
// as it was. The other files are only forgotten here and read again when next asked for. Paths and
// the known server stay.
void MetaData::Load() {
    Shared& s = shared();
    s.definitions = ObjectDefinitions::read(pathOf(ObjectDef));
    s.preferences.reset();
    s.udTypes.reset();
    s.dependencies.reset();
    s.categories.reset();
}

// One row per preference with its name and value; Empty if there are none.
QVariant MetaData::getPreferencesAsArray() {
    QVector<QStringList> rows;
    for (const auto& [name, value] : preferences().entries) rows.append({name, value});
    return table(rows, 2);
}

QVariant MetaData::getObjectKeys(const QString& strObject) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    return list(object ? object->keys : QStringList());
}

// ---- User-defined types ----------------------------------------------------

QVariant MetaData::getUdTListByDependentAttr(const QString& strRefAttr, const QVariant& arrAttrs,
                                             const QVariant& arrValues) {
    // Only dependencies of type REF_LIST restrict a list of values. The result's attribute is left
    // out of the rows, which hold just the value id and the value.
    const Dependency* dependency = dependencies().find(strRefAttr, QStringLiteral("REF_LIST"));
    if (!dependency) return QVariant();
    QVector<QStringList> rows;
    for (const DependencyResult& r : evaluate(*dependency, entries(arrAttrs), entries(arrValues)))
        rows.append({r.valueId, r.value});
    return table(rows, 2);
}

// An unknown attribute gives an empty text, while a known one without values gives a rowset with
// its schema and no rows.
QString MetaData::getUdTypeDesc(const QString& strAttr) {
    const auto it = udTypes().types.constFind(strAttr);
    if (it == udTypes().types.constEnd()) return QString();
    QVector<QStringList> rows;
    for (const UdTypeValue& value : *it) rows.append({value.valueId, value.shortDescr});
    return rowset({QStringLiteral("VALUE_ID"), QStringLiteral("SHORT_DESCR")}, rows);
}

// The reverse of the list above: the first value whose short description matches exactly,
// including case. An unknown attribute and an unknown description both give an empty text.
QString MetaData::getUdTypeValueByDesc(const QString& strAttributeName, const QString& strDescription) {
    for (const UdTypeValue& value : udTypes().types.value(strAttributeName))
        if (value.shortDescr == strDescription) return value.valueId;
    return QString();
}

// ---- Links -----------------------------------------------------------------

void MetaData::getLinkTableBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                       const QString& strPSType, QString& strLinkedTable, QString& strLinkedType1,
                                       QString& strLinkedType2) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const LinkDefinition* link = linkOfKind(defs->object(strObject), strLinkedobject, strPSType);
    if (!link) {
        // The out parameters are cleared so that a caller's old values cannot be taken for an
        // answer.
        strLinkedTable.clear();
        strLinkedType1.clear();
        strLinkedType2.clear();
        return;
    }
    strLinkedTable = link->table;
    strLinkedType1 = link->id;
    // For a child link the opposite direction is answered with the fixed text "PARENT_LINKS". For
    // another kind the linked object is searched for a link of the same kind pointing back, and
    // its id is given, or an empty text if it has none.
    if (strPSType == QLatin1String("CHILD_LINKS")) {
        strLinkedType2 = QStringLiteral("PARENT_LINKS");
    } else {
        const LinkDefinition* back = linkOfKind(defs->object(strLinkedobject), strObject, strPSType);
        strLinkedType2 = back ? back->id : QString();
    }
}

QVariant MetaData::getLinkBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                      const QString& strLinkedType) {
    // The result is a text in each case: "PARENT_LINKS" for that type, otherwise the id of the
    // first matching link, and empty if there is no link.
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    if (strLinkedType == QLatin1String("PARENT_LINKS")) {
        // Seen from the child: the parent type has a child link to it.
        return linkOfKind(defs->object(strLinkedobject), strObject, QStringLiteral("CHILD_LINKS"))
                   ? QStringLiteral("PARENT_LINKS")
                   : QString();
    }
    const LinkDefinition* link = linkOfKind(defs->object(strObject), strLinkedobject, strLinkedType);
    return link ? link->id : QString();
}

// Joins the ATTR elements of the named objects, as they stand in the document, under one ATTRS
// element. Unknown objects do not stop the work; they are skipped and named in strRetval, for
// example "UNKNOWN:A;B". An empty list gives an empty ATTRS element and "OK".
QString MetaData::GetDataOfAttributes(const QVariant& strObject, QString& strRetval) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    QString out = QStringLiteral("<ATTRS>");
    QStringList unknown;
    for (const QString& name : entries(strObject)) {
        const ObjectDefinition* object = defs->object(name);
        if (!object) {
            unknown << name;
            continue;
        }
        // The parsed definition does not serve here because the original XML is wanted.
        // xpathLiteral quotes the name, so that quote characters in it do not break the
        // expression.
        const zyl::XmlNode element =
            defs->document().selectSingleNode(QStringLiteral("/OBJECT_DEFINITIONS/OBJECT[@ID=") +
                                              zyl::xpathLiteral(name) + QLatin1Char(']'));
        for (const zyl::XmlNode& attr : element.selectNodes(QStringLiteral("ATTRS/ATTR"))) out += attr.xml();
    }
    out += QLatin1String("</ATTRS>");
    strRetval = unknown.isEmpty() ? QStringLiteral("OK") : QStringLiteral("UNKNOWN:") + unknown.join(QLatin1Char(';'));
    return out;
}

QVariant MetaData::getCategories() {
    QVector<QStringList> rows;
    for (const Category& c : categories().categories) rows.append({c.id, c.name, c.object});
    return table(rows, 3);
}

// Runs the caller's XPath expression on the definitions document and gives one text per node. An
// element with an ID attribute is represented by that ID, even an empty one, and another node by
// its text; "/OBJECT_DEFINITIONS/OBJECT" thus gives the ids of the objects.
QVariant MetaData::getDataAsArray(const QString& XpathPdmMetaData) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    QStringList values;
    for (const zyl::XmlNode& node : defs->document().selectNodes(XpathPdmMetaData)) {
        if (node.nodeType() == zyl::XmlNode::Element && !node.getAttributeNode(QStringLiteral("ID")).isNull())
            values << node.getAttribute(QStringLiteral("ID"));
        else
            values << node.text();
    }
    return list(values);
}

// An unknown object gives an empty data section and no error, so callers that must tell the
// difference ask IsPdmObject first.
QString MetaData::GetGridMetadata(const QString& strObject) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    return gridRows(object ? object->fields : QVector<FieldDefinition>());
}

// Works like GetGridMetadata, but on the fields the link itself carries, not those of the object
// it leads to.
QString MetaData::GetGridlinkMetadata(const QString& strObject, const QString& strLinkType) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    const LinkDefinition* link = object ? object->link(strLinkType) : nullptr;
    return gridRows(link ? link->fields : QVector<FieldDefinition>());
}

bool MetaData::IsPdmObject(const QString& strObject) { return definitions()->object(strObject) != nullptr; }

// The same values as in getUdTypeDesc, as an array of value id and short description. Here an
// unknown attribute and one without values look alike: both give Empty.
QVariant MetaData::getUdtypeList(const QString& strAttribute) {
    QVector<QStringList> rows;
    for (const UdTypeValue& value : udTypes().types.value(strAttribute)) rows.append({value.valueId, value.shortDescr});
    return table(rows, 2);
}

// One row per link, so an object with three links fills three rows and an object without links
// does not appear. The columns are the owning object, the link's id, the object it leads to and
// its kind.
QVariant MetaData::getLinkedObjects() {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    QVector<QStringList> rows;
    for (const ObjectDefinition& object : defs->objects())
        for (const LinkDefinition& link : object.links) rows.append({object.id, link.id, link.object, link.kind});
    return table(rows, 4);
}

QVariant MetaData::getObjectLinks(const QString& strObject) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    QStringList ids;
    if (const ObjectDefinition* object = defs->object(strObject))
        for (const LinkDefinition& link : object->links) ids << link.id;
    return list(ids);
}

QVariant MetaData::getObjects() {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    QStringList ids;
    for (const ObjectDefinition& object : defs->objects()) ids << object.id;
    return list(ids);
}

// Includes virtual fields, unlike getObjectFields. An unknown object gives Empty, as does one
// without fields.
QVariant MetaData::getObjectAttr(const QString& strObject) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    QVector<QStringList> rows;
    if (const ObjectDefinition* object = defs->object(strObject))
        for (const FieldDefinition& field : object->fields) rows.append({field.id, field.type});
    return table(rows, 2);
}

// Virtual fields are left out; getObjectFieldsFromTable depends on this as well.
QVariant MetaData::getObjectFields(const QString& strObject) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    QStringList fields;
    if (const ObjectDefinition* object = defs->object(strObject))
        for (const FieldDefinition& field : object->fields)
            if (!field.isVirtual) fields << field.id;
    return list(fields);
}

QVariant MetaData::getObjectFieldsIncludeVirtual(const QString& strObject) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    QStringList fields;
    if (const ObjectDefinition* object = defs->object(strObject))
        for (const FieldDefinition& field : object->fields) fields << field.id;
    return list(fields);
}

bool MetaData::ObjectAttrExist(const QString& strObject, const QString& strAttribute) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    return object && object->field(strAttribute);
}

// The column count must match the number of entries properties() returns: a smaller one would cut
// columns off, a larger one would add empty ones.
QVariant MetaData::getAttrProperties(const QString& strObject) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    QVector<QStringList> rows;
    if (const ObjectDefinition* object = defs->object(strObject))
        for (const FieldDefinition& field : object->fields) rows.append(properties(field));
    return table(rows, 9);
}

// Finds the attributes of the object that depend on strAttr. The dot in the prefix keeps an object
// "PART" from matching "PARTS.COLOR". An attribute can have several dependencies on the same
// parameter, so duplicates are dropped. strAttr is compared with the parameters as passed, without
// the object's prefix.
QVariant MetaData::getAttrDependencies(const QString& strObject, const QString& strAttr) {
    const QString prefix = strObject + QLatin1Char('.');
    QStringList dependent;
    for (const Dependency& d : dependencies().dependencies)
        if (d.params.contains(strAttr) && d.attr.startsWith(prefix) && !dependent.contains(d.attr)) dependent << d.attr;
    return list(dependent);
}

QString MetaData::getLinkReferentLabel(const QString& strObject, const QString& strLink, const QString& strReferent) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    const LinkDefinition* link = object ? object->link(strLink) : nullptr;
    // The label is given only if the link really leads to the named referent. It is the label of
    // that object, not of the link, which getLinkLabel gives.
    if (!link || link->object != strReferent) return QString();
    const ObjectDefinition* referent = defs->object(strReferent);
    return referent ? referent->label : QString();
}

zyl::Collection MetaData::getReferentAttrs(const QString& strReferentObject) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strReferentObject);
    return propertiesCollection(object ? object->fields : QVector<FieldDefinition>());
}

// Gives the nine properties of one field, or Empty when the object or the field is unknown, so
// callers must test for Empty before indexing.
QVariant MetaData::getObjectAttrProperties(const QString& strObject, const QString& strAttr) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    const FieldDefinition* field = object ? object->field(strAttr) : nullptr;
    return field ? list(properties(*field)) : QVariant();
}

QVariant MetaData::getLinkObjectAttrProperties(const QString& strObject, const QString& strLink,
                                               const QString& strAttr) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    const LinkDefinition* link = object ? object->link(strLink) : nullptr;
    // The attribute is looked up among the link's own fields; an attribute of the linked object is
    // not found here.
    const FieldDefinition* field = link ? link->field(strAttr) : nullptr;
    return field ? list(properties(*field)) : QVariant();
}

QString MetaData::getLinkLabel(const QString& strObject, const QString& strLink) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    const LinkDefinition* link = object ? object->link(strLink) : nullptr;
    return link ? link->label : QString();
}

zyl::Collection MetaData::getLinkAttrs(const QString& strObject, const QString& strLink) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    const LinkDefinition* link = object ? object->link(strLink) : nullptr;
    return propertiesCollection(link ? link->fields : QVector<FieldDefinition>());
}

QString MetaData::getLinkObjectFromLink(const QString& strObject, const QString& strLink) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    const LinkDefinition* link = object ? object->link(strLink) : nullptr;
    return link ? link->object : QString();
}

// Gives the keys of the linked object, not of the link. A link that leads to another object than
// strLinkObject counts as unknown and gives an empty list.
QVariant MetaData::getObjectLinkKeys(const QString& strObject, const QString& strLink, const QString& strLinkObject) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    const LinkDefinition* link = object ? object->link(strLink) : nullptr;
    const ObjectDefinition* linked = link && link->object == strLinkObject ? defs->object(strLinkObject) : nullptr;
    return list(linked ? linked->keys : QStringList());
}

// ---- Presence of the files -------------------------------------------------

bool MetaData::ifExist() { return shared().definitions || QFileInfo(pathOf(ObjectDef)).isFile(); }
// This and the next two look at the disk on each call and pay no heed to data already held,
// whereas ifExist is also satisfied by loaded definitions.
bool MetaData::ifPrefExist() { return QFileInfo(pathOf(PreferencesFile)).isFile(); }
bool MetaData::ifUi_DefExist() { return QFileInfo(pathOf(UiDef)).isFile(); }
bool MetaData::ifDefualtsExist() { return QFileInfo(pathOf(Defaults)).isFile(); }

// ---- From the server -------------------------------------------------------

QString MetaData::getObjDefFromServer(const QString& strConnectionString) {
    // The server is asked for the default name even if another local path is set; that path only
    // decides where the file is stored.
    const QByteArray bytes = fetchDownloadFile(strConnectionString, kDefaultNames[ObjectDef]);
    // Checked before it replaces the file: a reply that is no valid document
    // leaves the definitions held and the file as they were.
    QTemporaryDir check;
    const QString checkPath = check.filePath(QStringLiteral("objdef.xml"));
    store(checkPath, bytes);
    std::shared_ptr<const ObjectDefinitions> fetched = ObjectDefinitions::read(checkPath);
    // The file is replaced before the held definitions, so if storing raises, memory and disk both
    // keep the old state.
    store(pathOf(ObjectDef), bytes);
    Shared& s = shared();
    s.definitions = std::move(fetched);
    // Remembered only after the steps before it have succeeded, so a failed fetch does not change
    // which server getPrefFromServer uses.
    s.server = strConnectionString;
    return QString::fromUtf8(bytes);
}

// Returns paths, parsed files and the known server to their initial state for all instances.
// Definitions a caller still holds by shared_ptr stay alive until it lets go of them.
void MetaData::ResetSharedState() { shared() = Shared{}; }

QString MetaData::getPrefFromServer() {
    Shared& s = shared();
    // Without this test the address would be built from an empty server text.
    if (s.server.isEmpty())
        zyl::vbRaise(zyl::err::UserError,
                     QStringLiteral("No server is known: the object definitions were not fetched from a server."));
    const QByteArray bytes = fetchDownloadFile(s.server, kDefaultNames[PreferencesFile]);
    QTemporaryDir check;
    const QString checkPath = check.filePath(QStringLiteral("prefs.xml"));
    store(checkPath, bytes);
    // The same order as for the definitions: parse a temporary copy, store the file, then exchange
    // what is held. An error in one of these steps leaves the held preferences in place.
    std::shared_ptr<const Preferences> fetched = Preferences::read(checkPath);
    store(pathOf(PreferencesFile), bytes);
    s.preferences = std::move(fetched);
    return QString::fromUtf8(bytes);
}

// Loads definitions from a given file without changing the path in force, so a later Load goes
// back to the file of ObjectDefFullPath. The other parsed files are kept. If the read raises a
// VbError, the assignment does not happen, the earlier definitions stay and the result is false.
bool MetaData::LoadMetaData(const QString& strPathPdmMetaData) {
    try {
        shared().definitions = ObjectDefinitions::read(strPathPdmMetaData);
        return true;
    } catch (const zyl::VbError&) {
        return false;
    }
}

// ---- Server tables ---------------------------------------------------------

QString MetaData::GetLinkObjectFromTable(const QString& strParentObject, const QString& strLinkTable,
                                         const QString& strLinkingType) {
    // An empty strLinkingType accepts a link of any kind. The first match in the order of the
    // links wins.
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    if (const ObjectDefinition* parent = defs->object(strParentObject))
        for (const LinkDefinition& link : parent->links)
            if (link.table == strLinkTable && (strLinkingType.isEmpty() || link.kind == strLinkingType))
                return link.object;
    return QString();
}

QVariant MetaData::getObjectFieldsFromTable(const QString& strObject, const QString& strAttribute) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    const FieldDefinition* field = object ? object->field(strAttribute) : nullptr;
    // The field's classReference is matched against the table names of the objects. An empty
    // reference is not looked up, because it would match an object that has no table name.
    const ObjectDefinition* referenced =
        field && !field->classReference.isEmpty() ? objectByTable(*defs, field->classReference) : nullptr;
    // The answer has the same form as getObjectFields, without virtual fields. A missing object,
    // field or reference gives an empty list.
    return referenced ? getObjectFields(referenced->id) : list({});
}

// Both names are table names: the first finds the object, the second one of its links. An unknown
// object passes through linkByTable as null and gives an empty text.
QString MetaData::GetLinkTitle(const QString& strTable, const QString& strLinkTable) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const LinkDefinition* link = linkByTable(objectByTable(*defs, strTable), strLinkTable);
    return link ? link->label : QString();
}

// Translates a column name into the id of its field. bSelkoTable is only read: when true, strTable
// is compared with the ids of objects and links, otherwise with their table names.
QString MetaData::GetSelkoField(const QString& strTable, const QString& strField, bool& bSelkoTable) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const auto inFields = [&strField](const QVector<FieldDefinition>& fields) -> QString {
        for (const FieldDefinition& field : fields)
            if (field.column == strField) return field.id;
        return QString();
    };
    for (const ObjectDefinition& object : defs->objects()) {
        // The first matching object settles the answer, even if it has no such column; the links
        // are then not searched.
        if (bSelkoTable ? object.id == strTable : object.table == strTable) return inFields(object.fields);
    }
    for (const ObjectDefinition& object : defs->objects())
        for (const LinkDefinition& link : object.links)
            if (bSelkoTable ? link.id == strTable : link.table == strTable) {
                // Several links can share a table, so a link without the column does not end the
                // search.
                const QString found = inFields(link.fields);
                if (!found.isEmpty()) return found;
            }
    return QString();
}

// Objects go before links: a table used by both gives the id of the object.
QString MetaData::GetSelkoObject(const QString& strTable) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    if (const ObjectDefinition* object = objectByTable(*defs, strTable)) return object->id;
    for (const ObjectDefinition& object : defs->objects())
        if (const LinkDefinition* link = linkByTable(&object, strTable)) return link->id;
    return QString();
}

// ---- Preferences -----------------------------------------------------------

bool MetaData::getPrefByNameAndValue(const QString& strPrefName, const QString& strPrefValue) {
    // A missing preference gives false even when strPrefValue is empty. The value is compared
    // without regard to case, so "Yes" equals "YES".
    const QString* value = preferences().value(strPrefName);
    return value && value->compare(strPrefValue, Qt::CaseInsensitive) == 0;
}

// A missing preference and one with an empty value both give an empty text.
QString MetaData::getPrefValueByName(const QString& strPrefName) {
    const QString* value = preferences().value(strPrefName);
    return value ? *value : QString();
}

bool MetaData::LinkAttrExist(const QString& strObject, const QVariant& strLink, const QString& strAttribute) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    if (!object) return false;
    // A single text is taken as one link id and is not split at ";", unlike in entries(). Several
    // links must come as an array, and one of them having the attribute is enough.
    const QStringList links = zyl::IsArray(strLink) ? entries(strLink) : QStringList{zyl::vbText(strLink)};
    for (const QString& id : links)
        if (const LinkDefinition* link = object->link(id); link && link->field(strAttribute)) return true;
    return false;
}

// ---- Categories ------------------------------------------------------------

QString MetaData::getCategoryAtrrs(QString& strCategory) {
    const Category* category = categories().find(strCategory);
    return category ? category->element.xml() : QString();
}

QString MetaData::getCategoryAttr(const QString& strCategory, const QVariant& vAttr, const QString& strProperty) {
    const Category* category = categories().find(strCategory);
    if (!category) return QString();
    const zyl::XmlNode attr = category->element.selectSingleNode(QStringLiteral("ATTR[@ATTR_NAME=") +
                                                                 zyl::xpathLiteral(zyl::vbText(vAttr)) + QLatin1Char(']'));
    if (attr.isNull()) return QString();
    // The property is looked for on the ATTR element first and then on its REF_LIST child. Testing
    // for the attribute itself, not for its text, lets a property that is present but empty on
    // ATTR hide the one on REF_LIST.
    if (!attr.getAttributeNode(strProperty).isNull()) return attr.getAttribute(strProperty);
    const zyl::XmlNode refList = attr.selectSingleNode(QStringLiteral("REF_LIST"));
    return refList.isNull() ? QString() : refList.getAttribute(strProperty);
}

QString MetaData::getObjectAttrType(const QString& strObject, const QString& strAttribute) {
    const std::shared_ptr<const ObjectDefinitions> defs = definitions();
    const ObjectDefinition* object = defs->object(strObject);
    const FieldDefinition* field = object ? object->field(strAttribute) : nullptr;
    return field ? field->type : QString();
}

// ---- File paths ------------------------------------------------------------

void MetaData::setClassificationDefFullPath(const QString& strPath) { setPath(Classification, strPath); }
void MetaData::setDefaultsFullPath(const QString& strPath) { setPath(Defaults, strPath); }
void MetaData::setPreferencesFullPath(const QString& strPath) { setPath(PreferencesFile, strPath); }
void MetaData::setUIDefFullPath(const QString& strPath) { setPath(UiDef, strPath); }
void MetaData::setDependenciesDefFullPath(const QString& strPath) { setPath(DependenciesFile, strPath); }
void MetaData::setUDTPDefFullPath(const QString& strPath) { setPath(UdTypesFile, strPath); }
void MetaData::setObjectDefFullPath(const QString& strPath) { setPath(ObjectDef, strPath); }
// The getters give the path in force: the default file's path while none has been set, not an
// empty text.
QString MetaData::ClassificationDefFullPath() const { return pathOf(Classification); }
QString MetaData::DefaultsFullPath() const { return pathOf(Defaults); }
QString MetaData::PreferencesFullPath() const { return pathOf(PreferencesFile); }
QString MetaData::UIDefFullPath() const { return pathOf(UiDef); }
QString MetaData::DependenciesDefFullPath() const { return pathOf(DependenciesFile); }
QString MetaData::UDTPDefFullPath() const { return pathOf(UdTypesFile); }
QString MetaData::ObjectDefFullPath() const { return pathOf(ObjectDef); }

}  // namespace zylmetadata2

// Each creation makes a new MetaData object, yet these objects answer from the same shared state.
// The component must be registered before a program can create it by this name.
void registerZylMetadata2Component() {
    zyl::registerComponent(QStringLiteral("zylmetadata2.IMetaData"),
                           [] { return std::make_shared<zylmetadata2::MetaData>(); });
}
