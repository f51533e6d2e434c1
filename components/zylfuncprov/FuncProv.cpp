/*
 * Links business partners to a base object of the workspace. The partners are first brought into
 * one form, a collection per partner. Manufacturers and suppliers then go to a providers-list
 * window if their combination has a page; customers, subcontractors and combinations without a
 * usable page are linked directly, with a part number asked for where the caller wants one. Both
 * ways read the workspace through a LinkCaller made from the calling class and hand their requests
 * to the shared link functions.
 */
#include "FuncProv.h"

#include "zylfuncprov.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNodeList.h"
#include "xml/XmlText.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zylfuncprov {

namespace {

// The partners the workspace handed over: one collection per partner ("ARR_CHILD_LINK_DATA",
// "BASE_OBJECT", "LINK_TYPE", "LINKED_OBJECT").
QList<zyl::Collection> partnerBuffers(const zylfunclink::LinkCaller& caller) {
    QList<zyl::Collection> partners;
    // Several partners come as ready collections in MULTI_BUFFERS. A single one comes as four
    // loose parameters, which are gathered under the same keys, so the code after this sees no
    // difference.
    if (caller.has(QStringLiteral("MULTI_BUFFERS"))) {
        const zyl::Collection buffers = zyl::toCollection(caller.param(QStringLiteral("MULTI_BUFFERS")));
        for (int i = 1; i <= buffers.Count(); ++i) partners << zyl::toCollection(buffers.item(i));
    } else {
        zyl::Collection one;
        for (const char* name : {"ARR_CHILD_LINK_DATA", "BASE_OBJECT", "LINK_TYPE", "LINKED_OBJECT"})
            one.Add(caller.param(QString::fromLatin1(name)), QString::fromLatin1(name));
        partners << one;
    }
    return partners;
}

// The providers-list page of a partner kind and base type; empty when it has none.
struct ProvidersPage {
    QString pageKey;
    QString objectType;
    QString keyField;  // the partner's key field in the page's entry
};

// The match is exact, and both types count: ITEM and MATERIAL use different supplier pages, and
// MATERIAL with MANUFACTURERS has none. The empty pageKey of the last return is the sign for "no
// page".
ProvidersPage providersPageOf(const QString& baseType, const QString& partnerType) {
    if (baseType == QLatin1String("ITEM") && partnerType == QLatin1String("MANUFACTURERS"))
        return {QStringLiteral("MANUF_LIST_LINKS"), partnerType, QStringLiteral("MANUFACTURERS.FIRM_ID")};
    if (baseType == QLatin1String("ITEM") && partnerType == QLatin1String("SUPPLIER"))
        return {QStringLiteral("SUPPLIER_LIST_LINKS"), partnerType, QStringLiteral("SUPPLIER.SUPPLIER_ID")};
    if (baseType == QLatin1String("MATERIAL") && partnerType == QLatin1String("SUPPLIER"))
        return {QStringLiteral("MATERIAL_SUPPL_LIST_LINKS"), partnerType, QStringLiteral("SUPPLIER.SUPPLIER_ID")};
    return {};
}

// The requests of the page's step data ("<Data><WIZARD_STEP ID=…>requests</WIZARD_STEP>…</Data>"),
// each a whole request document.
QStringList stepRequests(const QString& stepsData, const QString& pageKey) {
    // Unreadable data and a missing step both give an empty list, which the OK handler reports as
    // an empty providers list.
    QStringList requests;
    zyl::XmlDocument doc;
    if (!doc.loadXML(stepsData)) return requests;
    // The identifier is turned into an XPath literal, so its quoting is right whatever characters
    // it holds. A step with three child elements gives three requests, in document order.
    const zyl::XmlNodeList steps = doc.selectNodes(QStringLiteral("/Data/WIZARD_STEP[@ID=") + zyl::xpathLiteral(pageKey) +
                                                   QStringLiteral("]"));
    for (int i = 0; i < steps.length(); ++i)
        for (const zyl::XmlNode& request : steps.item(i).elementChildren()) requests << request.xml();
    return requests;
}

}  // namespace

// The flag decides whether a customer part number is asked for; an empty attribute name means no
// question.
bool FuncProv::LinkCustomer(QVariant& flag) {
    return linkPartners(zyl::CBool(flag) ? QStringLiteral("CUSTOMER_CAT_NO") : QString());
}
bool FuncProv::LinkManufacture(QVariant& flag) {
    // No value and False differ here: no value means the page could not be shown and direct
    // linking follows, while False, for instance after Cancel, is final. Treating them alike would
    // link partners the user has just declined.
    const std::optional<bool> listed = linkThroughProvidersList();
    if (listed) return *listed;
    return linkPartners(zyl::CBool(flag) ? QStringLiteral("MPN") : QString());
}
bool FuncProv::LinkSupplier() {
    const std::optional<bool> listed = linkThroughProvidersList();
    if (listed) return *listed;
    return linkPartners(QString());
}
bool FuncProv::LinkSubContractor() { return linkPartners(QString()); }

