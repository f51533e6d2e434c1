#pragma once
// The body of a multi-method carrier ("MultiMethodsRequest", "GeneralRequest"): the text of
// its RequestBody parameter, a sequence of request documents or of bare method texts (the
// Request tags removed), read into the methods it holds, in document order. A ConnectInfo
// inside it is ignored: the request's own one counts.

#include "Reply.h"
#include "Request.h"

#include <QList>

namespace pdm {

class CarrierBody {
public:
    // Reads the carrier's body. False, with the refusal ("ERROR"), when there is no body
    // (E-000003-REQ-MISSING_PART), when it is not a well-formed sequence of requests or
    // methods, holds a "&" that starts no reference, or holds another carrier
    // (E-000001-REQ-MALFORMED), nests deeper than the limit (E-000007-REQ-TOO_DEEP), holds
    // a character XML 1.0 forbids (E-000006-REQ-BAD_VALUE), holds no method
    // (E-000003-REQ-MISSING_PART) or more than `maxMethods` (E-000008-REQ-TOO_MANY_METHODS).
    bool read(const MethodCall& carrier, int maxMethods, Message* refusal);
    const QList<MethodCall>& methods() const { return m_methods; }

private:
    RequestDocument m_document;
    QList<MethodCall> m_methods;
};

}  // namespace pdm
