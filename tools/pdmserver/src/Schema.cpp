#include "Schema.h"

#include "Database.h"

#include <QSet>

namespace pdm {

namespace {

// Field lists are written as "NAME NAME:D NAME:N NAME:H NAME:K" (D date, N number, H hidden,
// K kept by the server).
QList<FieldDef> parseFields(const char* def) {
    QList<FieldDef> fields;
    const QStringList words = QString::fromLatin1(def).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        FieldDef f;
        const int colon = word.indexOf(QLatin1Char(':'));
        f.name = colon < 0 ? word : word.left(colon);
        const QString flags = colon < 0 ? QString() : word.mid(colon + 1);
        if (flags.contains(QLatin1Char('D'))) f.kind = FieldKind::Date;
        if (flags.contains(QLatin1Char('N'))) f.kind = FieldKind::Number;
        if (flags.contains(QLatin1Char('H'))) f.hidden = true;
        if (flags.contains(QLatin1Char('K'))) f.kept = true;
        fields.append(f);
    }
    return fields;
}

struct TypeSpec {
    const char* name;
    const char* keys;
    const char* fields;
    const char* nameField;
    const char* primaryKey = nullptr;
    bool internal = false;
    const char* computed = "";
};

// Key fields, key order and field names follow the object definitions served to the client.
const TypeSpec kTypes[] = {
    {"ITEM", "ITEM_KEY REVISION",
     "ITEM_NAME STATUS:K ITEM_CLASS ELEMENT_ID GENERIC PREV_REVISION:K DATE_EFF_FROM:D DATE_EFF_THRU:D "
     "CREATE_DATE:DK AUTHOR:K PROJECT_ID:K CATEGORY_ID CATEGORY_NAME UNIT DESIGN_EXTERN ORIGINATING_APP",
     "ITEM_NAME"},
    {"DOC", "DOC_KEY REVISION",
     "DOC_NAME STATUS:K ORIGINATING_APP PREV_REVISION:K DATE_EFF_FROM:D DATE_EFF_THRU:D CREATE_DATE:DK AUTHOR:K "
     "PROJECT_ID:K CATEGORY_ID DOC_TYPE",
     "DOC_NAME"},
    {"FOLDER", "FOLDER_ID REVISION",
     "FOLDER_NAME STATUS:K PREV_REVISION:K DATE_EFF_FROM:D DATE_EFF_THRU:D PROJECT_ID:K", "FOLDER_NAME"},
    {"FORMULA", "FORMULA_ID REVISION", "FORMULA_NAME STATUS:K PREV_REVISION:K DATE_EFF_FROM:D DATE_EFF_THRU:D",
     "FORMULA_NAME"},
    {"MATERIAL", "MATERIAL_ID REVISION",
     "MATERIAL_NAME STATUS:K UNIT DENSITY:N MASS_GRAVITY_UNIT VOL_GRAVITY_UNIT PREV_REVISION:K DATE_EFF_FROM:D "
     "DATE_EFF_THRU:D",
     "MATERIAL_NAME"},
    {"EO", "EO_ID",
     "ROUTE_ID:K EO_TYPE STATUS:K DESCRIPTION PROJECT_ID:K AUTHOR:K RESPONSIBLE CREATE_DATE:DK DATE_EFF_FROM:D "
     "REASON_FOR_CHANGE IMPACT_ANALYSIS PRIORITY",
     "DESCRIPTION"},
    {"ROUTE", "ROUTE_ID", "EO_TYPE DESCRIPTION", "DESCRIPTION"},
    {"EO_ROUTE_STEP", "EO_ID ROUTE_ID STEP_ID",
     "STEP_NAME STEP_ORDER:N STEP_KIND:K STATUS:K USER_NAME GROUP_NAME MAX_DURATION:N DISTRIBUTION_USERS "
     "DISTRIBUTION_GROUPS",
     "STEP_NAME", nullptr, false, "STEP_STATUS_TEXT"},
    {"EO_USER_TASK", "EO_ID ROUTE_ID STEP_ID",
     "USER_NAME TASK_KIND TASK_STATE JUST_ARRIVED_FLAG ARRIVAL_DATE:D ARRIVAL_TIME GROUP_NAME REJECT_BY REJECT_TO "
     "ACTIVITY_DESCR PICKUP APPROVE REJECT DELEGATE REASSIGN REDO CANCEL_REJECTED_EO RESUME_REJECTED_EO",
     "", "EO_ID ROUTE_ID STEP_ID USER_NAME TASK_KIND"},
    {"TEMPLATE_ASSOCIATION", "ASSOCIATION_ID", "OBJECT_TYPE EO_TYPE ROUTE_ID", "ROUTE_ID"},
    {"USERS", "USER_NAME", "FULL_NAME E_MAIL PHONE DEPARTMENT_NAME USER_TYPE:K PASSWORD_HASH:H", "FULL_NAME"},
    {"GROUPS", "GROUP_NAME", "DESCRIPTION LEADER", "DESCRIPTION"},
    {"PROJECT", "PROJECT_ID", "PROJECT_NAME", "PROJECT_NAME"},
    {"MANUFACTURERS", "FIRM_ID", "DESCRIPTION", "DESCRIPTION"},
    {"SUPPLIER", "SUPPLIER_ID", "DESCRIPTION", "DESCRIPTION"},
    {"SUB_CONTRACTOR", "SUB_CONTRACTOR_ID", "DESCRIPTION", "DESCRIPTION"},
    {"CUSTOMER", "CUSTOMER_ID", "DESCRIPTION", "DESCRIPTION"},
    {"KEY_GLOSS", "KEYWORD", "KEYWORD_CLASS DESCRIPTION", "DESCRIPTION"},
    {"FILE", "FILE_ID REVISION",
     "FILE_NAME FILE_TYPE FORMAT FILE_URL_PATH:K LOCK_FLAG:K LOCKED_BY:K LOCKED_DATE:DK LOCKED_TIME:K FILE_SIZE:NK", "FILE_NAME"},
    {"HARD_COPY", "HARD_COPY_ID REVISION", "STORAGE_ID STORAGE_NAME", "STORAGE_NAME"},
    {"MARKUP_FILE", "MARKUP_ID REVISION", "FILE_NAME FILE_URL_PATH:K", "FILE_NAME"},
    {"MODIFICATION", "MODIFICATION_ID", "DESCRIPTION STATUS:K AUTHOR:K MBC_STATUS", "DESCRIPTION"},
    {"STORTREE", "STORAGE_ID", "STORAGE_NAME", "STORAGE_NAME"},
    {"REFERENCE_DESIGNATION", "PARENT_ITEM PARENT_REVISION DESIGNATION_KEY", "FIND_NO:N", ""},
    // Server tables.
    {"PROJECT_MEMBER", "PROJECT_ID USER_NAME", "AUTH_LEVEL", "", nullptr, true},
    {"ROUTE_STEP", "ROUTE_ID STEP_ID", "STEP_NAME STEP_ORDER:N STEP_KIND USER_NAME GROUP_NAME MAX_DURATION:N", "",
     nullptr, true},
    // Stored histories of the attached-items tabs (MethodsHistories.cpp): one row per event of
    // an object's key over all its revisions, SEQ counting up in the order they happened.
    {"VAULT_HISTORY", "OBJECT_TYPE OBJECT_KEY SEQ",
     "ACTION CHECK_TYPE USER_NAME ACTION_DATE:D ACTION_TIME REVISION_FROM REVISION_TO EO_ID COMMENTS", "", nullptr,
     true},
    {"ROLLUP_HISTORY", "OBJECT_TYPE OBJECT_KEY SEQ", "CALC_DATE:D USER_NAME KIND VALUE", "", nullptr, true},
    {"ERP_HISTORY", "OBJECT_TYPE OBJECT_KEY REVISION SEQ", "SEND_DATE:D USER_NAME MODE PROJECT_NAME STATUS", "", nullptr,
     true},
    // The answers given along an order's route (MethodsWorkflow.cpp): one row per answer of a
    // step or event of the order, SEQ counting up in the order they happened.
    {"EO_STEP_HISTORY", "EO_ID SEQ",
     "ROUTE_ID STEP_ID STEP_NAME ACTION USER_NAME TO_USER ACTION_DATE:D ACTION_TIME COMMENTS", "", nullptr, true},
};

const char* const kStepAliases[] = {
    "EO_ROUTE_USER_STEP",      "EO_ROUTE_GROUP_STEP",           "EO_ROUTE_CHECK_IN_STEP",
    "EO_ROUTE_CHECK_OUT_STEP", "EO_ROUTE_EXTR_TO_ERP_STEP",     "EO_ROUTE_TOP_STEP",
    "EO_ROUTE_TOP_EXTR_TO_ERP_STEP", "EO_ROUTE_SYSTEM_STEP",    "EO_ROUTE_DISTRIBUTION_STEP",
};

struct LinkSpec {
    const char* name;
    const char* reverseName;
    const char* fromTypes;
    const char* toTypes;
    const char* attrs;
    LinkKind kind = LinkKind::Reference;
    const char* masters = "";   // "F": the from end is kept on the master, "T": the to end, "FT": both
    const char* identity = "";  // the attributes that name one link among those between two objects
    const char* unique = "";    // the attributes that, with the ends, make a link unique
    const char* attrTable = "";  // another name the link's attributes are read under
};

const char kAttachAttrs[] = "LOCK_TYPE RESPONSE RESPONSE_BY RESPONSE_DATE:D";
const char kProviderAttrs[] = "MPN PRIORITY:N DATE_EFF_FROM:D DATE_EFF_THRU:D COMMENTS";

// A link is stored at the level the data model gives it: an end with only its first
// key is a master (every revision), an end with all keys is one revision.
const LinkSpec kLinks[] = {
    {"CHILD_LINKS", "PARENT_LINKS", "ITEM DOC FOLDER FORMULA EO", "ITEM DOC FOLDER MATERIAL EO",
     "FIND_NO:N QUANTITY:N AS_REQUIRED DISPOSITION", LinkKind::Structure, "T", "FIND_NO", "FIND_NO"},
    {"GLOBAL_ALTERNATIVE", "", "ITEM", "ITEM", "PRIORITY:N", LinkKind::Logical, "FT"},
    {"ALTERNATIVE_MATERIAL", "", "MATERIAL", "MATERIAL", "", LinkKind::Logical, "FT"},
    {"LOGICAL_LINKS", "", "DOC FOLDER FORMULA", "DOC FOLDER FORMULA", "", LinkKind::Logical, "T"},
    {"RELATED_KEYWORD", "", "ITEM DOC FOLDER FORMULA MATERIAL EO", "KEY_GLOSS", "", LinkKind::Reference, "F"},
    {"RELATED_CUSTOMER", "", "ITEM", "CUSTOMER", "CUSTOMER_CAT_NO CONTROLLED_BY CUST_ITEM_DES", LinkKind::Reference,
     "F"},
    // A manufacturer is linked to an item once; its part number names the link to change.
    {"ITEM_MNFS", "", "ITEM", "MANUFACTURERS", kProviderAttrs, LinkKind::Reference, "F", "MPN"},
    {"RELATED_MNF", "", "MATERIAL", "MANUFACTURERS", kProviderAttrs, LinkKind::Reference, "F", "MPN"},
    // A supplier is linked once per manufacturer part it supplies.
    {"ITEM_SUPPLIERS", "", "ITEM", "SUPPLIER",
     "MANUF_ID MANUF_CAT_NO VENDOR_CAT_NO PRIORITY:N DATE_EFF_FROM:D DATE_EFF_THRU:D COMMENTS COMPLIANCE_STATUS "
     "CERTIFIED_DATE:D DIRECTIVE_CMNT EXEMPTION_REASON",
     LinkKind::Reference, "F", "MANUF_ID MANUF_CAT_NO", "MANUF_ID MANUF_CAT_NO"},
    {"RELATED_SUPPLIERS", "", "MATERIAL", "SUPPLIER",
     "MANUF_ID MANUF_CAT_NO VENDOR_CAT_NO PRIORITY:N DATE_EFF_FROM:D DATE_EFF_THRU:D COMMENTS", LinkKind::Reference,
     "F", "MANUF_ID MANUF_CAT_NO", "MANUF_ID MANUF_CAT_NO"},
    {"ITEM_SUB_CONTRACTOR", "", "ITEM", "SUB_CONTRACTOR", "PRIORITY:N DATE_EFF_FROM:D DATE_EFF_THRU:D COMMENTS"},
    // Attachments of orders and steps share their ids with the item's reference links.
    {"RELATED_ITEM", "", "EO EO_ROUTE_STEP", "ITEM", kAttachAttrs},
    {"RELATED_DOC", "", "ITEM EO EO_ROUTE_STEP", "DOC", kAttachAttrs},
    {"RELATED_FORMULA", "", "ITEM EO EO_ROUTE_STEP", "FORMULA", kAttachAttrs},
    {"RELATED_MATERIAL", "", "ITEM EO EO_ROUTE_STEP", "MATERIAL", kAttachAttrs},
    {"RELATED_FILES", "RELATED_DOCS", "DOC", "FILE", ""},
    {"RELATED_HARD_COPIES", "RELATED_DOCS", "DOC", "HARD_COPY", ""},
    {"RELATED_MARKUPS", "RELATED_DOCS", "DOC FILE", "MARKUP_FILE", ""},
    // IS_OWNER is the server's: the owner is the object's PROJECT_ID, every link here an
    // authorisation ("No").
    {"AUTHORIZED_PROJECTS", "", "ITEM DOC FOLDER", "PROJECT", "IS_OWNER:K", LinkKind::Reference, "F"},
    {"RELATED_USERS", "", "GROUPS", "USERS", ""},
    {"AFFECTED_ITEMS", "", "MODIFICATION", "ITEM", ""},
    // The local alternates of a structure line: from the line's parent revision to the
    // alternate's master, the line named by its child's key and find number (read as
    // CHILD_LINKS.FIND_NO, the line's own field).
    {"ALTERNATE_LOCAL_ITEM", "", "ITEM", "ITEM", "FIND_NO:N CHILD_ITEM", LinkKind::Logical, "T", "FIND_NO CHILD_ITEM",
     "FIND_NO CHILD_ITEM", "CHILD_LINKS"},
};

QStringList words(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// The lengths of text fields that hold other than kDefaultTextLength characters, as the
// served UI definition ("ui_def.xml", UI_LE) gives them to the client's editors, so that a
// value the client lets through is one the server stores (a test keeps the two alike).
const QPair<const char*, int> kTextLengths[] = {
    // Keys and revisions.
    {"ITEM.ITEM_KEY", 40}, {"ITEM.REVISION", 10}, {"DOC.DOC_KEY", 40}, {"DOC.REVISION", 10},
    {"FOLDER.FOLDER_ID", 40}, {"FOLDER.REVISION", 10}, {"FORMULA.FORMULA_ID", 40}, {"FORMULA.REVISION", 10},
    {"MATERIAL.MATERIAL_ID", 40}, {"MATERIAL.REVISION", 10}, {"EO.EO_ID", 40}, {"EO.ROUTE_ID", 40},
    {"EO_ROUTE_STEP.EO_ID", 40}, {"EO_ROUTE_STEP.ROUTE_ID", 40}, {"EO_USER_TASK.EO_ID", 40},
    {"EO_USER_TASK.ROUTE_ID", 40}, {"FILE.FILE_ID", 40}, {"FILE.REVISION", 4}, {"HARD_COPY.HARD_COPY_ID", 40},
    {"HARD_COPY.REVISION", 4}, {"MARKUP_FILE.MARKUP_ID", 40}, {"MARKUP_FILE.REVISION", 4},
    {"MODIFICATION.MODIFICATION_ID", 40}, {"CUSTOMER.CUSTOMER_ID", 40}, {"MANUFACTURERS.FIRM_ID", 40},
    {"SUPPLIER.SUPPLIER_ID", 40}, {"SUB_CONTRACTOR.SUB_CONTRACTOR_ID", 40}, {"KEY_GLOSS.KEYWORD", 40},
    {"PROJECT.PROJECT_ID", 20}, {"USERS.USER_NAME", 40}, {"STORTREE.STORAGE_ID", 40},
    // Names and the other fields.
    {"ITEM.ITEM_NAME", 80}, {"ITEM.STATUS", 20}, {"ITEM.ITEM_CLASS", 20}, {"ITEM.ELEMENT_ID", 20},
    {"ITEM.GENERIC", 3}, {"ITEM.PREV_REVISION", 10}, {"ITEM.AUTHOR", 30}, {"ITEM.PROJECT_ID", 20},
    {"ITEM.CATEGORY_ID", 20}, {"ITEM.CATEGORY_NAME", 80}, {"ITEM.UNIT", 10}, {"ITEM.DESIGN_EXTERN", 3},
    {"ITEM.ORIGINATING_APP", 20},
    {"DOC.DOC_NAME", 80}, {"DOC.STATUS", 20}, {"DOC.ORIGINATING_APP", 20}, {"DOC.PREV_REVISION", 10},
    {"DOC.AUTHOR", 30}, {"DOC.PROJECT_ID", 20}, {"DOC.CATEGORY_ID", 20}, {"DOC.DOC_TYPE", 20},
    {"FOLDER.FOLDER_NAME", 80}, {"FOLDER.STATUS", 20}, {"FOLDER.PREV_REVISION", 10}, {"FOLDER.PROJECT_ID", 20},
    {"FORMULA.FORMULA_NAME", 80}, {"FORMULA.STATUS", 20}, {"FORMULA.PREV_REVISION", 10},
    {"MATERIAL.MATERIAL_NAME", 80}, {"MATERIAL.STATUS", 20}, {"MATERIAL.UNIT", 10},
    {"MATERIAL.MASS_GRAVITY_UNIT", 10}, {"MATERIAL.VOL_GRAVITY_UNIT", 10}, {"MATERIAL.PREV_REVISION", 10},
    {"EO.EO_TYPE", 20}, {"EO.STATUS", 20}, {"EO.PROJECT_ID", 20}, {"EO.AUTHOR", 30}, {"EO.RESPONSIBLE", 30},
    {"EO.REASON_FOR_CHANGE", 2000}, {"EO.IMPACT_ANALYSIS", 2000}, {"EO.PRIORITY", 10},
    {"EO_ROUTE_STEP.STEP_ID", 6}, {"EO_ROUTE_STEP.STEP_NAME", 80}, {"EO_ROUTE_STEP.STATUS", 80},
    {"EO_ROUTE_STEP.USER_NAME", 80}, {"EO_ROUTE_STEP.GROUP_NAME", 80}, {"EO_ROUTE_STEP.DISTRIBUTION_USERS", 80},
    {"EO_ROUTE_STEP.DISTRIBUTION_GROUPS", 80}, {"EO_USER_TASK.STEP_ID", 6}, {"EO_USER_TASK.GROUP_NAME", 80},
    {"EO_USER_TASK.REJECT_BY", 80}, {"EO_USER_TASK.REJECT_TO", 80}, {"EO_USER_TASK.ARRIVAL_TIME", 80},
    {"EO_USER_TASK.ACTIVITY_DESCR", 80}, {"EO_USER_TASK.JUST_ARRIVED_FLAG", 80},
    {"FILE.FILE_TYPE", 20}, {"FILE.FORMAT", 20}, {"FILE.LOCKED_BY", 30}, {"FILE.LOCKED_TIME", 8},
    {"FILE.LOCK_FLAG", 1}, {"HARD_COPY.STORAGE_ID", 80}, {"HARD_COPY.STORAGE_NAME", 80},
    {"MODIFICATION.DESCRIPTION", 80}, {"MODIFICATION.STATUS", 80}, {"MODIFICATION.AUTHOR", 40},
    {"MODIFICATION.MBC_STATUS", 40}, {"KEY_GLOSS.KEYWORD_CLASS", 40}, {"PROJECT.PROJECT_NAME", 80},
    {"USERS.FULL_NAME", 80}, {"USERS.E_MAIL", 80}, {"USERS.PHONE", 40}, {"USERS.DEPARTMENT_NAME", 80},
    {"USERS.USER_TYPE", 40}, {"STORTREE.STORAGE_NAME", 80},
    // Link attributes.
    {"CHILD_LINKS.AS_REQUIRED", 3}, {"CHILD_LINKS.DISPOSITION", 20}, {"AUTHORIZED_PROJECTS.IS_OWNER", 3},
    {"RELATED_CUSTOMER.CUSTOMER_CAT_NO", 40}, {"RELATED_CUSTOMER.CONTROLLED_BY", 30},
    {"ITEM_MNFS.MPN", 40}, {"RELATED_MNF.MPN", 40}, {"ITEM_SUPPLIERS.MANUF_ID", 40},
    {"ITEM_SUPPLIERS.MANUF_CAT_NO", 40}, {"ITEM_SUPPLIERS.VENDOR_CAT_NO", 40}, {"ITEM_SUPPLIERS.COMPLIANCE_STATUS", 20},
    {"RELATED_SUPPLIERS.MANUF_ID", 40}, {"RELATED_SUPPLIERS.MANUF_CAT_NO", 40}, {"RELATED_SUPPLIERS.VENDOR_CAT_NO", 40},
    {"RELATED_ITEM.LOCK_TYPE", 10}, {"RELATED_ITEM.RESPONSE", 20}, {"RELATED_ITEM.RESPONSE_BY", 30},
    {"RELATED_DOC.LOCK_TYPE", 10}, {"RELATED_DOC.RESPONSE", 20}, {"RELATED_DOC.RESPONSE_BY", 30},
    {"RELATED_FORMULA.LOCK_TYPE", 10}, {"RELATED_FORMULA.RESPONSE", 20}, {"RELATED_FORMULA.RESPONSE_BY", 30},
    {"RELATED_MATERIAL.LOCK_TYPE", 10}, {"RELATED_MATERIAL.RESPONSE", 20}, {"RELATED_MATERIAL.RESPONSE_BY", 30},
};

// The length of each text field of `fields`, named "prefix.FIELD" in the table.
void setTextLengths(QList<FieldDef>& fields, const QString& prefix, const QHash<QString, int>& table) {
    for (FieldDef& f : fields)
        if (f.kind == FieldKind::Text) f.maxLength = table.value(prefix + QLatin1Char('.') + f.name, kDefaultTextLength);
}

}  // namespace

const FieldDef* TypeDef::field(const QString& name) const {
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields[i];
}

QString TypeDef::columnList(const QString& alias) const {
    if (!m_objectColumns.isEmpty() && alias == QLatin1String("o")) return m_objectColumns;
    QStringList cols;
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    for (const FieldDef& f : fields) cols << prefix + quoteIdent(f.name);
    return cols.join(QLatin1Char(','));
}

int LinkDef::attrIndex(const QString& name) const {
    for (int i = 0; i < attrs.size(); ++i)
        if (attrs[i].name == name) return i;
    return -1;
}

const FieldDef* LinkDef::attr(const QString& name) const {
    const int i = attrIndex(name);
    return i < 0 ? nullptr : &attrs[i];
}

QString LinkDef::columnList(const QString& alias) const {
    if (!m_linkColumns.isEmpty() && alias == QLatin1String("l")) return m_linkColumns;
    const QString p = alias + QLatin1Char('.');
    QStringList cols{p + QStringLiteral("\"LINK_ID\""), p + QStringLiteral("\"FROM_TYPE\"")};
    for (int i = 1; i <= kLinkKeyColumns; ++i) cols << p + quoteIdent(QStringLiteral("FROM_K%1").arg(i));
    cols << p + QStringLiteral("\"TO_TYPE\"");
    for (int i = 1; i <= kLinkKeyColumns; ++i) cols << p + quoteIdent(QStringLiteral("TO_K%1").arg(i));
    for (const FieldDef& a : attrs) cols << p + quoteIdent(a.name);
    return cols.join(QLatin1Char(','));
}

const Schema& Schema::instance() {
    static const Schema schema;
    return schema;
}

Schema::Schema() {
    QHash<QString, int> lengths;
    for (const auto& [name, length] : kTextLengths) lengths.insert(QString::fromLatin1(name), length);
    for (const TypeSpec& def : kTypes) {
        TypeDef t;
        t.name = QString::fromLatin1(def.name);
        t.keys = words(def.keys);
        for (const QString& k : t.keys) t.fields.append(FieldDef{k, FieldKind::Text, false});
        t.fields.append(parseFields(def.fields));
        t.nameField = QString::fromLatin1(def.nameField);
        t.primaryKey = def.primaryKey ? words(def.primaryKey) : t.keys;
        t.internal = def.internal;
        t.computed = words(def.computed);
        setTextLengths(t.fields, t.name, lengths);
        for (int i = 0; i < t.fields.size(); ++i) t.m_index.insert(t.fields[i].name, i);
        t.m_objectColumns = t.columnList(QStringLiteral("o"));
        m_typeIndex.insert(t.name, int(m_types.size()));
        m_types.append(t);
    }
    for (const char* alias : kStepAliases) m_aliases.insert(QString::fromLatin1(alias), QStringLiteral("EO_ROUTE_STEP"));
    for (const LinkSpec& def : kLinks) {
        LinkDef l;
        l.name = QString::fromLatin1(def.name);
        l.reverseName = QString::fromLatin1(def.reverseName);
        l.fromTypes = words(def.fromTypes);
        l.toTypes = words(def.toTypes);
        l.attrs = parseFields(def.attrs);
        setTextLengths(l.attrs, l.name, lengths);
        l.table = QStringLiteral("L_") + l.name;
        l.kind = def.kind;
        l.fromMaster = QByteArray(def.masters).contains('F');
        l.toMaster = QByteArray(def.masters).contains('T');
        l.identity = words(def.identity);
        l.unique = words(def.unique);
        l.attrTable = QString::fromLatin1(def.attrTable);
        l.m_linkColumns = l.columnList(QStringLiteral("l"));
        m_linkIndex.insert(l.name, int(m_links.size()));
        m_links.append(l);
    }
}

QString Schema::canonicalType(const QString& name) const { return m_aliases.value(name, name); }

bool Schema::hasAliasNames(const QString& type) const {
    for (auto it = m_aliases.cbegin(); it != m_aliases.cend(); ++it)
        if (it.value() == type) return true;
    return false;
}

const TypeDef* Schema::type(const QString& name, bool includeInternal) const {
    const auto it = m_typeIndex.find(canonicalType(name));
    if (it == m_typeIndex.end()) return nullptr;
    const TypeDef* t = &m_types[*it];
    if (t->internal && !includeInternal) return nullptr;
    return t;
}

const LinkDef* Schema::link(const QString& name) const {
    const auto it = m_linkIndex.find(name);
    return it == m_linkIndex.end() ? nullptr : &m_links[*it];
}

QList<Schema::LinkUse> Schema::linkUses(const QString& linkId, const QString& typeName) const {
    QList<LinkUse> uses;
    const QString type = canonicalType(typeName);
    for (const LinkDef& l : m_links) {
        if (l.name == linkId) {
            if (l.fromTypes.contains(type)) uses.append({&l, true});
            if (l.toTypes.contains(type)) uses.append({&l, false});
        } else if (!l.reverseName.isEmpty() && l.reverseName == linkId && l.toTypes.contains(type)) {
            uses.append({&l, false});
        }
    }
    return uses;
}

std::optional<Schema::LinkUse> Schema::referenceLink(const QString& typeName, const QString& otherName) const {
    const QString type = canonicalType(typeName);
    const QString other = canonicalType(otherName);
    std::optional<LinkUse> found;
    int count = 0;
    for (const LinkDef& l : m_links) {
        if (l.kind != LinkKind::Reference) continue;
        if (l.fromTypes.contains(type) && l.toTypes.contains(other)) {
            found = LinkUse{&l, true};
            ++count;
        } else if (l.fromTypes.contains(other) && l.toTypes.contains(type)) {
            found = LinkUse{&l, false};
            ++count;
        }
    }
    if (count != 1) return std::nullopt;
    return found;
}

QList<QPair<QString, int>> Schema::textLengths() const {
    QList<QPair<QString, int>> lengths;
    for (const TypeDef& t : m_types) {
        if (t.internal) continue;
        for (const FieldDef& f : t.fields)
            if (f.maxLength > 0 && !f.hidden) lengths.append({t.name + QLatin1Char('.') + f.name, f.maxLength});
    }
    for (const LinkDef& l : m_links)
        for (const FieldDef& a : l.attrs)
            if (a.maxLength > 0) lengths.append({l.name + QLatin1Char('.') + a.name, a.maxLength});
    return lengths;
}

QStringList Schema::tableNames() const {
    QStringList names;
    for (const TypeDef& t : m_types) names << t.name;
    for (const LinkDef& l : m_links) names << l.table;
    names << QStringLiteral("DOWNLOAD_FILE");
    return names;
}

QStringList Schema::missingColumns(Database& db) const {
    QStringList statements;
    for (const TypeDef& t : m_types) {
        QSet<QString> present;
        Statement info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(t.name)));
        while (info.step()) present.insert(info.text(1));
        if (present.isEmpty()) continue;  // a table made by ddl() just now has every column
        for (const FieldDef& f : t.fields)
            if (!present.contains(f.name))
                statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT NOT NULL DEFAULT ''")
                                  .arg(quoteIdent(t.name), quoteIdent(f.name));
    }
    return statements;
}

