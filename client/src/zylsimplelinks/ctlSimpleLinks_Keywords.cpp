// ctlSimpleLinks: the commands of the keywords, customers and hard-copies tabs: removing a
// keyword or a customer from the parent, taking them as a link source, editing an item's
// customer link in the dialog host, and showing a hard copy's storage place.
#include "ctlSimpleLinks.h"
#include "modUserText.h"

#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "clsClipboard.h"
#include "clsUtils.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IAttributesDialog.h"
#include "Iclsdialog.h"
#include "FlexGrid.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlText.h"

namespace {

QVariant keywordsOneText(const QString& text) { return zyl::vbArray(zyl::VbArray::fromStrings({text})); }

QString keywordsFirst(const QVariant& values) {
    if (!zyl::IsArray(values)) return QString();
    const zyl::VbArray list = zyl::toArray(values);
    return list.count() > 0 ? zyl::vbText(list.at(list.lbound())) : QString();
}

}  // namespace

// The parent is named by its first key alone (its master): a keyword is linked to the
// object, not to one revision.
// It asks first, in the words of the tabs' other unlinks ("Do you want to remove the link to
// Keyword SEAL?"), and No removes nothing: a link removed without a word cannot be had back by
// the user, and every other command that removes a link asks. Every selected row the question
// counted is removed, each by its own "DeleteLink" (the tool is offered on several rows): a
// refused one is shown in a box and the others go on, where the command would otherwise stop
// at its first refusal in the critical-error report.
void ctlSimpleLinks::RemoveKeyWord() {
    try {
        if (!m_fg || m_fg->SelectedRows() == 0 || m_fg->Row() < m_fg->FixedRows()) return;
        if (!AskUnlinkQuestion(m_objectType, m_fg)) return;
        zyl::setMousePointer(11);
        QVariant keyNames;
        objectKeysOf(m_objectType, &keyNames);
        const zyl::VbArray parentKeys = zyl::IsArray(m_parentKeys) ? zyl::toArray(m_parentKeys) : zyl::VbArray();
        const zyl::VbArray parentValues = zyl::IsArray(m_parentValues) ? zyl::toArray(m_parentValues) : zyl::VbArray();
        const QString firstKey = parentKeys.count() > 0 ? zyl::vbText(parentKeys.at(parentKeys.lbound())) : QString();
        const QString firstValue = parentValues.count() > 0 ? zyl::vbText(parentValues.at(parentValues.lbound())) : QString();
        clsUtils utils;
        deleteLinkOfEachSelectedRow([&](int row) {
            return utils.getObjectsXmlForCreateLink(m_parentType, QStringLiteral("KEY_GLOSS"), keywordsOneText(firstKey),
                                                    keywordsOneText(firstValue), keyNames, getValuesFromGrid(keyNames, row),
                                                    QStringLiteral("RELATED_KEYWORD"), QVariant());
        });
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:RemoveKeyWord"));
    }
}

void ctlSimpleLinks::SelectKeywordSource() {
    try {
        zyl::setMousePointer(11);
        if (!m_fg) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        const int keywordCol = m_fg->ColIndex(QStringLiteral("KEY_GLOSS.KEYWORD"));
        const int classCol = m_fg->ColIndex(QStringLiteral("KEY_GLOSS.KEYWORD_CLASS"));
        const int row = m_fg->Row();
        if (keywordCol < 0 || classCol < 0 || row < 0 || row >= m_fg->Rows())
            zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        const QString payload = QStringLiteral("<SELECT_KEYWORD><KEYWORD ID=\"") +
                                zyl::xmlEncode(m_fg->TextMatrix(row, keywordCol)) +
                                QStringLiteral("\"/><CATEGORY ID=\"") + zyl::xmlEncode(m_fg->TextMatrix(row, classCol)) +
                                QStringLiteral("\"/></SELECT_KEYWORD>");
        clsClipboard clipboard;
        clipboard.BuildClipboardXml(payload, QStringLiteral("ZYL_KEYWORD"));
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:SelectKeywordSource"));
    }
}

