#pragma once
// clsLockInformation: shows the lock of the calling tab's current file row (its name, lock
// flag, holder, date and time) in the modal window frmLockInformation, with the captions and
// fonts of the calling tab's resources (its Host's objSharedRes).

#include <QObject>
#include <QPointer>
#include <QString>

class frmLockInformation;

class clsLockInformation : public QObject {
    Q_OBJECT
public:
    explicit clsLockInformation(QObject* parent = nullptr);
    ~clsLockInformation() override;

    QObject* CallingClass() const { return m_callingClass.data(); }
    void setCallingClass(QObject* callingClass) { m_callingClass = callingClass; }
    QString TabName() const { return m_tabName; }
    void setTabName(const QString& name) { m_tabName = name; }

    // Shows the window modally; errors end in the critical-error report.
    void DisplayLockInfo();

    frmLockInformation* mfrmLockInformation = nullptr;

private:
    QString res(const QString& key);
    void setFonts();
    void setCaptions();
    void setLockValues();

    QPointer<QObject> m_callingClass;
    QString m_tabName;
};
