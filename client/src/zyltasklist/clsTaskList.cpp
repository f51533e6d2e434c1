#include "clsTaskList.h"

#include "Logging.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "Variant.h"
#include "clsCommWrapper2.h"
#include "clsEvents.h"
#include "clsMainForm.h"
#include "clsRequestWrapper.h"
#include "clsTimer.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"
#include "modTaskList.h"

#include <QDir>

#include <limits>

namespace {

const QString kSettingsFile = QStringLiteral("zylTaskList.xml");

zyl::VbError asVbError(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e)) return *vb;
    return zyl::VbError(zyl::err::InvalidProcedureCall, QString::fromUtf8(e.what()));
}

// The attribute of the first node of that name anywhere in the document; 91 when the node
// is missing, 94 (Null) when the attribute is.
QString preferenceAttribute(const clsXmlWrapper& settings, const QString& node, const QString& attribute) {
    const zyl::XmlNode n = settings.selectSingleNode(QStringLiteral("//") + node);
    if (n.isNull())
        throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set: ") + node);
    const zyl::XmlNode a = n.getAttributeNode(attribute);
    if (a.isNull()) throw zyl::VbError(zyl::err::InvalidUseOfNull, QStringLiteral("Invalid use of Null: ") + node + '@' + attribute);
    return a.value();
}

}  // namespace

clsTaskList::clsTaskList(QObject* parent)
    : QObject(parent),
      m_settings(std::make_unique<clsXmlWrapper>()),
      m_responseXml(std::make_unique<clsXmlWrapper>()),
      m_addins(std::make_unique<clsAddins>()),
      m_events(std::make_unique<clsEvents>()) {
    m_events->setTaskList(this);
}

clsTaskList::~clsTaskList() { ReleaseAll(); }

QString clsTaskList::SettingsPath() {
    const QString folder = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(kSettingsFile, Qt::CaseInsensitive) == 0) return folder + name;
    return folder + kSettingsFile;
}

bool clsTaskList::LoadSettings() {
    QString err;
    const QString path = SettingsPath();
    if (m_settings->loadFile(path, err)) return true;
    qCWarning(lcTaskList).noquote() << "clsTaskList:LoadSettings: the task list stays silent:" << path << err;
    return false;
}

void clsTaskList::SaveSettings() { m_settings->saveFile(SettingsPath()); }

bool clsTaskList::load() {
    try {
        if (m_released || !LoadSettings()) return false;
        m_refreshTimer = std::make_unique<clsTimer>();
        m_markReadTimer = std::make_unique<clsTimer>();
        connect(m_refreshTimer.get(), &clsTimer::Timer, this, &clsTaskList::RefreshTimerTick);
        connect(m_markReadTimer.get(), &clsTimer::Timer, this, [this] { m_markReadElapsed = true; });
        GetPrefernces();
        return true;
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(asVbError(e), QStringLiteral("clsTaskList:load"));
        return false;
    }
}

// Both millisecond products are worked out before either timer changes: an interval too
// long for the 32-bit timer leaves both timers as they were (the product of the second
// interval is no longer checked after the first timer has changed).
void clsTaskList::GetPrefernces() {
    try {
        if (!m_refreshTimer || !m_markReadTimer) return;
        const qint64 refresh = modTaskList::ToLong(preferenceAttribute(*m_settings, QStringLiteral("REFRESH_LIST_EVERY"), QStringLiteral("Interval")));
        const qint64 markRead = modTaskList::ToLong(preferenceAttribute(*m_settings, QStringLiteral("MARK_AS_READ_AFTER"), QStringLiteral("Interval")));
        const bool wordWrap = zyl::CBool(preferenceAttribute(*m_settings, QStringLiteral("WORDWRAP"), QStringLiteral("Active")));
        m_wordWrap = wordWrap;
        const qint64 refreshMs = refresh * 1000;
        const qint64 markReadMs = markRead * 1000;
        for (qint64 ms : {refreshMs, markReadMs})
            if (ms < std::numeric_limits<qint32>::min() || ms > std::numeric_limits<qint32>::max())
                throw zyl::VbError(zyl::err::Overflow, QStringLiteral("Overflow"));
        m_refreshTimer->setInterval(qint32(refreshMs));
        m_markReadTimer->setInterval(qint32(markReadMs));
        m_refreshTimer->setEnabled(m_refreshTimer->Interval() != 0);
        m_markReadTimer->setEnabled(false);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(asVbError(e), QStringLiteral("clsTaskList:GetPrefernces"));
    }
}

void clsTaskList::Visible(bool bVisible) {
    try {
        if (m_released) return;
        if (!m_mainForm) {
            m_mainForm = std::make_unique<clsMainForm>();
            m_mainForm->setEvents(m_events.get());
            m_events->setMainForm(m_mainForm.get());
        }
        m_mainForm->ShowForm(bVisible, this);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(asVbError(e), QStringLiteral("clsTaskList:Visible"));
    }
}

