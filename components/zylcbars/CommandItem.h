#pragma once
// The record of one command: the fields of a clicked tool's tag, as the command-bar
// component's CommandItem answers them.

#include <QObject>
#include <QString>

namespace zylcbars {

class CommandItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString TagName MEMBER m_tagName)
    Q_PROPERTY(QString MenuName MEMBER m_menuName)
    Q_PROPERTY(QString TypeName MEMBER m_typeName)
    Q_PROPERTY(QString ActionName MEMBER m_actionName)
    Q_PROPERTY(QString ClassID MEMBER m_classId)
public:
    explicit CommandItem(QObject* parent = nullptr) : QObject(parent) {}

    // Fields 0 to 3 of a tag go to TagName, ActionName, TypeName and MenuName; ClassID is
    // emptied.
    void setFromTag(const QString& tag);

    QString tagName() const { return m_tagName; }
    QString menuName() const { return m_menuName; }
    QString typeName() const { return m_typeName; }
    QString actionName() const { return m_actionName; }
    QString classId() const { return m_classId; }

private:
    QString m_tagName;
    QString m_menuName;
    QString m_typeName;
    QString m_actionName;
    QString m_classId;
};

}  // namespace zylcbars