void ctlSimpleLinks::UpdateItemCustmerLink() {
    try {
        if (!m_fg) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        const QString catNo = currentCell(QStringLiteral("RELATED_CUSTOMER.CUSTOMER_CAT_NO"));
        const zyl::VbArray parentValues = zyl::IsArray(m_parentValues) ? zyl::toArray(m_parentValues) : zyl::VbArray();
        const auto parentValueAt = [&](int i) {
            return parentValues.count() > i ? zyl::vbText(parentValues.at(parentValues.lbound() + i)) : QString();
        };
        const QStringList names{QStringLiteral("ITEM.ITEM_KEY"),
                                QStringLiteral("ITEM.REVISION"),
                                QStringLiteral("CUSTOMER.CUSTOMER_ID"),
                                QStringLiteral("RELATED_CUSTOMER.CUSTOMER_CAT_NO"),
                                QStringLiteral("RELATED_CUSTOMER.CONTROLLED_BY"),
                                QStringLiteral("RELATED_CUSTOMER.CUST_ITEM_DES")};
        zyl::VbArray table = zyl::VbArray::make2(0, 1, 0, int(names.size()) - 1);
        for (int c = 0; c < names.size(); ++c) {
            table.set(0, c, names.at(c));
            table.set(1, c, c == 0 ? parentValueAt(0) : c == 1 ? parentValueAt(1) : currentCell(names.at(c)));
        }
        const QVariant data = addLinkAttrs(zyl::vbArray(table), m_parentKeys, m_parentValues,
                                           keywordsOneText(QStringLiteral("RELATED_CUSTOMER.CUSTOMER_CAT_NO")),
                                           keywordsOneText(catNo), QStringLiteral("ITEM"), QStringLiteral("RELATED_CUSTOMER"));
        m_buffer = zyl::Collection();
        AddToBuffer(QStringLiteral("ARR_CHILD_LINK_DATA"), data);
        AddToBuffer(QStringLiteral("MODE_ACTION"), QStringLiteral("UPDATE"));
        AddToBuffer(QStringLiteral("PRM_WITHLOGIC"), true);
        AddToBuffer(QStringLiteral("PRM_MODE"), QStringLiteral("UPDATE"));
        AddToBuffer(QStringLiteral("BASE_OBJECT"), QStringLiteral("ITEM"));
        AddToBuffer(QStringLiteral("LINK_TYPE"), QStringLiteral("RELATED_CUSTOMER"));
        AddToBuffer(QStringLiteral("LINKED_OBJECT"), QStringLiteral("CUSTOMER"));
        std::shared_ptr<QObject> dialog = zyl::CreateObject(QStringLiteral("zyldialog.Iclsdialog"));
        Iclsdialog& host = zyl::dialogHost(dialog.get());
        host.setCallingClass(this);
        host.setBuffer(m_buffer);
        const bool confirmed = zyl::CBool(host.Showdialog(QStringLiteral("ITEM_CUSTOMER")));
        if (confirmed) Refresh(true);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:UpdateItemCustmerLink"));
    }
}

// Every selected row the question counted is unlinked, one "DeleteLink" per row, each
// judged on its own (a refused one is shown and the others go on), with one refresh at the
// end when any was removed. (Removing the current row's link alone after asking about
// three rows would leave two links the user meant to remove.)
void ctlSimpleLinks::UnlinkItemCustomer() {
    try {
        if (!m_fg || m_fg->SelectedRows() == 0) return;
        if (!AskUnlinkQuestion(m_objectType, m_fg)) return;
        const QString itemKey = keywordsFirst(m_parentValues);
        const QString link = linkBetween(QStringLiteral("ITEM"), QStringLiteral("CUSTOMER"), QStringLiteral("REFERENCE_LINK"));
        const int customerCol = m_fg->ColIndex(QStringLiteral("CUSTOMER.CUSTOMER_ID"));
        const int catCol = m_fg->ColIndex(QStringLiteral("RELATED_CUSTOMER.CUSTOMER_CAT_NO"));
        clsUtils utils;
        deleteLinkOfEachSelectedRow([&](int row) {
            zyl::VbArray attrs = zyl::VbArray::make2(0, 0, 0, 1);
            attrs.set(0, 0, QStringLiteral("RELATED_CUSTOMER.CUSTOMER_CAT_NO"));
            attrs.set(0, 1, catCol >= 0 ? m_fg->TextMatrix(row, catCol) : QString());
            return utils.getObjectsXmlForCreateLink(
                QStringLiteral("ITEM"), QStringLiteral("CUSTOMER"), keywordsOneText(QStringLiteral("ITEM.ITEM_KEY")),
                keywordsOneText(itemKey), keywordsOneText(QStringLiteral("CUSTOMER.CUSTOMER_ID")),
                keywordsOneText(customerCol >= 0 ? m_fg->TextMatrix(row, customerCol) : QString()), link, zyl::vbArray(attrs));
        });
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:UnlinkItemCustomer"));
    }
}

void ctlSimpleLinks::deleteLinkOfEachSelectedRow(const std::function<QString(int row)>& objectsOf) {
    bool anyRemoved = false;
    // The rows as they were chosen: the boxes of refusals let the user click elsewhere meanwhile.
    QList<int> rows;
    for (int i = 0; i < m_fg->SelectedRows(); ++i)
        if (m_fg->SelectedRow(i) >= m_fg->FixedRows()) rows << m_fg->SelectedRow(i);
    for (int row : rows) {
        reqSetObjects(objectsOf(row));
        const QString request = reqBuild(QStringLiteral("DeleteLink"));
        if (request.isEmpty()) continue;
        QString code, errorText;
        QVariant messages;
        const QString reply = sendRequestSync(request, code, messages);
        if (judgeAnswer(code, messages, reply, errorText))
            anyRemoved = true;
        else
            zyl::MsgBox(modUserText::UserMessage(errorText), zyl::vb::Exclamation | zyl::vb::OKOnly,
                        resText(QStringLiteral("LBL_APP_NAME")));
    }
    if (anyRemoved) Refresh(false);
}

// CopyInd is accepted and not used: the customers go on the clipboard as a link source.
void ctlSimpleLinks::SelectSourceCustomer(const QVariant& CopyInd) {
    Q_UNUSED(CopyInd)
    putSelectionOnClipboard(false);
}

void ctlSimpleLinks::DisplayStorage() {
    try {
        QVariant keyNames;
        objectKeysOf(QStringLiteral("STORTREE"), &keyNames);
        const QVariant keyValues = keywordsOneText(getValueFromGridByKey(QStringLiteral("HARD_COPY.STORAGE_ID")));
        std::shared_ptr<QObject> attributes = zyl::CreateObject(QStringLiteral("zylAttrs.IclsAttributes"));
        zyl::attributesDialog(attributes.get())
            .ShowByObject(QStringLiteral("STORTREE"), 3, zyl::vbMissing(), keyNames, keyValues);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:DisplayStorage"));
    }
}
