#pragma once
// A revision changes only while it is in work (docs/PROTOCOL.md, section 3.2): once it is
// released, under change or obsolete, its links, and the records a document keeps (its
// files, hard copies and mark-ups), change only through a new revision (a check-out). One
// rule, used by every method that writes a link or such a record:
//   - a link is created, changed or removed only when its "from" end is in work: the
//     revision named, or every revision of a master end (a link kept on the master, such as
//     a manufacturer or a keyword, belongs to no revision and is not held by this rule, and
//     nor are an item's providers: its subcontractors, like its manufacturers and suppliers,
//     say where the item comes from, not what it is, and change while it stays released);
//   - a record a document keeps is changed or deleted only when every document revision
//     that keeps it is in work (a mark-up of a file: the documents of that file);
//   - an object is deleted only when no revision out of work links to it (deleting it would
//     remove that link).
// A revision is in work when its STATUS is UNDEFINED; types without a status are not held.
// The refusals: "FAILED" "E-010061-STRUCT-PARENT_NOT_WIP" for a structure line,
// "E-010062-DOC-NOT_WIP" for a document's links and records, "E-000405-TRANS-NOT_EDITABLE"
// for the links of any other revision.

#include "Methods.h"

namespace pdm {

class WorkRule {
public:
    explicit WorkRule(MethodContext& ctx) : m_ctx(ctx) {}

    // The links of `link` from this end change: the end's revisions (every revision of a
    // master) must be in work, and a record a document keeps must be changeable.
    void requireLinksChangeable(const LinkDef& link, const ObjKey& fromEnd);
    // A record a document keeps (FILE, HARD_COPY, MARKUP_FILE) changes or goes: every
    // document revision keeping it must be in work. Other types pass.
    void requireRecordChangeable(const ObjRow& record);
    // The object (`everyRevision`: its master, every revision going) is deleted: no link to
    // it may come from a revision out of work.
    void requireNoLinkFromFrozen(const ObjRow& row, bool everyRevision);

    // Whether the type is one of the records documents keep.
    static bool keptByDocuments(const TypeDef& type);
    // Whether the link is one of an item's providers kept on its revision (subcontractors).
    static bool providerLink(const LinkDef& link);

private:
    void requireInWork(const ObjRow& row, const LinkDef* link);
    // The records' keepers: the objects at the "from" end of the links that lead to it.
    QList<ObjRow> keepers(const ObjRow& record);
    // The "from" ends of the stored links of `link` to the row (to that revision, or, with
    // `everyRevision`, to it or its master).
    QList<ObjKey> fromEnds(const LinkDef& link, const ObjRow& row, bool everyRevision);

    MethodContext& m_ctx;
    int m_depth = 0;  // keepers of keepers (a mark-up's file): bounded
};

}  // namespace pdm
