// The change of an engineering order's effective date.

#include "EoEffectiveDate.h"
#include "IHostServices.h"
#include "ICommWrapper.h"
#include "IRequest.h"

#include "IComm.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IDatePicker.h"
#include "Variant.h"
#include "VbError.h"

namespace zylfuncbp {

namespace {

// Asks the workspace's MainPane, by name, for the value under EO.DATE_EFF_FROM. Without a pane the
// result is empty, and the picker is then given an empty date.
QString eoDateOrderDate(QObject* workspace) {
    QObject* pane = zyl::toObject(zyl::GetProperty(workspace, QStringLiteral("MainPane")));
    if (!pane)
        return QString();
    QVariantList args{QStringLiteral("EO.DATE_EFF_FROM"), QString()};
    return zyl::vbText(zyl::CallByName(pane, QStringLiteral("getValueFromMainTreeByKey"), args));
}

// The text of the first message of the first method response, else of the reply's own.
QString eoDateRefusal(QObject* comm) {
    // The response is reached by name and then cast, so a missing or different object ends in an
    // empty text, which the caller takes as nothing to show.
    auto* response = dynamic_cast<ICommResponse*>(zyl::toObject(zyl::GetProperty(comm, QStringLiteral("Response"))));
    if (!response)
        return QString();
    // The collection counts from 1. A first method response without messages does not end the
    // search: the reply's own first message is used instead.
    const zyl::Collection methods = response->MethodResponses();
    if (methods.Count() >= 1)
        if (auto* first = dynamic_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))))
            if (first->MessageCount() > 0)
                return first->MessageText(1);
    return response->MessageCount() > 0 ? response->MessageText(1) : QString();
}

}  // namespace

// Nothing is built or sent until the picker has returned a new day. Both ids are copied into the
// argument list, so the caller's strings stay as they were.
bool changeEOEffectiveDate(QObject* callingClass, QString& eoId, QString& routeId) {
    if (!callingClass)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    const QString oldDate = eoDateOrderDate(callingClass);
    const std::shared_ptr<QObject> picker = zyl::CreateObject(QStringLiteral("zylDatePicker.IclsDatePicker"));
    IDatePicker& dates = zyl::datePicker(picker.get());
    dates.setShowForever(false);
    dates.setstrDatePicker(oldDate);
    const QString newDate = dates.ShowDatePicker();
    if (newDate.isEmpty() || newDate == oldDate)
        return false;  // cancelled, or the same day chosen
    QObject* host = zyl::PluginCaller(callingClass).host();
    const QVariant request = zyl::vbObject(zyl::hostRequest(host));
    // The fifth element is an output slot: the call returns the objects fragment and leaves the
    // params fragment in this slot, read below as build.value(4). Both must be set before
    // buildrequest.
    QVariantList build{eoId, routeId, oldDate, newDate, QString()};
    const QString objects = zyl::vbText(zyl::CallByName(request, QStringLiteral("getChangeEffectiveDateEORequest"), build));
    IclsRequest* builder = zyl::objectAs<IclsRequest>(zyl::toObject(request));
    builder->setobjects(objects);
    builder->setparams(zyl::vbText(build.value(4)));
    const QString text = builder->buildrequest(QStringLiteral("ChangeEOEffectiveDate"));
    QObject* comm = zyl::PluginCaller(callingClass).comm();
    // The list is a named variable because the send writes the result code back into its second
    // element.
    QVariantList send{text, QString(), QVariant()};
    SendRequestWith(*zyl::objectAs<IclsCommWrapper>(comm), send);
    const QString code = zyl::vbText(send.value(1)).toUpper();
    // A warning counts as a change made, and its text is not shown.
    if (code == QLatin1String("OK") || code == QLatin1String("WARNING"))
        return true;
    // The reason is taken from the same wrapper that sent the request. A refusal without any text
    // returns False with no box.
    const QString refusal = eoDateRefusal(comm);
    if (!refusal.isEmpty())
        zyl::MsgBox(refusal, zyl::vb::OKOnly | zyl::vb::Critical);
    return false;
}

}  // namespace zylfuncbp
