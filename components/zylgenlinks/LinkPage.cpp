/*
 * Turns the link rows of a buffer into a form of line edits, and the edited form back into one
 * update request. PageInit comes first: it keeps a copy of the buffer and fills the field list,
 * which ties each edit to its type, length and original text. DialogReady walks that list and
 * sorts the values by the table part of their names into base keys, linked keys and link
 * attributes. The host supplies the request builder and the Comm object sends, so both must be set
 * before an update. CloseMe lets go of them and of the buffer.
 */
#include "LinkPage.h"
#include "IHostServices.h"
#include "ICommWrapper.h"
#include "IRequest.h"

#include "clsCommWrapper2.h"
#include "ModGeneral.h"
#include "clsDate.h"
#include "clsResWrapper.h"
#include "clsUI_DefWrapper.h"
#include "modUserText.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlText.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace zylgenlinks {

namespace {

// Full names, in any letter case, of the attributes that identify a link. PageInit locks them
// unless lpRenumbered accepts the name too, so of these six the two part numbers can stay open.
bool lpIsIdentity(const QString& name) {
    static const char* const identity[] = {"ITEM_MNFS.MPN",          "RELATED_MNF.MPN",
                                           "ITEM_SUPPLIERS.MANUF_ID", "ITEM_SUPPLIERS.MANUF_CAT_NO",
                                           "RELATED_SUPPLIERS.MANUF_ID", "RELATED_SUPPLIERS.MANUF_CAT_NO"};
    for (const char* field : identity)
        if (name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A manufacturer's part number names its link, and still the user may renumber the part: the
// old number finds the link, the new one travels as NEW_MPN (docs/PROTOCOL.md, section 11.3).
bool lpRenumbered(const QString& name) {
    return name.compare(QLatin1String("ITEM_MNFS.MPN"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("RELATED_MNF.MPN"), Qt::CaseInsensitive) == 0;
}

// "ITEM_MNFS.MPN" gives "ITEM_MNFS"; a name without a dot comes back whole.
QString lpTable(const QString& name) { return name.section(QLatin1Char('.'), 0, 0); }

QVariant lpList(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

}  // namespace

ctlLinkPage::ctlLinkPage(QWidget* parent) : QWidget(parent), m_layout(new QFormLayout(this)) {
    setObjectName(QStringLiteral("ctlLinkPage"));
    m_layout->setContentsMargins(4, 4, 4, 4);
}

ctlLinkPage::~ctlLinkPage() = default;

// A missing key reads as empty text, so callers can compare the result without testing for the key
// first.
QString ctlLinkPage::bufferText(const QString& key) const {
    if (!m_buffer.Exists(key)) return QString();
    return zyl::vbText(m_buffer.item(key));
}

void ctlLinkPage::PageInit(const zyl::Collection& Buffer) {
    while (m_layout->rowCount() > 0) m_layout->removeRow(0);
    // removeRow deletes the label and the edit of a row, so the pointers in m_fields are dead by
    // now. The list has to be emptied before one of the early returns below leaves the page.
    m_fields.clear();
    m_buffer = Buffer;
    if (!m_buffer.Exists(QStringLiteral("ARR_CHILD_LINK_DATA"))) return;
    const QVariant data = m_buffer.item(QStringLiteral("ARR_CHILD_LINK_DATA"));
    if (!zyl::IsArray(data)) return;
    const zyl::VbArray rows = zyl::toArray(data);
    // Names sit at index 0 and values at index 1 of the first dimension, so an upper bound below 1
    // has no values to read. The second dimension may start anywhere, as the loop takes its bounds
    // from the array.
    if (rows.dimensions() != 2 || rows.lbound(1) != 0 || rows.ubound(1) < 1) return;
    const QString linkType = bufferText(QStringLiteral("LINK_TYPE"));
    const QString baseObject = bufferText(QStringLiteral("BASE_OBJECT"));
    // Stays null when the definition cannot be built. The fields are then still shown, but without
    // a type, a date form or a length limit.
    std::unique_ptr<clsUI_DefWrapper> uiDef;
    try {
        uiDef = std::make_unique<clsUI_DefWrapper>();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "ctlLinkPage:PageInit", QStringLiteral("the UI definition"));
    }
    clsResWrapper res;
    const clsDate date;
    for (int k = rows.lbound(2); k <= rows.ubound(2); ++k) {
        Field f;
        f.name = zyl::vbText(rows.at(0, k));
        const QString table = lpTable(f.name);
        QString value = zyl::vbText(rows.at(1, k));
        try {
            QString type;
            if (uiDef) {
                type = uiDef->GetUIAttributeValue(table, f.name, QStringLiteral("UI_TYPE"));
                // The link's own definition is asked only when the plain one has no answer. Type
                // and length fall back separately, so they may come from different places.
                if (type.isEmpty()) type = uiDef->GetUILinkAttributeValue(baseObject, table, f.name, QStringLiteral("UI_TYPE"));
                QString length = uiDef->GetUIAttributeValue(table, f.name, QStringLiteral("UI_LENGTH"));
                if (length.isEmpty()) length = uiDef->GetUILinkAttributeValue(baseObject, table, f.name, QStringLiteral("UI_LENGTH"));
                // Text that is empty or not a number converts to 0, which means no limit.
                f.maxLength = length.trimmed().toInt();
            }
            // Set only after both lookups have come back: a throw in either one leaves the field
            // untyped with length 0, and the row is still added.
            f.type = type;
            f.date = type.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0;
        } catch (...) {
            zyl::logSkippedStep(zyl::lcComponents(), "ctlLinkPage:PageInit", QStringLiteral("the type of ") + f.name);
        }
        if (f.date) {
            const QString shown = date.ToDisplayDate(value);
            // A wire value that gives no display date is kept as it stands, so the user sees the
            // text instead of an empty field.
            if (!shown.isEmpty() || value.isEmpty()) value = shown;
        }
        // "ITEM_MNFS.MPN" asks for "LBL_ITEM_MNFS_MPN". The replacement works on a copy because
        // f.name must keep its dot for the table lookup and the request.
        const QString labelKey = QStringLiteral("LBL_") + QString(f.name).replace(QLatin1Char('.'), QLatin1Char('_'));
        QString caption = res.strResString(labelKey);
        // A resource lookup that answers with the key itself counts as no label.
        if (caption.isEmpty() || caption == labelKey) caption = f.name;
        f.label = new QLabel(caption, this);
        f.edit = new QLineEdit(value, this);
        f.edit->setObjectName(f.name);
        f.original = value;
        // With link type "ITEM_MNFS", PRIORITY is open as a plain attribute and MPN through
        // lpRenumbered, while "ITEM.ITEM_KEY" is locked because its table is not the link type.
        const bool editable =
            table.compare(linkType, Qt::CaseInsensitive) == 0 && (!lpIsIdentity(f.name) || lpRenumbered(f.name));
        f.edit->setReadOnly(!editable);
        if (f.date) f.edit->setPlaceholderText(QLocale().dateFormat(QLocale::ShortFormat));
        m_layout->addRow(f.label, f.edit);
        m_fields.append(f);
    }
}

bool ctlLinkPage::DialogReady() {
    // Cleared before anything can return, so a refused value does not leave the request of an
    // earlier call behind.
    m_lastRequest.clear();
    try {
        if (bufferText(QStringLiteral("MODE_ACTION")).compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) != 0)
            return true;
        const QString linkType = bufferText(QStringLiteral("LINK_TYPE"));
        const QString baseObject = bufferText(QStringLiteral("BASE_OBJECT"));
        const QString linkedObject = bufferText(QStringLiteral("LINKED_OBJECT"));
        QStringList baseKeys, baseValues, childKeys, childValues, attrNames, attrValues;
        QString params;
        for (const Field& f : m_fields) {
            const QString table = lpTable(f.name);
            QString value = f.edit->text().trimmed();
            // The ends are tested before the link type, and their values go out without the typed
            // check. A field of a fourth table matches no branch and is not sent.
            if (table.compare(baseObject, Qt::CaseInsensitive) == 0) {
                baseKeys << f.name;
                baseValues << value;
            } else if (table.compare(linkedObject, Qt::CaseInsensitive) == 0) {
                childKeys << f.name;
                childValues << value;
            } else if (table.compare(linkType, Qt::CaseInsensitive) == 0) {
                // Every value by the rules of a typed value: a date read in the user's form and
                // sent in the wire's, a number in the wire's form, a text within its length; a
                // value that breaks its rule is said in a sentence naming the field, and the
                // page stays with the text.
                const modUserText::ValueKind kind = modUserText::KindOfType(f.type);
                const modUserText::TypedValue typed =
                    modUserText::ReadTypedValue(f.label->text(), value, kind, kind == modUserText::ValueKind::Text ? f.maxLength : 0);
                if (!typed.ok()) {
                    zyl::MsgBox(typed.problem, zyl::vb::Exclamation | zyl::vb::OKOnly, modUserText::InvalidValueTitle());
                    f.edit->setFocus();
                    return false;
                }
                if (kind != modUserText::ValueKind::Text) value = typed.wire;
                // Changing "EM-2200" to "EM-2300" puts "EM-2300" into the parameters and "EM-2200"
                // back into the attribute, so the link is still found by its old number. Both
                // sides are trimmed, so added blanks alone are no renumbering.
                if (lpRenumbered(f.name) && value != f.original.trimmed()) {
                    if (value.isEmpty()) {
                        zyl::MsgBox(QStringLiteral("%1 needs a value: it names the manufacturer's part.").arg(f.label->text()),
                                    zyl::vb::Exclamation | zyl::vb::OKOnly, modUserText::InvalidValueTitle());
                        f.edit->setFocus();
                        return false;
                    }
                    // The value is encoded here because it is joined into XML text by hand; a
                    // typed "<" would otherwise break the parameter element.
                    params = QStringLiteral("<PARAMS><NEW_MPN>") + zyl::xmlEncode(value) + QStringLiteral("</NEW_MPN></PARAMS>");
                    value = f.original.trimmed();
                }
                attrNames << f.name;
                attrValues << value;
            }
        }
        // The raise is caught at the end of this method, so the user sees the error and the dialog
        // stays open.
        if (baseKeys.isEmpty() || childKeys.isEmpty())
            zyl::vbRaise(zyl::err::UserError, QStringLiteral("The link data name no end of the link."));
        zyl::VbArray attrs = zyl::VbArray::make2(0, 1, 0, int(attrNames.size()) - 1);
        for (int j = 0; j < attrNames.size(); ++j) {
            attrs.set(0, j, attrNames[j]);
            attrs.set(1, j, attrValues[j]);
        }
        QObject* request = zyl::hostRequest(m_host.data());
        if (!request) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no request builder."));
        // Without attributes the array would run from 0 to -1, so an empty string takes its place.
        QVariantList fragmentArgs{baseObject, linkedObject, lpList(baseKeys), lpList(baseValues), lpList(childKeys),
                                  lpList(childValues), linkType, attrNames.isEmpty() ? QVariant(QString()) : zyl::vbArray(attrs)};
        const QString fragment =
            zyl::vbText(zyl::CallByName(request, QStringLiteral("getObjectsXmlForCreateRefLink"), fragmentArgs));
        IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(request);
        requestBuilder->setobjects(fragment);
        if (!params.isEmpty()) requestBuilder->setparams(params);
        // Kept before the Comm check and the send, so lastRequest still tells what was built when
        // either of them fails.
        m_lastRequest = requestBuilder->buildrequest(QStringLiteral("UpdateLinkWithoutConnection"));
        if (!m_comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The page has no communication wrapper."));
        // Slots 1 and 2 receive the result code and the messages from the call and are read back
        // below.
        QVariantList args{m_lastRequest, QString(), QVariant()};
        SendRequestWith(*zyl::objectAs<IclsCommWrapper>(m_comm.data()), args);
        const QString code = zyl::vbText(args.value(1)).toUpper();
        if (clsCommWrapper2::IsSuccessCode(code)) return true;
        // The server's sentence; its code goes to the log.
        QString message = zyl::vbText(args.value(2));
        if (!modUserText::ServerCode(message).isEmpty())
            qCInfo(zyl::lcComponents()).noquote() << QStringLiteral("ctlLinkPage:DialogReady: refused: ") + message;
        message = modUserText::ServerSentence(message);
        if (message.isEmpty()) message = QStringLiteral("The server did not store the link.");
        zyl::MsgBox(message, zyl::vb::Exclamation);
        return false;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlLinkPage:DialogReady"));
        return false;
    }
}

// The fields stay on the page, but with the buffer empty a later DialogReady finds no "UPDATE" and
// answers True without sending.
void ctlLinkPage::CloseMe() {
    m_host = nullptr;
    m_comm = nullptr;
    m_buffer = zyl::Collection();
}

QStringList ctlLinkPage::fieldNames() const {
    QStringList names;
    for (const Field& f : m_fields) names << f.name;
    return names;
}

// The edit belongs to the page and is deleted by the next PageInit, so callers should fetch it
// again afterwards. Null when no field has the name.
QLineEdit* ctlLinkPage::field(const QString& name) const {
    for (const Field& f : m_fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return f.edit;
    return nullptr;
}

}  // namespace zylgenlinks
