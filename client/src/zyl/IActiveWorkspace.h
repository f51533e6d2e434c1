#pragma once
// IActiveWorkspace: a read-only view of the active workspace. Each property reads the member
// of the same name (letter case aside) of the control that the program's workspace manager
// holds as active (its ActiveSpace). The properties marked "kept" store what they read, so
// with no active workspace they answer what this view read last; without a workspace manager
// every property answers empty, 0 or False.

#include <QObject>
#include <QString>
#include <QVariant>

class IActiveWorkspace : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString strSpaceType READ strSpaceType)
    Q_PROPERTY(QString strobjectType READ strobjectType)
    Q_PROPERTY(int dtmEffectiveDate READ dtmEffectiveDate)
    Q_PROPERTY(bool bolReferenceDesignation READ bolReferenceDesignation)
    Q_PROPERTY(QVariant arrSelectedObjects READ arrSelectedObjects)
    Q_PROPERTY(QVariant arrRootObject READ arrRootObject)
    Q_PROPERTY(QVariant arrAllObjects READ arrAllObjects)
    Q_PROPERTY(QVariant arrVisibleTabs READ arrVisibleTabs)
    Q_PROPERTY(QString KEY READ KEY)
    Q_PROPERTY(QString dtmEffectiveDateAsString READ dtmEffectiveDateAsString)
public:
    explicit IActiveWorkspace(QObject* parent = nullptr);

    // Kept.
    QString strSpaceType();
    QString strobjectType();  // the control's strObjectType
    int dtmEffectiveDate();   // a whole day number
    bool bolReferenceDesignation();
    QVariant arrSelectedObjects();
    QVariant arrRootObject();
    QVariant arrAllObjects();
    QVariant arrVisibleTabs();
    // Not kept: the member's value while a workspace is active, "" otherwise. KEY answers ""
    // on any error.
    QString KEY();
    QString dtmEffectiveDateAsString();

private:
    // Reads the member of the active control into `kept`; false without a workspace manager.
    bool readInto(const char* member, QVariant& kept);
    static QObject* activeControl();

    QVariant m_spaceType, m_objectType, m_effectiveDate, m_referenceDesignation, m_selected, m_root, m_all, m_tabs;
};
