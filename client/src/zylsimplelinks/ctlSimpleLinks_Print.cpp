// ctlSimpleLinks: printing the tab's grid as a report preview, the file and hard-copy
// aliases of the print, update and display commands, and the completion of a link's data
// with the attributes the server holds for it.
#include "ctlSimpleLinks.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"
#include "modUserText.h"

#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "clsReportWrapper.h"
#include "clsUtils.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlNode.h"

#include <QDateTime>
#include <QLocale>

void ctlSimpleLinks::PrintFiles() { printGrid(); }
void ctlSimpleLinks::PrintHardCopy() { printGrid(); }
void ctlSimpleLinks::UpdateFile() { Update(); }
void ctlSimpleLinks::UpdateHardCopy() { Update(); }
void ctlSimpleLinks::DisplayFile() { Display(); }
void ctlSimpleLinks::DisplayHardCopy() { Display(); }

// An error of the printing component is reported here (the tool-bar command traps nothing,
// and no error may reach the event loop).
void ctlSimpleLinks::printGrid() {
    try {
        const zyl::VbArray values = zyl::IsArray(m_parentValues) ? zyl::toArray(m_parentValues) : zyl::VbArray();
        QString identification = values.count() > 0 ? zyl::vbText(values.at(values.lbound())) : zyl::vbText(m_parentValues);
        if (values.count() > 1)
            identification += QLatin1Char(' ') + resText(QStringLiteral("LBL_REVISION")) + QLatin1Char(' ') +
                              zyl::vbText(values.at(values.lbound() + 1));
        const zyl::XmlNode label = m_xmlSection.isNull() ? zyl::XmlNode() : m_xmlSection.selectSingleNode(QStringLiteral("LABEL"));
        const QString pageHeader =
            resText(QStringLiteral("LBL_SPACES_PRINT_TAB_PAGE_HEADER_WITH_ID"),
                    {resText(QStringLiteral("LBL_") + m_parentType), identification, resText(label.isNull() ? QString() : label.text())});
        printGridContents(m_fg.data(), QStringLiteral("LBL_SPACES_PRINT_TAB_REPORT_CAPTION"),
                          QStringLiteral("LBL_SPACES_PRINT_TAB_REPORT_HEADER"), pageHeader, QString(),
                          QStringLiteral("LBL_SPACES_PRINT_TAB_PAGE_FOOTER"), QStringLiteral("LBL_SPACES_PRINT_TAB_REPORT_FOOTER"),
                          false, 1, false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:printGrid"));
    }
}

void ctlSimpleLinks::printGridContents(zyl::FlexGrid* objGrid, const QString& strCaptionKey, const QString& strReportHeaderKey,
                                       const QString& strPageHeader, const QString& strTabName, const QString& strPageFooterKey,
                                       const QString& strReportFooterKey, bool bolBarcode, int intBarcodeDataCol,
                                       bool bolLandscape) {
    Q_UNUSED(strTabName)
    zyl::setMousePointer(11);
    clsReportWrapper report;
    const QString caption = resText(strCaptionKey);
    const QString reportHeader = resText(strReportHeaderKey);
    const QString reportFooter = resText(strReportFooterKey);
    const QString pageFooter =
        resText(strPageFooterKey, {QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)});
    const bool printed = report.printGridContents(objGrid, caption, reportHeader, strPageHeader, pageFooter, reportFooter,
                                                  bolBarcode, qint16(intBarcodeDataCol), bolLandscape);
    if (!printed)
        zyl::MsgBox(resText(QStringLiteral("MSG_PRINT_GRID_ERROR")), zyl::vb::Exclamation | zyl::vb::OKOnly,
                    resText(QStringLiteral("TITLE_PRINT_GRID_ERROR")));
    zyl::setMousePointer(0);
}

// The caller's fields, every column of arrRowData from the first to the last, then the
// attributes of the stored link that the caller does not have (names compared without
// regard to case; the caller's entry wins). A failed query shows the server's message and
// a reply that is not XML adds nothing: both give the caller's data unchanged. (Dropping
// the caller's last column, or handing the link's definitions back in place of data,
// would give the dialog values the user never had.)
QVariant ctlSimpleLinks::addLinkAttrs(const QVariant& arrRowData, const QVariant& arrParentKeys,
                                      const QVariant& arrParentValues, const QVariant& arrConditionFields,
                                      const QVariant& arrConditionValues, const QString& strObjectType,
                                      const QString& strLinkType) {
    try {
        const zyl::Collection attrs =
            zyl::objectAs<IObjectDefinitions>(objObj_Def())->getLinkAttrs(strObjectType, strLinkType);
        if (attrs.Count() == 0)
            zyl::vbRaise(zyl::err::SubscriptOutOfRange,
                         QStringLiteral("The link ") + strLinkType + QStringLiteral(" of ") + strObjectType +
                             QStringLiteral(" has no attributes."));
        zyl::VbArray fields = zyl::VbArray::make2(0, attrs.Count() - 1, 0, 1);
        for (int i = 1; i <= attrs.Count(); ++i) {
            const QVariant attr = attrs.item(i);
            QString name;
            if (zyl::IsArray(attr)) {
                const zyl::VbArray parts = zyl::toArray(attr);
                name = zyl::vbText(parts.at(parts.lbound()));
            } else {
                name = zyl::vbText(attr);
            }
            fields.set(i - 1, 0, name);
            fields.set(i - 1, 1, QString());
        }
        clsUtils utils;
        reqSetObjects(zyl::vbText(utils.getObjectsXmlForRequestWithSimpleCondition(
            strObjectType, zyl::vbArray(fields), arrParentKeys, arrParentValues, strLinkType, arrConditionFields, arrConditionValues)));
        const QString request = reqBuild(QStringLiteral("SelkoQueryLinkWithCondition"));
        QString code, errorText;
        QVariant messages;
        const QString reply = sendRequestSync(request, code, messages);
        const bool answered = judgeAnswer(code, messages, reply, errorText);
        if (!answered)
            zyl::MsgBox(modUserText::UserMessage(errorText), zyl::vb::Exclamation | zyl::vb::OKOnly,
                        resText(QStringLiteral("LBL_APP_NAME")));

        QStringList names;
        QStringList values;
        QStringList folded;
        const auto add = [&](const QString& name, const QString& value) {
            if (folded.contains(name.toCaseFolded())) return;
            folded << name.toCaseFolded();
            names << name;
            values << value;
        };
        if (zyl::IsArray(arrRowData)) {
            const zyl::VbArray row = zyl::toArray(arrRowData);
            for (int c = row.lbound(2); c <= row.ubound(2); ++c)
                add(zyl::vbText(row.at(row.lbound(1), c)), zyl::vbText(row.at(row.lbound(1) + 1, c)));
        }
        zyl::XmlDocument doc;
        if (answered && !reply.isEmpty() && doc.loadXML(reply)) {
            const zyl::XmlNode serverRow = doc.selectSingleNode(QStringLiteral("//rs:data/z:row"));
            if (!serverRow.isNull()) {
                const zyl::XmlNamedNodeMap attributes = serverRow.attributes();
                for (int a = 0; a < attributes.length(); ++a)
                    add(attributes.item(a).baseName(), attributes.item(a).nodeValue());
            }
        }
        if (names.isEmpty()) return QVariant();
        zyl::VbArray result = zyl::VbArray::make2(0, 1, 0, int(names.size()) - 1);
        for (int c = 0; c < names.size(); ++c) {
            result.set(0, c, names.at(c));
            result.set(1, c, values.at(c));
        }
        return zyl::vbArray(result);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:addLinkAttrs"));
        return QVariant();
    }
}
