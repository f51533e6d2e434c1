// ctlSimpleLinks: the tab query (BuildTabRequest) and the revision filter.
#include "ctlSimpleLinks.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "modSimpleLinks.h"

#include "clsUtils.h"

#include "Dispatch.h"
#include "ICommandBars.h"
#include "Like.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlText.h"

#include <QStringList>

namespace {

// One worked-out row of the request table: the method, the objects fragment and the
// parameters fragments in the order they are set.
struct SimpleLinksTabQuery {
    QString method;
    QString objects;
    QStringList params;
};

}  // namespace

QString ctlSimpleLinks::getQueryParams(const QString&, bool bNotCaseSensitive) const {
    return QStringLiteral("<PARAMS><active_version>True</active_version><not_case_sensitive>") +
           (bNotCaseSensitive ? QStringLiteral("True") : QStringLiteral("False")) +
           QStringLiteral("</not_case_sensitive></PARAMS>");
}

QString ctlSimpleLinks::getRevisionFilterParam() const {
    switch (m_revFilter) {
    case REV_ALL: return QStringLiteral("ALL_REVISIONS");
    case REV_EFFECTIVE: return QStringLiteral("EFFECTIVE");
    }
    return QString();
}

QString ctlSimpleLinks::getLinkCriteriaParams(const QString& strObject, const QString& strLink) {
    QString criteria;
    try {
        if (QObject* viewType = getParamObject(QStringLiteral("VIEW_TYPE_OBJ")))
            criteria = zyl::vbText(zyl::CallByName(viewType, QStringLiteral("getLinkedObjectCriteria"),
                                                   QVariantList{strObject, strLink}));
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:getLinkCriteriaParams", QStringLiteral("link criteria"));
        criteria.clear();
    }
    return QStringLiteral("<PARAMS><LINK_CRITERIA>") + zyl::xmlEncode(criteria) +
           QStringLiteral("</LINK_CRITERIA></PARAMS>");
}