// Collects all links first and sends them after the loop, so leaving early sends nothing at all.
bool FuncProv::linkPartners(const QString& partNoAttr) {
    const zylfunclink::LinkCaller caller(m_caller);
    QList<zylfunclink::LinkToMake> links;
    for (const zyl::Collection& p : partnerBuffers(caller)) {
        // Row 0 of the table holds key names and row 1 their values. Columns 0 and 1 are the two
        // keys of the base object, column 2 is the single key of the partner.
        const zyl::VbArray table = zyl::toArray(p.item(QStringLiteral("ARR_CHILD_LINK_DATA")));
        const QString baseType = zyl::vbText(p.item(QStringLiteral("BASE_OBJECT")));
        const QString type = zyl::vbText(p.item(QStringLiteral("LINKED_OBJECT")));
        QString link = zyl::vbText(p.item(QStringLiteral("LINK_TYPE")));
        if (link.isEmpty()) link = QStringLiteral("REFERENCE_LINK");
        const QVariant baseKeys = zyl::vbArray(zyl::VbArray::fromList({table.at(0, 0), table.at(0, 1)}));
        const QVariant baseValues = zyl::vbArray(zyl::VbArray::fromList({table.at(1, 0), table.at(1, 1)}));
        const QVariant partnerKeys = zyl::vbArray(zyl::VbArray::fromList({table.at(0, 2)}));
        const QVariant partnerValues = zyl::vbArray(zyl::VbArray::fromList({table.at(1, 2)}));
        zylfunclink::LinkToMake l{baseType, baseKeys, baseValues, type, partnerKeys, partnerValues, link, {}, {},
                                  zyl::vbText(table.at(1, 2))};
        if (!partNoAttr.isEmpty()) {
            const std::optional<QString> partNo = zyl::dialogs().inputBox(
                caller.res(QStringLiteral("MSG_PARTNER_PART_NO"), l.label, zylfunclink::labelOf(baseValues)),
                caller.res(QStringLiteral("TTL_PARTNER_PART_NO")), QString());
            // Cancelling one question gives up the whole operation, including partners already
            // answered for. A blank answer is different: that link is made without the attribute.
            if (!partNo) return false;
            if (!partNo->trimmed().isEmpty()) {
                // The attribute is qualified by the link type, so MPN on the default link becomes
                // REFERENCE_LINK.MPN.
                l.attrNames << link + QLatin1Char('.') + partNoAttr;
                l.attrValues << partNo->trimmed();
            }
        }
        links << l;
    }
    return send(caller, links, true);
}

