#pragma once
// What the server records of an object's life in its vault history ("VAULT_HISTORY", listed by
// "QueryObjectVaultHistory"): each revision's creation, check-out, check-in, release and
// obsolescence, and the events of the engineering orders it is attached to (the start, each
// answer along the route, the completion), each with the session's user, the day and the time.

#include "Methods.h"

#include <QString>

namespace pdm {

struct VaultEvent {
    QString action;     // "CREATE", "CHECK_OUT", "RELEASE", "EO_APPROVE", ... (the VAULT_ACTION list)
    QString checkType;  // the kind of check-out ("MAJOR", "MINOR"), of check-in, ...; "" for most
    QString revisionFrom;
    QString revisionTo;
    QString eoId;  // the order the event belongs to, "" for none
    QString comments;
};

// Whether the type keeps a vault history: the revisioned types with a status (items,
// documents, folders, materials, formulas).
bool hasVaultHistory(const TypeDef& type);

// One row after the last one of the object's key; nothing for a type without a vault history.
void recordVaultEvent(MethodContext& ctx, const TypeDef& type, const QString& key, const VaultEvent& event);

// The event of an order ("START", "APPROVE", "COMPLETE", ...; those that are no answer, such as
// a pick-up or a reassignment, are not recorded) on every object attached to the order, and to
// the step when one is named: one row each, as "EO_" + the event, the revision attached (the
// newest one where the attachment names the master), the order, and the step's name before
// the comment.
void recordOrderEvent(MethodContext& ctx, const QString& eo, const QString& stepId, const QString& stepName,
                      const QString& event, const QString& comments);

}  // namespace pdm
