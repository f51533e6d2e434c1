#pragma once
// CustomizeWS ("zylCust.CustomizeWS"): the workspace customisation dialog. The workspace sets
// its inputs (UIxmlString, objViewType, PdmObject, isattached, SpaceType, CurrentXmlDom,
// XmlDomDoc, SpaceLayout, ObjectKeys, ObjectValues) and calls Show(tab, property tab).
//
// The dialog ("frmCustomizeWS") works on a copy of the space document handed in XmlDomDoc
// (or, when none was handed, of CurrentXmlDom) and has three tabs, chosen by Show's first
// argument (an unknown or empty one opens the first):
//  - "CUST_TAB_LAYOUT": the layout ("SpaceLayout1" to "SpaceLayout4", combo "cmbLayout", each
//    described in words) and whether the trace, viewer and property panes show (check boxes
//    "chkTRACEPANEL", "chkVIEWER", "chkPROPERTYPANEL", captioned as the workspace's tools
//    name the panes), written to "//SPACE/LAYOUT" and each pane's "VISIBLE" ("1"/"0");
//  - "CUST_TAB_FIELDS" (and "CUST_TAB_MAIN", the main pane's columns): the fields of the
//    property tab named by Show's second argument (the children of its GRID_ROWS, else its
//    GRID_COLS), or without one the columns of the main pane ("MAIN/GRID_COLS"), in order,
//    each with a check box ticked as the grid shows it (list "lstFields"), then the fields the
//    UI definition (UIxmlString) offers beside them, unticked (CustomizeColumns.h); an
//    unchecked field is removed, a ticked one kept or added (shown), the order is kept as
//    listed; a tab without fields says so in the list;
//  - "CUST_TAB_TABS": the property tabs with a check box each ("lstTabs"): "VISIBLE"
//    "True"/"False" and "ORDER" rewritten as listed.
// OK writes the choices of each tab the user changed into the copy (a tab left as it was is
// not written, so a plain OK changes nothing); ChangeMade is True when the copy then differs
// from the document handed in, and XmlDomDoc hands out the copy. Cancel changes nothing. The
// document handed in is never changed.

#include "ICustomize.h"
#include "xml/Xml.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zylcust {

class CustomizeWS : public QObject, public ICustomizeWorkspace {
    Q_OBJECT
    Q_INTERFACES(ICustomizeWorkspace)
    Q_PROPERTY(QString UIxmlString MEMBER m_uiXml)
    Q_PROPERTY(QVariant objViewType MEMBER m_viewType)
    Q_PROPERTY(QString PdmObject MEMBER m_pdmObject)
    Q_PROPERTY(bool isattached MEMBER m_attached)
    Q_PROPERTY(QString SpaceType MEMBER m_spaceType)
    Q_PROPERTY(QString CurrentXmlDom MEMBER m_currentXml)
    Q_PROPERTY(QVariant XmlDomDoc READ XmlDomDoc WRITE setXmlDomDoc)
    Q_PROPERTY(QString SpaceLayout MEMBER m_layout)
    Q_PROPERTY(QVariant ObjectKeys MEMBER m_objectKeys)
    Q_PROPERTY(QVariant ObjectValues MEMBER m_objectValues)
    Q_PROPERTY(bool ChangeMade READ ChangeMade)
public:
    static QString progId() { return QStringLiteral("zylCust.CustomizeWS"); }

    explicit CustomizeWS(QObject* parent = nullptr);

    QVariant XmlDomDoc() const override;
    void setXmlDomDoc(const QVariant& document) override;
    bool ChangeMade() const override { return m_changeMade; }
    void setUIxmlString(const QString& value) override { m_uiXml = value; }
    void setobjViewType(const QVariant& value) override { m_viewType = value; }
    void setPdmObject(const QString& value) override { m_pdmObject = value; }
    void setisattached(bool value) override { m_attached = value; }
    void setSpaceType(const QString& value) override { m_spaceType = value; }
    void setCurrentXmlDom(const QString& value) override { m_currentXml = value; }
    void setSpaceLayout(const QString& value) override { m_layout = value; }
    void setObjectKeys(const QVariant& value) override { m_objectKeys = value; }
    void setObjectValues(const QVariant& value) override { m_objectValues = value; }

    Q_INVOKABLE void Show(const QString& strCustTabID = QString(), const QString& ssTabId = QString()) override;
    Q_INVOKABLE void CloseMe() override;

    // What OK writes, for callers without a dialog.
    static void applyMain(zyl::XmlDocument& doc, const QString& layout, bool trace, bool viewer, bool property);
    static void applyFields(zyl::XmlDocument& doc, const QString& tabId, const QStringList& keptInOrder);
    static void applyTabs(zyl::XmlDocument& doc, const QStringList& order, const QStringList& visible);
    // The fields of a property tab and the tabs, as the dialog lists them.
    static zyl::XmlNode fieldsNode(const zyl::XmlDocument& doc, const QString& tabId);
    // A property tab of the type "ATTRIBUTE" (the attributes tab).
    static bool isAttributeTab(const zyl::XmlDocument& doc, const QString& tabId);
    // The attributes tab's row list (GRID_ROWS) made of the attributes chosen, in order.
    static void applyAttributeRows(zyl::XmlDocument& doc, const QString& tabId, const QString& objectType,
                                   const QStringList& chosenInOrder);
    static QStringList tabNames(const zyl::XmlDocument& doc);

private:
    QString m_uiXml, m_pdmObject, m_spaceType, m_currentXml, m_layout;
    QVariant m_viewType, m_objectKeys, m_objectValues;
    bool m_attached = false;
    bool m_changeMade = false;
    bool m_haveDocument = false;
    zyl::XmlDocument m_document;  // the copy the dialog works on
};

}  // namespace zylcust
