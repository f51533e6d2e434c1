#pragma once
// CustomizeTL ("zylcust.IclsCustomizeTL"): the column customiser of a grid whose columns
// live in a FIELDS node of a settings document (the grid component's column format: one
// element per column, VISIBLE "False" hides it). Show opens a modal dialog listing the
// node's columns in order with a check box each (shown or hidden) and buttons that move the
// selected column up or down; OK writes the order and the VISIBLE attributes back into the
// document (XmlDomDoc, the same document object) and sets ChangeMade; Cancel changes
// nothing. A column's caption is the resource text of its LABEL, else its key.

#include "xml/Xml.h"

#include <QObject>
#include <QString>
#include <QVariant>

class CustomizeTL : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant XmlDomDoc READ XmlDomDoc WRITE setXmlDomDoc)
    Q_PROPERTY(bool ChangeMade READ ChangeMade)
    // The caller's UI definition as text; kept for the caller, not read by the dialog.
    Q_PROPERTY(QString UIxmlString MEMBER m_uiXml)
public:
    static QString progId() { return QStringLiteral("zylcust.IclsCustomizeTL"); }

    explicit CustomizeTL(QObject* parent = nullptr);

    QVariant XmlDomDoc() const { return QVariant::fromValue(m_document); }
    void setXmlDomDoc(const QVariant& document);
    bool ChangeMade() const { return m_changeMade; }

    // Opens the dialog over the node the XPath selects; a missing node shows nothing.
    Q_INVOKABLE void Show(const QString& strXPath, const QString& strTitle);

    // Writes an order and visibility into the node (keys in the new order; hidden keys);
    // keys the node does not hold are ignored. What OK does, for callers without a dialog.
    static void Apply(const zyl::XmlNode& fields, const QStringList& order, const QStringList& hidden);

private:
    zyl::XmlDocument m_document;
    bool m_changeMade = false;
    QString m_uiXml;
};