QString ctlSimpleLinks::BuildTabRequest() {
    clsUtils utils;
    const zyl::XmlNode gridCols =
        m_xmlSection.isNull() ? zyl::XmlNode() : m_xmlSection.selectSingleNode(QStringLiteral("GRID_COLS"));
    const QVariant fields =
        zyl::CallByName(UI_DEF_OBJ(), QStringLiteral("getFieldsForRequest"), QVariantList{QVariant::fromValue(gridCols)});
    if (zyl::IsEmpty(m_parentValues)) return QString();

    const QString& parent = m_parentType;
    const QString& kind = m_tabKind;
    auto link = [&](const QString& object, const QString& linkKind) {
        return zyl::vbText(zyl::objectAs<IObjectDefinitions>(objObj_Def())->getLinkBetween2Obj(object, m_objectType, linkKind));
    };
    auto QL = [&](const QString& object, const QString& linkName) {
        return utils.getObjectsXmlForQueryLinksByKeys(object, fields, m_parentKeys, m_parentValues, linkName);
    };
    auto BK = [&](const QString& object) {
        return utils.getObjectsXmlByKeys(object, fields, m_parentKeys, m_parentValues, QStringLiteral("IN_OBJECT"));
    };
    auto HI = [&] { return utils.getObjectsXmlForQueryHistory(m_objectType, fields, m_parentKeys, m_parentValues); };
    auto LC = [&](const QString& linkName) { return getLinkCriteriaParams(parent, linkName); };
    auto PLr = [&] {
        return utils.GetParamsXmlForPartlistRequest(WorkspaceMode(), TreeEffDate(), getRevisionFilterParam());
    };
    auto PLc = [&] {
        return utils.GetParamsXmlForPartlistRequest(getParamValue(QStringLiteral("SpaceMode")),
                                                    getParamValue(QStringLiteral("EffectivityDate")), QString());
    };
    auto HP = [&] { return getQueryParams(getParamValue(QStringLiteral("EffectivityDate")), true); };
    const QString referenceLink = QStringLiteral("REFERENCE_LINK");
    const QString logicalLink = QStringLiteral("LOGICAL_LINK");
    const QString parentLinks = QStringLiteral("PARENT_LINKS");
    const QString childLinks = QStringLiteral("CHILD_LINKS");

    // A query of the links of the parent, with the link criteria and optionally PLr.
    auto links = [&](const QString& linkKind, bool withPartList) {
        const QString name = link(parent, linkKind);
        SimpleLinksTabQuery q{QStringLiteral("SelkoQueryLinks"), QL(parent, name), {LC(name)}};
        if (withPartList) q.params << PLr();
        return q;
    };
    // The three queries of the history tabs that ITEM, MATERIAL and FORMULA share.
    auto histories = [&](SimpleLinksTabQuery* q) {
        if (kind == QLatin1String("SEND_HISTORY")) *q = {QStringLiteral("QuerySendToErpHistory"), BK(parent), {}};
        else if (kind == QLatin1String("HISTORY")) *q = {QStringLiteral("QueryObjectVaultHistory"), HI(), {HP()}};
        else if (kind == QLatin1String("ROLLUP_HISTORY")) *q = {QStringLiteral("QueryRollupHistory"), BK(parent), {}};
        else return false;
        return true;
    };

    SimpleLinksTabQuery q;
    bool request = true;
    if (parent == QLatin1String("EO_USER_TASK")) {
        QVariant keyNames, keyValues;
        getParentKeysAndValues(keyNames, keyValues);
        q = {QStringLiteral("QueryTaskRelatedObjects"),
             utils.getObjectsXmlForQueryLinksByKeys(parent, fields, keyNames, keyValues, link(parent, referenceLink)),
             {}};
    } else if (parent == QLatin1String("ITEM")) {
        if (kind == QLatin1String("WHEREUSED"))
            q = {QStringLiteral("SelkoWhereUsed"), BK(QStringLiteral("ITEM")), {LC(parentLinks), PLr()}};
        else if (kind == QLatin1String("PROVIDERS"))
            request = false;
        else if (!histories(&q))
            q = links(referenceLink, true);
    } else if (parent == QLatin1String("DOC")) {
        if (kind == QLatin1String("REFERENCE"))
            q = links(logicalLink, true);
        else if (kind == QLatin1String("PARENT"))
            q = {QStringLiteral("SelkoWhereUsed"), BK(QStringLiteral("DOC")), {LC(parentLinks), PLr()}};
        else if (kind == QLatin1String("CHILD"))
            q = {QStringLiteral("SelkoPartList"), BK(QStringLiteral("DOC")), {LC(childLinks), PLc()}};
        else if (kind == QLatin1String("HISTORY"))
            q = {QStringLiteral("QueryObjectVaultHistory"), HI(), {HP()}};
        else
            q = links(referenceLink, true);
    } else if (parent == QLatin1String("EO")) {
        if (kind == QLatin1String("CHILD"))
            q = links(childLinks, false);
        else if (kind == QLatin1String("PARENT"))
            q = {QStringLiteral("SelkoQueryLinks"), QL(parent, parentLinks), {LC(parentLinks)}};
        else
            q = links(referenceLink, false);
    } else if (parent == QLatin1String("FOLDER")) {
        if (kind == QLatin1String("CHILD"))
            q = {QStringLiteral("SelkoPartList"), BK(QStringLiteral("FOLDER")), {LC(childLinks), PLc()}};
        else if (kind == QLatin1String("PARENT"))
            q = {QStringLiteral("SelkoWhereUsed"), BK(QStringLiteral("FOLDER")), {LC(parentLinks), PLr()}};
        else if (kind == QLatin1String("REFERENCE"))
            q = links(logicalLink, true);
        else if (kind == QLatin1String("HISTORY"))
            q = {QStringLiteral("QueryObjectVaultHistory"), HI(), {HP()}};
        else
            q = links(referenceLink, false);
    } else if (parent == QLatin1String("MODIFICATION")) {
        const QString objects = QStringLiteral("<OBJECTS>") +
                                utils.getObjByKeysAsXml(parent, m_parentKeys, m_parentValues,
                                                        QStringLiteral("IN_OBJECT"), QString()) +
                                QStringLiteral("<OUT_OBJECT ID='") + QStringLiteral("ITEM") + QStringLiteral("'/>") +
                                utils.getSeletedFieldsXml(fields, QStringLiteral("ITEM"), false) +
                                QStringLiteral("</OBJECTS>");
        q = {QStringLiteral("TopAffectedObjects"), objects, {}};
    } else if (parent == QLatin1String("MATERIAL") || parent == QLatin1String("FORMULA")) {
        if (!histories(&q)) q = links(kind == QLatin1String("REFERENCE") ? logicalLink : referenceLink, true);
    } else if (parent == QLatin1String("FILE")) {
        if (kind == QLatin1String("PARENT")) {
            q = {QStringLiteral("SelkoWhereUsed"), BK(QStringLiteral("DOC")), {LC(parentLinks)}};
        } else {
            const QString name = link(QStringLiteral("DOC"), referenceLink);
            q = {QStringLiteral("SelkoQueryLinks"), QL(QStringLiteral("DOC"), name), {LC(name)}};
        }
    } else if (zyl::Like(parent, QStringLiteral("EO_ROUTE_*_STEP"))) {
        const QString step = QStringLiteral("EO_ROUTE_STEP");
        QVariant stepKeys;
        objectKeysOf(step, &stepKeys);
        q = {QStringLiteral("QueryStepRelatedObjects"),
             utils.getObjectsXmlForQueryLinksByKeys(step, fields, stepKeys, m_parentValues, link(step, referenceLink)),
             {}};
    } else {
        request = false;
    }

    // Deviation: the shared builder is not given empty link criteria after the build (nor when
    // nothing is built): it clears what it held at each build (docs/PROTOCOL.md, section 4), and
    // the empty criteria stayed in it for the next request built, whatever its method.
    QString text;
    if (request) {
        for (const QString& params : q.params) reqSetParams(params);
        reqSetObjects(q.objects);
        text = reqBuild(q.method);
    }
    return text;
}

