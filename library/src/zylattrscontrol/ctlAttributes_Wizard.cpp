// ctlAttributes as a wizard page: the shared buffer, the page's object, and its step in the
// steps document "STEPS_DATA".

#include "ctlAttributes.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "ModGeneral.h"
#include "clsAttributes.h"
#include "clsUtils.h"
#include "clsXmlWrapper.h"

#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QLineEdit>

void ctlAttributes::wizardPageInit(zyl::Collection& Buffer, const QVariant& Xmlsection) {
    try {
        setBuffer(Buffer);  // the wizard's own collection: what the page writes, the host sees
        Init();
        m_objectState = Create;
        const zyl::XmlNode section = Xmlsection.value<zyl::XmlNode>();
        if (section.isNull()) return;
        readPageKey(section);
        const zyl::XmlNode typeNode = section.selectSingleNode(QStringLiteral("OBJECT_TYPE"));
        if (typeNode.isNull())
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The page section names no OBJECT_TYPE"));
        m_objectType = typeNode.text();
        QObject* definitions = objDef();
        m_objectKeys = definitions ? zyl::objectAs<IObjectDefinitions>(definitions)->getObjectKeys(m_objectType)
                                   : QVariant();
        m_objectValues = GetValuesFromBuffer(m_objectType == QLatin1String("FILE") ? QStringLiteral("DROPPED_OBJECT_VALUES")
                                                                                   : QStringLiteral("OBJECT_VALUES"));
        if (m_objectType.isEmpty() || !zyl::IsArray(m_objectKeys)) {
            Clear();
            return;
        }
        m_defaultId = zyl::vbText(GetValuesFromBuffer(QStringLiteral("ID")));
        const QString mode = zyl::vbText(GetValuesFromBuffer(QStringLiteral("Mode_UI")));
        if (!mode.isEmpty()) m_modeUI = mode;
        if (!m_attributes) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The control is not initialised"));
        m_attributes->LoadAttributesGrid();
        m_gridLoaded = true;
        // A new object is set up: its starting values are the unedited rows.
        m_arrOrigGridData = QVariant();
        if (zyl::IsArray(m_objectValues)) setarrGridData(m_objectValues);
        m_txtMsg->hide();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlAttributes:wizardPageInit "));
    }
}

void ctlAttributes::readPageKey(const zyl::XmlNode& section) {
    const zyl::XmlNode key = section.selectSingleNode(QStringLiteral("PAGE_KEY"));
    if (!key.isNull()) m_pageKey = key.text();
    if (m_pageKey.isEmpty()) m_pageKey = section.baseName();
}

// An error inside the readiness step is reported and answers False: the wizard must not go on with a step
// that was not written (answering True there let it go on with the page's old step).
bool ctlAttributes::wizardPageReady() {
    try {
        if (!ValidateFields()) return false;
        checkMandatoryOrRaise();
        setStepData();
        return true;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlAttributes:wizardPageReady"));
        return false;
    }
}

// The page's step first, then the kept steps of the other pages. The step is written with
// the page key as its id, so a second readiness replaces the page's step instead of adding
// another in front (with a fixed id every readiness added one more attributes step).
void ctlAttributes::setStepData() {
    QString steps = stepData();
    clsXmlWrapper old;
    const QString oldText = zyl::vbText(GetValuesFromBuffer(QStringLiteral("STEPS_DATA")));
    QString errText;
    if (!oldText.isEmpty() && old.loadXml(oldText, errText)) {
        const zyl::XmlNodeList kept =
            old.selectNodes(QStringLiteral("//WIZARD_STEP[@ID!=") + zyl::xpathLiteral(m_pageKey) + QStringLiteral("]"));
        for (int i = 0; i < kept.length(); ++i) steps += kept.item(i).xml();
    }
    AddToBuffer(QStringLiteral("STEPS_DATA"), QStringLiteral("<Data>") + steps + QStringLiteral("</Data>"));
    if (!m_invokeRequest.isEmpty()) AddToBuffer(QStringLiteral("STEPS_METHOD"), m_invokeRequest);
    if (m_objectType == QLatin1String("MATERIAL"))
        AddToBuffer(QStringLiteral("UNIT_OF_MEASURE"), GetAttributeProperty(QStringLiteral("MATERIAL.UNIT"),
                                                                            QStringLiteral("VALUE")));
}

QString ctlAttributes::stepData() {
    clsUtils utils;
    return QStringLiteral("<WIZARD_STEP ID=\"") + zyl::xmlEncode(m_pageKey) + QStringLiteral("\">") +
           utils.getObjectFromArrAsXml(m_objectType, arrGridData(), QStringLiteral("IN_OBJECT")) +
           QStringLiteral("</WIZARD_STEP>");
}
