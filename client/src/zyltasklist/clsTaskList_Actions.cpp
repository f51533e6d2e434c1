// The step actions of clsTaskList: the permission check, the common course of an action,
// approve's and cancel's preparations, the failure texts, reassignment and the current-task
// operations.

#include "clsTaskList.h"
#include "ObjectAs.h"
#include "IConnect.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Logging.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "Variant.h"
#include "clsCommWrapper2.h"
#include "clsObjDefWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"
#include "clsXmlWrapper.h"
#include "frmCancelReason.h"
#include "frmDoubleApprove.h"
#include "modEnvironment.h"
#include "modTaskList.h"

#include "IComm.h"
#include "Dispatch.h"

#include <QDialog>

namespace {

// Single point where the fragments built here escape their values. Pass it plain text only, since
// a value that has already been escaped would be escaped a second time.
QString encoded(const QString& value) { return zyl::xmlEncode(value); }

// The first message of the first method response of the last reply, if any.
ICommMessage* firstMethodMessage(clsCommWrapper2* comm) {
    // Each step of the walk may find nothing (no wrapper yet, no reply, a reply without method
    // responses or without messages), and each then gives null, which callers must test. The
    // collections count from 1, so item(1) is the first entry and is read only after Count() has
    // shown that there is one.
    if (!comm) return nullptr;
    const std::shared_ptr<QObject> responseObject = comm->Response();
    auto* response = qobject_cast<ICommResponse*>(responseObject.get());
    if (!response) return nullptr;
    const zyl::Collection methods = response->MethodResponses();
    if (methods.Count() < 1) return nullptr;
    auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1)));
    if (!method) return nullptr;
    const zyl::Collection messages = method->Messages();
    if (messages.Count() < 1) return nullptr;
    return qobject_cast<ICommMessage*>(zyl::toObject(messages.item(1)));
}

// Second object of reject and delegate. It matches the Fragment signature, so RunAction can call
// it inside its own try block; TaskObjects then places the result behind the task's IN_OBJECT.
QString userObject(const QString& user) {
    return QStringLiteral("<IN_OBJECT1 ID='USERS'><USERS.USER_NAME>") + encoded(user) +
           QStringLiteral("</USERS.USER_NAME></IN_OBJECT1>");
}

// Second object of ForwardEO: the step at which the order is to resume, under the same IN_OBJECT1
// name that userObject uses. A request therefore carries one or the other, as RunAction takes a
// single `second`.
QString resumeStepObject(const QString& step) {
    return QStringLiteral("<IN_OBJECT1 ID='EO_ROUTE_STEP'><EO_ROUTE_STEP.STEP_ID>") + encoded(step) +
           QStringLiteral("</EO_ROUTE_STEP.STEP_ID></IN_OBJECT1>");
}

// An empty text still gives a complete PARAMS element with an empty ACTIVITY_DESCRIPTION.
// CancelEOTask relies on this when no reason was asked for.
QString activityParams(const QString& text) {
    return QStringLiteral("<PARAMS><ACTIVITY_DESCRIPTION>") + encoded(text) + QStringLiteral("</ACTIVITY_DESCRIPTION></PARAMS>");
}

}  // namespace

// The fixed facts of one action, one static instance per public method. `code` selects the
// permission in CanDoAction and the follow-up in RunAction, `method` is both the server method and
// the prefix of error texts, and `raisesZero` tells whether the build stage is reported. The
// instances are filled by position and four of the fields have the same type, so exchanging
// success and failure would still compile.
struct clsTaskList::Action {
    qint32 code;
    qint32 notAllowed;
    const char* method;
    qint32 success;
    qint32 failure;
    bool raisesZero;
};

namespace {
using A = ProgressEventsName;
}

