#pragma once
// Helpers of the end-to-end tests of the changing requests: request texts built by the
// client's request builder without sending them (the inner requests of a carrier), the
// argument tables of the fragment builders, and a carrier's reply read per method.

#include "ClientFixture.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

namespace e2e {

using NameValues = QList<QPair<QString, QString>>;

// A name/value table (rows: column 0 the name, column 1 the value), as the link and
// object builders take one.
QVariant nameValueTable(const NameValues& rows);
// An attribute table by columns (row 0 the names, row 1 the values), as
// getObjByKeysValuesAndArrayAsXml takes one.
QVariant attributeColumns(const NameValues& columns);

// A request text as the request builder writes it (with the connection's ConnectInfo), not sent.
QString builtRequest(const QString& method, const QString& objects, const QString& params = QString());

// One method response of a reply as the client judges it: its MethodID, result code and
// the description of its first message ("" without one).
struct MethodOutcome {
    QString methodId;
    QString resultCode;
    QString description;
    bool operator==(const MethodOutcome& o) const {
        return methodId == o.methodId && resultCode == o.resultCode && description == o.description;
    }
};
QList<MethodOutcome> methodOutcomes(const ClientReply& reply);
// The reply's own result code ("/Response/ResultCode"; the communication wrapper hands
// the first method's code instead of "WARNING").
QString envelopeCode(const ClientReply& reply);

inline void PrintTo(const MethodOutcome& o, std::ostream* os) {
    *os << '{' << o.methodId.toStdString() << ", " << o.resultCode.toStdString() << ", \"" << o.description.toStdString()
        << "\"}";
}

}  // namespace e2e