QString ctlSimpleLinks::objectKeysOf(const QString& type, QVariant* keys) {
    *keys = zyl::objectAs<IObjectDefinitions>(objObj_Def())->getObjectKeys(type);
    return QString();
}

// ---- The revision filter ------------------------------------------------------------------

void ctlSimpleLinks::FilterAll() { changeFilter(REV_ALL); }
void ctlSimpleLinks::FilterEffective() { changeFilter(REV_EFFECTIVE); }

QString ctlSimpleLinks::getFilterOptionPath() {
    const QString spaceType = getParamValue(QStringLiteral("SpaceType"));
    if (spaceType == QLatin1String("COLLECTION") || spaceType == QLatin1String("MULTI_OBJECT_TREE"))
        return QStringLiteral("FILTER_OPTION");
    if (spaceType == QLatin1String("STRUCTURE"))
        return getParamValue(QStringLiteral("SpaceMode")) + QStringLiteral("/FILTER_OPTION");
    return QString();
}

// Storing the choice creates the "FILTER_OPTION" element at its place when the node has
// none (and the mode's element above it for a structure), so the choice is kept and
// "FilterOptionChanged" is raised in every case. (Failing on the missing element would
// leave the grid refreshed with the new filter but the choice unstored and unannounced.)
// Without a "SpaceType" there is no place: nothing is stored, the event is still raised.
void ctlSimpleLinks::changeFilter(RevFilterOptions option) {
    m_revFilter = option;
    // A new send even while an answer is outstanding: that answer is then stale (its id is
    // no longer the one expected) and dropped.
    m_busy = false;
    m_pending = false;
    Refresh(false);
    try {
        const QString path = getFilterOptionPath();
        if (!path.isEmpty() && !m_xmlSection.isNull()) {
            zyl::XmlNode element = m_xmlSection.selectSingleNode(path);
            if (element.isNull()) {
                zyl::XmlNode place = m_xmlSection;
                const QStringList steps = path.split(QLatin1Char('/'));
                for (const QString& step : steps) {
                    zyl::XmlNode child = place.selectSingleNode(step);
                    if (child.isNull())
                        child = place.appendChild(place.ownerDocument().createElement(step));
                    place = child;
                }
                element = place;
            }
            element.setText(QString::number(int(option)));
        }
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:changeFilter", QStringLiteral("storing the filter"));
    }
    RaiseHostMethod(QStringLiteral("FilterOptionChanged"), QString());
}

