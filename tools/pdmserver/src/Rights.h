#pragma once
// The one rule of rights (docs/PROTOCOL.md, section 3.1), used by every method, carrier and
// query:
//   - reading: the object is visible in the session's project (owned there or authorised
//     to it; all of the user's projects when the session has none); a route step with its
//     order; a task by its own user (an administrator reads all) with its order. An object
//     the user may not read is answered exactly as one that does not exist, and rows the
//     user may not read are left out of every tree and list.
//   - writing (update, delete, revisions, links from it, attaching and locking it): the
//     object readable, and DESIGNER or MANAGER in the project that owns it (a step: its
//     order's project; a type without an owner project: the current project, or any of the
//     user's projects when the session has none); users (but one's own record), projects and
//     groups only by a GENERAL ADMINISTRATOR.
//   - the roles of an order: its RESPONSIBLE, and the users and groups of its steps, change
//     only by its author, its responsible or a GENERAL ADMINISTRATOR.

#include "Methods.h"

namespace pdm {

class Rights {
public:
    explicit Rights(MethodContext& ctx) : m_ctx(ctx), m_viewer(ctx.auth.viewer()) {}

    // ---- reading
    bool mayRead(const ObjRow& row) const;
    // The objects of the key (one revision, or every revision of a master) the user may read.
    QList<ObjRow> find(const ObjKey& key) const;
    // find(); none readable fails as for a missing object ("FAILED" "E-030407-OBJ-NOT_FOUND",
    // the sentence of MethodContext::notFound).
    QList<ObjRow> require(const ObjKey& key) const;
    // Whether a read through the key (the links of the object it names) may go on: the key
    // names nothing at all, or something the user may read. A revision that does not exist is
    // judged by its master, whose links (kept on the master: manufacturers, suppliers, …) every
    // revision named reaches: another project's master is not read through a made-up revision.
    bool mayReadThrough(const ObjKey& key) const;
    // A filter for ObjectStore::follow that keeps only the far objects the user may read, with
    // `also` on top.
    ObjectStore::ExtraFilter readable(const ObjectStore::ExtraFilter& also = {}) const;
    // Linked rows whose far object the user may not read are dropped.
    void keepReadable(QList<Linked>& rows) const;
    const Viewer& viewer() const { return m_viewer; }

    // ---- writing
    bool mayWrite(const ObjRow& row) const;
    // "FAILED" "W-002013-WF-USER-NO-AUTH" (or E-030407 for an object the user may not read).
    void requireWrite(const ObjRow& row) const;
    // Every revision of the key's master (a link kept on the master belongs to each): the right
    // to change each one ("FAILED" "W-002013-WF-USER-NO-AUTH").
    void requireWriteMaster(const ObjKey& key) const;
    // The right to create an object of the type in the current project.
    void requireCreate(const TypeDef& type) const;
    // The project whose right changing the object needs; empty for a type without one.
    QString ownerProject(const ObjRow& row) const;
    // The role fields among those an update changes (field indexes): "FAILED"
    // "W-002014-COMM-USER-NO-AUTH" unless the user is the order's author, its responsible or
    // a GENERAL ADMINISTRATOR.
    void requireRoles(const ObjRow& before, const QList<int>& changed) const;

private:
    [[noreturn]] void noRight(const QString& sentence) const;
    // The level that counts for changing: in `project`, or (none given) in the current
    // project, or the highest of the user's when the session has none.
    int level(const QString& project) const;

    MethodContext& m_ctx;
    Viewer m_viewer;
};

}  // namespace pdm
