/*
 * Asks the user for a new revision and checks the object out under it. ShowManualCheckOut stores
 * the object's type, keys, values and the major flag in members, then runs a dialog whose OK
 * button calls checkOut. That method builds the request from those members, sends it and, on
 * success, leaves the key fields of the reply in m_result. A refusal or an error is shown in a
 * message and the dialog stays open, so the user can try another revision or cancel.
 */
#include "clsManualCheckOut.h"

#include "zylManualCheckOut.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"
#include "xml/XmlText.h"
#include "IRes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

void registerZylManualCheckOutComponent() {
    zyl::registerComponent(QStringLiteral("zylManualCheckOut.iclsManualCheckOut"),
                           [] { return std::make_shared<zylmanualcheckout::clsManualCheckOut>(); });
}

namespace zylmanualcheckout {

namespace {

// Anything but an array becomes an empty list, which ShowManualCheckOut then rejects as an unnamed
// object.
QStringList manualTexts(const QVariant& value) { return zyl::IsArray(value) ? zyl::toArray(value).toStringList() : QStringList(); }

// A resource text of the download folder's "zylres.xml"; the fallback when there is none.
QString manualRes(const QString& key, const QString& fallback, const QStringList& values = {}) {
    // Any failure, from creating the component to loading the file, ends in the fallback, so the
    // dialog can still be shown without resources.
    try {
        const std::shared_ptr<IRes> resources = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
        resources->LoadResFile(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"));
        const QString text =
            resources->strResString(key, values.isEmpty() ? QVariant() : zyl::vbArray(zyl::VbArray::fromStrings(values)));
        // An answer equal to the key counts as a missing text, like an empty one.
        return text.isEmpty() || text == key ? fallback : text;
    } catch (...) {
        return fallback;
    }
}

}  // namespace

// False means a refusal or an unreadable reply, with the reason in why; a bad key name raises an
// error instead. m_result is written only on success.
bool clsManualCheckOut::checkOut(const QString& revision, QString& why) {
    // Key names become element names in the request and steps in the XPath below, where escaping
    // cannot help, so they are checked; "DOC NO" fails because of the space.
    static const QRegularExpression elementName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\-]*$"));
    QString fragment = QStringLiteral("<OBJECTS><IN_OBJECT ID=\"") + zyl::xmlEncode(m_type) + QStringLiteral("\" TYPE=\"\">");
    for (int i = 0; i < m_keys.size(); ++i) {
        if (!elementName.match(m_keys[i]).hasMatch())
            zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("\"%1\" is not a key field name.").arg(m_keys[i]));
        // Key DOC with value 100 gives <DOC>100</DOC>. value(i) yields an empty text when there
        // are fewer values than keys, so the element is still sent.
        fragment += QLatin1Char('<') + m_keys[i] + QLatin1Char('>') + zyl::xmlEncode(m_values.value(i)) + QStringLiteral("</") +
                    m_keys[i] + QLatin1Char('>');
    }
    fragment += QStringLiteral("</IN_OBJECT></OBJECTS>");
    clsRequestWrapper request;
    request.setobjects(fragment);
    request.setparams(QStringLiteral("<PARAMS><Major>") + (m_major ? QStringLiteral("Yes") : QStringLiteral("No")) +
                      QStringLiteral("</Major><NewRevision>") + zyl::xmlEncode(revision) + QStringLiteral("</NewRevision></PARAMS>"));
    clsCommWrapper2 comm;
    QString code;
    QVariant messages;
    const QString reply = comm.SendRequest(request.buildrequest(QStringLiteral("CheckOutObject")), code, messages);
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        // The reason is taken from the server's messages, then from the communication error, then
        // from the bare code, so that the user sees the most telling text there is.
        why = zyl::vbText(messages);
        if (why.isEmpty()) why = comm.LastCommError().description();
        if (why.isEmpty()) why = code;
        return false;
    }
    zyl::XmlDocument doc;
    if (!doc.loadXML(reply)) {
        why = QStringLiteral("The server's reply could not be read.");
        return false;
    }
    QString result = QStringLiteral("<RESULT>");
    for (const QString& k : m_keys) {
        // Takes the first match under any child of DeResult. A key the reply does not name still
        // gets an empty element, so the result has one element for each key, in the caller's
        // order.
        const zyl::XmlNode node = doc.selectSingleNode(QStringLiteral("//DeResult/*/") + k);
        result += QLatin1Char('<') + k + QLatin1Char('>') + zyl::xmlEncode(node.isNull() ? QString() : node.text()) +
                  QStringLiteral("</") + k + QLatin1Char('>');
    }
    m_result = result + QStringLiteral("</RESULT>");
    return true;
}