// A stored text that is not a whole number fails, and the failure ends Init in its report.
void ctlSimpleLinks::applyStoredFilter() {
    const QString path = getFilterOptionPath();
    if (path.isEmpty() || m_xmlSection.isNull()) return;
    const zyl::XmlNode element = m_xmlSection.selectSingleNode(path);
    if (element.isNull()) return;
    const QString text = element.text();
    const int value = text.isEmpty() ? 0 : zyl::CInt(text);
    changeFilter(value == REV_EFFECTIVE ? REV_EFFECTIVE : REV_ALL);
}

void ctlSimpleLinks::markFilterItem(const QString& toolId, bool bCurrent) {
    auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
    if (!control) return;
    IActiveTools* tools = control->allTools();
    if (!tools->Exists(toolId)) return;
    IActiveTool* item = tools->tool(toolId);
    if (bCurrent) {
        item->ChangeAll(cbars::PropertyState, cbars::StateChecked);
        if (!tools->Exists(QStringLiteral("ID_Prop_Rev_Filter_DropDown"))) return;
        IActiveTool* dropDown = tools->tool(QStringLiteral("ID_Prop_Rev_Filter_DropDown"));
        dropDown->ChangeAll(cbars::PropertyName, item->Name());
        dropDown->setToolTipText(item->ToolTipText());
        // Deviation: the face also takes the entry's action (field 1 of the tag), as every
        // drop-down button stands for the entry it shows. With the caption alone the face
        // read "Effective revisions" and its click still showed all revisions (the action the
        // command-bar file gives the button).
        QStringList fields = dropDown->TagVariant().split(QLatin1Char(';'));
        const QString action = item->TagVariant().section(QLatin1Char(';'), 1, 1);
        if (fields.size() > 1 && !action.isEmpty()) {
            fields[1] = action;
            dropDown->setTagVariant(fields.join(QLatin1Char(';')));
        }
    } else {
        item->ChangeAll(cbars::PropertyState, cbars::StateUnchecked);
    }
}

void ctlSimpleLinks::setFilterDropDown() {
    auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
    if (!control) return;
    control->setRedraw(false);
    // A bar without the filter tools is no error: their steps are skipped.
    for (const char* id : {"ID_Prop_Rev_All", "ID_Prop_Rev_Effective", "ID_Prop_Rev_Filter_DropDown"}) {
        if (!control->allTools()->Exists(QString::fromLatin1(id))) continue;
        try {
            control->allTools()->tool(QString::fromLatin1(id))->setEnabled(true);
        } catch (...) {
            zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:setFilterDropDown", QString::fromLatin1(id));
        }
    }
    try {
        markFilterItem(QStringLiteral("ID_Prop_Rev_All"), m_revFilter == REV_ALL);
        markFilterItem(QStringLiteral("ID_Prop_Rev_Effective"), m_revFilter == REV_EFFECTIVE);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:setFilterDropDown", QStringLiteral("filter marker"));
    }
    control->setRedraw(true);
}
