/*
 * Links child objects below a parent object for a host that passes its parameters through a
 * LinkCaller. Children are read into StructItemChild records, missing link types and line values
 * are filled in, and LinkToMake records go out through makeLinks or send. For items and formula
 * lines, the parent's existing find numbers are fetched first, because proposals count up from
 * them, and a dialog lets the user change the proposals before anything is sent. The top-down load
 * takes its children from a CSV file instead, and creates and links row by row, since a row may
 * hang below one made just before it. m_lastResult carries the server's last answer or the
 * refusals back to the host.
 */
#include "FuncStructItems.h"
#include "ICommWrapper.h"
#include "IRequest.h"

#include "ItemLinkDialog.h"
#include "zylfuncstructitems.h"

#include "IComm.h"
#include "modUserText.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Collection.h"
#include "Dispatch.h"
#include "Variant.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNodeList.h"
#include "xml/XmlText.h"
#include "Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

namespace zylfuncstructitems {

using zylfunclink::LinkCaller;
using zylfunclink::LinkToMake;

// One child to link: its buffer's entries.
struct StructItemChild {
    // Keys and values are parallel arrays: the first key is taken as the child's key field name
    // and the first value as its key, so their order matters.
    QVariant keys;
    QVariant values;
    QVariant display;  // the link-data table (row 0 names, row 1 values)
    QString unit;
    QString type;
    QString link;
};

namespace {

// Looks the name up in row 0 and returns the text below it in row 1. The first matching column
// wins. A table that is not an array, or has no such column, gives an empty string, which the
// callers replace by a default.
QString structDisplayValue(const QVariant& table, const QString& name) {
    if (!zyl::IsArray(table)) return QString();
    const zyl::VbArray t = zyl::toArray(table);
    for (int c = t.lbound(2); c <= t.ubound(2); ++c)
        if (zyl::vbText(t.at(0, c)) == name) return zyl::vbText(t.at(1, c));
    return QString();
}

// Reads either one buffer per child or a single child from the top-level parameters. The second
// form adds a record even when its entries are empty, so the list is empty only when MULTI_BUFFERS
// is there and holds nothing.
QList<StructItemChild> structChildrenOf(const LinkCaller& caller, const QString& childType) {
    QList<StructItemChild> out;
    auto read = [&](const zyl::Collection& b, const QString& fallbackLink) {
        // An entry the buffer lacks becomes an invalid QVariant, so one child may leave out what
        // another carries.
        auto get = [&](const char* n) { return b.Exists(QString::fromLatin1(n)) ? b.item(QString::fromLatin1(n)) : QVariant(); };
        StructItemChild c{get("ARR_CHILD_KEYS"), get("ARR_CHILD_VALUES"), get("ARR_CHILD_DISPLAY"),
                          zyl::vbText(get("UNIT_OF_MEASURE")), zyl::vbText(get("LINKED_OBJECT")), zyl::vbText(get("LINK_TYPE"))};
        // The buffer's own type and link win over the call's. A link that is still empty here is
        // looked up later, once the parent type is known.
        if (c.type.isEmpty()) c.type = childType;
        if (c.link.isEmpty()) c.link = fallbackLink;
        out << c;
    };
    const QString topLink = caller.text(QStringLiteral("LINK_TYPE"));
    if (caller.has(QStringLiteral("MULTI_BUFFERS"))) {
        const zyl::Collection buffers = zyl::toCollection(caller.param(QStringLiteral("MULTI_BUFFERS")));
        // The collection counts from 1, unlike the Qt lists around it.
        for (int i = 1; i <= buffers.Count(); ++i) read(zyl::toCollection(buffers.item(i)), topLink);
    } else {
        // The single child is packed into a collection of the same shape, so that both forms go
        // through the same reading and fallbacks.
        zyl::Collection one;
        for (const char* n : {"ARR_CHILD_KEYS", "ARR_CHILD_VALUES", "ARR_CHILD_DISPLAY", "UNIT_OF_MEASURE", "LINKED_OBJECT",
                              "LINK_TYPE"})
            one.Add(caller.param(QString::fromLatin1(n)), QString::fromLatin1(n));
        read(one, topLink);
    }
    return out;
}

// BASE_OBJECT, when given, overrides the object type of the space the call came from.
QString structParentType(const LinkCaller& caller) {
    const QString base = caller.text(QStringLiteral("BASE_OBJECT"));
    return base.isEmpty() ? caller.spaceObject() : base;
}

}  // namespace

// Rounds up from the highest number and does not fill gaps: 10 and 25 give 25 / 10 + 1 = 3, so 30,
// while 30 gives 40. An empty list gives 10. Text that is not a number is passed over, and a
// fraction is cut, so 12.7 counts as 12 and gives 20.
QString FuncStructItems::nextFindNumber(const QStringList& used) {
    qint64 highest = 0;
    for (const QString& u : used) {
        bool ok = false;
        const double n = u.trimmed().toDouble(&ok);
        if (ok && n > highest) highest = qint64(n);
    }
    return QString::number((highest / 10 + 1) * 10);
}

// Asks for no child key, so a single query runs and the PARENT_LINKS lines are not taken out. For
// numbering this does no harm: an extra number can only push the next one higher.
QStringList FuncStructItems::usedFindNumbers(const LinkCaller& caller, const QString& parentType,
                                             const QVariant& parentKeys, const QVariant& parentValues, const QString& link) {
    QStringList used;
    for (const ExistingLine& line : existingLines(caller, parentType, parentKeys, parentValues, link, QString()))
        used << line.findNo;
    return used;
}

// The lines of the parent over the link: each line's find number and, when `childKeyField`
// names the child's key field ("ITEM.ITEM_KEY"), the child's key. The server lists over
// "CHILD_LINKS" the lines where the parent is itself a child as well; with a child key asked
// for, those (listed alone over "PARENT_LINKS") are left out, so that only the lines below the
// parent remain.
QList<FuncStructItems::ExistingLine> FuncStructItems::existingLines(const LinkCaller& caller, const QString& parentType,
                                                                     const QVariant& parentKeys, const QVariant& parentValues,
                                                                     const QString& link, const QString& childKeyField) {
    const zyl::VbArray keys = zyl::toArray(parentKeys);
    const zyl::VbArray values = zyl::toArray(parentValues);
    QString in;
    // The two arrays may start at different bounds, so the value's index is shifted. With keys 1
    // to 2 and values 0 to 1, key 2 reads value 0 + 2 - 1 = 1.
    for (int i = keys.lbound(); i <= keys.ubound(); ++i) {
        const QString name = zyl::vbText(keys.at(i));
        in += QLatin1Char('<') + name + QLatin1Char('>') + zyl::xmlEncode(zyl::vbText(values.at(values.lbound() + i - keys.lbound()))) +
              QStringLiteral("</") + name + QLatin1Char('>');
    }
    // Runs one SelkoQueryLinks request over the given link. The find number's field name is built
    // from that link, and the same name reads it back from the reply rows, so the selection and
    // the reading must stay in step.
    const auto query = [&](const QString& over) {
        const QString field = over + QStringLiteral(".FIND_NO");
        QString select = QLatin1Char('<') + field + QStringLiteral("></") + field + QLatin1Char('>');
        if (!childKeyField.isEmpty())
            select += QLatin1Char('<') + childKeyField + QStringLiteral("></") + childKeyField + QLatin1Char('>');
        const QString objects = QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">") + select +
                                QStringLiteral("</SELECT_FIELDS><IN_OBJECT ID=\"") + zyl::xmlEncode(parentType) +
                                QStringLiteral("\" TYPE=\"\">") + in + QStringLiteral("</IN_OBJECT><LINK1 ID=\"") +
                                zyl::xmlEncode(over) + QStringLiteral("\"></LINK1></OBJECTS>");
        IclsRequest* builder = zyl::objectAs<IclsRequest>(caller.request());
        builder->setobjects(objects);
        builder->setparams(QStringLiteral("<PARAMS></PARAMS>"));
        const QString request = builder->buildrequest(QStringLiteral("SelkoQueryLinks"));
        QVariantList args{request, QString(), QVariant()};
        const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(caller.comm()), args));
        QList<ExistingLine> lines;
        zyl::XmlDocument doc;
        // A reply that cannot be parsed counts as no lines: numbering then starts at 10 and no
        // child is reported as present already.
        if (!doc.loadXML(reply)) return lines;
        const zyl::XmlNodeList rows = doc.selectNodes(QStringLiteral("//z:row"));
        for (int i = 0; i < rows.length(); ++i)
            lines << ExistingLine{childKeyField.isEmpty() ? QString() : rows.item(i).getAttribute(childKeyField),
                                  rows.item(i).getAttribute(field)};
        return lines;
    };
    QList<ExistingLine> lines = query(link);
    if (!childKeyField.isEmpty() && link == QLatin1String("CHILD_LINKS")) {
        // Takes out one line for each line found above, not all equal ones. If the same child and
        // find number stand twice in the list and once above, one stays. The break keeps that
        // count and also ends the loop after the list has shifted.
        for (const ExistingLine& above : query(QStringLiteral("PARENT_LINKS"))) {
            for (int i = 0; i < lines.size(); ++i) {
                if (lines.at(i).child == above.child && lines.at(i).findNo == above.findNo) {
                    lines.removeAt(i);
                    break;
                }
            }
        }
    }
    return lines;
}

