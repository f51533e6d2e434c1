// ctlWorkspace: the properties with behaviour of their own, and the Friend accessors that
// read the host.

#include "ctlWorkspace.h"
#include "IHostServices.h"

#include "clsTraceComm.h"

#include "clsSpaceXmlConfiguration.h"
#include "modSpaceRes.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "ResourceTexts.h"

namespace zylsp {

QObject* ctlWorkspace::requiredHost() const {
    if (!m_objHost)
        throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                           QStringLiteral("Object variable or With block variable not set (the workspace has no Host)"));
    return m_objHost.data();
}

QVariant ctlWorkspace::hostValue(const char* name) { return zyl::GetProperty(requiredHost(), QString::fromLatin1(name)); }

void ctlWorkspace::setHost(QObject* host) {
    m_objHost = host;
    if (host && !ModGeneral::SharedRes())
        ModGeneral::SetSharedRes(zyl::hostSharedRes(host));
}

void ctlWorkspace::setIsDirty(bool dirty) {
    // An attached workspace is never dirty: it is saved with the object it belongs to.
    m_bIsDirty = m_strSpaceType.contains(QLatin1String("ATTACHED")) ? false : dirty;
}

QString ctlWorkspace::CommClassID() {
    return configuration()->getDataSource();
}

bool ctlWorkspace::isCommunicationClass(const QString& progId) {
    return progId.compare(QLatin1String("zylsp.clsTraceComm"), Qt::CaseInsensitive) == 0;
}

// "DATASOURCE" comes from a space document that may have been received from someone else:
// only the communication classes this library knows are created (isCommunicationClass); any
// other identifier is refused and reported, and nothing is created, so a document cannot
// make the workspace start an arbitrary component.
QObject* ctlWorkspace::ZYLCommWrapper() {
    if (m_objCommWrapperRef)
        return m_objCommWrapperRef;
    if (m_objCommWrapper)
        return m_objCommWrapper.get();
    try {
        const QString classId = CommClassID();
        if (classId.isEmpty() || classId.compare(QLatin1String("zylcomm.XMLTransfer"), Qt::CaseInsensitive) == 0) {
            m_objCommWrapper = std::make_shared<clsCommWrapper2>();
        } else {
            if (!isCommunicationClass(classId))
                throw zyl::VbError(zyl::err::UserError,
                                   QStringLiteral("The data source \"%1\" of the workspace is no communication "
                                                  "component; it is not created.")
                                       .arg(classId));
            // The trace's class is this library's own: made here, as the library's other classes
            // know it (a copy from elsewhere would be another class to them).
            std::shared_ptr<QObject> created = classId.compare(QLatin1String("zylsp.clsTraceComm"), Qt::CaseInsensitive) == 0
                                                   ? std::make_shared<clsTraceComm>()
                                                   : zyl::CreateObject(classId);
            zyl::SetProperty(created.get(), QStringLiteral("KEY"), m_strKey);
            // The trace's class reads the key fields of the traced objects from this control.
            if (created->metaObject()->indexOfProperty("Workspace") >= 0)
                zyl::SetProperty(created.get(), QStringLiteral("Workspace"), zyl::vbObject(this));
            m_objCommWrapper = std::move(created);
        }
        return m_objCommWrapper.get();
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("ctlWorkspace:Get ZYLCommWrapper"));
        return nullptr;
    }
}

void ctlWorkspace::setZYLCommWrapper(QObject* wrapper) {
    m_objCommWrapper.reset();
    m_objCommWrapperRef = wrapper;
}

QVariant ctlWorkspace::cPcComm() {
    return zyl::GetProperty(ZYLCommWrapper(), QStringLiteral("Comm"));
}

QString ctlWorkspace::strResString(const QString& strResName) {
    const QVariant shared = hostValue("objSharedRes");
    return zyl::resText(shared, strResName);
}

QString ctlWorkspace::getSpaceVisibilityComponent(const QString& ComponentName) {
    return configuration()->getSpaceVisibilityComponent(ComponentName);
}

bool ctlWorkspace::spaceComponentShown(const QString& component) {
    const QString flag = getSpaceVisibilityComponent(component);
    if (flag.trimmed().isEmpty())
        return false;
    try {
        return zyl::CBool(flag);
    } catch (const zyl::VbError&) {
        return false;
    }
}

void ctlWorkspace::setEnableWorkSpace(bool enable) {
    ModGeneral::SetMousePointer(enable ? 0 : 11);
    setEnabled(enable);
}

// A saved workspace's caption is its file name without folder and without the text from
// its last "."; a name without "." is the caption whole.
QString ctlWorkspace::SpaceCaption() {
    if (m_bNewSpace)
        return strResString(m_strSpaceType) + m_strKey;
    const QString name = ModGeneral::GetFileName(m_strFileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString ctlWorkspace::spaceIconKey() const {
    if (m_strMainType == QLatin1String("STRUCTURE"))
        return QStringLiteral("ICO_STRUCTURE");
    if (m_strMainType == QLatin1String("COLLECTION"))
        return QStringLiteral("ICO_COLLECTION");
    if (m_strSpaceType == QLatin1String("MULTI_OBJECT_TREE"))
        return QStringLiteral("BMP_MOW");
    return QStringLiteral("ICO_COLLECTION");
}

QVariant ctlWorkspace::SpaceIcon() {
    return zyl::requireInterface<IRes>(hostValue("objSharedRes"), "the resources").ipicResIcon(spaceIconKey());
}

QString ctlWorkspace::UserName() {
    return zyl::CStr(hostValue("UserName"));
}

QObject* ctlWorkspace::myParent() const {
    return parent();
}

QString ctlWorkspace::UserType() {
    return zyl::CStr(hostValue("UserType"));
}

QString ctlWorkspace::ProjectID() {
    return zyl::hostProjectID(requiredHost());
}

QString ctlWorkspace::DBConnection() {
    return zyl::CStr(hostValue("DBConnoonection"));
}

QString ctlWorkspace::getLayout() {
    m_strLayout = configuration()->getLayout();
    return m_strLayout;
}

}  // namespace zylsp
