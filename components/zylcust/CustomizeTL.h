#pragma once
// CustomizeTL ("zylcust.IclsCustomizeTL"): the column customiser of a grid whose columns
// live in a FIELDS node of a settings document (the grid component's column format: one
// element per column, VISIBLE "False" hides it). Show opens a modal dialog listing the
// node's columns in order with a check box each (shown or hidden), then the fields the UI
// definition (UIxmlString) offers for the grid's objects that the node lacks, unticked
// (CustomizeColumns.h), and buttons that move the selected column up or down; OK writes the
// order and the VISIBLE attributes back into the document (XmlDomDoc, the same document
// object), adds a column for each offered field that was ticked, and sets ChangeMade; Cancel
// changes nothing.

#include "ICustomize.h"
#include "xml/Xml.h"

#include <QObject>
#include <QString>
#include <QVariant>

class CustomizeTL : public QObject, public ICustomizeColumns {
    Q_OBJECT
    Q_INTERFACES(ICustomizeColumns)
    Q_PROPERTY(QVariant XmlDomDoc READ XmlDomDoc WRITE setXmlDomDoc)
    Q_PROPERTY(bool ChangeMade READ ChangeMade)
    // The caller's UI definition as text: the fields it offers as new columns.
    Q_PROPERTY(QString UIxmlString MEMBER m_uiXml)
public:
    static QString progId() { return QStringLiteral("zylcust.IclsCustomizeTL"); }

    explicit CustomizeTL(QObject* parent = nullptr);

    QVariant XmlDomDoc() const override { return QVariant::fromValue(m_document); }
    void setXmlDomDoc(const QVariant& document) override;
    bool ChangeMade() const override { return m_changeMade; }
    void setUIxmlString(const QString& value) override { m_uiXml = value; }

    // Opens the dialog over the node the XPath selects; a missing node shows nothing.
    Q_INVOKABLE void Show(const QString& strXPath, const QString& strTitle) override;

    // Writes an order and visibility into the node (keys in the new order; hidden keys); a
    // key the node does not hold is added as a column unless it is hidden. What OK does, for
    // callers without a dialog.
    static void Apply(const zyl::XmlNode& fields, const QStringList& order, const QStringList& hidden);

private:
    zyl::XmlDocument m_document;
    bool m_changeMade = false;
    QString m_uiXml;
};
