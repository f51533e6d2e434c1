// The step data: one create or update request per grid row, wrapped in this page's step of
// the buffer's "STEPS_DATA", and the two members that leave the page.

#include "ctlproviderlist.h"
#include "IHostServices.h"
#include "IObjectDefinitions.h"
#include "IRequest.h"

#include "ModGeneral.h"
#include "clsDate.h"
#include "clsXmlWrapper.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/Xml.h"
#include "xml/XmlText.h"

namespace zylproviderlist {

namespace {

// Turns the rows of the page's grid into request XML and hands it over when the page is left.
// DialogReady calls wizardPageReady, which calls setStepData, which stores the text BuildStepData
// returns in the buffer's "STEPS_DATA". The page key picks the object pair, key names, attributes
// and method, and BuildStepData then reads the matching grid columns row by row. A step that
// cannot be built travels back as false, so OnOk is emitted after a successful build and carries
// the text read from the buffer.
struct LinkAttribute {
    const char* name;
    // True sends the cell through formatDate; false sends the cell's text unchanged.
    bool date;
};

// The text members point at string literals, so a StepMode can be copied without owning anything.
// childKey serves twice: as the key name in the request and as the key of the grid column the
// child's value is read from.
struct StepMode {
    const char* parent;
    const char* parentKey;
    const char* child;
    const char* childKey;
    QList<LinkAttribute> attributes;
    const char* method;  // null: by the row's new-row mark
};

// Three page keys share this list, so a change here reaches create and update requests alike. The
// order here is the order in which the attributes are handed to the fragment builder.
QList<LinkAttribute> supplierAttributes() {
    // The certified date goes as the cell shows it; the compliance status is escaped by the
    // fragment builder like every other value (the original escaped it here too, twice in all).
    return {{"ITEM_SUPPLIERS.MANUF_ID", false},       {"ITEM_SUPPLIERS.MANUF_CAT_NO", false},
            {"ITEM_SUPPLIERS.VENDOR_CAT_NO", false},  {"ITEM_SUPPLIERS.PRIORITY", false},
            {"ITEM_SUPPLIERS.DATE_EFF_FROM", true},   {"ITEM_SUPPLIERS.DATE_EFF_THRU", true},
            {"ITEM_SUPPLIERS.COMMENTS", false},       {"ITEM_SUPPLIERS.COMPLIANCE_STATUS", false},
            {"ITEM_SUPPLIERS.CERTIFIED_DATE", false}, {"ITEM_SUPPLIERS.DIRECTIVE_CMNT", false},
            {"ITEM_SUPPLIERS.EXEMPTION_REASON", false}};
}

// The mode table; false for a page key outside it.
bool stepModeOf(const QString& pageKey, StepMode& mode) {
    const char* create = "CreateLinkWithoutConnection";
    if (pageKey == QLatin1String("MANUF_LIST_LINKS")) {
        mode = {"ITEM", "ITEM.ITEM_KEY", "MANUFACTURERS", "MANUFACTURERS.FIRM_ID",
                {{"ITEM_MNFS.MPN", false},
                 {"ITEM_MNFS.PRIORITY", false},
                 {"ITEM_MNFS.DATE_EFF_FROM", true},
                 {"ITEM_MNFS.DATE_EFF_THRU", true},
                 {"ITEM_MNFS.COMMENTS", false}},
                create};
        return true;
    }
    if (pageKey == QLatin1String("SUPPLIER_LIST_LINKS") || pageKey == QLatin1String("MANUF_SUPPLIER_LIST_LINKS")) {
        mode = {"ITEM", "ITEM.ITEM_KEY", "SUPPLIER", "SUPPLIER.SUPPLIER_ID", supplierAttributes(), create};
        return true;
    }
    if (pageKey == QLatin1String("MANUF_SUPPLIER_LIST_UPDATE_LINKS")) {
        // The null method leaves the choice to BuildStepData, because this list mixes links loaded
        // from the buffer, which are updated, with rows the user added, which are created.
        mode = {"ITEM", "ITEM.ITEM_KEY", "SUPPLIER", "SUPPLIER.SUPPLIER_ID", supplierAttributes(), nullptr};
        return true;
    }
    if (pageKey == QLatin1String("MATERIAL_SUPPL_LIST_LINKS")) {
        mode = {"MATERIAL", "MATERIAL.MATERIAL_ID", "SUPPLIER", "SUPPLIER.SUPPLIER_ID",
                {{"RELATED_SUPPLIERS.MANUF_ID", false},
                 {"RELATED_SUPPLIERS.MANUF_CAT_NO", false},
                 {"RELATED_SUPPLIERS.VENDOR_CAT_NO", false},
                 {"RELATED_SUPPLIERS.PRIORITY", false},
                 {"RELATED_SUPPLIERS.DATE_EFF_FROM", true},
                 {"RELATED_SUPPLIERS.DATE_EFF_THRU", true},
                 {"RELATED_SUPPLIERS.COMMENTS", false}},
                create};
        return true;
    }
    // The mode is left as it was passed in, which for a fresh StepMode means unset pointers, so a
    // caller must test the result before reading it.
    return false;
}

QVariant oneElement(const QVariant& value) { return zyl::vbArray(zyl::VbArray::fromList({value})); }

// The value of the first (0, i) named `name` in a name and value array; Empty when none.
QVariant pairValue(const QVariant& pairs, const QString& name) {
    if (!zyl::IsArray(pairs)) return QVariant();
    const zyl::VbArray a = zyl::toArray(pairs);
    if (a.dimensions() != 2) return QVariant();
    // The second dimension runs over the pairs; the first holds the names at its lower bound and
    // the values one above. A pair "ITEM.ITEM_KEY", "P-1110" at i = 0 is thus (0, 0) and (1, 0).
    // Reading the bounds from the array keeps this right for a base other than 0.
    for (int i = a.lbound(2); i <= a.ubound(2); ++i)
        if (zyl::vbText(a.at(a.lbound(1), i)) == name) return a.at(a.lbound(1) + 1, i);
    return QVariant();
}

}  // namespace

// An empty text and the two marker words are no calendar dates and pass through. Other texts are
// read by the user's locale: 12/31/2005 for a US user and 31.12.2005 for a German one both go out
// as 12/31/2005. A text that is no date makes the whole step fail.
QString ctlproviderlist::formatDate(const QString& strDate) {
    if (strDate.isEmpty() || strDate == QLatin1String("FOREVER") || strDate == QLatin1String("(**Today**)"))
        return strDate;
    return clsDate().ToServerDate(strDate);
}

// An empty grid or a page key outside the mode table gives a step element without requests, not an
// error. Exceptions are left to setStepData.
QString ctlproviderlist::BuildStepData() {
    QString requests;
    StepMode mode;
    if (stepModeOf(m_pageKey, mode)) {
        zyl::FlexGridModel* g = m_fg->model();
        // Held until the loop ends, because the definitions and request objects below are plain
        // pointers obtained through it.
        std::shared_ptr<QObject> services = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
        IObjectDefinitions* objDef = zyl::objectAs<IObjectDefinitions>(zyl::hostObjDef(services.get()));
        const QString parent = QString::fromLatin1(mode.parent);
        const QString child = QString::fromLatin1(mode.child);

        const QVariant linkData = getBufferValue(QStringLiteral("ARR_CHILD_LINK_DATA"));
        QVariant parentValue = pairValue(linkData, QStringLiteral("ITEM.ITEM_KEY"));
        // For a material the parent is the material, not the item: link data holding both "P-1110"
        // and "MT-1" sends MT-1.
        if (m_pageKey == QLatin1String("MATERIAL_SUPPL_LIST_LINKS")) {
            const QVariant material = pairValue(linkData, QStringLiteral("MATERIAL.MATERIAL_ID"));
            if (material.isValid()) parentValue = material;
        }
        const QVariant parentKeys = oneElement(QString::fromLatin1(mode.parentKey));
        const QVariant parentValues = parentValue.isValid() ? oneElement(parentValue) : QVariant();
        const QVariant childKeys = oneElement(QString::fromLatin1(mode.childKey));
        const int childCol = g->ColIndex(QString::fromLatin1(mode.childKey));

        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const QVariant childValues = oneElement(childCol >= 0 ? g->TextMatrix(r, childCol) : QString());
            // One line per attribute, name in column 0 and value in column 1. This is the
            // transpose of the link data pairValue reads, where the pairs run along the second
            // dimension.
            zyl::VbArray attributes = zyl::VbArray::make2(0, int(mode.attributes.size()) - 1, 0, 1);
            for (int k = 0; k < mode.attributes.size(); ++k) {
                const QString name = QString::fromLatin1(mode.attributes[k].name);
                const int col = g->ColIndex(name);
                // A column the grid lacks gives an empty value; the attribute keeps its line in
                // the array, and the fragment leaves empty values out.
                const QString cell = col >= 0 ? g->TextMatrix(r, col) : QString();
                attributes.set(k, 0, name);
                attributes.set(k, 1, mode.attributes[k].date ? formatDate(cell) : cell);
            }
            const QString link = zyl::vbText(
                objDef->getLinkBetween2Obj(parent, child, "REFERENCE_LINK"));
            // The request object is read again for each use, as the host hands it out.
            QObject* request = zyl::hostRequest(services.get());
            const QString objects = zyl::vbText(zyl::CallByName(
                request, QStringLiteral("getObjectsXmlForCreateLink2"),
                QVariantList{parent, child, parentKeys, parentValues, childKeys, childValues, link, zyl::vbArray(attributes)}));
            QString method = QString::fromLatin1(mode.method ? mode.method : "");
            if (!mode.method) {
                // The marks count data rows from 0, so with one header row grid row 1 has mark 0.
                // They stand in row order, which is why the rows must not be reordered without
                // them.
                const int index = r - g->FixedRows();
                // Without a mark there is no telling a create from an update, so the build stops
                // instead of guessing.
                if (index >= m_newRows.size())
                    zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("The row %1 has no mark.").arg(index + 1));
                method = m_newRows.at(index) ? QStringLiteral("CreateLinkWithoutConnection")
                                             : QStringLiteral("UpdateLinkWithoutConnection");
            }
            request = zyl::hostRequest(services.get());
            IclsRequest* builder = zyl::objectAs<IclsRequest>(request);
            // The objects must be set before buildrequest, which writes the request around the
            // fragment the builder holds at that moment.
            builder->setobjects(objects);
            requests += builder->buildrequest(method);
        }
    }
    // The key is text inside an attribute and is encoded; the requests are finished XML and go in
    // as they are.
    return QStringLiteral("<WIZARD_STEP ID=\"") + zyl::xmlEncode(m_pageKey) + QStringLiteral("\">") + requests +
           QStringLiteral("</WIZARD_STEP>");
}