// Deviation: an item that is a child of the parent already is not linked again without a word
// (a second line of the same part, easily made by a paste meant for another row): the user is
// told which of the items are children already, with their find numbers, and goes on or stops
// (No links nothing).
bool FuncStructItems::confirmChildrenAgain(const LinkCaller& caller, const QString& parentType, const QVariant& parentValues,
                                           const QList<ExistingLine>& lines, const QStringList& childKeys) {
    // Collects one entry per child key, with the find numbers of all its lines joined, so a part
    // used at 10 and 40 is named once with both. A child without a key matches nothing and raises
    // no question.
    QStringList again;
    for (const QString& key : childKeys) {
        QStringList findNumbers;
        for (const ExistingLine& line : lines)
            if (!key.isEmpty() && line.child == key) findNumbers << line.findNo;
        if (!findNumbers.isEmpty())
            again << caller.res(QStringLiteral("LBL_BOM_LINE"), key, findNumbers.join(QStringLiteral(", ")));
    }
    // With no repeated child the user is not asked at all, and the caller goes straight on.
    if (again.isEmpty()) return true;
    const QString parent = modUserText::ObjectText(parentType, zyl::IsArray(parentValues) ? zyl::toArray(parentValues).toStringList()
                                                                                         : QStringList());
    const QString text = again.size() == 1
                             ? caller.res(QStringLiteral("MSG_ALREADY_A_CHILD"), again.first(), parent)
                             : caller.res(QStringLiteral("MSG_ALREADY_CHILDREN"), again.join(QStringLiteral("; ")), parent);
    // The second button, No, is the default, so pressing Enter does not link the items again.
    return zyl::MsgBox(text, zyl::vb::YesNo | zyl::vb::Question | zyl::vb::DefaultButton2,
                       caller.res(QStringLiteral("TTL_LINK_ITEMS_AS_CHILDREN"))) == zyl::vb::Yes;
}