// Answers from the flags of the listed task, without a request to the server. Apart from the
// not-listed case it raises nothing itself: the caller turns false into the action's own
// not-allowed code.
bool clsTaskList::CanDoAction(const QString& strStepID, const QString& strEoID, const QString& strRouteID, qint32 code) {
    const QString key = clsTasksCollection::taskKey(strStepID, strEoID, strRouteID);
    // Tested before Item() so that a task that has left the list is reported with its own progress
    // code and does not end up in the catch below as a logged error.
    if (!m_tasks.ItemExist(key)) {
        RaiseProgressEvent(EnumTaskNotExist);
        return false;
    }
    try {
        const std::shared_ptr<clsTask> t = m_tasks.Item(key);
        switch (code) {
        case EnumApproveTask: return t->ActionApprove() != 0;
        case EnumRejectTask: return t->ActionReject() != 0;
        case EnumDelegateTask: return t->ActionDelegate() != 0;
        case EnumAcceptTask: return t->ActionPickUp() != 0;
        // The two mark flags are read crosswise: marking as read depends on MarkAsUnread, marking
        // as unread on MarkAsRead. Keep the pairing in mind when adding or renaming a case.
        case EnumMartAsRead: return zyl::CBool(t->MarkAsUnread());
        case EnumMarkAsUnRead: return zyl::CBool(t->MarkAsRead());
        case EnumReturnTask: return t->ActionPutBack() != 0;
        case EnumForwardEO: return t->ActionResumeRejectedEO() != 0;
        case EnumCancelEO: return t->ActionCancelRejectedEO() != 0;
        // A code without a case here is refused, so a new action needs its own case before its
        // method can get past the permission check.
        default: return false;
        }
    } catch (const std::exception& e) {
        // An error while reading the flags counts as a refusal: it goes to the log and the user
        // sees the action's not-allowed code.
        zyl::logSkippedStep(lcTaskList(), "clsTaskList:CanDoAction", QString::fromUtf8(e.what()));
        return false;
    }
}

// The identifiers and the second object's value are escaped once as they go into the
// fragment; values without markup characters give the same bytes as written unescaped.
QString clsTaskList::TaskObjects(const QString& strStepID, const QString& strEoID, const QString& strRouteID,
                                 const QString& second) {
    // The parameters come as step, order, route, but the elements are written as order, route,
    // step: for step 10, order E1 and route R1 the values appear as E1, R1, 10. `second` goes in
    // unescaped because it is finished markup whose value its Fragment has already escaped; an
    // empty one leaves the task as the single object.
    return QStringLiteral("<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>") + encoded(strEoID) +
           QStringLiteral("</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>") + encoded(strRouteID) +
           QStringLiteral("</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>") + encoded(strStepID) +
           QStringLiteral("</EO_USER_TASK.STEP_ID></IN_OBJECT>") + second + QStringLiteral("</OBJECTS>");
}

