// ctlSimpleLinks: opening the listed objects in a new workspace of the main program (object
// elements in a workspace-info document handed to the host's AddWorkspace), and the column
// commands (customisation, removing a column, saving the layout).
#include "ctlSimpleLinks.h"

#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "clsGrid.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "IMainProgram.h"
#include "ObjectAs.h"
#include "FlexGrid.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlText.h"
#include "ResourceTexts.h"

namespace {

// Raises "subscript out of range" when the value list has no entry at this index, instead of
// giving an empty text. With three keys and values numbered 0 to 1, index 2 raises, and the trap
// in createXmlBySelectedObject turns that into a message and an empty element text. An object is
// therefore never written with only some of its keys.
QString simpleLinksKeyText(const QVariant& list, int index) {
    const zyl::VbArray values = zyl::toArray(list);
    if (index < values.lbound() || index > values.ubound()) zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return zyl::vbText(values.at(index));
}

}  // namespace

// The object type and the key values are escaped once (a type holding a quote once broke the
// element); the key names are element names from the object definitions.
QString ctlSimpleLinks::createXmlBySelectedObject(const QVariant& arrKeys, const QVariant& arrValues,
                                                  const QString& strObjectType) {
    try {
        // Without a key list no element can be built. The empty text is the same answer as after
        // an error, but here no message is shown.
        if (!zyl::IsArray(arrKeys)) return QString();
        const zyl::VbArray keys = zyl::toArray(arrKeys);
        QString xml = QStringLiteral("<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"") +
                      zyl::xmlEncode(strObjectType) + QStringLiteral("\" /> <KEYS>");
        // One index walks both lists, so value i must belong to key i and both lists have to start
        // at 0. The key name is written as it stands and must be a valid element name, while a
        // value such as A&B is escaped to A&amp;B inside its Value attribute.
        for (int i = 0; i <= keys.ubound(); ++i)
            xml += QLatin1Char('<') + zyl::vbText(keys.at(i)) + QStringLiteral(" Value = \"") +
                   zyl::xmlEncode(simpleLinksKeyText(arrValues, i)) + QStringLiteral("\" />");
        return xml + QStringLiteral("</KEYS><FIELDS></FIELDS></ZYL_PDM_OBJECT>");
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:createXmlBySelectedObject"));
        return QString();
    }
}

QString ctlSimpleLinks::createXmlBySelectedObjectCollection(const QVariant& arrKeys, const zyl::Collection& colObjects,
                                                            const QString& strObjectType) {
    try {
        QString xml;
        for (int i = 2; i <= colObjects.Count(); ++i) {
            // An object whose element fails has already been reported by the called method and
            // comes back as empty text. It adds nothing to the roots, and the loop goes on with
            // the next object.
            const QString element = createXmlBySelectedObject(arrKeys, colObjects.item(i), strObjectType);
            xml += element;
        }
        return xml;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(),
                                      QStringLiteral("ctlSimpleLinks:createXmlBySelectedObjectCollection"));
        return QString();
    }
}