clsCommWrapper2* clsTaskList::ZYLCommWrapper() {
    if (!m_comm && !m_released) m_comm = std::make_unique<clsCommWrapper2>();
    return m_comm.get();
}

bool clsTaskList::Succeeded(const QString& resultCode, const QVariant& messages, QString* text) {
    const QString code = resultCode.toUpper();
    if (clsCommWrapper2::IsSuccessCode(code)) return true;
    if (code == QLatin1String("ERROR") && messages.typeId() == QMetaType::QString)
        *text = QStringLiteral("ERROR = [") + messages.toString() + QStringLiteral("]");
    return false;
}

QString clsTaskList::BuildRequest(const QString& method, const QString& objects, const QString& params) {
    clsRequestWrapper request;
    request.setobjects(objects);
    if (!params.isNull()) request.setparams(params);
    return request.buildrequest(method);
}

QString clsTaskList::SendTaskRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages) {
    clsCommWrapper2* comm = ZYLCommWrapper();
    if (!comm) return QString();
    return comm->SendRequest(strRequest, strResultCode, arrMessages, QString());
}

// A reply is parsed rather than searched for the letters "null": only a DeResult that is
// exactly "null", or a reply without a TASKS element, lists nothing, so a task described
// "nullify old drawing" is listed. A TASK element that cannot be read (or a second task
// with the same identifiers) is skipped and logged, the first such failure is shown once
// through MessageEvent, and the listing goes on with the next element.
void clsTaskList::GetTasks() {
    try {
        clsCommWrapper2* comm = ZYLCommWrapper();
        if (!comm) return;
        const QString request = BuildRequest(QStringLiteral("QueryToDoList"),
                                             QStringLiteral("<OBJECTS><OBJECT1 ID='EO_USER_TASK'/></OBJECTS>"));
        QString resultCode;
        QVariant messages;
        const QString response = comm->SendRequest(request, resultCode, messages, QString());
        QString text;
        if (!Succeeded(resultCode, messages, &text)) {
            RaiseProgressEvent(EnumGetTasksFailed, text);
            return;
        }
        QString err;
        m_responseXml->loadXml(QString(response).replace(QStringLiteral("\r\n"), QStringLiteral(" ")), err);
        const zyl::XmlNode tasks = m_responseXml->selectSingleNode(QStringLiteral("//TASKS"));
        if (!tasks.isNull()) {
            QString firstFailure;
            for (const zyl::XmlNode& node : tasks.elementChildren()) {
                try {
                    m_tasks.AddFromNode(node);
                } catch (const zyl::VbError& e) {
                    zyl::logSkippedStep(lcTaskList(), "clsTaskList:GetTasks", QStringLiteral("a task: ") + e.description());
                    if (firstFailure.isEmpty()) firstFailure = e.description();
                }
            }
            if (!firstFailure.isEmpty()) emit MessageEvent(firstFailure);
        }
        RaiseProgressEvent(EnumTasksLoaded);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(asVbError(e), QStringLiteral("clsTaskList:GetTasks"));
    }
}

void clsTaskList::Refresh() {
    try {
        if (m_released) return;
        RaiseProgressEvent(EnumStartRefrshTaskList);
        RemoveAll();
        GetTasks();
        if (m_refreshTimer && m_refreshTimer->Interval() > 0) {
            m_refreshTimer->setEnabled(false);
            m_refreshTimer->setEnabled(true);
        }
        // The count towards marking the chosen task as read starts again, its flag too (not
        // the timer alone): the refill that follows moves the grid's selection, which is no
        // user leaving a task he read. With the flag still set the refill's first row change
        // marked as read the task held as current from before the list was read again (a step
        // redone is a new, unread task of the same keys) and wrote its row into whatever row the
        // refill had at that place: the grid then showed the task unread that the list and the
        // server held read, with Mark as Read enabled and doing nothing. The task still chosen
        // after the refill starts its own count (the tool-state update).
        if (m_markReadTimer) m_markReadTimer->setEnabled(false);
        m_markReadElapsed = false;
        RaiseProgressEvent(EnumRefreshTasks);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(asVbError(e), QStringLiteral("clsTaskList:Refresh"));
    }
}

void clsTaskList::RefreshTimerTick() { Refresh(); }

