#pragma once
// clsAddinMenuItems: an ordered list of add-in commands, optionally keyed by text (keys
// compared without regard to case). Positions count from 1. The list holds references: a
// command belongs to the add-in that read it (its QObject parent) unless the list made it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "Collection.h"

class clsAddinMenuItem;

class clsAddinMenuItems : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
public:
    explicit clsAddinMenuItems(QObject* parent = nullptr);

    // Adds the command (a new one, owned by this list, when none is given) under sKey when
    // it is not empty, and returns it.
    Q_INVOKABLE clsAddinMenuItem* Add(clsAddinMenuItem* objNewMember = nullptr, const QString& sKey = QString());
    // By position (from 1) or by key.
    Q_INVOKABLE clsAddinMenuItem* Item(const QVariant& vntIndexKey) const;
    int Count() const { return m_items.Count(); }
    Q_INVOKABLE void Remove(const QVariant& vntIndexKey);
    // The commands in list order.
    QList<clsAddinMenuItem*> items() const;
    // One new command per child node of the "COMMANDITEMS" element (a zyl::XmlNode value) that
    // is not a comment; nothing for Empty or a null node. An error ends the loop quietly.
    Q_INVOKABLE void Load(const QVariant& xmlnode);

private:
    zyl::Collection m_items;  // vbObject(clsAddinMenuItem*)
};