// An empty argument leaves its element in place without text, so the document keeps the same shape
// for collections, which pass no mode or dates, and for structures. strRootObjects must already be
// finished object elements: escaping them here would turn them into plain text.
QString ctlSimpleLinks::createWorkspaceInfoXml(const QString& strType, const QString& strRootObjects,
                                               const QString& varMode, const QString& strEffectivityDate,
                                               const QString& strEffectivityFrom, const QString& strEffectivityThru) const {
    // Every text is escaped once (the roots are elements already): a type or a date read from
    // the configuration or the server is never markup in the workspace's document.
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>") + zyl::xmlEncode(strType) + QStringLiteral("</TYPE><WORKSPACE_MODE>") +
           zyl::xmlEncode(varMode) + QStringLiteral("</WORKSPACE_MODE><EFFECTIVITY_DATE>") + zyl::xmlEncode(strEffectivityDate) +
           QStringLiteral("</EFFECTIVITY_DATE><EFFECTIVITY_FROM>") + zyl::xmlEncode(strEffectivityFrom) +
           QStringLiteral("</EFFECTIVITY_FROM><EFFECTIVITY_THRU>") + zyl::xmlEncode(strEffectivityThru) +
           QStringLiteral("</EFFECTIVITY_THRU><ROOT_OBJECTS>") + strRootObjects +
           QStringLiteral("</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
}

// Errors are raised here and not reported, so call this inside a try block, as the opening
// commands do. A missing host stops the command before any interface is asked for.
void ctlSimpleLinks::addWorkspace(const QString& info) {
    QObject* host = Host();
    if (!host) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    zyl::objectAs<IWorkspaceOpener>(host, QStringLiteral("the tab's Host"))->AddWorkspace(info);
}

void ctlSimpleLinks::OpenInCollection(const QVariant& arrKeys, const QVariant&) {
    try {
        // A FILE tab opens a document workspace, DOC_COLLECTION, while its object elements keep
        // the type FILE because m_objectType is still what goes into them. Other types only get
        // the suffix: ITEM gives ITEM_COLLECTION.
        const QString type = m_objectType == QLatin1String("FILE") ? QStringLiteral("DOC_COLLECTION")
                                                                     : m_objectType + QStringLiteral("_COLLECTION");
        // The caller's keys win when they are an array; otherwise the key names defined for the
        // tab's object type are used. The second argument is ignored, because the values come from
        // the selected objects.
        const QVariant keys = zyl::IsArray(arrKeys) ? arrKeys : modSimpleLinks::getObjectKeys(m_objectType);
        const QString roots = createXmlBySelectedObjectCollection(keys, collSelectedObjects(), m_objectType);
        // With no root elements, because nothing was selected or because the elements failed and
        // were already reported, no empty workspace is opened.
        if (roots.isEmpty()) return;
        addWorkspace(createWorkspaceInfoXml(type, roots, QString(), QString(), QString(), QString()));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:OpenInCollection"));
    }
}

void ctlSimpleLinks::OpenAllInCollection() {
    try {
        const QVariant keys = modSimpleLinks::getObjectKeys(m_objectType);
        QString roots;
        if (m_fg) {
            // Starts after the fixed heading rows and takes the data rows whether or not they are
            // selected. Without a grid the roots stay empty and the command ends quietly below.
            for (int row = m_fg->FixedRows(); row < m_fg->Rows(); ++row)
                roots += createXmlBySelectedObject(keys, getValuesFromGridByGrid(keys, row), m_objectType);
        }
        if (roots.isEmpty()) return;
        addWorkspace(createWorkspaceInfoXml(m_objectType + QStringLiteral("_COLLECTION"), roots, QString(), QString(),
                                            QString(), QString()));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:OpenAllInCollection"));
    }
}

void ctlSimpleLinks::OpenInStructure(const QVariant& arrKeys, const QVariant& arrValues, const QString&) {
    try {
        const QString type = m_objectType == QLatin1String("FILE") ? QStringLiteral("DOC_STRUCTURE")
                                                                     : m_objectType + QStringLiteral("_STRUCTURE");
        QVariant keys = arrKeys, values = arrValues;
        // Keys and values are replaced together. Keeping the caller's values next to freshly read
        // key names could pair a value with the wrong key.
        if (!zyl::IsArray(arrKeys)) {
            keys = modSimpleLinks::getObjectKeys(m_objectType);
            values = getValuesFromGrid(keys, 0);
        }
        const QString roots = createXmlBySelectedObject(keys, values, m_objectType);
        // The status comes from the grid even when the caller supplied the keys and values, so the
        // mode follows the grid's row and not the arguments.
        const QString status = getValueFromGridByKey(m_objectType + QStringLiteral(".STATUS"));
        // Only UNDER_CHANGE and RELEASED open the released view. Any other status, an empty one
        // included, opens as work in progress. OpenHistoryObjectInNewSpace uses the opposite
        // default, so the two tests cannot simply be shared.
        const QString mode = status == QLatin1String("UNDER_CHANGE") || status == QLatin1String("RELEASED")
                                 ? QStringLiteral("Released")
                                 : QStringLiteral("Work-in-progress");
        addWorkspace(createWorkspaceInfoXml(type, roots, mode, QString(), QString(), QString()));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:OpenInStructure"));
    }
}

// The four commands differ only in the history column they read and the kind of space they open.
// For an ITEM tab this one reads ITEM_VAULT_HISTORY.REVISION_FROM and opens an ITEM_STRUCTURE
// workspace.
void ctlSimpleLinks::OpenRevFromStr() { OpenHistoryObjectInNewSpace(QStringLiteral("REVISION_FROM"), QStringLiteral("STRUCTURE")); }
void ctlSimpleLinks::OpenRevToStr() { OpenHistoryObjectInNewSpace(QStringLiteral("REVISION_TO"), QStringLiteral("STRUCTURE")); }
void ctlSimpleLinks::OpenRevFromCol() { OpenHistoryObjectInNewSpace(QStringLiteral("REVISION_FROM"), QStringLiteral("COLLECTION")); }
void ctlSimpleLinks::OpenRevToCol() { OpenHistoryObjectInNewSpace(QStringLiteral("REVISION_TO"), QStringLiteral("COLLECTION")); }

// A history row without a revision text gives the key values an empty revision: the object
// element is still whole (the workspace finds no such object), never a broken document.
void ctlSimpleLinks::OpenHistoryObjectInNewSpace(const QString& strRevisionField, const QString& strSpaceKind) {
    try {
        const QVariant keys = modSimpleLinks::getObjectKeys(m_objectType);
        const zyl::VbArray keyList = zyl::toArray(keys);
        // These two values, the parent's first key and the revision, serve only the status query
        // below. The root elements are built separately from getVaultHistoryValues.
        zyl::VbArray values = zyl::VbArray::make1(0, 1);
        values.set(0, getParamValue(zyl::vbText(keyList.at(keyList.lbound()))));
        // Row 0 or lower is no data row, so the revision is left empty rather than read from a
        // heading.
        values.set(1, m_fg && m_fg->Row() > 0
                          ? getValueFromGridByKey(m_objectType + QStringLiteral("_VAULT_HISTORY.") + strRevisionField)
                          : QString());
        // Both texts stay empty for collections and for types other than FOLDER, DOC and ITEM, so
        // no query is sent for them and their elements in the workspace document have no text.
        QString mode, effectivityDate;
        if ((m_objectType == QLatin1String("FOLDER") || m_objectType == QLatin1String("DOC") ||
             m_objectType == QLatin1String("ITEM")) &&
            strSpaceKind == QLatin1String("STRUCTURE")) {
            // The answer is read by position: entry 0 is the status and entry 1 the effectivity
            // date, in the order of this field list. Change the list and the two reads below
            // together.
            const QVariant answer = sendQueryAll(
                m_objectType,
                zyl::vbArray(zyl::VbArray::fromStrings(
                    {m_objectType + QStringLiteral(".STATUS"), m_objectType + QStringLiteral(".DATE_EFF_FROM")})),
                keys, zyl::vbArray(values));
            QString status;
            if (zyl::IsArray(answer)) {
                const zyl::VbArray fields = zyl::toArray(answer);
                status = zyl::vbText(fields.at(0));
                effectivityDate = zyl::vbText(fields.at(1));
            }
            // Only UNDEFINED means work in progress. When the query gives no array, the status is
            // empty, so the mode becomes Released and the effectivity date stays empty.
            mode = status == QLatin1String("UNDEFINED") ? QStringLiteral("Work-in-progress") : QStringLiteral("Released");
        }
        const QString roots =
            createXmlBySelectedObjectCollection(keys, getVaultHistoryValues(strRevisionField), m_objectType);
        addWorkspace(createWorkspaceInfoXml(m_objectType + QStringLiteral("_") + strSpaceKind, roots, mode,
                                            effectivityDate, QString(), QString()));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:OpenHistoryObjectInNewSpace"));
    }
}

void ctlSimpleLinks::OpenEO() {
    try {
        // The roots are EO objects, so the keys are those of EO, while the history columns read
        // below are still named after the tab's own object type.
        const QVariant keys = modSimpleLinks::getObjectKeys(QStringLiteral("EO"));
        if (m_fg && m_fg->Row() > 0) {
            const int row = m_fg->Row();
            // A column the grid does not have, or a row past its end, reads as empty text. A grid
            // without the EO_ID column is thus treated like a row whose EO_ID is blank.
            auto cell = [&](const QString& field) {
                const int col = m_fg->ColIndex(m_objectType + QStringLiteral("_VAULT_HISTORY.") + field);
                return col >= 0 && row < m_fg->Rows() ? m_fg->TextMatrix(row, col) : QString();
            };
            if (zyl::Trim(cell(QStringLiteral("EO_ID"))).isEmpty()) {
                const QString checkType = cell(QStringLiteral("CHECK_TYPE"));
                zyl::MsgBox(zyl::resText(objSharedRes(), QStringLiteral("MSG_CANNOT_OPEN_BP_IN_COLLECTION"), {checkType}),
                            zyl::vb::Exclamation | zyl::vb::OKOnly,
                            resString(QStringLiteral("TTL_CANNOT_OPEN_BP_IN_COLLECTION")));
            }
        }
        const zyl::Collection orders = getVaultHistoryEO();
        if (orders.Count() == 0) return;
        const QString roots = createXmlBySelectedObjectCollection(keys, orders, QStringLiteral("EO"));
        addWorkspace(createWorkspaceInfoXml(QStringLiteral("EO_COLLECTION"), roots, QString(), QString(), QString(),
                                            QString()));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:OpenEO"));
    }
}

// The key values are escaped: the workspace reads this body as XML, so a value holding "&"
// or "<" written as it stands would break its reading (or change what it reads).
QString ctlSimpleLinks::getKeysXml() {
    // Traps nothing itself, so an error goes on to the caller. Unlike createXmlBySelectedObject,
    // which uses Value attributes, this writes each value as the text of an element named after
    // its key.
    const QVariant keys = modSimpleLinks::getObjectKeys(m_objectType);
    const zyl::VbArray names = zyl::toArray(keys);
    const zyl::VbArray values = zyl::toArray(getValuesFromGrid(keys, 0));
    QString xml = QStringLiteral("<OBJECT_TYPE>") + zyl::xmlEncode(m_objectType) + QStringLiteral("</OBJECT_TYPE><KEYS>");
    // Names and values are paired by index from 0. The name forms both the opening and the closing
    // tag unescaped, so it must be a valid element name.
    for (int i = 0; i <= names.ubound(); ++i) {
        const QString name = zyl::vbText(names.at(i));
        xml += QLatin1Char('<') + name + QLatin1Char('>') + zyl::xmlEncode(zyl::vbText(values.at(i))) +
               QStringLiteral("</") + name + QLatin1Char('>');
    }
    return xml + QStringLiteral("</KEYS>");
}

void ctlSimpleLinks::ShowCustFields() {
    zyl::setMousePointer(11);
    RaiseHostMethod(QStringLiteral("ShowCustFields"), QString());
    zyl::setMousePointer(0);
}

void ctlSimpleLinks::RemoveCol() {
    zyl::setMousePointer(11);
    // The column is hidden, not deleted, so it and its cells stay in the grid. It has to be hidden
    // before savePane runs, or the saved layout would still show it.
    if (m_fg) m_fg->setColHidden(m_fg->Col(), true);
    savePane();
    zyl::setMousePointer(0);
}

void ctlSimpleLinks::savePane() {
    // The layout helper is created on the first save and kept for later ones, so its resource is
    // set only once.
    if (!m_gridLayout) {
        m_gridLayout = std::make_unique<clsGrid>();
        m_gridLayout->setResource(objSharedRes());
    }
    // The layout goes to the tab's own section under GRID_COLS before the host is told, so a host
    // that reads the section on LayoutChanged finds the new columns. The host is told even when
    // there is no grid.
    if (m_fg) m_gridLayout->SaveGridLayout(*m_fg, m_xmlSection, QString(), QStringLiteral("GRID_COLS"));
    RaiseHostMethod(QStringLiteral("LayoutChanged"), QString());
}