bool ctlproviderlist::setStepData() {
    QString steps;
    try {
        steps = BuildStepData();
    } catch (...) {
        // A step that cannot be built is the user's to see: "STEPS_DATA" stays as it was and
        // the caller answers False, so no stale steps are sent (the original ended silently
        // and let the earlier steps go out again).
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlproviderlist:BuildStepData"));
        return false;
    }
    // The other pages' steps stay after this page's, in their order; a "STEPS_DATA" that is
    // not XML counts as none.
    try {
        clsXmlWrapper current;
        QString error;
        if (current.loadXml(zyl::vbText(getBufferValue(QStringLiteral("STEPS_DATA"))), error)) {
            // Leaving out this page's own ID makes a second run replace the earlier step instead
            // of adding another beside it.
            const zyl::XmlNodeList others =
                current.selectNodes(QStringLiteral("//WIZARD_STEP[@ID!=") + zyl::xpathLiteral(m_pageKey) + QStringLiteral("]"));
            for (int i = 0; i < others.length(); ++i) steps += others.item(i).xml();
        }
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlproviderlist:setStepData", QStringLiteral("the other pages' steps"));
    }
    AddToBuffer(QStringLiteral("STEPS_DATA"), QStringLiteral("<Data>") + steps + QStringLiteral("</Data>"));
    return true;
}

// False means the user has been shown the reason already, either by setStepData or by the handler
// here, so a caller need not report it again. The manufacturer keys are saved after the step is
// stored, so a failed build leaves them untouched.
bool ctlproviderlist::wizardPageReady() {
    bool result = false;
    try {
        ModGeneral::SetMousePointer(11);
        if (setStepData()) {
            saveManufKeys();
            result = true;
        }
        ModGeneral::SetMousePointer(0);
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlcustomer:wizardPageReady"));
    }
    return result;
}

bool ctlproviderlist::DialogReady() {
    try {
        ModGeneral::SetMousePointer(11);
        if (!wizardPageReady()) {
            ModGeneral::SetMousePointer(0);
            return false;
        }
        ModGeneral::SetMousePointer(0);
        // Read back from the buffer, so the receiver of OnOk gets this page's step together with
        // the other pages' steps.
        const QString steps = zyl::vbText(getBufferValue(QStringLiteral("STEPS_DATA")));
        emit OnOk(steps);
        return true;
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlproviderlist:DialogReady"));
        return false;
    }
}

}  // namespace zylproviderlist
