#pragma once
// clsAddin: one add-in description file of the add-ins folder (root "ZYLADDIN" in any letter
// case, namespace prefix aside): TYPE, CLASS, LABEL, TEMPLATE, COMPONENT_ID, DESCRIPTION,
// FILE_EXTENTION (spelled so), each the first element of that name anywhere in the file, and
// the commands of COMMANDITEMS (docs/FORMATS.md, "Add-in description").

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class clsAddinMenuItems;

class clsAddin : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* MenuItems READ MenuItems WRITE setMenuItems)
    Q_PROPERTY(QVariant FileExtention MEMBER m_fileExtention)
    Q_PROPERTY(QVariant Description MEMBER m_description)
    Q_PROPERTY(QVariant ComponentID MEMBER m_componentId)
    Q_PROPERTY(QString Label MEMBER m_label)
    Q_PROPERTY(QString sType MEMBER m_type)
    Q_PROPERTY(QString FileName MEMBER m_fileName)
    Q_PROPERTY(QString Class MEMBER m_class)
    Q_PROPERTY(QString Template MEMBER m_template)
public:
    explicit clsAddin(QObject* parent = nullptr);

    // The command list, made on first use.
    clsAddinMenuItems* menuItems();
    QObject* MenuItems();
    // Set: another command list (a clsAddinMenuItems; anything else raises 13).
    void setMenuItems(QObject* items);
    // Reads the file named by FileName; false when it does not load, has another root or
    // fails while being read.
    Q_INVOKABLE bool Load();

    QString sType() const { return m_type; }
    QString Class() const { return m_class; }
    QString Label() const { return m_label; }
    QString Template() const { return m_template; }
    QString ComponentID() const;
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

private:
    QPointer<clsAddinMenuItems> m_menuItems;  // made here (a child) or set by a caller
    QVariant m_fileExtention, m_description, m_componentId;
    QString m_label, m_type, m_fileName, m_class, m_template;
};