// The common course. An error anywhere after the permission check raises the failure code
// with a text naming the error, instead of ending the action silently. A refusal ("FAILED")
// of any action carries the first message's Description (with "@@@" and its Data when there
// is Data), as approve's does, where the outcome rule alone gives no text: a refused pick-up
// then says that another member took the task.
void clsTaskList::RunAction(const Action& action, const QString& strStepID, const QString& strEoID,
                            const QString& strRouteID, Fragment second, Fragment params, const QString& secondValue,
                            const QString& paramsValue, const QString& userName) {
    // The project of the task acted on (named in the reject's refusal), read before anything
    // can change the list.
    const QString key = clsTasksCollection::taskKey(strStepID, strEoID, strRouteID);
    // An unlisted task gives an empty project and does not stop the action; the permission check
    // belongs to the callers and is not repeated here.
    const QString project = m_tasks.ItemExist(key) ? m_tasks.Item(key)->ProjectID() : QString();
    try {
        // Stages are reported in a fixed order: build (for actions with raisesZero), send,
        // received, then success or failure. Listeners can follow the course by the codes alone.
        if (action.raisesZero) RaiseProgressEvent(EnumBuildTaskRequest);
        // A null `second` or `params` stands for an action without that part and gives an empty
        // string. The functions are called here and not by the action methods, so that an error in
        // them reaches the catch below.
        const QString request = BuildRequest(QString::fromLatin1(action.method),
                                             TaskObjects(strStepID, strEoID, strRouteID, second ? second(secondValue) : QString()),
                                             params ? params(paramsValue) : QString());
        QString resultCode;
        QVariant messages;
        RaiseProgressEvent(EnumSendTaskRequest);
        // Besides filling the code and messages, the call leaves its reply in m_comm, where the
        // failure texts below look for it. No other request may be sent between this line and the
        // building of the text.
        const QString response = SendTaskRequest(request, resultCode, messages);
        QString text;
        const bool ok = Succeeded(resultCode, messages, &text);
        // Chooses the failure text. Approve takes the first message for any failing code, reject
        // has its own text for FAILED, and the others take the first message for FAILED. A
        // delegate answered with ERROR and the message text "x" thus keeps "ERROR = [x]", while an
        // approve with the same reply has it replaced by the first message.
        if (!ok) {
            const QString code = resultCode.toUpper();
            if (action.code == EnumApproveTask)
                text = ApproveFailureText();
            else if (action.code == EnumRejectTask && code == QLatin1String("FAILED"))
                text = RejectFailureText(userName, project);
            else if (code == QLatin1String("FAILED"))
                text = ApproveFailureText();
            // Last resort when the choice above gave nothing, for example an approve whose reply
            // holds no message at all, so that the failure is not reported with an empty text if
            // the wrapper can describe it.
            if (text.isEmpty() && m_comm) text = m_comm->FailureDescription();
        }
        // Raised after the failure text is complete: a listener may send a request of its own, and
        // that could replace the reply the text is read from.
        RaiseProgressEvent(EnumRecievedTaskRequest);
        if (!ok) {
            RaiseProgressEvent(action.failure, text);
            return;
        }
        RaiseProgressEvent(action.success);
        // Success is announced before the list is brought up to date. Picking up and marking
        // refresh just the one task and then raise EnumRefreshTask here; approve, reject, return,
        // delegate, cancel and forward fall to the default and refresh the whole list.
        switch (action.code) {
        case EnumAcceptTask:
            RefreshTask(strStepID, strEoID, strRouteID, QString());
            RaiseProgressEvent(EnumRefreshTask);
            break;
        case EnumMartAsRead:
        case EnumMarkAsUnRead:
            // Unlike the pick-up, which passes an empty response, marking hands the reply it has
            // just received on to RefreshTask.
            RefreshTask(strStepID, strEoID, strRouteID, response);
            RaiseProgressEvent(EnumRefreshTask);
            break;
        default: Refresh(); break;
        }
    } catch (const std::exception& e) {
        // A VbError is reported by its description, any other exception by what(). The text gets
        // the method name in front, so an error "no connection" during a reject reads "StepReject:
        // no connection".
        const QString what = dynamic_cast<const zyl::VbError*>(&e) ? static_cast<const zyl::VbError&>(e).description()
                                                                   : QString::fromUtf8(e.what());
        qCWarning(lcTaskList).noquote() << "clsTaskList:" << action.method << what;
        RaiseProgressEvent(action.failure, QString::fromLatin1(action.method) + QStringLiteral(": ") + what);
    }
}

// The Description of the first message of the first method response, followed by "@@@" and
// its Data when there is Data; "" without one.
QString clsTaskList::ApproveFailureText() const {
    // Without a message the result is empty, which lets RunAction fall back to the wrapper's
    // description. The message belongs to the last reply, so call this before another request is
    // sent.
    ICommMessage* m = firstMethodMessage(m_comm.get());
    if (!m) return QString();
    const QString data = m->Data();
    // A Description "Locked" with Data "E1" gives "Locked@@@E1"; with empty Data it stays
    // "Locked", without the separator.
    return data.isEmpty() ? m->Description() : m->Description() + QStringLiteral("@@@") + data;
}

// The project named is that of the task rejected (not of whichever task the window has
// selected when the reply comes).
QString clsTaskList::RejectFailureText(const QString& userName, const QString& project) const {
    ICommMessage* m = firstMethodMessage(m_comm.get());
    if (!m) return QString();
    // This one code is compared exactly and gets a resource text naming the user and the project.
    // Any other message is treated as it is for the other actions, with Description and Data.
    if (m->Code() == QLatin1String("W-002013-WF-USER-NO-AUTH"))
        return modTaskList::ResText(QStringLiteral("LBL_USER_NOT_AUTH_TO_PROJECT"), {userName, project});
    return ApproveFailureText();
}