QStringList Schema::ddl() const {
    QStringList statements;
    for (const TypeDef& t : m_types) {
        QStringList cols;
        for (const FieldDef& f : t.fields) cols << quoteIdent(f.name) + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
        QStringList pk;
        for (const QString& k : t.primaryKey) pk << quoteIdent(k);
        statements << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2, PRIMARY KEY (%3))")
                          .arg(quoteIdent(t.name), cols.join(QStringLiteral(", ")), pk.join(QStringLiteral(", ")));
        // A query matches texts without regard to letter case (Conditions.cpp): the first key in
        // that order finds a key, or the fixed beginning of a pattern, by an index.
        if (!t.internal && !t.keys.isEmpty())
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3 COLLATE NOCASE)")
                              .arg(quoteIdent(t.name + QStringLiteral("_KEY_NOCASE")), quoteIdent(t.name), quoteIdent(t.keys.first()));
    }
    for (const LinkDef& l : m_links) {
        QStringList cols{QStringLiteral("\"LINK_ID\" INTEGER PRIMARY KEY"), QStringLiteral("\"FROM_TYPE\" TEXT NOT NULL")};
        for (int i = 1; i <= kLinkKeyColumns; ++i)
            cols << QStringLiteral("\"FROM_K%1\" TEXT NOT NULL DEFAULT ''").arg(i);
        cols << QStringLiteral("\"TO_TYPE\" TEXT NOT NULL");
        for (int i = 1; i <= kLinkKeyColumns; ++i) cols << QStringLiteral("\"TO_K%1\" TEXT NOT NULL DEFAULT ''").arg(i);
        for (const FieldDef& a : l.attrs) cols << quoteIdent(a.name) + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
        statements << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(quoteIdent(l.table), cols.join(QStringLiteral(", ")));
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (\"TO_TYPE\", \"TO_K1\", \"TO_K2\", \"TO_K3\")")
                          .arg(quoteIdent(l.table + QStringLiteral("_TO")), quoteIdent(l.table));
        // The lines of one parent by find number: a new line's checks (the same line again, a
        // find number taken) find their row at once, however many lines the parent has. That
        // index also finds the lines of a "from" end (a third key is a test on its entries),
        // so such a link has no index of its "from" end besides: each index is written for
        // every line a check-out copies and its undo removes, under the write lock (a fourth
        // of a check-out's time there). A database of an earlier server loses that index.
        const QString fromIndex = quoteIdent(l.table + QStringLiteral("_FROM"));
        if (l.attrIndex(QStringLiteral("FIND_NO")) >= 0) {
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (\"FROM_TYPE\", \"FROM_K1\", \"FROM_K2\", \"FIND_NO\")")
                              .arg(quoteIdent(l.table + QStringLiteral("_FIND")), quoteIdent(l.table));
            statements << QStringLiteral("DROP INDEX IF EXISTS %1").arg(fromIndex);
        } else {
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (\"FROM_TYPE\", \"FROM_K1\", \"FROM_K2\", \"FROM_K3\")")
                              .arg(fromIndex, quoteIdent(l.table));
        }
    }
    statements << QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"DOWNLOAD_FILE\" (\"NAME\" TEXT PRIMARY KEY, \"VERSION\" TEXT NOT NULL, "
        "\"CONTENT\" BLOB NOT NULL)");
    // Sessions live in the database: every worker sees the same ones, and a session
    // outlives a restart of the server on the same database file. A data set loaded
    // again leaves them (it is not in tableNames()). Times in milliseconds since 1970
    // (SessionStore, which also adds them to a table of an earlier server).
    statements << QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"SESSION\" (\"SESSION_ID\" TEXT PRIMARY KEY, \"USER_NAME\" TEXT NOT NULL, "
        "\"PROJECT_ID\" TEXT NOT NULL DEFAULT '', \"CREATED\" INTEGER NOT NULL DEFAULT 0, "
        "\"LAST_USED\" INTEGER NOT NULL DEFAULT 0)");
    return statements;
}

}  // namespace pdm
