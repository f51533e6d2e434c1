/*
 * Fills one command from the attributes of its XML element. Reading is strictly in sequence: the
 * first missing attribute raises an error, which Load catches and logs, so what was read before it
 * stays and the rest keeps its defaults. The order of the statements is therefore part of the
 * behaviour.
 */
#include "clsAddinMenuItem.h"

#include "modGlobals.h"

#include "clsSharedRes.h"

#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

clsAddinMenuItem::clsAddinMenuItem(QObject* parent) : QObject(parent) {}

void clsAddinMenuItem::Load(const QVariant& xmlnode) {
    try {
        const zyl::XmlNode node = xmlnode.value<zyl::XmlNode>();
        // The value of the attribute node of that name; a missing one stops the reading.
        const auto attr = [&node](const char* name) {
            const zyl::XmlNode attribute = node.getAttributeNode(QString::fromLatin1(name));
            if (attribute.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
            return attribute.nodeValue();
        };
        const auto documentClass = [&node]() {
            // The path starts with "//", so it searches from the document root and finds the first
            // CLASS of the whole file, the same element clsAddin reads as its own class.
            const zyl::XmlNode found =
                node.parentNode().parentNode().selectSingleNode(QStringLiteral("//CLASS"));
            if (found.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
            return found.text();
        };
        m_key = attr("KEY");
        m_resPicture = attr("RES_PICTURE");
        const QString name = attr("NAME");
        clsSharedRes* res = modGlobals::SharedRes();
        if (!res) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        const QString caption = res->strResString(name);
        m_name = caption.isEmpty() ? name : caption;
        m_type = attr("TYPE");
        m_commandBar = attr("COMMANDBAR");
        m_toolTipText = attr("TOOLTIPTEXT");
        // An external command gets the fixed word EXTERNAL as its class, while Creator below still
        // names the add-in's CLASS, which RefreshCommands compares with the active workspace.
        m_classId = attr("EXTERNAL").toUpper() == QLatin1String("TRUE") ? QStringLiteral("EXTERNAL") : documentClass();
        m_creator = documentClass();
        m_action = attr("ACTION");
        const QString enabled = attr("ENABLED").toUpper();
        // An unknown word gives Never, whereas a missing ENABLED attribute ends the reading and
        // leaves the default Always.
        m_enabled = enabled == QLatin1String("ALWAYS")        ? Always
                    : enabled == QLatin1String("ISACTIVE")    ? IsActive
                    : enabled == QLatin1String("ISNOTACTIVE") ? IsNotActive
                                                              : Never;
        m_filePicture = attr("FILE_PICTURE");
        const QString index = attr("INDEX");
        // Text that is not a number, including an empty attribute, gives -1, which differs from
        // the 0 left when the attribute is never reached.
        m_index = zyl::IsNumeric(index) ? zyl::CInt(index) : qint16(-1);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "clsAddinMenuItem:Load",
                            QStringLiteral("the command's remaining attributes (%1)").arg(zyl::currentError().description()));
    }
}
