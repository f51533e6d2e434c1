#pragma once
// The change of an engineering order's effective date, the operation
// `ChangeEOEffectiveDate(EO_ID, ROUTE_ID)` of the business-process plug-in
// "zylfuncbp.Iclsfuncbp" (its class forwards to changeEOEffectiveDate with its CallingClass).
//
// The date picker "zylDatePicker.IclsDatePicker" opens on the order's date (the calling
// workspace's current row, "EO.DATE_EFF_FROM"); the day chosen goes to the server with
// "ChangeEOEffectiveDate", the fragments written by the host's request builder
// (getChangeEffectiveDateEORequest) and sent through the workspace's communication wrapper.
// True when the server changed the date; False when the user kept the date (cancel) or the
// server refused, whose text is shown (critical icon).

#include <QObject>
#include <QString>

namespace zylfuncbp {

bool changeEOEffectiveDate(QObject* callingClass, QString& eoId, QString& routeId);

}  // namespace zylfuncbp