// The pattern shared by the simple actions: test the permission with the action's own code, raise
// notAllowed if it is refused, otherwise leave everything to RunAction. The last value of the
// table, false here, leaves out the build stage.
void clsTaskList::AcceptTask(const QString& s, const QString& e, const QString& r) {
    static const Action a{EnumAcceptTask, EnumAcceptIsNotAllow, "StepPickUp", EnumTaskAcceptSuccess, EnumTaskAcceptFailed, false};
    if (!CanDoAction(s, e, r, a.code)) return RaiseProgressEvent(a.notAllowed);
    RunAction(a, s, e, r);
}

// Asks the user nothing before sending. CanDoAction and RunAction both work from the code in the
// table, so the same value picks the permission flag and the single-task refresh.
void clsTaskList::MarkAsReadTask(const QString& s, const QString& e, const QString& r) {
    static const Action a{EnumMartAsRead, EnumMarkAsReadIsNotAllow, "StepMarkAsRead", EnumMarkAsReadSuccess, EnumMarkAsReadFailed, false};
    if (!CanDoAction(s, e, r, a.code)) return RaiseProgressEvent(a.notAllowed);
    RunAction(a, s, e, r);
}

void clsTaskList::MarkAsUnreadTask(const QString& s, const QString& e, const QString& r) {
    static const Action a{EnumMarkAsUnRead, EnumMarkAsUnReadIsNotAllow, "StepMarkAsUnread", EnumMarkAsUnReadSuccess, EnumMarkAsUnReadFailed, false};
    if (!CanDoAction(s, e, r, a.code)) return RaiseProgressEvent(a.notAllowed);
    RunAction(a, s, e, r);
}

// Counterpart of AcceptTask, with two differences: it reports the build stage, and it ends in a
// refresh of the whole list and not of the one task.
void clsTaskList::ReturnTask(const QString& s, const QString& e, const QString& r) {
    static const Action a{EnumReturnTask, EnumReturnIsNotAllow, "StepPutBack", EnumPutBackSuccess, EnumPutBackFailed, true};
    if (!CanDoAction(s, e, r, a.code)) return RaiseProgressEvent(a.notAllowed);
    RunAction(a, s, e, r);
}

// The permission is tested before any question, so the user is not asked to confirm something that
// would be refused anyway. When the user declines, the method returns without a success or failure
// code and nothing is sent.
void clsTaskList::ApproveTask(const QString& s, const QString& e, const QString& r) {
    static const Action a{EnumApproveTask, EnumApproveIsNotAllow, "StepApprove", EnumApproveSuccess, EnumApproveFailed, true};
    if (!CanDoAction(s, e, r, a.code)) return RaiseProgressEvent(a.notAllowed);
    try {
        // The double approval takes precedence: when it is required, the plain confirmation box is
        // not shown as well. With neither preference set the request goes out at once.
        if (IsDoubleApproveRequired()) {
            // The grid would be refilled here whatever the answer; without a window there is none.
            if (!ConfirmDoubleApprove(s, e)) return;
        } else if (IsApproveConfirmRequired()) {
            const QString text = modTaskList::ResText(QStringLiteral("LBL_CONFIRM_APPROVE_TASK"), {r, e});
            const QString title = modTaskList::ResText(QStringLiteral("TTL_APPROVE_TASK"), {r, e});
            // OK alone continues. Cancelling the box ends the approval before a request is built.
            if (zyl::dialogs().msgBox(text, zyl::vb::OKCancel, title) != zyl::vb::OK) return;
        }
    } catch (const std::exception& ex) {
        // These preparations run outside RunAction's error trap, so they need their own, which
        // raises the same failure code with the same "method: error" form of text.
        RaiseProgressEvent(a.failure, QStringLiteral("StepApprove: ") + QString::fromUtf8(ex.what()));
        return;
    }
    RunAction(a, s, e, r);
}

