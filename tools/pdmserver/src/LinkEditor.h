#pragma once
// Changing links: the link a change request names (CHILD_OBJECT, PARENT_OBJECT and LINK1
// of its objects fragment), the stored links that match it, and creating, changing and
// removing them. Every link-changing method matches links through `matching`, so a link is
// found alike whichever method names it.

#include "Methods.h"

#include <QList>
#include <QPair>
#include <QString>

namespace pdm {

// A link as a change request names it.
struct LinkTarget {
    const LinkDef* def = nullptr;
    QString wireId;  // the LINK1 ID as sent
    ObjKey from;     // the link's "from" end (the parent of a structure line)
    ObjKey to;
    // The attributes given, in request order: attribute index, value in stored form
    // (empty ones too). An attribute given twice counts once, with its last value.
    QList<QPair<int, QString>> attrs;

    QString attrName(int index) const { return def->attrs[index].name; }
};

class LinkEditor {
public:
    explicit LinkEditor(MethodContext& ctx) : m_ctx(ctx) {}

    // Reads the link of the objects fragment. The link id is a link of the schema (the
    // PARENT_OBJECT then is its "from" end), its name seen from the other end ("PARENT_LINKS":
    // the PARENT_OBJECT is the "to" end, so the where-used row in CHILD_OBJECT is the
    // structure parent), or the literal "REFERENCE_LINK" (the one reference link between the
    // two types). Refuses, with "ERROR", an end of no known type or without keys
    // (E-000003-REQ-MISSING_PART), a link id the schema does not know or one that does not
    // join the two types (E-000012-REQ-UNKNOWN_LINK), an attribute the link does not have
    // (E-000013-REQ-UNKNOWN_FIELD) and a date or number that cannot be read
    // (E-000006-REQ-BAD_VALUE).
    LinkTarget read();
    // The link between two ends already read, named by a link element (LINK1, REF_LINK) as
    // read() names it, with the same refusals.
    LinkTarget target(const ObjKey& child, const ObjKey& parent, const pugi::xml_node& linkNode);

    // The stored links between the two ends that hold these attribute values (index, stored
    // value). An end given with all its keys matches a link stored on its master as well,
    // one given with its first key only matches the links of every revision; the child of a
    // structure line is matched by its first key (lines lead to the child's master).
    QList<LinkRow> matching(const LinkTarget& target, const QList<QPair<int, QString>>& attrs);

    // The user's right to change the links of the "from" end (as for changing that object;
    // a link kept on a master: every revision of it); both ends must be objects the user may
    // read (E-030407-OBJ-NOT_FOUND otherwise, as for a missing one). An affected item needs
    // the right to change the item as well.
    void requireChangeRight(const LinkTarget& target);
    // A link changes only while its "from" end is in work (WorkRule): a structure line under
    // a work-in-progress parent revision ("FAILED" "E-010061-STRUCT-PARENT_NOT_WIP").
    void requireWorkInProgress(const LinkRow& line);
    // An object the method made itself (a new file is read through the document that keeps
    // it, which the link about to be made gives it): an end of a link to create that needs
    // to exist, not to be readable yet.
    void madeHere(const ObjKey& key) { m_madeHere << key; }

    // "DeleteLinkWithoutConnection": removes the links that match the ends and every
    // attribute given with a value; "FAILED" "E-030409-LINK-NOT_FOUND" when none does.
    void remove(const LinkTarget& target);
    // "CreateLinkWithoutConnection": adds the link with the attributes given; the same link
    // again (the same ends and the same values of the link's unique attributes) is
    // "ERROR" "S-040201-LINK-EXISTS".
    // Structure lines are made only under a work-in-progress parent ("FAILED"
    // "E-010061-STRUCT-PARENT_NOT_WIP"), at a find number not taken below it ("FAILED"
    // "E-010063-STRUCT-FIND_NO_TAKEN") and never making an object its own part ("FAILED"
    // "E-010064-STRUCT-CYCLE"). An attachment to an engineering order ("RELATED_" + type from
    // an EO) is refused for a completed order ("FAILED" "W-002015-WF-EO-COMP") and for an
    // object another open order holds locked ("FAILED" "W-000529-WFKF-LOCK-OBJ"); its
    // LOCK_TYPE is "Unlocked" when none is given. Returns the link as stored.
    LinkTarget create(LinkTarget target);
    // "UpdateLinkWithoutConnection": writes the other attributes given into the link found by
    // its ends and its identity attributes; "FAILED" "E-030409-LINK-NOT_FOUND" when none.
    // A structure line is found by its parent revision, the child's master and its old find
    // number; a new find number comes as the parameter NEW_FIND_NO ("FAILED"
    // "E-010063-STRUCT-FIND_NO_TAKEN" when another line of the parent has it), and a quantity
    // must be a positive number ("ERROR" "E-000006-REQ-BAD_VALUE").
    void update(const LinkTarget& target);

private:
    static QString keptValue(const FieldDef& attr);
    void requireMasterRight(const LinkRow& link);
    void requireServerValues(const LinkTarget& target, const QList<LinkRow>& rows);
    // Removes (newFindNo null) or moves to a new find number the local alternates of a line.
    void lineAlternates(const LinkRow& line, const QString* newFindNo);
    // The supplier links of a manufacturer part follow its new part number.
    void partSuppliers(const LinkRow& manufacturer, const QString& newMpn);
    void requireFreeFindNumber(const LinkTarget& target);
    void requireNoCycle(const LinkTarget& target);
    void requireOpenOrder(const LinkTarget& target);
    void requireUnlockedElsewhere(const LinkTarget& target);
    [[noreturn]] void notFound(const LinkTarget& target, const QList<QPair<int, QString>>& attrs);
    void requirePositiveQuantity(const LinkTarget& target, int index, const QString& value);
    void requireFreeFindNo(const LinkTarget& target, const QList<LinkRow>& lines, int findIndex, const QString& findNo);
    QList<QPair<int, QString>> givenValues(const LinkTarget& target, const QStringList& names, bool required);

    MethodContext& m_ctx;
    QList<ObjKey> m_madeHere;
};

}  // namespace pdm