// The identifiers are escaped once as they go into the request. The reply is read before
// the listed task is removed: a reply without a task (no TASKS element, or one whose task
// cannot be read) keeps the listed task and reports 45.
void clsTaskList::RefreshTask(const QString& strStepID, const QString& strEoID, const QString& strRouteID,
                              const QString& strResponse) {
    try {
        if (m_released) return;
        QString response = strResponse;
        if (response.isEmpty()) {
            RaiseProgressEvent(EnumBuildRequestRefreshTask);
            const clsXmlWrapper x;
            const QString objects = QStringLiteral("<OBJECTS><OUT_OBJECT ID='EO_USER_TASK'/><IN_OBJECT ID='EO_USER_TASK'>") +
                                    QStringLiteral("<EO_USER_TASK.EO_ID>") + x.xmlEncode(strEoID) +
                                    QStringLiteral("</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>") + x.xmlEncode(strRouteID) +
                                    QStringLiteral("</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>") + x.xmlEncode(strStepID) +
                                    QStringLiteral("</EO_USER_TASK.STEP_ID></IN_OBJECT></OBJECTS>");
            const QString request = BuildRequest(QStringLiteral("RefreshTask"), objects);
            QString resultCode;
            QVariant messages;
            RaiseProgressEvent(EnumSendTaskRequest);
            response = SendTaskRequest(request, resultCode, messages);
            RaiseProgressEvent(EnumRecievedTaskRequest);
            QString ignored;
            if (!Succeeded(resultCode, messages, &ignored)) {
                RaiseProgressEvent(EnumRefreshTaskFailed);
                return;
            }
        }
        RaiseProgressEvent(EnumRefreshTaskSuccess);
        if (!m_tasks.ItemExist(clsTasksCollection::taskKey(strStepID, strEoID, strRouteID))) {
            RaiseProgressEvent(EnumTaskNotExist);
            return;
        }
        QString err;
        m_responseXml->loadXml(response, err);
        const zyl::XmlNode tasks = m_responseXml->selectSingleNode(QStringLiteral("//TASKS"));
        const QList<zyl::XmlNode> children = tasks.isNull() ? QList<zyl::XmlNode>() : tasks.elementChildren();
        if (children.isEmpty()) {
            RaiseProgressEvent(EnumRefreshTaskFailed);
            return;
        }
        clsTask check;
        check.LoadFromNode(children.first());  // a task that cannot be read leaves the listed one
        Remove(strStepID, strEoID, strRouteID);
        m_tasks.AddFromNode(children.first());
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(asVbError(e), QStringLiteral("clsTaskList:RefreshTask"));
    }
}

void clsTaskList::Remove(const QString& strStepID, const QString& strEoID, const QString& strRouteID) {
    try {
        m_tasks.Remove(strStepID, strEoID, strRouteID);
        RaiseProgressEvent(EnumRemoveTaskFromCollection);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(asVbError(e), QStringLiteral("clsTaskList:Remove"));
    }
}

void clsTaskList::RemoveAll() {
    try {
        m_tasks.RemoveAll();
        RaiseProgressEvent(EnumRemoveAllTasksFromCollection);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(asVbError(e), QStringLiteral("clsTaskList:RemoveAll"));
    }
}

void clsTaskList::RaiseProgressEvent(qint32 code, const QVariant& message) {
    try {
        emit PrograssEvent(code);
        if (message.typeId() == QMetaType::QString && !message.toString().trimmed().isEmpty())
            emit MessageEvent(message.toString());
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(asVbError(e), QStringLiteral("clsTaskList:RaiseProgressEvent"));
    }
}

void clsTaskList::ReleaseAll() {
    if (m_released) return;
    m_released = true;
    m_tasks.RemoveAll();
    m_tasks.SetCurrentTask(QString());
    if (m_refreshTimer) m_refreshTimer->setEnabled(false);
    if (m_markReadTimer) m_markReadTimer->setEnabled(false);
    if (m_mainForm) {
        // The window goes first: it still reads the settings and the tasks as it closes.
        m_mainForm->CloseForm();
        m_mainForm.release()->deleteLater();
    }
    m_refreshTimer.reset();
    m_markReadTimer.reset();
    m_responseXml = std::make_unique<clsXmlWrapper>();
    m_settings = std::make_unique<clsXmlWrapper>();
    m_comm.reset();
    m_events.reset();
    m_owner = nullptr;
    m_addins = std::make_unique<clsAddins>();
}

qint16 clsTaskList::TasksCount() const { return qint16(qMin(m_tasks.Count(), qint32(32767))); }

QString clsTaskList::TaskProject() const {
    const std::shared_ptr<clsTask> current = m_tasks.CurrentTask();
    return current ? current->ProjectID() : QString();
}

void clsTaskList::SetCurrentTask(const QString& key) { m_tasks.SetCurrentTask(key); }

qint16 clsTaskList::AreaPercent() const {
    return zyl::CInt(m_settings->selectSingleNode(QStringLiteral("//AREA_PERCENT")).text());
}

QString clsTaskList::DataSource() const { return m_settings->getNodeValue(QStringLiteral("//TASK_LIST/DATASOURCE")); }

void clsTaskList::setDataSource(const QString& value) {
    zyl::XmlNode node = m_settings->selectSingleNode(QStringLiteral("//TASK_LIST/DATASOURCE"));
    if (node.isNull())
        throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    node.setText(value);
}