// The find number and quantity the user gave a line, as its link's attributes (empty ones
// left out).
void FuncStructItems::addLineValues(LinkToMake& link, const ItemLinkRow& row) {
    // The names are qualified by the link, so link.link must be set before this is called:
    // CHILD_LINKS with find number 30 adds CHILD_LINKS.FIND_NO and 30. Names and values are added
    // in pairs because the two lists are matched by position.
    if (!row.findNo.isEmpty()) {
        link.attrNames << link.link + QStringLiteral(".FIND_NO");
        link.attrValues << row.findNo;
    }
    if (!row.quantity.isEmpty()) {
        link.attrNames << link.link + QStringLiteral(".QUANTITY");
        link.attrValues << row.quantity;
    }
}

// The caller's rows are replaced only when the dialog is accepted. After a cancel they keep the
// proposed values and the caller must send nothing.
bool FuncStructItems::askLines(const LinkCaller& caller, const QString& titleKey, const QStringList& headers,
                               QList<ItemLinkRow>& rows) {
    ItemLinkDialog dialog(caller.res(titleKey), headers, rows, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    rows = dialog.rows();
    return true;
}

// The lines are proposed with the dropped rows' find numbers and quantities where the parent
// has that find number free, else with the next free find number (a row dragged from another
// structure brings the find number it had there). A refused line comes back in the dialog
// with the values the user gave, for another try; the lines made stay made.
bool FuncStructItems::LinkItemAsChild(QVariant& childType) {
    // Cleared first, so that a return before anything is sent does not leave the result of an
    // earlier call behind.
    m_lastResult.clear();
    const LinkCaller caller(m_caller);
    const QString parentType = structParentType(caller);
    const QVariant parentKeys = caller.param(QStringLiteral("ARR_PARENT_KEYS"));
    const QVariant parentValues = caller.param(QStringLiteral("ARR_PARENT_VALUES"));
    QList<StructItemChild> children = structChildrenOf(caller, zyl::vbText(childType));
    if (children.isEmpty()) return false;
    // Must come before the existing lines are read, as that query runs over the first child's
    // link.
    for (StructItemChild& c : children)
        if (c.link.isEmpty()) c.link = caller.linkBetween(parentType, c.type, QStringLiteral("CHILD_LINKS"));
    // The field name comes from the first child alone, so the check for repeated children takes
    // all the children to share its key field and link. Without keys the name is empty, and the
    // lines come back without child keys.
    const QString childKeyField = zyl::IsArray(children.first().keys) && zyl::toArray(children.first().keys).count() > 0
                                      ? zyl::vbText(zyl::toArray(children.first().keys).at(zyl::toArray(children.first().keys).lbound()))
                                      : QString();
    const QList<ExistingLine> lines =
        existingLines(caller, parentType, parentKeys, parentValues, children.first().link, childKeyField);
    QStringList childKeys;
    for (const StructItemChild& c : children) {
        const QStringList values = zyl::IsArray(c.values) ? zyl::toArray(c.values).toStringList() : QStringList();
        // value(0) gives an empty string for a child without values, which keeps this list as long
        // as the children.
        childKeys << values.value(0);
    }
    if (!confirmChildrenAgain(caller, parentType, parentValues, lines, childKeys)) return false;
    QStringList used;
    for (const ExistingLine& line : lines) used << line.findNo;
    QList<ItemLinkRow> rows;
    for (const StructItemChild& c : children) {
        ItemLinkRow row{structDisplayValue(c.display, QStringLiteral("ITEM.ITEM_KEY")),
                        structDisplayValue(c.display, QStringLiteral("ITEM.ITEM_NAME")),
                        structDisplayValue(c.display, QStringLiteral("CHILD_LINKS.FIND_NO")),
                        structDisplayValue(c.display, QStringLiteral("CHILD_LINKS.QUANTITY"))};
        // A child without link data still needs something to be recognised by in the dialog, so
        // its label stands in for the key.
        if (row.key.isEmpty()) row.key = zylfunclink::labelOf(c.values);
        // With 10 and 20 in use, dropped rows numbered 10, 25 and blank become 30, 25 and 40: 10
        // is taken, 25 is free, and the last counts on from 30.
        if (row.findNo.trimmed().isEmpty() || used.contains(row.findNo.trimmed())) row.findNo = nextFindNumber(used);
        if (row.quantity.trimmed().isEmpty()) row.quantity = QStringLiteral("1");
        // Added at once, so that the next child in this loop is not offered the same number.
        used << row.findNo;
        rows << row;
    }
    const QStringList headers{caller.res(QStringLiteral("LBL_ITEM_KEY")), caller.res(QStringLiteral("LBL_ITEM_NAME")),
                              caller.res(QStringLiteral("LBL_FIND_NO")), caller.res(QStringLiteral("LBL_QUANTITY"))};
    // Kept outside the commit because the user may try several times: one line made in any try
    // makes the whole call True, even if the rest is given up.
    bool made = false;
    ItemLinkDialog dialog(caller.res(QStringLiteral("TTL_LINK_ITEMS_AS_CHILDREN")), headers, rows, QApplication::activeWindow());
    // Runs for each try from the dialog. It pairs the shown rows with the children by position,
    // sends them together, and returns the positions refused so that the dialog can keep those
    // rows.
    dialog.setCommit([&](const QList<ItemLinkRow>& shown) {
        QList<LinkToMake> links;
        for (int i = 0; i < children.size() && i < shown.size(); ++i) {
            const StructItemChild& c = children.at(i);
            LinkToMake l{parentType, parentKeys, parentValues, c.type, c.keys, c.values, c.link, {}, {}, zylfunclink::labelOf(c.values)};
            addLineValues(l, shown.at(i));
            links << l;
        }
        const zylfunclink::LinkOutcome outcome = zylfunclink::makeLinks(caller, links);
        m_lastResult = outcome.lastResult;
        made = made || outcome.made > 0;
        // The children are cut down to the refused ones in the same order, so that positions still
        // match in the next try. If B of A, B and C is refused, refusedAt holds 1, and B becomes
        // child 0 beside shown row 0. The new list is filled before the old one is replaced, since
        // the positions refer to the old one.
        QList<StructItemChild> left;
        for (int i : outcome.refusedAt) left << children.at(i);
        children = left;
        return outcome.refusedAt;
    });
    // The dialog's own result is not used: closing it after some lines were made must still report
    // True.
    dialog.exec();
    return made;
}

bool FuncStructItems::LinkMaterial(QVariant& childType) {
    const LinkCaller caller(m_caller);
    return linkMaterials(caller, structChildrenOf(caller, zyl::vbText(childType)));
}

// Works in two ways. Below a FORMULA the materials become lines with a find number and quantity
// the user confirms. Below another parent they are linked directly, without rows, dialog or
// attributes.
bool FuncStructItems::linkMaterials(const LinkCaller& caller, QList<StructItemChild> children) {
    const QString parentType = structParentType(caller);
    const QVariant parentKeys = caller.param(QStringLiteral("ARR_PARENT_KEYS"));
    const QVariant parentValues = caller.param(QStringLiteral("ARR_PARENT_VALUES"));
    if (children.isEmpty()) return false;
    const bool lines = parentType == QLatin1String("FORMULA");
    // Only children without a link type get one looked up, and the link suggested for the lookup
    // differs between formula lines and plain references.
    for (StructItemChild& c : children)
        if (c.link.isEmpty())
            c.link = caller.linkBetween(parentType, c.type, lines ? QStringLiteral("CHILD_LINKS") : QStringLiteral("REFERENCE_LINK"));
    QList<ItemLinkRow> rows;
    if (lines) {
        // The server is asked for find numbers only for a formula, and after the links are filled
        // in, because the query needs the first child's link.
        QStringList used = usedFindNumbers(caller, parentType, parentKeys, parentValues, children.first().link);
        for (const StructItemChild& c : children) {
            // Materials bring no find number of their own, so they are numbered in order: after a
            // highest line of 20, two materials get 30 and 40.
            ItemLinkRow row{zylfunclink::labelOf(c.values), c.unit, nextFindNumber(used), QStringLiteral("1")};
            used << row.findNo;
            rows << row;
        }
        const QStringList headers{caller.res(QStringLiteral("LBL_MATERIAL")), caller.res(QStringLiteral("LBL_UNIT")),
                                  caller.res(QStringLiteral("LBL_FIND_NO")), caller.res(QStringLiteral("LBL_QUANTITY"))};
        if (!askLines(caller, QStringLiteral("TTL_LINK_MATERIALS"), headers, rows)) return false;
    }
    QList<LinkToMake> links;
    for (int i = 0; i < children.size(); ++i) {
        const StructItemChild& c = children.at(i);
        LinkToMake l{parentType, parentKeys, parentValues, c.type, c.keys, c.values, c.link, {}, {}, zylfunclink::labelOf(c.values)};
        // rows is empty unless the parent is a formula, so this test also guards the index. For a
        // formula, the dialog must hand back one row per child in the same order.
        if (lines) addLineValues(l, rows.at(i));
        links << l;
    }
    return send(caller, links);
}

namespace {

// The fields of one CSV line ("" quoted fields may hold the separator and doubled quotes).
QStringList topDownFields(const QString& line, QChar separator) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            // The doubled quote must be tested before the single one, or its first half would end
            // the quoted part. The extra step skips its second half.
            if (ch == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                field += ch;
                ++i;
            } else if (ch == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == separator) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += ch;
        }
    }
    // The last field has no separator after it and is added here. Short lines are then filled up
    // to six fields, so that the callers can read positions 0 to 5 without checking the length.
    fields << field.trimmed();
    while (fields.size() < 6) fields << QString();
    return fields;
}