// The reason is asked when "WF_MANDATORY_COMMENTS" is yes in any letter case (deviation: the
// shipped server preferences write "YES", which compared with "Yes" exactly never asked for
// the reason); closing the reason dialog without OK ends
// the cancel and nothing is sent (the order would otherwise be cancelled, for good, without
// the reason the preferences require).
void clsTaskList::CancelEOTask(const QString& s, const QString& e, const QString& r) {
    static const Action a{EnumCancelEO, EnumCancelEOIsNotAllow, "StepFullReject", EnumCancelEOTaskSuccess, EnumCancelEOTaskFailed, true};
    if (!CanDoAction(s, e, r, a.code)) return RaiseProgressEvent(a.notAllowed);
    QString reason;
    try {
        clsObjDefWrapper2 objDef;
        const QString mandatory = objDef.getPrefValueByName(QStringLiteral("WF_MANDATORY_COMMENTS"));
        // When the preference has another value, no dialog appears and `reason` stays empty; the
        // cancel is then sent with an empty activity description.
        if (mandatory.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0) {
            frmCancelReason form;
            form.setEOID(e);
            // Leaves without a progress code, as a declined approval does: the user ended the
            // action, so it is not reported as failed.
            if (!form.ShowReason()) return;
            reason = form.Reason();
        }
    } catch (const std::exception& ex) {
        RaiseProgressEvent(a.failure, QStringLiteral("StepFullReject: ") + QString::fromUtf8(ex.what()));
        return;
    }
    // The request has no second object, so the empty string merely fills the place of secondValue;
    // the reason must come after it, as paramsValue. Exchanging the two would send an empty
    // description.
    RunAction(a, s, e, r, nullptr, &activityParams, QString(), reason);
}

void clsTaskList::RejectTask(const QString& s, const QString& e, const QString& r, const QString& strUserName,
                             const QString& strActivityDescription) {
    static const Action a{EnumRejectTask, EnumRejectIsNotAllow, "StepReject", EnumRejectSuccess, EnumRejectFailed, false};
    if (!CanDoAction(s, e, r, a.code)) return RaiseProgressEvent(a.notAllowed);
    // The user name is passed twice for two purposes: first as the value of the USERS object in
    // the request, last as the name shown when the server finds that user not authorized for the
    // project.
    RunAction(a, s, e, r, &userObject, &activityParams, strUserName, strActivityDescription, strUserName);
}

void clsTaskList::DelegateTask(const QString& s, const QString& e, const QString& r, const QString& strUserName) {
    static const Action a{EnumDelegateTask, EnumDelegateIsNotAllow, "StepDelegate", EnumDelegateSuccess, EnumDelegateFailed, false};
    if (!CanDoAction(s, e, r, a.code)) return RaiseProgressEvent(a.notAllowed);
    // The name goes into the request alone. The closing userName argument is left out because just
    // the reject's failure text uses it.
    RunAction(a, s, e, r, &userObject, nullptr, strUserName);
}

void clsTaskList::ForwardEO(const QString& s, const QString& e, const QString& r, const QString& strResumeStep) {
    static const Action a{EnumForwardEO, EnumForwardIsNotAllow, "StepResume", EnumForwardEOSuccess, EnumForwardEOFailed, false};
    if (!CanDoAction(s, e, r, a.code)) return RaiseProgressEvent(a.notAllowed);
    // The resume step becomes the value of the second object. It is separate from strStepID, which
    // still identifies the task being acted on.
    RunAction(a, s, e, r, &resumeStepObject, nullptr, strResumeStep);
}

