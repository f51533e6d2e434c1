/*
 * Creates the attached-items tab inside a pane, feeds it configuration and rows, and records what
 * goes through a request builder. TabFixture registers the tab's factory first and then lets the
 * pane create the tab by identifier. A test passes a node from tabNode to the pane's init, and
 * list then sets the parent, refreshes and runs the event loop until the tab is idle, after which
 * column can read the grid. RecordingRequestBuilder works apart from the fixture and answers with
 * whatever the builder it owns returns.
 */
#include "SimpleLinksTabTestSupport.h"

#include "ctlSimpleLinks.h"

#include "Automation.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "Variant.h"
#include "xml/XmlDocument.h"
#include "xml/XmlText.h"

namespace simplelinkstest {

RecordingRequestBuilder::RecordingRequestBuilder() = default;

bool RecordingRequestBuilder::setparams(const QString& strXml) {
    // Noted before the call is passed on, so a text the real builder turns down is recorded as
    // well.
    params << strXml;
    return m_real.setparams(strXml);
}

bool RecordingRequestBuilder::setobjects(const QString& strXml) {
    objects << strXml;
    return m_real.setobjects(strXml);
}

QString RecordingRequestBuilder::buildrequest(const QString& strRequestName) {
    methods << strRequestName;
    return m_real.buildrequest(strRequestName);
}

QString RecordingRequestBuilder::getObjByKeysValuesAndArrayAsXml(const QString& strObject, const QVariant& arrKeys,
                                                                 const QVariant& arrValues,
                                                                 const QVariant& arrValuesToUpdate) {
    return m_real.getObjByKeysValuesAndArrayAsXml(strObject, arrKeys, arrValues, arrValuesToUpdate);
}

void registerLinkedTab() {
    zyl::registerComponent(QStringLiteral("zylsimplelinks.ctlSimpleLinks"),
                           [] { return std::make_shared<ctlSimpleLinks>(); });
}

void unregisterLinkedTab() { zyl::unregisterComponent(QStringLiteral("zylsimplelinks.ctlSimpleLinks")); }

TabFixture::TabFixture() {
    registerLinkedTab();
    pane.setHost(&testHost);
    pane.createTab(QStringLiteral("zylsimplelinks.ctlSimpleLinks"));
    // The cast gives null when the pane holds no tab of this class, so the factory must be
    // registered before createTab.
    tab = qobject_cast<ctlSimpleLinks*>(pane.tab());
    // Each fixture lays its columns out afresh: the grid-layout cache of one test (same grid,
    // other columns) is never taken by the next.
    static int fixtures = 0;
    // The count lasts for the whole program run: the first fixture gets SLTEST1, the second
    // SLTEST2.
    pane.setCacheFilePrefix(QStringLiteral("SLTEST%1").arg(++fixtures));
    pane.show();
}

TabFixture::~TabFixture() {
    // A test may have closed the tab itself, so the pane is closed only while it still has one.
    if (pane.tab()) pane.closeMe();
}

zyl::XmlNode TabFixture::section(const QString& xml) {
    zyl::XmlDocument document;
    document.loadXML(xml);
    m_documents << document;
    return document.documentElement();
}

zyl::XmlNode TabFixture::tabNode(const QString& element, const QString& baseClass, const QStringList& columns,
                                 const QString& more, const QString& baseObject, const QString& relatedObjects) {
    // Element FILE with base class FILE gives the grid ID SL_FILE_FILE. The arguments go in
    // unescaped, so they must already be valid as XML names, attribute text or, for more, whole
    // elements.
    QString xml = QLatin1Char('<') + element + QStringLiteral("><BASE_CLASS>") + baseClass +
                  QStringLiteral("</BASE_CLASS><LABEL>LBL_") + element + QStringLiteral("</LABEL>") +
                  QStringLiteral("<COMMANDBARS_FILE>mnuSimpleLinks.xml</COMMANDBARS_FILE>") +
                  QStringLiteral("<GRID_COLS ID=\"SL_") + element + QStringLiteral("_") + baseClass +
                  QStringLiteral("\" BASE_OBJECT=\"") + (baseObject.isEmpty() ? baseClass : baseObject) +
                  QStringLiteral("\"") +
                  (relatedObjects.isEmpty() ? QString() : QStringLiteral(" RELATED_OBJECTS=\"") + relatedObjects + QStringLiteral("\"")) +
                  QStringLiteral(">");
    for (const QString& column : columns) xml += QLatin1Char('<') + column + QStringLiteral(" WIDTH=\"1500\"/>");
    xml += QStringLiteral("</GRID_COLS>") + more + QStringLiteral("</") + element + QLatin1Char('>');
    return section(xml);
}

zyl::Collection TabFixture::params(const QString& spaceType, const QString& spaceMode, const QStringList& more) {
    zyl::Collection result;
    result.Add(spaceMode, QStringLiteral("SpaceMode"));
    result.Add(QString(), QStringLiteral("EffectivityDate"));
    result.Add(spaceType, QStringLiteral("SpaceType"));
    // Names and values alternate, and Add takes the value first: EO.ROUTE_ID, R-PARAM stores
    // R-PARAM under EO.ROUTE_ID. A last name without a value is dropped.
    for (int i = 0; i + 1 < more.size(); i += 2) result.Add(more.at(i + 1), more.at(i));
    return result;
}

bool TabFixture::list(const QString& parentType, const QStringList& keys, const QStringList& values) {
    pane.setParentObject(parentType, keys, values);
    pane.refresh();
    return runUntil([&] { return !tab->isBusy(); });
}

QStringList TabFixture::column(const QString& key) const {
    QStringList texts;
    zyl::FlexGrid* grid = tab->grid();
    const int col = grid->ColIndex(key);
    // A marker text instead of an empty list keeps a missing column apart from a grid without
    // rows.
    if (col < 0) return {QStringLiteral("<no column ") + key + QLatin1Char('>')};
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row) texts << grid->TextMatrix(row, col);
    return texts;
}

QString rowsetXml(const QList<QStringList>& rows) {
    QString xml = QStringLiteral("<xml><rs:data>");
    for (const QStringList& row : rows) {
        xml += QStringLiteral("<z:row");
        for (const QString& pair : row) {
            // Only the first equals sign splits the pair, so a value may contain more of them. The
            // value is escaped here, so callers pass it as plain text; the name is written as it
            // stands.
            const int eq = pair.indexOf(QLatin1Char('='));
            xml += QLatin1Char(' ') + pair.left(eq) + QStringLiteral("=\"") + zyl::xmlEncode(pair.mid(eq + 1)) +
                   QLatin1Char('"');
        }
        xml += QStringLiteral("/>");
    }
    return xml + QStringLiteral("</rs:data></xml>");
}

}  // namespace simplelinkstest