// The wizard of a manufacturer's or supplier's link: the providers-list page (created by its
// identifier) in a window of its own, its entry filled with the first partner; the user gives
// the link's values (part numbers, priority, dates), adds one row per partner and confirms.
// The page's step data is sent in one "GeneralRequest"; a refusal is shown and the window
// stays open with the user's rows. Nothing (no value) when the page cannot be shown: the
// caller links the partners as they are.
std::optional<bool> FuncProv::linkThroughProvidersList() {
    const zylfunclink::LinkCaller caller(m_caller);
    const QList<zyl::Collection> partners = partnerBuffers(caller);
    if (partners.isEmpty()) return std::nullopt;
    // The first partner alone decides which page is used, so all partners handed over together
    // should be of the same kind.
    const zyl::Collection& first = partners.first();
    const ProvidersPage kind = providersPageOf(zyl::vbText(first.item(QStringLiteral("BASE_OBJECT"))),
                                               zyl::vbText(first.item(QStringLiteral("LINKED_OBJECT"))));
    if (kind.pageKey.isEmpty()) return std::nullopt;
    std::shared_ptr<QObject> pageObject;
    try {
        pageObject = zyl::CreateObject(QStringLiteral("zylproviderlist.ctlproviderlist"));
    } catch (const zyl::VbError& e) {
        // A component that cannot be created is logged and not shown to the user, because direct
        // linking still takes place.
        zyl::logSkippedStep(zyl::lcComponents(), "zylfuncprov:LinkManufacture", QStringLiteral("the providers list"), e);
        return std::nullopt;
    }
    auto* page = qobject_cast<QWidget*>(pageObject.get());
    if (!page) return std::nullopt;

    QDialog window(QApplication::activeWindow());
    window.setObjectName(QStringLiteral("frmProvidersList"));
    window.setWindowTitle(caller.res(QStringLiteral("TTL_PROVIDERS_LIST_") + kind.objectType));
    window.setModal(true);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(page);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    // The page is the registry's object: out of the window before the window goes.
    struct TakeOut {
        QWidget* page;
        // Locals are destroyed in reverse order, so this runs before the window's destructor, on
        // every way out. Otherwise the window would delete the page as its child, and pageObject
        // would delete it a second time.
        ~TakeOut() { page->setParent(nullptr); }
    } takeOut{page};

    zyl::SetProperty(page, QStringLiteral("Host"), zyl::vbObject(caller.host()));
    zyl::Collection buffer;
    buffer.Add(first.item(QStringLiteral("ARR_CHILD_LINK_DATA")), QStringLiteral("ARR_CHILD_LINK_DATA"));
    // The page gets a small section whose root element is the page key, for example
    // SUPPLIER_LIST_LINKS, with the key repeated in PAGE_KEY and the partner type in OBJECT_TYPE.
    zyl::XmlDocument section;
    section.loadXML(QStringLiteral("<") + kind.pageKey + QStringLiteral("><PAGE_KEY>") + kind.pageKey +
                    QStringLiteral("</PAGE_KEY><OBJECT_TYPE>") + kind.objectType +
                    QStringLiteral("</OBJECT_TYPE><COMPONENTID>zylgenlinks.zylgenlinksctl</COMPONENTID>"
                                   "<COMPONENTNAME>zylgenlinksctl</COMPONENTNAME></") +
                    kind.pageKey + QStringLiteral(">"));
    zyl::CallByName(page, QStringLiteral("wizardPageInit"),
                    {zyl::vbCollection(buffer), QVariant::fromValue(section.documentElement())});
    QStringList partnerIds;
    // One identifier per partner, from row 1, column 2 of its table; they serve later as labels
    // for the requests.
    for (const zyl::Collection& p : partners) partnerIds << zyl::vbText(zyl::toArray(p.item(QStringLiteral("ARR_CHILD_LINK_DATA"))).at(1, 2));
    // The entry is found by its object name, which equals the key field. It is filled after
    // wizardPageInit, so the initialisation cannot overwrite it; a page without such an entry is
    // left as it is.
    if (auto* key = page->findChild<QLineEdit*>(kind.keyField)) key->setText(partnerIds.first());

    bool made = false;
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    // The handler captures the locals by reference. That holds because exec() below does not
    // return before the window is closed, and the connection ends with the window.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, [&] {
        // Has to come before Buffer is read, as it gives the page the chance to put its rows into
        // STEPS_DATA.
        zyl::CallByName(page, QStringLiteral("wizardPageReady"));
        const zyl::Collection filled = zyl::toCollection(zyl::GetProperty(page, QStringLiteral("Buffer")));
        const QString steps = filled.Exists(QStringLiteral("STEPS_DATA")) ? zyl::vbText(filled.item(QStringLiteral("STEPS_DATA")))
                                                                           : QString();
        const QStringList requests = stepRequests(steps, kind.pageKey);
        if (requests.isEmpty()) {
            zyl::MsgBox(caller.res(QStringLiteral("MSG_PROVIDERS_LIST_EMPTY")), zyl::vb::Exclamation, window.windowTitle());
            return;
        }
        QStringList labels;
        // Labels go by position, and rows beyond the partners get the first one: partners A and B
        // with three rows give A, B, A.
        for (int i = 0; i < requests.size(); ++i) labels << partnerIds.value(i, partnerIds.first());
        const zylfunclink::LinkOutcome outcome =
            zylfunclink::sendLinkRequests(caller, requests, labels, QStringLiteral("GeneralRequest"));
        // Stored before the refusals are checked, so LastResult also reflects an attempt that left
        // the window open.
        m_lastResult = outcome.lastResult;
        if (!outcome.refused.isEmpty()) return;  // the refusal was shown; the rows stay for another try
        made = outcome.made > 0;
        window.accept();
    });
    // Leaves room around the page for margins and buttons: a page of 400 by 300 gives a window of
    // at least 424 by 364.
    window.resize(window.sizeHint().expandedTo(page->size() + QSize(24, 64)));
    window.exec();
    // The page is closed after OK and Cancel alike. A failure here is only logged, since the links
    // are already made or declined and the result must still reach the caller.
    try {
        zyl::CallByName(page, QStringLiteral("CloseMe"));
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcComponents(), "zylfuncprov:LinkManufacture", QStringLiteral("closing the page"), e);
    }
    return made;
}

}  // namespace zylfuncprov

// The factory keeps no state of its own; the workspace reaches a new instance only through its
// calling class.
void registerZylFuncProvComponent() {
    zyl::registerComponent(QStringLiteral("zylfuncprov.Iclsfuncprov"), [] { return std::make_shared<zylfuncprov::FuncProv>(); });
}