// The mouse pointer is put back on every path, and an error is shown instead of
// leaving the caller with the hourglass.
void clsTaskList::ReplaceTaskUser(const QString& s, const QString& e, const QString& r, const QString& strRejectEO,
                                  const QString& strFromUser, const QString& strToUser) {
    ModGeneral::SetMousePointer(11);
    try {
        // A table of two rows and four columns: row 0 holds the field names, row 1 the values. The
        // two lists below must keep the same order, as the index alone ties a value to its name;
        // index 2, for instance, pairs EO_USER_TASK.STEP_ID with the step.
        zyl::VbArray table = zyl::VbArray::make2(0, 1, 0, 3);
        const QStringList names = {QStringLiteral("EO_USER_TASK.EO_ID"), QStringLiteral("EO_USER_TASK.ROUTE_ID"),
                                   QStringLiteral("EO_USER_TASK.STEP_ID"), QStringLiteral("EO_USER_TASK.REJECT_EO")};
        const QStringList values = {e, r, s, strRejectEO};
        for (int i = 0; i < 4; ++i) {
            table.set(0, i, names[i]);
            table.set(1, i, values[i]);
        }
        clsUtils utils;  // its fragments escape every value once
        const QString objects = utils.getReplaceUserRequest(zyl::vbArray(table));
        const QString params = utils.getReplaceUserParams(strFromUser, strToUser);
        clsRequestWrapper request;
        request.setobjects(objects);
        request.setparams(params);
        const QString text = request.buildrequest(QStringLiteral("ReplaceUserRequest"));
        QString resultCode;
        QVariant messages;
        // The returned text is not needed, because the refusals are read from the parsed response
        // in m_comm and resultCode decides about the refresh.
        SendTaskRequest(text, resultCode, messages);
        if (m_comm) {
            // The local shared_ptr keeps this response alive while the message boxes are open,
            // even if the wrapper takes on a newer one in the meantime.
            const std::shared_ptr<QObject> responseObject = m_comm->Response();
            if (auto* response = qobject_cast<ICommResponse*>(responseObject.get())) {
                const zyl::Collection methods = response->MethodResponses();
                // Goes through all method responses, counting from 1, and not just the first: a
                // reply with several refusals shows one box for each.
                for (int i = 1; i <= methods.Count(); ++i) {
                    auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(i)));
                    // Any code but a success is a refusal, shown with the server's text.
                    if (!method || clsCommWrapper2::IsSuccessCode(method->ResultCode())) continue;
                    zyl::MsgBox(clsCommWrapper2::FailureDescription(*method), zyl::vb::OKOnly | zyl::vb::Exclamation);
                }
            }
        }
        // Only a plain "OK" refreshes the list; a "WARNING" leaves it as it is (refusals are the
        // boxes above). The handing over is confirmed in one line: which step went to whom.
        if (resultCode.toUpper() == QLatin1String("OK")) {
            Refresh();
            emit DoneEvent(modTaskList::ResText(QStringLiteral("MSG_TASKLIST_REASSIGNED"), {s, e, strToUser}));
        }
    } catch (const std::exception& ex) {
        // The pointer is put back before the error box opens, so the box does not appear under the
        // hourglass. The call at the end then repeats it without effect and serves the path
        // without an error.
        ModGeneral::SetMousePointer(0);
        const zyl::VbError* vb = dynamic_cast<const zyl::VbError*>(&ex);
        // ShowCriticalError is given a VbError, so any other exception is wrapped in one that
        // carries its text and a general error number.
        ModGeneral::ShowCriticalError(vb ? *vb : zyl::VbError(zyl::err::InvalidProcedureCall, QString::fromUtf8(ex.what())),
                                      QStringLiteral("clsTaskList:ReplaceTaskUser"));
    }
    ModGeneral::SetMousePointer(0);
}

// Reads the preference from the file on each call, so a changed file counts at the next approval.
// A file that cannot be loaded, or an error while reading, counts as not required. The folder path
// is joined directly to the file name and must therefore end with a separator.
bool clsTaskList::IsDoubleApproveRequired() const {
    try {
        clsXmlWrapper prefs;
        QString err;
        if (!prefs.loadFile(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("prefs.xml"), err))
            return false;
        return prefs.getNodeValue(QStringLiteral("//Record[@CLASS_ID='*' and @PREF_NAME='TASK_APPROVE_DOUBLE']/@PREF_VALUE"))
                   .toUpper() == QLatin1String("YES");
    } catch (const std::exception& e) {
        zyl::logSkippedStep(lcTaskList(), "clsTaskList:IsDoubleApproveRequired", QString::fromUtf8(e.what()));
        return false;
    }
}