bool clsManualCheckOut::ShowManualCheckOut(const QString& strObjectType, const QVariant& arrKeys, const QVariant& arrValues,
                                           const QVariant& varFailureData, QVariant& bMajor, const QVariant& bFlag) {
    Q_UNUSED(bFlag);
    m_type = strObjectType;
    m_keys = manualTexts(arrKeys);
    m_values = manualTexts(arrValues);
    m_major = zyl::CBool(bMajor);
    // Cleared before the checks, so a cancelled or failed run leaves no result from an earlier
    // one.
    m_result.clear();
    // Two entries are the minimum because the code below takes the first value as the object's
    // name and the second as its revision.
    if (m_keys.size() < 2 || m_values.size() < 2)
        zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("The object to check out is not named."));

    // The server's reason: the revision its data names, else the object's own.
    QString revision = m_values.value(1);
    zyl::XmlDocument data;
    if (data.loadXML(zyl::vbText(varFailureData))) {
        const zyl::XmlNode replace = data.selectSingleNode(QStringLiteral("//Replace"));
        // With values D1 and B and a Replace element whose Arg2 is C, the reason names C; without
        // that element, or with an empty Arg2, it names B. This affects only the text shown, not
        // the request.
        if (!replace.isNull() && !replace.getAttribute(QStringLiteral("Arg2")).isEmpty())
            revision = replace.getAttribute(QStringLiteral("Arg2"));
    }

    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowTitle(manualRes(QStringLiteral("TTL_MANUAL_CHECK_OUT"), QStringLiteral("Manual check-out")));
    auto* object = new QLabel(m_type + QLatin1Char(' ') + m_values.join(QLatin1Char(' ')), &dialog);
    object->setObjectName(QStringLiteral("lblObject"));
    auto* reason = new QLabel(&dialog);
    reason->setObjectName(QStringLiteral("lblReason"));
    reason->setWordWrap(true);
    reason->setText(manualRes(QStringLiteral("MSG_MANUAL_CHECK_OUT_REASON"),
                              QStringLiteral("The server cannot give %1 a revision after %2.").arg(m_values.value(0), revision),
                              {m_values.value(0), revision}));
    auto* label = new QLabel(manualRes(QStringLiteral("LBL_MANUAL_CHECK_OUT_NEW_REVISION"), QStringLiteral("New revision:")), &dialog);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("txtNewRevision"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(manualRes(QStringLiteral("BTN_OK"), QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(manualRes(QStringLiteral("BTN_CANCEL"), QStringLiteral("Cancel")));
    // textChanged does not fire for the initial empty field, so the button has to be disabled
    // here.
    ok->setEnabled(false);
    // Blanks alone do not enable OK, in line with the trimmed text that is sent.
    QObject::connect(edit, &QLineEdit::textChanged, ok, [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK is not wired straight to accept: the dialog closes only after checkOut has succeeded.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        QString why;
        try {
            if (checkOut(edit->text().trimmed(), why)) {
                dialog.accept();
                return;
            }
        } catch (...) {
            // Errors raised in checkOut are caught here, since an exception must not leave a slot
            // and pass through Qt's event loop.
            why = zyl::currentError().description();
        }
        zyl::MsgBox(why, zyl::vb::OKOnly | zyl::vb::Exclamation, dialog.windowTitle());
    });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(object);
    layout->addWidget(reason);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // True only after a successful check-out, because accept is called nowhere else.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace zylmanualcheckout
