#pragma once
// clsAddinMenuItem: one command of an add-in description (a child of "COMMANDITEMS"), read
// from the element's attributes in this order: KEY, RES_PICTURE, NAME, TYPE, COMMANDBAR,
// TOOLTIPTEXT, EXTERNAL, ACTION, ENABLED, FILE_PICTURE, INDEX. A missing attribute ends the
// reading there: the later properties keep their first values ("", Enabled Always, Index 0).

#include <QObject>
#include <QString>
#include <QVariant>

class clsAddinMenuItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FilePicture MEMBER m_filePicture)
    Q_PROPERTY(QString ResPicture MEMBER m_resPicture)
    Q_PROPERTY(QString sType MEMBER m_type)
    Q_PROPERTY(QString TOOLTIPTEXT MEMBER m_toolTipText)
    Q_PROPERTY(QString sName MEMBER m_name)
    Q_PROPERTY(QString Action MEMBER m_action)
    Q_PROPERTY(QString ClassID MEMBER m_classId)
    Q_PROPERTY(qint16 Index MEMBER m_index)
    Q_PROPERTY(QString COMMANDBAR MEMBER m_commandBar)
    Q_PROPERTY(QString KEY MEMBER m_key)
    Q_PROPERTY(int Enabled MEMBER m_enabled)
    Q_PROPERTY(QString Creator MEMBER m_creator)
public:
    enum ItemEnabled { Never = -1, Always = 0, IsActive = 1, IsNotActive = 2 };
    Q_ENUM(ItemEnabled)

    explicit clsAddinMenuItem(QObject* parent = nullptr);

    // Reads the command element (a zyl::XmlNode value). The caption is the shared resources'
    // text of NAME, or NAME itself when that text is empty.
    Q_INVOKABLE void Load(const QVariant& xmlnode);

    QString FilePicture() const { return m_filePicture; }
    QString ResPicture() const { return m_resPicture; }
    QString sType() const { return m_type; }
    QString TOOLTIPTEXT() const { return m_toolTipText; }
    QString sName() const { return m_name; }
    QString Action() const { return m_action; }
    QString ClassID() const { return m_classId; }
    qint16 Index() const { return m_index; }
    QString COMMANDBAR() const { return m_commandBar; }
    QString KEY() const { return m_key; }
    int Enabled() const { return m_enabled; }
    QString Creator() const { return m_creator; }

private:
    QString m_filePicture, m_resPicture, m_type, m_toolTipText, m_name, m_action, m_classId, m_commandBar, m_key,
        m_creator;
    qint16 m_index = 0;
    int m_enabled = Always;
};