// Asked only when no double approval is required. The value comes from the user settings file, not
// from prefs.xml, and is compared exactly with "1"; a file that cannot be loaded means no
// confirmation box.
bool clsTaskList::IsApproveConfirmRequired() const {
    try {
        clsXmlWrapper prefs;
        QString err;
        if (!prefs.loadFile(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml"), err))
            return false;
        return prefs.getNodeValue(QStringLiteral("//CHK_APPROVE_TASK_CONFIRM/@VALUE")) == QLatin1String("1");
    } catch (const std::exception& e) {
        zyl::logSkippedStep(lcTaskList(), "clsTaskList:IsApproveConfirmRequired", QString::fromUtf8(e.what()));
        return false;
    }
}

// The user name comes from the connection component; the password is never read from it:
// the dialog has the server check the typed name and password ("VerifyCredentials"). The
// result word is "CANCEL" before the dialog opens, so closing it any other way than OK
// cancels the approval instead of reusing an earlier "OK".
bool clsTaskList::ConfirmDoubleApprove(const QString& strStepID, const QString& strEoID) {
    try {
        QString userName;
        {
            // The inner block releases the component before the dialog opens, so it is not held
            // while the user types.
            const std::shared_ptr<QObject> component = zyl::CreateObject(clsRequestWrapper::connectionProgId());
            const QString info =
                zyl::objectAs<IConnect>(component.get(), QStringLiteral("the connection component"))->ConnectInfo();
            // The opening tag is 11 characters long, hence the offset. With that tag at 0 and a
            // four-letter name, the closing tag is at 15, and mid(11, 4) gives the name. If either
            // tag is absent, or they stand in the wrong order, the name stays empty and the dialog
            // opens without one.
            const int start = info.indexOf(QLatin1String("<USER_NAME>"), 0, Qt::CaseInsensitive);
            const int end = info.indexOf(QLatin1String("</USER_NAME>"), 0, Qt::CaseInsensitive);
            if (start >= 0 && end > start) userName = info.mid(start + 11, end - start - 11);
        }
        m_doubleApproveResult = QStringLiteral("CANCEL");
        {
            // The form lives in its own block, so it is destroyed before any of the result boxes
            // below is shown. It receives this engine as its calling class, whose setters take the
            // result word and the user name.
            frmDoubleApprove form;
            form.setCallingClass(this);
            form.setCurrentUserName(userName);
            form.setEOID(strEoID);
            form.setStepID(strStepID);
            // Each attempt builds a fresh request, so nothing set for an earlier try is carried
            // over. Both typed values are escaped, because a password may well contain markup
            // characters.
            form.setVerifier([this](const QString& user, const QString& password) {
                clsRequestWrapper request;
                request.setobjects(QStringLiteral("<OBJECTS></OBJECTS>"));
                request.setparams(QStringLiteral("<PARAMS><USER_NAME>") + encoded(user) +
                                  QStringLiteral("</USER_NAME><PASSWORD>") + encoded(password) +
                                  QStringLiteral("</PASSWORD></PARAMS>"));
                QString resultCode;
                QVariant messages;
                SendTaskRequest(request.buildrequest(QStringLiteral("VerifyCredentials")), resultCode, messages);
                return clsCommWrapper2::IsSuccessCode(resultCode);
            });
            // Load follows the setters, so the names, identifiers and verifier are in place by
            // then; exec blocks until the dialog is closed.
            form.Load();
            form.exec();
        }
        // Works on a copy, so the word being tested stays the same while a box is open.
        const QString word = m_doubleApproveResult;
        const QString title = modTaskList::ResText(QStringLiteral("TITLE_TASKLIST_APPROVE_OPERATION_WANTNOT_PERFORMED"));
        const int style = zyl::vb::OKOnly | zyl::vb::Information;
        // "OK" is the one word that lets the approval go on. The known others show their reason
        // first, the mismatch naming the user from m_doubleApproveUserName; an unknown word ends
        // in false without a box.
        if (word == QLatin1String("OK")) return true;
        if (word == QLatin1String("CANCEL"))
            zyl::dialogs().msgBox(modTaskList::ResText(QStringLiteral("MSG_TASKLIST_APPROVE_OPERATION_CANCEL")), style, title);
        else if (word == QLatin1String("MISMATCH"))
            zyl::dialogs().msgBox(modTaskList::ResText(QStringLiteral("MSG_TASKLIST_APPROVE_OPERATION_MISMATCH"),
                                                       {m_doubleApproveUserName}),
                                  style, title);
        else if (word == QLatin1String("INVALID_PASSWORD"))
            zyl::dialogs().msgBox(modTaskList::ResText(QStringLiteral("MSG_TASKLIST_APPROVE_OPERATION_INVALID_PASSWORD")),
                                  style, title);
        else if (word == QLatin1String("EMPTY_USERNAME"))
            zyl::dialogs().msgBox(modTaskList::ResText(QStringLiteral("MSG_TASKLIST_APPROVE_OPERATION_EMPTY_USERNAME")),
                                  style, title);
        return false;
    } catch (const std::exception& e) {
        // An error here counts as not confirmed: it is logged, and ApproveTask stops before
        // sending.
        zyl::logSkippedStep(lcTaskList(), "clsTaskList:ConfirmDoubleApprove", QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- current-task operations ------------------------------------------------------------

namespace {
// Resolves the current task once and hands its identifiers to the action. The local shared_ptr
// keeps the task alive for the whole call, even when the action's own refresh drops it from the
// list. Without a current task there is a log entry but no progress code.
template <typename F>
void onCurrent(const clsTasksCollection& tasks, F f) {
    const std::shared_ptr<clsTask> t = tasks.CurrentTask();
    if (!t) {
        qCWarning(lcTaskList) << "clsTaskList: no current task for the action";
        return;
    }
    f(t->StepID(), t->EOID(), t->RouteID(), *t);
}
}  // namespace

// The lambda passes the identifiers on unchanged, so the permission check, questions and stages
// are those of ApproveTask; the other current-task methods work the same way.
void clsTaskList::ApproveCurrentTask() {
    onCurrent(m_tasks, [this](const QString& s, const QString& e, const QString& r, const clsTask&) { ApproveTask(s, e, r); });
}
void clsTaskList::AcceptCurrentTask() {
    onCurrent(m_tasks, [this](const QString& s, const QString& e, const QString& r, const clsTask&) { AcceptTask(s, e, r); });
}
void clsTaskList::MarkAsReadCurrentTask() {
    onCurrent(m_tasks, [this](const QString& s, const QString& e, const QString& r, const clsTask&) { MarkAsReadTask(s, e, r); });
}
void clsTaskList::MarkAsUnreadCurrentTask() {
    onCurrent(m_tasks, [this](const QString& s, const QString& e, const QString& r, const clsTask&) { MarkAsUnreadTask(s, e, r); });
}
void clsTaskList::ReturnCurrentTask() {
    onCurrent(m_tasks, [this](const QString& s, const QString& e, const QString& r, const clsTask&) { ReturnTask(s, e, r); });
}
void clsTaskList::CancelEOCurrentTask() {
    onCurrent(m_tasks, [this](const QString& s, const QString& e, const QString& r, const clsTask&) { CancelEOTask(s, e, r); });
}
// UserName and TaskDetails must already be in the parameter bag, which UpdateAddin fills.
// TaskDetails is sent as the activity description.
void clsTaskList::RejectCurrentTask() {
    onCurrent(m_tasks, [this](const QString& s, const QString& e, const QString& r, const clsTask&) {
        RejectTask(s, e, r, m_addins->UserName(), m_addins->TaskDetails());
    });
}
// Shares the bag's UserName with reject and reassign, so the value has to be set for this action
// before the call.
void clsTaskList::DelegateCurrentTask() {
    onCurrent(m_tasks, [this](const QString& s, const QString& e, const QString& r, const clsTask&) {
        DelegateTask(s, e, r, m_addins->UserName());
    });
}
// The bag's StepName is what goes into the request as the STEP_ID of the step to resume at.
void clsTaskList::ForwardEOCurrentTask() {
    onCurrent(m_tasks, [this](const QString& s, const QString& e, const QString& r, const clsTask&) {
        ForwardEO(s, e, r, m_addins->StepName());
    });
}
// The one current-task operation that needs more of the task than its identifiers: RejectEO comes
// from the task itself, while the bag gives CurrentUser as the user handing over and UserName as
// the one receiving.
void clsTaskList::ReassignCurrentTask() {
    onCurrent(m_tasks, [this](const QString& s, const QString& e, const QString& r, const clsTask& t) {
        ReplaceTaskUser(s, e, r, t.RejectEO(), m_addins->CurrentUser(), m_addins->UserName());
    });
}
