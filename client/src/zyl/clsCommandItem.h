#pragma once
// clsCommandItem: the record of one main-menu command that the main window fills from an
// add-in menu item (TagName, ActionName, ClassID); five texts, empty at creation.

#include <QObject>
#include <QString>

class clsCommandItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString TagName MEMBER m_tagName)
    Q_PROPERTY(QString MenuName MEMBER m_menuName)
    Q_PROPERTY(QString TypeName MEMBER m_typeName)
    Q_PROPERTY(QString ActionName MEMBER m_actionName)
    Q_PROPERTY(QString ClassID MEMBER m_classId)
public:
    using QObject::QObject;

private:
    QString m_tagName, m_menuName, m_typeName, m_actionName, m_classId;
};