QString topDownObjects(const QString& key, const QString& revision, const QString& name) {
    QString xml = QStringLiteral("<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>") + zyl::xmlEncode(key) +
                  QStringLiteral("</ITEM.ITEM_KEY><ITEM.REVISION>") + zyl::xmlEncode(revision) + QStringLiteral("</ITEM.REVISION>");
    // The name element is left out when the row has none, so the request does not carry an empty
    // name.
    if (!name.isEmpty()) xml += QStringLiteral("<ITEM.ITEM_NAME>") + zyl::xmlEncode(name) + QStringLiteral("</ITEM.ITEM_NAME>");
    return xml + QStringLiteral("</IN_OBJECT></OBJECTS>");
}

}  // namespace

QList<QStringList> FuncStructItems::readTopDownRows(const QString& text) {
    QList<QStringList> rows;
    // The pair \r\n stands first in the pattern so that it counts as one break. Lines are cut
    // before quotes are looked at, so a quoted field cannot run over a line end.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QChar separator = QLatin1Char(',');
    // The first line with text decides the separator for the whole file. A semicolon must
    // outnumber the commas: 1;P-1;A;Bolt, M6 has three against one, so ";" is used, and a tie
    // keeps the comma.
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty()) {
            if (line.count(QLatin1Char(';')) > line.count(QLatin1Char(','))) separator = QLatin1Char(';');
            break;
        }
    bool first = true;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        const QStringList fields = topDownFields(line, separator);
        bool numeric = false;
        fields.at(0).toInt(&numeric);
        // Only the first line with text can be a heading. A later line without a numeric level is
        // kept, so that the load reports it as refused and does not drop it unseen.
        if (first && !numeric) {
            first = false;
            continue;  // the heading
        }
        first = false;
        rows << fields;
    }
    return rows;
}

// Loads the rows in file order, with one create and one link request per row. Nothing is rolled
// back: rows linked before a refusal stay linked, and the load goes on with the next row.
bool FuncStructItems::TopDownLoad() {
    const LinkCaller caller(m_caller);
    m_lastResult.clear();
    const QString path = zyl::dialogs().getOpenFileName(caller.res(QStringLiteral("TTL_TOP_DOWN_LOAD")), QString(),
                                                        QStringLiteral("CSV (*.csv);;* (*)"));
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        zyl::MsgBox(caller.res(QStringLiteral("MSG_TOP_DOWN_LOAD_UNREADABLE"), path), zyl::vb::Exclamation,
                    caller.res(QStringLiteral("TTL_TOP_DOWN_LOAD")));
        return false;
    }
    // At most 16 MiB of the file are read, and the text is taken as UTF-8.
    const QList<QStringList> rows = readTopDownRows(QString::fromUtf8(file.read(16 * 1024 * 1024)));
    const QString rootType = caller.spaceObject();
    const QVariant rootKeys = caller.rowKeys();
    const QVariant rootValues = caller.rowValues();
    // Shared by all items below the root. Its order, key then revision, must match the value
    // arrays built for the children and the entries put into parents.
    const QVariant itemKeys = zyl::vbArray(zyl::VbArray::fromStrings({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}));
    // The parent of each level: level 0 is the selected item; an empty entry, a refused row.
    QList<QStringList> parents{zylfunclink::valueArrays(rootValues).isEmpty() ? QStringList()
                                                                               : zyl::toArray(rootValues).toStringList()};
    QStringList done, refused;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& r = rows.at(i);
        // Numbers count the data rows from 1, without the heading and blank lines, so they can
        // differ from the line numbers in the file.
        const QString line = QString::number(i + 1) + QStringLiteral(" (") + r.at(1) + QLatin1Char(' ') + r.at(2) + QLatin1Char(')');
        bool numeric = false;
        const int level = r.at(0).toInt(&numeric);
        // Notes the reason and, if the level is usable, puts an empty entry at that level so that
        // rows below this one are refused too. With the root, P1 and C1 in parents, a refused
        // level 1 row leaves the root and an empty entry. A row with an unusable level leaves
        // parents as it was.
        auto refuse = [&](const QString& why) {
            refused << line + QStringLiteral(": ") + why;
            if (numeric && level >= 1 && level <= parents.size()) {
                parents = parents.mid(0, level);
                parents << QStringList();
            }
        };
        // A row may go at most one level deeper than the entries held. With only the root there,
        // size is 1, so level 1 passes and level 2 is refused.
        if (!numeric || level < 1 || level > parents.size() || r.at(1).isEmpty()) {
            refuse(caller.res(QStringLiteral("MSG_TOP_DOWN_LOAD_BAD_ROW")));
            continue;
        }
        const QStringList parent = parents.at(level - 1);
        // This also holds for the root: when the selected item has no values, its entry is empty
        // and the level 1 rows are refused here.
        if (parent.isEmpty()) {
            refuse(caller.res(QStringLiteral("MSG_TOP_DOWN_LOAD_PARENT_REFUSED")));
            continue;
        }
        const QString revision = r.at(2).isEmpty() ? QStringLiteral("A") : r.at(2);
        QString code, text;
        // A failed create normally ends the row, but a code starting with E-000402 lets it go on
        // to the link, so that the item can still be placed below its parent.
        if (!sendOne(caller, QStringLiteral("CreateObj"), topDownObjects(r.at(1), revision, r.at(3)), code, text) &&
            !code.startsWith(QLatin1String("E-000402"))) {
            refuse(text);
            continue;
        }
        // Level 1 hangs below the selected object, which has its own type and key fields. Deeper
        // rows hang below items loaded from this file.
        const QString parentType = level == 1 ? rootType : QStringLiteral("ITEM");
        const QVariant parentKeys = level == 1 ? rootKeys : itemKeys;
        const QString link = caller.linkBetween(parentType, QStringLiteral("ITEM"), QStringLiteral("CHILD_LINKS"));
        LinkToMake l{parentType, parentKeys, zyl::vbArray(zyl::VbArray::fromStrings(parent)), QStringLiteral("ITEM"), itemKeys,
                     zyl::vbArray(zyl::VbArray::fromStrings({r.at(1), revision})), link, {}, {}, r.at(1) + QLatin1Char(' ') + revision};
        // Without a find number in the row none is sent or worked out here, while a quantity goes
        // with each link, 1 when the row leaves it empty.
        if (!r.at(4).isEmpty()) {
            l.attrNames << link + QStringLiteral(".FIND_NO");
            l.attrValues << r.at(4);
        }
        l.attrNames << link + QStringLiteral(".QUANTITY");
        l.attrValues << (r.at(5).isEmpty() ? QStringLiteral("1") : r.at(5));
        const zylfunclink::LinkOutcome outcome = zylfunclink::makeLinks(caller, {l}, false, true);
        // One link is sent per call, so a count of 0 means that this row was refused.
        if (outcome.made == 0) {
            refuse(outcome.lastResult);
            continue;
        }
        done << line;
        // Cuts off the deeper levels and puts this row at its own. With the root, P1 and C1 held,
        // a level 1 row P2 leaves the root and P2, so a following level 2 row goes below P2 and
        // not P1.
        parents = parents.mid(0, level);
        parents << QStringList{r.at(1), revision};
    }
    // Holds the refused rows with their reasons, one per line, and is empty when all rows were
    // linked.
    m_lastResult = refused.join(QLatin1Char('\n'));
    QString report = caller.res(QStringLiteral("MSG_TOP_DOWN_LOAD_REPORT"), QString::number(done.size()), QString::number(refused.size()));
    if (!refused.isEmpty()) report += QLatin1Char('\n') + refused.join(QLatin1Char('\n'));
    zyl::MsgBox(report, refused.isEmpty() ? zyl::vb::Information : zyl::vb::Exclamation,
                caller.res(QStringLiteral("TTL_TOP_DOWN_LOAD")));
    return !done.isEmpty();
}

}  // namespace zylfuncstructitems

// Ties the component's name to a factory that makes a new object on each call, so that the last
// result of one is not shared with another.
void registerZylFuncStructItemsComponent() {
    zyl::registerComponent(QStringLiteral("zylfuncstructitems.IclsfuncstructItem"),
                           [] { return std::make_shared<zylfuncstructitems::FuncStructItems>(); });
}
